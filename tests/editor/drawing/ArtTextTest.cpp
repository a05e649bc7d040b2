/*
 * Checks three text-art helpers: the largest coordinates of a point list, the bending of a text
 * outline between two guide lines, and the layered drawing of extruded letters. The bending test
 * reads its result from the path left in the device context, which PathBox reduces to a bounding
 * box, so extents are compared and not single outline points. The extrusion test counts pixels of
 * exact colours in an offscreen image instead.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "editor/text/ArtText.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

namespace pellon {
namespace {

TEST(ArtText, PointsMaxIsTheLargestCoordinateEachAtLeastZero) {
  struct Case {
    std::vector<CPoint> points;
    CPoint most;
  };
  // The two coordinates are maximised apart: in the first case 7 comes from the second point and 9
  // from the first. Negative points and an empty list both give (0, 0).
  const Case cases[] = {
      {{{1, 9}, {7, 2}, {3, 3}}, {7, 9}},
      {{{-5, -3}, {-1, -8}}, {0, 0}},
      {{}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPointsMax(c.points.data(), static_cast<int>(c.points.size())), c.most);
  }
}

// The box of the dc's path (taken as a region).
CRect PathBox(platform::DeviceContext& dc) {
  // Both uses in the bending test come right after a WarpTextPath call, which sets the path that
  // is measured here.
  const platform::Region region = dc.PathToRegion();
  platform::Rect box;
  region.GetRgnBox(&box);
  return CRect(box.left, box.top, box.right, box.bottom);
}

TEST(ArtText, TheTextIsBentBetweenTheTwoLines) {
  QImage image(400, 300, QImage::Format_RGB32);
  platform::DeviceContext dc(image);
  dc.SelectObject(platform::Font::Create(-80, 0, 0, 0, 700, false, false, false, 0, "SimSun"));
  std::vector<CPoint> top, bottom;
  for (int k = 0; k < 200; ++k) {
    top.emplace_back(50 + k, 20);
    bottom.emplace_back(50 + k, 120);
  }
  ASSERT_TRUE(WarpTextPath(&dc, top.data(), bottom.data(), 200, 200, "WM"));
  const CRect box = PathBox(dc);
  // The guide points run from x 50 to 249 and from y 20 to 120; the limits leave a unit or two for
  // rounding.
  EXPECT_GE(box.left, 49);
  EXPECT_LE(box.right, 251);
  EXPECT_GE(box.top, 19);
  EXPECT_LE(box.bottom, 121);
  EXPECT_GT(box.Width(), 150);  // stretched over the lines' width
  EXPECT_GT(box.Height(), 60);

  // A slanted bottom line: the outline's lower edge follows it.
  std::vector<CPoint> slanted;
  // The last point lies at 120 + 199 / 2 = 219. A lower edge beyond 170 therefore cannot come from
  // the flat line, whose box had to end by 121.
  for (int k = 0; k < 200; ++k) slanted.emplace_back(50 + k, 120 + k / 2);
  ASSERT_TRUE(WarpTextPath(&dc, top.data(), slanted.data(), 200, 200, "WM"));
  EXPECT_GT(PathBox(dc).bottom, 170);

  // Zero guide points and an empty text are both refused with false.
  EXPECT_FALSE(WarpTextPath(&dc, top.data(), bottom.data(), 0, 200, "WM"));
  EXPECT_FALSE(WarpTextPath(&dc, top.data(), bottom.data(), 200, 200, ""));
}

TEST(ArtText, ExtrudedTextHasAWhiteFaceOverSideLayersToTheRightAndDown) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  platform::DeviceContext dc(image);
  dc.SelectObject(platform::Font::Create(-80, 0, 0, 0, 700, false, false, false, 0, "SimSun"));
  const platform::Brush face = platform::Brush::Solid(0xFFFFFF);
  DrawExtrudedText(&dc, "I", CRect(40, 40, 120, 140), 0x000000, &face, 3);  // 100 high: 15 layers
  int white = 0, black = 0, blackBelowRight = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const QRgb p = image.pixel(x, y);
      if (p == qRgb(255, 255, 255)) ++white;
      if (p == qRgb(0, 0, 0)) {
        ++black;
        // The face's rectangle ends before x 120 and y 140, so a black pixel from there on can
        // only belong to a side layer.
        if (x >= 120 || y >= 140) ++blackBelowRight;
      }
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(black, 100);
  EXPECT_GT(blackBelowRight, 0);  // the sides reach beyond the face's rectangle

  QImage untouched(50, 50, QImage::Format_RGB32);
  untouched.fill(qRgb(0, 0, 255));
  platform::DeviceContext quiet(untouched);
  DrawExtrudedText(&quiet, "I", CRect(10, 10, 10, 40), 0, &face, 3);  // no width
  DrawExtrudedText(&quiet, "I", CRect(10, 10, 40, 40), 0, nullptr, 3);  // no face brush
  EXPECT_EQ(untouched.pixel(20, 20), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace pellon
