/*
 * Exercises picture copies into images and page output to PDF through a device context. Tests that
 * probe a target's pixels paint in an inner block, so the context on that target is gone before
 * the image is read or saved. The PDF tests set paper and margins in millimetres and expect the
 * same lengths back in device dots. Output files go to the folder named by VELMORA_TEMP_DIR, which
 * has to exist and be writable.
 */
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::MakeImage;
using gdi_test::PixelAt;

// Left half red above blue, right half all green: with no symmetry in either direction, a mirrored
// or flipped copy gives different colours at the probed points.
QImage Quadrants() {
  QImage picture(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      picture.setPixel(x, y, x < 2 ? (y < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) : qRgb(0, 255, 0));
    }
  }
  return picture;
}

TEST(GdiImages, StretchDIBitsScalesAndMirrors) {
  QImage image = MakeImage(40, 40);
  {
    DeviceContext dc(image);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 20, 20, 0, 0, 4, 4, Quadrants()), 4);
    // A negative width runs leftwards from x = 39, so the picture's red column ends up on the
    // right (probed at 37) and its green one on the left (22).
    dc.StretchDIBits(39, 20, -20, 20, 0, 0, 4, 4, Quadrants());  // mirrored left to right
  }
  // Four source pixels stretched to 20 make 5 target pixels each: x = 2 falls in source column 0
  // and x = 17 in column 3.
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 2, 17), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 17, 2), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(image, 37, 22), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 22, 22), RGB(0, 255, 0));
}

TEST(GdiImages, SourceBeyondThePictureDrawsOnlyWhatIsThere) {
  QImage image = MakeImage(40, 40);
  {
    DeviceContext dc(image);
    // Half of the source lies right of the 4-pixel picture: only the left half of the target is painted.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 40, 20, 0, 0, 8, 4, Quadrants()), 4);
    // The source lies wholly outside the picture, so no lines are copied. Its far edge, 2^28 +
    // 2^29, still fits an int, but multiplying 2^29 by the target size of 40 would not.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 40, 40, 1 << 28, 1 << 28, 1 << 29, 1 << 29, Quadrants()), 0);
  }
  // Eight source columns over 40 pixels give 5 each: x = 15 shows column 3, the last real one,
  // while x = 25 asks for column 5 and keeps the white ground.
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 15, 2), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(image, 25, 2), RGB(255, 255, 255));
}

TEST(GdiImages, BitBltCopiesFromAMemoryContext) {
  QImage source = MakeImage(10, 10);
  DeviceContext memory(source);
  memory.FillSolidRect(2, 2, 3, 3, RGB(0, 0, 0));
  QImage target = MakeImage(20, 20);
  {
    DeviceContext dc(target);
    EXPECT_TRUE(dc.BitBlt(10, 10, 10, 10, memory, 0, 0, SRCCOPY));
    EXPECT_TRUE(dc.BitBlt(0, 0, 10, 10, memory, 0, 0, NOTSRCCOPY));
  }
  // The black block covers 2 to 4 in the source. Copied with an offset of 10 it covers 12 to 14,
  // so 13 is black and 11 white; NOTSRCCOPY swaps the two colours in the other copy.
  EXPECT_EQ(PixelAt(target, 13, 13), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(target, 11, 11), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(target, 3, 3), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(target, 1, 1), RGB(0, 0, 0));
  DeviceContext screen;
  QImage other = MakeImage(5, 5);
  DeviceContext dc(other);
  // A context made without a target has no pixels to give, so copying from it must report failure.
  EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, screen, 0, 0, SRCCOPY));
}

TEST(GdiImages, SourceInvertCombinesWithTheTarget) {
  QImage target = MakeImage(4, 4);
  {
    DeviceContext dc(target);
    dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, Quadrants(), SRCINVERT);
  }
  EXPECT_EQ(PixelAt(target, 0, 0), RGB(0, 255, 255));  // white xor red
}

