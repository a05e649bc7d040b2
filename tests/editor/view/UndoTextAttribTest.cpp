/*
 * Checks undo and redo of character weight and paragraph alignment over two body paragraphs. The
 * two formatting tests add the undo record while the old values are still in place, then apply the
 * change and compare the document's saved bytes after Undo and Redo. Calls that give no usable
 * range must add no record.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/SenAttrib.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoTextAttrib.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

class UndoTextAttrib : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
    Type("甲乙丙丁");
    tool->OnKeyDown(&view, 13, 1, 0);
    Type("戊己");
    view.UndoManager().ClearUndoList();
  }
  void Type(std::string_view utf8) { tool->OnChar(&view, Cells(utf8), 1, 0); }
  BodyPos At(int offset) { return tool->OffsetToPos(&view, offset); }
  CUndoManager& undo() { return view.UndoManager(); }
  void ExpectRoundTrips(const std::string& before, const std::string& after) {
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
      undo().Undo();
      EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
      undo().Redo();
      EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
    }
  }
  CTextTool* tool = nullptr;
};

TEST_F(UndoTextAttrib, BoldOverTwoParagraphsKeepsEachRunsEarlierWeight) {
  // The first character is bold already.
  tool->ApplyAttribToRange(&view, kCodeWeight, {700, {}}, At(0), At(2));
  tool->RelayoutBodyText(&view, true);
  const std::string before = doc.SaveToBytes();
  // A Chinese character takes two offsets and so does the paragraph mark: 0 to 8 is the first
  // paragraph's text, 8 to 10 its mark, and 12 lies behind 戊.
  AddSenAttribUndo(undo(), 2, 12, 0);
  tool->ApplyAttribToRange(&view, kCodeWeight, {700, {}}, At(0), At(12));
  tool->RelayoutBodyText(&view, true);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  // Before the change 甲 alone was bold, so a record holding one weight for the whole range would
  // fail here.
  EXPECT_EQ(Body(0)->GetRow(0)->GetSentence(0)->Attrib().Weight, 700);
  EXPECT_EQ(Body(0)->GetRow(0)->GetLastSentence()->Attrib().Weight, 400);
  EXPECT_EQ(tool->GetSelStartOffset(&view), 0);
  EXPECT_EQ(tool->GetSelEndOffset(&view), 12);
  undo().Redo();
  ExpectRoundTrips(before, after);
}

TEST_F(UndoTextAttrib, CentringTheParagraphAtTheCaretIsUndone) {
  tool->SetCaretOffset(&view, 2);
  const std::string before = doc.SaveToBytes();
  // Start and end are equal, a bare caret. That is enough for a paragraph record, while
  // AddSenAttribUndo refuses such a range in the next test.
  AddTextToolUndo(undo(), 2, 2, 2);
  tool->SetSelParagraphValue(&view, &RowAttrib::Alignment, 1);
  const std::string after = doc.SaveToBytes();
  ASSERT_EQ(Body(0)->GetRow(0)->GetRowAttrib().Alignment, 1);
  undo().Undo();
  EXPECT_EQ(Body(0)->GetRow(0)->GetRowAttrib().Alignment, 3);
  EXPECT_EQ(tool->GetCaretOffset(&view), 2) << "the caret stays where it was";
  EXPECT_FALSE(tool->HasSelection(&view));
  ExpectRoundTrips(before, after);
}

TEST_F(UndoTextAttrib, NothingIsRecordedWithoutARange) {
  AddSenAttribUndo(undo(), 2, 4, 4);
  AddSenAttribUndo(undo(), 2, -1, 4);
  AddTextToolUndo(undo(), 2, -1, 0);
  EXPECT_EQ(undo().GetUndoCount(), 0);
}

}  // namespace
}  // namespace pellon
