/*
 * Computes boxes, rotations, distances and snapping points for document objects, and places
 * objects on circles or in window pixels. Page coordinates grow downward, so the formulas flip y
 * wherever angles run counter-clockwise. Most integer results pass through one truncating
 * conversion, and the rotations share one snapping step so that nearly straight angles become
 * exact. The snapping functions build a list of candidates and pick the nearest. The window
 * conversions climb the parent chain in page units before they ask the view for pixels.
 */
#include "editor/model/Geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "editor/model/BasicObj.h"
#include "editor/model/EditView.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

constexpr double kTenthDegree = 0.0017453292519944445;  // radians per tenth of a degree

// Converting NaN or a value outside the int range is undefined in C++, so NaN becomes 0 and large
// values stop at the limits. -2.7 becomes -2.
int Trunc(double value) {
  if (!(value == value)) return 0;
  if (value >= INT_MAX) return INT_MAX;
  if (value <= INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The first candidate with the smallest distance to (px, py).
CPoint Nearest(const std::vector<CPoint>& candidates, int px, int py) {
  CPoint best = candidates.front();
  int bestDistance = GetDistance(best.x, best.y, px, py);
  for (size_t i = 1; i < candidates.size(); ++i) {
    const int distance = GetDistance(candidates[i].x, candidates[i].y, px, py);
    // Distances are whole numbers here, so 5.9 and 5.1 both count as 5 and the earlier candidate
    // stays. The order of a list therefore settles near ties; the list must not be empty.
    if (distance < bestDistance) {
      best = candidates[i];
      bestDistance = distance;
    }
  }
  return best;
}

// Direction of a vector in 0..2pi from its x component, corrected by the sign of y.
double Direction(double x, double y) {
  const double length = std::sqrt(x * x + y * y);
  if (length == 0) return 0;
  // Rounding can push the quotient slightly past 1, where acos would give NaN. acos covers only
  // 0..pi, so a negative y is mirrored: (0, -1) gives pi/2 and then 3pi/2.
  double angle = std::acos(std::clamp(x / length, -1.0, 1.0));
  if (y < 0) angle = 2 * std::numbers::pi - angle;
  return angle;
}

}  // namespace

CRect GetObjListBoundRect(const CObArray& objects) {
  bool first = true;
  CRect bound;
  for (const CBasicObj* object : objects) {
    if (object == nullptr) continue;
    CRect r = object->GetBoundRect();
    // A vertical or horizontal line has a box without width or height; (10, 20, 10, 50) becomes
    // (10, 20, 11, 50).
    if (r.right == r.left) r.right = r.left + 1;
    if (r.bottom == r.top) r.bottom = r.top + 1;
    // The first box starts the union; otherwise the initial (0, 0, 0, 0) would pull the result to
    // the page corner.
    if (first) {
      bound = r;
      first = false;
      continue;
    }
    bound.left = std::min(bound.left, r.left);
    bound.top = std::min(bound.top, r.top);
    bound.right = std::max(bound.right, r.right);
    bound.bottom = std::max(bound.bottom, r.bottom);
  }
  return bound;
}

CPoint GetObjListTopLeft(const CObArray& objects) {
  bool first = true;
  CPoint topLeft;
  for (const CBasicObj* object : objects) {
    if (object == nullptr) continue;
    const CRect r = object->GetBoundRect();
    // As with the union, the first object replaces the initial (0, 0), which would otherwise win
    // against positive positions. Boxes are not widened here.
    topLeft = first ? r.TopLeft() : CPoint(std::min(topLeft.x, r.left), std::min(topLeft.y, r.top));
    first = false;
  }
  return topLeft;
}

void OffsetObjList(CEditView* view, const CObArray* objects, int dx, int dy) {
  if (objects == nullptr || (dx == 0 && dy == 0)) return;
  for (CBasicObj* object : *objects) {
    if (object != nullptr) object->MoveBy(view, dx, dy);
  }
}

void MoveObjListUnlocked(CEditView* view, const CObArray* objects, CPoint delta) {
  if (objects == nullptr) return;
  for (CBasicObj* object : *objects) {
    if (object == nullptr) continue;
    // The lock is remembered for each object, since the objects of one list may have different
    // locks.
    const int lock = object->GetLock();
    object->SetLock(CBasicObj::kClearLock);
    object->MoveBy(view, delta.x, delta.y);
    object->SetLock(lock);
  }
}

void NormalizeRectInPlace(CRect& rect) { rect.NormalizeRect(); }

CRect GetPointsBoundRect(const CPoint* points, int n) {
  // The first point is read without a test, so there must be at least one; a single point gives a
  // box of zero size.
  CRect bound(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 1; i < n; ++i) {
    bound.left = std::min(bound.left, points[i].x);
    bound.top = std::min(bound.top, points[i].y);
    bound.right = std::max(bound.right, points[i].x);
    bound.bottom = std::max(bound.bottom, points[i].y);
  }
  return bound;
}

FRect GetPointsBoundRectF(const FPoint* points, int n) {
  FRect bound{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < n; ++i) {
    bound.left = std::min(bound.left, points[i].x);
    bound.top = std::min(bound.top, points[i].y);
    bound.right = std::max(bound.right, points[i].x);
    bound.bottom = std::max(bound.bottom, points[i].y);
  }
  return bound;
}

// The limit itself is excluded: 4 becomes 0, 5 stays 5. Equal directions share one result, so
// -1800 gives 1800 and 2700 gives -900, but full turns are not folded: 3600 stays 3600.
int SnapAngle(int a) {
  if (std::abs(a) < 5) return 0;
  if (std::abs(a - 1800) < 5 || std::abs(a + 1800) < 5) return 1800;
  if (std::abs(a - 900) < 5 || std::abs(a + 2700) < 5) return 900;
  if (std::abs(a + 900) < 5 || std::abs(a - 2700) < 5) return -900;
  return a;
}

CPoint RotatePoint(int x, int y, int cx, int cy, int angle) {
  const double phi = SnapAngle(angle) * kTenthDegree;
  const double dx = x - cx;
  // Flipping y makes positive angles turn counter-clockwise on the screen: (10, 0) about (0, 0) by
  // 900 goes to (0, -10), straight up.
  const double dy = cy - y;
  // The offset from the centre is truncated, not the final coordinate, so rounding goes toward the
  // centre on every side.
  return CPoint(cx + Trunc(std::cos(phi) * dx - std::sin(phi) * dy),
                cy - Trunc(std::cos(phi) * dy + std::sin(phi) * dx));
}

// For quarter and half turns only the top-left corner is rotated and the others are laid off from
// it with the exact width and height, so truncation cannot change the size. The rectangle (0, 0,
// 10, 4) about (0, 0) by 900 gives (0, 0), (0, -10), (4, -10), (4, 0). At other angles each corner
// is truncated separately.
std::array<CPoint, 4> RotateRectCorners(const CRect& r, int cx, int cy, int angle) {
  const int s = SnapAngle(angle);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (s == 0) return {CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(r.right, r.bottom), CPoint(r.left, r.bottom)};
  if (s == 900 || s == -900) {
    const int k = s == 900 ? 1 : -1;
    const CPoint p1 = RotatePoint(r.left, r.top, cx, cy, angle);
    return {p1, CPoint(p1.x, p1.y - w * k), CPoint(p1.x + h * k, p1.y - w * k), CPoint(p1.x + h * k, p1.y)};
  }
  if (s == 1800) {
    const CPoint p1 = RotatePoint(r.left, r.top, cx, cy, angle);
    return {p1, CPoint(p1.x - w, p1.y), CPoint(p1.x - w, p1.y - h), CPoint(p1.x, p1.y - h)};
  }
  return {RotatePoint(r.left, r.top, cx, cy, angle), RotatePoint(r.right, r.top, cx, cy, angle),
          RotatePoint(r.right, r.bottom, cx, cy, angle), RotatePoint(r.left, r.bottom, cx, cy, angle)};
}

void RotatePointsF(FPoint* points, int n, float cx, float cy, int angle) {
  const double phi = SnapAngle(angle) * kTenthDegree;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  for (int i = 0; i < n; ++i) {
    // Both differences are taken before either coordinate is overwritten, as each result needs
    // both.
    const double dx = points[i].x - cx;
    const double dy = cy - points[i].y;
    points[i].x = static_cast<float>(cx + (c * dx - s * dy));
    points[i].y = static_cast<float>(cy - (c * dy + s * dx));
  }
}

int GetDistance(int x1, int y1, int x2, int y2) {
  // Subtracting as doubles avoids int overflow for points far apart. The result is cut, so (0, 0)
  // to (1, 1) is 1.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  return Trunc(std::sqrt(dx * dx + dy * dy));
}

double GetDistanceF(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Works from the end nearer to P, using the angle there between the segment and the line to P. For
// P (3, 4) and the segment (0, 0) to (10, 0) the nearer end is 5 away and the sine is 0.8, which
// gives 4. For P (-3, 4) the angle exceeds a right angle, so the result is 5.
double PointToSegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
  const double pa = GetDistanceF(px, py, ax, ay);
  // A segment of zero length has no direction, so the distance to its one point is the answer.
  if (ax == bx && ay == by) return pa;
  const double pb = GetDistanceF(px, py, bx, by);
  // The end point nearer to P, and the other one.
  const bool nearB = pa >= pb;
  const double ex = nearB ? bx : ax, ey = nearB ? by : ay;
  const double ox = nearB ? ax : bx, oy = nearB ? ay : by;
  const double near = nearB ? pb : pa;
  double angle = std::fabs(Direction(ox - ex, oy - ey) - Direction(px - ex, py - ey));
  // Directions on both sides of 0 differ by almost a full turn: 350 and 10 degrees give 340, which
  // means 20.
  if (angle > std::numbers::pi) angle = 2 * std::numbers::pi - angle;
  // Beyond a right angle the perpendicular from P misses the segment, and the end itself is the
  // closest point.
  if (angle > std::numbers::pi / 2) return near;
  return near * std::sin(angle);
}

bool IsNearCircle(int px, int py, int radius, int cx, int cy, int tolerance) {
  // Only the line of the circle counts, not its inside. With radius 100 and tolerance 2, distances
  // from 98 up to just below 103 match, because the distance is truncated first.
  return std::abs(GetDistance(px, py, cx, cy) - radius) <= tolerance;
}

// The value is brought into 0..359 and then shifted by 179, so results run from -179 to 180. From
// (0, 0) to (10, -10), up and to the right, atan gives -45, v is 225 and the result 46.
int GetLineAngle(CPoint from, CPoint to) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  double v;
  if (dx > 0) {
    v = 180 - std::atan(dy / dx) * 180 / std::numbers::pi;
  } else if (dx < 0) {
    v = -std::atan(dy / dx) * 180 / std::numbers::pi;
  } else {
    // A vertical line would divide by zero, so it is set directly; two equal points count as a
    // line downward and give -89.
    v = dy >= 0 ? 90 : -90;
  }
  while (v < 0) v += 360;
  while (v >= 360) v -= 360;
  return static_cast<int>(v) - 179;
}

