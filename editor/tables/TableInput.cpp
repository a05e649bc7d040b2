// A table being edited in the view: presses, drags and double clicks on its cells, typed text, the keys that
// move from cell to cell, and Shift with the arrows growing a block of selected cells.

#include <algorithm>

#include "editor/model/BasicObj.h"
#include "editor/model/ControlEvents.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/EditView.h"
#include "editor/model/ListText.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/tables/UndoTable.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoText.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

namespace {

// Bits tested in the flags passed to the mouse handlers, with the values of Windows' MK_LBUTTON,
// MK_SHIFT and MK_CONTROL. They combine: flags of 5 mean the left button held together with Shift.
constexpr unsigned kLeftButton = 1;
constexpr unsigned kShiftFlag = 4;
constexpr unsigned kCtrlFlag = 8;
// The protection type under which a cell with a formula refuses input. Dropping text is stricter:
// DropTextIntoCell turns down a target under any nonzero type.
constexpr int kProtectFormFill = 2;

// Used by the arrow keys: while this holds in an edited cell, the key goes to the cell even when
// the caret stands at the edge of its text.
bool HasEmbeddedSelection(const CTableCell* cell) { return !cell->SubSelection().empty(); }

// The bottom of a cell's last text row (cell-relative); 0 without rows.
const CTextRow* LastRowOf(const CTableCell* cell) {
  // Returns the row itself, not its bottom, and null for a cell without rows, so callers test it
  // before reading the bottom.
  return cell->GetRowCount() > 0 ? cell->GetRow(cell->GetRowCount() - 1) : nullptr;
}

}  // namespace

bool CTableFrame::CellRefusesInput(CEditView* view, const CTableCell* cell) const {
  // The null test has to come first, as the others read the cell. A lock refuses input under any
  // protection, a formula only under the form-fill type.
  return cell == nullptr || cell->GetLock() != 0 ||
         (!cell->GetFormula().empty() && ProtectionType(view) == kProtectFormFill);
}

// Returns false, changing nothing, when the current cell refuses input. A cell already being
// edited keeps its caret; only a newly activated one gets it at the start of the text.
bool CTableFrame::BeginEditingAtStart(CEditView* view) {
  if (CellRefusesInput(view, m_curCell)) return false;
  if (!m_curCell->IsActive()) {
    m_curCell->SetActive(view, true);
    m_curCell->SetCaretPos(0, 0, 0);
    m_curCell->Relayout(view, 0, false);
  }
  m_curCell->UpdateCaret(view);
  return true;
}

void CTableFrame::UpdateCaret(CEditView* view) {
  // The table, a current cell and that cell's own editing state must all be there; otherwise the
  // caret is left as it is.
  if (IsActive() && m_curCell != nullptr && m_curCell->IsActive()) m_curCell->UpdateCaret(view);
}

// ---- the mouse ----

