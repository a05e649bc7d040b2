// The table's cell selection, its current cell, a press of the mouse on a cell, and the keyboard moves from
// cell to cell.

#include <algorithm>

#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/text/KeyState.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {


// The comparisons are strict, so rectangles that only touch do not intersect: a cell from 0 to 200
// and a rectangle that starts at 200 fail at 200 < 200. A rectangle without width still hits the
// cell it lies inside: 50 to 50 gives 0 < 50 and 50 < 200.
bool Intersects(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---- selection ----

bool CTableFrame::IsCellSelected(const CTableCell* cell) const {
  return cell != nullptr && std::find(m_selCells.begin(), m_selCells.end(), cell) != m_selCells.end();
}

// Keeps each cell at most once, in the order of selection. A null cell returns before the
// clearing, so the old selection survives it. The clearing comes before the test for a selected
// cell, so that with `clear` a cell already selected is added anew.
void CTableFrame::AddSelCell(CEditView* view, CTableCell* cell, bool clear) {
  if (cell == nullptr) return;
  if (clear) ClearSelCells(view);
  if (IsCellSelected(cell)) return;
  m_selCells.push_back(cell);
  if (view != nullptr) view->InvalidateObj(cell, false);
}

// The list is emptied before the cells are told, so IsCellSelected already answers false while
// their UpdateSelection runs. The loop walks a copy and does not depend on m_selCells. The current
// cell stays as it is.
void CTableFrame::ClearSelCells(CEditView* view) {
  const std::vector<CTableCell*> selected = m_selCells;
  m_selCells.clear();
  for (CTableCell* cell : selected) cell->UpdateSelection(view);
}

// Unlike in ClearSelCells, the cell is told while it is still in the list. False means that it was
// null or not selected and that nothing changed.
bool CTableFrame::RemoveSelCell(CEditView* view, CTableCell* cell) {
  if (!IsCellSelected(cell)) return false;
  cell->UpdateSelection(view);
  std::erase(m_selCells, cell);
  return true;
}

void CTableFrame::SelectCellsInRect(CEditView* view, const CRect& rect) {
  // A copy, because RemoveSelCell erases from m_selCells and would invalidate the iterators of a
  // loop over it. Cells that stay inside the rectangle keep their place in the list and are not
  // updated again.
  const std::vector<CTableCell*> selected = m_selCells;
  for (CTableCell* cell : selected) {
    if (!Intersects(cell->GetRect(), rect)) RemoveSelCell(view, cell);
  }
  for (CTableCell* cell : GetAllCells()) {
    if (Intersects(cell->GetRect(), rect)) AddSelCell(view, cell, false);
  }
}

// The result is the number of rows, not of selected cells. Cells selected before keep their place
// at the front of the list, and the current cell stays current although its editing ends.
int CTableFrame::SelectAllCells(CEditView* view) {
  if (m_curCell != nullptr && m_curCell->IsActive()) m_curCell->SetActive(view, false);
  for (CTableCell* cell : GetAllCells()) AddSelCell(view, cell, false);
  return GetRowCount();
}

void CTableFrame::SelectRow(CEditView* view, int index, bool clear) {
  const CTableRC* band = GetRow(index);
  // Tested before the clearing, so an index without a row leaves the old selection alone even with
  // `clear`.
  if (band == nullptr) return;
  if (clear) ClearSelCells(view);
  for (CTableCell* cell : band->Cells()) AddSelCell(view, cell, false);
}

void CTableFrame::SelectCol(CEditView* view, int index, bool clear) {
  const CTableRC* band = GetCol(index);
  if (band == nullptr) return;
  if (clear) ClearSelCells(view);
  for (CTableCell* cell : band->Cells()) AddSelCell(view, cell, false);
}

// The index counts in the order of selection, not by place in the table.
CTableCell* CTableFrame::GetSelCell(int index) const {
  if (index < 0 || index >= static_cast<int>(m_selCells.size())) return nullptr;
  return m_selCells[static_cast<size_t>(index)];
}

// The smallest block of grid positions around the selection: cells at (1, 2) and (3, 0) give top
// 1, left 0, bottom 3, right 2. An empty selection gives four zeros, the same as cell (0, 0)
// alone, so a caller must tell the two apart itself.
void CTableFrame::GetSelCorners(int& top, int& left, int& bottom, int& right) const {
  top = left = bottom = right = 0;
  bool first = true;
  for (const CTableCell* cell : m_selCells) {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, true);
    // The first cell sets all four values; starting from the zeros above would hold top and left
    // at 0.
    if (first) {
      top = bottom = row;
      left = right = column;
      first = false;
      continue;
    }
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, column);
    right = std::max(right, column);
  }
}

// Compares top edges only, so cells of different height that start at the same top count as one
// row. An empty selection is in no row.
bool CTableFrame::SelCellsInOneRow() const {
  return !m_selCells.empty() && std::all_of(m_selCells.begin(), m_selCells.end(), [this](const CTableCell* c) {
    return c->GetTop() == m_selCells.front()->GetTop();
  });
}

