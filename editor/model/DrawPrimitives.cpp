/*
 * Draws the outlines, solid figures, arrow heads, curves and compound borders of document objects
 * on a device context. Most styled outlines pass a lambda to WithStylePen, which gets a pen from
 * StylePen, sets up the context, runs the lambda and puts the context back. Styles 103 to 107 need
 * several strokes, so the ellipse, the style sample and CBorderPainter build them on their own. A
 * view serves to convert 0.1 mm lengths to pixels and, for borders, to detect print preview. The
 * solid figures take a brush but draw their edges with the pen the caller has selected.
 */
#include "editor/model/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "editor/model/Geometry.h"
#include "editor/model/EditView.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

int Convert(CEditView* view, int length) {
  if (view == nullptr) return length;
  view->MMToPixel(length);
  return length;
}

// The floor of 1 applies only with a view, so a thin line that converts to 0 pixels still shows; a
// width given in pixels passes unchanged, even 0.
int ConvertWidth(CEditView* view, int width) { return view == nullptr ? width : std::max(Convert(view, width), 1); }

// The pen of a simple style; none for style 5.
std::optional<platform::Pen> StylePen(CEditView* view, int style, int width, COLORREF color) {
  // Styles 100 to 102 ignore the width argument: 101 is 8 units (0.8 mm) with a view and 3 pixels
  // without. Codes 103 to 107 reach the default case, so a caller that does not handle them itself
  // gets one solid line.
  switch (style) {
    case 5: return std::nullopt;
    case 100: return platform::Pen(platform::PS_SOLID, view != nullptr ? ConvertWidth(view, 4) : 2, color);
    case 101: return platform::Pen(platform::PS_SOLID, view != nullptr ? ConvertWidth(view, 8) : 3, color);
    case 102: return platform::Pen(platform::PS_SOLID, view != nullptr ? ConvertWidth(view, 10) : 4, color);
    case 1: case 2: case 3: case 4:
      // The style number doubles as the GDI pen style. With a view the width is fixed at 1,
      // because plain GDI pens lose their dash pattern when wider.
      return platform::Pen(style, view != nullptr ? 1 : width, color);
    default:
      return platform::Pen(platform::PS_SOLID, ConvertWidth(view, width), color);
  }
}

// Runs `draw` with the pen of the style, a transparent background and (when hollow) the null brush.
template <class Draw>
void WithStylePen(CEditView* view, CDC* dc, int style, int width, COLORREF color, bool hollow, Draw draw) {
  if (dc == nullptr) return;
  const auto pen = StylePen(view, style, width, color);
  // Style 5 leaves here, before the context is touched, and the callback does not run.
  if (!pen) return;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Pen oldPen = dc->SelectObject(*pen);
  const platform::Brush oldBrush = dc->GetCurrentBrush();
  if (hollow) dc->SelectObject(platform::Brush::Null());
  draw();
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetBkMode(oldMode);
}

// A negative cx or cy extends the rectangle left or up: x 10 with cx -2 gives 8 to 10.
// Draw3DRectXY relies on this for its right and bottom strips.
CRect Normalized(int x, int y, int cx, int cy) {
  CRect r(x, y, x + cx, y + cy);
  r.NormalizeRect();
  return r;
}

}  // namespace

int GetStyleLineWidth(int style) {
  switch (style) {
    case 100: return 4;
    case 101: return 8;
    case 102: return 10;
    default: return 2;
  }
}

void DrawStyledLine(CEditView* view, CDC* dc, int x1, int y1, int x2, int y2, int style, int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, false, [&] {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  });
}

void DrawStyledPolyline(CEditView* view, CDC* dc, CPoint* points, int count, int style, int width, COLORREF color) {
  if (points == nullptr || count <= 0) return;
  // The conversion sits inside the callback, so a null context or style 5 leaves the points
  // untouched. Otherwise the caller's array is the working buffer and holds pixels while Polyline
  // runs.
  WithStylePen(view, dc, style, width, color, false, [&] {
    if (view != nullptr) {
      for (int i = 0; i < count; ++i) view->MMToPixelPt(points[i]);
    }
    dc->Polyline(points, count);
    if (view != nullptr) {
      for (int i = 0; i < count; ++i) view->PixelToMMPt(points[i]);
    }
  });
}

