/*
 * Draws headers and footers into small white images and looks for dark pixels, then checks
 * paragraph joining and selection formats on lines built the same way. Lines are laid out as they
 * are added, because the tests read heights and widths straight afterwards. A device context lives
 * in its own block, so painting has ended before the pixels are read. Sections are drawn at offset
 * 10, 10, which is why the expected rows and columns start from 10.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TableFixture.h"
#include "platform/gdi/DeviceContext.h"

using namespace structured;
using namespace structured::test;

namespace {

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // 3780 dots per metre is 96 dots per inch (3780 x 0.0254 = 96.0). Setting it keeps the painted
  // sizes independent of a default resolution.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// A line holding a text, appended to any section and laid out.
CTextElement* AddSectionText(Record& record, CSectionObj* section, const std::string& source) {
  auto* line = new CLineObj(record.body);
  section->AppendLine(line);
  auto* text = new CTextElement();
  line->AppendElement(text);
  line->AppendElement(new CLineBreakField());
  int at = 0;
  // An empty source leaves an empty text element before the line break, so the line still has an
  // element at index 0.
  if (!source.empty()) text->InsertText(source, at, false, true);
  line->CalcLayout(record.engine.GetMeasureDC());
  return text;
}

// The columns run from fromX up to but not including toX, and must lie within the image. A gray
// value below 100 of 255 counts as ink, so faint smoothed edges pass as paper.
bool RowHasInk(const QImage& image, int y, int fromX, int toX) {
  for (int x = fromX; x < toX; ++x) {
    if (qGray(image.pixel(x, y)) < 100) return true;
  }
  return false;
}

std::string Texts(const CSectionObj& section) {
  std::string text;
  for (int i = 0; i < section.GetLineCount(); ++i) {
    const CLineObj* line = section.GetLineAt(i);
    if (i > 0) text += "/";
    // The last element is left out because it is the line break. Lines "a", "" and "b" give
    // "a//b", which makes empty lines visible in the comparison.
    for (int k = 0; k + 1 < line->GetElementCount(); ++k) text += line->GetElementAt(k)->GetText();
  }
  return text;
}

}  // namespace

TEST(SectionPaint, HeaderStyleOnePaintsTheHeaderOnPageOneOnly) {
  Record record;
  CHeaderSection* header = record.body->GetHeader();
  header->SetWidth(100);
  AddSectionText(record, header, "HHHH");
  const int height = header->GetTotalHeight();
  record.body->GetPageSetting().headerStyle = 1;
  for (int page : {1, 2}) {
    header->pageNumber = page;
    QImage image = WhiteImage(140, 80);
    {
      platform::DeviceContext dc(image);
      header->Draw(&dc, 10, 10);
    }
    bool text = false;
    // The rows stop short of the separator at 10 + height, so that the line itself cannot be taken
    // for text.
    for (int y = 10; y < 10 + height - 1; ++y) text = text || RowHasInk(image, y, 10, 60);
    EXPECT_EQ(text, page == 1) << page;
    EXPECT_TRUE(RowHasInk(image, 10 + height, 20, 100)) << page;  // the separator keeps its place
  }
}

TEST(SectionPaint, HiddenFooterPaintsNothingAndFixedHeaderLine) {
  Record record;
  CFooterSection* footer = record.body->GetFooter();
  footer->SetWidth(100);
  AddSectionText(record, footer, "FFFF");
  footer->footerShown = 0;
  QImage hidden = WhiteImage(140, 80);
  {
    platform::DeviceContext dc(hidden);
    footer->Draw(&dc, 10, 10);
  }
  // The whole image is checked, so the footer's line has to vanish along with its text.
  for (int y = 0; y < 80; ++y) EXPECT_FALSE(RowHasInk(hidden, y, 0, 140)) << y;
  footer->footerShown = 1;
  QImage shown = WhiteImage(140, 80);
  {
    platform::DeviceContext dc(shown);
    footer->Draw(&dc, 10, 10);
  }
  EXPECT_TRUE(RowHasInk(shown, 10, 80, 100));  // the footer line at its top
  CFixHeaderSection* fixHeader = record.body->GetFixHeader();
  fixHeader->SetWidth(100);
  // With no text in the section, ink found below it can come from nothing but the bottom line.
  AddSectionText(record, fixHeader, "");
  for (int shownLine : {0, 1}) {
    fixHeader->bottomLineShown = shownLine;
    QImage image = WhiteImage(140, 80);
    {
      platform::DeviceContext dc(image);
      fixHeader->Draw(&dc, 10, 10);
    }
    EXPECT_EQ(RowHasInk(image, 10 + fixHeader->GetTotalHeight(), 40, 100), shownLine == 1);
  }
}

TEST(SectionJoin, MarkedParagraphsBecomeOneLineAndComeBackOnUndo) {
  Record record;
  for (const char* text : {"a", "b", "", "c", "d", "e"}) AddSectionText(record, record.content, text);
  record.content->GetLineAt(0)->paragraphBegin = 1;
  record.content->GetLineAt(4)->paragraphEnd = 1;
  record.engine.StartUserAction();
  record.content->JoinParagraphs(record.engine.GetMeasureDC());
  EXPECT_EQ(Texts(*record.content), "abc//d/e");
  record.engine.Undo();
  EXPECT_EQ(Texts(*record.content), "a/b//c/d/e");
}

TEST(SectionJoin, TitlesReadOnlyLinesAndUnmarkedSectionsStayApart) {
  Record record;
  for (const char* text : {"a", "b", "c", "d"}) AddSectionText(record, record.content, text);
  record.content->JoinParagraphs(record.engine.GetMeasureDC());
  EXPECT_EQ(Texts(*record.content), "a/b/c/d");
  record.content->GetLineAt(0)->paragraphBegin = 1;
  record.content->GetLineAt(2)->readOnly = 1;
  record.content->JoinParagraphs(record.engine.GetMeasureDC());
  EXPECT_EQ(Texts(*record.content), "ab/c/d");
}

TEST(SectionFormat, FontAndParagraphFormatsReachEverySelectedElementInEitherDirection) {
  for (bool backwards : {false, true}) {
    Record record;
    for (const char* text : {"one", "two", "three"}) AddSectionText(record, record.content, text);
    // The selection starts inside "one" and ends inside "three". Element 0 of both lines must
    // still become bold, so a partly selected element takes the format as a whole.
    const CCursorPos start(0, -1, 0, 0, 1, -1), end(2, -1, 2, 0, 2, -1);
    if (backwards) {
      record.content->SetSelection(end, start);
    } else {
      record.content->SetSelection(start, end);
    }
    // The mask names the property to change and value holds its new state; the same pair is used
    // for paragraph formats below.
    CFormatChange bold;
    bold.mask = CFormatChange::kBold;
    bold.value = 1;
    record.content->ApplyFontToSelection(bold, record.engine.GetMeasureDC());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(record.content->GetLineAt(i)->GetElementAt(0)->bold) << i;
    CParagraphFormat centre;
    centre.mask = CParagraphFormat::kAlignment;
    centre.value = 1;
    record.content->ApplyParagraphFormatToSelection(centre, record.engine.GetMeasureDC());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record.content->GetLineAt(i)->alignment, 1) << i;
  }
}

TEST(SectionPaint, ARightAlignedPageNumberStaysAtTheRightEdgeAsItGrows) {
  Record record;
  CFooterSection* footer = record.body->GetFooter();
  footer->SetWidth(200);
  // The footer's own line would reach the right edge and hide where the number ends.
  footer->footerLineShown = 0;
  auto* line = new CLineObj(record.body);
  footer->AppendLine(line);
  auto* number = new CPageNumberField();
  line->AppendElement(number);
  line->AppendElement(new CLineBreakField());
  line->alignment = 2;
  CDC* measure = record.engine.GetMeasureDC();
  line->CalcLayout(measure);
  // The rightmost painted column of the footer, for each page number in turn.
  std::vector<int> rightEdges;
  // The number grows from one digit to four and shrinks back to one, so a width left over from the
  // page before would show in both directions.
  for (int page : {1, 1000, 7}) {
    footer->SetPageFields(measure, page, page, 1000);
    // Right alignment depends on the row's width, which must be brought up to date together with
    // the number's.
    EXPECT_EQ(line->GetRowAt(0)->width, number->GetWidth()) << page;
    QImage image = WhiteImage(260, 80);
    {
      platform::DeviceContext dc(image);
      footer->Draw(&dc, 10, 10);
    }
    int right = -1;
    for (int x = 0; x < 260; ++x) {
      for (int y = 0; y < 80; ++y) {
        // Columns are visited from left to right, so the last one stored is the rightmost. If
        // right stays -1, nothing was painted, and the assertion below reports that.
        if (qGray(image.pixel(x, y)) < 100) right = x;
      }
    }
    ASSERT_GE(right, 0) << page;
    rightEdges.push_back(right);
  }
  for (int right : rightEdges) {
    // The footer begins at 10 and is 200 wide, so its edge is at 210. The last dark column may
    // fall between 206 and 210, as a digit need not fill its full advance.
    EXPECT_LE(right, 10 + 200);
    EXPECT_GE(right, 10 + 200 - 4);
  }
}