void CTableFrame::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  // The point comes in the coordinates of m_rect, while cells and line tools take points relative
  // to the table's corner: with m_rect.left at 100, an x of 130 becomes a tx of 30.
  if (!m_rect.PtInRect(CPoint(x, y))) return;
  if (!IsActive()) SetActive(view, true);
  const int tx = x - m_rect.left;
  const int ty = y - m_rect.top;
  if (m_curCell == nullptr) m_curCell = CellFromPoint(view, tx, ty);
  // Line tools and line drags get the press before the cells do. When one of them takes it, the
  // selection stays as it was and no click event is fired.
  if (BeginLineTool(view, tx, ty) || BeginLineDrag(view, flags, tx, ty)) return;
  CTableCell* cell = CellFromPoint(view, tx, ty);
  if (cell == nullptr) return;
  CTableCell* previous = m_curCell;
  if ((flags & kShiftFlag) != 0) {
    // Shift on a selected cell takes it out of the selection, but only while others remain: the
    // size test leaves front() a cell to return. Shift on the only selected cell goes to the other
    // branch, so it stays selected.
    if (IsCellSelected(cell) && m_selCells.size() > 1) {
      RemoveSelCell(view, cell);
      m_curCell = m_selCells.front();
    } else {
      if (previous != cell) EndCurrentEditing(view);
      m_curCell = cell;
      AddSelCell(view, cell, false);
    }
    return;
  }
  // Passed over only when the cell is already both current and the single selected one. A second
  // click there therefore goes straight to the text and does not offer the list again.
  if (!(m_selCells.size() == 1 && m_selCells.front() == cell && previous == cell)) {
    if (previous != cell) EndCurrentEditing(view);
    ClearSelCells(view);
    AddSelCell(view, cell, false);
    m_curCell = cell;
    // A cell with a drop-down list offers it on the click that makes it current.
    cell->ShowPopMenuList(view);
  }
  m_curCell = cell;
  // The before event is fired for every cell that gets this far, locked ones included. A locked
  // cell without a formula returns below, so no after event follows for it.
  FireCellEvent(view, ocx::kEventBeforeClickCell, cell);
  // The cell works in table-relative points.
  if (!cell->GetFormula().empty()) {
    // The formula is tested before the lock, so a formula cell receives the press even when
    // locked, but it is not made active here.
    cell->OnLButtonDown(view, flags, tx, ty);
  } else if (cell->GetLock() != 0) {
    if (view != nullptr) view->HideCaret();
    return;
  } else {
    if (!cell->IsActive()) cell->SetActive(view, true);
    cell->OnLButtonDown(view, flags, tx, ty);
  }
  FireCellEvent(view, ocx::kEventAfterClickCell, cell);
}

void CTableFrame::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  const int tx = x - m_rect.left;
  const int ty = y - m_rect.top;
  // A running line drag follows the pointer also outside the table (it stops at its limits).
  if (TrackLineDrag(view, tx, ty)) return;
  if (!m_rect.PtInRect(CPoint(x, y))) return;
  if (TrackLineTool(view, flags, tx, ty)) return;
  if (m_curCell == nullptr) return;
  // The cell's rectangle is relative to the table, hence tx and ty and not x and y.
  const bool inCurrent = m_curCell->GetRect().PtInRect(CPoint(tx, ty));
  if (m_curCell->IsActive() && inCurrent && (flags & kLeftButton) != 0) {
    m_curCell->OnMouseMove(view, flags, tx, ty);
    return;
  }
  // Dragging selected text out of the cell: the drop happens at the release.
  if (m_curCell->IsActive() && m_curCell->m_dragging != 0) return;
  // With Shift down a drag selects no block; the move only updates the cursor, as it does with no
  // button held.
  if ((flags & kLeftButton) == 0 || (flags & kShiftFlag) != 0) {
    ChooseCursor(view, tx, ty);
    return;
  }
  // Dragging out of the current cell selects the block between it and the pointer.
  EndCurrentEditing(view);
  const CRect current = m_curCell->GetRect();
  CRect block;
  // The block always takes in the current cell's near edge and reaches to the pointer. For a cell
  // from 100 to 200, a tx of 50 gives 50 to 200 and a tx of 260 gives 100 to 260. The current cell
  // is not reassigned here, so it stays the fixed corner while the pointer moves.
  block.left = tx < current.left ? tx : current.left;
  block.right = tx < current.left ? current.right : tx;
  block.top = ty < current.top ? ty : current.top;
  block.bottom = ty < current.top ? current.bottom : ty;
  SelectCellsInRect(view, block);
  // The cell under the pointer comes into sight, so that a drag can go on past the window's edge.
  if (CTableCell* under = CellFromPoint(view, tx, ty); under != nullptr && view != nullptr) view->EnsureVisible(under);
}