CPoint GetNearestAnchor(int l, int t, int r, int b, int px, int py) {
  const int mx = (l + r) / 2, my = (t + b) / 2;
  // The top middle comes first and wins ties: in a square from (0, 0) to (10, 10) the point (5, 5)
  // snaps to (5, 0).
  return Nearest({{mx, t}, {l, t}, {l, my}, {l, b}, {mx, b}, {r, b}, {r, my}, {r, t}}, px, py);
}

CPoint GetNearestCorner(int l, int t, int r, int b, int px, int py) {
  return Nearest({{l, t}, {l, b}, {r, b}, {r, t}}, px, py);
}

// Offers end points only on the sides across from the start, which must be exactly one of the
// eight anchors computed with the same integer halves. In a cell (0, 0, 60, 30) a line from the
// top left can end at (30, 30), (40, 30), (50, 30), (60, 30), (60, 25), (60, 20) or (60, 15).
CPoint GetDiagonalEndPoint(int l, int t, int r, int b, int sx, int sy, int px, int py) {
  const int mx = (l + r) / 2, my = (t + b) / 2;
  const int w = r - l, h = b - t;
  const int fw6 = w / 6, fw3 = w / 3, fh6 = h / 6, fh3 = h / 3;
  const CPoint s(sx, sy);
  // The end points on the bottom edge from the middle to the right, on the right edge upward, and so on.
  const std::vector<CPoint> leftDown = {{l, my}, {l, my + fh6}, {l, my + fh3}, {l, b}, {l + fw6, b}, {l + fw3, b}};
  const std::vector<CPoint> bottomRight = {{mx, b}, {mx + fw6, b}, {mx + fw3, b}, {r, b}, {r, b - fh6}, {r, b - fh3}};
  const std::vector<CPoint> rightUp = {{r, my}, {r, my - fh6}, {r, my - fh3}, {r, t}, {r - fw6, t}, {r - fw3, t}};
  const std::vector<CPoint> topLeft = {{mx, t}, {mx - fw6, t}, {mx - fw3, t}, {l, t}, {l, t + fh6}, {l, t + fh3}};
  // The four runs go counter-clockwise around the cell, and each stops short of the next edge
  // middle; the tail adds that last middle point.
  auto join = [](std::initializer_list<std::vector<CPoint>> parts, std::initializer_list<CPoint> tail) {
    std::vector<CPoint> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    all.insert(all.end(), tail);
    return all;
  };
  std::vector<CPoint> candidates;
  if (s == CPoint(mx, t)) {
    candidates = join({leftDown, bottomRight}, {CPoint(r, my)});
  } else if (s == CPoint(l, t)) {
    candidates = join({bottomRight}, {CPoint(r, my)});
  } else if (s == CPoint(l, my)) {
    candidates = join({bottomRight, rightUp}, {CPoint(mx, t)});
  } else if (s == CPoint(l, b)) {
    candidates = join({rightUp}, {CPoint(mx, t)});
  } else if (s == CPoint(mx, b)) {
    candidates = join({rightUp, topLeft}, {CPoint(l, my)});
  } else if (s == CPoint(r, b)) {
    candidates = join({topLeft}, {CPoint(l, my)});
  } else if (s == CPoint(r, my)) {
    candidates = join({topLeft, leftDown}, {CPoint(mx, b)});
  } else if (s == CPoint(r, t)) {
    candidates = join({leftDown}, {CPoint(mx, b)});
  } else {
    // A start that is no anchor gives the top middle, whatever the pointer position.
    return CPoint(mx, t);
  }
  return Nearest(candidates, px, py);
}

