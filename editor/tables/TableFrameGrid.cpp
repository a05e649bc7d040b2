// The table's grid: building the bands from the cells, lookups by position and line, and the operations that
// change row heights, column widths and the number of rows and columns.

#include <algorithm>

#include "editor/model/TablePage.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"

namespace pellon {

// ---- bands and lookups ----

CTableRC* CTableFrame::GetRow(int index) const {
  // An index outside the table gives nullptr. GetRowHeight relies on this: it asks for row + 1
  // even at the last row.
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[static_cast<size_t>(index)];
}

CTableRC* CTableFrame::GetCol(int index) const {
  if (index < 0 || index >= GetColCount()) return nullptr;
  return m_cols[static_cast<size_t>(index)];
}

// The search compares pointers, so a band that has since been replaced by RebuildGrid is not found
// and gives -1.
int CTableFrame::IndexOfRow(const CTableRC* band) const {
  if (band == nullptr) return -1;
  const auto it = std::find(m_rows.begin(), m_rows.end(), band);
  return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

int CTableFrame::IndexOfCol(const CTableRC* band) const {
  if (band == nullptr) return -1;
  const auto it = std::find(m_cols.begin(), m_cols.end(), band);
  return it == m_cols.end() ? -1 : static_cast<int>(it - m_cols.begin());
}

CTableCell* CTableFrame::GetCell(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColCount()) return nullptr;
  return m_cellIndex.Find(m_rows, m_cols, row, column);
}

// With useLinks the answer comes from the band pointers stored in the cell; without it, from the
// lists the bands hold. Either index stays -1 when no band of the table matches. A merged cell is
// listed where its top and left edges lie, so it reports the first row and column it covers.
void CTableFrame::GetCellRowCol(const CTableCell* cell, int& row, int& column, bool useLinks) const {
  row = column = -1;
  if (cell == nullptr) return;
  if (useLinks) {
    row = IndexOfRow(cell->GetRowBand());
    column = IndexOfCol(cell->GetColBand());
    return;
  }
  for (int i = 0; i < GetRowCount() && row < 0; ++i) {
    if (m_rows[static_cast<size_t>(i)]->HasCell(cell)) row = i;
  }
  for (int j = 0; j < GetColCount() && column < 0; ++j) {
    if (m_cols[static_cast<size_t>(j)]->HasCell(cell)) column = j;
  }
}

// Here y is relative to the table's top, and a value equal to the height still counts as inside.
// The last band starting at or above y wins: with tops 0, 20 and 50, y = 20 and y = 49 both give
// row 1, and y = 50 gives row 2.
int CTableFrame::RowFromY(int y) const {
  if (y < 0 || y > m_rect.Height() || m_rows.empty()) return -1;
  int found = -1;
  for (int i = 0; i < GetRowCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)]->GetTop() <= y) found = i;
  }
  return found;
}

int CTableFrame::ColFromX(int x) const {
  if (x < 0 || x > m_rect.Width() || m_cols.empty()) return -1;
  int found = -1;
  for (int j = 0; j < GetColCount(); ++j) {
    if (m_cols[static_cast<size_t>(j)]->GetLeft() <= x) found = j;
  }
  return found;
}

// Height is the distance to the next row's top, since a merged cell listed in this row may reach
// further down than the row itself. The last row has no next one and falls back on its band's
// rectangle; a row outside the table measures 0.
int CTableFrame::GetRowHeight(int row) const {
  const CTableRC* band = GetRow(row);
  if (band == nullptr) return 0;
  const CTableRC* next = GetRow(row + 1);
  return next != nullptr ? next->GetTop() - band->GetTop() : band->GetRect().Height();
}

int CTableFrame::GetColWidth(int column) const {
  const CTableRC* band = GetCol(column);
  if (band == nullptr) return 0;
  const CTableRC* next = GetCol(column + 1);
  return next != nullptr ? next->GetLeft() - band->GetLeft() : band->GetRect().Width();
}

