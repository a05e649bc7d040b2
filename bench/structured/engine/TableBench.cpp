// Inserting a table into a new record, undoing and redoing the insertion, and freeing the record. Each is
// near-linear in the number of cells when its time per cell stays that of a smaller table (the floor): each
// iteration takes the measured size and the floor in turns, and the counters give the ratios per cell.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "structured/engine/EditEngine.h"
#include "structured/model/EditWndBase.h"

using namespace structured;

namespace {

struct Taken {
  double insert = 0;  // seconds
  double undo = 0;    // seconds to undo the insertion
  double redo = 0;    // seconds to redo it
  double close = 0;   // seconds to free the record that holds the table
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One table of side × side cells inserted into a new record (undone and redone when asked), and the
// record freed.
Taken InsertOnce(int side, bool undoAndRedo) {
  Taken taken;
  auto window = std::make_unique<CEditWndBase>();
  auto engine = std::make_unique<CEditEngine>(window.get());
  engine->LoadBuiltInTemplate();
  auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(engine->InsertTable(side, side, 0, "t"));
  taken.insert = Since(start);
  if (undoAndRedo) {
    start = std::chrono::steady_clock::now();
    engine->Undo();
    taken.undo = Since(start);
    start = std::chrono::steady_clock::now();
    engine->Redo();
    taken.redo = Since(start);
  }
  start = std::chrono::steady_clock::now();
  engine.reset();
  taken.close = Since(start);
  return taken;
}

void Measure(benchmark::State& state, int floorSide, bool undoAndRedo) {
  const int side = static_cast<int>(state.range(0));
  Taken sum, floorSum;
  int iteration = 0;
  for (auto _ : state) {
    Taken ours, base;
    if (iteration++ % 2 == 0) {
      ours = InsertOnce(side, undoAndRedo);
      base = InsertOnce(floorSide, undoAndRedo);
    } else {
      base = InsertOnce(floorSide, undoAndRedo);
      ours = InsertOnce(side, undoAndRedo);
    }
    state.SetIterationTime(undoAndRedo ? ours.undo + ours.redo : ours.insert);
    sum.insert += ours.insert;
    sum.undo += ours.undo;
    sum.redo += ours.redo;
    sum.close += ours.close;
    floorSum.insert += base.insert;
    floorSum.undo += base.undo;
    floorSum.redo += base.redo;
    floorSum.close += base.close;
  }
  const double cells = static_cast<double>(side) * side, floorCells = static_cast<double>(floorSide) * floorSide;
  const double n = static_cast<double>(state.iterations());
  auto ratio = [&](double ours, double base) { return (ours / cells) / (base / floorCells); };
  // Per cell against the floor table of the same iterations: 1 is linear.
  state.counters["ns_per_cell"] = sum.insert * 1e9 / n / cells;
  state.counters["cell_ratio"] = ratio(sum.insert, floorSum.insert);
  state.counters["close_ratio"] = ratio(sum.close, floorSum.close);
  if (undoAndRedo) {
    state.counters["undo_ratio"] = ratio(sum.undo, floorSum.undo);
    state.counters["redo_ratio"] = ratio(sum.redo, floorSum.redo);
  }
}

void BM_InsertTableBesideFiftyByFifty(benchmark::State& state) { Measure(state, 50, false); }
BENCHMARK(BM_InsertTableBesideFiftyByFifty)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Undo and redo of the insertion, beside a 10 × 10 table (small sides: these are not near-linear yet).
void BM_UndoAndRedoTableBesideTenByTen(benchmark::State& state) { Measure(state, 10, true); }
BENCHMARK(BM_UndoAndRedoTableBesideTenByTen)
    ->Arg(20)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
