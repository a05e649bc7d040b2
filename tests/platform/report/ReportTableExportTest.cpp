/*
 * Tests the export of prepared pages to CSV: texts at the same height on a page become one row,
 * ordered from left to right, and pages follow one another. Table lays out a two-column report and
 * CsvText turns its pages into text, so a test compares rows of values with the finished file
 * content. The preview's own export is tested against the same bytes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTableExport.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::TemplateText;

// A header row and one row per data row, cells in reverse template order to show they are sorted by place.
PreparedReport Table(const std::vector<std::vector<QVariant>>& rows, double rowHeight = 10) {
  // The page count is not checked here because it depends on rowHeight: at 200 mm, each row needs
  // a page of its own. The pages are returned by value and outlive this Report.
  Report report;
  EXPECT_EQ(report.LoadFromText(TemplateText(QStringLiteral(R"(
      <band type="column-header" height="10">
        <text left="50" top="0" width="50" height="10">内容</text>
        <text left="0" top="0" width="50" height="10">序号</text>
      </band>
      <band type="master-data" height="%1">
        <text left="50" top="0" width="50" height="10">[b]</text>
        <text left="0" top="0" width="50" height="10">[a]</text>
      </band>)").arg(rowHeight))),
            Report::LoadResult::Loaded);
  report.SetDataSet(ReportDataSet({QStringLiteral("a"), QStringLiteral("b")}, rows));
  report.PrepareReport();
  return report.Prepared();
}

QString CsvText(const PreparedReport& report) {
  const QByteArray bytes = PreparedReportToCsv(report);
  // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding. It is checked here and then removed, so the tests compare only the content.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  return QString::fromUtf8(bytes.mid(3));
}

TEST(ReportTableExportTest, TextsOfOneHeightFormARowFromLeftToRight) {
  EXPECT_EQ(CsvText(Table({{1, QStringLiteral("青霉素")}, {2, QStringLiteral("头孢")}})),
            QStringLiteral("序号,内容\r\n1,青霉素\r\n2,头孢\r\n"));
}

TEST(ReportTableExportTest, CellsAreQuotedAndFormulasDisarmed) {
  // Commas, quotes and line breaks put a cell in quotes, with inner quotes doubled. A leading =,
  // @, + or - gets an apostrophe so that a spreadsheet reads text, except when the cell is a
  // number such as -1.5. The apostrophe goes inside the quotes: -x,y becomes "'-x,y".
  struct Case {
    const char16_t* value;
    const char16_t* cell;
  } cases[] = {
      {u"a,b", u"\"a,b\""},        {u"说\"明\"", u"\"说\"\"明\"\"\""}, {u"=SUM(A1)", u"'=SUM(A1)"},
      {u"@cmd", u"'@cmd"},         {u"+x", u"'+x"},                     {u"-1.5", u"-1.5"},
      {u"-x,y", u"\"'-x,y\""},     {u"两行\n文字", u"\"两行\n文字\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvText(Table({{1, QString::fromUtf16(c.value)}})),
              QStringLiteral("序号,内容\r\n1,%1\r\n").arg(QString::fromUtf16(c.cell)))
        << QString::fromUtf16(c.value).toStdString();
  }
}

TEST(ReportTableExportTest, PagesFollowOneAnother) {
  const PreparedReport report = Table({{1, QStringLiteral("甲")}, {2, QStringLiteral("乙")}}, 200);
  ASSERT_EQ(report.PageCount(), 2);
  // The column header is printed on both pages, so its row appears twice in the file.
  EXPECT_EQ(CsvText(report), QStringLiteral("序号,内容\r\n1,甲\r\n序号,内容\r\n2,乙\r\n"));
}

TEST(ReportTableExportTest, ThePreviewExportsThroughItsChooserAndReportsFailures) {
  QTemporaryDir folder;
  ReportPreview preview(Table({{1, QStringLiteral("甲")}}));
  const QString path = folder.filePath(QStringLiteral("表.csv"));
  preview.SetTablePathChooser([&] { return path; });
  preview.ExportTableAction()->trigger();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), PreparedReportToCsv(preview.Report()));

  // Must be in place before the export fails, as it takes the message the preview would show and
  // keeps it for the checks.
  ScriptedMessageResponder messages;
  // The folder in this path does not exist, so the file cannot be written.
  preview.SetTablePathChooser([&] { return folder.filePath(QStringLiteral("没有的目录/表.csv")); });
  EXPECT_FALSE(preview.ExportTable());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("导出表格失败")));
}

TEST(ReportTableExportTest, AnEmptyReportIsNotExported) {
  QTemporaryDir folder;
  QString error;
  EXPECT_FALSE(ExportPreparedReportToCsv(PreparedReport(), folder.filePath(QStringLiteral("x.csv")), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
