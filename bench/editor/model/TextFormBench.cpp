// The host text form of a 5 MB native file (base64 of a one-entry zip), encoded and decoded, beside the floor in
// the same iterations, the two taking turns at running first: deflate and base64 alone on the same bytes
// (bench/editor/support/RawZip.h: libdeflate at the editor's level, OpenSSL's base64, buffers whose pages are
// fetched at once). Decoding's floor reads the same text and inflates the entry's deflated bytes in it. What is
// left over the floor is the zip container, its CRC and our own base64.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/editor/support/RawZip.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "platform/win/Base64.h"

namespace pellon {
namespace {

using bench::FirstEntryData;
using bench::LibraryBase64Decode;
using bench::LibraryBase64Encode;
using bench::RawDeflate;
using bench::RawInflate;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kNativeSize = 5 * 1000 * 1000;

// The native file (cut to 5 MB) of a document of eight work forms with 200 pages each and 110 objects of
// scattered sizes and places on every page, so that it compresses about as a real record does.
const std::string& NativeFile() {
  static const std::string bytes = [] {
    CPellonData doc;
    doc.NewDocument();
    for (int f = 1; f < 8; ++f) doc.CreateWorkForm(CPellonData::kFirstFormId + f, "sheet" + std::to_string(f + 1));
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int f = 0; f < doc.GetWorkFormCount(); ++f) {
      CWorkForm* form = doc.GetWorkForm(f);
      while (form->GetPageCount() < 200) {
        auto* page = new CTablePage(&doc);
        form->AddPage(page);
        page->LayoutColumns(&doc);
      }
      for (CTablePage* page : form->Pages()) {
        for (int i = 0; i < 110; ++i) {
          const int x = next(1900);
          const int y = next(2700);
          page->AddObject(nullptr, new CBasicObj(CRect(x, y, x + 20 + next(800), y + 20 + next(400)), nullptr),
                          false);
        }
      }
    }
    std::string file = doc.SaveToBytes();
    while (file.size() < kNativeSize) file += file;
    file.resize(kNativeSize);
    return file;
  }();
  return bytes;
}

// Runs `measured` and `floor` once each per iteration, in turns first, and reports both and their ratio; the
// benchmark's own time is the measured side's.
template <class Measured, class Floor>
void BesideTheFloor(benchmark::State& state, Measured measured, Floor floor,
                    const std::string& measuredName = "text_form") {
  double measuredTime = 0;
  double floorTime = 0;
  const auto timed = [](auto&& step) {
    const auto begin = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - begin).count();
  };
  bool floorFirst = false;
  for (auto _ : state) {
    if (floorFirst) floorTime += timed(floor);
    const double t = timed(measured);
    measuredTime += t;
    state.SetIterationTime(t);
    if (!floorFirst) floorTime += timed(floor);
    floorFirst = !floorFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters[measuredName + "_ms"] = measuredTime / n * 1e3;
  state.counters["floor_ms"] = floorTime / n * 1e3;
  state.counters["ratio"] = measuredTime / floorTime;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kNativeSize));
}

void BM_TextFormEncode(benchmark::State& state) {
  const std::string& native = NativeFile();
  BesideTheFloor(
      state,
      [&] {
        std::string text = NativeBytesToTextForm(native);
        if (text.empty()) state.SkipWithError("not encoded");
        benchmark::DoNotOptimize(text);
      },
      [&] {
        std::string text = LibraryBase64Encode(RawDeflate(native));
        benchmark::DoNotOptimize(text);
      });
}
BENCHMARK(BM_TextFormEncode)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TextFormDecode(benchmark::State& state) {
  const std::string text = NativeBytesToTextForm(NativeFile());
  const bench::DeflatedEntry entry = FirstEntryData(platform::Base64Decode(text));
  BesideTheFloor(
      state,
      [&] {
        std::string native;
        if (TextFormToNativeBytes(text, native) != TextFormStatus::kOk) state.SkipWithError("refused");
        benchmark::DoNotOptimize(native);
      },
      [&] {
        const std::string zip = LibraryBase64Decode(text);
        std::string native = RawInflate(std::string_view(zip).substr(entry.at, entry.size), kNativeSize);
        if (native.size() != kNativeSize) state.SkipWithError("short");
        benchmark::DoNotOptimize(native);
      });
}
BENCHMARK(BM_TextFormDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

// Base64 encoding alone, the editor's against OpenSSL's, on the deflated bytes of the same native file (what the
// text form encodes); the two must give the same text.
void BM_Base64Encode(benchmark::State& state) {
  const std::string deflated = RawDeflate(NativeFile());
  if (platform::Base64Encode(deflated) != LibraryBase64Encode(deflated)) state.SkipWithError("different text");
  BesideTheFloor(
      state,
      [&] {
        std::string text = platform::Base64Encode(deflated);
        benchmark::DoNotOptimize(text);
      },
      [&] {
        std::string text = LibraryBase64Encode(deflated);
        benchmark::DoNotOptimize(text);
      },
      "base64");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(deflated.size()));
}
BENCHMARK(BM_Base64Encode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
