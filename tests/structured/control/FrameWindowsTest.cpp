// The frame's windows with a real engine: the view's layout and scrolling, the rulers' painting, the format
// tool bar driven by clicks and its boxes, the outline side bar and the frame's commands.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include "FrameFixture.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/text/Cp936.h"
#include "structured/control/FormatToolBar.h"
#include "structured/control/Rulers.h"
#include "structured/control/SizingBar.h"
#include "structured/control/StructureTree.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured::test {
namespace {

// Runs the editor frame offscreen and checks what its windows do with clicks, keys, wheel turns
// and direct calls. Many tests share the FrameTest frame, whose engine is started in SetUp;
// derived fixtures add typed lines, keyboard focus or the shown outline bar. Input goes in through
// Qt events or handlers, and the outcome is read from geometry, scroll positions, the document or
// pixels of a grabbed image. Caret points from the engine are in document coordinates, so the
// scroll position has to be subtracted before they serve as mouse positions. Frame resizes and
// dock changes need their events processed before sizes are read.
int ScrollBarExtent(QWidget& widget) { return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// ---- layout ----

TEST_F(FrameTest, ViewPlacesRulersBesideTheInputWindowOnAWideScreen) {
  View().resize(600, 400);
  // The bar width depends on the style, so the expected rectangles are built from it. With v = 15,
  // say, the input window would be 600 - 15 - 22 = 563 wide and 400 - 15 - 22 = 363 high. Bars
  // take the right and bottom, rulers the top and left, and two corner widgets fill the squares
  // left over.
  const int v = ScrollBarExtent(View());
  EXPECT_EQ(View().TopRuler()->geometry(), QRect(22, 0, 600 - v - 22, 22));
  EXPECT_EQ(View().LeftRuler()->geometry(), QRect(22 - 22, 22, 22, 400 - v - 22));
  EXPECT_EQ(Editor().geometry(), QRect(22, 22, 600 - v - 22, 400 - v - 22));
  EXPECT_EQ(View().VerticalBar()->geometry(), QRect(600 - v, 0, v, 400 - v));
  EXPECT_EQ(View().HorizontalBar()->geometry(), QRect(0, 400 - v, 600 - v, v));
  EXPECT_EQ(View().ScrollCorner()->geometry(), QRect(600 - v, 400 - v, v, v));
  EXPECT_EQ(View().RulerCorner()->geometry(), QRect(0, 0, 22, 22));
}

TEST_F(FrameTest, NarrowScreenHidesTheLeftRulerAlsoAfterShowingRulers) {
  // Set before the resize, which lays the view out again with the new screen width. At 800 the
  // left ruler is dropped, so the input window starts at x 0 and gains its 22 pixels.
  Editor().screenWidth = 800;
  View().resize(600, 400);
  const int v = ScrollBarExtent(View());
  EXPECT_TRUE(View().LeftRuler()->isHidden());
  EXPECT_EQ(Editor().geometry(), QRect(0, 22, 600 - v, 400 - v - 22));
  View().ShowRulers(true);
  EXPECT_TRUE(View().LeftRuler()->isHidden());
  EXPECT_EQ(Editor().x(), 0);
}

TEST_F(FrameTest, HiddenRulersGiveTheInputWindowTheWholeArea) {
  View().resize(600, 400);
  // Takes effect at once, with no further resize: both 22 pixel strips go to the input window and
  // just the scroll bars keep their space.
  View().ShowRulers(false);
  const int v = ScrollBarExtent(View());
  EXPECT_TRUE(View().TopRuler()->isHidden());
  EXPECT_TRUE(View().RulerCorner()->isHidden());
  EXPECT_EQ(Editor().geometry(), QRect(0, 0, 600 - v, 400 - v));
}

// ---- scrolling ----

class ScrollTest : public FrameTest {
 protected:
  // The base SetUp has to run first, because typing needs the running engine. The closing asserts
  // are preconditions: if a bar's range is too short, the fixture fails and the test body is not
  // run, rather than failing later on a clamped position.
  void SetUp() override {
    FrameTest::SetUp();
    // Several pages, and a window narrower than a page, so that both bars can move.
    TypeLines(120);
    frame.resize(500, 500);
    QCoreApplication::processEvents();
    ASSERT_GT(Body().GetPageCount(), 1);
    ASSERT_GT(View().HorizontalBar()->maximum(), 100);
    ASSERT_GT(View().VerticalBar()->maximum(), 1000);
  }
};

TEST_F(FrameTest, ABarThatCannotScrollIsShownDisabled) {
  // The page is taller than the window but not wider.
  ASSERT_GT(Editor().viewport()->width(), 834);
  EXPECT_TRUE(View().VerticalBar()->isVisible());
  EXPECT_TRUE(View().VerticalBar()->isEnabled());
  EXPECT_TRUE(View().HorizontalBar()->isVisible());
  EXPECT_FALSE(View().HorizontalBar()->isEnabled());
  // A frame of 600 pixels is narrower than the content's 794 + 2 x 20 = 834, so the bar gets a
  // range; back at 900 it loses the range but keeps its place in the layout.
  frame.resize(600, frame.height());
  QCoreApplication::processEvents();
  EXPECT_TRUE(View().HorizontalBar()->isEnabled());
  frame.resize(900, frame.height());
  QCoreApplication::processEvents();
  EXPECT_FALSE(View().HorizontalBar()->isEnabled());
  EXPECT_TRUE(View().HorizontalBar()->isVisible());
}

TEST_F(ScrollTest, LineStepsStopAtTheirLimits) {
  View().HorizontalBar()->setValue(15);
  // Going up from 15 ends at 1 for the horizontal bar but at 0 for the vertical one, so the two
  // directions need their own expected values.
  View().OnHScroll(kScrollLineUp);
  EXPECT_EQ(View().GetHScrollPos(), 1);
  View().VerticalBar()->setValue(15);
  View().OnVScroll(kScrollLineUp);
  EXPECT_EQ(View().GetVScrollPos(), 0);
  // The vertical line step is 20, as seen here from 0 to 20, so the step up from 15 was cut off at
  // 0 rather than reaching -5.
  View().OnVScroll(kScrollLineDown);
  EXPECT_EQ(View().GetVScrollPos(), 20);
  View().OnVScroll(kScrollPageDown);
  EXPECT_EQ(View().GetVScrollPos(), 20 + View().VerticalBar()->pageStep());
  View().HorizontalBar()->setValue(View().HorizontalBar()->maximum() - 5);
  View().OnHScroll(kScrollLineDown);
  EXPECT_EQ(View().GetHScrollPos(), View().HorizontalBar()->maximum());
}

TEST_F(ScrollTest, AWheelNotchForwardScrolls120PixelsUpAndTheLeftRulerFollows) {
  View().VerticalBar()->setValue(500);
  // One wheel notch is an angle delta of 120, and the pixel delta is left empty: 500 - 120 = 380.
  // View, input window and left ruler each report a scroll position, and all three have to agree.
  QWheelEvent wheel(QPointF(50, 50), Editor().viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Editor().viewport(), &wheel);
  EXPECT_EQ(View().GetVScrollPos(), 380);
  EXPECT_EQ(Editor().verticalScrollBar()->value(), 380);
  EXPECT_EQ(View().LeftRuler()->Scroll(), 380);
}

TEST_F(ScrollTest, EnsureVisibleBringsAPointBelowTheWindowIntoView) {
  const int height = Editor().viewport()->height();
  const int line = Editor().GetLineHeight(false);
  ASSERT_GT(View().VerticalBar()->maximum(), 1500);
  View().VerticalBar()->setValue(0);
  // A point below the window is brought to the bottom edge with one line of room, a point above it
  // to just under the top edge, one line down. With a height of 400 and a line of 20, 1500 gives
  // 1120, and then 300 gives 280.
  View().EnsureVisible(100, 1500);
  EXPECT_EQ(View().GetVScrollPos(), 1500 - height + line);
  View().EnsureVisible(100, 300);
  EXPECT_EQ(View().GetVScrollPos(), 300 - line);
  // Unlike EnsureVisible, this puts the point near the top even though it lies below the window,
  // so the bottom formula does not apply.
  View().ScrollToY(800);
  EXPECT_EQ(View().GetVScrollPos(), 800 - line);
}

TEST_F(ScrollTest, AFoundFieldComesToTheTopOfTheViewAndTheEngineCanScrollBackToIt) {
  CLineObj* line = Engine().GetActiveSection()->GetLineAt(100);
  ASSERT_NE(line, nullptr);
  line->GetElementAt(0)->SetName("target");
  View().VerticalBar()->setValue(0);
  ASSERT_TRUE(View().FindField("target", -1, 1, true, false));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  const int top = y - Editor().GetLineHeight(false);
  EXPECT_EQ(View().GetVScrollPos(), top);
  EXPECT_EQ(View().LeftRuler()->Scroll(), top);
  // Scrolled away by hand first, so that the restored position must come from what the engine kept
  // of the search.
  View().VerticalBar()->setValue(0);
  ASSERT_TRUE(Engine().RestoreScrollPosition());
  EXPECT_EQ(View().GetVScrollPos(), top);
  EXPECT_FALSE(View().FindField("absent", -1, 1, true, false));
}

TEST_F(FrameTest, PagesNarrowerThanTheWindowAreCentredBetweenTheirGaps) {
  QWidget* area = Editor().viewport();
  // The frame is widened by what the viewport lacks, so the viewport itself, without ruler and
  // bar, becomes exactly 1280 wide; the pixel positions below hold for that width alone.
  frame.resize(frame.width() + 1280 - area->width(), frame.height());
  QCoreApplication::processEvents();
  ASSERT_EQ(area->width(), 1280);
  platform::Rect page;
  ASSERT_TRUE(Engine().GetPageRect(page, 0));
  const int pageWidth = page.right - page.left;
  ASSERT_EQ(pageWidth, 794);  // A4 at 96 pixels an inch
  // Content 794 + 2 x 20: centring offset (1280 - 834) / 2 = 223, the pages' left edge at 243.
  EXPECT_EQ(Editor().GetLeftOrigin(), 243);
  EXPECT_EQ(page.left, 243);
  QImage shot = area->grab().toImage();
  const int y = Editor().GetTopOrigin() + 30 - View().GetVScrollPos();
  EXPECT_EQ(QColor(shot.pixel(242, y)), QColor(0, 87, 87));
  EXPECT_NE(QColor(shot.pixel(243, y)), QColor(0, 87, 87));  // the page's outline
  // The white samples keep 5 pixels away from the page's edges so that the outline is not hit. 243
  // + 794 + 10 = 1047 already lies in the gap to the right.
  EXPECT_EQ(QColor(shot.pixel(248, y)), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(243 + pageWidth - 5, y)), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(243 + pageWidth + 10, y)), QColor(0, 87, 87));
  // On a screen of 800 pixels the side gap is 2.
  Editor().screenWidth = 800;
  EXPECT_EQ(Editor().GetSideGap(), 2);
  // Just the gap changes here; the centring offset is still the 223 found with the wide gap, which
  // gives 225.
  EXPECT_EQ(Editor().GetLeftOrigin(), 223 + 2);
  Editor().screenWidth = 1024;
  // Without show pages the gaps and origins are all 0 and the page starts at the window's corner.
  Editor().SetShowPages(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(Editor().GetSideGap() + Editor().GetLeftOrigin() + Editor().GetTopOrigin() + Editor().GetPageGap(), 0);
  shot = area->grab().toImage();
  EXPECT_NE(QColor(shot.pixel(0, 0)), QColor(0, 87, 87));
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::white));
}

