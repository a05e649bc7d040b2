#pragma once
// The dialogs of the table commands: CTablePropDlg ("表格属性"), CCellPropDlg ("单元格属性") with its border
// preview, CSplitCellDlg ("拆分单元格"), and CColumnWidthDlg ("列宽度调整") with its companion CWidthDlg
// ("宽度"). Callers set the public members, run DoModal and read the members back on QDialog::Accepted.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace structured {

class CTablePropDlg : public QDialog {
 public:
  explicit CTablePropDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();
  void accept() override;

  int alignment = 0;    // 0 left, 1 centre, 2 right
  int borderShown = 0;  // 0 no border, 1 border
  int borderWidth = 0;  // 1 to 10
  int cellMargin = 0;   // 0 to 20
  std::string tableName;
  std::string layerNumber;
  int outputByColumn = 0;
  int fixedStyle = 0;
  int locatorFlag = 0;
  std::string codeSystem;
  std::string code;

 private:
  QButtonGroup* alignment_;
  QButtonGroup* border_;
  QLineEdit* borderWidth_;
  QLineEdit* cellMargin_;
  QLineEdit* name_;
  QLineEdit* layer_;
  QCheckBox* byColumn_;
  QCheckBox* fixed_;
  QCheckBox* locator_;
  QComboBox* codeSystem_;
  QLineEdit* code_;
};

class CCellPropDlg : public QDialog {
 public:
  explicit CCellPropDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();
  void accept() override;
  // Whether a preview line (0 top, 1 left, 2 bottom, 3 right) is shown.
  bool PreviewLineShown(int side) const;

  int bottomBorder = 0;
  int leftBorder = 0;
  int rightBorder = 0;
  int topBorder = 0;
  int cellMargin = 0;  // shown in a hidden box; checked (0 to 20) only while the box is shown
  int fillGridLines = 0;
  int cellStyle = 0;  // 0 "无", 1 "正斜线", 2 "反斜线"

 private:
  void UpdatePreview();

  QCheckBox* bottom_;
  QCheckBox* left_;
  QCheckBox* right_;
  QCheckBox* top_;
  QLineEdit* margin_;
  QCheckBox* fill_;
  QComboBox* style_;
  QFrame* lines_[4];  // top, left, bottom, right
};

class CSplitCellDlg : public QDialog {
 public:
  explicit CSplitCellDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;

  int choice = 0;  // 0 two rows, 1 two columns

 private:
  QButtonGroup* choice_;
};

class CWidthDlg : public QDialog {
 public:
  explicit CWidthDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;

  int width = 0;

 private:
  QLineEdit* width_;
};

class CColumnWidthDlg : public QDialog {
 public:
  explicit CColumnWidthDlg(QWidget* parent = nullptr);
  int DoModal();
  void InitDialog();
  // A click on a row: the column is shown selected in the table.
  void OnRowClicked(int row);
  // A double click on the selected row: its width in the width dialog.
  void OnRowDoubleClicked();
  void accept() override;
  QTableWidget* List() const { return list_; }

  std::vector<unsigned> widths;
  int total = 0;
  // The document's content width: the table is never made wider.
  int contentWidth = 0;
  // Selects a column of the table behind the dialog.
  std::function<void(int)> selectColumn;

 private:
  int RowWidth(int row) const;
  void SetRowWidth(int row, int value);

  QTableWidget* list_;
};

}  // namespace structured
