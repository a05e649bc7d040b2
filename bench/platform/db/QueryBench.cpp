// Reading rows into a record set and writing a batch, on both engines.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <chrono>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "tests/platform/db/DbTestSupport.h"

namespace platform {
namespace {

constexpr int kRows = 2000;

std::unique_ptr<velmora::test::ScratchDatabase> g_databases[2];

// The databases go while the application still exists (their connections need it).
void DropDatabases() {
  for (auto& database : g_databases) database.reset();
}

Connection& Table(DbKind kind) {
  auto& slot = g_databases[kind == DbKind::PostgreSQL ? 1 : 0];
  if (!slot) {
    if (!g_databases[0] && !g_databases[1]) qAddPostRoutine(DropDatabases);
    slot = std::make_unique<velmora::test::ScratchDatabase>(kind);
    Connection& c = slot->Connection();
    c.Execute("CREATE TABLE KV_User (AutoNo " + c.SqlDialect().AutoNumberKeyType() +
              ", UserName TEXT, MedOffice TEXT, PassWord TEXT)");
    Transaction transaction(c);
    for (int i = 0; i < kRows; ++i)
      c.Execute("INSERT INTO KV_User (UserName, MedOffice, PassWord) VALUES (:n, :o, :p)",
                {{":n", QString("医生%1").arg(i)}, {":o", QString("科室%1").arg(i % 50)}, {":p", "x"}});
    transaction.Commit();
  }
  return slot->Connection();
}

bool Skip(benchmark::State& state, DbKind kind) {
  if (kind == DbKind::PostgreSQL && !velmora::test::PostgresConfigured()) {
    state.SkipWithError("PostgreSQL not configured (VELMORA_TEST_PG_HOST)");
    return true;
  }
  return false;
}

void BM_OpenAllRows(benchmark::State& state) {
  const auto kind = static_cast<DbKind>(state.range(0));
  if (Skip(state, kind)) return;
  Connection& c = Table(kind);
  for (auto _ : state) {
    Query query(c);
    query.SetSql("SELECT AutoNo, UserName, MedOffice FROM KV_User");
    query.Open();
    benchmark::DoNotOptimize(query.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

constexpr const char* kUserRows = "SELECT AutoNo, UserName, MedOffice FROM KV_User";
using Clock = std::chrono::steady_clock;

// The floor: the statement on a bare forward-only Qt query, each value read by position; the characters read.
qsizetype ReadBare(Connection& c) {
  qsizetype characters = 0;
  QSqlQuery bare(c.Database());
  bare.setForwardOnly(true);
  bare.exec(kUserRows);
  while (bare.next())
    characters += bare.value(0).toString().size() + bare.value(1).toString().size() + bare.value(2).toString().size();
  return characters;
}

// Runs the floor and `ours` in every iteration, side by side, and reports both times and their ratio.
template <typename Read>
void BesideTheFloor(benchmark::State& state, Connection& c, const char* label, Read ours) {
  Clock::duration oursTime{}, floorTime{};
  qsizetype characters = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    characters += ReadBare(c);
    const auto middle = Clock::now();
    characters += ours();
    const auto end = Clock::now();
    floorTime += middle - start;
    oursTime += end - middle;
  }
  benchmark::DoNotOptimize(characters);
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters[label] = ms(oursTime);
  state.counters["bare ms"] = ms(floorTime);
  state.counters["ratio"] = ms(oursTime) / ms(floorTime);
}

// Reading every row, three fields each by name, through a record set, beside the floor.
void BM_ReadRowsBesideBareQuery(benchmark::State& state) {
  const auto kind = static_cast<DbKind>(state.range(0));
  if (Skip(state, kind)) return;
  Connection& c = Table(kind);
  // The field names as a caller keeps them (made once, not per row).
  const QString kAutoNo = "AutoNo", kUserName = "UserName", kMedOffice = "MedOffice";
  BesideTheFloor(state, c, "record set ms", [&] {
    qsizetype characters = 0;
    Query query(c);
    query.SetSql(kUserRows);
    query.Open();
    for (RecordSet& rows = query.Rows(); !rows.Eof(); rows.Next())
      characters += rows.Text(kAutoNo).size() + rows.Text(kUserName).size() + rows.Text(kMedOffice).size();
    return characters;
  });
}

// The same rows read once, front to back, through a row reader (fields found by name once per statement),
// beside the same floor.
void BM_ReadRowsOnceBesideBareQuery(benchmark::State& state) {
  const auto kind = static_cast<DbKind>(state.range(0));
  if (Skip(state, kind)) return;
  Connection& c = Table(kind);
  BesideTheFloor(state, c, "row reader ms", [&] {
    qsizetype characters = 0;
    RowReader rows(c, kUserRows);
    const int autoNo = rows.RequireField("AutoNo"), userName = rows.RequireField("UserName"),
              medOffice = rows.RequireField("MedOffice");
    while (rows.Next())
      characters += rows.Text(autoNo).size() + rows.Text(userName).size() + rows.Text(medOffice).size();
    return characters;
  });
}

void BM_BatchOf200Changes(benchmark::State& state) {
  const auto kind = static_cast<DbKind>(state.range(0));
  if (Skip(state, kind)) return;
  Connection& c = Table(kind);
  int round = 0;
  for (auto _ : state) {
    Query query(c);
    query.SetSql("SELECT AutoNo, UserName, MedOffice FROM KV_User WHERE MedOffice = :o");
    query.Bind("o", "科室7");
    query.SetBatchTable("KV_User");
    query.Open();
    RecordSet& rows = query.Rows();
    for (rows.First(); !rows.Eof(); rows.Next()) rows.SetValue("UserName", QString("改%1").arg(round));
    const int missing = 200 - rows.RecordCount();
    for (int i = 0; i < missing; ++i) {
      rows.Append();
      rows.SetValue("UserName", "新");
      rows.SetValue("MedOffice", "科室新");
    }
    query.UpdateBatch();
    ++round;
  }
  c.Execute("DELETE FROM KV_User WHERE MedOffice = '科室新'");
  state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(BM_OpenAllRows)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRowsBesideBareQuery)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(DbKind::SQLite))
    ->Arg(static_cast<int>(DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRowsOnceBesideBareQuery)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(DbKind::SQLite))
    ->Arg(static_cast<int>(DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchOf200Changes)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
