// The frame's windows: painting the top ruler over a page, and printing a record of many pages to a PDF file.

#include <QDir>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

#include "structured/control/EditorView.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/MainFrame.h"
#include "structured/control/Rulers.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"

namespace {

using namespace structured;

void BM_PaintTopRuler(benchmark::State& state) {
  QWidget parent;
  CTopRuler ruler(&parent);
  ruler.resize(1200, 22);
  ruler.SetPage({40, 20, 40 + 794, 20 + 1123}, {106, 106, 106, 106}, 0);
  for (auto _ : state) {
    QImage image = ruler.grab().toImage();
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintTopRuler);

// Pages printed a second: a record of about `state.range(0)` pages written to a PDF file.
void BM_PrintPdf(benchmark::State& state) {
  CMainFrame frame;
  frame.resize(900, 700);
  frame.show();
  frame.GetView()->InitEngine();
  CEditorWnd& editor = *frame.GetEditorWnd();
  CEditEngine& engine = *editor.Engine();
  editor.SyncDefaultFont();
  while (engine.GetCurrentDocument()->GetPageCount() < state.range(0)) {
    engine.InsertText("line of text for the printed record");
    engine.OnKeyReturn();
  }
  editor.printFile = (QDir::tempPath() + QStringLiteral("/velmora-bench-print.pdf")).toStdString();
  const int pages = engine.GetCurrentDocument()->GetPageCount();
  for (auto _ : state) benchmark::DoNotOptimize(editor.Print());
  QFile::remove(QString::fromStdString(editor.printFile));
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_PrintPdf)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
