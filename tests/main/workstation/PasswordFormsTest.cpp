/*
 * Tests the form that changes a password after checking the old one, and the form that sets a
 * password for a user id without asking for it. Each case types into a form, confirms, and then
 * compares the message shown, the dialog's result and the value left in KV_User. Two users share
 * the name 张三 in different departments, so a write that ignored the department or the id would
 * show up in the other row. All cases run on both database engines.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_Szmm.h"
#include "main/workstation/TForm_Xgmm.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using velmora::test::WorkstationFixture;

class PasswordFormsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    ws_ = std::make_unique<WorkstationFixture>(GetParam());
    // The stored password is unhashed and has spaces around it, yet the tests type "plain" and are
    // accepted, so the comparison has to trim.
    ws_->AddUser({"内科", "张三", " plain ", "8"});
    ws_->AddUser({"外科", "张三", "other", "7"});
  }
  QString Stored(const QString& office) {
    // Name and department together pick the row. A deleted user reads as an empty string, which
    // the "deleted" case below relies on.
    return ws_->Db()
        .Scalar("SELECT PassWord FROM KV_User WHERE UserName = '张三' AND MedOffice = :o", {{":o", office}})
        .toString();
  }
  // Types into the change form and presses 确定.
  void Change(TForm_Xgmm& form, const QString& old, const QString& fresh, const QString& confirm) {
    // Return after the first two boxes only moves on; the click at the end is what confirms.
    velmora::test::TypeText(form.Edit3, old);
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    velmora::test::TypeText(form.Edit4, fresh);
    QTest::keyClick(form.Edit4, Qt::Key_Return);
    velmora::test::TypeText(form.Edit5, confirm);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
  std::unique_ptr<WorkstationFixture> ws_;
};

TEST_P(PasswordFormsTest, ChangingFromAPlainPasswordStoresTheHashedForm) {
  TForm_Xgmm form(ws_->Db(), "张三", "内科");
  form.show();
  EXPECT_EQ(form.windowTitle(), "修改密码");
  EXPECT_EQ(form.Edit1->text(), "张三");
  EXPECT_TRUE(form.Edit1->isReadOnly());
  EXPECT_EQ(form.Edit2->text(), "内科");
  // The new password is typed with spaces and the confirmation without. They count as equal, and
  // the hash is made from the trimmed text, as the CheckPassword call below shows.
  Change(form, "plain", " 新口令 ", "新口令");
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码修改成功！"});
  EXPECT_TRUE(IsHashedPassword(Stored("内科")));
  EXPECT_TRUE(CheckPassword("新口令", Stored("内科")));
  EXPECT_EQ(Stored("外科"), "other");  // the same name in another department is another user
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(PasswordFormsTest, EnterInTheLastBoxConfirmsAsTheButtonDoes) {
  TForm_Xgmm form(ws_->Db(), "张三", "内科");
  form.show();
  velmora::test::TypeText(form.Edit3, "plain");
  QTest::keyClick(form.Edit3, Qt::Key_Return);
  velmora::test::TypeText(form.Edit4, "键入");
  QTest::keyClick(form.Edit4, Qt::Key_Return);
  EXPECT_TRUE(ws_->MessageTexts().isEmpty());  // Enter before the last box only moves on
  velmora::test::TypeText(form.Edit5, "键入");
  // The button is never pressed here, so the success message can only come from Return in Edit5.
  QTest::keyClick(form.Edit5, Qt::Key_Return);
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码修改成功！"});
  EXPECT_TRUE(CheckPassword("键入", Stored("内科")));
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(PasswordFormsTest, AWrongOldPasswordOrAMismatchStoresNothing) {
  struct Case {
    QString old, fresh, confirm, message;
  };
  // Each case breaks one condition only: first the old password is wrong while the new ones agree,
  // then the old one is right while the new ones differ.
  const Case cases[] = {
      {"wrong", "a", "a", "原密码不正确,请重新录入！"},
      {"plain", "a", "b", "新密码与效验密码不一致,请重新录入！"},
  };
  for (const Case& c : cases) {
    ws_->Messages().Clear();
    // A new form for each case, so the emptied boxes are the result of this refusal and not of an
    // earlier one.
    TForm_Xgmm form(ws_->Db(), "张三", "内科");
    form.show();
    Change(form, c.old, c.fresh, c.confirm);
    EXPECT_EQ(ws_->MessageTexts(), QStringList{c.message});
    EXPECT_EQ(Stored("内科"), " plain ");
    EXPECT_TRUE(form.Edit3->text().isEmpty());
    EXPECT_TRUE(form.Edit4->text().isEmpty());
    EXPECT_TRUE(form.Edit5->text().isEmpty());
  }
}

TEST_P(PasswordFormsTest, AnEmptyNewPasswordIsAcceptedAndTheNextCheckUsesTheHash) {
  TForm_Xgmm form(ws_->Db(), "张三", "内科");
  form.show();
  // The confirmation is only spaces and still matches, because both entries are trimmed before
  // they are compared.
  Change(form, "plain", "", "  ");
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码修改成功！"});
  EXPECT_TRUE(IsHashedPassword(Stored("内科")));
  EXPECT_TRUE(CheckPassword("", Stored("内科")));

  TForm_Xgmm again(ws_->Db(), "张三", "内科");
  again.show();
  // The old password is now checked against the hash stored by the first form, no longer against
  // plain text, and spaces are trimmed on this path too.
  Change(again, "  ", "后来", "后来");
  EXPECT_TRUE(CheckPassword("后来", Stored("内科")));
}

// Another workstation changes (or deletes) the operator's password between the check of the old one and the
// write: its password stays, the operator is told, and nothing is reported as stored.
TEST_P(PasswordFormsTest, APasswordChangedAtAnotherWorkstationMeanwhileIsNotOverwritten) {
  // Hashed once and kept, because the same string is both written by the "changed" case and
  // compared afterwards.
  const QString elsewhere = HashPassword("别处改的");
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    const char* message;
    QString after;  // the stored password afterwards (empty: no row)
  } cases[] = {
      {"changed",
       [&] {
         ws_->Db().Execute("UPDATE KV_User SET PassWord = :p WHERE UserName = '张三' AND MedOffice = '内科'",
                           {{":p", elsewhere}});
       },
       "密码已在其他工作站修改,未能保存！请重新录入原密码。", elsewhere},
      {"deleted", [&] { ws_->Db().Execute("DELETE FROM KV_User WHERE UserName = '张三' AND MedOffice = '内科'"); },
       "此操作员已在其他工作站删除,密码未能修改！", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the plain password back after the "changed" case. An UPDATE cannot bring back a deleted
    // row, so "deleted" must stay the last case.
    ws_->Db().Execute("UPDATE KV_User SET PassWord = ' plain ' WHERE UserName = '张三' AND MedOffice = '内科'");
    ws_->Messages().Clear();
    TForm_Xgmm form(ws_->Db(), "张三", "内科");
    // Runs after the old password has been accepted and before the new one is written, which is
    // the moment the other workstation's change has to fall in.
    form.beforeStore = c.meanwhile;
    form.show();
    Change(form, "plain", "我的新口令", "我的新口令");
    EXPECT_EQ(ws_->MessageTexts(), QStringList{c.message});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Edit3->text().isEmpty());
    EXPECT_EQ(Stored("内科"), c.after);
    EXPECT_EQ(Stored("外科"), "other");
    // 口令 is part of the password typed above, so finding it in a message would mean the password
    // was shown.
    for (const QString& shown : ws_->MessageTexts()) EXPECT_FALSE(shown.contains("口令"));
  }
}

TEST_P(PasswordFormsTest, SettingAPasswordNeedsNoOldOneAndAMissingRowIsNotReportedAsSet) {
  // The id is that of the 张三 in 外科; the check on 内科 further down shows that the form writes by id
  // and not by name.
  const QString userId =
      ws_->Db().Scalar("SELECT UserId FROM KV_User WHERE UserName = '张三' AND MedOffice = '外科'").toString();
  TForm_Szmm form(ws_->Db(), userId, "张三");
  form.show();
  EXPECT_EQ(form.windowTitle(), "设置密码");
  EXPECT_EQ(form.Edit1->text(), "张三");
  EXPECT_TRUE(form.Edit1->isReadOnly());
  velmora::test::TypeText(form.Edit2, " 设置的 ");
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码设置成功!"});
  EXPECT_TRUE(CheckPassword("设置的", Stored("外科")));
  EXPECT_EQ(Stored("内科"), " plain ");

  ws_->Messages().Clear();
  // No user has the id 999, so there is no row to update. The form must report that and must not
  // insert one, as the count of 0 confirms.
  TForm_Szmm unsaved(ws_->Db(), "999", "新用户");  // a grid row not yet saved: no success is reported
  unsaved.show();
  velmora::test::TypeText(unsaved.Edit2, "x");
  QTest::mouseClick(unsaved.Button1, Qt::LeftButton);
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"此操作员尚未保存，密码未能设置！\n请先保存后再设置密码"});
  EXPECT_EQ(unsaved.result(), QDialog::Rejected);
  EXPECT_EQ(ws_->Db().Scalar("SELECT COUNT(*) FROM KV_User WHERE UserName = '新用户'").toInt(), 0);
}

// A database that refuses the write: the message says why, the password stays the old one, and the form stays
// open with nothing reported as stored.
TEST_P(PasswordFormsTest, APasswordTheDatabaseRefusesIsNotReportedAsStored) {
  // The trigger refuses updates of KV_User with the given text. The rows from SetUp are already in
  // place by then, so only the forms' writes run into it.
  velmora::test::InstallRefusingTrigger(ws_->Db(), GetParam(), "refuse_password", "UPDATE", "KV_User", "磁盘已满");
  TForm_Xgmm change(ws_->Db(), "张三", "内科");
  change.show();
  Change(change, "plain", "新口令", "新口令");
  // Exactly one message is required before it is read by index. Its text is searched and not
  // compared whole, so wording around the database's reason is allowed.
  ASSERT_EQ(ws_->MessageTexts().size(), 1);
  EXPECT_TRUE(ws_->MessageTexts()[0].contains("磁盘已满")) << ws_->MessageTexts()[0].toStdString();
  EXPECT_EQ(Stored("内科"), " plain ");
  EXPECT_NE(change.result(), QDialog::Accepted);

  ws_->Messages().Clear();
  const QString userId =
      ws_->Db().Scalar("SELECT UserId FROM KV_User WHERE UserName = '张三' AND MedOffice = '外科'").toString();
  // The same trigger is still active, so the form that sets a password is held to the same rule:
  // one message with the reason, the old value kept, and no Accepted result.
  TForm_Szmm set(ws_->Db(), userId, "张三");
  set.show();
  velmora::test::TypeText(set.Edit2, "设置的");
  QTest::mouseClick(set.Button1, Qt::LeftButton);
  ASSERT_EQ(ws_->MessageTexts().size(), 1);
  EXPECT_TRUE(ws_->MessageTexts()[0].contains("磁盘已满")) << ws_->MessageTexts()[0].toStdString();
  EXPECT_EQ(Stored("外科"), "other");
  EXPECT_NE(set.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordFormsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