void CTableFrame::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  const int tx = x - m_rect.left;
  const int ty = y - m_rect.top;
  // Line tools and line drags are finished before the test against m_rect, so that a release
  // outside the table still ends them.
  if (EndLineTool(view, tx, ty)) return;
  if (IsLineDragging()) {
    EndLineDrag(view, tx, ty);
    return;
  }
  if (!m_rect.PtInRect(CPoint(x, y)) || m_curCell == nullptr) return;
  if (!m_curCell->IsActive()) {
    ChooseCursor(view, tx, ty);
    return;
  }
  CTableCell* source = m_curCell;
  // The cell must be in a text drag and have a selection whose two ends differ; an empty range
  // would leave nothing to drop.
  const bool draggingText = source->m_dragging != 0 && source->HasTextSel() && !(source->GetSelAnchor() == source->GetCaret());
  // The dragged text is taken before the cell sees the release (which ends its selection).
  TextPos start;
  TextPos end;
  TextRowArray runs;
  if (draggingText) {
    source->GetSelRange(start, end, true);
    source->CopyRange(view, start, end, runs);
  }
  source->OnLButtonUp(view, flags, tx, ty);
  // A release inside the source cell has been dealt with by the cell itself just above; only one
  // outside it is a drop into another cell.
  if (draggingText && !source->GetRect().PtInRect(CPoint(tx, ty))) {
    DropTextIntoCell(view, flags, source, start, end, runs, tx, ty);
  }
  // Needed also when no drop took place or DropTextIntoCell returned early because the target
  // refused the text: the copied rows are then still in runs.
  DeleteRowArray(runs);
  // After a drop the current cell is the target, so m_curCell is read again here instead of using
  // source.
  m_curCell->UpdateCaret(view);
}

void CTableFrame::DropTextIntoCell(CEditView* view, unsigned flags, CTableCell* source, const TextPos& start,
                                   const TextPos& end, TextRowArray& runs, int x, int y) {
  // All refusals come before the first change, so a refused drop leaves source and target
  // untouched. Refused are the source itself and cells with children, a number format, a formula
  // or a lock.
  CTableCell* target = CellFromPoint(view, x, y);
  if (target == nullptr || target == source || !target->Children().empty() || target->GetNumberFormat() != nullptr ||
      !target->GetFormula().empty() || target->GetLock() != 0 || ProtectionType(view) != 0) {
    return;
  }
  const bool copy = (flags & kCtrlFlag) != 0;
  if (view != nullptr) {
    // Undo is recorded before either cell changes. A copy alters only the target; a move alters
    // both cells, so both go into the record.
    if (copy) {
      AddTextObjUndo(view->UndoManager(), 2, target);
    } else {
      AddTableUndo(view->UndoManager(), 2, source, target);
    }
  }
  if (!copy) {
    // The source's anchor and last caret could point into the removed text, so they are unset. The
    // caret goes to start, which lies before the removed range and stays valid.
    source->DeleteOffsetRange(view, source->PosToOffset(start), source->PosToOffset(end));
    source->SetSelAnchor(TextPos::Unset());
    source->SetLastCaret(TextPos::Unset());
    source->SetCaretRaw(start);
    source->Relayout(view, 0, false);
    if (view != nullptr) view->InvalidateObj(source, false);
  }
  EndCurrentEditing(view);
  // The text goes in at the character under the point and ends up selected there.
  const int at = target->GetRowCount() > 0 ? target->PosToOffset(target->HitTestPos(view, 0, x - target->GetLeft(), y - target->GetTop())) : 0;
  TextPos pos;
  target->OffsetToPos(std::max(at, 0), pos);
  const int length = target->InsertSentences(view, pos, runs);
  DeleteRowArray(runs);
  ClearSelCells(view);
  m_curCell = target;
  AddSelCell(view, target, false);
  target->SetActive(view, true);
  target->Relayout(view, 0, false);
  TextPos anchor;
  TextPos caret;
  // The positions are worked out only now, after the layout. With at 5 and 3 characters inserted,
  // the anchor goes to offset 5 and the caret to 8, which selects just the dropped text.
  target->OffsetToPos(std::max(at, 0), anchor);
  target->OffsetToPos(std::max(at, 0) + length, caret);
  target->SetSelAnchor(anchor);
  target->SetCaretPos(caret);
  MarkModified(view);
  if (view != nullptr) view->InvalidateObj(target, false);
}

