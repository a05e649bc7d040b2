// Start-up to the login form, as a person meets it: the program started in a process of its own until its login
// form is up (VELMORA_QUIT_AT_LOGIN), beside the floor, a bare Qt dialog program started the same way
// (velmora_bare_dialog). Both run offscreen in every iteration; the ratio is printed. The program's database is
// an SQLite scratch database the settings file points at.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <memory>

#include "bench/main/support/BenchDatabase.h"

namespace velmora {
namespace {

// Runs the program to its end; the wall time, or a negative time when it failed or took longer than 30 s.
double RunMilliseconds(const QString& program) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("VELMORA_QUIT_AT_LOGIN", "1");
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const auto start = std::chrono::steady_clock::now();
  process.start(program, {});
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_StartupBesideBareDialog(benchmark::State& state) {
  static const auto database = bench::FilledDatabase(platform::DbKind::SQLite, "admin", [](platform::Connection& db) {
    db.Execute("INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Distinction) VALUES ('1', '张三', 'abc', "
               "'内科', '8')");
  });
  bench::PointSettingsAt(database->Source());
  double program = 0, bare = 0;
  for (auto _ : state) {
    const double floor = RunMilliseconds(VELMORA_BARE_DIALOG);
    const double ours = RunMilliseconds(VELMORA_PROGRAM);
    if (floor < 0 || ours < 0) {
      state.SkipWithError("a program did not reach its dialog");
      return;
    }
    bare += floor;
    program += ours;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["program ms"] = program / n;
  state.counters["bare dialog ms"] = bare / n;
  state.counters["ratio"] = program / bare;
}
BENCHMARK(BM_StartupBesideBareDialog)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace velmora
