// What the ward waits for in the queries: the combined query over the in-patient admissions with a contains
// condition joined to an equality, and the work-progress list of every record document, on a database of many
// admissions with several record documents each.

#include <benchmark/benchmark.h>

#include "main/nursing/CombinedQuery.h"
#include "main/nursing/WorkSpeed.h"
#include "bench/main/support/BenchDatabase.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

// Measures two kinds of read on an SQLite ward filled with generated rows: a statement built from
// search conditions, and the work-progress run. Both benchmarks build their own database before
// the timed loop, so filling it is not measured. The loop makes a new query object per iteration,
// and the row count of the last one is reported as a counter beside the time.
const char* const kTypes[] = {"入院记录", "首次病程", "病程记录", "出院记录"};

// `admissions` in-patients of ten departments, each with the four record types.
std::unique_ptr<test::ScratchDatabase> Ward(int admissions) {
  return bench::FilledDatabase(platform::DbKind::SQLite, "admin-initial", [admissions](platform::Connection& db) {
    for (const char* type : kTypes)
      db.Execute("INSERT INTO KV_MedType (MedType, Flag, \"limit\", CompletionTime) VALUES (:type, '1', '1', 1440)",
                 {{":type", QString::fromUtf8(type)}});
    // For i = 35 this gives id 100035, name 张35, 科室5, 医生35 and tag 9. Tag 9 falls only on
    // departments 0 and 5, because i % 5 == 0 leaves i % 10 at 0 or 5; 科室3 has tag 0 throughout.
    for (int i = 0; i < admissions; ++i) {
      const QString id = QString("%1").arg(100000 + i);
      db.Execute(
          "INSERT INTO KV_PatBasInf (PatId, PatName, Sex, Age, MedOffice, MainDoctor, PigeonholeTag, InDate, "
          "MainNarrative) VALUES (:id, :name, '男', '50', :office, :doctor, :tag, '2024-03-01 08:00:00', '咳嗽三天')",
          {{":id", id}, {":name", (i % 7 == 0 ? "张" : "李") + QString::number(i)},
           {":office", QString("科室%1").arg(i % 10)}, {":doctor", QString("医生%1").arg(i % 40)},
           {":tag", i % 5 == 0 ? "9" : "0"}});
      // The saved time depends on the admission, not the type: where i % 3 is 0, all four records
      // get an empty one.
      for (const char* type : kTypes)
        db.Execute("INSERT INTO KV_MedNote (PatId, MedType, InDate, LastDateTime) VALUES (:id, :type, "
                   "'2024-03-01 08:00:00', :saved)",
                   {{":id", id}, {":type", QString::fromUtf8(type)}, {":saved", i % 3 ? "2024-03-01 12:00:00" : ""}});
    }
  });
}

void BM_CombinedQuery(benchmark::State& state) {
  auto database = Ward(static_cast<int>(state.range(0)));
  const std::vector<QueryCondition> conditions = {{"姓名", "包含", "张", ""}, {"住院科室", "=", "科室3", "或者"}};
  // Built once outside the loop, so the timing covers setting the SQL, binding, opening and
  // counting, but not the building of the statement.
  const CombinedStatement statement = BuildCombinedQuery(database->Connection().Kind(), QuerySourceKind::InHospital, conditions);
  int rows = 0;
  for (auto _ : state) {
    platform::Query query(database->Connection());
    query.SetSql(statement.sql);
    for (const auto& [name, value] : statement.bindings) query.Bind(name, value);
    query.Open();
    rows = query.RecordCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CombinedQuery)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_WorkSpeed(benchmark::State& state) {
  auto database = Ward(static_cast<int>(state.range(0)));
  // The second benchmark argument picks the parameter set: 0 takes {"1", "-1"}, anything else the
  // one naming 科室3.
  const WorkSpeedParameters parameters =
      state.range(1) ? WorkSpeedParameters{"3", "科室3"} : WorkSpeedParameters{"1", "-1"};
  int rows = 0;
  for (auto _ : state) {
    platform::Query query(database->Connection());
    RunWorkSpeed(query, parameters);
    rows = query.RecordCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_WorkSpeed)->Args({2000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
