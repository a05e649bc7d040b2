// Patient transfer: the lookup, the completeness and right checks, and the transfer's writes (admission,
// record documents, the transfer log, the stop of open long-term orders, the tree rebuild); on both engines.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/patients/PatientCommands.h"
#include "main/patients/TForm_Brzk.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/db/Query.h"
#include "tests/main/patients/OrdersTestSupport.h"

namespace velmora {
namespace {

using namespace patients;
using platform::DbKind;
using velmora::test::Choose;
using velmora::test::kPatient;
using velmora::test::OrdersFixture;
using velmora::test::TypeText;

// Drives the transfer form by typing, focus changes and clicks, then checks the outcome in the
// last message, the form's visibility and the tables, once per database engine. SetUp builds the
// fixture and gives 外科 one usable doctor among others that must be left out. A typical test opens
// the form, commits the patient number with Enter, chooses the destination department and then its
// doctor, and clicks the confirm button. That order matters: the patient is read only on Enter,
// and the doctor list depends on focus leaving the department list. The fixture object holds the
// database, main window and login that the steps share.
class TransferTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<OrdersFixture>(GetParam());
    // The blanks around the age are deliberate: the form has to trim it before joining the unit,
    // so ' 43 ' and '岁' are shown, and later logged, as 43岁.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET Age = ' 43 ', AgeUnit = '岁' WHERE PatId = :id", {{":id", kPatient}});
    // This update has no WHERE and so must run before the users below are added: it covers just
    // those the fixture brought along, among them 张三, who has to be an active doctor to be offered
    // in 内科.
    fx_->Db().Execute("UPDATE KV_User SET DocNurseType = '医生', UseFlag = '启用'");
    // The department of 李四 is stored with blanks and that of the next two without, so the tests
    // can tell whether the form treats both spellings as one department.
    fx_->Workstation().AddUser({" 外科 ", "李四", "x"});
    fx_->Workstation().AddUser({"外科", "王五", "x"});
    fx_->Workstation().AddUser({"外科", "护士丙", "x"});
    fx_->Db().Execute("UPDATE KV_User SET DocNurseType = '医生', UseFlag = '启用' WHERE UserName IN ('李四', '王五')");
    // An active nurse: she has to be missing from the doctor list because of her role alone.
    fx_->Db().Execute("UPDATE KV_User SET DocNurseType = '护士', UseFlag = '启用' WHERE UserName = '护士丙'");
    // A doctor who is switched off, so the flag alone keeps him out of the list. It has to follow
    // the update that enabled him together with 李四.
    fx_->Db().Execute("UPDATE KV_User SET UseFlag = '停用' WHERE UserName = '王五'");
    // Two documents, so that a transfer which changed just one of them would be noticed.
    for (const char* type : {"入院记录", "病程记录"})
      fx_->Db().Execute("INSERT INTO KV_MedNote (PatId, MedType, MainDoctor, Operator) VALUES (:id, :t, '张三', '张三')",
                        {{":id", kPatient}, {":t", type}});
  }

  // The form is built on the fixture's window, so it must not outlive fx_. Tests keep it in a
  // local variable, which is destroyed before the fixture.
  std::unique_ptr<TForm_Brzk> Open() {
    auto form = std::make_unique<TForm_Brzk>(fx_->Window());
    OrdersFixture::ShowActive(*form);
    return form;
  }

  // Clears the field first so that a second lookup in the same form does not append to the former
  // number. The final Enter is what reads the patient; typing alone leaves the form without one.
  static void Lookup(TForm_Brzk& form, const QString& number) {
    form.Edit1->setFocus();
    form.Edit1->clear();
    TypeText(form.Edit1, number);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
  }

  // The department list needs the focus before the choice, as otherwise moving to Edit1 would not
  // count as leaving it, and ComboBox2 would not yet hold the doctors of the new department when
  // one is chosen.
  static void ChooseDestination(TForm_Brzk& form, const QString& office, const QString& doctor) {
    form.ComboBox1->setFocus();
    Choose(form.ComboBox1, office);
    form.Edit1->setFocus();  // leaving the department list fills the doctors
    Choose(form.ComboBox2, doctor);
  }

