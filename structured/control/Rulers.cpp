/*
 * Paints the two rulers and the corner blocks around the editing surface. The view feeds a page
 * box, margins and a scroll position into the shared base, which schedules a repaint; each
 * paintEvent then subtracts the scroll, clips the page to the widget, and draws the strip, the
 * margin zones, the scale and the margin boxes. Both rulers take their marks from RulerTicks, so
 * they share one scale, and they differ mainly in direction, in the top ruler's indent markers and
 * in the left ruler's check on its numbers.
 */
#include "structured/control/Rulers.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "platform/text/MulDiv.h"

namespace structured {

const QColor CRulerBase::kMarginZone(158, 190, 245);
const QColor CRulerBase::kMarginBox(236, 233, 216);
const QColor CRulerBase::kIndentMarker(216, 231, 252);
// The rulers' own background (in place of a picture): a plain light blue.
const QColor CRulerBase::kBackground(216, 231, 252);

namespace {

const QColor kEdgeGrey(128, 128, 128);
// The strip covers pixels 5 to 15 across the ruler, 11 in all; pixels 0 to 4 are left for the
// margin boxes.
constexpr int kStripStart = 5;
constexpr int kStripEnd = 16;

QFont RulerFont(int pixelsPerInch) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Converts 8 points to pixels at 72 points an inch. The lower limit of 1 is there because Qt
  // does not accept a pixel size of zero or less.
  font.setPixelSize(std::max(1, platform::MulDiv(8, pixelsPerInch, 72)));
  return font;
}

// A five-point marker filled with the marker colour, its first two edges white and the other three grey.
void DrawMarker(QPainter& painter, const QPolygon& points) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(CRulerBase::kIndentMarker);
  painter.drawPolygon(points);
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < points.size(); ++i) {
    painter.setPen(i < 2 ? QColor(Qt::white) : kEdgeGrey);
    // The modulo joins the last point back to the first, closing the outline.
    painter.drawLine(points[i], points[(i + 1) % points.size()]);
  }
}

}  // namespace

std::vector<RulerTick> RulerTicks(int pageLength, int pixelsPerInch) {
  std::vector<RulerTick> ticks;
  // An inch is 254 tenths of a millimetre and a centimetre is 100, so s is the number of pixels in
  // a centimetre.
  const int s = platform::MulDiv(100, pixelsPerInch, 254);
  // With s at 0 every offset would be 0 and the loop below would not reach the page length.
  if (s <= 0) return ticks;
  // Multiplying before dividing keeps rounding errors from adding up: with s at 38 the offsets are
  // 0, 9, 19, 28 and 38, so each whole centimetre lands exactly on a multiple of s. A page length
  // of 0 or less yields no ticks.
  for (int i = 0; (i * s) / 4 < pageLength; ++i) {
    // For i from 0 to 4 the kinds are 0, 1, 2, 1, 0. The number counts centimetres from 1 and is
    // used at the half mark, so i = 2 shows 1 and i = 6 shows 2.
    const int kind = i % 4 == 0 ? 0 : (i % 2 == 1 ? 1 : 2);
    ticks.push_back({(i * s) / 4, kind, i / 4 + 1});
  }
  return ticks;
}

bool LeftRulerNumberFits(int pageLength, int offset, int pixelsPerInch) {
  const int s = platform::MulDiv(100, pixelsPerInch, 254);
  // Half a centimetre is kept free on both sides of the number's centre. With a length of 100 and
  // s at 38, offset 57 fits (81 >= 76) and offset 95 does not (81 < 114).
  return pageLength - s / 2 >= offset + s / 2;
}