// The angle is in whole degrees here, counter-clockwise from the right: 90 gives the point
// straight above the centre.
FPoint GetPointOnCircle(float radius, float cx, float cy, float degrees) {
  const float theta = degrees * std::numbers::pi_v<float> / 180.0f;
  return FPoint{std::cos(theta) * radius + cx, cy - std::sin(theta) * radius};
}

std::vector<CPoint> GetPolygonPoints(int cx, int cy, int radius, int n, float degrees) {
  std::vector<CPoint> points;
  if (n < 3 || n > 1024) return points;
  points.reserve(static_cast<size_t>(n));
  const float theta0 = degrees * 0.0174533f;
  const float step = 6.28318f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    const float theta = theta0 + step * static_cast<float>(k);
    // Steps run counter-clockwise: radius 100 about (0, 0) with 4 corners from 0 degrees gives
    // (100, 0), (0, -100), (-100, 0), (0, 100).
    points.emplace_back(Trunc(cx + radius * std::cos(theta)), Trunc(cy - radius * std::sin(theta)));
  }
  return points;
}

// Here alpha runs clockwise on the screen, since y is added, so 2700 is the top. Half the total
// spread is set off from the middle of the side and the direction is chosen so that text reads
// left to right at top and bottom, and downward at left and right. Three characters with step 100
// on side 0 stand at 2600, 2700 and 2800.
void PlaceTextOnArc(const CObArray& characters, int cx, int cy, int radius, int step, int side) {
  if (characters.empty() || side < 0 || side > 3) return;
  const int m = static_cast<int>(characters.size());
  const int half = platform::MulDiv(step, m - 1, 2);
  int alpha = 0;
  int direction = 1;
  switch (side) {
    case 0: alpha = 2700 - half; direction = 1; break;
    case 1: alpha = 900 + half; direction = -1; break;
    case 2: alpha = 1800 + half; direction = -1; break;
    default: alpha = -half; direction = 1; break;
  }
  static constexpr int kUprightBase[4] = {2700, 900, 1800, 0};
  for (CBasicObj* character : characters) {
    if (character != nullptr) {
      const double radians = alpha * kTenthDegree;
      const CRect r = character->GetRect();
      const int targetX = cx + Trunc(radius * std::cos(radians));
      const int targetY = cy + Trunc(radius * std::sin(radians));
      character->OffsetRect(targetX - (r.left + r.right) / 2, targetY - (r.top + r.bottom) / 2);
      // Object angles run against alpha, hence the subtraction: the three characters of that
      // example are turned by 100, 0 and -100.
      if (character->CanRotate()) character->SetAngle(kUprightBase[side] - alpha);
    }
    // A null entry also uses up its step, so the others keep their places.
    alpha += direction * step;
  }
}

