#pragma once
// Helpers for the drawing tests: images at a chosen resolution and questions about their pixels.

#include <QImage>
#include <QRect>
#include <string>

#include "platform/gdi/Color.h"

namespace gdi_test {

// A white image of the given size whose resolution is dpi dots per inch.
inline QImage MakeImage(int width, int height, int dpi = 96) {
  QImage image(width, height, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  return image;
}

inline platform::COLORREF PixelAt(const QImage& image, int x, int y) {
  return platform::FromQColor(QColor(image.pixel(x, y)));
}

inline bool IsWhite(const QImage& image, int x, int y) { return PixelAt(image, x, y) == platform::RGB(255, 255, 255); }

// A pixel counts as ink when it is clearly darker than white (anti-aliased text edges included).
inline bool IsInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; }

// The bounding box of the ink in the image (empty when there is none).
inline QRect InkBounds(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsInk(image, x, y)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

inline int CountInk(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (IsInk(image, x, y)) ++count;
    }
  }
  return count;
}

}  // namespace gdi_test
