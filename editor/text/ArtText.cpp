/*
 * Turns a string into a glyph outline, bends that outline into the dc's current path, and builds
 * layered text by repeating the bend. TextOutline measures with the dc's selected font, so the
 * font must be selected before either drawing routine runs. WarpTextPath flattens the outline to
 * polygons, scales them by their own largest coordinates and leaves a closed path that the caller
 * still has to paint. DrawExtrudedText does that painting, once per layer.
 */
#include "editor/text/ArtText.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"

namespace pellon {

namespace {

// The outline of the text in the dc's current font, its top-left at (0, 0), in the dc's logical units.
QPainterPath TextOutline(CDC* dc, std::string_view text) {
  const platform::LogFont& font = dc->GetCurrentFont().GetLogFont();
  platform::gdi_detail::FontFace& face = platform::gdi_detail::FaceFor(font);
  const double cellPerEm = face.AscentPerEm() + face.DescentPerEm();
  // A negative height is the em size itself, and a positive one is the full cell height: with
  // cellPerEm 1.2, height 24 gives 24 / 1.2 = 20. Zero falls back to 16.
  double em = font.height < 0 ? -static_cast<double>(font.height)
              : font.height > 0 ? font.height / cellPerEm
                                : 16.0;
  em = std::min(em, 4096.0);
  // Glyph outlines are placed by their baseline, so moving them down by the ascent puts the top of
  // the cell at y = 0.
  const double baseline = face.AscentPerEm() * em;
  QPainterPath outline;
  double x = 0;
  for (const platform::gdi_detail::Cp936Char& c : platform::gdi_detail::SplitCp936(text)) {
    // Control characters draw nothing and take no width either.
    if (c.code < 0x20) continue;
    const platform::gdi_detail::GlyphInfo& glyph = face.Glyph(c.code);
    const QPainterPath shape = face.RawFontAt(glyph.fontIndex, em).pathForGlyph(glyph.glyph);
    outline.addPath(shape.translated(x, baseline));
    x += glyph.advancePerEm * em;
  }
  return outline;
}

}  // namespace

CPoint GetPointsMax(const CPoint* points, int count) {
  // Starting from (0, 0) keeps negative coordinates out of the result and gives (0, 0) for an
  // empty array.
  CPoint most(0, 0);
  for (int i = 0; i < count; ++i) {
    most.x = std::max(most.x, points[i].x);
    most.y = std::max(most.y, points[i].y);
  }
  return most;
}

bool WarpTextPath(CDC* dc, const CPoint* top, const CPoint* bottom, int topCount, int bottomCount,
                  std::string_view text) {
  if (dc == nullptr || top == nullptr || bottom == nullptr || topCount < 1 || bottomCount < 1) return false;
  const QList<QPolygonF> figures = TextOutline(dc, text).toSubpathPolygons();
  std::vector<std::vector<CPoint>> polygons;
  std::vector<CPoint> all;
  for (const QPolygonF& figure : figures) {
    std::vector<CPoint> polygon;
    for (const QPointF& p : figure) polygon.emplace_back(static_cast<int>(p.x()), static_cast<int>(p.y()));
    all.insert(all.end(), polygon.begin(), polygon.end());
    polygons.push_back(std::move(polygon));
  }
  // Must come before BeginPath, so that failure leaves the dc's existing path alone.
  if (all.empty()) return false;
  const CPoint most = GetPointsMax(all.data(), static_cast<int>(all.size()));
  // At least 1, because warp divides by both extents.
  const double maxX = std::max(most.x, 1);
  const double maxY = std::max(most.y, 1);
  auto warp = [&](CPoint p) {
    // Parts of a glyph left of or above the origin would give negative fractions and index outside
    // the polylines; clamping pins them to the edge.
    const double u = std::clamp(p.x / maxX, 0.0, 1.0);
    const double v = std::clamp(p.y / maxY, 0.0, 1.0);
    // The nearest point at or before u is taken, without interpolation: 5 points and u = 0.6 give
    // 4 * 0.6 = 2.4, so index 2. Polylines with few points therefore bend in visible steps.
    const CPoint& t = top[static_cast<int>((topCount - 1) * u)];
    const CPoint& b = bottom[static_cast<int>((bottomCount - 1) * u)];
    return CPoint(static_cast<int>((1 - v) * t.x + v * b.x), static_cast<int>((1 - v) * t.y + v * b.y));
  };
  dc->SetBkMode(platform::TRANSPARENT);
  dc->BeginPath();
  for (const std::vector<CPoint>& polygon : polygons) {
    if (polygon.empty()) continue;
    dc->MoveTo(warp(polygon.front()));
    for (size_t i = 1; i < polygon.size(); ++i) dc->LineTo(warp(polygon[i]));
    dc->CloseFigure();
  }
  dc->EndPath();
  return true;
}

void DrawExtrudedText(CDC* dc, std::string_view text, const CRect& rect, COLORREF sideColor,
                      const platform::Brush* faceBrush, int depthFactor) {
  if (dc == nullptr || faceBrush == nullptr) return;
  // Integer division comes first: height 90 and factor 3 give 4 * 3 = 12, while any height under
  // 20 ends at the minimum of 5.
  const int depth = std::max(rect.Height() / 20 * depthFactor, 5);
  const int n = rect.Width();
  if (n <= 0 || rect.Height() <= 0) return;
  CRect layer = rect;
  layer.OffsetRect(depth, depth);
  const platform::Brush side = platform::Brush::Solid(sideColor);
  const platform::Brush oldBrush = dc->SelectObject(side);
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 0, sideColor));
  std::vector<CPoint> topLine(static_cast<size_t>(n));
  std::vector<CPoint> bottomLine(static_cast<size_t>(n));
  for (int step = 0; step < depth; ++step) {
    // Layers run from back to front. With depth 5 the offsets are 4, 3, 2, 1, 0, so the last layer
    // lies exactly on rect and covers the others.
    layer.OffsetRect(-1, -1);
    // Straight edges with one point per pixel column, so the lookup in WarpTextPath loses less
    // than a pixel across the width.
    for (int k = 0; k < n; ++k) {
      topLine[static_cast<size_t>(k)] = CPoint(layer.left + k, layer.top);
      bottomLine[static_cast<size_t>(k)] = CPoint(layer.left + k, layer.bottom);
    }
    if (!WarpTextPath(dc, topLine.data(), bottomLine.data(), n, n, text)) continue;
    // Only the last layer gets the face brush; the pen stays in the side colour, which therefore
    // outlines the face too.
    dc->SelectObject(step == depth - 1 ? *faceBrush : side);
    dc->StrokeAndFillPath();
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

}  // namespace pellon
