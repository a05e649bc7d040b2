// Registration: typed and allocated in-patient numbers, the identity number, the interface import and the
// save, on both engines.

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/PatientNumber.h"
#include "main/patients/RegionalFormats.h"
#include "main/patients/TForm_BRXXDJ.h"
#include "platform/win/Profile.h"
#include "tests/main/patients/PatientsTestSupport.h"

namespace velmora {
namespace {

using namespace patients;

using platform::DbKind;
using velmora::test::PatientsFixture;
using velmora::test::ScratchDatabase;
using velmora::test::TypeText;

// Every test gets a new database, login form and main window. Forms are opened by the tests
// themselves through Open(), because settings such as the number length or the counter have to be
// in place before the form reads them.
class RegistrationTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<PatientsFixture>(GetParam());
  }

  // The form is made active as well as shown, since many tests check which field holds the focus.
  // The caller owns it, and it must not outlive the fixture whose window it was given.
  std::unique_ptr<TForm_BRXXDJ> Open() {
    auto form = std::make_unique<TForm_BRXXDJ>(fx_->Window());
    PatientsFixture::ShowActive(*form);
    return form;
  }

  // Switches automatic numbering on and stores the last number used, not the next one: a counter
  // of "41" leads to 42 for the next registration.
  void SetAutomatic(const QString& counter) {
    fx_->SetSystemParameter(kAutoPatIdSetting, "是");
    fx_->SetSystemParameter(kCurrentPatIdSetting, counter);
  }

  // Clicks the real tool-bar button instead of calling a handler, so the focus stays where it was,
  // as it does for the operator.
  static void Save(TForm_BRXXDJ& form) { QTest::mouseClick(form.AdvToolBarButton1, Qt::LeftButton); }

  std::unique_ptr<PatientsFixture> fx_;
};

TEST_P(RegistrationTest, OpeningPresetsTheOperatorTheClockAndTheTypedMode) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "病人登记");
  EXPECT_FALSE(form->AutomaticMode());
  EXPECT_TRUE(form->Edit1->isEnabled());
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  EXPECT_EQ(form->Edit25->text(), "张三");
  EXPECT_EQ(form->Edit20->text(), "内科");
  EXPECT_TRUE(form->Edit20->isReadOnly());
  EXPECT_TRUE(form->Edit25->isReadOnly());
  EXPECT_EQ(form->CmB2->currentText(), "岁");
  EXPECT_TRUE(form->CmB14->currentText().isEmpty());
  // The picker opens at this fixed date instead of today. The admission time below follows the
  // clock and is compared with a tolerance of two minutes, because the form reads it slightly
  // earlier than the test does.
  EXPECT_EQ(form->DateTimePicker2->date(), QDate(2011, 12, 26));
  EXPECT_EQ(form->DateTimePicker3->displayFormat(), "yyyy-MM-dd hh:mm");
  EXPECT_LE(std::abs(form->DateTimePicker3->dateTime().secsTo(QDateTime::currentDateTime())), 120);
  EXPECT_EQ(form->HintLabel->text(), "提示：输入身份证号后按回车键，可以自动计算出生日期及年龄。");
  // The registration's date formats are written into the program's own settings.
  EXPECT_EQ(platform::IniFile(kRegionalProfile).ReadString("Formats", "sShortDate"), "yyyy-MM-dd");
}

