#pragma once
// The point at an angle on the circle drawn round the centre of a rectangle (the pie chart places its labels
// with it, and the dialogs offer it). Header-only, so that every layer above the model uses the one formula.

#include <cmath>
#include <cstdint>

#include "editor/model/Types.h"

namespace pellon {

// angle: tenths of a degree, clockwise from 12 o'clock (y grows downwards), brought into 0 .. 3599 (any 32-bit
// value). The radius is half the rectangle's height, plus 2/3 of `extra` (truncated toward zero) when extra is
// not 0; the width does not enter it.
inline void PointAtClockAngle(int left, int top, int right, int bottom, int angle, int extra, CPoint& point) {
  const std::int64_t turn = ((static_cast<std::int64_t>(angle) % 3600) + 3600) % 3600;
  double radius = (bottom - top) * 0.5;
  if (extra != 0) radius += (2 * extra) / 3;
  const double a = static_cast<double>(turn) * 0.0017453292519944445;
  point.x = static_cast<int>(std::trunc(radius * std::sin(a) + (left + right) * 0.5));
  point.y = static_cast<int>(std::trunc((top + bottom) * 0.5 - radius * std::cos(a)));
}

}  // namespace pellon
