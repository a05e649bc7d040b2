// Two sheets of 10,000 cells in one table each: a square one of 100 rows by 100 columns (column A holds numbers,
// the 9,900 other cells formulas) and a tall one of 1,000 rows by 12 columns (columns A and B hold numbers, the
// 10,000 other cells formulas). The formulas are, column by column in turn, arithmetic on the cell to the left, a
// SUM over the six cells of the two columns to the left (kept below 1000 with MOD) and an IF on the cell to the
// left. Each sheet is recomputed whole through the table's recompute-all, and after one number of column A
// changes through what the change recomputes (its dependents only). bench/editor/tables/formula-peer.sh builds
// the same sheets in a spreadsheet program and compares; the checksum (the sum of all cell values) shows that
// both computed the same sheet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editor/model/CellReference.h"
#include "editor/model/CellText.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"

namespace pellon {
namespace {

struct Shape {
  int rows;
  int columns;
  int inputs;  // the leading columns that hold numbers
};
constexpr Shape kShapes[] = {{100, 100, 1}, {1000, 12, 2}};

std::string Name(int row, int column) { return MakeCellName(row, column); }

// The text of the cell at (r, c) of the sheet: a number in the input columns, else a formula.
std::string SheetCell(const Shape& shape, int r, int c) {
  if (c < shape.inputs) return std::to_string(c == 0 ? (r * 7) % 50 + 1 : (r * 3) % 20 + 1);
  const std::string left = Name(r, c - 1);
  const std::string input = Name(r, 0);
  switch ((c - shape.inputs + 1) % 3) {
    case 1: return "=" + left + "*2+" + input + "+1";
    case 2: return "=MOD(SUM(" + Name(std::max(r - 2, 0), c - 2) + ":" + left + "),1000)";
    default: return "=IF(" + left + ">500," + left + "-500," + left + "+" + input + ")";
  }
}

struct Sheet {
  explicit Sheet(const Shape& shape) : shape(shape) {
    doc.NewDocument();
    view.SetCurWorkForm(doc.GetWorkForm(0));
    auto grid = std::make_unique<CTableFrame>(nullptr, &view, 100, 100, 100 + shape.columns * 150,
                                              100 + shape.rows * 60, shape.rows, shape.columns);
    table = grid.get();
    doc.GetWorkForm(0)->GetPage(0)->AddObject(&view, grid.release(), true);
    for (int r = 0; r < shape.rows; ++r) {
      for (int c = 0; c < shape.columns; ++c) {
        const std::string text = SheetCell(shape, r, c);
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
    for (int r = 0; r < shape.rows; ++r) {
      for (int c = 0; c < shape.columns; ++c) sum += table->GetCell(r, c)->GetNumberValue();
    }
    return sum;
  }
  int Formulas() const { return shape.rows * (shape.columns - shape.inputs); }
  Shape shape;
  CPellonData doc;
  CTableView view{&doc};
  CTableFrame* table = nullptr;
};

const Shape& ShapeOf(const benchmark::State& state) { return kShapes[state.range(0)]; }

void Label(benchmark::State& state) {
  const Shape& shape = ShapeOf(state);
  state.SetLabel(std::to_string(shape.rows) + "x" + std::to_string(shape.columns));
}

void BM_RecomputeSheet(benchmark::State& state) {
  Sheet sheet(ShapeOf(state));
  sheet.table->RecomputeAllFormulas(&sheet.view);  // the first computation lays out every cell's text
  for (auto _ : state) {
    sheet.table->RecomputeAllFormulas(&sheet.view);
  }
  state.counters["checksum"] = sheet.Checksum();
  state.SetItemsProcessed(state.iterations() * sheet.Formulas());
  Label(state);
}
BENCHMARK(BM_RecomputeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A number in the middle of column A typed anew, alternating between two values: the change recomputes the
// formulas that read it, directly or not.
void BM_RecomputeDependents(benchmark::State& state) {
  Sheet sheet(ShapeOf(state));
  sheet.table->RecomputeAllFormulas(&sheet.view);
  CTableCell* input = sheet.table->GetCell(sheet.shape.rows / 2, 0);
  std::string values[2] = {"17", "42"};
  for (std::string& value : values) ToCharCellText(value, false);
  int turn = 0;
  for (auto _ : state) {
    CTableCell::ResetFormulaNesting();
    input->SetTextKeepAttrib(&sheet.view, values[turn ^= 1]);
  }
  state.SetItemsProcessed(state.iterations());
  Label(state);
}
BENCHMARK(BM_RecomputeDependents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellon
