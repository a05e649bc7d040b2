// Writing and reading the native file of a large document, and painting one A4 page.

#include <benchmark/benchmark.h>

#include <QImage>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {
namespace {

// Times saving and loading one large document in memory, and painting a single page into an image.
// The writing and reading benchmarks build the same content with BuildLargeDocument before their
// timed loops, so their figures can be set side by side. Reading works on bytes saved once
// beforehand and loads them into a new document each time. Painting uses its own small document,
// whose view must be set up before the page's rectangle is read.
constexpr int kPages = 200;
constexpr int kObjectsPerPage = 20;

// A document of one work form with kPages pages and kObjectsPerPage placed objects on each.
void BuildLargeDocument(CPellonData& doc) {
  doc.NewDocument();
  CWorkForm* form = doc.GetWorkForm(0);
  // Counts the pages the form already has, so those made by NewDocument are part of the 200.
  while (form->GetPageCount() < kPages) {
    auto* page = new CTablePage(&doc);
    form->AddPage(page);
    page->LayoutColumns(&doc);
  }
  form->RenumberObjects();
  for (CTablePage* page : form->Pages()) {
    for (int i = 0; i < kObjectsPerPage; ++i) {
      // Each object is 300 wide and 80 high and starts 100 lower than the last, so none overlap: i
      // = 19 gives left 1050, top 2000, right 1350, bottom 2080.
      auto* object = new CBasicObj(CRect(100 + i * 50, 100 + i * 100, 400 + i * 50, 180 + i * 100), nullptr);
      if (i % 2 != 0) object->FloatBelowText();
      page->AddObject(nullptr, object, false);
    }
  }
}

void BM_WriteLargeDocument(benchmark::State& state) {
  CPellonData doc;
  BuildLargeDocument(doc);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string file = doc.SaveToBytes();
    // Only the last size is kept; the MB/s counter multiplies it by the iterations, which relies
    // on every save of the unchanged document being equally long.
    bytes = file.size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kPages * kObjectsPerPage) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_WriteLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ReadLargeDocument(benchmark::State& state) {
  CPellonData source;
  BuildLargeDocument(source);
  const std::string file = source.SaveToBytes();
  for (auto _ : state) {
    // Made inside the loop so that each load starts from an empty document; its construction and
    // destruction are therefore timed too.
    CPellonData doc;
    if (!doc.LoadFromBytes(file)) state.SkipWithError("the document was refused");
    benchmark::DoNotOptimize(doc.GetWorkFormCount());
  }
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kPages * kObjectsPerPage) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(file.size()) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadLargeDocument)->Unit(benchmark::kMillisecond);

// Paints one A4 page (paper, margin marks, watermark, page number) at the given resolution.
void BM_PaintA4Page(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  CPellonData doc;
  doc.NewDocument();
  CWorkForm* form = doc.GetWorkForm(0);
  form->m_watermark = Ansi("病历样张");
  form->m_pageNumStyle = 5;
  CTableView view(&doc);
  view.m_dpiX = dpi;
  view.m_dpiY = dpi;
  view.SetCurWorkForm(form);
  form->UpdatePageNumbers(&view);
  CTablePage* page = form->GetPage(0);
  // Read after the view has its resolution and work form, because the image size and the pixel
  // counter are both taken from it.
  const CRect r = page->GetRect();
  QImage image(r.right + 20, r.bottom + 20, QImage::Format_RGB32);
  // An inch is 0.0254 m and the 0.5 rounds to the nearest whole number: 96 dpi gives 3780 dots per
  // metre, 600 dpi gives 23622.
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  for (auto _ : state) {
    // Clears the previous pass, so each one paints on the same background; the fill counts in the
    // measured time.
    image.fill(Qt::gray);
    platform::DeviceContext dc(image);
    page->DrawPaper(&view, &dc);
    page->Draw(&view, &dc);
  }
  state.counters["pixels"] = static_cast<double>(r.Width()) * r.Height();
}
BENCHMARK(BM_PaintA4Page)->Arg(96)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
