/*
 * Draws the raised, sunken and etched borders from the palette's light and dark shades. The
 * rectangle functions choose colours for Frame, which paints a one-pixel outline; a two-pixel edge
 * is two such outlines, one inside the other.
 */
#include "editor/ui/UiPainting.h"

namespace pellon {

namespace {

// The bottom and right lines come second, so the shared bottom-left and top-right corners take the
// bottomRight colour. save and restore keep the caller's pen and brush unchanged.
void Frame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.restore();
}

}  // namespace

void Draw3dRect(QPainter& painter, const QRect& rect, EdgeKind kind, const QPalette& palette) {
  const QColor light = palette.color(QPalette::Light);
  const QColor dark = palette.color(QPalette::Dark);
  if (kind == EdgeKind::Sunken) {
    Frame(painter, rect, dark, light);
  } else {
    Frame(painter, rect, light, dark);
  }
}

void DrawEdge(QPainter& painter, const QRect& rect, EdgeKind kind, const QPalette& palette) {
  const QRect outer = rect.adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  const QColor light = palette.color(QPalette::Light);
  const QColor mid = palette.color(QPalette::Midlight);
  const QColor dark = palette.color(QPalette::Dark);
  const QColor shadow = palette.color(QPalette::Shadow);
  switch (kind) {
    case EdgeKind::Raised:
      Frame(painter, outer, mid, shadow);
      Frame(painter, inner, light, dark);
      break;
    case EdgeKind::Sunken:
      Frame(painter, outer, dark, light);
      Frame(painter, inner, shadow, mid);
      break;
    // The inner frame swaps the outer one's colours, which makes the border look like a groove
    // instead of a step.
    case EdgeKind::Etched:
      Frame(painter, outer, dark, light);
      Frame(painter, inner, light, dark);
      break;
  }
}

void DrawEtchedLine(QPainter& painter, QPoint from, QPoint to, bool vertical, const QPalette& palette) {
  painter.save();
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawLine(from, to);
  painter.setPen(palette.color(QPalette::Light));
  // The light line lies to the right of a vertical line and below a horizontal one: a vertical
  // line at x = 5 gets its light partner at x = 6.
  const QPoint step = vertical ? QPoint(1, 0) : QPoint(0, 1);
  painter.drawLine(from + step, to + step);
  painter.restore();
}

}  // namespace pellon
