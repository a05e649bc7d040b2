#include <gtest/gtest.h>

#include <algorithm>

#include "editor/text/UndoText.h"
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


// One character per cell of every row: '1' for a bold cell, '0' for one of normal weight, rows joined by '|'.
std::string WeightMask(const CTextObj& object) {
  std::string mask;
  for (const CTextRow* row : object.Rows()) {
    if (!mask.empty()) mask += '|';
    for (const CSentence* run : row->Runs()) mask += std::string(run->Text().size() / 2, run->GetWeight() == 700 ? '1' : '0');
  }
  return mask;
}

TEST(TextAttribRanges, RangesCutAtTheirEndsAndTheStoredTextKeepsThem) {
  struct Case {
    int from, to;  // byte offsets; -1 gives the position of the end, -2 one past it, -3 one with a negative part
    int result;
    const char* mask;
  };
  // Row 0 holds 甲乙ab丙 (the first paragraph of the body has no mark; the western letters are a run of their
  // own), row 1 the mark and 丁戊.
  const Case cases[] = {
      {2, 10, 1, "01111|000"},  // two-byte characters at both ends, over three runs
      {10, 2, 1, "01111|000"},  // given backwards
      {2, 4, 1, "01000|000"},   // one character inside a run
      {0, 2, 1, "10000|000"},   // from the start of a run
      {6, 14, 1, "00011|110"},  // across rows, cutting a western run
      {10, 14, 1, "00000|110"}, // a paragraph mark and the character after it
      {0, -1, 1, "11111|111"},  // everything
      {4, 4, 0, "00000|000"},   // empty
      {4, -2, 0, "00000|000"},  // past the end
      {4, -3, 0, "00000|000"},  // a negative part
  };
  for (const Case& c : cases) {
    test::DocumentFixture record;
    CTextObj* body = record.Body(0);
    body->AppendText(&record.view, Ansi("甲乙ab丙\r丁戊"), nullptr, nullptr);
    body->Relayout(&record.view, 0, false);
    ASSERT_EQ(WeightMask(*body), "00000|000");
    auto position = [body](int offset) {
      TextPos pos = body->GetEndPos();
      if (offset == -2) pos.ch += 2;
      if (offset == -3) pos = TextPos(1, -2, 0);
      if (offset >= 0) body->OffsetToPos(offset, pos);
      return pos;
    };
    const std::string before = record.doc.SaveToBytes();
    EXPECT_EQ(body->SetRangeAttrib(&record.view, kCodeWeight, {700, {}}, position(c.from), position(c.to)), c.result)
        << c.mask;
    body->Relayout(&record.view, 0, false);
    EXPECT_EQ(WeightMask(*body), c.mask);
    EXPECT_EQ(RowTexts(*body), (std::vector<std::string>{"甲乙ab丙", "¶丁戊"})) << c.mask;
    const std::string bytes = record.doc.SaveToBytes();
    if (c.result == 0) EXPECT_TRUE(bytes == before) << c.mask;
    CPellonData copy;
    ASSERT_TRUE(copy.LoadFromBytes(bytes));
    CTextObj* reread = copy.GetWorkForm(0)->FindTextObjByIndex(0);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(WeightMask(*reread), c.mask);
    EXPECT_TRUE(copy.SaveToBytes() == bytes) << c.mask;
  }
}

// Setting an attribute on the selection of an edited text object on the page, with the view's undo record:
// undo gives back the stored bytes of before, redo those of after.
TEST(TextAttribRanges, UndoOfASelectionAttributeGivesBackTheBytes) {
  test::DocumentFixture record;
  auto* text = new CTextObj(&record.doc, 100, 100, 4000, 2000, nullptr);
  text->AppendText(&record.view, Ansi("甲乙ab丙\r丁戊"), nullptr, nullptr);
  text->Relayout(&record.view, 0, false);
  ASSERT_TRUE(record.form->GetPage(0)->AddObject(&record.view, text, false));
  const std::string maskBefore = WeightMask(*text);
  const std::string before = record.doc.SaveToBytes();
  text->SetActive(&record.view, true);
  TextPos anchor;
  TextPos caret;
  text->OffsetToPos(4, anchor);
  text->OffsetToPos(14, caret);
  text->SetSelAnchor(anchor);
  ASSERT_TRUE(text->SetCaretPos(caret));
  AddTextObjUndo(record.view.UndoManager(), 2, text);
  text->SetWeight(&record.view, 700);
  const std::string maskAfter = WeightMask(*text);
  ASSERT_EQ(std::count(maskAfter.begin(), maskAfter.end(), '1'), 5) << maskAfter;
  text->SetActive(&record.view, false);
  const std::string after = record.doc.SaveToBytes();
  ASSERT_FALSE(after == before);
  for (int round = 0; round < 2; ++round) {
    record.view.UndoManager().Undo();
    text->SetActive(&record.view, false);
    EXPECT_TRUE(record.doc.SaveToBytes() == before) << round;
    EXPECT_EQ(WeightMask(*text), maskBefore);
    record.view.UndoManager().Redo();
    text->SetActive(&record.view, false);
    EXPECT_TRUE(record.doc.SaveToBytes() == after) << round;
    EXPECT_EQ(WeightMask(*text), maskAfter);
  }
}

