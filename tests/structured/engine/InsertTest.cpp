/*
 * Checks what the edit engine does when something is inserted at the caret, and when it must
 * refuse. A test either builds a small record by hand or loads the built-in template, places the
 * caret, calls the engine and then looks at the lines, elements and pages of the document. Window
 * classes derived from CEditWndBase catch what the engine reports to its view, such as messages
 * and scroll sizes. Saved text serves as a snapshot to compare documents. Two tests cover
 * switching between the header and the content, since the caret decides where the next insertion
 * goes.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "structured/model/DocPage.h"

using namespace structured;
using namespace structured::test;

namespace {

// A record whose content holds one line with the text "ab" followed by an empty text, so a test
// can put the caret in either. The line is laid out last, after its texts are filled in. The two
// pointers lead into the record's document, and this class never deletes them.
class InsertRecord : public StoredRecord {
 public:
  InsertRecord() {
    content = body->CreateContentSection();
    line = AddLine(content, {Text(E_TEXT_NORMAL, "ab"), Text(E_TEXT_NORMAL, "")});
    FillTexts();
    line->CalcLayout(engine.GetMeasureDC());
  }
  CContentSection* content;
  CLineObj* line;
};

}  // namespace

TEST(InsertElements, FieldsGoAfterTheCaretAndReplaceAnEmptyText) {
  InsertRecord r;
  r.engine.SetCurrentElement(r.line->GetElementAt(1), 0);
  ASSERT_TRUE(r.engine.InsertFieldOfKind(FET_PAGENUMBER));
  ASSERT_EQ(r.line->GetElementCount(), 3);  // the empty text element made room
  EXPECT_EQ(r.line->GetElementAt(1)->GetKind(), FET_PAGENUMBER);
  EXPECT_EQ(r.engine.GetCurrentElement(), r.line->GetElementAt(1));
  // The three refused calls return false and must leave the line as it is, which the count of 3
  // below confirms.
  EXPECT_FALSE(r.engine.InsertFieldOfKind(3));
  EXPECT_FALSE(r.engine.InsertFieldOfKind(FET_IMAGE));  // no file was chosen
  EXPECT_FALSE(r.engine.InsertImageFile("/no/such/picture.bmp", true));
  EXPECT_EQ(r.line->GetElementCount(), 3);
  // One undo brings the empty text back, so the refused insertions above left no undo step of
  // their own.
  r.engine.Undo();
  EXPECT_EQ(r.line->GetElementAt(1)->GetKind(), FET_TEXT);
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.engine.InsertFieldOfKind(FET_DATETIME));
}

TEST(InsertElements, RuleLinesStandOnLinesOfTheirOwnOutsideTables) {
  InsertRecord r;
  // The caret stands between "a" and "b", yet the content ends up with two lines and not three:
  // the rule goes below the line and does not split it.
  r.engine.SetCurrentElement(r.line->GetElementAt(0), 1);
  ASSERT_TRUE(r.engine.InsertRuleLine(FET_PAGEBREAK));
  ASSERT_EQ(r.content->GetLineCount(), 2);
  EXPECT_TRUE(r.content->GetLineAt(1)->IsPageBreakLine());
  EXPECT_FALSE(r.engine.InsertRuleLine(FET_DATETIME));
  // The table is put together directly from model objects, and the caret then goes to its first
  // element, inside the only cell. The final count of 3 is the text line, the page break and this
  // table line, so the refused rule added nothing.
  auto* tableLine = new CLineObj(r.body);
  r.content->AppendLine(tableLine);
  auto* table = new CTableObj(r.body);
  tableLine->SetTable(table);
  table->CreateGrid(1, 1, 100);
  tableLine->AppendElement(new CLineBreakField());
  r.engine.SetCurrentElement(table->GetFirstElement(), 0);
  EXPECT_FALSE(r.engine.InsertRuleLine(FET_LINE));
  EXPECT_EQ(r.content->GetLineCount(), 3);
}

// Area 0 is the header and area 1 the content; another number, such as 7, is refused. Opening the
// header needs both design mode and a fixed header, so the same call is tried with neither, with
// the mode alone and with both.
TEST(InsertElements, PageAreasOpenOnlyInDesignModeWithAFixedHeader) {
  InsertRecord r;
  r.engine.SetCurrentElement(r.line->GetElementAt(0), 0);
  EXPECT_FALSE(r.engine.SwitchEditArea(0));
  r.engine.SetDocMode(DOCMODE_DESIGN);
  EXPECT_FALSE(r.engine.SwitchEditArea(0));  // no fixed header yet
  // Called for its effect, not its result: the switch that failed just before succeeds after it.
  r.body->GetFixHeader();
  ASSERT_TRUE(r.engine.SwitchEditArea(0));
  EXPECT_EQ(r.body->GetEditArea(), NODE_HEADER);
  ASSERT_NE(r.engine.GetCurrentElement(), nullptr);
  // Switching must also move the caret, or typing would still go to the content.
  EXPECT_EQ(r.engine.GetCurrentElement()->GetLine()->GetParent(), r.body->GetHeader());
  ASSERT_TRUE(r.engine.SwitchEditArea(1));
  EXPECT_EQ(r.body->GetEditArea(), NODE_CONTENT);
  EXPECT_FALSE(r.engine.SwitchEditArea(7));
}

TEST(EditAreas, BackFromTheHeaderTheCaretReturnsToWhereItWasInTheContent) {
  StoredRecord record;
  record.BuildFull();
  CEditEngine& engine = record.engine;
  engine.SetDocMode(DOCMODE_DESIGN);
  ASSERT_TRUE(engine.SwitchEditArea(1));
  CSectionObj* content = record.body->GetContent();
  CLineObj* last = content->GetLineAt(content->GetLineCount() - 1);
  engine.SetCurrentElement(last->GetElementAt(0), 0);
  engine.MoveEnd(false);
  // The last line reads "end"; going to its end and one step left leaves the caret at offset 2.
  engine.MoveLeft(false);  // "en|d"
  ASSERT_TRUE(engine.SwitchEditArea(0));
  EXPECT_EQ(engine.GetCurrentElement()->GetLine()->GetContainer(), record.body->GetHeader());
  ASSERT_TRUE(engine.SwitchEditArea(1));
  // The caret is deliberately not placed again here, so "enXd" can only come from the position
  // kept across the two switches.
  ASSERT_TRUE(engine.InsertText("X"));
  EXPECT_EQ(last->GetElementAt(0)->GetText(), "enXd");
}

namespace {

// Keeps each message in the order shown, so a test can check both the wording and that it was
// shown just once. The text arrives in code page 936, hence the conversion of the UTF-8 literals
// it is compared with.
class MessageWindow : public CEditWndBase {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

}  // namespace

TEST(InsertElements, ATextElementTakesAnEmptyPlainTextsPlaceAndAnUnknownKindIsRefusedWithAMessage) {
  MessageWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  CLineObj* line = engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
  ASSERT_EQ(line->GetElementCount(), 2);  // an empty plain text and the line break
  ASSERT_TRUE(engine.InsertTextElement(E_TEXT_COMMENT));
  ASSERT_EQ(line->GetElementCount(), 2);
  EXPECT_EQ(line->GetElementAt(0)->GetTextKind(), E_TEXT_COMMENT);
  // The whole saved record is compared, so a refused insertion that changed anything written to
  // the file would show.
  const std::string before = WriteNativeText(engine);
  EXPECT_FALSE(engine.InsertTextElement(11));
  EXPECT_EQ(WriteNativeText(engine), before);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0], platform::Utf8ToCp936("未定义的文本元素类型!"));
}

TEST(InsertElements, NewTableColumnsShareTheContentWidthAndTablesDoNotNest) {
  MessageWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  const int width = content->GetWidth();
  struct Case {
    int columns;
    int expected;
  };
  // A column gets an equal share of the content width but never less than 16. With a width of 600,
  // for example, 5 columns get 120 each, 60 columns would get 10 and are raised to 16, and 75
  // columns would get 8 and are raised too.
  for (const Case& each : {Case{5, std::max(width / 5, 16)}, Case{60, std::max(width / 60, 16)},
                           Case{width / 8, 16}}) {
    SCOPED_TRACE(each.columns);
    // Each case starts from a fresh template, because an insertion leaves the caret inside the new
    // table, where the next one would be refused.
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.InsertTable(each.columns, 1, 0, "t"));
    CTableObj* table = engine.GetCurrentDocument()->GetContent()->GetLineAt(0)->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnWidth(0), each.expected);
    // Inside a cell: no second table, the message, and no page break either.
    const int lines = engine.GetCurrentDocument()->GetContent()->GetLineCount();
    window.messages.clear();
    EXPECT_FALSE(engine.InsertTable(2, 2, 0, "inner"));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], platform::Utf8ToCp936("表格不能嵌套!"));
    EXPECT_FALSE(engine.InsertRuleLine(FET_PAGEBREAK));
    EXPECT_EQ(engine.GetCurrentDocument()->GetContent()->GetLineCount(), lines);
  }
}

namespace {

// The pages of a document as (line:row-line:row) of the content.
std::string PageBounds(CDocBody* body) {
  // Pages point at line objects, which differ between two documents. Turning them into line
  // indexes makes the pages of an edited record comparable with those of a reopened one.
  std::string out;
  CSectionObj* content = body->GetContent();
  for (int p = 0; p < body->GetPageCount(); ++p) {
    const CDocPage* page = body->GetPageAt(p);
    out += std::to_string(content->IndexOfLine(page->GetStartLine())) + ":" + std::to_string(page->GetStartRow()) +
           "-" + std::to_string(content->IndexOfLine(page->GetEndLine())) + ":" + std::to_string(page->GetEndRow()) +
           " ";
  }
  return out;
}

// Remembers the last sizes the engine reported; they stay 0 until it reports some.
class SizedWindow : public CEditWndBase {
 public:
  void SetScrollSizes(int width, int height) override {
    scrollWidth = width;
    scrollHeight = height;
  }
  int scrollWidth = 0;
  int scrollHeight = 0;
};

}  // namespace

// An element or a rule inserted at the foot of a page moves what no longer fits to the next page at once: the
// pages shown are those the saved record opens with, and the view's sheet grows with a new page.
TEST(InsertElements, InsertionsAtAPageFootRepaginateAndResizeTheSheet) {
  for (const int what : {0, 1}) {
    SCOPED_TRACE(what);
    SizedWindow window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetDocMode(DOCMODE_DESIGN);
    for (int i = 0; i < 60; ++i) {
      engine.InsertText("line " + std::to_string(i) + std::string(30, 'w'));
      engine.OnKeyReturn();
    }
    CDocBody* body = engine.GetCurrentDocument();
    // The first page's last line takes elements; rules go below the last page's last line.
    CLineObj* foot = body->GetPageAt(what == 0 ? 0 : body->GetPageCount() - 1)->GetEndLine();
    engine.SetCurrentElement(foot->GetElementAt(0), foot->GetElementAt(0)->GetLength());
    const int pagesBefore = body->GetPageCount();
    for (int k = 0; k < (what == 0 ? 4 : 30); ++k) {
      if (what == 0) ASSERT_TRUE(engine.InsertTextElement(E_TEXT_FIX));
      if (what == 1) ASSERT_TRUE(engine.InsertRuleLine(FET_LINE));
    }
    CEditWndBase other;
    CEditEngine reopened(&other);
    // The reopened engine paginates from the saved text alone, so it gives the expected result for
    // the pages that the edited document updated step by step.
    ASSERT_TRUE(reopened.OpenNative(WriteNativeText(engine)));
    EXPECT_EQ(PageBounds(body), PageBounds(reopened.GetCurrentDocument()));
    if (what == 1) {
      EXPECT_GT(body->GetPageCount(), pagesBefore);
      int width = 0, height = 0;
      engine.GetTotalExtent(width, height);
      // The size last sent to the window must match the current extent; a stale one would leave
      // the new page out of the scroll range.
      EXPECT_EQ(window.scrollHeight, height);
      EXPECT_EQ(engine.GetCurrentPage(), body->GetPageCount() - 1);
    }
  }
}
