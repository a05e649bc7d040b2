#pragma once
// Art text: the outline of a string bent between two polylines, and the three-dimensional text built from it.
// All coordinates are device pixels; the routines draw into a device context and keep no state.

#include <string_view>

#include "editor/model/Types.h"

namespace platform {
class Brush;
}

namespace pellon {

// The largest x and the largest y of the points, each at least 0.
CPoint GetPointsMax(const CPoint* points, int count);

// Replaces the dc's path by the outline of the text (in the dc's current font, drawn at (0, 0)) bent between
// the top and the bottom polyline: a point at the fraction u of the text's width and v of its height moves
// between the top line's and the bottom line's points at u. Curves of the glyphs are followed as short lines.
// False, with the path untouched, when a line has no points or the text has no outline.
bool WarpTextPath(CDC* dc, const CPoint* top, const CPoint* bottom, int topCount, int bottomCount,
                  std::string_view text);

// Three-dimensional text: the text stretched into the rectangle, its side layers in the side colour extending
// (height / 20) x depthFactor pixels (at least 5) to the right and down, the front face filled with the face
// brush. Nothing without a face brush or in an empty rectangle.
void DrawExtrudedText(CDC* dc, std::string_view text, const CRect& rect, COLORREF sideColor,
                      const platform::Brush* faceBrush, int depthFactor);

}  // namespace pellon