// Stepping the size of a selection re-pours the rows; the selection still covers the same characters, so a
// second step steps the same text again.
TEST_F(TextAttrib, FontSizeStepKeepsTheSelectedCharacters) {
  Set("一二三四五六七八九十一二三四五六七八九十一二三四五");
  ASSERT_EQ(obj->GetRowCount(), 3);
  obj->SetActive(&view, true);
  obj->SetSelAnchor(TextPos(0, 0, 18));
  ASSERT_TRUE(obj->SetCaretPos(2, 0, 2));
  const int from = obj->PosToOffset(obj->GetSelAnchor());
  const int to = obj->PosToOffset(obj->GetCaret());
  for (int step = 1; step <= 3; ++step) {
    obj->ChangeFontSize(&view, true);
    EXPECT_EQ(obj->PosToOffset(obj->GetSelAnchor()), from) << step;
    EXPECT_EQ(obj->PosToOffset(obj->GetCaret()), to) << step;
    std::string sizes;
    for (const CTextRow* row : obj->Rows()) {
      for (const CSentence* run : row->Runs()) {
        for (size_t i = 0; i < run->Text().size() / 2; ++i) sizes += static_cast<char>('0' + run->GetFontSize() + 9);
      }
    }
    // The paragraph mark and eight characters before the selection, twelve in it, the rest after.
    EXPECT_EQ(sizes, std::string(9, '0') + std::string(12, static_cast<char>('0' + step)) + std::string(4, '0'))
        << step;
  }
}


// The size code of every cell of the text, in order over all rows.
std::vector<int> CellSizes(const CTextObj& object) {
  std::vector<int> sizes;
  for (const CTextRow* row : object.Rows()) {
    for (const CSentence* run : row->Runs()) sizes.insert(sizes.end(), run->Text().size() / 2, run->GetFontSize());
  }
  return sizes;
}

// Runs of different sizes, the largest and smallest of both size kinds among them, each take their own step
// from the list and stay different; the cells outside the range keep theirs, also in the stored text.
TEST(TextAttribRanges, SizeStepsOfMixedSizesUpToTheEndsOfTheList) {
  test::DocumentFixture record;
  auto* text = new CTextObj(&record.doc, 100, 100, 60000, 20000, nullptr);
  text->AppendText(&record.view, Ansi("甲乙丙丁戊己"), nullptr, nullptr);
  text->Relayout(&record.view, 0, false);
  ASSERT_TRUE(record.form->GetPage(0)->AddObject(&record.view, text, false));
  const int given[] = {0, 168, 5, -14};
  for (int i = 0; i < 4; ++i) {
    TextPos from;
    TextPos to;
    text->OffsetToPos(2 + 2 * i, from);
    text->OffsetToPos(4 + 2 * i, to);
    ASSERT_EQ(text->SetRangeAttrib(&record.view, kCodeFontNum, {given[i], {}}, from, to), 1);
    text->Relayout(&record.view, 0, false);
  }
  ASSERT_EQ(CellSizes(*text), (std::vector<int>{-9, 0, 168, 5, -14, -9}));
  struct Step {
    bool larger;
    std::vector<int> sizes;
  };
  const Step steps[] = {
      {true, {-9, 48, 168, 6, -13, -9}},
      {false, {-9, 36, 128, 5, -14, -9}},
      {false, {-9, 31, 96, 5, 5, -9}},
  };
  for (const Step& step : steps) {
    TextPos from;
    TextPos to;
    text->OffsetToPos(2, from);
    text->OffsetToPos(10, to);
    text->ChangeRangeFontSize(&record.view, from, to, step.larger);
    EXPECT_EQ(CellSizes(*text), step.sizes);
    CPellonData copy;
    ASSERT_TRUE(copy.LoadFromBytes(record.doc.SaveToBytes()));
    const auto& objects = copy.GetWorkForm(0)->GetPage(0)->Objects();
    CTextObj* reread = nullptr;
    for (CBasicObj* object : objects) {
      auto* candidate = dynamic_cast<CTextObj*>(object);
      if (candidate != nullptr && !candidate->IsBodyText()) reread = candidate;
    }
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(CellSizes(*reread), step.sizes);
  }
}

