#include "platform/gdi/Region.h"

#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Region coordinates are held within a million pixels either way, far beyond any device: the region code works
// in int sums that coordinates near the int range (a damaged record's shapes) would overflow.
constexpr int kRegionLimit = 1 << 20;

int Held(int value) { return std::clamp(value, -kRegionLimit, kRegionLimit); }

// A shape region wider or taller than any device (only a damaged record's shapes are) is taken as its box: the
// polygon scan of the region code does not come back whole from such sizes.
constexpr int kShapeLimit = 1 << 15;

bool BeyondAnyDevice(const QRect& box) { return box.width() > kShapeLimit || box.height() > kShapeLimit; }

QRect NormalRect(int left, int top, int right, int bottom) {
  left = Held(left);
  top = Held(top);
  right = Held(right);
  bottom = Held(bottom);
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QSize(std::abs(right - left), std::abs(bottom - top)));
}

// Pixels whose centres lie inside the ellipse in the box, one band per row.
QRegion EllipseRegion(const QRect& box) {
  const double cx = box.left() + box.width() / 2.0;
  const double cy = box.top() + box.height() / 2.0;
  const double a = box.width() / 2.0;
  const double b = box.height() / 2.0;
  std::vector<QRect> rows;
  for (int y = box.top(); y < box.top() + box.height(); ++y) {
    const double dy = (y + 0.5 - cy) / b;
    if (dy * dy >= 1.0) continue;
    const double half = a * std::sqrt(1.0 - dy * dy);
    const int first = static_cast<int>(std::floor(cx - half - 0.5)) + 1;
    const int last = static_cast<int>(std::ceil(cx + half - 0.5)) - 1;
    if (last >= first) rows.emplace_back(first, y, last - first + 1, 1);
  }
  QRegion region;
  if (!rows.empty()) region.setRects(rows.data(), static_cast<int>(rows.size()));
  return region;
}

}  // namespace

Region Region::Rectangle(int left, int top, int right, int bottom) {
  return Region(QRegion(NormalRect(left, top, right, bottom)));
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
  const QRect box = NormalRect(left, top, right, bottom);
  if (box.isEmpty()) return Region();
  return Region(EllipseRegion(box));
}

Region Region::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  const QRect box = NormalRect(left, top, right, bottom);
  if (box.isEmpty()) return Region();
  // The corner ellipse is held within the box, as the region a round rectangle gives never reaches past it.
  const double radiusX = std::min(std::abs(static_cast<double>(cornerWidth)) / 2.0, box.width() / 2.0);
  const double radiusY = std::min(std::abs(static_cast<double>(cornerHeight)) / 2.0, box.height() / 2.0);
  if (BeyondAnyDevice(box)) return Region(QRegion(box));
  QPainterPath path;
  path.addRoundedRect(QRectF(box), radiusX, radiusY);
  return Region(QRegion(path.toFillPolygon().toPolygon()));
}

Region Region::Polygon(const Point* points, int count, int fillMode) {
  if (points == nullptr || count < 3) return Region();
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(Held(points[i].x), Held(points[i].y));
  if (BeyondAnyDevice(polygon.boundingRect())) return Region(QRegion(polygon.boundingRect()));
  return Region(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

bool Region::CreateRectRgn(int left, int top, int right, int bottom) {
  *this = Rectangle(left, top, right, bottom);
  return true;
}

bool Region::CreateEllipticRgn(int left, int top, int right, int bottom) {
  *this = Ellipse(left, top, right, bottom);
  return true;
}

bool Region::CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  *this = RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
  return true;
}

bool Region::CreatePolygonRgn(const Point* points, int count, int fillMode) {
  *this = Polygon(points, count, fillMode);
  return true;
}

int Region::CombineRgn(const Region& a, const Region& b, int mode) {
  switch (mode) {
    case RGN_AND: region_ = a.region_.intersected(b.region_); break;
    case RGN_OR: region_ = a.region_.united(b.region_); break;
    case RGN_XOR: region_ = a.region_.xored(b.region_); break;
    case RGN_DIFF: region_ = a.region_.subtracted(b.region_); break;
    case RGN_COPY: region_ = a.region_; break;
    default: return RGN_ERROR;
  }
  return Kind();
}

int Region::OffsetRgn(int dx, int dy) {
  region_.translate(dx, dy);
  return Kind();
}

bool Region::RectInRegion(const Rect& rect) const {
  Rect r = rect;
  r.NormalizeRect();
  return !r.IsRectEmpty() && region_.intersects(r.ToQRect());
}

int Region::GetRgnBox(Rect* box) const {
  if (box != nullptr) *box = region_.isEmpty() ? Rect() : Rect::FromQRect(region_.boundingRect());
  return Kind();
}

int Region::Kind() const {
  if (region_.isEmpty()) return NULLREGION;
  return region_.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace platform
