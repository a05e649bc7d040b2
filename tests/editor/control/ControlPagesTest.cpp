// Page setup of the current work form through the control's dispatch interface.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Identifiers for the page setup calls. Lengths passed through them are in tenths of a millimetre,
// so the default page of 2100 by 2970 is an A4 sheet of 210 by 297 mm.
enum Dispid : int {
  kSetPageSize = 14,
  kSetPageOrient = 15,
  kSetPageMargin = 16,
  kGetPageWidth = 17,
  kGetPageHeight = 18,
  kGetPageOrient = 19,
  kGetPageLeftMargin = 20,
  kGetPageTopMargin = 21,
  kGetPageRightMargin = 22,
  kGetPageBottomMargin = 23,
  kAddNewPage = 55,
  kSetWatermarkString = 349,
  kSetWatermarkFontName = 350,
  kSetWatermarkFontSize = 351,
  kGetWatermarkString = 354,
  kGetWatermarkFontName = 355,
  kGetWatermarkFontSize = 356,
  kSetCurPage = 395,
  kGetPageCount = 430,
  kSetPageNumAtFootBottom = 435,
  kIsPageNumAtFootBottom = 436,
  kSetMimeFileString = 440,
  kGetMimeFileString = 441,
  kSetMissiveHeaderHeight = 478,
  kGetMissiveHeaderHeight = 479,
  kSetPageHeadMargin = 503,
  kGetPageHeadMargin = 504,
  kSetPageFootMargin = 505,
  kGetPageFootMargin = 506,
  kShowPageCounter = 529,
  kIsShowPageCounter = 530,
};

// Reads the margins back as left, top, right, bottom, the order in which kSetPageMargin takes
// them, so a test can compare one list with the arguments it passed.
std::vector<int> Margins(HostedControl& control) {
  return {control.CallInt(kGetPageLeftMargin), control.CallInt(kGetPageTopMargin),
          control.CallInt(kGetPageRightMargin), control.CallInt(kGetPageBottomMargin)};
}

TEST(ControlPageSetup, SizeAndOrientation) {
  HostedControl control;
  EXPECT_EQ(control.CallInt(kGetPageWidth), 2100);
  EXPECT_EQ(control.CallInt(kGetPageHeight), 2970);
  control.Call(kSetPageSize, {Variant(1480), Variant(2100)});
  EXPECT_EQ(control.CallInt(kGetPageWidth), 1480);
  EXPECT_EQ(control.CallInt(kGetPageHeight), 2100);
  control.Call(kSetPageSize, {Variant(0), Variant(2100)});  // no page without width
  EXPECT_EQ(control.CallInt(kGetPageWidth), 1480);
  // True stands for upright: it is the answer while the page is 1480 wide and 2100 high.
  EXPECT_TRUE(control.CallBool(kGetPageOrient));
  control.Call(kSetPageOrient, {Variant(false)});
  EXPECT_FALSE(control.CallBool(kGetPageOrient));
}

TEST(ControlPageSetup, MarginsAreRefusedWhenNoTextAreaWouldRemain) {
  HostedControl control;
  EXPECT_EQ(Margins(control), (std::vector<int>{200, 200, 200, 200}));
  // Four different values, so that two margins stored in each other's place would show.
  control.Call(kSetPageMargin, {Variant(300), Variant(250), Variant(310), Variant(260)});
  EXPECT_EQ(Margins(control), (std::vector<int>{300, 250, 310, 260}));
  // Left and right add up to 1000 + 1095 = 2095 of the 2100 page width, leaving 0.5 mm for text.
  // The call is refused as a whole and the earlier four margins stay.
  control.Call(kSetPageMargin, {Variant(1000), Variant(250), Variant(1095), Variant(260)});
  EXPECT_EQ(Margins(control), (std::vector<int>{300, 250, 310, 260}));
  // The head and foot margins have setters of their own and are passed as 16-bit values, unlike
  // the four page margins above.
  control.Call(kSetPageHeadMargin, {Variant(short{120})});
  control.Call(kSetPageFootMargin, {Variant(short{130})});
  EXPECT_EQ(control.CallInt(kGetPageHeadMargin), 120);
  EXPECT_EQ(control.CallInt(kGetPageFootMargin), 130);
}

