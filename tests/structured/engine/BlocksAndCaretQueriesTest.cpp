// Selecting the block around the caret, turning a selected stretch into an input prompt, and the questions
// the host asks about the caret's element and row.

#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "structured/model/PromptElements.h"
#include "structured/model/SelectElements.h"

using namespace structured;
using namespace structured::test;

namespace {

// Builds a record by hand for the block, prompt and caret tests. The constructor opens an empty
// content section, a test adds its lines, and Finish must follow before the engine is asked
// anything. AddLine leaves one element more on a line than the test lists, so the element counts
// expected below are one higher than the texts given.
class QueryRecord : public StoredRecord {
 public:
  QueryRecord() { content = body->CreateContentSection(); }
  // The layer is text: in these records a positive number such as "1" opens a block and its
  // negative, "-1", closes it.
  CFieldElement* Marker(int kind, const std::string& text, const std::string& layer) {
    CFieldElement* element = Text(kind, text);
    element->SetLayerNo(layer);
    return element;
  }
  // The order matters: the texts are filled first, each line is then laid out with the engine's
  // measuring context, and only laid out lines are cut into pages.
  void Finish() {
    FillTexts();
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    body->Paginate();
  }
  // Both indexes count from zero: the line within the content section, then the element within
  // that line.
  CFieldElement* At(int line, int element) const { return content->GetLineAt(line)->GetElementAt(element); }
  CContentSection* content;
};

// intro / [title(1)] a / b [end(-1)] / after
class BlockRecord : public QueryRecord {
 public:
  BlockRecord() {
    AddLine(content, {Text(E_TEXT_NORMAL, "intro")});
    AddLine(content, {Marker(E_TEXT_FIX, "title", "1"), Text(E_TEXT_NORMAL, "a")});
    AddLine(content, {Text(E_TEXT_NORMAL, "b"), Marker(E_TEXT_BLOCK, "end", "-1")});
    AddLine(content, {Text(E_TEXT_NORMAL, "after")});
    Finish();
  }
};

// The first two carets stand in the block's plain texts, the last two on the start and end markers
// themselves. All four must give the same selection, so a marker counts as part of its own block.
TEST(BlockSelection, TheBlockAroundTheCaretRunsFromItsStartToItsEnd) {
  struct Case {
    int line;
    int element;
  };
  for (const Case c : {Case{1, 1}, Case{2, 0}, Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.line << "," << c.element);
    BlockRecord r;
    r.engine.SetCurrentElement(r.At(c.line, c.element), 0);
    // The answer is the layer number of the block found, here 1.
    EXPECT_EQ(r.engine.SelectBlock(), 1);
    CCursorPos start, end;
    r.content->GetSelection(start, end);
    EXPECT_EQ(r.content->GetElementAtPos(start), r.At(1, 0));
    EXPECT_EQ(start.charpos, 0);
    EXPECT_EQ(r.content->GetElementAtPos(end), r.At(2, 1));
    // Offset 0 in the start marker and the full length in the end marker mean that both markers
    // are selected whole.
    EXPECT_EQ(end.charpos, r.At(2, 1)->GetLength());
  }
}

TEST(BlockSelection, AnInnerBlockEndsAtItsOwnEndAndTheOuterSkipsIt) {
  QueryRecord r;
  r.AddLine(r.content, {r.Marker(E_TEXT_FIX, "outer", "1"), r.Text(E_TEXT_NORMAL, "x")});
  r.AddLine(r.content, {r.Marker(E_TEXT_FIX, "inner", "2"), r.Text(E_TEXT_NORMAL, "y"),
                        r.Marker(E_TEXT_BLOCK, "iend", "-2")});
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "z"), r.Marker(E_TEXT_BLOCK, "oend", "-1")});
  r.Finish();
  CCursorPos start, end;
  // From "y" the nearest start is "inner" with layer 2, and the matching "-2" stands two elements
  // further on the same line.
  r.engine.SetCurrentElement(r.At(1, 1), 0);
  EXPECT_EQ(r.engine.SelectBlock(), 2);
  r.content->GetSelection(start, end);
  EXPECT_EQ(r.content->GetElementAtPos(start), r.At(1, 0));
  EXPECT_EQ(r.content->GetElementAtPos(end), r.At(1, 2));
  // From "z" the inner start is nearer than the outer one, but "-2" has already closed it. The
  // search has to pass over that pair and reach "outer", which gives layer 1.
  r.engine.SetCurrentElement(r.At(2, 0), 0);
  EXPECT_EQ(r.engine.SelectBlock(), 1);
  r.content->GetSelection(start, end);
  EXPECT_EQ(r.content->GetElementAtPos(start), r.At(0, 0));
  EXPECT_EQ(r.content->GetElementAtPos(end), r.At(2, 1));
}

