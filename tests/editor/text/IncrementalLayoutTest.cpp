// Typing into a long record lays out only what the keystroke changes: the rows, the pages and the stored bytes
// come out as a full layout of the same text makes them.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "platform/win/VirtualKeys.h"
#include "tests/editor/text/RecordText.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon::test {
namespace {

// Every body text object's rows and runs with their places, for a readable difference.
std::string LayoutDump(CWorkForm* form) {
  std::ostringstream out;
  for (int i = 0; CTextObj* body = form->FindTextObjByIndex(i); ++i) {
    out << "body " << i << "\n";
    for (const CTextRow* row : body->Rows()) {
      const CRect r = row->GetRect();
      out << " row " << r.left << "," << r.top << "," << r.right << "," << r.bottom << ":";
      for (const CSentence* run : row->Runs()) {
        const CRect s = run->GetRect();
        out << " [" << s.left << "," << s.right << " " << Utf8(run->Text()) << "]";
      }
      out << "\n";
    }
  }
  return out.str();
}

struct LongRecord : DocumentFixture {
  explicit LongRecord(int paragraphs = 900) {
    form->FindTextObjByIndex(0)->AppendText(&view, RecordText(paragraphs), nullptr, nullptr);
    form->FindTextObjByIndex(0)->Relayout(&view, 0, false);
    tool = TextToolOf(&view);
    view.SetCurTool(tool);
    tool->RelayoutBodyText(&view, false);
  }
  int EndOffset() { return tool->PosToOffset(&view, tool->GetBodyEndPos(&view)); }
  CTextTool* tool = nullptr;
};

// The same record read back from its bytes and laid out again from its first row to its last.
struct FullLayout : DocumentFixture {
  explicit FullLayout(const std::string& bytes) {
    EXPECT_TRUE(doc.LoadFromBytes(bytes));
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    CTextTool* tool = TextToolOf(&view);
    view.SetCurTool(tool);
    tool->RelayoutBodyText(&view, true);
  }
};

void ExpectSameAsFullLayout(LongRecord& record) {
  // Pages outside the window wait for their layout until they are needed, as by storing.
  record.view.EnsureBodyLaidOut();
  EXPECT_FALSE(record.form->IsBodyLayoutDeferred());
  const std::string bytes = record.doc.SaveToBytes();
  FullLayout full(bytes);
  EXPECT_EQ(record.form->GetPageCount(), full.form->GetPageCount());
  const std::string typed = LayoutDump(record.form);
  const std::string laidOut = LayoutDump(full.form);
  if (typed != laidOut) {
    size_t at = 0;
    while (at < typed.size() && at < laidOut.size() && typed[at] == laidOut[at]) ++at;
    const size_t body = typed.rfind("body", at);
    const size_t line = typed.rfind('\n', at) + 1;
    FAIL() << "first difference in " << typed.substr(body, typed.find('\n', body) - body) << ":\n"
           << typed.substr(line, typed.find('\n', at) - line) << "\n---- full layout:\n"
           << laidOut.substr(line, laidOut.find('\n', at) - line);
  }
  EXPECT_TRUE(bytes == full.doc.SaveToBytes()) << "stored bytes differ";
}

// Random record-like paragraphs: Chinese and western words, numbers, the Euro sign, empty paragraphs.
std::string RandomParagraphs(unsigned seed, int count) {
  std::mt19937 random(seed);
  static const char* const kWords[] = {"患者", "主诉头痛三天", "，", "。", "BP", " 120/80 ", "mmHg", "€5", "体温38.5℃",
                                       "咳嗽咳痰", "WBC 6.5", "继续目前治疗方案观察", "a", "x", " "};
  std::string text;
  for (int p = 0; p < count; ++p) {
    if (p > 0) text += "\r";
    const int words = std::uniform_int_distribution<int>(0, 5)(random) == 0 ? 0
                                                                            : std::uniform_int_distribution<int>(1, 40)(random);
    for (int w = 0; w < words; ++w) text += kWords[std::uniform_int_distribution<int>(0, 14)(random)];
  }
  return Ansi(text);
}

// A large paste arrives in one body text object as many more rows than a page holds; the layout works on the
// rows near the head and keeps those far below aside. It gives the rows and pages that the same text appended a
// few paragraphs at a time at the end (never many rows waiting) gives.
TEST(IncrementalLayout, ManyRowsAtOnceGiveTheLayoutOfTheSameTextAddedInSmallSteps) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    const std::string text = RandomParagraphs(seed, 1500);
    DocumentFixture once;
    once.form->FindTextObjByIndex(0)->AppendText(&once.view, text, nullptr, nullptr);
    once.form->FindTextObjByIndex(0)->Relayout(&once.view, 0, false);
    CTextTool* onceTool = TextToolOf(&once.view);
    once.view.SetCurTool(onceTool);
    onceTool->RelayoutBodyText(&once.view, false);
    once.view.EnsureBodyLaidOut();

