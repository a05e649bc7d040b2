/*
 * Exercises editing on a laid-out text object: insertion, caret movement, deletion, selection,
 * search, clipboard, mouse dragging and a drop-down list. The tests mostly fill the object, place
 * the caret or a selection, perform an edit, then compare the row texts and positions. A position
 * is row, run within the row and offset within the run, and the offset grows by 2 for a Latin
 * letter, a Chinese character or a paragraph mark alike. Low-level inserts and deletions need a
 * Relayout before the rows read as finished lines, while typed and pasted text is compared at
 * once.
 */
#include <gtest/gtest.h>

#include "editor/model/ControlOptions.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/text/KeyState.h"
#include "editor/text/PopupMenus.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;
using test::Utf8;

std::vector<std::string> RunTexts(const CTextRow* row) {
  std::vector<std::string> texts;
  for (const CSentence* run : row->Runs()) texts.push_back(Utf8(run->Text()));
  return texts;
}

// An active free-standing text object ten characters wide, inside a document with a view.
class TextEdit : public ::testing::Test, public test::DocumentFixture {
 protected:
  // Old rows go first, so a test can call this repeatedly. The caret ends at the start of the
  // text, so a test that types at the end must move it there itself.
  void Set(std::string_view utf8) {
    obj.RemoveAllRows();
    obj.AppendText(&view, Ansi(utf8), nullptr, nullptr);
    obj.Relayout(&view, 0, false);
    obj.SetActive(&view, true);
    obj.SetCaretPos(0, 0, 0);
  }
  // The document comes from the base fixture, so it is built before this object and destroyed
  // after it.
  CTextObj obj{&doc, 0, 0, 400, 2000, nullptr};
};

TEST_F(TextEdit, InsertingCellsBuildsRunsOfOneKind) {
  Set("甲");
  // The insert leaves its cells in a fragment row behind row 0, with a new run wherever Latin and
  // Chinese characters meet. Relayout then joins the fragment to 甲, as no paragraph mark separates
  // them.
  obj.InsertCells(&view, obj.GetEndPos(), Cells("ab中c"), nullptr, nullptr);
  ASSERT_EQ(obj.GetRowCount(), 2);
  EXPECT_EQ(RunTexts(obj.GetRow(1)), (std::vector<std::string>{"ab", "中", "c"}));
  obj.Relayout(&view, 0, false);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲ab中c"}));

  // With no row to continue, InsertText has to create the first one, which gets a first-line
  // indent of 2.
  CTextObj empty(&doc, 0, 0, 400, 2000, nullptr);
  empty.SetActive(&view, true);
  empty.InsertText(&view, Cells("ab中c"), 1, 0);
  ASSERT_EQ(empty.GetRowCount(), 1);
  EXPECT_EQ(RunTexts(empty.GetRow(0)), (std::vector<std::string>{"ab", "中", "c"}));
  EXPECT_EQ(empty.GetRow(0)->GetFirstLineIndent(), 2);
}

TEST_F(TextEdit, ParagraphMarksStartFragmentRows) {
  Set("甲");
  obj.InsertCells(&view, obj.GetEndPos(), Cells("x\ry"), nullptr, nullptr);
  ASSERT_EQ(obj.GetRowCount(), 3);
  EXPECT_EQ(RunTexts(obj.GetRow(1)), (std::vector<std::string>{"x"}));
  // A paragraph mark is stored at the front of the row it opens, not at the end of the row it
  // closes. Caret and deletion offsets in such a row therefore count the mark first.
  EXPECT_EQ(RunTexts(obj.GetRow(2)), (std::vector<std::string>{"\ry"}));
}

TEST_F(TextEdit, InputRules) {
  // CR LF and a lone LF both become one paragraph mark, a tab becomes four spaces, and the control
  // character is dropped.
  EXPECT_EQ(CTextObj::InputToCells("a\r\nb"), Cells("a\rb"));
  EXPECT_EQ(CTextObj::InputToCells("a\nb"), Cells("a\rb"));
  EXPECT_EQ(CTextObj::InputToCells("a\tb"), Cells("a    b"));
  EXPECT_EQ(CTextObj::InputToCells(Ansi("甲\x01乙")), Cells("甲乙"));
  Set("");
  obj.SetWholeText(&view, "one\r\ntwo\nthree");
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"one", "¶two", "¶three"}));
}

