#pragma once
// Drawing primitives and line styles of the document objects.
//
// Line styles: 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 no line; 100 thick, 101 thicker,
// 102 thickest solid; 103 double thin, 104 double thick, 105 thin inside and thick outside, 106 thick inside and
// thin outside, 107 thin-thick-thin. The styled outlines take codes 0..5 and 100..102 (the ellipse and the border
// painter also 103..107). With a view, widths and sizes are 0.1 mm and converted to pixels (at least 1); without
// one they are pixels. Coordinates are device coordinates unless a function converts them.

#include <memory>

#include "editor/model/Types.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

// The nominal width of a style for the line objects: 100 -> 4, 101 -> 8, 102 -> 10, else 2.
int GetStyleLineWidth(int style);

void DrawStyledLine(CEditView* view, CDC* dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF color);
// With a view the points are converted to pixels in place for the drawing and back afterwards.
void DrawStyledPolyline(CEditView* view, CDC* dc, CPoint* points, int count, int style, int width, COLORREF color);
void DrawStyledRect(CEditView* view, CDC* dc, int l, int t, int r, int b, int style, int width, COLORREF color);
void DrawStyledRoundRect(CEditView* view, CDC* dc, int l, int t, int r, int b, int cornerWidth, int cornerHeight,
                         int style, int width, COLORREF color);
void DrawStyledEllipse(CEditView* view, CDC* dc, int l, int t, int r, int b, int style, int width, COLORREF color);
void DrawStyledPie(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int style,
                   int width, COLORREF color);
void DrawStyledArc(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int style,
                   int width, COLORREF color);
void DrawStyledChord(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int style,
                     int width, COLORREF color);
// The preview of styles 100..107 in the line-style lists (without a view).
void DrawStyleSample(CEditView* view, CDC* dc, int x1, int y1, int x2, int y2, int style, COLORREF color);

void FillSolidRectXY(CDC* dc, int x, int y, int cx, int cy, COLORREF color);
void Draw3DRectXY(CDC* dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight, int thickness);
void Draw3DRect(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight, int thickness);
// A one-unit band along the right and bottom edges (the rectangle moved by one, less the rectangle).
void DrawShadowEdge(CDC* dc, const CRect& rect, COLORREF color);

// Solid figures with a depth of `depthPercent` of the smaller side; brush null: outlines only.
void DrawCuboid(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int depthPercent);
void DrawCylinder(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int depthPercent);
void DrawCone(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int depthPercent);
void DrawPyramid(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int depthPercent);

void DrawCircle(CDC* dc, int x, int y, int radius);

// (half width, length) of an arrow head of a kind for a line width.
CSize ArrowHeadSize(int kind, int width);
// Tip at (x, y); the head opens in the direction of the angle (radians). Kinds above 3 draw nothing.
void DrawArrowHead(CEditView* view, CDC* dc, int x, int y, double angle, int kind, bool filled, COLORREF color,
                   int width);
// Kinds 1..3 squares of 4, 6, 8 widths; 4..6 circles of those diameters; centred on (x, y).
void DrawLineEndMarker(CEditView* view, CDC* dc, int x, int y, int kind, COLORREF color, int width, bool filled);
bool DrawRegularPolygon(CDC* dc, int cx, int cy, int radius, int n, float degrees);
// A Catmull-Rom curve through the points, each span drawn as `steps` straight pieces; closed when !open.
void DrawSmoothPolyline(CDC* dc, const CPoint* points, int count, int steps, bool open);

// Draws the compound border styles 103..107 of tables and text frames.
class CBorderPainter {
 public:
  explicit CBorderPainter(CDC* dc) : m_dc(dc) {}
  virtual ~CBorderPainter() = default;

  void DrawBorder(const CRect& rect, bool left, bool top, bool right, bool bottom, CEditView* view);
  void DrawFrame(int l, int t, int r, int b, bool left, bool top, bool right, bool bottom, int width, bool shiftOut);
  void DrawSegment(int x1, int y1, int x2, int y2, int width);

  CDC* m_dc;
  int m_style = 0;
  int m_thinWidth = 1;
  int m_thickWidth = 2;
  COLORREF m_color = 0;
};

}  // namespace pellon
