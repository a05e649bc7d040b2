// The structured-record control: the cost of one late-bound call, of typing a paragraph through the numbered
// text command, and of painting the input window over a record of many pages.

#include <QWidget>
#include <benchmark/benchmark.h>

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/Dovrel30Ids.h"

namespace {

using platform::Variant;
using structured::CDovrel30Ctrl;
namespace id = structured::dovrel;

struct HostedControl {
  HostedControl() {
    host.resize(900, 700);
    control = platform::MakeComObject<CDovrel30Ctrl>();
    QWidget* window = nullptr;
    control->CreateControlWindow(&host, &window);
    if (window != nullptr) window->resize(host.size());
  }
  ~HostedControl() { control->DestroyControlWindow(); }
  Variant Call(int member, std::vector<Variant> args = {}) {
    Variant result;
    control->Invoke(member, platform::DISPATCH_METHOD, args, &result, nullptr);
    return result;
  }
  bool Type(const std::string& text) {
    return Call(id::kUniversalBoolFunction, {Variant(text), Variant(std::string()), Variant(2), Variant(0)}).ToBool();
  }
  QWidget host;
  platform::ComPtr<CDovrel30Ctrl> control;
};

void BM_DispatchCall(benchmark::State& state) {
  HostedControl control;
  for (auto _ : state) benchmark::DoNotOptimize(control.Call(id::kGetDocumentMode));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCall);

void BM_TypeParagraph(benchmark::State& state) {
  HostedControl control;
  std::string paragraph;
  for (int i = 0; i < 20; ++i) paragraph += "病人主诉";
  for (auto _ : state) {
    control.Type(paragraph);
    control.Call(id::kInsertLine, {Variant(true)});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeParagraph)->Iterations(500);

// Painting the window over a record of `paragraphs` paragraphs (the visible pages only).
void BM_PaintWindow(benchmark::State& state) {
  HostedControl control;
  std::string paragraph;
  for (int i = 0; i < 20; ++i) paragraph += "入院记录";
  for (int i = 0; i < state.range(0); ++i) {
    control.Type(paragraph);
    control.Call(id::kInsertLine, {Variant(true)});
  }
  QWidget* viewport = control.control->Editor()->viewport();
  for (auto _ : state) benchmark::DoNotOptimize(viewport->grab());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintWindow)->Arg(10)->Arg(500);

}  // namespace
