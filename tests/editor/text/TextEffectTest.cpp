// The text effects of a run as painted: the extrusion over each character's cell, the shadow and the layers.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>
#include <cstdlib>

#include "editor/text/Sentence.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {
namespace {

constexpr QRgb kBackground = qRgb(0, 0, 255);

struct Canvas {
  explicit Canvas(QRgb paper = kBackground) : image(200, 120, QImage::Format_RGB32), background(paper) {
    image.fill(background);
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
  // The smallest rectangle holding every pixel that is not the background.
  QRect Ink() const {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
  }
  // How many pixels of the area are dark (text or black layers); CountIf counts those whose grey level passes.
  int Dark(const QRect& area) const { return CountIf(area, [](int gray) { return gray < 80; }); }
  template <class Test>
  int CountIf(const QRect& area, Test test) const {
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (image.pixel(x, y) != background && test(qGray(image.pixel(x, y)))) ++n;
    return n;
  }
  QImage image;
  QRgb background;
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

// The shadow lies height / 18 pixels (at least 2) down and right of the outlined text, in light grey; the layers
// of the embossed and engraved effects height / 50 pixels (at least 1), down and right or up and left, with the
// text itself on top.
TEST(TextEffect, ShadowsAndLayersLieTheirDistanceFromTheText) {
  const std::vector<int> advances = {30};
  // Runs draw their text on a transparent background; here on white paper.
  constexpr QRgb kPaper = qRgb(255, 255, 255);
  Canvas outlined(kPaper);
  outlined.dc->SetBkMode(platform::TRANSPARENT);
  DrawTextEffect(outlined.dc.get(), 60, 30, 30, 40, 0, nullptr, "I", advances.data(), 3);
  Canvas plain(kPaper);
  plain.dc->SetBkMode(platform::TRANSPARENT);
  DrawTextEffect(plain.dc.get(), 60, 30, 30, 40, 0, nullptr, "I", advances.data(), 0);
  const QRect outline = outlined.Ink();
  const QRect text = plain.Ink();
  ASSERT_FALSE(outline.isEmpty());
  ASSERT_FALSE(text.isEmpty());
  const struct {
    int effect, height, shift;
    bool outlinedText;
    int layerGrey;  // -1: the layers are as dark as the text
  } cases[] = {
      {1, 36, 2, true, 0xC0},  {1, 90, 5, true, 0xC0},  {1, 20, 2, true, 0xC0},   {4, 120, 2, false, 0xAA},
      {4, 40, 1, false, 0xAA}, {5, 150, 3, false, -1},  {6, 120, -2, false, 0xAA}, {7, 100, -2, false, -1},
  };
  for (const auto& c : cases) {
    Canvas canvas(kPaper);
    canvas.dc->SetBkMode(platform::TRANSPARENT);
    DrawTextEffect(canvas.dc.get(), 60, 30, 30, c.height, 0, nullptr, "I", advances.data(), c.effect);
    const QRect front = c.outlinedText ? outline : text;
    EXPECT_EQ(canvas.Ink(), front | front.translated(c.shift, c.shift)) << c.effect << " " << c.height;
    // Below (or above) the text, where only the shadow or the layers lie: their colour.
    const int d = std::abs(c.shift);
    const QRect beyond = c.shift > 0 ? QRect(front.left(), front.bottom() + 1, front.width() + d, d)
                                     : QRect(front.left() - d, front.top() - d, front.width() + d, d);
    if (c.layerGrey < 0) {
      EXPECT_GT(canvas.Dark(beyond), 0) << c.effect << " " << c.height;
    } else {
      // Light grey, or lighter where it only partly covers a pixel; never darker.
      const int level = c.layerGrey - 12;
      EXPECT_GT(canvas.CountIf(beyond, [level](int gray) { return gray >= level; }), 0) << c.effect << c.height;
      EXPECT_EQ(canvas.CountIf(beyond, [level](int gray) { return gray < level; }), 0) << c.effect << c.height;
    }
    // The text lies on top, in its own colour: every pixel it inks is as dark as without the effect.
    const Canvas& alone = c.outlinedText ? outlined : plain;
    EXPECT_GE(canvas.Dark(front), alone.Dark(front)) << c.effect << " " << c.height;
  }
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