// A paragraph setter on a selection over the first two of three paragraphs changes their rows only; the
// getters then answer at the caret while editing and from the first row when not.
TEST_F(TextAttrib, ParagraphSetterOnASelectionChangesTheParagraphsItTouches) {
  Set("一二三四五六七八九十一二三四五\r甲乙\r丙丁");
  ASSERT_GE(obj->GetRowCount(), 4);
  obj->SetActive(&view, true);
  TextPos anchor;
  TextPos caret;
  obj->OffsetToPos(6, anchor);
  obj->OffsetToPos(34, caret);  // inside 甲乙
  obj->SetSelAnchor(caret);
  ASSERT_TRUE(obj->SetCaretPos(anchor));
  obj->SetAlignment(&view, 2);
  std::string alignments;
  for (const CTextRow* row : obj->Rows()) alignments += std::to_string(row->GetAlignment());
  EXPECT_EQ(alignments, std::string(static_cast<size_t>(obj->GetRowCount() - 1), '2') + "3");
  EXPECT_EQ(obj->GetAlignment(), 2);
  obj->SetActive(&view, false);
  RowAttrib first = obj->GetRow(0)->GetRowAttrib();
  first.Alignment = 1;
  obj->GetRow(0)->SetRowAttrib(first);
  EXPECT_EQ(obj->GetAlignment(), 1);
}


// Getters answer at the caret while editing (placing the caret takes up the looks of the text there) and from
// the start of the text otherwise; a setter on an object not being edited changes the whole text.
TEST_F(TextAttrib, GettersAtTheCaretAndAtTheStart) {
  Set("甲乙丙丁", 4000);
  TextPos from;
  TextPos to;
  obj->OffsetToPos(4, from);
  obj->OffsetToPos(8, to);
  ASSERT_EQ(obj->SetRangeAttrib(&view, kCodeWeight, {700, {}}, from, to), 1);
  obj->Relayout(&view, 0, false);
  EXPECT_EQ(obj->GetWeight(), 400);
  obj->SetActive(&view, true);
  TextPos caret;
  obj->OffsetToPos(6, caret);
  ASSERT_TRUE(obj->SetCaretPos(caret));
  obj->PlaceCaret(&view);
  EXPECT_EQ(obj->GetWeight(), 700);
  obj->SetActive(&view, false);
  EXPECT_EQ(obj->GetWeight(), 400);
  obj->SetItalic(&view, true);
  for (const CTextRow* row : obj->Rows()) {
    for (const CSentence* run : row->Runs()) EXPECT_TRUE(run->GetItalic());
  }
  EXPECT_TRUE(obj->GetItalic());
  EXPECT_EQ(WeightMask(*obj), "0011");
}

// Without a selection a setter changes only the typing attributes; the size setter also gives an empty
// paragraph at the caret the new size at once.
TEST_F(TextAttrib, SettersWithoutASelection) {
  Set("甲乙\r", 4000);
  ASSERT_EQ(obj->GetRowCount(), 2);
  obj->SetActive(&view, true);
  ASSERT_TRUE(obj->SetCaretPos(0, 0, 2));
  obj->SetWeight(&view, 700);
  EXPECT_EQ(WeightMask(*obj), "00|0");
  EXPECT_EQ(obj->GetWeight(), 700);
  ASSERT_TRUE(obj->SetCaretPos(1, 0, 2));
  obj->SetFontSize(&view, -5);
  EXPECT_EQ(CellSizes(*obj), (std::vector<int>{-9, -9, -5}));
  EXPECT_EQ(obj->GetFontSize(), -5);
}


// The character count leaves out paragraph marks only: a paragraph poured over several rows, an empty
// paragraph and western text; the length counts every cell, marks included.
TEST_F(TextAttrib, MeasuresOverRowsAndEmptyParagraphs) {
  struct Case {
    const char* text;
    int chars;
    int cells;
  };
  const Case cases[] = {
      {"一二三四五六七八九十一二三四五六七八九十一二三四五", 25, 25},
      {"ab\r\rc", 3, 5},
      {"\r甲", 1, 2},
      {"甲\r", 1, 2},
  };
  for (const Case& c : cases) {
    Set(c.text);
    EXPECT_EQ(obj->GetCharCount(), c.chars) << c.text;
    EXPECT_EQ(obj->GetTextLength(), 2 * c.cells) << c.text;
  }
}


