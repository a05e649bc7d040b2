// Opening and saving a record through its MIME text, beside the floor measured in the same iterations, the two
// taking turns at running first: for SetMimeFileString (into a control that shows another record) the floor
// decodes the same MIME text and inflates the entry's deflated bytes in it; for GetMimeFileString it deflates the
// record's native bytes and encodes them. The floor's codecs are libdeflate at the editor's level and OpenSSL's
// base64, into buffers whose pages are fetched at once (bench/editor/support/RawZip.h). The counter "ratio" is
// the control's time over the floor's. BM_OpenMimeSteps takes an open apart, step by step beside the same floor.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor/support/BenchControl.h"
#include "bench/editor/support/FirstWindow.h"
#include "bench/editor/support/RawZip.h"
#include "bench/editor/support/ReadAllRows.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "platform/win/Base64.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Variant;
using pellon::CPellonOCX;
using pellon::bench::HostedControl;
using pellon::bench::FirstEntryData;
using pellon::bench::LibraryBase64Decode;
using pellon::bench::LibraryBase64Encode;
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

// What a shown control does between two calls: the events posted to it run (the scroll bars' updates, and the
// deletion of the record an open replaced).
void LetTheControlIdle() { QCoreApplication::sendPostedEvents(); }

// What an open is timed on: the record of the benchmark's argument and its floor's bytes, and a control that
// shows another record.
struct OpenBench {
  explicit OpenBench(const benchmark::State& state)
      : mime(RecordMime(static_cast<int>(state.range(0)))),
        other(RecordMime(40)),
        native(NativeOf(mime)),
        entry(FirstEntryData(platform::Base64Decode(mime))) {
    control.Call(kSetMimeFileString, {Variant(other)});
  }
  // The floor's decoding of the same text and inflating of the entry's deflated bytes in it, in seconds.
  double TimeFloor() const {
    StartFromATrimmedHeap();
    const auto begin = Clock::now();
    const std::string zip = LibraryBase64Decode(mime);
    std::string decoded = RawInflate(std::string_view(zip).substr(entry.at, entry.size), native.size());
    const double t = Seconds(begin);
    benchmark::DoNotOptimize(decoded);
    return t;
  }
  // The timed open of the record, in seconds: the argument is made before the clock starts, as a host hands the
  // control a text it holds. Opening reads the rows of the body texts when they are first asked for; with
  // `readAll` the time includes reading every row right after the open, as a record needed whole at once
  // (printed, searched, saved) costs.
  double TimeOpen(bool readAll = false) {
    std::vector<Variant> arguments{Variant(mime)};
    StartFromATrimmedHeap();
    const auto begin = Clock::now();
    control.Call(kSetMimeFileString, std::move(arguments));
    if (readAll) benchmark::DoNotOptimize(pellon::bench::ReadAllRows(*control.control->Document()));
    return Seconds(begin);
  }
  // Untimed: the other record shown again, and the control idle.
  void ShowOther() {
    control.Call(kSetMimeFileString, {Variant(other)});
    LetTheControlIdle();
  }
  const std::string& mime;
  const std::string& other;
  const std::string native;
  const pellon::bench::DeflatedEntry entry;
  HostedControl control;
};

// The counters of opens beside their floor (seconds in all); returns the number of iterations.
double ReportOpenBesideFloor(benchmark::State& state, double openTime, double floorTime) {
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = openTime / n * 1e3;
  state.counters["floor_ms"] = floorTime / n * 1e3;
  state.counters["ratio"] = openTime / floorTime;
  return n;
}

// Opening: the record, then (untimed) another one, so that every timed open replaces a shown record, and the
// control's posted events (untimed).
void OpenMime(benchmark::State& state, bool readAll) {
  OpenBench bench(state);
  double openTime = 0;
  double floorTime = 0;
  bool floorFirst = false;
  for (auto _ : state) {
    if (floorFirst) floorTime += bench.TimeFloor();
    const double t = bench.TimeOpen(readAll);
    openTime += t;
    state.SetIterationTime(t);
    if (!floorFirst) floorTime += bench.TimeFloor();
    floorFirst = !floorFirst;
    state.PauseTiming();
    bench.ShowOther();
    state.ResumeTiming();
  }
  ReportOpenBesideFloor(state, openTime, floorTime);
  state.counters["native_KB"] = static_cast<double>(bench.native.size()) / 1024.0;
}
void BM_OpenMime(benchmark::State& state) { OpenMime(state, false); }
BENCHMARK(BM_OpenMime)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenMimeReadingAllRows(benchmark::State& state) { OpenMime(state, true); }
BENCHMARK(BM_OpenMimeReadingAllRows)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

