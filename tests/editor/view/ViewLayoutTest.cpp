// The editing view's page grid: zoom modes, columns, centring, the visible band and scrolling.

#include <gtest/gtest.h>

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// Checks how client size, zoom mode and percentage become a page layout and a scroll position. The
// tests size the view through Show, then read the zoom, the page rectangles, the origin or the
// scroll state. Page rectangles are relative to the page origin, so tests that need window
// positions shift them by it first. The expected numbers share one spacing of three pixels around
// and between pages.
class ViewLayout : public ::testing::Test, public test::DocumentFixture {
 protected:
  void Show(int width, int height, int mode, int zoom) {
    // The size goes in first because the fitting modes work out their percentage from it.
    view.SetClientSize(CSize(width, height));
    view.SetZoomMode(mode, zoom);
  }
  // The new pages join the one the document already has, so AddPages(2) gives three.
  void AddPages(int count) {
    for (int i = 0; i < count; ++i) view.AppendPage();
  }
};

TEST_F(ViewLayout, AnA4PageAtFullSizeIs794By1123Pixels) {
  Show(800, 600, 1, 100);
  const CRect r = form->GetPage(0)->GetRect();
  EXPECT_EQ(r.Width(), 794);
  EXPECT_EQ(r.Height(), 1123);
}

struct ZoomCase {
  int width, height, mode, value;
  int zoom, modeAfter, columns;
};

TEST_F(ViewLayout, ZoomModesComputeTheirPercentage) {
  // At 50 percent two pages of 397 pixels and three gaps of 3 need exactly 803, so a width of 800
  // leaves one column. At 10 percent nine pages of 79 need 741 and ten would need 823. Mode 5
  // keeps its two columns even at 800.
  const ZoomCase cases[] = {
      {800, 600, 4, 0, 53, 4, 1},      // whole page: min(791*100/794, 591*100/1123)
      {800, 600, 2, 0, 100, 2, 1},     // page width: 791*100/794
      {800, 600, 3, 0, 53, 3, 1},      // page height: 591*100/1123
      {803, 600, 1, 50, 50, 6, 2},     // two pages fit across: several pages
      {800, 600, 1, 50, 50, 1, 1},     // only one fits
      {800, 600, 1, 5, 10, 6, 9},      // clamped below; nine pages of 79 pixels fit across
      {800, 600, 1, 900, 400, 1, 1},   // clamped above
      {800, 600, 5, 0, 50, 5, 2},      // two pages side by side: 791*100/1591
  };
  AddPages(2);
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value << " width " << c.width);
    // Every case starts from the same fixed zoom, so the mode left by the previous one cannot
    // affect it.
    view.SetZoomMode(1, 100);
    Show(c.width, c.height, c.mode, c.value);
    EXPECT_EQ(view.GetZoom(), c.zoom);
    EXPECT_EQ(view.m_zoomMode, c.modeAfter);
    EXPECT_EQ(view.Columns(), c.columns);
    EXPECT_EQ(form->GetZoomMode(), c.mode) << "the work form keeps the requested mode";
  }
}

TEST_F(ViewLayout, RelativeZoomAddsItsStepAndBecomesFixed) {
  Show(800, 600, 1, 100);
  view.SetZoomMode(0, 25);
  EXPECT_EQ(view.GetZoom(), 125);
  EXPECT_EQ(view.m_zoomMode, 1);
}

TEST_F(ViewLayout, APageThatFitsIsCentredExceptWithSeveralAcross) {
  Show(600, 700, 1, 50);  // one page of 397 by 561 pixels
  ASSERT_EQ(view.m_zoomMode, 1);
  const CRect r = form->GetPage(0)->GetRect();
  CPoint topLeft(r.left, r.top);
  view.OriginToViewPt(topLeft);
  // With a page of 397 by 561 this is (600 - 403) / 2 + 3 = 101 across and (700 - 567) / 2 + 3 =
  // 69 down, halves rounded down.
  EXPECT_EQ(topLeft.x, (600 - (r.Width() + 6)) / 2 + 3);
  EXPECT_EQ(topLeft.y, (700 - (r.Height() + 6)) / 2 + 3);
  Show(1000, 700, 6, 50);  // two across: several pages sit at the top-left
  const CPoint origin = view.PageOrigin();
  EXPECT_EQ(origin, CPoint(3, 3));
}

TEST_F(ViewLayout, ScrollingToTheEndLeavesNinePixelsBelowTheLastPage) {
  AddPages(2);
  Show(800, 600, 1, 100);
  const int maxPos = view.Scroll().vRange - 600;
  ASSERT_GT(maxPos, 0);
  view.OnVScroll(CTableView::kThumbPosition, maxPos);
  CRect last = form->GetPage(2)->GetRect();
  view.OffsetRectByOrigin(last);
  EXPECT_EQ(last.bottom, 600 - 9);
  CRect first = form->GetPage(0)->GetRect();
  view.OffsetRectByOrigin(first);
  EXPECT_LT(first.bottom, 0) << "the first page lies above the window";
  view.OnVScroll(CTableView::kLineUp, 0);
  EXPECT_EQ(view.Scroll().vPos, maxPos - 60);
  view.OnVScroll(CTableView::kThumbPosition, 0);
  EXPECT_EQ(view.LayoutOrigin().y, 0);
}

TEST_F(ViewLayout, AShortLayoutNeverScrolls) {
  Show(600, 700, 1, 50);
  view.OnVScroll(CTableView::kPageDown, 0);
  view.OnVScroll(CTableView::kLineDown, 0);
  EXPECT_EQ(view.Scroll().vPos, 0);
  const int height = form->GetPage(0)->GetRect().Height();
  EXPECT_EQ(view.PageOrigin().y, (700 - (height + 6)) / 2 + 3);
}

TEST_F(ViewLayout, ThePageUnderAPointIsFoundAmongTheShownPages) {
  AddPages(1);
  Show(1700, 1200, 1, 100);  // two across
  ASSERT_EQ(view.Columns(), 2);
  // The stored left edge lacks the origin's three-pixel shift; ten pixels inward lands on the page
  // all the same.
  CPoint inSecond(form->GetPage(1)->GetRect().left + 10, 20);
  EXPECT_EQ(view.PageFromPoint(inSecond), form->GetPage(1));
  EXPECT_EQ(view.PageFromPoint(CPoint(1, 1)), nullptr) << "the gap belongs to no page";
}

TEST_F(ViewLayout, PageRectanglesDoNotChangeWithScrolling) {
  AddPages(3);
  Show(800, 600, 1, 100);
  const CRect before = form->GetPage(3)->GetRect();
  view.OnVScroll(CTableView::kPageDown, 0);
  view.OnVScroll(CTableView::kPageDown, 0);
  EXPECT_EQ(form->GetPage(3)->GetRect(), before) << "a page stores its rectangle with the document";
  // Proves that the view did scroll; without it the unchanged rectangle would show nothing.
  EXPECT_NE(view.LayoutOrigin().y, 0);
}

}  // namespace
}  // namespace pellon
