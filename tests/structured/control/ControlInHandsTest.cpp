// The control as a person meets it: hosted in a form with a layout, typed into with real keys, its painted
// page checked.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <vector>
#include <gtest/gtest.h>

#include "platform/com/ControlContainer.h"
#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

// A host form that lays a caption and the control out in a column, the control taking the free space.
class LayoutHost {
 public:
  LayoutHost() {
    RegisterControlLibrary();
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("病程记录"), &form));
    box = new platform::ControlContainer(&form);
    // Stretch 1 against the caption's 0 gives the control the spare height; a test counts on more
    // than 500 of the form's 700 pixels.
    layout->addWidget(box, 1);
    EXPECT_EQ(box->CreateControl(dovrel::kControlClsid), platform::S_OK) << box->LastError();
    form.resize(900, 700);
    form.show();
    // Qt gives keyboard focus only within the active window, so the setFocus calls in the tests
    // depend on this.
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
  }

  QWidget* Frame() const { return box->ControlWidget(); }
  QWidget* Input() const {
    auto* area = Frame() != nullptr ? Frame()->findChild<QAbstractScrollArea*>() : nullptr;
    return area;
  }
  QWidget* Viewport() const {
    auto* area = Frame() != nullptr ? Frame()->findChild<QAbstractScrollArea*>() : nullptr;
    return area != nullptr ? area->viewport() : nullptr;
  }
  // A failed call and an answer of false both come back as false, so this suits commands that are
  // expected to answer true.
  bool Bool(int command, int n) {
    platform::HRESULT hr = platform::S_OK;
    const platform::Variant answer =
        box->Call(dovrel::kUniversalBoolFunction,
                  {platform::Variant(std::string()), platform::Variant(std::string()), platform::Variant(command),
                   platform::Variant(n)},
                  &hr);
    return hr == platform::S_OK && answer.ToBool();
  }
  // The painted input window with the caret shown (focus in the editor) and without it (focus on the caption).
  QImage Shot() {
    // Pending focus changes and layout work must be handled first, or the picture would show the
    // state before them.
    QCoreApplication::processEvents();
    return Viewport()->grab().toImage();
  }

  QWidget form;
  // Owned by the form as its Qt child and deleted with it; this pointer must not be deleted
  // separately.
  platform::ControlContainer* box = nullptr;
};

// Pixels in the darker half of the grey scale count, so the light fringes of smoothed letters do
// not widen a measured band.
bool IsInk(QRgb pixel) { return qGray(pixel) < 128; }

