#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "editor/drawing/Image.h"
#include "editor/drawing/MetaFile.h"
#include "editor/drawing/WmfFrame.h"
#include "platform/win/AtomicFile.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// A Windows metafile: window 0,0 .. 100 x 100, a solid red brush selected, a rectangle (20, 20)-(80, 80).
std::string RedSquareWmf() {
  ArchiveBytes records;
  records.I32(5).U16(0x020C).I16(100).I16(100);                 // SETWINDOWEXT (y, x)
  records.I32(7).U16(0x02FC).U16(0).I32(0x0000FF).U16(0);        // CREATEBRUSHINDIRECT solid red
  records.I32(4).U16(0x012D).U16(0);                             // SELECTOBJECT 0
  records.I32(7).U16(0x041B).I16(80).I16(80).I16(20).I16(20);    // RECTANGLE bottom, right, top, left
  records.I32(3).U16(0);                                         // end
  const std::string body = records.Bytes();
  ArchiveBytes wmf;
  wmf.U16(1).U16(9).U16(0x300).I32(static_cast<std::int64_t>((18 + body.size()) / 2)).U16(1).I32(7).U16(0);
  return wmf.Bytes() + body;
}

std::string Placeable(const std::string& wmf) {
  ArchiveBytes header;
  header.I32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(100).I16(100).U16(1440).I32(0).U16(0x1234);
  return header.Bytes() + wmf;
}

TEST(MetaFile, LoadsWindowsMetafilesWithAndWithoutPlaceableHeader) {
  const std::string wmf = RedSquareWmf();
  CMetaFile plain;
  ASSERT_TRUE(plain.LoadWmf(wmf));
  EXPECT_EQ(plain.CarriedWmf(), wmf);
  platform::Archive out = platform::Archive::Storing();
  plain.Serialize(out);
  ArchiveBytes expected;
  expected.Raw(std::string(24, '\0')).I32(static_cast<std::int64_t>(plain.EnhancedBytes().size()));
  expected.Raw(plain.EnhancedBytes());
  EXPECT_EQ(out.Bytes(), expected.Bytes());
  EXPECT_EQ(plain.EnhancedBytes().substr(0, 4), std::string("\x01\x00\x00\x00", 4));

  CMetaFile placeable;
  ASSERT_TRUE(placeable.LoadWmf(Placeable(wmf)));
  platform::Archive out2 = platform::Archive::Storing();
  placeable.Serialize(out2);
  EXPECT_EQ(out2.Bytes().substr(0, 24), Placeable(wmf).substr(0, 22) + std::string(2, '\0'));

  CMetaFile back;
  platform::Archive in = platform::Archive::Loading(out2.TakeBytes());
  back.Serialize(in);
  EXPECT_EQ(back.EnhancedBytes(), placeable.EnhancedBytes());
  EXPECT_EQ(back.Header(), placeable.Header());
}

TEST(MetaFile, RefusesOtherFiles) {
  std::string wrongType = RedSquareWmf();
  wrongType[0] = 3;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"short", "abc"}, {"wrong type", wrongType}, {"cut", RedSquareWmf().substr(0, 30)}};
  for (const Case& c : cases) {
    CMetaFile picture;
    EXPECT_FALSE(picture.LoadWmf(c.bytes)) << c.name;
    EXPECT_FALSE(picture.HasPicture()) << c.name;
  }
  CMetaFile empty;
  platform::Archive out = platform::Archive::Storing();
  empty.Serialize(out);
  EXPECT_EQ(out.Bytes(), std::string(28, '\0'));
  EXPECT_FALSE(empty.LoadFile(std::string(std::getenv("VELMORA_TEMP_DIR")) + "/missing.wmf"));
}

TEST(MetaFile, PlaysOverTheWholeRectangle) {
  CMetaFile picture;
  ASSERT_TRUE(picture.LoadWmf(RedSquareWmf()));
  QImage canvas(200, 200, QImage::Format_RGB32);
  canvas.fill(qRgb(255, 255, 255));
  {
    platform::DeviceContext dc(canvas);
    picture.Play(&dc, CRect(0, 0, 200, 200));
  }
  EXPECT_TRUE(test::IsColor(canvas, 100, 100, 0x0000FF));
  EXPECT_TRUE(test::IsWhite(canvas, 20, 20));
}

class PictureObjects : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewDocument(); }
  CPellonData doc;
  CTableView view{&doc};
};

