#pragma once
// Small drawing helpers of the editor's bars and pickers: the 3-D frames of the buttons and popups.

#include <QPainter>
#include <QPalette>
#include <QRect>

namespace pellon {

enum class EdgeKind { Raised, Sunken, Etched };

// A one-pixel frame: raised is light top-left and dark bottom-right, sunken the reverse.
void Draw3dRect(QPainter& painter, const QRect& rect, EdgeKind kind, const QPalette& palette);
// A two-pixel edge round a rectangle (raised or sunken), or an etched line pair for Etched.
void DrawEdge(QPainter& painter, const QRect& rect, EdgeKind kind, const QPalette& palette);
// An etched line between two points (dark then light, one pixel apart).
void DrawEtchedLine(QPainter& painter, QPoint from, QPoint to, bool vertical, const QPalette& palette);

}  // namespace pellon