TEST_F(FrameTest, TheDefaultFaceIsCutTo31BytesWithoutSplittingACharacter) {
  Editor().SetDefaultFaceName(std::string(40, 'F'));
  EXPECT_EQ(Editor().GetDefaultFaceName(), std::string(31, 'F'));
  // A double-byte character that would end past byte 31 is left out whole.
  std::string wide;
  // Sixteen characters of two bytes make 32. Fifteen end at byte 30, and the sixteenth would take
  // bytes 31 and 32, so the cut goes back to 30.
  for (int i = 0; i < 16; ++i) wide += platform::Utf8ToCp936("宋");
  Editor().SetDefaultFaceName(wide);
  EXPECT_EQ(Editor().GetDefaultFaceName(), wide.substr(0, 30));
  // Here byte 31 is the single-byte "a", a whole character, so it stays and just the "b" is cut.
  Editor().SetDefaultFaceName(wide.substr(0, 30) + "ab");
  EXPECT_EQ(Editor().GetDefaultFaceName(), wide.substr(0, 30) + "a");
}

TEST_F(FrameTest, TheWindowKeepsAStoredValueForItsHost) {
  CEditWndBase& base = Editor();
  EXPECT_EQ(base.GetStoredValue(), 100);
  base.SetStoredValue(7);
  EXPECT_EQ(base.GetStoredValue(), 7);
}

// ---- rulers ----

TEST(RulerScale, QuarterCentimetreTicksAt96PixelsPerInch) {
  // A quarter centimetre is 96 / 2.54 / 4 = 9.449 pixels. Offsets are rounded from their exact
  // place, 18.9 to 19 and 56.7 to 57, not summed from rounded steps, which would drift; the next
  // tick at 66.1 lies beyond 60. Kind 0 marks whole centimetres, 1 the quarters and 2 the halves.
  const std::vector<RulerTick> ticks = RulerTicks(60, 96);
  ASSERT_EQ(ticks.size(), 7u);
  const int offsets[] = {0, 9, 19, 28, 38, 47, 57};
  const int kinds[] = {0, 1, 2, 1, 0, 1, 2};
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].offset, offsets[i]) << i;
    EXPECT_EQ(ticks[i].kind, kinds[i]) << i;
  }
  // Numbers stand at the half-centimetre ticks: 1 at 0.5 cm and 2 at 1.5 cm.
  EXPECT_EQ(ticks[2].number, 1);
  EXPECT_EQ(ticks[6].number, 2);
}

TEST(RulerScale, TheLeftRulerOmitsAHalfCentimetreNumberThatWouldNotFit) {
  // 60 pixels at 96 dots per inch: the number 1 (offset 19) fits, the number 2 (offset 57) does not.
  EXPECT_TRUE(LeftRulerNumberFits(60, 19, 96));
  EXPECT_FALSE(LeftRulerNumberFits(60, 57, 96));
  EXPECT_TRUE(LeftRulerNumberFits(95, 57, 96));
}