// Indexes outside the table add 0, and first greater than last gives 0.
int CTableFrame::GetRowsSpan(int first, int last) const {
  int total = 0;
  for (int i = first; i <= last; ++i) total += GetRowHeight(i);
  return total;
}

int CTableFrame::GetColsSpan(int first, int last) const {
  int total = 0;
  for (int j = first; j <= last; ++j) total += GetColWidth(j);
  return total;
}

// Collects the cells the vertical line at x touches, at most one from each row band crossed, in
// order from top to bottom. The results are appended; the caller's vector is not cleared.
int CTableFrame::GetCellsOnVLine(int x, int y1, int y2, std::vector<CTableCell*>& cells) const {
  const int height = m_rect.Height();
  // Pulling y back to height - 1 lets callers pass the full height. In a table of height 0 this
  // can give -1, which RowFromY turns down.
  auto clampY = [height](int y) { return y < 0 ? 0 : (y >= height ? height - 1 : y); };
  const int first = RowFromY(clampY(std::min(y1, y2)));
  const int last = RowFromY(clampY(std::max(y1, y2)));
  if (first < 0 || last < 0) return 0;
  int count = 0;
  for (int i = first; i <= last; ++i) {
    for (CTableCell* cell : m_rows[static_cast<size_t>(i)]->Cells()) {
      // The left edge is excluded and the right edge included, so a line on a shared border
      // belongs to the cell on its left. With cells 0..100 and 100..200, x = 100 finds the first
      // one, and x = 0 finds none. ResizeColAt depends on this to pick the cells that end at a
      // column's edge.
      if (cell->GetLeft() < x && cell->GetRight() >= x) {
        cells.push_back(cell);
        ++count;
        break;
      }
    }
  }
  return count;
}

// The horizontal counterpart of GetCellsOnVLine, running from left to right over the column bands.
int CTableFrame::GetCellsOnHLine(int x1, int y, int x2, std::vector<CTableCell*>& cells) const {
  const int width = m_rect.Width();
  int from = std::max(std::min(x1, x2), 0);
  int to = std::max(x1, x2);
  if (to >= width) to = width - 1;
  const int first = ColFromX(from);
  const int last = ColFromX(to);
  if (first < 0 || last < 0) return 0;
  int count = 0;
  for (int j = first; j <= last; ++j) {
    for (CTableCell* cell : m_cols[static_cast<size_t>(j)]->Cells()) {
      // A line on a shared border belongs to the cell above it: for cells 0..20 and 20..50, y = 20
      // finds the upper one.
      if (cell->GetTop() < y && cell->GetBottom() >= y) {
        cells.push_back(cell);
        ++count;
        break;
      }
    }
  }
  return count;
}

// Stretches the line to the outer edges of the cells it touches. When it touches none, both points
// stay at (x, y1).
void CTableFrame::GetVLineSpan(int x, int y1, int y2, CPoint& start, CPoint& end) const {
  start = end = CPoint(x, y1);
  std::vector<CTableCell*> cells;
  if (GetCellsOnVLine(x, y1, y2, cells) == 0) return;
  start.y = cells.front()->GetTop();
  end.y = cells.back()->GetBottom();
}

void CTableFrame::GetHLineSpan(int x1, int y, int x2, CPoint& start, CPoint& end) const {
  start = end = CPoint(x1, y);
  std::vector<CTableCell*> cells;
  if (GetCellsOnHLine(x1, y, x2, cells) == 0) return;
  start.x = cells.front()->GetLeft();
  end.x = cells.back()->GetRight();
}

// ---- building the bands ----

