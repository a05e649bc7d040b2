// Editing and deleting a registration, on both engines.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/patients/TForm_Scbrxx.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/Query.h"
#include "tests/main/patients/PatientsTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::PatientsFixture;
using velmora::test::TypeText;

// Drives the edit form and the delete form through their widgets and checks what ends up in the
// database, the message log and the patient tree, once per engine. SetUp builds a fresh database
// around admission 1001 with four documents from two stays; a test then opens a form on the
// fixture's window, enters a number, changes fields and clicks the form's button. Forms are locals
// of the test body, so they are destroyed before the fixture that owns their window and database.
// Queued answers and leave guards have to be in place before the click, because the click runs the
// whole save or delete.
class EditAndDeleteTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<PatientsFixture>(GetParam());
    // Admitted at 08:00:27: the form shows the time to the minute; the admission keeps it, seconds included.
    fx_->AddAdmission("1001", "张小花", "8", "张三", "2024-01-02 08:00:27");
    // The blanks around the city are deliberate: loading is expected to trim them, and a later
    // save to store the trimmed text. Folk and Age give the loading test values that it can tell
    // from empty fields.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET Folk = '回族', CurrentCity = ' 太原 ', Age = '43' WHERE PatId = '1001'");
    // The documents of this admission, and those of the same record types an earlier stay left behind.
    for (const char* inDate : {"2024-01-02 08:00:27", "2023-06-01 09:15:00"})
      for (const char* type : {"入院记录", "病程记录"})
        fx_->Db().Execute(
            "INSERT INTO KV_MedNote (PatId, InDate, MedType, PatName) VALUES ('1001', :inDate, :type, '张小花')",
            {{":inDate", inDate}, {":type", type}});
  }

  // The caller owns the returned form, although it is built on the fixture's window. It is shown
  // active because QApplication::focusWidget(), which several tests compare, reports a widget only
  // while the application has an active window.
  template <typename Form>
  std::unique_ptr<Form> Open() {
    auto form = std::make_unique<Form>(fx_->Window());
    PatientsFixture::ShowActive(*form);
    return form;
  }

  // Enters the number as an operator would, ending with Enter, which triggers the lookup. Clearing
  // first keeps digits from an earlier number out of the new one. Tests that need a number typed
  // but not looked up use TypeText or setText instead.
  static void Load(PatientForm& form, const QString& number) {
    form.Edit1->setFocus();
    form.Edit1->clear();
    TypeText(form.Edit1, number);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
  }

  // The column name is pasted into the SQL and also used to read the result, so it must be a plain
  // column of KV_MedNote. Rows are ordered by MedType alone; the two stays share their types, so
  // the order within a type is open and callers comparing dates must sort them.
  QStringList MedNoteColumn(const QString& column) {
    QStringList values;
    platform::Query query(fx_->Db());
    query.SetSql("SELECT " + column + " FROM KV_MedNote WHERE PatId = '1001' ORDER BY MedType");
    query.Open();
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) values << rows.Text(column);
    return values;
  }

  std::unique_ptr<PatientsFixture> fx_;
};

