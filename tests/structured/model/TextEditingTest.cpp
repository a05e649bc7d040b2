/*
 * Checks the editing of text elements whose stored text mixes characters with control words such
 * as "\revisal+3 " or "\script1 ", where the closing blank belongs to the word. Each test builds a
 * Record, adds the revisions and elements it needs, edits, and then compares the stored text, the
 * caret or the undo records. Caret positions count the bytes of the visible characters and pass
 * over control words, so a double-byte character counts as two. Ranges include their start and
 * exclude their end.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kZhong = "\xD6\xD0";  // 中

// One edit of a text element under the revision rules.
struct EditCase {
  // Becomes part of the test's name, so it must still differ from the others once its blanks are
  // replaced by "_".
  const char* name;
  std::string source;         // the element's stored text before
  int currentLevel;           // authorization of the current revision 7 (0: no revision current)
  int pos;                    // caret
  // Counts characters while pos counts bytes: -1 at position 3 behind a double-byte character
  // leads to position 1.
  int count;                  // characters to delete (+ forward, - backward)
  // 1 if text was cut or marked, 0 if nothing changed. The caret can move even on 0, as when a
  // refused backspace steps from 2 to 1.
  int expectedResult;
  std::string expectedSource;
  int expectedPos;
};

}  // namespace

class DeleteCases : public ::testing::TestWithParam<EditCase> {};

// Revisions 3 and 2 exist in every case, so that the words in the stored texts refer to known
// authorizations. Only revision 7 is ever current; without it text is cut instead of marked.
TEST_P(DeleteCases, FollowTheRevisionRules) {
  const EditCase& c = GetParam();
  Record record;
  record.AddRevision(3, 3, false);  // text inserted at authorization 3
  record.AddRevision(2, 2, false);  // text inserted at authorization 2
  if (c.currentLevel > 0) record.AddRevision(7, c.currentLevel, true);
  CTextElement* text = record.AddText(c.source);
  // DeleteText moves the caret through its argument, and the parameter is constant, so it gets a
  // copy.
  int pos = c.pos;
  EXPECT_EQ(text->DeleteText(pos, c.count, true), c.expectedResult);
  EXPECT_EQ(text->Source(), c.expectedSource);
  EXPECT_EQ(pos, c.expectedPos);
}

// With revision 7 at level 2, plain text is marked and the caret passes over it, text inserted at
// level 3 is refused, and text inserted at level 2 is really cut. Text already marked as deleted
// is left alone. The first or last character of a keyword cannot go alone, but an inner one can,
// and so can the whole keyword together with its words.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteCases,
    ::testing::Values(
        EditCase{"plain cut", "abc", 0, 1, 1, 1, "ac", 1},
        EditCase{"backspace double byte", "a" + kZhong, 0, 3, -1, 1, "a", 1},
        EditCase{"delete at end", "ab", 0, 2, 1, 0, "ab", 2},
        EditCase{"marked by a higher level", "ab", 2, 1, 1, 1, "a\\revisal-7 b\\revisal0 ", 2},
        EditCase{"refused on a higher level's text", "\\revisal+3 ab\\revisal0 ", 2, 1, 1, 0,
                 "\\revisal+3 ab\\revisal0 ", 1},
        EditCase{"backspace refused moves back", "\\revisal+3 ab\\revisal0 ", 2, 2, -1, 0,
                 "\\revisal+3 ab\\revisal0 ", 1},
        EditCase{"cut on the same level", "\\revisal+2 ab\\revisal0 ", 2, 1, 1, 1, "\\revisal+2 a\\revisal0 ", 1},
        EditCase{"already deleted", "a\\revisal-2 b\\revisal0 ", 3, 1, 1, 0, "a\\revisal-2 b\\revisal0 ", 1},
        EditCase{"script word inside", "a\\script1 b\\script0 c", 0, 0, 3, 0, "a\\script1 b\\script0 c", 0},
        EditCase{"keyword start alone", "\\keyword1 abc\\keyword0 ", 0, 0, 1, 0, "\\keyword1 abc\\keyword0 ", 0},
        EditCase{"keyword end alone", "\\keyword1 abc\\keyword0 ", 0, 2, 1, 0, "\\keyword1 abc\\keyword0 ", 2},
        EditCase{"keyword inside", "\\keyword1 abc\\keyword0 ", 0, 1, 1, 1, "\\keyword1 ac\\keyword0 ", 1},
        EditCase{"keyword whole", "x\\keyword1 abc\\keyword0 y", 2, 1, 3, 1, "xy", 1},
        EditCase{"style kept after a cut", "a\\script1 bc\\script0 d", 0, 1, 1, 1, "a\\script1 c\\script0 d", 1}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores. The cast is needed because
      // isalnum is undefined for negative char values.
      for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The second insert joins the record of the first, so one record holds "cd", with the caret before
// the first character (2) and behind the last (4).
TEST(TextEditing, TypingExtendsOneInsertSpan) {
  Record record;
  CTextElement* text = record.AddText("ab");
  record.engine.StartUserAction();
  int pos = 2;
  ASSERT_EQ(text->InsertText("c", pos, true, false), 1);
  ASSERT_EQ(text->InsertText("d", pos, true, false), 1);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(text->GetText(), "abcd");
  // Must stop the test on failure, since the next line takes the first record and casts it without
  // a check.
  ASSERT_EQ(record.Undo().GetCount(), 1);
  auto* span = static_cast<CUndoSpanAction*>(record.Undo().GetAt(0));
  EXPECT_EQ(span->GetKind(), CE_ACTION_InsertSpan);
  EXPECT_EQ(span->GetStepStart(), 1);
  EXPECT_EQ(span->GetText(), "cd");
  EXPECT_EQ(span->GetPrevPos(), CCursorPos(0, -1, 0, 0, 2, 2));
  EXPECT_EQ(span->GetCurPos(), CCursorPos(0, -1, 0, 0, 4, 4));
}

// One backspace takes both bytes, so no half character stays behind.
TEST(TextEditing, TypedDoubleByteMovesTheCaretByTwo) {
  Record record;
  CTextElement* text = record.AddText("a");
  int pos = 1;
  text->InsertText(kZhong, pos, true, false);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(text->DeleteText(pos, -1, true), 1);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(text->GetText(), "a");
}

// Refused edits return 0 and leave no undo record. The last insert, with the two flags turned
// round, gets through on the hyperlink and records nothing either.
TEST(TextEditing, SelectOnlyAndHyperlinksRefuse) {
  Record record;
  CTextElement* text = record.AddText("ab");
  text->selectOnly = 1;
  int pos = 1;
  EXPECT_EQ(text->InsertText("x", pos, true, false), 0);
  EXPECT_EQ(text->DeleteText(pos, 1, true), 0);
  CTextElement* link = record.AddText("{l}", E_TEXT_HYPERLINK);
  EXPECT_EQ(link->InsertText("x", pos, true, false), 0);
  EXPECT_EQ(link->InsertText("x", pos, false, true), 1);
  EXPECT_EQ(record.Undo().GetCount(), 0);
}

// With a revision current, the selected "b" is marked instead of removed. "X" must go behind the
// closing word, or it would itself count as deleted.
TEST(TextEditing, TypingOverAMarkedSelectionGoesBehindIt) {
  Record record;
  record.AddRevision(7, 2, true);
  CTextElement* text = record.AddText("abc");
  text->SetSelRange(1, 2);
  int pos = 1;
  ASSERT_EQ(text->InsertText("X", pos, true, false), 1);
  EXPECT_EQ(text->Source(), "a\\revisal-7 b\\revisal0 Xc");
}

TEST(TextEditing, MarkingTheSameRangeTwiceChangesNothing) {
  Record record;
  record.AddRevision(5, 1, true);
  CTextElement* text = record.AddText("abc");
  EXPECT_TRUE(text->MarkRevisalDeleted(1, 2));
  EXPECT_EQ(text->Source(), "a\\revisal-5 b\\revisal0 c");
  // The second call returns false because the range already carries this mark; no nested or
  // repeated words are written.
  EXPECT_FALSE(text->MarkRevisalDeleted(1, 2));
  EXPECT_EQ(text->Source(), "a\\revisal-5 b\\revisal0 c");
}

// A revision word replaces the one before it, so "+3-5" has to name the insertion again along with
// the deletion. Behind the marked "a" the stretch goes on with "+3", not with "\revisal0 ", or
// "bc" would lose its insertion.
TEST(TextEditing, MarkingInsertedTextKeepsItsInsertion) {
  Record record;
  record.AddRevision(3, 1, false);
  record.AddRevision(5, 2, true);
  CTextElement* text = record.AddText("\\revisal+3 abc\\revisal0 ");
  EXPECT_TRUE(text->MarkRevisalDeleted(0, 1));
  EXPECT_EQ(text->Source(), "\\revisal+3-5 a\\revisal+3 bc\\revisal0 ");
}

TEST(TextEditing, MarkingInsertedTextByTheCurrentRevision) {
  Record record;
  record.AddRevision(5, 2, true);
  CTextElement* text = record.AddText("abcd");
  EXPECT_TRUE(text->MarkInserted(1, 3));
  EXPECT_EQ(text->Source(), "a\\revisal+5 bc\\revisal0 d");
  EXPECT_FALSE(text->MarkInserted(1, 3));
}

// Of two words at one place, the first covers no characters and is dropped. A word equal to the
// one already in force changes nothing, so the repeated one goes.
TEST(TextEditing, NormalizeKeepsTheSecondOfTwoWordsAtOnePlaceAndTheFirstOfTwoEqual) {
  Record record;
  CTextElement* atOnePlace = record.AddText("a\\revisal+1 \\revisal+2 b\\revisal0 ");
  EXPECT_TRUE(atOnePlace->NormalizeRevisions());
  EXPECT_EQ(atOnePlace->Source(), "a\\revisal+2 b\\revisal0 ");
  CTextElement* repeated = record.AddText("\\revisal+2 a\\revisal+2 b\\revisal0 ");
  EXPECT_TRUE(repeated->NormalizeRevisions());
  EXPECT_EQ(repeated->Source(), "\\revisal+2 ab\\revisal0 ");
}

TEST(TextEditing, SplittingMovesTheTail) {
  Record record;
  CTextElement* text = record.AddText("abc");
  int script = -1, color = -1;
  // The tail is a new element that belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CFieldElement> tail(text->SplitAt(1, script, color));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(text->Source(), "a");
  EXPECT_EQ(tail->GetText(), "bc");
  EXPECT_EQ(tail->GetTextKind(), E_TEXT_NORMAL);
  ASSERT_EQ(record.Undo().GetCount(), 1);
  EXPECT_EQ(record.Undo().GetAt(0)->GetKind(), CE_ACTION_DeleteSpan);
  EXPECT_EQ(record.Undo().GetAt(0)->GetPrevPos(), CCursorPos(0, -1, 0, 0, 1, 1));
  // A split at the start, or at the end of the text now one character long, gives null, so no
  // empty element arises.
  EXPECT_EQ(text->SplitAt(0, script, color), nullptr);
  EXPECT_EQ(text->SplitAt(1, script, color), nullptr);
}

TEST(TextEditing, SplittingARevisionStretchClosesAndReopensIt) {
  Record record;
  CTextElement* text = record.AddText("\\revisal+3 abc\\revisal0 ");
  int script = 0, color = 0;
  std::unique_ptr<CFieldElement> tail(text->SplitAt(1, script, color));
  auto* tailText = static_cast<CTextElement*>(tail.get());
  EXPECT_EQ(text->Source(), "\\revisal+3 a\\revisal0 ");
  EXPECT_EQ(tailText->Source(), "\\revisal+3 bc\\revisal0 ");
  // The first record takes "bc" and the old closing word away, the second adds a new closing word
  // to the part that stays. Taken back in reverse, the added word goes first and the tail then
  // returns to its place.
  ASSERT_EQ(record.Undo().GetCount(), 2);
  EXPECT_EQ(static_cast<CUndoSpanAction*>(record.Undo().GetAt(0))->GetText(), "bc\\revisal0 ");
  EXPECT_EQ(static_cast<CUndoSpanAction*>(record.Undo().GetAt(1))->GetText(), "\\revisal0 ");
  EXPECT_EQ(record.Undo().GetAt(1)->GetKind(), CE_ACTION_InsertSpan);
}

TEST(TextEditing, StylingASelectionTwiceGivesTheSameText) {
  Record record;
  CTextElement* text = record.AddText("abcd");
  text->SetSelRange(1, 3);
  text->ApplyStyleToSelection(RUN_SCRIPT, 1);
  EXPECT_EQ(text->Source(), "a\\script1 bc\\script0 d");
  const int actions = record.Undo().GetCount();
  text->ApplyStyleToSelection(RUN_SCRIPT, 1);
  EXPECT_EQ(text->Source(), "a\\script1 bc\\script0 d");
  // The second run records four more actions although the text ends up the same, so an unchanged
  // text does not mean an unchanged undo list.
  EXPECT_EQ(record.Undo().GetCount(), actions + 4);
}

// The selection covers the braces too, at 0 and 2, yet the colour words are put inside them,
// around "v" alone.
TEST(TextEditing, WholeSelectedBracedElementStylesOnlyItsValue) {
  Record record;
  CTextElement* single = record.AddText("{v}", E_TEXT_SINGLE);
  single->SetSelRange(0, 3);
  single->ApplyStyleToSelection(RUN_TEXTCOLOR, 255);
  EXPECT_EQ(single->Source(), "{\\textcolor255 v\\textcolor0 }");
}

TEST(TextEditing, ClearMarksKeepsTheCharactersAndRecordsNothing) {
  Record record;
  CTextElement* text = record.AddText("\\keyword1 ab\\keyword0 c\\mark1 d\\mark0 ");
  text->ClearMarks(nullptr);
  EXPECT_EQ(text->Source(), "abcd");
  EXPECT_EQ(record.Undo().GetCount(), 0);
}

// Only the revision words go; "c", which they enclosed, stays. The copy of a comment element is a
// normal text, but it keeps the colour.
TEST(TextEditing, CloneDropsRevisionWordsAndKeepsTheText) {
  Record record;
  CTextElement* text = record.AddText("a&b\\revisal+2 c\\revisal0 ", E_TEXT_COMMENT);
  text->color = 255;
  CFieldElement* copy = nullptr;
  ASSERT_TRUE(text->Clone(copy));
  std::unique_ptr<CFieldElement> owned(copy);
  EXPECT_EQ(static_cast<CTextElement*>(copy)->Source(), "a&bc");
  EXPECT_EQ(copy->GetTextKind(), E_TEXT_NORMAL);
  EXPECT_EQ(copy->color, 255u);
  // The pointer still holds the first copy, and Clone refuses a target that is already set.
  EXPECT_FALSE(text->Clone(copy));
}

// Deleting records text, properties, object; inserting records them the other way round. As undo
// runs backwards, a deleted object is created again before its properties and text are put into
// it.
TEST(TextEditing, WholeElementRecordsInTheirOrder) {
  Record record;
  CTextElement* text = record.AddText("ab");
  text->RecordUndo(true, false);
  EXPECT_EQ(record.UndoKinds(),
            (std::vector<int>{CE_ACTION_DeleteSpan, CE_ACTION_ChangeProps, CE_ACTION_DeleteObject}));
  record.Undo().Clear();
  text->RecordUndo(false, false);
  EXPECT_EQ(record.UndoKinds(),
            (std::vector<int>{CE_ACTION_InsertObject, CE_ACTION_ChangeProps, CE_ACTION_InsertSpan}));
}

// Plain text may go whole only while no revision is current, since otherwise it has to be marked.
// Text that the current revision itself inserted may still go whole.
TEST(TextEditing, CanDeleteWholeDependsOnTheCurrentRevision) {
  Record record;
  CTextElement* text = record.AddText("ab");
  EXPECT_TRUE(text->CanDeleteWhole());
  record.AddRevision(7, 1, true);
  EXPECT_FALSE(text->CanDeleteWhole());
  CTextElement* inserted = record.AddText("\\revisal+7 ab\\revisal0 ");
  EXPECT_TRUE(inserted->CanDeleteWhole());
}

// "x\xD6" ends in half a character: only "x" is inserted and the caret moves by one. A lone lead
// byte leaves nothing to insert, so the result is 0.
TEST(TextEditing, ALeadByteCutOffAtTheEndOfInsertedTextIsDropped) {
  Record record;
  CTextElement* text = record.AddText("ab");
  int pos = 1;
  ASSERT_EQ(text->InsertText("x\xD6", pos, true, false), 1);
  EXPECT_EQ(text->Source(), "axb");
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(text->InsertText("\xD6", pos, true, false), 0);
}

// Compares the written line before removal, after undo, after redo and after a second undo, for
// two kinds of title with different layer numbers.
TEST(TextEditing, ATitleRemovedAndBroughtBackByUndoKeepsItsLayerNumber) {
  Record record;
  struct Title {
    int kind;
    const char* layer;
  };
  for (const Title& title : {Title{E_TEXT_FIX, "2"}, Title{E_TEXT_BLOCK, "-1"}}) {
    SCOPED_TRACE(title.kind);
    CFieldElement* element = CreateFieldElement(FET_TEXT, title.kind);
    CLineObj* line = record.AddLine({element, new CTextElement()});
    element->ReadAttrs({{"name", "T"}, {"layer-no", title.layer}});
    int at = 0;
    element->InsertText("title", at, false, true);
    const std::string before = record.Write(*line, OUTPUT_NATIVE);
    // Without this check the later comparisons would also hold if the layer number were missing
    // both before and after.
    ASSERT_NE(before.find(std::string("layer-no=\"") + title.layer + "\""), std::string::npos) << before;
    record.engine.StartUserAction();
    line->RemoveElement(element, true, true);
    const std::string removed = record.Write(*line, OUTPUT_NATIVE);
    record.engine.Undo();
    EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), before);
    // Asks the line for the element again, because the old pointer need not be valid after the
    // removal.
    EXPECT_EQ(line->GetElementAt(0)->GetLayerNo(), title.layer);
    record.engine.Redo();
    EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), removed);
    // The second undo shows that the layer number also survives a redo in between.
    record.engine.Undo();
    EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), before);
  }
}