TEST_F(TextEdit, CaretMovesAcrossRowsAndMarks) {
  // Twelve characters wrap after the tenth. At the 37 units per character used by the mouse tests,
  // ten take 370 of the 400 available and eleven would need 407.
  Set("一二三四五六七八九十甲乙\r丙");
  ASSERT_EQ(RowTexts(obj), (std::vector<std::string>{"一二三四五六七八九十", "甲乙", "¶丙"}));
  ASSERT_TRUE(obj.SetCaretPos(1, 0, 0));
  obj.MoveCaretLeft(&view);
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 20));  // the same offset, at the end of the row above
  obj.MoveCaretLeft(&view);
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 18));
  ASSERT_TRUE(obj.SetCaretPos(1, 0, 4));
  obj.MoveCaretRight(&view);
  // Offset 0, in front of the mark, is skipped: moving right from the row above and pressing Home
  // both stop at 2. The end is 4, 2 for the mark and 2 for 丙.
  EXPECT_EQ(obj.GetCaret(), TextPos(2, 0, 2));  // behind the mark
  obj.MoveCaretHome(&view);
  EXPECT_EQ(obj.GetCaret(), TextPos(2, 0, 2));
  obj.MoveCaretEnd(&view);
  EXPECT_EQ(obj.GetCaret(), TextPos(2, 0, 4));
  obj.MoveCaretUp(&view);
  EXPECT_EQ(obj.GetCaret().row, 1);
  obj.MoveCaretUp(&view);
  EXPECT_EQ(obj.GetCaret().row, 0);
  obj.MoveCaretToTextEnd(&view);
  EXPECT_EQ(obj.GetCaret(), obj.GetEndPos());
  EXPECT_TRUE(obj.IsCaretAtTextEnd());
  obj.MoveCaretToTextStart(&view);
  EXPECT_TRUE(obj.IsCaretAtTextStart());
}

