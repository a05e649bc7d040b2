// Table geometry: row heights that follow the cells' content, span heights, and the row slices through which a
// cell spreads its lines over the rows it spans (so that a page can end between two rows).

#include <algorithm>
#include <vector>

#include "structured/model/CellObj.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// Settles the heights of a table's rows and spreads cell content over them. CalcLayout lays out
// the lines, lets each cell settle the row it ends in through UpdateRowHeight, then rebuilds span
// heights and slices from the final rows. Outside a whole layout, a cell's RecalcLayout settles
// its last row itself and has the table pass its new size to the line that holds it.
// RowOfPosition, LocateInRow and OffsetInRow read the slices, so these must be rebuilt after rows
// or lines change.
bool indexedRowLayout = true;
// A count and not a flag, so that pairs of DeferLayouts calls can nest; it is shared by all
// tables.
int deferredLayouts = 0;

}  // namespace

void CTableObj::SetIndexedRowLayout(bool on) { indexedRowLayout = on; }

// An extra "off" leaves the count at 0. Reaching 0 starts no layout here: the tables marked as
// pending wait for their next CalcLayout.
void CTableObj::DeferLayouts(bool on) { deferredLayouts = std::max(0, deferredLayouts + (on ? 1 : -1)); }
bool CTableObj::LayoutsDeferred() { return deferredLayouts > 0; }

// ---------------------------------------------------------------------------------------------------------
// Table

void CTableObj::CalcLayout(CDC* dc) {
  if (LayoutsDeferred()) {
    layoutPending_ = true;
    return;
  }
  layoutPending_ = false;
  // The lines first, then the row heights cell by cell in array order, then the table once.
  layoutStage_ = STAGE_LINES;
  // In this stage a cell's RecalcLayout stores its content height and returns, so no row is
  // settled while other cells still have old lines.
  for (CCellObj* cell : cells_) {
    for (int i = 0; i < cell->GetLineCount(); ++i) cell->GetLineAt(i)->CalcLayout(dc);
  }
  layoutStage_ = STAGE_ROWS;
  // Every cell settles the row it ends in: with an index of the cells over each row this is near-linear in
  // the number of cells, where scanning the array for each cell is quadratic.
  if (indexedRowLayout) BuildRowIndex();
  for (CCellObj* cell : cells_) cell->RecalcLayout();
  // The index holds array positions and old heights, which the next edit would make wrong, so it
  // is dropped as soon as the rows are settled.
  rowIndexBuilt_ = false;
  oneRowCells_ = false;
  cellsOverRow_.clear();
  firstCellFrom_.clear();
  rowScans_.clear();
  layoutStage_ = STAGE_FREE;
  // The slices are a cache: rebuild them all against the final row heights.
  for (CCellObj* cell : cells_) cell->CalcSpanHeight();
  RecalcLayout();
}

int CTableObj::RecalcLayout() {
  // An end of -1 means up to the last row. The holding line is broken again because the table's
  // new size can change how it fits there.
  height_ = GetRowsHeight(0, -1);
  width_ = GetColumnsWidth(0, GetColumnCount());
  if (CLineObj* line = GetLine()) {
    line->BreakIntoRows(nullptr);
    line->RecalcLayout();
  }
  return 0;
}

