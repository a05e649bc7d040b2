// Parsing and computing cell formulas: a typical arithmetic formula, a sum over a large range and a chain of
// many cell references.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

// Times formula parsing alone, and full computation against a table of 200 rows by 26 columns. The
// table is filled on first use and then shared, so its cost falls outside the timed loops as long
// as Table() is called before them. Every iteration makes a new CExpression, so no parsed state is
// carried over in that object.
GridDocument& Document() {
  static GridDocument* document = [] {
    auto* made = new GridDocument;
    GridTable& table = made->AddWorkForm("sheet").AddTable("T1", 200, 26);
    for (int row = 0; row < 200; ++row) {
      // Each cell holds the sum of its zero-based row and column: B3 holds 3 and Z200 holds 224.
      for (int column = 0; column < 26; ++column) table.Set(MakeCellName(row, column), std::to_string(row + column));
    }
    return made;
  }();
  return *document;
}

GridTable* Table() { return static_cast<GridTable*>(Document().FindWorkForm("sheet")->FindTableFrame("T1")); }

void Compute(benchmark::State& state, const std::string& text) {
  GridTable* table = Table();
  for (auto _ : state) {
    CExpression formula(&Document(), nullptr, table);
    FormulaValue value;
    benchmark::DoNotOptimize(formula.Compute(text, value));
    benchmark::DoNotOptimize(value.number);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ParseOnly(benchmark::State& state) {
  // The two null bytes are appended as a counted string, since a literal would be cut at its first
  // null.
  const std::string text = std::string("IF(A1>0,(A2+B3*2)/C4-SQRT(D5)+1,0)") + std::string(2, '\0');
  for (auto _ : state) {
    CExpression formula;
    formula.SetText(text);
    benchmark::DoNotOptimize(formula.Parse());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseOnly);

void BM_ComputeArithmetic(benchmark::State& state) { Compute(state, "IF(A1>0,(A2+B3*2)/C4-SQRT(D5)+1,0)"); }
BENCHMARK(BM_ComputeArithmetic);

void BM_ComputeSumOfRange(benchmark::State& state) { Compute(state, "SUM(A1:Z200)"); }  // 5200 cells
BENCHMARK(BM_ComputeSumOfRange);

void BM_ComputeChain(benchmark::State& state) {
  std::string text = "A1";
  // Yields A1+A2+...+A200, which is 200 references joined by 199 additions; it is built once,
  // before timing starts.
  for (int row = 2; row <= 200; ++row) text += "+A" + std::to_string(row);
  Compute(state, text);
}
BENCHMARK(BM_ComputeChain);

}  // namespace
}  // namespace pellon::test
