#pragma once
// CCircle: a circle, or an arc, pie or chord of it between a start and an end angle (degrees, counter-clockwise
// from positive x). COutCirPoly: a regular polygon inscribed in a circle, its first corner at the rotation angle.
// Both keep their own centre and radius (0.1 mm, page coordinates); their rectangle is the bounding square.
//
// Archive forms, after the filled-object part:
//   CCircle (schema 2003): centre x, y, radius, line style, colour, width (int32 each); from schema 2001 the wrap
//     type (int16) and distances; from schema 2002 start angle, end angle, arc kind (uint16 each); from schema
//     2003 the object name.
//   COutCirPoly (schema 2002): sides (int16), rotation angle (float), centre x, y, radius, line style, colour,
//     width (int32 each); from schema 2001 the wrap type and distances; from schema 2002 the object name.

#include <string>
#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/drawing/ShapeLine.h"

namespace pellon {

// What the two round figures share: centre, radius, line settings, name and the square they occupy.
class CRoundFigure : public CFilledObj {
 public:
  CRoundFigure() = default;
  CRoundFigure(CPellonData* document, int cx, int cy, int radius, CBasicObj* parent);

  void SetRect(int left, int top, int right, int bottom) override;
  void SetLeft(int value) override;
  void SetTop(int value) override;
  void SetRight(int value) override;
  void SetBottom(int value) override;
  CRect GetRect() const override;
  CRect GetBoundRect() const override;
  CPoint GetCenter() const override { return CPoint(m_cx, m_cy); }
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void MoveBy(CEditView* view, int dx, int dy) override;
  void OffsetRect(int dx, int dy) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  // The outline of the figure (XOR on the view's feedback layer) with the radius from the centre to (x, y).
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  void DrawMoveFeedback(int dx, int dy, CEditView* view) override;
  std::string GetPosSizeText() const override;
  // The base object's element with the bounding square as its place (the base rectangle is not kept).
  void WriteXml(std::string& out, int indent) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int) const override { return m_line.style; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int) const override { return m_line.color; }
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int) const override { return m_line.width; }
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  int m_cx = 0;
  int m_cy = 0;
  int m_radius = 0;
  ShapeLine m_line{0, 0, 2};

 protected:
  void CopyRound(const CRoundFigure& source);
  int HitHandle(CEditView* view, int x, int y, bool upward) const;
  // Draws the figure's outline around a centre with a radius (0.1 mm, local) on the feedback layer.
  void DrawOutlineFeedback(CEditView* view, CPoint centre, int radius) const;
  virtual void DrawOutline(CDC& dc, CPoint centre, int radius) const;

  std::string m_name;
};

class CCircle : public CRoundFigure {
  PLATFORM_DECLARE_SERIAL(CCircle)

 public:
  enum ArcKind { kArc = 0, kPie = 1, kChord = 2 };

  CCircle() = default;
  CCircle(CPellonData* document, int cx, int cy, int radius, CBasicObj* parent)
      : CRoundFigure(document, cx, cy, radius, parent) {}
  ~CCircle() override;

  void Serialize(platform::Archive& ar) override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;

  // Whether the circle is drawn whole (start 0, end within 2 degrees of 360 or not above 2).
  bool IsWhole() const;

  int m_startAngle = 0;
  int m_endAngle = 360;
  int m_arcKind = kArc;
};

class COutCirPoly : public CRoundFigure {
  PLATFORM_DECLARE_SERIAL(COutCirPoly)

 public:
  COutCirPoly() = default;
  COutCirPoly(CPellonData* document, int cx, int cy, int radius, int sides, float angle, CBasicObj* parent);
  ~COutCirPoly() override;

  void Serialize(platform::Archive& ar) override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  bool CanRotate() const override { return true; }
  // The rotation handle 10 (and any handle while the polygon tool draws) also turns the polygon so that its
  // first corner points at (x, y).
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;

  // The corners; empty for fewer than 3 or more than 1024 sides.
  std::vector<CPoint> Corners() const;

 protected:
  void DrawOutline(CDC& dc, CPoint centre, int radius) const override;
  // Whether dragging handle n turns the polygon.
  static bool Turns(int n);
 public:

  int m_sides = 4;
  float m_angle = 0.0f;
};

}  // namespace pellon
