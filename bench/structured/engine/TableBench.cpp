// Inserting a table into a new record, and freeing the record. Insertion is near-linear in the number of cells when
// its time per cell stays that of a 50 × 50 table: each iteration inserts the measured size and the floor in
// turns, and the counters give the ratios per cell.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "structured/engine/EditEngine.h"
#include "structured/model/EditWndBase.h"

using namespace structured;

namespace {

constexpr int kFloorSide = 50;

struct Taken {
  double insert = 0;  // seconds
  double close = 0;   // seconds to free the record that holds the table
};

// One table of side × side cells inserted into a new record, and the record freed.
Taken InsertOnce(int side) {
  Taken taken;
  auto window = std::make_unique<CEditWndBase>();
  auto engine = std::make_unique<CEditEngine>(window.get());
  engine->LoadBuiltInTemplate();
  auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(engine->InsertTable(side, side, 0, "t"));
  taken.insert = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  start = std::chrono::steady_clock::now();
  engine.reset();
  taken.close = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return taken;
}

void BM_InsertTableBesideFiftyByFifty(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Taken sum, floorSum;
  int iteration = 0;
  for (auto _ : state) {
    Taken ours, base;
    if (iteration++ % 2 == 0) {
      ours = InsertOnce(side);
      base = InsertOnce(kFloorSide);
    } else {
      base = InsertOnce(kFloorSide);
      ours = InsertOnce(side);
    }
    state.SetIterationTime(ours.insert);
    sum.insert += ours.insert;
    sum.close += ours.close;
    floorSum.insert += base.insert;
    floorSum.close += base.close;
  }
  const double cells = static_cast<double>(side) * side, floorCells = double(kFloorSide) * kFloorSide;
  const double n = static_cast<double>(state.iterations());
  state.counters["ns_per_cell"] = sum.insert * 1e9 / n / cells;
  state.counters["close_ns_per_cell"] = sum.close * 1e9 / n / cells;
  // Per cell against the 50 × 50 table of the same iterations: 1 is linear.
  state.counters["cell_ratio"] = (sum.insert / cells) / (floorSum.insert / floorCells);
  state.counters["close_ratio"] = (sum.close / cells) / (floorSum.close / floorCells);
}
BENCHMARK(BM_InsertTableBesideFiftyByFifty)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
