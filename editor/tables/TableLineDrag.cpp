// Sizing a table by dragging its grid lines: the press grabs the row or column line under the pointer (with
// Shift, only the edge of the cell being edited), the moves show an inverted dotted line across the window, and
// the release moves the line with one undo step. The cursor over a table shows what a press would do.

#include <algorithm>

#include "editor/model/DrawTool.h"
#include "editor/model/Geometry.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

constexpr unsigned kShiftFlag = 4;
constexpr int kMinRowHeight = 12;
// The table's cursors (the control's cursor resources).
constexpr int kCursorCell = 183;
constexpr int kCursorRowLine = 198;
constexpr int kCursorColLine = 199;

// The kind says what a drag moves: 3 and 4 are the left and right line of the grabbed column, 1
// and 2 the top and bottom line of the row, and 6, 8, 7 and 9 are their Shift counterparts for the
// edited cell alone. A new kind has to join one of these two lists and kWholeLine.
bool IsColumnKind(int kind) { return kind == 3 || kind == 4 || kind == 6 || kind == 8; }
bool IsRowKind(int kind) { return kind == 1 || kind == 2 || kind == 7 || kind == 9; }

}  // namespace

CPoint CTableFrame::TableToClient(CEditView* view, CPoint point) const {
  LocalToClientPoint(view, this, point);
  return point;
}

// Drawing with R2_NOT inverts what is there, so a second call with the same m_trackPoint and
// m_dragKind takes the line away again. A change of either while the line shows must therefore
// come between an erasing and a drawing call.
void CTableFrame::ToggleDragFeedback(CEditView* view) {
  if (view == nullptr) return;
  const CPoint at = TableToClient(view, m_trackPoint);
  const CRect client = view->GetClientRectPixels();
  CDC dc(view->Overlay());
  dc.SetROP2(platform::R2_NOT);
  dc.SelectObject(platform::Pen(platform::PS_DOT, 1, 0));
  if (IsColumnKind(m_dragKind)) {
    dc.MoveTo(at.x, client.top);
    dc.LineTo(at.x, client.bottom);
  } else {
    dc.MoveTo(client.left, at.y);
    dc.LineTo(client.right, at.y);
  }
}

bool CTableFrame::BeginLineDrag(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr || ProtectionType(view) != 0 || m_selCells.size() > 1 || GetLock() != 0) return false;
  const bool editing = m_curCell != nullptr && m_curCell->IsActive();
  int kind = 0;
  bool shiftEdge = false;
  if (CTableCell* cell = HitColLine(view, x, y, kind, shiftEdge)) {
    // Shift counts only while a cell is being edited and the hit test reports its edge; otherwise
    // the press grabs the whole line, as it would without Shift.
    const bool shift = (flags & kShiftFlag) != 0 && editing && shiftEdge;
    const CRect r = shift ? m_curCell->GetRect() : cell->GetRect();
    int lineX = 0;
    if (kind == 4) {
      m_dragKind = shift ? 8 : 4;
      lineX = r.right;
      m_dragLimit = r.left + (shift ? m_curCell : cell)->GetMinExtent();
    } else if (shift) {
      GetCellRowCol(m_curCell, m_dragRow, m_dragCol, false);
      // Probes one unit left of the edited cell at half its height: a cell with left 100, top 20
      // and bottom 60 probes (99, 40). The neighbour found there sets the limit, and without one
      // there is nothing to shrink, so no drag starts.
      const CTableCell* left = CellFromPoint(view, r.left - 1, (r.top + r.bottom) / 2);
      if (left == nullptr) return false;
      m_dragKind = 6;
      lineX = r.left;
      m_dragLimit = left->GetLeft() + left->GetMinExtent();
    } else {
      // This path does not set m_dragCol itself and relies on the value the hit test left. The
      // line is the left side of that column, so the column before it is the one that must keep
      // its minimum width.
      const CTableRC* before = GetCol(m_dragCol - 1);
      if (before == nullptr) return false;
      m_dragKind = 3;
      lineX = r.left;
      m_dragLimit = before->GetLeft() + before->GetMinExtent();
    }
    m_dragStart = CPoint(x, y);
    m_dragLine = lineX;
    m_trackPoint = CPoint(lineX, y);
    ToggleDragFeedback(view);
    return true;
  }
  CTableCell* cell = HitRowLine(view, x, y, kind, shiftEdge);
  if (cell == nullptr) return false;
  const bool shift = (flags & kShiftFlag) != 0 && editing && shiftEdge;
  const CRect r = shift ? m_curCell->GetRect() : cell->GetRect();
  int lineY = 0;
  if (kind == 2) {
    m_dragKind = shift ? 9 : 2;
    lineY = r.bottom;
    // A row with its top at 40 and its bottom at 70 lets the line rise to 52 at most.
    m_dragLimit = r.top + kMinRowHeight;
  } else {
    if (shift) GetCellRowCol(m_curCell, m_dragRow, m_dragCol, false);
    const CTableRC* above = GetRow(m_dragRow - 1);
    if (above == nullptr) {
      m_dragKind = 0;
      return false;
    }
    m_dragKind = shift ? 7 : 1;
    lineY = r.top;
    m_dragLimit = above->GetTop() + kMinRowHeight;
  }
  m_dragStart = CPoint(x, y);
  m_dragLine = lineY;
  m_trackPoint = CPoint(x, lineY);
  ToggleDragFeedback(view);
  return true;
}