  // Reads a column over the whole table, without a patient filter, so an expected list also proves
  // that no other rows exist. Values come sorted, not in the order of insertion, and an empty
  // table gives an empty list. Both names are pasted into the SQL text, so pass nothing but fixed
  // names. The fixture's own Column differs: it takes a patient number.
  QStringList Column(const QString& table, const QString& column) {
    platform::Query query(fx_->Db());
    query.SetSql("SELECT " + column + " FROM " + table + " ORDER BY 1");
    query.Open();
    QStringList values;
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) values << rows.Text(column);
    return values;
  }

  std::unique_ptr<OrdersFixture> fx_;
};

TEST_P(TransferTest, OpeningListsTheDepartmentsAfterABlankEntry) {
  auto form = Open();
  QStringList offices;
  for (int i = 0; i < form->ComboBox1->count(); ++i) offices << form->ComboBox1->itemText(i);
  ASSERT_FALSE(offices.isEmpty());
  // The blank entry is one space, not an empty text, so code that tests for a missing department
  // has to trim it.
  EXPECT_EQ(offices.first(), " ");
  EXPECT_TRUE(offices.contains("内科"));
  EXPECT_TRUE(offices.contains("外科"));
  // One entry, although SetUp stored the name both with and without blanks.
  EXPECT_EQ(offices.count("外科"), 1);
  // No department has been left yet, so there are no doctors to offer.
  EXPECT_EQ(form->ComboBox2->count(), 0);
  EXPECT_EQ(form->AdvToolBarButton1->text(), "  确定  ");
}

TEST_P(TransferTest, TheLookupShowsTheAdmissionAndAnUnknownNumberEmptiesTheFields) {
  auto form = Open();
  Lookup(*form, kPatient);
  EXPECT_EQ(form->Edit2->text(), "张小花");
  EXPECT_EQ(form->Edit3->text(), "女");
  EXPECT_EQ(form->Edit4->text(), "43岁");
  EXPECT_EQ(form->Edit5->text(), "内科");
  EXPECT_EQ(form->Edit6->text(), "张三");
  Lookup(*form, "9999");
  EXPECT_EQ(fx_->LastMessage().text, "无此病人,请重新输入！");
  // The number is emptied along with the patient's data, so a rejected number does not stay in the
  // form.
  for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit6}) EXPECT_TRUE(edit->text().isEmpty());
  // The number committed by an input method in full-width digits is the number typed.
  Lookup(*form, "１００１");
  EXPECT_EQ(form->Edit1->text(), kPatient);
  EXPECT_EQ(form->Edit2->text(), "张小花");
}

TEST_P(TransferTest, LeavingTheDepartmentListOffersItsActiveDoctors) {
  auto form = Open();
  form->ComboBox1->setFocus();
  Choose(form->ComboBox1, "外科");
  form->Edit1->setFocus();
  QStringList doctors;
  for (int i = 0; i < form->ComboBox2->count(); ++i) doctors << form->ComboBox2->itemText(i);
  // Of the three users in 外科, 王五 is switched off and 护士丙 is a nurse. 李四 is found although his
  // department is stored with blanks around it.
  EXPECT_EQ(doctors, QStringList{"李四"});
}

TEST_P(TransferTest, ANumberTypedWithoutEnterIsIncomplete) {
  auto form = Open();
  // The field holds a valid number and the destination below is complete, so the refusal can come
  // just from the patient not having been read.
  TypeText(form->Edit1, kPatient);
  ChooseDestination(*form, "外科", "李四");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "信息不全,请重新录入！");
  Lookup(*form, kPatient);
  form->ComboBox1->setFocus();
  // The reverse case: the patient is read now, but the department is the blank entry.
  Choose(form->ComboBox1, " ");
  form->Edit1->setFocus();
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "信息不全,请重新录入！");
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM KV_PatSwith").toInt(), 0);
}