void CTableFrame::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (!m_rect.PtInRect(CPoint(x, y))) return;
  const int tx = x - m_rect.left;
  const int ty = y - m_rect.top;
  CTableCell* cell = CellFromPoint(view, tx, ty);
  if (cell == nullptr) return;
  CTableCell* previous = m_curCell;
  // Taken before the table is activated further down, since the drop-down list depends on the
  // state before this double click.
  const bool wasActive = IsActive();
  if (previous != cell) EndCurrentEditing(view);
  m_curCell = cell;
  const bool toFormula = view != nullptr && view->HandCellToFormulaWindow(cell);
  if (!toFormula) {
    // A formula cell is not activated here, nor is one that refuses input, but both still get the
    // double click on the next line.
    if (!CellRefusesInput(view, cell) && cell->GetFormula().empty() && !cell->IsActive()) cell->SetActive(view, true);
    cell->OnLButtonDblClk(view, flags, tx, ty);
  }
  if (previous != cell) {
    ClearSelCells(view);
    AddSelCell(view, cell, false);
    // A double click into a table that was not being edited offers the cell's drop-down list instead.
    if (!wasActive && !toFormula && CountPipeItems(cell->m_attrib.PopMenu) >= 2) {
      // Undoes the activation made above, so that the list appears without text editing; the caret
      // update at the end is then skipped too.
      cell->SetActive(view, false);
      cell->ShowPopMenuList(view);
    }
  }
  m_lineToolMode = 0;
  if (!IsActive()) SetActive(view, true);
  if (cell->IsActive()) cell->UpdateCaret(view);
}

// ---- typing ----

void CTableFrame::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (!IsActive() || m_curCell == nullptr || text.empty()) return;
  if (m_selCells.size() > 1) {
    CTableCell* current = m_curCell;
    // A copy, because RemoveSelCell changes m_selCells while the loop runs. Typing goes into one
    // cell only, so a block is first reduced to the current cell.
    const std::vector<CTableCell*> selected = m_selCells;
    for (CTableCell* cell : selected) {
      if (cell != current) RemoveSelCell(view, cell);
    }
    AddSelCell(view, current, false);
  }
  // A cell not yet being edited gets its caret at the start, so the typed text goes in front of
  // what it already holds.
  if (!m_curCell->IsActive()) {
    if (!BeginEditingAtStart(view)) return;
  }
  m_curCell->InsertText(view, text, repeat, flags);
  const CTextRow* last = LastRowOf(m_curCell);
  // When the text outgrows the cell, the alignment is switched to 2. A tenth of the last row may
  // stick out first: in a cell 100 high with a last row 20 high, a bottom of 102 passes, while 105
  // gives 103 and switches. Nothing here switches it back when the text shrinks.
  if (m_curCell->GetRowCount() > 1 && last != nullptr &&
      last->GetBottom() - last->GetRect().Height() / 10 > m_curCell->GetRect().Height() &&
      m_curCell->GetVerAlignment() != 2) {
    m_curCell->SetVerAlignment(view, 2);
    m_curCell->Relayout(view, 0, false);
  }
  m_curCell->UpdateCaret(view);
}

// ---- keys ----

