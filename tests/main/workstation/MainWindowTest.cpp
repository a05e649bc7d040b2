/*
 * Checks the main window as reached through a real login, the text of its clock, and the dialog
 * that stores the hospital name. The MainWindowTest cases run on two database engines and do their
 * work in a callback that runs while the window is shown. The hospital name cases use no database;
 * they share one settings file, which is removed before each of them. Several tests change state
 * that outlives a window, such as startup settings, AutoLoginMode and the program starter, and
 * reset it at their end or in TearDown.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_ZCYYMC.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/ChineseLocale.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using velmora::test::WorkstationFixture;

// Each test gets its own WorkstationFixture with a single user, the one WithMainWindow logs in.
class MainWindowTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    ws_ = std::make_unique<WorkstationFixture>(GetParam());
    ws_->AddUser({"内科", "张三", "abc", "8"});
  }
  // The program starter is static and can hold a lambda that refers to a test's locals, so it is
  // cleared after each test.
  void TearDown() override { TForm_Zck::SetProgramStarter({}); }

  // Logs in as 张三 of 内科 and keeps the main window open for `use`.
  void WithMainWindow(const std::function<void(TForm_Zck&)>& use, QStringList arguments = {"velmora"}) {
    // The login form receives the arguments as the program's command line; the auto-login test
    // passes a patient id, department and user after the program name.
    TForm_LongIn login(arguments);
    login.show();
    ws_->onModal = [&](QDialog& form) {
      // Any other modal form is answered with 0 without being shown.
      if (form.objectName() != "Form_Zck") return 0;
      auto& window = static_cast<TForm_Zck&>(form);
      window.show();
      use(window);
      return 0;
    };
    login.ComboBox1->setCurrentIndex(login.ComboBox1->findText("内科"));
    QTest::keyClick(login.ComboBox1, Qt::Key_Return);
    login.ComboBox2->setEditText("张三");
    login.Edit1->setText("abc");
    QTest::mouseClick(login.RzBitBtn1, Qt::LeftButton);
    // Stops here when the login opened nothing, because front() needs a non-empty list.
    ASSERT_FALSE(ws_->ModalForms().isEmpty());
    EXPECT_EQ(ws_->ModalForms().front(), "Form_Zck");
  }

  void AddAdmission(const QString& patId, const QString& tag) {
    // The admission belongs to the department and doctor that WithMainWindow logs in as; only the
    // id and the PigeonholeTag vary.
    ws_->Db().Execute(
        "INSERT INTO KV_PatBasInf (PatId, PatName, MedOffice, MainDoctor, PigeonholeTag, InDate) "
        "VALUES (:id, '病人', '内科', '张三', :tag, '2024-01-02 08:00:00')",
        {{":id", patId}, {":tag", tag}});
  }

  std::unique_ptr<WorkstationFixture> ws_;
};

// The state right after login with no patient chosen: operator data is filled in, patient data is
// empty, and the texts that stand for "nothing selected" are in place.
TEST_P(MainWindowTest, ShowingFillsTheWorkingContextWithoutAnEditor) {
  WithMainWindow([](TForm_Zck& window) {
    EXPECT_EQ(window.windowTitle(), "Brisca电子病历系统-个人版");
    EXPECT_EQ(window.OperatorName(), "张三");
    EXPECT_EQ(window.Edit11->text(), "张三");
    EXPECT_EQ(window.OperatorOffice(), "内科");
    EXPECT_EQ(window.OperatorLevel(), "8");
    // The title is the wording for level 8, the level given to the user in SetUp.
    EXPECT_EQ(window.OperatorTitle(), "住院医师");
    // The expected text is the same for SQLite and PostgreSQL, so it does not tell the engines
    // apart.
    EXPECT_EQ(window.DbType(), "SQL");
    EXPECT_EQ(window.OperatorCode(), "01");
    EXPECT_EQ(window.OfficeCode(), "02");
    EXPECT_EQ(window.InterfaceOfficeName(), "03");
    EXPECT_EQ(window.InterfaceFlag(), "no");
    EXPECT_EQ(window.ShownMedType(), "没有选择类型");
    EXPECT_TRUE(window.PatId().isEmpty());
    EXPECT_FALSE(window.HasPatient());
    EXPECT_EQ(window.Edit10->text(), "Edit10");  // design text until something sets it
    EXPECT_EQ(window.Edit1->text(), "edit1");
    EXPECT_TRUE(window.InDate().isEmpty());  // emptied with the patient at showing
    EXPECT_TRUE(window.Diagnosis1().isEmpty());
    EXPECT_EQ(window.StatusPanels[0]->text(), "内科:操作员:张三");
    EXPECT_TRUE(window.StatusPanels[4]->text().startsWith("系统时间:"));
    // A widget counts as visible only when its parents are shown as well, so these checks depend
    // on the hook having called show() first.
    EXPECT_FALSE(window.ADV3->isVisible());
    EXPECT_FALSE(window.Button1->isVisible());
    EXPECT_FALSE(window.Adv4->isTabVisible(window.Adv4->indexOf(window.Adv45)));
    EXPECT_EQ(window.Adv4->currentWidget(), window.Adv41);
    EXPECT_TRUE(window.MenuItem("病历/工作进度")->isVisible());
    EXPECT_FALSE(window.MenuItem("系统/动态创建菜单")->isVisible());
    EXPECT_FALSE(window.AdvMainMenu1->findChild<QMenu*>("其它")->menuAction()->isVisible());
    // Commands of forms that are not part of the program yet are present but disabled.
    EXPECT_FALSE(window.MenuItem("病历/病人登记")->isEnabled());
    EXPECT_FALSE(window.ToolButton("病人登记")->isEnabled());
    EXPECT_TRUE(window.MenuItem("系统/修改密码")->isEnabled());
    EXPECT_TRUE(window.ToolButton("医院名称")->isEnabled());
    // The global pointer must refer to the open window while it is shown.
    EXPECT_EQ(Form_Zck, &window);
  });
}

TEST_P(MainWindowTest, TheEditorToolBarOffersTheDocumentFontNamesAndOpensAtSmallFour) {
  WithMainWindow([](TForm_Zck& window) {
    const QStringList first = {"宋体", "黑体", "楷体", "仿宋", "隶书"};
    // The five names must come first and in this order; more fonts may follow. The size check
    // protects the loop from reading past the list.
    ASSERT_GE(window.CBFontName->count(), first.size());
    for (int i = 0; i < first.size(); ++i) EXPECT_EQ(window.CBFontName->itemText(i), first[i]);
    EXPECT_EQ(window.CBFontName->currentText(), "宋体");
    // The tip pairs the document's font name with the face that draws it. The entry and the box
    // itself must carry the same tip while that entry is current.
    EXPECT_EQ(window.CBFontName->itemData(0, Qt::ToolTipRole).toString(), "宋体 → AR PL UMing CN");
    EXPECT_EQ(window.CBFontName->toolTip(), "宋体 → AR PL UMing CN");
    EXPECT_EQ(window.CBFontSize->currentText(), "小四");
  });
}

TEST_P(MainWindowTest, TheReturnedRecordsButtonShowsOnlyWithReturnedRecords) {
  WithMainWindow([](TForm_Zck& window) {
    EXPECT_FALSE(window.ToolButton("您有被退回的病历，请及时处理！")->isVisible());
    EXPECT_FALSE(window.ComboBox2->isVisible());
  });
  // The rows are added between two logins, so the first window opens without admissions and the
  // second opens with them. The button and ComboBox2 are expected to appear and disappear
  // together.
  AddAdmission("0001", "0");
  AddAdmission("0002", "1");
  WithMainWindow([](TForm_Zck& window) {
    EXPECT_TRUE(window.ToolButton("您有被退回的病历，请及时处理！")->isVisible());
    EXPECT_TRUE(window.ComboBox2->isVisible());
  });
}

TEST_P(MainWindowTest, TheFrameNeverClosesTheWindowButTheExitEndsTheProgram) {
  const QString memo = QString::fromStdString(platform::ProfilePath("MyMemo.INI"));
  WithMainWindow([&](TForm_Zck& window) {
    // Both ways a dialog is normally dismissed, the frame's close and Escape, must leave the
    // window open; only the exit command ends the program.
    window.close();
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    // An empty memo file is created so that its absence afterwards proves the exit command deleted
    // it.
    QFile(memo).open(QIODevice::WriteOnly);
    window.MenuItem("病历/关闭程序")->trigger();
    EXPECT_EQ(ws_->ProgramEndRequests(), 1);
    EXPECT_FALSE(QFile::exists(memo));
    EXPECT_EQ(window.EditorPrintRequests(), 1);
    // The exit records the print in KV_Config, and that stored mark is how the next window can
    // know of it.
    EXPECT_EQ(ws_->Db().Scalar("SELECT PrintY FROM KV_Config").toString(), "1");
  });
  WithMainWindow([&](TForm_Zck& window) {
    window.ToolButton("关闭程序")->trigger();
    // The end requests are counted by the fixture across both windows, hence 2, while the print
    // requests belong to the new window and stay at 0.
    EXPECT_EQ(ws_->ProgramEndRequests(), 2);
    EXPECT_EQ(window.EditorPrintRequests(), 0);  // printed on the first exit only
  });
}

TEST_P(MainWindowTest, ExternalProgramsStartWithAnArgumentList) {
  // Four rows make three distinct pairs under two headers: 外部程序 gets two items because the
  // repeated 影像 row counts once, and 接口 gets one.
  ws_->Db().Execute(
      "INSERT INTO KV_ExternalMenu (Menuheader, Menuitem, ExePath) VALUES ('外部程序', '检查单', "
      "'/opt/ward/check; rm -rf /'), ('外部程序', '影像', '/opt/ward/view'), ('外部程序', '影像', '/opt/ward/view'),"
      "('接口', 'R&D', '/opt/ward/rd')");
  // The spaces around the 1 check that the flag is trimmed before it is compared.
  WorkstationFixture::SetSetting("Startup", "ExternalMenuFlag", " 1 ");
  std::vector<std::pair<QString, QStringList>> started;
  // Records the call in place of starting a program. Returning true reports a successful start.
  TForm_Zck::SetProgramStarter([&](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
    return true;
  });
  WithMainWindow([&](TForm_Zck& window) {
    ASSERT_EQ(window.ExternalMenus().size(), 2);
    // The order of the menus is not fixed by the test, so the menu is picked by its title.
    QMenu* programs = window.ExternalMenus()[0]->title() == "外部程序" ? window.ExternalMenus()[0]
                                                                        : window.ExternalMenus()[1];
    ASSERT_EQ(programs->actions().size(), 2);  // one item per distinct pair
    for (QAction* item : programs->actions())
      if (item->text() == "检查单") item->trigger();
    ASSERT_EQ(started.size(), 1u);
    // The whole ExePath is the program name, spaces and semicolon included; nothing is split off
    // as an argument. The arguments are the patient id, or a fixed text when none is chosen, and
    // the operator's name.
    EXPECT_EQ(started[0].first, "/opt/ward/check; rm -rf /");
    EXPECT_EQ(started[0].second, (QStringList{"没有选择住院号", "张三"}));

    window.SetPatId("0000123");
    QMenu* other = programs == window.ExternalMenus()[0] ? window.ExternalMenus()[1] : window.ExternalMenus()[0];
    ASSERT_EQ(other->actions().size(), 1);
    // In a Qt menu text "&" marks a shortcut key, so this item is reached by position. Its row
    // must still be found under the name 'R&D'.
    other->actions()[0]->trigger();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].first, "/opt/ward/rd");
    EXPECT_EQ(started[1].second, (QStringList{"0000123", "张三"}));

    // The menu still holds the item, so this shows that the program is looked up in the table at
    // the click and not remembered from when the menu was built.
    ws_->Db().Execute("DELETE FROM KV_ExternalMenu WHERE Menuitem = '影像'");
    for (QAction* item : programs->actions())
      if (item->text() == "影像") item->trigger();
    EXPECT_EQ(started.size(), 2u);  // the row is gone: nothing happens
    EXPECT_TRUE(ws_->Messages().Messages().empty());

    // Two menus exist already and two more are appended, which makes four.
    window.NDTCJCDClick();  // building again appends the menus again
    EXPECT_EQ(window.ExternalMenus().size(), 4);
  });
  // Reached even when an ASSERT in the callback fails, since that leaves only the lambda.
  WorkstationFixture::SetSetting("Startup", "ExternalMenuFlag", "");
}

TEST_P(MainWindowTest, TheCommandLinePatientMustBeGivenInAutoLoginMode) {
  WorkstationFixture::SetSetting("Startup", "AutoLoginMode", "1");
  // An id made only of zeros is refused like a missing one, while "0000123" below is accepted with
  // its leading zeros.
  for (const QString& patId : {QString(""), QString("0000000000")}) {
    ws_->Messages().Clear();
    // The end requests keep counting over the loop, so each round is compared with the count
    // before it.
    const int ends = ws_->ProgramEndRequests();
    WithMainWindow([](TForm_Zck&) {}, {"velmora", patId, "内科", "张三"});
    EXPECT_EQ(ws_->MessageTexts(), QStringList{"Error"});
    EXPECT_EQ(ws_->ProgramEndRequests(), ends + 1);
  }
  ws_->Messages().Clear();
  WithMainWindow([](TForm_Zck&) {}, {"velmora", "0000123", "内科", "张三"});
  EXPECT_TRUE(ws_->MessageTexts().isEmpty());
  WorkstationFixture::SetSetting("Startup", "AutoLoginMode", "0");
  // This is a program-wide variable, so it is reset along with the setting to keep later tests out
  // of auto-login.
  AutoLoginMode = false;
}

TEST_P(MainWindowTest, TheChangePasswordCommandOpensTheFormForTheOperator) {
  WithMainWindow([&](TForm_Zck& window) {
    ws_->onModal = [](QDialog& form) {
      form.show();
      // The form must open already filled with the logged-in operator and department.
      EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), "张三");
      EXPECT_EQ(form.findChild<QLineEdit*>("Edit2")->text(), "内科");
      return 0;
    };
    window.MenuItem("系统/修改密码")->trigger();
  });
  EXPECT_TRUE(ws_->ModalForms().contains("Form_Xgmm"));
}

// Every TEST_P above runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

TEST(MainWindowClock, NamesTheDayOfTheWeek) {
  // The four dates are a Monday, Wednesday, Saturday and Sunday. Sunday is the edge: Qt numbers it
  // 7, and the expected word is 星期天. The name must come last, after a space.
  const struct {
    QDate date;
    const char* ending;
  } cases[] = {{{2024, 6, 3}, "星期一"}, {{2024, 6, 5}, "星期三"}, {{2024, 6, 8}, "星期六"}, {{2024, 6, 9}, "星期天"}};
  for (const auto& c : cases) {
    const QString text = TForm_Zck::ClockText(QDateTime(c.date, QTime(9, 5, 7)));
    EXPECT_TRUE(text.startsWith("系统时间:")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString(" ") + QString::fromUtf8(c.ending))) << text.toStdString();
  }
}

TEST(MainWindowClock, ShowsTheDateInChineseWhateverTheMachinesLocale) {
  // Starting from the C locale ensures that Chinese output comes from UseChineseLocale and not
  // from the machine. December is a telling month, because C would write it as "Dec".
  QLocale::setDefault(QLocale::c());
  ASSERT_TRUE(platform::UseChineseLocale());
  const QString text = TForm_Zck::ClockText(QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7)));
  // Cleared as soon as the text is made, so the checks below work on a finished string.
  platform::ClearChineseLocale();
  EXPECT_TRUE(text.startsWith("系统时间:2026/12/18")) << text.toStdString();
  EXPECT_FALSE(text.contains("Dec")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(" 星期五")) << text.toStdString();
}

// Removing the settings file first makes each test start with no stored name. `messages_` takes
// the message boxes, so the tests can read their texts.
class HospitalNameTest : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(TForm_ZCYYMC::ConfigPath()); }
  platform::ScriptedMessageResponder messages_;
};

TEST_F(HospitalNameTest, StoresTheNameWithoutItsLastCharacterAndShowsItWithTheSuffix) {
  // The last character is cut whatever it is, and 院 is added when the name is shown. 第一人民医院
  // therefore comes back unchanged, while 仁济 is stored as 仁 and shown as 仁院.
  struct Case {
    QString typed, stored, shownNextTime;
  };
  const Case cases[] = {
      {"第一人民医院", "第一人民医", "第一人民医院"},
      {"协和医所", "协和医", "协和医院"},
      {"仁济", "仁", "仁院"},
  };
  for (const Case& c : cases) {
    TForm_ZCYYMC form;
    form.show();
    form.Edit1->setText(c.typed);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(messages_.Last().text, "医院名称修改成功");
    EXPECT_EQ(TForm_ZCYYMC::StoredName(), c.stored);
    // A second form is opened because the suffix is added when a stored name is loaded, not to the
    // text just typed.
    TForm_ZCYYMC next;
    next.show();
    EXPECT_EQ(next.Edit1->text(), c.shownNextTime);
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(platform::JoinPath(platform::DataFolder(), "MyKvConfig.ini"))));
}

// A settings file that cannot be written (here a folder stands where the file belongs): the failure is said,
// not a success, and the dialog closes.
TEST_F(HospitalNameTest, ANameThatCannotBeWrittenIsReportedAsNotChanged) {
  ASSERT_TRUE(QDir().mkpath(TForm_ZCYYMC::ConfigPath()));
  TForm_ZCYYMC form;
  form.show();
  form.Edit1->setText("第一人民医院");
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(messages_.Last().text, "医院名称修改失败");
  EXPECT_FALSE(form.isVisible());
  // SetUp removes only a file, so the folder must be taken away here or it would block the tests
  // that follow.
  EXPECT_TRUE(QDir().rmdir(TForm_ZCYYMC::ConfigPath()));
}

// A character the settings file's code page cannot hold would be dropped: the name is refused, naming it, and
// the stored name stays.
TEST_F(HospitalNameTest, ANameWithACharacterTheFileCannotHoldIsRefusedNamingIt) {
  {
    // Stores a valid name first, so that the refusal below can be shown to leave it in place.
    TForm_ZCYYMC form;
    form.show();
    form.Edit1->setText("第一人民医院");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
  TForm_ZCYYMC form;
  form.show();
  // The first character takes four bytes in UTF-8 and two units in a QString. The message must
  // name it whole, not half of it.
  form.Edit1->setText(QString::fromUtf8("\xF0\xA0\x80\x80城人民医院"));
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_TRUE(messages_.Last().text.contains(QString::fromUtf8("以下字符不能保存：\xF0\xA0\x80\x80")))
      << messages_.Last().text.toStdString();
  EXPECT_FALSE(messages_.Last().text.contains("成功"));
  EXPECT_EQ(TForm_ZCYYMC::StoredName(), "第一人民医");
  EXPECT_TRUE(form.isVisible());  // the name can be mended and stored
}

TEST(HospitalName, TheLastCharacterIsAWholeCharacter) {
  EXPECT_EQ(TForm_ZCYYMC::WithoutLastCharacter("人民医院"), "人民医");
  // The text is three QChar units long, and the cut must remove two of them; removing one would
  // leave half a surrogate pair behind.
  EXPECT_EQ(TForm_ZCYYMC::WithoutLastCharacter(QString::fromUtf8("医\xF0\xA0\x80\x80")), "医");
  EXPECT_EQ(TForm_ZCYYMC::WithoutLastCharacter(""), "");
}

TEST_F(HospitalNameTest, AMissingFileShowsOnlyTheSuffixAndExitWritesNothing) {
  TForm_ZCYYMC form;
  form.show();
  // With no file there is no stored name, so the suffix stands alone.
  EXPECT_EQ(form.Edit1->text(), "院");
  form.Edit1->setText("新名称院");
  // Button2 leaves without storing: the edited text creates no file and brings up no message.
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(TForm_ZCYYMC::ConfigPath()));
  EXPECT_TRUE(messages_.Messages().empty());
}

}  // namespace
}  // namespace velmora
