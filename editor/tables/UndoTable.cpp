/*
 * Records table edits for undo and redo, and replays them. An Add...Undo function captures what is
 * needed to reverse an edit in a record and hands that record to the undo manager with a mode. The
 * record's Apply later restores the captured state and calls the matching Add function with
 * OppositeMode(), so undo and redo run through the same code with a flipped flag, a negated delta
 * or a fresh snapshot. Records hold raw pointers to tables and cells that can leave the document
 * while the record lives. For such records m_owns, together with the merged, flag or list state,
 * decides whether the destructor deletes them; Apply clears m_owns because the document or the
 * opposite record answers for them from then on.
 */
#include "editor/tables/UndoTable.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// The first selected object of the view when it is a table.
CTableFrame* SelectedTable(CEditView* view) {
  if (view == nullptr || view->Selection().empty()) return nullptr;
  return dynamic_cast<CTableFrame*>(view->Selection().front());
}

// Falls back to page 0 when there is no view, work form or current page, and clamps a negative
// index from the lookup to 0, so a stored page index is never below zero.
int CurrentPageIndex(CEditView* view) {
  if (view == nullptr || view->GetCurWorkForm() == nullptr || view->GetCurPage() == nullptr) return 0;
  return std::max(0, view->GetCurWorkForm()->GetPageIndex(view->GetCurPage()));
}

// The result can be null, so callers test it before they touch the page.
CTablePage* PageAt(CEditView* view, int index) {
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return nullptr;
  return view->GetCurWorkForm()->GetPage(index);
}

void Invalidate(CEditView* view, CBasicObj* object) {
  if (view != nullptr && object != nullptr) view->InvalidateObj(object, false);
}

// Gives a cell a rectangle; a cell whose rectangle changed is told so and lays its text out again.
// `relayout` (with tell false): a cell whose size changed lays its text out again, as evening out did.
void PlaceCell(CEditView* view, CTableCell* cell, const CRect& rect, bool tell, bool relayout = false) {
  // The old rectangle has to be copied before SetRectRaw overwrites it: the line scaling, the size
  // comparison and the change notice below all measure against it.
  const CRect old = cell->GetRect();
  cell->SetRectRaw(rect.left, rect.top, rect.right, rect.bottom);
  if (!tell) cell->ScaleLinesFrom(old.Width(), old.Height());
  // Only a change of size triggers this. A cell moved from top 0, bottom 20 to top 30, bottom 50
  // keeps its height of 20 and, with the same width, its text layout; one widened from 100 to 150
  // is laid out again.
  if (!tell && relayout && view != nullptr && (old.Width() != rect.Width() || old.Height() != rect.Height())) cell->Relayout(view, 0, false);
  if (!tell || old == rect) return;
  if (view != nullptr) {
    cell->OnRectChanged(view, old.left, old.top, old.right, old.bottom);
    cell->Relayout(view, 0, true);
  }
}

// Takes the rectangles over and empties the caller's array.
RectArray TakeRects(RectArray& rects) {
  // Swapping with an empty array hands the elements over without copying them. A caller that still
  // needs its rectangles must pass a copy, as the Apply methods below do.
  RectArray taken;
  taken.swap(rects);
  return taken;
}

// Empties a table that is about to be deleted without deleting the cells its bands still list.
void DeleteTableKeepingCells(CTableFrame* table) {
  if (table == nullptr) return;
  // Both calls must come before the delete. When a merge record is dropped, for instance, the
  // cells listed here are in use in the first table.
  table->EmptyBands(false);
  table->DetachContents(true);
  delete table;
}

// A cell that was out of the table comes back with the table as parent.
void PutCellBack(CTableFrame* table, CTableCell* cell) {
  cell->SetParent(table);
  table->AddCell(cell);
}

}  // namespace

// ---- shared parts ----

CTableFrame* CUndoTableRecord::Table() const { return dynamic_cast<CTableFrame*>(m_container); }

// Common opening of the Apply methods whose container is a table. On false they return before
// filing an opposite record or changing a cell. On true Table() is not null, which is why they use
// it without a further check. With setCurrent false the table's current cell is left as it is.
bool CUndoTableRecord::PrepareTable(CTableCell* current, bool setCurrent) {
  if (!CUndoRecord::PrepareView()) return false;
  CTableFrame* table = Table();
  if (table == nullptr) return false;
  // The opposite record is captured from the view's first selected table: a table inside another object must be
  // that one itself, not the outermost object the base selected.
  if (m_view != nullptr && SelectedTable(m_view) != table) m_view->SelectObj(table, false);
  table->ClearSelCells(m_view);
  if (setCurrent) table->SetCurCell(current);
  return true;
}

// Called once the grid is rebuilt, so the area invalidated here is the new one. Where the table
// may shrink, Apply also invalidates it before the change to cover the old area.
void CUndoTableRecord::RepaintTable() const {
  CTableFrame* table = Table();
  Invalidate(m_view, table);
  if (m_view != nullptr && table != nullptr) m_view->SelectObj(table, true);
}

// ---- row heights and column widths ----