class RulerPaintTest : public ::testing::Test {
 protected:
  // grab() paints the widget into an image without it being shown, so painting can be checked with
  // no event loop. The size is set first, as the image takes the widget's size.
  QImage Paint(CRulerBase& ruler) {
    ruler.resize(400, 22);
    return ruler.grab().toImage();
  }
  // Kept in the fixture so that it outlives the rulers, which are locals of the test bodies: a
  // ruler destroyed first leaves its parent's child list, and the parent then does not delete it.
  QWidget parent;
};

TEST_F(RulerPaintTest, TopRulerShowsMarginZonesWhiteScaleAndTicks) {
  CTopRuler ruler(&parent);
  // Both groups are in the order left, top, right, bottom, and the last value is the scroll
  // position. The page spans x 10 to 310, so margins of 60 and 50 put the text between 70 and 260.
  ruler.SetPage({10, 20, 10 + 300, 20 + 400}, {60, 30, 50, 30}, 0);
  const QImage image = Paint(ruler);
  EXPECT_EQ(QColor(image.pixel(10 + 30, 6)), CRulerBase::kMarginZone);  // left margin
  EXPECT_EQ(QColor(image.pixel(10 + 150, 6)), QColor(Qt::white));      // text width
  EXPECT_EQ(QColor(image.pixel(310 - 20, 6)), CRulerBase::kMarginZone); // right margin
  // The scale starts at the page's left edge, not at the margin: 2 cm are 75.6 pixels, rounded to
  // 76, and 2.25 cm are 85.0.
  EXPECT_EQ(QColor(image.pixel(10 + 76, 10)), QColor(Qt::black));       // the 2 cm tick
  EXPECT_EQ(QColor(image.pixel(10 + 85, 10)), QColor(Qt::black));       // a quarter tick
  EXPECT_EQ(QColor(image.pixel(5, 10)), CRulerBase::kBackground);       // left of the page
  EXPECT_EQ(QColor(image.pixel(350, 10)), CRulerBase::kBackground);     // right of the page
}

TEST_F(RulerPaintTest, APageScrolledOutOfViewLeavesOnlyTheBackground) {
  CTopRuler ruler(&parent);
  // Scrolled by 500, the page's bottom edge at 420 is above the window, so none of it may be
  // drawn, margin boxes and markers included.
  ruler.SetPage({10, 20, 310, 420}, {60, 30, 50, 30}, 500);
  const QImage image = Paint(ruler);
  for (int x = 0; x < image.width(); x += 7) {
    for (int y = 0; y < image.height(); y += 3) {
      ASSERT_EQ(QColor(image.pixel(x, y)), CRulerBase::kBackground) << x << "," << y;
    }
  }
}

TEST_F(RulerPaintTest, ZeroLeftMarginShowsNoLeftZone) {
  CTopRuler ruler(&parent);
  ruler.SetPage({10, 20, 310, 420}, {0, 30, 50, 30}, 0);
  const QImage image = Paint(ruler);
  EXPECT_EQ(QColor(image.pixel(10 + 20, 6)), QColor(Qt::white));
}

TEST_F(RulerPaintTest, TopRulerDrawsTheMarginBoxesAndIndentMarkersAtTheMargins) {
  CTopRuler ruler(&parent);
  ruler.SetPage({10, 20, 310, 420}, {60, 30, 50, 30}, 0);
  const QImage image = Paint(ruler);
  // 70 is the page's left 10 plus the margin 60, and 260 is its right 310 less 50. The rows tell
  // the parts apart: the box at the top, the downward marker beneath it, the upward marker lowest.
  EXPECT_EQ(QColor(image.pixel(70, 2)), CRulerBase::kMarginBox);       // box above the left margin
  EXPECT_EQ(QColor(image.pixel(68, 0)), QColor(Qt::white));            // its white top edge
  EXPECT_EQ(QColor(image.pixel(72, 4)), QColor(128, 128, 128));        // its grey bottom edge
  EXPECT_EQ(QColor(image.pixel(260, 2)), CRulerBase::kMarginBox);      // box above the right margin
  EXPECT_EQ(QColor(image.pixel(70, 6)), CRulerBase::kIndentMarker);    // the downward marker
  EXPECT_EQ(QColor(image.pixel(70, 15)), CRulerBase::kIndentMarker);   // the upward marker below it
  EXPECT_EQ(QColor(image.pixel(260, 15)), CRulerBase::kIndentMarker);  // the right upward marker
}

TEST_F(RulerPaintTest, LeftRulerShowsTheScaleDownThePageWithItsMargins) {
  CLeftRuler ruler(&parent);
  // Along y the page runs from 10 to 310, and margins of 40 and 50 put the text between 50 and
  // 260. Paint() is not used because it would give the ruler the flat 400 x 22 size.
  ruler.SetPage({20, 10, 320, 310}, {30, 40, 30, 50}, 0);
  ruler.resize(22, 400);
  const QImage image = ruler.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(10, 5)), CRulerBase::kBackground);    // above the page
  EXPECT_EQ(QColor(image.pixel(6, 30)), CRulerBase::kMarginZone);    // top margin
  EXPECT_EQ(QColor(image.pixel(6, 150)), QColor(Qt::white));         // text height
  EXPECT_EQ(QColor(image.pixel(6, 290)), CRulerBase::kMarginZone);   // bottom margin
  EXPECT_EQ(QColor(image.pixel(10, 10 + 38)), QColor(Qt::black));    // the 1 cm tick
  EXPECT_EQ(QColor(image.pixel(10, 10 + 47)), QColor(Qt::black));    // a quarter tick
  EXPECT_EQ(QColor(image.pixel(2, 50)), CRulerBase::kMarginBox);     // box at the top margin
  EXPECT_EQ(QColor(image.pixel(2, 260)), CRulerBase::kMarginBox);    // box at the bottom margin
  EXPECT_EQ(QColor(image.pixel(10, 350)), CRulerBase::kBackground);  // below the page
}

