// Importing RTF into a fresh document: text paragraphs with character formatting, and a table.

#include <benchmark/benchmark.h>

#include <string>

#include "editor/control/RtfReader.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"

namespace {

// `paragraphs` paragraphs of 40 characters (double-byte text with bold and coloured runs).
std::string TextDocument(int paragraphs) {
  // Code page 936 makes each pair of \' bytes one Chinese character. The colour table's first
  // entry is empty, so \cf1 picks the red one after it.
  std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                    "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs24 ";
  for (int p = 0; p < paragraphs; ++p) {
    rtf += "\\pard\\fi480 ";
    // Each pass writes four Chinese characters, the third bold and red. The braces end that
    // formatting, so ten passes give ten coloured runs and 40 Chinese characters.
    for (int i = 0; i < 10; ++i) rtf += "\\'b2\\'a1\\'c0\\'fa{\\b\\cf1 \\'bc\\'c7}\\'c2\\'bc ";
    rtf += "\\par\n";
  }
  return rtf + "}";
}

// A table of `rows` rows and 5 columns.
std::string TableDocument(int rows) {
  std::string rtf = "{\\rtf1 ";
  for (int r = 0; r < rows; ++r) {
    rtf += "\\trowd\\trrh300";
    // \cellx gives a cell's right edge, not its width: 1500, 3000 and so on up to 7500.
    for (int c = 1; c <= 5; ++c) rtf += "\\cellx" + std::to_string(c * 1500);
    rtf += "\\intbl";
    for (int c = 0; c < 5; ++c) rtf += " r" + std::to_string(r) + "c" + std::to_string(c) + "\\cell";
    rtf += "\\row\n";
  }
  // \pard clears \intbl, so "end" becomes a paragraph after the table instead of text in another
  // cell.
  return rtf + "\\pard end\\par}";
}

void Import(benchmark::State& state, const std::string& rtf) {
  for (auto _ : state) {
    // A new document for each pass keeps imports from piling up. Making and destroying it and its
    // view is timed too, and the view, declared later, goes before the document it points to.
    pellon::CPellonData doc;
    doc.NewDocument();
    pellon::CTableView view(&doc);
    view.SetCurWorkForm(doc.GetWorkForm(0));
    benchmark::DoNotOptimize(pellon::ImportRtfBytes(&view, rtf));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.size()));
}

// One paragraph of `runs` runs switching bold on and off.
std::string LongParagraph(int runs) {
  std::string rtf = "{\\rtf1 ";
  // Even runs are bold, odd ones plain, with no \par between them: 2000 runs are 1000 of each in
  // one paragraph.
  for (int i = 0; i < runs; ++i) rtf += i % 2 == 0 ? "\\b word \\b0 " : "text ";
  return rtf + "\\par}";
}

void BM_RtfLongParagraph(benchmark::State& state) { Import(state, LongParagraph(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_RtfLongParagraph)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_RtfText(benchmark::State& state) { Import(state, TextDocument(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_RtfText)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RtfTable(benchmark::State& state) { Import(state, TableDocument(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_RtfTable)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
