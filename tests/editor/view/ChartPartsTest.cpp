// The parts of an active table chart moved and copied with real mouse drags, and through the clipboard.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/model/TablePage.h"
#include "editor/tables/TableChart.h"
#include "editor/text/TextFrame.h"
#include "editor/model/UndoManager.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/MouseMoves.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

// Puts an active chart with one title on the current page. The tests give points in page
// coordinates and PagePoint turns them into window positions for the mouse events.
class ChartParts : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    // A fatal failure in the base setup ends only that function, so without this check the lines
    // below would run on a control that was not set up.
    if (HasFatalFailure()) return;
    // The page gets the chart on the next line. The fixture keeps plain pointers to the chart and
    // its title and deletes neither.
    chart = new CTableChart(&view(), 200, 200, 1200, 800, nullptr);
    view().GetCurPage()->AddObject(&view(), chart, false);
    title = chart->CreateTitle(&view(), platform::Utf8ToCp936("体温"));
    view().SelectObj(chart, false);
    // The double click makes the chart active, which the part tests need. The point lies inside
    // the chart but off the title, so no part is hit.
    QTest::mouseDClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, PagePoint(CPoint(1100, 700)));
    ASSERT_TRUE(chart->IsActive());
  }
  // Drags from one page point (0.1 mm) to another with the left button, Ctrl held at the release when asked.
  void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers release) {
    QWidget* port = frame->viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, PagePoint(from));
    // The drag goes by way of the halfway point, so the chart sees two moves: from (400, 300) to
    // (600, 400) it passes (500, 350).
    const CPoint half((from.x + to.x) / 2, (from.y + to.y) / 2);
    test::MoveMouse(port, PagePoint(half), Qt::LeftButton);
    test::MoveMouse(port, PagePoint(to), Qt::LeftButton);
    // Only the release carries the modifier. Press and moves go without it, so Ctrl at the drop
    // alone decides between moving and copying.
    QTest::mouseRelease(port, Qt::LeftButton, release, PagePoint(to));
  }
  // The title frame's rectangle on the page.
  CPoint TitleCentre() const {
    const CRect r = title->GetRect();
    // A part's rectangle is relative to the chart, so the chart's corner is added. With the chart
    // at left 200, a title from 100 to 300 has its centre at 400.
    return CPoint(chart->GetRect().left + (r.left + r.right) / 2, chart->GetRect().top + (r.top + r.bottom) / 2);
  }
  // Counts the text frames among the chart's parts: one after SetUp, two once a copy was placed.
  int TextFrames() const {
    int count = 0;
    for (CBasicObj* part : chart->Children())
      if (dynamic_cast<CTextFrame*>(part) != nullptr) ++count;
    return count;
  }

  CTableChart* chart = nullptr;
  CTextFrame* title = nullptr;
  platform::ScriptedMessageResponder messages;
};

TEST_F(ChartParts, DraggingAPartMovesItAndUndoPutsItBack) {
  const CRect before = title->GetRect();
  const CPoint from = TitleCentre();
  Drag(from, CPoint(from.x + 200, from.y + 100), Qt::NoModifier);
  const CRect after = title->GetRect();
  // The pixel grid rounds the distance a little.
  EXPECT_NEAR(after.left - before.left, 200, 6);
  EXPECT_NEAR(after.top - before.top, 100, 6);
  // The position may be off by the rounding, but the size may not change at all.
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(TextFrames(), 1);
  view().OnEditUndo();
  EXPECT_EQ(title->GetRect(), before);
}

TEST_F(ChartParts, DraggingWithCtrlLeavesTheOriginalAndPlacesACopy) {
  const CRect before = title->GetRect();
  const CPoint from = TitleCentre();
  Drag(from, CPoint(from.x + 150, from.y + 300), Qt::ControlModifier);
  // Compared exactly: with Ctrl the original must not move even by a rounding step.
  EXPECT_EQ(title->GetRect(), before);
  ASSERT_EQ(TextFrames(), 2);
  // A new part is added at the end of the children, so the last one is the copy.
  const CBasicObj* copy = chart->Children().back();
  EXPECT_NEAR(copy->GetRect().left - before.left, 150, 6);
  EXPECT_NEAR(copy->GetRect().top - before.top, 300, 6);
  EXPECT_EQ(dynamic_cast<const CTextFrame*>(copy)->GetPlainText(), title->GetPlainText());
  view().OnEditUndo();
  EXPECT_EQ(TextFrames(), 1);
}

TEST_F(ChartParts, CopyAndPasteThroughTheClipboardAddAPartAndCutRemovesOne) {
  // Choose the title with a click, copy it, click the chart's empty ground and paste.
  QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, PagePoint(TitleCentre()));
  ASSERT_EQ(chart->SubSelection().size(), 1u);
  view().OnEditCopy();
  QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, PagePoint(CPoint(1100, 700)));
  // The selection has to be empty here, so that the one part selected after the paste can only be
  // the pasted one.
  ASSERT_TRUE(chart->SubSelection().empty());
  view().OnEditPaste();
  ASSERT_EQ(TextFrames(), 2);
  EXPECT_EQ(chart->SubSelection().size(), 1u);
  // The paste puts the copy exactly over the original, without an offset.
  EXPECT_EQ(chart->SubSelection().front()->GetRect(), title->GetRect());
  // The pasted part is still selected, so the cut takes it and leaves the title. Undo brings it
  // back.
  view().OnEditCut();
  EXPECT_EQ(TextFrames(), 1);
  view().OnEditUndo();
  EXPECT_EQ(TextFrames(), 2);
}

}  // namespace
}  // namespace pellon
