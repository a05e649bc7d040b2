/*
 * Builds small enhanced metafiles in memory with EmfBuilder, plays them into a target rectangle on
 * a white image and checks the resulting pixels. Objects in a picture are created under a number
 * and take effect once that number is selected, so the order of the builder calls is the order of
 * the drawing. The tests cover scaling and mapping, text, the caller's device context state after
 * playback, and damaged or foreign bytes. Finish yields the bytes that Play passes on to
 * PlayEnhMetaFile.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/EmfBuilder.h"

namespace platform {
namespace {

using gdi_test::CountInk;
using gdi_test::InkBounds;
using gdi_test::IsWhite;
using gdi_test::MakeImage;
using gdi_test::PixelAt;
using velmora::test::EmfBuilder;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Returns the image even when playback fails, so a test can look at what was drawn up to then. The
// result flag is optional for tests that check pixels alone.
QImage Play(const std::string& emf, int width, int height, const Rect& rect, bool* played = nullptr) {
  QImage image = MakeImage(width, height);
  DeviceContext dc(image);
  const bool ok = PlayEnhMetaFile(dc, emf, rect);
  if (played != nullptr) *played = ok;
  return image;
}

TEST(EnhMetaFile, FilledRectangleIsStretchedOverTheTarget) {
  EmfBuilder emf(100, 100);
  emf.CreateBrush(1, kRed);
  emf.Select(1);
  // The null pen keeps an outline from being drawn, so the ink bounds below come from the fill
  // alone.
  emf.CreatePen(2, PS_NULL, 0, 0);
  emf.Select(2);
  emf.Rectangle(0, 0, 50, 50);  // the top-left quarter of the picture
  bool played = false;
  const QImage image = Play(emf.Finish(), 220, 220, Rect(10, 10, 210, 210), &played);
  ASSERT_TRUE(played);
  // The 100-unit picture covers 200 pixels starting at 10, so x maps to 10 + 2x and the
  // rectangle's edge at 50 lands on 110. That puts (100, 100) inside and (120, 120) outside.
  EXPECT_EQ(PixelAt(image, 20, 20), kRed);
  EXPECT_EQ(PixelAt(image, 100, 100), kRed);
  EXPECT_TRUE(IsWhite(image, 120, 120));
  EXPECT_TRUE(IsWhite(image, 5, 5));
  const QRect ink = InkBounds(image);
  EXPECT_NEAR(ink.left(), 10, 1);
  EXPECT_NEAR(ink.right(), 110, 2);
}

TEST(EnhMetaFile, AnisotropicMappingAndPensAndPolygons) {
  // Logical units of 0..1000 over the picture, y growing upwards.
  EmfBuilder emf(100, 100);
  emf.SetMapMode(8);
  // Origin and negative extent flip the y axis: y 900 becomes (900 - 1000) * 100 / -1000 = 10 in
  // the picture, then 20 in the target, which is twice as large.
  emf.SetWindowOrg(0, 1000);
  emf.SetWindowExt(1000, -1000);
  emf.SetViewportExt(100, 100);
  emf.CreatePen(1, PS_SOLID, 40, kBlue);
  emf.Select(1);
  emf.MoveTo(0, 900);
  emf.LineTo(1000, 900);  // a thick blue line near the top
  emf.CreateBrush(2, RGB(0, 128, 0));
  emf.Select(2);
  // Without this the blue pen would still be selected and would outline the triangle.
  emf.CreatePen(3, PS_NULL, 0, 0);
  emf.Select(3);
  emf.Poly16(true, {{100, 100}, {400, 100}, {250, 400}});  // a green triangle near the bottom left
  const QImage image = Play(emf.Finish(), 200, 200, Rect(0, 0, 200, 200));
  EXPECT_EQ(PixelAt(image, 100, 20), kBlue);
  EXPECT_TRUE(IsWhite(image, 100, 60));
  // The triangle's corners land on (20, 180), (80, 180) and (50, 120), so (50, 170) is well
  // inside. An unflipped y axis would put it near the top instead.
  EXPECT_EQ(PixelAt(image, 50, 170), RGB(0, 128, 0));
  EXPECT_TRUE(IsWhite(image, 150, 170));
}

TEST(EnhMetaFile, WideTextIsDrawnInThePicturesFont) {
  EmfBuilder emf(200, 60);
  emf.CreateFont(1, -40, QStringLiteral("宋体"));
  emf.Select(1);
  emf.SetBkMode(1);
  emf.SetTextColor(0);
  emf.TextOut(10, 10, QStringLiteral("病历"));
  const QImage image = Play(emf.Finish(), 200, 60, Rect(0, 0, 200, 60));
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isEmpty());
  // The limits are loose on purpose of size, not shape: glyphs may start a little before x 10 and
  // rarely fill their full 40-pixel cell.
  EXPECT_GE(ink.left(), 8);
  EXPECT_GT(ink.width(), 50);   // two characters of about 40 pixels
  EXPECT_GT(ink.height(), 25);
}

TEST(EnhMetaFile, StateOfTheDeviceContextComesBack) {
  EmfBuilder emf(50, 50);
  // The picture changes the pen and never puts the old one back, so the equality checks after
  // playback depend on PlayEnhMetaFile restoring the caller's state.
  emf.CreatePen(1, PS_SOLID, 3, kRed);
  emf.Select(1);
  emf.SaveDC();
  emf.SetMapMode(8);
  emf.RestoreDC(-5);  // more than the picture saved: passed over
  emf.Ellipse(5, 5, 45, 45);
  QImage image = MakeImage(50, 50);
  DeviceContext dc(image);
  const Pen before = dc.GetCurrentPen();
  const int mode = dc.GetMapMode();
  ASSERT_TRUE(PlayEnhMetaFile(dc, emf.Finish(), Rect(0, 0, 50, 50)));
  EXPECT_EQ(dc.GetCurrentPen(), before);
  EXPECT_EQ(dc.GetMapMode(), mode);
  // The ellipse comes after the excessive restore, so its ink shows that playback went on past
  // that record.
  EXPECT_GT(CountInk(image, QRect(0, 0, 50, 50)), 40);
}

// A raw record to be placed between two good rectangles: its type and the 32-bit words that
// follow.
struct DamagedCase {
  const char* name;
  std::uint32_t type;
  std::vector<std::uint32_t> fields;
};

class EnhMetaFileDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(EnhMetaFileDamaged, DrawsWhatCameBeforeAndStops) {
  EmfBuilder emf(100, 100);
  emf.CreateBrush(1, kRed);
  emf.Select(1);
  emf.Rectangle(0, 0, 50, 50);
  emf.Raw(GetParam().type, GetParam().fields);
  emf.Rectangle(50, 50, 100, 100);
  std::string bytes = emf.Finish();
  const QImage image = Play(bytes, 100, 100, Rect(0, 0, 100, 100));
  // The rectangle before the raw record must survive. The one after it is not checked, nor is the
  // result of playback.
  EXPECT_EQ(PixelAt(image, 20, 20), kRed);
}

// The values aim past the end of the data. A polygon count of 0x40000000, for example, times 4 or
// 8 bytes per point wraps to 0 in 32 bits, so a size check done in that width would let it
// through.
INSTANTIATE_TEST_SUITE_P(
    Records, EnhMetaFileDamaged,
    testing::Values(DamagedCase{"PolygonCountBeyondRecord", 3, {0, 0, 0, 0, 0x40000000U, 1, 2}},
                    DamagedCase{"PolyPolygonCountsBeyond", 8, {0, 0, 0, 0, 0xFFFFFFF0U, 5, 3}},
                    DamagedCase{"TextOffsetBeyond", 84, {0, 0, 0, 0, 1, 0, 0, 1, 1, 0x7FFFFFFFU, 0xFFFFFF00U,
                                                          0, 0, 0, 0, 0, 0}},
                    DamagedCase{"FontRecordShort", 82, {1, 5}},
                    DamagedCase{"SelectUnknownHandle", 37, {0x7FFFFFFEU}},
                    DamagedCase{"BitmapHeaderBeyond", 81, std::vector<std::uint32_t>(18, 0xFFFFFFFFU)}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(EnhMetaFile, SizeLeavingTheBytesEndsThePicture) {
  EmfBuilder emf(100, 100);
  emf.CreateBrush(1, kRed);
  emf.Select(1);
  emf.Rectangle(0, 0, 50, 50);
  std::string bytes = emf.Finish();
  // The end record's size made huge.
  bytes[bytes.size() - 16] = '\xFF';
  // The size is stored low byte first in the four bytes from 16 to 13 before the end, so these
  // writes change its lowest and highest byte.
  bytes[bytes.size() - 13] = '\x7F';
  bool played = false;
  const QImage image = Play(bytes, 100, 100, Rect(0, 0, 100, 100), &played);
  // Running into the impossible size still counts as played, since the records before it were
  // drawn.
  EXPECT_TRUE(played);
  EXPECT_EQ(PixelAt(image, 20, 20), kRed);
}

TEST(EnhMetaFile, OtherBytesAreNoPicture) {
  // The explicit lengths keep the zero bytes, which would otherwise end the string early.
  for (const std::string& bytes : {std::string(), std::string(200, '\0'), std::string("\x01\x00\x00\x00", 4)}) {
    // Starts as the opposite of the expected answer, so a flag left unwritten would fail the test.
    bool played = true;
    const QImage image = Play(bytes, 20, 20, Rect(0, 0, 20, 20), &played);
    EXPECT_FALSE(played);
    EXPECT_TRUE(InkBounds(image).isEmpty());
    EXPECT_FALSE(IsEnhMetaFile(bytes));
  }
  // A picture without any drawing is still a valid one, which shows the check does not simply
  // refuse everything.
  EXPECT_TRUE(IsEnhMetaFile(EmfBuilder(10, 10).Finish()));
}

}  // namespace
}  // namespace platform
