/*
 * Tests the text tool as a user drives it: characters, keys, mouse and tool changes go straight to
 * its handlers, and the body text, the caret or the newest undo record is checked afterwards. The
 * view is passed to the handlers and holds the undo manager that receives the records. A place in
 * the text has two forms, an offset in cells over all body objects and a BodyPos of object, row,
 * run and cell. The overtype switch is static in CTextObj, so a test that sets it must clear it
 * again.
 */
#include <gtest/gtest.h>

#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/text/TextTool.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;
using test::Utf8;

// Makes the text tool current. Type hands the whole string to OnChar in one call, which is why one
// Type is one undo step.
class TextToolTest : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
  }
  void Type(std::string_view utf8) { tool->OnChar(&view, Cells(utf8), 1, 0); }
  // Joins the body objects, since text too long for one page goes on in the next object; the loop
  // ends at the first index without an object.
  std::string BodyText() {
    std::string text;
    for (int i = 0; Body(i) != nullptr; ++i) text += Body(i)->GetAllCells(false);
    return Utf8(text);
  }
  // The cast is needed because this method is const, while GetCaretOffset takes a pointer to a
  // non-const view.
  int Caret() const { return tool->GetCaretOffset(const_cast<CTableView*>(&view)); }
  // The page point of a body position.
  CPoint PointOf(int obj, const TextPos& pos) {
    // The x of the character is relative to the object, so the object's left edge is added; y is
    // built from the top of the row instead of p. The 5 and 30 move the point away from the
    // corner, into the character.
    CTextObj* body = Body(obj);
    const CPoint p = body->GetCharPoint(&view, pos.row, pos.sen, pos.ch);
    return CPoint(body->GetLeft() + p.x + 5, body->GetTop() + body->GetRow(pos.row)->GetTop() + 30);
  }
  CTextTool* tool = nullptr;
};

TEST_F(TextToolTest, TypingMovesTheCaretAndRecordsUndo) {
  Type("甲乙");
  EXPECT_EQ(BodyText(), "甲乙");
  EXPECT_EQ(Caret(), 4);
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 1);
  const auto* record = dynamic_cast<const CTextEditUndo*>(view.UndoManager().PeekUndo());
  ASSERT_NE(record, nullptr);
  // The record spans the caret before and after the typing: 0 to 2 characters * 2 cells = 4.
  EXPECT_EQ(record->m_start, 0);
  EXPECT_EQ(record->m_end, 4);
  tool->OnKeyDown(&view, 13, 1, 0);
  Type("丙");
  EXPECT_EQ(RowTexts(*Body(0)), (std::vector<std::string>{"甲乙", "¶丙"}));
  // The paragraph mark stands at the head of the new row and takes two cells like a character: 4 +
  // 2 + 2 = 8.
  EXPECT_EQ(Caret(), 8);
}

TEST_F(TextToolTest, BackspaceAndDeleteAtTheEnds) {
  Type("甲乙");
  tool->GoBodyStart(&view);
  // Backspace (8) at the body start and Delete (46) at the body end have nothing to remove and
  // must leave the text as it is.
  tool->OnKeyDown(&view, 8, 1, 0);
  EXPECT_EQ(BodyText(), "甲乙");
  tool->GoBodyEnd(&view);
  tool->OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(BodyText(), "甲乙");
  tool->OnKeyDown(&view, 8, 1, 0);
  EXPECT_EQ(BodyText(), "甲");
  tool->GoBodyStart(&view);
  tool->OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(BodyText(), "");
}

TEST_F(TextToolTest, ShiftAnchorsASelection) {
  Type("甲乙丙");
  tool->GoBodyStart(&view);
  // Pressing Shift (16) alone already opens a selection with both ends at the caret; it counts as
  // a selection though it spans nothing yet.
  tool->OnKeyDown(&view, 16, 1, 0);
  EXPECT_TRUE(tool->HasSelection(&view));
  EXPECT_EQ(tool->Anchor(), tool->Caret());
  tool->CaretRight(&view);  // what the view does for Shift+Right
  tool->UpdateSelection(&view, nullptr);
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  EXPECT_EQ(Caret(), 2);
  tool->OnKeyDown(&view, 39, 1, 0);  // a plain Right cancels and moves from the caret
  EXPECT_FALSE(tool->HasSelection(&view));
  EXPECT_EQ(Caret(), 4);
}

