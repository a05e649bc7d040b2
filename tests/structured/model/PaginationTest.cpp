/*
 * Checks how a body is cut into pages, how page measures follow the settings and the screen, and
 * what a page paints. The pagination tests append lines that are already laid out, call Paginate
 * and compare the page limits as text through Pages. The painting tests draw a page into a white
 * image and probe single pixels at places computed from the body's own measures. Layout has to
 * come before Paginate, and Paginate before pages are read or painted.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TableFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "structured/model/DocPage.h"

using namespace structured;
using namespace structured::test;

namespace {

// 3780 dots per metre is 96 per inch (3780 x 0.0254 = 96.01), the resolution the pixel figures in
// these tests assume. The fill is required, as a new QImage has undefined content and the tests
// read white as "nothing painted here".
QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// Appends `count` laid-out lines of one line unit each (an optional line-height in tenths).
void AddLines(CDocBody* body, CSectionObj* section, CDC* dc, int count, int lineHeight = 10) {
  for (int i = 0; i < count; ++i) {
    auto* line = new CLineObj(body);
    section->AppendLine(line);
    line->AppendElement(new CTextElement());
    line->AppendElement(new CLineBreakField());
    // The height is in tenths of a line unit, so 10 is one unit and 15 is one and a half. It is
    // set before CalcLayout, so that the layout sees both the elements and the height.
    line->ReadProps({{"line-height", std::to_string(lineHeight)}});
    line->CalcLayout(dc);
  }
}

void AddPageBreak(CDocBody* body, CSectionObj* section, CDC* dc) {
  auto* line = new CLineObj(body);
  section->AppendLine(line);
  // The break gets a line of its own, so it takes up one content index; the expected strings below
  // count it.
  line->AppendElement(new CPageBreakField());
  line->AppendElement(new CLineBreakField());
  line->CalcLayout(dc);
}

// "start-end" of every page as content line indices.
std::string Pages(const CDocBody& body) {
  std::string text;
  for (int i = 0; i < body.GetPageCount(); ++i) {
    const CDocPage* page = body.GetPageAt(i);
    if (i > 0) text += " ";
    text += std::to_string(body.GetContent()->IndexOfLine(page->GetStartLine())) + "." +
            std::to_string(page->GetStartRow()) + "-" +
            std::to_string(body.GetContent()->IndexOfLine(page->GetEndLine())) + "." + std::to_string(page->GetEndRow());
  }
  return text;
}

}  // namespace

TEST(Pagination, AFullPageEndsAndAFollowingPageBreakJoinsIt) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  const int n = record.body->GetLinesPerPage();
  // Ties the line count to a unit of 21 pixels. The expected page limits rest on n being the
  // number of one-unit lines that fill a page.
  ASSERT_EQ(n, record.body->GetContentHeightPx() / 21);
  AddLines(record.body, record.content, dc, n);
  AddPageBreak(record.body, record.content, dc);
  AddLines(record.body, record.content, dc, 2);
  record.body->Paginate();
  const std::string last = std::to_string(n);
  EXPECT_EQ(Pages(*record.body), "0.0-" + last + ".0 " + std::to_string(n + 1) + ".0-" + std::to_string(n + 2) + ".0");
  EXPECT_EQ(record.body->GetFirstPage()->GetNext(), record.body->GetLastPage());
  EXPECT_EQ(record.body->GetLastPage()->GetPrev(), record.body->GetFirstPage());
}

TEST(Pagination, TwoPageBreaksGiveAPageHoldingOnlyTheSecond) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  AddLines(record.body, record.content, dc, 1);
  AddPageBreak(record.body, record.content, dc);
  AddPageBreak(record.body, record.content, dc);
  AddLines(record.body, record.content, dc, 1);
  record.body->Paginate();
  EXPECT_EQ(Pages(*record.body), "0.0-1.0 2.0-2.0 3.0-3.0");
}

TEST(Pagination, HalfALineOverThePageIsToleratedAnythingElseMovesOn) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  const int n = record.body->GetLinesPerPage();
  AddLines(record.body, record.content, dc, n - 1);
  // The total is n - 1 + 1.5 = n + 0.5 units, half a unit too much, and the line still stays. The
  // one-unit line after it starts page two.
  AddLines(record.body, record.content, dc, 1, 15);  // 1.5 units
  AddLines(record.body, record.content, dc, 1);
  record.body->Paginate();
  EXPECT_EQ(Pages(*record.body), "0.0-" + std::to_string(n - 1) + ".0 " + std::to_string(n) + ".0-" +
                                     std::to_string(n) + ".0");
  Record other;
  AddLines(other.body, other.content, other.engine.GetMeasureDC(), n - 1);
  // Here the total is n - 1 + 2 = n + 1 units. The tall line has a single row and cannot be cut,
  // so it moves whole to page two and page one ends at line n - 2.
  AddLines(other.body, other.content, other.engine.GetMeasureDC(), 1, 20);  // 2 units: overflows by one
  other.body->Paginate();
  EXPECT_EQ(Pages(*other.body), "0.0-" + std::to_string(n - 2) + ".0 " + std::to_string(n - 1) + ".0-" +
                                    std::to_string(n - 1) + ".0");
  EXPECT_EQ(other.body->GetPageCount(), 2);
}

TEST(Pagination, ALongLineIsCutBetweenItsRows) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  const int n = record.body->GetLinesPerPage();
  AddLines(record.body, record.content, dc, n - 2);
  // The width shrinks only after the filler lines were laid out, so they keep one row apiece. The
  // 26 letters then wrap at 40 pixels into several rows.
  record.content->SetWidth(40);
  CTextElement* text = record.AddText("abcdefghijklmnopqrstuvwxyz");
  text->GetLine()->CalcLayout(dc);
  const int rows = text->GetLine()->GetRowCount();
  ASSERT_GT(rows, 3);
  record.body->Paginate();
  const std::string line = std::to_string(n - 2);
  // Two units are left on page one, which take rows 0 and 1 of the long line; page two goes on
  // with row 2 of the same line. The assertion of more than three rows makes sure that page two
  // gets at least two.
  EXPECT_EQ(Pages(*record.body), "0.0-" + line + ".1 " + line + ".2-" + line + "." + std::to_string(rows - 1));
}

TEST(Pagination, GridRowsCountTheirOwnLineCount) {
  WindowRecord record(21);
  const int n = record.body->GetLinesPerPage();
  AddLines(record.body, record.content, record.Dc(), n, 15);  // a factor of 1.5 does not count in grid mode
  record.body->Paginate();
  EXPECT_EQ(record.body->GetPageCount(), 1);
  // With grid spacing 0 the factor counts again: n lines of 1.5 units need 1.5 n, more than one
  // page and less than two.
  WindowRecord loose(0);
  AddLines(loose.body, loose.content, loose.Dc(), n, 15);
  loose.body->Paginate();
  EXPECT_EQ(loose.body->GetPageCount(), 2);
}

TEST(Pagination, PagesOfALineRange) {
  Record record;
  CDC* dc = record.engine.GetMeasureDC();
  const int n = record.body->GetLinesPerPage();
  AddLines(record.body, record.content, dc, 2 * n + 3);
  record.body->Paginate();
  ASSERT_EQ(record.body->GetPageCount(), 3);
  int first = -1, last = 99;
  // Page numbers count from 1 while lines count from 0. Page two holds lines n to 2n - 1, so lines
  // n + 1 and n + 2 both lie on it.
  record.body->GetPagesOfLines(first, last, n + 1, n + 2);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  first = -1;
  last = 99;
  record.body->GetPagesOfLines(first, last, 0, 2 * n + 2);
  EXPECT_EQ(first, 1);
  // The range reaches the body's final line, and last keeps the 99 it was given. A caller has to
  // set both variables to meaningful values before the call.
  EXPECT_EQ(last, 99);
  // Clearing leaves no first page, and looking up a null page gives -1 instead of a match.
  record.body->ClearPages();
  EXPECT_EQ(record.body->GetFirstPage(), nullptr);
  EXPECT_EQ(record.body->IndexOfPage(nullptr), -1);
}

TEST(PageMetrics, NarrowScreensBindingAndOrientation) {
  WindowRecord record;
  CDocBody* body = record.body;
  const int width = body->GetPageWidthPx(false);
  EXPECT_EQ(width, 794);  // 210 mm at 96 pixels per inch
  record.window.screenWidth = 800;
  EXPECT_EQ(body->GetLeftMarginPx(false), 8);
  EXPECT_EQ(body->GetRightMarginPx(false), 8);
  // On the 800 pixel screen the side margins drop from 106 to 8 each and the page narrows by the
  // difference: 794 - 212 + 16 = 598. Passing true ignores the screen and keeps the paper width.
  EXPECT_EQ(body->GetPageWidthPx(false), width - 2 * 106 + 16);
  EXPECT_EQ(body->GetPageWidthPx(true), width);
  record.window.screenWidth = 1024;
  body->GetPageSetting().binding = 10;
  record.window.SetLogPixels(96, 192);
  // 10 mm at 192 per inch is 75.6, rounded to 76; the horizontal 96 would give 38. The two
  // resolutions are set apart so that a mix-up shows.
  EXPECT_EQ(body->GetBindingPx(), 76);  // the vertical resolution
  body->GetPageSetting().SetLandscape();
  // Landscape swaps the sides, so the width is now 297 mm, which is 1122.5 pixels at 96 per inch
  // and rounds up to 1123.
  EXPECT_EQ(body->GetPageWidthPx(true), 1123);
}

TEST(PagePaint, ScreenPageWithBorderCornerMarksAndSections) {
  WindowRecord record;
  CDocBody* body = record.body;
  AddLines(body, record.content, record.Dc(), 2);
  body->GetFixHeader()->SetWidth(body->GetContentWidthPx());
  body->Paginate();
  const int w = body->GetPageWidthPx(false), h = body->GetPageHeightPx();
  const int left = body->GetLeftMarginPx(false), top = body->GetTopMarginPx();
  // Paints afresh into a new image at each call, so a change of mode or screen shows in the next
  // one. The page sits at offset 10, 10, which is why the probes below add 10.
  auto paint = [&]() {
    QImage image = WhiteImage(w + 20, h + 20);
    platform::DeviceContext dc(image);
    body->GetFirstPage()->Paint(&dc, 10, 10);
    return image;
  };
  QImage image = paint();
  EXPECT_EQ(image.pixel(10 + w / 2, 10), qRgb(0, 0, 0));          // paper border
  EXPECT_EQ(image.pixel(10 + w - 1, 10 + h / 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10 + left - 10, 10 + top - 1), qRgb(192, 192, 192));  // corner mark
  // The fixed header shows its line because the body has no header.
  EXPECT_TRUE(body->GetFixHeader()->bottomLineShown);
  record.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_EQ(paint().pixel(10 + left - 10, 10 + top - 1), qRgb(255, 255, 255));
  record.engine.SetDocMode(DOCMODE_EDIT);
  record.window.screenWidth = 800;
  // With a margin of 8 the mark's probe point is x = 8, left of the paper edge at 10, and it must
  // stay white.
  EXPECT_EQ(paint().pixel(10 + 8 - 10, 10 + top - 1), qRgb(255, 255, 255));
}

TEST(PagePaint, DoubleFacedPrintingMovesTheBindingToTheRightOnEvenPages) {
  WindowRecord record;
  CDocBody* body = record.body;
  body->GetPageSetting().binding = 20;
  body->GetPageSetting().doubleFaced = 1;
  body->GetPageSetting().drawBindingLine = 1;
  const int n = body->GetLinesPerPage();
  // One line more than fits forces a second page, since the test needs an odd and an even one.
  // Index 0 is page one, the odd side.
  AddLines(body, record.content, record.Dc(), n + 1);
  body->Paginate();
  ASSERT_EQ(body->GetPageCount(), 2);
  const int w = body->GetPageWidthPx(true), h = body->GetPageHeightPx();
  const int left = body->GetLeftMarginPx(true), right = body->GetRightMarginPx(true);
  const int binding = body->GetBindingPx();
  auto paint = [&](int index) {
    QImage image = WhiteImage(w, h);
    platform::DeviceContext dc(image);
    dc.SetPrinting(true);
    body->GetPageAt(index)->Paint(&dc, 0, 0);
    return image;
  };
  const int middle = h / 2;
  QImage odd = paint(0);
  EXPECT_EQ(odd.pixel(left + binding - 3, middle), qRgb(0, 0, 0));  // binding line left of the text
  QImage even = paint(1);
  EXPECT_EQ(even.pixel(w - right - binding + 1, middle), qRgb(0, 0, 0));  // at the text area's right edge
  // The place where the odd page has its line must be blank here, which proves that the binding
  // moved and was not merely drawn on both sides.
  EXPECT_EQ(even.pixel(left + binding - 3, middle), qRgb(255, 255, 255));
}

TEST(PagePaint, ContinuedPrintingLeavesOutTheSectionsOfAPageStartingBeforeTheRange) {
  WindowRecord record;
  CDocBody* body = record.body;
  AddLines(body, record.content, record.Dc(), 4);
  CHeaderSection* header = body->GetHeader();
  header->SetWidth(body->GetContentWidthPx());
  body->Paginate();
  body->SetPrintRange(1, 2, 3);
  const int w = body->GetPageWidthPx(true), h = body->GetPageHeightPx();
  QImage image = WhiteImage(w, h);
  {
    platform::DeviceContext dc(image);
    dc.SetPrinting(true);
    body->GetFirstPage()->Paint(&dc, 0, 0);
  }
  // The y of the header's bottom line: the header area starts its own height above the text, and
  // the line lies at the end of the header's content.
  const int lineY = body->GetTopMarginPx() - body->GetHeaderHeightPx() + header->GetTotalHeight();
  EXPECT_EQ(image.pixel(w / 2, lineY), qRgb(255, 255, 255));
  // A first argument of 0 switches the range off again. The same pixel must now be black, which
  // shows that the white one came from the range and not from probing the wrong spot.
  body->SetPrintRange(0, -1, -1);
  QImage whole = WhiteImage(w, h);
  {
    platform::DeviceContext dc(whole);
    dc.SetPrinting(true);
    body->GetFirstPage()->Paint(&dc, 0, 0);
  }
  EXPECT_EQ(whole.pixel(w / 2, lineY), qRgb(0, 0, 0));
}
