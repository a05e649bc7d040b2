// What a nurse waits for on the temperature chart: the slot tags recomputed after a save, for a patient with
// weeks of readings, and one chart week read and drawn.

#include <benchmark/benchmark.h>

#include <QImage>

#include "main/nursing/TwdChart.h"
#include "main/nursing/TwdTimeComputation.h"
#include "bench/main/support/BenchDatabase.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

const QString kPatient = "0000123";

// A database with `days` days of six readings a day and one per-day row a day.
std::unique_ptr<test::ScratchDatabase> WardWithReadings(int days) {
  return bench::FilledDatabase(platform::DbKind::SQLite, "admin-initial", [days](platform::Connection& db) {
    db.Execute("INSERT INTO KV_PatBasInf (PatId, PatName, InDate) VALUES (:id, '李四', '2024-03-01 08:30:00')",
               {{":id", kPatient}});
    for (int day = 0; day < days; ++day) {
      const QString date = QDate(2024, 3, 1).addDays(day).toString("yyyy-MM-dd");
      for (int slot = 1; slot <= 6; ++slot)
        db.Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, cllx, kb, mb, xl, hx) VALUES (:id, :date, :htime, '腋表', "
                   ":kb, :mb, 0, '20')",
                   {{":id", kPatient}, {":date", date}, {":htime", 4 * slot}, {":kb", 36.0 + (slot % 3) * 0.4},
                    {":mb", 70 + slot * 3}});
      db.Execute("INSERT INTO ZUZ_TWDclz (PatId, Clrq, xyam, zryl) VALUES (:id, :date, '120/80', '1500')",
                 {{":id", kPatient}, {":date", date}});
    }
  });
}

void BM_TimeComputation(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  auto database = WardWithReadings(days);
  for (auto _ : state) benchmark::DoNotOptimize(RunTimeComputation(database->Connection(), kPatient));
  state.counters["readings"] = 6.0 * days;
}
BENCHMARK(BM_TimeComputation)->Arg(7)->Arg(60)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_DrawChartWeek(benchmark::State& state) {
  auto database = WardWithReadings(28);
  RunTimeComputation(database->Connection(), kPatient);
  QImage image(twd::kImageWidth, twd::kImageHeight, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  for (auto _ : state) {
    const ChartWeek week = TwdChartData(database->Connection(), kPatient).LoadWeek(2, "2024-03-01 08:30:00");
    platform::DeviceContext dc(image);
    TwdChartPainter painter(dc);
    painter.Clear();
    painter.Frame();
    painter.Heading({"李四", "男", "45岁", "内科", "12", "2024-03-01 08:30:00", kPatient}, 2);
    painter.PlotWeek(week);
  }
}
BENCHMARK(BM_DrawChartWeek)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
