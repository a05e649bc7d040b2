/*
 * Checks how elements measure, fit, hit-test and draw themselves, mostly by comparing them with
 * what the device context reports for the same text and font. An element has to be measured before
 * its width and height are read or its content is drawn. The drawing tests paint into a white
 * image inside an inner block, so the context is gone by the time the pixels are read. Character
 * positions count bytes, two for each Chinese character.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QColor>
#include <QImage>

#include "RecordFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "structured/model/TextWidths.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kZhong = "\xD6\xD0";  // 中
const std::string kWen = "\xCE\xC4";    // 文
const std::string kComma = "\xA3\xAC";  // ，

// Measures a text without going through the element's own measuring, in the font the element has
// at the given position. The index matters where markup changes the font inside the element.
int Extent(platform::DeviceContext& dc, const CFieldElement& element, const std::string& text, int index = -1) {
  const platform::Font old = dc.SelectObject(element.CreateFont(true, false, index));
  const int width = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return width;
}

// The white ground is part of the checks: a pixel that nothing was drawn on must read as exactly
// 255, 255, 255.
QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// The limits leave room for slightly blended colours. White and grey fail because their green and
// blue are as high as their red.
bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

}  // namespace

TEST(MeasurePaint, EmptyElementHasTheHeightOfOneLineOfItsFont) {
  Record record;
  platform::DeviceContext dc;
  CTextElement* empty = record.AddText("");
  empty->Measure(&dc);
  const platform::Font old = dc.SelectObject(empty->CreateFont(false, false, -1));
  platform::TextMetrics metrics;
  dc.GetTextMetrics(&metrics);
  dc.SelectObject(old);
  EXPECT_EQ(empty->GetWidth(), 0);
  // Both leadings are added to the font height, although the internal one is already contained in
  // it, so a line is higher than the bare font.
  EXPECT_EQ(empty->GetHeight(), metrics.height + metrics.internalLeading + metrics.externalLeading);
  int used = -1;
  EXPECT_EQ(empty->FitChars(&dc, 0, 100, used, true, 0), 0);
  // Finding a height for an empty element must not leave any character behind in its text.
  EXPECT_EQ(empty->GetText(), "");
}

TEST(MeasurePaint, WidthIsTheSumOfItsFontSegments) {
  Record record;
  platform::DeviceContext dc;
  // The script markup does not count as text: "ab" is at 0 to 1, "cd" at 2 to 3 and the Chinese
  // character at 4 to 5. That is why the fonts are taken at 0, 2 and 4.
  CTextElement* text = record.AddText("ab\\script1 cd\\script0 " + kZhong);
  text->Measure(&dc);
  const int expected = Extent(dc, *text, "ab", 0) + Extent(dc, *text, "cd", 2) + Extent(dc, *text, kZhong, 4);
  EXPECT_EQ(text->GetWidth(), expected);
  EXPECT_LT(Extent(dc, *text, "cd", 2), Extent(dc, *text, "cd", 0));  // the superscript is smaller
  // The end of a range is not included, so 2 to 4 is just "cd". Two times -1 means the whole text,
  // and equal ends give 0.
  EXPECT_EQ(text->GetRangeWidth(&dc, 2, 4), Extent(dc, *text, "cd", 2));
  EXPECT_EQ(text->GetRangeWidth(&dc, -1, -1), text->GetWidth());
  EXPECT_EQ(text->GetRangeWidth(&dc, 3, 3), 0);
}

TEST(MeasurePaint, PunctuationMovesDownWithTheCharacterBeforeIt) {
  Record record;
  platform::DeviceContext dc;
  CTextElement* text = record.AddText(kZhong + kWen + kComma);
  const int w1 = Extent(dc, *text, kZhong), w2 = Extent(dc, *text, kWen), w3 = Extent(dc, *text, kComma);
  int used = 0;
  // Two characters fit but the comma does not, and it may not begin a row, so the second character
  // goes down with it: 2 bytes are left, w1 wide.
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2 + w3 / 2, used, true, 0), 2);
  EXPECT_EQ(used, w1);
  // When the two characters fill the width exactly, both stay and the answer is 4, although the
  // comma comes next. Within one element the rule applies only if some width is left over.
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2, used, true, 0), 4);
  EXPECT_EQ(used, w1 + w2);
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2 + w3, used, true, 0), 6);
}

TEST(MeasurePaint, HitTestingSnapsToTheNearerEdge) {
  Record record;
  platform::DeviceContext dc;
  CTextElement* text = record.AddText(kZhong + kWen);
  const int w1 = Extent(dc, *text, kZhong), w2 = Extent(dc, *text, kWen);
  int used = 0;
  // With the flag false the call looks for the nearest edge instead of a row end: one pixel before
  // the middle of the second character gives 2, one pixel behind it gives 4.
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2 / 2 - 1, used, false, 0), 2);
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2 / 2 + 1, used, false, 0), 4);
  // A last argument of 0 sets no limit, while 2 stops the search after two bytes, so the point
  // that just gave 4 now gives 2.
  EXPECT_EQ(text->FitChars(&dc, 0, w1 + w2 / 2 + 1, used, false, 2), 2);  // limited
}

TEST(MeasurePaint, EdgeCharactersOfARow) {
  Record record;
  platform::DeviceContext dc;
  CTextElement* text = record.AddText(kComma + "a" + kZhong);
  EXPECT_TRUE(text->IsEdgePunctuation(true, 0));
  EXPECT_FALSE(text->IsEdgePunctuation(false, 0));
  int width = 0;
  // The result is the number of bytes in the edge character, here the last one, and its width
  // comes back through the argument.
  EXPECT_EQ(text->GetEdgeCharWidth(&dc, false, width, 0), 2);
  EXPECT_EQ(width, Extent(dc, *text, kZhong));
  // The text has 2 + 1 + 2 = 5 bytes, so no character starts at position 5 and the result is -1.
  EXPECT_EQ(text->GetEdgeCharWidth(&dc, true, width, 5), -1);
}

TEST(MeasurePaint, FieldsMeasureTheirOwnTexts) {
  Record record;
  platform::DeviceContext dc;
  auto* menses = new CMensesField();
  auto* line = new CLineField();
  auto* lineBreak = new CLineBreakField();
  record.AddLine({menses, line});
  // AddLine has already put a break behind the two fields, at index 2. It is replaced so that the
  // test holds a pointer to the break it measures.
  record.content->GetLineAt(0)->RemoveElementAt(2);
  record.content->GetLineAt(0)->AppendElement(lineBreak);
  menses->SetValues("5", "28-30");
  menses->Measure(&dc);
  line->Measure(&dc);
  lineBreak->Measure(&dc);
  const platform::Font old = dc.SelectObject(menses->CreateFont(false, false, -1));
  const platform::Size days = dc.GetTextExtent("5");
  const platform::Size spans = dc.GetTextExtent("28-30");
  const platform::Size a = dc.GetTextExtent("A");
  dc.SelectObject(old);
  // The field is as wide as its longer value, and its height is two text heights plus 3 pixels.
  EXPECT_EQ(menses->GetWidth(), spans.cx);
  EXPECT_EQ(menses->GetHeight(), 2 * days.cy + 3);
  // The line field stays one pixel short of the content width. On A4 that width is 794 - 212 =
  // 582, which makes the field 581 wide.
  EXPECT_EQ(line->GetWidth(), record.body->GetContentWidthPx() - 1);
  EXPECT_EQ(record.body->GetContentWidthPx(), 794 - 2 * 106);  // A4 at 96 pixels per inch, 28 mm margins
  EXPECT_EQ(lineBreak->GetWidth(), a.cx);
}

TEST(MeasurePaint, InsertedTextIsUnderlinedOncePerAuthorizationLevel) {
  Record record;
  // The markup below only names revision 3; the record has to know it before lines are drawn, as
  // the next test shows.
  record.AddRevision(3, 3, false);
  CTextElement* text = record.AddText("\\revisal+3 ab\\revisal0 ");
  QImage image = WhiteImage(120, 60);
  {
    platform::DeviceContext dc(image);
    text->Measure(&dc);
    int x = 10;
    text->DrawContent(&dc, 10, x, 0, text->GetHeight(), text->GetHeight(), 0, -1);
    EXPECT_EQ(x, 10 + text->GetWidth());
  }
  const int bottom = 10 + text->GetHeight();
  const int middle = 10 + text->GetWidth() / 2;
  // The lines are one pixel high and two apart, at bottom, bottom + 2 and bottom + 4. The checks
  // at + 1 and + 6 rule out a solid band and a fourth line.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsRed(image.pixel(middle, bottom + 2 * i))) << i;
  EXPECT_FALSE(IsRed(image.pixel(middle, bottom + 1)));
  EXPECT_FALSE(IsRed(image.pixel(middle, bottom + 6)));
}

TEST(MeasurePaint, UnknownRevisionsDrawNoLines) {
  Record record;
  CTextElement* text = record.AddText("\\revisal+3 ab\\revisal0 ");
  QImage image = WhiteImage(120, 60);
  {
    platform::DeviceContext dc(image);
    text->Measure(&dc);
    int x = 10;
    text->DrawContent(&dc, 10, x, 0, text->GetHeight(), text->GetHeight(), 0, -1);
  }
  for (int y = 0; y < image.height(); ++y) {
    // ASSERT stops at the first red pixel; EXPECT could report up to 120 * 60 failures.
    for (int x = 0; x < image.width(); ++x) ASSERT_FALSE(IsRed(image.pixel(x, y))) << x << "," << y;
  }
}

TEST(MeasurePaint, SelectedTextIsWhiteOnBlack) {
  Record record;
  CTextElement* text = record.AddText("MMMM");
  text->SetSelRange(0, 2);
  QImage image = WhiteImage(120, 60);
  {
    platform::DeviceContext dc(image);
    text->Measure(&dc);
    int x = 0;
    text->DrawContent(&dc, 0, x, 0, text->GetHeight(), text->GetHeight(), 0, -1);
  }
  // The pixel is in the corner of the box, away from the strokes of the letters, so it shows the
  // background and not the text colour.
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));                          // selected part: black box
  EXPECT_EQ(image.pixel(text->GetWidth() - 1, 1), qRgb(255, 255, 255));  // the rest stays white
}

TEST(MeasurePaint, LineBreakMarkOnlyWhileEditing) {
  for (int mode : {DOCMODE_EDIT, DOCMODE_READONLY}) {
    Record record;
    record.engine.SetDocMode(mode);
    CLineObj* line = record.AddLine({});
    CFieldElement* lineBreak = line->GetLastElement();
    QImage image = WhiteImage(40, 40);
    {
      platform::DeviceContext dc(image);
      lineBreak->Measure(&dc);
      int x = 5;
      lineBreak->DrawContent(&dc, 5, x, 0, 20, 20, 0, -1);
      // Drawing the break leaves x where it was, even though the field has a measured width.
      EXPECT_EQ(x, 5);
    }
    // the upright stroke of the return arrow: x = right - 3, from top + 1 to top + 6
    const QRgb stroke = image.pixel(5 + 10 - 3, 5 + 20 - 12 + 3);
    EXPECT_EQ(stroke, mode == DOCMODE_EDIT ? qRgb(192, 192, 192) : qRgb(255, 255, 255)) << mode;
  }
}

// Measuring through the per-font tables answers what the device context answers, whatever font, mapping and
// spacing it has in turn (each change of them measured afresh, a return to an earlier one found again).
TEST(MeasurePaint, TextMeasuredOncePerCharacterIsWhatTheContextMeasures) {
  // Besides plain and mixed text, these hold what a table per character could trip over: no text
  // at all, a tab, a control byte, and a lead byte with no second byte after it.
  const std::string texts[] = {
      "",
      "plain ASCII, with digits 0123456789",
      kZhong + kWen + kComma + "mixed " + kZhong + " text",
      "\xA1\xA1" "ideographic space, tab\there",
      "a lead byte at the end \xD6",
      std::string("a control \x01 inside"),
  };
  // The first and second fonts differ only in weight, the first and last only in character width.
  // A table lookup that ignored either would return the other font's widths.
  const platform::Font fonts[] = {
      platform::Font::Create(-14, 0, 0, 0, 0, false, false, false, 134, "\xCB\xCE\xCC\xE5"),
      platform::Font::Create(-14, 0, 0, 0, platform::FW_BOLD, false, false, false, 134, "\xCB\xCE\xCC\xE5"),
      platform::Font::Create(-21, 0, 0, 0, 0, true, false, false, 134, "\xBA\xDA\xCC\xE5"),
      platform::Font::Create(0, 0, 0, 0, 0, false, false, false, 0, "Arial"),
      platform::Font::Create(-14, 9, 0, 0, 0, false, false, false, 134, "\xCB\xCE\xCC\xE5"),
  };
  const int modes[] = {platform::MM_TEXT, platform::MM_LOMETRIC, platform::MM_TWIPS};
  const int extras[] = {0, 3};
  platform::DeviceContext dc;
  // Three modes, two spacings and five fonts make 30 combinations. The second round meets each
  // again after all the others have been used.
  for (int round = 0; round < 2; ++round) {
    for (int mode : modes) {
      dc.SetMapMode(mode);
      for (int extra : extras) {
        dc.SetTextCharacterExtra(extra);
        for (const platform::Font& font : fonts) {
          const platform::Font old = dc.SelectObject(font);
          for (const std::string& text : texts) {
            const platform::Size expected = dc.GetTextExtent(text);
            const platform::Size measured = MeasureText(&dc, text);
            EXPECT_EQ(measured.cx, expected.cx) << text << " mode " << mode << " extra " << extra;
            EXPECT_EQ(measured.cy, expected.cy) << text << " mode " << mode << " extra " << extra;
            EXPECT_EQ(TextWidth(&dc, text), expected.cx);
          }
          platform::TextMetrics expected, measured;
          ASSERT_TRUE(dc.GetTextMetrics(&expected));
          ASSERT_TRUE(FontMetrics(&dc, &measured));
          // TextMetrics is turned into a list of numbers so that a single comparison covers the
          // fields and a mismatch prints their values.
          const auto fields = [](const platform::TextMetrics& m) {
            return std::vector<int>{m.height, m.ascent, m.descent, m.internalLeading, m.externalLeading,
                                    m.aveCharWidth, m.maxCharWidth, m.weight, m.italic, m.underlined,
                                    m.struckOut, m.charSet};
          };
          EXPECT_EQ(fields(measured), fields(expected)) << "mode " << mode << " extra " << extra;
          dc.SelectObject(old);
        }
      }
    }
  }
  EXPECT_EQ(TextWidth(nullptr, "abc"), 0);
}

TEST(MeasurePaint, DateAndPageFieldsDrawTheirRevisionMarks) {
  for (int kind : {FET_DATETIME, FET_PAGENUMBER, FET_INNER_PAGENUMBER, FET_PAGECOUNT}) {
    SCOPED_TRACE(kind);
    Record record;
    record.AddRevision(2, 2, false);
    CFieldElement* field = CreateFieldElement(kind, -1);
    record.AddLine({field});
    field->insertRevision = 2;
    field->deleteRevision = 2;
    QImage image = WhiteImage(200, 60);
    {
      platform::DeviceContext dc(image);
      field->Measure(&dc);
      int x = 10;
      field->DrawContent(&dc, 10, x, 0, field->GetHeight(), field->GetHeight(), 0, -1);
    }
    // Two underlines for the insertion and two strokes through the middle for the deletion.
    int redRows = 0;
    for (int y = 0; y < image.height(); ++y) {
      // One column through the middle of the field is counted. Four red rows also mean that each
      // of the two underlines and two strokes is a single pixel high, since a thicker one would
      // count more than once.
      if (IsRed(image.pixel(10 + field->GetWidth() / 2, y))) ++redRows;
    }
    EXPECT_EQ(redRows, 4);
  }
}
