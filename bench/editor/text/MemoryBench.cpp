// The memory an open record takes: the resident size a document grows by when it reads the native file of a
// 300-page record of progress notes, against the size of that file. Opening reads the body text's rows when they
// are first asked for: "ratio_open" is the growth right after opening (the file's bytes kept for the rows not yet
// read), "ratio" the growth once every row has been read (the goal is at most 3); in between, the rows not yet
// read take copies of their bytes once they hold less than half of them, and the file's bytes go.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/editor/support/ReadAllRows.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "tests/editor/text/RecordText.h"

namespace {

using namespace pellon;
using pellon::test::RecordText;

std::string NativeFileOfRecord(int paragraphs, int* pages) {
  CPellonData doc;
  doc.NewDocument();
  CWorkForm* form = doc.GetWorkForm(0);
  CTableView view{&doc};
  view.SetCurWorkForm(form);
  form->FindTextObjByIndex(0)->AppendText(&view, RecordText(paragraphs), nullptr, nullptr);
  form->FindTextObjByIndex(0)->Relayout(&view, 0, false);
  *pages = form->GetPageCount();
  return doc.SaveToBytes();
}

// The resident size of the process, bytes.
long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0;
  long long resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

void BM_OpenRecordMemory(benchmark::State& state) {
  int pages = 0;
  const std::string native = NativeFileOfRecord(static_cast<int>(state.range(0)), &pages);
  long long growth = 0;
  long long openGrowth = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const long long before = ResidentBytes();
    auto doc = std::make_unique<CPellonData>();
    if (!doc->LoadFromBytes(native)) state.SkipWithError("the record was not read");
    openGrowth = ResidentBytes() - before;
    benchmark::DoNotOptimize(pellon::bench::ReadAllRows(*doc));
    growth = ResidentBytes() - before;
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["run_bytes"] = sizeof(CSentence);
  state.counters["row_bytes"] = sizeof(CTextRow);
  state.counters["native_MB"] = static_cast<double>(native.size()) / 1e6;
  state.counters["resident_MB"] = static_cast<double>(growth) / 1e6;
  state.counters["ratio"] = static_cast<double>(growth) / static_cast<double>(native.size());
  state.counters["resident_open_MB"] = static_cast<double>(openGrowth) / 1e6;
  state.counters["ratio_open"] = static_cast<double>(openGrowth) / static_cast<double>(native.size());
}
BENCHMARK(BM_OpenRecordMemory)->Arg(9900)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