TEST_F(TextToolTest, OvertypeNeverRunsPastTheEnd) {
  Type("甲乙丙丁");
  tool->SetCaretOffset(&view, 4);
  // After offset 4 only 丙丁 are left, so the first two typed characters replace them and the third
  // is appended. Left on, the static switch would carry over into later tests.
  CTextObj::SetOvertype(true);
  Type("子丑寅");
  CTextObj::SetOvertype(false);
  EXPECT_EQ(BodyText(), "甲乙子丑寅");
}

// Replacing goes character by character, whatever their width: XY typed at offset 4 of abcdef
// starts at the third character and replaces c and d. In the last case b and c are replaced and
// the third typed character makes the text longer.
TEST_F(TextToolTest, OvertypeReplacesOneCharacterForEachTyped) {
  const struct {
    const char* text;
    int caret;
    const char* typed;
    const char* after;
  } cases[] = {{"abcdef", 0, "X", "Xbcdef"},    {"abcdef", 4, "XY", "abXYef"},   {"甲乙丙丁", 2, "a", "甲a丙丁"},
               {"ab丙丁", 0, "子", "子b丙丁"},     {"甲乙丙丁", 0, "xy", "xy丙丁"}, {"abc", 2, "子丑寅", "a子丑寅"}};
  // Carets count cells (two to a character).
  for (const auto& c : cases) {
    while (view.UndoManager().GetUndoCount() > 0) view.UndoManager().Undo();
    // The loop above undoes all that the previous case did, which must leave an empty body for
    // this one.
    ASSERT_EQ(BodyText(), "");
    Type(c.text);
    tool->SetCaretOffset(&view, c.caret);
    CTextObj::SetOvertype(true);
    Type(c.typed);
    CTextObj::SetOvertype(false);
    EXPECT_EQ(BodyText(), c.after) << c.text << " at " << c.caret << " typing " << c.typed;
    // One undo must both take out the typed text and bring back the characters it replaced.
    view.UndoManager().Undo();
    EXPECT_EQ(BodyText(), c.text) << "undo of typing " << c.typed;
    view.UndoManager().Redo();
    EXPECT_EQ(BodyText(), c.after) << "redo of typing " << c.typed;
  }
}

TEST_F(TextToolTest, TypingOverASelectionReplacesIt) {
  Type("甲乙丙丁");
  // Selects cells 2 to 6, which is 乙丙. SetSelection and SetCaret are separate, so the caret is
  // placed at the end by hand; after 子 goes in at 2 it stands at 4.
  tool->SetSelection(BodyPos{0, TextPos(0, 0, 2)}, BodyPos{0, TextPos(0, 0, 6)});
  tool->SetCaret(BodyPos{0, TextPos(0, 0, 6)});
  Type("子");
  EXPECT_EQ(BodyText(), "甲子丁");
  EXPECT_EQ(Caret(), 4);
  const auto* record = dynamic_cast<const CTextEditUndo*>(view.UndoManager().PeekUndo());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_rows.size(), 1u);
}

TEST_F(TextToolTest, DeletingUnderRevisionTracking) {
  Type("乙");
  doc.SetEmendState(1);
  tool->GoBodyStart(&view);
  Type("甲");  // typed by the current user: marked inserted
  ASSERT_NE(Body(0)->GetRow(0)->GetFirstSentence()->Attrib().EmendInfo, nullptr);
  tool->GoBodyStart(&view);
  // Counted before the key press, to show that the deletion is not merged into the typing of 甲
  // just before it.
  const int before = view.UndoManager().GetUndoCount();
  tool->OnKeyDown(&view, 46, 1, 0);  // the user's own insertion simply goes, as a step of its own
  EXPECT_EQ(BodyText(), "乙");
  EXPECT_EQ(view.UndoManager().GetUndoCount(), before + 1);
  view.UndoManager().Undo();
  EXPECT_EQ(BodyText(), "甲乙");
  view.UndoManager().Redo();
  EXPECT_EQ(BodyText(), "乙");

  // Text of another user stays visible with a deletion mark.
  CTextObj* body = Body(0);
  CSentence* run = body->GetRow(0)->GetFirstSentence();
  // Makes 乙 an insertion by another user. Tracking is still on, so deleting it adds a record and
  // leaves the text in place.
  run->MutableAttrib().EmendInfo.reset();
  run->AddEmend("Other", CEmend::kInserted, 1.0);
  tool->GoBodyStart(&view);
  tool->OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(BodyText(), "乙");
  // Fetched again instead of using run, so that the check does not depend on the old run outliving
  // the key press.
  const CSentence* marked = Body(0)->GetRow(0)->GetFirstSentence();
  ASSERT_NE(marked->Attrib().EmendInfo, nullptr);
  EXPECT_EQ(marked->Attrib().EmendInfo->GetLastEmend()->m_mark, CEmend::kDeleted);
  EXPECT_EQ(Caret(), 2);  // past the marked character
  tool->OnKeyDown(&view, 8, 1, 0);  // Backspace on it: the caret stays before it
  EXPECT_EQ(BodyText(), "乙");
  EXPECT_EQ(Caret(), 0);
}