TEST_P(EditAndDeleteTest, OpeningTheEditFormShowsTheOperatorAndTheClockUntilARecordIsLoaded) {
  auto form = Open<TForm_BRXXDJ_XG>();
  EXPECT_EQ(form->windowTitle(), "病人信息修改");
  EXPECT_EQ(form->Edit25->text(), "张三");
  EXPECT_EQ(form->Edit20->text(), "内科");
  EXPECT_TRUE(form->CmB2->currentText().isEmpty());
  EXPECT_EQ(form->CmB2->count(), 3);
  // Sixteen characters is a date and time to the minute: ten for 2024-01-02, one blank, five for
  // 08:00. The value itself comes from the clock, so only its length is compared.
  EXPECT_EQ(form->MaskEdit1->text().size(), 16);
  EXPECT_TRUE(form->MaskEdit1->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

// Admission 1001 carries state 8, which another test here sees reported as deleted, and the edit
// form still loads it.
TEST_P(EditAndDeleteTest, LoadingShowsTheRecordOfAnyArchiveState) {
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  EXPECT_EQ(form->Edit9->text(), "1001");
  EXPECT_EQ(form->Edit2->text(), "张小花");
  EXPECT_EQ(form->CmB3->currentText(), "回族");
  EXPECT_EQ(form->CmB12->currentText(), "太原");  // trimmed
  EXPECT_EQ(form->MaskEdit2->text(), "1980-05-06");
  EXPECT_EQ(form->MaskEdit1->text(), "2024-01-02 08:00");
  EXPECT_EQ(form->Edit3->text(), "43");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

TEST_P(EditAndDeleteTest, AnUnknownOrEmptyNumberIsRefused) {
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "2002");
  EXPECT_EQ(fx_->LastMessage().text, "无此病人信息！！！");
  EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONWARNING);
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
  // The refusal above left the field empty, so this Enter takes the empty-number path and gets a
  // different message from the unknown number.
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().text, "请输入住院号！！！");
}

// A birth date the input method commits in full-width digits is the date typed, stored in keyboard digits.
TEST_P(EditAndDeleteTest, ABirthDateInFullWidthDigitsIsStoredAsTyped) {
  fx_->Window().SetPatId("1001");
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  form->MaskEdit2->setFocus();
  form->MaskEdit2->clear();
  // Typing goes in at the cursor, so it must start at the first position. The eight digits contain
  // no hyphens; the field supplies them, giving 1981-06-07.
  form->MaskEdit2->setCursorPosition(0);
  TypeText(form->MaskEdit2, "１９８１０６０７");
  EXPECT_EQ(form->MaskEdit2->text(), "1981-06-07");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_TRUE(fx_->MessageTexts().contains("档案修改成功！"));
  EXPECT_EQ(fx_->Column("1001", "Birthdate"), "1981-06-07");
}

TEST_P(EditAndDeleteTest, SavingRewritesTheRecordAndMovesOnlyThisAdmissionsDocumentsToItsAdmissionTime) {
  // Makes 1001 the main window's open patient, so that the HasPatient check after the save shows
  // the save closed it.
  fx_->Window().SetPatId("1001");
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  // The trailing blank tests trimming: the stored name is expected without it.
  form->Edit2->setText("张大花 ");
  form->MaskEdit2->setText("1981-06-07");
  form->Edit17->setText("头痛");
  // An order and a temperature-chart row of this admission, joined to it by its time.
  fx_->Db().Execute("INSERT INTO KV_cqyz (PatId, InDate) VALUES ('1001', '2024-01-02 08:00:27')");
  fx_->Db().Execute("INSERT INTO ZUZ_TWD (PatId, InDate) VALUES ('1001', '2024-01-02 08:00:27')");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_TRUE(fx_->MessageTexts().contains("档案修改成功！"));
  // The join needs equal InDate values, seconds included. Had the save written back the 08:00 that
  // the form shows in place of 08:00:27, the order and the chart row would no longer match and the
  // count would drop from 1 to 0.
  for (const char* table : {"KV_cqyz", "ZUZ_TWD"})
    EXPECT_EQ(fx_->Db()
                  .Scalar(QString("SELECT COUNT(*) FROM %1 t JOIN KV_PatBasInf p ON p.PatId = t.PatId AND "
                                  "p.InDate = t.InDate").arg(table))
                  .toInt(),
              1)
        << table;
  EXPECT_EQ(fx_->Column("1001", "PatName"), "张大花");
  EXPECT_EQ(fx_->Column("1001", "Birthdate"), "1981-06-07");
  EXPECT_EQ(fx_->Column("1001", "MainNarrative"), "头痛");
  EXPECT_EQ(fx_->Column("1001", "Folk"), "回族");
  EXPECT_EQ(fx_->Column("1001", "CurrentCity"), "太原");
  EXPECT_EQ(fx_->Column("1001", "InDate"), "2024-01-02 08:00:27");
  EXPECT_EQ(fx_->Column("1001", "PigeonholeTag"), "8");  // the archive state stays
  EXPECT_EQ(fx_->Column("1001", "Operator"), "张三");
  EXPECT_NE(fx_->Column("1001", "RegDate"), "2024-01-02 08:10:00");
  // Both record types of each stay: this admission's follow its time, the earlier stay's keep theirs.
  QStringList inDates = MedNoteColumn("InDate");
  inDates.sort();
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(inDates, (QStringList{"2023-06-01 09:15:00", "2023-06-01 09:15:00", "2024-01-02 08:00:27",
                                  "2024-01-02 08:00:27"}));
  // Counts the combinations of patient, stay and type held by more than one document. If the
  // earlier stay's two documents had been moved to 2024-01-02 08:00:27 as well, both types would
  // appear twice and the result would be 2. The subquery has an alias because PostgreSQL can
  // refuse one without it.
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM (SELECT PatId, InDate, MedType FROM KV_MedNote GROUP BY PatId, InDate, "
                        "MedType HAVING COUNT(*) > 1) AS shared")
                .toInt(),
            0);
  EXPECT_EQ(MedNoteColumn("PatName"), (QStringList(4, "张小花")));  // the documents keep the old name
  EXPECT_FALSE(fx_->Window().HasPatient());
  EXPECT_EQ(fx_->TreeRebuilds(), 1);
  // A successful save empties the edit form but leaves it open for the next number, whereas the
  // delete form closes after a success.
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  EXPECT_EQ(form->Edit25->text(), "张三");
  // Saving again right away: the number field is empty.
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_TRUE(fx_->LastMessage().text.startsWith("病人信息不全,请重新录入！"));
}