    DocumentFixture steps;
    CTextTool* stepsTool = TextToolOf(&steps.view);
    steps.view.SetCurTool(stepsTool);
    size_t from = 0;
    while (from < text.size()) {
      size_t to = from;
      for (int p = 0; p < 20 && to != std::string::npos; ++p) to = text.find('\r', to + 1);
      if (to == std::string::npos) to = text.size();
      int last = 0;
      while (steps.form->FindTextObjByIndex(last + 1) != nullptr) ++last;
      CTextObj* body = steps.form->FindTextObjByIndex(last);
      body->AppendText(&steps.view, text.substr(from, to - from), nullptr, nullptr);
      body->Relayout(&steps.view, 0, false);
      stepsTool->RelayoutBodyText(&steps.view, false);
      from = to;
    }
    steps.view.EnsureBodyLaidOut();
    ASSERT_GT(once.form->GetPageCount(), 10);
    EXPECT_EQ(once.form->GetPageCount(), steps.form->GetPageCount());
    const std::string a = LayoutDump(once.form);
    const std::string b = LayoutDump(steps.form);
    if (a != b) {
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      const size_t line = a.rfind('\n', at) + 1;
      FAIL() << "first difference at " << at << ":\n" << a.substr(line, a.find('\n', at) - line) << "\n---- in steps:\n"
             << b.substr(line, b.find('\n', at) - line);
    }
    std::string stored;
    for (int i = 0; CTextObj* body = once.form->FindTextObjByIndex(i); ++i) stored += body->GetAllCells(false);
    FromCharCellText(stored, false);
    EXPECT_TRUE(stored == text) << stored.size() << " " << text.size();
  }
}

// Laying out the whole body text lays out each object once, those a layout before it carried its rows on to
// included; it gives the rows, pages and stored bytes that laying out every object again in turn gives, for a
// record pasted into its first object in one piece and for the same record laid out a second time.
TEST(IncrementalLayout, LayingOutEverythingOnceGivesTheLayoutOfEveryObjectInTurn) {
  for (unsigned seed = 11; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::string text = RandomParagraphs(seed, 600);
    DocumentFixture once;
    DocumentFixture inTurn;
    for (DocumentFixture* record : {&once, &inTurn}) {
      record->form->FindTextObjByIndex(0)->AppendText(&record->view, text, nullptr, nullptr);
      record->view.SetCurTool(TextToolOf(&record->view));
    }
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      TextToolOf(&once.view)->RelayoutBodyText(&once.view, true);
      for (int i = 0; CTextObj* body = inTurn.form->FindTextObjByIndex(i); ++i) body->Relayout(&inTurn.view, 0, false);
      ASSERT_GT(once.form->GetPageCount(), 10);
      EXPECT_EQ(once.form->GetPageCount(), inTurn.form->GetPageCount());
      const std::string a = LayoutDump(once.form);
      const std::string b = LayoutDump(inTurn.form);
      if (a != b) {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        const size_t line = a.rfind('\n', at) + 1;
        FAIL() << "first difference at " << at << ":\n" << a.substr(line, a.find('\n', at) - line)
               << "\n---- every object in turn:\n" << b.substr(line, b.find('\n', at) - line);
      }
      EXPECT_TRUE(once.doc.SaveToBytes() == inTurn.doc.SaveToBytes()) << "stored bytes differ";
    }
  }
}

enum class Key { kChinese, kWestern, kEnter, kBackspace, kDelete, kThirtyCharacters };

struct KeyCase {
  const char* name;
  Key key;
};

