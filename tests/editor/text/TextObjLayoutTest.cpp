/*
 * Checks how a text object breaks text into rows and how rows that do not fit spill onto further
 * pages. Most tests build a free-standing object of known width, append text, call Relayout and
 * compare the resulting rows, so nothing is checked before a layout has run. Positions are in 0.1
 * mm, in which a default Chinese character is 37 wide, while font widths come in 0.01 mm and are
 * divided by ten. The document tests at the end lay out body text, where one layout call can add
 * or remove pages.
 */
#include <gtest/gtest.h>

#include "editor/model/FontColor.h"
#include "editor/text/CharWidthCache.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;

// A free-standing text object whose text width holds exactly `chars` characters of the default Chinese size.
struct FrameText {
  // The extra 30 covers the two side margins of 15: ten characters give an object 400 wide and a
  // text width of 370.
  explicit FrameText(int chars, int height = 2000)
      : obj(nullptr, 0, 0, 30 + chars * FontSizeToHeight(-9) / 10, height, nullptr) {}
  // Old rows are removed first, so that a second call replaces the text instead of adding to it.
  // The layout then runs from row 0 without a view.
  void Set(std::string_view utf8, RowAttrib paragraph = RowAttrib()) {
    obj.RemoveAllRows();
    obj.AppendText(nullptr, Ansi(utf8), &paragraph, nullptr);
    obj.Relayout(nullptr, 0, false);
  }
  CTextObj obj;
};

TEST(TextLayout, TextAsWideAsTheTextWidthFitsInOneRow) {
  FrameText frame(10);
  EXPECT_EQ(frame.obj.GetTextWidth(), 370);
  frame.Set("一二三四五六七八九十");
  EXPECT_EQ(RowTexts(frame.obj), (std::vector<std::string>{"一二三四五六七八九十"}));
  // Eleven characters would need 407 of the 370 available, so the last one goes to a second row.
  frame.Set("一二三四五六七八九十甲");
  EXPECT_EQ(RowTexts(frame.obj), (std::vector<std::string>{"一二三四五六七八九十", "甲"}));
  const CTextRow* first = frame.obj.GetRow(0);
  const CTextRow* second = frame.obj.GetRow(1);
  EXPECT_EQ(first->GetTop(), 15);
  EXPECT_EQ(second->GetTop(), first->GetBottom());
  // 20 of line space lies above the 37 of the character; a free-standing object keeps that space
  // even above its first row.
  EXPECT_EQ(first->GetRect().Height(), 20 + 37);
}

TEST(TextLayout, ParagraphMarksStartRowsOnlyAfterText) {
  FrameText frame(10);
  // Four pieces are separated by three marks, yet only three rows come out, because the leading
  // mark does not leave an empty row before it.
  frame.Set("\r甲\r\r乙");
  // The mark at the start of the first row stays there; each later mark starts a row of its own paragraph.
  EXPECT_EQ(RowTexts(frame.obj), (std::vector<std::string>{"¶甲", "¶", "¶乙"}));
  for (const CTextRow* row : frame.obj.Rows()) EXPECT_TRUE(row->IsParagraphStart());
}

TEST(TextLayout, FirstLineIndent) {
  const struct {
    int indent;
    int alignment;
    // A positive indent counts characters, 2 * 37 = 74, and a negative one is a plain distance,
    // -50 giving 50. An indent of 40 characters would be 1480, so it is held to 333, which leaves
    // room for one character. Alignments 1 and 2 ignore the indent.
    int expectedLeft;
  } cases[] = {{2, 3, 74}, {-50, 3, 50}, {2, 1, 0}, {2, 2, 0}, {0, 3, 0}, {40, 3, 370 - 37}};
  for (const auto& c : cases) {
    FrameText frame(10);
    RowAttrib paragraph;
    paragraph.FirstLineIndent = c.indent;
    paragraph.Alignment = c.alignment;
    // Two paragraphs, so that the indent is checked both on a first row without a mark and on a
    // row that a mark started.
    frame.Set("一\r四", paragraph);
    ASSERT_EQ(frame.obj.GetRowCount(), 2);
    const CTextRow* row = frame.obj.GetRow(1);
    // The left alignment places the row at the margin; the indent is the first run's place inside the row.
    if (c.alignment == 3) {
      EXPECT_EQ(frame.obj.GetRow(0)->GetFirstSentence()->GetLeft(), c.expectedLeft) << c.indent;
      EXPECT_EQ(row->GetFirstSentence()->GetLeft(), c.expectedLeft) << c.indent;
    } else {
      EXPECT_EQ(row->GetFirstSentence()->GetLeft(), 0) << c.alignment;
    }
  }
}

TEST(TextLayout, IndentUsesTheCharacterHeightOfTheRun) {
  FrameText frame(20);
  RowAttrib paragraph;
  paragraph.FirstLineIndent = 2;
  SenAttrib big;
  big.FontNum = 12;  // 423 in 0.01 mm
  frame.obj.AppendText(nullptr, Ansi("甲乙"), &paragraph, &big);
  frame.obj.Relayout(nullptr, 0, false);
  // The larger font gives 2 * 42 = 84, where the default size would give 74.
  EXPECT_EQ(frame.obj.GetRow(0)->GetFirstSentence()->GetLeft(), 2 * (423 / 10));
}

