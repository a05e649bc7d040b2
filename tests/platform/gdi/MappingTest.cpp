/*
 * Pins down how logical coordinates become device pixels, and what a context remembers about its
 * mapping. Small images serve as targets because nothing is painted: the tests set modes, origins
 * and extents, convert points, and read state back. The resolution given to MakeImage matters
 * wherever millimetres are involved. The last two tests cover device capabilities and the byte
 * order of packed colours.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::MakeImage;

struct LometricCase {
  int dpi;
  Point logical;
  Point device;
};

class LometricMapping : public testing::TestWithParam<LometricCase> {};

TEST_P(LometricMapping, A4CornersLandOnKnownPixels) {
  const LometricCase& c = GetParam();
  QImage image = MakeImage(20, 20, c.dpi);
  DeviceContext dc(image);
  dc.SetMapMode(MM_LOMETRIC);
  Point p = c.logical;
  dc.LPtoDP(&p);
  // With 254 units to the inch, 2100 at 96 dpi gives 2100 * 96 / 254 = 793.7, rounded to 794.
  // Logical y points up, so -2970 becomes +1123.
  EXPECT_EQ(p, c.device);
  dc.DPtoLP(&p);
  // Rounding to whole pixels loses up to part of a pixel, so the way back may differ by one
  // pixel's worth of units, about 2.6 at 96 dpi.
  EXPECT_NEAR(p.x, c.logical.x, 254.0 / c.dpi);
  EXPECT_NEAR(p.y, c.logical.y, 254.0 / c.dpi);
}

INSTANTIATE_TEST_SUITE_P(Gdi, LometricMapping,
                         testing::Values(LometricCase{96, {2100, -2970}, {794, 1123}},
                                         LometricCase{600, {2100, -2970}, {4961, 7016}},
                                         LometricCase{96, {254, -254}, {96, 96}},
                                         LometricCase{600, {100, -50}, {236, 118}},
                                         LometricCase{96, {0, 0}, {0, 0}}));

TEST(GdiMapping, TextModeIsIdentityAndOriginsShift) {
  QImage image = MakeImage(10, 10);
  DeviceContext dc(image);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  dc.SetViewportOrg(30, 40);
  dc.SetWindowOrg(5, 7);
  Point p(10, 10);
  dc.LPtoDP(&p);
  // The window origin is subtracted and the viewport origin added: 10 - 5 + 30 = 35 and 10 - 7 +
  // 40 = 43.
  EXPECT_EQ(p, Point(35, 43));
}

TEST(GdiMapping, AnisotropicUsesExtentsAndKeepsThemFromTheModeBefore) {
  QImage image = MakeImage(10, 10, 96);
  DeviceContext dc(image);
  dc.SetMapMode(MM_LOMETRIC);
  dc.SetMapMode(MM_ANISOTROPIC);
  EXPECT_EQ(dc.GetWindowExt(), Size(254, 254));
  EXPECT_EQ(dc.GetViewportExt(), Size(96, -96));
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(500, 250);
  dc.SetViewportOrg(10, 20);
  Point p(200, 400);
  dc.LPtoDP(&p);
  // x is 200 * 500 / 1000 + 10 = 110, y is 400 * 250 / 1000 + 20 = 120.
  EXPECT_EQ(p, Point(110, 120));
}

TEST(GdiMapping, ExtentsAreIgnoredOutsideScalableModes) {
  QImage image = MakeImage(10, 10);
  DeviceContext dc(image);
  dc.SetWindowExt(10, 10);
  dc.SetViewportExt(20, 20);
  Point p(5, 5);
  dc.LPtoDP(&p);
  EXPECT_EQ(p, Point(5, 5));
}

TEST(GdiMapping, IsotropicKeepsEqualScales) {
  QImage image = MakeImage(10, 10);
  DeviceContext dc(image);
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(400, 200);
  // The wider side shrinks to match the narrower, leaving 2 pixels per unit on both axes.
  EXPECT_EQ(dc.GetViewportExt(), Size(200, 200));
}

TEST(GdiMapping, SaveAndRestoreBringBackMappingAndObjects) {
  QImage image = MakeImage(10, 10);
  DeviceContext dc(image);
  const int level = dc.SaveDC();
  EXPECT_EQ(level, 1);
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(Pen(PS_DOT, 3, RGB(1, 2, 3)));
  dc.SetTextColor(RGB(9, 9, 9));
  EXPECT_EQ(dc.SaveDC(), 2);
  dc.SetBkMode(TRANSPARENT);
  // -1 undoes the latest save, while a positive number names a level and returns to it.
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  EXPECT_EQ(dc.GetCurrentPen(), Pen());
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  // Level 1 was used up by the restore above, so it cannot be restored twice.
  EXPECT_FALSE(dc.RestoreDC(1));
  EXPECT_FALSE(dc.RestoreDC(0));
}

TEST(GdiMapping, DeviceCapsOfAnImage) {
  QImage image = MakeImage(600, 300, 600);
  DeviceContext dc(image);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 600);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 300);
  // 600 pixels at 600 dpi are 25.4 mm, reported as 25.
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 25);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
  DeviceContext screen;
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), kScreenDpi);
}

TEST(GdiColor, PackedAsTheDocumentsStoreIt) {
  EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
  EXPECT_EQ(GetRValue(0x00332211u), 0x11);
  EXPECT_EQ(GetGValue(0x00332211u), 0x22);
  EXPECT_EQ(GetBValue(0x00332211u), 0x33);
}

}  // namespace
}  // namespace platform