TEST(BlockSelection, ATableLineWithALayerStartsTheBlockAfterIt) {
  for (const char* layer : {"1", ""}) {
    SCOPED_TRACE(layer);
    QueryRecord r;
    r.AddLine(r.content, {r.Marker(E_TEXT_FIX, "head", "1")});
    auto* tableLine = new CLineObj(r.body);
    r.content->AppendLine(tableLine);
    auto* table = new CTableObj(r.body);
    tableLine->SetTable(table);
    table->CreateGrid(2, 2, 120);
    table->SetLayerNo(layer);
    tableLine->AppendElement(new CLineBreakField());
    r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "y"), r.Marker(E_TEXT_BLOCK, "end", "-1")});
    r.Finish();
    r.engine.SetCurrentElement(r.At(2, 0), 0);
    // The answer is 1 in both runs, because the title and the table carry the same layer. Only the
    // start of the selection tells which of them opened the block.
    EXPECT_EQ(r.engine.SelectBlock(), 1);
    CCursorPos start, end;
    r.content->GetSelection(start, end);
    // With a layer the table starts the block; without one it is stepped over up to the title.
    EXPECT_EQ(r.content->GetElementAtPos(start), *layer != '\0' ? r.At(2, 0) : r.At(0, 0));
    EXPECT_EQ(r.content->GetElementAtPos(end), r.At(2, 1));
  }
}

TEST(BlockSelection, WithoutMarkersTheWholeSectionIsSelectedAtLevelZero) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "one")});
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "two")});
  r.Finish();
  r.engine.SetCurrentElement(r.At(1, 0), 1);
  EXPECT_EQ(r.engine.SelectBlock(), 0);
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(r.content->GetElementAtPos(start), r.At(0, 0));
  EXPECT_EQ(r.content->GetElementAtPos(end), r.At(1, 0));
  // The selection ends after the three characters of "two", in the text element and not in the
  // element that closes the line.
  EXPECT_EQ(end.charpos, 3);
}

TEST(SelectionToPrompt, TheSelectedMiddleBecomesAPromptBetweenTheRest) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "abcdef")});
  r.Finish();
  r.engine.SetCurrentElement(r.At(0, 0), 4);
  // The selection is given backwards, from offset 4 to offset 2. It must split the text as a
  // forward one does: "ab", "cd", "ef". The fourth argument is the element and the fifth the
  // character offset.
  r.content->SetSelection(CCursorPos(0, -1, 0, 0, 4, -1), CCursorPos(0, -1, 0, 0, 2, -1));
  ASSERT_TRUE(r.engine.ConvertSelectionToPrompt());
  CLineObj* line = r.content->GetLineAt(0);
  // Three pieces and the element that ends the line.
  ASSERT_EQ(line->GetElementCount(), 4);
  EXPECT_EQ(r.At(0, 0)->GetText(), "ab");
  auto* prompt = dynamic_cast<CCommentElement*>(r.At(0, 1));
  ASSERT_NE(prompt, nullptr);
  // The prompt keeps the bare text; the braces are added only for display.
  EXPECT_EQ(prompt->prompt, "cd");
  EXPECT_EQ(prompt->Display(), "{cd}");
  EXPECT_EQ(r.At(0, 2)->GetText(), "ef");
  EXPECT_EQ(r.engine.GetCurrentElement(), prompt);
  // The caret ends up behind the whole prompt, closing brace included.
  EXPECT_EQ(r.engine.GetCaretCharPos(), prompt->GetLength());
  EXPECT_TRUE(r.engine.CanUndo());
}

TEST(SelectionToPrompt, OneUndoStepGivesTheTextBack) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "abcdef")});
  r.Finish();
  r.engine.SetCurrentElement(r.At(0, 0), 4);
  r.content->SetSelection(CCursorPos(0, -1, 0, 0, 2, -1), CCursorPos(0, -1, 0, 0, 4, -1));
  ASSERT_TRUE(r.engine.ConvertSelectionToPrompt());
  // The split and the new prompt must go back with this single call.
  r.engine.Undo();
  std::string text;
  CLineObj* line = r.content->GetLineAt(0);
  // The pieces are joined before comparing, so the test does not depend on whether undo also
  // merges the split text into one element.
  for (int i = 0; i < line->GetElementCount(); ++i) {
    EXPECT_NE(line->GetElementAt(i)->GetTextKind(), E_TEXT_COMMENT);
    text += line->GetElementAt(i)->GetText();
  }
  EXPECT_EQ(text, "abcdef");
}

