// The select tool: selection by clicks and by a rubber band, moving and resizing selected objects.

#include "editor/model/ControlOptions.h"
#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/DrawTools.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/RectSeal.h"
#include "editor/text/Button.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/model/EditView.h"
#include "editor/text/UndoInsertObj.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

// Objects whose drag of the handle changes more than their rectangle (see the resize record below); a cross's
// size handles set its arms in proportion (its own corner handle moves back like a point).
bool KeepsMoreThanItsRectangle(const CBasicObj* object, int handle) {
  if (dynamic_cast<const CRoundFigure*>(object) != nullptr || dynamic_cast<const CGroupObj*>(object) != nullptr)
    return true;
  const auto* shape = dynamic_cast<const CDrawRect*>(object);
  return shape != nullptr && shape->m_kind == CDrawRect::kCross && handle >= 1 && handle <= 8;
}

bool InSentence(const CBasicObj* object) {
  return object != nullptr && dynamic_cast<const CSentence*>(object->GetParent()) != nullptr;
}

// A page point made local to an object inline in text (every ancestor's left and top taken off).
CPoint LocalPoint(const CBasicObj* object, CPoint point) {
  if (!InSentence(object)) return point;
  for (const CBasicObj* owner = object->GetParent(); owner != nullptr; owner = owner->GetParent()) {
    point.x -= owner->GetRect().left;
    point.y -= owner->GetRect().top;
  }
  return point;
}

bool BoundHolds(const CBasicObj* object, CPoint point) {
  CRect r = object->GetBoundRect();
  r.NormalizeRect();
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

int ProtectionOf(const CEditView* view) {
  const CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document != nullptr ? document->GetProtectionType() : 0;
}

bool IsLockedButton(const CBasicObj* object) { return object->IsButton() && object->GetLock() != 0; }

bool IsRunState(const CEditView* view) { return view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState(); }

// The rubber band from the down point to a point, as a focus rectangle on the feedback layer (drawing the same
// rectangle twice removes it).
void ToggleBand(CEditView* view, CPoint from, CPoint to) {
  CRect band(from.x, from.y, to.x, to.y);
  band.NormalizeRect();
  view->MMToPixelRect(band);
  const CPoint origin = view->PageOrigin();
  band.OffsetRect(origin.x, origin.y);
  platform::DeviceContext dc(view->Overlay());
  dc.DrawFocusRect(band);
}

}  // namespace

CBasicObj* CSelectTool::ObjectUnder(CEditView* view, CPoint point) {
  if (CBasicObj* selected = view->SelObjFromPoint(point)) return selected;
  CTablePage* page = view->GetCurPage();
  return page != nullptr ? page->GetRowAtPoint(view, point) : nullptr;
}

namespace {

// The copy record a Ctrl press filed, so that the move at the release joins it.
struct PressCopyRecord {
  CEditView* view = nullptr;
  const CUndoRecord* record = nullptr;
  int count = 0;
};

PressCopyRecord& PressCopy() {
  static PressCopyRecord copy;
  return copy;
}

// Ctrl held at a press: the selection is copied in place and the drag moves the copies.
void CopySelectionInPlace(CEditView* view) {
  view->DuplicateSelection();
  AddInsertObjUndo(view->UndoManager(), 2, view->Selection(), 1);
  PressCopy() = {view, view->UndoManager().PeekUndo(), view->UndoManager().GetUndoCount()};
}

}  // namespace

// Step 2 of a press: exactly one object is selected. False when the press ends here; startDrag when a move or
// size drag begins at once.
bool CSelectTool::PressOnSingleSelection(CEditView* view, unsigned flags, CPoint point, bool& startDrag) {
  ToolDragState& state = ToolState();
  CBasicObj* object = view->Selection().front();
  const CPoint local = LocalPoint(object, point);
  state.dragHandle = object->HitTest(view, local.x, local.y, true);
  const bool protectedDocument = ProtectionOf(view) != 0;
  if (state.dragHandle == 0) {
    if (BoundHolds(object, local)) {
      if (!IsLockedButton(object)) object->OnLButtonDown(view, flags, local.x, local.y);
      if (object->IsActive() || InSentence(object)) return false;
      const bool plain = (flags & (kMkShift | kMkControl)) == 0;
      if (auto* frame = dynamic_cast<CTextFrame*>(object); frame != nullptr && object->GetLock() != 0 && plain) {
        frame->ShowPopMenuList(view);  // a locked text frame offers its pick list instead of moving
        return false;
      }
    }
    return true;
  }
  if (state.dragHandle == 11 || state.dragHandle == kBorderBandHit) {
    if (InSentence(object)) return false;
    object->UpdateSelection(view);
    if (!protectedDocument) {
      state.dragMode = 2;
      startDrag = true;
      // Ctrl copies here as anywhere on the object.
      if ((flags & kMkControl) != 0) CopySelectionInPlace(view);
    }
    return true;
  }
  if (!protectedDocument) {
    state.dragMode = 3;
    startDrag = true;
    // Where the handle stands before the drag: some objects follow the pointer while their handle is dragged.
    bool valid = true;
    m_sizeStart = object->GetHandle(view, state.dragHandle, &valid);
    m_sizeStartKnown = valid;
  }
  return true;
}

