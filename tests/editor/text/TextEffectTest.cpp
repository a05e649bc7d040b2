// Text effect 2 of a run: each character extruded over its own cell.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "editor/text/Sentence.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {
namespace {

constexpr QRgb kBackground = qRgb(0, 0, 255);

struct Canvas {
  Canvas() : image(200, 120, QImage::Format_RGB32) {
    image.fill(kBackground);
    dc = std::make_unique<platform::DeviceContext>(image);
    dc->SelectObject(platform::Font::Create(-40, 0, 0, 0, 700, false, false, false, 0, "SimSun"));
    dc->SetTextColor(0x000000);
  }
  // Pixels of the colour inside [left, right) x [top, bottom).
  int Count(QRgb colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  QImage image;
  std::unique_ptr<platform::DeviceContext> dc;
};

TEST(TextEffect, ExtrudedCharacterReachesItsDepthRightAndDown) {
  Canvas canvas;
  const std::vector<int> advances = {30};
  // A cell 40 pixels high: (40 / 20) x 3 = 6 pixels of sides.
  DrawTextEffect(canvas.dc.get(), 20, 20, 30, 40, 0, nullptr, "I", advances.data(), 2);
  EXPECT_GT(canvas.Count(qRgb(255, 255, 255), 20, 20, 50, 60), 20);  // the white face on the cell
  const int beyondCell = canvas.Count(qRgb(0, 0, 0), 50, 20, 58, 68) + canvas.Count(qRgb(0, 0, 0), 20, 60, 50, 68);
  EXPECT_GT(beyondCell, 0);  // the sides
  EXPECT_EQ(canvas.Count(qRgb(0, 0, 0), 58, 0, 200, 120), 0);   // no further than the depth
  EXPECT_EQ(canvas.Count(qRgb(0, 0, 0), 0, 68, 200, 120), 0);
  EXPECT_EQ(canvas.Count(qRgb(0, 0, 0), 0, 0, 20, 120), 0);     // nothing left of or above the cell
  EXPECT_EQ(canvas.Count(qRgb(0, 0, 0), 0, 0, 200, 20), 0);
}

TEST(TextEffect, ExtrudedTextGoesCharacterByCharacter) {
  Canvas canvas;
  // "I", then a double-byte character over two advances, then a character without width.
  const std::string text = "I\xD6\xD0I";
  const std::vector<int> advances = {30, 20, 20, 0};
  DrawTextEffect(canvas.dc.get(), 10, 20, 70, 40, 0, nullptr, text, advances.data(), 2);
  EXPECT_GT(canvas.Count(qRgb(255, 255, 255), 10, 20, 40, 60), 0);
  EXPECT_GT(canvas.Count(qRgb(255, 255, 255), 40, 20, 80, 60), 0);
  EXPECT_EQ(canvas.Count(qRgb(255, 255, 255), 86, 0, 200, 120), 0);  // the last character has no cell
}

TEST(TextEffect, OtherEffectsKeepTheirOwnPainters) {
  const std::vector<int> advances = {30};
  Canvas plain;
  Canvas extruded;
  DrawTextEffect(plain.dc.get(), 20, 20, 30, 40, 0, nullptr, "I", advances.data(), 0);
  DrawTextEffect(extruded.dc.get(), 20, 20, 30, 40, 0, nullptr, "I", advances.data(), 2);
  EXPECT_GT(plain.Count(qRgb(0, 0, 0), 0, 0, 200, 120), 0);
  EXPECT_NE(plain.image, extruded.image);
  Canvas unknown;
  DrawTextEffect(unknown.dc.get(), 20, 20, 30, 40, 0, nullptr, "I", advances.data(), 9);
  EXPECT_EQ(unknown.Count(kBackground, 0, 0, 200, 120), 200 * 120);
}

}  // namespace
}  // namespace pellon