TEST_P(TransferTest, TheRightFollowsTheSetting) {
  // The patient is with 张三 in 内科. With no setting, or 否, the operator's department decides; with
  // 是, even with blanks around it, he must be the patient's own doctor. The operators are crossed
  // so that each passes one rule and fails the other: 李四 of 内科 may transfer without the setting
  // but not with it, and 张三 logged in under 外科 the other way round.
  const struct {
    const char* setting;  // null: no row
    const char* operatorName;
    const char* office;
    const char* refusal;  // null: allowed
  } cases[] = {{nullptr, "李四", "内科", nullptr},
               {nullptr, "张三", "外科", "您无权对此病人转科！\r<内科>医师可对此病人进行转科操作！"},
               {"否", "张三", "外科", "您无权对此病人转科！\r<内科>医师可对此病人进行转科操作！"},
               {" 是 ", "李四", "内科", "您无权对此病人转科！1\r<张三>医师可对此病人进行转科操作！"},
               {"是", "张三", "外科", nullptr}};
  for (const auto& c : cases) {
    // Removes the row of the previous case, so that a null setting really means no row and no case
    // sees two.
    fx_->Db().Execute("DELETE FROM KV_System WHERE Type = :t", {{":t", TForm_Brzk::kDoctorRuleSetting}});
    if (c.setting)
      fx_->Db().Execute("INSERT INTO KV_System (Type, Parameter) VALUES (:t, :p)",
                        {{":t", TForm_Brzk::kDoctorRuleSetting}, {":p", c.setting}});
    fx_->SetLoginOperator(c.office, c.operatorName);
    // An allowed case has moved the patient to 外科 and 李四, so each round puts him back before the
    // form reads him.
    fx_->Db().Execute("UPDATE KV_PatBasInf SET MedOffice = '内科', MainDoctor = '张三'");
    // Emptied per case, so the count after the click is 0 or 1 for this case alone.
    fx_->Db().Execute("DELETE FROM KV_PatSwith");
    auto form = Open();
    Lookup(*form, kPatient);
    ChooseDestination(*form, "外科", "李四");
    form->AdvToolBarButton1->click();
    const int logged = fx_->Db().Scalar("SELECT COUNT(*) FROM KV_PatSwith").toInt();
    if (c.refusal) {
      EXPECT_EQ(fx_->LastMessage().text, c.refusal) << c.operatorName;
      EXPECT_EQ(logged, 0);
    } else {
      EXPECT_EQ(fx_->LastMessage().text, "转科操作成功！") << c.operatorName;
      EXPECT_EQ(logged, 1);
    }
  }
}

TEST_P(TransferTest, ATransferMovesThePatientLogsItAndStopsOpenLongTermOrders) {
  // The four long-term orders cover the stages of a stop: new, carried out, stopped by the doctor,
  // and stopped by doctor and nurse. A transfer fills just the stop fields that are still empty,
  // as the expected columns below show.
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 2, "已执行", "护士乙"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 3, "医生已停", "护士乙", "李医生"});
  fx_->AddOrder(OrderKind::LongTerm, {1, 4, "已确认", "护士乙", "李医生", "护士乙"});
  fx_->AddOrder(OrderKind::Temporary, {1, 1, "临时"});
  // Gives the third order a doctor's stop time, so the test can see that the transfer keeps it.
  fx_->Db().Execute("UPDATE KV_cqyz SET tzsjys = '2024-01-03 10:00' WHERE yzlr = '医生已停'");
  const int rebuildsBefore = fx_->TreeRebuilds();
  fx_->Window().Button1->click();
  // The patient must be in the tree beforehand, or his absence after the transfer would prove
  // nothing.
  ASSERT_TRUE(fx_->TreeTexts().contains("张小花")) << fx_->TreeTexts().toStdString();
  auto form = Open();
  Lookup(*form, kPatient);
  ChooseDestination(*form, "外科", "李四");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "转科操作成功！");
  EXPECT_FALSE(form->isVisible());
  // Two since the count was taken: one for the click on Button1 and one for the transfer.
  EXPECT_EQ(fx_->TreeRebuilds(), rebuildsBefore + 2);
  EXPECT_FALSE(fx_->TreeTexts().contains("张小花")) << fx_->TreeTexts().toStdString();  // now in 外科, with 李四
  EXPECT_EQ(fx_->Column(kPatient, "MedOffice"), "外科");
  EXPECT_EQ(fx_->Column(kPatient, "MainDoctor"), "李四");
  // The operator of the admission becomes the receiving doctor as well, and the same holds for
  // both record documents below.
  EXPECT_EQ(fx_->Column(kPatient, "Operator"), "李四");
  EXPECT_EQ(Column("KV_MedNote", "MainDoctor"), (QStringList{"李四", "李四"}));
  EXPECT_EQ(Column("KV_MedNote", "Operator"), (QStringList{"李四", "李四"}));
  EXPECT_EQ(Column("KV_PatSwith", "PatId"), QStringList{kPatient});
  EXPECT_EQ(Column("KV_PatSwith", "Age"), QStringList{"43岁"});
  EXPECT_EQ(Column("KV_PatSwith", "SouMedOffice"), QStringList{"内科"});
  EXPECT_EQ(Column("KV_PatSwith", "SouMainDoctor"), QStringList{"张三"});
  EXPECT_EQ(Column("KV_PatSwith", "DesMedOffice"), QStringList{"外科"});
  EXPECT_EQ(Column("KV_PatSwith", "DesMainDoctor"), QStringList{"李四"});
  // Date and time with seconds: 10 characters, a blank and 8 more make 19.
  EXPECT_EQ(Column("KV_PatSwith", "SwDate").value(0).size(), 19);
  // By order: the first two had no doctor's stop and get the transfer mark, while the last two
  // keep 李医生.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzys"),
            (QStringList{kTransferStop, kTransferStop, "李医生", "李医生"}));
  // The third order lacked just the nurse's stop, so the mark goes there. The fourth was complete
  // and keeps 护士乙.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"),
            (QStringList{kTransferStop, kTransferStop, kTransferStop, "护士乙"}));
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzsjys").value(2), "2024-01-03 10:00");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzsjhs").value(3), "<null>");  // left as it was
  // Temporary orders are not touched by a transfer.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::Temporary, "gzhs"), QStringList{""});
}

