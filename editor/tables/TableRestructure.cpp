// Restructuring a table on the cell level: deleting rows and columns, merging the selected cells, splitting the
// current cell, moving one segment of a grid line and evening out row heights or column widths.
//
// Cells taken out of the table are deleted here: nothing else keeps them.

#include <algorithm>
#include <cstdlib>

#include "editor/tables/FormulaStrings.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/tables/UndoTable.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// The list is cleared too, so no pointer to a deleted cell stays in it. When an undo record took
// the cells, the caller has emptied the list and nothing is deleted.
void DeleteCells(std::vector<CTableCell*>& cells) {
  for (CTableCell* cell : cells) delete cell;
  cells.clear();
}

// Shared edges count as inside, so a cell exactly as large as the outer rectangle is contained.
bool Contains(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Drops cells that leave the table from the selection and from the current cell. Afterwards
// m_curCell may be null, so the caller has to choose a new one.
void CTableFrame::ForgetCells(const std::vector<CTableCell*>& cells) {
  for (CTableCell* cell : cells) {
    std::erase(m_selCells, cell);
    if (m_curCell == cell) m_curCell = nullptr;
  }
}

// ---- deleting columns and rows ----

namespace {

// The cells holding lines, with their rectangles and their lines' rectangles before a row or column goes: the
// lines of the cells that stay are stretched once, from their size before to their size after.
struct LinedCell {
  CTableCell* cell;
  // The rectangle at collection time; its width and height are what the lines are later scaled
  // from.
  CRect rect;
  std::vector<CRect> lines;
};

// Has to run before the first rectangle changes, or the old size and the old lines are lost. Cells
// without lines are left out.
std::vector<LinedCell> CollectLinedCells(const std::vector<CTableCell*>& cells) {
  std::vector<LinedCell> lined;
  for (CTableCell* cell : cells) {
    std::vector<CRect> lines = cell->GetLineRects();
    if (!lines.empty()) lined.push_back({cell, cell->GetRect(), std::move(lines)});
  }
  return lined;
}

// The collected lines are put back before scaling, so changes made to them by the steps in between
// do not add up with this one. Removed cells keep their lines as they are.
void StretchLines(const std::vector<LinedCell>& lined, const std::vector<CTableCell*>& removed) {
  for (const LinedCell& entry : lined) {
    if (std::find(removed.begin(), removed.end(), entry.cell) != removed.end()) continue;
    entry.cell->SetLineRects(entry.lines);
    entry.cell->ScaleLinesFrom(entry.rect.Width(), entry.rect.Height());
  }
}

}  // namespace


// Cells ending at the column's left line first grow over it, cells reaching past it lose their
// part of it, and ResizeColAt is then called with the negative width. With a column from 50 to 80,
// a cell 0-50 becomes 0-80, one 50-120 becomes 80-120, and one 50-80 goes to removed. Answers the
// width change, or 0 when the column does not exist or is the only one. The caller rebuilds the
// grid and disposes of the removed cells.
int CTableFrame::DeleteColAt(CEditView* view, int column, std::vector<CTableCell*>& removed) {
  CTableRC* band = GetCol(column);
  if (band == nullptr || GetColCount() < 2) return 0;
  const std::vector<LinedCell> lined = CollectLinedCells(GetAllCells());
  const int w = GetColWidth(column);
  const int left = band->GetLeft();
  std::vector<CTableCell*> crossing;
  GetCellsOnVLine(left, 0, m_rect.Height() - 1, crossing);
  for (CTableCell* cell : crossing) {
    // Only cells ending exactly on the line grow; one that runs across it covers the column
    // already.
    if (cell->GetRight() != left) continue;
    cell->SetRectRaw(cell->GetLeft(), cell->GetTop(), cell->GetRight() + w, cell->GetBottom());
    // A band's rectangle is the union of its cells, so it has to follow the grown cell.
    if (cell->GetColBand() != nullptr) cell->GetColBand()->RecalcRect();
  }
  // A copy, because Cells() refers to the very list that the next line empties.
  const std::vector<CTableCell*> cells = band->Cells();
  band->RemoveAllCells(false);
  for (CTableCell* cell : cells) {
    if (cell->GetRect().Width() > w) {
      // A cell over further columns keeps them: narrower, it lays its text out again (its lines follow below).
      cell->SetRectRaw(cell->GetLeft() + w, cell->GetTop(), cell->GetRight(), cell->GetBottom());
      if (view != nullptr) cell->Relayout(view, 0, false);
      // The left edge has moved to the next column line, so the cell is listed anew under the
      // column it now starts in.
      AddCellToColumn(cell);
    } else {
      // The column band is already empty, but a row band still lists the cell; without this it
      // would keep a pointer to a cell that is about to leave the table.
      for (CTableRC* row : m_rows) row->RemoveCell(cell);
      removed.push_back(cell);
    }
  }
  m_cols.erase(std::find(m_cols.begin(), m_cols.end(), band));
  // The band list is changed directly here, so the generation must be moved for lookups that index
  // cells by band.
  CTableRC::NoteGridChanged();
  delete band;
  ForgetCells(removed);
  // After the erase this index stands for the band that followed the deleted column.
  ResizeColAt(view, column, -w);
  StretchLines(lined, removed);
  return -w;
}

// The same procedure as DeleteColAt with rows for columns, except that the grid is rebuilt here as
// well. With a row from 40 to 60, a cell 0-40 grows to 0-60, a cell 40-100 becomes 60-100, and -20
// is answered.
int CTableFrame::DeleteRowAt(CEditView* view, int row, std::vector<CTableCell*>& removed) {
  CTableRC* band = GetRow(row);
  if (band == nullptr || GetRowCount() < 2) return 0;
  const std::vector<LinedCell> lined = CollectLinedCells(GetAllCells());
  const int h = GetRowHeight(row);
  const int top = band->GetTop();
  std::vector<CTableCell*> crossing;
  GetCellsOnHLine(0, top, m_rect.Width() - 1, crossing);
  for (CTableCell* cell : crossing) {
    if (cell->GetBottom() != top) continue;
    cell->SetRectRaw(cell->GetLeft(), cell->GetTop(), cell->GetRight(), cell->GetBottom() + h);
    if (cell->GetRowBand() != nullptr) cell->GetRowBand()->RecalcRect();
  }
  const std::vector<CTableCell*> cells = band->Cells();
  band->RemoveAllCells(false);
  for (CTableCell* cell : cells) {
    // The band lists only cells whose top lies on this row, so a greater height means that the
    // cell reaches into rows below and stays.
    if (cell->GetRect().Height() > h) {
      cell->SetRectRaw(cell->GetLeft(), cell->GetTop() + h, cell->GetRight(), cell->GetBottom());
      if (view != nullptr) cell->Relayout(view, 0, false);
      AddCellToRow(cell);
    } else {
      for (CTableRC* column : m_cols) column->RemoveCell(cell);
      removed.push_back(cell);
    }
  }
  m_rows.erase(std::find(m_rows.begin(), m_rows.end(), band));
  CTableRC::NoteGridChanged();
  delete band;
  ForgetCells(removed);
  ResizeRowAt(view, row, -h);
  // Comes after the resize, because the lines are scaled to the size their cell has at this
  // moment.
  StretchLines(lined, removed);
  RebuildGrid();
  return -h;
}

// Deletes the column in which the current cell starts. The state before is collected first, then
// the column goes, the grid is rebuilt and the step is recorded; only then are cells deleted that
// no record took.
void CTableFrame::DeleteCurCol(CEditView* view) {
  if (m_curCell == nullptr) return;
  Repaint(view);
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  if (column < 0) return;
  m_selCells.clear();
  // The list and rectsBefore run in parallel: RecordDeletion pairs them by index, so both must be
  // taken before anything moves.
  const std::vector<CTableCell*> before = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  std::vector<CTableCell*> removed;
  if (DeleteColAt(view, column, removed) == 0) return;
  // Must precede the record, which reads the cells' present rectangles as the state after the
  // deletion.
  RebuildGrid();
  if (RecordDeletion(view, before, rectsBefore, removed)) removed.clear();  // the record keeps them
  m_curCell = GetCell(row, column);
  // The same index now means the next column; when the last column was deleted there is none, and
  // the column before it is used.
  if (m_curCell == nullptr) m_curCell = GetCell(row, column - 1);
  AddSelCell(m_curCell);
  DeleteCells(removed);
  MarkModified(view);
  Repaint(view);
}

void CTableFrame::DeleteCurRow(CEditView* view) {
  if (m_curCell == nullptr) return;
  Repaint(view);
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  if (row < 0) return;
  m_selCells.clear();
  const std::vector<CTableCell*> before = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  // Cloned while the row still stands; after DeleteRowAt its band is gone and its cells are cut
  // down or taken out.
  RowCopy backup = CopyTableRow(*this, row);
  std::vector<CTableCell*> removed;
  if (DeleteRowAt(view, row, removed) == 0) return;
  // The view keeps a copy of the deleted row, so that it can be restored later (undo or not).
  if (view != nullptr && backup != nullptr) view->BackupDeletedRow(std::move(backup));
  RebuildGrid();
  if (RecordDeletion(view, before, rectsBefore, removed)) removed.clear();  // the record keeps them
  m_curCell = GetCell(row, column);
  if (m_curCell == nullptr) m_curCell = GetCell(row - 1, column);
  AddSelCell(m_curCell);
  DeleteCells(removed);
  MarkModified(view);
  Repaint(view);
}

// Splits the cells into those that stay, each with its rectangle before and after, and those
// removed. True tells the caller that the record now holds the removed cells and they must not be
// deleted; without a view there is no record and the answer is false. rectsBefore is emptied on
// the way.
bool CTableFrame::RecordDeletion(CEditView* view, const std::vector<CTableCell*>& before,
                                 std::vector<CRect>& rectsBefore, const std::vector<CTableCell*>& removed) {
  if (view == nullptr) return false;
  std::vector<CTableCell*> moved;
  std::vector<CRect> rectsA;
  std::vector<CRect> rectsB;
  for (size_t i = 0; i < before.size(); ++i) {
    if (std::find(removed.begin(), removed.end(), before[i]) != removed.end()) continue;
    moved.push_back(before[i]);
    rectsA.push_back(rectsBefore[i]);
    rectsB.push_back(before[i]->GetRect());
  }
  rectsBefore.clear();
  return AddCellsLayoutUndo(view->UndoManager(), this, 2, 1, moved, rectsA, rectsB, removed);
}

// ---- merging and splitting ----

bool CTableFrame::MergeSelCells(CEditView* view) {
  // Merges the whole rectangle spanned by the selection, including unselected cells within it. Its
  // edges are first fitted to whole bands, then checked for cells crossing them; a refused border
  // leaves table and selection unchanged.
  if (m_selCells.empty()) return false;
  CRect r = m_selCells.front()->GetRect();
  for (const CTableCell* cell : m_selCells) {
    const CRect c = cell->GetRect();
    r = CRect(std::min(r.left, c.left), std::min(r.top, c.top), std::max(r.right, c.right), std::max(r.bottom, c.bottom));
  }
  const int firstCol = r.left == 0 ? 0 : ColFromX(r.left);
  const int firstRow = r.top == 0 ? 0 : RowFromY(r.top);
  if (firstCol < 0 || firstRow < 0) return false;
  // Measured from the band's own left line rather than from the selection, so both sides of the
  // loop comparison below start at the same place.
  const int width = r.right - GetCol(firstCol)->GetLeft();
  const int height = r.bottom - GetRow(firstRow)->GetTop();
  r.left = GetCol(firstCol)->GetLeft();
  r.top = GetRow(firstRow)->GetTop();
  // Bands are added until they span the width. With columns 40 wide and a selection from 40 to
  // 120, the first column is 1 and the width 80; column 1 alone spans 40, so column 2 is added and
  // the loop ends.
  int lastCol = firstCol;
  while (lastCol + 1 < GetColCount() && GetColsSpan(firstCol, lastCol) < width) ++lastCol;
  int lastRow = firstRow;
  while (lastRow + 1 < GetRowCount() && GetRowsSpan(firstRow, lastRow) < height) ++lastRow;
  r.right = r.left + GetColsSpan(firstCol, lastCol);
  r.bottom = r.top + GetRowsSpan(firstRow, lastRow);

  // A border is clean when each cell reported on it ends exactly there. One that ends further on
  // would be cut in two by the merge. A line with no reported cells passes.
  auto cleanVertical = [this, &r](int x) {
    std::vector<CTableCell*> cells;
    GetCellsOnVLine(x, r.top, r.bottom - 1, cells);
    return std::all_of(cells.begin(), cells.end(), [x](const CTableCell* c) { return c->GetRight() == x; });
  };
  auto cleanHorizontal = [this, &r](int y) {
    std::vector<CTableCell*> cells;
    GetCellsOnHLine(r.left, y, r.right - 1, cells);
    return std::all_of(cells.begin(), cells.end(), [y](const CTableCell* c) { return c->GetBottom() == y; });
  };
  if (!cleanVertical(r.left) || !cleanVertical(r.right) || !cleanHorizontal(r.top) || !cleanHorizontal(r.bottom)) {
    return false;
  }
  m_selCells.clear();
  // Collected row by row from left to right, so the front cell is the first one of the top row; it
  // is the one that survives.
  std::vector<CTableCell*> inside;
  for (int i = firstRow; i <= lastRow; ++i) {
    for (CTableCell* cell : GetRow(i)->Cells()) {
      if (Contains(r, cell->GetRect())) inside.push_back(cell);
    }
  }
  if (inside.empty()) return false;
  std::vector<CTableCell*> removed;
  // Stops at 1 to spare the survivor, which also keeps the unsigned index from running below zero.
  // With a single cell inside, the loop does not run.
  for (size_t i = inside.size() - 1; i >= 1; --i) {
    CTableCell* cell = inside[i];
    RemoveCell(cell, false);
    removed.push_back(cell);
  }
  CTableCell* survivor = inside.front();
  // Set before the other cells are deleted, since the current cell may have been one of them.
  m_curCell = survivor;
  const CRect old = survivor->GetRect();
  survivor->SetRectRaw(r.left, r.top, r.right, r.bottom);
  if (view != nullptr) survivor->OnRectChanged(view, old.left, old.top, old.right, old.bottom);
  AddSelCell(survivor);
  if (view != nullptr && AddMergeCellsUndo(view->UndoManager(), 2, 1, survivor, old, r, removed)) {
    removed.clear();  // the record keeps them
  }
  DeleteCells(removed);
  RebuildGrid();
  MarkModified(view);
  Repaint(view);
  return true;
}

// A positive count divides the cell evenly. A count of 0 takes the dividing lines from the
// neighbours on the left (rows) or above (columns), and -1 from those on the right or below. Any
// other negative row count stops the column split too.
void CTableFrame::SplitCurCell(CEditView* view, int rows, int columns) {
  CTableCell* cell = m_curCell;
  if (cell == nullptr) return;
  const CRect before = cell->GetRect();
  // Each part needs at least 12 units: three rows need a height of 36. Counts of 0 and -1 pass, as
  // the product is not positive.
  if (before.Height() < rows * 12 || before.Width() < columns * 12) return;
  std::vector<CTableCell*> created;
  auto splitAtBottoms = [&](int x) {
    std::vector<CTableCell*> neighbours;
    GetCellsOnVLine(x, before.top, before.bottom - 1, neighbours);
    // The last neighbour is left out, because it reaches the cell's own bottom or beyond and gives
    // no line inside it.
    for (size_t i = 0; i + 1 < neighbours.size(); ++i) {
      SplitCellsOnHLine(view, before.left, neighbours[i]->GetBottom(), before.right - 1, &created);
    }
  };
  auto splitAtRights = [&](int y) {
    std::vector<CTableCell*> neighbours;
    GetCellsOnHLine(before.left, y, before.right - 1, neighbours);
    for (size_t i = 0; i + 1 < neighbours.size(); ++i) {
      SplitCellsOnVLine(view, neighbours[i]->GetRight(), before.top, before.bottom - 1, &created);
    }
  };
  bool stop = false;
  if (rows > 0) {
    for (int k = 1; k < rows; ++k) {
      // Integer division leaves the remainder to the last part: a height of 100 in three rows
      // gives lines at 33 and 66, so the parts are 33, 33 and 34 high.
      SplitCellsOnHLine(view, before.left, before.top + k * (before.Height() / rows), before.right - 1, &created);
    }
  } else if (rows == 0) {
    splitAtBottoms(before.left);
  } else if (rows == -1) {
    splitAtBottoms(before.right + 1);
  } else {
    stop = true;
  }
  if (!stop) {
    if (columns > 0) {
      for (int k = 1; k < columns; ++k) {
        // The line runs over the full old height, so it also cuts the rows made just before.
        SplitCellsOnVLine(view, before.left + k * (before.Width() / columns), before.top, before.bottom - 1, &created);
      }
    } else if (columns == 0) {
      splitAtRights(before.top);
    } else if (columns == -1) {
      splitAtRights(before.bottom + 1);
    }
  }
  RebuildGrid();
  if (view != nullptr) cell->Relayout(view, 0, false);
  if (view != nullptr && !created.empty()) {
    // The cell's rectangle is read again here, because the splitting has shrunk it from what
    // before holds.
    AddSplitCellsUndo(view->UndoManager(), 2, 1, cell, cell->GetRect(), before, created);
  }
  MarkModified(view);
  Repaint(view);
}

// ---- evening out ----

void CTableFrame::RecordMovedCells(CEditView* view, const std::vector<CTableCell*>& cells,
                                   std::vector<CRect>& rectsBefore) {
  if (view == nullptr) return;
  std::vector<CRect> rectsAfter;
  for (const CTableCell* cell : cells) rectsAfter.push_back(cell->GetRect());
  // Nothing moved, so no empty undo step is left behind.
  if (rectsAfter == rectsBefore) return;
  AddTableRowsUndo(view->UndoManager(), 2, 1, cells, rectsBefore, rectsAfter);
}

void CTableFrame::EqualizeRowHeights(CEditView* view) {
  // A merged cell makes the table irregular: evening out its bands alone would leave lines that no longer meet.
  if (!IsRegular()) {
    ShowFormulaMessage(FormulaString(IDS_ROWS_IRREGULAR));
    return;
  }
  const int height = m_rect.Height();
  const std::vector<CTableCell*> cells = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  // Each column spreads the full table height over its own cells. The new lines meet across
  // columns only because a regular table has equally many cells in each.
  for (CTableRC* band : m_cols) band->DistributeHeight(view, height);
  RebuildGrid();
  RecordMovedCells(view, cells, rectsBefore);
  MarkModified(view);
  Repaint(view);
}

void CTableFrame::EqualizeColWidths(CEditView* view) {
  if (!IsRegular()) {
    ShowFormulaMessage(FormulaString(IDS_COLUMNS_IRREGULAR));
    return;
  }
  const int width = m_rect.Width();
  const std::vector<CTableCell*> cells = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  // Here each row divides the table width among its cells, which relies on the same regularity.
  for (CTableRC* band : m_rows) band->DistributeWidth(view, width);
  RebuildGrid();
  RecordMovedCells(view, cells, rectsBefore);
  MarkModified(view);
  Repaint(view);
}

}  // namespace pellon

