// The table's two line tools of the mouse. Drawing a straight line across cells splits the cells it crosses
// along it; a slanting line inside one cell becomes a diagonal line object of that cell, snapped to the cell's
// corners and edges. Erasing a line hides the borders along it. Both show the line being drawn inverted.

#include <algorithm>
#include <cmath>

#include "editor/model/DrawTool.h"
#include "editor/drawing/Line.h"
#include "editor/model/Geometry.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"
#include "editor/text/UndoInsertObj.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

constexpr unsigned kLeftButton = 1;
constexpr int kModeDraw = 1;
constexpr int kModeErase = 2;
constexpr int kCursorPencil = 200;
constexpr int kCursorEraser = 394;
constexpr int kNoLine = 5;

// The result is rounded to whole units, so the tests "<= 5" and ">= 6" leave no gap: offsets (3,
// 4) give 5 and count as short, while (4, 4) give 5.66, rounded to 6, and count as long.
int Distance(CPoint a, CPoint b) {
  return static_cast<int>(std::lround(std::hypot(double(a.x - b.x), double(a.y - b.y))));
}

// Both offsets must exceed 6: (7, 40) slants, (6, 40) does not.
bool IsDiagonal(CPoint from, CPoint to) { return std::abs(from.x - to.x) > 6 && std::abs(from.y - to.y) > 6; }

}  // namespace

// Turns the raw drag into the line to be drawn or erased. The feedback and the release both use
// it, so the user sees the line that will be applied. A slanting draw inside one cell snaps to
// that cell, another drag of 5 or less keeps its raw ends, and a longer one becomes straight along
// its larger offset, horizontal when the two are equal.
void CTableFrame::ToolLineTo(CPoint point, CPoint& from, CPoint& to) const {
  const CPoint s = m_toolStart;
  from = s;
  to = point;
  if (point == s) return;
  const CTableCell* cell = CellFromPoint(nullptr, s.x, s.y);
  if (m_lineToolMode == kModeDraw && IsDiagonal(s, point) && cell != nullptr &&
      cell == CellFromPoint(nullptr, point.x, point.y)) {
    const CRect r = cell->GetRect();
    from = GetNearestAnchor(r.left, r.top, r.right, r.bottom, s.x, s.y);
    to = GetDiagonalEndPoint(r.left, r.top, r.right, r.bottom, from.x, from.y, point.x, point.y);
    return;
  }
  if (Distance(s, point) <= 5) return;
  CPoint start;
  CPoint end;
  if (std::abs(point.x - s.x) < std::abs(point.y - s.y)) {
    // For a drag from (50, 20) to (58, 90) that ends in another cell, 8 is less than 70, so the
    // span is sought at x 50 between y 20 and 90.
    GetVLineSpan(s.x, std::min(s.y, point.y), std::max(s.y, point.y), start, end);
  } else {
    GetHLineSpan(std::min(s.x, point.x), s.y, std::max(s.x, point.x), start, end);
  }
  from = start;
  to = end;
}

void CTableFrame::ToggleToolFeedback(CEditView* view, CPoint point) {
  if (view == nullptr) return;
  CPoint from;
  CPoint to;
  ToolLineTo(point, from, to);
  const CPoint a = TableToClient(view, from);
  const CPoint b = TableToClient(view, to);
  CDC dc(view->Overlay());
  dc.SetROP2(platform::R2_NOT);
  dc.SelectObject(platform::Pen(platform::PS_DOT, m_lineToolMode == kModeErase ? 4 : 1, 0));
  dc.MoveTo(a.x, a.y);
  // LineTo in GDI leaves out the end point, so a line of zero length would show nothing; it is
  // drawn one unit long instead.
  dc.LineTo(b.x == a.x && b.y == a.y ? b.x + 1 : b.x, b.y);
}

bool CTableFrame::BeginLineTool(CEditView* view, int x, int y) {
  if (m_lineToolMode != kModeDraw && m_lineToolMode != kModeErase) return false;
  // A document protected since the tool was armed takes no lines: the tool is put away.
  if (ProtectionType(view) != 0 || GetLock() != 0) {
    m_lineToolMode = 0;
    return false;
  }
  CPoint start(x, y);
  if (m_lineToolMode == kModeErase) {
    if (const CTableCell* cell = CellFromPoint(view, x, y)) {
      const CRect r = cell->GetRect();
      start = GetNearestCorner(r.left, r.top, r.right, r.bottom, x, y);
      const int w = m_rect.Width();
      const int h = m_rect.Height();
      // Keeps the start off the table's outer edge: in a table 300 wide, a corner at 300 becomes
      // 299 and one at 0 becomes 1.
      if (start.x == 0) start.x = 1;
      if (start.x == w) start.x = w - 1;
      if (start.y == 0) start.y = 1;
      if (start.y == h) start.y = h - 1;
    }
  }
  // Both points must be set before the feedback is drawn, because ToolLineTo measures from
  // m_toolStart and the first move erases the line at m_toolLast.
  m_toolStart = start;
  m_toolLast = start;
  ToolState().cursor = m_lineToolMode == kModeDraw ? kCursorPencil : kCursorEraser;
  ToggleToolFeedback(view, start);
  return true;
}