TEST_F(RulerPaintTest, APressOnTheTopRulerHoldsTheMouseUntilTheRelease) {
  parent.resize(400, 100);
  CTopRuler ruler(&parent);
  ruler.SetPage({10, 20, 310, 420}, {60, 30, 50, 30}, 0);
  ruler.resize(400, 22);
  // A widget has to be visible to take the mouse grab, so the parent is shown and its events
  // processed before the press.
  parent.show();
  QCoreApplication::processEvents();
  QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  EXPECT_EQ(QWidget::mouseGrabber(), &ruler);
  QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(FrameTest, RulersFollowTheCurrentPageAndItsMargins) {
  TypeLines(2);
  platform::Rect page;
  ASSERT_TRUE(Engine().GetPageRect(page, -1));
  const RulerBox& shown = View().TopRuler()->Page();
  EXPECT_EQ(shown.left, page.left);
  EXPECT_EQ(shown.right, page.right);
  EXPECT_EQ(View().LeftRuler()->Page().top, page.top);
  EXPECT_EQ(View().TopRuler()->Margins().left, Body().GetLeftMarginPx(false));
}

// ---- format tool bar ----

QToolButton* ButtonOf(CFormatToolBar& bar, int command) {
  // Gives null when the bar has no action for the command or shows it with something other than a
  // tool button.
  QAction* action = bar.CommandAction(command);
  return action != nullptr ? qobject_cast<QToolButton*>(bar.widgetForAction(action)) : nullptr;
}

TEST(FontSizes, EntriesGiveTheirPixelSizes) {
  // The arguments are a table index and the dots per inch. Point sizes turn into pixels by points
  // x 96 / 72, rounded: 14 gives 18.67 and so 19, 11 gives 14.67 and so 15. Index 23 gives 0
  // instead of a size.
  EXPECT_EQ(FontSizePixels(2, 96), 14);   // 五号
  EXPECT_EQ(FontSizePixels(3, 96), 16);   // 小四
  EXPECT_EQ(FontSizePixels(15, 96), 19);  // 14 points
  EXPECT_EQ(FontSizePixels(14, 96), 15);  // 11 points
  EXPECT_EQ(FontSizePixels(23, 96), 0);
  EXPECT_STREQ(FontSizeTable()[2].name, "五号");
}

TEST_F(FrameTest, ClickingBoldAndCentreChangesTheTextAndChecksTheButtons) {
  TypeLines(1, "abc");
  // The commands act on the selection, so it must be made before the clicks. MoveToDocStart later
  // puts the caret into the changed text, where the font and the alignment are read.
  Engine().SelectAll();
  CFormatToolBar& bar = *frame.ToolBar();
  QToolButton* bold = ButtonOf(bar, kCmdBold);
  QToolButton* centre = ButtonOf(bar, kCmdCenter);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(centre, nullptr);
  QTest::mouseClick(bold, Qt::LeftButton);
  QTest::mouseClick(centre, Qt::LeftButton);
  Engine().MoveToDocStart();
  platform::LogFont font;
  Engine().GetCurrentElement()->FillLogFont(font);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(Engine().GetLineAlign(), 1);
  // The checked states are brought up to date in the idle update, which the test has to run itself
  // after moving the caret.
  frame.OnIdleUpdate();
  EXPECT_TRUE(bold->isChecked());
  EXPECT_TRUE(centre->isChecked());
  EXPECT_FALSE(ButtonOf(bar, kCmdAlignRight)->isChecked());
  // Clicked again, bold goes off.
  Engine().SelectAll();
  QTest::mouseClick(bold, Qt::LeftButton);
  Engine().MoveToDocStart();
  Engine().GetCurrentElement()->FillLogFont(font);
  EXPECT_NE(font.weight, 700);
}

TEST_F(FrameTest, ChoosingASizeAppliesItsPixelsAndTheBoxFollowsTheCaret) {
  TypeLines(1, "abc");
  Engine().SelectAll();
  QComboBox* sizes = frame.ToolBar()->SizeBox();
  sizes->setCurrentIndex(3);  // 小四
  // setCurrentIndex does not raise the signal of a user's choice, so the handler is called
  // directly. Entry 3 is 12 points: 12 x 96 / 72 = 16 pixels.
  frame.ToolBar()->OnSizeChosen();
  Engine().MoveToDocStart();
  CharFormatRec record;
  Engine().GetCharFormat(record);
  EXPECT_EQ(record.value, 16);
  // Cleared so that the 3 found afterwards must come from the caret's text and not from the
  // earlier choice.
  sizes->setCurrentIndex(-1);
  frame.OnIdleUpdate();
  EXPECT_EQ(sizes->currentIndex(), 3);
}

TEST_F(FrameTest, ChoosingAFaceAppliesItAndTheBoxFollowsTheCaretsFace) {
  TypeLines(1, "abc");
  QComboBox* faces = frame.ToolBar()->FaceBox();
  ASSERT_GT(faces->count(), 1);
  const int chosen = faces->count() - 1;
  Engine().SelectAll();
  faces->setCurrentIndex(chosen);
  frame.ToolBar()->OnFaceChosen();
  Engine().MoveToDocStart();
  CharFormatRec record;
  Engine().GetCharFormat(record);
  EXPECT_EQ(platform::Cp936ToQString(record.faceName), faces->itemText(chosen));
  faces->setCurrentIndex(0);
  frame.OnIdleUpdate();
  // The box takes the first entry that starts with the caret's face name, which need not be the
  // chosen one: with "Arial Black" listed before "Arial", choosing "Arial" would end at "Arial
  // Black".
  EXPECT_EQ(faces->currentIndex(), faces->findText(faces->itemText(chosen), Qt::MatchStartsWith));
}

TEST_F(FrameTest, SizeBoxShowsNoEntryForAnUnlistedSizeAndTheFirstMatchOtherwise) {
  TypeLines(1, "abc");
  Engine().SelectAll();
  CharFormatRec record;
  // Mask 2 makes value count as the size. No entry yields 17 pixels, so the box shows none, while
  // 15 is found at the entry named 11, since 11 x 96 / 72 = 14.67.
  record.mask = 2;
  record.value = 17;
  Engine().ApplyFont(record);
  Engine().MoveToDocStart();
  frame.OnIdleUpdate();
  EXPECT_EQ(frame.ToolBar()->SizeBox()->currentIndex(), -1);
  Engine().SelectAll();
  record.value = 15;
  Engine().ApplyFont(record);
  Engine().MoveToDocStart();
  frame.OnIdleUpdate();
  EXPECT_EQ(frame.ToolBar()->SizeBox()->currentText(), QStringLiteral("11"));
}

TEST_F(FrameTest, EscapeInTheSizeBoxAppliesNothingAndReturnsTheFocus) {
  TypeLines(1, "abc");
  CharFormatRec before;
  Engine().GetCharFormat(before);
  QComboBox* sizes = frame.ToolBar()->SizeBox();
  sizes->setFocus();
  // Changing the shown entry applies nothing yet, so Escape has to leave the caret's size as it
  // was and hand the keyboard back.
  sizes->setCurrentIndex(20);
  QTest::keyClick(sizes, Qt::Key_Escape);
  CharFormatRec after;
  Engine().GetCharFormat(after);
  EXPECT_EQ(after.value, before.value);
  EXPECT_TRUE(Editor().hasFocus());
}

TEST_F(FrameTest, EnterInTheSizeBoxAppliesTheShownEntry) {
  TypeLines(1, "abc");
  Engine().SelectAll();
  QComboBox* sizes = frame.ToolBar()->SizeBox();
  sizes->setFocus();
  sizes->setCurrentIndex(4);  // 四号
  QTest::keyClick(sizes, Qt::Key_Return);
  Engine().MoveToDocStart();
  CharFormatRec record;
  Engine().GetCharFormat(record);
  EXPECT_EQ(record.value, FontSizePixels(4, 96));
  EXPECT_TRUE(Editor().hasFocus());
}

TEST_F(FrameTest, ToolBarCommandTogglesTheBar) {
  EXPECT_TRUE(frame.IsToolBarVisible());
  EXPECT_TRUE(frame.OnCommand(CMainFrame::kCmdViewToolBar));
  EXPECT_FALSE(frame.IsToolBarVisible());
  frame.OnCommand(CMainFrame::kCmdViewToolBar);
  EXPECT_TRUE(frame.IsToolBarVisible());
  EXPECT_TRUE(frame.OnCommand(CMainFrame::kCmdViewStatusBar));
  EXPECT_FALSE(frame.OnCommand(12345));
}

// ---- outline side bar ----

TEST_F(FrameTest, AStripTwoPixelsHighInTheButtonFaceLiesBetweenTheToolBarAndTheView) {
  const QColor face = frame.palette().color(QPalette::Button);
  const QRect bar = frame.ToolBar()->geometry();
  const int viewTop = View().mapTo(&frame, QPoint(0, 0)).y();
  // QRect::bottom() is the last row inside the bar, so bottom + 1 is the first strip row and the
  // view starts 2 further down. A bar in rows 0 to 25 has its strip in 26 and 27 and the view at
  // 28.
  EXPECT_EQ(viewTop, bar.bottom() + 1 + 2);
  const QImage image = frame.grab().toImage();
  for (const int x : {bar.left(), bar.center().x(), bar.right()}) {
    for (const int y : {bar.bottom() + 1, bar.bottom() + 2}) {
      EXPECT_EQ(QColor(image.pixel(x, y)), face) << x << "," << y;
    }
  }
  // Without the tool bar the view starts at the frame's top.
  frame.OnCommand(CMainFrame::kCmdViewToolBar);
  QCoreApplication::processEvents();
  EXPECT_EQ(View().mapTo(&frame, QPoint(0, 0)).y(), 0);
}

TEST(StructurePanel, OutlineLinesBuildTheTree) {
  CStructureTreeDlg panel;
  // An opening line adds a node below the current one and goes down a level; a closing line goes
  // up. The name ends at the first blank, so kind="x" is not shown, the empty line adds nothing,
  // and </extra> has no level left to close.
  panel.Fill("<doc>\n<a>\n</a>\n\n<b kind=\"x\">\n<c>\n</c>\n</b>\n</doc>\n</extra>\n<after>\n</after>\n");
  QTreeWidget* tree = panel.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);  // a closing line at the root keeps later nodes at the root
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("doc"));
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(1)->text(0), QStringLiteral("b"));
  EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("c"));
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("after"));
  EXPECT_TRUE(panel.IsReady());
}