// Builds two lookups that give the same cells as a scan of the array. cellsOverRow_ lists, by row,
// the positions of the cells covering it. firstCellFrom_[v] is the position of the first cell with
// topAttach >= v, where the scan would stop. With 3 rows and cells starting in rows 0, 0, 1 and 2
// it becomes 0, 2, 3, 4, 4.
void CTableObj::BuildRowIndex() {
  const int rowCount = GetRowCount();
  cellsOverRow_.assign(static_cast<size_t>(std::max(rowCount, 0)), {});
  // firstCellFrom_[v] for v = 0 .. rowCount + 1; a larger v has no such cell before the end of the array.
  firstCellFrom_.assign(static_cast<size_t>(std::max(rowCount, 0)) + 2, cells_.GetCount());
  int reached = 0;  // the row numbers below this already have their first cell
  for (int i = 0; i < cells_.GetCount(); ++i) {
    const CCellObj* cell = cells_.GetAt(i);
    const int top = cell->topAttach;
    const int limit = std::min(top, rowCount + 1);
    for (; reached <= limit; ++reached) firstCellFrom_[static_cast<size_t>(reached)] = i;
    const int from = std::max(top, 0), to = std::min(cell->botAttach, rowCount);
    for (int r = from; r < to; ++r) cellsOverRow_[static_cast<size_t>(r)].push_back(i);
  }
  rowIndexBuilt_ = true;
  // Without cells over several rows a row's height is the largest content height of the cells counted for
  // it, each as it stands when the row is settled: those already reached have their new height, the others
  // still their old one.
  oneRowCells_ = true;
  for (const CCellObj* cell : cells_) {
    if (cell->GetRowSpan() != 1 || cell->topAttach < 0 || cell->topAttach >= rowCount) {
      oneRowCells_ = false;
      break;
    }
  }
  rowScans_.clear();
  if (!oneRowCells_) return;
  rowScans_.resize(static_cast<size_t>(rowCount));
  for (int a = 0; a < rowCount; ++a) {
    std::vector<int>& members = cellsOverRow_[static_cast<size_t>(a)];
    // Cells from this position on lie behind the point where a scan for the row ends, so they must
    // not count for its height.
    const int stop = firstCellFrom_[static_cast<size_t>(a) + 1];
    while (!members.empty() && members.back() >= stop) members.pop_back();
    std::vector<int>& laterMax = rowScans_[static_cast<size_t>(a)].laterMax;
    laterMax.assign(members.size() + 1, 0);
    // Filled from the back, laterMax[m] is the largest height from member m on: heights 20, 50 and
    // 30 give 50, 50, 30 and 0. The extra 0 serves the moment when all members are reached.
    for (size_t m = members.size(); m-- > 0;) {
      laterMax[m] = std::max(laterMax[m + 1], cells_.GetAt(members[m])->GetContentHeight());
    }
  }
}

// Joins the new heights of the cells up to index with the stored maximum of those after it. If the
// first of 20, 50 and 30 now measures 25, the result is max(25, 50) = 50. The scan only moves
// forward, so calls must come in array order, as CalcLayout makes them.
int CTableObj::ScannedRowHeight(int a, int index) {
  RowScan& scan = rowScans_[static_cast<size_t>(a)];
  const std::vector<int>& members = cellsOverRow_[static_cast<size_t>(a)];
  while (scan.reached < members.size() && members[scan.reached] <= index) {
    scan.reachedMax = std::max(scan.reachedMax, cells_.GetAt(members[scan.reached])->GetContentHeight());
    ++scan.reached;
  }
  return std::max(scan.reachedMax, scan.laterMax[scan.reached]);
}

void CTableObj::CellsOverRow(int a, int endRow, std::vector<CCellObj*>& out) const {
  out.clear();
  if (rowIndexBuilt_ && a >= 0 && a < static_cast<int>(cellsOverRow_.size()) && endRow >= 0) {
    const int stop = endRow < static_cast<int>(firstCellFrom_.size()) ? firstCellFrom_[static_cast<size_t>(endRow)]
                                                                      : cells_.GetCount();
    for (int i : cellsOverRow_[static_cast<size_t>(a)]) {
      if (i >= stop) break;
      CCellObj* each = cells_.GetAt(i);
      if (each->botAttach >= endRow) out.push_back(each);
    }
    return;
  }
  for (CCellObj* each : cells_) {
    // The stop relies on the array being ordered by topAttach; a cell placed out of order would
    // hide the ones behind it.
    if (each->topAttach >= endRow) break;
    if (each->topAttach > a || each->botAttach < endRow) continue;
    out.push_back(each);
  }
}

