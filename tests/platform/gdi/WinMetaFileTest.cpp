// Windows metafiles converted into enhanced metafiles and played: each kind of record, the object table, the
// pictures an office suite writes, and damaged pictures.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/WinMetaFile.h"
#include "platform/text/Cp936.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/OfficeDrawing.h"
#include "tests/support/WmfBuilder.h"

namespace platform {
namespace {

using gdi_test::CountInk;
using gdi_test::InkBounds;
using gdi_test::MakeImage;
using gdi_test::PixelAt;
using velmora::test::WmfBuilder;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Converts the metafile and plays it stretched over the whole image, so a window of 100 units on
// 200 pixels doubles each coordinate. With no box the size comes from the metafile itself. EXPECT
// is used because a function that returns a value cannot contain ASSERT; after a failed conversion
// the image is still returned and the caller's pixel checks run.
QImage PlayWmf(const std::string& wmf, int width, int height, const PlaceableBox* box = nullptr) {
  const std::string emf = WinMetaFileToEnhanced(wmf, box);
  EXPECT_TRUE(IsEnhMetaFile(emf));
  QImage image = MakeImage(width, height);
  DeviceContext dc(image);
  PlayEnhMetaFile(dc, emf, Rect(0, 0, width, height));
  return image;
}

// Coordinates are pixels of the played image, not units of the metafile's window.
struct Expected {
  int x, y;
  COLORREF colour;
};

// The pixels that are not as expected, as "x,y" each; empty when all are.
std::string Differences(const QImage& image, std::initializer_list<Expected> expected) {
  std::string differences;
  for (const Expected& e : expected) {
    if (PixelAt(image, e.x, e.y) != e.colour) differences += std::to_string(e.x) + "," + std::to_string(e.y) + " ";
  }
  return differences;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string ReadFixture(const std::string& name) {
  QFile file(QString::fromStdString(velmora::test::OfficeFixture(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  const QByteArray bytes = file.readAll();
  // Built with an explicit length, because the pictures contain zero bytes that would end a C
  // string.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(WinMetaFile, FontsTakeTheirPlaceInTheObjectTable) {
  WmfBuilder wmf;
  wmf.WindowExt(100, 100);
  wmf.Brush(kRed);                                  // slot 0
  wmf.Font(-20, Utf8ToCp936("宋体"));                 // slot 1
  wmf.Brush(kBlue);                                 // slot 2
  wmf.Pen(5, 0, 0);                                 // slot 3: no outline
  wmf.Select(3);
  // If the font took no slot, the blue brush would be in slot 1 and this would select the pen,
  // leaving the left half without blue.
  wmf.Select(2);
  wmf.Rectangle(0, 0, 50, 100);                     // the left half blue, not red
  wmf.Delete(1);
  // A new object goes into the lowest free slot, so green becomes object 1 and not 4.
  wmf.Brush(kGreen);                                // takes the font's free slot
  wmf.Select(1);
  wmf.Rectangle(50, 0, 100, 100);
  EXPECT_EQ(Differences(PlayWmf(wmf.Finish(), 200, 200), {{50, 100, kBlue}, {150, 100, kGreen}}), "");
}

TEST(WinMetaFile, TextIsDrawnWithItsFontAndColour) {
  WmfBuilder wmf;
  wmf.WindowExt(400, 200);
  wmf.BkMode(1);
  wmf.TextColor(kBlue);
  wmf.Font(-20, Utf8ToCp936("宋体"));  // slot 0
  wmf.Font(-60, Utf8ToCp936("宋体"));  // slot 1
  wmf.Select(0);
  wmf.ExtTextOut(10, 10, Utf8ToCp936("病历"));
  wmf.Select(1);
  wmf.ExtTextOut(10, 100, Utf8ToCp936("病历"));
  const QImage image = PlayWmf(wmf.Finish(), 400, 200);
  // The strips are divided at y = 90, between the small text at 10 and the large one at 100, so
  // each can be measured alone.
  const QRect small = InkBounds(image.copy(0, 0, 400, 90));
  const QRect large = InkBounds(image.copy(0, 90, 400, 110));
  ASSERT_FALSE(small.isEmpty());
  ASSERT_FALSE(large.isEmpty());
  // Sizes 20 and 60 give a ratio of 3; the tolerance of one small height accepts 2 to 4 times,
  // enough to show that each text used the font selected before it.
  EXPECT_NEAR(large.height(), 3 * small.height(), small.height());
  EXPECT_NEAR(large.width(), 3 * small.width(), small.width());
  EXPECT_GE(small.left(), 8);
  EXPECT_LE(small.top(), 14);
  const QPoint inkAt = [&] {
    for (int y = small.top(); y <= small.bottom(); ++y) {
      for (int x = small.left(); x <= small.right(); ++x) {
        // Looks for a pixel well inside a stroke, as blended edge pixels are too pale to show the
        // colour. Pure blue has a grey value of 39 and passes the limit of 60. If none is found,
        // the point is (0, 0), and a white pixel there fails the check on red.
        if (qGray(image.pixel(x, y)) < 60) return QPoint(x, y);
      }
    }
    return QPoint();
  }();
  EXPECT_GT(qBlue(image.pixel(inkAt)), 150);
  EXPECT_LT(qRed(image.pixel(inkAt)), 80);
}

TEST(WinMetaFile, BitmapsArePlacedAndStretched) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  WmfBuilder wmf;
  wmf.WindowExt(100, 100);
  // On 200 pixels the destination covers x from 40 to 160 and y from 40 to 120, with red and blue
  // meeting at x = 100. The last two points tested lie outside it.
  wmf.StretchDib(20, 20, 60, 40, source);
  const QImage image = PlayWmf(wmf.Finish(), 200, 200);
  EXPECT_EQ(Differences(image, {{60, 80, kRed}, {140, 80, kBlue}, {30, 30, kWhite}, {100, 170, kWhite}}), "");

  // A picture that is only a bitmap, written with no window and a destination of no size: the bitmap whole.
  WmfBuilder only;
  only.WindowOrg(0, 0);
  only.WindowExt(0, 0);
  only.StretchDib(0, 0, 0, 0, source);
  EXPECT_EQ(Differences(PlayWmf(only.Finish(), 200, 100),
                        {{2, 2, kRed}, {2, 97, kRed}, {197, 2, kBlue}, {197, 97, kBlue}}),
            "");
}

TEST(WinMetaFile, ABitmapLargerThanTheImageReaderTakesIsLeftOutQuietly) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.fill(qRgb(255, 0, 0));
  WmfBuilder wmf;
  wmf.WindowExt(100, 100);
  wmf.StretchDib(0, 0, 50, 100, source);
  wmf.Brush(kBlue);
  wmf.Select(0);
  wmf.Rectangle(50, 0, 100, 100);
  std::string bytes = wmf.Finish();
  // The bitmap's header now says 7000 x 7000 pixels: more than the reader allocates for one image.
  const std::size_t header = bytes.find(std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0", 12));
  ASSERT_NE(header, std::string::npos);
  // Width and height are 4 and 8 bytes into the header; 58 1B read as little-endian is 0x1B58 =
  // 7000. Bytes are replaced one for one, so the record sizes still hold.
  for (std::size_t field : {header + 4, header + 8}) bytes.replace(field, 4, std::string("\x58\x1B\0\0", 4));
  const velmora::test::ExpectedQtWarnings warnings;  // counted here instead of failing the test
  // The blue half comes from a record after the bitmap, so it shows that playing goes on past the
  // one left out.
  EXPECT_EQ(Differences(PlayWmf(bytes, 100, 100), {{25, 50, kWhite}, {75, 50, kBlue}}), "");
  EXPECT_EQ(warnings.Count(), 0);
}

TEST(WinMetaFile, PolyPolygonsKeepTheirHoles) {
  WmfBuilder wmf;
  wmf.WindowExt(100, 100);
  wmf.Brush(kGreen);
  wmf.Select(0);
  wmf.Pen(5, 0, 0);
  wmf.Select(1);
  // The inner square runs the opposite way round to the outer one, so the hole appears under both
  // the alternate and the winding fill rule. It covers pixels 80 to 120, which makes (100, 100)
  // white.
  wmf.PolyPolygon({{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{40, 40}, {40, 60}, {60, 60}, {60, 40}}});
  const QImage image = PlayWmf(wmf.Finish(), 200, 200);
  EXPECT_EQ(Differences(image, {{40, 100, kGreen}, {100, 40, kGreen}, {100, 100, kWhite}, {10, 10, kWhite}}), "");
}

TEST(WinMetaFile, TheConvertedPictureCarriesTheMetafileAndItsFrame) {
  WmfBuilder wmf;
  wmf.WindowOrg(-50, -50);
  wmf.WindowExt(100, 100);
  wmf.Brush(kRed);
  wmf.Select(0);
  wmf.Rectangle(-50, -50, 0, 0);  // the top-left quarter
  const std::string bytes = wmf.Finish();
  const std::string emf = WinMetaFileToEnhanced(bytes);
  // The original bytes can be taken back out of the converted picture unchanged.
  EXPECT_EQ(CarriedWinMetaFile(emf), bytes);
  EXPECT_FALSE(OnlyCarriesWinMetaFile(emf));
  // The window of 100 units at 96 per inch: 26.46 mm.
  EXPECT_NEAR(EnhMetaFileFrame(emf).right, 2646, 1);
  // The window begins at -50, so that unit falls on pixel 0 and unit 0 on pixel 50.
  EXPECT_EQ(Differences(PlayWmf(bytes, 100, 100), {{25, 25, kRed}, {75, 75, kWhite}}), "");
  // A placeable header gives the box and its units.
  const PlaceableBox box{-50, -50, 50, 50, 1440};
  // The frame is in hundredths of a millimetre: 100 units at 1440 per inch are 100 / 1440 * 25.4 =
  // 1.76 mm, hence 176. The box's units replace the 96 per inch used without one.
  EXPECT_NEAR(EnhMetaFileFrame(WinMetaFileToEnhanced(bytes, &box)).right, 176, 1);
  EXPECT_TRUE(WinMetaFileToEnhanced("not a metafile at all").empty());
}

TEST(WinMetaFile, TheOfficeSuitesPicturesShowAsDrawn) {
  for (const char* name : {"drawing.wmf", "drawing.emf"}) {
    SCOPED_TRACE(name);
    std::string bytes = ReadFixture(name);
    std::string emf = bytes;
    if (std::string_view(name).ends_with(".wmf")) {
      ASSERT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xD7);  // placeable
      // At 2540 units per inch one unit is 0.01 mm, so the box is 75 by 45 mm, the same 5 to 3
      // shape as the 300 by 180 pixels it is played into.
      const PlaceableBox box{0, 0, 7500, 4500, 2540};
      // The placeable header is 22 bytes long and is cut off here; the converter gets the plain
      // metafile, and the box on its own.
      emf = WinMetaFileToEnhanced(std::string_view(bytes).substr(22), &box);
    }
    QImage image = MakeImage(340, 220);
    {
      DeviceContext dc(image);
      ASSERT_TRUE(PlayEnhMetaFile(dc, emf, Rect(10, 10, 310, 190)));
    }
    // Rect takes its right and bottom edges while QRect takes width and height, so both describe
    // the same area.
    EXPECT_EQ(velmora::test::CheckOfficeDrawing(image, QRect(10, 10, 300, 180)), "");
  }
}

// Damaged metafiles: what came before the damage is drawn, nothing after it, and nothing crashes.
TEST(WinMetaFile, APictureEndsWhereItsBytesEnd) {
  struct Case {
    const char* name;
    std::function<void(WmfBuilder&)> damage;
  };
  // Each case adds one bad record between two good rectangles. The third argument of Raw, where
  // given, sets the size that the record claims.
  const Case cases[] = {
      {"a record longer than the bytes", [](WmfBuilder& w) { w.Raw(0x041B, {0, 0, 0, 0}, 0x7FFFFFFF); }},
      {"a record of no size", [](WmfBuilder& w) { w.Raw(0x041B, {0, 0, 0, 0}, 0); }},
      {"a polygon of more points than its record", [](WmfBuilder& w) { w.Raw(0x0324, {30000, 1, 2, 3, 4}); }},
      {"poly-polygon counts past the record", [](WmfBuilder& w) { w.Raw(0x0538, {2, 60000, 60000, 1, 1}); }},
      {"text longer than its record", [](WmfBuilder& w) { w.Raw(0x0A32, {0, 0, 30000, 0, 0x4141}); }},
      {"a bitmap header past the record",
       [](WmfBuilder& w) { w.Raw(0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0, 40}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmfBuilder wmf;
    wmf.WindowExt(100, 100);
    wmf.Brush(kRed);
    wmf.Select(0);
    wmf.Rectangle(0, 0, 50, 100);
    c.damage(wmf);
    wmf.Brush(kBlue);
    wmf.Select(1);
    wmf.Rectangle(50, 0, 100, 100);
    // Red was drawn before the damage. The blue half is itself well formed but follows the bad
    // record, so it has to stay white.
    EXPECT_EQ(Differences(PlayWmf(wmf.Finish(), 100, 100), {{25, 50, kRed}, {75, 50, kWhite}}), "");
  }
  // A header whose size is past the bytes: the records there are.
  WmfBuilder cut;
  cut.WindowExt(100, 100);
  cut.Brush(kRed);
  cut.Select(0);
  cut.Rectangle(0, 0, 50, 100);
  const std::string whole = cut.Finish();
  const QImage image = PlayWmf(whole.substr(0, whole.size() - 6), 100, 100);
  EXPECT_EQ(PixelAt(image, 25, 50), kRed);
  EXPECT_EQ(CountInk(image, QRect(60, 0, 40, 100)), 0);
}

TEST(WinMetaFile, MutatedAndCutPicturesOfAnOfficeSuitePlayWithoutHarm) {
  // Without its 22-byte placeable header the picture starts with the standard metafile header of
  // 18 bytes.
  const std::string original = ReadFixture("drawing.wmf").substr(22);
  std::mt19937 random(20261219);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = original;
    if (round % 3 == 0) {
      // Every third round cuts the picture: the header stays whole, and at least one byte is lost,
      // as the remainder is at most the size less 19.
      bytes.resize(18 + random() % (bytes.size() - 18));
    } else {
      // The limit is drawn again on each pass, so between 1 and 6 bytes are overwritten. They lie
      // after the header, which stays intact so that the conversion still has to give an enhanced
      // metafile.
      for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) {
        bytes[18 + random() % (bytes.size() - 18)] = static_cast<char>(random());
      }
    }
    const std::string emf = WinMetaFileToEnhanced(bytes);
    ASSERT_TRUE(IsEnhMetaFile(emf)) << round;
    QImage image = MakeImage(60, 40);
    DeviceContext dc(image);
    // The result is not checked, because a damaged picture may stop early; the round only has to
    // get through conversion and playing.
    PlayEnhMetaFile(dc, emf, Rect(0, 0, 60, 40));
  }
}

}  // namespace
}  // namespace platform