TEST_P(RegistrationTest, ATypedNumberIsPaddedCheckedAndSavedWithTheFormsValues) {
  // The length is set before the form is opened. With a length of 6, Enter turns the typed "123"
  // into "000123", and from then on that padded form is the key under which the row is found.
  PatientsFixture::SetPatIdLength(6);
  auto form = Open();
  TypeText(form->Edit1, "123");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(form->Edit1->text(), "000123");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
  // The apostrophes must arrive in the row, the message and the tree unchanged, which would fail
  // if the name were pasted into the SQL text.
  TypeText(form->Edit2, "王 'O' 小明");
  form->CmB1->setEditText("男");
  form->Edit3->setText("35");
  form->CmB3->setEditText("汉族");
  // The narrative is entered with a space on each side and is expected back trimmed.
  form->Edit17->setText(" 发热三天 ");
  form->Edit21->setText("肺炎");
  form->DateTimePicker2->setDate(QDate(1989, 4, 5));
  // The seconds are set to 41 on purpose: the admission time is kept to the minute, so the row
  // holds 08:30:00.
  form->DateTimePicker3->setDateTime(QDateTime(QDate(2024, 3, 8), QTime(8, 30, 41)));
  Save(*form);
  ASSERT_EQ(fx_->AdmissionCount("000123"), 1);
  EXPECT_EQ(fx_->Column("000123", "PatName"), "王 'O' 小明");
  EXPECT_EQ(fx_->Column("000123", "Sex"), "男");
  EXPECT_EQ(fx_->Column("000123", "Age"), "35");
  EXPECT_EQ(fx_->Column("000123", "AgeUnit"), "岁");
  EXPECT_EQ(fx_->Column("000123", "Folk"), "汉族");
  EXPECT_EQ(fx_->Column("000123", "MainNarrative"), "发热三天");
  EXPECT_EQ(fx_->Column("000123", "Diagnosis1"), "肺炎");
  EXPECT_EQ(fx_->Column("000123", "Birthdate"), "1989-04-05");
  EXPECT_EQ(fx_->Column("000123", "InDate"), "2024-03-08 08:30:00");
  EXPECT_EQ(fx_->Column("000123", "MedOffice"), "内科");
  EXPECT_EQ(fx_->Column("000123", "MainDoctor"), "张三");
  EXPECT_EQ(fx_->Column("000123", "Operator"), "张三");
  EXPECT_EQ(fx_->Column("000123", "PigeonholeTag"), "0");
  // The registration time comes from the clock, so the test first checks that the text has the
  // expected format and then allows two minutes of difference.
  const QDateTime registered = QDateTime::fromString(fx_->Column("000123", "RegDate"), "yyyy-MM-dd hh:mm:ss");
  ASSERT_TRUE(registered.isValid());
  EXPECT_LE(std::abs(registered.secsTo(QDateTime::currentDateTime())), 120);
  EXPECT_EQ(fx_->LastMessage().text, "病人登记成功\n当前病人信息\n住院号:000123\n姓  名:王 'O' 小明");
  EXPECT_EQ(fx_->LastMessage().title, "提示");
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONINFORMATION);
  EXPECT_EQ(fx_->TreeRebuilds(), 1);
  EXPECT_TRUE(fx_->TreeTexts().contains("王 'O' 小明")) << fx_->TreeTexts().toStdString();
  EXPECT_FALSE(form->isVisible());
  // A typed number leaves the counter alone.
  EXPECT_EQ(SystemParameter(fx_->Db(), kCurrentPatIdSetting), "0");
}

// The birth-date picker starts at a fixed date that is no one's birth date: a registration with a typed age and no
// birth date chosen stores none; one chosen in the picker by keys is stored.
TEST_P(RegistrationTest, ABirthDateNeverChosenIsNotStored) {
  // Both passes enter the same name and age and differ only in whether the picker is used. A
  // stored birth date can thus come only from the choice made in it, not from the typed age.
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "chosen" : "never chosen");
    const QString number = chosen ? "2002" : "2001";
    auto form = Open();
    TypeText(form->Edit1, number);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    TypeText(form->Edit2, "李四");
    TypeText(form->Edit3, "43");
    if (chosen) {
      form->DateTimePicker2->setFocus();
      form->DateTimePicker2->setCurrentSection(QDateTimeEdit::YearSection);
      // Each press of the Down key takes one year off the fixed start, so 30 presses lead from
      // 2011-12-26 to 1981-12-26. The year section has to be selected first, or the keys would
      // change another part of the date.
      for (int i = 0; i < 30; ++i) QTest::keyClick(form->DateTimePicker2, Qt::Key_Down);
    }
    Save(*form);
    ASSERT_EQ(fx_->AdmissionCount(number), 1);
    EXPECT_EQ(fx_->Column(number, "Age"), "43");
    // A birth date that was not stored may be NULL or an empty text, so the count accepts both. It
    // must be 1 for the untouched picker and 0 for the one that was used.
    EXPECT_EQ(fx_->Db()
                  .Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PatId = :id AND (Birthdate IS NULL OR Birthdate = '')",
                          {{":id", number}})
                  .toInt(),
              chosen ? 0 : 1)
        << fx_->Column(number, "Birthdate").toStdString();
    if (chosen) {
      EXPECT_EQ(fx_->Column(number, "Birthdate"), "1981-12-26");
    }
  }
}