namespace pellon {

// ---- moving one segment of a grid line ----

bool CTableFrame::MoveVLineSegment(CEditView* view, int x, int y1, int y2, int dx) {
  if (dx == 0) return false;
  // The segment must lie on a line where a column starts; the table's right edge is not one, so it
  // is refused.
  const auto band = std::find_if(m_cols.begin(), m_cols.end(), [x](const CTableRC* b) { return b->GetLeft() == x; });
  if (band == m_cols.end()) return false;
  std::vector<CTableCell*> leftCells;
  if (GetCellsOnVLine(x, y1, y2, leftCells) == 0) return false;
  int sum = 0;
  for (const CTableCell* cell : leftCells) {
    // A cell running across the line has no edge here that could move.
    if (cell->GetRight() != x) return false;
    sum += cell->GetRect().Height();
  }
  std::vector<CTableCell*> rightCells;
  for (CTableCell* cell : (*band)->Cells()) {
    // The strict comparisons leave out cells that merely touch an end of the segment.
    if (cell->GetBottom() > y1 && cell->GetTop() < y2) {
      rightCells.push_back(cell);
      sum -= cell->GetRect().Height();
    }
  }
  // Both sides must cover the same stretch, or moving the edges would open a gap or an overlap.
  // Left cells of 30 and 30 against a right cell of 60 give 0; a single left cell of 30 gives -30
  // and is refused.
  if (sum != 0) return false;
  // Moving left narrows the left cells, moving right the right ones; dx is not 0 here.
  const auto& shrinking = dx < 1 ? leftCells : rightCells;
  for (const CTableCell* cell : shrinking) {
    const int width = cell->GetRect().Width() - std::abs(dx);
    if (width < 12 || width < cell->GetMinExtent()) return false;
  }
  if (leftCells.size() == 1 && rightCells.size() == 1) {
    for (const CTableRC* other : m_cols) {
      const int distance = std::abs(other->GetLeft() - (x + dx));
      if (distance >= 1 && distance <= 6) {
        dx = other->GetLeft() - x;
        // Being close to the line's own column sets dx to 0 and the search goes on, so a later
        // column near x can still be taken.
        if (other != *band) break;
      }
    }
  }
  for (CTableCell* cell : leftCells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right + dx, r.bottom);
  }
  for (CTableCell* cell : rightCells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left + dx, r.top, r.right, r.bottom);
  }
  // The caller (the line drag) records the move with the grid rebuilt: one undo step.
  MarkModified(view);
  return true;
}

