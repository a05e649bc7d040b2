#pragma once
// What the workstation's benchmarks share: a scratch database with the program's schema, filled in one
// transaction; one such database per engine kept for the whole run; the settings file pointed at it so the
// login form finds it; and the skip of an engine that is not configured.

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/db/Connection.h"
#include "platform/win/Profile.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora::bench {

// A scratch database of `kind` with the schema installed (administrator password `adminPassword`) and `fill`
// run inside one transaction.
inline std::unique_ptr<test::ScratchDatabase> FilledDatabase(platform::DbKind kind, const QString& adminPassword,
                                                             const std::function<void(platform::Connection&)>& fill) {
  auto database = std::make_unique<test::ScratchDatabase>(kind);
  platform::Connection& db = database->Connection();
  EnsureDatabaseInstalled(db, adminPassword);
  platform::Transaction transaction(db);
  fill(db);
  transaction.Commit();
  return database;
}

// One `Database` per engine for the whole run, made as Database(kind) on first use and destroyed while the
// application still exists (its connections need it).
template <class Database>
Database& PerEngine(platform::DbKind kind) {
  static std::unique_ptr<Database> databases[2];
  std::unique_ptr<Database>& slot = databases[kind == platform::DbKind::PostgreSQL ? 1 : 0];
  if (!slot) {
    if (!databases[0] && !databases[1]) qAddPostRoutine([] {
      databases[0].reset();
      databases[1].reset();
    });
    slot = std::make_unique<Database>(kind);
  }
  return *slot;
}

// Points the workstation's settings file at the database, so the login form connects to it.
inline void PointSettingsAt(const platform::DataSource& source) {
  const auto write = [](const char* key, const QString& value) {
    platform::WritePrivateProfileString("Database", key, value.toStdString(), WorkstationSettings::kFileName);
  };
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

// Marks the run skipped when it needs the PostgreSQL server and none is configured.
inline bool SkipWithoutEngine(benchmark::State& state, platform::DbKind kind) {
  if (kind == platform::DbKind::PostgreSQL && !test::PostgresConfigured()) {
    state.SkipWithError("PostgreSQL not configured (VELMORA_TEST_PG_HOST)");
    return true;
  }
  return false;
}

}  // namespace velmora::bench

// Registers a benchmark once per engine (its argument is the engine kind), timed in microseconds.
#define VELMORA_ENGINES(bench)                              \
  BENCHMARK(bench)                                          \
      ->ArgName("postgresql")                               \
      ->Arg(static_cast<int>(platform::DbKind::SQLite))     \
      ->Arg(static_cast<int>(platform::DbKind::PostgreSQL)) \
      ->Unit(benchmark::kMicrosecond)