// The registration is changed at another workstation (a transfer there) after this one loaded it: the save asks
// before writing over it — 是 writes, 否 loads it again, 取消 keeps the editing; deleted or archived there, the
// save is refused and said so. Never reported as saved unless written.
TEST_P(EditAndDeleteTest, ARegistrationChangedOrRemovedAtAnotherWorkstationSinceItWasLoadedIsNeverSavedOverUnasked) {
  // One row per answer to the overwrite question, with the database and form contents expected
  // afterwards.
  struct Case {
    int answer;
    const char* narrative;  // MainNarrative afterwards
    const char* office;     // MedOffice afterwards
    const char* shown;      // the narrative field afterwards
  };
  // Cancel and No both leave the other workstation's 外科 in place; they differ in the form, where
  // Cancel keeps 头痛 and No reloads the empty narrative. Yes writes the whole record as it was
  // loaded, so the office also returns to 内科 and undoes the transfer, and the form is then
  // emptied.
  const Case cases[] = {{platform::IDCANCEL, "", "外科", "头痛"},
                        {platform::IDNO, "", "外科", ""},
                        {platform::IDYES, "头痛", "内科", ""}};
  const QString question =
      "此病人的登记信息在您读取后已由 李四 于 2024-01-03 09:00:00 修改！\r\r选择“是”：用您的内容覆盖保存\r"
      "选择“否”：重新读取已保存的内容，放弃您的修改\r选择“取消”：暂不保存";
  // A second connection to the same database makes the competing change arrive from outside the
  // session the form uses.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each round starts from the same row, since the previous one left the transfer, or the
    // overwritten record, behind. This must come before Load, so that the later change is the only
    // difference the save finds.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET MedOffice = '内科', MainDoctor = '张三', MainNarrative = '', "
                      "Operator = '张三', RegDate = '2024-01-02 08:10:00' WHERE PatId = '1001'");
    auto form = Open<TForm_BRXXDJ_XG>();
    Load(*form, "1001");
    form->Edit17->setText("头痛");
    other.Execute("UPDATE KV_PatBasInf SET MedOffice = '外科', MainDoctor = '李四', Operator = '李四', RegDate = "
                  "'2024-01-03 09:00:00' WHERE PatId = '1001'");  // transferred at the other workstation
    // Drops earlier messages so that the first one logged is the question. The answer is queued
    // before the click because the question is raised and answered while the click is being
    // handled.
    fx_->Workstation().Messages().Clear();
    fx_->Workstation().Messages().QueueAnswer(c.answer);
    QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
    // Stops here if nothing was logged, since front() must not be called on an empty list.
    ASSERT_FALSE(fx_->MessageTexts().isEmpty());
    EXPECT_EQ(fx_->MessageTexts().front(), question);
    EXPECT_EQ(fx_->MessageTexts().contains("档案修改成功！"), c.answer == platform::IDYES);
    EXPECT_EQ(fx_->Column("1001", "MainNarrative"), c.narrative);
    EXPECT_EQ(fx_->Column("1001", "MedOffice"), c.office);
    EXPECT_EQ(form->Edit17->text(), c.shown);
  }
  // Deleted (or archived) there: refused, and nothing is made again.
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  form->Edit17->setText("头痛");
  other.Execute("DELETE FROM KV_PatBasInf WHERE PatId = '1001'");
  fx_->Workstation().Messages().Clear();
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  // Comparing the whole list proves this is the only message: neither the overwrite question nor a
  // success report came with it.
  EXPECT_EQ(fx_->MessageTexts(), QStringList{"此病人的登记在您读取后已在其他工作站删除或归档，修改未保存！"});
  EXPECT_EQ(fx_->AdmissionCount("1001"), 0);
  EXPECT_EQ(form->Edit17->text(), "头痛");
}

