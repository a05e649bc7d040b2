// The order prints: the print table and variables of prescriptions and treatment sheets, the order sheets with
// their bracket marks and rows, and what the report engine is handed; on both engines.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "main/patients/OrderPrinting.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/patients/TForm_PrintYz.h"
#include "main/workstation/TForm_ZCYYMC.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/Profile.h"
#include "tests/main/patients/OrdersTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::kPatient;
using velmora::test::OrdersFixture;

// Drives the doctor's order form as a user would, selecting grid rows and triggering its print
// actions, and checks what reaches the print table, the order tables and an intercepted report
// preview. SetUp seeds one patient with four long-term and two temporary lines, and the expected
// texts and marks further down are those seeded values. Two connections are in play: the
// fixture's, used to seed and inspect the order tables, and the form's own, the only one that sees
// the print table. Templates must be installed before a print whose page text is read, and the
// preview interceptor must exist before the action is triggered.
class OrderPrintTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
    // Age and unit are stored in separate columns; the prescription variable `nl` and the order
    // sheet's Age column are both expected to join them as "43岁".
    fx_->Db().Execute("UPDATE KV_PatBasInf SET Age = '43', AgeUnit = '岁', BedNumber = '12' WHERE PatId = :id",
                      {{":id", kPatient}});
    // Gives the long-term grid rows 0 to 2 for group 1 and row 3 for the single line of group 2;
    // the tests select by these row numbers.
    for (int line = 1; line <= 3; ++line) fx_->AddOrder(OrderKind::LongTerm, {1, line, QString("一组%1").arg(line)});
    fx_->AddOrder(OrderKind::LongTerm, {2, 1, "单独一行"});
    fx_->AddOrder(OrderKind::Temporary, {1, 1, "临时一"});
    fx_->AddOrder(OrderKind::Temporary, {1, 2, "临时二"});
    // Fractional amounts, so that a print table with whole-number columns would show up as a lost
    // 0.5.
    fx_->Db().Execute("UPDATE KV_cqyz SET ytyl = 0.5, ycjl = 0.25, lrsj = '2024-01-02 09:00:00'");
    // These marks are deliberately not what bracketing would give: a group of one line gets a
    // blank, and "x" is no bracket at all. A test can therefore tell a rewritten mark from an
    // untouched one.
    fx_->Db().Execute("UPDATE KV_cqyz SET fzbz = '┓' WHERE zyzh = 2");
    fx_->Db().Execute("UPDATE KV_lsyz SET fzbz = 'x'");
    // Set before the form is created and shown. It is not a member of the fixture, so it would
    // outlive the test if TearDown did not clear it.
    SelectedPatId = kPatient;
    workstation_ = std::make_unique<TForm_DoctorZyyz>(fx_->Window());
    OrdersFixture::ShowActive(*workstation_);
  }

  void TearDown() override { SelectedPatId.clear(); }

  // Adds rows to the current selection without clearing it, so earlier selections, also those on
  // another tab's grid, stay in place. The Rows flag widens column 0 to the whole row.
  static void Select(QTableView* grid, std::initializer_list<int> rows) {
    for (int row : rows)
      grid->selectionModel()->select(grid->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Puts a shipped report template into the program's template folder.
  static void InstallTemplate(const QString& file) {
    const QString folder = platform::ReportTemplateFolder();
    QDir().mkpath(folder);
    // QFile::copy refuses to overwrite, so a copy left by an earlier test has to go first. A
    // failed assertion here returns from this helper only; the calling test goes on.
    QFile::remove(folder + "/" + file);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(velmora::test::SourceRoot()) + "/data/reports/" + file,
                            folder + "/" + file));
  }

  QStringList PrintColumn(const QString& column) {
    // The temporary table can be read only through the connection that made it, so a query on the
    // fixture's connection would fail here.
    platform::Query rows(workstation_->Connection());  // the table belongs to the login's connection
    OpenPrintTable(rows);
    QStringList values;
    for (auto& row = rows.Rows(); !row.Eof(); row.Next()) values << row.Text(column);
    return values;
  }

  std::unique_ptr<OrdersFixture> fx_;
  // Declared after `fx_` so that it is destroyed first: the form is built on the fixture's window.
  std::unique_ptr<TForm_DoctorZyyz> workstation_;
};

