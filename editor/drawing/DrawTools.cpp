// The shape, polyline and pen tools, and the static drawing tools of the control.

#include "editor/drawing/DrawTools.h"

#include <memory>

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Rectangle.h"
#include "editor/text/Button.h"
#include "editor/model/TablePage.h"
#include "editor/text/TextFrame.h"
#include "editor/model/EditView.h"
#include "editor/text/UndoInsertObj.h"

namespace pellon {

namespace {

CDrawRect* MakeDrawRect(CPellonData* document, const CRect& rect, int kind) {
  auto* shape = new CDrawRect(document, rect);
  shape->m_kind = kind;
  return shape;
}

// Removes an object from the current page and deletes it.
void DropObject(CEditView* view, CBasicObj* object) {
  // The selection is emptied first, since it could otherwise keep a pointer to the object that the
  // page deletes next.
  view->SelectObj(nullptr, false);
  if (CTablePage* page = view->GetCurPage()) page->RemoveObject(view, object, true);
}

}  // namespace

// ---- shapes ----

CBasicObj* CRectTool::CreateObject(CEditView* view, CPoint point) const {
  CPellonData* document = view->GetDocument();
  // The new object starts as an empty rectangle at the press; the drag that follows gives it its
  // size.
  const CRect at(point.x, point.y, point.x, point.y);
  switch (m_id) {
    case 1: return new CArrowLine(document, at, nullptr);
    case 2: return new CRectangle(document, at);
    case 3: return MakeDrawRect(document, at, 1);
    case 4: return MakeDrawRect(document, at, 2);
    case 8: {
      auto* frame = new CTextFrame(document, at);
      frame->SetLineStyle(view, 0, 0);
      return frame;
    }
    case 10: {
      auto* button = new TButton(document, at.left, at.top, at.right, at.bottom);
      button->SetLineSpace(view, 10);
      button->SetVerAlignment(view, 1);
      return button;
    }
    case 11: return new CCircle(document, point.x, point.y, 1, nullptr);
    case 12: {
      auto* frame = new CTextFrame(document, at, "1");
      frame->SetShape(view, 2);
      return frame;
    }
    case 16: return new COutCirPoly(document, point.x, point.y, 1, GetPolygonSides(), 0.0f, nullptr);
    // These ids run parallel to the kinds of CDrawRect: 17 gives kind 4, the cross, and 23 gives
    // kind 10, the pyramid. Neither numbering can change alone.
    case 17: case 18: case 19: case 20: case 21: case 22: case 23:
      return MakeDrawRect(document, at, m_id - 13);
    default: return nullptr;
  }
}

void CRectTool::OnLButtonDown(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  // Calls the CDrawTool handler and not that of CSelectTool, whose press would act on the object
  // already under the pointer.
  CDrawTool::OnLButtonDown(view, flags, point);
  CBasicObj* object = CreateObject(view, point);
  if (object == nullptr) return;
  view->AddObjToCurPage(object);
  view->SelectObj(object, false);
  ToolDragState& state = ToolState();
  state.downPoint = point;
  state.movePoint = point;
  // Makes the press look like a size drag of handle 5, the bottom-right one, already under way, so
  // that the inherited move and release code sizes the shape.
  state.dragMode = 3;
  state.dragHandle = 5;
}

void CRectTool::OnMouseMove(CEditView* view, unsigned flags, CPoint point) {
  ToolState().cursor = kToolCursorCross;
  CSelectTool::OnMouseMove(view, flags, point);
}

void CRectTool::OnLButtonUp(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  // downPoint still holds the press point, so a release at the same place means a plain click,
  // which drops the shape further down instead of leaving an empty one.
  if (point != state.downPoint && !view->Selection().empty()) {
    // Taken before the inherited release, which may change the selection.
    CBasicObj* created = view->Selection().back();
    // Drawn is one step, the insertion of the shape with its size: Undo takes it away (not only back to the
    // point it was pressed at), Redo brings it back as drawn.
    AddInsertObjUndo(view->UndoManager(), 2, view->Selection(), 1);
    // Off during the inherited release so that no resize record is filed beside the insertion; it
    // must come back on because the same tool object draws the next shape.
    m_recordResize = false;
    CSelectTool::OnLButtonUp(view, flags, point);
    m_recordResize = true;
    // The rectangle is read after the release, when the size is final. The shape then receives a
    // double click 10 units, or 1 mm, inside its top-left corner.
    const CRect r = created->GetRect();
    created->OnLButtonDblClk(view, 0, r.left + 10, r.top + 10);
    created->OnLButtonUp(view, 0, r.left + 10, r.top + 10);
    return;
  }
  if (!view->Selection().empty()) DropObject(view, view->Selection().back());
  state.dragMode = 0;
  CDrawTool::OnLButtonUp(view, flags, point);
}

// ---- polylines, polygons and curves ----

void CPolyLineTool::FinishAtFirstPoint(CEditView* view) {
  // Needs a non-null m_object. After clicks at A, B and A again the points are A, B and the moving
  // one, so two remain and the line is kept; clicking A twice leaves one point and the object
  // goes.
  ToolDragState& state = ToolState();
  if (state.capture == view) state.capture = nullptr;
  auto* line = m_object;
  // Forgotten before DropObject can delete the line, so the tool holds no dead pointer.
  m_object = nullptr;
  line->RemoveLastPoint();
  if (line->Points().size() >= 2) {
    line->RecalcBounds(view);
    view->InvalidateObj(line, true);
    // A line closed at its first vertex is drawn like one finished by a double click: Undo takes it away.
    AddInsertObjUndo(view->UndoManager(), 2, CObArray{line}, 1);
  } else {
    DropObject(view, line);
  }
  state.dragMode = 0;
  BackToSelectTool(view);
}

void CPolyLineTool::OnLButtonDown(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  CDrawTool::OnLButtonDown(view, flags, point);
  ToolDragState& state = ToolState();
  if (m_object == nullptr) {
    auto* line = new CPolyLine(view->GetDocument(), CRect(point.x, point.y, point.x, point.y), nullptr);
    line->m_kind = m_id == 14 ? CPolyLine::kClosed : m_id == 15 ? CPolyLine::kCurve : CPolyLine::kOpen;
    view->AddObjToCurPage(line);
    view->SelectObj(line, false);
    line->AddPoint(point, view);
    m_object = line;
  } else if (!m_object->Points().empty() && m_object->Points().front() == point) {
    FinishAtFirstPoint(view);
    return;
  }
  // Adds the moving end of the next segment; the previous moving end stays behind as the vertex
  // just clicked. The extra unit in x keeps the new point from repeating that vertex, as a
  // repeated point is not added.
  m_object->AddPoint(CPoint(point.x + 1, point.y), view);
  state.dragMode = 3;
  // The handle count is also the number of the last point's handle, the one OnMouseMove drags.
  state.dragHandle = m_object->GetHandleCount();
  state.movePoint = CPoint(point.x + 1, point.y);
}

void CPolyLineTool::OnMouseMove(CEditView* view, unsigned, CPoint point) {
  ToolState().cursor = kToolCursorCross;
  if (m_object != nullptr) m_object->MoveHandleTo(ToolState().dragHandle, point.x, point.y, view);
}

void CPolyLineTool::OnLButtonDblClk(CEditView* view, unsigned, CPoint) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  if (state.capture == view) state.capture = nullptr;
  if (m_object != nullptr) {
    // The press before the double click left a moving end that must go. With two points, removing
    // one would leave no line, so both stay.
    if (m_object->Points().size() > 2) {
      m_object->RemoveLastPoint();
      --state.dragHandle;
      m_object->RecalcBounds(view);
      view->InvalidateObj(m_object, true);
    }
    AddInsertObjUndo(view->UndoManager(), 2, view->Selection(), 1);
  }
  m_object = nullptr;
  state.dragMode = 0;
  BackToSelectTool(view);
}

