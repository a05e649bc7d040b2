// One keystroke through the text tool in a long record against the same keystroke in a one-page record, side
// by side in one run: a character, Enter, Backspace and Delete at the start, the middle and the end of the body
// text. Each timed key is undone untimed (the character deleted again, the deleted character typed again), so
// both records keep their size. The counter "ratio" is the long record's time over the short one's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/win/VirtualKeys.h"
#include "tests/editor/text/RecordText.h"

namespace {

using namespace pellon;
using Clock = std::chrono::steady_clock;
using pellon::test::RecordText;

struct Record {
  explicit Record(int paragraphs) {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    form->FindTextObjByIndex(0)->AppendText(&view, RecordText(paragraphs), nullptr, nullptr);
    tool = TextToolOf(&view);
    view.SetCurTool(tool);
    form->FindTextObjByIndex(0)->Relayout(&view, 0, false);
    tool->RelayoutBodyText(&view, false);
  }
  int EndOffset() { return tool->PosToOffset(&view, tool->GetBodyEndPos(&view)); }
  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  CTextTool* tool = nullptr;
  CTextFrame* frame = nullptr;  // owned by its page
  CTableCell* cell = nullptr;   // of a table owned by its page
  int frameLength = 0;          // characters in the frame after a typed one
};

Record& ShortRecord() {
  static Record record(20);
  return record;
}

Record& LongRecord() {
  static Record record(9900);
  return record;
}

enum Key { kChar, kEnter, kBackspace, kDelete };
enum Where { kStart, kMiddle, kEnd };

std::string Cell(const char* utf8) {
  std::string cell = Ansi(utf8);
  ToCharCellText(cell, false);
  return cell;
}

// The caret offset of a place: a character into the text, its middle, or its end.
int OffsetAt(Record& r, Where where) {
  const int end = r.EndOffset();
  switch (where) {
    case kStart: return 4;
    case kMiddle: return (end / 4) * 2;
    default: return end;
  }
}

double TimedKey(Record& r, Key key, Where where) {
  const int offset = OffsetAt(r, where);
  r.tool->SetCaretOffset(&r.view, offset);
  const std::string cell = Cell("字");
  const auto begin = Clock::now();
  switch (key) {
    case kChar: r.tool->OnChar(&r.view, cell, 1, 0); break;
    case kEnter: r.tool->OnKeyDown(&r.view, platform::vk::kReturn, 1, 0); break;
    case kBackspace: r.tool->OnKeyDown(&r.view, platform::vk::kBack, 1, 0); break;
    case kDelete: r.tool->OnKeyDown(&r.view, platform::vk::kDelete, 1, 0); break;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  // Put the record back as it was.
  switch (key) {
    case kChar:
    case kEnter: r.tool->OnKeyDown(&r.view, platform::vk::kBack, 1, 0); break;
    case kBackspace:
    case kDelete: {
      r.tool->SetCaretOffset(&r.view, key == kBackspace ? offset - 2 : offset);
      r.tool->OnChar(&r.view, cell, 1, 0);
      break;
    }
  }
  return seconds;
}

void BM_Keystroke(benchmark::State& state) {
  const auto key = static_cast<Key>(state.range(0));
  const auto where = static_cast<Where>(state.range(1));
  // Delete at the end and Backspace at the start have nothing to delete: they act one character inwards.
  const Where place = (key == kDelete && where == kEnd) ? kEnd : where;
  Record& shortRecord = ShortRecord();
  Record& longRecord = LongRecord();
  double shortTime = 0;
  double longTime = 0;
  for (auto _ : state) {
    shortTime += TimedKey(shortRecord, key, place);
    const double t = TimedKey(longRecord, key, place);
    longTime += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["short_us"] = shortTime / n * 1e6;
  state.counters["long_us"] = longTime / n * 1e6;
  state.counters["ratio"] = shortTime > 0 ? longTime / shortTime : 0;
  state.counters["long_pages"] = longRecord.form->GetPageCount();
  state.counters["short_pages"] = shortRecord.form->GetPageCount();
  state.counters["long_chars"] = longRecord.EndOffset() / 2;
}

void KeyCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"key", "where"});
  for (int key = kChar; key <= kDelete; ++key) {
    for (int where = kStart; where <= kEnd; ++where) {
      if (key == kDelete && where == kEnd) continue;
      b->Args({key, where});
    }
  }
}
BENCHMARK(BM_Keystroke)->Apply(KeyCases)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Typing into a text frame in the middle of the record (its page 150; the one page of the short record).
CTextFrame* FrameOf(Record& r) {
  if (r.frame == nullptr) {
    CTablePage* page = r.form->GetPage(r.form->GetPageCount() / 2);
    r.frame = new CTextFrame(&r.doc, CRect(200, 300, 1200, 900));
    page->AddObject(&r.view, r.frame, false);
    r.frame->SetActive(&r.view, true);
    r.frame->InsertText(&r.view, Cell("甲"), 1, 0);
  }
  return r.frame;
}

// Types one character into the frame or cell and takes it away again; the time of the typing alone.
template <typename Text>
double TimedKeyInto(Record& r, Text* text) {
  const std::string typed = Cell("字");
  const auto begin = Clock::now();
  text->InsertText(&r.view, typed, 1, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  r.frameLength = text->GetEndOffset() / 2;
  text->OnKeyDown(&r.view, platform::vk::kBack, 1, 0);
  return seconds;
}

// Times the same key in the short and in the long record in every iteration and reports both and their ratio.
template <typename Timed>
void ShortBesideLong(benchmark::State& state, const char* charsCounter, Timed timed) {
  Record& shortRecord = ShortRecord();
  Record& longRecord = LongRecord();
  double shortTime = 0;
  double longTime = 0;
  for (auto _ : state) {
    shortTime += timed(shortRecord);
    const double t = timed(longRecord);
    longTime += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["short_us"] = shortTime / n * 1e6;
  state.counters["long_us"] = longTime / n * 1e6;
  state.counters["ratio"] = shortTime > 0 ? longTime / shortTime : 0;
  state.counters[charsCounter] = longRecord.frameLength;
}

void BM_KeystrokeInTextFrame(benchmark::State& state) {
  ShortBesideLong(state, "frame_chars", [](Record& r) { return TimedKeyInto(r, FrameOf(r)); });
}
BENCHMARK(BM_KeystrokeInTextFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Typing into a cell of a table of 10 x 4 cells in the middle of the record.
CTableCell* CellOf(Record& r) {
  if (r.cell == nullptr) {
    CTablePage* page = r.form->GetPage(r.form->GetPageCount() / 2);
    auto* table = new CTableFrame(nullptr, &r.view, 200, 1000, 1800, 1800, 10, 4);
    page->AddObject(&r.view, table, true);
    r.cell = table->GetCell(4, 1);
    r.cell->SetActive(&r.view, true);
    r.cell->InsertText(&r.view, Cell("甲"), 1, 0);
  }
  return r.cell;
}

void BM_KeystrokeInTableCell(benchmark::State& state) {
  ShortBesideLong(state, "cell_chars", [](Record& r) { return TimedKeyInto(r, CellOf(r)); });
}
BENCHMARK(BM_KeystrokeInTableCell)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