namespace {

// Lists the cell in the band of its key (creating and inserting the band in order when none has it). `key`
// answers a cell's or band's key edge, `order` the edge that orders the cells inside a band.
template <class Key, class Order, class Link>
CTableRC* AddToBands(CTableFrame* table, std::vector<CTableRC*>& bands, CTableCell* cell, Key key, Order order,
                     Link link) {
  // The bands are kept sorted by ascending key, so the walk may stop at the first larger key, and
  // `at` is then the insertion place. With keys 0, 20 and 50, a cell at 30 stops at index 2 and
  // its new band goes between 20 and 50.
  size_t at = 0;
  while (at < bands.size() && key(cell) >= key(bands[at])) {
    if (key(bands[at]) == key(cell)) {
      CTableRC* band = bands[at];
      if (!band->HasCell(cell)) {
        // Cells inside a band are sorted by their other edge; one with an equal edge goes after
        // those already there.
        int index = 0;
        while (index < band->GetCellCount() && order(band->GetCell(index)) <= order(cell)) ++index;
        band->InsertCellAt(index, cell);
      }
      // The link is set even if the band already listed the cell, so a stale band pointer in the
      // cell is put right too.
      link(cell, band);
      cell->SetParent(table);
      band->RecalcRect();
      // The return value tells the two cases apart: nullptr when the cell joined an existing band,
      // the band itself when one was created.
      return nullptr;
    }
    ++at;
  }
  const CRect cellRect = cell->GetRect();
  // The band starts as an empty rectangle at the cell's top left corner, which gives it the same
  // key edge as the cell.
  auto* band = new CTableRC(nullptr, CRect(cellRect.left, cellRect.top, cellRect.left, cellRect.top), table);
  band->AddCell(cell);
  link(cell, band);
  bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(at), band);
  CTableRC::NoteGridChanged();
  band->SetParent(table);
  cell->SetParent(table);
  return band;
}

}  // namespace

// Rows are keyed by the top edge and matched exactly: a cell one unit lower than its neighbours
// starts a row of its own.
CTableRC* CTableFrame::AddCellToRow(CTableCell* cell) {
  if (cell == nullptr) return nullptr;
  return AddToBands(
      this, m_rows, cell, [](const CBasicObj* o) { return o->GetTop(); },
      [](const CBasicObj* o) { return o->GetLeft(); }, [](CTableCell* c, CTableRC* b) { c->SetRowBand(b); });
}

CTableRC* CTableFrame::AddCellToColumn(CTableCell* cell) {
  if (cell == nullptr) return nullptr;
  return AddToBands(
      this, m_cols, cell, [](const CBasicObj* o) { return o->GetLeft(); },
      [](const CBasicObj* o) { return o->GetTop(); }, [](CTableCell* c, CTableRC* b) { c->SetColBand(b); });
}

// A cell has to be listed in one row band and one column band, since the lookups and line queries
// each read only one of the two lists.
void CTableFrame::AddCell(CTableCell* cell) {
  if (cell == nullptr) return;
  AddCellToRow(cell);
  AddCellToColumn(cell);
}

// Takes the cell out of its bands without moving its neighbours or removing a band left empty.
void CTableFrame::RemoveCell(CTableCell* cell, bool deleteIt) {
  if (cell == nullptr) return;
  bool listed = false;
  for (CTableRC* band : m_rows) {
    if (band->HasCell(cell)) {
      band->RemoveCell(cell);
      listed = true;
      break;
    }
  }
  for (CTableRC* band : m_cols) {
    if (band->HasCell(cell)) {
      band->RemoveCell(cell);
      listed = true;
      break;
    }
  }
  // A cell that no band lists is left alone, and is not deleted even when deleteIt is set.
  if (!listed) return;
  // The selection and the current cell must let go of the pointer before the cell may be deleted.
  std::erase(m_selCells, cell);
  if (m_curCell == cell) m_curCell = nullptr;
  if (deleteIt) delete cell;
}

