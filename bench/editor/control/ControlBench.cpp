// The control's dispatch interface: the cost of one late-bound call, and of a record document's round trip
// through the MIME text (GetMimeFileString, then SetMimeFileString into a second control).

#include <benchmark/benchmark.h>

#include "bench/editor/support/BenchControl.h"
#include "editor/control/PellonOCX.h"

namespace {

using platform::Variant;
using pellon::CPellonOCX;
using pellon::bench::HostedControl;

void BM_DispatchCall(benchmark::State& state) {
  HostedControl control;
  for (auto _ : state) benchmark::DoNotOptimize(control.Call(396));  // GetCurWorkFormName
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCall);

// A record of `paragraphs` paragraphs of 40 Chinese characters.
void BM_MimeRoundTrip(benchmark::State& state) {
  HostedControl source;
  std::string paragraph;
  for (int i = 0; i < 20; ++i) paragraph += "病人主诉";
  paragraph += "\r\n";
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += paragraph;
  source.Call(58, {Variant(text)});  // InsertTextAtTail
  HostedControl target;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string mime = source.Call(441).Str();
    benchmark::DoNotOptimize(target.Call(440, {Variant(mime)}));
    bytes += mime.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MimeRoundTrip)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