void DrawStyledRect(CEditView* view, CDC* dc, int l, int t, int r, int b, int style, int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, true, [&] { dc->Rectangle(l, t, r, b); });
}

void DrawStyledRoundRect(CEditView* view, CDC* dc, int l, int t, int r, int b, int cornerWidth, int cornerHeight,
                         int style, int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, true, [&] { dc->RoundRect(l, t, r, b, cornerWidth, cornerHeight); });
}

void DrawStyledEllipse(CEditView* view, CDC* dc, int l, int t, int r, int b, int style, int width, COLORREF color) {
  if (dc == nullptr || style == 5) return;
  if (style < 103 || style > 107) {
    WithStylePen(view, dc, style, width, color, true, [&] { dc->Ellipse(l, t, r, b); });
    return;
  }
  // Outer and inner stroke widths without a view (with one, twice the value in 0.1 mm).
  static constexpr int kOuter[5] = {1, 2, 2, 1, 1};
  // Indexed by style - 103. Style 105 has index 2, so its outer stroke is 2 and its inner one 1;
  // 106 is the reverse. The width argument plays no part in these styles.
  static constexpr int kInner[5] = {1, 2, 1, 2, 2};
  const int index = style - 103;
  const int gap = view != nullptr ? Convert(view, 10) : 2;
  auto strokeWidth = [view](int pixels) { return view != nullptr ? ConvertWidth(view, 2 * pixels) : pixels; };
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  // Saved before the first ellipse call, because each call selects a new pen and leaves it
  // selected.
  const platform::Pen oldPen = dc->GetCurrentPen();
  CRect rect(l, t, r, b);
  auto ellipse = [&](int w) {
    dc->SelectObject(platform::Pen(platform::PS_SOLID, w, color));
    dc->Ellipse(rect);
  };
  ellipse(strokeWidth(kOuter[index]));
  // Negative amounts shrink the rectangle, so the rings go inwards from the given bounds.
  rect.InflateRect(-gap, -gap);
  ellipse(strokeWidth(kInner[index]));
  if (style == 107) {
    rect.InflateRect(-gap, -gap);
    ellipse(strokeWidth(kOuter[index]));
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
}

void DrawStyledPie(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int style,
                   int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, true, [&] { dc->Pie(l, t, r, b, x1, y1, x2, y2); });
}

void DrawStyledArc(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int style,
                   int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, true, [&] { dc->Arc(l, t, r, b, x1, y1, x2, y2); });
}

void DrawStyledChord(CEditView* view, CDC* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2,
                     int style, int width, COLORREF color) {
  WithStylePen(view, dc, style, width, color, true, [&] { dc->Chord(l, t, r, b, x1, y1, x2, y2); });
}

void DrawStyleSample(CEditView*, CDC* dc, int x1, int y1, int x2, int y2, int style, COLORREF color) {
  if (dc == nullptr) return;
  // The unit normal of the sample line; "above" is against it.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // The floor of 1 avoids a division by zero when both ends coincide.
  const double length = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
  // For a sample from (10, 20) to (110, 20) the normal is (0, 1), so offset -2 draws at y 18 and
  // offset 2 at y 22.
  const double nx = -dy / length;
  const double ny = dx / length;
  auto stroke = [&](double offset, int width, int penStyle) {
    const int ox = static_cast<int>(std::lround(nx * offset));
    const int oy = static_cast<int>(std::lround(ny * offset));
    const platform::Pen old = dc->SelectObject(platform::Pen(penStyle, width, color));
    dc->MoveTo(x1 + ox, y1 + oy);
    dc->LineTo(x2 + ox, y2 + oy);
    dc->SelectObject(old);
  };
  switch (style) {
    case 100: stroke(0, 2, platform::PS_SOLID); break;
    case 101: stroke(0, 3, platform::PS_SOLID); break;
    case 102: stroke(0, 4, platform::PS_SOLID); break;
    case 103:
      stroke(-2, 1, platform::PS_INSIDEFRAME);
      stroke(2, 1, platform::PS_INSIDEFRAME);
      break;
    case 104:
      stroke(-3, 2, platform::PS_INSIDEFRAME);
      stroke(3, 2, platform::PS_INSIDEFRAME);
      break;
    case 105:
      stroke(-2, 2, platform::PS_SOLID);
      stroke(1, 1, platform::PS_SOLID);
      break;
    case 106:
      stroke(-3, 1, platform::PS_SOLID);
      stroke(1, 2, platform::PS_SOLID);
      break;
    case 107:
      stroke(-2, 1, platform::PS_SOLID);
      stroke(0, 2, platform::PS_SOLID);
      stroke(1, 1, platform::PS_SOLID);
      break;
    default:
      break;
  }
}

