// Archive throughput: many small objects (a page full of runs and cells), and a string-heavy stream like the text
// of a long record document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"

namespace {

// A small object like a text run: a rectangle, two flags and a short text.
class BenchRun : public platform::ArchiveObject {
  // Goes with PLATFORM_IMPLEMENT_SERIAL below the class; both must name the same class and stay
  // together.
  PLATFORM_DECLARE_SERIAL(BenchRun)
  std::int32_t left = 0, top = 0, right = 0, bottom = 0, lock = 0, noPrint = 0;
  std::string text;
  // One method serves both directions, chosen by IsStoring. The two branches must list the same
  // fields in the same order, because values are read back by position; a field added to one
  // branch belongs in the other too.
  void Serialize(platform::Archive& ar) override {
    if (ar.IsStoring()) {
      ar << left << top << right << bottom << lock << noPrint << text;
    } else {
      ar >> left >> top >> right >> bottom >> lock >> noPrint >> text;
    }
  }
};
PLATFORM_IMPLEMENT_SERIAL(BenchRun, platform::ArchiveObject, 2000)

constexpr int kSmallObjects = 100000;

// Each run gets its own position and the same four-byte text. Run 3, for example, has left 3, top
// 6, right 103 and bottom 56, so each rectangle is 100 wide and 50 high.
std::vector<std::unique_ptr<BenchRun>> SmallObjects() {
  std::vector<std::unique_ptr<BenchRun>> runs;
  for (int i = 0; i < kSmallObjects; ++i) {
    auto run = std::make_unique<BenchRun>();
    run->left = i;
    run->top = i * 2;
    run->right = i + 100;
    run->bottom = i * 2 + 50;
    run->text = "\xBB\xBC\xD5\xDF";  // two characters in code page 936
    runs.push_back(std::move(run));
  }
  return runs;
}

// About 10 MB of strings of mixed lengths (most below 255 bytes, some longer), as a record's text is stored.
std::vector<std::string> StringHeavyTexts() {
  // The literal is split before "45" because a hex escape takes in every hex digit that follows
  // it: \xAC45 would be read as one escape. The sentence is 24 bytes long.
  const std::string sentence = "\xBB\xBC\xD5\xDF\xC4\xD0\xA3\xAC" "45" "\xCB\xEA\xA3\xAC\xD2\xF2\xB7\xB4\xB8\xB4\xBF\xC8\xCB\xD4";
  std::vector<std::string> texts;
  size_t total = 0;
  // The loop ends on the bytes gathered, not on a count, so the number of strings follows from
  // their lengths.
  for (size_t i = 0; total < 10u * 1024 * 1024; ++i) {
    std::string text;
    // Every tenth string repeats the sentence 40 times (960 bytes); the others repeat it 1 to 7
    // times (24 to 168 bytes). For i = 13 that is 1 + 6 = 7 repeats.
    const size_t repeats = (i % 10 == 0) ? 40 : 1 + i % 7;
    for (size_t r = 0; r < repeats; ++r) text += sentence;
    // The size is taken before the move below, after which the content of text is unspecified.
    total += text.size();
    texts.push_back(std::move(text));
  }
  return texts;
}

void SetObjectRate(benchmark::State& state, int objects) {
  // This counter kind multiplies the value by the iterations and divides by the time, so callers
  // pass the objects of one iteration.
  state.counters["objects/s"] = benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WriteSmallObjects(benchmark::State& state) {
  const auto runs = SmallObjects();
  size_t bytes = 0;
  for (auto _ : state) {
    // A new archive for each iteration, so no pass appends to the bytes of the one before.
    platform::Archive out = platform::Archive::Storing();
    out.WriteObjectArray(runs);
    // Every pass writes the same runs, so the size kept from the last one stands for all of them
    // in the total below.
    bytes = out.Bytes().size();
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  SetObjectRate(state, kSmallObjects);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteSmallObjects)->Unit(benchmark::kMillisecond);

void BM_ReadSmallObjects(benchmark::State& state) {
  platform::Archive out = platform::Archive::Storing();
  // The stream is made once, before the loop, so only reading is timed.
  out.WriteObjectArray(SmallObjects());
  const std::string bytes = out.TakeBytes();
  for (auto _ : state) {
    platform::Archive in = platform::Archive::Loading(bytes);
    // Declared inside the loop, so freeing the 100000 runs read is part of each iteration's time.
    std::vector<std::unique_ptr<BenchRun>> runs;
    in.ReadOwnedObjectArray(runs);
    benchmark::DoNotOptimize(runs.data());
  }
  SetObjectRate(state, kSmallObjects);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);

void BM_WriteStringHeavy(benchmark::State& state) {
  const auto texts = StringHeavyTexts();
  size_t bytes = 0;
  for (auto _ : state) {
    platform::Archive out = platform::Archive::Storing();
    // The count goes first because BM_ReadStringHeavy reads it back with ReadCount to know how
    // many strings follow.
    out.WriteCount(texts.size());
    for (const std::string& text : texts) out << text;
    bytes = out.Bytes().size();
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteStringHeavy)->Unit(benchmark::kMillisecond);

void BM_ReadStringHeavy(benchmark::State& state) {
  const auto texts = StringHeavyTexts();
  platform::Archive out = platform::Archive::Storing();
  out.WriteCount(texts.size());
  for (const std::string& text : texts) out << text;
  const std::string bytes = out.TakeBytes();
  for (auto _ : state) {
    platform::Archive in = platform::Archive::Loading(bytes);
    const size_t count = in.ReadCount();
    std::vector<std::string> back;
    // Reserving keeps the vector from growing during the loop, which would add its own moves to
    // the reading time.
    back.reserve(count);
    for (size_t i = 0; i < count; ++i) back.push_back(in.ReadString());
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadStringHeavy)->Unit(benchmark::kMillisecond);

}  // namespace
