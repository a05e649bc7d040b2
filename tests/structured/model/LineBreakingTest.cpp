/*
 * Lays paragraphs out in a content section of a chosen width and checks where each row ends, how
 * wide and high it is, and how a line splits in two. Expected widths are measured with the device
 * context that also does the layout, so the tests hold for whatever font is in use. The section
 * width has to be set before the layout runs, because the rows are worked out there. Row ends are
 * given as an element and a byte position in it, with -1 standing for the end of the element.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "platform/gdi/DeviceContext.h"

using namespace structured;
using namespace structured::test;

namespace {

// Each of these is one character in two bytes, so a row that ends after two such characters has an
// end position of 4, not 2.
const std::string kZhong = "\xD6\xD0";  // 中
const std::string kComma = "\xA3\xAC";  // ，

class LineBreaking : public ::testing::Test {
 protected:
  // The probe element belongs to no line, so this is the width in the font of a bare, unformatted
  // element. The old font is selected again before returning because the layout uses the same
  // context.
  int Width(const std::string& text) {
    CTextElement probe;
    const platform::Font old = dc.SelectObject(probe.CreateFont(false, false, -1));
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
  }

  // Builds one paragraph with an element per text and a line break at the end, then lays it out.
  // The section takes over the line and the line its elements, so no test deletes them.
  CLineObj* LineOf(std::initializer_list<std::string> texts) {
    auto* line = new CLineObj(record.body);
    record.content->AppendLine(line);
    for (const std::string& source : texts) {
      auto* text = new CTextElement();
      line->AppendElement(text);
      int at = 0;
      text->InsertText(source, at, false, false);
    }
    line->AppendElement(new CLineBreakField());
    line->CalcLayout(&dc);
    return line;
  }

  Record record;
  platform::DeviceContext dc;
};

}  // namespace

TEST_F(LineBreaking, ElementsThatFillTheWidthExactlyLeaveNoClosingRow) {
  record.content->SetWidth(Width("ab") + Width("cd"));
  CLineObj* line = LineOf({"ab", "cd"});
  ASSERT_EQ(line->GetRowCount(), 1);
  // The row ends at the second text, not at the break behind it: with no width left over, the
  // break must not open a row of its own.
  EXPECT_EQ(line->GetRowAt(0)->endElement, line->GetElementAt(1));
  EXPECT_EQ(line->GetRowAt(0)->endPos, -1);
  EXPECT_EQ(line->GetRowAt(0)->freeWidth, 0);
}

TEST_F(LineBreaking, APunctuationMarkTakesTheCharacterBeforeItToTheNextRow) {
  const int w = Width(kZhong);
  // Three characters fit into 3.5 widths and the mark does not. A row may not begin with the mark,
  // so the third character goes down with it: the first row keeps 2 characters, which is 4 bytes
  // and 2 * w.
  record.content->SetWidth(3 * w + w / 2);
  CLineObj* inside = LineOf({kZhong + kZhong + kZhong + kComma});
  ASSERT_EQ(inside->GetRowCount(), 2);
  EXPECT_EQ(inside->GetRowAt(0)->endPos, 4);
  EXPECT_EQ(inside->GetRowAt(0)->width, 2 * w);
  // the mark starts the next element
  record.content->SetWidth(3 * w);
  // The first element fills the row exactly, yet the mark that opens the next element still pulls
  // a character down. The row therefore ends inside the first element, at byte 4 of 6.
  CLineObj* across = LineOf({kZhong + kZhong + kZhong, kComma + "a"});
  ASSERT_GE(across->GetRowCount(), 2);
  EXPECT_EQ(across->GetRowAt(0)->endElement, across->GetElementAt(0));
  EXPECT_EQ(across->GetRowAt(0)->endPos, 4);
  // a mark that starts the next element after a mark moves nothing: the row keeps the first one
  record.content->SetWidth(3 * w);
  CLineObj* twiceAcross = LineOf({kZhong + kZhong + kComma, kComma + "a"});
  ASSERT_GE(twiceAcross->GetRowCount(), 2);
  EXPECT_EQ(twiceAcross->GetRowAt(0)->endElement, twiceAcross->GetElementAt(0));
  EXPECT_EQ(twiceAcross->GetRowAt(0)->endPos, -1);
}

TEST_F(LineBreaking, ACharacterWiderThanTheRowStillTakesARow) {
  // Not even one character fits. Each row still takes one, since a row without any would never get
  // through the text, and its width is then larger than the section's.
  record.content->SetWidth(Width(kZhong) / 2);
  CLineObj* line = LineOf({kZhong + kZhong});
  ASSERT_EQ(line->GetRowCount(), 2);
  EXPECT_EQ(line->GetRowAt(0)->endPos, 2);
  EXPECT_EQ(line->GetRowAt(0)->width, Width(kZhong));
}

TEST_F(LineBreaking, AnUnsplittableElementWiderThanTheRowFillsItAlone) {
  record.content->SetWidth(40);
  auto* line = new CLineObj(record.body);
  record.content->AppendLine(line);
  auto* menses = new CMensesField();
  menses->SetValues("\xC3\xBF\xB4\xCE\xB3\xD6\xD0\xF8", "30");
  line->AppendElement(menses);
  line->AppendElement(new CLineBreakField());
  line->CalcLayout(&dc);
  // A field of 40 pixels or less would fit by itself and the checks below would prove nothing.
  // Unlike the oversized character above, the row reports the section's 40 pixels and not the
  // width of the field.
  ASSERT_GT(menses->GetWidth(), 40);
  ASSERT_EQ(line->GetRowCount(), 1);
  EXPECT_EQ(line->GetRowAt(0)->endElement, menses);
  EXPECT_EQ(line->GetRowAt(0)->width, 40);
}

TEST_F(LineBreaking, AHangingIndentNarrowsTheLaterRows) {
  const int w = Width("m");
  record.content->SetWidth(10 * w);
  auto* line = new CLineObj(record.body);
  record.content->AppendLine(line);
  // A negative indent leaves the first row at full width and takes 2 * w from the later ones. The
  // first row holds 10 characters, the second 8, and end positions count from the start of the
  // element: 10, then 18.
  line->indent = -2 * w;
  auto* text = new CTextElement();
  line->AppendElement(text);
  line->AppendElement(new CLineBreakField());
  int at = 0;
  text->InsertText(std::string(30, 'm'), at, false, false);
  line->CalcLayout(&dc);
  ASSERT_GE(line->GetRowCount(), 3);
  EXPECT_EQ(line->GetRowAt(0)->endPos, 10);
  EXPECT_EQ(line->GetRowAt(1)->endPos, 18);
}

TEST_F(LineBreaking, RowHeightsCountLineUnits) {
  CLineObj* line = LineOf({"a"});
  const int unit = line->GetLineUnit();
  // 5.5 / 25.4 * 96 is 20.79, so the unit is rounded to the nearest pixel, not cut off.
  EXPECT_EQ(unit, 21);  // 5.5 mm at 96 pixels per inch
  EXPECT_EQ(line->GetRowCount(), 1);
  // The division is done in integers before the cast. A height of 18 gives 19 / 21 + 1 = 1 unit,
  // and a height of 20 already gives 21 / 21 + 1 = 2.
  const float expected = static_cast<float>((line->GetRowAt(0)->height + 1) / 21 + 1);
  EXPECT_FLOAT_EQ(line->GetRowAt(0)->lineCount, expected);
  line->minFactor = 1.5f;
  line->RecalcLayout();
  EXPECT_FLOAT_EQ(line->lineCount, std::max(expected, 1.5f));
  // The product is cut to whole pixels: 21 * 1.5 = 31.5 becomes 31.
  EXPECT_EQ(line->GetHeight(), static_cast<int>(unit * std::max(expected, 1.5f)));
}

TEST_F(LineBreaking, AnEmptyLineHasOneRowOfItsEmptyTextElement) {
  CLineObj* line = LineOf({""});
  ASSERT_EQ(line->GetRowCount(), 1);
  // Code that walks the rows has to expect a null end element here; the height still comes from
  // the empty text.
  EXPECT_EQ(line->GetRowAt(0)->endElement, nullptr);
  EXPECT_EQ(line->GetRowAt(0)->height, line->GetElementAt(0)->GetHeight());
}

TEST_F(LineBreaking, ADeletedEmptyParagraphTakesNoRoomInTheCleanView) {
  CLineObj* line = LineOf({""});
  // The deletion of a paragraph is recorded on its closing break. The layout made by LineOf is
  // older than this mark and the new mode, hence the second CalcLayout.
  line->GetLastElement()->deleteRevision = 4;
  record.engine.SetDocMode(DOCMODE_CLEAN);
  line->CalcLayout(&dc);
  EXPECT_EQ(line->GetHeight(), 0);
}

// Every row of a wrapped paragraph is as high as its text, the first row too: with and without the fixed line
// height (grid mode), the paragraph's height counts all its rows and the next paragraph starts below the last.
TEST_F(LineBreaking, EveryRowOfAWrappedParagraphHasItsTextsHeight) {
  for (const int grid : {0, 24}) {
    SCOPED_TRACE(grid);
    // The engine keeps a pointer to the window, so the window is declared first and is destroyed
    // last.
    CEditWndBase window;
    window.SetFixedLineHeight(grid);
    CEditEngine engine(&window);
    auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
    engine.AddDocument(body);
    CContentSection* content = body->CreateContentSection();
    content->SetWidth(10 * Width("m"));
    auto* line = new CLineObj(body);
    content->AppendLine(line);
    auto* text = new CTextElement();
    line->AppendElement(text);
    line->AppendElement(new CLineBreakField());
    int at = 0;
    text->InsertText(std::string(25, 'm'), at, false, false);
    line->CalcLayout(&dc);
    // 25 characters at 10 to a row make rows of 10, 10 and 5.
    ASSERT_EQ(line->GetRowCount(), 3);
    const int unit = line->GetLineUnit();
    ASSERT_GT(unit, 0);
    int height = 0;
    for (int r = 0; r < line->GetRowCount(); ++r) {
      EXPECT_EQ(line->GetRowAt(r)->height, text->GetHeight()) << "row " << r;
      EXPECT_GE(line->GetRowAt(r)->lineCount, 1.0f) << "row " << r;
      height += line->GetRowPixelHeight(r);
    }
    EXPECT_EQ(line->GetHeight(), height);
    EXPECT_GE(line->GetHeight(), 3 * unit);
  }
}

// Splitting a line at its break is refused before anything changes: no empty line is left in the section, and
// what the record writes stays the same; a split before the break moves what follows.
TEST(LineSplitting, ASplitAfterTheLastElementChangesNothing) {
  Record record;
  CTextElement* text = record.AddText("ab");
  CLineObj* line = text->GetLine();
  const std::string before = record.Write(*record.content, OUTPUT_NATIVE);
  auto* refused = new CLineObj(record.body);
  EXPECT_FALSE(line->SplitLine(refused, line->GetLastElement(), 0));
  EXPECT_EQ(refused->GetParent(), nullptr);
  EXPECT_EQ(record.content->GetLineCount(), 1);
  EXPECT_EQ(record.Write(*record.content, OUTPUT_NATIVE), before);
  // A refused split leaves the new line without a parent, so it still belongs to the caller. After
  // the successful split below, the section holds the line and it must not be deleted here.
  delete refused;
  auto* second = new CLineObj(record.body);
  EXPECT_TRUE(line->SplitLine(second, text, 1));
  ASSERT_EQ(record.content->GetLineCount(), 2);
  EXPECT_EQ(record.content->GetLineAt(1), second);
  EXPECT_EQ(text->GetText(), "a");
  EXPECT_EQ(second->GetElementAt(0)->GetText(), "b");
}