void CTableFrame::EnterKey(CEditView* view) {
  // The current cell must not be null; OnKeyDown has checked it. In an edited cell the setting
  // decides: at 0, the default, the cell gets the key, otherwise editing ends and the cell below
  // is next. A cell not being edited is opened for editing.
  if (m_curCell->IsActive()) {
    if (platform::ApplicationProfile().GetProfileInt("Settings", "JumeToNextCell", 0) == 0) {
      m_curCell->OnKeyDown(view, vk::kReturn, 1, 0);
      m_curCell->UpdateCaret(view);
      return;
    }
    EndCurrentEditing(view);
    MoveDown(view);
    return;
  }
  BeginEditingAtStart(view);
}

void CTableFrame::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  if (!IsActive() || m_curCell == nullptr) return;
  CTableCell* cell = m_curCell;
  const bool edited = cell->IsActive();
  switch (key) {
    case vk::kBack:
    case vk::kDelete:
      if (edited) {
        cell->OnKeyDown(view, key, repeat, flags);
        cell->UpdateCaret(view);
      } else {
        ClearSelCellContents(view);
      }
      return;
    case vk::kShift:
      if (edited) cell->OnKeyDown(view, key, repeat, flags);
      return;
    case vk::kReturn: {
      // Such a cell passes Enter on to the next cell down whether or not it was being edited,
      // ahead of the settings below.
      if (cell->m_enterDown != 0) {
        EndCurrentEditing(view);
        MoveDown(view);
        return;
      }
      const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
      const CTextRow* last = LastRowOf(cell);
      // Asks whether a bit more than half a row still fits below the text. With a row 20 high, 11
      // is added: in a cell 100 high a bottom of 80 leaves room, one of 90 does not. A cell
      // without rows counts as having no room.
      const bool room = last != nullptr &&
                        last->GetBottom() + last->GetRect().Height() * 55 / 100 < cell->GetRect().Height();
      // Only with a control whose GetUseInHis is set does a full cell send Enter to the next cell;
      // in the other cases EnterKey decides.
      if (control == nullptr || !control->GetUseInHis() || room) {
        EnterKey(view);
      } else {
        NextCell(view);
      }
      return;
    }
    case vk::kTab: NextCell(view); return;
    case vk::kHome:
    case vk::kEnd:
      if (edited) {
        cell->OnKeyDown(view, key, repeat, flags);
        cell->UpdateCaret(view);
      } else if (key == vk::kHome) {
        GoRowStart(view);
      } else {
        // End goes to the end of the current cell's text, whether or not it was being edited (Alt+End goes to
        // the last cell of the row): what is typed next follows the text.
        StartEditingCurrent(view);
      }
      return;
    case vk::kLeft:
    case vk::kRight: {
      const TextPos limit = key == vk::kLeft ? TextPos(0, 0, 0) : cell->GetEndPos();
      // Compared as offsets, so that two positions standing for the same place in the text count
      // as equal. An edited cell keeps the key until the caret reaches that limit; a cell not
      // being edited gives it up at once.
      const bool atLimit = cell->PosToOffset(cell->GetCaret()) == cell->PosToOffset(limit);
      if (edited && (!atLimit || HasEmbeddedSelection(cell))) {
        cell->OnKeyDown(view, key, repeat, flags);
        cell->UpdateCaret(view);
        return;
      }
      EndCurrentEditing(view);
      key == vk::kLeft ? PrevCell(view) : NextCell(view);
      return;
    }
    case vk::kUp:
    case vk::kDown: {
      const int rows = cell->GetRowCount();
      const int caretRow = cell->GetCaret().row;
      // With three rows, Up leaves the cell from row 0 and Down from row 2. A cell without rows is
      // at its edge in both directions.
      const bool atEdge = rows == 0 || (key == vk::kUp ? caretRow <= 0 : caretRow >= rows - 1);
      if (edited && (!atEdge || HasEmbeddedSelection(cell))) {
        cell->OnKeyDown(view, key, repeat, flags);
        cell->UpdateCaret(view);
        return;
      }
      EndCurrentEditing(view);
      key == vk::kUp ? MoveUp(view) : MoveDown(view);
      return;
    }
    default: return;
  }
}