// A transfer to the department and doctor the patient already has is made and logged like any other.
TEST_P(TransferTest, ATransferToTheSameDepartmentAndDoctorIsLogged) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  auto form = Open();
  Lookup(*form, kPatient);
  ChooseDestination(*form, "内科", "张三");
  // Makes sure 张三 was really offered and chosen; otherwise the click would test an incomplete
  // form.
  ASSERT_EQ(form->ComboBox2->currentText(), "张三");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "转科操作成功！");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(fx_->Column(kPatient, "MedOffice"), "内科");
  EXPECT_EQ(fx_->Column(kPatient, "MainDoctor"), "张三");
  EXPECT_EQ(Column("KV_PatSwith", "SouMedOffice"), QStringList{"内科"});
  EXPECT_EQ(Column("KV_PatSwith", "DesMedOffice"), QStringList{"内科"});
  EXPECT_EQ(Column("KV_PatSwith", "SouMainDoctor"), QStringList{"张三"});
  EXPECT_EQ(Column("KV_PatSwith", "DesMainDoctor"), QStringList{"张三"});
  // The open order is stopped even though the department stays the same.
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), QStringList{kTransferStop});
}

// The patient is transferred, or archived, at another workstation after this one read him: this transfer is
// refused with the department and doctor he is with now, and nothing of it is written or logged.
TEST_P(TransferTest, APatientMovedAtAnotherWorkstationSinceHeWasReadIsNotTransferredAgain) {
  struct Case {
    const char* name;
    const char* other;  // what the other workstation wrote meanwhile
    const char* told;
    const char* office;  // the patient's department afterwards ("" when gone)
  };
  const Case cases[] = {
      {"transferred", "UPDATE KV_PatBasInf SET MedOffice = '儿科', MainDoctor = '赵六' WHERE PatId = '1001'",
       "此病人在您读取后已在其他工作站转到 儿科 赵六，未转科！\r请重新输入住院号读取后再转科。", "儿科"},
      {"archived", "DELETE FROM KV_PatBasInf WHERE PatId = '1001'", "此病人在您读取后已在其他工作站归档或删除，未转科！",
       ""},
  };
  // A second connection to the same database plays the other workstation, so its changes do not
  // pass through the form's own connection.
  platform::Connection other("OtherWorkstation");
  other.SetConnectionString(fx_->Db().ConnectionString());
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = Open();
    Lookup(*form, kPatient);
    ChooseDestination(*form, "外科", "李四");
    // The change has to fall between lookup and click: the form has read 内科 and 张三, and at the
    // click the database says 儿科 and 赵六, or has no such row.
    other.Execute(c.other);
    form->AdvToolBarButton1->click();
    EXPECT_EQ(fx_->LastMessage().text, c.told);
    EXPECT_EQ(fx_->LastMessage().title, "系统提示");
    EXPECT_TRUE(form->isVisible());
    // The archived patient has no row to read, so the count is checked first and an empty
    // department stands for him.
    EXPECT_EQ(fx_->AdmissionCount(kPatient) > 0 ? fx_->Column(kPatient, "MedOffice") : QString(), c.office);
    EXPECT_EQ(Column("KV_MedNote", "MainDoctor"), (QStringList{"张三", "张三"}));
    EXPECT_TRUE(Column("KV_PatSwith", "PatId").isEmpty());
    EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), QStringList{""});
    // Both cases must start alike. Deleting first suits either outcome, as the row still exists
    // after the first case and is gone after the second.
    other.Execute("DELETE FROM KV_PatBasInf WHERE PatId = '1001'");
    fx_->AddAdmission(kPatient, "张小花", "0", "张三", test::kAdmission);
    other.Execute("UPDATE KV_PatBasInf SET MedOffice = '内科', Sex = '女' WHERE PatId = '1001'");
  }
}