// The rows of the image, inside the column range, that hold dark pixels: [first, last], or (-1, -1).
std::pair<int, int> InkRows(const QImage& image, int left, int right, int top = 0) {
  // The first inked row is kept and the last is overwritten by each later one, so blank rows
  // between lines are swallowed: ink in rows 30 to 40 and 50 to 60 gives (30, 60). The right
  // column is exclusive and is not checked against the image's width.
  int first = -1;
  int last = -1;
  for (int y = top; y < image.height(); ++y) {
    for (int x = left; x < right; ++x) {
      if (IsInk(image.pixel(x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// The first column from `left` on that holds a dark pixel between two rows; -1 when none.
int FirstInkColumn(const QImage& image, int left, int top, int bottom) {
  // Columns are the outer loop, so the leftmost ink wins whatever its row. A negative start is
  // raised to 0, since a caller may step left of the page's edge; the bottom row is inclusive
  // here.
  for (int x = std::max(left, 0); x < image.width(); ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (IsInk(image.pixel(x, y))) return x;
    }
  }
  return -1;
}

// The pixels that differ between two images, as their bounding box.
QRect Difference(const QImage& a, const QImage& b) {
  // The empty rectangle stays invalid when the images agree, which is what callers test with
  // isValid. Uniting it with single pixels grows the box: differences at (5, 2) and (7, 9) give
  // columns 5 to 7 and rows 2 to 9. Only the area common to both images is compared.
  QRect box;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(ControlInHands, TheEditorIsAChildOfTheHostsFormAndFillsItsArea) {
  LayoutHost host;
  QWidget* frame = host.Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->isWindow());
  EXPECT_EQ(frame->window(), &host.form);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->geometry(), host.box->rect());
  EXPECT_GT(host.box->height(), 500);
  host.form.resize(1000, 760);
  // The layout passes the new size on through events, so the geometry is compared only after they
  // have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->geometry(), host.box->rect());
  EXPECT_EQ(frame->mapTo(&host.form, QPoint(0, 0)), host.box->pos());
  // What the form shows in the control's place is the editor's page, not an empty form.
  const QImage shown = host.form.grab().toImage();
  // A point 3 pixels inside the left edge at half height: the form's own background colour there
  // would mean that nothing was painted in the control's place.
  const QPoint inside = host.box->geometry().topLeft() + QPoint(3, host.box->height() / 2);
  EXPECT_NE(QColor(shown.pixel(inside)), host.form.palette().color(QPalette::Window));
}

TEST(ControlInHands, AfterEnterTheCaretIsDrawnAtTheStartOfTheNewLine) {
  LayoutHost host;
  QWidget* input = host.Input();
  ASSERT_NE(input, nullptr);
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("first line"));
  QTest::keyClick(input, Qt::Key_Return);
  const QImage withCaret = host.Shot();
  // Moving the focus to the caption hides the caret and leaves the text alone, so the difference
  // between the two shots is the caret's rectangle.
  host.form.findChild<QLabel*>()->setFocus();
  const QImage withoutCaret = host.Shot();
  const QRect caret = Difference(withCaret, withoutCaret);
  ASSERT_TRUE(caret.isValid()) << "no caret painted";
  EXPECT_LE(caret.width(), 3);
  // The typed line's ink lies wholly above the caret, and the caret stands where the text began.
  const auto [top, bottom] = InkRows(withoutCaret, caret.left(), caret.left() + 200, 25);
  ASSERT_GE(top, 0) << "the typed text is not on the page";
  EXPECT_GT(caret.top(), bottom);
  // The gap must stay under three line heights: text in rows 30 to 41 is 12 rows high, so the
  // caret must start less than 36 rows below row 41.
  EXPECT_LT(caret.top() - bottom, 3 * (bottom - top + 1));
  // What is typed next stands on the caret's line: the caret spans its ink.
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("second"));
  host.form.findChild<QLabel*>()->setFocus();
  const QImage typed = host.Shot();
  // The search starts one row below the first line's ink; from any higher it would measure both
  // lines as one band.
  const auto [secondTop, secondBottom] = InkRows(typed, caret.left(), caret.left() + 200, bottom + 1);
  ASSERT_GE(secondTop, 0) << "the second line is not on the page";
  EXPECT_LE(caret.top(), secondTop);
  EXPECT_GE(caret.bottom(), secondBottom);
  // The search begins 30 columns left of the caret so that text starting too far left is noticed
  // as well; starting at the caret would hide that.
  EXPECT_LT(std::abs(FirstInkColumn(typed, caret.left() - 30, secondTop, secondBottom) - caret.left()), 4)
      << "the caret is not at the new line's left edge";
}

TEST(ControlInHands, AClickOnALinesPaintedTextPutsTheCaretThere) {
  LayoutHost host;
  QWidget* input = host.Input();
  input->setFocus();
  // Each word is followed by Return, so the caret ends on an empty fifth line and only the click
  // can bring it back to the third.
  for (const char* text : {"one", "two", "three", "four"}) {
    QTest::keyClicks(input, QString::fromLatin1(text));
    QTest::keyClick(input, Qt::Key_Return);
  }
  host.form.findChild<QLabel*>()->setFocus();
  const QImage page = host.Shot();
  // The third line's ink: the third band of dark rows below the top of the text.
  std::vector<std::pair<int, int>> bands;
  const int left = FirstInkColumn(page, 100, 120, page.height() - 1);
  ASSERT_GT(left, 0);
  int y = 110;
  // InkRows finds the top of the next band, but its last row is that of the lowest ink on the
  // page, so the end of the band has to be found separately.
  while (bands.size() < 4 && y < page.height()) {
    const auto [top, bottom] = InkRows(page, left, left + 60, y);
    if (top < 0) break;
    // The band grows while the next row is inked too. For ink in rows 120 to 130 and 140 to 150,
    // the search from row 131 answers 140, so the band ends at 130 and the next search starts at
    // 132, row 131 being known blank.
    int end = top;
    while (end + 1 < page.height() && InkRows(page, left, left + 60, end + 1).first == end + 1) ++end;
    bands.emplace_back(top, end);
    y = end + 2;
  }
  ASSERT_GE(bands.size(), 3u);
  // One pixel into the first letter at half its height, near enough to the left edge for the caret
  // to land in front of the word.
  const QPoint onThird(left + 1, (bands[2].first + bands[2].second) / 2);
  QTest::mouseClick(host.Viewport(), Qt::LeftButton, Qt::NoModifier, onThird);
  QTest::keyClicks(input, QStringLiteral("Z"));
  platform::HRESULT hr = platform::S_OK;
  // Command 13 answers with the selected text, so everything is selected before it is read.
  host.box->Call(dovrel::kEditSelectAll, {}, &hr);
  const std::string all = host.box->Call(dovrel::kUniversalStringFunction,
                                         {platform::Variant(std::string()), platform::Variant(std::string()),
                                          platform::Variant(std::string()), platform::Variant(std::string()),
                                          platform::Variant(std::string()), platform::Variant(std::string("13"))},
                                         &hr)
                              .Str();
  EXPECT_NE(all.find("Zthree"), std::string::npos) << all;
}

TEST(ControlInHands, ShiftInsertAndCtrlVPasteDesktopTextAsTextOfTheCaretElement) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    const char* format;  // how the desktop program offered the text
  };
  // Both shortcuts are tried with plain text, and Ctrl+V again with a format name that carries a
  // charset; each case gets a host of its own, so nothing typed earlier remains.
  for (const Case& each : {Case{Qt::Key_V, Qt::ControlModifier, "text/plain"},
                           Case{Qt::Key_Insert, Qt::ShiftModifier, "text/plain"},
                           Case{Qt::Key_V, Qt::ControlModifier, "text/plain;charset=utf-8"}}) {
    SCOPED_TRACE(each.format);
    const Qt::Key key = each.key;
    const Qt::KeyboardModifier modifier = each.modifier;
    LayoutHost host;
    ASSERT_TRUE(host.Bool(31, 1));  // shortcuts on
    QWidget* input = host.Input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("ab"));
    const QImage before = host.Shot();
    // The clipboard takes ownership of this object, so it is neither deleted here nor placed on
    // the stack.
    auto* offered = new QMimeData;
    offered->setData(QString::fromLatin1(each.format), QStringLiteral("pasted words 粘贴").toUtf8());
    QApplication::clipboard()->setMimeData(offered);
    QTest::keyClick(input, key, modifier);
    const QImage after = host.Shot();
    // The pasted words stand on the page right of what was typed, on the same line.
    const auto [typedTop, typedBottom] = InkRows(before, 0, before.width(), 25);
    // The difference holds the pasted words and the moved caret. A width over 60 rules out a caret
    // that merely moved, and the two row checks together say that the changed rows overlap the
    // typed line.
    const QRect changed = Difference(before, after);
    ASSERT_TRUE(changed.isValid()) << "nothing was pasted";
    EXPECT_GT(changed.width(), 60);
    EXPECT_LE(changed.top(), typedBottom);
    EXPECT_GE(changed.bottom(), typedTop);
    platform::HRESULT hr = platform::S_OK;
    const std::string text =
        host.box->Call(dovrel::kGetFieldText, {platform::Variant(-1), platform::Variant(-1), platform::Variant(-1),
                                               platform::Variant(-1), platform::Variant(false)}, &hr)
            .Str();
    // Exact equality shows that the paste continued the typed "ab" without a break or a replaced
    // character.
    EXPECT_EQ(text, "abpasted words 粘贴");
  }
}

