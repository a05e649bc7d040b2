#pragma once
// CChildTracker: how a container object (page header or footer, table cell, chart) selects, moves and resizes
// its own child objects, by the select tool's rules: a press on a handle of the single sub-selected child
// resizes it, a press on a child selects it (Shift adds, Ctrl copies the sub-selection in place) and moves the
// sub-selection, a press on nothing starts a rubber band. A child that rides in the container's text moves with
// the text: a press on its move grips starts nothing. The container makes one when it becomes active and
// deletes it when it is deactivated, and passes its mouse input on with points in its children's coordinates.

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
  CBasicObj* m_container;  // not owned
};

}  // namespace pellon
