#pragma once
// The tools of the annotation editor: the select tool (select, move, resize, copy with Ctrl), the shape
// tools (line, arrow, rectangle, rounded rectangle, ellipse), the polygon, angle and text tools. The current
// tool and the drag state are shared by every annotation view of the process; positions are picture
// coordinates and flags the mouse-key flags below.

#include <QPoint>
#include <vector>

namespace structured::annot {

class CEditDIBView;
class CAnnotPointList;

// Mouse-key flags.
inline constexpr int MK_LBUTTON = 1;
inline constexpr int MK_SHIFT = 4;
inline constexpr int MK_CONTROL = 8;

// Tool numbers.
enum ToolNumber : int { kToolSelect = 0, kToolLine = 3, kToolArrow = 4, kToolRect = 5, kToolRoundRect = 6,
                        kToolEllipse = 7, kToolPolygon = 8, kToolText = 9, kToolAngle = 10, kToolEraser = 12,
                        kToolAirbrush = 13 };

enum class SelectMode { kNone, kNetSelect, kMove, kSize };

// The process-wide tool state.
struct ToolState {
  int currentTool = kToolSelect;
  QPoint downPoint;
  int downFlags = 0;
  QPoint lastPoint;
  SelectMode selectMode = SelectMode::kNone;
  int dragHandle = 0;
  QPoint previousPoint;
};
ToolState& Tools();

class CAnnotTool {
 public:
  explicit CAnnotTool(int number);
  virtual ~CAnnotTool() = default;
  CAnnotTool(const CAnnotTool&) = delete;
  CAnnotTool& operator=(const CAnnotTool&) = delete;

  int Number() const { return number_; }
  virtual void OnMouseMove(CEditDIBView& view, int flags, QPoint point);
  virtual void OnLButtonUp(CEditDIBView& view, int flags, QPoint point);
  virtual void OnLButtonDblClk(CEditDIBView&, int, QPoint) {}
  virtual void OnLButtonDown(CEditDIBView& view, int flags, QPoint point);
  // Back to the select tool (the polygon and angle tools also forget their unfinished shape).
  virtual void OnCancel() { Tools().currentTool = kToolSelect; }

 private:
  int number_;
};

// The registered tool with a number, or null (the eraser and the airbrush have none).
CAnnotTool* FindTool(int number);
// Forgets the unfinished polygon or angle when it is deleted.
void ForgetUnfinished(const void* object);

}  // namespace structured::annot