TEST(ControlInHands, TheFormatBarsFontBoxShowsTheFaceName) {
  LayoutHost host;
  host.Input()->setFocus();
  QTest::keyClicks(host.Input(), QStringLiteral("x"));
  // qWait keeps the event loop running; a blocking sleep would let no timer fire and the box would
  // not be refreshed.
  QTest::qWait(450);  // two idle ticks
  auto* faces = host.Frame()->findChild<QComboBox*>(QStringLiteral("FaceBox"));
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->currentText(), QStringLiteral("宋体"));
}

TEST(ControlInHands, AClickBelowATableTypesOnTheLineBelowIt) {
  LayoutHost host;
  QWidget* input = host.Input();
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("before"));
  // Inserting a table opens a modal dialog and the call does not return until it closes. The timer
  // is therefore queued first and fires inside the dialog's own event loop, where it fills in 3 by
  // 3 and accepts. A failed assertion in it leaves only the lambda, not the test.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(3);
    dialog->findChild<QSpinBox*>(QStringLiteral("rows"))->setValue(3);
    dialog->accept();
  });
  platform::HRESULT hr = platform::S_OK;
  host.box->Call(dovrel::kTableInsert, {}, &hr);
  QTest::keyClicks(input, QStringLiteral("r1"));
  QTest::keyClick(input, Qt::Key_Down);
  QTest::keyClicks(input, QStringLiteral("36.8"));
  host.form.findChild<QLabel*>()->setFocus();
  const QImage page = host.Shot();
  // The table's bottom border: the lowest row of the window with a long dark run.
  int bottom = -1, left = -1;
  // The outer loop does not stop at a hit, so each lower border overwrites the one above and the
  // last one stays.
  for (int y = 0; y < page.height(); ++y) {
    int run = 0;
    for (int x = 0; x < page.width(); ++x) {
      // A light pixel resets the run, so letters never come near 300. A border starting at column
      // 100 reaches a run of 301 at column 400, and 400 - 301 + 1 gives back 100 as its left end.
      run = IsInk(page.pixel(x, y)) ? run + 1 : 0;
      if (run > 300) {
        bottom = y;
        left = x - run + 1;
        break;
      }
    }
  }
  ASSERT_GT(bottom, 0) << "no table painted";
  input->setFocus();
  QTest::mouseClick(host.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 12, bottom + 8));
  QTest::keyClicks(input, QStringLiteral("Click"));
  // The second click is on the same row but further left, in front of the word just typed.
  // "QClick" in the result shows that both clicks reached one line and that the column counted.
  QTest::mouseClick(host.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 1, bottom + 8));
  QTest::keyClicks(input, QStringLiteral("Q"));
  host.box->Call(dovrel::kEditSelectAll, {}, &hr);
  const std::string all = host.box->Call(dovrel::kUniversalStringFunction,
                                         {platform::Variant(std::string()), platform::Variant(std::string()),
                                          platform::Variant(std::string()), platform::Variant(std::string()),
                                          platform::Variant(std::string()), platform::Variant(std::string("13"))},
                                         &hr)
                              .Str();
  EXPECT_NE(all.find("36.8"), std::string::npos) << all;
  // This text would appear if the click below the table had left the caret behind the number in
  // its cell.
  EXPECT_EQ(all.find("36.8C"), std::string::npos) << all;
  EXPECT_NE(all.find("QClick"), std::string::npos) << all;
}