// Deleted (删除登记 marks it) or archived in place at another workstation after it was loaded here: the save says
// so, asks no question naming an edit nobody made, and writes nothing.
TEST_P(EditAndDeleteTest, ARegistrationDeletedOrArchivedElsewhereIsSaidSoNotAskedAbout) {
  struct Case {
    const char* state;
    const char* told;
  };
  const Case cases[] = {{"8", "此病人的登记在您读取后已在其他工作站删除，修改未保存！"},
                        {"9", "此病人的登记在您读取后已在其他工作站归档，修改未保存！"}};
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Puts the state back to 0 before loading, because SetUp starts at 8 and each round ends at 8
    // or 9. Otherwise the record could already be in the state the other workstation is about to
    // set.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '0', MainNarrative = '' WHERE PatId = '1001'");
    auto form = Open<TForm_BRXXDJ_XG>();
    Load(*form, "1001");
    form->Edit17->setText("头痛");
    other.Execute("UPDATE KV_PatBasInf SET PigeonholeTag = :s WHERE PatId = '1001'", {{":s", QString(c.state)}});
    fx_->Workstation().Messages().Clear();
    QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
    EXPECT_EQ(fx_->MessageTexts(), QStringList{c.told});
    EXPECT_EQ(fx_->Column("1001", "MainNarrative"), "");
    EXPECT_EQ(fx_->Column("1001", "PigeonholeTag"), c.state);
    EXPECT_EQ(form->Edit17->text(), "头痛");
  }
}

TEST_P(EditAndDeleteTest, OnlyTheLoadedNumberCanBeSaved) {
  fx_->AddAdmission("1002", "另一人");
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  // setText emits neither returnPressed nor editingFinished, so no lookup follows and the form
  // still holds 1001. As 1002 exists, the refusal cannot be due to an unknown number.
  form->Edit1->setText("1002");  // changed after loading, neither entered nor left
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->LastMessage().text, "住院号不正确！");
  EXPECT_EQ(fx_->Column("1002", "PatName"), "另一人");
  EXPECT_EQ(fx_->Column("1001", "PatName"), "张小花");
}

TEST_P(EditAndDeleteTest, APartlyTypedBirthDateIsStoredWithBlanks) {
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  // The missing day is kept as two blanks: the seven characters given, the hyphen and two blanks
  // make the ten-character text 1980-05- plus blanks.
  form->MaskEdit2->setText("1980-05");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->Column("1001", "Birthdate"), "1980-05-  ");
}

