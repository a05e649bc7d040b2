/*
 * Checks how prepared pages come out as images, PDF files and printer output. The image tests give
 * positions in millimetres on the paper, which PixelRect turns into pixels, and count the ink
 * there: some where a shape must be, none where it must not. Template positions are relative to
 * the margins, so 10 mm is added to get the place on the page. PDF and print tests read the text
 * back from the written file.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::CountInk;
using report_test::PixelRect;
using report_test::Pixels;
using report_test::TemplateText;

constexpr int kDpi = 96;

// A frame at 20..80 mm × 30..50 mm (band at the 10 mm margins), a filled square at 100..110 mm, a text.
const QString kDrawingBands = QStringLiteral(R"(
  <band type="title" height="60">
    <rect left="10" top="20" width="60" height="20" line-width="0.5"/>
    <rect left="90" top="20" width="10" height="10" line-width="0" fill="#000000"/>
    <text left="0" top="50" width="100" height="10" size="20" padding="0" valign="top">[xm]住院处方</text>
  </band>)");

// One 60 mm band, so the drawing fits on a single page. The callback answers xm alone, which makes
// the text read 王五住院处方.
Report PreparedDrawing() {
  Report report;
  EXPECT_EQ(report.LoadFromText(TemplateText(kDrawingBands)), Report::LoadResult::Loaded) << report.ErrorText().toStdString();
  report.SetValueCallback([](const QString& name) -> std::optional<QVariant> {
    if (name == u"xm") return QStringLiteral("王五");
    return std::nullopt;
  });
  EXPECT_EQ(report.PrepareReport(), 1);
  return report;
}

TEST(ReportRenderTest, PageImagesHaveThePaperSizeAtTheirResolution) {
  const Report report = PreparedDrawing();
  for (int dpi : {48, 96, 200}) {
    const QImage image = report.PageImage(0, dpi);
    EXPECT_EQ(image.size(), QSize(Pixels(210, dpi), Pixels(297, dpi))) << dpi;
  }
}

TEST(ReportRenderTest, FramesFillsAndTextsLandWhereTheTemplatePutsThem) {
  const QImage image = Report(PreparedDrawing()).PageImage(0, kDpi);
  // The frame: ink along its left edge, none inside it or just outside.
  EXPECT_GT(CountInk(image, PixelRect(19.5, 32, 1.2, 6, kDpi)), 10);
  // The same for the top edge at 30 mm: 20 mm are about 76 pixels.
  EXPECT_GT(CountInk(image, PixelRect(30, 29.5, 20, 1.2, kDpi)), 40);
  EXPECT_EQ(CountInk(image, PixelRect(25, 35, 40, 10, kDpi)), 0);
  EXPECT_EQ(CountInk(image, PixelRect(12, 32, 6, 6, kDpi)), 0);
  // The filled square is solid.
  const QRect square = PixelRect(101, 31, 8, 8, kDpi);
  EXPECT_EQ(CountInk(image, square), square.width() * square.height());
  // The text: ink in its line, none below it.
  EXPECT_GT(CountInk(image, PixelRect(10, 60, 80, 8, kDpi)), 200);
  EXPECT_EQ(CountInk(image, PixelRect(10, 72, 100, 40, kDpi)), 0);
}

TEST(ReportRenderTest, TextIsAlignedInsideItsBoxAndClippedToIt) {
  const QString bands = QStringLiteral(R"(
    <band type="title" height="40">
      <text left="0" top="0" width="100" height="10" align="right" padding="0">右</text>
      <text left="0" top="10" width="100" height="10" align="center" padding="0">中</text>
      <text left="0" top="20" width="20" height="5" padding="0" size="30">很大的字</text>
    </band>)");
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(bands)), Report::LoadResult::Loaded);
  ASSERT_EQ(report.PrepareReport(), 1);
  const QImage image = report.PageImage(0, kDpi);
  // The box runs from 10 to 110 mm. Text set to the right leaves the first 85 mm blank and has its
  // ink in the last 10 mm.
  EXPECT_EQ(CountInk(image, PixelRect(10, 10, 85, 10, kDpi)), 0);
  EXPECT_GT(CountInk(image, PixelRect(100, 10, 10, 10, kDpi)), 10);
  EXPECT_EQ(CountInk(image, PixelRect(10, 20, 40, 10, kDpi)), 0);
  // The middle of the box is at 60 mm, so the centred character falls between 55 and 65 mm.
  EXPECT_GT(CountInk(image, PixelRect(55, 20, 10, 10, kDpi)), 10);
  // The big text stops at its box's right and bottom edges.
  EXPECT_GT(CountInk(image, PixelRect(10, 30, 20, 5, kDpi)), 10);
  EXPECT_EQ(CountInk(image, PixelRect(30.5, 30, 30, 10, kDpi)), 0);
  EXPECT_EQ(CountInk(image, PixelRect(10, 35.5, 20, 10, kDpi)), 0);
}

// The columns of a strip of a page picture that hold ink: first and last (-1 when none).
std::pair<int, int> InkColumns(const QImage& image, const QRect& strip) {
  int first = -1, last = -1;
  for (int x = strip.left(); x <= strip.right(); ++x) {
    if (CountInk(image, QRect(x, strip.top(), 1, strip.height())) == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST(ReportRenderTest, AShrinkingLineTooLongForItsBoxIsDrawnWholeInsideIt) {
  // The same long name in a 40 mm box, cut off and shrunk, and in a box wide enough for it.
  const QString bands = QStringLiteral(R"(
    <band type="title" height="40">
      <text left="0" top="0" width="40" height="8" padding="0">姓名：阿卜杜热合曼买买提江</text>
      <text left="0" top="10" width="40" height="8" padding="0" shrink="true">姓名：阿卜杜热合曼买买提江</text>
      <text left="0" top="20" width="150" height="8" padding="0" shrink="true">姓名：阿卜杜热合曼买买提江</text>
      <text left="0" top="30" width="40" height="8" padding="0" shrink="true">姓名：张三</text>
    </band>)");
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(bands)), Report::LoadResult::Loaded) << report.ErrorText().toStdString();
  ASSERT_EQ(report.PrepareReport(), 1);
  // The finer resolution gives about 12 pixels to the millimetre, enough to tell a line cut at the
  // edge from one that ends just inside it.
  constexpr int kFine = 300;
  const QImage image = report.PageImage(0, kFine);
  // The strips span the full 190 mm between the margins rather than the 40 mm box, so ink that
  // runs out of the box is seen too.
  const auto [cutFirst, cutLast] = InkColumns(image, PixelRect(10, 10, 190, 8, kFine));
  const auto [shrunkFirst, shrunkLast] = InkColumns(image, PixelRect(10, 20, 190, 8, kFine));
  const auto [wideFirst, wideLast] = InkColumns(image, PixelRect(10, 30, 190, 8, kFine));
  const auto [shortFirst, shortLast] = InkColumns(image, PixelRect(10, 40, 190, 8, kFine));
  const int boxRight = Pixels(50, kFine);
  // Unshrunk, the line runs to the box's edge and is cut there; shrunk, it ends inside the box.
  EXPECT_GE(cutLast, boxRight - Pixels(1, kFine));
  EXPECT_LT(shrunkLast, boxRight);
  EXPECT_GT(shrunkLast, boxRight - Pixels(4, kFine)) << "the shrunk line still fills its box";
  // In a wide box the line keeps its size: its natural length is well beyond the narrow box.
  EXPECT_GT(wideLast, Pixels(10 + 40 * 1.1, kFine));
  // All lines start at the left edge of their boxes, so shrinking must not move the first
  // character.
  EXPECT_NEAR(shrunkFirst, wideFirst, 2);
  // A line that fits is left as it is.
  EXPECT_LT(shortLast, Pixels(10 + 30, kFine));
  EXPECT_NEAR(shortFirst, wideFirst, 2);
}

TEST(ReportRenderTest, PicturesAreStretchedIntoTheirBox) {
  QTemporaryDir folder;
  QImage mark(10, 10, QImage::Format_RGB32);
  mark.fill(Qt::black);
  // The file must exist before the template is loaded, since its name is looked up in the folder
  // passed to LoadFromText.
  ASSERT_TRUE(mark.save(folder.filePath(QStringLiteral("mark.png"))));
  const QString bands = QStringLiteral(R"(
    <band type="title" height="40"><picture left="10" top="10" width="30" height="10" file="mark.png" keep-aspect="false"/>
      <picture left="50" top="10" width="30" height="10" file="mark.png"/></band>)");
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(bands), folder.path()), Report::LoadResult::Loaded);
  ASSERT_EQ(report.PrepareReport(), 1);
  const QImage image = report.PageImage(0, kDpi);
  // The box covers 20 to 50 mm by 20 to 30 mm; with keep-aspect="false" the square picture has to
  // fill it all.
  const QRect stretched = PixelRect(21, 21, 28, 8, kDpi);
  EXPECT_EQ(CountInk(image, stretched), stretched.width() * stretched.height());
  // Kept in proportion: a 10 mm square in the middle of the 30 mm box.
  const QRect square = PixelRect(71, 21, 8, 8, kDpi);
  EXPECT_EQ(CountInk(image, square), square.width() * square.height());
  // The second box starts at 60 mm and the centred square at 70 mm, so the part before it stays
  // blank.
  EXPECT_EQ(CountInk(image, PixelRect(61, 21, 8, 8, kDpi)), 0);
}

TEST(ReportRenderTest, PdfExportCarriesEveryPageWithItsText) {
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(QStringLiteral(R"(
      <band type="master-data" height="100"><text left="0" top="0" width="190" height="10">第[xh]行 [yzlr]</text></band>
      <band type="page-footer" height="10"><text left="0" top="0" width="190" height="10">页[#page]/[#pages]</text></band>)"))),
            Report::LoadResult::Loaded);
  report.SetDataSet(report_test::NumberedRows(5));
  // The page footer leaves 277 - 10 = 267 mm, room for two rows of 100 mm, so five rows take three
  // pages.
  ASSERT_EQ(report.PrepareReport(), 3);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("处方.pdf"));
  QString error;
  ASSERT_TRUE(report.ExportPdf(path, &error)) << error.toStdString();
  // Squeezed drops the blanks, which is why the texts below are compared without the space between
  // 行 and 医嘱.
  const QString text = report_test::Squeezed(report_test::PdfText(path));
  for (int row = 1; row <= 5; ++row) EXPECT_TRUE(text.contains(QStringLiteral("第%1行医嘱%1").arg(row))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("页3/3"))) << text.toStdString();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("处方.pdf")}));  // no temporary left
}

TEST(ReportRenderTest, AnEmptyReportIsNotExported) {
  Report report;
  // Without a template this prepares no pages.
  report.PrepareReport();
  QTemporaryDir folder;
  QString error;
  EXPECT_FALSE(report.ExportPdf(folder.filePath(QStringLiteral("x.pdf")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.pdf"))));
}

TEST(ReportRenderTest, PrintingTakesThePaperOfTheTemplateAndTheChosenPages) {
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(
                QStringLiteral(R"(<band type="master-data" height="100"><text left="0" top="0" width="100" height="10">行[xh]</text></band>)"),
                QStringLiteral(R"(<page paper="A5" orientation="landscape" margin="5"/>)"))),
            Report::LoadResult::Loaded);
  report.SetDataSet(report_test::NumberedRows(4));
  ASSERT_EQ(report.PrepareReport(), 4);  // one 100 mm row on each 148 mm high page
  QTemporaryDir folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
  // Page numbers count from 1 and the last one is included. The printer was given no paper size,
  // so the values read below come from the template.
  ASSERT_TRUE(report.Print(printer, 2, 3));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  // A5 on its side is 210 mm wide and 148 mm high; half a millimetre is allowed for rounding of
  // the paper size.
  EXPECT_NEAR(paper.width(), 210, 0.5);
  EXPECT_NEAR(paper.height(), 148, 0.5);
  const QString text = report_test::Squeezed(report_test::PdfText(printer.outputFileName()));
  EXPECT_EQ(text, QStringLiteral("行2行3"));
}

}  // namespace