TEST(GdiPrinting, PdfPageHoldsTheTextAndTheResolution) {
  const QString path = QString::fromUtf8(qgetenv("VELMORA_TEMP_DIR")) + "/gdi-sample.pdf";
  {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    DeviceContext dc(writer);
    ASSERT_TRUE(dc.IsValid());
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // 210 mm at 600 dpi is 210 / 25.4 * 600 = 4960.6 dots; the 10 mm margin is 236.2, and 190 mm
    // remain between the margins.
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 4961, 5);  // A4 is kept in whole points
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 236, 5);
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 190, 1);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(Font::Create(-50, 0, 0, 0, FW_NORMAL, false, false, false, GB2312_CHARSET, Utf8ToCp936("宋体")));
    dc.TextOut(100, -100, Utf8ToCp936("中文病历ABC"));
    EXPECT_TRUE(dc.NewPage());
    dc.TextOut(100, -100, "Page two");
    // EndDoc closes the document, after which a further page must be refused.
    EXPECT_TRUE(dc.EndDoc());
    EXPECT_FALSE(dc.NewPage());
  }
  ASSERT_TRUE(QFile::exists(path));
  const QString extractor = QStandardPaths::findExecutable("pdftotext");
  if (extractor.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess process;
  // The "-" sends the extracted text to standard output, where it is read below.
  process.start(extractor, {path, "-"});
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QString::fromUtf8("中文病历ABC"))) << text.toStdString();
  EXPECT_TRUE(text.contains("Page two")) << text.toStdString();
}

TEST(GdiImages, SamplePageAtTwoResolutions) {
  // A page in 0.1 mm drawn at 96 and 300 dots per inch: the same drawing lands at proportional pixels.
  const QString folder = QString::fromUtf8(qgetenv("VELMORA_TEMP_DIR"));
  QRect frames[2];
  int index = 0;
  for (int dpi : {96, 300}) {
    QImage image = MakeImage(1050 * dpi / 254, 1450 * dpi / 254, dpi);
    {
      DeviceContext dc(image);
      dc.SetMapMode(MM_LOMETRIC);
      dc.SelectObject(Brush::Null());
      dc.Rectangle(50, -50, 1000, -1400);
      dc.SelectObject(Font::Create(-42, 0, 0, 0, FW_NORMAL, false, false, false, GB2312_CHARSET, Utf8ToCp936("宋体")));
      Rect body(100, -200, 950, -600);
      dc.DrawText(Utf8ToCp936("主诉：反复咳嗽、咳痰十年，加重伴气促三天。"), &body, DT_WORDBREAK);
      dc.SelectObject(Brush(HS_DIAGCROSS, RGB(0, 120, 0)));
      dc.Ellipse(100, -700, 500, -1000);
    }
    ASSERT_TRUE(image.save(folder + QString("/gdi-sample-%1.png").arg(dpi)));
    // Keeps just the top 10 mm (37 rows at 96 dpi, 118 at 300). The frame's top edge at 5 mm is
    // inside, the text from 20 mm down is not, so the ink box measures the frame alone.
    frames[index++] = gdi_test::InkBounds(image.copy(0, 0, image.width(), 100 * dpi / 254));
  }
  // One pixel at 96 dpi is 3.125 pixels at 300, so rounding at the coarse resolution alone can
  // account for about that much difference.
  EXPECT_NEAR(frames[0].left() * 300.0 / 96, frames[1].left(), 3);
  EXPECT_NEAR(frames[0].right() * 300.0 / 96, frames[1].right(), 4);
}

}  // namespace
}  // namespace platform

#include <QPrinter>

namespace platform {
namespace {

TEST(GdiPrinting, PrinterContextReportsPaperAndMargins) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromUtf8(qgetenv("VELMORA_TEMP_DIR")) + "/gdi-printer.pdf");
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
  DeviceContext dc(printer);
  ASSERT_TRUE(dc.IsValid());
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
  EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 2480, 3);
  EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETY), 59, 3);
  // The printable width is the paper less the left offset taken twice, which holds because both
  // margins are 5 mm.
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(PHYSICALWIDTH) - 2 * dc.GetDeviceCaps(PHYSICALOFFSETX));
  dc.SetMapMode(MM_LOMETRIC);
  EXPECT_TRUE(dc.Rectangle(0, 0, 1000, -1000));
  EXPECT_TRUE(dc.EndDoc());
}

}  // namespace
}  // namespace platform
