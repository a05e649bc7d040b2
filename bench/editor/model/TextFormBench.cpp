// The host text form of a 5 MB native file (base64 of a one-entry zip), encoded and decoded, beside zlib's
// deflate and base64 alone on the same bytes: the floor that the zip container and its CRC add to.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/editor/support/RawZip.h"
#include "editor/model/Base64.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"

namespace pellon {
namespace {

using bench::RawDeflate;
using bench::RawInflate;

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

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kNativeSize));
}

void BM_TextFormEncode(benchmark::State& state) {
  const std::string& native = NativeFile();
  std::size_t textSize = 0;
  for (auto _ : state) {
    std::string text = NativeBytesToTextForm(native);
    textSize = text.size();
    benchmark::DoNotOptimize(text);
  }
  SetThroughput(state);
  state.counters["text_KB"] = static_cast<double>(textSize) / 1024.0;
}
BENCHMARK(BM_TextFormEncode)->Unit(benchmark::kMillisecond);

void BM_TextFormDecode(benchmark::State& state) {
  const std::string text = NativeBytesToTextForm(NativeFile());
  for (auto _ : state) {
    std::string native;
    if (TextFormToNativeBytes(text, native) != TextFormStatus::kOk) state.SkipWithError("refused");
    benchmark::DoNotOptimize(native);
  }
  SetThroughput(state);
}
BENCHMARK(BM_TextFormDecode)->Unit(benchmark::kMillisecond);

void BM_DeflateBase64Encode(benchmark::State& state) {
  const std::string& native = NativeFile();
  for (auto _ : state) {
    std::string text = Base64Encode(RawDeflate(native));
    benchmark::DoNotOptimize(text);
  }
  SetThroughput(state);
}
BENCHMARK(BM_DeflateBase64Encode)->Unit(benchmark::kMillisecond);

void BM_Base64InflateDecode(benchmark::State& state) {
  const std::string text = Base64Encode(RawDeflate(NativeFile()));
  for (auto _ : state) {
    std::string native = RawInflate(Base64Decode(text), kNativeSize);
    if (native.size() != kNativeSize) state.SkipWithError("short");
    benchmark::DoNotOptimize(native);
  }
  SetThroughput(state);
}
BENCHMARK(BM_Base64InflateDecode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