// The steps of an open, each timed on its own in every iteration beside the floor: base64 decoding alone, the
// whole text form (decoding and unzipping), reading the native bytes into a new document, tearing that document
// down (a record as long as the new one), and the whole SetMimeFileString as in BM_OpenMime. "rest" is the
// whole call less the text form and the reading: what the control does around them (showing the new record, and
// the old record's teardown where it is done in the call). Each step's counter "<step>_x" is its time over the floor's.
struct OpenSteps {
  double floor = 0, base64 = 0, textForm = 0, read = 0, teardown = 0, open = 0;
};

void TimeDocumentSteps(const std::string& mime, OpenSteps& steps) {
  auto begin = Clock::now();
  std::string zip = platform::Base64Decode(mime);
  steps.base64 += Seconds(begin);
  benchmark::DoNotOptimize(zip);
  std::string native;
  begin = Clock::now();
  pellon::TextFormToNativeBytes(mime, native);
  steps.textForm += Seconds(begin);
  auto document = std::make_unique<pellon::CPellonData>();
  begin = Clock::now();
  document->LoadFromBytes(std::move(native));
  steps.read += Seconds(begin);
  begin = Clock::now();
  document.reset();
  steps.teardown += Seconds(begin);
}

void ReportSteps(benchmark::State& state, const OpenSteps& steps) {
  const double n = static_cast<double>(state.iterations());
  const std::pair<const char*, double> named[] = {{"base64", steps.base64}, {"text_form", steps.textForm},
                                                  {"read", steps.read},     {"teardown", steps.teardown},
                                                  {"open", steps.open},
                                                  {"rest", steps.open - steps.textForm - steps.read}};
  state.counters["floor_ms"] = steps.floor / n * 1e3;
  for (const auto& [name, seconds] : named) {
    state.counters[std::string(name) + "_ms"] = seconds / n * 1e3;
    state.counters[std::string(name) + "_x"] = seconds / steps.floor;
  }
}

