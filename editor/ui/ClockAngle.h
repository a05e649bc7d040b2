#pragma once
// The point at an angle on the circle drawn round the centre of a rectangle (the pie chart places its labels
// with it). Header-only so that the chart code can use it without the dialogs' library.

#include <cmath>

#include "editor/model/Types.h"

namespace pellon {

// angle: tenths of a degree, clockwise from 12 o'clock (y grows downwards), brought into 0 .. 3599.
// The radius is half the rectangle's height, plus 2/3 of `extra` (truncated toward zero) when extra is not 0;
// the width does not enter it.
inline void PointAtClockAngle(int left, int top, int right, int bottom, int angle, int extra, CPoint& point) {
  if (angle < 0) angle += 3600 * ((3599 - angle) / 3600);
  if (angle > 3599) angle -= 3600 * (angle / 3600);
  double radius = (bottom - top) * 0.5;
  if (extra != 0) radius += (2 * extra) / 3;
  const double a = angle * 0.0017453292519944445;
  point.x = static_cast<int>(std::trunc(radius * std::sin(a) + (left + right) * 0.5));
  point.y = static_cast<int>(std::trunc((top + bottom) * 0.5 - radius * std::cos(a)));
}

}  // namespace pellon
