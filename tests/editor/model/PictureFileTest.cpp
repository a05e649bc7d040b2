/*
 * Covers reading pictures from disk and the colour arithmetic around device-independent bitmaps.
 * Hand-built headers feed the palette calculations, while real and damaged files in a temporary
 * folder go through both loaders, one yielding an image object and the other a bare bitmap. The
 * loaders report undecodable content differently, which callers have to allow for.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/drawing/Image.h"
#include "editor/model/Dibmap.h"
#include "editor/model/PictureFile.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

// Least significant byte first, as bitmap headers store their numbers.
std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

// A 40-byte BITMAPINFOHEADER for an 8 x 8 picture; used is the number of palette entries, where 0
// means the full number for the bit depth.
std::string InfoHeader(int bits, std::uint32_t used) {
  return Le32(40) + Le32(8) + Le32(8) + Le16(1) + Le16(bits) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(used) +
         Le32(0);
}

// The older 12-byte BITMAPCOREHEADER, with 16-bit dimensions and no field for the number of
// colours used.
std::string CoreHeader(int bits) { return Le32(12) + Le16(8) + Le16(8) + Le16(1) + Le16(bits); }

// Info headers have 4 bytes per palette entry and core headers 3, so 17 used colours take 68 bytes
// and 16 core colours take 48. Depths above 8 bits have no table here, and a cut-off or empty
// header counts as having none.
TEST(PictureFile, ColourTableArithmetic) {
  const struct {
    std::string header;
    int count;
    int size;
  } cases[] = {
      {InfoHeader(1, 0), 2, 8},      {InfoHeader(4, 0), 16, 64},   {InfoHeader(8, 0), 256, 1024},
      {InfoHeader(24, 0), 0, 0},     {InfoHeader(8, 17), 17, 68},  {CoreHeader(1), 2, 6},
      {CoreHeader(4), 16, 48},       {CoreHeader(8), 256, 768},    {CoreHeader(16), 0, 0},
      {InfoHeader(8, 0).substr(0, 20), 0, 0},                      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DibColorCount(c.header), c.count);
    EXPECT_EQ(DibPaletteSize(c.header), c.size);
  }
}

TEST(PictureFile, LoadsBitmapsAndRefusesTheRest) {
  const std::string folder = platform::MakeTempSubfolder("pictures");
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  const std::string bmp = folder + "/p.bmp";
  ASSERT_TRUE(picture.save(QString::fromStdString(bmp), "BMP"));

  std::unique_ptr<CImage> image(CreateImageFromFile(nullptr, bmp));
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->HasBitmap());
  EXPECT_EQ(image->Dib().Width(), 30);
  EXPECT_EQ(image->Dib().Height(), 20);
  // The object's rectangle starts at 100 x 100 whatever the picture's size, here 30 x 20.
  EXPECT_EQ(image->GetRect(), (CRect{0, 0, 100, 100}));
  EXPECT_EQ(image->Dib().Image().pixel(5, 5), qRgb(10, 200, 30));

  std::unique_ptr<CDibmap> dib(LoadDibFromFile(bmp));
  ASSERT_TRUE(dib);
  EXPECT_FALSE(dib->IsEmpty());

  // A file that exists but cannot be decoded gives a null image, yet a non-null, empty CDibmap. A
  // null CDibmap is what a missing file gives.
  const std::string text = folder + "/not-a-picture.bmp";
  ASSERT_TRUE(platform::SaveFileAtomically(text, "plain text"));
  EXPECT_EQ(CreateImageFromFile(nullptr, text), nullptr);
  std::unique_ptr<CDibmap> empty(LoadDibFromFile(text));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->IsEmpty());

  EXPECT_EQ(CreateImageFromFile(nullptr, ""), nullptr);
  EXPECT_EQ(CreateImageFromFile(nullptr, folder + "/missing.bmp"), nullptr);
  EXPECT_EQ(LoadDibFromFile(folder + "/missing.bmp"), nullptr);

  // JPEG files are decoded in memory; nothing is left in the temporary folder.
  const std::string jpeg = folder + "/photo.JPG";
  ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPG", 100));
  // The extension is matched regardless of case.
  EXPECT_TRUE(IsJpegPath(jpeg));
  EXPECT_TRUE(IsJpegPath("a.jpeg"));
  EXPECT_FALSE(IsJpegPath("a.bmp"));
  std::unique_ptr<CImage> photo(CreateImageFromFile(nullptr, jpeg));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Dib().Width(), 30);
  EXPECT_EQ(photo->Dib().Height(), 20);
  std::unique_ptr<CDibmap> photoDib(LoadDibFromFile(jpeg));
  ASSERT_TRUE(photoDib);
  EXPECT_FALSE(photoDib->IsEmpty());
  const std::string badJpeg = folder + "/damaged.jpeg";
  ASSERT_TRUE(platform::SaveFileAtomically(badJpeg, "not a picture"));
  EXPECT_EQ(CreateImageFromFile(nullptr, badJpeg), nullptr);
  std::unique_ptr<CDibmap> badDib(LoadDibFromFile(badJpeg));
  ASSERT_TRUE(badDib);
  EXPECT_TRUE(badDib->IsEmpty());
  // The four are the two .bmp files, the photo and the damaged JPEG, so decoding has added none.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 4);
}

// Colours are COLORREFs, so 0x0000FF is red and 0xFFFF00 is cyan. Indices 10 to 225 run from black
// to white, 216 entries, with the first step adding 0x33 of red. Index 255 and negative indices
// yield 0.
TEST(PictureFile, SystemPalette) {
  EXPECT_EQ(GetSystemPaletteColor(0), 0x000000u);
  EXPECT_EQ(GetSystemPaletteColor(1), 0x000080u);
  EXPECT_EQ(GetSystemPaletteColor(10), 0x000000u);
  EXPECT_EQ(GetSystemPaletteColor(11), 0x000033u);
  EXPECT_EQ(GetSystemPaletteColor(225), 0xFFFFFFu);
  EXPECT_EQ(GetSystemPaletteColor(249), 0x0000FFu);
  EXPECT_EQ(GetSystemPaletteColor(254), 0xFFFF00u);
  EXPECT_EQ(GetSystemPaletteColor(255), 0u);
  EXPECT_EQ(GetSystemPaletteColor(-1), 0u);
}

}  // namespace
}  // namespace pellon