// Step 3 of a press: the object under the point is selected (Shift adds or removes, Ctrl copies in place).
void CSelectTool::PressOnObjectUnder(CEditView* view, unsigned flags, CPoint point) {
  ToolDragState& state = ToolState();
  CBasicObj* object = ObjectUnder(view, point);
  const bool shift = (flags & kMkShift) != 0;
  const bool ctrl = (flags & kMkControl) != 0;
  if (object == nullptr) {
    if (!view->GetSelObjState() && !view->IsTextToolCur()) {
      view->SelectObj(nullptr, false);
      view->UseTextTool();
      if (CDrawTool* text = view->GetTextTool()) text->OnLButtonDown(view, flags, point);
    }
    return;
  }
  if (ProtectionOf(view) == 0) state.dragMode = 2;
  if (!view->IsSelected(object)) {
    view->SelectObj(object, shift);
  } else if (shift) {
    view->Deselect(object);
  }
  if (ctrl) CopySelectionInPlace(view);
  auto* frame = dynamic_cast<CTextFrame*>(object);
  if (frame != nullptr && object->GetLock() != 0 && !shift && !ctrl && !frame->m_attrib.PopMenu.empty()) {
    frame->Deactivate(view);
    frame->ShowPopMenuList(view);
  }
  // Tables belong to a layer above: known here by their class name.
  const platform::RuntimeClass* table = platform::RuntimeClass::FromName("CTableFrame");
  const bool fillable = IsLockedButton(object) || (frame != nullptr && dynamic_cast<CRectSeal*>(object) == nullptr) ||
                        (table != nullptr && object->IsKindOf(table));
  if (fillable) {
    const CPoint local = LocalPoint(object, point);
    object->OnLButtonDown(view, flags, local.x, local.y);
    state.dragMode = 0;
  }
}

void CSelectTool::OnLButtonDown(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  PressCopy() = {};
  ToolDragState& state = ToolState();
  state.dragMode = 0;
  bool startDrag = false;
  if (view->Selection().size() == 1 && !PressOnSingleSelection(view, flags, point, startDrag)) return;
  if (!startDrag) {
    PressOnObjectUnder(view, flags, point);
    if (state.dragMode == 0 && view->GetSelObjState()) {
      if ((flags & kMkShift) == 0) view->SelectObj(nullptr, false);
      state.dragMode = 1;
      state.feedbackDrawn = false;
      state.feedbackHidden = false;
    }
  }
  state.movePoint = point;
  CDrawTool::OnLButtonDown(view, flags, point);
}

void CSelectTool::DrawDragFeedback(CEditView* view, CPoint point) {
  ToolDragState& state = ToolState();
  if (state.dragMode == 1) {
    if (!m_timerRunning) {
      if (state.feedbackDrawn && !state.feedbackHidden) ToggleBand(view, state.downPoint, state.lastPoint);
      ToggleBand(view, state.downPoint, point);
      state.feedbackDrawn = true;
      state.feedbackHidden = false;
    } else if (state.feedbackDrawn) {
      ToggleBand(view, state.downPoint, state.lastPoint);
      state.feedbackDrawn = false;
      state.feedbackHidden = true;
    }
    return;
  }
  auto draw = [&](CBasicObj* object, CPoint at) {
    if (state.dragMode == 2) {
      object->DrawMoveFeedback(at.x - state.downPoint.x, at.y - state.downPoint.y, view);
    } else if (state.dragMode == 3 && state.dragHandle != 0) {
      const CPoint local = LocalPoint(object, at);
      object->DrawResizeFeedback(state.dragHandle, local.x, local.y, view);
    }
  };
  for (CBasicObj* object : CObArray(view->Selection())) {
    if (object->GetLock() != 0) continue;
    if (!m_timerRunning) {
      if (state.movePoint != state.downPoint && !state.feedbackHidden && state.feedbackDrawn) draw(object, state.movePoint);
      draw(object, point);
    } else if (state.feedbackDrawn) {
      draw(object, state.movePoint);
    }
  }
  if (!m_timerRunning) {
    state.feedbackDrawn = true;
    state.feedbackHidden = false;
  } else if (state.feedbackDrawn) {
    state.feedbackDrawn = false;
    state.feedbackHidden = true;
  }
}

