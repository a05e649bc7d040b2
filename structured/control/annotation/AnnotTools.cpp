/*
 * Turns mouse presses, moves and releases into edits of the annotations in a view: picking,
 * dragging, resizing, rubber-band selection and the creation of new objects. FindTool gives the
 * tool for a number, and its handlers receive positions in picture coordinates. The tools keep
 * their drag in the one ToolState, so a press must set mode, handle and start point before moves
 * can use them. The shape, polygon and angle tools add an object on the press and then let the
 * select tool's move code stretch it by a handle. Handlers also choose the next tool by writing
 * currentTool.
 */
#include "structured/control/annotation/AnnotTools.h"

#include <QDialog>
#include <algorithm>
#include <map>

#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotLabelDlg.h"
#include "structured/control/annotation/AnnotObj.h"
#include "structured/control/annotation/AnnotView.h"

namespace structured::annot {

namespace {

std::map<int, CAnnotTool*>& Registry() {
  static std::map<int, CAnnotTool*> tools;
  return tools;
}

// Orders the corners, so a drag up or to the left works too: (8, 9) and (3, 4) give origin (3, 4)
// and size 5 by 5. Equal points give size 0 by 0, which Qt counts as a null rectangle.
QRect NormalizedBetween(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

// A new shape with its label "注释" at a point, added (shape, then label) and selected alone.
void AddWithLabel(CEditDIBView& view, CAnnotObj* shape, QPoint p) {
  shape->rect = {p.x(), p.y(), p.x(), p.y()};
  auto* label = new CAnnotText();
  label->rect = {p.x(), p.y(), p.x(), p.y()};
  label->owner = shape;
  shape->label = label;
  label->SetText(kLabelText, false);
  view.Add(shape);
  view.Add(label);
  label->Measure();
  // The move code acts on the whole selection, so another object left selected would be resized
  // along with the new shape.
  view.Select(shape, false);
}

// Takes a shape and its label out of the selection and the document and destroys them.
void Discard(CEditDIBView& view, CAnnotObj* shape) {
  // Comes before the delete, since a point tool may still hold this address and would add points
  // to a destroyed object.
  ForgetUnfinished(shape);
  if (shape->label != nullptr) {
    view.Remove(shape->label);
    delete shape->label;
  }
  view.Remove(shape);
  delete shape;
  view.RepaintAll();
}

class CAnnotSelectTool : public CAnnotTool {
 public:
  CAnnotSelectTool() : CAnnotTool(kToolSelect) {}
  void OnLButtonDown(CEditDIBView& view, int flags, QPoint point) override;
  void OnMouseMove(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonUp(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonDblClk(CEditDIBView& view, int flags, QPoint point) override;

 protected:
  explicit CAnnotSelectTool(int number) : CAnnotTool(number) {}
};

class CAnnotShapeTool : public CAnnotSelectTool {
 public:
  CAnnotShapeTool(int number, int kind) : CAnnotSelectTool(number), kind_(kind) {}
  void OnLButtonDown(CEditDIBView& view, int flags, QPoint point) override;
  void OnMouseMove(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonUp(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonDblClk(CEditDIBView&, int, QPoint) override {}

 private:
  int kind_;
};

// The polygon and angle tools: clicked points; an unfinished shape until it is closed.
class CAnnotPointTool : public CAnnotSelectTool {
 public:
  explicit CAnnotPointTool(int number) : CAnnotSelectTool(number) {}
  void OnLButtonDown(CEditDIBView& view, int flags, QPoint point) override;
  void OnMouseMove(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonUp(CEditDIBView&, int, QPoint) override {}
  void OnLButtonDblClk(CEditDIBView& view, int flags, QPoint point) override;
  void OnCancel() override {
    unfinished = nullptr;
    CAnnotSelectTool::OnCancel();
  }

  CAnnotPointList* unfinished = nullptr;

 private:
  bool IsPolygon() const { return Number() == kToolPolygon; }
  void Finish(CEditDIBView& view);
};

class CAnnotTextTool : public CAnnotSelectTool {
 public:
  CAnnotTextTool() : CAnnotSelectTool(kToolText) {}
  void OnLButtonDown(CEditDIBView& view, int flags, QPoint point) override;
  void OnMouseMove(CEditDIBView& view, int flags, QPoint point) override;
  void OnLButtonUp(CEditDIBView&, int, QPoint) override { Tools().currentTool = kToolSelect; }
  void OnLButtonDblClk(CEditDIBView&, int, QPoint) override {}
};

// The registered tools, made once for the process.
struct ToolSet {
  CAnnotSelectTool select;
  CAnnotShapeTool line{kToolLine, CAnnotShape::kLine};
  CAnnotShapeTool arrow{kToolArrow, CAnnotShape::kArrow};
  CAnnotShapeTool rectangle{kToolRect, CAnnotShape::kRectangle};
  CAnnotShapeTool roundRect{kToolRoundRect, CAnnotShape::kRoundRect};
  CAnnotShapeTool ellipse{kToolEllipse, CAnnotShape::kEllipse};
  CAnnotPointTool polygon{kToolPolygon};
  CAnnotTextTool text;
  CAnnotPointTool angle{kToolAngle};
};

ToolSet& AllTools() {
  static ToolSet tools;
  return tools;
}

}  // namespace

ToolState& Tools() {
  static ToolState state;
  return state;
}

// The registry keeps the bare address, so a tool must never move; the static ToolSet and the
// deleted copy operations see to that.
CAnnotTool::CAnnotTool(int number) : number_(number) { Registry()[number] = this; }

CAnnotTool* FindTool(int number) {
  // Building the set registers the tools, so this must come before the lookup, or the first call
  // would search an empty map.
  AllTools();
  const auto it = Registry().find(number);
  return it != Registry().end() ? it->second : nullptr;
}

void ForgetUnfinished(const void* object) {
  for (CAnnotPointTool* tool : {&AllTools().polygon, &AllTools().angle}) {
    if (tool->unfinished == object) tool->unfinished = nullptr;
  }
}

void CAnnotTool::OnLButtonDown(CEditDIBView& view, int flags, QPoint point) {
  view.SetCapture();
  ToolState& state = Tools();
  state.downFlags = flags;
  state.downPoint = point;
  state.lastPoint = point;
}

void CAnnotTool::OnLButtonUp(CEditDIBView& view, int, QPoint point) {
  view.ReleaseCapture();
  // A click without movement ends the current tool, while a real drag keeps it, so several shapes
  // can be drawn in a row.
  if (point == Tools().downPoint) Tools().currentTool = kToolSelect;
}

void CAnnotTool::OnMouseMove(CEditDIBView& view, int, QPoint point) {
  Tools().lastPoint = point;
  view.SetPointerShape(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------------
// Select tool

void CAnnotSelectTool::OnLButtonDown(CEditDIBView& view, int flags, QPoint point) {
  ToolState& state = Tools();
  state.selectMode = SelectMode::kNone;
  const auto& selection = view.Selection();
  bool sized = false;
  // Handles are tried only for a single selected object, and before the object hit test, so a
  // handle lying over another object still resizes.
  if (selection.size() == 1) {
    const int handle = selection.front()->HitTest(point.x(), point.y(), true);
    if (handle != 0) {
      state.dragHandle = handle;
      state.selectMode = SelectMode::kSize;
      sized = true;
    }
  }
  if (!sized) {
    if (CAnnotObj* object = view.ObjectAt(point)) {
      state.selectMode = SelectMode::kMove;
      if (!view.IsSelected(object)) view.Select(object, (flags & MK_SHIFT) != 0);
      if ((flags & MK_CONTROL) != 0) view.CloneSelection();
    }
    if (state.selectMode == SelectMode::kNone) {
      // The old selection goes at the press unless Shift is held. The release can then add the
      // banded objects to whatever is left, in both cases.
      if ((flags & MK_SHIFT) == 0) view.Select(nullptr, false);
      state.selectMode = SelectMode::kNetSelect;
      view.DrawNetRect(QRect(point, QSize(0, 0)));
    }
  }
  state.previousPoint = point;
  CAnnotTool::OnLButtonDown(view, flags, point);
}

void CAnnotSelectTool::OnMouseMove(CEditDIBView& view, int flags, QPoint point) {
  ToolState& state = Tools();
  if (!view.HasCapture()) {
    // Without the capture this is only hovering: the handle under the pointer picks the cursor and
    // nothing is changed. The other tools have set their own cursor by now and stop here.
    if (state.currentTool != kToolSelect) return;
    const auto& selection = view.Selection();
    if (selection.size() == 1) {
      const int handle = selection.front()->HitTest(point.x(), point.y(), true);
      if (handle != 0) {
        view.SetPointerShape(selection.front()->GetHandleCursor(handle));
        return;
      }
    }
    CAnnotTool::OnMouseMove(view, flags, point);
    return;
  }
  if (state.selectMode == SelectMode::kNetSelect) {
    // DrawNetRect works as a toggle, so the old band goes in first to clear it and then the new
    // one to set it. lastPoint must still hold the previous position here; the base call updates
    // it afterwards.
    view.DrawNetRect(NormalizedBetween(state.downPoint, state.lastPoint));
    view.DrawNetRect(NormalizedBetween(state.downPoint, point));
    CAnnotTool::OnMouseMove(view, flags, point);
    return;
  }
  // Moves are relative to the previous event: a press at (10, 10) followed by moves to (13, 10)
  // and (15, 12) gives (3, 0) and (2, 2), in sum (5, 2). previousPoint must therefore advance on
  // each move.
  const QPoint delta = point - state.previousPoint;
  // A copy: moving never changes the selection.
  const std::vector<CAnnotObj*> selection = view.Selection();
  for (CAnnotObj* object : selection) {
    if (state.selectMode == SelectMode::kMove) {
      object->SetRect(object->rect.Offset(delta.x(), delta.y()));
    } else if (state.selectMode == SelectMode::kSize && state.dragHandle != 0) {
      object->MoveHandleTo(state.dragHandle, point.x(), point.y());
    }
  }
  state.previousPoint = point;
  // A resize with the select tool returns early to keep the handle's cursor; the base class would
  // set the arrow again.
  if (state.selectMode == SelectMode::kSize && state.currentTool == kToolSelect) {
    state.lastPoint = point;
    if (!selection.empty()) view.SetPointerShape(selection.front()->GetHandleCursor(state.dragHandle));
    return;
  }
  state.lastPoint = point;
  if (state.currentTool == kToolSelect) CAnnotTool::OnMouseMove(view, flags, point);
}

void CAnnotSelectTool::OnLButtonUp(CEditDIBView& view, int flags, QPoint point) {
  ToolState& state = Tools();
  if (view.HasCapture()) {
    if (state.selectMode == SelectMode::kNetSelect) {
      // Takes lastPoint rather than the release position, because the band on display ends there
      // and the same rectangle is needed to switch it off.
      const QRect band = NormalizedBetween(state.downPoint, state.lastPoint);
      view.DrawNetRect(band);
      view.SelectWithinRect(band, true);
    } else if (state.selectMode != SelectMode::kNone) {
      view.RepaintAll();
    }
  }
  CAnnotTool::OnLButtonUp(view, flags, point);
}

void CAnnotSelectTool::OnLButtonDblClk(CEditDIBView& view, int flags, QPoint point) {
  if ((flags & MK_SHIFT) != 0) {
    if (CAnnotObj* object = view.ObjectAt(point)) view.Deselect(object);
    return;
  }
  if (view.Selection().size() == 1) view.Selection().front()->Open();
}

// ---------------------------------------------------------------------------------------------------------
// Shape tools

void CAnnotShapeTool::OnLButtonDown(CEditDIBView& view, int flags, QPoint point) {
  CAnnotTool::OnLButtonDown(view, flags, point);
  AddWithLabel(view, new CAnnotShape(kind_), point);
  ToolState& state = Tools();
  // The new shape has no extent yet, so the tool poses as a resize in progress: with kSize and
  // handle 1 the inherited move code drags it out.
  state.selectMode = SelectMode::kSize;
  state.dragHandle = 1;
  state.previousPoint = point;
}

void CAnnotShapeTool::OnMouseMove(CEditDIBView& view, int flags, QPoint point) {
  view.SetPointerShape(Qt::CrossCursor);
  CAnnotSelectTool::OnMouseMove(view, flags, point);
}

void CAnnotShapeTool::OnLButtonUp(CEditDIBView& view, int flags, QPoint point) {
  // A click without a drag leaves a shape of no extent, which is destroyed again with its label.
  // The press selected it alone, which makes back() the new shape.
  if (point == Tools().downPoint && !view.Selection().empty()) Discard(view, view.Selection().back());
  CAnnotSelectTool::OnLButtonUp(view, flags, point);
}

// ---------------------------------------------------------------------------------------------------------
// Polygon and angle tools

void CAnnotPointTool::Finish(CEditDIBView& view) {
  view.ReleaseCapture();
  if (unfinished != nullptr) {
    // The last point only followed the pointer and was not clicked, so it goes. If a single point
    // is left there is no line to keep, and the shape is discarded.
    unfinished->RemoveLastPoint();
    if (unfinished->points.size() > 1) {
      view.InvalObj(unfinished);
    } else {
      Discard(view, unfinished);
    }
  }
  unfinished = nullptr;
  Tools().currentTool = kToolSelect;
}

void CAnnotPointTool::OnLButtonDown(CEditDIBView& view, int flags, QPoint point) {
  CAnnotTool::OnLButtonDown(view, flags, point);
  if (unfinished != nullptr && !unfinished->points.empty() && point == unfinished->points.front()) {
    Finish(view);
    return;
  }
  if (unfinished == nullptr) {
    view.SetCapture();
    unfinished = IsPolygon() ? static_cast<CAnnotPointList*>(new CAnnotPolygon())
                             : static_cast<CAnnotPointList*>(new CAnnotAngle());
    AddWithLabel(view, unfinished, point);
    unfinished->AddPoint(point);
  }
  ToolState& state = Tools();
  // An angle holds two points after the first click and three after the second, so the third click
  // ends it. The last point has been following the pointer, so none is added.
  if (!IsPolygon() && unfinished->points.size() >= 3) {
    view.ReleaseCapture();
    unfinished = nullptr;
    state.currentTool = kToolSelect;
    return;
  }
  // One pixel to the right sets the loose point apart from the clicked one, and the double-click
  // handler looks for just this offset. Handle numbers count from 1, so the point count names the
  // newest point: with two points, handle 2 is dragged.
  const QPoint rubber(point.x() + 1, point.y());
  unfinished->AddPoint(rubber);
  state.selectMode = SelectMode::kSize;
  state.dragHandle = static_cast<int>(unfinished->points.size());
  state.previousPoint = rubber;
}

void CAnnotPointTool::OnMouseMove(CEditDIBView& view, int flags, QPoint point) {
  if (IsPolygon() && unfinished != nullptr && (flags & MK_LBUTTON) != 0) {
    // While the button is held the polygon is drawn freehand, one point for each move. The handle
    // must follow, so that the newest point is the one dragged after the release.
    unfinished->AddPoint(point);
    ToolState& state = Tools();
    state.dragHandle = static_cast<int>(unfinished->points.size());
    state.previousPoint = point;
    state.lastPoint = point;
    view.SetPointerShape(AnnotCursor(139));
    return;
  }
  view.SetPointerShape(Qt::CrossCursor);
  CAnnotSelectTool::OnMouseMove(view, flags, point);
}

void CAnnotPointTool::OnLButtonDblClk(CEditDIBView& view, int, QPoint) {
  if (!IsPolygon()) return;
  view.ReleaseCapture();
  if (unfinished != nullptr) {
    auto& points = unfinished->points;
    if (points.size() > 2) {
      // Qt reports the second press as a double click, so only the first press has added a loose
      // point. If that still lies on the clicked point or one pixel to its right, such as (41, 20)
      // after (40, 20), it is removed.
      const QPoint last = points.back(), before = points[points.size() - 2];
      if (last == before || (last.y() == before.y() && last.x() == before.x() + 1)) {
        unfinished->RemoveLastPoint();
        view.InvalObj(unfinished);
      }
    }
  }
  unfinished = nullptr;
  Tools().currentTool = kToolSelect;
}

// ---------------------------------------------------------------------------------------------------------
// Text tool

void CAnnotTextTool::OnLButtonDown(CEditDIBView& view, int flags, QPoint point) {
  CAnnotTool::OnLButtonDown(view, flags, point);
  // The capture taken by the base call must be given up before the modal dialog opens, since the
  // dialog needs the mouse.
  view.ReleaseCapture();
  const QPoint at = view.PictureToScreen(point);
  CLabelTextDlg popup(&view);
  popup.x = at.x();
  popup.y = at.y();
  if (popup.DoModal() == QDialog::Accepted) {
    auto* text = new CAnnotText();
    text->rect = {point.x(), point.y(), point.x(), point.y()};
    text->SetText(popup.text, false);
    view.Add(text);
    text->Measure();
    view.Select(text, false);
    view.InvalObj(text);
  }
  // Runs after Cancel too. A release that arrives later goes to the select tool and, with kNone,
  // finds no drag to finish.
  Tools().currentTool = kToolSelect;
  Tools().selectMode = SelectMode::kNone;
}

void CAnnotTextTool::OnMouseMove(CEditDIBView& view, int flags, QPoint point) {
  view.SetPointerShape(Qt::IBeamCursor);
  CAnnotSelectTool::OnMouseMove(view, flags, point);
}

}  // namespace structured::annot
