/*
 * Checks undo and redo of text edits: typing, deleting a paragraph mark, moving text and editing
 * inside a text frame. Typing and deleting add their own records, while the move is made by hand
 * and the test adds its record. Undo has to restore the caret or selection along with the text.
 * The set-up does not clear the undo list, so the typing that builds a text leaves records beneath
 * the one under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::Utf8;

class UndoText : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
  }
  void Type(std::string_view utf8) { tool->OnChar(&view, Cells(utf8), 1, 0); }
  std::string BodyText() {
    std::string text;
    for (int i = 0; Body(i) != nullptr; ++i) text += Body(i)->GetAllCells(false);
    return Utf8(text);
  }
  int Caret() { return tool->GetCaretOffset(&view); }
  // Undo then Redo of the newest record, twice over: the document's bytes match each side every time.
  void ExpectRoundTrips(const std::string& before, const std::string& after) {
    // The second round catches a record that works once but loses what it held when it is used.
    for (int round = 0; round < 2; ++round) {
      view.UndoManager().Undo();
      EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
      view.UndoManager().Redo();
      EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
    }
  }
  CUndoManager& undo() { return view.UndoManager(); }
  CTextTool* tool = nullptr;
};

TEST_F(UndoText, TypingIsUndoneAndRedone) {
  Type("甲乙");
  const std::string before = doc.SaveToBytes();
  // A separate OnChar call makes a separate record, so one Undo takes away 丙丁 and leaves the caret
  // at 4, behind two characters of two cells each.
  Type("丙丁");
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(BodyText(), "甲乙");
  EXPECT_EQ(Caret(), 4);
  EXPECT_FALSE(tool->HasSelection(&view));
  undo().Redo();
  EXPECT_EQ(BodyText(), "甲乙丙丁");
  ExpectRoundTrips(before, after);
}

TEST_F(UndoText, TypingOverASelectionBringsTheSelectedTextBackSelected) {
  Type("甲乙丙丁");
  // Offsets 2 to 8 hold 乙丙丁. 子 replaces them, which puts the caret at 4, and one Undo has to
  // reverse both the deletion and the insertion.
  tool->SetSelection(BodyPos{0, TextPos(0, 0, 2)}, BodyPos{0, TextPos(0, 0, 8)});
  tool->SetCaret(BodyPos{0, TextPos(0, 0, 8)});
  const std::string before = doc.SaveToBytes();
  Type("子");
  ASSERT_EQ(BodyText(), "甲子");
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(BodyText(), "甲乙丙丁");
  EXPECT_EQ(tool->GetSelStartOffset(&view), 2);
  EXPECT_EQ(tool->GetSelEndOffset(&view), 8);
  undo().Redo();
  EXPECT_EQ(BodyText(), "甲子");
  EXPECT_EQ(Caret(), 4);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoText, DeletingAParagraphMarkComesBack) {
  Type("甲");
  tool->OnKeyDown(&view, 13, 1, 0);
  Type("乙");
  // Offset 2 is the end of 甲, right before the mark, which itself fills 2 to 4.
  tool->SetCaretOffset(&view, 2);
  const std::string before = doc.SaveToBytes();
  tool->OnKeyDown(&view, 46, 1, 0);  // Delete at the end of the first paragraph joins the two
  ASSERT_EQ(Body(0)->GetRowCount(), 1);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(Body(0)->GetRowCount(), 2);
  EXPECT_EQ(tool->GetSelStartOffset(&view), 2) << "the mark comes back selected";
  EXPECT_EQ(tool->GetSelEndOffset(&view), 4);
  undo().Redo();
  EXPECT_EQ(Body(0)->GetRowCount(), 1);
  ExpectRoundTrips(before, after);
}

// Rows put back where a row holds no run (as an undo may find the body after a whole deletion) go in before that
// row; none of their text is dropped.
TEST_F(UndoText, RowsPutBackAtARowWithoutRunsAreKept) {
  Type("甲乙");
  TextRowArray rows;
  tool->DeleteOffsetRange(&view, 0, 4, &rows);
  ASSERT_FALSE(rows.empty());
  CTextObj* body = Body(0);
  // A row made this way holds no run, so the position (0, 0, 0) used below names a run that does
  // not exist.
  body->InsertRow(0, new CTextRow(body, CRect(0, 0, 100, 40)));
  ASSERT_EQ(body->GetRow(0)->GetSentenceCount(), 0);
  // The result counts the cells put in, two for each character, and the call leaves the array
  // empty.
  EXPECT_EQ(body->InsertSentences(&view, TextPos(0, 0, 0), rows), 4);
  EXPECT_TRUE(rows.empty());
  body->Relayout(&view, 0, false);
  EXPECT_EQ(BodyText(), "甲乙");
}

TEST_F(UndoText, MovedTextGoesBackAndMovesAgain) {
  Type("甲乙丙丁戊己");
  view.SetCurPage(form->GetPage(0), 0);
  const std::string before = doc.SaveToBytes();
  // What dragging 甲乙 behind 丁 leaves: the text moved, and a record to move it back to the start.
  TextRowArray rows;
  tool->DeleteOffsetRange(&view, 0, 4, &rows);
  CTextObj* body = Body(0);
  // With 甲乙 taken out, offset 4 lies behind 丁; in the full text that place was 8.
  body->InsertSentences(&view, tool->OffsetToPos(&view, 4).pos, rows);
  DeleteRowArray(rows);
  body->Relayout(&view, 0, false);
  // The offsets are those after the move: 甲乙 now fills 4 to 8 and has to return to 0. Redo then
  // carries it from the start back to 4.
  AddTextMoveUndo(undo(), 2, 4, 8, 0);
  ASSERT_EQ(BodyText(), "丙丁甲乙戊己");
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(BodyText(), "甲乙丙丁戊己");
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  EXPECT_EQ(tool->GetSelEndOffset(&view), 4);
  undo().Redo();
  EXPECT_EQ(BodyText(), "丙丁甲乙戊己");
  EXPECT_EQ(tool->GetSelStartOffset(&view), 4);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoText, ATextFrameBeingEditedGetsItsTextAndCaretBack) {
  auto* frame = new CTextFrame(&doc, CRect(100, 100, 900, 400));
  form->GetPage(0)->AddObject(&view, frame, false);
  frame->SetPlainText(&view, Cells("甲乙"));
  frame->SetActive(&view, true);
  const TextPos end = frame->GetEndPos();
  frame->SetCaretRaw(end);
  ASSERT_EQ(Utf8(frame->GetAllCells(false)), "甲乙");
  const std::string before = doc.SaveToBytes();
  frame->InsertText(&view, Cells("丙"), 1, 0);
  const std::string after = doc.SaveToBytes();
  ASSERT_NE(before, after);
  // InsertText adds this record itself, and a count of 1 also shows that creating and filling the
  // frame added none.
  ASSERT_EQ(undo().GetUndoCount(), 1);
  undo().Undo();
  EXPECT_EQ(Utf8(frame->GetAllCells(false)), "甲乙");
  EXPECT_TRUE(frame->IsActive());
  EXPECT_EQ(frame->GetCaret(), end);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoText, BodyTextAndOtherObjectsMakeNoTextObjectRecord) {
  // The body is a text object too, yet it is refused here just like null and a plain object.
  AddTextObjUndo(undo(), 2, Body(0));
  AddTextObjUndo(undo(), 2, nullptr);
  CBasicObj plain(CRect(0, 0, 5, 5), nullptr);
  AddTextObjUndo(undo(), 2, &plain);
  EXPECT_EQ(undo().GetUndoCount(), 0);
}

}  // namespace
}  // namespace pellon
