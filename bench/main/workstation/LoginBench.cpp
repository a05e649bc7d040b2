// Start-up to the login form and login to the main window, on a database of 50 departments and 2,000 users.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>

#include "bench/main/support/BenchDatabase.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Query.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

constexpr int kDepartments = 50;
constexpr int kUsersPerDepartment = 40;

// The ward's database, kept once per engine for the whole run; the settings file points the login at the one in
// use.
class WardDatabase {
 public:
  static WardDatabase& For(platform::DbKind kind) {
    WardDatabase& ward = bench::PerEngine<WardDatabase>(kind);
    bench::PointSettingsAt(ward.database_->Source());
    return ward;
  }

  explicit WardDatabase(platform::DbKind kind)
      : database_(bench::FilledDatabase(kind, "admin", [](platform::Connection& db) {
          const QString hashed = HashPassword("口令");
          for (int d = 0; d < kDepartments; ++d)
            for (int u = 0; u < kUsersPerDepartment; ++u)
              db.Execute("INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Headship, Distinction) "
                         "VALUES (:id, :name, :password, :office, '主治医师', '8')",
                         {{":id", QString::number(d * kUsersPerDepartment + u)},
                          {":name", QString("医生%1").arg(u, 2, 10, QChar('0'))},
                          {":password", u == 0 ? hashed : QString("plain%1").arg(u)},
                          {":office", QString("科室%1").arg(d, 2, 10, QChar('0'))}});
        })) {}

 private:
  std::unique_ptr<test::ScratchDatabase> database_;
};

using bench::SkipWithoutEngine;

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