// The line moved by the pointer's offset, never past the smallest size of the row or column before it, nor
// past the table's far edge.
int CTableFrame::LinePlace(int offset) const {
  const int far = IsColumnKind(m_dragKind) ? m_rect.Width() : m_rect.Height();
  // With the line at 100, the limit at 40 and a table 300 wide, an offset of -80 gives 40 and one
  // of +250 gives 300. The inner max keeps the upper bound from falling below the lower one, for
  // which std::clamp is undefined.
  return std::clamp(m_dragLine + offset, m_dragLimit, std::max(m_dragLimit, far));
}

bool CTableFrame::TrackLineDrag(CEditView* view, int x, int y) {
  if (GetLock() != 0 || !IsLineDragging()) return false;
  ToggleDragFeedback(view);
  if (IsColumnKind(m_dragKind)) {
    // The offset is measured from the press, not from the last move, so overshooting a limit and
    // coming back does not shift the line against the pointer.
    m_trackPoint.x = LinePlace(x - m_dragStart.x);
  } else {
    m_trackPoint.y = LinePlace(y - m_dragStart.y);
  }
  ToggleDragFeedback(view);
  return true;
}

bool CTableFrame::EndLineDrag(CEditView* view, int x, int y) {
  if (GetLock() != 0 || !IsLineDragging()) {
    m_dragKind = 0;
    return false;
  }
  ToggleDragFeedback(view);
  // The line's new place, kept inside the limits the press set.
  const int dx = IsColumnKind(m_dragKind) ? LinePlace(x - m_dragStart.x) - m_dragLine : 0;
  const int dy = IsRowKind(m_dragKind) ? LinePlace(y - m_dragStart.y) - m_dragLine : 0;
  std::vector<CTableCell*> cells;
  CollectCells(cells);
  std::vector<CRect> before;
  CollectCellRects(before);
  if (m_dragKind >= 6 && m_curCell != nullptr) {
    const CRect r = m_curCell->GetRect();
    bool moved = false;
    switch (m_dragKind) {
      case 6: moved = MoveVLineSegment(view, r.left, r.top, r.bottom - 1, dx); break;
      case 8: moved = MoveVLineSegment(view, r.right, r.top, r.bottom - 1, dx); break;
      case 7: moved = MoveHLineSegment(view, r.left, r.top, r.right - 1, dy); break;
      default: moved = MoveHLineSegment(view, r.left, r.bottom, r.right - 1, dy); break;
    }
    if (moved) {
      m_dragKind = 0;
      Repaint(view);
      RebuildGrid();
      std::vector<CRect> after;
      CollectCellRects(after);
      if (view != nullptr) AddTableRowsUndo(view->UndoManager(), 2, 1, cells, before, after);
      Repaint(view);
      return true;
    }
    // The segment did not move, so the drag falls back to the whole line: 6 becomes 3, 7 becomes
    // 1, 8 becomes 4 and 9 becomes 2. Row and column are then taken from the edited cell.
    static constexpr int kWholeLine[] = {0, 0, 0, 0, 0, 0, 3, 1, 4, 2};
    m_dragKind = kWholeLine[m_dragKind];
    GetCellRowCol(m_curCell, m_dragRow, m_dragCol, false);
  }
  bool changed = false;
  auto resizeColumn = [&](int column) {
    if (GetCol(column) == nullptr || dx == 0) return;
    if (SetColsWidth(view, column, column, GetColWidth(column) + dx) != 0) {
      changed = true;
      // The undo record holds the opposite step, so a column widened by 30 is stored with -30. It
      // is added only after SetColsWidth reports a change, so a refused resize leaves no undo
      // step.
      if (view != nullptr) AddColWidthUndo(view->UndoManager(), 2, column, -dx);
    }
  };
  auto resizeRow = [&](int row) {
    if (GetRow(row) == nullptr || dy == 0) return;
    if (SetRowsHeight(view, row, row, GetRowHeight(row) + dy) != 0) {
      changed = true;
      if (view != nullptr) AddRowHeightUndo(view->UndoManager(), 2, row, -dy);
    }
  };
  switch (m_dragKind) {
    case 4: resizeColumn(m_dragCol); break;
    // A left line is moved by resizing the column before it, which column 0 does not have.
    case 3: if (m_dragCol > 0) resizeColumn(m_dragCol - 1); break;
    case 1: if (m_dragRow > 0) resizeRow(m_dragRow - 1); break;
    case 2: resizeRow(m_dragRow); break;
    // A Shift kind also ends here when there is no current cell, because the block that translates
    // it is then skipped.
    default: m_dragKind = 0; return false;
  }
  RebuildGrid();
  m_dragKind = 0;
  Repaint(view);
  if (m_curCell != nullptr && m_curCell->IsActive()) m_curCell->UpdateCaret(view);
  return changed;
}

void CTableFrame::ChooseCursor(CEditView* view, int x, int y) {
  if (m_curCell == nullptr || m_lineToolMode != 0 || IsLineDragging()) return;
  int kind = 0;
  bool shiftEdge = false;
  const bool sizable = m_selCells.size() == 1 && GetLock() == 0 && ProtectionType(view) == 0;
  int cursor = kCursorCell;
  if (sizable && HitRowLine(view, x, y, kind, shiftEdge) != nullptr) {
    cursor = kCursorRowLine;
  } else if (sizable && HitColLine(view, x, y, kind, shiftEdge) != nullptr) {
    cursor = kCursorColLine;
  } else if (const CTableCell* cell = CellFromPoint(view, x, y);
             cell != nullptr && (cell->m_cellKind == CTableCell::kKindCheckBox || cell->m_cellKind == CTableCell::kKindRadio)) {
    // This test comes last in the chain, so near a line that can be dragged a check box or radio
    // cell still shows the line cursor.
    cursor = kToolCursorArrow;
  }
  ToolState().cursor = cursor;
}

}  // namespace pellon