TEST_F(PictureObjects, WmfFrameRecordCloneAndFrame) {
  auto picture = std::make_unique<CMetaFile>();
  ASSERT_TRUE(picture->LoadWmf(RedSquareWmf()));
  CWMFFrame frame(nullptr, CRect(100, 100, 600, 600), std::move(picture), nullptr);
  const std::string bytes = test::StoreObject(frame);
  ArchiveBytes start;
  start.NewClass("CWMFFrame", 2001).Rect(100, 100, 600, 600).I32(0).I32(0).I32(5).I32(0).I32(1).I32(1);
  start.NewClass("CMetaFile", 2000);
  EXPECT_EQ(bytes.substr(0, start.Bytes().size()), start.Bytes());
  auto back = test::LoadObject<CWMFFrame>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Picture()->EnhancedBytes(), frame.Picture()->EnhancedBytes());

  std::unique_ptr<CBasicObj> clone(frame.Clone());
  auto* copy = dynamic_cast<CWMFFrame*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Picture()->EnhancedBytes(), frame.Picture()->EnhancedBytes());

  QImage image = test::PaintObject(frame, view);
  EXPECT_TRUE(test::IsColor(image, 132, 132, 0x0000FF));  // the middle of the picture
  EXPECT_TRUE(test::IsWhite(image, 38, 132));              // no frame with style 5
  frame.SetLineStyle(nullptr, 0, 0);
  frame.SetLineColor(nullptr, 0x00FF00, 0);
  image = test::PaintObject(frame, view);
  EXPECT_TRUE(test::IsColor(image, 38, 132, 0x00FF00));
  view.m_monochromePrinting = true;
  view.m_printPreview = 1;
  image = test::PaintObject(frame, view);
  EXPECT_TRUE(test::IsColor(image, 38, 132, 0x000000));
}

TEST_F(PictureObjects, ImageRecordDefaultsAndFileConstructor) {
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(qRgb(0, 0, 255));
  const std::string path = std::string(std::getenv("VELMORA_TEMP_DIR")) + "/blue.bmp";
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(source));
  ASSERT_TRUE(dib.SaveFile(path));

  CImage image(nullptr, CRect(100, 100, 600, 400), nullptr, path);
  ASSERT_TRUE(image.HasBitmap());
  image.m_transparentColor = 0xFF0000;
  const std::string bytes = test::StoreObject(image);
  ArchiveBytes expected;
  expected.NewClass("CImage", 2000).Rect(100, 100, 600, 400).I32(0).I32(0);
  expected.I32(static_cast<std::int64_t>(dib.BmpBytes().size())).Raw(dib.BmpBytes()).I32(2);
  EXPECT_EQ(bytes, expected.Bytes());
  auto back = test::LoadObject<CImage>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_drawMode, 2);
  EXPECT_EQ(back->m_transparentColor, 0x010101u);
  const QImage painted = test::PaintObject(*back, view);
  EXPECT_TRUE(test::IsColor(painted, 130, 90, 0xFF0000));

  CImage missing(nullptr, CRect(0, 0, 10, 10), nullptr, path + ".none");
  EXPECT_FALSE(missing.HasBitmap());
}

TEST_F(PictureObjects, TransparentColourIsLeftOutWhenStretched) {
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(qRgb(0, 0, 255));
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 10; ++y) source.setPixel(x, y, qRgb(0, 255, 0));
  }
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(source));
  CImage image(nullptr, CRect(100, 100, 600, 400), nullptr);
  image.SetDib(&view, &dib);
  image.m_transparentColor = 0x00FF00;
  const QImage painted = test::PaintObject(image, view);
  EXPECT_TRUE(test::IsWhite(painted, 60, 90));
  EXPECT_TRUE(test::IsColor(painted, 200, 90, 0xFF0000));
}

TEST_F(PictureObjects, TiledImageShortensTheLastColumn) {
  QImage source(10, 10, QImage::Format_RGB32);
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) source.setPixel(x, y, x < 5 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  }
  CDibmap dib;
  ASSERT_TRUE(dib.SetImage(source));
  CImage image(nullptr, CRect(0, 0, 10, 10), nullptr);
  image.SetDib(&view, &dib);
  const int natural = image.GetNaturalWidth();
  ASSERT_GT(natural, 0);
  image.SetRectRaw(0, 0, natural * 5 / 2, natural);
  image.m_drawMode = 1;
  const QImage painted = test::PaintObject(image, view);
  // Three columns: red-blue, red-blue, then only the red half; nothing beyond.
  EXPECT_TRUE(test::IsColor(painted, 2, 5, 0x0000FF));
  EXPECT_TRUE(test::IsColor(painted, 8, 5, 0xFF0000));
  EXPECT_TRUE(test::IsColor(painted, 12, 5, 0x0000FF));
  EXPECT_TRUE(test::IsColor(painted, 22, 5, 0x0000FF));
  EXPECT_TRUE(test::IsWhite(painted, 27, 5));
}

}  // namespace
}  // namespace pellon
