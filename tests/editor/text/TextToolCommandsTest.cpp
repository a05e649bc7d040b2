/*
 * Tests the commands that the text tool runs on a selection or on the whole body: bold, paragraph
 * values, clipboard, find and replace, undo of a replacement, and accepting or rejecting
 * revisions. A test types through the tool, sets the caret or a selection by offset, runs the
 * command and reads back the text, the offsets or the runs of a row. Offsets count cells, two to a
 * character for ASCII and Chinese alike, so the third character starts at 4.
 */
#include <gtest/gtest.h>

#include "editor/model/ControlOptions.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/text/TextTool.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;
using test::Utf8;

// The view is given a control whose option fields a test can change directly, and the text tool is
// made current before anything is typed.
class ToolCommands : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    view.SetOcxCtrl(&control);
    tool = TextToolOf(&view);
    view.SetCurTool(tool);
  }
  void Type(std::string_view utf8) { tool->OnChar(&view, Cells(utf8), 1, 0); }
  std::string BodyText() { return platform::Cp936ToUtf8(tool->GetBodyText(&view)); }
  // Sets both ends and puts the caret at the second one. The ends are not put in order: from may
  // be greater than to, which gives a selection made backwards.
  void Select(int from, int to) {
    tool->OffsetToSelStart(&view, from);
    tool->OffsetToSelEnd(&view, to);
    tool->SetCaretOffset(&view, to);
  }
  CControlOptions control;
  CTextTool* tool = nullptr;
};

