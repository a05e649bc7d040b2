// A key that types or deletes text repaints only the rows it changed, and what the window then shows is what a
// repaint of the whole window shows: wherever the key is typed, whatever it moves to the next page, and
// after the rows' attributes were changed by automation, a key typed into them was undone and they were changed
// back.

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kOnEditSelectAll = 73;
constexpr int kSetSelBold = 179;
constexpr int kSetSelTextColor = 182;

// The parts of the viewport its paint events repainted.
class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

long long Area(const QRegion& region) {
  long long area = 0;
  for (const QRect& r : region) area += static_cast<long long>(r.width()) * r.height();
  return area;
}

class RowRepaint : public test::HostedControlTest {
 public:
  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
    HoldCaretSteady();
    frame->viewport()->installEventFilter(&watch);
  }
  void TearDown() override {
    frame->viewport()->removeEventFilter(&watch);
    HostedControlTest::TearDown();
  }
  QWidget* port() { return frame->viewport(); }
  // The viewport as the screen shows it once the window has been repainted whole.
  QImage Repainted() {
    port()->update();
    return OnScreen();
  }
  // A record of progress notes over several pages, the window painted.
  void MakeRecord(int paragraphs) {
    NewRecordOfNotes(paragraphs, "病程记录：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。神志清楚，精神可。");
    OnScreen();
  }
  void PlaceCaret(int offset) {
    CTextTool* tool = TextToolOf(&view());
    tool->SetCaretOffset(&view(), offset);
    QTest::keyClick(frame, Qt::Key_Left);
    QTest::keyClick(frame, Qt::Key_Right);
    OnScreen();
  }
  int EndOffset() {
    CTextTool* tool = TextToolOf(&view());
    return tool->PosToOffset(&view(), tool->GetBodyEndPos(&view()));
  }
  // Sends a key, lets the window paint what it asked for, and returns what those paints covered.
  QRegion Key(Qt::Key key, const QString& text = {}) {
    OnScreen();
    watch.painted = QRegion();
    if (text.isEmpty()) {
      QTest::keyClick(frame, key);
    } else {
      QTest::sendKeyEvent(QTest::Click, frame, Qt::Key_unknown, text, Qt::NoModifier);
    }
    QApplication::processEvents();
    return watch.painted;
  }
  static int RedIn(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        red += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
      }
    }
    return red;
  }

  PaintWatch watch;
};

struct Typed {
  const char* name;
  Qt::Key key;
  const char* text;
};

TEST_F(RowRepaint, WhatAKeyRepaintsIsWhatTheWholeWindowShows) {
  MakeRecord(120);
  const std::vector<Typed> keys = {
      {"a character", Qt::Key_unknown, "字"}, {"a western letter", Qt::Key_unknown, "w"},
      {"Enter", Qt::Key_Return, ""},          {"Backspace", Qt::Key_Backspace, ""},
      {"Delete", Qt::Key_Delete, ""},         {"Backspace", Qt::Key_Backspace, ""},
  };
  const long long window = static_cast<long long>(port()->width()) * port()->height();
  const int end = EndOffset();
  // The start, a row in the middle of a page, the end of the first page (what a key changes flows onto the
  // next page), the middle of the record, its end.
  const std::vector<int> places = {4, 300, 1400, 1650, end / 2, end};
  long long smallest = window;
  for (const int place : places) {
    PlaceCaret(place);
    for (const Typed& typed : keys) {
      SCOPED_TRACE(std::string(typed.name) + " at " + std::to_string(place));
      const QRegion painted = Key(typed.key, QString::fromUtf8(typed.text));
      smallest = std::min(smallest, Area(painted));
      const QImage shown = OnScreen();
      ASSERT_EQ(shown, Repainted()) << "the window shows something else than a repaint of all of it";
    }
    // Keys in a row, each painted before the next, the window repainted whole only at the end.
    for (int i = 0; i < 3; ++i) {
      Key(Qt::Key_unknown, QStringLiteral("病"));
      Key(Qt::Key_Return);
      Key(Qt::Key_unknown, QStringLiteral("x"));
    }
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Backspace);
    const QImage shown = OnScreen();
    ASSERT_EQ(shown, Repainted()) << "after keys in a row at " << place;
  }
  // A key typed into a row repaints a band of rows, not the window.
  EXPECT_LT(smallest, window / 4);
  EXPECT_GT(smallest, 0);
}

TEST_F(RowRepaint, RowsRedrawnAfterTheirAttributesChangeAndAreUndone) {
  MakeRecord(30);
  PlaceCaret(200);
  const QImage plain = OnScreen();
  ASSERT_EQ(RedIn(plain), 0);
  // The whole text red and bold by automation: the rows the window painted before are drawn again.
  Call(kOnEditSelectAll);
  Call(kSetSelTextColor, {Variant(0x0000E0)});
  Call(kSetSelBold, {Variant(true)});
  QTest::keyClick(frame, Qt::Key_Right);  // the selection ends where the caret goes
  const QImage coloured = OnScreen();
  EXPECT_EQ(coloured, Repainted());
  EXPECT_GT(RedIn(coloured), 2000) << "the red text is not on the screen";
  // A key typed into a red row repaints it in its new attributes.
  Key(Qt::Key_unknown, QStringLiteral("字"));
  const QImage typed = OnScreen();
  EXPECT_EQ(typed, Repainted());
  EXPECT_NE(typed, coloured);
  // The character undone: the window shows the red rows as they were before it.
  QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
  const QImage undone = OnScreen();
  EXPECT_EQ(undone, Repainted());
  EXPECT_EQ(undone, coloured) << "the undone character is still on the screen";
  // Black and plain again by automation.
  Call(kOnEditSelectAll);
  Call(kSetSelTextColor, {Variant(0)});
  Call(kSetSelBold, {Variant(false)});
  QTest::keyClick(frame, Qt::Key_Right);
  const QImage back = OnScreen();
  EXPECT_EQ(back, Repainted());
  EXPECT_EQ(RedIn(back), 0) << "the red text is still on the screen";
  // Typing into the rows painted black again repaints them right.
  Key(Qt::Key_unknown, QStringLiteral("w"));
  EXPECT_EQ(OnScreen(), Repainted());
  Key(Qt::Key_Backspace);
  EXPECT_EQ(OnScreen(), Repainted());
}

}  // namespace
}  // namespace pellon