CRulerBase::CRulerBase(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background of an opaque widget, so paintEvent has to cover the whole
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

void CRulerBase::SetPage(const RulerBox& page, const RulerBox& margins, int scroll) {
  page_ = page;
  margins_ = margins;
  // A negative scroll means the caller has no new position, and the stored one stays.
  if (scroll >= 0) scroll_ = scroll;
  update();
}

void CRulerBase::SetScroll(int position) {
  scroll_ = position;
  update();
}

void CRulerBase::FillBackground(QPainter& painter) const { painter.fillRect(rect(), kBackground); }

void CRulerBase::DrawMarginBox(QPainter& painter, const QRect& box) {
  painter.fillRect(box, kMarginBox);
  painter.setPen(Qt::white);
  painter.drawLine(box.topLeft(), box.topRight());
  painter.drawLine(box.topLeft(), box.bottomLeft());
  // Grey is drawn last, so the corners shared with the white lines, bottom left and top right, end
  // up grey.
  painter.setPen(kEdgeGrey);
  painter.drawLine(box.bottomLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomRight());
}

// ---- top ruler ----

CTopRuler::CTopRuler(QWidget* parent) : CRulerBase(parent) { margins_ = {-1, -1, -1, -1}; }

void CTopRuler::paintEvent(QPaintEvent*) {
  // Painted into one off-screen image, copied in one go.
  QImage image(size(), QImage::Format_RGB32);
  if (image.isNull()) return;
  QPainter painter(&image);
  FillBackground(painter);
  // The stored page box is unscrolled: a left edge of 100 with a scroll of 30 is drawn at 70.
  const int pageLeft = page_.left - scroll_;
  const int pageRight = page_.right - scroll_;
  const QRect client = rect();
  const int clientRight = client.x() + client.width();
  // True when the page lies wholly to the left of the widget or starts beyond its right end; only
  // the background is painted then.
  const bool outside = (pageLeft <= 0 && pageRight <= 0) || clientRight < pageLeft;
  if (!outside) {
    // The strip: margin zones at either end, white between them.
    const int stripLeft = std::max(pageLeft, 0);
    const int stripRight = std::min(pageRight, clientRight);
    const QRect strip(stripLeft, kStripStart, stripRight - stripLeft, kStripEnd - kStripStart);
    painter.fillRect(strip, Qt::white);
    // A left margin scrolled fully out of view is skipped: page left -50 with a margin of 30 ends
    // at -20. Otherwise the zone is cut off at the visible end of the strip.
    if (pageLeft + margins_.left > 0) {
      const int end = std::min(pageLeft + margins_.left, stripRight);
      painter.fillRect(QRect(stripLeft, kStripStart, end - stripLeft, kStripEnd - kStripStart), kMarginZone);
    }
    if (pageRight - margins_.right < clientRight && 0 < pageRight) {
      const int start = std::max(pageRight - margins_.right, 0);
      painter.fillRect(QRect(start, kStripStart, stripRight - start, kStripEnd - kStripStart), kMarginZone);
    }
    // The scale.
    painter.setFont(RulerFont(pixelsPerInch));
    painter.setPen(Qt::black);
    // The ticks are made for the full page length and placed from the unclipped page edge, so
    // scrolling shifts the scale without renumbering it. Marks outside the image are clipped by
    // the painter.
    for (const RulerTick& tick : RulerTicks(pageRight - pageLeft, pixelsPerInch)) {
      const int x = pageLeft + tick.offset;
      if (tick.kind == 0) {
        painter.drawLine(x, 7, x, 13);
      } else if (tick.kind == 1) {
        painter.drawLine(x, 9, x, 11);
      } else {
        const QRect box(x - 20, kStripStart, 40, kStripEnd - kStripStart);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::number(tick.number));
      }
    }
    // Margin boxes and the indent markers.
    const int left = pageLeft + margins_.left;
    const int right = pageRight - margins_.right;
    // A QRect built from two points includes both, so the box is 5 by 5 pixels, centred on the
    // margin line.
    DrawMarginBox(painter, QRect(QPoint(left - 2, 0), QPoint(left + 2, 4)));
    DrawMarginBox(painter, QRect(QPoint(right - 2, 0), QPoint(right + 2, 4)));
    // The upper marker points down with its tip at y 10, the lower one points up with its tip at
    // 11, so they meet at the left margin. The right margin gets only the lower one.
    DrawMarker(painter, QPolygon({QPoint(left - 3, 5), QPoint(left - 3, 7), QPoint(left, 10), QPoint(left + 3, 7),
                                  QPoint(left + 3, 5)}));
    DrawMarker(painter, QPolygon({QPoint(left - 3, 16), QPoint(left - 3, 14), QPoint(left, 11),
                                  QPoint(left + 3, 14), QPoint(left + 3, 16)}));
    DrawMarker(painter, QPolygon({QPoint(right - 3, 16), QPoint(right - 3, 14), QPoint(right, 11),
                                  QPoint(right + 3, 14), QPoint(right + 3, 16)}));
  }
  painter.end();
  // The first painter is ended before this, so the image is complete when a second painter copies
  // it to the widget.
  QPainter(this).drawImage(0, 0, image);
}

