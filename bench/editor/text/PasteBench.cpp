// A paste of plain text as large as a person may copy from another program: 1, 5 and 10 MB of record-like text
// (Chinese with western words and numbers, one paragraph a line) pasted through the text tool at the end of a
// one-line record, with its undo step. "ms_per_MB" and "peak_MB_per_MB" (the resident size the paste reached
// above the record's before it) are the paste's time and memory over its size; "ratio_time" and "ratio_peak" in
// BM_PasteSizesInOneRun are the 10 MB paste's figures per MB over the 1 MB paste's, both pasted in the same
// iterations: a paste linear in its size keeps both near 1 (memory growing with the square of the size would
// put ratio_peak near 10).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/win/Clipboard.h"
#include "tests/editor/text/RecordText.h"

namespace {

using namespace pellon;
using Clock = std::chrono::steady_clock;

constexpr double kMB = 1e6;

// Record-like text of about `bytes` bytes, lines ending in CR LF as another program's clipboard holds them.
std::string ClipboardText(size_t bytes) {
  const std::string lines = pellon::test::RecordText(300);
  std::string text;
  text.reserve(bytes + lines.size());
  while (text.size() < bytes) {
    for (char c : lines) {
      if (c == '\r') text += "\r\n";
      else text += c;
    }
  }
  return text;
}

long long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  }
  return 0;
}

// Starts the peak resident size afresh at the present one.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

struct Measured {
  double seconds = 0;
  double peakMB = 0;      // the highest resident size during the paste above the one before it
  double residentMB = 0;  // the resident size after the paste above the one before it
  int pastedBytes = 0;    // the body text's growth in cells
  int pages = 0;          // the record's pages after it
};

// One paste into a fresh record: the record is made and the clipboard filled before the clock starts.
Measured PasteOnce(const std::string& clipboard) {
  auto doc = std::make_unique<CPellonData>();
  doc->NewDocument();
  CWorkForm* form = doc->GetWorkForm(0);
  auto view = std::make_unique<CTableView>(doc.get());
  view->SetCurWorkForm(form);
  form->FindTextObjByIndex(0)->AppendText(view.get(), Ansi("主诉："), nullptr, nullptr);
  CTextTool* tool = TextToolOf(view.get());
  view->SetCurTool(tool);
  tool->RelayoutBodyText(view.get(), false);
  tool->GoBodyEnd(view.get());
  platform::SetClipboardText(clipboard);
  const int before = tool->PosToOffset(view.get(), tool->GetBodyEndPos(view.get()));
  malloc_trim(0);
  ResetPeak();
  const long long resident = StatusKilobytes("VmRSS");
  const auto start = Clock::now();
  tool->PasteText(view.get(), 0);
  Measured m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.peakMB = static_cast<double>(StatusKilobytes("VmHWM") - resident) * 1024 / kMB;
  m.residentMB = static_cast<double>(StatusKilobytes("VmRSS") - resident) * 1024 / kMB;
  m.pastedBytes = tool->PosToOffset(view.get(), tool->GetBodyEndPos(view.get())) - before;
  m.pages = form->GetPageCount();
  view.reset();
  doc.reset();
  return m;
}

void BM_PastePlainText(benchmark::State& state) {
  const std::string clipboard = ClipboardText(static_cast<size_t>(state.range(0)) * 1000 * 1000);
  Measured m;
  for (auto _ : state) {
    state.PauseTiming();
    state.ResumeTiming();
    m = PasteOnce(clipboard);
    if (m.pastedBytes <= 0) state.SkipWithError("nothing was pasted");
    state.SetIterationTime(m.seconds);
  }
  const double mb = static_cast<double>(clipboard.size()) / kMB;
  state.counters["MB"] = mb;
  state.counters["pages"] = m.pages;
  state.counters["ms_per_MB"] = m.seconds * 1000 / mb;
  state.counters["peak_MB"] = m.peakMB;
  state.counters["peak_MB_per_MB"] = m.peakMB / mb;
  state.counters["resident_MB"] = m.residentMB;
}
BENCHMARK(BM_PastePlainText)->Arg(1)->Arg(5)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 1 MB and the 10 MB paste in the same iterations, taking turns at going first.
void BM_PasteSizesInOneRun(benchmark::State& state) {
  const std::string small = ClipboardText(1000 * 1000);
  const std::string large = ClipboardText(10 * 1000 * 1000);
  double smallSeconds = 0, largeSeconds = 0, smallPeak = 0, largePeak = 0;
  int iteration = 0;
  for (auto _ : state) {
    Measured s, l;
    if (iteration++ % 2 == 0) {
      s = PasteOnce(small);
      l = PasteOnce(large);
    } else {
      l = PasteOnce(large);
      s = PasteOnce(small);
    }
    smallSeconds += s.seconds;
    largeSeconds += l.seconds;
    smallPeak += s.peakMB;
    largePeak += l.peakMB;
  }
  const double ratioOfSizes = static_cast<double>(large.size()) / static_cast<double>(small.size());
  state.counters["ratio_time"] = largeSeconds / smallSeconds / ratioOfSizes;
  state.counters["ratio_peak"] = largePeak / smallPeak / ratioOfSizes;
  state.counters["small_peak_MB"] = smallPeak / iteration;
  state.counters["large_peak_MB"] = largePeak / iteration;
}
BENCHMARK(BM_PasteSizesInOneRun)->Iterations(2)->Unit(benchmark::kMillisecond);

// Laying out the whole body again after a paste (what a change of page setup or of the text width asks for):
// the 4 MB record's time over the 1 MB record's, both pasted and laid out in the same iterations, in
// "ratio_time" per MB; linear keeps it near 1 (laying out each page again with all the text after it put it
// near 4).
double RelayoutAllOnce(const std::string& clipboard) {
  auto doc = std::make_unique<CPellonData>();
  doc->NewDocument();
  CWorkForm* form = doc->GetWorkForm(0);
  auto view = std::make_unique<CTableView>(doc.get());
  view->SetCurWorkForm(form);
  CTextTool* tool = TextToolOf(view.get());
  view->SetCurTool(tool);
  tool->RelayoutBodyText(view.get(), false);
  tool->GoBodyEnd(view.get());
  platform::SetClipboardText(clipboard);
  tool->PasteText(view.get(), 0);
  const auto start = Clock::now();
  tool->RelayoutBodyText(view.get(), true);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  view.reset();
  doc.reset();
  return seconds;
}

void BM_RelayoutAllAfterPaste(benchmark::State& state) {
  const std::string small = ClipboardText(1000 * 1000);
  const std::string large = ClipboardText(4 * 1000 * 1000);
  double smallSeconds = 0, largeSeconds = 0;
  int iteration = 0;
  for (auto _ : state) {
    if (iteration++ % 2 == 0) {
      smallSeconds += RelayoutAllOnce(small);
      largeSeconds += RelayoutAllOnce(large);
    } else {
      largeSeconds += RelayoutAllOnce(large);
      smallSeconds += RelayoutAllOnce(small);
    }
  }
  const double ratioOfSizes = static_cast<double>(large.size()) / static_cast<double>(small.size());
  state.counters["ratio_time"] = largeSeconds / smallSeconds / ratioOfSizes;
  state.counters["small_ms"] = smallSeconds * 1000 / iteration;
  state.counters["large_ms"] = largeSeconds * 1000 / iteration;
}
BENCHMARK(BM_RelayoutAllAfterPaste)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
