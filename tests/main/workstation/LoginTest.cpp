/*
 * Drives the login window with key presses, mouse clicks and edited settings, once on SQLite and
 * once on PostgreSQL. The fixture fills a database with a few users; OpenLogin then builds and
 * shows the form, which connects, sets the login globals and fills the department list. What a
 * login did is read back from recorded messages, recorded modal forms and the stored rows. Rows
 * and settings that the preparation reads must therefore be changed before OpenLogin. Some tests
 * also change state of the whole process (environment, time zone, AutoLoginMode) and put it back
 * themselves.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <ctime>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/RecordTable.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/WorkstationTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using velmora::test::UserRow;
using velmora::test::WorkstationFixture;

class LoginTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The engine check comes first, so the workstation and its users are set up only after it.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    ws_ = std::make_unique<WorkstationFixture>(GetParam());
    ws_->AddUser({"内科", "张三", "abc", "8"});
    // The blanks around this name and around the department 儿科 below are deliberate: the lists
    // must show both trimmed, while the login looks a user up by the text as stored.
    ws_->AddUser({"内科", "  李四 ", "xyz"});
    ws_->AddUser({"外科", "王五", "pw"});
    ws_->AddUser({" 儿科 ", "赵六", "pw"});
  }

  // The form does its preparation here, so messages, globals and connections can be checked as
  // soon as this returns. The caller owns the form and must hold on to it for as long as its
  // fields are used.
  std::unique_ptr<TForm_LongIn> OpenLogin(QStringList arguments = {"velmora"}) {
    auto login = std::make_unique<TForm_LongIn>(arguments);
    login->show();
    return login;
  }

  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  // Chooses the department the way the operator does: pick it, then Enter moves on to the user field.
  static void ChooseDepartment(TForm_LongIn& login, const QString& office) {
    // A department that is not in the list gives index -1, which leaves nothing chosen; the case
    // with an empty department relies on this.
    login.ComboBox1->setCurrentIndex(login.ComboBox1->findText(office));
    QTest::keyClick(login.ComboBox1, Qt::Key_Return);
  }

  static void TypeLogin(TForm_LongIn& login, const QString& office, const QString& user, const QString& password) {
    ChooseDepartment(login, office);
    // Typing adds to what the field holds, so a name left by an earlier attempt on the same form
    // has to go first.
    login.ComboBox2->setEditText(QString());
    velmora::test::TypeText(login.ComboBox2->lineEdit(), user);
    velmora::test::TypeText(login.Edit1, password);
    QTest::mouseClick(login.RzBitBtn1, Qt::LeftButton);
  }

  // Finds the row by the name exactly as stored, so a name stored with blanks must be passed with
  // them.
  QString StoredPassword(const QString& name) {
    return ws_->Db().Scalar("SELECT PassWord FROM KV_User WHERE UserName = :n", {{":n", name}}).toString();
  }

  std::unique_ptr<WorkstationFixture> ws_;
};

// A database of an earlier version where two workstations gave two orders one line's numbers: the login tells
// which lines, goes on, and leaves the rows as they are until the administrator has dealt with them.
TEST_P(LoginTest, OrderLinesSharingTheirNumbersInAnOlderDatabaseAreReportedAndTheLoginGoesOn) {
  ws_->Db().Execute("DROP INDEX KV_cqyz_u1");
  for (const char* content : {"阿莫西林胶囊", "0.9%氯化钠注射液"})
    ws_->Db().Execute("INSERT INTO KV_cqyz (Patid, zyzh, fyzh, yzlr) VALUES ('1001', 1, 1, :c)", {{":c", content}});
  // Messages are counted from here, so the test demands exactly one new message from the login,
  // whatever was shown earlier.
  const size_t before = ws_->Messages().Messages().size();
  auto login = OpenLogin();
  const auto& shown = ws_->Messages().Messages();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown[before].text, "以下记录重复，数据库未能升级（下次登录时再检查），请系统管理员处理后重新登录：\r"
                                "长期医嘱 住院号1001 第1组第1条：2行");
  EXPECT_EQ(shown[before].title, "系统提示");
  EXPECT_TRUE(Items(login->ComboBox1).contains("内科"));  // the login goes on
  EXPECT_EQ(ws_->Db().Scalar("SELECT COUNT(*) FROM KV_cqyz").toInt(), 2);
}

// 内科 has two users but may appear once only, and 儿科 must appear without its stored blanks. The
// order of the departments before the last is left open, hence the sorting on both sides.
TEST_P(LoginTest, ListsEachDepartmentOnceWithTheInformationOfficeLast) {
  auto login = OpenLogin();
  QStringList departments = Items(login->ComboBox1);
  ASSERT_FALSE(departments.isEmpty());
  EXPECT_EQ(departments.last(), "信息科");
  departments.removeLast();
  departments.sort();
  QStringList expected{"内科", "外科", "儿科"};
  expected.sort();
  EXPECT_EQ(departments, expected);
  EXPECT_FALSE(login->ComboBox1->isEditable());
  EXPECT_EQ(login->DbTypeText, "SQL");
}

// The entry does not depend on a user row: with the office's users deleted it is still there, once
// and last. Choosing it does not help to log in, because no row matches the name.
TEST_P(LoginTest, TheInformationOfficeIsOfferedEvenWithoutUsers) {
  ws_->Db().Execute("DELETE FROM KV_User WHERE MedOffice = '信息科'");
  auto login = OpenLogin();
  EXPECT_EQ(Items(login->ComboBox1).count("信息科"), 1);
  EXPECT_EQ(Items(login->ComboBox1).last(), "信息科");
  TypeLogin(*login, "信息科", "Manager", "admin-initial");
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"输入不正确,请重新输入！"});
  EXPECT_TRUE(ws_->ModalForms().isEmpty());
}

TEST_P(LoginTest, TheUserListFollowsTheChosenDepartment) {
  auto login = OpenLogin();
  ChooseDepartment(*login, "内科");
  QStringList users = Items(login->ComboBox2);
  users.sort();
  QStringList expected{"张三", "李四"};
  expected.sort();
  EXPECT_EQ(users, expected);
  // A name is put in first so that the clearing can be seen: changing the department empties the
  // user field at once, while the list is checked only after Enter has left the department.
  login->ComboBox2->setEditText("张三");
  login->ComboBox1->setCurrentIndex(login->ComboBox1->findText("外科"));
  EXPECT_TRUE(login->ComboBox2->currentText().isEmpty());
  QTest::keyClick(login->ComboBox1, Qt::Key_Return);
  EXPECT_EQ(Items(login->ComboBox2), QStringList{"王五"});
}

// Department and user picked with the mouse: a click opens each list (the user list by its arrow), a later click
// on an entry takes it. The department's list opening, or the window losing the input to another window and
// getting it back, leaves the department without filling the user list again.
TEST_P(LoginTest, DepartmentAndUserArePickedWithTheMouseAndStayWhileTheWindowLosesTheInput) {
  auto login = OpenLogin();
  QApplication::setActiveWindow(login.get());
  // An ASSERT in this lambda leaves only the lambda, not the test; the checks after each call
  // would still run.
  const auto pick = [](QComboBox* box, const QPoint& at, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible()) << "the list did not open";
    const int row = box->findText(text);
    ASSERT_GE(row, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // an operator's second click comes later
    const QRect entry = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_FALSE(list->isVisible());
  };
  QComboBox* department = login->ComboBox1;
  QComboBox* user = login->ComboBox2;
  pick(department, department->rect().center(), "内科");
  EXPECT_EQ(department->currentText(), "内科");
  // The user field can be typed into, so a click in its middle would only place the cursor. Eight
  // pixels from the right edge hits the arrow, which opens the list.
  pick(user, QPoint(user->width() - 8, user->height() / 2), "张三");
  EXPECT_EQ(department->currentText(), "内科");
  EXPECT_EQ(user->currentText(), "张三");
  // Picking the department that is already chosen brings the focus back to it without emptying the
  // user field. The window switch below needs that focus, since it is the department that must
  // lose and regain it.
  pick(department, department->rect().center(), "内科");
  ASSERT_TRUE(department->hasFocus());
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QApplication::setActiveWindow(login.get());
  EXPECT_EQ(department->currentText(), "内科");
  EXPECT_EQ(user->currentText(), "张三");
  // Going on to the password field is leaving the department: the user list is filled again, the field emptied.
  QTest::mouseClick(login->Edit1, Qt::LeftButton);
  EXPECT_TRUE(user->currentText().isEmpty());
  // The two users of 内科, 张三 and 李四: the list was refilled, not extended.
  EXPECT_EQ(user->count(), 2);
}

TEST_P(LoginTest, BlanksAroundNamesAndPasswordsAreIgnoredAndPlainPasswordsAreUpgraded) {
  auto login = OpenLogin();
  QString operatorSeen;
  // Stands in for running the main window. The operator's name is copied here, while the form is
  // certain to exist.
  ws_->onModal = [&](QDialog& form) {
    form.show();
    operatorSeen = static_cast<TForm_Zck&>(form).OperatorName();
    return 0;
  };
  TypeLogin(*login, "内科", "  张三 ", " abc  ");
  EXPECT_TRUE(ws_->MessageTexts().isEmpty()) << ws_->MessageTexts().join("|").toStdString();
  ASSERT_EQ(ws_->ModalForms(), QStringList{"Form_Zck"});
  EXPECT_EQ(operatorSeen, "张三");
  EXPECT_FALSE(login->isVisible());
  // The row began with the plain password. After one successful login it must hold a hash that
  // still matches the same password, so it is tested with CheckPassword and not compared as text.
  const QString stored = StoredPassword("张三");
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_TRUE(CheckPassword("abc", stored));

  // The next login checks against the hashed form.
  auto again = OpenLogin();
  TypeLogin(*again, "内科", "张三", "abc");
  EXPECT_EQ(ws_->ModalForms().size(), 2);
  // A login against a password already hashed leaves the stored value unchanged.
  EXPECT_EQ(StoredPassword("张三"), stored);
  TypeLogin(*again, "内科", "张三", "abd");
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"密码不正确,请重新输入！"});
  EXPECT_TRUE(again->Edit1->text().isEmpty());
}

TEST_P(LoginTest, AStoredNameWithBlanksIsNotFoundByItsTrimmedForm) {
  // The statement compares the trimmed typed text with the stored text as it stands.
  auto login = OpenLogin();
  TypeLogin(*login, "内科", "李四", "xyz");
  EXPECT_EQ(ws_->MessageTexts(), QStringList{"输入不正确,请重新输入！"});
}

TEST_P(LoginTest, EachWrongInputGetsItsMessage) {
  // This user exists and the password given below is right, so the message about the department
  // can only come from the missing choice.
  ws_->AddUser({"", "无科室", "pw"});
  auto login = OpenLogin();
  struct Case {
    QString office, user, password, message;
  };
  const Case cases[] = {
      {"外科", "不存在", "pw", "输入不正确,请重新输入！"},
      {"", "无科室", "pw", "请选择科室！"},
      {"外科", "王五", "wrong", "密码不正确,请重新输入！"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one message can be demanded every time.
    ws_->Messages().Clear();
    TypeLogin(*login, c.office, c.user, c.password);
    ASSERT_EQ(ws_->Messages().Messages().size(), 1u) << c.user.toStdString();
    const platform::MessageRecord& shown = ws_->Messages().Last();
    EXPECT_EQ(shown.text, c.message);
    EXPECT_EQ(shown.title, "提示");
    EXPECT_EQ(shown.Icon(), platform::MB_ICONINFORMATION);
    // Keeps the password of one case from running into the next, whether or not the form emptied
    // the field itself.
    login->Edit1->clear();
  }
  EXPECT_TRUE(ws_->ModalForms().isEmpty());
  // Only a successful login replaces a plain password; after the wrong one the row is as it was.
  EXPECT_EQ(StoredPassword("王五"), "pw");
}

TEST_P(LoginTest, PreparationSetsTheLoginGlobalsAndRegistersTheDataSource) {
  const std::string memo = platform::ProfilePath("MyMemo.INI");
  {
    QFile file(QString::fromStdString(memo));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Values the login would not set itself, so the checks below prove that it wrote both globals.
  PatIdLenLimited = "?";
  PatIdLength = -1;
  auto login = OpenLogin();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(memo)));
  EXPECT_EQ(PatIdLenLimited, "否");
  EXPECT_EQ(PatIdLength, 0);
  auto source = platform::DataSourceRegistry().Find(kDataSourceName);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->kind, GetParam());
  EXPECT_EQ(login->ADOConnection1.ConnectionString(), kClinicalConnectionString);
  EXPECT_TRUE(login->ADOConnection1.Connected());

  // The blanks around the value must be ignored. With the length 8, "123" is padded with five
  // zeros to "00000123".
  ws_->SetSystemParameter("限定住院号长度", " 是 ");
  ws_->Db().Execute("UPDATE KV_PatIdLen SET PatIdLen = 8");
  auto limited = OpenLogin();
  EXPECT_EQ(PatIdLenLimited, "是");
  EXPECT_EQ(PatIdLength, 8);
  EXPECT_EQ(PadPatId("123"), "00000123");

  // Without the parameter's row the limit counts as off, and the length goes back to 0 although
  // KV_PatIdLen still holds 8.
  ws_->Db().Execute("DELETE FROM KV_System WHERE Type = '限定住院号长度'");
  auto unlimited = OpenLogin();
  EXPECT_EQ(PatIdLenLimited, "否");
  EXPECT_EQ(PatIdLength, 0);
}

TEST_P(LoginTest, CancelEndsTheProgramWithoutTouchingTheDatabase) {
  auto login = OpenLogin();
  const int users = ws_->Db().Scalar("SELECT COUNT(*) FROM KV_User").toInt();
  QTest::mouseClick(login->RzBitBtn2, Qt::LeftButton);
  // The request to end is only counted here, so the test can go on to look at the database.
  EXPECT_EQ(ws_->ProgramEndRequests(), 1);
  EXPECT_EQ(ws_->Db().Scalar("SELECT COUNT(*) FROM KV_User").toInt(), users);
  EXPECT_TRUE(ws_->ModalForms().isEmpty());
}

TEST_P(LoginTest, TheCommandLinePresetsDepartmentAndUserOnlyInAutoLoginMode) {
  // Department and user are the third and fourth entries, after the program's name; the blanks
  // around the user must be dropped.
  const QStringList arguments{"velmora", "0000123", "内科", "  张三 "};
  auto manual = OpenLogin(arguments);
  EXPECT_FALSE(manual->ComboBox1->isEditable());
  EXPECT_TRUE(manual->ComboBox2->currentText().isEmpty());

  // Has to be set before the form is opened; the form opened above with the same arguments ignored
  // them.
  WorkstationFixture::SetSetting("Startup", "AutoLoginMode", "1");
  auto automatic = OpenLogin(arguments);
  EXPECT_TRUE(AutoLoginMode);
  EXPECT_TRUE(automatic->ComboBox1->isEditable());
  EXPECT_EQ(automatic->ComboBox1->currentText(), "内科");
  EXPECT_EQ(automatic->ComboBox2->currentText(), "张三");
  velmora::test::TypeText(automatic->Edit1, "abc");
  // Enter in the password field logs in without the button.
  QTest::keyClick(automatic->Edit1, Qt::Key_Return);
  EXPECT_EQ(ws_->ModalForms(), QStringList{"Form_Zck"});
  WorkstationFixture::SetSetting("Startup", "AutoLoginMode", "0");
  // The global outlives this test, so it is reset together with the setting.
  AutoLoginMode = false;
}

TEST_P(LoginTest, AnUnreachableDatabaseIsReportedAndTheFormStillOpens) {
  // Applies to both runs: even the SQLite one is pointed at a PostgreSQL server, on a port where
  // none is expected to answer. The form must still open, with one error message and no
  // departments.
  WorkstationFixture::SetSetting("Database", "Kind", "PostgreSQL");
  WorkstationFixture::SetSetting("Database", "Host", "127.0.0.1");
  WorkstationFixture::SetSetting("Database", "Port", "1");
  auto login = OpenLogin();
  ASSERT_EQ(ws_->Messages().Messages().size(), 1u);
  EXPECT_EQ(ws_->Messages().Last().Icon(), platform::MB_ICONERROR);
  EXPECT_EQ(login->ComboBox1->count(), 0);
}

// Puts the process's time zone back as it was (the login makes a ward's zone the program's own).
class TimeZoneKeeper {
 public:
  // An unset TZ and an empty one both read back as an empty value, yet they mean different zones;
  // had_ keeps them apart.
  TimeZoneKeeper() : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {}
  ~TimeZoneKeeper() {
    if (had_) qputenv("TZ", previous_);
    else qunsetenv("TZ");
    // Changing the variable alone is not enough: the C library takes over the new zone when tzset
    // runs.
    tzset();
  }

 private:
  bool had_;
  QByteArray previous_;
};

TEST_P(LoginTest, TheDatabaseClockIsTheWardsWhereverTheServerStands) {
  // Declared first and so destroyed last, after the forms, and also when an ASSERT ends the test
  // early.
  TimeZoneKeeper keeper;
  if (GetParam() == DbKind::PostgreSQL) {  // a server in another zone: its sessions start at UTC+14
    const QString name = ws_->Db().Scalar("SELECT current_database()").toString();
    // The setting reaches only sessions opened afterwards, such as the login's. If the login left
    // it in force, the clock would be 8 h 15 min (29700 s) ahead of the ward's UTC+5:45, far
    // beyond the 120 s allowed.
    ws_->Db().Execute("ALTER DATABASE \"" + name + "\" SET timezone TO 'Pacific/Kiritimati'");
  }
  auto clockGap = [](platform::Connection& connection, const QDateTime& expected) {
    return std::abs(RecordTable(connection).DatabaseNow().secsTo(expected));
  };
  // No zone set: the machine's.
  {
    auto login = OpenLogin();
    ASSERT_TRUE(login->ADOConnection1.Connected());
    EXPECT_LE(clockGap(login->ADOConnection1, QDateTime::currentDateTime()), 120);
  }
  // The ward's zone set (UTC+5:45, no daylight saving): the database's clock and the program's show its time.
  WorkstationFixture::SetSetting("Database", "TimeZone", "Asia/Kathmandu");
  {
    auto login = OpenLogin();
    ASSERT_TRUE(login->ADOConnection1.Connected());
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    // Takes the UTC digits as a local time and adds 20700 s: 10:00 UTC becomes 15:45. The result
    // is a plain wall-clock reading to compare with the other clocks.
    const QDateTime wardTime = QDateTime(utc.date(), utc.time()).addSecs(5 * 3600 + 45 * 60);
    EXPECT_LE(clockGap(login->ADOConnection1, wardTime), 120);
    const QString format = "yyyy-MM-dd hh:mm:ss";
    // Going through text keeps only the digits the program would display, so two wall-clock
    // readings are compared.
    const QDateTime programTime = QDateTime::fromString(QDateTime::currentDateTime().toString(format), format);
    EXPECT_LE(std::abs(programTime.secsTo(wardTime)), 120);
  }
  // A zone that does not exist stops the preparation with a message.
  WorkstationFixture::SetSetting("Database", "TimeZone", "Mars/Olympus_Mons");
  const size_t before = ws_->Messages().Messages().size();
  auto login = OpenLogin();
  ASSERT_EQ(ws_->Messages().Messages().size(), before + 1);
  EXPECT_TRUE(ws_->Messages().Last().text.contains("Mars/Olympus_Mons"));
  EXPECT_EQ(login->ComboBox1->count(), 0);
}

// The clinical, interface and laboratory servers each get their own password, never another's; a password in a
// connection string of velmora.ini counts only while others cannot read the file.
TEST_P(LoginTest, EachServerIsSentItsOwnPasswordOnly) {
  if (GetParam() != DbKind::PostgreSQL) GTEST_SKIP() << "only a server is sent a password";
  const QString server = ws_->Db().ConnectionString();  // the test server, which trusts every password
  const std::string settingsFile = platform::ProfilePath(WorkstationSettings::kFileName);
  WorkstationFixture::SetSetting("Interface", "ConnectionString", server);
  WorkstationFixture::SetSetting("Laboratory", "ConnectionString", server + ";Password=lis-in-file");
  // Done after the settings are written and before the login, which judges the file by its mode
  // when it uses the password.
  ASSERT_EQ(chmod(settingsFile.c_str(), 0600), 0);
  setenv("VELMORA_DB_PASSWORD", "clinical-secret", 1);
  setenv("VELMORA_INTERFACE_DB_PASSWORD", "interface-secret", 1);
  // With this variable unset, the laboratory's password can come only from its connection string.
  unsetenv("VELMORA_LIS_DB_PASSWORD");
  {
    auto login = OpenLogin();
    EXPECT_EQ(login->ADOConnection1.Database().password(), "clinical-secret");
    EXPECT_EQ(login->ADOConnection_JK.Database().password(), "interface-secret");
    EXPECT_EQ(login->ADOConnection_LIS.Database().password(), "lis-in-file");
  }
  // Readable by others: the laboratory's password in the file is refused without being shown; the interface,
  // whose string holds none, still connects.
  ASSERT_EQ(chmod(settingsFile.c_str(), 0644), 0);
  // Leaves the interface without a password of its own while the clinical one is still set; the
  // empty password expected below shows that it does not borrow that one.
  unsetenv("VELMORA_INTERFACE_DB_PASSWORD");
  {
    auto login = OpenLogin();
    EXPECT_EQ(login->ADOConnection_JK.Database().password(), "");
    try {
      // The refusal does not stop the login form; it appears as a DbError when this connection is
      // opened. The message must name the remedy but not the password.
      login->ADOConnection_LIS.Open();
      ADD_FAILURE() << "a password in a file others may read was used";
    } catch (const platform::DbError& error) {
      EXPECT_TRUE(error.Message().contains("chmod 600")) << error.Message().toStdString();
      EXPECT_FALSE(error.Message().contains("lis-in-file"));
    }
  }
  ASSERT_EQ(chmod(settingsFile.c_str(), 0600), 0);
  // Environment variables last as long as the process, so the last one still set is removed for
  // the tests that follow.
  unsetenv("VELMORA_DB_PASSWORD");
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