TEST_F(TextEdit, TypingBackspaceAndDelete) {
  Set("甲乙");
  ASSERT_TRUE(obj.SetCaretPos(0, 0, 2));
  obj.InsertText(&view, Cells("丙"), 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲丙乙"}));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 4));
  // The count covers the whole test so far, so filling the object in Set records no undo step.
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 1);
  // Key codes here are 8 for Backspace, 46 for Delete and 13 for Enter. Backspace right behind a
  // mark removes the mark and joins the paragraphs again.
  obj.OnKeyDown(&view, 8, 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲乙"}));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 2));
  obj.OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲"}));
  obj.OnKeyDown(&view, 13, 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲", "¶"}));
  EXPECT_EQ(obj.GetCaret(), TextPos(1, 0, 2));
  obj.OnKeyDown(&view, 8, 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲"}));
  ASSERT_TRUE(obj.SetCaretPos(0, 0, 0));
  obj.OnKeyDown(&view, 8, 1, 0);  // nothing before the first character of a text frame
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲"}));
}

TEST_F(TextEdit, OverwriteReplacesTheFollowingCharacters) {
  Set("甲乙丙");
  ASSERT_TRUE(obj.SetCaretPos(0, 0, 2));
  CTextObj::SetOvertype(true);
  obj.InsertText(&view, Cells("子"), 1, 0);
  // Overtype is a static setting shared by all text objects, so it is switched off before the
  // checks and cannot leak into later tests.
  CTextObj::SetOvertype(false);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲子丙"}));
}

TEST_F(TextEdit, TypingInARevisedDocumentMarksBodyTextOnly) {
  doc.SetEmendState(1);
  CTextObj* body = Body(0);
  body->InsertText(&view, Cells("甲"), 1, 0);
  ASSERT_EQ(body->GetRowCount(), 1);
  body->SetCaretPos(body->GetEndPos());
  body->InsertText(&view, Cells("乙"), 1, 0);
  const CSentence* run = body->GetRow(0)->GetLastSentence();
  // The null check must be fatal because the next line dereferences the pointer.
  ASSERT_NE(run->Attrib().EmendInfo, nullptr);
  EXPECT_EQ(run->Attrib().EmendInfo->GetLastEmend()->m_mark, CEmend::kInserted);
  Set("甲");
  obj.SetCaretPos(obj.GetEndPos());
  obj.InsertText(&view, Cells("乙"), 1, 0);
  EXPECT_EQ(obj.GetRow(0)->GetLastSentence()->Attrib().EmendInfo, nullptr);
}

TEST_F(TextEdit, DeletingRangesCollectsTheRemovedText) {
  Set("一二三四五六七八九十甲乙\r\r丙丁");
  ASSERT_EQ(RowTexts(obj), (std::vector<std::string>{"一二三四五六七八九十", "甲乙", "¶", "¶丙丁"}));
  TextRowArray removed;
  // Offset 16 lies behind eight characters, so 九十 goes from row 0. Offset 4 in row 3 covers the
  // mark and 丙, so only 丁 stays there.
  obj.DeleteRange(&view, TextPos(0, 0, 16), TextPos(3, 0, 4), &removed);
  ASSERT_EQ(removed.size(), 4u);
  EXPECT_EQ(Utf8(removed[0]->GetRowText(0)), "九十");
  EXPECT_EQ(Utf8(removed[1]->GetRowText(0)), "甲乙");
  EXPECT_EQ(Utf8(removed[2]->GetRowText(0)), "\r");
  EXPECT_EQ(removed[2]->m_removedFlag, 1);
  EXPECT_EQ(Utf8(removed[3]->GetRowText(0)), "\r丙");
  // The removed rows belong to the caller, which must free them.
  DeleteRowArray(removed);
  // Both marks are gone, so 丁 now continues the first paragraph; nine characters fit on one row.
  obj.Relayout(&view, 0, false);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"一二三四五六七八丁"}));
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(TextEdit, SelectionTextAndReplacement) {
  Set("甲乙丙丁");
  obj.SelectAllText(&view);
  EXPECT_EQ(platform::Cp936ToUtf8(obj.GetText()), "甲乙丙丁");
  obj.SetSelAnchor(TextPos(0, 0, 2));
  obj.SetCaretPos(0, 0, 6);
  EXPECT_EQ(platform::Cp936ToUtf8(obj.GetText()), "乙丙");
  // Typing over a selection replaces offsets 2 to 6 and clears it.
  obj.InsertText(&view, Cells("子"), 1, 0);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲子丁"}));
  EXPECT_FALSE(obj.HasTextSel());
}

TEST_F(TextEdit, FindCountAndReplace) {
  Set("xabc");
  EXPECT_TRUE(obj.FindText(&view, "ABC", false, false));
  // The search ignores case here and selects the match: x fills offsets 0 to 2, and abc runs from
  // 2 to 8.
  EXPECT_EQ(obj.GetSelAnchor(), TextPos(0, 0, 2));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 8));
  EXPECT_FALSE(obj.FindText(&view, "ABC", true, false));
  Set("abab");
  EXPECT_EQ(obj.CountText(&view, "ab", 1), 2);
  CTextObj wide(&doc, 0, 0, 4000, 4000, nullptr);
  wide.AppendText(&view, std::string(150, 'a'), nullptr, nullptr);
  wide.Relayout(&view, 0, false);
  EXPECT_TRUE(wide.ReplaceText(&view, "a", "aa", true));
  // One call makes 100 replacements, each adding one letter: 150 + 100 = 250, with 50 letters left
  // as they were.
  EXPECT_EQ(wide.GetPlainText(), std::string(250, 'a'));
  EXPECT_FALSE(wide.ReplaceText(&view, "b", "c", true));
}

TEST_F(TextEdit, CopyAndPasteKeepTheEditorsAttributes) {
  Set("甲乙丙");
  obj.GetRow(0)->GetFirstSentence()->MutableAttrib().Weight = 700;
  obj.SetSelAnchor(TextPos(0, 0, 0));
  obj.SetCaretPos(0, 0, 4);
  // Emptying the clipboard first ensures that what is read back comes from CopyText.
  ASSERT_TRUE(EmptyClipboard());
  obj.CopyText(&view);
  std::string plain;
  ASSERT_TRUE(GetClipboardText(plain));
  EXPECT_EQ(platform::Cp936ToUtf8(plain), "甲乙");
  CTextObj other(&doc, 0, 0, 400, 2000, nullptr);
  other.AppendText(&view, Ansi("子"), nullptr, nullptr);
  other.Relayout(&view, 0, false);
  other.SetActive(&view, true);
  other.SetCaretPos(other.GetEndPos());
  other.PasteText(&view, 0);
  EXPECT_EQ(RowTexts(other), (std::vector<std::string>{"子甲乙"}));
  ASSERT_EQ(other.GetRow(0)->GetSentenceCount(), 2);
  EXPECT_EQ(other.GetRow(0)->GetSentence(1)->GetWeight(), 700);
  // The pasted text keeps its weight and so stays a run of its own. The caret offset counts from
  // the start of that run, not of the row.
  EXPECT_EQ(other.GetCaret(), TextPos(0, 1, 4));

  // Text from another program takes the attributes at the caret.
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardText(Ansi("丑")));
  other.SetCaretPos(0, 0, 2);
  other.PasteText(&view, 0);
  EXPECT_EQ(RowTexts(other), (std::vector<std::string>{"子丑甲乙"}));
  // Plain text has no attributes of its own, so it joins the run at the caret instead of starting
  // a new one.
  EXPECT_EQ(other.GetRow(0)->GetFirstSentence()->Text(), Cells("子丑"));
}

