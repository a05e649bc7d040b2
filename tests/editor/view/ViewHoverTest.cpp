// Resting the pointer on the body text: revised runs show who changed them and when in the view's tooltip, runs
// with an action show the hand cursor, plain text the I-beam.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "editor/control/ControlCursors.h"
#include "editor/model/Ansi.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/ui/TipWindows.h"
#include "platform/text/Cp936.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

class ViewHover : public ::testing::Test, public test::FrameFixture {
 protected:
  // Types plain text, then tracked text behind it: two runs in the first row, the second one revised.
  void TypePlainThenTracked() {
    QTest::keyClicks(&frame, QStringLiteral("abcdefgh"));
    doc().SetEmendState(1);
    QTest::keyClicks(&frame, QStringLiteral("WXYZWXYZ"));
    doc().SetEmendState(0);
    CTextObj* body = view().GetCurPage()->GetBodyObj(0);
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->GetRowCount(), 0);
    CTextRow* row = body->GetRow(0);
    for (CSentence* run : row->Runs()) (run->Attrib().EmendInfo != nullptr ? revised : plain) = run;
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(revised, nullptr);
    ASSERT_NE(plain, revised);
    // A known reviser and time instead of the clock's.
    revised->MutableAttrib().EmendInfo->RemoveAll();
    revised->AddEmend(Ansi("张三"), CEmend::kInserted, MakeOleDate({2024, 3, 5, 9, 7, 0}));
  }
  // The window point over the middle of a run of the first row.
  QPoint Over(const CSentence* run) {
    CTextObj* body = view().GetCurPage()->GetBodyObj(0);
    const CTextRow* row = body->GetRow(0);
    const CRect rect = body->GetRect();
    const CPoint mm(rect.left + row->GetLeft() + (run->GetLeft() + run->GetRight()) / 2,
                    rect.top + (row->GetTop() + row->GetBottom()) / 2);
    return WindowPoint(view().GetCurPage(), mm);
  }
  // Rests the pointer at a window point.
  void RestAt(QPoint at) {
    const bool there = QCursor::pos() == port()->mapToGlobal(at);
    QTest::mouseMove(port(), at);  // moves the system cursor, which moves over the window
    if (there) {  // the cursor stayed where an earlier test left it: the window sees the move itself
      QMouseEvent move(QEvent::MouseMove, QPointF(at), port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(port(), &move);
    }
  }
  static QImage CursorImage(const QCursor& cursor) { return cursor.pixmap().toImage(); }

  CSentence* plain = nullptr;
  CSentence* revised = nullptr;
};

TEST_F(ViewHover, ARevisedRunShowsWhoChangedItAndWhenInTheTooltip) {
  TypePlainThenTracked();
  CTopCellTip* tip = view().CellTip();
  ASSERT_NE(tip, nullptr);
  RestAt(Over(revised));
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  ASSERT_TRUE(tip->IsWaiting());
  tip->OnTimer();  // the delay ran out with the pointer still there
  ASSERT_TRUE(tip->IsTipShown());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->Text(), QStringLiteral("张三, 2024-3-5 9:7插入的内容\r"));
  const QPoint global = port()->mapToGlobal(Over(revised));
  EXPECT_EQ(tip->pos(), global + QPoint(20 - 6, 5 - 3));
  // What it paints: the text on the tooltip colour.
  const QImage shot = tip->grab().toImage();
  const QColor base = tip->palette().color(QPalette::ToolTipBase);
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) inked += shot.pixelColor(x, y) != base ? 1 : 0;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(shot.pixelColor(1, 1), base);

  RestAt(Over(plain));  // away from the revised run: the tip goes and no new one is asked for
  EXPECT_FALSE(tip->IsTipShown());
  EXPECT_FALSE(tip->IsWaiting());
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(ViewHover, PlainTextAndTheEmptyPageShowNoTip) {
  TypePlainThenTracked();
  CTopCellTip* tip = view().CellTip();
  ASSERT_NE(tip, nullptr);
  RestAt(Over(plain));
  EXPECT_FALSE(tip->IsWaiting());
  tip->OnTimer();
  EXPECT_FALSE(tip->IsTipShown());
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  RestAt(QPoint(3, 3));  // the grey outside the page: the arrow
  EXPECT_FALSE(tip->IsWaiting());
  EXPECT_EQ(port()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewHover, ARunWithAnActionShowsTheHandUnlessRevisionsAreMarked) {
  TypePlainThenTracked();
  plain->MutableAttrib().SenMacro = "BEEP()";
  RestAt(Over(plain));
  EXPECT_EQ(port()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(CursorImage(port()->cursor()), CursorImage(CursorOfTool(kToolCursorRowMargin)));
  doc().SetEmendState(1);
  RestAt(Over(plain) + QPoint(1, 0));
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(ViewHover, TheTextOfThePageUnderThePointerDecidesNotTheCurrentPage) {
  TypePlainThenTracked();
  const QPoint at = Over(revised);
  CTablePage* second = view().AppendPage();
  ASSERT_NE(second, nullptr);
  view().SetCurPage(second, 0);
  ASSERT_EQ(view().GetCurPage(), second);
  RestAt(at);
  EXPECT_EQ(port()->cursor().shape(), Qt::IBeamCursor);
  ASSERT_TRUE(view().CellTip()->IsWaiting());
  view().CellTip()->OnTimer();
  EXPECT_EQ(view().CellTip()->Text(), QStringLiteral("张三, 2024-3-5 9:7插入的内容\r"));
  EXPECT_EQ(view().GetCurPage(), second) << "a move with the button up leaves the current page";
}

TEST_F(ViewHover, AClickOnARunWithAnActionRunsItUnlessRevisionsAreMarked) {
  TypePlainThenTracked();
  CTablePage* first = view().GetCurPage();
  CTablePage* second = view().AppendPage();
  ASSERT_NE(second, nullptr);
  view().SetCurPage(first, 0);
  plain->MutableAttrib().SenMacro = "GOTOPAGE(2)";
  const QPoint at = Over(plain);
  doc().SetEmendState(1);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view().GetCurPage(), first) << "tracked: a click only places the caret";
  doc().SetEmendState(0);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view().GetCurPage(), second);
  view().SetCurPage(first, 0);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, Over(revised));
  EXPECT_EQ(view().GetCurPage(), first) << "a run without an action";
}

}  // namespace
}  // namespace pellon