void FillSolidRectXY(CDC* dc, int x, int y, int cx, int cy, COLORREF color) {
  if (dc == nullptr) return;
  const COLORREF old = dc->SetBkColor(color);
  dc->FillSolidRect(Normalized(x, y, cx, cy), color);
  dc->SetBkColor(old);
}

// The topLeft strips stop g short and the bottomRight strips run the full length, so the top-right
// and bottom-left corners take bottomRight. With x and y 0, cx 10, cy 8 and g 1, the top strip
// covers x 0 to 9, and the right strip, given as x 10 with width -1, covers x 9 to 10.
void Draw3DRectXY(CDC* dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight, int g) {
  FillSolidRectXY(dc, x, y, cx - g, g, topLeft);
  FillSolidRectXY(dc, x, y, g, cy - g, topLeft);
  FillSolidRectXY(dc, x + cx, y, -g, cy, bottomRight);
  FillSolidRectXY(dc, x, y + cy, cx, -g, bottomRight);
}

void Draw3DRect(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight, int thickness) {
  Draw3DRectXY(dc, rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight, thickness);
}

void DrawShadowEdge(CDC* dc, const CRect& rect, COLORREF color) {
  if (dc == nullptr) return;
  platform::Region moved = platform::Region::Rectangle(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
  platform::Region band;
  // For a rectangle 0, 0, 10, 5 the shifted copy is 1, 1, 11, 6. The difference is column 10 and
  // row 5, without the pixels (10, 0) and (0, 5).
  band.CombineRgn(moved, platform::Region::Rectangle(rect), platform::RGN_DIFF);
  // Regions are in device pixels: move the band by the logical-to-device shift of the context.
  CPoint origin(0, 0);
  // Only the image of the logical origin is used, which shifts the band but does not scale it, so
  // one logical unit must be one device pixel. The filled cylinder and cone depend on the same
  // rule.
  dc->LPtoDP(&origin);
  band.OffsetRgn(origin.x, origin.y);
  dc->FillRgn(band, platform::Brush::Solid(color));
}

namespace {

// Selects the brush (or the null brush) for a figure and restores the old one afterwards.
class BrushScope {
 public:
  // The context must not be null, since the initializer already uses it, and it must outlive the
  // scope, whose destructor selects the old brush into it.
  BrushScope(CDC* dc, const platform::Brush* brush)
      : m_dc(dc), m_old(dc->SelectObject(brush != nullptr ? *brush : platform::Brush::Null())) {}
  ~BrushScope() { m_dc->SelectObject(m_old); }

 private:
  CDC* m_dc;
  platform::Brush m_old;
};

}  // namespace

void DrawCuboid(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int p) {
  if (dc == nullptr) return;
  // The depth comes from the smaller side in whole units: a 100 by 60 box with p 25 gives 15. The
  // front face is then 85 by 45, and the other two lean up and right by 15.
  const int e = p * std::min(r - l, b - t) / 100;
  BrushScope scope(dc, brush);
  const CPoint front[4] = {{l, t + e}, {r - e, t + e}, {r - e, b}, {l, b}};
  const CPoint right[4] = {{r - e, t + e}, {r - e, b}, {r, b - e}, {r, t}};
  const CPoint top[4] = {{l, t + e}, {r - e, t + e}, {r, t}, {l + e, t}};
  dc->Polygon(front, 4);
  dc->Polygon(right, 4);
  dc->Polygon(top, 4);
}

void DrawCylinder(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int p) {
  if (dc == nullptr) return;
  const int s = std::min(r - l, b - t);
  const int e = p * s / 100;
  // yT and yB are the centre lines of the two ellipses, where the straight sides touch them. With
  // s 40 and p 50, e is 20 and both lie 10 inside the bounds.
  const int yT = t + p * s / 200;
  const int yB = b - p * s / 200;
  if (brush != nullptr) {
    platform::Region body = platform::Region::Ellipse(l, t, r, t + e);
    platform::Region bottom = platform::Region::Ellipse(l, b - e, r, b);
    const CPoint band[4] = {{l, yT}, {l, yB}, {r - 1, yB + 1}, {r - 1, yT}};
    platform::Region side = platform::Region::Polygon(band, 4);
    body.CombineRgn(body, bottom, platform::RGN_OR);
    body.CombineRgn(body, side, platform::RGN_OR);
    CPoint origin(0, 0);
    dc->LPtoDP(&origin);
    body.OffsetRgn(origin.x, origin.y);
    dc->FillRgn(body, *brush);
    dc->Ellipse(l, t, r, t + e);
  } else {
    BrushScope scope(dc, nullptr);
    dc->Ellipse(l, t, r, t + e);
  }
  dc->MoveTo(l, yT);
  dc->LineTo(l, yB);
  dc->MoveTo(r - 1, yT);
  dc->LineTo(r - 1, yB + 1);
  // With GDI's default counterclockwise direction, an arc from left to right runs through the
  // bottom, so just the front half of the base is drawn.
  dc->Arc(l, b - e, r, b, l, yB, r, yB);
}

void DrawCone(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int p) {
  if (dc == nullptr) return;
  const int w = r - l;
  const int s = std::min(w, b - t);
  const int e = p * s / 100;
  const CPoint apex(r - w / 2, t);
  if (brush != nullptr) {
    const int yB = b - p * s / 200;
    platform::Region base = platform::Region::Ellipse(l, b - e, r, b);
    const CPoint triangle[3] = {{l, yB}, apex, {r - 1, yB + 1}};
    base.CombineRgn(base, platform::Region::Polygon(triangle, 3), platform::RGN_OR);
    CPoint origin(0, 0);
    dc->LPtoDP(&origin);
    base.OffsetRgn(origin.x, origin.y);
    dc->FillRgn(base, *brush);
    dc->MoveTo(l, yB);
    dc->LineTo(apex);
    dc->LineTo(r - 1, yB + 1);
    dc->Arc(l, b - e, r, b, l, yB, r, yB);
  }
  // For sizes that are not negative this equals p * s / 200, so the outline meets the filled base:
  // p 33 and s 50 give e 16 and then 8, and 1650 / 200 is 8 too.
  const int yB = b - e / 2;
  dc->MoveTo(l, yB);
  dc->LineTo(apex);
  dc->LineTo(r - 1, yB + 1);
  dc->Arc(l, b - e, r, b, l, yB, r, yB);
}

void DrawPyramid(CDC* dc, int l, int t, int r, int b, const platform::Brush* brush, int p) {
  if (dc == nullptr) return;
  const int w = r - l;
  const int e = p * std::min(w, b - t) / 100;
  BrushScope scope(dc, brush);
  // Both faces share the edge from the apex to (r - e, b). In a 100 by 80 box with p 25 that
  // corner is (80, 80), and the side face goes on to (100, 60).
  const CPoint front[3] = {{l, b}, {l + w / 2, t}, {r - e, b}};
  const CPoint side[3] = {{r - e, b}, {l + w / 2, t}, {r, b - e}};
  dc->Polygon(front, 3);
  dc->Polygon(side, 3);
}

void DrawCircle(CDC* dc, int x, int y, int radius) {
  if (dc != nullptr) dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
}

CSize ArrowHeadSize(int kind, int width) {
  // The head grows with the root of the width: width 4 gives a 2 and, for kind 1, a half width of
  // 16 and a length of 40. The width must not be negative.
  const double a = std::sqrt(static_cast<double>(width));
  switch (kind) {
    case 1: return CSize(static_cast<int>(8 * a), static_cast<int>(20 * a));
    case 2: return CSize(static_cast<int>(8 * a), static_cast<int>(10 * a));
    default: return CSize(static_cast<int>(6 * a), static_cast<int>(20 * a));
  }
}

void DrawArrowHead(CEditView* view, CDC* dc, int x, int y, double angle, int kind, bool filled, COLORREF color,
                   int width) {
  if (dc == nullptr || kind > 3) return;
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_INSIDEFRAME, ConvertWidth(view, width), color));
  CSize size = ArrowHeadSize(kind, std::max(width, 1));
  if (view != nullptr) view->MMToPixelPt(size);
  const double c = std::cos(angle);
  const double d = std::sin(angle);
  const int s0 = size.cx;
  const int s1 = size.cy;
  // At angle 0 the outer points are (x + s1, y + s0) and (x + s1, y - s0), so the angle points
  // from the tip back along the line. The tip is the middle point, so an unfilled head is two
  // barbs with an open back.
  const CPoint head[3] = {
      {x + static_cast<int>(c * s1) - static_cast<int>(d * s0), y + static_cast<int>(d * s1) + static_cast<int>(c * s0)},
      {x, y},
      {x + static_cast<int>(c * s1) + static_cast<int>(d * s0), y + static_cast<int>(d * s1) - static_cast<int>(c * s0)},
  };
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(color));
  if (filled) {
    dc->Polygon(head, 3);
  } else {
    dc->Polyline(head, 3);
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void DrawLineEndMarker(CEditView* view, CDC* dc, int x, int y, int kind, COLORREF color, int width, bool filled) {
  if (dc == nullptr || kind < 1 || kind > 6) return;
  static constexpr int kFactor[3] = {4, 6, 8};
  // Kinds 4 to 6 reuse the factors of 1 to 3: kind 5 has factor 6, so width 2 makes a size of 12
  // before conversion.
  const int size = Convert(view, kFactor[(kind - 1) % 3] * width);
  const int q = size / 2;
  if (kind <= 3) {
    DrawStyledRect(view, dc, x - q, y - q, x + q, y + q, 0, width, color);
    if (filled) dc->FillRect(CRect(x - q, y - q, x + q, y + q), platform::Brush::Solid(color));
    return;
  }
  DrawStyledEllipse(view, dc, x - q, y - q, x + q, y + q, 0, width, color);
  if (filled) {
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, color));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(color));
    dc->Ellipse(x - q, y - q, x + q, y + q);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
}