// ---- up and down ----

void CTableFrame::MoveUp(CEditView* view) {
  // Walks up the column and, from its top cell, on to the bottom cell of the column to the left.
  // Locked cells are skipped, but the walk stops at cell (0, 0) or where no cell follows, so it
  // can end on a locked one.
  if (m_curCell == nullptr || m_curCell == GetCell(0, 0)) return;
  CTableCell* cell = m_curCell;
  do {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, false);
    const CTableRC* band = GetCol(column);
    if (band == nullptr) return;
    CTableCell* candidate = nullptr;
    if (band->IsFirstCell(cell)) {
      const CTableRC* left = GetCol(column - 1);
      candidate = left != nullptr ? left->GetLastCell() : nullptr;
    } else {
      candidate = band->GetPrevCell(cell);
    }
    if (candidate == nullptr) break;
    cell = candidate;
  } while (cell->GetLock() != 0 && cell != GetCell(0, 0));
  // No other cell was found, so the selection and the editing state are left alone.
  if (cell == m_curCell) return;
  MakeOnlySelected(view, cell);
  StartEditingCurrent(view);
}

void CTableFrame::MoveDown(CEditView* view) {
  const CTableRC* lastBand = GetLastCol();
  // The mirror of MoveUp: below the bottom cell of a column comes the top cell of the next one to
  // the right. The last cell of the last column is the end, and there the call does nothing.
  if (m_curCell == nullptr || lastBand == nullptr || lastBand->IsLastCell(m_curCell)) return;
  CTableCell* cell = m_curCell;
  do {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, false);
    const CTableRC* band = GetCol(column);
    if (band == nullptr) return;
    CTableCell* candidate = nullptr;
    if (band->IsLastCell(cell)) {
      const CTableRC* right = GetCol(column + 1);
      candidate = right != nullptr ? right->GetFirstCell() : nullptr;
    } else {
      candidate = band->GetNextCell(cell);
    }
    if (candidate == nullptr) break;
    cell = candidate;
  } while (cell->GetLock() != 0 && !lastBand->IsLastCell(cell));
  if (cell == m_curCell) return;
  MakeOnlySelected(view, cell);
  StartEditingCurrent(view);
}

// ---- growing the block of selected cells ----

namespace {

// Adds (or removes) a cell to the table's selection, the cells that left it drawn normally again.
void ToggleBlockCell(CTableFrame* table, CEditView* view, CTableCell* cell, bool add) {
  // A place in the block may have no cell; it is passed over so that callers need not test what
  // GetCell returned.
  if (cell == nullptr) return;
  if (add) {
    table->AddSelCell(view, cell, false);
  } else {
    table->RemoveSelCell(view, cell);
  }
}

}  // namespace

// The four directions work alike: an edited cell extends its text selection, otherwise the block
// of cells grows or shrinks by one step, given as a row and a column difference.
void CTableFrame::ExtendSelLeft(CEditView* view) {
  if (m_curCell == nullptr) return;
  if (m_curCell->IsActive()) {
    m_curCell->ExtendSelLeft(view);
    return;
  }
  ExtendBlockSel(view, 0, -1);
}

void CTableFrame::ExtendSelRight(CEditView* view) {
  if (m_curCell == nullptr) return;
  if (m_curCell->IsActive()) {
    m_curCell->ExtendSelRight(view);
    return;
  }
  ExtendBlockSel(view, 0, 1);
}

void CTableFrame::ExtendSelUp(CEditView* view) {
  if (m_curCell == nullptr) return;
  if (m_curCell->IsActive()) {
    m_curCell->ExtendSelUp(view);
    return;
  }
  ExtendBlockSel(view, -1, 0);
}

void CTableFrame::ExtendSelDown(CEditView* view) {
  if (m_curCell == nullptr) return;
  if (m_curCell->IsActive()) {
    m_curCell->ExtendSelDown(view);
    return;
  }
  ExtendBlockSel(view, 1, 0);
}