TEST(IncrementalLayout, KeysAnywhereInALongRecordGiveTheFullLayout) {
  LongRecord record;
  ASSERT_GE(record.form->GetPageCount(), 25);
  ExpectSameAsFullLayout(record);
  const KeyCase keys[] = {
      {"字", Key::kChinese}, {"x", Key::kWestern},       {"Enter", Key::kEnter},
      {"Backspace", Key::kBackspace}, {"Delete", Key::kDelete}, {"30 characters", Key::kThirtyCharacters},
  };
  const double places[] = {0.0, 0.2, 0.5, 0.77, 1.0};
  const std::string chinese = Cells("字");
  const std::string western = Cells("x");
  for (const double place : places) {
    for (const KeyCase& k : keys) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(place));
      const int end = record.EndOffset();
      int offset = static_cast<int>(end * place) / 2 * 2;
      if (k.key == Key::kBackspace) offset = std::max(offset, 2);
      if (k.key == Key::kDelete) offset = std::min(offset, end - 2);
      record.tool->SetCaretOffset(&record.view, offset);
      switch (k.key) {
        case Key::kChinese: record.tool->OnChar(&record.view, chinese, 1, 0); break;
        case Key::kWestern: record.tool->OnChar(&record.view, western, 1, 0); break;
        case Key::kEnter: record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0); break;
        case Key::kBackspace: record.tool->OnKeyDown(&record.view, platform::vk::kBack, 1, 0); break;
        case Key::kDelete: record.tool->OnKeyDown(&record.view, platform::vk::kDelete, 1, 0); break;
        case Key::kThirtyCharacters:
          for (int i = 0; i < 30; ++i) record.tool->OnChar(&record.view, i % 4 == 3 ? western : chinese, 1, 0);
          break;
      }
      // Enter at the very start of the record (its first paragraph has no mark) gives that paragraph its mark too.
      const int expected = k.key == Key::kBackspace || k.key == Key::kDelete ? end - 2
                           : k.key == Key::kThirtyCharacters                  ? end + 60
                           : k.key == Key::kEnter && offset == 0             ? end + 4
                                                                              : end + 2;
      EXPECT_EQ(record.EndOffset(), expected);
      ExpectSameAsFullLayout(record);
      if (HasFailure()) return;
    }
  }
}

// The offset just after the paragraph mark that begins a row (not the first) of the body text object on a page.
int OffsetAfterParagraphMark(LongRecord& record, int page) {
  const CTextObj* body = record.form->GetPage(page)->GetBodyObj(0);
  for (int row = 1; body != nullptr && row < body->GetRowCount(); ++row) {
    const CSentence* first = body->GetRow(row)->GetFirstSentence();
    if (first != nullptr && first->StartsWithParaMark()) {
      return record.tool->PosToOffset(&record.view, BodyPos{body->GetObjIndex(), TextPos(row, 0, 2)});
    }
  }
  return -1;
}

// Keys typed just after the paragraph mark that begins a row lay out from that row (the row above it ends its
// paragraph): plain, justified and with line spacing, the rows and bytes are still what a full layout makes.
TEST(IncrementalLayout, KeysAtTheStartOfAParagraphGiveTheFullLayout) {
  LongRecord record;
  const std::string chinese = Cells("字");
  const std::string western = Cells("x");
  for (int alignment : {0, 3}) {
    SCOPED_TRACE("alignment " + std::to_string(alignment));
    record.tool->SelectAll(&record.view);
    record.tool->SetSelParagraphValue(&record.view, &RowAttrib::Alignment, alignment);
    record.tool->SetSelParagraphValue(&record.view, &RowAttrib::LineSpace, alignment == 0 ? 0 : 40);
    record.tool->CancelSelection(&record.view, false);
    record.view.EnsureBodyLaidOut();
    for (int page : {0, 3, record.form->GetPageCount() / 2, record.form->GetPageCount() - 1}) {
      for (int key = 0; key < 5; ++key) {
        SCOPED_TRACE("page " + std::to_string(page) + " key " + std::to_string(key));
        const int offset = OffsetAfterParagraphMark(record, page);
        ASSERT_GT(offset, 0);
        const int end = record.EndOffset();
        record.tool->SetCaretOffset(&record.view, offset);
        switch (key) {
          case 0: record.tool->OnChar(&record.view, chinese, 1, 0); break;
          case 1: record.tool->OnChar(&record.view, western, 1, 0); break;
          case 2: record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0); break;
          case 3: record.tool->OnKeyDown(&record.view, platform::vk::kDelete, 1, 0); break;
          default: record.tool->OnKeyDown(&record.view, platform::vk::kBack, 1, 0); break;
        }
        EXPECT_EQ(record.EndOffset(), key >= 3 ? end - 2 : end + 2);
        ExpectSameAsFullLayout(record);
        if (HasFailure()) return;
      }
    }
  }
}

