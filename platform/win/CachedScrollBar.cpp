#include "platform/win/CachedScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace platform {
namespace {

// Rows painted at a time into the kept image (Qt hands fills of about a hundred rows on to its thread pool).
constexpr int kBand = 64;

bool EveryPixelOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 255) return false;
    }
  }
  return true;
}

}  // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QStyleOptionSlider CachedScrollBar::IdleOption() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  return option;
}

bool CachedScrollBar::SameAsKept(const QStyleOptionSlider& o, double ratio) const {
  const QStyleOptionSlider& k = m_option;
  return !m_image.isNull() && m_style == style() && m_ratio == ratio && o.state == k.state &&
         o.direction == k.direction && o.rect == k.rect && o.fontMetrics == k.fontMetrics &&
         (o.palette.isCopyOf(k.palette) || o.palette == k.palette) && o.subControls == k.subControls &&
         o.activeSubControls == k.activeSubControls && o.orientation == k.orientation && o.minimum == k.minimum &&
         o.maximum == k.maximum && o.sliderPosition == k.sliderPosition && o.sliderValue == k.sliderValue &&
         o.singleStep == k.singleStep && o.pageStep == k.pageStep && o.upsideDown == k.upsideDown &&
         o.tickPosition == k.tickPosition && o.tickInterval == k.tickInterval &&
         o.keyboardModifiers == k.keyboardModifiers;
}

void CachedScrollBar::Keep(const QStyleOptionSlider& option, double ratio) {
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  // In bands of rows, each painted whole into its rows of the image: Qt hands a fill of many rows (a tall bar's
  // gradient and edges) to its thread pool and waits for it, while a band's fills end at its edges and are done
  // at once. At whole device pixels a band's pixels are those of a paint of the whole bar.
  const int band = ratio == 1.0 ? kBand : image.height();
  for (int from = 0; from < image.height(); from += band) {
    QImage rows(image.scanLine(from), image.width(), std::min(band, image.height() - from), image.bytesPerLine(),
                image.format());
    rows.setDevicePixelRatio(ratio);
    QPainter painter(&rows);
    // The painter starts as a painter on the bar itself does: the palette's pen and background, the bar's font
    // and direction.
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    painter.setBackground(palette().brush(backgroundRole()));
    painter.setFont(font());
    painter.setLayoutDirection(layoutDirection());
    painter.translate(0, -from);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  }
  ++m_renders;
  m_opaque = EveryPixelOpaque(image);
  if (m_opaque) image.convertTo(QImage::Format_RGB32);
  m_image = std::move(image);
  m_option = option;
  m_style = style();
  m_ratio = ratio;
}

void CachedScrollBar::paintEvent(QPaintEvent* event) {
  if (m_pressed || underMouse() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
    m_image = QImage();
    ++m_renders;
    QScrollBar::paintEvent(event);
    return;
  }
  const QStyleOptionSlider option = IdleOption();
  const double ratio = devicePixelRatioF();
  const bool kept = SameAsKept(option, ratio);
  if (!kept) Keep(option, ratio);
  if (!m_opaque) {
    if (kept) ++m_renders;
    QScrollBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), m_image);
}

void CachedScrollBar::mousePressEvent(QMouseEvent* event) {
  m_pressed = true;
  QScrollBar::mousePressEvent(event);
}

void CachedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  QScrollBar::mouseReleaseEvent(event);
  if (event->buttons() == Qt::NoButton) m_pressed = false;
}

void CachedScrollBar::hideEvent(QHideEvent* event) {
  m_pressed = false;
  QScrollBar::hideEvent(event);
}

}  // namespace platform
