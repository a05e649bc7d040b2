/*
 * Drives the inpatient front page form through its public fields, buttons and actions, and checks
 * the result in the form, in the message log and in table KV_Basy. The fixture builds a database,
 * a selected patient and the forms for each test. A test then usually calls FormShow to load the
 * page, types into fields, queues an answer if a question will come, and presses Button4 to save.
 * The message list keeps growing within a test, so checks read its last entry, clear it first or
 * compare it whole. Every test runs once per database engine.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "main/nursing/CodePicker.h"
#include "main/nursing/FrontPageFields.h"
#include "main/nursing/NursingAttach.h"
#include "main/nursing/TForm_Basy.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/Query.h"
#include "platform/win/MessageBox.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportPreview.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

// The parameter is the database engine. Tests share nothing through this class, since GoogleTest
// makes a new instance for each one, but the form and InstitutionName are globals and have to be
// set and cleared here.
class FrontPageTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    // The order matters: the forms are made on top of the workstation and database in fx_, and the
    // patient has to be selected before a test calls FormShow, which fills the page from that
    // selection.
    fx_ = std::make_unique<NursingFixture>(GetParam());
    forms_ = std::make_unique<NursingStartupForms>();
    InstitutionName = "测试中医院";
    // The blanks around the code are deliberate: NewPageIsFilledFromTheRegistration expects
    // 12345678-9 without them, and 汉族 likewise without the blanks given to Folk below.
    fx_->Workstation().SetSystemParameter("组织机构代码", " 12345678-9 ");
    fx_->SelectPatient(admission_);
    fx_->Db().Execute(
        "UPDATE KV_PatBasInf SET Marriage = '已婚', InHisApproach = '门诊', CurrentAddress = '河北省', CurrentCity = "
        "'石家庄市', CurrentCounties = '长安区', Birthdate = '1979-05-06', Folk = ' 汉族 '");
    page_ = Form_Basy;
  }
  // GoogleTest calls this even when SetUp ended early, so it must cope with an empty forms_. The
  // forms go first, while fx_ is still alive, and InstitutionName is emptied so that the next test
  // doesn't inherit it.
  void TearDown() override {
    forms_.reset();
    InstitutionName.clear();
  }
  // Reads a field by name whichever widget it is: the current text of a combo box, otherwise the
  // text of a line edit, which covers the MaskEdit fields too. The name must belong to one of
  // these two kinds, because the second cast is used without a null check.
  QString Text(const QString& name) {
    QWidget* field = page_->Field(name);
    if (auto* box = qobject_cast<QComboBox*>(field)) return box->currentText();
    return qobject_cast<QLineEdit*>(field)->text();
  }
  // Fills what a save needs beyond a new page's defaults.
  void FillSaveable() {
    // A fixed discharge time replaces the current time that a new page starts with, so that the
    // round trip test can expect exactly 2024-03-10 07:59 back. 感冒 is the typed text that other
    // tests look for in the form, the table and the print.
    page_->MaskField(2)->setText("2024-03-10 07:59");
    page_->EditField(43)->setText("感冒");
  }

  Admission admission_;
  // Declared before forms_ so that it is also destroyed after it, as the forms work on its
  // database.
  std::unique_ptr<NursingFixture> fx_;
  std::unique_ptr<NursingStartupForms> forms_;
  // Not owned: a shortcut to the global Form_Basy, to be used only while forms_ is alive.
  TForm_Basy* page_ = nullptr;
};

// Covers the three sources of a new page: system settings, the registration row and fixed defaults
// such as 中国. Texts with a code are turned into it, so 已婚 becomes 2 in ComboBox10 and 门诊 becomes 2
// in ComboBox18, while the three address columns are joined into Edit28.
TEST_P(FrontPageTest, NewPageIsFilledFromTheRegistration) {
  page_->FormShow();
  EXPECT_EQ(Text("Edit1"), "测试中医院");
  EXPECT_EQ(Text("Edit2"), "12345678-9");
  EXPECT_EQ(Text("Edit5"), admission_.patId);
  EXPECT_EQ(Text("Edit6"), admission_.name);
  EXPECT_EQ(Text("ComboBox2"), "1");
  EXPECT_EQ(Text("MaskEdit3"), "1979-05-06");
  EXPECT_EQ(Text("Edit10"), "45");
  EXPECT_EQ(Text("Edit11"), "中国");
  EXPECT_EQ(Text("ComboBox8"), "汉族");
  EXPECT_EQ(Text("ComboBox10"), "2");
  EXPECT_EQ(Text("ComboBox18"), "2");
  EXPECT_EQ(Text("Edit28"), "河北省石家庄市长安区");
  EXPECT_EQ(Text("MaskEdit1"), "2024-03-01 08:30");
  // Only the date part is compared, because the default is the current time and its minutes change
  // from run to run.
  EXPECT_EQ(Text("MaskEdit2").left(10), QDate::currentDate().toString("yyyy-MM-dd"));
  EXPECT_TRUE(Text("Edit40").isEmpty());  // no stay days until Enter in the discharge time
  EXPECT_TRUE(Text("ComboBox26").isEmpty());
}

// A registration whose in-patient number was stored with blanks around it still fills the new page.
TEST_P(FrontPageTest, ANewPageIsFilledFromARegistrationStoredWithBlanks) {
  // Only the stored number gets the blanks; admission_ keeps the plain one, so the form finds the
  // row only if the lookup ignores them.
  fx_->Db().Execute("UPDATE KV_PatBasInf SET PatId = :padded WHERE PatId = :id",
                    {{":padded", " " + admission_.patId + " "}, {":id", admission_.patId}});
  fx_->SelectPatient(admission_);
  page_->FormShow();
  EXPECT_EQ(Text("Edit6"), admission_.name);
  EXPECT_EQ(Text("MaskEdit3"), "1979-05-06");
  EXPECT_EQ(Text("Edit28"), "河北省石家庄市长安区");
}

// Each field is captioned as the printed page captions it, never by its column's name; the legends and the note
// on the payment codes stand on the sheet.
TEST_P(FrontPageTest, TheSheetCaptionsEveryFieldAsThePrintedPageDoes) {
  page_->show();
  page_->FormShow();
  // A label belongs to a field through its buddy, not through its position. The text "(none)"
  // stands for a field without a label, so the loop over the bindings can tell a missing caption
  // from a wrong one.
  const auto captionOf = [this](const QString& name) -> QString {
    QWidget* field = page_->Field(name);
    for (QLabel* label : page_->Panel1->findChildren<QLabel*>())
      if (label->buddy() == field) return label->text();
    return "(none)";
  };
  const std::pair<const char*, const char*> shown[] = {
      {"ComboBox1", "医疗付费方式:"}, {"Edit3", "健康卡号:"},  {"Edit5", "病案号:"},
      {"Edit28", "现 住 址"},        {"Edit43", "出院中医诊断 主病:"}, {"Edit45", "出院西医诊断 主要诊断:"},
      {"Edit49", "出院西医诊断 其他诊断:"}, {"ComboBox19", "入院病情"}, {"Edit79", "病理诊断:"},
      {"Edit85", "主任(副主任)医师"}, {"Edit101", "1 手术及操作医师 术者"}, {"Edit178", "住院费用（元）：总费用"}};
  for (const auto& [field, caption] : shown) EXPECT_EQ(captionOf(field), QString::fromUtf8(caption)) << field;
  // Runs over the whole binding table, so a newly bound field without a caption, or captioned with
  // its column name in any letter case, fails here without being added to the list above.
  for (const FrontPageBinding& binding : FrontPageBindings()) {
    const QString caption = captionOf(binding.field);
    EXPECT_NE(caption, "(none)") << binding.field.toStdString();
    EXPECT_NE(caption.compare(binding.column, Qt::CaseInsensitive), 0) << binding.field.toStdString();
  }
  // No row is squeezed below what its field needs to be read.
  page_->Panel1->layout()->activate();
  // Heights mean something only once the layout has been activated, hence the call just before.
  for (const FrontPageBinding& binding : FrontPageBindings()) {
    QWidget* field = page_->Field(binding.field);
    EXPECT_GE(field->height(), field->minimumSizeHint().height()) << binding.field.toStdString();
  }
  // Labels without a buddy caption no field, which leaves the title, the legends and the notes.
  QStringList lines;
  for (QLabel* label : page_->Panel1->findChildren<QLabel*>())
    if (!label->buddy()) lines << label->text();
  EXPECT_TRUE(lines.contains("中 医 住 院 病 案 首 页"));
  EXPECT_TRUE(lines.contains("说明："));
  EXPECT_TRUE(lines.contains("入院病情：1.有，2.临床未确定，3.情况不明，4.无"));
  EXPECT_TRUE(lines.filter("（一）医疗付费方式  1.城镇职工基本医疗保险").size() == 1);
}

// The database refuses the first save and a later change: the message says why, no "保存成功" is shown, and the
// stored page is the old one (none at all before the first save); the typed page stays on the form.
TEST_P(FrontPageTest, ASaveTheDatabaseRefusesIsReportedAndStoresNothing) {
  // UPDATE has to come first. Nothing here removes a trigger, so an INSERT trigger from an earlier
  // round would already refuse the first save that the UPDATE round needs.
  for (const char* event : {"UPDATE", "INSERT"}) {
    SCOPED_TRACE(event);
    fx_->Db().Execute("DELETE FROM KV_Basy");
    page_->FormShow();
    FillSaveable();
    if (QString(event) == "UPDATE") {
      page_->Button4Click();  // stored once, then changed
      ASSERT_EQ(fx_->MessageTexts().last(), "保存成功！！");
      page_->EditField(3)->setText("改过的卡号");
    }
    test::InstallRefusingTrigger(fx_->Db(), GetParam(), QString("refuse_page_%1").arg(QString(event).toLower()), event,
                                 "KV_Basy", "磁盘已满");
    // Cleared so that the single message expected below is the refusal and not the success of the
    // first save.
    fx_->Workstation().Messages().Clear();
    page_->Button4Click();
    ASSERT_EQ(fx_->MessageTexts().size(), 1);
    EXPECT_TRUE(fx_->MessageTexts().front().contains("磁盘已满")) << fx_->MessageTexts().front().toStdString();
    // In the UPDATE round the row from the first save remains with its old card number; in the
    // INSERT round there must be no row at all.
    EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), QString(event) == "UPDATE" ? 1 : 0);
    EXPECT_NE(fx_->Db().Scalar("SELECT JKKH FROM KV_Basy").toString(), "改过的卡号");
    EXPECT_EQ(page_->EditField(43)->text(), "感冒");
  }
}

// 退出 (and Escape) with typed, unsaved fields asks first: 取消 keeps the page, 否 leaves it unsaved, 是 saves
// and leaves; an untouched page is left without a question.
TEST_P(FrontPageTest, LeavingATypedPageAsksBeforeItsFieldsAreDropped) {
  page_->show();
  page_->FormShow();
  page_->N2->trigger();
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
  EXPECT_FALSE(page_->isVisible());

  page_->show();
  page_->FormShow();
  FillSaveable();
  // The answer is queued before the key press, because the question is asked and answered while
  // that key is being handled.
  fx_->Workstation().Messages().QueueAnswer(platform::IDCANCEL);
  QTest::keyClick(page_, Qt::Key_Escape);
  // The whole list is compared, which also proves that 取消 didn't save.
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"数据尚未保存，是否保存？"});
  EXPECT_TRUE(page_->isVisible());
  EXPECT_EQ(page_->EditField(43)->text(), "感冒");

  fx_->Workstation().Messages().QueueAnswer(platform::IDNO);
  page_->N2->trigger();
  EXPECT_FALSE(page_->isVisible());
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 0);

  page_->show();
  page_->FormShow();
  FillSaveable();
  // Without clearing, the list would still hold the two earlier questions and the exact comparison
  // below would fail.
  fx_->Workstation().Messages().Clear();
  fx_->Workstation().Messages().QueueAnswer(platform::IDYES);
  page_->N2->trigger();
  EXPECT_EQ(fx_->MessageTexts(), (QStringList{"数据尚未保存，是否保存？", "保存成功！！"}));
  EXPECT_FALSE(page_->isVisible());
  EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1 FROM KV_Basy").toString(), "感冒");

  // A save that fails (a discharge time that is no date) keeps the page open with what was typed.
  page_->show();
  page_->FormShow();
  // The previous step left a stored row, so this is a change to an existing page. Clearing
  // MaskEdit2 makes the save fail after 是 was chosen, and leaving has to be called off with it.
  page_->EditField(3)->setText("改过");
  page_->MaskField(2)->clear();
  fx_->Workstation().Messages().Clear();
  fx_->Workstation().Messages().QueueAnswer(platform::IDYES);
  page_->N2->trigger();
  EXPECT_TRUE(page_->isVisible());
  EXPECT_EQ(page_->EditField(3)->text(), "改过");
  EXPECT_NE(fx_->Db().Scalar("SELECT JKKH FROM KV_Basy").toString(), "改过");
  page_->hide();
}

// Three ways to treat a text without a code: an empty sex falls back to 2, an unknown marital
// status is kept as text, and an unknown way of admission leaves the box empty.
TEST_P(FrontPageTest, RegistrationTextsOutsideTheTablesAreKeptOrLeftEmpty) {
  fx_->Db().Execute("UPDATE KV_PatBasInf SET Sex = '', Marriage = '再婚', InHisApproach = '转院'");
  page_->FormShow();
  EXPECT_EQ(Text("ComboBox2"), "2");
  EXPECT_EQ(Text("ComboBox10"), "再婚");
  EXPECT_TRUE(Text("ComboBox18").isEmpty());
}

TEST_P(FrontPageTest, SavingAddsThenChangesTheRowAndEmptyDatesRoundTrip) {
  page_->FormShow();
  FillSaveable();
  page_->Button4Click();
  page_->EditField(44)->setText("J06.9");
  page_->Button4Click();
  // The number of exclamation marks tells the two paths apart: two after a row was added, one
  // after it was changed. Other tests rely on this difference.
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"保存成功！！", "保存成功！"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1JBBM FROM KV_Basy WHERE PatID = :id", {{":id", admission_.patId}}).toString(),
            "J06.9");
  EXPECT_EQ(fx_->Db().Scalar("SELECT InDate FROM KV_Basy").toString(), admission_.inDate);
  // A date left empty is stored as 1900-01-01 and shown as 0000-00-00 when read back, as the
  // checks further down confirm.
  EXPECT_TRUE(fx_->Db().Scalar("SELECT ZKRQ FROM KV_Basy").toString().startsWith("1900-01-01"));
  EXPECT_TRUE(fx_->Db().Scalar("SELECT SSJCZRQ3 FROM KV_Basy").toString().startsWith("1900-01-01"));
  EXPECT_EQ(fx_->Db().Scalar("SELECT YLJG FROM KV_Basy").toString(), "测试中医院");
  // Shown again: the stored page, empty dates as 0000-00-00.
  page_->Button3Click();
  page_->FormShow();
  EXPECT_EQ(Text("Edit43"), "感冒");
  EXPECT_EQ(Text("MaskEdit4"), "0000-00-00");
  EXPECT_EQ(Text("MaskEdit5"), "0000-00-00");
  EXPECT_EQ(Text("MaskEdit2"), "2024-03-10 07:59");
}

// One answer and its outcome. A01 is the code typed here and B01 the one stored by the other
// workstation, so the two codes show whose version won in the table and on the form.
struct OtherSaveCase {
  int answer;            // to the question about the other workstation's save
  const char* stored;    // CYZYZD1JBBM afterwards
  const char* shown;     // Edit44 afterwards
  const char* lastText;  // the last message
};

// The stored page deleted at another workstation since it was read: the question says so, not that somebody saved
// it; "是" stores this page again.
TEST_P(FrontPageTest, APageDeletedAtAnotherWorkstationSinceItWasReadIsSaidDeleted) {
  page_->Button3Click();
  page_->FormShow();
  FillSaveable();
  page_->Button4Click();
  page_->EditField(44)->setText("A01");
  fx_->Db().Execute("DELETE FROM KV_Basy");
  // 取消 must leave the table empty. The second press asks again, and 是 then adds the row anew,
  // which is why the message is the one with two marks.
  fx_->Workstation().Messages().QueueAnswer(platform::IDCANCEL);
  page_->Button4Click();
  EXPECT_TRUE(fx_->MessageTexts().last().startsWith("此病案首页在您打开后已被其他用户删除！"))
      << fx_->MessageTexts().last().toStdString();
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 0);
  fx_->Workstation().Messages().QueueAnswer(platform::IDYES);
  page_->Button4Click();
  EXPECT_EQ(fx_->MessageTexts().last(), "保存成功！！");
  EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1JBBM FROM KV_Basy").toString(), "A01");
}

TEST_P(FrontPageTest, APageSavedAtAnotherWorkstationSinceItWasReadIsNeverSavedOverUnasked) {
  const OtherSaveCase cases[] = {
      {platform::IDCANCEL, "B01", "A01", "此病案首页在您打开后已被其他用户保存！"},
      {platform::IDNO, "B01", "B01", "此病案首页在您打开后已被其他用户保存！"},
      {platform::IDYES, "A01", "A01", "保存成功！"},
  };
  // A second connection to the same database writes behind the form's back, as another workstation
  // would.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  for (const OtherSaveCase& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case starts without a row, so the form's own first save creates it and sets the state
    // against which the later change is noticed.
    fx_->Db().Execute("DELETE FROM KV_Basy");
    page_->Button3Click();
    page_->FormShow();
    FillSaveable();
    page_->Button4Click();  // the page exists, read and saved here
    page_->EditField(44)->setText("A01");
    other.Execute("UPDATE KV_Basy SET CYZYZD1JBBM = 'B01'");  // saved at the other workstation meanwhile
    fx_->Workstation().Messages().QueueAnswer(c.answer);
    page_->Button4Click();
    EXPECT_TRUE(fx_->MessageTexts().last().startsWith(c.lastText));
    // Looked for anywhere in the list, because after 是 the success message follows the question.
    // After 取消 and 否 nothing is saved and the question itself stays last.
    EXPECT_TRUE(fx_->MessageTexts().contains(
        "此病案首页在您打开后已被其他用户保存！\r\r选择“是”：用您的内容覆盖保存\r选择“否”：重新读取已保存的内容，"
        "放弃您的修改\r选择“取消”：暂不保存"));
    EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1JBBM FROM KV_Basy").toString(), c.stored);
    EXPECT_EQ(Text("Edit44"), c.shown);
    EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 1);
  }
  // Saved again here with nothing saved elsewhere in between: no question.
  const qsizetype before = fx_->MessageTexts().size();
  // Relies on the 是 case being last in the table: form and row then agree on A01. It shows that a
  // save also renews what the form compares with, otherwise its own save would count as a foreign
  // one.
  page_->EditField(44)->setText("A02");
  page_->Button4Click();
  EXPECT_EQ(fx_->MessageTexts().mid(before), QStringList{"保存成功！"});
  EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1JBBM FROM KV_Basy").toString(), "A02");
}

TEST_P(FrontPageTest, ANewPageThatAnotherWorkstationStoredMeanwhileIsNotStoredTwice) {
  page_->FormShow();  // no page yet
  FillSaveable();
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  // The same patient number and admission time as the open page, inserted after FormShow found no
  // row. The save has to look again instead of trusting what it saw then, or there would be two
  // rows for one admission.
  other.Execute("INSERT INTO KV_Basy (PatID, InDate, CYZYZD1JBBM) VALUES (:id, :in, 'B01')",
                {{":id", admission_.patId}, {":in", admission_.inDate}});
  fx_->Workstation().Messages().QueueAnswer(platform::IDCANCEL);
  page_->Button4Click();
  EXPECT_TRUE(fx_->MessageTexts().last().startsWith("此病案首页在您打开后已被其他用户保存！"));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT CYZYZD1JBBM FROM KV_Basy").toString(), "B01");
}

TEST_P(FrontPageTest, ADateThatIsNoDateStopsTheSaveBeforeAnythingIsStored) {
  page_->FormShow();
  FillSaveable();
  // Clearing the birth date leaves a text that is no date. The count of 0 below shows that the
  // check comes before any write, and Edit43 that the typed page survives.
  page_->MaskField(3)->clear();  // birth date
  page_->Button4Click();
  ASSERT_EQ(fx_->MessageTexts().size(), 1);
  EXPECT_TRUE(fx_->MessageTexts().front().startsWith("出生日期："));  // the field is named
  EXPECT_TRUE(fx_->MessageTexts().front().contains("不是有效的日期时间"));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_Basy").toInt(), 0);
  EXPECT_EQ(Text("Edit43"), "感冒");
}

TEST_P(FrontPageTest, EnterInTheDischargeTimeCountsTheStayDays) {
  page_->FormShow();
  const struct {
    const char* in;
    const char* out;
    const char* days;
  } cases[] = {{"2011-03-01 08:00", "2011-03-10 07:59", "8"}, {"2011-03-10 08:00", "2011-03-01 08:00", "9"}};
  // Whole days are counted, without a sign. From 1 March 08:00 to 10 March 07:59 is one minute
  // short of nine days, giving 8; the second pair is exactly nine days in reverse order and still
  // gives 9.
  for (const auto& c : cases) {
    page_->MaskField(1)->setText(c.in);
    page_->MaskField(2)->setText(c.out);
    QTest::keyClick(page_->MaskField(2), Qt::Key_Return);
    EXPECT_EQ(Text("Edit40"), c.days) << c.in << " " << c.out;
  }
}

// The order doesn't follow the field numbers, for example Edit42 leads back to Edit35, so the
// jumps are what is checked here. An empty result means that Enter leads nowhere from that field.
TEST_P(FrontPageTest, EnterOrderAndThePickerFields) {
  const std::pair<const char*, const char*> steps[] = {
      {"ComboBox1", "Edit3"},   {"Edit11", "ComboBox3"},  {"Edit42", "Edit35"},    {"ComboBox15", "Edit43"},
      {"ComboBox33", "Edit77"}, {"MaskEdit4", "Edit97"},  {"ComboBox41", "ComboBox35"}, {"Edit105", "Edit106"},
      {"Edit159", "Edit160"},   {"ComboBox48", "ComboBox57"}, {"Edit168", "ComboBox49"}, {"Edit206", "Edit207"}};
  for (const auto& [from, to] : steps) EXPECT_EQ(TForm_Basy::NextInEnterOrder(from), QString(to)) << from;
  for (const char* end : {"ComboBox35", "ComboBox51", "Edit207", "Edit1", "Edit12"})
    EXPECT_TRUE(TForm_Basy::NextInEnterOrder(end).isEmpty()) << end;
}

// Compared as text, "10" would sort before "9" and the first case would fail. Equal levels are
// enough, blanks around a number are ignored, and an empty or non-numeric level on either side
// disables saving.
TEST_P(FrontPageTest, SavePermissionComparesTheLevelsAsNumbers) {
  const struct {
    const char* operatorLevel;
    const char* doctorLevel;
    bool enabled;
  } cases[] = {{"10", "9", true}, {"9", "9", true},  {"9", "10", false}, {"3", "5", false},
               {" 8", "8 ", true}, {"", "1", false}, {"2", "", false}, {"2", "二", false}};
  for (const auto& c : cases) {
    fx_->SetLevels(c.operatorLevel, c.doctorLevel);
    // The levels take effect when the page is shown, so FormShow has to follow each change.
    page_->FormShow();
    EXPECT_EQ(page_->N1->isEnabled(), c.enabled) << c.operatorLevel << " vs " << c.doctorLevel;
  }
  EXPECT_TRUE(page_->N3->isEnabled());  // printing is not bound to the levels
}

TEST_P(FrontPageTest, AnotherAdmissionWithoutAPageShowsNothingOfTheLastOne) {
  page_->FormShow();
  FillSaveable();
  // Filled only so that there is a date which could wrongly carry over to the next patient.
  page_->MaskField(4)->setText("2024-03-12");
  page_->Button4Click();
  Admission other;
  other.patId = "0000456";
  other.name = "王五";
  fx_->SelectPatient(other);
  page_->FormShow();
  EXPECT_EQ(Text("Edit6"), "王五");
  EXPECT_TRUE(Text("Edit43").isEmpty());
  // An empty masked date field returns just its separators, so "--" means that no digit is left.
  EXPECT_EQ(page_->MaskField(4)->text(), "--");
}

TEST_P(FrontPageTest, AnaesthesiaListsComeFromTheDictionaryInCodeOrder) {
  // Code 2 goes in before code 1, so insertion order would give the wrong list, and the blanks
  // around 全麻 must be gone in the boxes.
  fx_->Db().Execute("INSERT INTO KV_Mzfs (代码, 麻醉方式) VALUES ('2', ' 全麻 ')");
  fx_->Db().Execute("INSERT INTO KV_Mzfs (代码, 麻醉方式) VALUES ('1', '局麻')");
  page_->FormShow();
  for (int n : {35, 51, 57}) {
    QComboBox* box = page_->ComboField(n);
    ASSERT_EQ(box->count(), 2) << n;
    EXPECT_EQ(box->itemText(0), "局麻");
    EXPECT_EQ(box->itemText(1), "全麻");
  }
}

// The bar moves against the sign of the delta by an integer tenth: 5 / 10 is 0 and leaves it at
// 100, while -120 moves it down by 12 to 112.
TEST_P(FrontPageTest, WheelScrollsByATenthOfTheDelta) {
  page_->resize(900, 600);
  page_->show();
  QScrollBar* bar = page_->ScrollBox1->verticalScrollBar();
  bar->setValue(100);
  page_->FormMouseWheel(5);
  EXPECT_EQ(bar->value(), 100);
  page_->FormMouseWheel(-120);
  EXPECT_EQ(bar->value(), 112);
  page_->ComboField(10)->setFocus();
  // The wheel call is evaluated first. It must report the event as handled if the combo box holds
  // the focus afterwards; without the focus the result is left open.
  EXPECT_TRUE(page_->FormMouseWheel(120) || !page_->ComboField(10)->hasFocus());
}

TEST_P(FrontPageTest, PrintingAnUnsavedPageIsRefused) {
  page_->FormShow();
  // PrintRow hands the stored row back through this query, so its fields may be read only after it
  // returned true.
  platform::Query row(fx_->Db());
  EXPECT_FALSE(page_->PrintRow(row));
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"\n请保存后再进行打印！\n"}));
  FillSaveable();
  page_->Button4Click();
  EXPECT_TRUE(page_->PrintRow(row));
  EXPECT_EQ(row.Text("XM"), admission_.name);
}

TEST_P(FrontPageTest, PrintShowsTheStoredPageWithEmptyDatesBlank) {
  test::InstallReportTemplate("W_病案首页.rmf");
  page_->FormShow();
  // Has to exist before printing is triggered, since it collects the previews that the checks
  // below read.
  platform::ReportPreviewInterceptor previews;
  page_->N3->trigger();
  EXPECT_TRUE(previews.Shown().empty());  // not stored yet
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"\n请保存后再进行打印！\n"}));
  FillSaveable();
  page_->Button4Click();
  page_->N3->trigger();
  ASSERT_EQ(previews.Shown().size(), 1u);
  ASSERT_GE(previews.Shown()[0].PageCount(), 1);
  QString text;
  // The text of all pages is joined, so the checks don't depend on where the template breaks the
  // page.
  for (int i = 0; i < previews.Shown()[0].PageCount(); ++i) text += previews.Shown()[0].PageText(i);
  EXPECT_TRUE(text.contains(admission_.name));
  EXPECT_TRUE(text.contains("感冒"));
  EXPECT_TRUE(text.contains("测试中医院"));
  EXPECT_FALSE(text.contains("1900"));  // the dates shown as 0000-00-00 print as blanks
}

TEST_P(FrontPageTest, PrintDataNullsOnlyTheDatesShownAsNoDate) {
  page_->FormShow();
  FillSaveable();
  page_->Button4Click();
  // Gives one operation date a real value directly in the table, while ZKRQ and SSJCZRQ3 keep the
  // 1900-01-01 of an empty date. Only those two may turn into nulls; the real date and the birth
  // date must pass through.
  fx_->Db().Execute("UPDATE KV_Basy SET SSJCZRQ1 = '2024-03-05 00:00:00'");
  platform::Query row(fx_->Db());
  ASSERT_TRUE(page_->PrintRow(row));
  const platform::ReportDataSet data = TForm_Basy::PrintData(row.Rows());
  ASSERT_EQ(data.RowCount(), 1);
  EXPECT_FALSE(data.Value(0, "ZKRQ").isValid());
  EXPECT_FALSE(data.Value(0, "SSJCZRQ3").isValid());
  EXPECT_TRUE(data.Value(0, "SSJCZRQ1").toString().startsWith("2024-03-05"));
  EXPECT_TRUE(data.Value(0, "CSRQ").toString().startsWith("1979-05-06"));
  EXPECT_EQ(data.Value(0, "XM").toString(), admission_.name);
}

// The generator puts the engine's name into each test name, so a failure shows at once which
// database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, FrontPageTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