TEST_P(RegistrationTest, ANumberRegisteredInAnyArchiveStateIsRefusedButOneOnlyArchivedOutIsAccepted) {
  // The two admissions carry the tags 8 and 9, while OUT1 exists only in the separate
  // KV_PatBasInfOut table. The lookup must find the first two whatever their tag and must not take
  // the third as registered.
  fx_->AddAdmission("A8", "删除的", "8");
  fx_->AddAdmission("A9", "归档的", "9");
  fx_->Db().Execute("INSERT INTO KV_PatBasInfOut (PatId, PatName) VALUES ('OUT1', '出院的')");
  auto form = Open();
  for (const char* number : {"A8", "A9"}) {
    form->Edit1->setFocus();
    TypeText(form->Edit1, number);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(fx_->LastMessage().text, "病人信息已经登记！");
    EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONWARNING);
    // A refused number is emptied and the focus stays in the field, so the next number can be
    // typed straight away.
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  }
  const size_t before = fx_->MessageCount();
  TypeText(form->Edit1, "OUT1");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->MessageCount(), before);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

TEST_P(RegistrationTest, ANumberSavedWithoutEnterIsStillLookedUpAndRefused) {
  fx_->AddAdmission("77", "已有");
  auto form = Open();
  TypeText(form->Edit1, "77");
  // The name is set from code and not typed, so the focus never moves to the name field and the
  // check on leaving the number field has not run before the save.
  form->Edit2->setText("新病人");
  Save(*form);  // the tool-bar button takes no focus, so the number field was never left
  EXPECT_EQ(fx_->LastMessage().text, "病人信息已经登记！");
  EXPECT_EQ(fx_->AdmissionCount("77"), 1);
  EXPECT_EQ(fx_->Column("77", "PatName"), "已有");
  EXPECT_TRUE(form->isVisible());
}

// A number the input method commits in full-width digits is the number typed: "１００１" finds the registered 1001
// and registers no second one; Chinese committed into the field is refused as a typed character is.
TEST_P(RegistrationTest, AnInputMethodsFullWidthNumberIsTheNumberTyped) {
  // The full-width digits must be converted before the lookup. Otherwise "１００１" would not match
  // this row and a second admission could be stored for the same number.
  fx_->AddAdmission("1001", "张小花");
  auto form = Open();
  form->Edit1->setFocus();
  TypeText(form->Edit1, "１００１");
  EXPECT_EQ(form->Edit1->text(), "1001");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().text, "病人信息已经登记！");
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  TypeText(form->Edit1, "１００１");
  form->Edit2->setText("新病人");
  Save(*form);  // the number field was never left: the save looks it up
  EXPECT_EQ(fx_->LastMessage().text, "病人信息已经登记！");
  EXPECT_EQ(fx_->AdmissionCount("1001"), 1);
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_PatBasInf").toInt(), 1);
  // The messages so far are cleared so that the final comparison covers only the last input. Of
  // "１２号" the two digits are converted and kept, and the one refused character gives exactly one
  // message.
  fx_->Workstation().Messages().Clear();
  form->Edit1->clear();
  TypeText(form->Edit1, "１２号");
  EXPECT_EQ(form->Edit1->text(), "12");
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"非法字符！\n\n住院号只能是字母或数字！"});
}

TEST_P(RegistrationTest, LeavingTheEmptyNumberFieldAsksForTheNumberEachTime) {
  auto form = Open();
  // Two rounds must give two messages: the request is repeated at each leaving and is not held
  // back after the first time.
  for (int i = 0; i < 2; ++i) {
    form->Edit1->setFocus();
    form->Edit5->setFocus();
    EXPECT_EQ(fx_->LastMessage().text, "请输入住院号！！！");
    EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONWARNING);
  }
  EXPECT_EQ(fx_->MessageCount(), 2u);
}

TEST_P(RegistrationTest, TheNumberFieldRefusesOtherCharactersWithABeepAndTheMessage) {
  auto form = Open();
  // Two of the five characters, "-" and "#", are refused, so two messages are expected and "a1B"
  // remains with its upper and lower case kept.
  TypeText(form->Edit1, "a1-B#");
  EXPECT_EQ(form->Edit1->text(), "a1B");
  ASSERT_EQ(fx_->MessageCount(), 2u);
  EXPECT_EQ(fx_->LastMessage().text, "非法字符！\n\n住院号只能是字母或数字！");
  EXPECT_EQ(fx_->LastMessage().title, "提示");
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONINFORMATION);
  // Backspace also reaches the field as a key press and must still work, so it must not be treated
  // as a refused character.
  QTest::keyClick(form->Edit1, Qt::Key_Backspace);
  EXPECT_EQ(form->Edit1->text(), "a1");
}