void CTableObj::UpdateRowHeight(int /*contentHeight*/, int topRow, int endRow, CCellObj* cell) {
  (void)topRow;
  // Only the last row of the cell is changed: the rows above keep their height, and it takes up
  // what they leave over.
  const int a = endRow - 1;
  // While the whole table settles its rows the cells' span heights and slices are not read: they are all
  // rebuilt against the final rows afterwards, so they are left alone here.
  const bool settling = layoutStage_ == STAGE_ROWS && rowIndexBuilt_;
  if (settling && oneRowCells_ && cell != nullptr && a == cell->topAttach) {
    const int index = IndexOfCell(cell);
    CTableRow* row = rows_.GetAt(a);
    if (index >= 0 && row != nullptr) {
      const int h = ScannedRowHeight(a, index);
      if (h <= 0) return;
      // Mode 3 is a height given by SetRowMode, so content does not change it. The line count
      // still follows from the height: 42 pixels with a unit of 21 are 2 lines.
      if (row->mode != 3) row->height = h;
      const int unit = GetUnitLineHeight();
      if (unit > 0) row->lines = static_cast<float>(row->height) / static_cast<float>(unit);
      return;
    }
  }
  // A cell over several rows counts with what is left for its last row. With 100 pixels of content
  // and 60 in the row above, 40 remain; beside a one-row cell of 30 the row becomes 40 high.
  int c = cell != nullptr && cell->GetRowSpan() > 1 ? cell->RemainingHeightInRow(a) : 0;
  int f = 0;
  int e = endRow;
  std::vector<CCellObj*> counted;
  CellsOverRow(a, endRow, counted);
  for (CCellObj* each : counted) {
    if (each->GetRowSpan() == 1) {
      c = std::max(c, each->GetContentHeight());
    } else if (each->botAttach - 1 == a) {
      f = std::max(f, each->RemainingHeightInRow(a));
    }
    e = std::max(e, each->botAttach);
  }
  CTableRow* row = rows_.GetAt(a);
  // With nothing to show in the row, its old height stays, so an empty row does not shrink to 0.
  if (c <= 0 || row == nullptr) return;
  const int h = std::max(c, f);
  if (row->mode != 3) row->height = h;
  const int unit = GetUnitLineHeight();
  if (unit > 0) row->lines = static_cast<float>(row->height) / static_cast<float>(unit);
  if (settling) return;
  for (CCellObj* each : counted) each->CalcSpanHeight();
  // Cells that reach below this row have slices in later rows, so the cells there are rebuilt too.
  if (a + 1 < e) PropagateSpanHeights(a + 1, e);
}