TEST_P(EditAndDeleteTest, EnterInTheBirthDateComputesTheAgeOrReportsTheText) {
  auto form = Open<TForm_BRXXDJ_XG>();
  form->MaskEdit2->setFocus();
  form->MaskEdit2->setText("2000-01-01");
  QTest::keyClick(form->MaskEdit2, Qt::Key_Return);
  // Whole years are days divided by 365.25, cut off rather than rounded. On 2024-12-31 that is
  // 9131 days, or 24.999, giving 24; a day later 9132 days make 25.002, giving 25.
  const int years =
      static_cast<int>(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).daysTo(QDateTime::currentDateTime()) / 365.25);
  EXPECT_EQ(form->Edit3->text(), QString::number(years));
  EXPECT_EQ(QApplication::focusWidget(), form->Edit3);
  form->MaskEdit2->setText("2000-13-01");
  QTest::keyClick(form->MaskEdit2, Qt::Key_Return);
  EXPECT_EQ(fx_->LastMessage().text, "'2000-13-01' is not a valid date");
  // The invalid month 13 must not disturb the age computed from the previous valid date.
  EXPECT_EQ(form->Edit3->text(), QString::number(years));
}

TEST_P(EditAndDeleteTest, AFailingDocumentUpdateLeavesTheRecordUnchanged) {
  const QString table = MedNoteTableName;
  // Pointing the global at a table that does not exist makes the document update fail during the
  // save, to show that the patient row does not keep a change its documents missed.
  MedNoteTableName = "KV_MedNoteGone";
  auto form = Open<TForm_BRXXDJ_XG>();
  Load(*form, "1001");
  form->Edit2->setText("新名字");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  // Restored before any assertion, because a failing ASSERT leaves the test at once and later
  // tests would inherit the wrong table name.
  MedNoteTableName = table;
  const QStringList texts = fx_->MessageTexts();
  // At least two messages are needed for the index size() - 2 below: an error box, then the
  // closing failure text.
  ASSERT_GE(texts.size(), 2);
  EXPECT_EQ(texts.last(), "病人信息修改失败 ！");
  EXPECT_EQ(fx_->Workstation().Messages().Messages().at(texts.size() - 2).Icon(), platform::MB_ICONERROR);
  EXPECT_EQ(fx_->Column("1001", "PatName"), "张小花");
  EXPECT_EQ(form->Edit2->text(), "新名字");
}

TEST_P(EditAndDeleteTest, TheDeleteFormShowsTheOperatorAndNoLists) {
  auto form = Open<TForm_Scbrxx>();
  EXPECT_EQ(form->windowTitle(), "删除登记");
  EXPECT_EQ(form->AdvToolBarButton1->text(), "  删除  ");
  EXPECT_EQ(form->Edit25->text(), "张三");
  EXPECT_EQ(form->Edit20->text(), "内科");
  EXPECT_EQ(form->CmB3->count(), 0);
  EXPECT_EQ(form->CmB6->count(), 0);
}

TEST_P(EditAndDeleteTest, TheMainDoctorDeletesATypedNumberWithoutEnter) {
  // Starts from the archived state 9, since with SetUp's 8 the final check would hold even if
  // nothing were written. It also shows that an archived registration can be deleted.
  fx_->Db().Execute("UPDATE KV_PatBasInf SET PigeonholeTag = '9' WHERE PatId = '1001'");
  auto form = Open<TForm_Scbrxx>();
  TypeText(form->Edit1, "1001");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->Column("1001", "PigeonholeTag"), "8");
  EXPECT_EQ(fx_->Column("1001", "PatName"), "张小花");  // nothing else changes
  EXPECT_EQ(fx_->LastMessage().text, "删除成功！");
  EXPECT_EQ(fx_->TreeRebuilds(), 1);
  EXPECT_FALSE(form->isVisible());
}

