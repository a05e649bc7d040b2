// Tables of 50 rows by 10 columns: building the grid, storing and reading it, rebuilding the bands, looking up
// every cell and painting the table at 96 DPI.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <string>

#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {
namespace {

// Times the life of a 50 by 10 table: construction, a round trip through an archive, rebuilding,
// cell lookup and painting. The benchmarks share one document and view, but each works on a table
// of its own. Except in BM_BuildGrid, that table is made and filled before the loop, so setup is
// not measured. Item counts are in cells, 500 for each iteration.
constexpr int kRows = 50;
constexpr int kColumns = 10;

struct Fixture {
  Fixture() {
    doc.NewDocument();
    view.SetCurWorkForm(doc.GetWorkForm(0));
  }
  std::unique_ptr<CTableFrame> MakeTable() {
    auto table = std::make_unique<CTableFrame>(nullptr, &view, 100, 100, 100 + kColumns * 150, 100 + kRows * 60,
                                               kRows, kColumns);
    for (int r = 0; r < kRows; ++r) {
      // The text is the product of the indexes, so row 0 and column 0 are all "0" and the last
      // cell is "441".
      for (int c = 0; c < kColumns; ++c) table->GetCell(r, c)->SetCellText(&view, std::to_string(r * c));
    }
    return table;
  }
  CPellonData doc;
  // Must stay declared after doc: members are built in this order and destroyed in reverse, so the
  // document outlives the view that points to it.
  CTableView view{&doc};
};

// Built on the first call and never deleted, so the fixture stays valid for every benchmark and no
// destructor runs at exit.
Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// The table is local to the loop, so destroying its grid is timed along with building it; its
// cells are given no text.
void BM_BuildGrid(benchmark::State& state) {
  for (auto _ : state) {
    CTableFrame table(nullptr, &Shared().view, 0, 0, kColumns * 150, kRows * 60, kRows, kColumns);
    benchmark::DoNotOptimize(table.GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_StoreAndRead(benchmark::State& state) {
  auto table = Shared().MakeTable();
  size_t bytes = 0;
  for (auto _ : state) {
    platform::Archive out = platform::Archive::Storing();
    out.WriteObject(table.get());
    std::string stored = out.TakeBytes();
    // Added up before the move below, which leaves the string's content unspecified.
    bytes += stored.size();
    platform::Archive in = platform::Archive::Loading(std::move(stored));
    auto back = in.ReadOwnedObject<CTableFrame>();
    benchmark::DoNotOptimize(back->GetRowCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_RebuildGrid(benchmark::State& state) {
  auto table = Shared().MakeTable();
  for (auto _ : state) table->RebuildGrid();
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_LookUpEveryCell(benchmark::State& state) {
  auto table = Shared().MakeTable();
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) benchmark::DoNotOptimize(table->GetCell(r, c));
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_Paint96Dpi(benchmark::State& state) {
  auto table = Shared().MakeTable();
  QImage image(800, 1400, QImage::Format_RGB32);
  for (auto _ : state) {
    // Wipes the last pass so that text is not drawn over itself; this and making the device
    // context are part of the time.
    image.fill(qRgb(255, 255, 255));
    platform::DeviceContext dc(image);
    table->Draw(&Shared().view, &dc);
  }
}

BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookUpEveryCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint96Dpi)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