void CTopRuler::mousePressEvent(QMouseEvent* event) {
  // The grab keeps mouse events coming to the ruler until the button is released, even outside it;
  // the release handler must give it back.
  grabMouse();
  event->accept();
}

void CTopRuler::mouseReleaseEvent(QMouseEvent* event) {
  releaseMouse();
  event->accept();
}

// ---- left ruler ----

CLeftRuler::CLeftRuler(QWidget* parent) : CRulerBase(parent) { page_ = {-1, -1, -1, -1}; }

// Follows the same steps as the top ruler with the axes swapped: the strip runs down the widget
// and the page's top and bottom take the place of left and right.
void CLeftRuler::paintEvent(QPaintEvent*) {
  QImage image(size(), QImage::Format_RGB32);
  if (image.isNull()) return;
  QPainter painter(&image);
  FillBackground(painter);
  const int pageTop = page_.top - scroll_;
  const int pageBottom = page_.bottom - scroll_;
  const QRect client = rect();
  const int clientBottom = client.y() + client.height();
  const bool outside = (pageTop <= 0 && pageBottom <= 0) || clientBottom < pageTop;
  if (!outside) {
    const int stripTop = std::max(pageTop, 0);
    const int stripBottom = std::min(pageBottom, clientBottom);
    painter.fillRect(QRect(kStripStart, stripTop, kStripEnd - kStripStart, stripBottom - stripTop), Qt::white);
    if (pageTop + margins_.top > 0) {
      const int end = std::min(pageTop + margins_.top, stripBottom);
      painter.fillRect(QRect(kStripStart, stripTop, kStripEnd - kStripStart, end - stripTop), kMarginZone);
    }
    // The bottom zone is drawn only if it begins above the widget's lower end and the page's
    // bottom is still below the widget's top.
    if (pageBottom - margins_.bottom < clientBottom && 0 < pageBottom) {
      const int start = std::max(pageBottom - margins_.bottom, 0);
      painter.fillRect(QRect(kStripStart, start, kStripEnd - kStripStart, stripBottom - start), kMarginZone);
    }
    painter.setFont(RulerFont(pixelsPerInch));
    painter.setPen(Qt::black);
    const int height = pageBottom - pageTop;
    for (const RulerTick& tick : RulerTicks(height, pixelsPerInch)) {
      const int y = pageTop + tick.offset;
      const bool numberFits = LeftRulerNumberFits(height, tick.offset, pixelsPerInch);
      if (tick.kind == 0) {
        painter.drawLine(7, y, 13, y);
      } else if (tick.kind == 1 || !numberFits) {
        // A half mark whose number lacks room falls back to the short tick, so the scale stays
        // complete down to the page's end.
        painter.drawLine(9, y, 11, y);
      } else {
        const int textHeight = painter.fontMetrics().height();
        // The box is as tall as the font and centred on the mark, since the height available
        // varies with the font and not with the strip.
        const QRect box(kStripStart, y - textHeight / 2, kStripEnd - kStripStart, textHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::number(tick.number));
      }
    }
    const int top = pageTop + margins_.top;
    const int bottom = pageBottom - margins_.bottom;
    DrawMarginBox(painter, QRect(QPoint(0, top - 2), QPoint(4, top + 2)));
    DrawMarginBox(painter, QRect(QPoint(0, bottom - 2), QPoint(4, bottom + 2)));
  }
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}

// ---- corners ----

CRulerCorner::CRulerCorner(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CRulerCorner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), CRulerBase::kBackground);
}

CScrollCorner::CScrollCorner(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CScrollCorner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  // The dark lines come after the light ones and so take the two shared corners, which makes the
  // block look raised.
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
}

}  // namespace structured