// A selection with an end outside the text (past the end, or with a negative part) is cleared by a setter,
// which then changes only the typing attributes; the whole-record range does the same.
TEST_F(TextAttrib, SelectionsOutsideTheTextAreClearedAndChangeNothing) {
  const TextPos outside[] = {TextPos(1, 0, 12), TextPos(3, 0, 0), TextPos(1, -2, 0)};
  for (const TextPos& end : outside) {
    Set("甲乙\r丙丁", 4000);
    obj->SetActive(&view, true);
    obj->SetSelAnchor(TextPos(0, 0, 2));
    obj->SetCaretRaw(end);
    obj->SetWeight(&view, 700);
    EXPECT_EQ(WeightMask(*obj), "00|000") << end.row << "," << end.sen << "," << end.ch;
    EXPECT_FALSE(obj->HasTextSel());
    EXPECT_EQ(obj->m_typingAttrib.Weight, 700);

    obj->SetSelAnchor(TextPos(0, 0, 2));
    SenAttrib bold = obj->GetRow(0)->GetFirstSentence()->Attrib();
    bold.Weight = 700;
    obj->SetRangeSenAttrib(&view, bold, TextPos(0, 0, 2), end);
    EXPECT_EQ(WeightMask(*obj), "00|000");
    EXPECT_FALSE(obj->HasTextSel());
  }
}


// A face name is trimmed; on the whole text a western name goes to the western runs only, a Chinese name to
// every run; an empty name changes nothing.
TEST_F(TextAttrib, FaceNamesOnTheWholeText) {
  Set("甲乙ab", 4000);
  ASSERT_EQ(obj->GetRow(0)->GetSentenceCount(), 2);
  const std::string chinese = obj->GetRow(0)->GetSentence(0)->GetFontName();
  obj->SetFontName(&view, "  Mono Sans \t");
  EXPECT_EQ(obj->GetRow(0)->GetSentence(0)->GetFontName(), chinese);
  EXPECT_EQ(obj->GetRow(0)->GetSentence(1)->GetFontName(), "Mono Sans");
  obj->SetFontName(&view, " ");
  EXPECT_EQ(obj->GetRow(0)->GetSentence(1)->GetFontName(), "Mono Sans");
  obj->SetFontName(&view, Ansi(" 黑体"));
  for (const CTextRow* row : obj->Rows()) {
    for (const CSentence* run : row->Runs()) EXPECT_EQ(run->GetFontName(), Ansi("黑体"));
  }
  EXPECT_EQ(obj->GetFontName(), Ansi("黑体"));
}

// The first-line indent of an edited object with a selection is that of the anchor's paragraph; the
// paragraph getters answer from the first row while a layout has not run to its end.
TEST_F(TextAttrib, ParagraphGettersAtTheAnchorAndDuringALayout) {
  Set("甲乙\r丙丁", 4000);
  ASSERT_EQ(obj->GetRowCount(), 2);
  RowAttrib first = obj->GetRow(0)->GetRowAttrib();
  first.FirstLineIndent = 4;
  obj->GetRow(0)->SetRowAttrib(first);
  RowAttrib second = obj->GetRow(1)->GetRowAttrib();
  second.FirstLineIndent = 0;
  second.LineSpace = 40;
  obj->GetRow(1)->SetRowAttrib(second);
  const int firstIndent = 4;
  obj->SetActive(&view, true);
  obj->SetSelAnchor(TextPos(1, 0, 4));
  ASSERT_TRUE(obj->SetCaretPos(0, 0, 2));
  EXPECT_EQ(obj->GetFirstLineIndent(), 0);
  obj->SetSelAnchor(TextPos(0, 0, 2));
  ASSERT_TRUE(obj->SetCaretPos(1, 0, 4));
  EXPECT_EQ(obj->GetFirstLineIndent(), firstIndent);
  EXPECT_EQ(obj->GetLineSpace(), 40);
  CTextObj::SetLayoutComplete(false);
  EXPECT_EQ(obj->GetLineSpace(), obj->GetRow(0)->GetLineSpace());
  CTextObj::SetLayoutComplete(true);
}

}  // namespace
}  // namespace pellon
