// BMP pictures of every depth the reader takes, built byte by byte, and what it makes of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "structured/model/ImageBuffer.h"

using namespace structured;

namespace {

// Equality compares all three channels; the palette search in EncodeBmp and the pixel checks below
// both rest on it.
struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Writes the low byte first, as BMP header fields are stored: 40 becomes 28 00 in hex. Bits above
// the sixteenth are dropped, which lets Put32 split a value into two calls.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A BMP file of the picture (rows given top first) at a depth; paletted depths list the picture's colours.
std::string EncodeBmp(const std::vector<std::vector<Rgb>>& rows, unsigned bits) {
  // The first row sets the width for all, so the picture needs at least one row and no row may be
  // shorter than the first.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  std::vector<Rgb> palette;
  // Colours enter the palette in the order they are first met, and nothing caps their number. The
  // caller must pass at most 2^bits distinct colours: two at 1 bit, sixteen at 4 bits. More would
  // give indices that spill over into neighbouring pixels.
  if (bits <= 8) {
    for (const auto& row : rows) {
      for (const Rgb& c : row) {
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
      }
    }
  }
  // BMP rows are padded to a multiple of four bytes. Five pixels at 1 bit give (5 + 31) / 32 * 4 =
  // 4 bytes; three pixels at 24 bits give (72 + 31) / 32 * 4 = 12, of which 9 carry colour.
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  std::string pixels;
  // Rows go out bottom first, which is what the positive height in the header announces.
  for (int y = height - 1; y >= 0; --y) {
    // The row must start as zeros, because palette indices are ORed into it and the padding is
    // never written.
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const Rgb c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (bits <= 8) {
        const unsigned index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) - palette.begin());
        const size_t bit = static_cast<size_t>(x) * bits;
        // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 1 starts at bit 4,
        // so the shift is 8 - 4 - 4 = 0 and the index lands in the low half; at 8 bits the shift
        // is always 0.
        row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bits - bit % 8)));
      } else if (bits == 16) {
        // Five bits per channel, with red on top and the highest bit unused. The low three bits of
        // each channel are lost: 248 becomes 31, so pure red 248 is stored as 0x7C00.
        const unsigned word = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
        row[static_cast<size_t>(x) * 2] = static_cast<char>(word & 0xFF);
        row[static_cast<size_t>(x) * 2 + 1] = static_cast<char>(word >> 8);
      } else {
        // Three or four bytes per pixel; at 32 bits the fourth byte stays zero.
        const size_t at = static_cast<size_t>(x) * (bits / 8);
        row[at] = static_cast<char>(c.b);
        row[at + 1] = static_cast<char>(c.g);
        row[at + 2] = static_cast<char>(c.r);
      }
    }
    pixels += row;
  }
  // The pixels follow a 14-byte file header, a 40-byte info header and four bytes per palette
  // entry, so a two-colour picture starts them at 62. Above 8 bits the palette is empty and they
  // start at 54.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  std::string file = "BM";
  Put32(file, offset + static_cast<uint32_t>(pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  Put32(file, 40);
  Put32(file, static_cast<uint32_t>(width));
  Put32(file, static_cast<uint32_t>(height));
  Put16(file, 1);
  Put16(file, bits);
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(pixels.size()));
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, static_cast<uint32_t>(palette.size()));
  Put32(file, 0);
  for (const Rgb& c : palette) {
    file += static_cast<char>(c.b);
    file += static_cast<char>(c.g);
    file += static_cast<char>(c.r);
    file += '\0';
  }
  return file + pixels;
}

Rgb PixelAt(const CImageBuffer& image, int x, int yFromTop) {
  // The buffer holds its bottom row first: in a picture two rows high, the top row is row 1. Each
  // pixel is three bytes in the order blue, green, red. Coordinates are not checked, so they must
  // lie within the picture.
  const int row = image.GetHeight() - 1 - yFromTop;  // bottom row first
  const char* p = image.GetPixels().data() + static_cast<size_t>(row) * static_cast<size_t>(image.GetStride()) +
                  static_cast<size_t>(x) * 3;
  return {static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[1]), static_cast<unsigned char>(p[0])};
}

TEST(ImageBuffer, BmpPicturesOfEveryDepthReadToTheirColours) {
  // Every channel is a multiple of 8, so dropping the low three bits at 16 bits per pixel loses
  // nothing: 200 >> 3 is 25, and 25 * 8 is 200 again. White is therefore 248 and not 255; a colour
  // such as 255 could not be compared exactly at that depth.
  const Rgb black{0, 0, 0}, white{248, 248, 248}, red{248, 0, 0}, green{0, 128, 0}, blue{0, 0, 200}, grey{128, 128, 128};
  const std::vector<std::vector<Rgb>> twoColours = {{black, white, white, black, white}, {white, black, black, white, black}};
  const std::vector<std::vector<Rgb>> sixColours = {{red, green, blue}, {white, black, grey}};
  struct Case {
    unsigned bits;
    const std::vector<std::vector<Rgb>>* picture;
  };
  for (const Case& each : {Case{1, &twoColours}, Case{4, &sixColours}, Case{8, &sixColours}, Case{16, &sixColours},
                           Case{24, &sixColours}, Case{32, &sixColours}}) {
    SCOPED_TRACE(each.bits);
    CImageBuffer image;
    ASSERT_TRUE(image.LoadBytes(EncodeBmp(*each.picture, each.bits), "bmp"));
    const auto& rows = *each.picture;
    ASSERT_EQ(image.GetWidth(), static_cast<int>(rows[0].size()));
    ASSERT_EQ(image.GetHeight(), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) {
        const Rgb got = PixelAt(image, static_cast<int>(x), static_cast<int>(y));
        EXPECT_TRUE(got == rows[y][x]) << "pixel " << x << "," << y << " is " << int(got.r) << " " << int(got.g)
                                       << " " << int(got.b);
      }
    }
  }
}

