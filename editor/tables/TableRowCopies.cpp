/*
 * Clones table rows into bands that own their cells, and turns such bands into archive bytes and
 * back for the clipboard. CopyTableRow makes the copies, WriteTableRows and ReadTableRows carry
 * them as one object array, and the clipboard functions wrap these two. RowCopyDeleter is what
 * makes a copy own its cells, since a band normally leaves them to its table.
 */
#include "editor/tables/TableRowCopies.h"

#include <algorithm>

#include "editor/model/ClipboardHelpers.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/Clipboard.h"

namespace pellon {

void RowCopyDeleter::operator()(CTableRC* row) const {
  if (row == nullptr) return;
  row->DeleteAllCells();
  delete row;
}

RowCopy CopyTableRow(const CTableFrame& table, int index) {
  const CTableRC* band = table.GetRow(index);
  if (band == nullptr || band->GetCellCount() == 0) return nullptr;
  const int top = band->GetTop();
  const int height = table.GetRowHeight(index);
  RowCopy copy(new CTableRC());
  for (const CTableCell* cell : band->Cells()) {
    auto* clone = dynamic_cast<CTableCell*>(cell->Clone());
    // Leaving here also deletes the clones made so far, through the copy's deleter.
    if (clone == nullptr) return nullptr;
    clone->SetParent(nullptr);
    const CRect r = cell->GetRect();
    // A cell reaching into further rows is cut to this one: in a row at 40 with height 20, a cell
    // from 40 to 100 becomes 0 to 20.
    clone->SetRectRaw(r.left, 0, r.right, std::min(r.bottom - top, height));
    copy->AddCell(clone);
  }
  return copy;
}

int RowCopyHeight(const CTableRC& row) {
  int height = 0;
  for (const CTableCell* cell : row.Cells()) height = std::max(height, cell->GetBottom());
  return height;
}

std::string WriteTableRows(const std::vector<CTableRC*>& rows) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObjectArray(rows);
  return ar.TakeBytes();
}

bool ReadTableRows(const std::string& bytes, RowCopies& rows) {
  std::vector<std::unique_ptr<CTableRC>> read;
  try {
    platform::Archive ar = platform::Archive::Loading(bytes);
    ar.ReadOwnedObjectArray(read);
  } catch (const platform::ArchiveError&) {
    return false;  // a band read before the damage deletes its cells with itself
  }
  // Collected apart, so the caller's list changes only once a band with cells was read.
  RowCopies taken;
  for (auto& row : read) {
    if (row == nullptr || row->GetCellCount() == 0) continue;
    // The cells are the copy's own from now on, whatever its read state said.
    taken.emplace_back(row.release());
  }
  if (taken.empty()) return false;
  for (RowCopy& row : taken) rows.push_back(std::move(row));
  return true;
}

bool PutTableRowsOnClipboard(const std::vector<CTableRC*>& rows) {
  if (!EmptyClipboard()) return false;
  return AddClipboardData(PellonFormatTextFormat(), WriteTableRows(rows));
}

bool ReadTableRowsFromClipboard(RowCopies& rows) {
  const std::optional<std::string> bytes = platform::GetClipboardData(PellonFormatTextFormat());
  return bytes.has_value() && ReadTableRows(*bytes, rows);
}

}  // namespace pellon