void CSelectTool::OnMouseMove(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  CheckAutoScroll(view, flags, point);
  const CObArray& selection = view->Selection();
  if ((flags & kMkLButton) != 0) {
    if (selection.size() == 1 && state.dragHandle == 0) {
      CBasicObj* object = selection.front();
      const CPoint local = LocalPoint(object, point);
      object->OnMouseMove(view, flags, local.x, local.y);
      if (object->IsActive()) return;
    }
    if (state.capture == view && state.dragMode != 0) DrawDragFeedback(view, point);
    state.movePoint = point;
    state.lastPoint = point;
    if (state.dragMode == 3 && GetCurrentShape() == 0) {
      if (IsRunState(view) && !selection.empty()) state.cursor = selection.front()->GetHandleCursor(state.dragHandle);
      return;
    }
    if (GetCurrentShape() != 0) return;
  } else {
    if (GetCurrentShape() != 0) return;
    if (selection.size() == 1) {
      CBasicObj* object = selection.front();
      const CPoint local = LocalPoint(object, point);
      const int handle = object->HitTest(view, local.x, local.y, true);
      if (object->GetLock() == 0 && handle != 0) {
        if (!IsRunState(view)) state.cursor = object->GetHandleCursor(handle);
        return;
      }
      if (BoundHolds(object, local)) {
        object->OnMouseMove(view, flags, local.x, local.y);
        if (object->GetLock() != 0 || object->IsActive()) return;
        state.cursor = kToolCursorInside;
        return;
      }
    }
  }
  CDrawTool::OnMouseMove(view, flags, point);
}

void CSelectTool::ReleaseMove(CEditView* view, CPoint point) {
  // A copy made by this press and its move are one step.
  const PressCopyRecord copy = PressCopy();
  PressCopy() = {};
  struct JoinCopy {
    CEditView* view;
    PressCopyRecord copy;
    ~JoinCopy() {
      CUndoManager& undo = view->UndoManager();
      if (copy.view == view && copy.record != nullptr && undo.GetUndoCount() == copy.count + 1) undo.JoinNewestUndo(2);
    }
  } join{view, copy};
  ToolDragState& state = ToolState();
  CTablePage* oldPage = view->GetCurPage();
  CWorkForm* form = view->GetCurWorkForm();
  // The release point in layout pixels, to find the page under it.
  CPoint pixels = point;
  view->MMToPixelPt(pixels);
  CTablePage* target = nullptr;
  if (oldPage != nullptr) {
    pixels.Offset(oldPage->GetRect().left, oldPage->GetRect().top);
    target = view->PageFromPoint(pixels);
  }
  const CObArray selected = view->Selection();
  if (target != nullptr && target != oldPage && form != nullptr) {
    view->SetCurPage(target, 1);
    CPoint onTarget(pixels.x - target->GetRect().left, pixels.y - target->GetRect().top);
    view->PixelToMMPt(onTarget);
    const int dx = onTarget.x - state.downPoint.x;
    const int dy = onTarget.y - state.downPoint.y;
    view->SelectObj(nullptr, false);
    for (CBasicObj* object : selected) {
      view->InvalidateObj(object, true);
      oldPage->RemoveObject(view, object, false);
      target->AddObject(view, object, true);  // a table keeps its number on another page
      object->MoveBy(view, dx, dy);
    }
    for (CBasicObj* object : selected) view->SelectObj(object, true);
    view->UndoManager().AddMoveObjUndo(2, selected, -dx, -dy, form->GetPageIndex(oldPage), form->GetPageIndex(target));
    return;
  }
  const int dx = point.x - state.downPoint.x;
  const int dy = point.y - state.downPoint.y;
  for (CBasicObj* object : selected) object->MoveBy(view, dx, dy);
  view->UndoManager().AddMoveObjUndo(2, selected, -dx, -dy, 0, 0);
}