TEST(StructurePanel, SelectingADeepNodeLocatesItsAncestorsOutermostFirst) {
  CStructureTreeDlg panel;
  std::vector<std::string> asked;
  std::vector<int> depths;
  std::vector<bool> outermost;
  // Stands in for the real search. It is called within setCurrentItem, so the three lists are
  // complete when that returns; the true it gives lets the walk go on to the next level.
  panel.SetLocator([&](const std::string& text, int depth, int mode, bool outer, int) {
    EXPECT_EQ(mode, 3);
    asked.push_back(text);
    depths.push_back(depth);
    outermost.push_back(outer);
    return true;
  });
  panel.Fill("<doc>\n<a>\n<c>\n</c>\n</a>\n</doc>\n");
  QTreeWidgetItem* deep = panel.Tree()->topLevelItem(0)->child(0)->child(0);
  panel.Tree()->setCurrentItem(deep);
  EXPECT_EQ(asked, (std::vector<std::string>{"doc", "a", "c"}));
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(outermost, (std::vector<bool>{true, false, false}));
}

TEST(StructurePanel, SearchStopsAtTheFirstNodeThatIsNotFound) {
  CStructureTreeDlg panel;
  int calls = 0;
  // True for the first call and false for the second: doc is found, a is not, so c is not asked
  // for and the count stays at 2.
  panel.SetLocator([&](const std::string&, int, int, bool, int) { return ++calls < 2; });
  panel.Fill("<doc>\n<a>\n<c>\n</c>\n</a>\n</doc>\n");
  panel.Tree()->setCurrentItem(panel.Tree()->topLevelItem(0)->child(0)->child(0));
  EXPECT_EQ(calls, 2);
}

TEST_F(FrameTest, StructureRefreshFillsTheOutlineWithNamedElements) {
  Engine().SetDocName(platform::Utf8ToCp936("病历"));
  Editor().SyncDefaultFont();
  ASSERT_TRUE(Engine().InsertField(platform::Utf8ToCp936("主诉"), "x", 0, 0, 0));
  ASSERT_TRUE(Engine().RefreshStructureTree());
  QTreeWidget* tree = frame.OutlinePanel()->Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("病历"));
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("主诉"));
}

TEST_F(FrameTest, SizingBarStartsHiddenAndKeepsItsMinimumWidth) {
  EXPECT_FALSE(frame.IsSizingBarVisible());
  frame.ShowSizingBar(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame.IsSizingBarVisible());
  EXPECT_EQ(frame.SizingBar()->windowTitle(), QString::fromUtf8("大纲"));
  EXPECT_FALSE(frame.SizingBar()->IsHorizontal());
  const int before = frame.SizingBar()->width();
  // A drag distance is added to the bar's size, so 50 gives before + 50. The -10000 would go far
  // below zero and is held at kMinimumSize. VerticalSize is read because the shown width may be
  // larger when the title needs room.
  frame.SizingBar()->ResizeByDrag(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.SizingBar()->VerticalSize().width(), before + 50);
  frame.SizingBar()->ResizeByDrag(-10000);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.SizingBar()->VerticalSize().width(), CSizingBar::kMinimumSize);
  frame.ShowSizingBar(false);
  EXPECT_FALSE(frame.IsSizingBarVisible());
}