bool AddRowHeightUndo(CUndoManager& manager, int mode, int row, int delta) {
  // No heights are stored, only the change that Apply adds to the row's height at that time. The
  // delta must therefore be the one that reverses the edit: a row grown from 20 to 26 is filed
  // with -6.
  CTableFrame* table = SelectedTable(manager.GetView());
  if (table == nullptr) return false;
  auto record = std::make_unique<CUndoRowHeight>(&manager);
  record->m_row = row;
  record->m_delta = delta;
  record->m_curCell = table->GetCurCell();
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

bool CUndoRowHeight::Apply(CUndoManager* manager) {
  if (!PrepareTable(m_curCell, true)) return false;
  CTableFrame* table = Table();
  // Filed with the sign turned round. With a delta of -6 and a height of 26 this files +6 and the
  // row goes to 20; applying the filed record then reads 20 and returns to 26. The Add function
  // finds its table through the view's selection, which PrepareTable has just set.
  AddRowHeightUndo(*manager, OppositeMode(), m_row, -m_delta);
  Invalidate(m_view, table);
  // The height is read from the grid two lines on, so the grid is brought up to date first; the
  // second rebuild takes in the new height.
  table->RebuildGrid();
  table->SetRowsHeight(m_view, m_row, m_row, table->GetRowHeight(m_row) + m_delta);
  table->RebuildGrid();
  RepaintTable();
  m_objects.clear();
  return true;
}

bool AddColWidthUndo(CUndoManager& manager, int mode, int column, int delta) {
  // Column counterpart of the row height record: the delta is the change that reverses the edit,
  // applied to the width found at replay time.
  CTableFrame* table = SelectedTable(manager.GetView());
  if (table == nullptr) return false;
  auto record = std::make_unique<CUndoColWidth>(&manager);
  record->m_column = column;
  record->m_delta = delta;
  record->m_curCell = table->GetCurCell();
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

bool CUndoColWidth::Apply(CUndoManager* manager) {
  if (!PrepareTable(m_curCell, true)) return false;
  CTableFrame* table = Table();
  // Relies on PrepareTable having selected this table, since the Add function takes the table from
  // the selection and not from the record.
  AddColWidthUndo(*manager, OppositeMode(), m_column, -m_delta);
  Invalidate(m_view, table);
  table->RebuildGrid();
  table->SetColsWidth(m_view, m_column, m_column, table->GetColWidth(m_column) + m_delta);
  table->RebuildGrid();
  RepaintTable();
  m_objects.clear();
  return true;
}

// ---- two tables joined or parted ----

bool AddMergeTablesUndo(CUndoManager& manager, int mode, int horizontal, int merged, int offset,
                        CTableFrame* table1, CTableFrame* table2) {
  // The tables are passed in rather than taken from the selection, because one of them may be off
  // the page. The merged argument tells the state at filing time: 1 means the record will part the
  // tables, 0 that it will join them.
  if (table1 == nullptr || table2 == nullptr) return false;
  auto record = std::make_unique<CUndoMergeTables>(&manager);
  record->m_horizontal = horizontal;
  record->m_merged = merged;
  record->m_offset = offset;
  record->m_table1 = table1;
  record->m_table2 = table2;
  record->m_pageIndex = CurrentPageIndex(manager.GetView());
  // The absorbed table's layer on the page, while it is still there.
  if (CTablePage* page = PageAt(manager.GetView(), record->m_pageIndex)) {
    // With objects text, table2, line the place is 1. When the record is filed while table2 is off
    // the page, nothing is found and the place keeps its initial value; that happens when Apply
    // parts the tables, and the record filed there joins them and does not use the place.
    const auto& objects = page->Objects();
    const auto it = std::find(objects.begin(), objects.end(), table2);
    if (it != objects.end()) record->m_table2Place = static_cast<int>(std::distance(objects.begin(), it));
  }
  manager.File(std::move(record), mode);
  return true;
}

// Deletes the absorbed table only if the record is dropped unapplied while the tables are joined.
// Its cells live on in the first table, so they must survive.
CUndoMergeTables::~CUndoMergeTables() {
  if (m_merged == 1 && m_owns == 1) DeleteTableKeepingCells(m_table2);
}

// Replaces the base preparation because two tables are involved. The selection made here also
// serves as the final one after parting, as that branch of Apply makes no SelectObj call of its
// own.
bool CUndoMergeTables::PrepareView() {
  if (m_view == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  if (CTablePage* page = PageAt(m_view, m_pageIndex)) m_view->SetCurPage(page, 0);
  m_view->SelectObj(m_table1, true);
  if (m_merged == 1) m_view->SelectObj(m_table2, true);
  return true;
}

bool CUndoMergeTables::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  // Must be filed before anything moves: when the tables are about to be joined, table2 is still
  // on the page and its layer can be recorded.
  AddMergeTablesUndo(*manager, OppositeMode(), m_horizontal, m_merged == 1 ? 0 : 1, m_offset, m_table1, m_table2);
  m_owns = 0;
  CTablePage* page = PageAt(m_view, m_pageIndex);
  // The offset acts on one axis only. With m_horizontal 1 and an offset of 300, dx is 0 and dy is
  // 300: a cell at top 10 in table2 goes to 310 in the joined table and back to 10 when parted.
  const int dx = m_horizontal == 1 ? 0 : m_offset;
  const int dy = m_horizontal == 1 ? m_offset : 0;
  if (m_merged == 1) {
    Invalidate(m_view, m_table1);
    // table2 goes on listing its cells while it is absorbed, and that list is what tells them
    // apart from the first table's own cells. The false keeps the removed cell alive, as it is
    // used right after.
    for (CTableCell* cell : m_table2->GetAllCells()) {
      m_table1->RemoveCell(cell, false);
      cell->SetParent(m_table2);
      const CRect r = cell->GetRect();
      cell->SetRectRaw(r.left - dx, r.top - dy, r.right - dx, r.bottom - dy);
    }
    m_table2->RebuildGrid();
    if (page != nullptr) {
      // Back in its layer: the objects above it are taken off and put back over it.
      CObArray above;
      // The index counts up only while a place is known. With place 1 and the page holding text
      // and line, line is collected, table2 is added after text and line goes back on top. Without
      // a place nothing is collected and table2 is simply added last.
      int i = 0;
      for (CBasicObj* other : page->Objects()) {
        if (m_table2Place >= 0 && i++ >= m_table2Place) above.push_back(other);
      }
      for (CBasicObj* other : above) page->RemoveObject(m_view, other, false);
      page->AddObject(m_view, m_table2, true);
      for (CBasicObj* other : above) page->AddObject(m_view, other, true);
    }
    Invalidate(m_view, m_table2);
    m_table1->RebuildGrid();
  } else {
    Invalidate(m_view, m_table2);
    for (CTableCell* cell : m_table2->GetAllCells()) {
      m_table1->AddCell(cell);
      const CRect r = cell->GetRect();
      cell->SetRectRaw(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
    // Taken off the page but not deleted, since the opposite record filed above still points to it
    // and will need it to part the tables.
    if (page != nullptr) page->RemoveObject(m_view, m_table2, false);
    if (m_view != nullptr) m_view->SelectObj(m_table1, false);
    m_table1->RebuildGrid();
    Invalidate(m_view, m_table1);
  }
  return true;
}

// ---- cells merged or split ----

bool AddMergeCellsUndo(CUndoManager& manager, int mode, int flag, CTableCell* mainCell, const CRect& rectIn,
                       const CRect& rectOut, const CellArray& cells) {
  // The cells are those the merge takes out, not the main cell that stays. Without a selected
  // table or without such cells nothing is filed and the caller gets false.
  CTableFrame* table = SelectedTable(manager.GetView());
  if (cells.empty() || table == nullptr) return false;
  auto record = std::make_unique<CUndoMergeCells>(&manager, true);
  record->m_flag = flag, record->m_mainCell = mainCell, record->m_rectIn = rectIn, record->m_rectOut = rectOut;
  record->m_cells = cells;
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

bool AddSplitCellsUndo(CUndoManager& manager, int mode, int flag, CTableCell* mainCell, const CRect& rectIn,
                       const CRect& rectOut, const CellArray& cells) {
  // Stores the same data as the merge record. Here the cells are the ones the split created, so
  // undoing it takes them out and redoing it puts them back.
  CTableFrame* table = SelectedTable(manager.GetView());
  if (cells.empty() || table == nullptr) return false;
  auto record = std::make_unique<CUndoSplitCells>(&manager);
  record->m_flag = flag, record->m_mainCell = mainCell, record->m_rectIn = rectIn, record->m_rectOut = rectOut;
  record->m_cells = cells;
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

// Cells that are in the table belong to it. Only when they are out and the record was never
// applied is nobody else left to delete them.
CUndoMergeCells::~CUndoMergeCells() {
  if (m_owns == 1 && CellsAreOut()) {
    for (CTableCell* cell : m_cells) delete cell;
  }
}

// Toggles between two states of the main cell: m_rectIn while the other cells are in the table,
// m_rectOut while they are out. Two cells 50 wide merged into one give an m_rectIn from 0 to 50
// and an m_rectOut from 0 to 100. Both rectangles pass unchanged to the opposite record; only the
// flag flips.
bool CUndoMergeCells::Apply(CUndoManager* manager) {
  if (!PrepareTable(m_mainCell, true)) return false;
  CTableFrame* table = Table();
  if (m_merging) {
    AddMergeCellsUndo(*manager, OppositeMode(), m_flag == 1 ? 0 : 1, m_mainCell, m_rectIn, m_rectOut, m_cells);
  } else {
    AddSplitCellsUndo(*manager, OppositeMode(), m_flag == 1 ? 0 : 1, m_mainCell, m_rectIn, m_rectOut, m_cells);
  }
  // Evaluated on this record's own flag, which Apply does not change; the flipped one went into
  // the opposite record.
  const bool putBack = CellsAreOut();
  m_owns = 0;
  const CRect old = m_mainCell->GetRect();
  if (putBack) {
    for (CTableCell* cell : m_cells) PutCellBack(table, cell);
    m_mainCell->SetRectRaw(m_rectIn.left, m_rectIn.top, m_rectIn.right, m_rectIn.bottom);
  } else {
    for (CTableCell* cell : m_cells) table->RemoveCell(cell, false);
    m_mainCell->SetRectRaw(m_rectOut.left, m_rectOut.top, m_rectOut.right, m_rectOut.bottom);
  }
  if (m_view != nullptr) m_mainCell->OnRectChanged(m_view, old.left, old.top, old.right, old.bottom);
  table->RebuildGrid();
  // After an undone merge the restored cells are selected again. The merged rectangle covers them
  // all, so it serves as the selection area.
  if (putBack && m_merging) table->SelectCellsInRect(m_view, m_rectOut);
  if (m_view != nullptr) m_mainCell->Relayout(m_view, 0, true);
  RepaintTable();
  m_objects.clear();
  return true;
}

// ---- cells inserted or deleted with the cells they moved ----

namespace {

// Completes a record of cells added or removed and files it; false without a selected table.
bool FileCellsRecord(CUndoManager& manager, CTableFrame* table, std::unique_ptr<CUndoCellsRect> record, int mode,
                     int flag, const CellArray& moved, RectArray& rectsA, RectArray& rectsB,
                     const CellArray& cells) {
  // Returning here, before m_cells is filled, means the dropped record has no cells its destructor
  // could delete, and the caller's rectangle arrays stay intact. On success both arrays are left
  // empty. Entry i of either array belongs to moved[i].
  if (table == nullptr) return false;
  record->m_flag = flag;
  record->m_curCell = table->GetCurCell();
  record->m_cells = cells;
  record->m_moved = moved;
  record->m_rectsA = TakeRects(rectsA);
  record->m_rectsB = TakeRects(rectsB);
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

}  // namespace

bool AddCellsRectUndo(CUndoManager& manager, CTableFrame* table, int mode, int flag, const CellArray& moved,
                      RectArray& rectsA, RectArray& rectsB, const CellArray& cells) {
  return FileCellsRecord(manager, table, std::make_unique<CUndoCellsRect>(&manager, false), mode, flag, moved, rectsA,
                         rectsB, cells);
}

bool AddCellsLayoutUndo(CUndoManager& manager, CTableFrame* table, int mode, int flag, const CellArray& moved,
                        RectArray& rectsA, RectArray& rectsB, const CellArray& cells) {
  // Same capture as for inserted cells, but the record type makes Apply read the flag the other
  // way round when it decides whether cells leave or return.
  return FileCellsRecord(manager, table, std::make_unique<CUndoCellsLayout>(&manager), mode, flag, moved, rectsA,
                         rectsB, cells);
}


CUndoCellsRect::~CUndoCellsRect() {
  if (m_owns == 1 && CellsAreOut()) {
    for (CTableCell* cell : m_cells) delete cell;
  }
}

bool CUndoCellsRect::Apply(CUndoManager* manager) {
  if (!PrepareTable(m_curCell, !m_layout)) return false;
  CTableFrame* table = Table();
  m_owns = 0;
  Invalidate(m_view, table);
  // Inserted cells go out with rectsA (the state before the insertion); deleted cells come back with rectsA.
  const bool useA = m_flag == 1;
  // In both cases rectsA is the state before the edit and flag 1 goes back to it. An insertion
  // with flag 1 removes its cells, with flag 0 returns them; a deletion with flag 1 returns its
  // cells, with flag 0 removes them.
  const bool takeOut = m_layout ? !useA : useA;
  for (CTableCell* cell : m_cells) {
    if (takeOut) {
      table->RemoveCell(cell, false);
    } else {
      PutCellBack(table, cell);
    }
  }
  const RectArray& rects = useA ? m_rectsA : m_rectsB;
  // A deletion's cells take their sizes back with their text laid out for them (a merged cell over the deleted
  // column had its text laid out on the narrower width).
  for (size_t i = 0; i < m_moved.size() && i < rects.size(); ++i) {
    // Moved cells of an insertion are told of their new rectangle. Those of a deletion are not
    // told, but have their lines scaled and, if the size differs, their text laid out again.
    PlaceCell(m_view, m_moved[i], rects[i], !m_layout, m_layout);
  }
  table->RebuildGrid();
  RepaintTable();
  // Copies, because the Add functions empty the arrays they are given.
  RectArray rectsA = m_rectsA;
  RectArray rectsB = m_rectsB;
  if (m_layout) {
    AddCellsLayoutUndo(*manager, table, OppositeMode(), m_flag == 1 ? 0 : 1, m_moved, rectsA, rectsB, m_cells);
  } else {
    AddCellsRectUndo(*manager, table, OppositeMode(), m_flag == 1 ? 0 : 1, m_moved, rectsA, rectsB, m_cells);
  }
  // A table with a wrap type or one inside another object gets the whole page repainted, not just
  // its own area.
  if (table->GetWrapType() != 0 || table->GetParent() != nullptr) {
    if (m_view != nullptr && m_view->GetCurPage() != nullptr) m_view->GetCurPage()->InvalidateAll(m_view);
  }
  m_objects.clear();
  return true;
}

// ---- cells that only moved ----

bool AddTableRowsUndo(CUndoManager& manager, int mode, int useA, const CellArray& cells, RectArray& rectsA,
                      RectArray& rectsB) {
  // For edits where no cell joins or leaves the table. Two sets of rectangles run parallel to the
  // cells, and useA says which set Apply will put in place; the opposite record carries the other
  // choice.
  CTableFrame* table = SelectedTable(manager.GetView());
  if (table == nullptr) return false;
  auto record = std::make_unique<CUndoTableRows>(&manager);
  record->m_useA = useA;
  record->m_curCell = table->GetCurCell();
  record->m_cells = cells;
  record->m_rectsA = TakeRects(rectsA);
  record->m_rectsB = TakeRects(rectsB);
  record->m_container = table;
  record->AddObj(table);
  manager.File(std::move(record), mode);
  return true;
}

bool CUndoTableRows::Apply(CUndoManager* manager) {
  if (!PrepareTable(m_curCell, true)) return false;
  CTableFrame* table = Table();
  const RectArray& rects = m_useA == 1 ? m_rectsA : m_rectsB;
  // The bound on both sizes leaves cells without a stored rectangle where they are.
  for (size_t i = 0; i < m_cells.size() && i < rects.size(); ++i) {
    PlaceCell(m_view, m_cells[i], rects[i], false, true);
  }
  table->RebuildGrid();
  RepaintTable();
  RectArray rectsA = m_rectsA;
  RectArray rectsB = m_rectsB;
  // Finds the table through the selection, which RepaintTable has just set to it.
  AddTableRowsUndo(*manager, OppositeMode(), m_useA == 1 ? 0 : 1, m_cells, rectsA, rectsB);
  m_objects.clear();
  return true;
}

// ---- a table split in two ----

bool AddTableRebuildUndo(CUndoManager& manager, int mode, CTableFrame* table1, CTableFrame* table2,
                         CTableCell* curCell, const CellArray& joinedCells, RectArray& joinedRects,
                         const CellArray& keptCells, const RectArray& keptRects, RectArray& table2Rects,
                         const CellArray& table2Cells) {
  // Holds both layouts of a split. The joined cells and rectangles describe table1 as one table,
  // the kept ones describe what remains of it after the split, and table2Rects follows the order
  // in which table2 lists its cells. table2Cells are those that exist only in the split state. The
  // joined and table2 rectangle arrays are emptied; the kept ones are copied.
  if (table1 == nullptr || table2 == nullptr) return false;
  auto record = std::make_unique<CUndoSplitTable>(&manager);
  record->m_table1 = table1;
  record->m_table2 = table2;
  record->m_curCell = curCell;
  record->m_joinedCells = joinedCells;
  record->m_joinedRects = TakeRects(joinedRects);
  record->m_keptCells = keptCells;
  record->m_keptRects = keptRects;
  record->m_table2Rects = TakeRects(table2Rects);
  record->m_table2Cells = table2Cells;
  record->m_pageIndex = CurrentPageIndex(manager.GetView());
  manager.File(std::move(record), mode);
  return true;
}

CUndoSplitTable::~CUndoSplitTable() {
  // With m_inUndoList 0 the split is undone and table2 is off the page, so this record is the last
  // holder of it and of the cells the split created. In the undo list both tables are in use and
  // nothing may be deleted.
  if (m_owns == 1 && m_inUndoList == 0) {
    for (CTableCell* cell : m_table2Cells) delete cell;
    // The other cells table2 lists are table1's again.
    DeleteTableKeepingCells(m_table2);
  }
}

bool CUndoSplitTable::PrepareView() {
  if (m_view == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  if (CTablePage* page = PageAt(m_view, m_pageIndex)) m_view->SetCurPage(page, 0);
  m_view->SelectObj(m_table1, true);
  if (m_inUndoList == 1) {
    m_table1->SetCurCell(m_curCell);
  } else {
    m_view->SelectObj(m_table2, true);
  }
  return true;
}

bool CUndoSplitTable::Apply(CUndoManager* manager) {
  if (!PrepareView()) return false;
  m_owns = 0;
  CTablePage* page = PageAt(m_view, m_pageIndex);
  const bool joining = m_inUndoList == 1;
  if (joining) {
    Invalidate(m_view, m_table2);
    // table1 is emptied without deleting its cells and filled again from the stored list, so cells
    // that had gone to table2 return in the stored order along with those that stayed.
    m_table1->EmptyBands(false);
    m_table1->DetachContents(true);
    for (size_t i = 0; i < m_joinedCells.size(); ++i) {
      if (i < m_joinedRects.size()) PlaceCell(m_view, m_joinedCells[i], m_joinedRects[i], false);
      PutCellBack(m_table1, m_joinedCells[i]);
    }
    m_table1->RebuildGrid();
    // Set a second time, since the contents were detached and put back after PrepareView chose the
    // current cell.
    m_table1->SetCurCell(m_curCell);
    // table2 is kept alive for the opposite record, and it keeps its list of cells for a later
    // split.
    if (page != nullptr) page->RemoveObject(m_view, m_table2, false);
    if (m_view != nullptr) m_view->SelectObj(m_table1, false);
    Invalidate(m_view, m_table1);
  } else {
    Invalidate(m_view, m_table1);
    m_table1->EmptyBands(false);
    m_table1->DetachContents(true);
    for (size_t i = 0; i < m_keptCells.size(); ++i) {
      if (i < m_keptRects.size()) PlaceCell(m_view, m_keptCells[i], m_keptRects[i], false);
      PutCellBack(m_table1, m_keptCells[i]);
    }
    m_table1->RebuildGrid();
    // table2 still lists its cells from before the join, so they need only their parent and
    // rectangle back and are not added again. The rectangles are matched to this list by index.
    const CellArray cells = m_table2->GetAllCells();
    for (size_t i = 0; i < cells.size(); ++i) {
      cells[i]->SetParent(m_table2);
      if (i < m_table2Rects.size()) PlaceCell(m_view, cells[i], m_table2Rects[i], false);
    }
    m_table2->RebuildGrid();
    if (page != nullptr) page->AddObject(m_view, m_table2, true);
    Invalidate(m_view, m_table2);
  }
  // The Add function takes over these two arrays, so it gets copies; the kept rectangles go in as
  // they are because it only reads them.
  RectArray joinedRects = m_joinedRects;
  RectArray table2Rects = m_table2Rects;
  AddTableRebuildUndo(*manager, OppositeMode(), m_table1, m_table2, m_curCell, m_joinedCells, joinedRects,
                               m_keptCells, m_keptRects, table2Rects, m_table2Cells);
  return true;
}

// ---- text dragged from one cell to another ----

bool AddTableUndo(CUndoManager& manager, int mode, CBasicObj* cellA, CBasicObj* cellB) {
  // Snapshots both cells in full, so it must run before the text moves. Null or objects that are
  // not table cells give false; a failed copy throws std::bad_alloc, which callers have to expect.
  auto* a = dynamic_cast<CTableCell*>(cellA);
  auto* b = dynamic_cast<CTableCell*>(cellB);
  if (a == nullptr || b == nullptr) return false;
  auto record = std::make_unique<CUndoCellPair>(&manager);
  record->m_cellA = a;
  record->m_cellB = b;
  record->m_container = a->GetParent();
  try {
    record->m_copyA = dynamic_cast<CTableCell*>(a->Clone());
    record->m_copyB = dynamic_cast<CTableCell*>(b->Clone());
  } catch (const std::bad_alloc&) {
    throw;  // the record deletes the copies made so far; the caller learns that memory ran out
  }
  if (record->m_copyA == nullptr || record->m_copyB == nullptr) throw std::bad_alloc();
  manager.File(std::move(record), mode);
  return true;
}

CUndoCellPair::~CUndoCellPair() {
  delete m_copyA;
  delete m_copyB;
}

bool CUndoCellPair::Apply(CUndoManager* manager) {
  // The opposite record clones the cells as they are now, so it has to be filed before the copies
  // overwrite them. If cloning throws, neither cell has been changed yet.
  AddTableUndo(*manager, OppositeMode(), m_cellA, m_cellB);
  for (CTableCell* cell : {m_cellA, m_cellB}) {
    // A selection refers to the text that is about to be replaced, so an active cell gives it up
    // first.
    if (cell->IsActive()) cell->ClearSelection(m_view, false);
  }
  m_cellA->CopyFrom(m_copyA);
  m_cellB->CopyFrom(m_copyB);
  // Undo puts the caret in cell A and redo puts it in cell B; the other cell only refreshes its
  // display and reports its new value.
  CTableCell* shown = m_inUndoList == 1 ? m_cellB : m_cellA;
  CTableCell* edited = m_inUndoList == 1 ? m_cellA : m_cellB;
  if (m_view != nullptr) {
    shown->UpdateSelection(m_view);
    shown->NotifyValueChanged(m_view);
    edited->Activate(m_view);
    if (CBasicObj* table = edited->GetParent()) table->SelectCell(m_view, edited);
    // If the first position is refused, the caret goes to the end of the text.
    if (!edited->SetCaretPos(0, 0, 2)) edited->SetCaretPos(edited->GetEndPos());
    edited->UpdateCaret(m_view);
  }
  return true;
}

// ---- cell contents ----

bool AddCellsUndo(CUndoManager& manager, int mode, const CellArray& cells, CObArray& copies, int notify) {
  // Takes the copies over in either case: they are deleted on failure and swapped into the record
  // on success, so the caller has none left to free.
  if (cells.empty() || copies.empty()) {
    for (CBasicObj* copy : copies) delete copy;
    copies.clear();
    return false;
  }
  auto record = std::make_unique<CUndoCells>(&manager);
  // Cell i and copy i belong together, and Apply pairs them by index. The container is read from
  // the last cell, so the cells should come from one table.
  for (CTableCell* cell : cells) record->AddObj(cell);
  record->m_copies.swap(copies);
  record->m_notify = notify;
  record->m_container = cells.back()->GetParent();
  manager.File(std::move(record), mode);
  return true;
}

bool AddCellsUndo(CUndoManager& manager, int mode, const CellArray& cells, int notify) {
  CObArray copies;
  try {
    for (CTableCell* cell : cells) {
      CBasicObj* copy = cell->Clone();
      // A null clone is treated like exhausted memory: the copies made so far are deleted, nothing
      // is filed and the caller gets false instead of an exception.
      if (copy == nullptr) throw std::bad_alloc();
      copies.push_back(copy);
    }
  } catch (const std::bad_alloc&) {
    for (CBasicObj* copy : copies) delete copy;
    return false;
  }
  return AddCellsUndo(manager, mode, cells, copies, notify);
}

CUndoCells::~CUndoCells() {
  for (CBasicObj* copy : m_copies) delete copy;
}

bool CUndoCells::Apply(CUndoManager* manager) {
  if (!CUndoRecord::PrepareView()) return false;
  CellArray cells;
  // The cast is unchecked and relies on AddCellsUndo having put nothing but table cells into the
  // object list.
  for (CBasicObj* object : m_objects) cells.push_back(static_cast<CTableCell*>(object));
  CObArray fresh;
  for (size_t i = 0; i < cells.size() && i < m_copies.size(); ++i) {
    CBasicObj* now = nullptr;
    try {
      // The clone must be taken before CopyCellFormat overwrites the cell. The clones become the
      // copies of the opposite record.
      now = cells[i]->Clone();
    } catch (const std::bad_alloc&) {
      now = nullptr;
    }
    if (now == nullptr) {
      for (CBasicObj* copy : fresh) delete copy;
      return false;
    }
    fresh.push_back(now);
    cells[i]->CopyCellFormat(static_cast<const CTableCell*>(m_copies[i]));
    Invalidate(m_view, cells[i]);
  }
  AddCellsUndo(*manager, OppositeMode(), cells, fresh, m_notify);
  auto* table = dynamic_cast<CTableFrame*>(m_container);
  if (table != nullptr) table->ClearSelCells(m_view);
  for (CTableCell* cell : cells) {
    // The nesting state is static and shared by all cells, so it is reset before each cell
    // announces its value.
    CTableCell::ResetFormulaNesting();
    if (m_notify == 1 && m_view != nullptr) cell->NotifyValueChanged(m_view);
    if (table != nullptr) table->AddSelCell(cell);
  }
  if (table != nullptr && m_view != nullptr) {
    table->Activate(m_view);
    // The restored cells have become the table's selection, and the first of them is made current.
    // If the container is not a table, this part is skipped.
    table->SetCurCell(table->GetFirstSelCell());
  }
  return true;
}

// ---- a table's appearance ----

CUndoCellStyleData::~CUndoCellStyleData() { delete picture; }

// Takes a snapshot of the whole look of the table, whatever the edit touches, so it has to be
// called before the edit.
bool AddTableCellsUndo(CUndoManager& manager, int mode, CTableFrame* table) {
  if (table == nullptr) return false;
  auto record = std::make_unique<CUndoTableStyle>(&manager);
  record->Capture(table);
  record->m_pageIndex = CurrentPageIndex(manager.GetView());
  manager.File(std::move(record), mode);
  return true;
}

// Cell data is stored in the order of GetAllCells, with no pointer to the cell. For each cell only
// the right and bottom borders are kept; the table's four outer edges are held separately as
// visibility flags.
void CUndoTableStyle::Capture(CTableFrame* table) {
  m_table = table;
  m_styleIndex = table->m_styleIndex;
  m_outer[0] = table->m_leftVisible;
  m_outer[1] = table->m_topVisible;
  m_outer[2] = table->m_rightVisible;
  m_outer[3] = table->m_bottomVisible;
  m_lineStyle = table->GetLineStyle(0);
  m_lineColor = table->GetLineColor(0);
  m_noFill = table->IsNoFill() ? 1 : 0;
  // Cloned so that the record has its own picture, which outlives a change to the table's fill and
  // is deleted by the destructor.
  m_picture = table->GetFillPicture() != nullptr ? table->GetFillPicture()->Clone() : nullptr;
  m_fillColor = table->GetFillColor();
  m_fillPattern = table->GetFillPattern();
  m_patternColor = table->GetPatternColor();
  for (CTableCell* cell : table->GetAllCells()) {
    auto data = std::make_unique<CUndoCellStyleData>();
    data->rightStyle = cell->GetLineStyle(CTableCell::kRightBorder);
    data->bottomStyle = cell->GetLineStyle(CTableCell::kBottomBorder);
    data->rightColor = static_cast<int>(cell->GetLineColor(CTableCell::kRightBorder));
    data->bottomColor = static_cast<int>(cell->GetLineColor(CTableCell::kBottomBorder));
    data->noFill = cell->IsNoFill() ? 1 : 0;
    data->picture = cell->GetFillPicture() != nullptr ? cell->GetFillPicture()->Clone() : nullptr;
    data->fillColor = cell->GetFillColor();
    data->fillPattern = cell->GetFillPattern();
    data->patternColor = cell->GetPatternColor();
    m_cellStyles.push_back(data.release());
  }
  AddObj(table);
}

CUndoTableStyle::~CUndoTableStyle() {
  delete m_picture;
  for (CUndoCellStyleData* data : m_cellStyles) delete data;
}

bool CUndoTableStyle::Apply(CUndoManager* manager) {
  if (!CUndoRecord::PrepareView()) return false;
  // Captures the present look, so it must precede the first setter.
  AddTableCellsUndo(*manager, OppositeMode(), m_table);
  CEditView* view = m_view;
  m_table->m_styleIndex = m_styleIndex;
  m_table->SetOuterBorders(view, m_outer[0], m_outer[1], m_outer[2], m_outer[3]);
  m_table->SetLineStyle(view, m_lineStyle, 0);
  m_table->SetLineColor(view, m_lineColor, 0);
  // The table's own fill (its setters would reach the selected cells); the colour drops a picture and a
  // picture may change the no-fill flag, so the flag comes last.
  m_table->CFilledObj::SetFillColor(view, m_fillColor);
  m_table->CFilledObj::SetFillPattern(view, m_fillPattern);
  m_table->CFilledObj::SetPatternColor(view, m_patternColor);
  // The setter gets a clone because the record's destructor deletes m_picture itself.
  m_table->CFilledObj::SetFillPicture(view, m_picture != nullptr ? m_picture->Clone() : nullptr);
  m_table->CFilledObj::SetNoFill(view, m_noFill != 0);
  const CellArray cells = m_table->GetAllCells();
  // Cells and styles are paired by position, which is right only while the table lists the same
  // cells in the same order as at capture. This runs after the table's own lines and fill, so the
  // stored cell values have the last word.
  for (size_t i = 0; i < cells.size() && i < m_cellStyles.size(); ++i) {
    CTableCell* cell = cells[i];
    const CUndoCellStyleData& data = *m_cellStyles[i];
    cell->SetLineStyle(view, data.rightStyle, CTableCell::kRightBorder);
    cell->SetLineStyle(view, data.bottomStyle, CTableCell::kBottomBorder);
    cell->SetLineColor(view, static_cast<COLORREF>(data.rightColor), CTableCell::kRightBorder);
    cell->SetLineColor(view, static_cast<COLORREF>(data.bottomColor), CTableCell::kBottomBorder);
    cell->SetFillColor(view, data.fillColor);
    cell->SetFillPattern(view, data.fillPattern);
    cell->SetPatternColor(view, data.patternColor);
    // As with the table, the picture follows the colour and the no-fill flag comes after both.
    cell->SetFillPicture(view, data.picture != nullptr ? data.picture->Clone() : nullptr);
    cell->SetNoFill(view, data.noFill != 0);
  }
  Invalidate(view, m_table);
  m_objects.clear();
  return true;
}

// Reports the objects this record points to: those it merely refers to go into named, those its
// destructor would delete go into owned. The record types below extend the base list in the same
// way.
void CUndoRowHeight::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_curCell != nullptr) named.push_back(m_curCell);
}

void CUndoColWidth::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_curCell != nullptr) named.push_back(m_curCell);
}

void CUndoMergeTables::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_table1 != nullptr) named.push_back(m_table1);
  if (m_table2 == nullptr) return;
  // The same condition as in the destructor. The two must change together, or the table would be
  // reported under the wrong heading.
  if (m_merged == 1 && m_owns == 1) {
    owned.push_back(m_table2);
  } else {
    named.push_back(m_table2);
  }
}

void CUndoMergeCells::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_mainCell != nullptr) named.push_back(m_mainCell);
  // Mirrors the destructor's test, so cells count as owned only while they are out of the table
  // and the record is unapplied.
  auto& cells = m_owns == 1 && CellsAreOut() ? owned : named;
  cells.insert(cells.end(), m_cells.begin(), m_cells.end());
}