// Paragraph marks typed into full pages move the rows below down whole and send the last ones on to the next
// page: with line spacing, justified rows and an object that text wraps around on one page, the result is still
// what a full layout makes.
TEST(IncrementalLayout, ParagraphMarksTypedIntoFullPagesGiveTheFullLayout) {
  LongRecord record;
  record.tool->SelectAll(&record.view);
  record.tool->SetSelParagraphValue(&record.view, &RowAttrib::LineSpace, 40);
  record.tool->SetSelParagraphValue(&record.view, &RowAttrib::Alignment, 4);
  record.tool->CancelSelection(&record.view, false);
  record.view.EnsureBodyLaidOut();
  auto* frame = new CTextFrame(&record.doc, CRect(300, 1500, 1200, 1900));
  frame->SetWrapType(2);
  record.form->GetPage(12)->AddObject(&record.view, frame, false);
  // The record as read back, so that the frame is stored as it reads.
  const std::string withFrame = record.doc.SaveToBytes();
  record.view.SetCurWorkForm(nullptr);
  ASSERT_TRUE(record.doc.LoadFromBytes(withFrame));
  record.form = record.doc.GetWorkForm(0);
  record.view.SetCurWorkForm(record.form);
  record.tool->RelayoutBodyText(&record.view, true);
  CTablePage* wrapped = record.form->GetPage(12);
  ASSERT_EQ(wrapped->Objects().size(), 1u);
  ExpectSameAsFullLayout(record);
  const int pages = record.form->GetPageCount();
  struct Case {
    double place;
    int marks;
  };
  const Case cases[] = {{0.05, 1}, {0.3, 3}, {0.55, 12}, {0.9, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE("marks " + std::to_string(c.marks) + " at " + std::to_string(c.place));
    const int end = record.EndOffset();
    record.tool->SetCaretOffset(&record.view, static_cast<int>(end * c.place) / 2 * 2);
    for (int i = 0; i < c.marks; ++i) record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
    EXPECT_EQ(record.EndOffset(), end + 2 * c.marks);
    ExpectSameAsFullLayout(record);
    if (HasFailure()) return;
  }
  EXPECT_GT(record.form->GetPageCount(), pages) << "the marks made the text longer by pages";
  // On the page with the object, and on the page before it.
  for (CTablePage* page : {wrapped, record.form->GetPage(11)}) {
    const CTextObj* body = page->GetBodyObj(0);
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->GetRowCount(), 4);
    const int start = record.tool->PosToOffset(&record.view, BodyPos{body->GetObjIndex(), TextPos(2, 0, 2)});
    record.tool->SetCaretOffset(&record.view, start);
    record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
    record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
    ExpectSameAsFullLayout(record);
    if (HasFailure()) return;
  }
}

// Enter at the very end of a record whose last page is full makes a page: the new page's body text object is
// numbered after the others, the pages and rows are what a full layout makes, and undoing the Enter takes the page
// away again. Repeated, so that pages are made and taken away by turns.
TEST(IncrementalLayout, EnterAtTheEndOfAFullLastPageMakesThePageAFullLayoutMakes) {
  LongRecord record;
  // Paragraph marks at the end until one of them makes a page: the last page was full before it.
  int pages = record.form->GetPageCount();
  for (int guard = 0; guard < 80 && record.form->GetPageCount() == pages; ++guard) {
    pages = record.form->GetPageCount();
    record.tool->SetCaretOffset(&record.view, record.EndOffset());
    record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
  }
  ASSERT_EQ(record.form->GetPageCount(), pages + 1) << "no Enter at the end made a page";
  ExpectSameAsFullLayout(record);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    record.view.OnEditUndo();
    EXPECT_EQ(record.form->GetPageCount(), pages) << "the undone Enter took its page away";
    ExpectSameAsFullLayout(record);
    const int end = record.EndOffset();
    record.tool->SetCaretOffset(&record.view, end);
    record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
    ASSERT_EQ(record.form->GetPageCount(), pages + 1);
    EXPECT_EQ(record.EndOffset(), end + 2);
    const CTextObj* last = record.form->GetPage(pages)->GetBodyObj(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(record.form->FindTextObjByIndex(last->GetObjIndex()), last);
    EXPECT_EQ(record.form->GetMaxObjIndex(), last->GetObjIndex());
    ExpectSameAsFullLayout(record);
    if (HasFailure()) return;
  }
  // A key in the middle afterwards still finds every body text object where a full numbering puts it.
  record.tool->SetCaretOffset(&record.view, record.EndOffset() / 4 * 2);
  record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0);
  ExpectSameAsFullLayout(record);
}