TEST_P(OrderPrintTest, ThePrintTableHoldsTheLinesSelectedOnTheActiveTab) {
  // Rows 0 and 3 are the first line of group 1 and the only line of group 2.
  Select(workstation_->DBGridEh1, {0, 3});
  EXPECT_EQ(workstation_->FillPrintTable(), 2);
  EXPECT_EQ(PrintColumn("yzlr"), (QStringList{"一组1", "单独一行"}));
  EXPECT_EQ(PrintColumn("PatId"), (QStringList{kPatient, kPatient}));
  EXPECT_EQ(PrintColumn("ytyl"), (QStringList{"0.5", "0.5"}));  // the decimals are kept
  EXPECT_EQ(PrintColumn("lrsj").value(0), "2024-01-02 09:00:00");
  workstation_->PageControl1->setCurrentIndex(1);
  Select(workstation_->DBGridEh3, {1});
  EXPECT_EQ(workstation_->FillPrintTable(), 1);  // made anew: only the temporary tab's line
  EXPECT_EQ(PrintColumn("yzlr"), QStringList{"临时二"});
  // The third tab yields no lines although rows are still selected on the other two grids. The
  // table is made anew here as well, so it can be opened and is empty instead of holding the
  // previous line.
  workstation_->PageControl1->setCurrentIndex(2);
  EXPECT_EQ(workstation_->FillPrintTable(), 0);
  EXPECT_TRUE(PrintColumn("yzlr").isEmpty());
}

// Lines chosen with Ctrl-clicks print in the grid's order, whatever order they were clicked in.
TEST_P(OrderPrintTest, LinesChosenWithCtrlPrintInTheGridsOrder) {
  QTableView* grid = workstation_->DBGridEh1;
  // Scrolls first so that the click point lies inside the viewport, and looks for the first
  // visible column because a hidden one has no rectangle to click in.
  const auto click = [grid](int row, Qt::KeyboardModifiers keys) {
    grid->scrollTo(grid->model()->index(row, 0));
    int column = 0;
    while (grid->isColumnHidden(column)) ++column;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, grid->visualRect(grid->model()->index(row, column)).center());
  };
  // The plain click starts the selection at row 3 and the Ctrl-clicks add rows 0 and 2. Printed in
  // click order, "单独一行" would come first; in grid order it comes last.
  click(3, Qt::NoModifier);
  click(0, Qt::ControlModifier);
  click(2, Qt::ControlModifier);
  ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 3);
  EXPECT_EQ(workstation_->FillPrintTable(), 3);
  EXPECT_EQ(PrintColumn("yzlr"), (QStringList{"一组1", "一组3", "单独一行"}));
}

TEST_P(OrderPrintTest, ThePrintTableIsPrivateToItsConnection) {
  Select(workstation_->DBGridEh1, {0});
  workstation_->FillPrintTable();
  const QString count = "SELECT COUNT(*) FROM " + kPrintTable;
  EXPECT_EQ(workstation_->Connection().Scalar(count).toInt(), 1);
  // The same statement that just counted one row fails here, because the table does not exist for
  // this connection.
  EXPECT_THROW(fx_->Db().Scalar(count), platform::DbError);  // another connection to the same database
  EXPECT_TRUE(fx_->Db().HasTable("KV_cqyz"));  // the order table is not hidden by the print table
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 4);
}

TEST_P(OrderPrintTest, ThePrescriptionVariablesComeFromTheHeader) {
  // A name left in the file by an earlier run would make the empty `yymc` case fail.
  QFile::remove(TForm_ZCYYMC::ConfigPath());
  const std::pair<const char*, QString> cases[] = {{"xm", "张小花"}, {"xb", "女"},       {"nl", "43岁"},
                                                   {"zyks", "内科"}, {"RYRQ", "2024-01-02 08:00:00"},
                                                   {"yymc", ""}};  // no hospital name registered: none, not "院"
  for (const auto& [name, value] : cases) {
    const std::optional<QVariant> answer = workstation_->RMReport1GetValue(name);
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_EQ(answer->toString(), value) << name;
  }
  // No value at all differs from an empty one: `yymc` without a registered name is answered with
  // "", while a column of the print table is not answered here.
  EXPECT_FALSE(workstation_->RMReport1GetValue("yzlr").has_value());
  // A registered name comes as the hospital-name dialog shows it.
  ASSERT_TRUE(platform::IniFile(TForm_ZCYYMC::ConfigPath()).WriteString("YYMC", "YYMC", "第一人民医"));
  // The stored text lacks the final "院", which is added on reading; with nothing stored, nothing
  // is added.
  EXPECT_EQ(workstation_->RMReport1GetValue("yymc").value_or(QVariant()).toString(), "第一人民医院");
  QFile::remove(TForm_ZCYYMC::ConfigPath());
}

