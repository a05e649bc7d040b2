// Opening and saving a record through its MIME text, beside the floor measured in the same run on the same
// bytes: base64 decoding and raw inflating for SetMimeFileString (into a control that shows another record),
// raw deflating and base64 encoding for GetMimeFileString. The counter "ratio" is the control's time over the
// floor's.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <string>

#include "bench/editor/support/BenchControl.h"
#include "bench/editor/support/RawZip.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/Base64.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Variant;
using pellon::CPellonOCX;
using pellon::bench::HostedControl;
using pellon::bench::RawDeflate;
using pellon::bench::RawInflate;

constexpr int kInsertTextAtTail = 58;
constexpr int kSetMimeFileString = 440;
constexpr int kGetMimeFileString = 441;

// The MIME text of a record of progress notes (Chinese with western words), about 33 paragraphs a page.
const std::string& RecordMime(int paragraphs) {
  static std::map<int, std::string> made;
  std::string& mime = made[paragraphs];
  if (mime.empty()) {
    HostedControl source;
    std::string text;
    for (int i = 1; i <= paragraphs; ++i) {
      if (i > 1) text += "\r\n";
      text += "第" + std::to_string(i) + "行 病程记录：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。";
      if (i % 3 == 0) text += "神志清楚，精神可，饮食睡眠良好，二便正常，未诉特殊不适，继续目前治疗方案观察。";
    }
    source.Call(kInsertTextAtTail, {Variant(text)});
    mime = source.Call(kGetMimeFileString).Str();
  }
  return mime;
}

std::string NativeOf(const std::string& mime) {
  HostedControl control;
  control.Call(kSetMimeFileString, {Variant(mime)});
  return control.control->Document()->SaveToBytes();
}

double Seconds(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

// Before each timed part, untimed: the heap's free pages go back to the system, so that the open and the floor
// both write into memory the system has to hand out again (as after closing a long record, whose memory the
// control gives back). Otherwise whichever part runs second finds the pages the first one freed.
void StartFromATrimmedHeap() { malloc_trim(0); }

// Reads the rows of every body text that opening passed over, as printing or saving the whole record does.
int ReadAllRows(const pellon::CPellonData& document) {
  int rows = 0;
  for (int f = 0; f < document.GetWorkFormCount(); ++f) {
    const pellon::CWorkForm* form = document.GetWorkForm(f);
    for (int p = 0; p < form->GetPageCount(); ++p) {
      for (const pellon::CTextObj* body : form->GetPage(p)->BodyObjs()) rows += body->GetRowCount();
    }
  }
  return rows;
}

// Opening: the record, then (untimed) another one, so that every timed open replaces a shown record. Opening
// reads the rows of the body texts when they are first asked for; with `readAll` the time includes reading
// every row right after the open, as a record needed whole at once (printed, searched, saved) costs.
void OpenMime(benchmark::State& state, bool readAll) {
  const std::string& mime = RecordMime(static_cast<int>(state.range(0)));
  const std::string& other = RecordMime(40);
  const std::string native = NativeOf(mime);
  const std::string floorText = pellon::Base64Encode(RawDeflate(native));
  HostedControl control;
  control.Call(kSetMimeFileString, {Variant(other)});
  double openTime = 0;
  double floorTime = 0;
  for (auto _ : state) {
    StartFromATrimmedHeap();
    auto begin = Clock::now();
    control.Call(kSetMimeFileString, {Variant(mime)});
    if (readAll) benchmark::DoNotOptimize(ReadAllRows(*control.control->Document()));
    const double t = Seconds(begin);
    openTime += t;
    state.SetIterationTime(t);
    StartFromATrimmedHeap();
    begin = Clock::now();
    std::string decoded = RawInflate(pellon::Base64Decode(floorText), native.size());
    floorTime += Seconds(begin);
    benchmark::DoNotOptimize(decoded);
    state.PauseTiming();
    control.Call(kSetMimeFileString, {Variant(other)});
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = openTime / n * 1e3;
  state.counters["floor_ms"] = floorTime / n * 1e3;
  state.counters["ratio"] = openTime / floorTime;
  state.counters["native_KB"] = static_cast<double>(native.size()) / 1024.0;
}
void BM_OpenMime(benchmark::State& state) { OpenMime(state, false); }
BENCHMARK(BM_OpenMime)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenMimeReadingAllRows(benchmark::State& state) { OpenMime(state, true); }
BENCHMARK(BM_OpenMimeReadingAllRows)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveMime(benchmark::State& state) {
  const std::string& mime = RecordMime(static_cast<int>(state.range(0)));
  const std::string native = NativeOf(mime);
  HostedControl control;
  control.Call(kSetMimeFileString, {Variant(mime)});
  double saveTime = 0;
  double floorTime = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    std::string saved = control.Call(kGetMimeFileString).Str();
    const double t = Seconds(begin);
    benchmark::DoNotOptimize(saved);
    saveTime += t;
    state.SetIterationTime(t);
    begin = Clock::now();
    std::string text = pellon::Base64Encode(RawDeflate(native));
    floorTime += Seconds(begin);
    benchmark::DoNotOptimize(text);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = saveTime / n * 1e3;
  state.counters["floor_ms"] = floorTime / n * 1e3;
  state.counters["ratio"] = saveTime / floorTime;
}
BENCHMARK(BM_SaveMime)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
