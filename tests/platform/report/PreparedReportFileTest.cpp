/*
 * Takes a prepared report through its XML form and back, and checks that nothing visible changes
 * and that damaged input is refused with a message. ThreePages builds the sample that most tests
 * start from; they save or serialize it, sometimes alter the bytes, then open the result into a
 * fresh PreparedReport. The last test drives the same path through the preview window, with path
 * choosers and a message responder taking the place of dialogs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/report/PreparedReportFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::TemplateText;

// Five tall rows spread over three pages. Frame, wrapped text, line and page footer put different
// kinds of object in the file, and the tests below rely on the page count of 3.
PreparedReport ThreePages() {
  Report report;
  // A bare "&" or "<x>" would break the template's XML, so they are replaced by entities before
  // loading; the prepared text holds the plain characters again.
  EXPECT_EQ(report.LoadFromText(TemplateText(QStringLiteral(R"(
      <band type="master-data" height="120" stretch="true">
        <text left="0" top="0" width="60" height="10" frame="all" wrap="true">[yzlr] & 说明 <x></text>
        <line x1="0" y1="12" x2="100" y2="12"/>
      </band>
      <band type="page-footer" height="10"><text left="0" top="0" width="100" height="10">第[#page]页</text></band>)")
                                                     .replace(QStringLiteral("& 说明 <x>"), QStringLiteral("&amp; 说明 &lt;x&gt;")))),
            Report::LoadResult::Loaded);
  report.SetDataSet(report_test::NumberedRows(5));
  EXPECT_EQ(report.PrepareReport(), 3);
  return report.Prepared();
}

TEST(PreparedReportFileTest, ASavedReportOpensAsItWasPrepared) {
  const PreparedReport prepared = ThreePages();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("医嘱.vrp"));
  QString error;
  ASSERT_TRUE(SavePreparedReport(prepared, path, &error)) << error.toStdString();
  PreparedReport opened;
  ASSERT_TRUE(OpenPreparedReport(path, &opened, &error)) << error.toStdString();
  ASSERT_EQ(opened.PageCount(), 3);
  EXPECT_EQ(opened.Title(), prepared.Title());
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(opened.PageText(page), prepared.PageText(page));
    // Comparing the drawn pages catches lost frames, lines or positions, which the page text would
    // not show.
    EXPECT_EQ(RenderPreparedPage(opened, page, 60), RenderPreparedPage(prepared, page, 60)) << page;
  }
  // The special characters must be escaped on saving and restored on opening, neither dropped nor
  // escaped twice.
  EXPECT_TRUE(opened.PageText(0).contains(QStringLiteral("医嘱1 & 说明 <x>")));
}

TEST(PreparedReportFileTest, TextsThatXmlCannotCarryAreReplaced) {
  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(QStringLiteral(
                R"(<band type="title" height="10"><text left="0" top="0" width="100" height="10">[v]</text></band>)"))),
            Report::LoadResult::Loaded);
  // The literal is split because "\x01b" would be read as one longer hex escape. U+0001 is not
  // allowed in XML 1.0, so the file carries U+FFFD in its place and the "b" after it survives.
  report.SetValueCallback([](const QString&) -> std::optional<QVariant> { return QStringLiteral("a\x01" "b"); });
  ASSERT_EQ(report.PrepareReport(), 1);
  PreparedReport opened;
  QString error;
  ASSERT_TRUE(PreparedReportFromXml(PreparedReportToXml(report.Prepared()), QString(), &opened, &error)) << error.toStdString();
  EXPECT_EQ(opened.PageText(0), QStringLiteral("a\uFFFDb"));
}

TEST(PreparedReportFileTest, DamagedFilesFailWithAClearMessage) {
  const QByteArray good = PreparedReportToXml(ThreePages());
  QByteArray badObject = good;
  // Points at an object number far beyond those in the template, while the XML stays well formed;
  // only a range check on the number can find it.
  badObject.replace("object=\"0\"", "object=\"99\"");
  QByteArray badPosition = good;
  badPosition.replace("left=\"100\"", "left=\"x\"");
  QByteArray badTemplate = good;
  badTemplate.replace("band type=", "band kind=");
  struct Case {
    QByteArray bytes;
    const char* expected;
  } cases[] = {
      {"", "line 1"},
      {"<other/>", "<prepared-report>"},
      {"<prepared-report version=\"2\"/>", "version 1"},
      {"<prepared-report version=\"1\"><page/></prepared-report>", "<template>"},
      {badObject, "\"object\""},
      {badPosition, "\"left\""},
      {badTemplate, "its template is damaged"},
      {good.left(good.size() / 2), "line"},
      {good + "<x/>", "line"},
  };
  // Each message must contain the part that identifies the fault: the element or attribute
  // concerned, or a line for broken XML such as the half file and the one with a second root
  // element. Checking only that part leaves the rest of the wording free.
  for (const Case& c : cases) {
    PreparedReport opened;
    QString error;
    EXPECT_FALSE(PreparedReportFromXml(c.bytes, QString(), &opened, &error)) << c.expected;
    EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.expected << " → " << error.toStdString();
  }
}

TEST(PreparedReportFileTest, FuzzedFilesAreOpenedOrRefused) {
  const QByteArray good = PreparedReportToXml(ThreePages());
  // The fixed seed makes every run produce the same damaged files, so a failure can be repeated.
  QRandomGenerator random(77);
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    QByteArray bytes = good;
    // Makes one to four edits, each overwriting a byte or cutting out up to 30. The loop stops
    // once nothing is left, since there would be no position to choose.
    for (int e = 1 + random.bounded(4); e > 0 && !bytes.isEmpty(); --e) {
      const int at = random.bounded(static_cast<int>(bytes.size()));
      if (random.bounded(2) == 0) {
        bytes[at] = static_cast<char>(random.bounded(256));
      } else {
        // QByteArray::remove cuts off at the end of the array, so a length running past it is
        // allowed.
        bytes.remove(at, 1 + random.bounded(30));
      }
    }
    PreparedReport opened;
    QString error;
    if (!PreparedReportFromXml(bytes, QString(), &opened, &error)) {
      ++refused;
      EXPECT_FALSE(error.isEmpty());
    } else {
      // Some edits leave a readable file. Drawing all its pages checks that whatever the opener
      // accepts can also be rendered.
      for (int page = 0; page < opened.PageCount(); ++page) RenderPreparedPage(opened, page, 10);
    }
  }
  // Makes sure that the edits really do damage: at least 501 of the 1500 files must be refused.
  EXPECT_GT(refused, 500);
}

TEST(PreparedReportFileTest, ThePreviewSavesAndOpensThroughItsChoosers) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("saved.vrp"));
  {
    // This preview is gone before the next one opens the file, so the pages can only come from
    // disk.
    ReportPreview preview(ThreePages());
    preview.SetSavePathChooser([&] { return path; });
    preview.SaveAction()->trigger();
  }
  ReportPreview preview{PreparedReport()};
  // A report without pages offers nothing to save, so the action starts disabled.
  EXPECT_FALSE(preview.SaveAction()->isEnabled());
  preview.SetOpenPathChooser([&] { return path; });
  preview.OpenAction()->trigger();
  EXPECT_EQ(preview.Report().PageCount(), 3);
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("测试报表"));
  EXPECT_FALSE(preview.PageView()->pixmap().isNull());

  // Must exist before the failing open below, so that the message is recorded here for the checks.
  ScriptedMessageResponder messages;
  QFile damaged(folder.filePath(QStringLiteral("damaged.vrp")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The root element is never closed, so the file is refused as damaged.
  damaged.write("<prepared-report version=\"1\">");
  damaged.close();
  preview.SetOpenPathChooser([&] { return damaged.fileName(); });
  EXPECT_FALSE(preview.OpenPrepared());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("打开报表失败")));
  EXPECT_EQ(preview.Report().PageCount(), 3);  // the report shown stays
}

}  // namespace
