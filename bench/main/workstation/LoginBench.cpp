// Start-up to the login form and login to the main window, on a database of 50 departments and 2,000 users.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/db/Query.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

constexpr int kDepartments = 50;
constexpr int kUsersPerDepartment = 40;

// One database per engine for the whole run, with the settings file pointing the login at it.
class WardDatabase {
 public:
  static WardDatabase& For(platform::DbKind kind) {
    auto& slot = Databases()[kind == platform::DbKind::PostgreSQL ? 1 : 0];
    if (!slot) {
      if (!Databases()[0] && !Databases()[1]) qAddPostRoutine([] {  // while the application still exists
        Databases()[0].reset();
        Databases()[1].reset();
      });
      slot.reset(new WardDatabase(kind));
    }
    slot->PointSettingsHere();
    return *slot;
  }

 private:
  static std::unique_ptr<WardDatabase>* Databases() {
    static std::unique_ptr<WardDatabase> databases[2];
    return databases;
  }

  explicit WardDatabase(platform::DbKind kind) : database_(kind) {
    platform::Connection& db = database_.Connection();
    EnsureDatabaseInstalled(db, "admin");
    const QString hashed = HashPassword("口令");
    platform::Transaction transaction(db);
    for (int d = 0; d < kDepartments; ++d)
      for (int u = 0; u < kUsersPerDepartment; ++u)
        db.Execute("INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Headship, Distinction) "
                   "VALUES (:id, :name, :password, :office, '主治医师', '8')",
                   {{":id", QString::number(d * kUsersPerDepartment + u)},
                    {":name", QString("医生%1").arg(u, 2, 10, QChar('0'))},
                    {":password", u == 0 ? hashed : QString("plain%1").arg(u)},
                    {":office", QString("科室%1").arg(d, 2, 10, QChar('0'))}});
    transaction.Commit();
  }

  void PointSettingsHere() const {
    const auto write = [](const char* key, const QString& value) {
      platform::WritePrivateProfileString("Database", key, value.toStdString(), WorkstationSettings::kFileName);
    };
    const platform::DataSource& source = database_.Source();
    if (source.kind == platform::DbKind::SQLite) {
      write("Kind", "SQLite");
      write("Folder", QFileInfo(source.database).absolutePath());
      write("File", QFileInfo(source.database).fileName());
    } else {
      write("Kind", "PostgreSQL");
      write("Host", source.host);
      write("Port", QString::number(source.port));
      write("Name", source.database);
      write("User", source.user);
    }
  }

  test::ScratchDatabase database_;
};

bool SkipWithoutEngine(benchmark::State& state, platform::DbKind kind) {
  if (kind == platform::DbKind::PostgreSQL && !test::PostgresConfigured()) {
    state.SkipWithError("PostgreSQL not configured (VELMORA_TEST_PG_HOST)");
    return true;
  }
  return false;
}

void BM_StartupToLoginForm(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  WardDatabase::For(kind);
  platform::ScriptedMessageResponder messages;
  for (auto _ : state) {
    TForm_LongIn login({"velmora"});
    login.show();
    if (login.ComboBox1->count() != kDepartments + 1) state.SkipWithError("department list incomplete");
    benchmark::DoNotOptimize(login.ComboBox1->count());
  }
  if (!messages.Messages().empty()) state.SkipWithError(messages.Last().text.toStdString().c_str());
}

void BM_LoginToMainWindow(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  WardDatabase::For(kind);
  platform::ScriptedMessageResponder messages;
  int opened = 0;
  ModalRunner previous = SetModalRunner([&](QDialog& form) {
    form.show();  // the main window's showing reads the operator, the returned records and the menus
    ++opened;
    return 0;
  });
  TForm_LongIn login({"velmora"});
  login.show();
  for (auto _ : state) {
    login.ComboBox1->setCurrentIndex(login.ComboBox1->findText("科室25"));
    login.ComboBox1Exit();  // the user list of the department
    login.ComboBox2->setEditText("医生00");
    login.Edit1->setText("口令");
    login.RzBitBtn1Click();  // checks the password (Argon2id) and opens the main window
  }
  SetModalRunner(std::move(previous));
  if (opened != static_cast<int>(state.iterations())) state.SkipWithError("the main window did not open");
}

BENCHMARK(BM_StartupToLoginForm)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(platform::DbKind::SQLite))
    ->Arg(static_cast<int>(platform::DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToMainWindow)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(platform::DbKind::SQLite))
    ->Arg(static_cast<int>(platform::DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
