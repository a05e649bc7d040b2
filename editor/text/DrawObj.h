#pragma once
// CDrawObj: a shape with text inside. A text object whose outline is one of a set of shape kinds: most are
// given by stored points (flow-chart symbols, stars, arrows), some are drawn from the rectangle alone (rounded
// rectangle, ellipse, cylinders and the other region shapes). Shapes arrive in stored documents; they can be
// drawn, printed, moved, resized, rotated, copied, given text and edited through their property sheet.
//
// Archive form (schema 2001, the only one): the text-object part; line style, line colour and line width
// (int32 each); the shape kind (int16); the vertical alignment and the point count (int32); the points as
// pairs of 32-bit floats (0.1 mm from the rectangle's top-left corner); the wrap kind (int16) and the four wrap
// margins (int32, left, top, right, bottom).

#include <vector>

#include "editor/model/Geometry.h"
#include "editor/text/TextObj.h"

namespace pellon {

class CDrawObj : public CTextObj {
  PLATFORM_DECLARE_SERIAL(CDrawObj)

 public:
  // Shape kinds drawn from the rectangle alone (every other kind uses the points).
  enum Kind : int {
    kPolygon = 1,
    kRoundRect = 2,
    kEllipse = 3,
    kTextOnly = 116,
    kCrossedEllipse = 124,
    kLyingCylinder = 130,
    kStandingCylinder = 132,
    kDisplay = 134,
    kDelay = 135,
    kStoredData = 212,
  };

  CDrawObj();
  CDrawObj(CPellonData* document, const CRect& rect, CTablePage* page = nullptr);
  ~CDrawObj() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  void DrawMoveFeedback(int dx, int dy, CEditView* view) override;
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  bool CanRotate() const override;
  void Draw(CEditView* view, CDC* dc) override;
  int GetVerAlignment() const override { return m_verAlignment; }
  void SetVerAlignment(CEditView* view, int alignment) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int /*side*/) const override { return m_lineStyle; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int /*side*/) const override { return m_lineColor; }
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int /*side*/) const override { return m_lineWidth; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;
  void ArrangeRows(CEditView* view, bool fit, int fromRow) override;

  // ---- the shape's own data ----
  int GetShapeKind() const { return m_shapeKind; }
  void SetShapeKind(int kind) { m_shapeKind = kind; }
  const std::vector<FPoint>& Points() const { return m_points; }
  void SetPoints(std::vector<FPoint> points) { m_points = std::move(points); }
  // How many points a kind reads (0: none; -1: all of them, at least one).
  static int PointsNeeded(int kind);

 private:
  void Init();
  bool HasDrawablePoints() const;
  void DrawPointShape(CEditView* view, CDC* dc, COLORREF color);
  void DrawRegionShape(CEditView* view, CDC* dc, COLORREF color, int w, int h);
  // The points of a copy moved by (dx, dy), scaled to a handle's rectangle or rotated (handle 10), in 0.1 mm of
  // the parent.
  std::vector<CPoint> FeedbackOutline(const CRect& rect, const std::vector<FPoint>& points) const;
  std::vector<FPoint> RotatedPoints(int x, int y) const;
  // The rectangle becomes the points' box around the centre, the points start at (0, 0).
  void FitRectToPoints();

  int m_verAlignment = 1;
  int m_shapeKind = kPolygon;
  int m_lineStyle = 0;
  COLORREF m_lineColor = 0;
  int m_lineWidth = 2;
  std::vector<FPoint> m_points;
};

}  // namespace pellon