bool DrawRegularPolygon(CDC* dc, int cx, int cy, int radius, int n, float degrees) {
  if (dc == nullptr) return false;
  const std::vector<CPoint> points = GetPolygonPoints(cx, cy, radius, n, degrees);
  if (points.empty()) return false;
  return dc->Polygon(points.data(), static_cast<int>(points.size()));
}

void DrawSmoothPolyline(CDC* dc, const CPoint* points, int count, int steps, bool open) {
  if (dc == nullptr || points == nullptr || count < 2 || steps < 1) return;
  std::vector<CPoint> work;
  work.reserve(static_cast<size_t>(count) + 3);
  // Each span needs a neighbour on both sides. An open curve repeats its end points for that; a
  // closed one wraps round, so A, B, C becomes C, A, B, C, A, B.
  work.push_back(open ? points[0] : points[count - 1]);
  work.insert(work.end(), points, points + count);
  if (open) {
    work.push_back(points[count - 1]);
  } else {
    work.push_back(points[0]);
    work.push_back(points[1]);
  }
  // A closed curve has one span more, from the last point back to the first. Its highest index,
  // span + 3, is then count + 2, the last element of work.
  const int spans = open ? count - 1 : count;
  dc->MoveTo(work[1]);
  for (int span = 0; span < spans; ++span) {
    const CPoint& p0 = work[static_cast<size_t>(span)];
    const CPoint& p1 = work[static_cast<size_t>(span) + 1];
    const CPoint& p2 = work[static_cast<size_t>(span) + 2];
    const CPoint& p3 = work[static_cast<size_t>(span) + 3];
    for (int i = 1; i < steps; ++i) {
      // t runs from 0 to 0.5 across a span, and the weights are scaled for that. With steps 2 the
      // one inner point has t 0.25 and weights -0.0625, 0.5625, 0.5625 and -0.0625, which add up
      // to 1.
      const float t = static_cast<float>(i) * (0.5f / static_cast<float>(steps));
      const float t2 = t * t;
      const float t3 = t2 * t;
      const float w0 = 4 * t2 - t - 4 * t3;
      const float w1 = 1 - 10 * t2 + 12 * t3;
      const float w2 = t + 8 * t2 - 12 * t3;
      const float w3 = 4 * t3 - 2 * t2;
      dc->LineTo(static_cast<int>(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x),
                 static_cast<int>(w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y));
    }
    // Ending on the exact point keeps rounding out of the joints; with steps 1 the spans are
    // straight lines.
    dc->LineTo(p2);
  }
}