// The cells' own rectangles are the source here and the bands are derived from them: columns are
// rebuilt from the old rows, then rows from the new columns. A cell must therefore be in a row
// band beforehand, or it drops out of the grid. Band pointers and indexes taken earlier must not
// be used afterwards.
void CTableFrame::RebuildGrid() {
  DeleteColumnBands();
  const std::vector<CTableRC*> rows = m_rows;
  for (CTableRC* band : rows) {
    for (CTableCell* cell : band->Cells()) {
      cell->SetParent(this);
      AddCellToColumn(cell);
    }
  }
  // The old row bands are emptied without deleting their cells, because the new column bands now
  // list the same cells and the next loop reads them.
  for (CTableRC* band : rows) band->RemoveAllCells(false);
  DeleteRowBands();
  for (CTableRC* band : m_cols) {
    for (CTableCell* cell : band->Cells()) {
      cell->SetParent(this);
      AddCellToRow(cell);
    }
  }
  int right = 0;
  int bottom = 0;
  for (const CTableRC* band : m_rows) {
    for (const CTableCell* cell : band->Cells()) {
      // Cells reaching kFarEdge or beyond are left out of the table's size, so one of them cannot
      // blow it up.
      if (cell->GetRight() >= kFarEdge || cell->GetBottom() >= kFarEdge) continue;
      right = std::max(right, cell->GetRight());
      bottom = std::max(bottom, cell->GetBottom());
    }
  }
  // Cell coordinates are relative to the table, so the largest right and bottom edges are its
  // width and height. The top left corner stays where it is.
  m_rect.right = m_rect.left + right;
  m_rect.bottom = m_rect.top + bottom;
}

// This is more than a query: it rebuilds the grid first, which replaces the bands and may change
// the table's size.
bool CTableFrame::IsRegular() {
  RebuildGrid();
  for (const CTableRC* band : m_rows) {
    if (!band->IsRowUniform()) return false;
  }
  for (const CTableRC* band : m_cols) {
    if (!band->IsColUniform()) return false;
  }
  return true;
}

// Counts the bands that start within the cell, its top and left edges included, its bottom and
// right edges not. With row tops 0, 20 and 40, a cell from 0 to 40 covers two rows and stores 1,
// the number of extra rows.
void CTableFrame::ComputeCellSpans() {
  for (CTableCell* cell : GetAllCells()) {
    int rows = 0;
    for (const CTableRC* band : m_rows) {
      if (band->GetTop() >= cell->GetTop() && band->GetTop() < cell->GetBottom()) ++rows;
    }
    int columns = 0;
    for (const CTableRC* band : m_cols) {
      if (band->GetLeft() >= cell->GetLeft() && band->GetLeft() < cell->GetRight()) ++columns;
    }
    // A cell of zero height or width does not count even its own band, and the limit keeps the
    // result from becoming -1.
    cell->SetMergeCounts(std::max(columns - 1, 0), std::max(rows - 1, 0));
  }
}

// ---- sizes ----

void CTableFrame::MoveCellEdge(CEditView* view, CTableCell* cell, int left, int top, int right, int bottom) {
  // The old rectangle has to be saved before the new one is set, because the cell is told of the
  // change afterwards. Without a view only the rectangle changes. The bands are not updated here.
  const CRect old = cell->GetRect();
  cell->SetRectRaw(left, top, right, bottom);
  if (view != nullptr) cell->OnRectChanged(view, old.left, old.top, old.right, old.bottom);
}

// The page is invalidated when the table sits in a sentence or has a wrap type other than 0, since
// its size then affects what surrounds it.
void CTableFrame::RelayoutAroundTable(CEditView* view) {
  if (view == nullptr) return;
  const platform::RuntimeClass* sentence = platform::RuntimeClass::FromName("CSentence");
  const bool inTextFlow =
      m_parent != nullptr && sentence != nullptr && m_parent->GetRuntimeClass()->IsDerivedFrom(sentence);
  if ((inTextFlow || GetPlacement().wrapType != 0) && view->GetCurPage() != nullptr) view->GetCurPage()->InvalidateAll(view);
}

