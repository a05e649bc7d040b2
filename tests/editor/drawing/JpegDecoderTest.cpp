/*
 * Runs CJpegFile over streams whose right answer is known. One source is a tiny grey JPEG
 * assembled byte by byte, the others are pictures that Qt encodes and that some tests then damage
 * or patch. Decode hands the bytes over and returns the status code, and Decoded passes the
 * resulting BMP through Qt's own loader so that pixels can be compared. A refused stream must
 * leave GetImage null, which several tests check together with the code.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <string>

#include "editor/model/Dibmap.h"
#include "editor/model/JpegDecoder.h"
#include "platform/win/AtomicFile.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function.
// Tests that compare colours closely ask for quality 100 to keep the encoder's own loss small.
std::string EncodeWithQt(const QImage& image, int quality = 95) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", quality));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int Decode(const std::string& bytes, CJpegFile& file) {
  return file.Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Without a decoded picture this gives a null image, so the caller's size assertion fails instead
// of the test dereferencing null.
QImage Decoded(const CJpegFile& file) {
  const std::string* bmp = file.GetImage();
  if (bmp == nullptr) return {};
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bmp->data()), static_cast<int>(bmp->size()), "BMP");
  return image.convertToFormat(QImage::Format_RGB32);
}

int MaxDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Two 8 x 8 grey blocks (DC 512, quantisation 1), restart interval 1. The integer transform's basis value for
// the DC term is 511 (1024 / 2, truncated), so the blocks come out at 191 rather than 192.
std::string TwoBlockGrey(bool withRestart) {
  ArchiveBytes b;
  // JPEG stores 16-bit values high byte first: 67 becomes 00 43. Each length counts its own two
  // bytes but not the marker, so the quantisation segment is 2 + 1 + 64 = 67.
  auto big = [&b](int value) { b.Raw(std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)}); };
  b.Raw("\xFF\xD8");
  b.Raw("\xFF\xDB");
  big(67);
  b.Raw(std::string(1, '\0')).Raw(std::string(64, '\x01'));
  b.Raw("\xFF\xC0");
  big(11);
  b.Raw(std::string("\x08\x00\x08\x00\x10\x01\x01\x11\x00", 9));
  b.Raw("\xFF\xC4");
  big(21);
  // Two codes of one bit: 0 means category 0 and 1 means category 10. The AC table below has the
  // single code 0, end of block. Strings holding zero bytes need an explicit length, or they would
  // end at the first zero.
  b.Raw(std::string("\x00\x02", 2)).Raw(std::string(15, '\0')).Raw(std::string("\x00\x0A", 2));
  b.Raw("\xFF\xC4");
  big(20);
  b.Raw(std::string("\x10\x01", 2)).Raw(std::string(15, '\0')).Raw(std::string(1, '\0'));
  b.Raw("\xFF\xDD");
  big(4);
  big(1);
  b.Raw("\xFF\xDA");
  big(8);
  b.Raw(std::string("\x01\x01\x00\x00\x3F\x00", 6));
  b.Raw("\xC0\x0F");  // category 10, the difference 512, end of block, padding
  if (withRestart) b.Raw("\xFF\xD0");
  // The bits are 1, 1000000000, 0 and 1111: the category code, 512, end of block and padding. The
  // second block repeats the difference 512 because a restart sets the DC prediction back to zero;
  // otherwise it would come out at 1024.
  b.Raw("\xC0\x0F");
  b.Raw("\xFF\xD9");
  return b.Bytes();
}

TEST(JpegDecoder, GreyBlocksWithRestartMarkers) {
  CJpegFile file;
  ASSERT_EQ(Decode(TwoBlockGrey(true), file), kJpegOk);
  const QImage image = Decoded(file);
  ASSERT_EQ(image.size(), QSize(16, 8));
  // Opposite corners of each block, so that a misplaced or half-written block shows.
  for (const QPoint p : {QPoint(0, 0), QPoint(7, 7), QPoint(8, 0), QPoint(15, 7)}) {
    EXPECT_EQ(image.pixel(p), qRgb(191, 191, 191)) << p.x() << "," << p.y();
  }
  // The header still announces an interval of one block, so the missing marker has to be reported
  // and no half picture kept.
  CJpegFile missing;
  EXPECT_EQ(Decode(TwoBlockGrey(false), missing), kJpegBadRestart);
  EXPECT_EQ(missing.GetImage(), nullptr);
}

TEST(JpegDecoder, ColourPictureMatchesItsSource) {
  QImage source(40, 24, QImage::Format_RGB32);
  for (int y = 0; y < 24; ++y) {
    // The colours meet at x = 16, a multiple of both 8 and 16, so no block mixes them whether or
    // not the chroma is subsampled. The points compared below keep clear of that edge.
    for (int x = 0; x < 40; ++x) source.setPixel(x, y, x < 16 ? qRgb(200, 40, 40) : qRgb(30, 90, 220));
  }
  CJpegFile file;
  ASSERT_EQ(Decode(EncodeWithQt(source, 100), file), kJpegOk);
  const QImage image = Decoded(file);
  ASSERT_EQ(image.size(), source.size());
  for (const QPoint p : {QPoint(3, 3), QPoint(10, 20), QPoint(30, 5), QPoint(38, 22)}) {
    EXPECT_LE(MaxDifference(image.pixel(p), source.pixel(p)), 8) << p.x() << "," << p.y();
  }
}

TEST(JpegDecoder, OddSizedSubsampledPictureIsCut) {
  // One pixel more than 16 x 8, so the last column and row lie in blocks that reach past the
  // picture. Pixel (16, 8) exists only through those partly used blocks.
  QImage source(17, 9, QImage::Format_RGB32);
  source.fill(qRgb(60, 160, 90));
  CJpegFile file;
  ASSERT_EQ(Decode(EncodeWithQt(source, 100), file), kJpegOk);
  const QImage image = Decoded(file);
  ASSERT_EQ(image.size(), QSize(17, 9));
  EXPECT_LE(MaxDifference(image.pixel(16, 8), qRgb(60, 160, 90)), 6);
  EXPECT_LE(MaxDifference(image.pixel(0, 0), qRgb(60, 160, 90)), 6);
}

TEST(JpegDecoder, GreyPictureHasEqualChannels) {
  QImage source(20, 12, QImage::Format_Grayscale8);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) source.setPixel(x, y, qRgb(x * 12, x * 12, x * 12));
  }
  CJpegFile file;
  ASSERT_EQ(Decode(EncodeWithQt(source), file), kJpegOk);
  const QImage image = Decoded(file);
  for (int x = 0; x < 20; ++x) {
    const QRgb p = image.pixel(x, 6);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    EXPECT_LE(std::abs(qRed(p) - x * 12), 10) << x;
  }
}

TEST(JpegDecoder, RefusedInputsAndTheirCodes) {
  QImage source(8, 8, QImage::Format_RGB32);
  source.fill(Qt::white);
  const std::string good = EncodeWithQt(source);
  std::string progressive = good;
  progressive.replace(progressive.find("\xFF\xC0"), 2, "\xFF\xC2");
  std::string twoScans = good;
  // The extra scan marker goes in front of the two bytes of the end marker, so the decoder meets
  // it after a complete first scan.
  twoScans.insert(twoScans.size() - 2, "\xFF\xDA\x00\x02");
  std::string noEnd = good.substr(0, good.size() - 2);
  std::string badMarker = good;
  badMarker.insert(2, "\xFF\x05");
  std::string truncatedScan = good.substr(0, good.size() / 2 + 40) + "\xFF\xD9";
  struct Case {
    std::string name;
    std::string bytes;
    int code;
  };
  const Case cases[] = {
      {"progressive", progressive, kJpegNotBaseline},
      {"two scans", twoScans, kJpegSecondScan},
      {"no end", noEnd, kJpegNoEoi},
      {"bad marker", badMarker, kJpegBadMarker},
      {"not a picture", "plain text", kJpegNoSoi},
  };
  for (const Case& c : cases) {
    CJpegFile file;
    EXPECT_EQ(Decode(c.bytes, file), c.code) << c.name;
    EXPECT_EQ(file.GetImage(), nullptr) << c.name;
  }
  CJpegFile truncated;
  EXPECT_NE(Decode(truncatedScan, truncated), kJpegOk);
  CJpegFile file;
  // Each call breaks one argument only: a null pointer with a nonzero length, then a valid pointer
  // with length zero.
  EXPECT_EQ(file.Decode(nullptr, 5), kJpegNullData);
  EXPECT_EQ(file.Decode(reinterpret_cast<const std::uint8_t*>("x"), 0), kJpegZeroLength);
}

TEST(JpegDecoder, DamagedScansNeverCrash) {
  QImage source(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) source.setPixel(x, y, qRgb(x * 8, y * 8, 128));
  }
  const std::string good = EncodeWithQt(source);
  // A fixed seed repeats the same damage on each run with the same C library. The bytes hit may
  // lie in the headers or the scan, and some damage still decodes, so the test asks only that the
  // code and the presence of a picture agree.
  std::srand(7);
  for (int round = 0; round < 200; ++round) {
    std::string bad = good;
    for (int k = 0; k < 4; ++k) bad[static_cast<size_t>(std::rand()) % bad.size()] = static_cast<char>(std::rand());
    CJpegFile file;
    const int code = Decode(bad, file);
    EXPECT_EQ(code == kJpegOk, file.GetImage() != nullptr);
  }
}

// The JPEG with the sampling factors of one component of its frame header changed.
std::string WithSampling(std::string jpeg, int index, char factors) {
  const size_t frame = jpeg.find("\xFF\xC0");
  EXPECT_NE(frame, std::string::npos);
  // Skips the marker (2), the length (2), precision, height, width and component count (6),
  // earlier components of 3 bytes each, and the component's id (1). For index 0 that is frame +
  // 11. The high half of the byte is the horizontal factor, the low half the vertical.
  jpeg[frame + 2 + 2 + 6 + 3 * static_cast<size_t>(index) + 1] = factors;
  return jpeg;
}

QImage ReadWithQt(const std::string& jpeg) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPG");
  return image.convertToFormat(QImage::Format_RGB32);
}

// A grey picture is one component, so its scan is not interleaved: its blocks come one by one in rows,
// whatever sampling factors the frame header gives the component.
TEST(JpegDecoder, GreyPictureWithSamplingFactorsDecodesBlockByBlock) {
  QImage source(37, 21, QImage::Format_Grayscale8);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb((x * 7 + y * 11) % 256, 0, 0));
  }
  const std::string plain = EncodeWithQt(source, 100);
  // At 37 x 21 the picture has 5 x 3 blocks. Reading them in 2 x 2 groups would put the second
  // row's blocks in the wrong places, and the uneven pattern would show it. Qt's reading of the
  // same patched bytes is the reference.
  for (const char factors : {'\x11', '\x22', '\x21', '\x12'}) {
    const std::string jpeg = WithSampling(plain, 0, factors);
    const QImage reference = ReadWithQt(jpeg);
    ASSERT_EQ(reference.size(), source.size());
    CJpegFile file;
    ASSERT_EQ(Decode(jpeg, file), kJpegOk) << int(factors);
    const QImage image = Decoded(file);
    ASSERT_EQ(image.size(), source.size());
    int worst = 0;
    for (int y = 0; y < source.height(); ++y) {
      for (int x = 0; x < source.width(); ++x) worst = std::max(worst, MaxDifference(image.pixel(x, y), reference.pixel(x, y)));
    }
    EXPECT_LE(worst, 3) << "factors " << std::hex << int(static_cast<unsigned char>(factors));
  }
}

TEST(JpegFile, FilesAndTheSavedBitmap) {
  const std::string folder = std::getenv("VELMORA_TEMP_DIR");
  CJpegFile file;
  EXPECT_EQ(file.LoadJpeg(folder + "/missing.jpg"), kJpegCannotOpen);
  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/empty.jpg", ""));
  EXPECT_EQ(file.LoadJpeg(folder + "/empty.jpg"), kJpegEmptyFile);
  EXPECT_EQ(file.SaveBmp(folder + "/none.bmp"), 1);

  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/grey.jpg", TwoBlockGrey(true)));
  ASSERT_EQ(file.LoadJpeg(folder + "/grey.jpg"), kJpegOk);
  ASSERT_EQ(file.SaveBmp(folder + "/grey.bmp"), 0);
  EXPECT_EQ(file.SaveBmp(folder + "/no-such-folder/grey.bmp"), 2);
  CDibmap dib;
  ASSERT_TRUE(dib.ReadFile(folder + "/grey.bmp"));
  EXPECT_EQ(dib.GetBitCount(), 32);
  // 58 bytes precede the pixels, then 16 x 8 pixels of 4 bytes, 570 in all. Byte 10 is the low
  // byte of the BMP header's pixel offset and has to agree.
  EXPECT_EQ(dib.BmpBytes().size(), 58u + 16 * 8 * 4);
  EXPECT_EQ(static_cast<unsigned char>(dib.BmpBytes()[10]), 58);
  EXPECT_EQ(dib.Image().pixel(3, 3), qRgb(191, 191, 191));
}

}  // namespace
}  // namespace pellon
