/*
 * Checks the parsing of seal lists and the choice of emblem from local picture files. Lists are
 * given as text, and pictures are written to a temporary folder or taken from fixtures. The tests
 * show that bitmaps and metafiles end up as different emblem classes and that a failed load keeps
 * the earlier emblem.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPictures.h"
#include "editor/drawing/WmfFrame.h"
#include "platform/win/AtomicFile.h"
#include "tests/support/OfficeDrawing.h"

namespace pellon {
namespace {

TEST(SealPictures, SealListRowsInFileOrder) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><Rows>"
      "<Row><SealName>A</SealName><FileName>a.bmp</FileName></Row>"
      "<Row><SealName>B</SealName></Row>"
      "<Other/>"
      "<Row><FileName>c.jpg</FileName><SealName>C</SealName><Extra>1</Extra></Row></Rows>";
  const std::vector<SealListEntry> entries = ParseSealList(text);
  // Row B has no file name and is dropped, elements other than rows are passed over, and the two
  // fields may come in either order. Broken or empty text gives an empty list, not an error.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "A");
  EXPECT_EQ(entries[0].fileName, "a.bmp");
  EXPECT_EQ(entries[1].name, "C");
  EXPECT_EQ(entries[1].fileName, "c.jpg");
  EXPECT_TRUE(ParseSealList("<Rows><Row>").empty());
  EXPECT_TRUE(ParseSealList("").empty());
  EXPECT_EQ(SealPictureUrl("http://host/dir/", "a.bmp"), "http://host/dir/Seal/a.bmp");
}

TEST(SealPictures, EmblemFromPictureFiles) {
  const std::string folder = std::getenv("VELMORA_TEMP_DIR");
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(folder + "/emblem.bmp"), "BMP"));
  CSeal seal(nullptr, CRect(0, 0, 400, 400));
  seal.Create(nullptr, "A", 1);
  ASSERT_TRUE(SetEmblemFromFile(nullptr, seal, folder + "/emblem.bmp", 0xFFFFFF));
  auto* frame = dynamic_cast<CFrameImage*>(seal.Emblem());
  ASSERT_NE(frame, nullptr);
  // The emblem takes the middle half of the seal: a quarter of 400 is left free on each side.
  EXPECT_EQ(frame->GetRect(), CRect(100, 100, 300, 300));
  EXPECT_EQ(frame->m_transparentColor, 0xFFFFFFu);
  EXPECT_EQ(frame->GetParent(), &seal);

  // The extension promises a bitmap but the content is not a picture, so loading has to fail on
  // the data.
  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/broken.bmp", "nothing"));
  EXPECT_FALSE(SetEmblemFromFile(nullptr, seal, folder + "/broken.bmp", 0xFFFFFF));
  EXPECT_EQ(seal.Emblem(), frame);  // unchanged
  EXPECT_FALSE(SetEmblemFromFile(nullptr, seal, folder + "/missing.WMF", 0xFFFFFF));

  // Metafiles of both kinds become a metafile emblem.
  for (const char* name : {"drawing.wmf", "drawing.emf"}) {
    ASSERT_TRUE(SetEmblemFromFile(nullptr, seal, velmora::test::OfficeFixture(name), 0xFFFFFF)) << name;
    // The cast succeeds only if the metafile has replaced the bitmap emblem set earlier.
    auto* picture = dynamic_cast<CWMFFrame*>(seal.Emblem());
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_TRUE(picture->Picture()->HasPicture()) << name;
  }
}

}  // namespace
}  // namespace pellon
