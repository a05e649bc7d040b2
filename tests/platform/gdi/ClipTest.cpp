/*
 * Checks clipping, regions and paths by drawing on small white images and then reading pixels
 * back. Clip tests mostly hand FillThrough a callback that sets a clip on a fresh device context,
 * after which the whole surface is painted black, so the ink left behind is the clip itself.
 * ExpectInkEqualsRegion compares that ink with what PtInRegion answers, tying drawing and region
 * queries together. Path tests record shapes between BeginPath and EndPath before they fill,
 * stroke, clip by or convert the path.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::CountInk;
using gdi_test::InkBounds;
using gdi_test::IsInk;
using gdi_test::IsWhite;
using gdi_test::MakeImage;

// Fills the whole image black through the current clip and returns the image.
QImage FillThrough(const std::function<void(DeviceContext&)>& clip) {
  QImage image = MakeImage(100, 100);
  DeviceContext dc(image);
  clip(dc);
  dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
  return image;
}

// Every inked pixel lies in the region and every pixel of the region is inked.
void ExpectInkEqualsRegion(const QImage& image, const Region& region) {
  // The two kinds of mismatch are counted and reported once at the end, so a bad clip gives two
  // totals instead of thousands of failed pixels.
  int outside = 0;
  int missing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool ink = IsInk(image, x, y);
      const bool in = region.PtInRegion(x, y);
      if (ink && !in) ++outside;
      if (!ink && in) ++missing;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels drawn outside the clip region";
  EXPECT_EQ(missing, 0) << "pixels of the clip region left blank";
}

// One combine mode with a pixel that must be inked and one that must stay white. The points are
// chosen against the rectangle 10..60 and the ellipse centred on (65, 65) with radius 25: (20, 20)
// lies in the rectangle alone, (55, 55) in both, (80, 80) in the ellipse alone and (95, 95) in
// neither.
struct CombineCase {
  const char* name;
  int mode;
  QPoint inside;
  QPoint outside;
};

class GdiRegionCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(GdiRegionCombine, ClipKeepsDrawingInsideTheCombinedRegion) {
  const CombineCase& c = GetParam();
  const Region a = Region::Rectangle(10, 10, 60, 60);
  const Region b = Region::Ellipse(40, 40, 90, 90);
  Region combined;
  ASSERT_NE(combined.CombineRgn(a, b, c.mode), RGN_ERROR);
  const QImage image = FillThrough([&](DeviceContext& dc) { dc.SelectClipRgn(&combined); });
  // This proves that drawing agrees with the region, but a wrongly combined region would still
  // agree with itself. The two fixed points below catch that.
  ExpectInkEqualsRegion(image, combined);
  EXPECT_TRUE(IsInk(image, c.inside.x(), c.inside.y())) << c.name;
  EXPECT_TRUE(IsWhite(image, c.outside.x(), c.outside.y())) << c.name;
}

// For copy, (80, 80) must stay blank although the ellipse covers it, because that mode takes the
// first region and ignores the second.
INSTANTIATE_TEST_SUITE_P(Gdi, GdiRegionCombine,
                         testing::Values(CombineCase{"and", RGN_AND, {55, 55}, {20, 20}},
                                         CombineCase{"or", RGN_OR, {20, 20}, {95, 95}},
                                         CombineCase{"xor", RGN_XOR, {20, 20}, {55, 55}},
                                         CombineCase{"diff", RGN_DIFF, {20, 20}, {55, 55}},
                                         CombineCase{"copy", RGN_COPY, {20, 20}, {80, 80}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiRegion, EllipseClipLeavesTheCornersBlank) {
  const Region ellipse = Region::Ellipse(0, 0, 100, 100);
  const QImage image = FillThrough([&](DeviceContext& dc) { dc.SelectClipRgn(&ellipse); });
  ExpectInkEqualsRegion(image, ellipse);
  // The corner points are about 67 pixels from the centre while the radius is 50, so a clip that
  // fell back to the bounding box would ink them. The four points after the loop sit just inside
  // the curve's extremes and catch an ellipse that is too small.
  for (QPoint corner : {QPoint(2, 2), QPoint(97, 2), QPoint(2, 97), QPoint(97, 97)}) {
    EXPECT_TRUE(IsWhite(image, corner.x(), corner.y()));
  }
  EXPECT_TRUE(IsInk(image, 50, 1));
  EXPECT_TRUE(IsInk(image, 1, 50));
  EXPECT_TRUE(IsInk(image, 98, 50));
  EXPECT_TRUE(IsInk(image, 50, 98));
}

TEST(GdiRegion, PointsAndKinds) {
  Region r = Region::Rectangle(10, 10, 20, 20);
  // Right and bottom edges are exclusive: 10..20 holds pixels 10 to 19, so (19, 19) is in and (20,
  // 20) is out.
  EXPECT_TRUE(r.PtInRegion(10, 10));
  EXPECT_TRUE(r.PtInRegion(19, 19));
  EXPECT_FALSE(r.PtInRegion(20, 20));
  EXPECT_EQ(r.Kind(), SIMPLEREGION);
  Region both;
  EXPECT_EQ(both.CombineRgn(r, Region::Rectangle(30, 30, 40, 40), RGN_OR), COMPLEXREGION);
  Region none;
  EXPECT_EQ(none.CombineRgn(r, Region::Rectangle(30, 30, 40, 40), RGN_AND), NULLREGION);
  // 99 is no combine mode, so the call has to report an error instead of picking some default.
  EXPECT_EQ(none.CombineRgn(r, r, 99), RGN_ERROR);
  Rect box;
  EXPECT_EQ(both.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, Rect(10, 10, 40, 40));
  // Moving by 5 shifts the left edge from 10 to 15, so the old corner (10, 10) drops out.
  both.OffsetRgn(5, 0);
  EXPECT_TRUE(both.PtInRegion(15, 10));
  EXPECT_FALSE(both.PtInRegion(10, 10));
  // Overlap is enough here, containment is not needed: 0..11 shares the single pixel (10, 10) with
  // the region, while 0..10 stops just short of it.
  EXPECT_TRUE(r.RectInRegion(Rect(0, 0, 11, 11)));
  EXPECT_FALSE(r.RectInRegion(Rect(0, 0, 10, 10)));
}

TEST(GdiRegion, PolygonRegionFollowsTheFillMode) {
  // A five-pointed star drawn in one stroke. A ray from (50, 50) to the right crosses two edges,
  // which is even and so outside for ALTERNATE, yet both run the same way round, so WINDING counts
  // it as inside. The tip at (50, 20) is crossed once.
  const Point star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
  EXPECT_FALSE(Region::Polygon(star, 5, ALTERNATE).PtInRegion(50, 50));
  EXPECT_TRUE(Region::Polygon(star, 5, WINDING).PtInRegion(50, 50));
  EXPECT_TRUE(Region::Polygon(star, 5, ALTERNATE).PtInRegion(50, 20));
  // Two points enclose no area, so the result is an empty region.
  EXPECT_TRUE(Region::Polygon(star, 2).IsEmpty());
}

TEST(GdiClip, IntersectAndExcludeRectanglesInLogicalUnits) {
  const QImage image = FillThrough([](DeviceContext& dc) {
    dc.IntersectClipRect(10, 10, 90, 90);
    dc.ExcludeClipRect(40, 40, 60, 60);
  });
  // QRect takes a width and height where Rect takes edges, so 10..90 becomes 80 by 80. The hole is
  // interior and leaves the bounds alone; the pixel count, 6400 - 400 = 6000, is what shows it.
  EXPECT_EQ(InkBounds(image), QRect(10, 10, 80, 80));
  EXPECT_TRUE(IsWhite(image, 50, 50));
  EXPECT_TRUE(IsInk(image, 39, 50));
  EXPECT_EQ(CountInk(image, QRect(0, 0, 100, 100)), 80 * 80 - 20 * 20);
}

TEST(GdiClip, ClipBoxAndVisibility) {
  QImage image = MakeImage(100, 100);
  DeviceContext dc(image);
  Rect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, Rect(0, 0, 100, 100));
  // No clip has been set yet, which gives 0 here even though GetClipBox already reports the whole
  // surface.
  EXPECT_EQ(dc.GetClipRgn(nullptr), 0);
  dc.IntersectClipRect(10, 20, 30, 40);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, Rect(10, 20, 30, 40));
  EXPECT_TRUE(dc.PtVisible(10, 20));
  EXPECT_FALSE(dc.PtVisible(30, 40));
  // This rectangle shares just the pixel (10, 20) with the clip, which is enough to be visible.
  EXPECT_TRUE(dc.RectVisible(Rect(0, 0, 11, 21)));
  EXPECT_FALSE(dc.RectVisible(Rect(50, 50, 60, 60)));
  // A null region removes the clip, but combined with RGN_AND there is nothing to intersect with,
  // so that call is an error.
  dc.SelectClipRgn(nullptr);
  EXPECT_TRUE(dc.PtVisible(50, 50));
  EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
}

TEST(GdiClip, LometricClipBoxKeepsTheYUpSigns) {
  QImage image = MakeImage(794, 1123, 96);
  DeviceContext dc(image);
  dc.SetMapMode(MM_LOMETRIC);
  Rect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // At 96 dots per inch, 794 pixels are 794 / 96 * 254 = 2100.8 tenths of a millimetre and 1123
  // pixels are 2971.3. The bottom is negative because y grows upwards in this mode; the tolerance
  // takes up the rounding.
  EXPECT_NEAR(box.right, 2100, 2);
  EXPECT_NEAR(box.bottom, -2970, 2);
}

TEST(GdiClip, RestoreDCBringsBackTheClip) {
  const QImage image = FillThrough([](DeviceContext& dc) {
    dc.IntersectClipRect(0, 0, 50, 50);
    const int saved = dc.SaveDC();
    // Intersecting can only shrink a clip, so ink out to 50 proves that RestoreDC brought the
    // wider one back.
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.RestoreDC(saved);
  });
  EXPECT_EQ(InkBounds(image), QRect(0, 0, 50, 50));
}

TEST(GdiPath, StrokeFillAndClipByPath) {
  QImage image = MakeImage(100, 100);
  {
    DeviceContext dc(image);
    dc.BeginPath();
    dc.MoveTo(10, 10);
    dc.LineTo(90, 10);
    dc.LineTo(50, 90);
    dc.CloseFigure();
    dc.EndPath();
    dc.SelectObject(Brush(RGB(0, 0, 0)));
    EXPECT_TRUE(dc.FillPath());
    EXPECT_FALSE(dc.FillPath());  // used up
  }
  // At y 40 the triangle spans x 25 to 75, and at y 60 it starts at x 35, so (15, 60) is outside
  // its slanted side.
  EXPECT_TRUE(IsInk(image, 50, 40));
  EXPECT_TRUE(IsWhite(image, 15, 60));

  QImage clipped = MakeImage(100, 100);
  {
    DeviceContext dc(clipped);
    dc.BeginPath();
    dc.Ellipse(20, 20, 80, 80);
    dc.EndPath();
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
  }
  EXPECT_TRUE(IsInk(clipped, 50, 50));
  // (22, 22) is inside the ellipse's bounding box but about 40 pixels from the centre, beyond the
  // radius of 30. It stays white only if the clip follows the curve.
  EXPECT_TRUE(IsWhite(clipped, 22, 22));
  EXPECT_TRUE(IsWhite(clipped, 85, 50));
}

TEST(GdiPath, NothingIsDrawnWhileThePathIsOpen) {
  QImage image = MakeImage(50, 50);
  {
    DeviceContext dc(image);
    dc.BeginPath();
    dc.Rectangle(5, 5, 45, 45);
    dc.TextOut(5, 5, "ABC");
    dc.EndPath();
    // The path has to be closed off by EndPath before it can become a region. The shapes were
    // recorded in it, so the region holds them while the image stays blank.
    Region region = dc.PathToRegion();
    EXPECT_TRUE(region.PtInRegion(20, 20));
    EXPECT_FALSE(region.PtInRegion(46, 46));
  }
  EXPECT_TRUE(InkBounds(image).isEmpty());
}

TEST(GdiPath, StrokePathUsesThePen) {
  QImage image = MakeImage(50, 50);
  {
    DeviceContext dc(image);
    dc.SelectObject(Pen(PS_SOLID, 3, RGB(0, 0, 0)));
    dc.BeginPath();
    dc.MoveTo(5, 25);
    dc.LineTo(45, 25);
    dc.EndPath();
    EXPECT_TRUE(dc.StrokePath());
  }
  // A pen 3 wide centred on row 25 covers rows 24 to 26.
  EXPECT_TRUE(IsInk(image, 25, 24));
  EXPECT_TRUE(IsInk(image, 25, 26));
  EXPECT_TRUE(IsWhite(image, 25, 28));
}

}  // namespace
}  // namespace platform