TEST(ControlPageSetup, WatermarkAndSwitchesTravelWithTheDocument) {
  HostedControl control;
  control.Call(kSetWatermarkString, {Variant("内部资料")});
  control.Call(kSetWatermarkFontName, {Variant("黑体")});
  control.Call(kSetWatermarkFontSize, {Variant(72)});
  control.Call(kSetWatermarkFontSize, {Variant(749)});  // out of range: unchanged
  control.Call(kSetPageNumAtFootBottom, {Variant(true)});
  control.Call(kSetMissiveHeaderHeight, {Variant(short{400})});

  // A second control starts with its own defaults, so whatever it reports below must have come
  // through the MIME string and not from state left in the first.
  HostedControl copy;
  ASSERT_TRUE(copy.CallBool(kSetMimeFileString, {Variant(control.CallText(kGetMimeFileString))}));
  EXPECT_EQ(copy.CallText(kGetWatermarkString), "内部资料");
  EXPECT_EQ(copy.CallText(kGetWatermarkFontName), "黑体");
  // Finding 72 covers two rules at once: the refused 749 did not replace it in the first control,
  // and the size was written to the document and read back.
  EXPECT_EQ(copy.CallInt(kGetWatermarkFontSize), 72);
  EXPECT_TRUE(copy.CallBool(kIsPageNumAtFootBottom));
  EXPECT_EQ(copy.CallInt(kGetMissiveHeaderHeight), 400);
}

TEST(ControlPages, NewPagesAndThePageCounterSwitch) {
  HostedControl control;
  control.Call(kAddNewPage);
  // A new document already has one page, so a single added page makes two.
  EXPECT_EQ(control.CallInt(kGetPageCount), 2);
  control.Call(kSetCurPage, {Variant(1)});
  control.Call(kSetCurPage, {Variant(7)});  // out of range: nothing
  EXPECT_EQ(control.CallInt(kGetPageCount), 2);
  EXPECT_TRUE(control.CallBool(kIsShowPageCounter));
  control.Call(kShowPageCounter, {Variant(false)});
  EXPECT_FALSE(control.CallBool(kIsShowPageCounter));
}

// The page counter switch decides whether dragging the vertical thumb names the page it points at.
TEST(ControlPages, ThePageCounterSwitchShowsOrKeepsTheThumbsPageTip) {
  HostedControl control;
  // Added pages make the document longer than the window; the check on the bar's maximum below
  // confirms that there is something to scroll.
  for (int i = 0; i < 5; ++i) control.Call(kAddNewPage);
  auto* area = qobject_cast<QAbstractScrollArea*>(control.Viewport()->parentWidget());
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The tip is a top-level window and not a child of the control, hence the search through the
  // application's windows. It is looked up afresh on each call and counts only while visible.
  auto pageTip = [] () -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("PageTip") && top->isVisible()) return top;
    return nullptr;
  };
  auto drag = [bar](int to) {
    // The slider must be down before it moves: Qt reports a move as a drag by the user only while
    // the slider is pressed.
    bar->setSliderDown(true);
    bar->setSliderPosition(to);
  };
  control.Call(kShowPageCounter, {Variant(false)});
  drag(bar->maximum());
  EXPECT_EQ(pageTip(), nullptr);
  // Releasing here lets the second drag start with a press of its own. The thumb is left at the
  // bottom, so moving it to 0 is a real change; Qt ignores a move to the present position.
  bar->setSliderDown(false);
  control.Call(kShowPageCounter, {Variant(true)});
  drag(0);
  EXPECT_NE(pageTip(), nullptr);
  bar->setSliderDown(false);
  // The tip belongs to the drag and must be gone as soon as the thumb is released, even with the
  // switch on.
  EXPECT_EQ(pageTip(), nullptr);
}

}  // namespace
}  // namespace pellon::test
