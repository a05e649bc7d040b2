/*
 * Tests pictures from loading through storing to painting, for metafiles, the frame that shows
 * them and bitmap images. Most metafile tests start from one small red square built by hand.
 * CMetaFile turns it into an enhanced metafile that also carries the original bytes, and its
 * archive form is a 24-byte header, a length and those enhanced bytes. Object tests store, load or
 * clone and then probe pixels painted through a view. Probe colours have red in the low byte,
 * unlike the qRgb values of the sources.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "editor/drawing/Image.h"
#include "editor/drawing/MetaFile.h"
#include "editor/drawing/WmfFrame.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/WinMetaFile.h"
#include "platform/win/AtomicFile.h"
#include "tests/support/OfficeDrawing.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// A Windows metafile: window 0,0 .. 100 x 100, a solid red brush selected, a rectangle (20, 20)-(80, 80).
std::string RedSquareWmf() {
  // Record sizes count 16-bit words and include the size field itself: here 2 + 1 + 1 + 1 = 5. The
  // five records take 10 + 14 + 8 + 14 + 6 = 52 bytes.
  ArchiveBytes records;
  records.I32(5).U16(0x020C).I16(100).I16(100);                 // SETWINDOWEXT (y, x)
  records.I32(7).U16(0x02FC).U16(0).I32(0x0000FF).U16(0);        // CREATEBRUSHINDIRECT solid red
  records.I32(4).U16(0x012D).U16(0);                             // SELECTOBJECT 0
  records.I32(7).U16(0x041B).I16(80).I16(80).I16(20).I16(20);    // RECTANGLE bottom, right, top, left
  records.I32(3).U16(0);                                         // end
  const std::string body = records.Bytes();
  ArchiveBytes wmf;
  // An 18-byte header, itself given as 9 words. The total is also in words, (18 + 52) / 2 = 35,
  // followed by one object and the largest record, 7 words. The loader checks that total against
  // the bytes it gets.
  wmf.U16(1).U16(9).U16(0x300).I32(static_cast<std::int64_t>((18 + body.size()) / 2)).U16(1).I32(7).U16(0);
  return wmf.Bytes() + body;
}

std::string Placeable(const std::string& wmf) {
  ArchiveBytes header;
  // These fields make 22 bytes, which the tests rely on when they cut the header off again. The
  // last field is a fixed number, not computed from the others, and loading is expected to succeed
  // with it.
  header.I32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(100).I16(100).U16(1440).I32(0).U16(0x1234);
  return header.Bytes() + wmf;
}

// The picture played over a white square of `side` pixels.
QImage Played(const CMetaFile& picture, int side) {
  QImage canvas(side, side, QImage::Format_RGB32);
  canvas.fill(qRgb(255, 255, 255));
  platform::DeviceContext dc(canvas);
  picture.Play(&dc, CRect(0, 0, side, side));
  return canvas;
}

// Whether a painting of RedSquareWmf over 200 pixels shows the square and nothing at its corner.
bool ShowsTheRedSquare(const QImage& canvas) {
  // The 100-unit window fills 200 pixels, so the square covers 40 to 160: (100, 100) is its centre
  // and (20, 20) lies outside.
  return test::IsColor(canvas, 100, 100, 0x0000FF) && test::IsWhite(canvas, 20, 20);
}

TEST(MetaFile, LoadsWindowsMetafilesWithAndWithoutPlaceableHeader) {
  const std::string wmf = RedSquareWmf();
  CMetaFile plain;
  ASSERT_TRUE(plain.LoadWmf(wmf));
  EXPECT_EQ(plain.CarriedWmf(), wmf);
  platform::Archive out = platform::Archive::Storing();
  plain.Serialize(out);
  ArchiveBytes expected;
  // With no placeable header the 24 header bytes are stored as zeros, so the length is found at
  // the same place either way.
  expected.Raw(std::string(24, '\0')).I32(static_cast<std::int64_t>(plain.EnhancedBytes().size()));
  expected.Raw(plain.EnhancedBytes());
  EXPECT_EQ(out.Bytes(), expected.Bytes());
  EXPECT_EQ(plain.EnhancedBytes().substr(0, 4), std::string("\x01\x00\x00\x00", 4));

  CMetaFile placeable;
  ASSERT_TRUE(placeable.LoadWmf(Placeable(wmf)));
  platform::Archive out2 = platform::Archive::Storing();
  placeable.Serialize(out2);
  // The 22 bytes of the placeable header are padded with two zeros to fill the 24-byte field. This
  // comparison has to come before TakeBytes empties the archive below.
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
  std::string noSize = RedSquareWmf();
  // Bytes 6 to 9 hold the total size in words; zero is less than the header alone needs.
  noSize[6] = noSize[7] = noSize[8] = noSize[9] = '\0';
  struct Case {
    const char* name;
    std::string bytes;
  };
  // 17 bytes is one short of the 18-byte header, and the last case has a complete placeable header
  // with no metafile behind it.
  const Case cases[] = {{"short", "abc"}, {"wrong type", wrongType}, {"cut header", RedSquareWmf().substr(0, 17)},
                        {"a size short of the header", noSize},
                        {"placeable header alone", Placeable("").substr(0, 22)}};
  for (const Case& c : cases) {
    CMetaFile picture;
    EXPECT_FALSE(picture.LoadWmf(c.bytes)) << c.name;
    EXPECT_FALSE(picture.HasPicture()) << c.name;
  }
  CMetaFile empty;
  platform::Archive out = platform::Archive::Storing();
  empty.Serialize(out);
  // An empty picture still writes its 24 header bytes and a length of 0, 28 zero bytes in all, so
  // a reader finds the same layout.
  EXPECT_EQ(out.Bytes(), std::string(28, '\0'));
  EXPECT_FALSE(empty.LoadFile(std::string(std::getenv("VELMORA_TEMP_DIR")) + "/missing.wmf"));
}

TEST(MetaFile, AMetafileShorterThanItsHeaderSaysIsRefused) {
  // The rectangle record is cut off: the header's size is past the bytes.
  const std::string whole = RedSquareWmf();
  // The whole is 70 bytes. The cuts leave 50 (the header and the first three records), 69, and 68
  // behind a placeable header. Each is tried from memory and from a file.
  for (const std::string& bytes : {whole.substr(0, 18 + 10 + 14 + 8), whole.substr(0, whole.size() - 1),
                                   Placeable(whole.substr(0, whole.size() - 2))}) {
    CMetaFile picture;
    EXPECT_FALSE(picture.LoadWmf(bytes)) << bytes.size();
    EXPECT_FALSE(picture.HasPicture());
    const std::string path = std::string(std::getenv("VELMORA_TEMP_DIR")) + "/cut.wmf";
    ASSERT_TRUE(platform::SaveFileAtomically(path, bytes));
    EXPECT_FALSE(picture.LoadFile(path));
    EXPECT_FALSE(picture.HasPicture());
  }
  // The uncut bytes must load, which shows that the refusals above come from the missing bytes.
  CMetaFile picture;
  EXPECT_TRUE(picture.LoadWmf(whole));
}

// The form older builds stored a loaded .wmf in: the enhanced-metafile header, a comment carrying the Windows
// metafile and the end record, nothing drawable.
std::string CommentOnlyWrapper(const std::string& wmf) {
  ArchiveBytes comment;
  // The last number is the exact length of the Windows metafile. The data is padded to a multiple
  // of 4, so this field alone tells where the metafile ends: 24 + 70 = 94 bytes are padded to 96.
  comment.I32(0x43494447).I32(0x80000001).I32(0x300).I32(0).I32(0).I32(static_cast<std::int64_t>(wmf.size()));
  std::string data = comment.Bytes() + wmf;
  while (data.size() % 4 != 0) data.push_back('\0');
  const auto commentSize = static_cast<std::int64_t>(12 + data.size());
  ArchiveBytes emf;
  emf.I32(1).I32(88);
  for (int i = 0; i < 8; ++i) emf.I32(0);
  // The header's total is the sum of its three records: 88 + 108 + 20 = 216 for the red square,
  // where 108 is the padded data plus 12 bytes of type, size and data length.
  emf.I32(0x464D4520).I32(0x10000).I32(88 + commentSize + 20).I32(3).I32(1);
  for (int i = 0; i < 7; ++i) emf.I32(0);
  emf.I32(70).I32(commentSize).I32(static_cast<std::int64_t>(data.size())).Raw(data);
  emf.I32(14).I32(20).I32(0).I32(16).I32(20);
  return emf.Bytes();
}

TEST(MetaFile, APictureStoredByOlderBuildsIsReadWithItsRecords) {
  const std::string stored = CommentOnlyWrapper(RedSquareWmf());
  platform::Archive out = platform::Archive::Storing();
  // Writes by hand what Serialize reads: an empty 24-byte header, the length, then the enhanced
  // bytes.
  out.Write(std::string(24, '\0').data(), 24);
  out << static_cast<std::uint32_t>(stored.size());
  out.Write(stored.data(), stored.size());
  CMetaFile picture;
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  picture.Serialize(in);
  EXPECT_EQ(picture.CarriedWmf(), RedSquareWmf());
  EXPECT_FALSE(platform::OnlyCarriesWinMetaFile(picture.EnhancedBytes()));  // stored with its records from now on
  EXPECT_TRUE(ShowsTheRedSquare(Played(picture, 200)));
  CMetaFile fresh;
  ASSERT_TRUE(fresh.LoadWmf(RedSquareWmf()));
  // Reading the old form has to give exactly the bytes a fresh load gives, so drawings store the
  // same whichever way the picture came in.
  EXPECT_EQ(picture.EnhancedBytes(), fresh.EnhancedBytes());
}

TEST(MetaFile, TheStoredPictureCarriesItsDrawableRecords) {
  // A reader that passes over the comment carrying the Windows metafile still draws the picture.
  CMetaFile picture;
  ASSERT_TRUE(picture.LoadWmf(RedSquareWmf()));
  std::string records = picture.EnhancedBytes();
  // Reads the low 16 bits of a little-endian field, enough for the small types and sizes used
  // here.
  auto word = [&records](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(records[at]) |
                                    static_cast<unsigned char>(records[at + 1]) << 8);
  };
  const std::size_t headerSize = word(4);
  ASSERT_EQ(word(headerSize), 70u);  // the comment comes first
  // A record's size is 4 bytes after its type, so this removes exactly the comment. The header's
  // totals stay as they were, and the picture is still expected to load.
  records.erase(headerSize, word(headerSize + 4));
  EXPECT_TRUE(platform::CarriedWinMetaFile(records).empty());
  CMetaFile reread;
  ASSERT_TRUE(reread.LoadEmf(records));
  EXPECT_TRUE(ShowsTheRedSquare(Played(reread, 200)));
}

TEST(MetaFile, PlaysOverTheWholeRectangle) {
  CMetaFile picture;
  ASSERT_TRUE(picture.LoadWmf(RedSquareWmf()));
  EXPECT_TRUE(ShowsTheRedSquare(Played(picture, 200)));
}

// The view points at the document, so it is declared second and destroyed first.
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
  // The record is compared up to the nested picture's class; the picture's own bytes are compared
  // after loading instead.
  EXPECT_EQ(bytes.substr(0, start.Bytes().size()), start.Bytes());
  auto back = test::LoadObject<CWMFFrame>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Picture()->EnhancedBytes(), frame.Picture()->EnhancedBytes());

  std::unique_ptr<CBasicObj> clone(frame.Clone());
  auto* copy = dynamic_cast<CWMFFrame*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Picture()->EnhancedBytes(), frame.Picture()->EnhancedBytes());

  QImage image = test::PaintObject(frame, view);
  // 100 to 600 units paint to about pixels 38 to 227, so 132 is the centre and column 38 is the
  // left edge, where the frame line appears.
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

TEST_F(PictureObjects, TheOfficeSuitesMetafilesAreDrawnWhole) {
  for (const char* name : {"drawing.wmf", "drawing.emf"}) {
    SCOPED_TRACE(name);
    CWMFFrame frame(nullptr, CRect(50, 50, 800, 500), velmora::test::OfficeFixture(name), nullptr);
    ASSERT_TRUE(frame.Picture()->HasPicture());
    const QImage image = test::PaintObject(frame, view, 400, 260);
    CRect shown = frame.GetRect();
    // Converts the copied rectangle in place to pixels, so the check looks where the frame was
    // really painted. The check answers with a text, and an empty one means that nothing was
    // wrong.
    view.MMToPixelRect(shown);
    EXPECT_EQ(velmora::test::CheckOfficeDrawing(image, shown.ToQRect()), "");
  }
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
  // The same blue as the picture. The record has no place for this colour, so loading brings back
  // 0x010101; had it survived, the blue would be left out of the painting below.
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
  // The picture covers about pixels 38 to 227, so x 60 falls in its green left half and x 200 in
  // the blue half. The green must let the white background through.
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
  // A natural width of zero would make the rectangle below empty and the test meaningless.
  ASSERT_GT(natural, 0);
  // Two and a half natural widths, so 25 pixels for this 10-pixel picture: tiles start at 0, 10
  // and 20 and the last is 5 wide. Pixel 22 is in its red part, and 27 lies past the edge.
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