// The row counterpart of MoveVLineSegment: equal widths on both sides, the same snapping, but only
// the 12-unit minimum for the shrinking cells. It also lists the lower cells under their new row
// itself.
bool CTableFrame::MoveHLineSegment(CEditView* view, int x1, int y, int x2, int dy) {
  if (dy == 0) return false;
  const auto band = std::find_if(m_rows.begin(), m_rows.end(), [y](const CTableRC* b) { return b->GetTop() == y; });
  if (band == m_rows.end()) return false;
  std::vector<CTableCell*> upperCells;
  if (GetCellsOnHLine(x1, y, x2, upperCells) == 0) return false;
  int sum = 0;
  for (const CTableCell* cell : upperCells) {
    if (cell->GetBottom() != y) return false;
    sum += cell->GetRect().Width();
  }
  std::vector<CTableCell*> lowerCells;
  for (CTableCell* cell : (*band)->Cells()) {
    if (cell->GetRight() > x1 && cell->GetLeft() < x2) {
      lowerCells.push_back(cell);
      sum -= cell->GetRect().Width();
    }
  }
  if (sum != 0) return false;
  const auto& shrinking = dy < 1 ? upperCells : lowerCells;
  for (const CTableCell* cell : shrinking) {
    if (cell->GetRect().Height() - std::abs(dy) < 12) return false;
  }
  if (upperCells.size() == 1 && lowerCells.size() == 1) {
    for (const CTableRC* other : m_rows) {
      const int distance = std::abs(other->GetTop() - (y + dy));
      if (distance >= 1 && distance <= 6) {
        dy = other->GetTop() - y;
        if (other != *band) break;
      }
    }
  }
  for (CTableCell* cell : upperCells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right, r.bottom + dy);
  }
  // Held as a pointer, because listing cells under other rows may change m_rows and make the
  // iterator invalid.
  CTableRC* rowBand = *band;
  for (CTableCell* cell : lowerCells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top + dy, r.right, r.bottom);
    // The cell's top has left this row's line, so it may no longer be listed here. The loop runs
    // over lowerCells, so shrinking the band's list does not disturb it.
    rowBand->RemoveCell(cell);
    AddCellToRow(cell);
  }
  return true;
}

}  // namespace pellon