TEST(ImageBuffer, BmpPicturesOfOtherDepthsOrWithAnOverlappingPaletteAreRefused) {
  const std::vector<std::vector<Rgb>> picture = {{{1, 2, 3}, {4, 5, 6}}};
  std::string twoBits = EncodeBmp(picture, 8);
  // The low byte of the depth field: 14 bytes of file header, then size, width and height at four
  // bytes each and the planes at two, make 28.
  twoBits[28] = 2;
  CImageBuffer image;
  EXPECT_FALSE(image.LoadBytes(twoBits, "bmp"));
  std::string overlapping = EncodeBmp(picture, 4);
  // Byte 10 is the low byte of the pixel offset. Two colours put the palette at 54 to 61, so 58
  // points at its second entry instead of 62 just behind it.
  overlapping[10] = 54 + 4;  // the pixels would start inside the palette
  EXPECT_FALSE(image.LoadBytes(overlapping, "bmp"));
  EXPECT_FALSE(image.HasPixels());
}

}  // namespace

namespace {

std::string TempJpegPath(const std::string& name) { return ::testing::TempDir() + name; }

}  // namespace

// Each quadrant is one flat 8 by 8 block, the unit JPEG compresses, so the grey values read back
// stay close to the computed ones.
TEST(JpegFiles, AGreyWriteIsOneComponentOfTheLuminanceAndLeavesThePixelsAsTheyWere) {
  const Rgb red{200, 0, 0}, green{0, 160, 0}, blue{0, 0, 220}, white{255, 255, 255};
  std::vector<std::vector<Rgb>> picture(16, std::vector<Rgb>(16, white));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      picture[y][x] = red;
      picture[y][x + 8] = green;
      picture[y + 8][x] = blue;
    }
  }
  CImageBuffer image;
  ASSERT_TRUE(image.LoadBytes(EncodeBmp(picture, 24), "bmp"));
  // A copy taken before the write, to show that the grey conversion does not happen in the image's
  // own buffer.
  const std::string pixels = image.GetPixels();
  std::string message, title;
  const std::string greyPath = TempJpegPath("grey.JPG");
  ASSERT_TRUE(image.WriteJpeg(greyPath, false, message, title)) << message;
  EXPECT_EQ(image.GetPixels(), pixels);
  EXPECT_TRUE(message.empty());
  // The file's frame header (SOF0) names one component; read back, every pixel's three bytes are equal and
  // near the luminance of its colour.
  std::ifstream file(greyPath, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t frame = bytes.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // After the two marker bytes come the length (2), the precision (1), the height (2) and the
  // width (2), so the component count is at offset 9.
  EXPECT_EQ(static_cast<unsigned char>(bytes[frame + 9]), 1u);
  CImageBuffer grey;
  ASSERT_TRUE(grey.Load(greyPath, message, title)) << message;
  const Rgb corner = PixelAt(grey, 2, 2);
  EXPECT_EQ(corner.r, corner.g);
  EXPECT_EQ(corner.g, corner.b);
  // Red 200 should give 0.299 * 200 = 59.8, and green 160 below 0.587 * 160 = 93.9; the margin of
  // 3 covers rounding and compression loss.
  EXPECT_NEAR(corner.r, 0.299 * 200, 3);
  const Rgb greenCorner = PixelAt(grey, 12, 2);
  EXPECT_NEAR(greenCorner.r, 0.587 * 160, 3);
  // In colour the file has three components and the colours come back.
  const std::string colourPath = TempJpegPath("colour.jpeg");
  ASSERT_TRUE(image.WriteJpeg(colourPath, true, message, title)) << message;
  CImageBuffer colour;
  ASSERT_TRUE(colour.Load(colourPath, message, title));
  const Rgb back = PixelAt(colour, 2, 2);
  EXPECT_NEAR(back.r, 200, 6);
  EXPECT_NEAR(back.g, 0, 6);
}

TEST(JpegFiles, FailuresSayWhatWentWrong) {
  std::string message, title;
  CImageBuffer image;
  const std::string missing = TempJpegPath("no-such-picture.jpg");
  EXPECT_FALSE(image.Load(missing, message, title));
  EXPECT_EQ(message, "JPEG :\nCan't open " + missing + "\n");
  EXPECT_FALSE(image.HasPixels());
  // A damaged JPEG: the decoder's own message, under its title.
  const std::string damaged = TempJpegPath("damaged.jpg");
  {
    std::ofstream out(damaged, std::ios::binary);
    // The length is given because the bytes include a zero, at which a plain literal would end.
    // The frame header claims a length of 3, two of which are the length field itself, too short
    // for a frame's fixed fields.
    out << std::string("\xFF\xD8\xFF\xC0\x00\x03garbage", 13);
  }
  EXPECT_FALSE(image.Load(damaged, message, title));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(title, "JPEG Fatal Error");
  EXPECT_EQ(image.GetWidth(), 0);
  // A file that cannot be created.
  ASSERT_TRUE(image.LoadBytes(EncodeBmp({{Rgb{1, 2, 3}}}, 24), "bmp"));
  const std::string unwritable = TempJpegPath("no-such-folder/x.jpg");
  EXPECT_FALSE(image.WriteJpeg(unwritable, true, message, title));
  EXPECT_EQ(message, "JpegFile :\nCan't open " + unwritable + "\n");
  // A BMP that fails says nothing.
  EXPECT_FALSE(image.Load(TempJpegPath("no-such-picture.bmp"), message, title));
  // The message still held the failed write's text before this load, so the load itself must have
  // cleared it.
  EXPECT_TRUE(message.empty());
}
