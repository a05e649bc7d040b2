#pragma once
// CSplitCellDlg (263 "分解表元"): into how many rows and columns the current table cell is split. The caller
// sets the largest numbers the cell allows; a cell that allows only one of either still takes up to 2 there
// (its edit shows 1).

#include <QDialog>
#include <QSpinBox>

class QPushButton;

namespace pellon {

// A number box whose arrows step only within [stepMin, stepMax] while any number can be typed (the range is
// checked when the dialog ends).
class CStepRangeSpinBox : public QSpinBox {
 public:
  explicit CStepRangeSpinBox(QWidget* parent = nullptr);
  void SetStepRange(int minimum, int maximum);
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int m_stepMin = 1;
  int m_stepMax = 1;
};

class CSplitCellDlg : public QDialog {
 public:
  static constexpr int kId = 263;
  explicit CSplitCellDlg(QWidget* parent = nullptr);
  void OnInitDialog();
  int DoModal();
  bool OnOK();

  int m_maxRows = 30;
  int m_maxColumns = 0;
  int m_referenceFlags[4] = {0, 0, 0, 0};  // the neighbour-line choices of the caller (kept, not shown)
  int m_columns = 2;
  int m_rows = 2;

  CStepRangeSpinBox* m_rowsEdit = nullptr;     // 1018 with spin 1219
  CStepRangeSpinBox* m_columnsEdit = nullptr;  // 1019 with spin 1217
  QPushButton* m_okButton = nullptr;

 private:
  int m_checkRows = 30;
  int m_checkColumns = 0;
};

}  // namespace pellon
