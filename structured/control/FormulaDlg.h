#pragma once
// CFormulaDlg ("公式编辑"): the upper and lower value of a menstrual formula in two boxes above and below a
// line. CFormulaEdit selects its whole text on the first click after it got the focus, so a value can be
// retyped at once; a second click places the caret.

#include <QDialog>
#include <QLineEdit>
#include <string>

namespace structured {

class CFormulaEdit : public QLineEdit {
 public:
  explicit CFormulaEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
  bool SelectedOnce() const { return selectedOnce_ != 0; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int selectedOnce_ = 0;
};

class CFormulaDlg : public QDialog {
 public:
  explicit CFormulaDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();

  // Code-page texts, in and out.
  std::string upper;
  std::string lower;

 public:
  void accept() override;

 private:
  CFormulaEdit* lower_;
  CFormulaEdit* upper_;
};

}  // namespace structured
