/*
 * Checks the two order sheet forms end to end, from the typed in-patient number to the text of the
 * previewed page, with each parameterised test running on SQLite and on PostgreSQL. Two databases
 * take part: the one behind PatientsFixture, and a scratch interface database that the login's
 * ADOConnection_JK is pointed at and the forms query. Report templates live in a shared folder, so
 * SetUp removes them and a test installs the ones it needs before printing.
 * ReportPreviewInterceptor collects the previews, and the fixture records messages and modal
 * forms, so nothing waits for a user.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/InterfaceOrderSheets.h"
#include "main/patients/OrderSheetForms.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/TForm_ZCYYMC.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/Profile.h"
#include "tests/main/patients/PatientsTestSupport.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::PatientsFixture;
using test::ScratchDatabase;

// An interface database with the sheet procedures over one table of order lines (kind CQ or LS, in-patient
// number, admission date, text): functions on PostgreSQL, views carrying the parameters as columns on SQLite.
void CreateInterfaceObjects(platform::Connection& db) {
  // xh serves only as the sort key of the sheet objects below; it is not among the columns they
  // return.
  db.Execute("CREATE TABLE jk_yz (kind TEXT, zyh TEXT, ryrq TEXT, xh INTEGER, yzlr TEXT)");
  struct Procedure {
    const char* name;
    const char* kind;
    bool pastStay;
  };
  // The suffix _CY goes with pastStay, which adds the admission date as a second parameter on
  // PostgreSQL. X_LSYZDY_CY, for example, becomes a function of (p_zyh, p_ryrq) that returns LS
  // lines of one stay.
  for (const Procedure p : {Procedure{"X_CQYZDY", "CQ", false}, Procedure{"X_LSYZDY", "LS", false},
                            Procedure{"X_CQYZDY_CY", "CQ", true}, Procedure{"X_LSYZDY_CY", "LS", true}}) {
    const QString kind = QString("'%1'").arg(p.kind);
    if (db.Kind() == DbKind::PostgreSQL) {
      // All four placeholders are filled by one arg call, and kind already carries its quotes, so
      // %3 becomes a complete SQL literal such as 'CQ'.
      db.Execute(QString("CREATE FUNCTION %1(p_zyh TEXT%2) RETURNS TABLE (ZYH TEXT, RYRQ TEXT, yzlr TEXT) "
                         "LANGUAGE sql AS $f$ SELECT j.zyh, j.ryrq, j.yzlr FROM jk_yz j WHERE j.kind = %3 AND "
                         "j.zyh = p_zyh%4 ORDER BY j.xh $f$")
                     .arg(p.name, p.pastStay ? ", p_ryrq TEXT" : "", kind,
                          p.pastStay ? " AND j.ryrq = p_ryrq" : ""));
    } else {
      // pastStay makes no difference here: each view exposes both ZYH and RYRQ and holds the lines
      // of all patients, so the reader has to filter on those columns itself.
      db.Execute(QString("CREATE VIEW %1 AS SELECT zyh AS ZYH, ryrq AS RYRQ, yzlr FROM jk_yz WHERE kind = %2 "
                         "ORDER BY xh")
                     .arg(p.name, kind));
    }
  }
  // This view filters no kind and removes no duplicates, so a date comes back once per order line.
  // Number 0000000123 yields 2024-02-01 twice (xh 2 and 3) and 2023-05-01 once, yet the tests
  // expect two list entries.
  db.Execute("CREATE VIEW ys_cqyz_cy AS SELECT zyh AS \"住院号\", ryrq AS \"入院日期\" FROM jk_yz");
  // Each line guards one filter: 长期甲 and 长期乙 differ in the stay, 临时丙 in the kind, and 别人的 in the
  // patient. Changing a row here changes what the page text tests prove.
  const struct {
    const char* kind;
    const char* zyh;
    const char* ryrq;
    int xh;
    const char* text;
  } lines[] = {{"CQ", "0000000123", "2023-05-01", 1, "长期甲"}, {"CQ", "0000000123", "2024-02-01", 2, "长期乙"},
               {"LS", "0000000123", "2024-02-01", 3, "临时丙"}, {"CQ", "0000000999", "2024-02-01", 4, "别人的"}};
  for (const auto& l : lines)
    db.Execute("INSERT INTO jk_yz (kind, zyh, ryrq, xh, yzlr) VALUES (:kind, :zyh, :ryrq, :xh, :text)",
               {{":kind", l.kind}, {":zyh", l.zyh}, {":ryrq", l.ryrq}, {":xh", l.xh}, {":text", l.text}});
}

// A small sheet template of our own: the hospital name in the header, one line per row.
void InstallSheetTemplate(const QString& file) {
  // Truncate replaces a template left under the same name. The file is closed when out goes out of
  // scope, so the template is complete on disk once the function returns.
  const QString folder = platform::ReportTemplateFolder();
  QDir().mkpath(folder);
  QFile out(folder + "/" + file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="医嘱单">
  <band type="page-header" height="10"><text left="0" top="0" width="120" height="8">医院：[yymc]</text></band>
  <band type="master-data" height="7"><text left="0" top="0" width="150" height="6">[ZYH] [yzlr]</text></band>
</report>
)");
}

// Fixture that joins the patients environment to a separate interface database, both on the engine
// given by the test parameter.
class OrderSheetFormsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    InstallOrderSheetForms();
    fx_ = std::make_unique<PatientsFixture>(GetParam());
    interface_ = std::make_unique<ScratchDatabase>(GetParam());
    CreateInterfaceObjects(interface_->Connection());
    fx_->Login().ADOConnection_JK.SetConnectionString(interface_->ConnectionString());
    // The stored name lacks the final 院; the past stay sheet is expected to print 测试中医院.
    platform::IniFile(TForm_ZCYYMC::ConfigPath()).WriteString("YYMC", "YYMC", "测试中医");
    // Templates outlast a test because they are files. Without this removal, the test that prints
    // with a missing template would depend on which tests ran before it.
    for (const char* file : {"X_长期医嘱单.rmf", "X_临时医嘱单.rmf"})
      QFile::remove(platform::ReportTemplateFolder() + "/" + file);
  }
  // Both values are static state that outlives the fixture, so they are reset here to keep a
  // number or a padding width from reaching the next test.
  void TearDown() override {
    SelectedPatId.clear();
    PatientsFixture::SetPatIdLength(0);
  }
  // The connection the forms use. interface_->Connection() is a different connection to the same
  // database and serves to prepare or alter its objects.
  platform::Connection& Interface() { return fx_->Login().ADOConnection_JK; }

  std::unique_ptr<PatientsFixture> fx_;
  std::unique_ptr<ScratchDatabase> interface_;
};

TEST_P(OrderSheetFormsTest, TheNumberFieldTakesDigitsOnlyAndEnterPadsIt) {
  // With a width of 10, Enter later turns "12" into "0000000012", eight zeros in front.
  PatientsFixture::SetPatIdLength(10);
  SelectedPatId = "0000000999";
  TForm_JK_YZD form(Interface(), &fx_->Window());
  form.FormShow();
  EXPECT_EQ(form.Edit1->text(), "0000000999");
  EXPECT_TRUE(form.RadioButton1->isChecked());
  form.Edit1->clear();
  // The letter is refused when it is typed, with one message, while the digits around it are kept.
  QTest::keyClicks(form.Edit1, "12a3");
  EXPECT_EQ(form.Edit1->text(), "123");
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"住院号只能是数字！"});
  EXPECT_EQ(fx_->LastMessage().title, "提示");
  QTest::keyClick(form.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(form.Edit1->text(), "12");
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_EQ(form.Edit1->text(), "0000000012");
  // Still the single message from the letter: Backspace and Enter are not digits either, but must
  // pass without a complaint.
  EXPECT_EQ(fx_->MessageCount(), 1u);
}

TEST_P(OrderSheetFormsTest, TheCurrentStaySheetShowsTheNumbersLinesWithoutVariables) {
  InstallSheetTemplate("X_长期医嘱单.rmf");
  TForm_JK_YZD form(Interface(), &fx_->Window());
  // setText bypasses the key filter, so the blanks do reach the field. The lines are found only if
  // the blanks are dropped before the lookup.
  form.Edit1->setText(" 0000000123 ");
  platform::ReportPreviewInterceptor previews;
  form.AdvToolBarButton1->click();
  form.RadioButton2->setChecked(true);
  form.AdvToolBarButton1->click();  // the temporary sheet's template is not installed
  // The missing template still produces a preview, one with no pages and no message, which is why
  // two are expected.
  ASSERT_EQ(previews.Shown().size(), 2u);
  ASSERT_EQ(previews.Shown()[0].PageCount(), 1);
  const QString text = previews.Shown()[0].PageText(0);
  EXPECT_TRUE(text.contains("长期甲"));
  EXPECT_TRUE(text.contains("长期乙"));
  EXPECT_LT(text.indexOf("长期甲"), text.indexOf("长期乙"));
  EXPECT_FALSE(text.contains("临时丙"));
  EXPECT_FALSE(text.contains("别人的"));
  EXPECT_FALSE(text.contains("测试中医院"));  // this form answers no variable
  EXPECT_EQ(previews.Shown()[1].PageCount(), 0);
  EXPECT_EQ(fx_->MessageCount(), 0u);
}

TEST_P(OrderSheetFormsTest, LeavingTheNumberListsThePastStaysAndTheChosenStayPrintsWithTheHospitalName) {
  PatientsFixture::SetPatIdLength(10);
  InstallSheetTemplate("X_长期医嘱单.rmf");
  InstallSheetTemplate("X_临时医嘱单.rmf");
  TForm_CYYZCX form(Interface(), &fx_->Window());
  // Leftovers are planted in both controls so that FormShow has something to clear.
  form.Edit1->setText("x");
  form.ComboBox1->addItem("old");
  form.FormShow();
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_EQ(form.ComboBox1->count(), 0);
  form.Edit1->setText("123");
  // The form is never shown here, so the exit handler is called directly instead of moving the
  // focus.
  form.Edit1Exit();
  EXPECT_EQ(form.Edit1->text(), "0000000123");
  QStringList dates;
  // The view promises no order, so the dates are sorted before they are compared.
  for (int i = 0; i < form.ComboBox1->count(); ++i) dates << form.ComboBox1->itemText(i);
  dates.sort();
  EXPECT_EQ(dates, (QStringList{"2023-05-01", "2024-02-01"}));
  EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("2024-02-01"));

  struct Case {
    bool longTerm;
    const char* shown;
    const char* hidden;
  };
  platform::ReportPreviewInterceptor previews;
  // The first case hides 长期甲, which is the same kind from the 2023 stay; the second hides 长期乙,
  // which is the same stay but the other kind. Together they show that both date and kind are
  // filtered.
  for (const Case c : {Case{true, "长期乙", "长期甲"}, Case{false, "临时丙", "长期乙"}}) {
    (c.longTerm ? form.RadioButton1 : form.RadioButton2)->setChecked(true);
    form.AdvToolBarButton1->click();
    ASSERT_FALSE(previews.Shown().empty());
    ASSERT_EQ(previews.Shown().back().PageCount(), 1);
    const QString text = previews.Shown().back().PageText(0);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << c.shown;
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.hidden))) << c.hidden;
    EXPECT_TRUE(text.contains("测试中医院"));
  }
  EXPECT_EQ(previews.Shown().size(), 2u);
}

TEST_P(OrderSheetFormsTest, LettersAreTakenAndNoChosenDatePassesAnEmptyDate) {
  InstallSheetTemplate("X_长期医嘱单.rmf");
  TForm_CYYZCX form(Interface(), &fx_->Window());
  form.FormShow();
  QTest::keyClicks(form.Edit1, "ab");
  EXPECT_EQ(form.Edit1->text(), "ab");
  // Enter looks up the number "ab", which has no stays, so the list stays empty and the print
  // below runs without a date.
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_EQ(form.ComboBox1->count(), 0);
  platform::ReportPreviewInterceptor previews;
  form.AdvToolBarButton1->click();
  ASSERT_EQ(previews.Shown().size(), 1u);
  EXPECT_FALSE(previews.Shown()[0].PageText(0).contains("长期"));
  EXPECT_EQ(fx_->MessageCount(), 0u);
}

TEST_P(OrderSheetFormsTest, MovingTheFocusOnFromTheNumberListsItsStays) {
  PatientsFixture::SetPatIdLength(10);
  TForm_CYYZCX form(Interface(), &fx_->Window());
  form.FormShow();
  // The form must be the active window, otherwise Qt delivers no focus change and the exit handler
  // does not run.
  PatientsFixture::ShowActive(form);
  form.Edit1->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(form.Edit1, "123");
  // Typing alone lists nothing; the lookup waits until the focus leaves the field.
  EXPECT_EQ(form.ComboBox1->count(), 0);
  form.ComboBox1->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form.Edit1->text(), "0000000123");
  EXPECT_EQ(form.ComboBox1->count(), 2);
}

TEST_P(OrderSheetFormsTest, AMissingProcedureEndsThePrintWithTheDatabaseMessage) {
  // PostgreSQL identifies a function by name and argument types, so the single TEXT parameter from
  // CreateInterfaceObjects has to be repeated here.
  interface_->Connection().Execute(GetParam() == DbKind::PostgreSQL ? "DROP FUNCTION X_LSYZDY(TEXT)"
                                                                    : "DROP VIEW X_LSYZDY");
  TForm_JK_YZD form(Interface(), &fx_->Window());
  form.Edit1->setText("0000000123");
  form.RadioButton2->setChecked(true);
  platform::ReportPreviewInterceptor previews;
  form.AdvToolBarButton1->click();
  EXPECT_TRUE(previews.Shown().empty());
  EXPECT_EQ(fx_->MessageCount(), 1u);
}

TEST_P(OrderSheetFormsTest, TheMainWindowAndTheCombinedQueryOpenTheForms) {
  SelectedPatId = "0000000123";
  QStringList numbers;
  // The hook stands in for running the dialog: it reads what the form shows when opened and
  // returns Rejected, as if the user had closed it.
  fx_->Workstation().onModal = [&](QDialog& dialog) {
    if (auto* form = dynamic_cast<TForm_JK_YZD*>(&dialog)) numbers << form->Edit1->text();
    if (auto* form = dynamic_cast<TForm_CYYZCX*>(&dialog)) numbers << form->windowTitle();
    return int(QDialog::Rejected);
  };
  QAction* button = fx_->Window().ToolButton("打印医嘱单");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());  // hidden in the shipped tool bar; shown, it opens the form
  button->setVisible(true);
  EXPECT_TRUE(button->isEnabled());
  button->trigger();
  EXPECT_TRUE(HasFormOpener("TForm_CYYZCX"));
  // The second form is opened by its class name through the form registry, not through a button.
  EXPECT_TRUE(OpenRegisteredForm("TForm_CYYZCX", QString(), &fx_->Window()));
  EXPECT_EQ(fx_->Workstation().ModalForms(), (QStringList{"Form_JK_YZD", "Form_CYYZCX"}));
  EXPECT_EQ(numbers, (QStringList{"0000000123", "出院医嘱查询"}));
}

// This scratch database contains no sheet objects at all, so the expected invalid_argument comes
// from checking the names. The first call has a bad parameter name, the second a bad procedure
// name.
TEST(InterfaceProcedureTest, ParameterNamesOtherThanPlainWordsAreRefused) {
  test::ScratchDatabase db(DbKind::SQLite);
  platform::Query query(db.Connection());
  EXPECT_THROW(patients::OpenInterfaceProcedure(query, "X_CQYZDY", {{"ZYH = 1 OR 1", "x"}}), std::invalid_argument);
  EXPECT_THROW(patients::OpenInterfaceProcedure(query, "X_CQYZDY; DROP", {{"ZYH", "x"}}), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderSheetFormsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