// The index names a border, not the row to be sized: the top of row `index` moves, the cells above
// it stretch, and the rows from there down shift. An index outside the table means the bottom
// edge. With rows of 20 and 30, index 1 and delta 10 give rows of 30 and 30. Returns delta, or 0
// when refused.
int CTableFrame::ResizeRowAt(CEditView* view, int index, int delta) {
  if (delta == 0 || m_rows.empty()) return 0;
  std::vector<CTableCell*> cells;
  const bool existing = index >= 0 && index < GetRowCount();
  if (existing) {
    const int top = GetRow(index)->GetTop();
    GetCellsOnHLine(0, top, m_rect.Width() - 1, cells);
    // The top edge of the table has no cells above it that could take up the change.
    if (cells.empty() && top == 0) return 0;
    for (const CTableCell* cell : cells) {
      // Only the part above the border is measured: a cell from 0 to 60 with the border at 40 and
      // delta -10 counts as 30. The checks run before anything is moved, so a refusal leaves the
      // table untouched.
      if (top - cell->GetTop() + delta < kMinCellHeight) return 0;
    }
  } else {
    const int bottom = GetLastRow()->GetBottom();
    GetCellsOnHLine(0, bottom, m_rect.Width() - 1, cells);
    for (const CTableCell* cell : cells) {
      if (cell->GetBottom() + delta - cell->GetTop() < kMinCellHeight) return 0;
    }
  }
  for (CTableCell* cell : cells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right, r.bottom + delta);
  }
  if (existing) {
    // The stretched cells all start above the border and are listed in earlier bands, so no cell
    // is both stretched and shifted.
    for (int i = index; i < GetRowCount(); ++i) m_rows[static_cast<size_t>(i)]->OffsetCells(0, delta);
  }
  m_rect.bottom += delta;
  RelayoutAroundTable(view);
  return delta;
}

// Works like ResizeRowAt on the left edge of column `index`, but each cell sets its own lower
// limit through GetMinExtent.
int CTableFrame::ResizeColAt(CEditView* view, int index, int delta) {
  if (delta == 0 || m_cols.empty()) return 0;
  std::vector<CTableCell*> cells;
  const bool existing = index >= 0 && index < GetColCount();
  if (existing) {
    const int left = GetCol(index)->GetLeft();
    GetCellsOnVLine(left, 0, m_rect.Height() - 1, cells);
    if (cells.empty() && left == 0) return 0;
  } else {
    GetCellsOnVLine(GetLastCol()->GetRight(), 0, m_rect.Height() - 1, cells);
  }
  for (const CTableCell* cell : cells) {
    if (cell->GetRight() + delta - cell->GetLeft() < cell->GetMinExtent()) return 0;
  }
  for (CTableCell* cell : cells) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right + delta, r.bottom);
  }
  if (existing) {
    for (int j = index; j < GetColCount(); ++j) m_cols[static_cast<size_t>(j)]->OffsetCells(delta, 0);
  }
  m_rect.right += delta;
  RelayoutAroundTable(view);
  MarkModified(view);
  return delta;
}

int CTableFrame::SetRowsHeight(CEditView* view, int first, int last, int height) {
  int total = 0;
  // Rows outside the table are not there to be sized: the last row is never resized in their place.
  for (int a = std::max(first, 0); a <= last && a < GetRowCount(); ++a) {
    // The bottom border of row a is the top of row a + 1; for the last row that index is outside
    // the table and so moves the table's bottom edge. A refused row adds 0, so the total is the
    // change really made.
    total += ResizeRowAt(view, a + 1, height - GetRowHeight(a));
  }
  return total;
}

int CTableFrame::SetColsWidth(CEditView* view, int first, int last, int width) {
  int total = 0;
  // Columns outside the table are not there to be sized: the last column is never widened in their place.
  for (int a = std::max(first, 0); a <= last && a < GetColCount(); ++a) {
    total += ResizeColAt(view, a + 1, width - GetColWidth(a));
  }
  return total;
}

// ---- splitting ----