TEST_P(RegistrationTest, IncompleteFieldsAreRefusedWithTheCompletenessMessage) {
  auto form = Open();
  // The number is filled in but the name is missing, so the save stops before any row is written
  // and the focus goes back to the number field.
  TypeText(form->Edit1, "900");
  Save(*form);
  EXPECT_EQ(fx_->LastMessage().text,
            "病人信息不全,请重新录入！\n请检查<住院号,姓名,住院科室，主治医师>是否已经录入");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  EXPECT_EQ(fx_->AdmissionCount("900"), 0);
}

TEST_P(RegistrationTest, AutomaticNumbersComeFromTheCounterAtTheMomentOfSaving) {
  PatientsFixture::SetPatIdLength(6);
  SetAutomatic("000122");
  auto form = Open();
  EXPECT_TRUE(form->AutomaticMode());
  EXPECT_FALSE(form->Edit1->isEnabled());
  // The number shown is a preview, the counter plus one padded to six characters. Opening the form
  // does not reserve it.
  EXPECT_EQ(form->Edit1->text(), "000123");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
  // Another workstation registers in the meantime; its number is passed over as well.
  fx_->SetSystemParameter(kCurrentPatIdSetting, "000129");
  fx_->AddAdmission("000130", "另一台");
  form->Edit2->setText("李雷");
  Save(*form);
  EXPECT_EQ(fx_->Column("000131", "PatName"), "李雷");
  EXPECT_EQ(fx_->AdmissionCount("000123"), 0);
  EXPECT_EQ(SystemParameter(fx_->Db(), kCurrentPatIdSetting), "000131");
  EXPECT_TRUE(fx_->LastMessage().text.contains("住院号:000131"));
}

TEST_P(RegistrationTest, TwoAutomaticRegistrationsTakeConsecutiveNumbers) {
  // No number length is set, so the numbers follow from 41 without padding. The second form has to
  // see the counter written by the first save, otherwise both would try 42.
  SetAutomatic("41");
  for (const char* name : {"甲", "乙"}) {
    auto form = Open();
    form->Edit2->setText(name);
    Save(*form);
  }
  EXPECT_EQ(fx_->Column("42", "PatName"), "甲");
  EXPECT_EQ(fx_->Column("43", "PatName"), "乙");
  EXPECT_EQ(SystemParameter(fx_->Db(), kCurrentPatIdSetting), "43");
}

TEST_P(RegistrationTest, ACounterThatIsNoNumberIsReportedAndNothingIsWritten) {
  // The counter is faulty already when the form opens, so the field stays empty. The save then
  // stops at the completeness check and does not get as far as the counter.
  SetAutomatic("12x");
  auto form = Open();
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(fx_->LastMessage().text, "'12x' is not a valid integer value");
  form->Edit2->setText("某人");
  Save(*form);  // no number shown: the completeness check refuses
  EXPECT_TRUE(fx_->LastMessage().text.startsWith("病人信息不全"));
  form->close();
  // A counter spoilt between opening and saving is reported by the save.
  fx_->SetSystemParameter(kCurrentPatIdSetting, "12");
  form = Open();
  EXPECT_EQ(form->Edit1->text(), "13");
  // The form already shows 13, so the completeness check passes this time and only the second
  // reading of the counter, during the save, meets the bad value. The error must leave no row
  // behind and keep the form open.
  fx_->SetSystemParameter(kCurrentPatIdSetting, "x13");
  form->Edit2->setText("某人");
  Save(*form);
  EXPECT_EQ(fx_->LastMessage().text, "'x13' is not a valid integer value");
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONERROR);
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_PatBasInf").toInt(), 0);
  EXPECT_TRUE(form->isVisible());
}

