#pragma once
// CDrawRect: a drawn shape in a rectangle, of eleven kinds: 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 line
// from (left, top) to (right, bottom), 4 cross, 5 five-pointed star, 6 four-pointed star, 7 cylinder, 8 cube,
// 9 cone, 10 pyramid. Kinds 1 and 4 have a ninth handle that sets the corner offsets.
//
// Archive form (schema 2002), after the filled-object part: the kind (uint16), the corner offsets x, y (int32
// each), line style, colour, width (int32 each); from schema 2001 the wrap type (int16) and the four wrap
// distances; from schema 2002 the object name.

#include <string>
#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/drawing/ShapeLine.h"

namespace pellon {

class CDrawRect : public CFilledObj {
  PLATFORM_DECLARE_SERIAL(CDrawRect)

 public:
  enum Kind { kRect = 0, kRoundRect, kEllipse, kDiagonal, kCross, kStar5, kStar4, kCylinder, kCube, kCone, kPyramid };
  static constexpr int kCornerHandle = 9;
  static constexpr int kCursorSizeAll = 32646;

  CDrawRect();
  CDrawRect(CPellonData* document, const CRect& rect);
  ~CDrawRect() override;

  void Serialize(platform::Archive& ar) override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  int GetHandleCursor(int n) const override;
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void Draw(CEditView* view, CDC* dc) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override;
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override;
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int side) const override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  // The 2n + 1 points of a star with n points (0.1 mm, page coordinates), the last equal to the first.
  static std::vector<CPoint> StarPoints(const CRect& rect, int n);
  // The 13 points of the cross relative to the rectangle's corner.
  std::vector<CPoint> CrossPoints() const;

  int m_kind = kRect;
  CPoint m_corner{50, 50};  // corner ellipse size (kind 1) or arm inset (kind 4), 0.1 mm
  ShapeLine m_line{0, 0, 2};

 private:
  // Applies a drag of the corner handle to the corner offsets.
  void DragCornerHandle(int x, int y);
  void Draw3D(CEditView* view, CDC* dc, const CRect& pixels, COLORREF outline);

  std::string m_name;
};

}  // namespace pellon
