#include "platform/win/CachedScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace platform {
namespace {

// Rows of a tall bar painted at a time into the kept image, and the rows painted to spare above and below them
// (Qt hands fills of about a hundred rows on to its thread pool).
constexpr int kBand = 64;
constexpr int kBandMargin = 8;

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

void CachedScrollBar::Paint(QPainter& painter, const QStyleOptionSlider& option) const {
  // The painter starts as a painter on the bar itself does: the palette's pen and background, the bar's font and
  // direction.
  painter.setPen(QPen(palette().brush(foregroundRole()), 1));
  painter.setBackground(palette().brush(backgroundRole()));
  painter.setFont(font());
  painter.setLayoutDirection(layoutDirection());
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

void CachedScrollBar::Keep(const QStyleOptionSlider& option, double ratio) {
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  if (ratio != 1.0 || image.height() <= kBand) {
    QPainter painter(&image);
    Paint(painter, option);
  } else {
    // A tall bar in bands of rows: Qt hands a fill of many rows (the bar's gradient, its long edges) to its
    // thread pool and waits for it, while a band's fills are short and done at once. Each band is painted whole
    // with rows to spare above and below it, at whole pixels, and only its own rows are kept, so that nothing
    // cut at a band's edge reaches the image.
    const int width = image.width();
    QImage scratch(width, kBand + 2 * kBandMargin, QImage::Format_ARGB32_Premultiplied);
    for (int from = 0; from < image.height(); from += kBand) {
      scratch.fill(Qt::transparent);
      {
        QPainter painter(&scratch);
        painter.translate(0, kBandMargin - from);
        Paint(painter, option);
      }
      const int rows = std::min(kBand, image.height() - from);
      for (int i = 0; i < rows; ++i) {
        const auto* source = reinterpret_cast<const QRgb*>(scratch.constScanLine(kBandMargin + i));
        std::copy(source, source + width, reinterpret_cast<QRgb*>(image.scanLine(from + i)));
      }
    }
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
  // A style sheet's rules may follow what the option does not hold (properties, the widget's place).
  const bool sheet = style()->inherits("QStyleSheetStyle");
  if (m_pressed || underMouse() || sheet || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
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