void CUndoCellsRect::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_curCell != nullptr) named.push_back(m_curCell);
  // Moved cells stay in the table throughout, so they are named and not owned; only inserted or
  // deleted cells can be either.
  named.insert(named.end(), m_moved.begin(), m_moved.end());
  auto& cells = m_owns == 1 && CellsAreOut() ? owned : named;
  cells.insert(cells.end(), m_cells.begin(), m_cells.end());
}

void CUndoTableRows::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_curCell != nullptr) named.push_back(m_curCell);
  named.insert(named.end(), m_cells.begin(), m_cells.end());
}

void CUndoSplitTable::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_curCell != nullptr) named.push_back(m_curCell);
  named.insert(named.end(), m_joinedCells.begin(), m_joinedCells.end());
  named.insert(named.end(), m_keptCells.begin(), m_keptCells.end());
  if (m_table1 != nullptr) named.push_back(m_table1);
  // Matches the destructor: table2 and the cells the split created are owned together or not at
  // all. The joined and kept cells are merely named, because table1 holds them while the split is
  // undone.
  const bool owns = m_owns == 1 && m_inUndoList == 0;
  auto& only = owns ? owned : named;
  only.insert(only.end(), m_table2Cells.begin(), m_table2Cells.end());
  if (m_table2 != nullptr) (owns ? owned : named).push_back(m_table2);
}

void CUndoCellPair::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  // The two private copies are left out of both lists, although the destructor deletes them.
  if (m_cellA != nullptr) named.push_back(m_cellA);
  if (m_cellB != nullptr) named.push_back(m_cellB);
}

void CUndoCells::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
}

void CUndoTableStyle::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_table != nullptr) named.push_back(m_table);
}

}  // namespace pellon