bool CTableFrame::TrackLineTool(CEditView* view, unsigned flags, int x, int y) {
  if (m_lineToolMode != kModeDraw && m_lineToolMode != kModeErase) return false;
  ToolState().cursor = m_lineToolMode == kModeDraw ? kCursorPencil : kCursorEraser;
  if ((flags & kLeftButton) == 0) return true;
  ToggleToolFeedback(view, m_toolLast);
  m_toolLast = CPoint(x, y);
  ToggleToolFeedback(view, m_toolLast);
  return true;
}

bool CTableFrame::EndLineTool(CEditView* view, int x, int y) {
  if (m_lineToolMode != kModeDraw && m_lineToolMode != kModeErase) return false;
  if (view != nullptr) view->Overlay().Clear();
  if (!IsActive()) return true;
  const CPoint release(x, y);
  if (m_lineToolMode == kModeDraw) {
    if (m_curCell != nullptr && view != nullptr) view->InvalidateObj(m_curCell, false);
    if (release == m_toolStart) return true;
    CPoint from;
    CPoint to;
    ToolLineTo(release, from, to);
    CTableCell* cell = CellFromPoint(view, m_toolStart.x, m_toolStart.y);
    // The slant is tested again on the snapped ends; if snapping has flattened the line, it goes
    // on to the splitting below.
    if (cell != nullptr && cell == CellFromPoint(view, release.x, release.y) && IsDiagonal(from, to)) {
      // A diagonal of one cell, in the cell's own coordinates.
      const CRect r = cell->GetRect();
      // In a cell at (100, 40), a line from (100, 40) to (180, 70) is stored as (0, 0, 80, 30).
      // The rectangle holds the ends in drawing order, so its right can be less than its left.
      auto* line = new CLine(nullptr, CRect(from.x - r.left, from.y - r.top, to.x - r.left, to.y - r.top), cell);
      cell->AddChild(line);
      MarkModified(view);
      if (view != nullptr) {
        AddInsertObjUndo(view->UndoManager(), 2, CObArray{line}, 1);
        view->InvalidateObj(cell, false);
      }
      return true;
    }
    if (Distance(m_toolStart, release) <= 5) return true;
    const std::vector<CTableCell*> before = GetAllCells();
    std::vector<CRect> rectsBefore;
    CollectCellRects(rectsBefore);
    std::vector<CTableCell*> created;
    if (from.x == to.x) {
      // The span is cut by one at both ends, y 40 to 120 becoming 41 to 119, which keeps it off
      // the grid lines where it starts and stops.
      SplitCellsOnVLine(view, from.x, std::min(from.y, to.y) + 1, std::max(from.y, to.y) - 1, &created);
    } else if (from.y == to.y) {
      SplitCellsOnHLine(view, std::min(from.x, to.x) + 1, from.y, std::max(from.x, to.x) - 1, &created);
    }
    if (!created.empty()) {
      RebuildGrid();
      RecordInsertion(view, before, rectsBefore, created);
      MarkModified(view);
    }
    Repaint(view);
    return true;
  }
  // Erasing: the borders that lie along the line are hidden.
  CPoint from = m_toolStart;
  CPoint to = release;
  if (Distance(m_toolStart, release) >= 6) ToolLineTo(release, from, to);
  const bool horizontal = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
  const int lo = horizontal ? std::min(from.x, to.x) : std::min(from.y, to.y);
  const int hi = horizontal ? std::max(from.x, to.x) : std::max(from.y, to.y);
  std::vector<CTableCell*> changed;
  for (CTableCell* cell : GetAllCells()) {
    const CRect r = cell->GetRect();
    // A cell counts when its edge lies within 2 of the line and its whole extent fits the line
    // with 1 to spare. For a line at y 80 from x 0 to 200, a cell with bottom 81 spanning 0 to 100
    // matches, and one spanning 150 to 250 does not. Only bottom and right edges are compared, so
    // a border is found through the cell above it or to its left.
    const bool along = horizontal ? std::abs(r.bottom - from.y) <= 2 && r.left >= lo - 1 && r.right <= hi + 1
                                  : std::abs(r.right - from.x) <= 2 && r.top >= lo - 1 && r.bottom <= hi + 1;
    if (along) changed.push_back(cell);
  }
  if (!changed.empty()) {
    // Recorded while the cells still have their old borders, as one step for all of them.
    if (view != nullptr) AddCellsUndo(view->UndoManager(), 2, changed, 1);
    for (CTableCell* cell : changed) {
      cell->SetLineStyle(view, kNoLine, horizontal ? CTableCell::kBottomBorder : CTableCell::kRightBorder);
    }
    MarkModified(view);
  }
  Repaint(view);
  return true;
}

}  // namespace pellon