TEST_P(RegistrationTest, AFailedInsertWritesNeitherTheRowNorTheCounter) {
  SetAutomatic("7");
  // A trigger lets the insert fail inside the database, after the form's own checks have passed.
  // PostgreSQL needs a separate trigger function for this, while SQLite takes the body in the
  // trigger itself.
  if (GetParam() == DbKind::SQLite) {
    fx_->Db().Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON KV_PatBasInf BEGIN SELECT RAISE(ABORT, 'refused'); END");
  } else {
    fx_->Db().Execute(
        "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
    fx_->Db().Execute("CREATE TRIGGER refuse BEFORE INSERT ON KV_PatBasInf FOR EACH ROW EXECUTE FUNCTION refuse()");
  }
  auto form = Open();
  form->Edit2->setText("某人");
  Save(*form);
  EXPECT_EQ(fx_->LastMessage().text, "病人登记失败 ！");
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONINFORMATION);
  // The counter must still be 7. If it were advanced apart from the insert, the failed attempt
  // would use up a number.
  EXPECT_EQ(SystemParameter(fx_->Db(), kCurrentPatIdSetting), "7");
  EXPECT_EQ(form->Edit2->text(), "某人");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(fx_->TreeRebuilds(), 0);
}

TEST_P(RegistrationTest, EnterInTheIdentityNumberSetsBirthDateAndAge) {
  auto form = Open();
  const QDate birth(1990, 7, 15);
  // The expected age is worked out at run time, as whole days divided by 365.25 and cut to an
  // integer, because a fixed number would be wrong after the next birthday.
  const int years = static_cast<int>(QDateTime(birth, QTime(0, 0)).daysTo(QDateTime::currentDateTime()) / 365.25);
  form->Edit4->setFocus();
  // The birth date is in characters 7 to 14 of the 18: "19900715" gives 1990-07-15.
  TypeText(form->Edit4, "140105199007150017");
  QTest::keyClick(form->Edit4, Qt::Key_Return);
  EXPECT_EQ(form->DateTimePicker2->date(), birth);
  EXPECT_EQ(form->Edit3->text(), QString::number(years));
  EXPECT_EQ(QApplication::focusWidget(), form->CmB3);
  EXPECT_EQ(form->CmB2->currentText(), "岁");

  // A recognisable age is set first, so that an unwanted recalculation would show up as a change.
  form->Edit3->setText("9");
  form->Edit4->setText("140105900715001");  // 15 characters: nothing changes
  QTest::keyClick(form->Edit4, Qt::Key_Return);
  EXPECT_EQ(form->Edit3->text(), "9");
  EXPECT_EQ(form->DateTimePicker2->date(), birth);

  form->Edit4->setText("140105199013150017");  // no month 13: the age is emptied, the birth date stays
  QTest::keyClick(form->Edit4, Qt::Key_Return);
  EXPECT_TRUE(form->Edit3->text().isEmpty());
  EXPECT_EQ(form->DateTimePicker2->date(), birth);
}

// The interface database: a second scratch database with a patient table named by the working context.
class InterfaceImportTest : public RegistrationTest {
 protected:
  // The base set-up has to run first because it creates the login form and the window that are
  // pointed at the second database here.
  void SetUp() override {
    RegistrationTest::SetUp();
    // A skip inside the base set-up returns only from that function, so it has to be checked here
    // before fx_ is used.
    if (IsSkipped()) return;
    interface_ = std::make_unique<ScratchDatabase>(GetParam());
    QStringList columns;
    // Every column is TEXT, so a test can store an admission time that is no date at all, as a
    // foreign table might contain.
    for (const char* column :
         {"PatId", "PatName", "Sex", "Birthdate", "Age", "AgeUnit", "Folk", "Occupation", "Marriage", "IDNumber",
          "Birthplace", "BirthplaceCity", "BirthplaceCounties", "Native", "NativeCity", "CurrentAddress",
          "CurrentCity", "CurrentCounties", "CurrAddressTel", "CurrAddressZipCode", "DetailedAddress",
          "InHisApproach", "AnmeldungAddress", "AnmelAddCity", "AnmelAddCounties", "AnmelAddZipCode", "WorkAddress",
          "WorkAddressTel", "WorkAddressZipCode", "Linkman", "LinkmanRelation", "LinkmanTel", "LinkmanAddress",
          "BedRoom", "BedNumber", "InDate", "MainNarrative", "OutpatientDiagnosis", "Diagnosis1", "Diagnosis2",
          "Diagnosis3", "Diagnosis4"})
      columns << QString(column) + " TEXT";
    interface_->Connection().Execute("CREATE TABLE His_Patient (" + columns.join(", ") + ")");
    // The import needs all three settings: the connection string for the second database, the flag
    // that switches the import on, and the name of the table to read.
    fx_->Login().ADOConnection_JK.SetConnectionString(interface_->ConnectionString());
    fx_->Window().SetInterfaceFlag("yes");
    fx_->Window().SetInterfaceTable("His_Patient");
  }