// ---- border painter ----

void CBorderPainter::DrawBorder(const CRect& rectIn, bool left, bool top, bool right, bool bottom, CEditView* view) {
  if (m_dc == nullptr || m_style < 103 || m_style > 107) return;
  CRect rect = rectIn;
  rect.top += 1;
  const int thin = m_thinWidth;
  const int thick = m_thickWidth;
  // The margin the clip leaves outside the rectangle. With the default widths it is 4 for 103, 6
  // for 104, 5 for 105 and 106, and 8 for 107.
  int total = 0;
  switch (m_style) {
    case 103: total = 4 * thin; break;
    case 104: total = 3 * thick; break;
    case 105: case 106: total = thin + 2 * thick; break;
    default: total = 3 * thick + 2 * thin; break;
  }
  const int saved = m_dc->SaveDC();
  const bool printing = m_dc->IsPrinting() || (view != nullptr && view->m_printPreview != 0);
  if (!printing) {
    CRect clip = rect;
    // Clip regions are in device units, so the rectangle is converted before the margin is added.
    // Sides that are not drawn get no margin, which cuts off strokes there. RGN_AND can narrow an
    // existing clip but not widen it.
    m_dc->LPtoDP(&clip);
    clip.NormalizeRect();
    if (left) clip.left -= total;
    if (top) clip.top -= total;
    if (right) clip.right += total;
    if (bottom) clip.bottom += total;
    const platform::Region region = platform::Region::Rectangle(clip);
    m_dc->SelectClipRgn(&region, platform::RGN_AND);
  }
  const int style = m_style;
  m_style = 0;
  auto frame = [&](int width, bool shiftOut) {
    DrawFrame(rect.left, rect.top, rect.right, rect.bottom, left, top, right, bottom, width, shiftOut);
  };
  // The frames go outwards, unlike the rings of DrawStyledEllipse, so the first one drawn is the
  // inner line.
  switch (style) {
    case 103:
      frame(thin, false);
      rect.InflateRect(3 * thin, 3 * thin);
      frame(thin, false);
      break;
    case 104:
      frame(thick, false);
      rect.InflateRect(2 * thick, 2 * thick);
      frame(thick, false);
      break;
    case 105:
      frame(thin, true);
      rect.InflateRect(3 * thin, 3 * thin);
      frame(thick, false);
      break;
    case 106:
      frame(thick, false);
      rect.InflateRect(3 * thin, 3 * thin);
      frame(thin, true);
      break;
    default:
      frame(thin, false);
      rect.InflateRect(3 * thin, 3 * thin);
      frame(thick, false);
      rect.InflateRect(3 * thin, 2 * thin);
      frame(thin, false);
      break;
  }
  m_style = style;
  m_dc->RestoreDC(saved);
}