// Docked at the left, the bar shows its band along the top and its edge strip at the right in the bar's blue;
// the pointer over the edge is the resize shape, and a press on the edge dragged to the right widens the bar by
// the distance dragged.
TEST_F(FrameTest, TheSizingBarsEdgeIsPaintedAndADragOnItWidensTheBar) {
  frame.ShowSizingBar(true);
  QCoreApplication::processEvents();
  CSizingBarBody* body = frame.SizingBar()->Body();
  ASSERT_NE(body, nullptr);
  const QImage shown = body->grab().toImage();
  const QColor blue(158, 190, 245);
  EXPECT_EQ(shown.pixelColor(body->width() - 3, body->height() / 2), blue);
  EXPECT_EQ(shown.pixelColor(body->width() / 2, 1), blue);
  // The panel stands inside the edge.
  EXPECT_LE(frame.SizingBar()->Content()->geometry().right(), body->width() - CSizingBar::kEdge);

  const QPoint press = body->EdgeRect().center();
  QMouseEvent hover(QEvent::MouseMove, press, body->mapToGlobal(press), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(body, &hover);
  EXPECT_EQ(body->cursor().shape(), Qt::SizeHorCursor);
  const int before = frame.SizingBar()->width();
  QTest::mousePress(body, Qt::LeftButton, {}, press);
  EXPECT_TRUE(body->IsTracking());
  // On a side-docked bar just the x distance counts; the 7 pixels down must not change the width.
  const QPoint to = press + QPoint(40, 7);
  QMouseEvent drag(QEvent::MouseMove, to, body->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(body, &drag);
  QTest::mouseRelease(body, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
  EXPECT_FALSE(body->IsTracking());
  EXPECT_EQ(frame.SizingBar()->VerticalSize().width(), before + 40);
  EXPECT_EQ(frame.SizingBar()->width(), before + 40);
  // A press away from the edge does not start a drag.
  QTest::mousePress(body, Qt::LeftButton, {}, QPoint(1, body->height() / 2));
  EXPECT_FALSE(body->IsTracking());
}

TEST_F(FrameTest, ShiftWithPageDownAndPageUpExtendsTheSelectionAndAPlainPageKeyCollapsesIt) {
  TypeLines(80);
  ASSERT_TRUE(Engine().MoveToDocStart());
  QWidget& input = Editor();
  input.setFocus();
  QTest::keyClick(&input, Qt::Key_Home);  // the selection's anchor at the record's start
  QTest::keyClick(&input, Qt::Key_PageDown, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  ASSERT_TRUE(Engine().HasSelection());
  CByteBuffer first;
  // Sizes of the selected text are compared, as the number of lines in a page depends on the
  // window: the second Shift+PageDown must select more than the first, and Shift+PageUp give some
  // of it back.
  Engine().WriteSelection(first, 2);
  EXPECT_NE(first.ToString().find("line of text"), std::string::npos);
  QTest::keyClick(&input, Qt::Key_PageDown, Qt::ShiftModifier);
  CByteBuffer second;
  Engine().WriteSelection(second, 2);
  EXPECT_GT(second.ToString().size(), first.ToString().size());
  QTest::keyClick(&input, Qt::Key_PageUp, Qt::ShiftModifier);
  CByteBuffer back;
  Engine().WriteSelection(back, 2);
  EXPECT_LT(back.ToString().size(), second.ToString().size());
  QTest::keyClick(&input, Qt::Key_PageDown);
  EXPECT_FALSE(Engine().HasSelection());
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

// ---- caret and column dragging ----

class FocusedFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A widget takes the keyboard focus in the active window, so the frame is made active before
    // the editor is focused. The flag is asserted because the caret tests rely on it.
    QApplication::setActiveWindow(&frame);
    Editor().setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(View().HasFocusFlag());
  }
};

TEST_F(FocusedFrameTest, CaretIsShownAfterTheTypedTextAndHiddenWithASelection) {
  TypeLines(1, "abc");
  Engine().MoveToDocStart();
  Engine().MoveRight(false);
  ASSERT_TRUE(Editor().IsCaretShown());
  // Taken after "a" and again after "ab": x grows while y stays. The rectangle is in viewport
  // coordinates, so it is used unchanged on the grabbed image.
  const QRect first = Editor().CaretRect();
  Engine().MoveRight(false);
  const QRect second = Editor().CaretRect();
  EXPECT_EQ(first.width(), 2);
  EXPECT_GT(first.height(), 0);
  EXPECT_GT(second.x(), first.x());
  EXPECT_EQ(second.y(), first.y());
  const QImage shot = Editor().viewport()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(second.x(), second.center().y())), QColor(Qt::black));
  Engine().SelectAll();
  EXPECT_FALSE(Editor().IsCaretShown());
  Engine().MoveLeft(false);  // the selection collapses
  EXPECT_TRUE(Editor().IsCaretShown());
  Engine().SetHostDocMode(2);
  EXPECT_FALSE(Editor().IsCaretShown());
}

// The whole content as plain text in the code page.
std::string PlainText(CEditEngine& engine) {
  // Replaces the caller's selection and leaves the caret where MoveLeft puts it, so a test must
  // not count on either after the call.
  engine.SelectAll();
  CByteBuffer buffer;
  engine.WriteSelection(buffer, 2);
  engine.MoveLeft(false);
  return buffer.ToString();
}

// Counts without overlap, since the search resumes behind the last hit: "aaaa" holds "aa" twice.
// part must not be empty, or the search would find the same place for ever.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST_F(FocusedFrameTest, AnInputMethodsCommittedTextIsTypedOnceByteByByte) {
  TypeLines(1, "abc");
  // Five bytes in the code page, two for each Chinese character and one for "a". Counting the
  // whole sequence shows that no byte is lost and that the text is not typed a second time.
  const std::string word = platform::QStringToCp936(QString::fromUtf8("病历a"));
  ASSERT_EQ(Occurrences(PlainText(Engine()), word), 0);
  QInputMethodEvent composing(QString::fromUtf8("bing"), {});
  QCoreApplication::sendEvent(&Editor(), &composing);
  EXPECT_EQ(Occurrences(PlainText(Engine()), word), 0);  // text still being composed is not typed
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("病历a"));
  QCoreApplication::sendEvent(&Editor(), &commit);
  EXPECT_EQ(Occurrences(PlainText(Engine()), word), 1);
  EXPECT_TRUE(Editor().testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(FocusedFrameTest, EnterAtTheBottomScrollsTheCaretIntoView) {
  TypeLines(60);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  EXPECT_GE(y, View().GetVScrollPos());
  EXPECT_LE(y, View().GetVScrollPos() + Editor().viewport()->height());
}

TEST_F(FocusedFrameTest, ADoubleClickOnAChoiceOpensItsListBelowTheCaret) {
  TypeLines(1, "abc");
  Editor().SyncDefaultFont();
  ASSERT_TRUE(Engine().InsertTextElement(2));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  const QPoint origin(View().GetHScrollPos(), View().GetVScrollPos());
  QString opened;
  // Queued before the double click, because a modal list keeps mouseDClick from returning. The
  // timer then fires in the list's own loop, notes its class and closes it.
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = QString::fromLatin1(modal->metaObject()->className());
      if (opened == QLatin1String("QDialog")) opened = QStringLiteral("dialog");
      modal->close();
    }
  });
  // The caret stands behind the new element, so 2 pixels to its left and 3 below its top falls on
  // the element.
  QTest::mouseDClick(Editor().viewport(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(x - origin.x() - 2, y - origin.y() + 3));
  EXPECT_FALSE(opened.isEmpty());
  // In the read-only mode nothing opens.
  Engine().SetHostDocMode(2);
  EXPECT_FALSE(Engine().OpenValuePopup(0, 0));
}

TEST_F(FocusedFrameTest, PageKeysMoveTheCaretByAWindowAndTheViewFollows) {
  TypeLines(120);
  Engine().MoveToDocStart();
  Engine().MoveRight(false);
  int x = 0;
  int top = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, top));
  QTest::keyClick(&Editor(), Qt::Key_PageDown);
  int down = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, down));
  EXPECT_GT(down, top + Editor().viewport()->height() / 2);
  EXPECT_GE(down, View().GetVScrollPos());
  EXPECT_LE(down, View().GetVScrollPos() + Editor().viewport()->height());
  QTest::keyClick(&Editor(), Qt::Key_PageUp);
  int up = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, up));
  EXPECT_LT(up, down);
}

