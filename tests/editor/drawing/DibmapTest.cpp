/*
 * Checks the bitmap holder: how it is stored in an archive, which BMP bytes it accepts, the
 * headers it builds, its ways of drawing, mirroring and file access. Most pictures come from
 * CoordinateImage, where a pixel's colour tells its source position, so the drawing tests can
 * compute which source pixel must appear at a place on the canvas. Canvases start white, and a
 * pixel that is still white was not drawn on.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "editor/model/Dibmap.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

// A picture whose pixel at (x, y) is rgb(x % 256, y % 256, 77): where a drawn pixel came from can be read back.
QImage CoordinateImage(int width, int height) {
  // Coordinates repeat after 256. In the 300 and 400 pixel wide pictures a red value alone
  // therefore does not settle the column.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
  }
  return image;
}

QImage Canvas(int width = 200, int height = 200) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  return image;
}

TEST(Dibmap, EmptyCountReadsBackEmptyAndWritesTheSingleCount) {
  // Four zero bytes are a 32-bit count of 0, which is the whole record of an empty bitmap. Writing
  // it back must add nothing.
  platform::Archive in = platform::Archive::Loading(std::string(4, '\0'));
  CDibmap dib;
  dib.Serialize(in);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.GetWidth(), 0);
  platform::Archive out = platform::Archive::Storing();
  dib.Serialize(out);
  EXPECT_EQ(out.Bytes(), std::string(4, '\0'));
}

TEST(Dibmap, BytesThatAreNoBitmapAreKeptButDrawNothing) {
  test::ArchiveBytes stored;
  // The count says 5 and the bytes are no BMP. The holder reports itself empty but still writes
  // the same 9 bytes, so loading and saving a document does not lose them.
  stored.I32(5).Raw("hello");
  platform::Archive in = platform::Archive::Loading(stored.Bytes());
  CDibmap dib;
  dib.Serialize(in);
  EXPECT_TRUE(dib.IsEmpty());
  platform::Archive out = platform::Archive::Storing();
  dib.Serialize(out);
  EXPECT_EQ(out.Bytes(), stored.Bytes());
}

TEST(Dibmap, CountBeyondTheArchiveIsAnErrorNotAnAllocation) {
  test::ArchiveBytes stored;
  // The count announces 2147483647 bytes while 2 follow. Serialize has to throw, and the holder
  // must stay empty afterwards.
  stored.I32(0x7FFFFFFF).Raw("BM");
  platform::Archive in = platform::Archive::Loading(stored.Bytes());
  CDibmap dib;
  EXPECT_ANY_THROW(dib.Serialize(in));
  EXPECT_TRUE(dib.IsEmpty());
}

TEST(Dibmap, CoreHeaderFileIsRead) {
  // 2 x 2 pixels, 24 bits, 12-byte header, rows of 8 bytes bottom-up.
  test::ArchiveBytes bmp;
  // The file has 14 bytes of file header, 12 of core header and 16 of pixels. The pixels start at
  // 14 + 12 = 26.
  bmp.Raw("BM").I32(14 + 12 + 16).I32(0).I32(26);
  bmp.I32(12).U16(2).U16(2).U16(1).U16(24);
  // Each pixel is stored as blue, green, red, and two pixels take 6 bytes padded to 8. The
  // explicit length is needed because the data contains zero bytes. As rows run bottom-up, this
  // one is read back at y 1.
  bmp.Raw(std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8));  // bottom row: red, green
  bmp.Raw(std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8));  // top row: blue, white
  CDibmap dib;
  ASSERT_TRUE(dib.SetBmpBytes(bmp.Bytes()));
  EXPECT_EQ(dib.GetWidth(), 2);
  EXPECT_EQ(dib.GetHeight(), 2);
  EXPECT_EQ(dib.GetBitCount(), 24);
  EXPECT_EQ(dib.GetColorCount(), 0);
  EXPECT_EQ(dib.Image().pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(dib.Image().pixel(0, 0), qRgb(0, 0, 255));
}

TEST(Dibmap, DamagedBitmapsAreRefusedWithoutAWordFromTheImageReader) {
  // A 2 x 2 24-bit file, then the same with one field broken.
  auto bmp = [](std::uint32_t offBits, std::int32_t width, std::int32_t height, int planes, int bits) {
    test::ArchiveBytes b;
    b.Raw("BM").I32(14 + 40 + 16).I32(0).I32(offBits);
    b.I32(40).I32(width).I32(height).U16(static_cast<std::uint16_t>(planes)).U16(static_cast<std::uint16_t>(bits));
    b.I32(0).I32(16).I32(0).I32(0).I32(0).I32(0);
    b.Raw(std::string(16, '\x7F'));
    return b.Bytes();
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  };
  // A negative height means rows stored from the top and is valid. The offset 144 points past the
  // end of the 70 bytes, and the cut at 30 leaves only 16 of the header's 40 bytes.
  const Case cases[] = {
      {"a sound bitmap", bmp(54, 2, 2, 1, 24), true},
      {"a top-down bitmap", bmp(54, 2, -2, 1, 24), true},
      {"bits beyond the bytes", bmp(144, 2, 2, 1, 24), false},
      {"bits far beyond the bytes", bmp(1560281142, 2, 2, 1, 24), false},
      {"an image past the reader's bound", bmp(54, 9000, 9000, 1, 24), false},
      {"no width", bmp(54, 0, 2, 1, 24), false},
      {"two planes", bmp(54, 2, 2, 2, 24), false},
      {"seven bits a pixel", bmp(54, 2, 2, 1, 7), false},
      {"the header cut", bmp(54, 2, 2, 1, 24).substr(0, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // It has to exist before SetBmpBytes runs to count that call's warnings. A count of 0 shows
    // that bad bytes are turned down without a message from Qt.
    const velmora::test::ExpectedQtWarnings warnings;  // counted here instead of failing the test
    CDibmap dib;
    EXPECT_EQ(dib.SetBmpBytes(c.bytes), c.read);
    EXPECT_EQ(dib.IsEmpty(), !c.read);
    EXPECT_EQ(warnings.Count(), 0);
  }
}

TEST(Dibmap, CapturedBitmapHeaders) {
  struct Case {
    int requested;
    int bits;
    int colors;
    size_t size;
  };
  // 10 x 3 pixels: rows of 4, 12, 32 and 40 bytes.
  const Case cases[] = {{1, 1, 2, 14 + 40 + 8 + 12}, {8, 8, 256, 14 + 40 + 1024 + 36},
                        {24, 24, 0, 14 + 40 + 96}, {32, 32, 0, 14 + 40 + 120}};
  for (const Case& c : cases) {
    const CDibmap dib(CoordinateImage(10, 3), c.requested);
    ASSERT_FALSE(dib.IsEmpty()) << c.requested;
    EXPECT_EQ(dib.BmpBytes().size(), c.size) << c.requested;
    EXPECT_EQ(dib.GetBitCount(), c.bits);
    EXPECT_EQ(dib.GetColorCount(), c.colors);
    EXPECT_EQ(dib.GetWidth(), 10);
    EXPECT_EQ(dib.GetHeight(), 3);
  }
  const CDibmap full(CoordinateImage(10, 3), 24);
  EXPECT_EQ(full.Image().pixel(7, 2), qRgb(7, 2, 77));
  const CDibmap copy(&full);
  EXPECT_EQ(copy.BmpBytes(), full.BmpBytes());
  // Constructing from a null pointer gives an empty bitmap.
  EXPECT_TRUE(CDibmap(nullptr).IsEmpty());
}

TEST(Dibmap, DrawFitCropsTheCentre) {
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(CoordinateImage(300, 200)));
  QImage canvas = Canvas();
  {
    // The inner block ends the device context before the canvas is read.
    platform::DeviceContext dc(canvas);
    dib.DrawFit(&dc, CRect(10, 10, 110, 110));
  }
  // The picture is cut and not shrunk: (300 - 100) / 2 = 100 columns and (200 - 100) / 2 = 50 rows
  // are dropped on each side, so the first pixel drawn comes from (100, 50).
  EXPECT_EQ(canvas.pixel(10, 10), qRgb(100, 50, 77));
  EXPECT_EQ(canvas.pixel(109, 109), qRgb(199, 149, 77));
  EXPECT_EQ(canvas.pixel(110, 110), qRgb(255, 255, 255));
}

TEST(Dibmap, DrawKeepAspectCentresTheShrunkPicture) {
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(CoordinateImage(400, 200)));
  QImage canvas = Canvas();
  {
    platform::DeviceContext dc(canvas);
    dib.DrawKeepAspect(&dc, CRect(0, 0, 100, 100));
  }
  // 400 x 200 shrinks to 100 x 50, which leaves 25 rows above and below. Rows 25 to 74 are
  // painted, and their neighbours 24 and 75 stay white.
  EXPECT_EQ(canvas.pixel(50, 24), qRgb(255, 255, 255));
  EXPECT_NE(canvas.pixel(50, 25), qRgb(255, 255, 255));
  EXPECT_NE(canvas.pixel(50, 74), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(50, 75), qRgb(255, 255, 255));
}

TEST(Dibmap, DrawTiledRepeatsAndCuts) {
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(CoordinateImage(30, 20)));
  QImage canvas = Canvas();
  {
    platform::DeviceContext dc(canvas);
    dib.DrawTiled(&dc, CRect(0, 0, 70, 50));
  }
  // Tiles start at the rectangle's corner: 35 - 30 = 5 and 25 - 20 = 5. At (69, 49) the third tile
  // in each direction is cut after its column and row 9.
  EXPECT_EQ(canvas.pixel(35, 25), qRgb(5, 5, 77));
  EXPECT_EQ(canvas.pixel(69, 49), qRgb(9, 9, 77));
  EXPECT_EQ(canvas.pixel(70, 10), qRgb(255, 255, 255));
}

TEST(Dibmap, DrawTransparentLeavesTheKeyColourOut) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 255));
  picture.setPixel(0, 0, qRgb(1, 1, 1));
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(picture));
  QImage canvas = Canvas();
  {
    platform::DeviceContext dc(canvas);
    // Each source pixel covers 10 x 10 canvas pixels, so the key-coloured one at (0, 0) would
    // cover (5, 5). The key has three equal channels, so their order does not matter.
    dib.DrawTransparent(&dc, CRect(0, 0, 40, 40), CRect(0, 0, 4, 4), platform::SRCCOPY, 0x010101);
  }
  EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(25, 25), qRgb(0, 0, 255));
}

TEST(Dibmap, FlipTwiceRestoresEvenAndOddWidths) {
  // An odd width has a middle column that stays in place, an even one has none. Comparing all
  // bytes after two flips also covers the header and the row padding.
  for (int width : {6, 7}) {
    CDibmap dib;
    ASSERT_TRUE(dib.SetImage(CoordinateImage(width, 3)));
    const std::string original = dib.BmpBytes();
    ASSERT_TRUE(dib.FlipHorizontal());
    EXPECT_EQ(dib.Image().pixel(0, 1), qRgb(width - 1, 1, 77));
    ASSERT_TRUE(dib.FlipHorizontal());
    EXPECT_EQ(dib.BmpBytes(), original);
  }
  // An 8-bit bitmap is refused, and the refusal must leave its bytes untouched.
  const CDibmap indexed(CoordinateImage(6, 3), 8);
  CDibmap copy(&indexed);
  EXPECT_FALSE(copy.FlipHorizontal());
  EXPECT_EQ(copy.BmpBytes(), indexed.BmpBytes());
}

TEST(Dibmap, FilesAreReadAndWritten) {
  // The variable must be set: getenv returns null otherwise, and a std::string cannot be built
  // from that.
  const std::string folder = std::getenv("VELMORA_TEMP_DIR");
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(CoordinateImage(5, 4)));
  ASSERT_TRUE(dib.SaveFile(folder + "/picture.bmp"));
  CDibmap back;
  ASSERT_TRUE(back.ReadFile(folder + "/picture.bmp"));
  EXPECT_EQ(back.BmpBytes(), dib.BmpBytes());
  EXPECT_FALSE(back.ReadFile(folder + "/missing.bmp"));

  // The responder is created after the failed read and before the failed save. The single message
  // it must hold therefore belongs to SaveFile.
  platform::ScriptedMessageResponder responder;
  const std::string bad = folder + "/no-such-folder/picture.bmp";
  EXPECT_FALSE(dib.SaveFile(bad));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromStdString(bad + " : Write file error!"));
}

}  // namespace
}  // namespace pellon
