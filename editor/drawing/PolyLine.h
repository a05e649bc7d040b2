#pragma once
// CPolyLine: an open polyline (kind 0), a closed polygon (1), an open smooth curve (2) or a closed smooth curve
// (3) through its points, with optional end decorations as for arrow lines; the fill is painted inside the points.
// CSignLine: a freehand pen stroke, a smooth curve (smooth flag 1) or straight segments through its points; no
// fill. Both keep their rectangle equal to the bounds of their points (0.1 mm, page coordinates).
//
// Archive forms, after the filled-object part:
//   CPolyLine (schema 2002): count (uint16), capacity (uint16), kind (int32), the points (x, y int32 each), line
//     style, colour, width (int32 each); from schema 2001 the wrap type (int16) and distances (4 x int32); from
//     schema 2002 the start and end point types (int32 each).
//   CSignLine (schema 2006): count (int32), the points, line style, colour, width, the wrap type and distances,
//     and from schema 2006 the smooth flag (int32).

#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/drawing/ShapeLine.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

// What the two point objects share: the points, their growth by 10 slots, bounds, handles and line settings.
class CPointFigure : public CFilledObj {
 public:
  CPointFigure() = default;
  CPointFigure(CPellonData* document, const CRect& rect, CBasicObj* parent);

  void MoveBy(CEditView* view, int dx, int dy) override;
  void OffsetRect(int dx, int dy) override;
  int GetHandleCursor(int n) const override;
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  void Invalidate(CEditView* view, bool withMarks) override;
  std::string GetPosSizeText() const override { return CBasicObj::GetPosSizeText(); }
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int) const override { return m_line.style; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int) const override { return m_line.color; }
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int) const override { return m_line.width; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;

  // Appends a point (not when it equals the last one), growing the slots by 10 when full; a figure that holds
  // MaxPoints() points takes no more.
  void AddPoint(CPoint point, CEditView* view);
  // The most points the figure's record can store.
  virtual size_t MaxPoints() const { return 0x7FFFFFFF; }
  // Drops the last point (the moving vertex of a line under construction); nothing without points.
  void RemoveLastPoint() {
    if (!m_points.empty()) m_points.pop_back();
  }
  // Sets the rectangle to the bounds of the points; true when it changed.
  bool RecalcBounds(CEditView* view);
  virtual void FreePoints();

  const std::vector<CPoint>& Points() const { return m_points; }
  int Capacity() const { return m_capacity; }

 protected:
  void CopyPoints(const CPointFigure& source);
  // Moves point `index` (0-based) and refits the bounds.
  void MovePoint(size_t index, int x, int y, CEditView* view);
  // A pen for the curves: solid for styles 100 and 101, 2, 4 or 8 units wide (`base` for other styles), 1 pixel
  // for the dashed and dotted styles.
  platform::Pen CurvePen(CEditView* view, int base, COLORREF color) const;
  bool HitsSegments(CEditView* view, const CRect& rect) const;
  bool HitsRegion(const CRect& rect) const;

  std::vector<CPoint> m_points;
  int m_capacity = 0;
  ShapeLine m_line{0, 0, 2};
};

class CPolyLine : public CPointFigure {
  PLATFORM_DECLARE_SERIAL(CPolyLine)

 public:
  enum Kind { kOpen = 0, kClosed = 1, kCurve = 2, kClosedCurve = 3 };

  CPolyLine() = default;
  CPolyLine(CPellonData* document, const CRect& rect, CBasicObj* parent) : CPointFigure(document, rect, parent) {}
  ~CPolyLine() override;

  // The record counts points in 16 bits.
  static constexpr int kMaxStoredPoints = 0xFFFF;
  size_t MaxPoints() const override { return kMaxStoredPoints; }

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  int GetHandleCount() const override { return static_cast<int>(m_points.size()); }
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void ShowPropertySheet(CEditView* view) override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;

  void DrawEndDecorations(CEditView* view, CDC* dc, COLORREF color);

  int m_kind = kOpen;
  int m_startType = 0;
  int m_endType = 0;
};

class CSignLine : public CPointFigure {
  PLATFORM_DECLARE_SERIAL(CSignLine)

 public:
  CSignLine() = default;
  CSignLine(CPellonData* document, const CRect& rect, CBasicObj* parent) : CPointFigure(document, rect, parent) {}
  ~CSignLine() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  int GetHandleCount() const override { return 2; }
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void ShowPropertySheet(CEditView* view) override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;

  int m_smooth = 1;
};

}  // namespace pellon
