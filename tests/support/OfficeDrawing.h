#pragma once
// The drawing that an office suite wrote as the fixtures of tests/fixtures/office (drawing.emf, drawing.wmf and
// the pictures of record.rtf; see the README there): a page of 75 × 45 mm holding a blue rectangle, a red
// ellipse, a green square with a square hole (one shape of two outlines), a bitmap whose left half is orange
// and right half teal, and the bold text "病历 AB". CheckOfficeDrawing looks at a painting of it.

#include <QImage>
#include <QRect>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace velmora::test {

inline std::string OfficeFixture(const std::string& name) { return SourceRoot() + "/tests/fixtures/office/" + name; }

// Whether two colours differ by no more than a little in each channel.
inline bool NearColour(QRgb a, QRgb b, int tolerance = 40) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// What is wrong with the drawing as painted over `picture` (pixels of the image): one line per fault, empty when
// every part shows where the drawing has it and the ink stays inside the picture: in a band of `band` pixels
// around it the image is white, or as `background` (the same view painted without the picture) when given.
inline std::string CheckOfficeDrawing(const QImage& image, const QRect& picture, const QImage* background = nullptr,
                                      int band = 40) {
  std::ostringstream faults;
  auto at = [&](double xMm, double yMm) {
    return QPoint(picture.left() + static_cast<int>(xMm / 75 * picture.width()),
                  picture.top() + static_cast<int>(yMm / 45 * picture.height()));
  };
  struct Probe {
    const char* what;
    double x, y;
    QRgb colour;
  };
  const QRgb white = qRgb(255, 255, 255);
  const Probe probes[] = {
      {"blue rectangle", 18, 12, qRgb(0x1f, 0x4e, 0xb4)},  {"red ellipse", 55, 12, qRgb(0xd2, 0x1e, 0x1e)},
      {"green square, left", 6, 33, qRgb(0x18, 0xa0, 0x40)}, {"green square, top", 12, 27, qRgb(0x18, 0xa0, 0x40)},
      {"hole of the square", 12, 33, white},                 {"bitmap, left half", 28, 28, qRgb(255, 128, 0)},
      {"bitmap, right half", 36, 28, qRgb(0, 128, 128)},     {"between the shapes", 37, 12, white},
      {"below the bitmap", 32, 38, white},
  };
  for (const Probe& probe : probes) {
    const QPoint p = at(probe.x, probe.y);
    if (!image.rect().contains(p)) {
      faults << probe.what << ": outside the image\n";
      continue;
    }
    if (!NearColour(image.pixel(p), probe.colour)) {
      faults << probe.what << ": colour " << std::hex << image.pixel(p) << " at " << std::dec << p.x() << ","
             << p.y() << "\n";
    }
  }
  // The text: dark ink in its box, a fair share of it.
  const QRect textBox(at(42, 27), at(74, 39));
  int ink = 0;
  for (int y = textBox.top(); y <= textBox.bottom(); ++y) {
    for (int x = textBox.left(); x <= textBox.right(); ++x) {
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100) ++ink;
    }
  }
  if (ink < textBox.width() * textBox.height() / 40) faults << "text: " << ink << " dark pixels in its box\n";
  // Nothing beyond the picture (a margin of two pixels for edges drawn half outside).
  const QRect allowed = picture.adjusted(-2, -2, 2, 2);
  const QRect around = picture.adjusted(-band, -band, band, band) & image.rect();
  for (int y = around.top(); y <= around.bottom(); ++y) {
    for (int x = around.left(); x <= around.right(); ++x) {
      const QRgb expected = background != nullptr ? background->pixel(x, y) : white;
      if (!allowed.contains(x, y) && image.pixel(x, y) != expected) {
        faults << "ink outside the picture at " << x << "," << y << "\n";
        return faults.str();
      }
    }
  }
  return faults.str();
}

// The boxes of the areas of one colour in a painting, one per band of rows that holds it (bands apart by at
// least ten rows without it), top to bottom.
inline std::vector<QRect> ColourBands(const QImage& image, QRgb colour) {
  std::vector<QRect> bands;
  int lastRow = -100;
  for (int y = 0; y < image.height(); ++y) {
    QRect row;
    for (int x = 0; x < image.width(); ++x) {
      if (NearColour(image.pixel(x, y), colour, 8)) row |= QRect(x, y, 1, 1);
    }
    if (row.isEmpty()) continue;
    if (y - lastRow > 10) bands.emplace_back();
    bands.back() |= row;
    lastRow = y;
  }
  return bands;
}

// Where the drawings are in a painting, top to bottom: each found by its blue rectangle (3 to 33 mm across and
// 3 to 21 mm down the drawing), the drawing's box taken from there.
inline std::vector<QRect> OfficeDrawingsIn(const QImage& image) {
  std::vector<QRect> drawings;
  for (const QRect& rectangle : ColourBands(image, qRgb(0x1f, 0x4e, 0xb4))) {
    const double perMm = rectangle.width() / 30.0;
    drawings.emplace_back(static_cast<int>(rectangle.left() - 3 * perMm), static_cast<int>(rectangle.top() - 3 * perMm),
                          static_cast<int>(75 * perMm), static_cast<int>(45 * perMm));
  }
  return drawings;
}

}  // namespace velmora::test
