// The view's copies of deleted table rows, and pasting rows that the clipboard carries back into a table.

#include "editor/model/PellonData.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/view/TableView.h"

namespace pellon {

// Takes ownership of the copy; a null one is ignored. The newest row stands last.
void CTableView::BackupDeletedRow(RowCopy row) {
  if (row == nullptr) return;
  m_backupRows.push_back(std::move(row));
  if (m_backupRows.size() > kMaxBackupRows) {
    // Drops from the front, so the oldest copies go and the last kMaxBackupRows stay.
    m_backupRows.erase(m_backupRows.begin(), m_backupRows.end() - static_cast<std::ptrdiff_t>(kMaxBackupRows));
  }
}

// The pointers are borrowed: a later BackupDeletedRow may free the oldest of them.
std::vector<CTableRC*> CTableView::BackupRows() const {
  std::vector<CTableRC*> rows;
  rows.reserve(m_backupRows.size());
  for (const RowCopy& row : m_backupRows) rows.push_back(row.get());
  return rows;
}

// True means that the clipboard held rows, even when no table could be made from them. A selected
// table takes the rows itself; otherwise they become a new table at the last click point.
bool CTableView::PasteTableRows() {
  RowCopies rows;
  if (!ReadTableRowsFromClipboard(rows)) return false;
  if (CTableFrame* table = GetSelTable()) {
    table->PasteRows(this, rows);
    return true;
  }
  if (m_curPage == nullptr) return true;
  CTableFrame* table = CTableFrame::MakeFromRows(this, rows, LastClickPoint());
  if (table == nullptr) return true;
  AddObjToCurPage(table);
  SelectObj(table, false);
  InvalidateObj(table, true);
  AddInsertObjUndo(UndoManager(), 2, {table}, 1);
  if (m_document != nullptr) m_document->SetModified(1);
  return true;
}

}  // namespace pellon
