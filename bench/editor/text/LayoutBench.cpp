// Laying out body text: a whole record of mixed Chinese and western text poured into pages, and typing one
// character into the middle of it through the text tool (layout from the caret row with overflow into the
// following pages).

#include <benchmark/benchmark.h>

#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"

namespace {

using namespace pellon;

// About `paragraphs` paragraphs of 60 characters each (Chinese with a western word now and then).
std::string RecordText(int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i) {
    if (i > 0) text += "\r";
    text += "患者于入院后第" + std::to_string(i) + "天复查血常规 WBC 6.5，病情稳定，继续目前治疗方案观察。";
    text += "神志清楚，精神可，饮食睡眠良好，二便正常，未诉特殊不适。";
  }
  return Ansi(text);
}

struct Document {
  explicit Document(int paragraphs) {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    form->FindTextObjByIndex(0)->AppendText(&view, RecordText(paragraphs), nullptr, nullptr);
  }
  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
};

void BM_LayOutBodyText(benchmark::State& state) {
  const int paragraphs = static_cast<int>(state.range(0));
  std::int64_t characters = 0;
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Document d(paragraphs);
    characters = d.form->FindTextObjByIndex(0)->GetEndOffset() / 2;
    state.ResumeTiming();
    d.form->FindTextObjByIndex(0)->Relayout(&d.view, 0, false);
    pages = d.form->GetPageCount();
  }
  state.counters["pages"] = pages;
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayOutBodyText)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_TypeIntoBodyText(benchmark::State& state) {
  Document d(static_cast<int>(state.range(0)));
  d.form->FindTextObjByIndex(0)->Relayout(&d.view, 0, false);
  CTextTool* tool = TextToolOf(&d.view);
  d.view.SetCurTool(tool);
  std::string cell = Ansi("字");
  ToCharCellText(cell, false);
  tool->SetCaretOffset(&d.view, 200);
  for (auto _ : state) tool->OnChar(&d.view, cell, 1, 0);
  state.counters["pages"] = d.form->GetPageCount();
}
BENCHMARK(BM_TypeIntoBodyText)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