  // Fills only part of the columns and leaves the others NULL. The name carries a space on each
  // side, and the admission time is a plain text so that a test can pass an unreadable one.
  void AddInterfacePatient(const QString& patId, const QString& inDate) {
    interface_->Connection().Execute(
        "INSERT INTO His_Patient (PatId, PatName, Sex, Birthdate, Age, AgeUnit, IDNumber, CurrentAddress, BedRoom, "
        "BedNumber, InDate, MainNarrative, Diagnosis4) VALUES (:id, ' 韩梅梅 ', '女', '1995-02-03', '29', '岁', "
        "'x', '山西', '二病区', '12', :inDate, '咳嗽', '诊断四')",
        {{":id", patId}, {":inDate", inDate}});
  }

  std::unique_ptr<ScratchDatabase> interface_;
};

TEST_P(InterfaceImportTest, AKnownNumberFillsTheFieldsFromTheInterfaceTable) {
  AddInterfacePatient("5001", "2024-05-06 09:15:00");
  auto form = Open();
  TypeText(form->Edit1, "5001");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  // The imported name is trimmed. The checks below take values from the beginning to the end of
  // the column list, so a filling that stopped halfway would be noticed.
  EXPECT_EQ(form->Edit2->text(), "韩梅梅");
  EXPECT_EQ(form->CmB1->currentText(), "女");
  EXPECT_EQ(form->DateTimePicker2->date(), QDate(1995, 2, 3));
  EXPECT_EQ(form->Edit3->text(), "29");
  EXPECT_EQ(form->CmB11->currentText(), "山西");
  EXPECT_EQ(form->Edit18->text(), "二病区");
  EXPECT_EQ(form->DateTimePicker3->dateTime(), QDateTime(QDate(2024, 5, 6), QTime(9, 15)));
  EXPECT_EQ(form->Edit17->text(), "咳嗽");
  EXPECT_EQ(form->Edit24->text(), "诊断四");
  EXPECT_EQ(form->Edit20->text(), "内科");  // department, doctor and number keep their values
  EXPECT_EQ(form->Edit25->text(), "张三");
  EXPECT_EQ(form->Edit1->text(), "5001");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

TEST_P(InterfaceImportTest, AnUnknownNumberEmptiesNumberAndName) {
  auto form = Open();
  // A leftover name is put in first, because an unknown number has to empty the name as well as
  // the number.
  form->Edit2->setText("残留");
  TypeText(form->Edit1, "5002");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().text, "无此住院号的病人信息！");
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  // With the switch on, an empty number field says nothing.
  const size_t before = fx_->MessageCount();
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->MessageCount(), before);
}

TEST_P(InterfaceImportTest, AnAdmissionTimeThatIsNoDateStopsTheFillingThere) {
  AddInterfacePatient("5003", "明天上午");
  auto form = Open();
  // The narrative is filled after the admission time, so its old text shows that the filling
  // stopped at the bad value. The name, filled earlier, keeps the imported value: nothing is
  // rolled back.
  form->Edit17->setText("原主诉");
  TypeText(form->Edit1, "5003");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().text, "'明天上午' is not a valid date and time");
  EXPECT_EQ(form->Edit2->text(), "韩梅梅");   // filled before the admission time
  EXPECT_EQ(form->Edit17->text(), "原主诉");  // after it: kept
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

TEST_P(InterfaceImportTest, TheInterfaceTableNameIsCheckedAgainstTheCatalogue) {
  // The configured name starts with a real table and continues with further SQL. It has to be
  // refused as a whole with an error, and the table still existing afterwards shows that the DROP
  // was not executed.
  fx_->Window().SetInterfaceTable("His_Patient WHERE 1=1; DROP TABLE His_Patient; --");
  auto form = Open();
  TypeText(form->Edit1, "5004");
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONERROR);
  EXPECT_TRUE(interface_->Connection().HasTable("His_Patient"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegistrationTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });
// InterfaceImportTest is a suite of its own and needs its own instantiation. It inherits the
// helpers of RegistrationTest but does not run that suite's tests again.
INSTANTIATE_TEST_SUITE_P(Engines, InterfaceImportTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