TEST_F(TextToolTest, OffsetsAcrossBodyObjects) {
  std::string text = "甲";
  // Gives 60 short paragraphs, 119 characters with the marks, which is enough to fill a second
  // page with a body object of its own.
  for (int i = 1; i < 60; ++i) text += "\r甲";
  Body(0)->AppendText(&view, Ansi(text), nullptr, nullptr);
  Body(0)->Relayout(&view, 0, false);
  ASSERT_EQ(form->GetPageCount(), 2);
  const int firstLength = Body(0)->GetEndOffset();
  // The offset where two objects meet could mean the end of the first or the start of the second;
  // the tool picks the end of the first. Two cells further on lies in object 1, and converting
  // back gives the same offset.
  const BodyPos boundary = tool->OffsetToPos(&view, firstLength);
  EXPECT_EQ(boundary.obj, 0);
  EXPECT_EQ(boundary.pos, Body(0)->GetEndPos());
  const BodyPos inNext = tool->OffsetToPos(&view, firstLength + 2);
  EXPECT_EQ(inNext.obj, 1);
  EXPECT_EQ(tool->PosToOffset(&view, inNext), firstLength + 2);
  EXPECT_EQ(tool->GetBodyEndPos(&view).obj, 1);
  // Typing at the end of the first object moves the caret on as the text flows over.
  tool->SetCaretOffset(&view, firstLength);
  // The offset counts over the whole body, so it grows by 2 * 2 = 4 whichever object ends up
  // holding the typed text.
  Type("乙乙");
  EXPECT_EQ(Caret(), firstLength + 4);
}

TEST_F(TextToolTest, TheCaretOffsetSurvivesOtherTools) {
  Type("甲乙丙");
  tool->SetCaretOffset(&view, 2);
  view.SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  EXPECT_FALSE(view.IsTextToolCur());
  EXPECT_EQ(tool->GetCaretOffset(&view), 2);
  // New margins force a new layout while another tool is current. Rows may break elsewhere
  // afterwards, so the caret has to be kept by its offset in the text.
  form->SetMargins(300, 200, 300, 200);
  form->RelayoutPages(&view);
  EXPECT_EQ(tool->GetCaretOffset(&view), 2);
}

TEST_F(TextToolTest, MouseSelectionAndDoubleClicks) {
  Type("甲乙丙丁");
  view.SetCurPage(form->GetPage(0), 0);
  const CPoint first = PointOf(0, TextPos(0, 0, 0));
  // Press, move and release together make a selection: the press sets the caret at 0 and the moves
  // extend to 4. The points lie on page 0, which is made current first.
  tool->OnLButtonDown(&view, 1, first);
  EXPECT_EQ(Caret(), 0);
  tool->OnMouseMove(&view, 1, PointOf(0, TextPos(0, 0, 4)));
  tool->OnMouseMove(&view, 1, PointOf(0, TextPos(0, 0, 4)));
  tool->OnLButtonUp(&view, 0, PointOf(0, TextPos(0, 0, 4)));
  EXPECT_TRUE(tool->HasSelection(&view));
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  EXPECT_EQ(Caret(), 4);
  // A press and release inside the selection drops nothing and cancels it; the caret stays.
  tool->OnLButtonDown(&view, 1, PointOf(0, TextPos(0, 0, 2)));
  tool->OnLButtonUp(&view, 0, PointOf(0, TextPos(0, 0, 2)));
  EXPECT_FALSE(tool->HasSelection(&view));
  EXPECT_EQ(Caret(), 4);
  EXPECT_EQ(BodyText(), "甲乙丙丁");
}

