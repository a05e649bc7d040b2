/*
 * Turns button presses, mouse moves and releases into selecting, moving, resizing or
 * band-selecting a container's children. A press stores the view as capture in the shared
 * ToolState() and settles m_mode. Mouse moves in a move or resize then redraw the feedback from
 * m_last to the new point, and the release applies the change, records undo and drops the capture.
 * Between drags m_mode rests at kBand, which without a capture means plain hovering. The release
 * works from the m_down, m_handle and m_sizeStart left by the press, so the handlers depend on
 * that order.
 */
#include "editor/drawing/ChildTracker.h"

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/PolyLine.h"

#include "editor/model/ControlOptions.h"
#include "editor/model/DrawTool.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/EditView.h"
#include "editor/text/Sentence.h"
#include "editor/text/UndoInsertObj.h"

namespace pellon {

namespace {

constexpr unsigned kShift = CDrawTool::kMkShift;
constexpr unsigned kCtrl = CDrawTool::kMkControl;

// The right and bottom edges lie outside, so of two boxes sharing an edge just one holds a point
// on it: a box from 0 to 100 holds x = 99 but not 100. Reversed edges are put in order first, or
// such a box would hold nothing.
bool Holds(const CBasicObj* object, CPoint point) {
  CRect r = object->GetBoundRect();
  r.NormalizeRect();
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// A child that rides in the container's text (its parent is a run) moves with the text, never by its grips.
bool RidesInText(const CBasicObj* object) {
  return object != nullptr && dynamic_cast<const CSentence*>(object->GetParent()) != nullptr;
}

// Yields 0 without a view or document, which OnLButtonDown reads as free to resize.
int ProtectionOf(const CEditView* view) {
  const CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document != nullptr ? document->GetProtectionType() : 0;
}

// The container's child under a point: what the container answers, else the topmost child whose box holds it.
CBasicObj* ChildAt(CBasicObj* container, CEditView* view, CPoint point) {
  if (CBasicObj* child = container->GetRowAtPoint(view, point)) return child;
  for (int i = container->GetChildCount() - 1; i >= 0; --i) {
    CBasicObj* child = container->GetChild(i);
    if (child != nullptr && Holds(child, point)) return child;
  }
  return nullptr;
}

}  // namespace

void CChildTracker::DrawFeedback(CEditView* view, CPoint at) {
  for (CBasicObj* child : CObArray(m_container->SubSelection())) {
    // A move is passed on as an offset from the press, a resize as the pointer's own position.
    if (m_mode == kMove) {
      child->DrawMoveFeedback(at.x - m_down.x, at.y - m_down.y, view);
    } else if (m_mode == kSize) {
      child->DrawResizeFeedback(m_handle, at.x, at.y, view);
    }
  }
}

void CChildTracker::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr || m_container == nullptr) return;
  const CPoint point(x, y);
  ToolState().capture = view;
  // kPress means undecided. The steps below are tried in turn: the single selected child, then a
  // child under the point, then the empty area.
  m_mode = kPress;
  const CObArray& selected = m_container->SubSelection();
  if (selected.size() == 1) {
    CBasicObj* child = selected.front();
    m_handle = child->HitTest(view, x, y, true);
    if (m_handle == 0) {
      if (Holds(child, point)) {
        child->OnLButtonDown(view, flags, x, y);
        // An active child keeps the press. m_mode stays kPress with m_handle 0, so OnMouseMove
        // goes on handing it the drag and the release changes no geometry here.
        if (child->IsActive()) return;
      }
    } else if (m_handle == 11 || m_handle == kBorderBandHit) {
      if (RidesInText(child)) {
        // Leaving with kPress and a non-zero m_handle makes the drag idle: OnMouseMove neither
        // forwards it nor draws feedback, and OnLButtonUp moves nothing.
        m_down = point;
        m_last = point;
        return;
      }
      child->UpdateSelection(view);
      m_mode = kMove;
    } else if (ProtectionOf(view) == 0) {
      m_mode = kSize;
      // Where the handle stands before the drag: some children follow the pointer while it is dragged.
      bool valid = true;
      m_sizeStart = child->GetHandle(view, m_handle, &valid);
    }
  }
  if (m_mode == kPress) {
    if (CBasicObj* child = ChildAt(m_container, view, point)) {
      m_mode = kMove;
      // A child already in the sub-selection leaves it untouched, so several children can be
      // dragged by pressing one of them.
      if (!m_container->IsChildSelected(child)) m_container->SelectChild(view, child, (flags & kShift) != 0);
      if ((flags & kCtrl) != 0) {
        // Duplication comes first, so the undo entry is built from the sub-selection as it stands
        // afterwards.
        m_container->DuplicateSelChildren(view);
        AddInsertObjUndo(view->UndoManager(), 2, m_container->SubSelection(), 1);
      }
      // Set before DrawFeedback, which subtracts it, so the first outline has offset (0, 0).
      m_down = point;
      DrawFeedback(view, point);
    }
  }
  if (m_mode == kPress) {
    if ((flags & kShift) == 0) m_container->SelectChild(view, nullptr, false);
    m_mode = kBand;
  }
  m_down = point;
  m_last = point;
}

