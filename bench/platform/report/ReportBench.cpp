// What a user waits for when printing a sheet: preparing the long-term order sheet for a growing number of
// order lines, drawing one page for the preview, and writing the whole report as a PDF.

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/report/Report.h"

namespace {

using namespace platform;

// Loads the shipped order sheet and gives it `lines` rows of data. The caller must still call
// PrepareReport before it draws or exports pages.
Report OrderSheet(int lines) {
  Report report;
  // VELMORA_SHIPPED_REPORTS must be a string literal, since it is joined to the file name at
  // compile time.
  report.LoadFromPath(QStringLiteral(VELMORA_SHIPPED_REPORTS "/W_长期医嘱单.rmf"));
  std::vector<std::vector<QVariant>> rows;
  for (int i = 0; i < lines; ++i) {
    // Every seventh row, starting with row 0, has a long order text and the others a short one; 30
    // lines give five long ones (0, 7, 14, 21 and 28). The nine values follow the order of the
    // field names below.
    rows.push_back({QStringLiteral("0000012345"), QStringLiteral("2024-03-02 09:15"),
                    i % 7 == 0 ? QStringLiteral("0.9%氯化钠注射液 250ml 加 注射用头孢呋辛钠 1.5g 静脉滴注 每日两次，皮试阴性后使用")
                               : QStringLiteral("阿莫西林胶囊"),
                    0.5, QStringLiteral("g"), QStringLiteral("口服"), QStringLiteral("tid"), QStringLiteral("钱医生"),
                    QStringLiteral("孙护士")});
  }
  // Values belong to fields by position, so a field added here needs a value at the same place in
  // each row above.
  report.SetDataSet(ReportDataSet({QStringLiteral("Patid"), QStringLiteral("kssj"), QStringLiteral("yzlr"),
                                   QStringLiteral("ycjl"), QStringLiteral("jldw"), QStringLiteral("yyfs"),
                                   QStringLiteral("zxpl"), QStringLiteral("kzys"), QStringLiteral("gzhs")},
                                  std::move(rows)));
  // Answers only the name yymc; for other names the empty optional says that there is no value
  // from here.
  report.SetValueCallback([](const QString& name) -> std::optional<QVariant> {
    if (name == u"yymc") return QStringLiteral("第一人民医院");
    return std::nullopt;
  });
  return report;
}

void PrepareOrderSheet(benchmark::State& state) {
  Report report = OrderSheet(static_cast<int>(state.range(0)));
  int pages = 0;
  // The same report is prepared again in each pass, so loading the template and building the rows
  // stay outside the time.
  for (auto _ : state) pages = report.PrepareReport();
  state.counters["pages"] = pages;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PrepareOrderSheet)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void DrawPreviewPage(benchmark::State& state) {
  Report report = OrderSheet(30);
  // Pages have to be prepared before one can be drawn; done here, this is not part of the drawing
  // time.
  report.PrepareReport();
  for (auto _ : state) benchmark::DoNotOptimize(report.PageImage(0, static_cast<int>(state.range(0))));
}
BENCHMARK(DrawPreviewPage)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

void ExportPdf(benchmark::State& state) {
  Report report = OrderSheet(static_cast<int>(state.range(0)));
  const int pages = report.PrepareReport();
  // The temporary folder removes itself and the PDF at the end of the function. Each pass writes
  // to the same path.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
  for (auto _ : state) benchmark::DoNotOptimize(report.ExportPdf(path));
  state.counters["pages"] = pages;
}
BENCHMARK(ExportPdf)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
