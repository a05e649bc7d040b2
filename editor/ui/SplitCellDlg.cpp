/*
 * Asks for the numbers of rows and columns into which a cell is split. The caller sets the maxima
 * and starting counts before DoModal, which builds the widgets, runs the dialog and lets OnOK
 * write the counts back. Arrow steps and typed numbers have separate limits: the spin boxes
 * restrict the former, OnOK checks the latter.
 */
#include "editor/ui/SplitCellDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "editor/ui/ModalRun.h"
#include "editor/ui/PaperSetupDlg.h"
#include "platform/win/MessageBox.h"

namespace pellon {

// The wide range lets a number above the step limit be typed, so that OnOK can judge it.
CStepRangeSpinBox::CStepRangeSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(0, 9999); }

void CStepRangeSpinBox::SetStepRange(int minimum, int maximum) {
  m_stepMin = minimum;
  // Keeps the maximum from falling below the minimum, which std::clamp in stepBy requires. A
  // maximum of 0 becomes 1.
  m_stepMax = std::max(minimum, maximum);
}

// A typed 500 with a limit of 30 goes to 30 on the first step down.
void CStepRangeSpinBox::stepBy(int steps) {
  setValue(std::clamp(value() + steps, m_stepMin, m_stepMax));
  selectAll();
}

QAbstractSpinBox::StepEnabled CStepRangeSpinBox::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value() < m_stepMax) enabled |= StepUpEnabled;
  if (value() > m_stepMin) enabled |= StepDownEnabled;
  return enabled;
}

CSplitCellDlg::CSplitCellDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("分解表元"));
  setObjectName(QStringLiteral("Dialog263"));
}

void CSplitCellDlg::OnInitDialog() {
  // Widgets are built once; maxima changed after that have no effect.
  if (m_rowsEdit != nullptr) return;
  auto* layout = new QFormLayout(this);
  m_rowsEdit = new CStepRangeSpinBox(this);
  m_rowsEdit->setObjectName(QStringLiteral("Rows"));
  m_columnsEdit = new CStepRangeSpinBox(this);
  m_columnsEdit->setObjectName(QStringLiteral("Columns"));
  layout->addRow(QStringLiteral("行数:"), m_rowsEdit);
  layout->addRow(QStringLiteral("列数:"), m_columnsEdit);
  auto* buttons = new QDialogButtonBox(this);
  m_okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (OnOK()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  m_rowsEdit->SetStepRange(1, m_maxRows);
  m_columnsEdit->SetStepRange(1, m_maxColumns);
  m_checkRows = m_maxRows;
  m_checkColumns = m_maxColumns;
  m_rowsEdit->setValue(m_rows);
  m_columnsEdit->setValue(m_columns);
  if (m_maxRows == 1 && m_maxColumns == 1) {
    m_okButton->setEnabled(false);
    m_rowsEdit->setEnabled(false);
    m_columnsEdit->setEnabled(false);
    return;
  }
  // The arrows stay fixed at 1 here, but the check accepts a typed 2.
  if (m_maxRows == 1) {
    m_rowsEdit->setValue(1);
    m_checkRows = 2;
  }
  if (m_maxColumns == 1) {
    m_columnsEdit->setValue(1);
    m_checkColumns = 2;
  }
}

int CSplitCellDlg::DoModal() {
  // Must come first, since it creates m_okButton.
  OnInitDialog();
  if (!m_okButton->isEnabled()) return RunModal(*this, [] { return false; });  // OK cannot be pressed
  return RunModal(*this, [this] { return OnOK(); });
}

// Both counts are read into locals and stored only when both pass, so a refused column count
// leaves m_rows unchanged. A count that was 0 or less is not checked and stays as it is.
bool CSplitCellDlg::OnOK() {
  int rows = m_rows;
  int columns = m_columns;
  if (m_rows > 0 && !CheckIntRange(m_rowsEdit, 1, m_checkRows, rows)) return false;
  if (m_columns > 0 && !CheckIntRange(m_columnsEdit, 1, m_checkColumns, columns)) return false;
  m_rows = rows;
  m_columns = columns;
  return true;
}

}  // namespace pellon