void CTableFrame::ExtendBlockSel(CEditView* view, int dr, int dc) {
  int r = -1, c = -1, ra = -1, ca = -1;
  GetCellRowCol(m_curCell, r, c, false);
  // The first selected cell is the fixed corner (ra, ca) and the current cell the moving one (r,
  // c). With nothing selected both are the current cell.
  GetCellRowCol(GetFirstSelCell() != nullptr ? GetFirstSelCell() : m_curCell, ra, ca, false);
  const int nr = r + dr, nc = c + dc;
  if (nr < 0 || nc < 0 || nr >= GetRowCount()) return;
  // The right end is checked against this row's own cell count. A step up or down to a place
  // without a cell is caught by the null test below.
  if (dc > 0) {
    const CTableRC* band = GetRow(r);
    if (band == nullptr || c >= band->GetCellCount() - 1) return;
  }
  CTableCell* next = GetCell(nr, nc);
  if (next == nullptr) return;
  // Moved only after every check, so a refused step changes nothing. From here on r and c still
  // hold the place that was left.
  m_curCell = next;
  // A step back toward the first selected cell unselects the line of cells it leaves; any other step selects
  // the line it reaches.
  const bool back = dr != 0 ? (ra - r) * dr > 0 : (ca - c) * dc > 0;
  // The line spans the block's whole width or height: with the corner in column 1 and the current
  // cell in column 3, a vertical step toggles columns 1 to 3.
  if (dr != 0) {
    for (int j = std::min(c, ca); j <= std::max(c, ca); ++j)
      ToggleBlockCell(this, view, back ? GetCell(r, j) : GetCell(nr, j), !back);
  } else {
    for (int i = std::min(r, ra); i <= std::max(r, ra); ++i)
      ToggleBlockCell(this, view, back ? GetCell(i, c) : GetCell(i, nc), !back);
  }
  if (view != nullptr) view->EnsureVisible(nullptr);
}

void CTableFrame::SelectAllText(CEditView* view) {
  // Selects the text while a cell is being edited, otherwise every cell of the table.
  if (m_curCell != nullptr && m_curCell->IsActive()) {
    m_curCell->SelectAllText(view);
    return;
  }
  SelectAllCells(view);
}

void CTableFrame::ExtendSelToTextStart(CEditView* view) {
  if (m_curCell == nullptr) return;
  // Passed to the current cell whether or not it is being edited, unlike the line versions below,
  // which fall back to moving between cells.
  m_curCell->ExtendSelToTextStart(view);
  if (view != nullptr) view->EnsureVisible(nullptr);
}

void CTableFrame::ExtendSelToTextEnd(CEditView* view) {
  if (m_curCell == nullptr) return;
  m_curCell->ExtendSelToTextEnd(view);
  if (view != nullptr) view->EnsureVisible(nullptr);
}

void CTableFrame::ExtendSelToLineStart(CEditView* view) {
  if (m_curCell != nullptr && m_curCell->IsActive()) {
    m_curCell->ExtendSelToLineStart(view);
    return;
  }
  // Outside text editing the target is the first cell of the whole table, not of the current row.
  CTableCell* first = GetCell(0, 0);
  GoToCell(view, first, true);
}

void CTableFrame::ExtendSelToLineEnd(CEditView* view) {
  if (m_curCell != nullptr && m_curCell->IsActive()) {
    m_curCell->ExtendSelToLineEnd(view);
    return;
  }
  const CTableRC* band = GetLastRow();
  // The column comes from the last row's own cell count, as rows can differ in length. Without a
  // last row GoToCell is given null.
  CTableCell* last = band != nullptr ? GetCell(GetRowCount() - 1, band->GetCellCount() - 1) : nullptr;
  GoToCell(view, last, true);
}

}  // namespace pellon
