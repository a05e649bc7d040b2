// Bold and italic for faces that have no such variant: the drawing emboldens and slants the regular glyphs,
// the same on screen images, printer-resolution images and PDF, while measuring stays as it was.

#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::CountInk;
using gdi_test::MakeImage;

struct StyleCase {
  const char* face;
  const char* text;
};

Font StyledFont(const std::string& face, int height, bool bold, bool italic) {
  return Font::Create(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, false, false, GB2312_CHARSET,
                      Utf8ToCp936(face));
}

// The text drawn at a resolution with the face's height scaled to it (a 40-pixel em at 96 dots per inch).
QImage Drawn(const StyleCase& c, bool bold, bool italic, int dpi = 96) {
  const int scale = dpi / 96;
  QImage image = MakeImage(240 * scale, 80 * scale, dpi);
  DeviceContext dc(image);
  dc.SelectObject(StyledFont(c.face, -40 * scale, bold, italic));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(20 * scale, 15 * scale, Utf8ToCp936(c.text));
  return image;
}

int Ink(const QImage& image) { return CountInk(image, image.rect()); }

// The mean x of the ink in the upper half of the glyph box less that of the lower half: slanted text leans right.
double Lean(const QImage& image) {
  const QRect box = gdi_test::InkBounds(image);
  double upper = 0, lower = 0;
  int upperCount = 0, lowerCount = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!gdi_test::IsInk(image, x, y)) continue;
      if (y < box.center().y()) {
        upper += x;
        ++upperCount;
      } else {
        lower += x;
        ++lowerCount;
      }
    }
  }
  if (upperCount == 0 || lowerCount == 0) return 0;
  return upper / upperCount - lower / lowerCount;
}

class SyntheticStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(SyntheticStyle, BoldAddsInkAtEveryResolution) {
  for (int dpi : {96, 600}) {
    SCOPED_TRACE(dpi);
    const int regular = Ink(Drawn(GetParam(), false, false, dpi));
    const int bold = Ink(Drawn(GetParam(), true, false, dpi));
    ASSERT_GT(regular, 0);
    EXPECT_GT(bold, regular * 115 / 100);
  }
}

TEST_P(SyntheticStyle, ItalicLeansToTheRight) {
  const double upright = Lean(Drawn(GetParam(), false, false));
  const double italic = Lean(Drawn(GetParam(), false, true));
  EXPECT_GT(italic - upright, 2.0);
  const double bold = Lean(Drawn(GetParam(), true, false));
  const double boldItalic = Lean(Drawn(GetParam(), true, true));
  EXPECT_GT(boldItalic - bold, 2.0);
}

TEST_P(SyntheticStyle, MeasuringIsNotChanged) {
  const std::string text = Utf8ToCp936(GetParam().text);
  DeviceContext dc;
  dc.SelectObject(StyledFont(GetParam().face, -40, false, false));
  const Size regular = dc.GetTextExtent(text);
  dc.SelectObject(StyledFont(GetParam().face, -40, true, true));
  EXPECT_EQ(dc.GetTextExtent(text), regular);
}

INSTANTIATE_TEST_SUITE_P(FacesWithoutVariants, SyntheticStyle,
                         testing::Values(StyleCase{"宋体", "体温"}, StyleCase{"黑体", "病历"},
                                         StyleCase{"楷体", "主诉"}),
                         [](const testing::TestParamInfo<StyleCase>& info) {
                           return std::string("Face") + std::to_string(info.index);
                         });

// A PDF page with the same text regular and bold, turned into an image by the system's PDF rasteriser.
TEST(SyntheticStylePdf, BoldShowsInPdf) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString pdf = folder.filePath(QStringLiteral("bold.pdf"));
  {
    QPdfWriter writer(pdf);
    writer.setResolution(96);
    DeviceContext dc(writer);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(StyledFont("宋体", -40, false, false));
    dc.TextOut(10, 10, Utf8ToCp936("体温"));
    dc.SelectObject(StyledFont("宋体", -40, true, false));
    dc.TextOut(10, 110, Utf8ToCp936("体温"));
  }
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(raster.waitForFinished(30000));
  ASSERT_EQ(raster.exitCode(), 0);
  const QImage page(folder.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  // The page's printable area starts inside the paper's margin; both lines lie in the upper part of it.
  const int regular = CountInk(page, QRect(0, 0, page.width(), 130));
  const int bold = CountInk(page, QRect(0, 130, page.width(), 130));
  ASSERT_GT(regular, 50);
  EXPECT_GT(bold, regular * 115 / 100);
}

}  // namespace
}  // namespace platform
