/*
 * Keeps the list of mouse tools and the drag state and settings they share, and gives the base
 * behaviour of a tool. Tools enter the list in their constructor and leave it in their destructor,
 * while FindTool first runs pending maker functions and then searches. A press gives the view the
 * capture, moves update the cursor and the auto-scroll timer, and the release undoes both and
 * makes the select tool current.
 */
#include "editor/model/DrawTool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/model/EditView.h"

namespace pellon {

namespace {

// Created on first use, inside the first tool's constructor. It is therefore complete before any
// static tool is, and is destroyed after them, so their destructors can still erase themselves.
std::vector<CDrawTool*>& Registry() {
  static std::vector<CDrawTool*> tools;
  return tools;
}

std::vector<void (*)()>& ToolMakers() {
  static std::vector<void (*)()> makers;
  return makers;
}

// Runs the tool makers added since the last call.
void MakeStaticTools() {
  static std::size_t made = 0;
  // The index advances before a maker is called, so a maker that itself calls FindTool does not
  // run a second time. Makers added later run at the next look-up.
  std::vector<void (*)()>& makers = ToolMakers();
  while (made < makers.size()) makers[made++]();
}

int g_currentShape = 0;
std::int16_t g_polygonSides = 5;
COLORREF g_penColor = 0;
std::int16_t g_penWidth = 2;
CSize g_pendingTable(0, 0);

// The page point in client pixels of the view (the current page's origin added).
CPoint ClientPointOf(CEditView* view, CPoint point) {
  view->MMToPixelPt(point);
  const CPoint origin = view->PageOrigin();
  return CPoint(point.x + origin.x, point.y + origin.y);
}

}  // namespace

ToolDragState& ToolState() {
  static ToolDragState state;
  return state;
}

CDrawTool::CDrawTool(int id) : m_id(id) { Registry().push_back(this); }

CDrawTool::~CDrawTool() { std::erase(Registry(), this); }

void CDrawTool::Reset() {
  // Clears the flag only; the signal that stops the timer comes from StopAutoScroll.
  m_timerRunning = false;
  ToolState().downPoint = CPoint();
  ToolState().lastPoint = CPoint();
  SetCurrentShape(0);
}

void CDrawTool::OnLButtonDown(CEditView* view, unsigned, CPoint point) {
  ToolDragState& state = ToolState();
  state.capture = view;
  state.downPoint = point;
  state.lastPoint = point;
}

void CDrawTool::OnRButtonDown(CEditView*, unsigned, CPoint) {}
void CDrawTool::OnLButtonDblClk(CEditView*, unsigned, CPoint) {}

void CDrawTool::OnLButtonUp(CEditView* view, unsigned, CPoint point) {
  ToolDragState& state = ToolState();
  if (state.capture == view) state.capture = nullptr;
  // Must come before the switch of tools, since the running flag belongs to this tool and the next
  // one would not know that the timer is on.
  StopAutoScroll(view);
  BackToSelectTool(view);
  state.downPoint = point;
}

void CDrawTool::OnMouseMove(CEditView* view, unsigned flags, CPoint point) {
  CheckAutoScroll(view, flags, point);
  ToolDragState& state = ToolState();
  state.lastPoint = point;
  if (state.capture != view || view == nullptr || state.dragMode == 1) {
    state.cursor = kToolCursorArrow;
  } else {
    state.cursor = (flags & kMkControl) != 0 ? kToolCursorCopy : kToolCursorMove;
  }
}

void CDrawTool::OnKeyDown(CEditView*, int, int, int) {}
void CDrawTool::OnChar(CEditView*, const std::string&, int, int) {}

void CDrawTool::Cancel() { SetCurrentShape(0); }

void CDrawTool::CheckAutoScroll(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr || (flags & kMkLButton) == 0) return;
  const CPoint client = ClientPointOf(view, point);
  const CRect area = view->GetClientRectPixels();
  const bool inside = client.x >= area.left && client.x < area.right && client.y >= area.top && client.y < area.bottom;
  // The signal is sent only when the state changes, not on each move. The right and bottom edges
  // count as outside, so in an area 800 wide x 799 is inside and x 800 arms the timer.
  if (inside && m_timerRunning) {
    StopAutoScroll(view);
  } else if (!inside && !m_timerRunning) {
    m_timerRunning = true;
    if (view->GetSignals().autoScrollTimer) view->GetSignals().autoScrollTimer(true);
  }
}

void CDrawTool::StopAutoScroll(CEditView* view) {
  if (!m_timerRunning) return;
  m_timerRunning = false;
  if (view != nullptr && view->GetSignals().autoScrollTimer) view->GetSignals().autoScrollTimer(false);
}

void CDrawTool::BackToSelectTool(CEditView* view) {
  SetCurrentShape(0);
  if (view != nullptr) view->SetCurTool(FindTool(kSelectToolId));
}

CDrawTool* CDrawTool::FindTool(int id) {
  MakeStaticTools();
  // With duplicate ids the tool registered first is found.
  for (CDrawTool* tool : Registry()) {
    if (tool->GetId() == id) return tool;
  }
  return nullptr;
}

void AddStaticToolMaker(void (*makeTools)()) { ToolMakers().push_back(makeTools); }

int GetCurrentShape() { return g_currentShape; }
void SetCurrentShape(int shape) { g_currentShape = shape; }

int GetPolygonSides() { return g_polygonSides; }
void SetPolygonSides(int sides) { g_polygonSides = static_cast<std::int16_t>(sides); }
COLORREF GetPenColor() { return g_penColor; }
void SetPenColor(COLORREF color) { g_penColor = color; }
int GetPenWidth() { return g_penWidth; }
void SetPenWidth(int width) { g_penWidth = static_cast<std::int16_t>(width); }
CSize GetPendingTableSize() { return g_pendingTable; }
// Columns go into cx, so 3 rows and 4 columns are stored as (4, 3).
void SetPendingTableSize(int rows, int columns) { g_pendingTable = CSize(columns, rows); }

}  // namespace pellon
