#include <gtest/gtest.h>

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

class TextAttrib : public ::testing::Test, public test::DocumentFixture {
 protected:
  void Set(std::string_view utf8, int width = 400) {
    obj = std::make_unique<CTextObj>(&doc, 0, 0, width, 2000, nullptr);
    obj->AppendText(&view, Ansi(utf8), nullptr, nullptr);
    obj->Relayout(&view, 0, false);
  }
  std::unique_ptr<CTextObj> obj;
};

TEST_F(TextAttrib, BoldOnPartOfARunCutsItAndKeepsTheSelection) {
  Set("abcdef", 4000);
  obj->SetActive(&view, true);
  obj->SetSelAnchor(TextPos(0, 0, 4));
  ASSERT_TRUE(obj->SetCaretPos(0, 0, 8));
  obj->SetWeight(&view, 700);
  EXPECT_EQ(RunTexts(obj->GetRow(0)), (std::vector<std::string>{"ab", "cd", "ef"}));
  EXPECT_EQ(obj->GetRow(0)->GetSentence(1)->GetWeight(), 700);
  EXPECT_EQ(obj->GetRow(0)->GetSentence(0)->GetWeight(), 400);
  EXPECT_EQ(obj->PosToOffset(obj->GetSelAnchor()), 4);
  EXPECT_EQ(obj->PosToOffset(obj->GetCaret()), 8);
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(TextAttrib, AWholeRowIsSetWithoutCutting) {
  Set("甲乙ab", 4000);
  ASSERT_EQ(obj->GetRow(0)->GetSentenceCount(), 2);
  EXPECT_EQ(obj->SetRowRangeAttrib(&view, kCodeItalic, {1, {}}, TextPos(0, 0, 0), TextPos(0, 1, 4)), 1);
  ASSERT_EQ(obj->GetRow(0)->GetSentenceCount(), 2);
  for (const CSentence* run : obj->GetRow(0)->Runs()) EXPECT_TRUE(run->GetItalic());
}

TEST_F(TextAttrib, ObjectsWithoutRowsKeepTypingAttributes) {
  CTextObj empty(&doc, 0, 0, 400, 400, nullptr);
  empty.SetWeight(&view, 700);
  EXPECT_EQ(empty.GetWeight(), 700);
  empty.SetTextEffect(&view, 1);
  EXPECT_EQ(empty.GetTextEffect(), 0);
  EXPECT_EQ(empty.GetSenGroundColor(), 0xFFFFFFu);
  empty.SetFontName(&view, "  ");
  EXPECT_EQ(empty.GetFontName(), DefaultFontName());
  empty.SetAlignment(&view, 1);
  EXPECT_EQ(empty.m_defaultRowAttrib.Alignment, 1);
  EXPECT_EQ(doc.IsModified(), 0);
}

TEST_F(TextAttrib, GettersAnswerFromTheCaretOnlyWhenTheLayoutIsComplete) {
  Set("甲乙丙");
  obj->GetRow(0)->GetFirstSentence()->MutableAttrib().FontColor = 255;
  obj->SetActive(&view, true);
  ASSERT_TRUE(obj->SetCaretPos(0, 0, 2));
  obj->m_typingAttrib.FontColor = 0x00FF00;
  EXPECT_EQ(obj->GetFontColor(), 0x00FF00u);
  CTextObj::SetLayoutComplete(false);
  EXPECT_EQ(obj->GetFontColor(), 255u);
  CTextObj::SetLayoutComplete(true);
}

TEST_F(TextAttrib, ParagraphSettersChangeTheCaretsParagraphOrEverything) {
  Set("甲\r乙\r丙");
  ASSERT_EQ(obj->GetRowCount(), 3);
  obj->SetActive(&view, true);
  ASSERT_TRUE(obj->SetCaretPos(1, 0, 2));
  obj->SetAlignment(&view, 2);
  EXPECT_EQ(obj->GetRow(0)->GetAlignment(), 3);
  EXPECT_EQ(obj->GetRow(1)->GetAlignment(), 2);
  EXPECT_EQ(obj->GetRow(2)->GetAlignment(), 3);
  EXPECT_EQ(obj->GetAlignment(), 2);
  obj->SetActive(&view, false);
  obj->SetLineSpace(&view, 40);
  for (const CTextRow* row : obj->Rows()) EXPECT_EQ(row->GetLineSpace(), 40);
  obj->SetActive(&view, true);
  obj->SetCaretRaw(TextPos(9, 0, 0));
  EXPECT_EQ(obj->GetFirstLineIndent(), 2);
}

TEST_F(TextAttrib, FontSizeSteps) {
  CTextObj empty(&doc, 0, 0, 400, 400, nullptr);
  empty.m_typingAttrib.FontNum = 12;
  empty.ChangeFontSize(&view, true);
  EXPECT_EQ(empty.m_typingAttrib.FontNum, 12);
  empty.m_typingAttrib.FontNum = -9;
  empty.ChangeFontSize(&view, true);
  EXPECT_EQ(empty.m_typingAttrib.FontNum, -8);

  // A selection over three rows steps every run in it once.
  Set("一二三四五六七八九十一二三四五六七八九十一二三四五");
  ASSERT_EQ(obj->GetRowCount(), 3);
  obj->SetActive(&view, true);
  obj->SetSelAnchor(TextPos(0, 0, 18));
  ASSERT_TRUE(obj->SetCaretPos(2, 0, 2));
  obj->ChangeFontSize(&view, true);
  int larger = 0;
  int unchanged = 0;
  for (const CTextRow* row : obj->Rows()) {
    for (const CSentence* run : row->Runs()) {
      (run->GetFontSize() == -8 ? larger : unchanged) += run->GetRunTextLength() / 2;
    }
  }
  EXPECT_EQ(larger, 1 + 10 + 1);
  EXPECT_EQ(unchanged, 25 - 12);
}

// The range step answers what its layout gave: 1 once the text was laid out again with the new sizes (the rows
// of the larger characters are taller, and fewer of them fit on a row), 0 when there was nothing to step.
TEST_F(TextAttrib, RangeFontSizeStepAnswersItsLayout) {
  CTextObj empty(&doc, 0, 0, 400, 400, nullptr);
  EXPECT_EQ(empty.ChangeRangeFontSize(&view, TextPos(0, 0, 0), TextPos(0, 0, 2), true), 0);
  Set("一二三四五六七八九十一二三四五六七八九十一二三四五");
  const int rows = obj->GetRowCount();
  const int height = obj->GetRow(0)->GetRect().Height();
  EXPECT_EQ(obj->ChangeRangeFontSize(&view, TextPos(7, 0, 0), TextPos(8, 0, 2), true), 0);  // no such rows
  EXPECT_EQ(obj->GetRowCount(), rows);
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(obj->ChangeRangeFontSize(&view, TextPos(0, 0, 0), obj->GetEndPos(), true), 1);
    EXPECT_TRUE(CTextObj::IsLayoutComplete());
  }
  EXPECT_GT(obj->GetRow(0)->GetRect().Height(), height);
  EXPECT_GT(obj->GetRowCount(), rows);
}

TEST_F(TextAttrib, MeasuresAndPositions) {
  Set("ab");
  EXPECT_EQ(obj->GetCharCount(), 2);
  Set("ab\rc");
  EXPECT_EQ(obj->GetCharCount(), 3);
  EXPECT_EQ(obj->GetTextLength(), 8);
  TextPos end = obj->GetEndPos();
  EXPECT_TRUE(obj->IsPosInText(end));
  end.ch += 2;
  EXPECT_FALSE(obj->IsPosInText(end));
  EXPECT_FALSE(obj->IsPosInText(TextPos(0, -1, 0)));
}

}  // namespace
}  // namespace pellon