TEST_F(TextToolTest, DraggingSelectedBodyText) {
  Type("甲乙丙丁");
  view.SetCurPage(form->GetPage(0), 0);
  tool->SetSelection(BodyPos{0, TextPos(0, 0, 0)}, BodyPos{0, TextPos(0, 0, 2)});
  tool->SetCaret(BodyPos{0, TextPos(0, 0, 2)});
  // The press lands on the selected 甲, so the release moves it instead of selecting. Taking 甲 out
  // shifts the target 6 back by 2, and the moved text is selected from 4 to 6.
  tool->OnLButtonDown(&view, 1, PointOf(0, TextPos(0, 0, 0)));
  tool->OnLButtonUp(&view, 0, PointOf(0, TextPos(0, 0, 6)));  // dropped after 丙
  EXPECT_EQ(BodyText(), "乙丙甲丁");
  EXPECT_EQ(tool->GetSelStartOffset(&view), 4);
  EXPECT_EQ(Caret(), 6);
  const auto* move = dynamic_cast<const CTypingUndo*>(view.UndoManager().PeekUndo());
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->m_oldStart, 0);

  // The moved 甲 is still selected and can be picked up again at 4. A copy takes nothing out, so it
  // lands at 0 and is selected up to 2.
  tool->OnLButtonDown(&view, 1, PointOf(0, TextPos(0, 0, 4)));
  tool->OnLButtonUp(&view, 8, PointOf(0, TextPos(0, 0, 0)));  // Ctrl alone: a copy
  EXPECT_EQ(BodyText(), "甲乙丙甲丁");
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  EXPECT_EQ(Caret(), 2);
}

TEST_F(TextToolTest, AClickInTheRowMarginDeletesTheRow) {
  Type("甲");
  tool->OnKeyDown(&view, 13, 1, 0);
  Type("乙");
  view.SetHisDeleteType(1);
  const CTextObj* body = Body(0);
  const CTextRow* second = body->GetRow(1);
  // The click is 45 to the left of the row's edge and at half its height. The row goes together
  // with its paragraph mark, so no ¶ is left behind.
  const int x = body->GetLeft() + second->GetLeft() - 45;
  const int y = body->GetTop() + second->GetTop() + second->GetRect().Height() / 2;
  form->GetPage(0)->DeleteRowAtMargin(&view, x, y);
  EXPECT_EQ(RowTexts(*Body(0)), (std::vector<std::string>{"甲"}));
}

TEST_F(TextToolTest, RevisionMarksOfRows) {
  doc.SetEmendState(1);
  // The three runs show the three outcomes of marking a row deleted: the user's own insertion is
  // removed, the unmarked run gets a deletion record, and the run already deleted by Other keeps
  // Other's record.
  CTextRow row(nullptr, CRect());
  auto* mine = new CSentence(&row, CRect(), Cells("甲"), SenAttrib());
  mine->AddEmend(doc.GetUserName(), CEmend::kInserted, 1.0);
  auto* theirs = new CSentence(&row, CRect(), Cells("乙"), SenAttrib());
  auto* deleted = new CSentence(&row, CRect(), Cells("丙"), SenAttrib());
  deleted->AddEmend("Other", CEmend::kDeleted, 1.0);
  row.AppendSentence(mine);
  row.AppendSentence(theirs);
  row.AppendSentence(deleted);
  // False goes with a row that still has runs; further down, true goes with a row left empty.
  EXPECT_FALSE(tool->MarkRowDeleted(&view, &row));
  ASSERT_EQ(row.GetSentenceCount(), 2);
  EXPECT_EQ(row.GetSentence(0)->Attrib().EmendInfo->GetLastEmend()->m_mark, CEmend::kDeleted);
  EXPECT_EQ(row.GetSentence(1)->Attrib().EmendInfo->GetLastEmend()->m_emender, "Other");
  // Marked inserted, the runs whose newest revision is a deletion go: here all of them.
  EXPECT_TRUE(tool->MarkRowInserted(&view, &row));
  EXPECT_EQ(row.GetSentenceCount(), 0);
}

}  // namespace
}  // namespace pellon