bool CTableFrame::SplitCellsOnHLine(CEditView* view, int x1, int y, int x2, std::vector<CTableCell*>* newCells) {
  // The table's own top and bottom edges cannot split anything.
  if (y == 0 || y == m_rect.Height() || x1 == x2) return false;
  if (x2 < x1) std::swap(x1, x2);
  std::vector<CTableCell*> cells;
  if (GetCellsOnHLine(x1, y, x2, cells) == 0) return false;
  bool newBand = false;
  for (CTableCell* cell : cells) {
    const CRect r = cell->GetRect();
    // Both parts must be at least 12 high, otherwise the cell stays whole: a cell from 0 to 30
    // splits at 15 but not at 11.
    if (!(r.bottom - y > 11 && y - r.top > 11)) continue;
    // The existing cell object keeps the upper part and a new one takes the lower. `r` is a copy,
    // so r.bottom is still the old bottom edge when the new cell is made.
    MoveCellEdge(view, cell, r.left, r.top, r.right, y);
    auto* lower = new CTableCell(view, r.left, y, r.right, r.bottom, this);
    lower->SetFontSize(view, cell->GetFontSize());
    lower->SetVerAlignment(view, 1);
    AddCellToRow(lower);
    if (AddCellToColumn(lower) != nullptr) newBand = true;
    if (newCells != nullptr) newCells->push_back(lower);
    if (view != nullptr) {
      view->InvalidateObj(cell, false);
      view->InvalidateObj(lower, false);
    }
  }
  return newBand;
}

bool CTableFrame::SplitCellsOnVLine(CEditView* view, int x, int y1, int y2, std::vector<CTableCell*>* newCells) {
  if (x == 0 || x == m_rect.Width() || y1 == y2) return false;
  if (y2 < y1) std::swap(y1, y2);
  std::vector<CTableCell*> cells;
  if (GetCellsOnVLine(x, y1, y2, cells) == 0) return false;
  bool newBand = false;
  for (CTableCell* cell : cells) {
    const CRect r = cell->GetRect();
    const int leftPart = x - r.left;
    const int rightPart = r.right - x;
    // Besides the limit of 12, neither part may be narrower than kMinCellWidth. The existing cell
    // keeps the left part.
    if (!(leftPart > 11 && rightPart > 11 && leftPart >= kMinCellWidth && rightPart >= kMinCellWidth)) continue;
    MoveCellEdge(view, cell, r.left, r.top, x, r.bottom);
    auto* right = new CTableCell(view, x, r.top, r.right, r.bottom, this);
    right->SetFontSize(view, cell->GetFontSize());
    right->SetVerAlignment(view, 1);
    if (AddCellToRow(right) != nullptr) newBand = true;
    AddCellToColumn(right);
    if (newCells != nullptr) newCells->push_back(right);
    if (view != nullptr) {
      view->InvalidateObj(cell, false);
      view->InvalidateObj(right, false);
    }
  }
  return newBand;
}

// ---- insertion ----

int CTableFrame::InsertRow(CEditView* view, int index, bool recordUndo) {
  if (m_rows.empty()) return 0;
  // Cells and rectangles are captured before the resize below; later the old positions would be
  // lost to undo.
  const std::vector<CTableCell*> before = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  if (index < 0 || index >= GetRowCount()) index = GetRowCount() - 1;
  const int h = GetRowHeight(index);
  // The row is first grown by its own height and then cut at the old height, so the lower half
  // becomes the new row. A row from 40 to 60 grows to 40..80, the rows below move down by 20, and
  // the cut falls at 60.
  const int r = ResizeRowAt(view, index + 1, h);
  const std::vector<CTableCell*> rowCells = GetRow(index)->Cells();
  std::vector<CTableCell*> created;
  for (CTableCell* cell : rowCells) {
    // The line ends one short of the right edge, because the next column starts exactly there and
    // its cell would be caught as well.
    SplitCellsOnHLine(view, cell->GetLeft(), cell->GetTop() + r, cell->GetRight() - 1, &created);
  }
  RebuildGrid();
  if (recordUndo) RecordInsertion(view, before, rectsBefore, created);
  return r;
}

int CTableFrame::InsertCol(CEditView* view, int index, bool recordUndo) {
  if (m_cols.empty()) return 0;
  const std::vector<CTableCell*> before = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  if (index < 0 || index >= GetColCount()) index = GetColCount() - 1;
  const int w = GetColWidth(index);
  // The same method as in InsertRow: the column doubles its width, and its cells are then cut at
  // the old width.
  const int r = ResizeColAt(view, index + 1, w);
  const std::vector<CTableCell*> colCells = GetCol(index)->Cells();
  std::vector<CTableCell*> created;
  for (CTableCell* cell : colCells) {
    SplitCellsOnVLine(view, cell->GetLeft() + r, cell->GetTop(), cell->GetBottom() - 1, &created);
  }
  RebuildGrid();
  if (recordUndo) RecordInsertion(view, before, rectsBefore, created);
  return r;
}