void BM_OpenMimeSteps(benchmark::State& state) {
  OpenBench bench(state);
  OpenSteps steps;
  for (auto _ : state) {
    steps.floor += bench.TimeFloor();
    TimeDocumentSteps(bench.mime, steps);
    const double t = bench.TimeOpen();
    steps.open += t;
    state.SetIterationTime(t);
    bench.ShowOther();
  }
  ReportSteps(state, steps);
}
BENCHMARK(BM_OpenMimeSteps)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening as a person meets it: the control shown at 1,000 x 800 with another record of the same length, and
// the time from the call to the first page painted (the window grabbed after the event loop has run, which also
// deletes the record the open replaced), beside its floor in the same iterations, the two taking turns at
// running first. The floor decodes and inflates the same text as the other benchmarks' floor, then a plain widget
// of the same size, shown beside the control, paints what the control's window shows first (its grey, the
// paper and the text of the rows in the window, their fonts and places read from the control once before the
// clock starts) through one QPainter::drawText per run: marked for repainting, the event loop run until idle and
// the widget grabbed, as on the control's side (bench/editor/support/FirstWindow.h). The other record is shown
// again untimed between two opens; with `otherReadWhole` its rows are all read then (as after a person has
// scrolled through it or printed it), so that the teardown the open is followed by frees every row.
void OpenMimeShown(benchmark::State& state, bool otherReadWhole) {
  const int paragraphs = static_cast<int>(state.range(0));
  const std::string& mime = RecordMime(paragraphs);
  const std::string& other = RecordMime(paragraphs + 1);
  const std::size_t nativeSize = NativeOf(mime).size();
  const pellon::bench::DeflatedEntry entry = FirstEntryData(platform::Base64Decode(mime));
  pellon::bench::ShownControl shown(1000, 800);
  shown.Call(kSetMimeFileString, {Variant(mime)});
  shown.Paint();
  pellon::bench::FirstWindow first = pellon::bench::ReadFirstWindow(shown);
  const int firstRows = first.rows;
  const int firstRuns = static_cast<int>(first.runs.size());
  if (firstRuns == 0) state.SkipWithError("the control shows no text to paint beside");
  pellon::bench::FirstWindowPainter floorWindow(std::move(first));
  floorWindow.resize(1000, 800);
  floorWindow.show();
  QApplication::processEvents();
  const auto showOther = [&] {
    shown.Call(kSetMimeFileString, {Variant(other)});
    shown.Paint();
    if (otherReadWhole) benchmark::DoNotOptimize(pellon::bench::ReadAllRows(*shown.control->Document()));
  };
  showOther();
  double floorTextTime = 0;
  const auto timeFloor = [&] {
    StartFromATrimmedHeap();
    const auto begin = Clock::now();
    const std::string zip = LibraryBase64Decode(mime);
    std::string decoded = RawInflate(std::string_view(zip).substr(entry.at, entry.size), nativeSize);
    floorTextTime += Seconds(begin);
    floorWindow.update();
    QApplication::processEvents();
    benchmark::DoNotOptimize(floorWindow.grab());
    const double t = Seconds(begin);
    benchmark::DoNotOptimize(decoded);
    return t;
  };
  double openTime = 0, callTime = 0, idleTime = 0;
  double floorTime = 0;
  bool floorFirst = false;
  for (auto _ : state) {
    if (floorFirst) floorTime += timeFloor();
    std::vector<Variant> arguments{Variant(mime)};
    StartFromATrimmedHeap();
    const auto begin = Clock::now();
    shown.Call(kSetMimeFileString, std::move(arguments));
    const auto called = Clock::now();
    QApplication::processEvents();
    const auto idle = Clock::now();
    benchmark::DoNotOptimize(shown.host.grab());
    const double t = Seconds(begin);
    callTime += std::chrono::duration<double>(called - begin).count();
    idleTime += std::chrono::duration<double>(idle - called).count();
    openTime += t;
    state.SetIterationTime(t);
    if (!floorFirst) floorTime += timeFloor();
    floorFirst = !floorFirst;
    state.PauseTiming();
    showOther();
    state.ResumeTiming();
  }
  const double n = ReportOpenBesideFloor(state, openTime, floorTime);
  state.counters["call_ms"] = callTime / n * 1e3;
  state.counters["events_ms"] = idleTime / n * 1e3;
  state.counters["paint_ms"] = (openTime - callTime - idleTime) / n * 1e3;
  state.counters["floor_text_form_ms"] = floorTextTime / n * 1e3;
  state.counters["floor_paint_ms"] = (floorTime - floorTextTime) / n * 1e3;
  state.counters["pages"] = shown.control->WorkForm()->GetPageCount();
  state.counters["window_rows"] = firstRows;
  state.counters["window_runs"] = firstRuns;
}
void BM_OpenMimeShown(benchmark::State& state) { OpenMimeShown(state, false); }
BENCHMARK(BM_OpenMimeShown)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenMimeShownReplacingARecordReadWhole(benchmark::State& state) { OpenMimeShown(state, true); }
BENCHMARK(BM_OpenMimeShownReplacingARecordReadWhole)
    ->Arg(300)
    ->Arg(9900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SaveMime(benchmark::State& state) {
  const std::string& mime = RecordMime(static_cast<int>(state.range(0)));
  const std::string native = NativeOf(mime);
  HostedControl control;
  control.Call(kSetMimeFileString, {Variant(mime)});
  double saveTime = 0;
  double floorTime = 0;
  double writeTime = 0;
  const auto timeFloor = [&] {
    const auto begin = Clock::now();
    std::string text = LibraryBase64Encode(RawDeflate(native));
    floorTime += Seconds(begin);
    benchmark::DoNotOptimize(text);
  };
  bool floorFirst = false;
  for (auto _ : state) {
    if (floorFirst) timeFloor();
    auto begin = Clock::now();
    std::string saved = control.Call(kGetMimeFileString).Str();
    const double t = Seconds(begin);
    benchmark::DoNotOptimize(saved);
    saveTime += t;
    state.SetIterationTime(t);
    if (!floorFirst) timeFloor();
    floorFirst = !floorFirst;
    // Untimed for the ratio: the part of a save the floor does not do, writing the objects into native bytes.
    begin = Clock::now();
    std::string written = control.control->Document()->SaveToBytes();
    writeTime += Seconds(begin);
    benchmark::DoNotOptimize(written);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = saveTime / n * 1e3;
  state.counters["native_write_ms"] = writeTime / n * 1e3;
  state.counters["floor_ms"] = floorTime / n * 1e3;
  state.counters["ratio"] = saveTime / floorTime;
}
BENCHMARK(BM_SaveMime)->Arg(300)->Arg(9900)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
