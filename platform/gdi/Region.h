#pragma once
// A region: a set of device pixels, made from rectangles, ellipses, rounded rectangles and polygons and
// combined with RGN_AND/OR/XOR/DIFF/COPY. Coordinates are device pixels (as the clipping calls take them);
// rectangles exclude their right and bottom edges.

#include <QRegion>

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Geometry.h"

namespace platform {

class Region {
 public:
  Region() = default;  // the empty region
  explicit Region(const QRegion& region) : region_(region) {}

  static Region Rectangle(int left, int top, int right, int bottom);
  static Region Rectangle(const Rect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
  static Region Ellipse(int left, int top, int right, int bottom);
  static Region Ellipse(const Rect& rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
  static Region RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  // fillMode is ALTERNATE or WINDING.
  static Region Polygon(const Point* points, int count, int fillMode = ALTERNATE);

  // The classic creation calls: replace this region's contents. They return false for a degenerate shape only
  // in the sense that the region becomes empty (which is not a failure).
  bool CreateRectRgn(int left, int top, int right, int bottom);
  bool CreateRectRgnIndirect(const Rect& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
  bool CreateEllipticRgn(int left, int top, int right, int bottom);
  bool CreateEllipticRgnIndirect(const Rect& rect) {
    return CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom);
  }
  bool CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  bool CreatePolygonRgn(const Point* points, int count, int fillMode = ALTERNATE);
  void SetRectRgn(int left, int top, int right, int bottom) { CreateRectRgn(left, top, right, bottom); }

  // This region becomes a combined with b (RGN_COPY copies a). Returns NULLREGION, SIMPLEREGION,
  // COMPLEXREGION, or RGN_ERROR for an unknown mode (the region is then unchanged).
  int CombineRgn(const Region& a, const Region& b, int mode);
  int CopyRgn(const Region& source) { return CombineRgn(source, source, RGN_COPY); }
  int OffsetRgn(int dx, int dy);

  bool PtInRegion(int x, int y) const { return region_.contains(QPoint(x, y)); }
  bool PtInRegion(Point p) const { return PtInRegion(p.x, p.y); }
  // True when any pixel of the rectangle lies in the region.
  bool RectInRegion(const Rect& rect) const;
  bool EqualRgn(const Region& other) const { return region_ == other.region_; }
  // Fills box with the bounding rectangle and returns the region kind.
  int GetRgnBox(Rect* box) const;
  int Kind() const;
  bool IsEmpty() const { return region_.isEmpty(); }

  const QRegion& ToQRegion() const { return region_; }

 private:
  QRegion region_;
};

}  // namespace platform