void CTableFrame::RecordInsertion(CEditView* view, const std::vector<CTableCell*>& before,
                                  std::vector<CRect>& rectsBefore, const std::vector<CTableCell*>& created) {
  if (view == nullptr) return;
  std::vector<CRect> rectsAfter;
  // The new rectangles are read here in the order of `before`, so this must run once the insertion
  // has finished moving cells.
  for (const CTableCell* cell : before) rectsAfter.push_back(cell->GetRect());
  AddCellsRectUndo(view->UndoManager(), this, 2, 1, before, rectsBefore, rectsAfter, created);
}

// Searches the bands rather than the cell's links, and gives -1 when there is no current cell or
// no band lists it.
int CTableFrame::CurrentRow() const {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  return row;
}

int CTableFrame::CurrentCol() const {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  return column;
}

void CTableFrame::InsertRowAfter(CEditView* view) {
  if (m_curCell == nullptr) return;
  // If no band lists the current cell, CurrentRow gives -1 and InsertRow falls back on the last
  // row.
  InsertRow(view, CurrentRow(), true);
  Repaint(view);
}

void CTableFrame::InsertRowBefore(CEditView* view) {
  if (m_curCell == nullptr) return;
  InsertRow(view, std::max(CurrentRow() - 1, 0), true);
  Repaint(view);
}

void CTableFrame::InsertColAfter(CEditView* view) {
  if (m_curCell == nullptr) return;
  InsertCol(view, CurrentCol(), true);
  Repaint(view);
}

void CTableFrame::InsertColBefore(CEditView* view) {
  if (m_curCell == nullptr) return;
  InsertCol(view, std::max(CurrentCol() - 1, 0), true);
  Repaint(view);
}

void CTableFrame::IncRowHeight(CEditView* view) {
  const int row = CurrentRow();
  if (m_curCell == nullptr || row < 0) return;
  const int height = GetRowHeight(row) + kRowStep;
  if (height > kMaxStepSize) return;
  // Only a change the table made is recorded: a refused one leaves no undo step.
  const int changed = SetRowsHeight(view, row, row, height);
  if (changed != 0 && view != nullptr) AddRowHeightUndo(view->UndoManager(), 2, row, -changed);
  // The resize moved cell edges directly, so the bands are derived anew before painting.
  RebuildGrid();
  Repaint(view);
}

void CTableFrame::DecRowHeight(CEditView* view) {
  const int row = CurrentRow();
  if (m_curCell == nullptr || row < 0) return;
  const int height = GetRowHeight(row) - kRowStep;
  if (height < kMinCellHeight) return;
  // Repaints while the table still has its larger size; after the shrink its rectangle no longer
  // covers the strip given up.
  Repaint(view);
  const int changed = SetRowsHeight(view, row, row, height);
  // Undo is given the opposite of the change: a row that shrank by 5 is recorded with 5, one that
  // grew by 5 with -5.
  if (changed != 0 && view != nullptr) AddRowHeightUndo(view->UndoManager(), 2, row, -changed);
  RebuildGrid();
}

void CTableFrame::IncColWidth(CEditView* view) {
  const int column = CurrentCol();
  if (m_curCell == nullptr || column < 0) return;
  const int width = GetColWidth(column) + kColStep;
  if (width > kMaxStepSize) return;
  const int changed = SetColsWidth(view, column, column, width);
  if (changed != 0 && view != nullptr) AddColWidthUndo(view->UndoManager(), 2, column, -changed);
  RebuildGrid();
  Repaint(view);
}

