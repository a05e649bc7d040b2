#pragma once
// CParagraphDlg ("段落"): the indents and fixed-line flag of the paragraph at the caret. CHeaderFooterDlg
// ("页眉/页脚设置"): the first page number of the document and whether its first page shows header and footer.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace structured {

class CParagraphDlg : public QDialog {
 public:
  explicit CParagraphDlg(QWidget* parent = nullptr);

  // Fills the boxes from the paragraph's left and right indent, first-line indent (negative: hanging) and
  // fixed-line flag.
  void SetValues(int left, int right, int firstIndent, int fixedLine);
  // Read as integers (text that is no number gives 0).
  int LeftIndent() const;
  int RightIndent() const;
  // + width for a first-line indent, - width for a hanging one, 0 for none.
  int FirstIndent() const;
  int FixedLine() const;

 private:
  QLineEdit* left_;
  QLineEdit* right_;
  QLineEdit* width_;
  QComboBox* special_;
  QCheckBox* fixedLine_;
};

class CHeaderFooterDlg : public QDialog {
 public:
  explicit CHeaderFooterDlg(QWidget* parent = nullptr);

  void SetValues(int startNumber, int firstPageHeader);
  int StartNumber() const;
  int FirstPageHeader() const;

 private:
  QCheckBox* firstPageHeader_;
  QLineEdit* startNumber_;
};

}  // namespace structured