TEST_P(OrderPrintTest, PrintingAPrescriptionShowsTheSelectedLinesInThePreview) {
  InstallTemplate(PrescriptionTemplate(PrescriptionSheet::Prescription));
  Select(workstation_->DBGridEh1, {1});
  platform::ReportPreviewInterceptor previews;
  workstation_->ww1->trigger();
  // Asserted, not just expected, because the next lines index the first preview and its first
  // page.
  ASSERT_EQ(previews.Shown().size(), 1u);
  ASSERT_GE(previews.Shown()[0].PageCount(), 1);
  const QString text = previews.Shown()[0].PageText(0);
  EXPECT_TRUE(text.contains("一组2"));
  EXPECT_FALSE(text.contains("一组1"));
  EXPECT_TRUE(text.contains("张小花"));
}

// The treatment sheet prints the line selected on the temporary tab, a pending one like a saved one, and leaves
// the order tables as they were.
TEST_P(OrderPrintTest, TheTreatmentSheetPrintsAPendingTemporaryLineAndWritesNoOrder) {
  InstallTemplate(PrescriptionTemplate(PrescriptionSheet::TreatmentSheet));
  // With the prescription template gone, the page text below can only come from the treatment
  // sheet's template.
  QFile::remove(platform::ReportTemplateFolder() + "/" + PrescriptionTemplate(PrescriptionSheet::Prescription));
  // A selection left on the long-term tab, which must not be printed once the temporary tab is
  // active; the check for "一组1" below covers it.
  Select(workstation_->DBGridEh1, {0});
  workstation_->PageControl1->setCurrentIndex(1);
  workstation_->tb1->click();
  workstation_->Edit15->setText("静脉输液");
  workstation_->Edit18->setText("2");
  workstation_->ComboBox16->setEditText("1");
  workstation_->BitBtn2->click();
  // The grid now holds the pending line alone, not the two saved ones, so row 0 is the line just
  // entered.
  ASSERT_EQ(workstation_->DBGridEh3->model()->rowCount(), 1);
  Select(workstation_->DBGridEh3, {0});
  platform::ReportPreviewInterceptor previews;
  workstation_->w1->trigger();
  ASSERT_EQ(previews.Shown().size(), 1u);
  ASSERT_GE(previews.Shown()[0].PageCount(), 1);
  const QString text = previews.Shown()[0].PageText(0);
  EXPECT_TRUE(text.contains("静脉输液"));
  EXPECT_FALSE(text.contains("一组1"));
  EXPECT_FALSE(text.contains("临时一"));
  // Still the two seeded lines: printing has not saved the pending one, and the "x" marks show
  // that this print does no bracketing.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "yzlr"), (QStringList{"临时一", "临时二"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "fzbz"), (QStringList{"x", "x"}));
  EXPECT_EQ(fx_->OrderCount(OrderKind::LongTerm), 4);
}

TEST_P(OrderPrintTest, AMissingTemplateShowsAnEmptyReportWithoutAMessage) {
  QFile::remove(platform::ReportTemplateFolder() + "/" + PrescriptionTemplate(PrescriptionSheet::TreatmentSheet));
  Select(workstation_->DBGridEh1, {0});
  platform::ReportPreviewInterceptor previews;
  workstation_->w1->trigger();
  ASSERT_EQ(previews.Shown().size(), 1u);
  // The preview still opens, but with zero pages, so PageText must not be asked for here.
  EXPECT_EQ(previews.Shown()[0].PageCount(), 0);
  EXPECT_EQ(fx_->MessageCount(), 0u);
}

