#pragma once
// CInsertTableDlg: the size, name and layer number of a new table ("插入表格"). Columns are always shared out
// automatically; the fixed column width is shown but not editable.

#include <QDialog>
#include <string>

class QSpinBox;
class QLineEdit;

namespace structured {

class CInsertTableDlg : public QDialog {
 public:
  explicit CInsertTableDlg(QWidget* parent = nullptr);

  int Columns() const;
  int Rows() const;
  // Code-page text.
  std::string TableName() const;
  std::string LayerNumber() const;

 private:
  QSpinBox* columns_;
  QSpinBox* rows_;
  QLineEdit* name_;
  QLineEdit* layer_;
};

}  // namespace structured
