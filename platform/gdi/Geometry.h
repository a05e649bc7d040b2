#pragma once
// Integer points, sizes and rectangles in the drawing code's conventions: a rectangle holds left, top, right and
// bottom (right and bottom exclusive when filled), and its operations behave as the drawing code expects
// (an empty rectangle is one with no area; InflateRect grows every side; NormalizeRect orders the corners).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr Point() = default;
  constexpr Point(int px, int py) : x(px), y(py) {}

  void Offset(int dx, int dy) { x += dx; y += dy; }
  constexpr bool operator==(const Point&) const = default;
  constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  QPoint ToQPoint() const { return QPoint(x, y); }
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;

  constexpr Size() = default;
  constexpr Size(int w, int h) : cx(w), cy(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr Rect(Point topLeft, Point bottomRight)
      : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
  constexpr Rect(Point topLeft, Size size)
      : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr Point TopLeft() const { return {left, top}; }
  constexpr Point BottomRight() const { return {right, bottom}; }
  constexpr Point CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }

  // True when the rectangle has no area (right <= left or bottom <= top).
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Left and top inclusive, right and bottom exclusive.
  constexpr bool PtInRect(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(Point p) { OffsetRect(p.x, p.y); }
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The intersection of a and b; an empty intersection leaves this rectangle all zero and returns false.
  bool IntersectRect(const Rect& a, const Rect& b) {
    Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
    *this = r;
    return true;
  }
  // The smallest rectangle holding both; an empty operand is ignored. Returns false when the result is empty.
  bool UnionRect(const Rect& a, const Rect& b) {
    if (a.IsRectEmpty()) *this = b;
    else if (b.IsRectEmpty()) *this = a;
    else *this = Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  constexpr bool operator==(const Rect&) const = default;

  QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
  static Rect FromQRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
};

}  // namespace platform