// The width of an ASCII text in the default western font, 0.01 mm.
int WesternWidth(std::string_view ascii) {
  CSentence run(nullptr, CRect(), Cells(ascii), SenAttrib());
  CharWidthCache cache(static_cast<CTableView*>(nullptr), &run);
  int sum = 0;
  // The cast to unsigned keeps a character code from turning negative where char is signed.
  for (char c : ascii) sum += cache.GetCharWidthByCode(static_cast<unsigned char>(c));
  return sum;
}

TEST(TextLayout, LatinWordsMoveWholeAndLongWordsBreak) {
  // Rounded up to whole 0.1 mm, so that "aaaa bb" surely fits. The next check makes sure one more
  // letter does not, which means a row filled letter by letter would end in the middle of the
  // second word.
  const int width = (WesternWidth("aaaa bb") + 9) / 10;
  ASSERT_GT(WesternWidth("aaaa bbb"), width * 10);
  CTextObj obj(nullptr, 0, 0, width + 30, 2000, nullptr);
  obj.AppendText(nullptr, "aaaa bbbb", nullptr, nullptr);
  obj.Relayout(nullptr, 0, false);
  EXPECT_EQ(RowTexts(obj), (std::vector<std::string>{"aaaa ", "bbbb"}));

  obj.RemoveAllRows();
  // A single word wider than the row has no place to break, so it is cut between letters, and the
  // joined rows must still give every letter once.
  obj.AppendText(nullptr, "abcdefghijklmnopqrstuvwxyz", nullptr, nullptr);
  obj.Relayout(nullptr, 0, false);
  ASSERT_GE(obj.GetRowCount(), 2);
  std::string joined;
  for (const std::string& row : RowTexts(obj)) joined += row;
  EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(RowTexts(obj)[0].size(), 7u);  // as many letters as fit
}

// Ten characters fit in a row. In the second case the first row would hold 一 to 九 and one comma;
// moving that comma down still leaves a mark at the start of the next row, so 九 follows it and
// eight characters stay.
TEST(TextLayout, LineBreakRules) {
  const struct {
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      // A full-width comma that would start a row pulls the character before it down.
      {"一二三四五六七八九十，甲", {"一二三四五六七八九", "十，甲"}},
      // Several marks: one character at a time until no row starts with a mark.
      {"一二三四五六七八九，，甲", {"一二三四五六七八", "九，，甲"}},
      // An opening bracket does not end a row ...
      {"一二三四五六七八九（十", {"一二三四五六七八九", "（十"}},
      // ... unless the next row begins a new paragraph.
      {"一二三四五六七八九（\r十", {"一二三四五六七八九（", "¶十"}},
      // A row made of one character keeps it.
      {"一，", {"一，"}},
  };
  for (const auto& c : cases) {
    FrameText frame(10);
    frame.Set(c.text);
    EXPECT_EQ(RowTexts(frame.obj), c.rows) << c.text;
  }
}

// The text starts at 15, so a shape from 115 to 215 covers 100 to 200 in row coordinates and
// leaves 100 free on its left and 170 on its right. Type 1 fills both sides, type 4 the left and
// type 5 the right; type 3 takes the right, here the wider side.
TEST(TextLayout, RowsFlowAroundPageObjects) {
  const struct {
    int wrapType;
    std::vector<std::pair<int, int>> segments;  // the first row's runs: left, right edges
  } cases[] = {
      {1, {{0, 100}, {200, 370}}},
      {4, {{0, 100}}},
      {5, {{200, 370}}},
      {3, {{200, 370}}},
  };
  for (const auto& c : cases) {
    // Declared before the frame so that it is destroyed after it, as the frame's object keeps a
    // pointer to the page.
    CTablePage page;
    FrameText frame(10);
    frame.obj.SetOwnerPage(&page);
    auto* shape = new CBasicObj(CRect(115, 0, 215, 300), nullptr);
    shape->SetWrapType(c.wrapType);
    shape->SetWrapMargins(CRect());
    // The shape has to be on the page before the text is set, because the layout inside Set is
    // what flows around it.
    page.AddObject(nullptr, shape, false);
    frame.Set("一二三四五六七八九十");
    const CTextRow* row = frame.obj.GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_cutFlag, 1) << c.wrapType;
    ASSERT_EQ(row->GetSentenceCount(), static_cast<int>(c.segments.size())) << c.wrapType;
    for (size_t i = 0; i < c.segments.size(); ++i) {
      EXPECT_EQ(row->GetSentence(static_cast<int>(i))->GetLeft(), c.segments[i].first) << c.wrapType;
      // A side holds whole characters only, two of 37 in the first 100, so the right edge is a
      // limit and not an exact value.
      EXPECT_LE(row->GetSentence(static_cast<int>(i))->GetRight(), c.segments[i].second) << c.wrapType;
    }
    std::string joined;
    for (const std::string& text : RowTexts(frame.obj)) joined += text;
    EXPECT_EQ(joined, "一二三四五六七八九十");
  }
}