TEST_F(FocusedFrameTest, DraggingAColumnBorderMovesItWithinItsLimits) {
  ASSERT_TRUE(Engine().InsertTable(2, 1, 0, "t"));
  ASSERT_NE(Engine().GetCaretCell(), nullptr);
  CTableObj* table = Engine().GetCaretCell()->GetTable();
  std::vector<unsigned> before;
  table->GetColumnWidths(before);
  ASSERT_EQ(before.size(), 2u);
  int caretX = 0;
  int caretY = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(caretX, caretY));
  const QPoint origin(View().GetHScrollPos(), View().GetVScrollPos());
  // The border between the columns, on the caret's row.
  int left = 0;
  int right = 0;
  int side = 0;
  const int firstCellX = caretX;
  int borderX = -1;
  // The engine is asked at one x after another until it reports limits, which means a border is
  // there. The first 20 pixels are passed over so that the cell's left border is not taken, and
  // 2000 ends the scan if no border is found.
  for (int x = firstCellX; x < firstCellX + 2000 && borderX < 0; ++x) {
    if (x > firstCellX + 20 && Engine().GetColumnDragLimits(x, left, right, side)) borderX = x;
  }
  ASSERT_GT(borderX, 0);
  const QPoint press(borderX - origin.x(), caretY - origin.y() + 3);
  QWidget* target = Editor().viewport();
  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, press);
  QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(30, 0)), target->mapToGlobal(QPointF(press)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  // The guide line is in viewport coordinates and follows the pointer; after the release it is -1,
  // meaning that none is shown.
  EXPECT_EQ(Editor().GuideX(), press.x() + 30);
  QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, press + QPoint(30, 0));
  EXPECT_EQ(Editor().GuideX(), -1);
  std::vector<unsigned> after;
  table->GetColumnWidths(after);
  // One column gains what the other loses, so the table keeps its width. The change is the
  // distance dragged, 30, whatever exact pixel of the border was pressed.
  EXPECT_EQ(after[0], before[0] + 30);
  EXPECT_EQ(after[1], before[1] - 30);
  // Undone in one step.
  Engine().Undo();
  std::vector<unsigned> undone;
  table->GetColumnWidths(undone);
  EXPECT_EQ(undone, before);
}

TEST_F(FocusedFrameTest, ThePointerOverAColumnBorderShowsTheBorderCursor) {
  ASSERT_TRUE(Engine().InsertTable(2, 1, 0, "t"));
  int caretX = 0;
  int caretY = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(caretX, caretY));
  int left = 0, right = 0, side = 0, borderX = -1;
  for (int x = caretX + 20; x < caretX + 2000 && borderX < 0; ++x) {
    if (Engine().GetColumnDragLimits(x, left, right, side)) borderX = x;
  }
  ASSERT_GT(borderX, 0);
  const QPoint origin(View().GetHScrollPos(), View().GetVScrollPos());
  std::string tip;
  EXPECT_EQ(Engine().TrackPointer(borderX, caretY + 3, tip), CEditEngine::kCursorColumn);
  EXPECT_EQ(Engine().TrackPointer(caretX + 10, caretY + 3, tip), CEditEngine::kCursorText);
  QWidget* target = Editor().viewport();
  const QPoint over(borderX - origin.x(), caretY - origin.y() + 3);
  QMouseEvent hover(QEvent::MouseMove, QPointF(over), target->mapToGlobal(QPointF(over)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &hover);
  EXPECT_EQ(target->cursor().shape(), Qt::SplitHCursor);
}

TEST_F(FocusedFrameTest, ReleasingAColumnDragWhereItStartedChangesNothing) {
  ASSERT_TRUE(Engine().InsertTable(2, 1, 0, "t"));
  ASSERT_NE(Engine().GetCaretCell(), nullptr);
  CTableObj* table = Engine().GetCaretCell()->GetTable();
  std::vector<unsigned> before;
  table->GetColumnWidths(before);
  int caretX = 0;
  int caretY = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(caretX, caretY));
  int left = 0, right = 0, side = 0, borderX = -1;
  for (int x = caretX + 20; x < caretX + 2000 && borderX < 0; ++x) {
    if (Engine().GetColumnDragLimits(x, left, right, side)) borderX = x;
  }
  ASSERT_GT(borderX, 0);
  const QPoint press(borderX - View().GetHScrollPos(), caretY - View().GetVScrollPos() + 3);
  QTest::mousePress(Editor().viewport(), Qt::LeftButton, Qt::NoModifier, press);
  // Released without a move, the distance is 0. The first x found need not be the border's exact
  // pixel, so a width worked out from the pointer's place instead of its distance could shift
  // here.
  QTest::mouseRelease(Editor().viewport(), Qt::LeftButton, Qt::NoModifier, press);
  std::vector<unsigned> after;
  table->GetColumnWidths(after);
  EXPECT_EQ(after, before);
}

TEST_F(FocusedFrameTest, AGuideLineStopsAtTheEnginesLimit) {
  ASSERT_TRUE(Engine().InsertTable(2, 1, 0, "t"));
  int caretX = 0;
  int caretY = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(caretX, caretY));
  int left = 0, right = 0, side = 0, borderX = -1;
  for (int x = caretX + 20; x < caretX + 2000 && borderX < 0; ++x) {
    if (Engine().GetColumnDragLimits(x, left, right, side)) borderX = x;
  }
  ASSERT_GT(borderX, 0);
  const QPoint press(borderX - View().GetHScrollPos(), caretY - View().GetVScrollPos() + 3);
  QWidget* target = Editor().viewport();
  QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, press);
  int pressLeft = 0, pressRight = 0, pressSide = 0;
  Engine().GetColumnDragLimits(borderX, pressLeft, pressRight, pressSide);
  QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(5000, 0)), target->mapToGlobal(QPointF(press)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  // The limits count from the pressed point, not from the page: the move of 5000 is cut to
  // pressRight, which is why that is added to press.x().
  EXPECT_EQ(Editor().GuideX(), press.x() + pressRight);
  QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, press);
}

// The outline bar shown at the frame's left, and mouse events to its client.
class SizingBarTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame.ShowSizingBar(true);
    QCoreApplication::processEvents();
  }
  CSizingBar& Bar() { return *frame.SizingBar(); }
  QWidget* Client() { return Bar().Body(); }
  // buttons are the ones held during the move: none for hovering, the left one for a drag. The
  // event is sent directly, so the bar has handled it when Move returns.
  void Move(QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), Client()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(Client(), &move);
  }
  // The feedback's halftone pixels inside a rectangle of the frame's painted image.
  int HalftonePixels(const QRect& area) {
    // The drag feedback is drawn over the frame, so the frame is grabbed rather than the bar. Pure
    // black counts as feedback, so area should be a place that has no black of its own.
    const QImage image = frame.grab().toImage();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) == QColor(Qt::black)) ++dark;
      }
    }
    return dark;
  }
};

TEST_F(SizingBarTest, TheLeftDockedBarPaintsItsBandAndStripAroundThePanel) {
  // Docked at the left as wide as the panel with its edge and border.
  EXPECT_EQ(Bar().VerticalSize().width(), 6 + 3 + 200);
  EXPECT_EQ(Bar().width(), Bar().VerticalSize().width());
  const QImage image = Client()->grab().toImage();
  const int w = image.width();
  const int h = image.height();
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 20);
  EXPECT_EQ(Bar().EdgeRect(), QRect(w - 6, 0, 6, h));
  // The strip over the edge at the right and the band along the top, 3 pixels high from x 3 to w - 7.
  for (const QPoint at : {QPoint(w - 6, h / 2), QPoint(w - 1, h - 1), QPoint(3, 0), QPoint(w - 7, 2)}) {
    EXPECT_EQ(QColor(image.pixel(at)), CSizingBar::StripColor()) << at.x() << "," << at.y();
  }
  // The border left of the panel and below the band is the bar's own face; the panel starts inside it.
  EXPECT_EQ(QColor(image.pixel(1, h / 2)), Bar().palette().color(QPalette::Button));
  EXPECT_EQ(QColor(image.pixel(2, 1)), Bar().palette().color(QPalette::Button));
  // The panel loses 3 + 6 = 9 pixels of width to the border and the edge strip, and 3 + 3 = 6 of
  // height to the band and the lower border.
  EXPECT_EQ(Bar().Content()->geometry(), QRect(3, 3, w - 9, h - 6));
}