TEST_P(OrderPrintTest, TheOrderSheetWritesTheBracketMarksOfItsTableAndShowsItsRows) {
  InstallTemplate(OrderSheetTemplate(OrderKind::LongTerm));
  // The handler has to be in place before the button is clicked, since it stands in for the user
  // while the dialog is modal. The cast to a reference throws if some other dialog opens.
  fx_->Workstation().onModal = [](QDialog& dialog) {
    auto& form = dynamic_cast<TForm_PrintYz&>(dialog);
    form.show();
    EXPECT_TRUE(form.RadioButton1->isChecked());
    form.AdvToolBarButton1->click();
    return int(QDialog::Accepted);
  };
  platform::ReportPreviewInterceptor previews;
  workstation_->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_PrintYz"});
  // Group 1 is marked first, middle, last; the "┓" seeded on group 2 is replaced by a blank
  // because that group has one line.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fzbz"), (QStringList{"┓", "┃", "┛", " "}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "fzbz"), (QStringList{"x", "x"}));
  ASSERT_EQ(previews.Shown().size(), 1u);
  const QString text = previews.Shown()[0].PageText(0);
  EXPECT_TRUE(text.contains("单独一行"));
  EXPECT_TRUE(text.contains("张小花"));
}

// A group with a deleted line in its middle is still bracketed first to last; each sheet marks only its own table,
// and a mark left from before is rewritten.
TEST_P(OrderPrintTest, EachSheetBracketsItsOwnGroupsAcrossDeletedLines) {
  fx_->Db().Execute("DELETE FROM KV_cqyz WHERE zyzh = 1 AND fyzh = 3");
  fx_->AddOrder(OrderKind::LongTerm, {1, 5, "一组5"});
  fx_->Db().Execute("UPDATE KV_cqyz SET fzbz = 'y' WHERE zyzh = 1");
  InstallTemplate(OrderSheetTemplate(OrderKind::Temporary));
  InstallTemplate(OrderSheetTemplate(OrderKind::LongTerm));
  // The steps build on each other. Printing the temporary sheet first leaves the long-term marks
  // at "y" and the seeded "┓"; printing the long-term sheet then rewrites those and keeps the
  // temporary marks from the first step.
  const struct {
    bool temporary;
    QStringList longTerm, temporaryMarks;
  } steps[] = {{true, {"y", "y", "y", "┓"}, {"┓", "┛"}}, {false, {"┓", "┃", "┛", " "}, {"┓", "┛"}}};
  for (const auto& step : steps) {
    fx_->Workstation().onModal = [&](QDialog& dialog) {
      auto& form = dynamic_cast<TForm_PrintYz&>(dialog);
      form.show();
      // Only the temporary step clicks a button; the long-term one relies on RadioButton1 being
      // checked when the dialog opens.
      if (step.temporary) QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
      form.AdvToolBarButton1->click();
      return int(QDialog::Accepted);
    };
    platform::ReportPreviewInterceptor previews;
    workstation_->AdvToolBarButton1->click();
    EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "fzbz"), step.longTerm) << step.temporary;
    EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "fzbz"), step.temporaryMarks) << step.temporary;
    ASSERT_EQ(previews.Shown().size(), 1u);
    EXPECT_TRUE(previews.Shown()[0].PageText(0).contains(step.temporary ? "临时二" : "一组5"));
  }
}

TEST_P(OrderPrintTest, TheOrderSheetRowsCarryTheRegistration) {
  // `lineColumn` names a column that the sheet of that kind needs from its own table: the stopping
  // doctor for long-term lines, the execution time for temporary ones.
  const struct {
    OrderKind kind;
    QStringList contents;
    const char* lineColumn;
  } cases[] = {{OrderKind::LongTerm, {"一组1", "一组2", "一组3", "单独一行"}, "tzys"},
               {OrderKind::Temporary, {"临时一", "临时二"}, "zxsj"}};
  for (const auto& c : cases) {
    platform::Query rows(fx_->Db());
    OpenOrderSheetRows(rows, c.kind, kPatient);
    QStringList contents;
    for (auto& row = rows.Rows(); !row.Eof(); row.Next()) {
      contents << row.Text("yzlr");
      EXPECT_EQ(row.Text("PatName"), "张小花");
      EXPECT_EQ(row.Text("Age"), "43岁");
      EXPECT_EQ(row.Text("BedName"), "12");
      EXPECT_EQ(row.Text("Patid"), kPatient);
      EXPECT_TRUE(row.HasField(c.lineColumn));
    }
    EXPECT_EQ(contents, c.contents);
  }
  // An unknown patient gives an opened query without rows, not an error.
  platform::Query none(fx_->Db());
  OpenOrderSheetRows(none, OrderKind::LongTerm, "9999");
  EXPECT_EQ(none.RecordCount(), 0);
}

// Runs every test of the suite once per engine, with the engine's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, OrderPrintTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