TEST_F(TextEdit, DraggingSelectedTextMovesOrCopiesIt) {
  Set("甲乙丙丁");
  const CTextRow* row = obj.GetRow(0);
  const int y = row->GetTop() + 30;
  const int base = row->GetLeft() + row->GetFirstSentence()->GetLeft();
  obj.SetSelAnchor(TextPos(0, 0, 0));
  obj.SetCaretPos(0, 0, 2);  // 甲 selected
  // A press inside the selection starts a drag instead of a new selection; 甲 covers 0 to 37 from
  // base, and 10 falls within it.
  obj.OnLButtonDown(&view, 1, base + 10, y);
  EXPECT_EQ(obj.m_dragging, 1);
  obj.OnLButtonUp(&view, 1, base + 37 * 3 + 5, y);  // dropped after 丙
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"乙丙甲丁"}));
  // The drop point was offset 6. Taking 甲 away in front of it shifts it back by 2, so the moved
  // text lies at 4 to 6 and stays selected.
  EXPECT_EQ(obj.GetSelAnchor(), TextPos(0, 0, 4));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 6));

  // Control, key code 17, counts as held until the end of the test, which turns the second drag
  // into a copy. The press at 84 hits the moved 甲, which covers 74 to 111.
  ScopedKeyHeld control(17);
  obj.OnLButtonDown(&view, 1, base + 37 * 2 + 10, y);
  obj.OnLButtonUp(&view, 1, base + 5, y);  // a copy in front
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"甲乙丙甲丁"}));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 0));
  EXPECT_EQ(obj.GetSelAnchor(), TextPos(0, 0, 2));
}

TEST_F(TextEdit, MouseSelection) {
  Set("甲乙丙丁");
  const CTextRow* row = obj.GetRow(0);
  const int y = row->GetTop() + 30;
  const int base = row->GetLeft() + row->GetFirstSentence()->GetLeft();
  obj.OnLButtonDown(&view, 1, base + 5, y);
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 0));
  // 79 is 5 units into the third character, which is nearer its left edge, so the caret goes to
  // offset 4, behind 乙.
  obj.OnMouseMove(&view, 1, base + 37 * 2 + 5, y);
  obj.OnLButtonUp(&view, 0, base + 37 * 2 + 5, y);
  EXPECT_EQ(obj.GetSelAnchor(), TextPos(0, 0, 0));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 4));
  EXPECT_EQ(platform::Cp936ToUtf8(obj.GetText()), "甲乙");
}

TEST_F(TextEdit, DropDownListOffersItsItems) {
  std::vector<PopupMenuItem> shown;
  // The tracker stands in for the menu on screen and records the items it is given.
  SetPopupMenuTracker([&shown](const std::vector<PopupMenuItem>& items, CPoint) {
    shown = items;
    return 0;
  });
  const struct {
    const char* list;
    // Items are the texts between two bars, so text before the first bar is not offered: a|b|c|
    // gives b and c.
    size_t items;
  } cases[] = {{"|a|b|c|", 3}, {"a|b|c|", 2}, {"a|", 0}};
  for (const auto& c : cases) {
    // Cleared for each case, so that items from the previous list cannot be counted if no menu is
    // shown.
    shown.clear();
    obj.m_attrib.PopMenu = c.list;
    obj.ShowPopMenuList(&view);
    EXPECT_EQ(shown.size(), c.items) << c.list;
  }
  // The tracker holds a reference to the local vector, so it must be removed before the test
  // returns.
  SetPopupMenuTracker({});
}

}  // namespace
}  // namespace pellon