bool CTableFrame::SelCellsInOneCol() const {
  return !m_selCells.empty() && std::all_of(m_selCells.begin(), m_selCells.end(), [this](const CTableCell* c) {
    return c->GetLeft() == m_selCells.front()->GetLeft();
  });
}

// ---- the current cell ----

void CTableFrame::SetCurCell(CEditView* view, CTableCell* cell) {
  // Nothing to do when the cell is already current, the only one selected and the table is active;
  // clearing and adding it again would only cause redrawing. An inactive table goes on, to be
  // activated below.
  if (m_selCells.size() == 1 && m_selCells.front() == m_curCell && m_curCell == cell && IsActive()) return;
  ClearSelCells(view);
  m_curCell = cell;
  // Null ends here with nothing selected and no current cell; the table's active state is left
  // alone.
  if (cell == nullptr) return;
  if (!IsActive()) SetActive(view, true);
  AddSelCell(view, cell, false);
}

// Null clears the selection, while an object that is not a table cell is ignored and the selection
// stays.
void CTableFrame::SelectCell(CEditView* view, CBasicObj* cell) {
  if (cell == nullptr) {
    SetCurCell(view, nullptr);
    return;
  }
  if (auto* tableCell = dynamic_cast<CTableCell*>(cell)) SetCurCell(view, tableCell);
}

void CTableFrame::UpdateSelection(CEditView* view) {
  CFilledObj::UpdateSelection(view);
  // Without a view only the caret calls are skipped; the state below is reset all the same.
  if (view != nullptr) {
    view->HideCaret();
    view->DestroyCaret();
  }
  ClearSelCells(view);
  m_curCell = nullptr;
  m_lineToolMode = 0;
  Repaint(view);
}

// One selected cell is the normal state of a current cell, so it counts only when text inside it
// is selected. Two or more cells count as a selection by themselves.
bool CTableFrame::HasTextSel() const {
  return (m_curCell != nullptr && m_curCell->HasTextSel()) || m_selCells.size() > 1;
}

void CTableFrame::DrawTextSel(CEditView* view, bool all) {
  if (m_selCells.size() > 1) {
    for (CTableCell* cell : m_selCells) {
      const CRect r = cell->GetRect();
      InvertRect(view, r.left, r.top, r.right, r.bottom, nullptr);
    }
    return;
  }
  if (m_curCell != nullptr) m_curCell->DrawTextSel(view, all);
}

std::string CTableFrame::GetText() const {
  return IsActive() && m_curCell != nullptr ? m_curCell->GetText() : std::string();
}

// ---- moves from cell to cell ----

void CTableFrame::MakeOnlySelected(CEditView* view, CTableCell* cell) {
  if (cell == nullptr) return;
  // EndCurrentEditing works on m_curCell, so it must run before the new cell is stored. A move to
  // the cell that is already current leaves its editing on.
  if (m_curCell != cell) EndCurrentEditing(view);
  ClearSelCells(view);
  m_curCell = cell;
  AddSelCell(view, cell, false);
}

void CTableFrame::EndCurrentEditing(CEditView* view) {
  if (m_curCell == nullptr || !m_curCell->IsActive()) return;
  m_curCell->SetActive(view, false);
  if (view != nullptr) {
    view->HideCaret();
    view->InvalidateObj(m_curCell, false);
  }
}

void CTableFrame::StartEditingCurrent(CEditView* view) {
  // Scrolling comes before the test, so a cell that refuses input is also brought into view; it
  // stays current and selected, without a caret.
  if (view != nullptr) view->EnsureVisible(nullptr);
  if (m_curCell == nullptr || CellRefusesInput(view, m_curCell)) {
    if (view != nullptr) view->HideCaret();
    return;
  }
  m_curCell->SetActive(view, true);
  m_curCell->SetCaretPos(m_curCell->GetEndPos());
  m_curCell->Relayout(view, 0, false);
  m_curCell->UpdateCaret(view);
}

void CTableFrame::NextCell(CEditView* view) {
  if (m_curCell == nullptr) return;
  CTableCell* cell = m_curCell;
  // Steps in reading order until a cell without a lock is found. If no further cell exists, the
  // walk keeps the last one reached, and if that is still the current cell, nothing moves.
  do {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, false);
    CTableRC* band = GetRow(row);
    CTableCell* candidate = band != nullptr ? band->GetNextCell(cell) : nullptr;
    // After the end of a row, positions 0 to 10 of the next row are tried, then those of the row
    // after it. A position can be empty where a cell merged from above covers it: if (2, 0) has no
    // cell, (2, 1) is tried next.
    for (int skip = 1; candidate == nullptr && skip <= 2; ++skip) {
      for (int k = 0; k <= 10 && candidate == nullptr; ++k) candidate = GetCell(row + skip, k);
    }
    if (candidate == nullptr) break;
    cell = candidate;
  } while (cell->GetLock() != 0 && cell != GetLastRow()->GetLastCell());
  if (cell == m_curCell) return;
  MakeOnlySelected(view, cell);
  StartEditingCurrent(view);
}