void CSelectTool::ReleaseSize(CEditView* view, CPoint point) {
  const ToolDragState& state = ToolState();
  if (view->Selection().empty()) return;
  CBasicObj* object = view->Selection().front();
  const CRect before = object->GetRect();
  bool valid = true;
  CPoint handlePoint = object->GetHandle(view, state.dragHandle, &valid);
  if (m_sizeStartKnown) handlePoint = m_sizeStart;
  m_sizeStartKnown = false;
  const CPoint local = LocalPoint(object, point);
  const bool inline_ = InSentence(object);
  // A shape that keeps its proportions does not come back by moving its handle back: a box lying on a page,
  // dragged by one of its eight size handles, is recorded by its rectangle, which Undo gives back as it was.
  // A circle or a polygon takes its radius (and a polygon its turn) from the distance and direction of a rounded
  // point, a group its scale from the new width and a cross its arms in proportion, so neither a handle move nor
  // the old rectangle gives them back: they are recorded as they were.
  const bool wholeState = KeepsMoreThanItsRectangle(object, state.dragHandle);
  const bool box = state.dragHandle >= 1 && state.dragHandle <= 8 && dynamic_cast<CLine*>(object) == nullptr &&
                   dynamic_cast<CPointFigure*>(object) == nullptr && !wholeState;
  const bool recorded = m_recordResize && valid && local != handlePoint && !inline_ && object->GetLock() == 0;
  const bool bySize = box && recorded;
  const bool asItWas = wholeState && recorded;
  if (bySize) view->UndoManager().AddObjSizeUndo(2, CObArray{object});
  if (asItWas) view->UndoManager().AddObjPropUndo(2, CObArray{object});
  object->MoveHandleTo(state.dragHandle, local.x, local.y, view);
  object->OnRectChanged(view, before.left, before.top, before.right, before.bottom);
  if (inline_) {
    const CRect bound = object->GetBoundRect();
    object->MoveBy(view, -bound.left, -bound.top);
    if (CTablePage* page = view->GetCurPage()) page->InvalidateAll(view);
  }
  // Recorded whenever the handle ended somewhere else, also when the press hit the handle's exact point.
  if (!bySize && !asItWas && m_recordResize && valid && local != handlePoint) {
    // Undo moves the handle back from where it ended, which is short of the release point when the object
    // holds it back (a rounded corner stops inside the edge).
    const CPoint ended = inline_ ? local : object->GetHandle(view, state.dragHandle, &valid);
    if (ended != handlePoint) {
      view->UndoManager().AddResizeObjUndo(2, CObArray{object}, state.dragHandle, handlePoint.x - ended.x,
                                           handlePoint.y - ended.y, inline_);
    }
  }
}

void CSelectTool::OnLButtonUp(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  if (state.capture == view) {
    if (state.dragMode == 1) {
      view->m_resetToSelectTool = false;
      if (!m_timerRunning) {
        if (state.feedbackDrawn && !state.feedbackHidden) ToggleBand(view, state.downPoint, state.lastPoint);
        view->SelectInRect(CRect(state.downPoint.x, state.downPoint.y, state.lastPoint.x, state.lastPoint.y), true);
      }
    } else if (state.dragMode == 2 || (state.dragMode == 3 && state.dragHandle != 0 && point != state.downPoint)) {
      // A handle pressed and let go where it was pressed sizes nothing: only a drag moves it.
      view->Overlay().Clear();
      if (state.dragMode == 2) ReleaseMove(view, point); else ReleaseSize(view, point);
      CBasicObj* first = view->GetFirstSelObj();
      if (first != nullptr && first->IsActive()) first->UpdateCaret(view);
    }
    state.feedbackDrawn = false;
    state.feedbackHidden = false;
  }
  if (view->Selection().size() == 1) {
    CBasicObj* object = view->Selection().front();
    const CPoint local = LocalPoint(object, point);
    object->OnLButtonUp(view, flags, local.x, local.y);
  }
  state.dragMode = 0;
  CDrawTool::OnLButtonUp(view, flags, point);
}

void CSelectTool::OnRButtonDown(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  ToolDragState& state = ToolState();
  state.dragMode = 0;
  if (view->Selection().size() == 1) {
    CBasicObj* object = view->Selection().front();
    state.rightClickOnGrip = false;
    const CPoint local = LocalPoint(object, point);
    if (BoundHolds(object, local)) {
      object->OnRButtonDown(view, flags, point.x, point.y);
      if (object->IsActive() || InSentence(object)) return;
    }
    if (object->HitTest(view, local.x, local.y, true) == kBorderBandHit) {
      state.rightClickOnGrip = true;
      return;
    }
  }
  CBasicObj* object = ObjectUnder(view, point);
  if (object == nullptr) {
    view->SelectObj(nullptr, false);
  } else if (!view->IsSelected(object)) {
    view->SelectObj(object, false);
  }
}

void CSelectTool::OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  if ((flags & kMkShift) != 0) {
    CTablePage* page = view->GetCurPage();
    if (CBasicObj* object = page != nullptr ? page->GetRowAtPoint(view, point) : nullptr) view->Deselect(object);
    return;
  }
  if (view->Selection().size() == 1) {
    CBasicObj* object = view->Selection().front();
    const CPoint local = LocalPoint(object, point);
    object->OnLButtonDblClk(view, flags, local.x, local.y);
  }
}

}  // namespace pellon