TEST(TextLayout, TopAndBottomWrapPushesTheRowBelowTheObject) {
  CTablePage page;
  FrameText frame(10);
  frame.obj.SetOwnerPage(&page);
  auto* shape = new CBasicObj(CRect(115, 0, 215, 300), nullptr);
  shape->SetWrapType(2);
  shape->SetWrapMargins(CRect(0, 0, 0, 10));
  page.AddObject(nullptr, shape, false);
  frame.Set("一二三");
  ASSERT_EQ(frame.obj.GetRowCount(), 1);
  // The shape ends at 300 and its bottom wrap margin adds 10. The row moves down whole, so it is
  // not marked as cut.
  EXPECT_EQ(frame.obj.GetRow(0)->GetTop(), 310);
  EXPECT_EQ(frame.obj.GetRow(0)->m_cutFlag, 0);
}

TEST(TextLayout, CaretAtTheStartOfARowStaysThere) {
  FrameText frame(10);
  frame.Set("一二三四五六七八九十一二三四五六七八九十一二三");
  ASSERT_EQ(frame.obj.GetRowCount(), 3);
  frame.obj.SetActive(nullptr, true);
  // The start of row 2 and the end of row 1 are the same place in the text, byte 40. A layout that
  // kept only the byte offset could not tell them apart, so both places are tried. The object must
  // be active before its caret can be set.
  ASSERT_TRUE(frame.obj.SetCaretPos(2, 0, 0));
  frame.obj.Relayout(nullptr, 0, false);
  EXPECT_EQ(frame.obj.GetCaret(), TextPos(2, 0, 0));
  ASSERT_TRUE(frame.obj.SetCaretPos(1, 0, 20));
  frame.obj.Relayout(nullptr, 0, false);
  EXPECT_EQ(frame.obj.GetCaret(), TextPos(1, 0, 20));
}

class BodyTextLayout : public ::testing::Test, public test::DocumentFixture {
 protected:
  // n paragraphs of one character each.
  static std::string Paragraphs(int n) {
    std::string text = "甲";
    for (int i = 1; i < n; ++i) text += "\r甲";
    return text;
  }
  int TotalRows() const {
    int rows = 0;
    // Body gives null past the last page, which ends the count.
    for (int i = 0; Body(i) != nullptr; ++i) rows += Body(i)->GetRowCount();
    return rows;
  }
};

TEST_F(BodyTextLayout, OverflowCreatesTheNextPage) {
  CTextObj* body = Body(0);
  ASSERT_NE(body, nullptr);
  body->AppendText(&view, Ansi(Paragraphs(60)), nullptr, nullptr);
  body->Relayout(&view, 0, false);
  EXPECT_EQ(form->GetPageCount(), 2);
  ASSERT_NE(Body(1), nullptr);
  // The first row is 37 high and each later one 57 with its line space, so 44 rows take 37 + 43 *
  // 57 = 2488; the other 16 go to the second page.
  EXPECT_EQ(body->GetRowCount(), 44);
  EXPECT_EQ(Body(1)->GetRowCount(), 16);
  EXPECT_EQ(TotalRows(), 60);
  EXPECT_LE(body->GetLastRow()->GetBottom(), body->GetRect().Height() - body->m_attrib.TopInMargin);
  // The first row of each object has no line space above it.
  EXPECT_EQ(Body(1)->GetRow(0)->GetTop(), Body(1)->m_attrib.TopInMargin);
  EXPECT_EQ(Body(1)->GetRow(0)->GetRect().Height(), 37);
}

TEST_F(BodyTextLayout, DeletingTextPullsRowsBack) {
  CTextObj* body = Body(0);
  body->AppendText(&view, Ansi(Paragraphs(60)), nullptr, nullptr);
  body->Relayout(&view, 0, false);
  ASSERT_EQ(form->GetPageCount(), 2);
  // Leaves 24 rows here and 16 on the second page. Their sum of 40 is below the 44 that fit, so
  // the layout can pull everything back and drop the emptied page.
  for (int i = 0; i < 20; ++i) body->RemoveRow(body->GetRowCount() - 1);
  // Starts at the last row left, since the rows before it have not changed.
  body->Relayout(&view, body->GetRowCount() - 1, false);
  EXPECT_EQ(body->GetRowCount(), 40);
  EXPECT_EQ(form->GetPageCount(), 1);
}

TEST_F(BodyTextLayout, APageBreakMovesTheRestToTheNextPage) {
  CTextObj* body = Body(0);
  body->AppendText(&view, Ansi("甲\x0C乙"), nullptr, nullptr);
  body->Relayout(&view, 0, false);
  ASSERT_EQ(form->GetPageCount(), 2);
  EXPECT_EQ(RowTexts(*body), (std::vector<std::string>{"甲"}));
  // The break character is not dropped: it stays at the head of the row it moved.
  EXPECT_EQ(RowTexts(*Body(1)), (std::vector<std::string>{"\x0C乙"}));
}

}  // namespace
}  // namespace pellon