void CPolyLineTool::Cancel() {
  CDrawTool::Cancel();
  // Only the tool's pointer is cleared here; the line belongs to its page.
  m_object = nullptr;
}

// ---- pens ----

void CSignLineTool::OnLButtonDown(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  CDrawTool::OnLButtonDown(view, flags, point);
  if (m_object == nullptr) {
    auto* stroke = new CSignLine(view->GetDocument(), CRect(point.x, point.y, point.x, point.y), nullptr);
    if (m_id == 26) stroke->m_smooth = 0;
    // The stroke takes the pen colour and width set at the moment it starts.
    stroke->SetLineColor(view, GetPenColor(), 0);
    stroke->SetLineWidth(view, GetPenWidth(), 0);
    view->AddObjToCurPage(stroke);
    view->SelectObj(stroke, false);
    stroke->AddPoint(point, view);
    stroke->AddPoint(point, view);  // a repeated point is not added: the stroke starts with one
    m_object = stroke;
  } else if (!m_object->Points().empty() && m_object->Points().front() == point) {
    FinishAtFirstPoint(view);
    return;
  } else {
    m_object->AddPoint(point, view);
  }
  ToolDragState& state = ToolState();
  state.dragMode = 3;
  state.dragHandle = m_object->GetHandleCount();
  state.movePoint = point;
}

void CSignLineTool::OnMouseMove(CEditView* view, unsigned flags, CPoint point) {
  ToolState().cursor = kToolCursorPen;
  // Moves without the left button add no points, so the stroke grows only while the pen is down.
  if ((flags & kMkLButton) == 0 || m_object == nullptr) return;
  m_object->AddPoint(point, view);
  view->InvalidateObj(m_object, false);
  ToolState().dragHandle = m_object->GetHandleCount();
  ToolState().movePoint = point;
}

void CSignLineTool::OnLButtonUp(CEditView* view, unsigned, CPoint) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  if (state.capture == view) state.capture = nullptr;
  if (m_object != nullptr) {
    // The view never selects a stroke: the record names the stroke itself, so that Undo takes it away.
    AddInsertObjUndo(view->UndoManager(), 2, CObArray{m_object}, 1);
    // Ends the stroke but not the tool: with no BackToSelectTool here, the next press starts a new
    // stroke.
    m_object = nullptr;
  }
  state.dragMode = 0;
}

void CSignLineTool::OnLButtonDblClk(CEditView* view, unsigned, CPoint) {
  // No stroke is recorded here, since the release handler files it.
  BackToSelectTool(view);
  if (ToolState().capture == view) ToolState().capture = nullptr;
}

// ---- the static tools ----

void RegisterDrawingTools() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Tools register themselves when constructed, so the order of these declarations is the order of
  // registration, and static storage keeps them alive until the program ends. Each CRectTool id
  // here has its case in CreateObject; a new one needs both.
  static CSelectTool select(0);
  static CRectTool line(1), rectangle(2), button(10), roundRect(3), ellipse(4);
  static CRectTool textFrame(8);
  static CRectTool circle(11), textCircle(12);
  static CPolyLineTool polyline(13), polygon(14), curve(15);
  static CRectTool regular(16), cross(17), star5(18), star4(19), cylinder(20), cube(21), cone(22), pyramid(23);
  static CSignLineTool pen(25), polyPen(26);
}

}  // namespace pellon