#include "editor/model/ControlOptions.h"
#include "editor/model/TablePage.h"

namespace pellon {

// ---- splitting the table in two ----

CTableFrame* CTableFrame::SplitTable(CEditView* view, bool atRow) {
  if (m_curCell == nullptr) return nullptr;
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  const int k = atRow ? row : column;
  // A cut before the first row or column would leave nothing in this table.
  if (k <= 0) return nullptr;
  const int cut = atRow ? GetRow(k)->GetTop() : GetCol(k)->GetLeft();
  CTableCell* current = m_curCell;
  // Cells and rectangles of the undivided table, taken before any change because the undo record
  // needs them.
  const std::vector<CTableCell*> joinedCells = GetAllCells();
  std::vector<CRect> joinedRects;
  CollectCellRects(joinedRects);
  Repaint(view);
  UpdateSelection(view);
  const CRect outer = m_rect;
  // The new table keeps the size of the part cut off and stands 24 units away. With a table from
  // 100 to 400 and a cut at 120, this one ends at 220 and the new one runs from 244 to 424.
  auto* lower = atRow ? new CTableFrame(nullptr, CRect(outer.left, outer.top + cut + 24, outer.right, outer.bottom + 24))
                      : new CTableFrame(nullptr, CRect(outer.left + cut + 24, outer.top, outer.right + 24, outer.bottom));
  const bool inHis = view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetUseInHis();
  std::vector<CTableCell*> crossing;
  if (atRow) {
    GetCellsOnHLine(0, cut + 1, m_rect.Width() - 1, crossing);
  } else {
    GetCellsOnVLine(cut + 1, 0, m_rect.Height() - 1, crossing);
  }
  CTableRC* startBand = atRow ? GetRow(k) : GetCol(k);
  std::vector<CTableCell*> parts;
  for (const CTableCell* cell : crossing) {
    // Cells starting at the cut move over whole further down; the rest reach across it and get a
    // new cell for the part beyond. With a cut at 100, a cell from 40 to 160 gets a part from 0 to
    // 60.
    if (startBand->HasCell(cell)) continue;
    const CRect r = cell->GetRect();
    auto* part = atRow ? new CTableCell(view, r.left, 0, r.right, r.bottom - cut, lower)
                       : new CTableCell(view, 0, r.top, r.right - cut, r.bottom, lower);
    if (!inHis) part->SetAlignment(view, 1);
    lower->AddCell(part);
    parts.push_back(part);
  }
  // Trimming comes after the parts were made, since those are measured from the uncut rectangles.
  // Cells that already end at the cut keep their size.
  std::vector<CTableCell*> before;
  if (atRow) {
    GetCellsOnHLine(0, cut - 1, m_rect.Width() - 1, before);
  } else {
    GetCellsOnVLine(cut - 1, 0, m_rect.Height() - 1, before);
  }
  for (CTableCell* cell : before) {
    const CRect r = cell->GetRect();
    cell->SetRectRaw(r.left, r.top, atRow ? r.right : cut, atRow ? cut : r.bottom);
  }
  // Gathered in a list of its own first, because RemoveCell changes the bands that are being
  // walked.
  std::vector<CTableCell*> moving;
  const int count = atRow ? GetRowCount() : GetColCount();
  for (int i = k; i < count; ++i) {
    const CTableRC* band = atRow ? GetRow(i) : GetCol(i);
    moving.insert(moving.end(), band->Cells().begin(), band->Cells().end());
  }
  for (CTableCell* cell : moving) {
    RemoveCell(cell, false);
    const CRect r = cell->GetRect();
    if (atRow) {
      // Cell coordinates count from the table's origin, so the cut becomes 0 in the new table.
      cell->SetRectRaw(r.left, r.top - cut, r.right, r.bottom - cut);
    } else {
      cell->SetRectRaw(r.left - cut, r.top, r.right - cut, r.bottom);
    }
    cell->SetParent(lower);
    lower->AddCell(cell);
  }
  // Cloned so that the two tables do not share one picture object.
  if (m_fillPicture != nullptr) lower->CFilledObj::SetFillPicture(view, m_fillPicture->Clone());
  RebuildGrid();
  lower->RebuildGrid();
  CTablePage* page = view != nullptr ? view->GetCurPage() : GetOwnerPage();
  // The step is recorded only when the page took the new table and there is a view; the new table
  // is answered in either case.
  if (page != nullptr && page->AddObject(view, lower, false)) {
    if (view != nullptr) {
      view->SelectObj(lower, true);
      const std::vector<CTableCell*> keptCells = GetAllCells();
      std::vector<CRect> keptRects;
      CollectCellRects(keptRects);
      std::vector<CRect> table2Rects;
      lower->CollectCellRects(table2Rects);
      AddTableRebuildUndo(view->UndoManager(), 2, this, lower, current, joinedCells, joinedRects, keptCells,
                          keptRects, table2Rects, parts);
    }
  }
  MarkModified(view);
  Repaint(view);
  return lower;
}

}  // namespace pellon