void CChildTracker::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr || m_container == nullptr) return;
  const CPoint point(x, y);
  const CObArray& selected = m_container->SubSelection();
  ToolDragState& state = ToolState();
  if (state.capture == view) {
    if (selected.size() == 1 && m_handle == 0 && m_mode != kMove) {
      selected.front()->OnMouseMove(view, flags, x, y);
      if (selected.front()->IsActive()) {
        m_last = point;
        return;
      }
    }
    if (m_mode == kMove || m_mode == kSize) {
      // The first call repeats the outline at the old point to erase it, the second draws the new
      // one. That suits outlines drawn by inversion, as the round figures do with R2_NOT, and
      // needs m_last to be the point last drawn.
      DrawFeedback(view, m_last);
      DrawFeedback(view, point);
      if (m_mode == kSize && view->GetFirstSelObj() != nullptr) {
        state.cursor = selected.empty() ? kToolCursorArrow : selected.front()->GetHandleCursor(m_handle);
      } else if (m_mode == kMove) {
        state.cursor = (flags & kCtrl) != 0 ? kToolCursorCopy : kToolCursorMove;
      }
    }
  } else if (m_mode == kBand) {
    state.cursor = kToolCursorArrow;
    if (selected.size() == 1) {
      CBasicObj* child = selected.front();
      const int handle = child->HitTest(view, x, y, true);
      if (handle != 0) {
        state.cursor = child->GetHandleCursor(handle);
      } else if (Holds(child, point)) {
        child->OnMouseMove(view, flags, x, y);
        if (!child->IsActive()) state.cursor = kToolCursorInside;
      }
    }
  }
  m_last = point;
}

void CChildTracker::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr || m_container == nullptr) return;
  const CPoint point(x, y);
  ToolDragState& state = ToolState();
  if (state.capture == view) {
    view->Overlay().Clear();
    // A copy, so the undo entry lists the same children that were moved, whatever MoveBy does to
    // the sub-selection.
    const CObArray selected = m_container->SubSelection();
    if (m_mode == kBand) {
      CRect band(m_down.x, m_down.y, point.x, point.y);
      band.NormalizeRect();
      m_container->SelectChildrenInRect(view, band.left, band.top, band.right, band.bottom, true);
    } else if (m_mode == kMove) {
      // Undo gets the opposite offset: a press at (100, 50) and a release at (130, 40) move by
      // (30, -10) and record (-30, 10).
      const int dx = point.x - m_down.x;
      const int dy = point.y - m_down.y;
      for (CBasicObj* child : selected) child->MoveBy(view, dx, dy);
      view->UndoManager().AddMoveObjUndo(2, selected, -dx, -dy, 0, 0);
    } else if (m_mode == kSize && !selected.empty()) {
      CBasicObj* child = selected.front();
      const CRect before = child->GetRect();
      bool valid = true;
      // Called just to learn whether the handle exists; its starting point comes from the press,
      // since the child may have changed during the drag.
      child->GetHandle(view, m_handle, &valid);
      const CPoint handlePoint = m_sizeStart;
      // A circle, a polygon, a group or a cross is recorded as it was: no handle move gives back a radius taken
      // from a rounded point, a group's scale or a cross's arms.
      const auto* shape = dynamic_cast<const CDrawRect*>(child);
      const bool wholeState = dynamic_cast<CRoundFigure*>(child) != nullptr ||
                              dynamic_cast<CGroupObj*>(child) != nullptr ||
                              (shape != nullptr && shape->m_kind == CDrawRect::kCross && m_handle >= 1 &&
                               m_handle <= 8);
      const bool asItWas = wholeState && valid && handlePoint != point && child->GetLock() == 0;
      // The whole state must be recorded before MoveHandleTo alters the child.
      if (asItWas) view->UndoManager().AddObjPropUndo(2, CObArray{child});
      child->MoveHandleTo(m_handle, x, y, view);
      child->OnRectChanged(view, before.left, before.top, before.right, before.bottom);
      if (asItWas) {
        // recorded whole above
      } else if (dynamic_cast<CPointFigure*>(child) == nullptr) {
        // A child is given back its rectangle: its handles need not stand on its corners (a line's stand a
        // little inside it), so moving a handle back would not give the same rectangle.
        if (child->GetRect() != before) view->UndoManager().AddObjSizeUndo(2, CObArray{child}, {before});
      } else if (valid && handlePoint != point) {
        // Undo moves the handle back from where it ended (the child may hold it short of the release point).
        const CPoint ended = child->GetHandle(view, m_handle, &valid);
        // A handle that began at (200, 100), was released at (260, 100) and ended at (250, 100) is
        // recorded with (-50, 0), not (-60, 0).
        if (ended != handlePoint) {
          view->UndoManager().AddResizeObjUndo(2, CObArray{child}, m_handle, handlePoint.x - ended.x,
                                               handlePoint.y - ended.y, false);
        }
      }
    }
    CBasicObj* first = m_container->GetFirstSelChild();
    if (first != nullptr && first->IsActive()) first->UpdateCaret(view);
  }
  // Reads the sub-selection anew, since a band may just have changed it, and runs while the
  // capture still stands.
  if (m_container->SubSelection().size() == 1) m_container->SubSelection().front()->OnLButtonUp(view, flags, x, y);
  if (state.capture == view) state.capture = nullptr;
  m_mode = kBand;
}

void CChildTracker::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr || m_container == nullptr) return;
  if ((flags & kShift) != 0) {
    if (CBasicObj* child = ChildAt(m_container, view, CPoint(x, y))) m_container->DeselectChild(view, child);
    return;
  }
  if (m_container->SubSelection().size() == 1) m_container->SubSelection().front()->OnLButtonDblClk(view, flags, x, y);
}

}  // namespace pellon