TEST(ControlInHands, LettersLookTheSameAloneOnALineAndBeforeChinese) {
  LayoutHost host;
  QWidget* input = host.Input();
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("Hello 36.8"));
  QTest::keyClick(input, Qt::Key_Return);
  QTest::keyClicks(input, QStringLiteral("Hello 36.8"));
  QInputMethodEvent chinese;
  chinese.setCommitString(QStringLiteral("体温"));
  // Key clicks stand for single keys, so the Chinese arrives as an input method's commit.
  // sendEvent delivers it at once and does not take ownership, so the event may live on the stack.
  QApplication::sendEvent(input, &chinese);
  host.form.findChild<QLabel*>()->setFocus();
  const QImage page = host.Shot();
  const int left = FirstInkColumn(page, 100, 110, page.height() - 1);
  ASSERT_GT(left, 0);
  // The two lines' ink bands, in the letters' columns only.
  std::vector<std::pair<int, int>> bands;
  int y = 110;
  // The bands are found as in the click test, stopping at two. The 60 columns must end before the
  // Chinese begins, or its strokes would count as part of the second line.
  while (bands.size() < 2 && y < page.height()) {
    const auto [top, bottom] = InkRows(page, left, left + 60, y);
    if (top < 0) break;
    int end = top;
    while (end + 1 < page.height() && InkRows(page, left, left + 60, end + 1).first == end + 1) ++end;
    bands.emplace_back(top, end);
    y = end + 2;
  }
  ASSERT_EQ(bands.size(), 2u);
  // Equal heights are required first because the comparison below uses one row offset for both
  // bands.
  ASSERT_EQ(bands[0].second - bands[0].first, bands[1].second - bands[1].first);
  int differing = 0;
  for (int dy = 0; dy <= bands[0].second - bands[0].first; ++dy) {
    for (int x = left; x < left + 60; ++x) {
      // Each unequal pair adds 1. The columns match without any shift, as both lines start at the
      // same left edge.
      differing += page.pixel(x, bands[0].first + dy) != page.pixel(x, bands[1].first + dy);
    }
  }
  EXPECT_EQ(differing, 0) << "the same letters are drawn in another face when Chinese follows them";
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

