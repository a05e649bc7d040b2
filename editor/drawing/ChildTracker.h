#pragma once
// CChildTracker: how a container object (page header or footer, table cell, chart) selects, moves and resizes
// its own child objects, by the select tool's rules: a press on a handle of the single sub-selected child
// resizes it, a press on a child selects it (Shift adds, Ctrl copies the sub-selection in place) and moves the
// sub-selection, a press on nothing starts a rubber band. A child that rides in the container's text moves with
// the text: a press on its move grips starts nothing. The container makes one when it becomes active and
// deletes it when it is deactivated, and passes its mouse input on with points in its children's coordinates.

#include "editor/model/DrawTool.h"
#include "editor/model/Types.h"

namespace pellon {

class CChildTracker {
 public:
  static constexpr int kPress = 0, kBand = 1, kMove = 2, kSize = 3;

  explicit CChildTracker(CBasicObj* container) : m_container(container) {}

  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y);
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y);
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y);
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y);

  int GetMode() const { return m_mode; }
  int GetHandle() const { return m_handle; }
  CBasicObj* GetContainer() const { return m_container; }

 private:
  void DrawFeedback(CEditView* view, CPoint at);

  CPoint m_down;
  CPoint m_last;
  int m_mode = kBand;
  int m_handle = 0;
  CPoint m_sizeStart;  // the dragged handle's point at the press
  CBasicObj* m_container;  // not owned
};

// The tracker as a container's child tool: mouse input in the container's children's coordinates goes to it.
// It is no tool of the view and never current; its id is found by no one.
class CChildTrackerTool : public CDrawTool {
 public:
  static constexpr int kChildToolId = -100;

  explicit CChildTrackerTool(CBasicObj* container) : CDrawTool(kChildToolId), m_tracker(container) {}

  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonDown(view, flags, point.x, point.y);
  }
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonDblClk(view, flags, point.x, point.y);
  }
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonUp(view, flags, point.x, point.y);
  }
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnMouseMove(view, flags, point.x, point.y);
  }
  const CChildTracker& Tracker() const { return m_tracker; }

 private:
  CChildTracker m_tracker;
};

}  // namespace pellon