void LocalToClientPoint(CEditView* view, const CBasicObj* object, CPoint& point) {
  // Positions are relative to the parent and in page units, so the whole chain is added before the
  // conversion to pixels.
  for (const CBasicObj* o = object; o != nullptr; o = o->GetParent()) point.Offset(o->GetLeft(), o->GetTop());
  view->MMToPixelPt(point);
  view->PageToViewPt(point, nullptr);
  view->OriginToViewPt(point);
}

void LocalToClientRect(CEditView* view, const CBasicObj* object, CRect& rect) {
  for (const CBasicObj* o = object; o != nullptr; o = o->GetParent()) rect.OffsetRect(o->GetLeft(), o->GetTop());
  view->MMToPixelRect(rect);
  view->PageToViewRect(rect, nullptr);
  view->OffsetRectByOrigin(rect);
}

void PlacedToClientRect(CEditView* view, const CBasicObj* object, CRect& rect) {
  // Only an object without a parent names its own page; a nested one is converted on the view's
  // current page.
  CTablePage* page = object->GetParent() == nullptr ? object->OwnerPageField() : nullptr;
  CTablePage* previous = view->GetCurPage();
  if (page != nullptr) view->SetCurPage(page, 1);
  // The rectangle is already in the parent's coordinates, so the climb starts at the parent;
  // starting at the object would add its left and top twice.
  LocalToClientRect(view, object->GetParent(), rect);
  if (page != nullptr && previous != nullptr) view->SetCurPage(previous, 1);
}

}  // namespace pellon