// The command puts the ends in order: Select(6, 2) leaves the caret at 2, yet afterwards the start
// is 2 and the caret 6. Bold covers cells 2 to 6, so the row splits into the runs 甲, 乙丙 and 丁.
TEST_F(ToolCommands, BoldOnABackwardSelection) {
  Type("甲乙丙丁");
  Select(6, 2);  // made from right to left
  tool->SetSelBold(&view, 700);
  EXPECT_EQ(tool->GetSelStartOffset(&view), 2);
  EXPECT_EQ(tool->GetCaretOffset(&view), 6);
  EXPECT_EQ(tool->TypingAttrib().Weight, 700);
  EXPECT_EQ(tool->GetSelBold(&view), 700);
  const CTextRow* row = Body(0)->GetRow(0);
  ASSERT_EQ(row->GetSentenceCount(), 3);
  EXPECT_EQ(Utf8(row->GetSentence(1)->Text()), "乙丙");
  EXPECT_EQ(row->GetSentence(1)->GetWeight(), 700);
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(ToolCommands, GettersWithoutASelection) {
  Type("甲");
  tool->TypingAttrib().AspectX = 50;
  tool->TypingAttrib().DeleteLine = 1;
  tool->TypingAttrib().Weight = 700;
  // Without a selection these two ignore the typing attributes set above and give 100 and 0, while
  // GetSelBold does read them and gives 700.
  EXPECT_EQ(tool->GetSelAttrib(&view, kCodeAspectX).number, 100);
  EXPECT_EQ(tool->GetSelAttrib(&view, kCodeDeleteLine).number, 0);
  EXPECT_EQ(tool->GetSelBold(&view), 700);
}

TEST_F(ToolCommands, ParagraphCommands) {
  Type("甲");
  tool->OnKeyDown(&view, 13, 1, 0);
  Type("乙");
  // With no selection the command reaches just the paragraph of the caret: row 1 takes the new
  // value and row 0 keeps 3.
  tool->SetSelParagraphValue(&view, &RowAttrib::Alignment, 1);
  EXPECT_EQ(Body(0)->GetRow(0)->GetAlignment(), 3);
  EXPECT_EQ(Body(0)->GetRow(1)->GetAlignment(), 1);
  EXPECT_EQ(tool->GetSelParagraphValue(&view, &RowAttrib::Alignment), 1);
  tool->SetSelParagraphValue(&view, &RowAttrib::FirstLineIndent, 4);
  EXPECT_EQ(tool->GetSelParagraphValue(&view, &RowAttrib::FirstLineIndent), 4);
}

TEST_F(ToolCommands, CopyAndPasteInTheBody) {
  Type("甲乙丙");
  Select(2, 4);
  // The clipboard is shared beyond this test, so it is emptied first; text left there earlier
  // cannot pass for the result of Copy.
  ASSERT_TRUE(EmptyClipboard());
  tool->Copy(&view);
  std::string plain;
  ASSERT_TRUE(GetClipboardText(plain));
  EXPECT_EQ(platform::Cp936ToUtf8(plain), "乙");
  // With the selection cancelled the paste is an insertion at offset 6, and the caret ends behind
  // the pasted character at 6 + 2 = 8.
  tool->CancelSelection(&view, false);
  tool->SetCaretOffset(&view, 6);
  tool->PasteText(&view, 0);
  EXPECT_EQ(BodyText(), "甲乙丙乙");
  EXPECT_EQ(tool->GetCaretOffset(&view), 8);
  Select(0, 2);
  tool->Cut(&view);
  EXPECT_EQ(BodyText(), "乙丙乙");
}

TEST_F(ToolCommands, FindAndReplace) {
  Type("abc xabc");
  tool->SetCaretOffset(&view, 0);
  EXPECT_TRUE(tool->FindNext(&view, "ABC", false));
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  // The same call again goes on past the match just selected: the second abc begins at the sixth
  // character, 5 * 2 = 10 cells in. The last argument makes the search heed case, so with true ABC
  // is not found.
  EXPECT_TRUE(tool->FindNext(&view, "ABC", false));
  EXPECT_EQ(tool->GetSelStartOffset(&view), 10);
  EXPECT_FALSE(tool->FindNext(&view, "ABC", true));
  EXPECT_EQ(tool->CountText(&view, "abc", true), 2);
  {
    // Collects the message boxes raised during this block, to check that a search without a match
    // raises none and a finished replacement raises one.
    platform::ScriptedMessageResponder responder;
    tool->SetCaretOffset(&view, 5);
    tool->ReplaceAll(&view, "zz", "y", true, true);
    EXPECT_TRUE(responder.Messages().empty());
    EXPECT_EQ(tool->GetCaretOffset(&view), 5) << "nothing replaced, the caret stays";
    // The replacement contains the search text. Inserted text must not be searched again, or the
    // replacing would never come to an end; each of the two matches is replaced once.
    tool->ReplaceAll(&view, "abc", "abcabc", true, true);
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Last().text, QStringLiteral("替换完毕!"));
  }
  EXPECT_EQ(BodyText(), "abcabc xabcabc");
}

TEST_F(ToolCommands, UndoAfterReplaceAllPutsTheFoundTextBackInOneStep) {
  struct Case {
    std::vector<const char*> paragraphs;  // typed with Enter between them
    const char* find;
    const char* with;
  } cases[] = {
      {{"ab", "cd"}, "ab", "WXYZ"},           // one match, a longer replacement
      {{"ab ab", "xab", "ab"}, "ab", "Q"},     // several matches over paragraphs, a shorter one
      {{"甲乙", "乙丙乙"}, "乙", "丁戊己"},
  };
  for (const Case& c : cases) {
    view.UndoManager().ClearUndoList();
    tool->SelectAll(&view);
    tool->DeleteSelection(&view, nullptr);
    for (size_t i = 0; i < c.paragraphs.size(); ++i) {
      if (i > 0) tool->OnKeyDown(&view, 13, 1, 0);
      Type(c.paragraphs[i]);
    }
    const std::string typed = BodyText();
    // Taken after the typing, so that the difference below counts just what ReplaceAll records.
    // The second case has four matches over three paragraphs and still gives one step.
    const int undoBefore = view.UndoManager().GetUndoCount();
    platform::ScriptedMessageResponder responder;
    tool->ReplaceAll(&view, Ansi(c.find), Ansi(c.with), true, false);
    const std::string replaced = BodyText();
    // Holds for a complete replacement because no replacement in the table contains its own search
    // text.
    EXPECT_EQ(replaced.find(c.find), std::string::npos) << c.find;
    EXPECT_EQ(view.UndoManager().GetUndoCount(), undoBefore + 1) << c.find;
    view.OnEditUndo();
    EXPECT_EQ(BodyText(), typed) << c.find;
    view.OnEditRedo();
    EXPECT_EQ(BodyText(), replaced) << c.find;
    // Undoing once more checks that the redo left the step fit to be undone again.
    view.OnEditUndo();
    EXPECT_EQ(BodyText(), typed) << c.find;
  }
}

