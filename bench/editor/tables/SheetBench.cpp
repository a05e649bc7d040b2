// A sheet of 100 rows by 100 columns in one table: column A holds numbers, the 9,900 other cells formulas —
// arithmetic on the cell to the left, a SUM over the six cells of the two columns to the left (kept below 1000
// with MOD) and an IF on the cell to the left, column by column in turn. The benchmark recomputes every formula
// of the table once. bench/editor/tables/formula-peer.sh builds the same sheet in a spreadsheet program and
// compares; the checksum (the sum of all cell values) shows that both computed the same sheet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editor/model/CellReference.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"

namespace pellon {
namespace {

constexpr int kRows = 100;
constexpr int kColumns = 100;

std::string Name(int row, int column) { return MakeCellName(row, column); }

// The text of the cell at (row, column) of the sheet: a number in column A, else a formula.
std::string SheetCell(int r, int c) {
  if (c == 0) return std::to_string((r * 7) % 50 + 1);
  const std::string left = Name(r, c - 1);
  const std::string input = Name(r, 0);
  switch (c % 3) {
    case 1: return "=" + left + "*2+" + input + "+1";
    case 2: return "=MOD(SUM(" + Name(std::max(r - 2, 0), c - 2) + ":" + left + "),1000)";
    default: return "=IF(" + left + ">500," + left + "-500," + left + "+" + input + ")";
  }
}

struct Sheet {
  Sheet() {
    doc.NewDocument();
    view.SetCurWorkForm(doc.GetWorkForm(0));
    auto grid = std::make_unique<CTableFrame>(nullptr, &view, 100, 100, 100 + kColumns * 150, 100 + kRows * 60, kRows,
                                              kColumns);
    table = grid.get();
    doc.GetWorkForm(0)->GetPage(0)->AddObject(&view, grid.release(), true);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const std::string text = SheetCell(r, c);
        if (text.front() == '=') {
          table->GetCell(r, c)->SetFormula(text);
        } else {
          table->GetCell(r, c)->SetCellText(&view, text);
        }
      }
    }
  }
  double Checksum() const {
    double sum = 0;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) sum += table->GetCell(r, c)->GetNumberValue();
    }
    return sum;
  }
  CPellonData doc;
  CTableView view{&doc};
  CTableFrame* table = nullptr;
};

void BM_RecomputeSheet(benchmark::State& state) {
  Sheet sheet;
  sheet.table->RecomputeAllFormulas(&sheet.view);  // the first computation lays out every cell's text
  for (auto _ : state) {
    sheet.table->RecomputeAllFormulas(&sheet.view);
  }
  state.counters["checksum"] = sheet.Checksum();
  state.SetItemsProcessed(state.iterations() * kRows * (kColumns - 1));
}
BENCHMARK(BM_RecomputeSheet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
