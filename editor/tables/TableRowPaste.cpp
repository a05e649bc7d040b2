// Pasting rows into a table: rows restored from the copies of deleted rows (or any rows the clipboard carries)
// go in above the current row, laid out over the table's width, with one undo step.

#include <algorithm>

#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// Takes the cells out of the copy and lays them side by side over the width: a cell that would start past the
// right edge (or inside the cell before it) is deleted; each cell reaches the next one's left, the first
// starts at 0 and the last ends at the right edge.
std::vector<CTableCell*> FitRowCells(CTableRC& row, int width) {
  std::vector<CTableCell*> cells = row.Cells();
  row.RemoveAllCells(false);
  std::stable_sort(cells.begin(), cells.end(),
                   [](const CTableCell* a, const CTableCell* b) { return a->GetLeft() < b->GetLeft(); });
  std::vector<CTableCell*> kept;
  int lastLeft = -1;
  for (CTableCell* cell : cells) {
    const int left = std::max(cell->GetLeft(), 0);
    if (left > width - CTableFrame::kMinCellWidth || (!kept.empty() && left < lastLeft + CTableFrame::kMinCellWidth)) {
      delete cell;
      continue;
    }
    kept.push_back(cell);
    lastLeft = left;
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    const int left = i == 0 ? 0 : kept[i]->GetLeft();
    const int right = i + 1 < kept.size() ? kept[i + 1]->GetLeft() : width;
    kept[i]->SetRectRaw(left, 0, right, kept[i]->GetBottom());
  }
  return kept;
}

int FittedRowHeight(const CTableRC& row) {
  return std::clamp(RowCopyHeight(row), CTableFrame::kMinCellHeight, CTableFrame::kMaxStepSize);
}

}  // namespace

std::vector<CTableCell*> CTableFrame::PlaceRowCopies(CEditView* view, RowCopies& rows, int y, int width) {
  std::vector<CTableCell*> placed;
  for (RowCopy& row : rows) {
    if (row == nullptr) continue;
    const int height = FittedRowHeight(*row);
    for (CTableCell* cell : FitRowCells(*row, width)) {
      cell->SetParent(this);
      MoveCellEdge(view, cell, cell->GetLeft(), y, cell->GetRight(), y + height);
      placed.push_back(cell);
    }
    y += height;
  }
  return placed;
}

bool CTableFrame::PasteRows(CEditView* view, RowCopies& rows) {
  if (m_rows.empty() || rows.empty()) return false;
  EndCurrentEditing(view);
  Repaint(view);
  const int at = m_curCell != nullptr ? CurrentRow() : -1;
  const int y = at >= 0 ? GetRow(at)->GetTop() : m_rect.Height();
  const std::vector<CTableCell*> before = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  const std::vector<CTableCell*> created = PlaceRowCopies(view, rows, y, m_rect.Width());
  if (created.empty()) return false;
  int height = 0;
  for (const CTableCell* cell : created) height = std::max(height, cell->GetBottom() - y);
  // The rows from the insertion line on move down; a cell reaching over the line grows.
  for (CTableCell* cell : before) {
    const CRect r = cell->GetRect();
    if (r.top >= y) {
      cell->SetRectRaw(r.left, r.top + height, r.right, r.bottom + height);
    } else if (r.bottom > y) {
      MoveCellEdge(view, cell, r.left, r.top, r.right, r.bottom + height);
    }
  }
  for (CTableCell* cell : created) AddCell(cell);
  RebuildGrid();
  RecordInsertion(view, before, rectsBefore, created);
  // The first restored cell becomes the current one.
  m_selCells.clear();
  m_curCell = created.front();
  AddSelCell(m_curCell);
  RelayoutAroundTable(view);
  MarkModified(view);
  Repaint(view);
  return true;
}

CTableFrame* CTableFrame::MakeFromRows(CEditView* view, RowCopies& rows, CPoint at) {
  int width = 0;
  for (const RowCopy& row : rows) {
    if (row == nullptr) continue;
    for (const CTableCell* cell : row->Cells()) width = std::max(width, cell->GetRight());
  }
  width = std::clamp(width, kMinCellWidth, kMaxStepSize);
  auto* table = new CTableFrame(nullptr, CRect(at.x, at.y, at.x + width, at.y));
  const std::vector<CTableCell*> cells = table->PlaceRowCopies(view, rows, 0, width);
  for (CTableCell* cell : cells) table->AddCell(cell);
  table->RebuildGrid();
  if (table->GetRowCount() == 0) {
    delete table;
    return nullptr;
  }
  return table;
}

}  // namespace pellon
