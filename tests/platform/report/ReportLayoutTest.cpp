/*
 * Drives the page layout of a report: template text and rows go in, PrepareReport breaks them into
 * pages, and the tests read back the placed items and their texts. Tests that need a template
 * start from LoadedReport and then set their data, which must happen before PrepareReport because
 * the pages are made in that call. Positions are in tenths of a millimetre from the corner of the
 * paper, so a 10 mm margin appears as 100. RowTexts and ItemWithText find items on a page by what
 * they say.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::NumberedRows;
using report_test::TemplateText;

// Header 20 mm, column header 10 mm, rows of 10 mm, column footer 5 mm, page footer 10 mm on A4 with 10 mm
// margins: 297 - 20 - 20 - 10 - 5 - 10 = 232 mm leave room for 23 rows a page.
const QString kListBands = QStringLiteral(R"(
  <band type="page-header" height="20"><text left="0" top="0" width="190" height="10" align="center">[yymc]医嘱单 [xm]</text></band>
  <band type="column-header" height="10"><text left="0" top="0" width="190" height="10">序号 内容</text></band>
  <band type="master-data" height="10"><text left="0" top="0" width="190" height="10">[xh]:[yzlr]</text></band>
  <band type="column-footer" height="5"><line x1="0" y1="0" x2="190" y2="0"/></band>
  <band type="page-footer" height="10"><text left="0" top="0" width="190" height="10">第[#page]页 共[#pages]页</text></band>
)");

// The check is an EXPECT because an ASSERT returns without a value and does not compile in a
// function that returns a Report. The preparation time is fixed so that [#date] and [#time] give
// the same text on every run.
Report LoadedReport(const QString& bands, const QString& page = QStringLiteral(R"(<page paper="A4" margin="10"/>)")) {
  Report report;
  EXPECT_EQ(report.LoadFromText(TemplateText(bands, page)), Report::LoadResult::Loaded) << report.ErrorText().toStdString();
  report.SetPreparedAt(QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0)));
  return report;
}

// The texts of a page's data rows, in order ("1:医嘱1" …).
QStringList RowTexts(const PreparedReport& prepared, int page) {
  QStringList rows;
  for (const PreparedItem& item : prepared.Page(page).items) {
    // The colon marks a data row. The headers and footers of the templates used with this function
    // print none, and a row added to fill the page has no text, so both are left out.
    if (item.text.contains(u':')) rows << item.text;
  }
  return rows;
}

// Gives the first item whose whole text matches, or null when the page has none. The pointer leads
// into the item list of the report passed in, so it must not be used after that report is gone or
// prepared again.
const PreparedItem* ItemWithText(const PreparedReport& prepared, int page, const QString& text) {
  for (const PreparedItem& item : prepared.Page(page).items) {
    if (item.text == text) return &item;
  }
  return nullptr;
}

TEST(ReportLayoutTest, RowsFlowOverPagesInOrder) {
  struct Case {
    int rows;
    // The length of the list is the expected page count. No rows still give one page, 24 rows are
    // one too many for the first page, and 50 rows fill two pages and leave 50 - 46 = 4.
    std::vector<int> rowsPerPage;
  } cases[] = {{0, {0}}, {1, {1}}, {23, {23}}, {24, {23, 1}}, {50, {23, 23, 4}}};
  for (const Case& c : cases) {
    Report report = LoadedReport(kListBands);
    report.SetDataSet(NumberedRows(c.rows));
    // A wrong page count ends the test here, because the loop below uses the page number as an
    // index into rowsPerPage.
    ASSERT_EQ(report.PrepareReport(), static_cast<int>(c.rowsPerPage.size())) << c.rows << " rows";
    int next = 1;
    for (int page = 0; page < report.PageCount(); ++page) {
      const QStringList rows = RowTexts(report.Prepared(), page);
      ASSERT_EQ(rows.size(), c.rowsPerPage[static_cast<size_t>(page)]) << c.rows << " rows, page " << page + 1;
      // The counter runs on across pages, so a row lost, doubled or swapped at a page break shows
      // up as a wrong number. Both places of %1 take the same value: the first row of page two
      // must read 24:医嘱24.
      for (const QString& row : rows) EXPECT_EQ(row, QStringLiteral("%1:医嘱%1").arg(next++));
      const QString footer = QStringLiteral("第%1页 共%2页").arg(page + 1).arg(report.PageCount());
      const PreparedItem* footerItem = ItemWithText(report.Prepared(), page, footer);
      ASSERT_NE(footerItem, nullptr) << footer.toStdString();
      EXPECT_EQ(footerItem->box.top, 2970 - 100 - 100);  // at the bottom margin
    }
    EXPECT_EQ(next, c.rows + 1);
  }
}

TEST(ReportLayoutTest, BandsArePlacedOneBelowTheOther) {
  Report report = LoadedReport(kListBands);
  report.SetDataSet(NumberedRows(2));
  ASSERT_EQ(report.PrepareReport(), 1);
  const PreparedReport& prepared = report.Prepared();
  // The margin (100) and the page header (200) put the column header at 300, and each 10 mm band
  // below adds 100. The right edge is the left margin plus the 190 mm width: 100 + 1900 = 2000.
  EXPECT_EQ(ItemWithText(prepared, 0, QStringLiteral("序号 内容"))->box, Rect(100, 300, 2000, 400));
  EXPECT_EQ(ItemWithText(prepared, 0, QStringLiteral("1:医嘱1"))->box, Rect(100, 400, 2000, 500));
  EXPECT_EQ(ItemWithText(prepared, 0, QStringLiteral("2:医嘱2"))->box, Rect(100, 500, 2000, 600));
  const PreparedItem* footerLine = nullptr;
  for (const PreparedItem& item : prepared.Page(0).items) {
    // The column footer has no text to search for, so it is found by its kind; it is the only line
    // in kListBands.
    if (item.source->kind == ObjectKind::Line) footerLine = &item;
  }
  ASSERT_NE(footerLine, nullptr);
  EXPECT_EQ(footerLine->box, Rect(100, 600, 2000, 600));  // the column footer right under the last row
}

TEST(ReportLayoutTest, RowsPerPageAndEmptyRowsFillThePage) {
  // Rows of 8 mm would fit far more than four times on the page, so it is rows-per-page that
  // breaks the six rows into 4 and 2.
  const QString bands = QStringLiteral(R"(
    <band type="master-data" height="8" rows-per-page="4" fill-empty-rows="true">
      <text left="0" top="0" width="100" height="8" frame="all">[xh]:[yzlr]</text>
    </band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(NumberedRows(6));
  ASSERT_EQ(report.PrepareReport(), 2);
  EXPECT_EQ(RowTexts(report.Prepared(), 0).size(), 4);
  EXPECT_EQ(RowTexts(report.Prepared(), 1), QStringList({QStringLiteral("5:医嘱5"), QStringLiteral("6:医嘱6")}));
  // The second page is filled up with two framed rows without text.
  const auto& items = report.Prepared().Page(1).items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[2].text.isEmpty());
  // The fourth row starts below three rows of 80: 100 + 3 * 80 = 340. Filling rows therefore take
  // the same places as real ones.
  EXPECT_EQ(items[3].box, Rect(100, 340, 1100, 420));
}

TEST(ReportLayoutTest, VariablesAnswerFirstThenColumnsThenNothing) {
  Report report = LoadedReport(kListBands);
  // The column is named XM while the template asks for [xm], and xh is offered both here and by
  // the callback, so one row covers both the case rule and the order of the sources.
  report.SetDataSet(ReportDataSet({QStringLiteral("XM"), QStringLiteral("xh"), QStringLiteral("yzlr")},
                                  {{QStringLiteral("李四"), 1, QStringLiteral("青霉素")}}));
  QStringList asked;
  // An empty optional means the name is not known here, and the search goes on to the columns. The
  // names are recorded to show which ones reach the callback at all.
  report.SetValueCallback([&asked](const QString& name) -> std::optional<QVariant> {
    asked << name;
    if (name == u"yymc") return QStringLiteral("人民医院");
    if (name == u"xh") return QStringLiteral("甲");
    return std::nullopt;
  });
  ASSERT_EQ(report.PrepareReport(), 1);
  const QString text = report.Prepared().PageText(0);
  EXPECT_TRUE(text.contains(QStringLiteral("人民医院医嘱单 李四"))) << text.toStdString();  // column found whatever its case
  EXPECT_TRUE(text.contains(QStringLiteral("甲:青霉素"))) << text.toStdString();         // the variable wins over the column
  EXPECT_TRUE(asked.contains(QStringLiteral("yymc")));
  EXPECT_TRUE(asked.contains(QStringLiteral("xm")));
  EXPECT_FALSE(asked.contains(QStringLiteral("#page")));  // built-in names are the engine's own
}

TEST(ReportLayoutTest, BuiltInValues) {
  const QString bands = QStringLiteral(R"(
    <band type="title" height="10"><text left="0" top="0" width="190" height="10">[#title] [#date:yyyy年M月d日] [#time] [#rows]行</text></band>
    <band type="master-data" height="10"><text left="0" top="0" width="190" height="10">行[#row]</text></band>
    <band type="summary" height="10"><text left="0" top="0" width="190" height="10">末行[#row]</text></band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(NumberedRows(2));
  ASSERT_EQ(report.PrepareReport(), 1);
  // PageText puts each text on its own line. In the summary, [#row] still holds the number of the
  // last row printed, here 2.
  EXPECT_EQ(report.Prepared().PageText(0),
            QStringLiteral("测试报表 2024年5月17日 09:30:00 2行\n行1\n行2\n末行2"));
}

TEST(ReportLayoutTest, PageHeaderAndFooterCanSkipTheFirstPage) {
  const QString bands = QStringLiteral(R"(
    <band type="title" height="10"><text left="0" top="0" width="190" height="10">标题</text></band>
    <band type="page-header" height="10" first-page="false"><text left="0" top="0" width="190" height="10">续页</text></band>
    <band type="master-data" height="100"><text left="0" top="0" width="190" height="10">[xh]:</text></band>
    <band type="page-footer" height="10" first-page="false"><text left="0" top="0" width="190" height="10">页脚</text></band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(NumberedRows(3));
  // The title (10 mm) and two rows (200 mm) leave 67 mm of the 277 mm between the margins, too
  // little for a third row, which opens page two.
  ASSERT_EQ(report.PrepareReport(), 2);
  EXPECT_EQ(report.Prepared().PageText(0), QStringLiteral("标题\n1:\n2:"));
  EXPECT_EQ(report.Prepared().PageText(1), QStringLiteral("续页\n3:\n页脚"));
}

TEST(ReportLayoutTest, SummaryMovesToANewPageWhenItDoesNotFit) {
  const QString bands = QStringLiteral(R"(
    <band type="column-header" height="10"><text left="0" top="0" width="190" height="10">表头</text></band>
    <band type="master-data" height="100"><text left="0" top="0" width="190" height="10">[xh]:</text></band>
    <band type="summary" height="90"><text left="0" top="0" width="190" height="10">合计[#rows]</text></band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(NumberedRows(2));
  // After the column header and two rows, 277 - 210 = 67 mm remain, less than the 90 mm of the
  // summary.
  ASSERT_EQ(report.PrepareReport(), 2);
  EXPECT_EQ(report.Prepared().PageText(1), QStringLiteral("合计2"));  // no column header on the summary's page
  EXPECT_EQ(report.Prepared().Page(1).items.at(0).box.top, 100);
}

TEST(ReportLayoutTest, StretchingBandsGrowWithWrappedText) {
  const QString bands = QStringLiteral(R"(
    <band type="master-data" height="8" stretch="true">
      <text left="0" top="0" width="30" height="8" wrap="true" frame="all">[yzlr]</text>
      <text left="30" top="0" width="20" height="8" frame="all">[xh]</text>
      <text left="50" top="0" width="20" height="4">上</text>
      <line x1="70" y1="0" x2="70" y2="8"/>
    </band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(ReportDataSet({QStringLiteral("xh"), QStringLiteral("yzlr")},
                                  {{1, QStringLiteral("短")},
                                   {2, QStringLiteral("很长的医嘱内容需要折成好几行才能在这一格里写完整")}}));
  ASSERT_EQ(report.PrepareReport(), 1);
  const auto& items = report.Prepared().Page(0).items;
  // Each row yields four items in template order: 0 to 3 belong to the short text, 4 to 7 to the
  // long one.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].box.Height(), 80);  // a short text keeps the band's height
  const int grown = items[4].box.Height();
  // The long text has 24 characters of about 3.7 mm each, some 89 mm in all, which cannot fit on
  // two lines of a 30 mm box.
  EXPECT_GT(grown, 160);                  // at least three lines of 10.5 point text
  EXPECT_EQ(items[4].box.top, 180);       // the second row starts below the first
  EXPECT_EQ(items[5].box.Height(), grown);     // the neighbour reaching the bottom grows with it
  EXPECT_EQ(items[6].box.Height(), 40);        // one that does not reach the bottom keeps its height
  EXPECT_EQ(items[7].box.bottom - items[7].box.top, grown);  // the line's end on the bottom moves down
}

TEST(ReportLayoutTest, ABandTallerThanThePageStandsAloneOnEachPage) {
  const QString bands = QStringLiteral(R"(
    <band type="master-data" height="280"><text left="0" top="0" width="190" height="10">[xh]:</text></band>)");
  Report report = LoadedReport(bands);
  report.SetDataSet(NumberedRows(3));
  // A row of 280 mm exceeds the 277 mm between the margins. It must still be placed on an empty
  // page, or the layout would go on opening pages without end.
  EXPECT_EQ(report.PrepareReport(), 3);
}

TEST(ReportLayoutTest, NoTemplateGivesNoPages) {
  Report report;
  report.SetDataSet(NumberedRows(5));
  EXPECT_EQ(report.PrepareReport(), 0);
  EXPECT_TRUE(report.Prepared().IsEmpty());
  // Asking for a page that does not exist gives a null image.
  EXPECT_TRUE(report.PageImage(0).isNull());
}

}  // namespace
