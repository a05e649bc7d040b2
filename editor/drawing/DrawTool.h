#pragma once
// CDrawTool: the base of the mouse tools of the editing view. Tools are registered by id (0 is the selection
// tool); the view routes mouse and key input to its current tool, with points in 0.1 mm page coordinates.

#include <string>

#include "editor/model/Types.h"

namespace pellon {

class CDrawTool {
 public:
  static constexpr int kSelectToolId = 0;

  explicit CDrawTool(int id);
  virtual ~CDrawTool();
  CDrawTool(const CDrawTool&) = delete;
  CDrawTool& operator=(const CDrawTool&) = delete;

  // Clears the tool's timer flag and the tools' shared mouse points and flags.
  virtual void Reset();
  virtual void OnLButtonDown(CTableView* view, unsigned flags, CPoint point);
  virtual void OnRButtonDown(CTableView* view, unsigned flags, CPoint point);
  virtual void OnLButtonDblClk(CTableView* view, unsigned flags, CPoint point);
  virtual void OnLButtonUp(CTableView* view, unsigned flags, CPoint point);
  virtual void OnMouseMove(CTableView* view, unsigned flags, CPoint point);
  virtual void OnKeyDown(CTableView* view, int key, int repeat, int flags);
  virtual void OnChar(CTableView* view, const std::string& text, int repeat, int flags);

  int GetId() const { return m_id; }
  bool IsTimerRunning() const { return m_timerRunning; }

  // The registered tool with that id, or null.
  static CDrawTool* FindTool(int id);

 protected:
  int m_id;
  bool m_timerRunning = false;
};

// The kind of object the drawing tools create next (0: selection), one value for the whole control.
int GetCurrentShape();
void SetCurrentShape(int shape);

}  // namespace pellon