void CTableFrame::DecColWidth(CEditView* view) {
  const int column = CurrentCol();
  if (m_curCell == nullptr || column < 0) return;
  const int width = GetColWidth(column) - kColStep;
  if (width < kMinCellHeight) return;
  Repaint(view);
  // A cell's own minimum width can still refuse this; the change is then 0 and no undo step is
  // added.
  const int changed = SetColsWidth(view, column, column, width);
  if (changed != 0 && view != nullptr) AddColWidthUndo(view->UndoManager(), 2, column, -changed);
  RebuildGrid();
}

void CTableFrame::WidenCellColumn(CEditView* view, CTableCell* cell, bool skip, int delta) {
  if (skip || cell == nullptr) return;
  int row = -1, column = -1;
  GetCellRowCol(cell, row, column, false);
  if (column < 0) return;
  // Moves the right border of the column the cell starts in, so for a merged cell it is the first
  // of its columns that changes.
  const int changed = ResizeColAt(view, column + 1, delta);
  if (changed != 0 && view != nullptr) AddColWidthUndo(view->UndoManager(), 2, column, -changed);
  RebuildGrid();
  Repaint(view);
}

}  // namespace pellon

namespace pellon {

// ---- resizing by the handles ----

void CTableFrame::OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) {
  const CRect old(oldLeft, oldTop, oldRight, oldBottom);
  // The new size is already in m_rect on entry. It is kept aside as a wish, since the limits below
  // may grant less of it.
  const CRect wanted = m_rect;
  m_rect = old;  // the line queries work on the table's grid as it was
  std::vector<CTableCell*> lastColumn;
  // One unit inside the right edge finds the cells that reach it. They alone take up the change in
  // width; the other columns keep theirs.
  GetCellsOnVLine(old.Width() - 1, 0, old.Height(), lastColumn);
  if (lastColumn.empty()) {
    m_rect = old;
    return;
  }
  // Undo gives a size back exactly: the limits below hold a person's drag, not a return to what was.
  const bool restoring = view != nullptr && view->UndoManager().IsApplying();
  int dW = wanted.Width() - old.Width();
  if (dW < 0 && !restoring) {
    int narrowest = lastColumn.front()->GetRect().Width();
    int needed = 0;
    for (const CTableCell* cell : lastColumn) {
      narrowest = std::min(narrowest, cell->GetRect().Width());
      needed = std::max(needed, cell->GetMaxRowWidth() + cell->m_attrib.LeftInMargin + cell->m_attrib.RightInMargin);
    }
    // The narrowest cell may shrink to the widest content plus margins, but not below 12. With a
    // narrowest cell of 50 and 30 needed, a drag of -40 is held to -20. If 60 were needed the
    // limit would be +10, and the outer min makes it 0, so a drag inwards never widens the table.
    dW = std::min(std::max(dW, std::max(needed, 12) - narrowest), 0);
  }
  for (CTableCell* cell : lastColumn) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right + dW, r.bottom);
  }
  std::vector<CTableCell*> lastRow;
  // m_rect and the bands still describe the old grid here, so the bottom row is found by its old
  // position.
  GetCellsOnHLine(0, old.Height() - 1, old.Width(), lastRow);
  if (lastRow.empty()) {
    m_rect = old;
    return;
  }
  int dH = wanted.Height() - old.Height();
  if (dH < 0 && !restoring) {
    int lowest = lastRow.front()->GetRect().Height();
    for (const CTableCell* cell : lastRow) lowest = std::min(lowest, cell->GetRect().Height());
    // The lowest cell keeps at least 12: at height 30 a drag of -25 is held to -18, and a cell
    // already below 12 does not shrink at all.
    dH = std::min(std::max(dH, 12 - std::max(lowest, 12)), 0);
  }
  for (CTableCell* cell : lastRow) {
    const CRect r = cell->GetRect();
    MoveCellEdge(view, cell, r.left, r.top, r.right, r.bottom + dH);
  }
  // The granted size has to be in m_rect before the base class is called, so that it does not see
  // the size first asked for.
  m_rect.right = old.right + dW;
  m_rect.bottom = old.bottom + dH;
  CFilledObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
  // The cell edges moved without the bands; rebuilding brings them into line and takes the table's
  // final size from the cells.
  RebuildGrid();
}

}  // namespace pellon
