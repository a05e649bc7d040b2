// Pasting plain text of 1, 5 and 10 MB into a new record, and undoing it. A paste is linear in its size when
// its time and memory per pasted byte stay those of a 1 MB paste: each iteration pastes the measured size and
// 1 MB (the floor) in turns, and the counters give the ratios per byte.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/EditWndBase.h"
#include "tests/structured/engine/RecordLikeText.h"

using namespace structured;

namespace {

struct Taken {
  double paste = 0;  // seconds
  double undo = 0;   // seconds
  double heap = 0;   // bytes held after the paste
};

// One paste into a new record and its undo; the record is made and freed outside the times.
Taken PasteOnce(const CByteBuffer& buffer) {
  Taken taken;
  auto window = std::make_unique<CEditWndBase>();
  auto engine = std::make_unique<CEditEngine>(window.get());
  engine->LoadBuiltInTemplate();
  const size_t before = mallinfo2().uordblks;
  auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(engine->Paste(buffer, 1));
  taken.paste = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  taken.heap = static_cast<double>(mallinfo2().uordblks - before);
  start = std::chrono::steady_clock::now();
  engine->Undo();
  taken.undo = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return taken;
}

void BM_PastePlainTextBesideOneMegabyte(benchmark::State& state) {
  const std::string measuredText = test::RecordLikeText(static_cast<size_t>(state.range(0)) * 1024 * 1024);
  const std::string floorText = test::RecordLikeText(1024 * 1024);
  CByteBuffer measured, floor;
  measured.Append(measuredText);
  floor.Append(floorText);
  Taken sum, floorSum;
  int iteration = 0;
  for (auto _ : state) {
    Taken ours, base;
    if (iteration++ % 2 == 0) {
      ours = PasteOnce(measured);
      base = PasteOnce(floor);
    } else {
      base = PasteOnce(floor);
      ours = PasteOnce(measured);
    }
    state.SetIterationTime(ours.paste);
    sum.paste += ours.paste;
    sum.undo += ours.undo;
    sum.heap += ours.heap;
    floorSum.paste += base.paste;
    floorSum.undo += base.undo;
    floorSum.heap += base.heap;
  }
  const double n = static_cast<double>(state.iterations());
  const double bytes = static_cast<double>(measuredText.size()), floorBytes = static_cast<double>(floorText.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(measuredText.size()));
  state.counters["paste_ns_per_byte"] = sum.paste * 1e9 / n / bytes;
  state.counters["undo_ns_per_byte"] = sum.undo * 1e9 / n / bytes;
  state.counters["heap_per_byte"] = sum.heap / n / bytes;
  // Per byte against the 1 MB paste of the same iterations: 1 is linear.
  state.counters["paste_ratio"] = (sum.paste / bytes) / (floorSum.paste / floorBytes);
  state.counters["undo_ratio"] = (sum.undo / bytes) / (floorSum.undo / floorBytes);
  state.counters["heap_ratio"] = (sum.heap / bytes) / (floorSum.heap / floorBytes);
}
BENCHMARK(BM_PastePlainTextBesideOneMegabyte)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