void CTableObj::PropagateSpanHeights(int start, int end) {
  end = std::min(end, GetRowCount());
  while (start < end) {
    for (CCellObj* cell : cells_) {
      if (cell->topAttach >= end) break;
      if (cell->topAttach > start) continue;
      cell->CalcSpanHeight();
      // A rebuilt cell may reach further down than the range asked for, and the range then grows
      // with it, though not past the last row.
      end = std::min(std::max(end, cell->botAttach), GetRowCount());
    }
    ++start;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Cell

int CCellObj::RecalcLayout() {
  int total = 0;
  for (const CLineObj* line : lines_) {
    // A negative height marks a line without a layout. The sum would be wrong, so the old content
    // height stays and no row is touched.
    if (line->GetHeight() < 0) return 0;
    total += line->GetHeight();
  }
  contentHeight_ = total;
  CTableObj* table = GetTable();
  if (table == nullptr || table->GetLayoutStage() == CTableObj::STAGE_LINES) return 0;
  if (CTableObj::LayoutsDeferred()) {
    table->MarkLayoutPending();
    return 0;
  }
  table->UpdateRowHeight(total, topAttach, botAttach, this);
  // During the rows stage the table is not recalculated for each cell, as CalcLayout does that
  // once at its end.
  if (table->GetLayoutStage() == CTableObj::STAGE_FREE) table->RecalcLayout();
  return 0;
}

void CCellObj::Layout(CDC* dc) {
  for (CLineObj* line : lines_) line->CalcLayout(dc);
  RecalcLayout();
}

void CCellObj::LayoutLines(CDC* dc) {
  for (CLineObj* line : lines_) {
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
  RecalcLayout();
  // Breaking the lines again changes the display row numbers held in the slices. They are rebuilt
  // here even if RecalcLayout returned early.
  CalcSpanHeight();
}

void CCellObj::CalcSpanHeight() {
  const CTableObj* table = GetTable();
  height_ = table != nullptr ? table->GetRowsHeight(topAttach, std::min(botAttach, table->GetRowCount())) : 0;
  // GetRowsHeight takes a negative end for the last row, so an empty span needs its 0 set
  // explicitly.
  if (table != nullptr && topAttach >= botAttach) height_ = 0;
  BuildRowSlices();
}

void CCellObj::ClearRowSlices() {
  // The cell owns its slices, but the lines they point to belong to lines_ and stay.
  for (CCellRowSlice* slice : slices_) delete slice;
  slices_.RemoveAll();
}

void CCellObj::EmitSlice(int row, CLineObj* firstLine, int firstRow, CLineObj* lastLine, int lastRow) {
  auto* slice = new CCellRowSlice{row, firstLine, firstRow, lastLine, lastRow};
  if (!slices_.Add(slice)) delete slice;
}

void CCellObj::BuildRowSlices() {
  ClearRowSlices();
  const CTableObj* table = GetTable();
  // Packs the lines into the spanned rows, measured in line units. r is the row being filled, acc
  // the units used in it, and start and end mark the slice so far. One line of four display rows
  // of 1 unit, over rows of 2 and 3 units, gives slice 0 to 1 in the first row and 2 to 3 in the
  // second.
  if (table == nullptr || lines_.IsEmpty() || topAttach < 0 || topAttach >= table->GetRowCount()) return;
  int r = topAttach;
  float acc = 0.0f;
  CLineObj* startLine = nullptr;
  int startRow = 0;
  CLineObj* endLine = nullptr;
  int endRow = -1;
  const int rowCount = table->GetRowCount();
  for (CLineObj* line : lines_) {
    if (r >= botAttach || r >= rowCount) break;
    float cap = table->GetRow(r)->lines;
    if (acc == 0.0f) {
      startLine = line;
      startRow = 0;
    }
    const float units = line->lineCount;
    if (units <= 0.0f) break;
    const int lastDisplayRow = line->GetRowCount() - 1;
    if (acc + units < cap) {
      acc += units;
      endLine = line;
      endRow = lastDisplayRow;
    } else if (acc + units == cap) {
      EmitSlice(r, startLine, startRow, line, lastDisplayRow);
      ++r;
      acc = 0.0f;
      endLine = line;
      endRow = lastDisplayRow;
    } else {
      // The line does not fit as a whole, so its display rows are dealt out one by one and it may
      // be cut between two of them.
      for (int k = 0; k <= lastDisplayRow; ++k) {
        if (r >= rowCount || r >= botAttach) break;
        cap = table->GetRow(r)->lines;
        const float rowUnits = line->GetRowAt(k)->lineCount;
        const float t = acc + rowUnits;
        if (t < cap) {
          acc = t;
          endLine = line;
          endRow = k;
        } else if (t == cap) {
          EmitSlice(r, startLine, startRow, line, k);
          ++r;
          startLine = line;
          // After the last display row this points past the line, which does no harm: acc is 0, so
          // the next line sets a new start.
          startRow = k + 1;
          acc = 0.0f;
          endLine = line;
          endRow = k;
        } else {
          // A display row higher than a still empty row stays in it, because moving on would leave
          // that row without a slice.
          if (acc > 0.0f) {
            EmitSlice(r, startLine, startRow, endLine, endRow);
            ++r;
          }
          startLine = line;
          startRow = k;
          acc = rowUnits;
          endLine = line;
          endRow = k;
        }
      }
    }
  }
  if (r < botAttach && r < rowCount && acc > 0.0f) EmitSlice(r, startLine, startRow, endLine, endRow);
}

int CCellObj::RemainingHeightInRow(int row) const {
  const CTableObj* table = GetTable();
  if (table == nullptr || row < topAttach || row >= botAttach) return 0;
  int r = contentHeight_ - table->GetRowsHeight(topAttach, row);
  if (r < 0) return 0;
  // Content fills a row above the last one at most to its height; the last row takes the whole
  // rest. With 100 pixels over three rows of 30, the second gets 30 and the third 40.
  if (row != botAttach - 1) r = std::min(r, table->GetRowHeight(row));
  return r;
}

int CCellObj::RowOfPosition(const CLineObj* line, int displayRow) const {
  const int index = lines_.IndexOf(line);
  for (const CCellRowSlice* slice : slices_) {
    const int endIndex = lines_.IndexOf(slice->lastLine);
    if (endIndex > index) return slice->row;
    // The first slice that ends at or after the position holds it. Content that no slice reaches
    // counts as being in the cell's last row.
    if (endIndex == index && (slice->lastRow < 0 || slice->lastRow >= displayRow)) return slice->row;
  }
  return botAttach - 1;
}

CLineObj* CCellObj::LocateInRow(int& row, int yOffset, int& displayRow) const {
  displayRow = -1;
  if (lines_.IsEmpty()) return nullptr;
  const CCellRowSlice* slice = nullptr;
  for (const CCellRowSlice* each : slices_) {
    if (each->row == row) {
      slice = each;
      break;
    }
  }
  const CCellRowSlice* lastSlice = slices_.GetLast();
  if (slice == nullptr && (lastSlice == nullptr || row > lastSlice->row)) {
    // Slices fill successive rows from topAttach: three of them from row 2 end in row 4. The
    // caller's row is moved there.
    row = topAttach + slices_.GetCount() - 1;
    CLineObj* last = lines_.GetLast();
    displayRow = last->GetRowCount() - 1;
    return last;
  }
  if (slice == nullptr) {
    for (const CCellRowSlice* each : slices_) {
      if (each->row > row) {
        displayRow = std::max(each->firstRow, 0);
        return each->firstLine;
      }
    }
    return nullptr;
  }
  int y = yOffset;
  const int first = lines_.IndexOf(slice->firstLine);
  const int last = lines_.IndexOf(slice->lastLine);
  for (int i = first; i <= last && i >= 0; ++i) {
    CLineObj* line = lines_.GetAt(i);
    const int from = i == first ? std::max(slice->firstRow, 0) : 0;
    const int to = i == last && slice->lastRow >= 0 ? slice->lastRow : line->GetRowCount() - 1;
    // The last line is not skipped, so a point below the text still lands on the slice's last
    // display row.
    if (i != last) {
      const int height = line->GetRowsHeightInclusive(from, to);
      if (y > height) {
        y -= height;
        continue;
      }
    }
    for (int k = from; k <= to; ++k) {
      const int height = line->GetRowPixelHeight(k);
      if (y > height && k < to) {
        y -= height;
        continue;
      }
      displayRow = k;
      return line;
    }
    displayRow = to;
    return line;
  }
  return nullptr;
}

int CCellObj::OffsetInRow(int row, const CLineObj* line, int& displayRow) const {
  displayRow = -1;
  if (row < topAttach || row >= botAttach) return 0;
  const CCellRowSlice* slice = nullptr;
  for (const CCellRowSlice* each : slices_) {
    if (each->row == row) slice = each;
  }
  if (slice == nullptr) return 0;
  const int first = lines_.IndexOf(slice->firstLine);
  const int target = lines_.IndexOf(line);
  int offset = 0;
  for (int i = first; i >= 0 && i < target; ++i) {
    const CLineObj* each = lines_.GetAt(i);
    // The first line may have begun in an earlier row, so only its display rows from firstRow on
    // count here.
    offset += i == first ? each->GetRowsHeight(std::max(slice->firstRow, 0), -1) : each->GetHeight();
  }
  if (line == slice->firstLine) displayRow = slice->firstRow;
  return offset;
}

}  // namespace structured