TEST_F(SizingBarTest, DraggingTheEdgeWidensTheBarByTheDistanceAndNeverBelowTheMinimum) {
  const QRect edge = Bar().EdgeRect();
  const QPoint start = edge.center();
  Move(start, Qt::NoButton);
  EXPECT_EQ(Client()->cursor().shape(), Qt::SizeHorCursor);
  Move(QPoint(10, 10), Qt::NoButton);
  EXPECT_NE(Client()->cursor().shape(), Qt::SizeHorCursor);

  const int before = Bar().width();
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, start);
  ASSERT_TRUE(Bar().IsTracking());
  Move(start + QPoint(50, 0), Qt::LeftButton);
  // The halftone rectangle follows the pointer over the frame, 4 pixels shorter than the edge.
  const QRect tracking = Bar().TrackingRect();
  // TrackingRect is in frame coordinates, so the edge's centre is mapped from the client to the
  // frame before the 50 pixels are added.
  EXPECT_EQ(tracking.center().x(), Client()->mapTo(&frame, start).x() + 50);
  EXPECT_EQ(tracking.height(), edge.height() - 4);
  QCoreApplication::processEvents();
  EXPECT_GT(HalftonePixels(tracking.adjusted(1, 1, -1, -1)), 0);
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, start + QPoint(50, 0));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar().IsTracking());
  EXPECT_EQ(Bar().width(), before + 50);
  EXPECT_EQ(Bar().VerticalSize().width(), before + 50);
  EXPECT_EQ(HalftonePixels(tracking.adjusted(1, 1, -1, -1)), 0);

  // Far past the other side: the bar keeps its minimum width.
  const QPoint edgeNow = Bar().EdgeRect().center();
  // The edge has moved with the wider bar, so its centre had to be read anew; a press at the old
  // place would miss the 6 pixel strip.
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, edgeNow);
  Move(edgeNow - QPoint(5000, 0), Qt::LeftButton);
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, edgeNow - QPoint(5000, 0));
  QCoreApplication::processEvents();
  // (The bar itself is never narrower than its title needs.)
  EXPECT_EQ(Bar().VerticalSize().width(), CSizingBar::kMinimumSize);
  EXPECT_EQ(Bar().width(), std::max(CSizingBar::kMinimumSize, Bar().minimumSizeHint().width()));
  EXPECT_LT(Bar().width(), before);
}

TEST_F(SizingBarTest, ADoubleClickOnTheBorderFloatsTheBarAndAnotherDocksItAgain) {
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(1, Client()->height() / 2));
  QCoreApplication::processEvents();
  ASSERT_TRUE(Bar().isFloating());
  // A floating bar has no side that faces the frame, hence no edge to drag.
  EXPECT_TRUE(Bar().EdgeRect().isEmpty());
  QTest::mouseDClick(Client(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar().isFloating());
  EXPECT_EQ(frame.dockWidgetArea(&Bar()), Qt::LeftDockWidgetArea);
}

TEST_F(SizingBarTest, OnEverySideTheEdgeFacesTheFrameAndDraggingItInwardsDeepensTheBar) {
  struct Case {
    Qt::DockWidgetArea area;
    QPoint inwards;  // 30 pixels towards the frame's inside
  };
  // Dragging towards the frame's inside adds depth on all four sides, though the sign differs: a
  // bottom bar grows by a move of -30 in y, a top bar by +30.
  for (const Case& each : {Case{Qt::TopDockWidgetArea, QPoint(0, 30)}, Case{Qt::BottomDockWidgetArea, QPoint(0, -30)},
                           Case{Qt::RightDockWidgetArea, QPoint(-30, 0)}, Case{Qt::LeftDockWidgetArea, QPoint(30, 0)}}) {
    frame.addDockWidget(each.area, &Bar());
    Bar().show();
    QCoreApplication::processEvents();
    const bool horizontal = each.area == Qt::TopDockWidgetArea || each.area == Qt::BottomDockWidgetArea;
    EXPECT_EQ(Bar().IsHorizontal(), horizontal) << each.area;
    const QSize client = Client()->size();
    const QRect edge = Bar().EdgeRect();
    const QRect panel = Bar().Content()->geometry();
    switch (each.area) {
      case Qt::TopDockWidgetArea:
        EXPECT_EQ(edge, QRect(0, client.height() - 6, client.width(), 6));
        // The 6 pixel edge lies on the side towards the frame and the other three sides keep 3, so
        // the panel is 9 smaller along the depth and 6 smaller across it. At the bottom the edge
        // is on top, which moves the panel's y to 6.
        EXPECT_EQ(panel, QRect(3, 3, client.width() - 6, client.height() - 9));
        break;
      case Qt::BottomDockWidgetArea:
        EXPECT_EQ(edge, QRect(0, 0, client.width(), 6));
        EXPECT_EQ(panel, QRect(3, 6, client.width() - 6, client.height() - 9));
        break;
      case Qt::RightDockWidgetArea:
        EXPECT_EQ(edge, QRect(0, 0, 6, client.height()));
        EXPECT_EQ(panel, QRect(6, 3, client.width() - 9, client.height() - 6));
        break;
      default:
        EXPECT_EQ(edge, QRect(client.width() - 6, 0, 6, client.height()));
        break;
    }
    Move(edge.center(), Qt::NoButton);
    EXPECT_EQ(Client()->cursor().shape(), horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor) << each.area;
    const int before = horizontal ? Bar().height() : Bar().width();
    QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, edge.center());
    Move(edge.center() + each.inwards, Qt::LeftButton);
    QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, edge.center() + each.inwards);
    QCoreApplication::processEvents();
    EXPECT_EQ(horizontal ? Bar().height() : Bar().width(), before + 30) << each.area;
    // The depth is remembered for that way of docking.
    EXPECT_EQ(horizontal ? Bar().HorizontalSize().height() : Bar().VerticalSize().width(),
              horizontal ? Client()->height() : Client()->width()) << each.area;
  }
}

TEST_F(SizingBarTest, AModalWindowDuringTheDragEndsItWithoutResizing) {
  const int before = Bar().width();
  const QPoint start = Bar().EdgeRect().center();
  QTest::mousePress(Client(), Qt::LeftButton, Qt::NoModifier, start);
  Move(start + QPoint(40, 0), Qt::LeftButton);
  const QRect tracking = Bar().TrackingRect();
  ASSERT_FALSE(tracking.isEmpty());
  {
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // Lets the bar learn that a modal window blocks it, which must end the drag while the box is
    // still open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Bar().IsTracking());
    box.hide();
  }
  // This release comes after the drag has ended, so its 40 pixels must not be applied, and the
  // halftone drawn earlier must be gone too.
  QTest::mouseRelease(Client(), Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(Bar().width(), before);
  EXPECT_EQ(HalftonePixels(tracking.adjusted(1, 1, -1, -1)), 0);
}

}  // namespace
}  // namespace structured::test