// The deleted patient leaves the main window's tree; the other patients stay in it.
TEST_P(EditAndDeleteTest, ADeletedPatientLeavesThePatientTree) {
  fx_->AddAdmission("1004", "王在院", "0");
  fx_->AddAdmission("1005", "赵在院", "0");
  fx_->Window().Button1->click();
  // Both patients must be in the tree first, or the later absence of 王在院 would prove nothing.
  ASSERT_TRUE(fx_->TreeTexts().contains("王在院")) << fx_->TreeTexts().toStdString();
  ASSERT_TRUE(fx_->TreeTexts().contains("赵在院"));
  auto form = Open<TForm_Scbrxx>();
  TypeText(form->Edit1, "1004");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->LastMessage().text, "删除成功！");
  EXPECT_EQ(fx_->Column("1004", "PigeonholeTag"), "8");
  EXPECT_FALSE(fx_->TreeTexts().contains("王在院")) << fx_->TreeTexts().toStdString();
  EXPECT_TRUE(fx_->TreeTexts().contains("赵在院"));
}

TEST_P(EditAndDeleteTest, AnotherDoctorsPatientIsNotDeleted) {
  fx_->AddAdmission("1003", "李病人", "0", "李四");
  auto form = Open<TForm_Scbrxx>();
  Load(*form, "1001");  // shows 张三 as main doctor
  // Leaves 1001's details on screen while the number names 李四's patient. A permission check that
  // relied on the displayed doctor, 张三, would let the delete through.
  form->Edit1->setText("1003");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);  // the typed number is looked up again
  EXPECT_EQ(fx_->LastMessage().text, "您无权删除此病人的病历！\r<李四>有删除该病历资料的权限");
  EXPECT_EQ(fx_->Column("1003", "PigeonholeTag"), "0");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(fx_->TreeRebuilds(), 0);
}

// While the operator answers the question about the open record, the registration is archived through the
// procedure at another workstation: nothing is marked, and the form says so instead of "删除成功！".
TEST_P(EditAndDeleteTest, ARegistrationMovedAwayBeforeTheDeleteWritesIsNotReportedDeleted) {
  bool moved = false;
  // The guard runs inside the click, after the number was looked up and before the delete writes,
  // which is the gap this test needs. The flag limits the removal to the first call, and returning
  // true lets the delete go on.
  fx_->Window().AddLeaveGuard([&] {
    if (!moved) fx_->Db().Execute("DELETE FROM KV_PatBasInf WHERE PatId = '1001'");
    moved = true;
    return true;
  });
  auto form = Open<TForm_Scbrxx>();
  TypeText(form->Edit1, "1001");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  // Confirms the guard was really called; otherwise the checks below would not concern a row that
  // vanished midway.
  ASSERT_TRUE(moved);
  EXPECT_EQ(fx_->LastMessage().text, "删除失败！\r此病人的本次住院已在其他工作站归档或删除！");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(fx_->TreeRebuilds(), 0);
}

TEST_P(EditAndDeleteTest, AnEmptyOrUnknownNumberDeletesNothing) {
  auto form = Open<TForm_Scbrxx>();
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  // An empty number is ignored silently, unlike in the edit form, where Enter on an empty field
  // brings a message.
  EXPECT_EQ(fx_->MessageCount(), 0u);
  TypeText(form->Edit1, "9999");
  QTest::mouseClick(form->AdvToolBarButton1, Qt::LeftButton);
  EXPECT_EQ(fx_->LastMessage().text, "无此病人信息！！！");
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(fx_->Column("1001", "PigeonholeTag"), "8");
  EXPECT_EQ(fx_->TreeRebuilds(), 0);
}

TEST_P(EditAndDeleteTest, NumbersArePaddedBeforeTheLookup) {
  // With a length of six, 42 gets four leading zeros and finds 000042. The length is set before
  // either form looks a number up.
  PatientsFixture::SetPatIdLength(6);
  fx_->AddAdmission("000042", "补零");
  auto edit = Open<TForm_BRXXDJ_XG>();
  Load(*edit, "42");
  EXPECT_EQ(edit->Edit1->text(), "000042");
  EXPECT_EQ(edit->Edit2->text(), "补零");
  edit->close();
  auto remove = Open<TForm_Scbrxx>();
  Load(*remove, "42");
  EXPECT_EQ(remove->Edit2->text(), "补零");
}

// Runs every test above once per engine. The engine name becomes part of the test name, so it must
// be unique and made only of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Engines, EditAndDeleteTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
