#pragma once
// CDrawTool: the base of the mouse tools of the editing view. One static tool exists per tool id for the whole
// control, registered in a tool list at load time and found by id (0 is the selection tool). The view routes
// mouse and key input through the current page to its current tool, with points in 0.1 mm page coordinates and
// the mouse flags 1 (left button), 4 (Shift) and 8 (Ctrl).
//
// Tools (ids): 0 select; 1-4, 8, 10-12, 16-23 shapes dragged out from a press (line, rectangle, rounded
// rectangle, ellipse, text frame, button, circle, text circle, regular polygon, cross, stars, cylinder, cube,
// cone, pyramid); 6, 7, 9 the table-placing tool; 13-15 polylines, polygons and curves click by click; 25 and
// 26 the pens. The text tool (id -1) belongs to each view and shares this interface.
//
// What the view reads back after each call: the shared drag state (ToolState) — which view holds the mouse
// capture (grab the mouse while it is this view), the cursor the tools ask for, and whether the auto-scroll
// timer is armed (the tools start and stop it through the view's autoScrollTimer signal).

#include <string>

#include "editor/model/Types.h"

namespace pellon {

// Cursor ids the tools ask for (the arrow, the cross, and the control's cursor resources).
enum ToolCursor : int {
  kToolCursorArrow = 32512,
  kToolCursorIBeam = 32513,
  kToolCursorCross = 32515,
  kToolCursorCopy = 179,   // moving with Ctrl: a copy is dragged
  kToolCursorInside = 181,  // over an object that can be dragged
  kToolCursorMove = 182,
  kToolCursorPen = 305,
  // Over the margin left of a body-text row (a click there can delete the row) and over a run that runs an
  // action when clicked.
  kToolCursorRowMargin = 125,
};

// The drag state shared by all tools and views (one drag at a time: the view holding the capture).
struct ToolDragState {
  int dragMode = 0;    // 0 none, 1 rubber band, 2 move, 3 size
  int dragHandle = 0;  // the handle being dragged (11 and 2000 are the move grips)
  CPoint downPoint;    // where the left button went down
  CPoint lastPoint;    // the point of the last press or move
  CPoint movePoint;    // where the drag feedback was last drawn
  bool feedbackDrawn = false;
  bool feedbackHidden = false;
  bool rightClickOnGrip = false;  // the last right click hit move grip 2000 of the single selected object
  CEditView* capture = nullptr;  // the view holding the mouse capture
  int cursor = kToolCursorArrow;  // the cursor the tools ask for
};
ToolDragState& ToolState();

class CDrawTool {
 public:
  static constexpr int kSelectToolId = 0;
  static constexpr unsigned kMkLButton = 0x0001, kMkShift = 0x0004, kMkControl = 0x0008;

  explicit CDrawTool(int id);
  virtual ~CDrawTool();
  CDrawTool(const CDrawTool&) = delete;
  CDrawTool& operator=(const CDrawTool&) = delete;

  // Clears the tool's timer flag and the tools' shared mouse points and flags.
  virtual void Reset();
  // Base: captures the mouse for the view; the down and last points become the point.
  virtual void OnLButtonDown(CEditView* view, unsigned flags, CPoint point);
  virtual void OnRButtonDown(CEditView* view, unsigned flags, CPoint point);
  virtual void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point);
  // Base: releases the capture, stops auto-scrolling and hands back to the select tool.
  virtual void OnLButtonUp(CEditView* view, unsigned flags, CPoint point);
  // Base: auto-scroll test, last point, cursor.
  virtual void OnMouseMove(CEditView* view, unsigned flags, CPoint point);
  virtual void OnKeyDown(CEditView* view, int key, int repeat, int flags);
  virtual void OnChar(CEditView* view, const std::string& text, int repeat, int flags);
  // Forgets what the tool was doing: the current draw mode becomes 0.
  virtual void Cancel();
  // Arms the auto-scroll timer while the left button is down and the pointer (a page point) lies outside the
  // view's client area, disarms it when the pointer is back inside.
  virtual void CheckAutoScroll(CEditView* view, unsigned flags, CPoint point);

  int GetId() const { return m_id; }
  bool IsTimerRunning() const { return m_timerRunning; }

  // The registered tool with that id, or null. The static tools are made on first use (AddStaticToolMaker).
  static CDrawTool* FindTool(int id);

 protected:
  // The current draw mode becomes 0 and the select tool the view's current tool.
  static void BackToSelectTool(CEditView* view);
  void StopAutoScroll(CEditView* view);

  int m_id;
  bool m_timerRunning = false;
};

// The id of the tool that the last tool command chose (the current draw mode), one value for the whole control;
// 0 whenever a tool hands back to the select tool.
int GetCurrentShape();
void SetCurrentShape(int shape);

// Editor-wide settings the tools use: the regular polygon's side count (5 at start), the pen's colour (black)
// and width (2), and the table size the table-placing tool makes (none at start).
int GetPolygonSides();
void SetPolygonSides(int sides);
COLORREF GetPenColor();
void SetPenColor(COLORREF color);
int GetPenWidth();
void SetPenWidth(int width);
CSize GetPendingTableSize();  // cx columns, cy rows
void SetPendingTableSize(int rows, int columns);

// The layers that own static tools (drawing, tables) add the function that creates theirs when the program
// starts; FindTool runs each added function once, before its first look-up.
void AddStaticToolMaker(void (*makeTools)());

}  // namespace pellon