// A drag under way when the host opens the table dialog is over: moving the held button afterwards selects
// nothing.
TEST(ControlInHands, OpeningTheTableDialogEndsADrag) {
  LayoutHost host;
  QWidget* input = host.Input();
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("abcdefghijkl"));
  host.form.findChild<QLabel*>()->setFocus();
  const QImage page = host.Shot();
  const int left = FirstInkColumn(page, 100, 120, page.height() - 1);
  ASSERT_GT(left, 0);
  const auto [top, bottom] = InkRows(page, left, left + 60, 110);
  ASSERT_GE(top, 0);
  // Press and release points lie 39 pixels apart on the typed line, at half the height of its ink.
  const QPoint from(left + 1, (top + bottom) / 2);
  const QPoint to(left + 40, (top + bottom) / 2);
  // The button is pressed and not released, so the drag is still under way when the dialog opens.
  QTest::mousePress(host.Viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The dialog is cancelled, so no table moves the text and the same two points serve for the
    // second drag.
    dialog->reject();
  });
  platform::HRESULT hr = platform::S_OK;
  host.box->Call(dovrel::kTableInsert, {}, &hr);
  // Built by hand to look like a drag: a move is caused by no button, yet reports the left one as
  // held.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(host.Viewport()->mapToGlobal(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host.Viewport(), &move);
  QTest::mouseRelease(host.Viewport(), Qt::LeftButton, Qt::NoModifier, to);
  // With true as the last argument the call answers with the selected part, so an empty text means
  // that nothing is selected.
  const platform::Variant selected =
      host.box->Call(dovrel::kGetFieldText,
                     {platform::Variant(-1), platform::Variant(-1), platform::Variant(-1), platform::Variant(-1),
                      platform::Variant(true)},
                     &hr);
  EXPECT_EQ(selected.ToString(), "");
  // The same drag without the dialog between does select: the move above reached the window.
  QTest::mousePress(host.Viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent again(QEvent::MouseMove, QPointF(to), QPointF(host.Viewport()->mapToGlobal(to)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host.Viewport(), &again);
  QTest::mouseRelease(host.Viewport(), Qt::LeftButton, Qt::NoModifier, to);
  const platform::Variant dragged =
      host.box->Call(dovrel::kGetFieldText,
                     {platform::Variant(-1), platform::Variant(-1), platform::Variant(-1), platform::Variant(-1),
                      platform::Variant(true)},
                     &hr);
  // Only the presence of a selection is checked, since how many letters fit into 39 pixels depends
  // on the font.
  EXPECT_FALSE(dragged.ToString().empty());
}

}  // namespace
}  // namespace structured::test