// The number is changed to another patient's after the lookup, without Enter: the form still shows 张小花, and
// neither she nor the other patient is transferred, stopped or logged; after Enter the one shown is.
TEST_P(TransferTest, WhatIsTransferredIsThePatientTheFormShows) {
  fx_->AddAdmission("1002", "李大壮", "0", "张三", test::kAdmission);
  // Puts the second patient in the same department and under the same doctor as the first, so the
  // right to transfer is the same for both and the changed number is the sole reason for the
  // refusal.
  fx_->Db().Execute("UPDATE KV_PatBasInf SET MedOffice = '内科' WHERE PatId = '1002'");
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  auto form = Open();
  Lookup(*form, kPatient);
  ChooseDestination(*form, "外科", "李四");
  form->Edit1->setFocus();
  form->Edit1->selectAll();
  TypeText(form->Edit1, "1002");
  ASSERT_EQ(form->Edit2->text(), "张小花");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text,
            "住院号已改为 1002，现显示的是住院号 1001 的病人！\r请在住院号中回车读取病人后再转科。");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(fx_->Column(kPatient, "MedOffice"), "内科");
  EXPECT_EQ(fx_->Column("1002", "MedOffice"), "内科");
  EXPECT_TRUE(Column("KV_PatSwith", "PatId").isEmpty());
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), QStringList{""});

  // Enter alone is enough, since the field already holds 1002.
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  ASSERT_EQ(form->Edit2->text(), "李大壮");
  ChooseDestination(*form, "外科", "李四");
  form->AdvToolBarButton1->click();
  EXPECT_EQ(fx_->LastMessage().text, "转科操作成功！");
  EXPECT_EQ(fx_->Column("1002", "MedOffice"), "外科");
  EXPECT_EQ(fx_->Column(kPatient, "MedOffice"), "内科");
  EXPECT_EQ(Column("KV_PatSwith", "PatName"), QStringList{"李大壮"});
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), QStringList{""});  // 张小花's order stays open
}

TEST_P(TransferTest, AFailedWriteLeavesNothingHalfDone) {
  fx_->AddOrder(OrderKind::LongTerm, {1, 1, "新开"});
  // The trigger makes the insert into the log fail. Whatever the transfer wrote besides the log
  // must then be undone with it, so the admission and the order are checked for their former
  // values.
  test::InstallRefusingTrigger(fx_->Db(), GetParam(), "refuse_log", "INSERT", "KV_PatSwith", "refused");
  auto form = Open();
  Lookup(*form, kPatient);
  ChooseDestination(*form, "外科", "李四");
  form->AdvToolBarButton1->click();
  EXPECT_TRUE(fx_->LastMessage().text.contains("refused"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(fx_->Column(kPatient, "MedOffice"), "内科");
  EXPECT_EQ(fx_->OrderColumn(OrderKind::LongTerm, "tzhs"), QStringList{""});
}

// Leaving the field trims the number and fills it with zeros on the left up to the set length: "
// 12" becomes 12 and then 000012, and an empty field becomes 000000.
TEST_P(TransferTest, LeavingTheNumberPadsItTrimmed) {
  OrdersFixture::SetPatIdLength(6);
  auto form = Open();
  form->Edit1->setFocus();
  TypeText(form->Edit1, " 12");
  form->ComboBox1->setFocus();
  EXPECT_EQ(form->Edit1->text(), "000012");
  form->Edit1->setFocus();
  form->Edit1->clear();
  form->ComboBox1->setFocus();
  EXPECT_EQ(form->Edit1->text(), "000000");
}

TEST_P(TransferTest, TheMainWindowCommandOpensTheForm) {
  // The commands are installed before the main window is built, and the menu item is then looked
  // up in that window.
  InstallPatientCommands();
  TForm_Zck window(fx_->Login());
  QAction* command = window.MenuItem("病历/病人转科");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  command->trigger();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList{"Form_Brzk"});
}

// Runs each test above on both engines and puts the engine's name into the test name, so a failure
// shows where it happened.
INSTANTIATE_TEST_SUITE_P(Engines, TransferTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
