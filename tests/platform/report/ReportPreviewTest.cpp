/*
 * Exercises the preview window by triggering its actions and setting its boxes, then reading the
 * current page, the picture shown and the files written. ThreePages supplies finished pages, which
 * the window takes at construction. Choosers set on the preview answer in place of file and
 * printer dialogs, so they have to be set before the action that asks them. Pages count from 0 in
 * CurrentPage and from 1 in the page box and the print range.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::TemplateText;

// Three rows of 150 mm: one page each on A4.
PreparedReport ThreePages() {
  // Two rows would need 300 mm and A4 leaves 277 mm, hence one row a page. The pages are returned
  // by value and used after this Report is gone.
  Report report;
  EXPECT_EQ(report.LoadFromText(TemplateText(QStringLiteral(
                R"(<band type="master-data" height="150"><text left="0" top="0" width="100" height="10" size="20">[yzlr]</text></band>)"))),
            Report::LoadResult::Loaded);
  report.SetDataSet(report_test::NumberedRows(3));
  EXPECT_EQ(report.PrepareReport(), 3);
  return report.Prepared();
}

TEST(ReportPreviewTest, TurnsPagesWithTheButtonsAndThePageBox) {
  ReportPreview preview(ThreePages());
  preview.show();
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("测试报表"));
  EXPECT_EQ(preview.CurrentPage(), 0);
  // The actions at either end are switched off rather than left to do nothing: back on the first
  // page, forward on the last.
  EXPECT_FALSE(preview.PreviousPageAction()->isEnabled());
  preview.NextPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(preview.PageBox()->value(), 2);
  preview.LastPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_FALSE(preview.NextPageAction()->isEnabled());
  // The page box works in both directions: it follows the page, and a value set in it turns the
  // page.
  preview.PageBox()->setValue(1);
  EXPECT_EQ(preview.CurrentPage(), 0);
  // A page number past the end is held at the last page, index 2.
  preview.SetCurrentPage(99);
  EXPECT_EQ(preview.CurrentPage(), 2);
  preview.FirstPageAction()->trigger();
  EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST(ReportPreviewTest, ShowsThePageAsPrintedAtTheChosenZoom) {
  const PreparedReport pages = ThreePages();
  ReportPreview preview(pages);
  preview.show();
  const QSize actual = preview.PageView()->pixmap().size();
  EXPECT_EQ(actual, QSize(report_test::Pixels(210, 96), report_test::Pixels(297, 96)));
  // Images in different formats do not compare equal, and the trip through a pixmap may change the
  // format, so the picture is converted before the comparison.
  EXPECT_EQ(preview.PageView()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            RenderPreparedPage(pages, 0, 96));
  preview.ZoomBox()->setCurrentIndex(0);  // 50%
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.5);
  // One pixel of play is allowed because halving the width may round either way.
  EXPECT_NEAR(preview.PageView()->pixmap().width(), actual.width() / 2, 1);
  preview.resize(800, 600);
  // This zoom depends on the size of the window, which is why the window is resized first.
  preview.ZoomBox()->setCurrentIndex(6);  // the whole page
  EXPECT_LE(preview.PageView()->pixmap().height(), 600);
  preview.SetZoom(100);
  // The zoom is held at its upper limit, so 100 becomes 4.0.
  EXPECT_DOUBLE_EQ(preview.Zoom(), 4.0);
}

TEST(ReportPreviewTest, FindsTextOnTheFollowingPages) {
  ReportPreview preview(ThreePages());
  preview.FindBox()->setText(QStringLiteral("医嘱3"));
  // Setting the text does not start a search, so the signal of the Return key is sent by hand.
  emit preview.FindBox()->returnPressed();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_TRUE(preview.FindText(QStringLiteral("医嘱1")));  // searching goes round to the first page
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_FALSE(preview.FindText(QStringLiteral("没有")));
  // A search without a result leaves the page where it was.
  EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST(ReportPreviewTest, PrintsAndExportsThroughTheChoosers) {
  QTemporaryDir folder;
  ReportPreview preview(ThreePages());
  const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
  preview.SetPrinterChooser([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // The range set here must be honoured by the preview: of three pages only 2 and 3 are printed,
    // both ends included.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    return true;
  });
  preview.PrintAction()->trigger();
  EXPECT_EQ(report_test::Squeezed(report_test::PdfText(printed)), QStringLiteral("医嘱2医嘱3"));

  const QString exported = folder.filePath(QStringLiteral("exported.pdf"));
  preview.SetPdfPathChooser([&] { return exported; });
  preview.ExportPdfAction()->trigger();
  EXPECT_EQ(report_test::Squeezed(report_test::PdfText(exported)), QStringLiteral("医嘱1医嘱2医嘱3"));

  // A chooser that returns false stands for a closed dialog, and PrintReport passes that on as
  // false.
  preview.SetPrinterChooser([](QPrinter&) { return false; });  // cancelled
  EXPECT_FALSE(preview.PrintReport());
}

TEST(ReportPreviewTest, AFileNameWithoutExtensionTakesTheChosenType) {
  QTemporaryDir folder;
  ReportPreview preview(ThreePages());
  preview.SetPdfPathChooser([&] { return folder.filePath(QStringLiteral("orders2")); });
  ASSERT_TRUE(preview.ExportPdf());
  EXPECT_EQ(report_test::Squeezed(report_test::PdfText(folder.filePath(QStringLiteral("orders2.pdf")))),
            QStringLiteral("医嘱1医嘱2医嘱3"));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("orders2"))));
  // The same bare name now gives a .csv file, because the extension follows the kind of export.
  preview.SetTablePathChooser([&] { return folder.filePath(QStringLiteral("orders2")); });
  ASSERT_TRUE(preview.ExportTable());
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("orders2.csv"))));
  // A name that already ends in .pdf is not extended, even with another dot in it.
  preview.SetPdfPathChooser([&] { return folder.filePath(QStringLiteral("sheet.v1.pdf")); });  // kept as given
  ASSERT_TRUE(preview.ExportPdf());
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("sheet.v1.pdf"))));
}

TEST(ReportPreviewTest, AnEmptyReportShowsNoPageAndOffersNothingToPrint) {
  // The braces are needed: with round brackets this line would declare a function named preview.
  ReportPreview preview{PreparedReport()};
  preview.show();
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("打印预览"));
  EXPECT_TRUE(preview.PageView()->pixmap().isNull());
  EXPECT_FALSE(preview.PrintAction()->isEnabled());
  EXPECT_FALSE(preview.ExportPdfAction()->isEnabled());
  EXPECT_FALSE(preview.NextPageAction()->isEnabled());
  EXPECT_EQ(preview.PageBox()->value(), 0);
}

TEST(ReportPreviewTest, RunHandsTheWindowToTheInterceptor) {
  int pageSeen = -1;
  // The interceptor is never handed to the preview, so creating it is what puts it in place, and
  // it must exist before Run is called.
  ReportPreviewInterceptor interceptor([&](ReportPreview& preview) {
    preview.LastPageAction()->trigger();
    pageSeen = preview.CurrentPage();
  });
  ReportPreview preview(ThreePages());
  preview.Run();
  EXPECT_EQ(pageSeen, 2);
  ASSERT_EQ(interceptor.Shown().size(), 1u);
  EXPECT_EQ(interceptor.Shown()[0].PageCount(), 3);
}

}  // namespace
