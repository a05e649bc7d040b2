// The frame's scroll bars show the record and the place in it after every change, as plain scroll bars in the
// same state paint them, on the screen and in a grab of the window alike.

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/view/TableView.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

class ScrollBarPaint : public test::HostedControlTest {
 public:
  void MakeRecord(int paragraphs) { NewRecordOfNotes(paragraphs, "病程记录：患者发热三天，体温38.5℃，咳嗽咳痰。"); }
  // The bar as a grab of the whole host paints it.
  QImage Grabbed(QScrollBar* bar) {
    const QRect area(bar->mapTo(&host, QPoint(0, 0)), bar->size());
    return host.grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  }
  // A plain scroll bar of the same size in the same state, alone in a window away from the pointer.
  static QImage Plain(QScrollBar* shown) {
    QScrollBar plain(shown->orientation());
    plain.setStyle(shown->style());
    plain.setRange(shown->minimum(), shown->maximum());
    plain.setPageStep(shown->pageStep());
    plain.setSingleStep(shown->singleStep());
    plain.setValue(shown->value());
    plain.setEnabled(shown->isEnabled());
    plain.resize(shown->size());
    plain.move(300, 300);
    plain.show();
    QApplication::processEvents();
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  void ExpectBarsRight(const char* when) {
    SCOPED_TRACE(when);
    for (QScrollBar* bar : {frame->verticalScrollBar(), frame->horizontalScrollBar()}) {
      SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
      ASSERT_FALSE(bar->underMouse());
      const QImage plain = Plain(bar);
      EXPECT_TRUE(OnScreen(bar) == plain) << "the screen";
      EXPECT_TRUE(Grabbed(bar) == plain) << "a grab";
      EXPECT_TRUE(Grabbed(bar) == plain) << "a second grab";
    }
  }
};

TEST_F(ScrollBarPaint, TheBarsShowTheRecordAndThePlaceInItAfterEachChange) {
  HoldCaretSteady();
  MakeRecord(150);
  QScrollBar* vertical = frame->verticalScrollBar();
  ASSERT_GT(vertical->maximum(), 0);
  ExpectBarsRight("a long record, at its start");
  const QImage atStart = OnScreen(vertical);

  for (int i = 0; i < 3; ++i) QTest::keyClick(frame, Qt::Key_PageDown);
  ASSERT_GT(vertical->value(), 0);
  ExpectBarsRight("three pages down");
  EXPECT_FALSE(OnScreen(vertical) == atStart);

  QTest::keyClick(frame, Qt::Key_End, Qt::ControlModifier);
  ExpectBarsRight("at the end");

  // Typing at the end repaints rows of the window; the bars stay as they were and show so.
  QTest::sendKeyEvent(QTest::Click, frame, Qt::Key_unknown, QString::fromUtf8("字"), Qt::NoModifier);
  ExpectBarsRight("a character typed at the end");

  const int range = frame->horizontalScrollBar()->maximum();
  view().SetZoomMode(1, 250);
  frame->RefreshLayout();
  ASSERT_NE(frame->horizontalScrollBar()->maximum(), range);
  ExpectBarsRight("zoomed in");
  view().SetZoomMode(1, 100);
  frame->RefreshLayout();
  ExpectBarsRight("zoomed back");

  MakeRecord(3);
  ExpectBarsRight("a new short record");
  frame->setEnabled(false);
  ExpectBarsRight("the window disabled");
  frame->setEnabled(true);
  ExpectBarsRight("enabled again");
}

}  // namespace
}  // namespace pellon
