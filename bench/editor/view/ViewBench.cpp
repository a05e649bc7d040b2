// The editing view: laying out and scrolling a long work form, and printing pages into a PDF file.

#include <QPrinter>
#include <benchmark/benchmark.h>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

struct LongWorkForm {
  explicit LongWorkForm(int pages) {
    doc.NewDocument();
    view.SetCurWorkForm(doc.GetWorkForm(0));
    view.SetClientSize(CSize(1200, 900));
    // Starts at 1 because the new form's own page counts as the first: 500 pages take 499 appends.
    for (int i = 1; i < pages; ++i) view.AppendPage();
  }
  // Must stay declared before the view, which is built from its address and is destroyed before
  // it.
  CPellonData doc;
  CTableView view{&doc};
};

void BM_ZoomAndLayout(benchmark::State& state) {
  LongWorkForm work(static_cast<int>(state.range(0)));
  int zoom = 50;
  for (auto _ : state) {
    work.view.SetZoomMode(1, zoom);
    // Alternates 50, 100, 50, so each pass after the first asks for a zoom other than the last one
    // set.
    zoom = zoom == 50 ? 100 : 50;
    benchmark::DoNotOptimize(work.view.LayoutHeight());
  }
  // Counts pages, not passes, so the rates for 10 and 500 pages compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZoomAndLayout)->Arg(10)->Arg(500);

void BM_ScrollThroughWorkForm(benchmark::State& state) {
  LongWorkForm work(500);
  work.view.SetZoomMode(1, 100);
  // 900 is the client height set in LongWorkForm and must change with it: a range of 10,000 gives
  // 9,100. Paging down has to reach this position or the inner loop never ends.
  const int maxPos = work.view.Scroll().vRange - 900;
  for (auto _ : state) {
    // Back to the top first; otherwise later passes would start at the bottom and scroll nothing.
    work.view.OnVScroll(CTableView::kThumbPosition, 0);
    while (work.view.Scroll().vPos < maxPos) work.view.OnVScroll(CTableView::kPageDown, 0);
  }
  state.SetLabel("500 pages, page by page");
}
BENCHMARK(BM_ScrollThroughWorkForm);

void BM_PrintToPdf(benchmark::State& state) {
  LongWorkForm work(static_cast<int>(state.range(0)));
  const std::string path = platform::TempFolder() + "/bench-print.pdf";
  for (auto _ : state) {
    // Made anew for each pass, so its setup is part of the measured time.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    benchmark::DoNotOptimize(work.view.PrintPages(printer, {}));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintToPdf)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
