// The structured record's layout at record scale: a table of 200 rows laid out from its cells' content, and
// the content section of 10,000 lines cut into pages. The baseline for the editor's relayout and
// repagination after an edit.
#include <benchmark/benchmark.h>

#include <string>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

using namespace structured;

namespace {

// Each benchmark call builds a record of its own, because the number of rows or lines comes from
// the benchmark's argument.
struct LayoutRecord {
  LayoutRecord() : engine(nullptr) {
    body = new CDocBody(&engine, nullptr, CPageSetting("A4"));
    body->CreateContentSection();
    engine.AddDocument(body);
  }
  // Appends one line holding a single text element and its line break, and returns the line
  // without laying it out; the caller does that.
  CLineObj* AddTextLine(const std::string& text) {
    auto* line = new CLineObj(body);
    body->GetContent()->AppendLine(line);
    auto* element = new CTextElement();
    line->AppendElement(element);
    line->AppendElement(new CLineBreakField());
    int at = 0;
    element->InsertText(text, at, false, true);
    return line;
  }
  CEditEngine engine;
  CDocBody* body;
};

void TableLayout(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  LayoutRecord record;
  auto* line = new CLineObj(record.body);
  record.body->GetContent()->AppendLine(line);
  auto* table = new CTableObj(record.body);
  line->SetTable(table);
  table->CreateGrid(rows, 5, 110);
  line->AppendElement(new CLineBreakField());
  // The cells are filled before the clock starts. The static_cast checks nothing: it relies on
  // CreateGrid giving each cell a first line whose first element is a CTextElement, so a change to
  // what a new cell holds must be matched here.
  for (int i = 0; i < table->GetCellCount(); ++i) {
    int at = 0;
    static_cast<CTextElement*>(table->GetCellAt(i)->GetLineAt(0)->GetElementAt(0))
        ->InsertText("\xCC\xE5\xCE\xC2 37.5 \xC2\xF6\xB2\xAB 80", at, false, true);  // 体温 37.5 脉搏 80
  }
  for (auto _ : state) {
    table->CalcLayout(record.engine.GetMeasureDC());
    benchmark::DoNotOptimize(table->GetHeight());
  }
  state.SetItemsProcessed(state.iterations() * table->GetCellCount());
}
BENCHMARK(TableLayout)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void Paginate(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  LayoutRecord record;
  // Each line is laid out once here, outside the clock, so the loop below times only the cutting
  // into pages, repeated over the same lines.
  for (int i = 0; i < lines; ++i) {
    record.AddTextLine("\xBB\xBC\xD5\xDF\xC4\xD0\xA3\xAC" "45\xCB\xEA\xA3\xAC\xBF\xC8\xCB\xD4 3 \xCC\xEC")
        ->CalcLayout(record.engine.GetMeasureDC());
  }
  for (auto _ : state) {
    record.body->Paginate();
    benchmark::DoNotOptimize(record.body->GetPageCount());
  }
  // The rate is per line, so the runs with 1,000 and 10,000 lines compare directly: equal rates
  // mean the time grows linearly.
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(Paginate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
