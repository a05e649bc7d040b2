/*
 * Follows a report from template to pages: loading by name or from text, attaching rows,
 * preparing, and showing the preview. The tests fix how the three load results differ: Loaded
 * gives pages, Missing stays silent and Damaged is reported to the user, while both failures leave
 * a report that prepares no pages. Message responders and preview interceptors stand in for
 * windows, so they are created before ShowReport is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/db/RecordSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace {

using namespace platform;
using report_test::TemplateText;
using report_test::WriteTemplateFile;

// Each row prints as one line "xh:yzlr", so the expected page text can be written out directly,
// for example "1:医嘱1" for the first numbered row.
const QString kRowBand = QStringLiteral(
    R"(<band type="master-data" height="10"><text left="0" top="0" width="190" height="10">[xh]:[yzlr]</text></band>)");

TEST(ReportEngineTest, TemplatesLoadFromTheFrxFolderOfTheProgramFolder) {
  EXPECT_EQ(ReportTemplateFolder(), QString::fromStdString(ProgramFolder()) + QStringLiteral("/frx"));
  WriteTemplateFile(QStringLiteral("W_测试单.rmf"), TemplateText(kRowBand));
  Report report;
  ASSERT_EQ(report.LoadFromFile(QStringLiteral("W_测试单.rmf")), Report::LoadResult::Loaded) << report.ErrorText().toStdString();
  EXPECT_TRUE(report.IsLoaded());
  report.SetDataSet(report_test::NumberedRows(2));
  ASSERT_EQ(report.PrepareReport(), 1);
  EXPECT_EQ(report.Prepared().PageText(0), QStringLiteral("1:医嘱1\n2:医嘱2"));
}

TEST(ReportEngineTest, AMissingTemplateShowsAnEmptyReportWithoutAMessage) {
  // Both objects record what ShowReport does, so they have to be in place before it runs.
  ScriptedMessageResponder messages;
  ReportPreviewInterceptor previews;
  Report report;
  EXPECT_EQ(report.LoadFromFile(QStringLiteral("W_没有的单.rmf")), Report::LoadResult::Missing);
  EXPECT_FALSE(report.IsLoaded());
  // Rows are supplied on purpose: without a template even a filled data set must give an empty
  // preview.
  report.SetDataSet(report_test::NumberedRows(3));
  report.ShowReport();
  ASSERT_EQ(previews.Shown().size(), 1u);
  EXPECT_TRUE(previews.Shown()[0].IsEmpty());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(ReportEngineTest, ADamagedTemplateIsReportedWithItsNameAndPlace) {
  const QString path = WriteTemplateFile(QStringLiteral("W_坏的单.rmf"), "<report version=\"1\">\n<band type=\"x\"");
  Report report;
  EXPECT_EQ(report.LoadFromFile(QStringLiteral("W_坏的单.rmf")), Report::LoadResult::Damaged);
  EXPECT_FALSE(report.IsLoaded());
  EXPECT_TRUE(report.ErrorText().contains(path)) << report.ErrorText().toStdString();
  EXPECT_TRUE(report.ErrorText().contains(QStringLiteral("line 2"))) << report.ErrorText().toStdString();
  EXPECT_EQ(report.PrepareReport(), 0);

  // Shown, the damaged template is reported once, then the preview opens empty.
  ScriptedMessageResponder messages;
  ReportPreviewInterceptor previews;
  // The responder was created after the load, so the single message counted below comes from
  // ShowReport and not from LoadFromFile.
  report.ShowReport();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("报表模板有误")));
  EXPECT_TRUE(messages.Last().text.contains(path));
  ASSERT_EQ(previews.Shown().size(), 1u);
  EXPECT_TRUE(previews.Shown()[0].IsEmpty());
}

TEST(ReportEngineTest, ALoadFailureDropsTheTemplateLoadedBefore) {
  WriteTemplateFile(QStringLiteral("good.rmf"), TemplateText(kRowBand));
  Report report;
  ASSERT_EQ(report.LoadFromFile(QStringLiteral("good.rmf")), Report::LoadResult::Loaded);
  // A failed load must not keep the earlier template, or the next print would use the wrong form
  // without notice.
  EXPECT_EQ(report.LoadFromFile(QStringLiteral("gone.rmf")), Report::LoadResult::Missing);
  EXPECT_EQ(report.PrepareReport(), 0);
}

TEST(ReportEngineTest, NamesThatLeaveTheTemplateFolderAreNotLoaded) {
  // A good template one folder up must not be reachable through the name.
  QFile outside(QString::fromStdString(ProgramFolder()) + QStringLiteral("/outside.rmf"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write(TemplateText(kRowBand));
  outside.close();
  // Covers the parent folder with either slash, an absolute path, a drive letter and an empty
  // name. All give Missing, the same result as a file that is not there, and not Damaged.
  for (const QString& name : {QStringLiteral("../outside.rmf"), QStringLiteral("..\\outside.rmf"), outside.fileName(),
                             QStringLiteral("C:\\outside.rmf"), QString()}) {
    Report report;
    EXPECT_EQ(report.LoadFromFile(name), Report::LoadResult::Missing) << name.toStdString();
    EXPECT_FALSE(report.IsLoaded());
  }
  QDir(ReportTemplateFolder()).mkpath(QStringLiteral("sub"));
  WriteTemplateFile(QStringLiteral("sub/inner.rmf"), TemplateText(kRowBand));
  Report report;
  // Subfolders are allowed, and a backslash in the name works as a separator: this finds the file
  // written as "sub/inner.rmf".
  EXPECT_EQ(report.LoadFromFile(QStringLiteral("sub\\inner.rmf")), Report::LoadResult::Loaded);
}

TEST(ReportEngineTest, TheDataSetComesFromARecordSet) {
  RecordSet records;
  // The columns are in capitals while the template and the lookups below use small letters, so
  // names must match without regard to case. The null in the second row is there for the empty
  // value checked later.
  records.Reset({QStringLiteral("XH"), QStringLiteral("YZLR")},
                {{1, QStringLiteral("阿莫西林")}, {2, QVariant()}});
  const ReportDataSet data = ReportDataSet::FromRecordSet(records);
  EXPECT_EQ(data.RowCount(), 2);
  EXPECT_EQ(data.Value(0, QStringLiteral("yzlr")).toString(), QStringLiteral("阿莫西林"));
  EXPECT_TRUE(data.Value(1, QStringLiteral("yzlr")).isNull());
  // An unknown column, or a row past the end such as 5 of 2, gives an invalid QVariant instead of
  // an error.
  EXPECT_FALSE(data.Value(0, QStringLiteral("nothing")).isValid());
  EXPECT_FALSE(data.Value(5, QStringLiteral("xh")).isValid());

  Report report;
  ASSERT_EQ(report.LoadFromText(TemplateText(kRowBand)), Report::LoadResult::Loaded);
  report.SetDataSet(data);
  ASSERT_EQ(report.PrepareReport(), 1);
  // The null value prints as nothing, and the literal colon before it stays.
  EXPECT_EQ(report.Prepared().PageText(0), QStringLiteral("1:阿莫西林\n2:"));
}

}  // namespace
