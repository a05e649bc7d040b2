// The revision list, the keyword list and the plug-in chooser, filled and answered as a user would.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/text/Cp936.h"
#include "structured/control/ListWindows.h"
#include "structured/control/PluginChooser.h"

namespace structured::test {
namespace {

// Fills the revision list, the keyword list and the plug-in chooser with ready-made records, then
// reads their widgets and what accept() hands over. Records are split into columns or into
// initials and keyword. A refused OK shows as a result() other than Accepted, because the dialog
// has not finished. Chinese text goes in as CP936 bytes and is compared as Unicode once it is on a
// widget.
struct SplitCase {
  const char* record;
  std::vector<std::string> columns;
};

TEST(RevisionList, RecordsFillTheSixColumns) {
  // The text after the last semicolon of a short record goes to the sixth column, and the columns
  // between stay blank: "3(1);2;Li" puts Li last, not third. Extra semicolons stay inside the
  // sixth column.
  const SplitCase cases[] = {
      {"3(1);2;Li;0042;2026-01-02 10:00:00;WARD-7", {"3(1)", "2", "Li", "0042", "2026-01-02 10:00:00", "WARD-7"}},
      {"3(1);2;Li", {"3(1)", "2", "", "", "", "Li"}},
      {"7(0);1;Wu;01;t;term;with;more", {"7(0)", "1", "Wu", "01", "t", "term;with;more"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(CRevisionListDlg::SplitRecord(c.record), c.columns) << c.record;
}

TEST(RevisionList, ShowsOneRowARecordUnderItsHeaders) {
  CRevisionListDlg dialog({"1(0);3;" + platform::Utf8ToCp936("张三") + ";007;2026-01-02;T1", "2(0);1;Li;008;t;T2"});
  QTreeWidget* list = dialog.List();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("修订版本"));
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("次数"));
  EXPECT_EQ(list->headerItem()->text(5), QString::fromUtf8("终端"));
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(2), QString::fromUtf8("张三"));
  EXPECT_EQ(list->topLevelItem(1)->text(5), QStringLiteral("T2"));
}

// Pads the initials with blanks to 16 bytes, so that the keyword starts at byte 16. Longer
// initials are not cut.
std::string Entry(const std::string& initials, const std::string& keyword) {
  std::string entry = initials;
  if (entry.size() < 16) entry.append(16 - entry.size(), ' ');
  return entry + keyword;
}

TEST(KeywordList, InitialsSelectTheFirstEntryAndOkGivesTheKeyword) {
  CKeywordListDlg dialog({Entry("GXY", platform::Utf8ToCp936("高血压")), Entry("FY", platform::Utf8ToCp936("肺炎")),
                          Entry("FYA", platform::Utf8ToCp936("肺炎A"))});
  QListWidget* list = dialog.List();
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("FY ")));  // sorted by initials
  // Sorted, the rows are FY, FYA, GXY, so the lower-case "fya" must reach row 1 whatever its case.
  QTest::keyClicks(dialog.InitialsEdit(), QStringLiteral("fya"));
  EXPECT_EQ(list->currentRow(), 1);
  dialog.InitialsEdit()->setText(QStringLiteral("zz"));
  EXPECT_EQ(list->currentRow(), 1);  // nothing begins with it: the selection stays
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Keyword(), platform::Utf8ToCp936("肺炎A"));
}

TEST(KeywordList, OkWithoutASelectionKeepsTheWindowOpen) {
  CKeywordListDlg dialog({Entry("FY", "x")});
  dialog.List()->clearSelection();
  // Clearing the selection leaves a current item behind, so that has to be removed as well.
  dialog.List()->setCurrentItem(nullptr);
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Keyword().empty());
}

TEST(KeywordList, AnEntryWithoutKeywordTextIsNotChosen) {
  // Sixteen letters fill the initials completely and leave nothing after them for a keyword.
  CKeywordListDlg dialog({Entry("ABCDEFGHIJKLMNOP", "")});
  dialog.List()->setCurrentRow(0);
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(PluginChooser, ConfirmedAtOnceGivesTheDefaultLibrary) {
  CPluginDlg dialog;
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Name(), "Pulsaret.dll");
}

TEST(PluginChooser, AnEmptyNameKeepsTheWindowOpen) {
  CPluginDlg dialog;
  dialog.NameEdit()->clear();
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace structured::test
