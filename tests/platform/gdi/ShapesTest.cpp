/*
 * Checks which pixels lines, boxes, curves, hatches and polygons light, mostly on a small white
 * image. A test selects pen, brush and modes, draws in an inner block, then probes single pixels
 * or measures the ink with the helpers from gdi_test. Right and bottom edges are exclusive
 * throughout, which explains many of the expected numbers. The GdiBoxes cases work differently:
 * they draw one series of boxes by two routes and compare whole images, so neither route needs
 * hand-computed pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::CountInk;
using gdi_test::InkBounds;
using gdi_test::IsInk;
using gdi_test::IsWhite;
using gdi_test::MakeImage;
using gdi_test::PixelAt;

TEST(GdiShapes, LineToLeavesOutTheEndPoint) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.MoveTo(2, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(dc.GetCurrentPosition(), Point(10, 5));
  }
  // From x = 2 up to but not including 10 makes 8 pixels, 2 to 9. The current position still moves
  // to the full end point.
  EXPECT_EQ(InkBounds(image), QRect(2, 5, 8, 1));
}

TEST(GdiShapes, RectangleOutlineAndFillExcludeRightAndBottom) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    dc.Rectangle(2, 3, 12, 9);
  }
  // Width 12 - 2 = 10 and height 9 - 3 = 6, so the last inked column is 11 and the last row 8.
  EXPECT_EQ(InkBounds(image), QRect(2, 3, 10, 6));
  EXPECT_EQ(PixelAt(image, 2, 3), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(image, 11, 8), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(image, 5, 5), RGB(255, 0, 0));
  EXPECT_TRUE(IsWhite(image, 12, 5));
  EXPECT_TRUE(IsWhite(image, 5, 9));
}

TEST(GdiShapes, NullPenRectangleIsOnePixelSmaller) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.SelectObject(Pen::Null());
    dc.SelectObject(Brush(RGB(0, 0, 255)));
    dc.Rectangle(2, 2, 10, 10);
  }
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(0, 0, 255));
  // Without an outline the fill loses one more column and row: a box from 2 to 10 covers 2 to 8,
  // and 9 remains white.
  EXPECT_EQ(PixelAt(image, 8, 8), RGB(0, 0, 255));
  EXPECT_TRUE(IsWhite(image, 9, 9));
}

TEST(GdiShapes, NullBrushDrawsOutlineOnly) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.SelectObject(Brush::Null());
    dc.Ellipse(2, 2, 18, 18);
  }
  EXPECT_TRUE(IsWhite(image, 10, 10));
  // The curve touches all four sides of its box. The far sides are at 17, not 18, because the
  // right and bottom edges are exclusive.
  EXPECT_TRUE(IsInk(image, 2, 10));
  EXPECT_TRUE(IsInk(image, 10, 2));
  EXPECT_TRUE(IsInk(image, 17, 10));
  EXPECT_TRUE(IsInk(image, 10, 17));
  EXPECT_TRUE(IsWhite(image, 18, 10));
}

TEST(GdiShapes, FillRectAndFillSolidRectCoverExactly) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.FillRect(Rect(1, 1, 5, 4), Brush(RGB(0, 0, 0)));
    dc.FillSolidRect(10, 10, 3, 2, RGB(0, 0, 0));
  }
  // FillRect takes edges, so 1 to 5 by 1 to 4 is 4 * 3 pixels; FillSolidRect takes a width and a
  // height, here 3 * 2.
  EXPECT_EQ(CountInk(image, QRect(0, 0, 20, 20)), 4 * 3 + 3 * 2);
  EXPECT_TRUE(IsInk(image, 4, 3));
  EXPECT_TRUE(IsWhite(image, 5, 3));
  EXPECT_TRUE(IsInk(image, 12, 11));
  EXPECT_TRUE(IsWhite(image, 13, 11));
}

struct PenCase {
  const char* name;
  int style;
  int width;
  int expectedInk;  // pixels lit on a 48-pixel horizontal line
};

class GdiPenStyles : public testing::TestWithParam<PenCase> {};

TEST_P(GdiPenStyles, LightTheExpectedShareOfTheLine) {
  const PenCase& c = GetParam();
  QImage image = MakeImage(60, 20);
  {
    DeviceContext dc(image);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(Pen(c.style, c.width, RGB(0, 0, 0)));
    dc.MoveTo(4, 10);
    // The end point is left out, so the line covers x = 4 to 51, 48 pixels. That is a whole number
    // of periods for each pattern below: dash lights 18 of 24 twice, 36 in all, and dash-dot-dot
    // 15 of 24 twice, 30 in all.
    dc.LineTo(52, 10);
  }
  EXPECT_EQ(CountInk(image, QRect(0, 0, 60, 20)), c.expectedInk) << c.name;
}

// Dash patterns (on/off pixels): dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3.
INSTANTIATE_TEST_SUITE_P(Gdi, GdiPenStyles,
                         testing::Values(PenCase{"solid", PS_SOLID, 1, 48}, PenCase{"dash", PS_DASH, 1, 36},
                                         PenCase{"dot", PS_DOT, 1, 24}, PenCase{"dashdot", PS_DASHDOT, 1, 24},
                                         PenCase{"dashdotdot", PS_DASHDOTDOT, 1, 30},
                                         PenCase{"null", PS_NULL, 1, 0}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Test name suffixes may hold only letters, digits and underscores, so
                           // a space in a case name must not reach gtest.
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

TEST(GdiShapes, DotPenGapsPatternAtChosenPixels) {
  QImage image = MakeImage(30, 5);
  {
    DeviceContext dc(image);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(Pen(PS_DOT, 1, RGB(0, 0, 0)));
    dc.MoveTo(0, 2);
    dc.LineTo(30, 2);
  }
  // The pattern starts at the line's first pixel: 0 to 2 on, 3 to 5 off, then the same again from
  // 6.
  for (int x : {0, 1, 2, 6, 7, 8}) EXPECT_TRUE(IsInk(image, x, 2)) << x;
  for (int x : {3, 4, 5, 9, 10, 11}) EXPECT_TRUE(IsWhite(image, x, 2)) << x;
}

TEST(GdiShapes, OpaqueBackgroundFillsDashGaps) {
  QImage image = MakeImage(30, 5);
  {
    DeviceContext dc(image);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SelectObject(Pen(PS_DOT, 1, RGB(0, 0, 0)));
    dc.MoveTo(0, 2);
    dc.LineTo(30, 2);
  }
  EXPECT_EQ(PixelAt(image, 0, 2), RGB(0, 0, 0));
  // x = 4 lies in the first gap, which opaque mode paints in the background colour instead of
  // leaving white.
  EXPECT_EQ(PixelAt(image, 4, 2), RGB(255, 0, 0));
}

TEST(GdiShapes, WideDashedPenDrawsSolid) {
  QImage image = MakeImage(60, 20);
  {
    DeviceContext dc(image);
    dc.SelectObject(Pen(PS_DASH, 3, RGB(0, 0, 0)));
    dc.MoveTo(4, 10);
    dc.LineTo(52, 10);
  }
  // Counts row 10 alone, since a pen 3 wide also inks the neighbouring rows. All 48 pixels are
  // lit, where a dashed line would leave gaps.
  EXPECT_EQ(CountInk(image, QRect(4, 10, 48, 1)), 48);
}

TEST(GdiShapes, WidePenCentresOnTheLine) {
  QImage image = MakeImage(30, 30);
  {
    DeviceContext dc(image);
    dc.SelectObject(Pen(PS_SOLID, 5, RGB(0, 0, 0)));
    dc.MoveTo(10, 15);
    dc.LineTo(20, 15);
  }
  // Five rows centred on 15 are 13 to 17, two on either side of the line.
  for (int y = 13; y <= 17; ++y) EXPECT_TRUE(IsInk(image, 15, y)) << y;
  EXPECT_TRUE(IsWhite(image, 15, 12));
  EXPECT_TRUE(IsWhite(image, 15, 18));
}

TEST(GdiShapes, InsideFramePenStaysInsideTheBox) {
  QImage image = MakeImage(40, 40);
  {
    DeviceContext dc(image);
    dc.SelectObject(Pen(PS_INSIDEFRAME, 4, RGB(0, 0, 0)));
    dc.SelectObject(Brush::Null());
    dc.Rectangle(10, 10, 30, 30);
  }
  // A centred pen would spill over the box; this one keeps its full width of 4 inside. The left
  // side takes columns 10 to 13 and the right side 26 to 29, hence the probes on both sides of
  // those limits.
  EXPECT_EQ(InkBounds(image), QRect(10, 10, 20, 20));
  EXPECT_TRUE(IsInk(image, 13, 20));
  EXPECT_TRUE(IsWhite(image, 14, 20));
  EXPECT_TRUE(IsInk(image, 26, 20));
  EXPECT_TRUE(IsWhite(image, 25, 20));
}

TEST(GdiShapes, PenWidthScalesWithTheMapping) {
  QImage image = MakeImage(200, 200, 600);
  {
    DeviceContext dc(image);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(Pen(PS_SOLID, 10, RGB(0, 0, 0)));  // 1 mm = 23.6 pixels at 600 dpi
    dc.MoveTo(0, -40);
    dc.LineTo(80, -40);
  }
  const QRect box = InkBounds(image);
  EXPECT_NEAR(box.height(), 24, 1);
  // 4 mm down at 600 dpi is 40 * 600 / 254 = 94.5 pixels, the middle of the stroke.
  EXPECT_NEAR(box.center().y(), 94, 1);
}

// One hatch style with a pixel its lines must cover and one they must leave blank, both given
// inside the first 8 by 8 tile.
struct HatchCase {
  int hatch;
  QPoint inked;
  QPoint blank;
};

class GdiHatches : public testing::TestWithParam<HatchCase> {};

TEST_P(GdiHatches, PatternRepeatsEveryEightPixels) {
  const HatchCase& c = GetParam();
  QImage image = MakeImage(32, 32);
  {
    DeviceContext dc(image);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect(Rect(0, 0, 32, 32), Brush(c.hatch, RGB(0, 0, 0)));
  }
  EXPECT_TRUE(IsInk(image, c.inked.x(), c.inked.y()));
  // One full period further along both axes the pattern must be inked again.
  EXPECT_TRUE(IsInk(image, c.inked.x() + 8, c.inked.y() + 8));
  EXPECT_TRUE(IsWhite(image, c.blank.x(), c.blank.y()));
  const int ink = CountInk(image, QRect(0, 0, 32, 32));
  // The limits are 102 and 512 of 1024 pixels. One-pixel lines repeating every 8 rows cover 128,
  // and a cross of them 240, so an empty, solid or wrongly spaced pattern falls outside.
  EXPECT_GT(ink, 32 * 32 / 10);
  EXPECT_LT(ink, 32 * 32 / 2);
}

INSTANTIATE_TEST_SUITE_P(Gdi, GdiHatches,
                         testing::Values(HatchCase{HS_HORIZONTAL, {3, 0}, {3, 3}}, HatchCase{HS_VERTICAL, {0, 3}, {3, 3}},
                                         HatchCase{HS_FDIAGONAL, {2, 2}, {2, 5}}, HatchCase{HS_BDIAGONAL, {7, 0}, {0, 0}},
                                         HatchCase{HS_CROSS, {0, 5}, {4, 4}}, HatchCase{HS_DIAGCROSS, {5, 2}, {4, 0}}));

TEST(GdiShapes, OpaqueHatchFillsItsGapsWithTheBackgroundColour) {
  QImage image = MakeImage(16, 16);
  {
    DeviceContext dc(image);
    dc.SetBkColor(RGB(0, 255, 0));
    dc.SelectObject(Pen::Null());
    dc.SelectObject(Brush(HS_CROSS, RGB(0, 0, 255)));
    // The null pen costs one extra column and row, so 17 is needed to cover pixels 0 to 15, the
    // whole image.
    dc.Rectangle(0, 0, 17, 17);
  }
  EXPECT_EQ(PixelAt(image, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 3, 3), RGB(0, 255, 0));
}

TEST(GdiShapes, PolygonFillModes) {
  // A pentagram: the centre is outside with ALTERNATE and inside with WINDING.
  const Point star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
  for (int mode : {ALTERNATE, WINDING}) {
    QImage image = MakeImage(100, 100);
    {
      DeviceContext dc(image);
      dc.SelectObject(Pen::Null());
      dc.SelectObject(Brush(RGB(0, 0, 0)));
      dc.SetPolyFillMode(mode);
      dc.Polygon(star, 5);
    }
    // The star's outline winds twice around the centre: an even count is outside for ALTERNATE, a
    // nonzero one inside for WINDING. The tip at (50, 20) is wound once and is filled in both
    // modes.
    EXPECT_EQ(IsInk(image, 50, 50), mode == WINDING);
    EXPECT_TRUE(IsInk(image, 50, 20));
  }
}

TEST(GdiShapes, PieCoversTheQuarterBetweenItsRadials) {
  QImage image = MakeImage(100, 100);
  {
    DeviceContext dc(image);
    dc.SelectObject(Brush(RGB(0, 0, 0)));
    // From the right (3 o'clock) counter-clockwise to the top (12 o'clock).
    dc.Pie(10, 10, 90, 90, 100, 50, 50, 0);
  }
  // The four probes are equally far from the centre, about 28 pixels against a radius of 40. They
  // all lie inside the ellipse, so a blank one is due to the radials.
  EXPECT_TRUE(IsInk(image, 70, 30));
  EXPECT_TRUE(IsWhite(image, 30, 30));
  EXPECT_TRUE(IsWhite(image, 70, 70));
  EXPECT_TRUE(IsWhite(image, 30, 70));
}

TEST(GdiShapes, ChordAndArc) {
  QImage image = MakeImage(100, 100);
  {
    DeviceContext dc(image);
    dc.SelectObject(Brush(RGB(0, 0, 0)));
    dc.Chord(10, 10, 90, 90, 0, 50, 100, 50);  // the lower half (counter-clockwise from 9 to 3 o'clock)
  }
  EXPECT_TRUE(IsInk(image, 50, 70));
  EXPECT_TRUE(IsWhite(image, 50, 30));

  QImage arcImage = MakeImage(100, 100);
  {
    DeviceContext dc(arcImage);
    dc.Arc(10, 10, 90, 90, 100, 50, 0, 50);  // the upper half
  }
  // The box spans columns 10 to 89, an even number, so the top of the curve lies between columns
  // 49 and 50 and either may carry the ink.
  EXPECT_TRUE(IsInk(arcImage, 49, 10) || IsInk(arcImage, 50, 10));
  EXPECT_TRUE(IsWhite(arcImage, 50, 89));
  // An arc is neither closed nor filled, so the centre remains white as well as the bottom.
  EXPECT_TRUE(IsWhite(arcImage, 50, 50));
}

// Rectangles and filled rectangles light the same pixels as the same figures drawn through a path, whatever the
// pen, brush, mix, origin, mapping or clip: the ground is striped so that a mix shows what lay under it.
struct BoxCase {
  const char* name;
  Pen pen;
  Brush brush;
  int rop2;
  int mapMode;
  // Adds a clip region with a curved edge, built in DrawBoxes.
  bool clipped;
};

class GdiBoxes : public testing::TestWithParam<BoxCase> {};

QImage StripedGround() {
  QImage image = MakeImage(90, 70);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Tiles 3 wide and 5 high alternate with white. The tile colour also shifts with x and y, so
      // a pixel copied from the wrong place would not match; the values stay between 40 and 200,
      // within a byte.
      if ((x / 3 + y / 5) % 2 == 0) image.setPixel(x, y, qRgb(40 + x, 200 - y, 90));
    }
  }
  return image;
}

// Figure calls the direct drawing functions; Path goes through a recorded path, or through a
// region for plain fills, and gives the image to compare with.
enum class BoxRoute { Figure, Path };

// The device pixels of a logical rectangle, as a region.
Region DeviceArea(const DeviceContext& dc, Rect r) {
  dc.LPtoDP(&r);
  // Where logical y points up, a rectangle whose top is less than its bottom converts to a device
  // top below its bottom, so the edges are put in order before the region is built.
  return Region::Rectangle(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                           std::max(r.top, r.bottom));
}

// Draws the same series of boxes on a fresh striped ground by the chosen route and returns the
// image. Everything but the route has to be equal between two calls, or the comparison in the test
// says nothing about the routes.
QImage DrawBoxes(const BoxCase& c, BoxRoute route, bool fillRect) {
  QImage image = StripedGround();
  DeviceContext dc(image);
  dc.SetMapMode(c.mapMode);
  // An origin away from zero makes a route that ignored it land 3 pixels left and 2 up, which the
  // comparison would catch.
  dc.SetViewportOrg(3, 2);
  if (c.clipped) {
    Region clip = Region::Rectangle(0, 0, 40, 70);
    // Joining the left strip to an ellipse gives a clip that is not a rectangle, so boxes are cut
    // along a curve as well as along straight edges.
    clip.CombineRgn(clip, Region::Ellipse(30, 10, 90, 60), RGN_OR);
    dc.SelectClipRgn(&clip);
  }
  dc.SelectObject(c.pen);
  dc.SelectObject(c.brush);
  dc.SetROP2(c.rop2);
  dc.SetBkColor(RGB(250, 240, 0));
  const auto draw = [&](const Rect& r) {
    if (fillRect && route == BoxRoute::Figure) {
      dc.FillRect(r, c.brush);
    } else if (fillRect) {
      dc.FillRgn(DeviceArea(dc, r), c.brush);
    } else if (route == BoxRoute::Figure) {
      dc.Rectangle(r);
    } else {
      // Between BeginPath and EndPath the rectangle is recorded, not painted; StrokeAndFillPath
      // then paints it with the selected pen and brush.
      dc.BeginPath();
      dc.Rectangle(r);
      dc.EndPath();
      dc.StrokeAndFillPath();
    }
  };
  // In MM_LOMETRIC a step is 10 units, 1 mm or about 3.8 pixels at 96 dpi, and y is negated so
  // that the rows still run down the image.
  const int unit = c.mapMode == MM_LOMETRIC ? 10 : 1;
  const int down = c.mapMode == MM_LOMETRIC ? -1 : 1;
  int x = 0;
  int y = 0;
  // Widths 1 to 7 with heights 1, 3, 5 and 7 make 28 boxes. The smallest have no interior, so
  // outline and fill meet there.
  for (int width = 1; width <= 7; ++width) {
    for (int height = 1; height <= 7; height += 2) {
      draw(Rect(x * unit, y * down * unit, (x + width) * unit, (y + height) * down * unit));
      x += width + 2;
      // Starts a new row before a box could run far past the right side. A row step of 9 clears
      // the tallest box, 7, by 2.
      if (x > 75) {
        x = 0;
        y += 9;
      }
    }
  }
  // In text mode, with the origin added, this box covers 8 to 83 by 42 to 68. It has a wide
  // interior, and the curved clip cuts off its lower right corner.
  draw(Rect(5 * unit, 40 * down * unit, 80 * unit, 66 * down * unit));
  return image;
}

TEST_P(GdiBoxes, LightTheSamePixelsAsTheirPaths) {
  const BoxCase& c = GetParam();
  const QImage direct = DrawBoxes(c, BoxRoute::Figure, false);
  // Without this check, two routes that both drew nothing would agree and pass.
  EXPECT_NE(direct, StripedGround());
  EXPECT_EQ(direct, DrawBoxes(c, BoxRoute::Path, false));
  // A null brush fills nothing, which would fail the check that the ground changed; the fills are
  // compared under the plain copy mix.
  if (!c.brush.IsNull() && c.rop2 == R2_COPYPEN) {
    const QImage filled = DrawBoxes(c, BoxRoute::Figure, true);
    EXPECT_NE(filled, StripedGround());
    EXPECT_EQ(filled, DrawBoxes(c, BoxRoute::Path, true));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, GdiBoxes,
    testing::Values(BoxCase{"black_pen_white_brush", Pen(PS_SOLID, 1, RGB(0, 0, 0)), Brush(), R2_COPYPEN, MM_TEXT, false},
                    BoxCase{"coloured_pen_and_brush", Pen(PS_SOLID, 0, RGB(200, 0, 0)), Brush(RGB(0, 90, 200)),
                            R2_COPYPEN, MM_TEXT, false},
                    BoxCase{"null_pen", Pen::Null(), Brush(RGB(0, 120, 0)), R2_COPYPEN, MM_TEXT, false},
                    BoxCase{"null_brush", Pen(PS_SOLID, 1, RGB(0, 0, 160)), Brush::Null(), R2_COPYPEN, MM_TEXT, false},
                    BoxCase{"clipped", Pen(PS_SOLID, 1, RGB(0, 0, 0)), Brush(RGB(255, 160, 0)), R2_COPYPEN, MM_TEXT, true},
                    BoxCase{"xor", Pen(PS_SOLID, 1, RGB(255, 255, 255)), Brush(RGB(90, 90, 90)), R2_XORPEN, MM_TEXT,
                            false},
                    BoxCase{"not_xor_clipped", Pen(PS_SOLID, 1, RGB(0, 0, 0)), Brush(RGB(0, 0, 0)), R2_NOTXORPEN,
                            MM_TEXT, true},
                    BoxCase{"dotted_pen", Pen(PS_DOT, 1, RGB(0, 0, 0)), Brush(RGB(220, 220, 255)), R2_COPYPEN, MM_TEXT,
                            false},
                    BoxCase{"wide_pen", Pen(PS_SOLID, 3, RGB(0, 0, 0)), Brush(RGB(220, 255, 220)), R2_COPYPEN,
                            MM_TEXT, false},
                    BoxCase{"wide_inside_frame", Pen(PS_INSIDEFRAME, 3, RGB(90, 0, 0)), Brush(RGB(255, 220, 220)),
                            R2_COPYPEN, MM_TEXT, false},
                    BoxCase{"hatched", Pen(PS_SOLID, 1, RGB(0, 0, 0)), Brush(HS_DIAGCROSS, RGB(0, 0, 200)), R2_COPYPEN,
                            MM_TEXT, false},
                    BoxCase{"lometric", Pen(PS_SOLID, 1, RGB(0, 0, 0)), Brush(RGB(255, 255, 200)), R2_COPYPEN,
                            MM_LOMETRIC, true}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(GdiShapes, LometricRectangleLandsWhereTheMappingSays) {
  QImage image = MakeImage(800, 1130, 96);
  {
    DeviceContext dc(image);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(Brush(RGB(0, 0, 0)));
    dc.Rectangle(0, 0, 2100, -2970);
  }
  // 2100 and 2970 tenths of a millimetre are 794 and 1123 pixels at 96 dpi. The image is slightly
  // larger, so a box that came out too big would show.
  EXPECT_EQ(InkBounds(image), QRect(0, 0, 794, 1123));
}

TEST(GdiShapes, RaisedEdgeColours) {
  QImage image = MakeImage(20, 20);
  {
    DeviceContext dc(image);
    dc.Draw3dRect(Rect(2, 2, 12, 12), RGB(255, 0, 0), RGB(0, 0, 255));
  }
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 2, 10), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 11, 11), RGB(0, 0, 255));
  // The top right corner belongs to the right side and takes the second colour; the top and left
  // sides take the first.
  EXPECT_EQ(PixelAt(image, 11, 2), RGB(0, 0, 255));
  EXPECT_TRUE(IsWhite(image, 6, 6));
}

TEST(GdiShapes, PixelsSetAndRead) {
  QImage image = MakeImage(5, 5);
  DeviceContext dc(image);
  dc.SetPixel(1, 2, RGB(10, 20, 30));
  EXPECT_EQ(dc.GetPixel(1, 2), RGB(10, 20, 30));
  // (9, 9) lies outside the 5 by 5 image, so there is no colour to return.
  EXPECT_EQ(dc.GetPixel(9, 9), CLR_INVALID);
}

TEST(GdiShapes, MeasuringScreenDrawsNothingAndDoesNotFail) {
  // A context without a target accepts drawing calls and reports success, but has no pixels to
  // read back.
  DeviceContext dc;
  EXPECT_TRUE(dc.Rectangle(0, 0, 10, 10));
  EXPECT_TRUE(dc.TextOut(0, 0, "abc"));
  EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace platform