TEST(SelectionToPrompt, AWhollySelectedElementIsReplacedWithoutSplitting) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "abc")});
  r.Finish();
  r.engine.SetCurrentElement(r.At(0, 0), 3);
  r.content->SetSelection(CCursorPos(0, -1, 0, 0, 0, -1), CCursorPos(0, -1, 0, 0, 3, -1));
  ASSERT_TRUE(r.engine.ConvertSelectionToPrompt());
  // Offsets 0 to 3 cover all of "abc", so no empty text may be left before or after the prompt:
  // the line holds just the prompt and its end.
  ASSERT_EQ(r.content->GetLineAt(0)->GetElementCount(), 2);
  EXPECT_EQ(r.At(0, 0)->GetTextKind(), E_TEXT_COMMENT);
  EXPECT_EQ(static_cast<CCommentElement*>(r.At(0, 0))->prompt, "abc");
}

TEST(SelectionToPrompt, OnlyAStretchInsideOneNormalTextIsConverted) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "abc"), r.Text(E_TEXT_NORMAL, "def")});
  r.AddLine(r.content, {r.Text(E_TEXT_SINGLE, "x")});
  r.Finish();
  r.engine.SetCurrentElement(r.At(0, 0), 1);
  EXPECT_FALSE(r.engine.ConvertSelectionToPrompt());  // nothing selected
  r.content->SetSelection(CCursorPos(0, -1, 0, 0, 1, -1), CCursorPos(0, -1, 0, 1, 2, -1));
  EXPECT_FALSE(r.engine.ConvertSelectionToPrompt());  // two elements
  r.engine.SetCurrentElement(r.At(1, 0), 0);
  r.content->SetSelection(CCursorPos(1, -1, 1, 0, 0, -1), CCursorPos(1, -1, 1, 0, 1, -1));
  EXPECT_FALSE(r.engine.ConvertSelectionToPrompt());  // not a normal text
  EXPECT_EQ(r.content->GetLineAt(0)->GetElementCount(), 3);
  EXPECT_EQ(r.content->GetLineAt(1)->GetElementCount(), 2);
}

TEST(CaretQueries, KeywordRangesPromptsAndFireEvenAreReadFromTheCurrentElement) {
  QueryRecord r;
  r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x\\keyword1 ab\\keyword0 y"), r.Text(E_TEXT_NORMAL, "plain")});
  // A prompt counts as unfilled while its text carries the mark words. "done" has none, and the
  // last element has them but is a normal text, so both answer false.
  r.AddLine(r.content, {r.Text(E_TEXT_COMMENT, "\\mark1 fill\\mark0 "), r.Text(E_TEXT_COMMENT, "done"),
                        r.Text(E_TEXT_NORMAL, "\\mark1 m\\mark0 ")});
  auto* choice = static_cast<CChoiceElement*>(r.Text(E_TEXT_SINGLE, "c"));
  auto* quiet = r.Text(E_TEXT_SINGLE, "d");
  r.AddLine(r.content, {choice, quiet});
  r.Finish();
  // Only the first choice gets the flag; the second shows that the answer is false when it is left
  // alone.
  choice->fireEven = 1;
  struct Case {
    int line, element;
    bool keyword, unfilled, fireEven;
  };
  for (const Case c : {Case{0, 0, true, false, false}, Case{0, 1, false, false, false},
                       Case{1, 0, false, true, false}, Case{1, 1, false, false, false},
                       Case{1, 2, false, false, false}, Case{2, 0, false, false, true},
                       Case{2, 1, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.line << "," << c.element);
    // The caret is at offset 0, before the "x" and so outside the keyword words. The true answer
    // expected for the first case therefore concerns the whole element, not the caret's place in
    // it.
    r.engine.SetCurrentElement(r.At(c.line, c.element), 0);
    EXPECT_EQ(r.engine.HasKeywordRange(), c.keyword);
    EXPECT_EQ(r.engine.IsPromptUnfilled(), c.unfilled);
    EXPECT_EQ(r.engine.GetCurrentFireEven(), c.fireEven);
  }
}

// Each short text is a line of its own, so only a caret in "three" is on the last row. The answer
// depends on the pages Finish made.
TEST(CaretQueries, TheLastRowOfTheLastPageIsTheLastLinesLastRow) {
  QueryRecord r;
  for (const char* text : {"one", "two", "three"}) r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, text)});
  r.Finish();
  ASSERT_GE(r.body->GetPageCount(), 1);
  r.engine.SetCurrentElement(r.At(2, 0), 1);
  EXPECT_TRUE(r.engine.IsCaretOnPageLastRow());
  r.engine.SetCurrentElement(r.At(1, 0), 1);
  EXPECT_FALSE(r.engine.IsCaretOnPageLastRow());
  r.engine.SetCurrentElement(r.At(0, 0), 0);
  EXPECT_FALSE(r.engine.IsCaretOnPageLastRow());
}

}  // namespace