void CBorderPainter::DrawFrame(int l, int t, int r, int b, bool left, bool top, bool right, bool bottom, int w,
                               bool shiftOut) {
  // Centre lines move out by half the width, and reach into a corner only when the neighbouring
  // side is drawn too. With l and t 0, r 100, b 50, w 2 and all sides on, the left line runs from
  // (-1, -1) to (-1, 51). Each corner is the start of exactly one segment, because LineTo leaves
  // out its end pixel. The extra shift g moves just the left and top lines.
  const int h = w / 2;
  const int g = shiftOut ? 1 : 0;
  if (left) DrawSegment(l - h - g, top ? t - h - g : t + h - g, l - h - g, bottom ? b + h : b - h - g, w);
  if (top) DrawSegment(right ? r + h : r - h, t - h - g, left ? l - h - g : l + h, t - h - g, w);
  if (right) DrawSegment(r + h, bottom ? b + h : b - h, r + h, top ? t - h - g : t + h, w);
  if (bottom) DrawSegment(left ? l - h - g : l + h - g, b + h, right ? r + h : r - h - g, b + h, w);
}

void CBorderPainter::DrawSegment(int x1, int y1, int x2, int y2, int width) {
  // Styles 1 to 4 draw nothing here, and style 5 moves with a null pen; other styles give a solid
  // line.
  if (m_dc == nullptr || (m_style >= 1 && m_style <= 4)) return;
  const platform::Pen old = m_dc->SelectObject(platform::Pen(m_style == 5 ? platform::PS_NULL : platform::PS_SOLID, width, m_color));
  m_dc->MoveTo(x1, y1);
  m_dc->LineTo(x2, y2);
  m_dc->SelectObject(old);
}

}  // namespace pellon
