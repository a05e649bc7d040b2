/*
 * Lists the backed-up table rows, latest first, and hands back the ones the user selects. DoModal
 * has OnInitDialog fill the list and then runs the dialog; OK and a double click go through
 * TakeChoice, which copies the selected entries into m_result for Result. Each entry carries its
 * row pointer as item data, so the choice does not depend on matching list positions with m_rows.
 * The rows are borrowed: they are not deleted here.
 */
#include "editor/ui/RestoreDeletedDlg.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/tables/TableCell.h"
#include "editor/tables/TableRC.h"
#include "editor/ui/ModalRun.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

// ---- list ----

CDragSelListBox::CDragSelListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("List1494"));
  setSelectionMode(QAbstractItemView::MultiSelection);
}

int CDragSelListBox::ItemNearest(QPoint point) const {
  if (count() == 0) return -1;
  const QModelIndex index = indexAt(point);
  if (index.isValid()) return index.row();
  // Above the first item or below the last one: the nearest end.
  const QRect first = visualItemRect(item(0));
  if (point.y() < first.top()) return 0;
  // Going upwards, the first item whose top is at or above the point wins, so a point below the
  // last item gives the last row.
  for (int row = count() - 1; row >= 0; --row) {
    if (point.y() >= visualItemRect(item(row)).top()) return row;
  }
  return count() - 1;
}

void CDragSelListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
    m_anchor = ItemNearest(event->position().toPoint());
  }
  QListWidget::mousePressEvent(event);
}

void CDragSelListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
  QListWidget::mouseReleaseEvent(event);
}

void CDragSelListBox::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;  // no hover or default drag selection of its own
  // The anchor is -1 when the press met an empty list.
  if (m_anchor < 0) m_anchor = 0;
  const int end = ItemNearest(event->position().toPoint());
  const int from = std::min(m_anchor, end);
  const int to = std::max(m_anchor, end);
  // Clearing first lets the range shrink: with anchor 5, moving to 2 selects 2 to 5, and moving
  // back to 4 leaves 4 and 5. Selections from before the drag go too.
  for (int row = 0; row < count(); ++row) item(row)->setSelected(false);
  for (int row = from; row <= to && row >= 0; ++row) item(row)->setSelected(true);
}

// ---- dialog ----

CRestoreDeletedDlg::CRestoreDeletedDlg(QWidget* parent, std::vector<CTableRC*> backupRows)
    : QDialog(parent), m_rows(std::move(backupRows)) {
  setWindowTitle(QStringLiteral("恢复删除"));
  setObjectName(QStringLiteral("Dialog442"));
}

std::string CRestoreDeletedDlg::RowText(const CTableRC& row) {
  std::string text;
  for (const CTableCell* cell : row.Cells()) {
    if (cell != nullptr) text += cell->GetText();
  }
  return text;
}

void CRestoreDeletedDlg::OnInitDialog() {
  if (m_list != nullptr) return;
  auto* layout = new QVBoxLayout(this);
  m_list = new CDragSelListBox(this);
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  // The backups are in order of deletion, so walking them backwards puts the last one on top.
  for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
    if (*row == nullptr) continue;
    auto* entry = new QListWidgetItem(platform::Cp936ToQString(RowText(**row)), m_list);
    entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(*row)));
  }
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

int CRestoreDeletedDlg::DoModal() {
  OnInitDialog();
  return RunModal(*this, [this] { return TakeChoice(); });
}

void CRestoreDeletedDlg::OnOK() {
  TakeChoice();
  accept();
}

bool CRestoreDeletedDlg::TakeChoice() {
  // Starting from an empty result makes a repeated call harmless. The scan runs from the top, so
  // beyond kMaxRestored the lower, older rows are dropped. The list must already exist, so
  // OnInitDialog has to come first.
  m_result.clear();
  for (int row = 0; row < m_list->count() && static_cast<int>(m_result.size()) < kMaxRestored; ++row) {
    QListWidgetItem* entry = m_list->item(row);
    if (entry->isSelected()) m_result.push_back(static_cast<CTableRC*>(entry->data(Qt::UserRole).value<void*>()));
  }
  return true;
}

}  // namespace pellon