void CTableFrame::PrevCell(CEditView* view) {
  if (m_curCell == nullptr) return;
  CTableCell* cell = m_curCell;
  do {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, false);
    CTableCell* candidate = nullptr;
    // From the first column the walk goes to the last cell of the row above. In row 0 there is
    // none, so the move ends where it stands.
    if (column == 0) {
      candidate = GetRow(row - 1) != nullptr ? GetRow(row - 1)->GetLastCell() : nullptr;
    } else if (CTableRC* band = GetRow(row)) {
      candidate = band->GetPrevCell(cell);
    }
    if (candidate == nullptr) break;
    cell = candidate;
  } while (cell->GetLock() != 0 && cell != GetRow(0)->GetFirstCell());
  if (cell == m_curCell) return;
  MakeOnlySelected(view, cell);
  StartEditingCurrent(view);
}

// A move that makes a cell current and the only one selected; with `unlessSelected` nothing happens when the
// cell is selected already. The view scrolls to the cell.
void CTableFrame::GoToCell(CEditView* view, CTableCell* cell, bool unlessSelected) {
  if (cell == nullptr || (unlessSelected && IsCellSelected(cell))) return;
  // Unlike NextCell and PrevCell, these moves do not start editing in the cell they reach.
  MakeOnlySelected(view, cell);
  if (view != nullptr) {
    view->InvalidateObj(cell, false);
    view->EnsureVisible(nullptr);
  }
}

void CTableFrame::GoTableStart(CEditView* view) { GoToCell(view, GetCell(0, 0), false); }

void CTableFrame::GoTableEnd(CEditView* view) {
  if (GetLastRow() != nullptr) GoToCell(view, GetLastRow()->GetLastCell(), false);
}

void CTableFrame::GoRowStart(CEditView* view) {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  // The cell that starts the row; none when a cell merged from above covers its first column.
  if (GetRow(row) != nullptr) GoToCell(view, GetCell(row, 0), true);
}

void CTableFrame::GoRowEnd(CEditView* view) {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  if (GetRow(row) != nullptr) GoToCell(view, GetRow(row)->GetLastCell(), true);
}

void CTableFrame::GoColStart(CEditView* view) {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  // Takes the first cell of the column's own band, not grid position (0, column), whereas
  // GoRowStart asks for position (row, 0).
  if (GetCol(column) != nullptr) GoToCell(view, GetCol(column)->GetFirstCell(), true);
}

void CTableFrame::GoColEnd(CEditView* view) {
  int row = -1, column = -1;
  GetCellRowCol(m_curCell, row, column, false);
  if (GetCol(column) != nullptr) GoToCell(view, GetCol(column)->GetLastCell(), true);
}

}  // namespace pellon

#include "platform/text/ByteString.h"

namespace pellon {

// ---- cells by their variable names ----

CTableCell* CTableFrame::FindCellByName(const std::string& name) const {
  // The first match in the order of GetAllCells wins when several cells share a name.
  for (CTableCell* cell : GetAllCells()) {
    if (platform::EqualsNoCase(cell->GetObjName(), name)) return cell;
  }
  return nullptr;
}

CBasicObj* CTableFrame::FindObjByName(const std::string& name) {
  // The table's own name goes before a cell of the same name.
  if (platform::EqualsNoCase(GetObjName(), name)) return this;
  return FindCellByName(name);
}

void CTableFrame::CollectObjsByName(const std::string& name, CObArray& objects) {
  if (platform::EqualsNoCase(GetObjName(), name)) objects.push_back(this);
  // This word is compared with case, unlike the names. It collects the cells; the table itself
  // joins only by its own name.
  const bool all = name == "AllTextObj";
  for (CTableCell* cell : GetAllCells()) {
    if (all || platform::EqualsNoCase(cell->GetObjName(), name)) objects.push_back(cell);
  }
}

std::string CTableFrame::GetFieldValue(const std::string& name) {
  for (CTableCell* cell : GetAllCells()) {
    // An empty value counts as not found, so the search goes on to the next cell.
    std::string value = cell->GetFieldValue(name);
    if (!value.empty()) return value;
  }
  return {};
}

void CTableFrame::ExportFieldValues(CXmlDoc* xml) {
  for (CTableCell* cell : GetAllCells()) cell->ExportFieldValues(xml);
}

// Appends to the list without emptying it; a name shared by several cells appears once for each of
// them.
void CTableFrame::CollectCellVars(CStringArray* names) {
  if (names == nullptr) return;
  for (const CTableCell* cell : GetAllCells()) {
    if (!cell->GetObjName().empty()) names->push_back(cell->GetObjName());
  }
}

}  // namespace pellon