// Bad input: a body area lower than one row. Typing ends its layouts and keeps every character, whatever
// waits for the window.
TEST(IncrementalLayout, TypingWhereNoRowFitsTheBodyEndsAndKeepsEveryCharacter) {
  DocumentFixture d;
  d.form->SetPageSize(2100, 600);
  d.form->SetMargins(200, 280, 200, 280);
  for (CTablePage* page : d.form->Pages()) page->LayoutColumns(&d.doc);
  d.form->RenumberObjects();
  d.view.SetCurWorkForm(nullptr);
  d.view.SetCurWorkForm(d.form);
  ASSERT_LT(d.Body(0)->GetRect().Height(), 57) << "lower than a row";
  CTextTool* tool = TextToolOf(&d.view);
  d.view.SetCurTool(tool);
  std::string typed;
  for (int i = 0; i < 200; ++i) {
    const char* character = i % 5 == 4 ? "7" : "病";
    tool->OnChar(&d.view, Cells(character), 1, 0);
    typed += character;
    if (i % 40 == 39) {
      tool->OnKeyDown(&d.view, platform::vk::kReturn, 1, 0);
      typed += "\r";
    }
  }
  tool->SetCaretOffset(&d.view, 20);
  tool->OnKeyDown(&d.view, platform::vk::kReturn, 1, 0);
  tool->OnKeyDown(&d.view, platform::vk::kBack, 1, 0);
  d.view.EnsureBodyLaidOut();
  std::string text = tool->GetBodyText(&d.view);
  std::erase(text, '\n');
  EXPECT_EQ(platform::Cp936ToUtf8(text), typed);
  EXPECT_GE(d.form->GetPageCount(), 6) << "a page for each of the rows";
}

// Random keys at random places of a record, some of its paragraphs justified or centred on the way (the justified
// rows keep their spacing tables from one layout to the next): after every key the rows, pages and stored bytes
// are what a full layout of the same text makes.
TEST(IncrementalLayout, RandomKeysAndAlignmentsGiveTheFullLayout) {
  std::mt19937 random(20261228);
  LongRecord record(160);
  ASSERT_GE(record.form->GetPageCount(), 4);
  const std::string chinese = Cells("字");
  const std::string western = Cells("x");
  for (int step = 0; step < 24; ++step) {
    const int end = record.EndOffset();
    const int offset = std::uniform_int_distribution<int>(0, end / 2)(random) * 2;
    record.tool->SetCaretOffset(&record.view, offset);
    const int key = std::uniform_int_distribution<int>(0, 6)(random);
    SCOPED_TRACE("step " + std::to_string(step) + ": key " + std::to_string(key) + " at " + std::to_string(offset));
    int expected = end;
    switch (key) {
      case 0: record.tool->OnChar(&record.view, chinese, 1, 0); expected += 2; break;
      case 1: record.tool->OnChar(&record.view, western, 1, 0); expected += 2; break;
      case 2: record.tool->OnKeyDown(&record.view, platform::vk::kReturn, 1, 0); expected += 2; break;
      case 3:
        if (offset == 0) continue;
        record.tool->OnKeyDown(&record.view, platform::vk::kBack, 1, 0);
        expected -= 2;
        break;
      case 4:
        if (offset >= end) continue;
        record.tool->OnKeyDown(&record.view, platform::vk::kDelete, 1, 0);
        expected -= 2;
        break;
      case 5:
        for (int i = 0; i < 12; ++i) record.tool->OnChar(&record.view, i % 3 == 2 ? western : chinese, 1, 0);
        expected += 24;
        break;
      default: {
        const int alignments[] = {0, 1, 2, 4};
        record.tool->SetSelParagraphValue(&record.view, &RowAttrib::Alignment,
                                          alignments[std::uniform_int_distribution<int>(0, 3)(random)]);
        break;
      }
    }
    EXPECT_EQ(record.EndOffset(), expected);
    ExpectSameAsFullLayout(record);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace pellon::test
