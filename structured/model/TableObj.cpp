// The table's grid, cells, structure edits with their undo records, and the cell selection.

#include "structured/model/TableObj.h"

#include <algorithm>

#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoAction.h"

namespace structured {

// Keeps a table as rows, columns and a flat array of cells, each placed by half-open ranges:
// leftAttach 1 and rightAttach 3 cover columns 1 and 2. Several loops stop at the first cell of a
// later row, so edits must keep the array ordered by topAttach. Inserting or deleting a row or
// column changes the grid, moves the cells' spans and puts the undo records between an opening and
// a closing props record. Selecting sets a flag on each cell and notes the block. No edit here
// calls CalcLayout itself.
CTableObj::CTableObj(CDocBody* body) : CElement(NODE_TABLE) { document_ = body; }

CTableObj::~CTableObj() {
  RemoveAllCells();
  ClearGrid();
}

void CTableObj::RemoveAllCells() {
  while (cells_.GetCount() > 0) {
    // Taking the last cell each time means that no other cell has to move up in the array.
    CCellObj* cell = cells_.GetLast();
    RemoveCell(cell);
  }
}

void CTableObj::ClearGrid() {
  // Widths and rows are owned through pointers, so each is freed before its array is emptied. The
  // cells' attach numbers are not touched.
  for (int* width : columns_) delete width;
  columns_.RemoveAll();
  for (CTableRow* row : rows_) delete row;
  rows_.RemoveAll();
}

CLineObj* CTableObj::GetLine() const {
  // A table whose parent is not a line gets null, so callers such as GetAlignment and GetTablePos
  // have a fallback.
  return parent_ != nullptr && parent_->GetNodeType() == NODE_LINE ? static_cast<CLineObj*>(parent_) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Cells

bool CTableObj::InsertCellAt(int index, CCellObj* cell) {
  if (cell == nullptr) return false;
  // An index out of range is moved to the nearest end: 9 in an array of 4 appends. On false the
  // table has not taken the cell and the caller still owns it, which is why the callers delete it.
  index = std::clamp(index, 0, cells_.GetCount());
  if (!cells_.InsertAt(index, cell)) return false;
  cell->indexHint_ = index;
  cell->SetParent(this);
  cell->SetDocument(document_);
  CCellObj* prev = cells_.GetAt(index - 1);
  CCellObj* next = cells_.GetAt(index + 1);
  // The sibling links repeat the array order, so both neighbours have to be linked in the same
  // step.
  cell->SetPrev(prev);
  cell->SetNext(next);
  if (prev != nullptr) prev->SetNext(cell);
  if (next != nullptr) next->SetPrev(cell);
  return true;
}

bool CTableObj::AppendCell(CCellObj* cell) { return InsertCellAt(cells_.GetCount(), cell); }

bool CTableObj::InsertCellAfter(CCellObj* cell, CCellObj* existing) {
  const int index = IndexOfCell(existing);
  // An existing cell that is not in this table makes the new one go to the end; InsertCellBefore
  // does the same.
  return InsertCellAt(index < 0 ? cells_.GetCount() : index + 1, cell);
}

bool CTableObj::InsertCellBefore(CCellObj* cell, CCellObj* existing) {
  const int index = IndexOfCell(existing);
  return InsertCellAt(index < 0 ? cells_.GetCount() : index, cell);
}

bool CTableObj::RemoveCell(CCellObj* cell) {
  const int index = IndexOfCell(cell);
  if (index < 0) return false;
  // The neighbours are joined before the cell is deleted, so that neither keeps a link to it.
  // After a true result the caller's pointer is dead; a cell of another table is refused and left
  // alone.
  CElement* prev = cell->GetPrev();
  CElement* next = cell->GetNext();
  if (prev != nullptr) prev->SetNext(next);
  if (next != nullptr) next->SetPrev(prev);
  cells_.RemoveAt(index);
  delete cell;
  return true;
}

CCellObj* CTableObj::FindCellAt(int row, int column) const {
  for (CCellObj* cell : cells_) {
    // The right and bottom ends do not belong to the cell, so cells side by side do not both
    // match. A place that no cell covers gives null.
    if (cell->leftAttach <= column && column < cell->rightAttach && cell->topAttach <= row && row < cell->botAttach) {
      return cell;
    }
  }
  return nullptr;
}

CCellObj* CTableObj::GetAdjacentCell(const CCellObj* cell, int rowStep, int columnStep) const {
  if (cell == nullptr || IndexOfCell(cell) < 0) return nullptr;
  if (rowStep == 0 && columnStep == 0) return const_cast<CCellObj*>(cell);
  // Going down starts below the whole span, whatever the size of rowStep; going up counts from the
  // cell's top row.
  int row = rowStep > 0 ? cell->botAttach : cell->topAttach + rowStep;
  int column = 0;
  if (columnStep > 0) {
    column = cell->rightAttach;
    if (column >= GetColumnCount()) {
      // Past the last column the step wraps to the start of the next row. With 3 columns, a step
      // right from column 2 in row 1 leads to column 0 of row 2, or below the span if the cell
      // covers more rows.
      column = 0;
      row = rowStep == 0 ? cell->botAttach : row + 1;
    }
  } else {
    // A columnStep of 0 comes here too and keeps the left column. Before column 0 the step wraps
    // to the last column of the row above.
    column = cell->leftAttach + columnStep;
    if (column < 0) {
      column = GetColumnCount() - 1;
      row = rowStep == 0 ? cell->topAttach - 1 : row - 1;
    }
  }
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
  const auto contains = [&](const CCellObj* each) {
    return each->leftAttach <= column && column < each->rightAttach && each->topAttach <= row && row < each->botAttach;
  };
  // Forward steps search from the front and backward steps from the end, which decides the result
  // should two cells cover the same place.
  if (rowStep > 0 || (rowStep == 0 && columnStep > 0)) {
    for (CCellObj* each : cells_) {
      if (contains(each)) return each;
    }
  } else {
    for (int i = cells_.GetCount() - 1; i >= 0; --i) {
      if (contains(cells_.GetAt(i))) return cells_.GetAt(i);
    }
  }
  return nullptr;
}

CFieldElement* CTableObj::GetFirstElement() const {
  const CCellObj* cell = GetFirstCell();
  return cell != nullptr ? cell->GetFirstElement() : nullptr;
}

CFieldElement* CTableObj::GetLastElement() const {
  const CCellObj* cell = GetLastCell();
  return cell != nullptr ? cell->GetLastElement() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Grid

int CTableObj::GetColumnWidth(int index) const {
  const int* width = columns_.GetAt(index);
  return width != nullptr ? *width : 0;
}

int CTableObj::GetRowHeight(int index) const {
  const CTableRow* row = rows_.GetAt(index);
  return row != nullptr ? row->height : 0;
}

void CTableObj::AppendRow(int height, int mode, float lines) {
  auto* row = new CTableRow{height, mode, lines, lines};
  // The array takes over the row only when Add succeeds. A failure is not reported, and the grid
  // is then one row short.
  if (!rows_.Add(row)) delete row;
}

void CTableObj::AppendColumn(int width) {
  auto* column = new int(width);
  if (!columns_.Add(column)) delete column;
}

int CTableObj::ColumnFromX(int& offset) const {
  // On return the offset counts from the left edge of the column found. With widths 100 and 50,
  // 120 becomes 20 in column 1, while 100 stays 100 in column 0, as an edge belongs to the column
  // on its left. Beyond the table, 200 becomes 50 in column 1.
  if (offset <= 0) {
    offset = 0;
    return 0;
  }
  const int count = GetColumnCount();
  for (int i = 0; i < count; ++i) {
    const int width = GetColumnWidth(i);
    if (offset <= width) return i;
    offset -= width;
  }
  if (count == 0) {
    offset = 0;
    return 0;
  }
  offset = GetColumnWidth(count - 1);
  return count - 1;
}

int CTableObj::GetColumnsWidth(int first, int end) const {
  // The range is cut to the grid and an empty one gives 0. Unlike in GetRowsHeight, a negative end
  // does not mean the last one.
  first = std::max(first, 0);
  end = std::min(end, GetColumnCount());
  int width = 0;
  for (int i = first; i < end; ++i) width += GetColumnWidth(i);
  return width;
}

int CTableObj::GetRowsHeight(int first, int end) const {
  if (first < 0) first = 0;
  // A negative end stands for all rows from first on. A caller that works out its end must
  // therefore rule out negative values itself, as CalcSpanHeight does for empty spans.
  if (end < 0 || end > GetRowCount()) end = GetRowCount();
  int height = 0;
  for (int i = first; i < end; ++i) height += GetRowHeight(i);
  return height;
}

platform::Point CTableObj::GetCellOrigin(const CCellObj* cell) const {
  if (cell == nullptr) return platform::Point{0, 0};
  return platform::Point{GetColumnsWidth(0, cell->leftAttach), GetRowsHeight(0, cell->topAttach)};
}

int CTableObj::GetAlignment() const {
  const CLineObj* line = GetLine();
  return line != nullptr ? line->alignment : 0;
}

void CTableObj::GetColumnWidths(std::vector<unsigned>& widths) const {
  // The widths are added behind whatever the vector already holds, so the caller passes an empty
  // one to get just this table's.
  for (const int* width : columns_) widths.push_back(static_cast<unsigned>(*width));
}

void CTableObj::SetColumnWidths(const std::vector<unsigned>& widths) {
  // Surplus widths are ignored, and columns without a new width keep their old one.
  const int count = std::min(GetColumnCount(), static_cast<int>(widths.size()));
  // The limit is applied while the value is still unsigned; after the cast a huge one could be
  // negative and slip under it.
  for (int i = 0; i < count; ++i) *columns_.GetAt(i) = static_cast<int>(std::min<unsigned>(widths[i], kMaxLength));
  FitCellsToColumns();
}

void CTableObj::FitCellsToColumns() {
  // A cell is as wide as the columns it spans together, so this has to run again after column
  // widths change.
  for (CCellObj* cell : cells_) cell->SetWidth(GetColumnsWidth(cell->leftAttach, cell->rightAttach));
}

void CTableObj::ApplyCellProps() {
  for (CCellObj* cell : cells_) cell->ParseTagHead(cell->GetPropsText());
}

void CTableObj::SetCellSpan(int margin) {
  // Despite its name, cellSpan holds a margin. It is kept so that cells added by later edits can
  // start with the same left pad.
  cellSpan = margin;
  for (CCellObj* cell : cells_) cell->leftPad = margin;
}

// The factor between row heights in pixels and row heights in lines; 21 stands in when the table
// has no document.
int CTableObj::GetUnitLineHeight() const { return document_ != nullptr ? document_->GetLineHeight(false) : 21; }

int CTableObj::SetRowMode(int row, int mode, float lines) {
  CTableRow* record = rows_.GetAt(row);
  if (record == nullptr || mode < 0 || mode > 3) return 0;
  record->mode = mode;
  // Only mode 3 takes its height from the given lines, cut to whole pixels: 2.5 lines of 21 give
  // 52. For the other modes the next layout sets height and lines from the content.
  if (mode == 3) {
    record->lines = lines;
    record->givenLines = lines;
    record->height = static_cast<int>(lines * static_cast<float>(GetUnitLineHeight()));
  }
  return 1;
}

int CTableObj::GetLayerNumber() const { return ParseInt(layerNo); }

// ---------------------------------------------------------------------------------------------------------
// Undo helpers

CCursorPos CTableObj::GetTablePos() const {
  const CLineObj* line = GetLine();
  const int index = line != nullptr ? line->IndexInParent() : -1;
  // Only the line index is filled in; -1 marks the levels below it, as the position means the
  // table as a whole.
  return CCursorPos(index, -1, -1, -1, -1, -1);
}

CTableObj::PropsPair CTableObj::BeginPropsPair() {
  PropsPair pair;
  if (document_ == nullptr) return pair;
  const std::string before = GetSnapshotText();
  const CCursorPos pos = GetTablePos();
  // Both records get the state from before the edit, so this must run before the grid or a cell is
  // changed. The opening one is added at once, while the closing one is known only to the pair
  // until EndPropsPair, so each way out of an edit has to pass through there.
  for (CUndoChangeProps** slot : {&pair.opening, &pair.closing}) {
    auto* action = new CUndoChangeProps();
    action->containerType = CONTAINER_TABLE;
    action->SetOldProps(before);
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    *slot = action;
  }
  pair.opening->SetStepStart(document_->TakeUndoStepStart(true));
  document_->AddUndoAction(pair.opening);
  return pair;
}

void CTableObj::EndPropsPair(PropsPair& pair) {
  if (pair.opening == nullptr || document_ == nullptr) return;
  const std::string after = GetSnapshotText();
  // Both records now hold the old and the new text and enclose those of the edit. Whether the
  // records are walked forwards or backwards, the table's props come first. The opening record is
  // written to after it was added, so it must still exist here.
  pair.opening->SetNewProps(after);
  pair.closing->SetNewProps(after);
  pair.closing->SetStepStart(document_->TakeUndoStepStart(true));
  document_->AddUndoAction(pair.closing);
  pair = PropsPair();
}

void CTableObj::ReadCellSpans(CCellObj* cell, int left, int right, int top, int bottom) {
  // The old text has to be taken before ReadSpans changes the cell. Without a document the spans
  // still change, but nothing is recorded.
  const std::string before = cell->GetPropsText();
  cell->ReadSpans(left, right, top, bottom);
  if (document_ == nullptr) return;
  auto* action = new CUndoChangeProps();
  action->containerType = CONTAINER_CELL;
  action->SetOldProps(before);
  action->SetNewProps(cell->GetPropsText());
  action->SetStepStart(document_->TakeUndoStepStart(true));
  const CCursorPos pos = cell->GetCellPos();
  action->SetPrevPos(pos);
  action->SetCurPos(pos);
  document_->AddUndoAction(action);
}

void RecordContainerUndo(CDocBody* body, int containerType, const CCursorPos& pos, const std::string& propsText,
                         bool removing, const std::function<void(bool removing)>& recordChildren) {
  if (body == nullptr) return;
  auto props = [&]() {
    auto* action = new CUndoChangeProps();
    action->containerType = containerType;
    // Old and new text are the same because this record carries the container's state and not a
    // change to it.
    action->SetOldProps(propsText);
    action->SetNewProps(propsText);
    action->SetStepStart(body->TakeUndoStepStart(true));
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  auto object = [&](int kind) {
    auto* action = new CUndoObjectAction(kind);
    action->containerType = containerType;
    action->SetStepStart(body->TakeUndoStepStart(true));
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  // The two orders mirror each other. Walked backwards, the records of a removal bring the object
  // first, then its props, then its children, just as those of an insertion do walked forwards.
  if (removing) {
    recordChildren(true);
    props();
    object(CE_ACTION_DeleteObject);
  } else {
    object(CE_ACTION_InsertObject);
    props();
    recordChildren(false);
  }
}

void CTableObj::RecordUndo(bool removing, bool withoutChildren) {
  if (document_ == nullptr) return;
  RecordContainerUndo(document_, CONTAINER_TABLE, GetTablePos(), GetSnapshotText(), removing, [&](bool removingCells) {
    if (withoutChildren) return;
    if (removingCells) {
      // The cells are recorded from last to first, so that walking the records backwards meets
      // them in array order.
      for (int i = cells_.GetCount() - 1; i >= 0; --i) cells_.GetAt(i)->RecordUndo(true, false);
    } else {
      for (CCellObj* cell : cells_) cell->RecordUndo(false, false);
    }
  });
}

// ---------------------------------------------------------------------------------------------------------
// Structure edits

CCellObj* CTableObj::NewCell(int left, int right, int top, int bottom) {
  auto* cell = new CCellObj(document_);
  cell->SetParent(this);
  // The cell knows its table but is not yet in the array. Until an insert succeeds, it belongs to
  // the caller.
  cell->SetSpans(left, right, top, bottom);
  return cell;
}

void CTableObj::RecordInsertedCell(CCellObj* cell) { cell->RecordUndo(false, false); }

void CTableObj::RemoveCellRecorded(CCellObj* cell) {
  // The record is made from the living cell, so it has to come before RemoveCell deletes it.
  cell->RecordUndo(true, false);
  RemoveCell(cell);
}

void CTableObj::CreateGrid(int rows, int columns, int width) {
  for (int i = 0; i < rows; ++i) AppendRow(CTableRow::kDefaultHeight, 0, 1.0f);
  for (int j = 0; j < columns; ++j) AppendColumn(width);
  // Cells are appended row by row, which gives the array the order by topAttach that later
  // searches count on. No undo is recorded here.
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      CCellObj* cell = NewCell(j, j + 1, i, i + 1);
      cell->SetWidth(width);
      cell->AddEmptyLine(false);
      if (!AppendCell(cell)) delete cell;
    }
  }
  cellCounts = rows * columns;
}

void CTableObj::InsertColumn(int index, bool /*before*/) {
  const int n = GetColumnCount();
  if (n == 0) return;
  index = std::clamp(index, 0, n);
  PropsPair pair = BeginPropsPair();
  const int total = GetColumnsWidth(0, n);
  // The table keeps its total width: each column gives up a share and the last one also the
  // remainder. Three columns of 100 make a new width of 75 and a share of 25, which leaves four
  // columns of 75.
  const int newWidth = total / (n + 1);
  const int d = newWidth / n;
  for (int i = 0; i < n - 1; ++i) *columns_.GetAt(i) -= d;
  *columns_.GetAt(n - 1) -= newWidth - (n - 1) * d;
  auto* column = new int(newWidth);
  if (!columns_.InsertAt(index, column)) {
    delete column;
    EndPropsPair(pair);
    return;
  }
  bool created = false;
  // The loops run over a copy, since inserting cells changes the array and the new cells must not
  // be shifted themselves.
  const std::vector<CCellObj*> old(cells_.begin(), cells_.end());
  for (CCellObj* cell : old) {
    // A new cell is made only where a cell begins at the index. A cell that lies across it grows
    // by one column instead: inserting at 1 turns 0 to 2 into 0 to 3, while 1 to 2 moves to 2 to
    // 3.
    if (cell->leftAttach == index) {
      CCellObj* added = NewCell(index, index + 1, cell->topAttach, cell->botAttach);
      if (InsertCellBefore(added, cell)) {
        added->ReadSpans(index, index + 1, cell->topAttach, cell->botAttach);
        added->AddEmptyLine(false);
        RecordInsertedCell(added);
        created = true;
      } else {
        delete added;
      }
    }
    ReadCellSpans(cell, cell->leftAttach >= index ? cell->leftAttach + 1 : cell->leftAttach,
                  cell->rightAttach > index ? cell->rightAttach + 1 : cell->rightAttach, cell->topAttach,
                  cell->botAttach);
  }
  // Behind the last column no cell begins at the index, so the new cells are placed after the ones
  // that end there.
  if (!created) {
    for (CCellObj* cell : old) {
      if (cell->rightAttach == index) {
        CCellObj* added = NewCell(index, index + 1, cell->topAttach, cell->botAttach);
        if (InsertCellAfter(added, cell)) {
          added->leftPad = cellSpan;
          added->ReadSpans(index, index + 1, cell->topAttach, cell->botAttach);
          added->AddEmptyLine(false);
          RecordInsertedCell(added);
        } else {
          delete added;
        }
      }
      ReadCellSpans(cell, cell->leftAttach, cell->rightAttach, cell->topAttach, cell->botAttach);
    }
  }
  EndPropsPair(pair);
}

void CTableObj::InsertRow(int index, bool /*before*/) {
  index = std::clamp(index, 0, GetRowCount());
  PropsPair pair = BeginPropsPair();
  auto* row = new CTableRow();
  if (!rows_.InsertAt(index, row)) {
    delete row;
    EndPropsPair(pair);
    return;
  }
  const std::vector<CCellObj*> old(cells_.begin(), cells_.end());
  bool created = false;
  CCellObj* lastAdded = nullptr;
  for (CCellObj* cell : old) {
    if (cell->topAttach != index) {
      // The cells starting in one row stand together in the array, so the first cell of another
      // row ends the group.
      if (created) break;
      continue;
    }
    CCellObj* added = NewCell(cell->leftAttach, cell->rightAttach, index, index + 1);
    // The whole group goes before the first old cell of the row. Once the old cells have moved
    // down, the array is still in row order: tops 0, 0, 1, 1 become 0, 0, 1, 1, 2, 2 for an insert
    // at 1.
    const bool placed = lastAdded == nullptr ? InsertCellBefore(added, cell) : InsertCellAfter(added, lastAdded);
    if (!placed) {
      delete added;
      continue;
    }
    added->ReadSpans(cell->leftAttach, cell->rightAttach, index, index + 1);
    added->AddEmptyLine(false);
    added->leftPad = cellSpan;
    RecordInsertedCell(added);
    lastAdded = added;
    created = true;
  }
  // Only the old cells are shifted; the new ones already have their final rows. A cell lying
  // across the index grows by one row.
  for (CCellObj* cell : old) {
    ReadCellSpans(cell, cell->leftAttach, cell->rightAttach,
                  cell->topAttach >= index ? cell->topAttach + 1 : cell->topAttach,
                  cell->botAttach > index ? cell->botAttach + 1 : cell->botAttach);
  }
  if (!created) {
    // Below the last row there are no cells to copy the spans from, so each column gets a cell of
    // its own at the end of the array.
    for (int j = 0; j < GetColumnCount(); ++j) {
      CCellObj* added = NewCell(j, j + 1, index, index + 1);
      if (!AppendCell(added)) {
        delete added;
        continue;
      }
      added->ReadSpans(j, j + 1, index, index + 1);
      added->AddEmptyLine(false);
      added->leftPad = cellSpan;
      RecordInsertedCell(added);
    }
  }
  EndPropsPair(pair);
}

void CTableObj::DeleteColumn(int index) {
  if (index < 0 || index >= GetColumnCount()) return;
  PropsPair pair = BeginPropsPair();
  // The width goes with the column and is not shared out among the others, so the table gets
  // narrower.
  delete columns_.RemoveAt(index);
  for (int i = 0; i < cells_.GetCount();) {
    CCellObj* cell = cells_.GetAt(i);
    if (cell->leftAttach == index && cell->rightAttach == index + 1) {
      RemoveCellRecorded(cell);
      // The next cell has moved into this position, so i stays as it is.
      continue;
    }
    // A wider cell loses one column and keeps its content. Deleting column 1 turns 0 to 3 into 0
    // to 2 and moves 2 to 3 to 1 to 2; a cell of 1 to 3 keeps its left edge and becomes 1 to 2.
    ReadCellSpans(cell, cell->leftAttach > index ? cell->leftAttach - 1 : cell->leftAttach,
                  cell->rightAttach > index ? cell->rightAttach - 1 : cell->rightAttach, cell->topAttach,
                  cell->botAttach);
    ++i;
  }
  EndPropsPair(pair);
}

void CTableObj::DeleteRow(int index) {
  if (index < 0 || index >= GetRowCount()) return;
  PropsPair pair = BeginPropsPair();
  delete rows_.RemoveAt(index);
  for (int i = 0; i < cells_.GetCount();) {
    CCellObj* cell = cells_.GetAt(i);
    if (cell->topAttach == index && cell->botAttach == index + 1) {
      RemoveCellRecorded(cell);
      continue;
    }
    // A cell that starts in the deleted row but reaches further keeps its top number, which now
    // names the row that moved up.
    ReadCellSpans(cell, cell->leftAttach, cell->rightAttach,
                  cell->topAttach > index ? cell->topAttach - 1 : cell->topAttach,
                  cell->botAttach > index ? cell->botAttach - 1 : cell->botAttach);
    ++i;
  }
  EndPropsPair(pair);
}

bool CTableObj::SplitCell(CCellObj* cell, int direction) {
  // Direction 1 puts the new cell to the right and 2 puts it below. These are not the option
  // numbers of CSplitCellData, where 0 means two rows and 1 two columns.
  if (IndexOfCell(cell) < 0 || (direction != 1 && direction != 2)) return false;
  CCellObj* added = nullptr;
  CCellObj* before = nullptr;
  if (direction == 1) {
    if (cell->GetColumnSpan() == 1) {
      const int column = cell->leftAttach;
      const int width = GetColumnWidth(column);
      // A cell of one column needs a new grid column, cut from its own so that the total width
      // stays: 101 becomes 51 and 50.
      auto* newColumn = new int(width / 2);
      if (!columns_.InsertAt(cell->rightAttach, newColumn)) {
        delete newColumn;
        return false;
      }
      *columns_.GetAt(column) = width - width / 2;
      ReadCellSpans(cell, cell->leftAttach, cell->rightAttach, cell->topAttach, cell->botAttach);
      for (CCellObj* other : cells_) {
        // Cells sharing the split column widen over the new one and those to its right move on.
        // For a split in column 1, 1 to 2 becomes 1 to 3 and 2 to 3 becomes 3 to 4, while 0 to 1
        // is left alone.
        if (other == cell || other->rightAttach <= cell->leftAttach) continue;
        ReadCellSpans(other, other->leftAttach > cell->leftAttach ? other->leftAttach + 1 : other->leftAttach,
                      other->rightAttach + 1, other->topAttach, other->botAttach);
      }
    } else {
      // A cell over several columns gives its last one to the new cell, and the grid stays as it
      // is.
      ReadCellSpans(cell, cell->leftAttach, cell->rightAttach - 1, cell->topAttach, cell->botAttach);
    }
    // This reads the cell's spans after the change above: a cell cut from 0 to 3 down to 0 to 2
    // puts the new one at 2 to 3.
    added = NewCell(cell->rightAttach, cell->rightAttach + 1, cell->topAttach, cell->botAttach);
    if (!InsertCellAfter(added, cell)) {
      delete added;
      return false;
    }
  } else {
    // t is the row in which the new cell will start. The cell to insert before is looked up now,
    // because the spans it is compared by are shifted below; asked afterwards, t would no longer
    // fit the row numbers.
    const int t = cell->GetRowSpan() == 1 ? cell->botAttach : cell->botAttach - 1;
    for (CCellObj* each : cells_) {
      if (each->topAttach >= t) {
        before = each;
        break;
      }
    }
    if (cell->GetRowSpan() == 1) {
      auto* row = new CTableRow();
      if (!rows_.InsertAt(cell->botAttach, row)) {
        delete row;
        return false;
      }
      for (CCellObj* other : cells_) {
        if (other == cell || other->botAttach <= cell->topAttach) continue;
        ReadCellSpans(other, other->leftAttach, other->rightAttach,
                      other->topAttach > cell->topAttach ? other->topAttach + 1 : other->topAttach,
                      other->botAttach + 1);
      }
    } else {
      ReadCellSpans(cell, cell->leftAttach, cell->rightAttach, cell->topAttach, cell->botAttach - 1);
    }
    added = NewCell(cell->leftAttach, cell->rightAttach, cell->botAttach, cell->botAttach + 1);
    // Without a cell starting in row t or later, the new one belongs at the end of the array.
    const bool placed = before != nullptr ? InsertCellBefore(added, before) : AppendCell(added);
    if (!placed) {
      delete added;
      return false;
    }
  }
  added->ReadSpans(added->leftAttach, added->rightAttach, added->topAttach, added->botAttach);
  added->AddEmptyLine(false);
  RecordInsertedCell(added);
  return true;
}

int CTableObj::AppendRowCopy(int sourceRow, int count) {
  std::vector<CCellObj*> sources;
  for (CCellObj* cell : cells_) {
    // Cells covering the source row from above are sources too, and their copies are one row high
    // like the others.
    if (cell->topAttach > sourceRow) break;
    if (cell->topAttach <= sourceRow && sourceRow < cell->botAttach) sources.push_back(cell);
  }
  // Every row appended is recorded, however many the host asks for at once: an undo must give back the
  // table of before, not leave rows that the records behind it do not know.
  const int rowsToAdd = std::max(1, count);
  PropsPair pair = BeginPropsPair();
  for (int k = 0; k < rowsToAdd; ++k) AppendRow(CTableRow::kDefaultHeight, 0, 1.0f);
  for (int k = 1; k <= rowsToAdd; ++k) {
    for (const CCellObj* source : sources) {
      CCellObj* copy = nullptr;
      if (!source->Clone(copy)) continue;
      // The rows are added at the end of the grid but the copies are placed from sourceRow + 1 on,
      // so sourceRow has to be the last row for the two to meet. With source row 3 and a count of
      // 2, the copies go to rows 4 and 5.
      copy->SetSpans(copy->leftAttach, copy->rightAttach, sourceRow + k, sourceRow + k + 1);
      if (!AppendCell(copy)) {
        delete copy;
        continue;
      }
      RecordInsertedCell(copy);
    }
  }
  EndPropsPair(pair);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Selection

void CTableObj::SelectIntersecting(int c0, int c1, int r0, int r1, int kind) {
  for (CCellObj* cell : cells_) {
    // Touching the block is enough: a cell that spans out of it is selected whole. Cells selected
    // earlier stay selected, so a caller who wants only this block calls ClearSelection first.
    if (cell->leftAttach < c1 && cell->rightAttach > c0 && cell->topAttach < r1 && cell->botAttach > r0) {
      cell->SetSelected(true);
    }
  }
  selectionKind = kind;
  // The block is stored as asked for, with exclusive ends, and is not widened to the cells that
  // reach out of it.
  selFirstColumn = c0;
  selEndColumn = c1;
  selFirstRow = r0;
  selEndRow = r1;
}

void CTableObj::SelectAll() {
  for (CCellObj* cell : cells_) cell->SetSelected(true);
  selectionKind = TSEL_ALL;
  selFirstColumn = 0;
  selFirstRow = 0;
  selEndColumn = GetColumnCount();
  selEndRow = GetRowCount();
}

void CTableObj::SelectBlock(int first, int second) {
  const CCellObj* a = GetCellAt(first);
  const CCellObj* b = GetCellAt(second);
  if (a == nullptr || b == nullptr) return;
  // The two cells may come in either order, as the block is the smallest one around both. Corners
  // at row 0, column 2 and row 2, column 0 give rows 0 to 3 and columns 0 to 3.
  SelectIntersecting(std::min(a->leftAttach, b->leftAttach), std::max(a->rightAttach, b->rightAttach),
                     std::min(a->topAttach, b->topAttach), std::max(a->botAttach, b->botAttach), TSEL_BLOCK);
}

void CTableObj::SelectRows(int cellIndex, bool toStart) {
  const CCellObj* cell = GetCellAt(cellIndex);
  if (cell == nullptr) return;
  if (toStart) {
    SelectIntersecting(0, GetColumnCount(), 0, cell->botAttach, TSEL_ROWS);
  } else {
    SelectIntersecting(0, GetColumnCount(), cell->topAttach, GetRowCount(), TSEL_ROWS);
  }
}

void CTableObj::ClearSelection() {
  for (CCellObj* cell : cells_) {
    if (cell->IsCellSelected()) cell->SetSelected(false);
  }
  // The block numbers keep their old values, so they mean something only while selectionKind is
  // not TSEL_NONE.
  selectionKind = TSEL_NONE;
}

bool CTableObj::IsWhollySelected() const {
  // The stored block is compared with the grid as it is now: after SelectAll on 3 rows, adding a
  // fourth makes this false. A table with a layer number above 0 does not count as wholly
  // selected.
  return selectionKind != TSEL_NONE && GetLayerNumber() <= 0 && selFirstColumn == 0 && selFirstRow == 0 &&
         selEndColumn == GetColumnCount() && selEndRow == GetRowCount();
}

namespace {

// Selects in the table's section from the first element of `first` to the last element of `last`.
void SelectCellRange(const CTableObj& table, const CCellObj* first, const CCellObj* last) {
  const CLineObj* line = table.GetLine();
  CSectionObj* section = line != nullptr ? line->GetSection() : nullptr;
  if (section == nullptr || first == nullptr || last == nullptr) return;
  const CFieldElement* a = first->GetFirstElement();
  const CFieldElement* b = last->GetLastElement();
  if (a == nullptr || b == nullptr) return;
  CCursorPos start = a->GetLine()->GetElementPos(a);
  CCursorPos end = b->GetLine()->GetElementPos(b);
  // The position found is that of the element, so charpos is moved to its length to take in the
  // whole last element.
  end.charpos = b->GetLength();
  section->SetSelection(start, end);
}

}  // namespace

void CTableObj::SelectColumn(int column) {
  const CCellObj* first = nullptr;
  const CCellObj* last = nullptr;
  for (const CCellObj* cell : cells_) {
    if (cell->leftAttach > column || column >= cell->rightAttach) continue;
    // The ends are chosen by topAttach and not by array position; of cells with the same top, the
    // first one found stays.
    if (first == nullptr || cell->topAttach < first->topAttach) first = cell;
    if (last == nullptr || cell->topAttach > last->topAttach) last = cell;
  }
  SelectCellRange(*this, first, last);
}

void CTableObj::SelectRow(int row) {
  const CCellObj* first = nullptr;
  const CCellObj* last = nullptr;
  for (const CCellObj* cell : cells_) {
    if (cell->topAttach > row || row >= cell->botAttach) continue;
    if (first == nullptr || cell->leftAttach < first->leftAttach) first = cell;
    if (last == nullptr || cell->leftAttach > last->leftAttach) last = cell;
  }
  SelectCellRange(*this, first, last);
}

void CTableObj::DeleteSelection(CDC* dc) {
  for (int i = cells_.GetCount() - 1; i >= 0; --i) {
    CCellObj* cell = cells_.GetAt(i);
    if (cell->IsCellSelected()) cell->DeleteSelection(dc);
  }
}

void CTableObj::ApplyFormat(const CFormatChange& change, CDC* dc) {
  for (CCellObj* cell : cells_) {
    // The cell's own flag decides here, not the stored block, so cells must be flagged before a
    // format is applied.
    if (cell->IsCellSelected()) cell->ApplyFormat(change, dc);
  }
}

void CTableObj::ApplyParagraphFormat(const CParagraphFormat& format) {
  for (CCellObj* cell : cells_) {
    if (cell->IsCellSelected()) cell->ApplyParagraphFormat(format);
  }
}

void CTableObj::ClearMarks(CDC* dc) {
  for (CCellObj* cell : cells_) cell->ClearMarks(dc);
}

}  // namespace structured