TEST_F(ToolCommands, RevisionsAreFoundAcceptedAndRejected) {
  Type("甲乙丙");
  CTextObj* body = Body(0);
  // 甲 inserted by Bob, 乙 plain, 丙 deleted by the current user after Bob inserted it.
  body->SetRowRangeAttrib(&view, kCodeWeight, {400, {}}, TextPos(0, 0, 0), TextPos(0, 0, 2));
  ASSERT_GE(body->GetRow(0)->GetSentenceCount(), 1);
  CTextRow* row = body->GetRow(0);
  // Builds the row by hand: run 0 is set to 甲, 乙 and 丙 go in behind it, and the loop drops
  // whatever is left from index 3 on. The runs then start at 0, 2 and 4.
  row->GetSentence(0)->SetRunText(Cells("甲"));
  row->InsertSentenceAt(1, new CSentence(row, CRect(), Cells("乙"), SenAttrib()));
  row->InsertSentenceAt(2, new CSentence(row, CRect(), Cells("丙"), SenAttrib()));
  while (row->GetSentenceCount() > 3) row->RemoveSentenceAt(3, true);
  row->GetSentence(0)->AddEmend("Bob", CEmend::kInserted, 1.0);
  // Both records of 丙 carry the current user name, the insertion with 1.0 and the deletion with
  // 2.0, so the deletion is the newest.
  row->GetSentence(2)->AddEmend(doc.GetUserName(), CEmend::kInserted, 1.0);
  row->GetSentence(2)->AddEmend(doc.GetUserName(), CEmend::kDeleted, 2.0);
  doc.SetUserName("Carol");
  tool->SetCaretOffset(&view, 6);
  control.m_showMenderRemind = false;
  tool->FindRevision(&view);
  EXPECT_FALSE(tool->HasSelection(&view));  // Carol sees none of them
  // Under this name the same search does find a revision made by someone else: 丙, whose run starts
  // at 4.
  doc.SetUserName("Admin");
  tool->SetCaretOffset(&view, 6);
  tool->FindRevision(&view);
  ASSERT_TRUE(tool->HasSelection(&view));
  EXPECT_EQ(tool->GetSelStartOffset(&view), 4);
  // Rejecting a deletion of text that had been inserted only removes the deletion record.
  tool->RefuseEmend(&view);
  EXPECT_EQ(BodyText(), "甲乙丙");
  // Only insertions are left to accept, so the text stays whole and the runs lose their revision
  // records.
  tool->AcceptAllEmend(&view);
  EXPECT_EQ(BodyText(), "甲乙丙");
  for (const CSentence* run : Body(0)->GetRow(0)->Runs()) EXPECT_EQ(run->Attrib().EmendInfo, nullptr);
}

TEST_F(ToolCommands, RejectingAllRevisionsRemovesInsertions) {
  Type("乙");
  // 乙 is typed before tracking starts and carries no mark; 甲 and 丙 are typed under it and count as
  // insertions, which rejecting takes out.
  doc.SetEmendState(1);
  tool->GoBodyStart(&view);
  Type("甲");
  tool->GoBodyEnd(&view);
  Type("丙");
  EXPECT_EQ(BodyText(), "甲乙丙");
  tool->SetCaretOffset(&view, 6);
  tool->RefuseAllEmend(&view);
  EXPECT_EQ(BodyText(), "乙");
  EXPECT_EQ(tool->GetCaretOffset(&view), 2);  // the text became shorter: the body end
}

}  // namespace
}  // namespace pellon
