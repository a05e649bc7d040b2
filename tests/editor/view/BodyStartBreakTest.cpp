// Enter at the very start of the body text, as a person presses it: the caret goes down a line and the text that
// was there stands below it, the record stores the empty first paragraph, keeps it through save and reopen, and
// undo gives back the bytes of before.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;
using namespace test::ids;
constexpr int kSetPellonXml = 413;
constexpr int kGetPellonXml = 469;

class BodyStartBreak : public test::HostedControlTest {
 protected:
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  void OpenEmpty() {
    Call(kOnNewFile);
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    frame->setFocus();
    QApplication::processEvents();
  }
  CTextObj* Body() { return view().GetCurWorkForm()->FindTextObjByIndex(0); }
  // The window band of a body row (its full width on the page, its height).
  QRect RowBand(int row) {
    CTextObj* body = Body();
    const CRect object = body->GetRect();
    const CRect r = body->GetRow(row)->GetRect();
    const QPoint topLeft = PagePoint(CPoint(object.left, object.top + r.top));
    const QPoint bottomRight = PagePoint(CPoint(object.right, object.top + r.bottom));
    return QRect(topLeft, bottomRight).adjusted(0, 1, 0, -1);
  }
};

TEST_F(BodyStartBreak, EnterAtTheStartPutsTheCaretAndTheTextALineLower) {
  HoldCaretSteady();
  for (const std::string text : {"", "abc"}) {
    SCOPED_TRACE("body \"" + text + "\"");
    OpenEmpty();
    QTest::keyClicks(frame, QString::fromStdString(text));
    Key(Qt::Key_Home, Qt::ControlModifier);
    const std::string before = frame->Document().SaveToBytes();

    Key(Qt::Key_Return);
    const std::string after = frame->Document().SaveToBytes();
    EXPECT_EQ(DocText(), "\r\r" + text);
    ASSERT_EQ(Body()->GetRowCount(), 2);
    const QImage shown = OnScreen();
    EXPECT_EQ(DarkIn(shown, RowBand(0)), 0) << "the first line is not empty";
    EXPECT_GT(DarkIn(shown, RowBand(1)), 0) << "neither the caret nor the text is on the second line";

    // Stored and opened again, the record shows the same two lines and saves the same bytes.
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    EXPECT_EQ(DocText(), "\r\r" + text);
    EXPECT_EQ(Body()->GetRowCount(), 2);
    EXPECT_EQ(frame->Document().SaveToBytes(), after);

    // So does its XML form, read back into a new record.
    const std::string xml = Call(kGetPellonXml).Str();
    Call(kOnNewFile);
    Call(kSetPellonXml, {Variant(xml)});
    EXPECT_EQ(DocText(), "\r\r" + text);
    EXPECT_EQ(Body()->GetRowCount(), 2);
    EXPECT_EQ(Call(kGetPellonXml).Str(), xml);
  }
}

TEST_F(BodyStartBreak, TypingAfterTheBreakGoesOnTheSecondLineAndUndoGivesTheBytesBack) {
  for (const std::string text : {"", "abc"}) {
    SCOPED_TRACE("body \"" + text + "\"");
    OpenEmpty();
    QTest::keyClicks(frame, QString::fromStdString(text));
    Key(Qt::Key_Home, Qt::ControlModifier);
    const std::string before = frame->Document().SaveToBytes();
    Key(Qt::Key_Return);
    const std::string after = frame->Document().SaveToBytes();
    QTest::keyClicks(frame, QStringLiteral("x"));
    EXPECT_EQ(DocText(), "\r\rx" + text);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().SaveToBytes(), after);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().SaveToBytes(), before);
    EXPECT_EQ(DocText(), text);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().SaveToBytes(), after);
  }
}

// Pasted text that begins with an empty line keeps that line at the start of the body as well.
TEST_F(BodyStartBreak, PastingALeadingEmptyLineAtTheStartKeepsIt) {
  HoldCaretSteady();
  for (const std::string text : {"", "abc"}) {
    SCOPED_TRACE("body \"" + text + "\"");
    OpenEmpty();
    QTest::keyClicks(frame, QString::fromStdString(text));
    Key(Qt::Key_Home, Qt::ControlModifier);
    const std::string before = frame->Document().SaveToBytes();
    QApplication::clipboard()->setText(QStringLiteral("\r\nxyz"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "\r\rxyz" + text);
    ASSERT_EQ(Body()->GetRowCount(), 2);
    const QImage shown = OnScreen();
    EXPECT_EQ(DarkIn(shown, RowBand(0)), 0) << "the first line is not empty";
    EXPECT_GT(DarkIn(shown, RowBand(1)), 0) << "the pasted text is not on the second line";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().SaveToBytes(), before);
  }
}

// Deleting the characters of the first paragraph (not its break) leaves it as an empty first line, as it is after
// any other paragraph: the next line stays where it was, typing goes on the empty line, undo gives the bytes back.
TEST_F(BodyStartBreak, DeletingTheFirstLinesTextLeavesItEmpty) {
  struct Case {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  };
  const Case cases[] = {
      {"Backspace", {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}}},
      {"Delete", {{Qt::Key_Delete, Qt::NoModifier}}},
      {"selection and Delete", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::NoModifier}}},
      {"selection and Backspace", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Backspace, Qt::NoModifier}}},
      {"cut", {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEmpty();
    QTest::keyClicks(frame, QStringLiteral("a"));
    Key(Qt::Key_Return);
    QTest::keyClicks(frame, QStringLiteral("x"));
    ASSERT_EQ(DocText(), "a\rx");
    Key(Qt::Key_Home, Qt::ControlModifier);
    const std::string before = frame->Document().SaveToBytes();
    for (const auto& [key, modifiers] : c.keys) Key(key, modifiers);
    EXPECT_EQ(DocText(), "\r\rx");
    ASSERT_EQ(Body()->GetRowCount(), 2);
    EXPECT_GT(DarkIn(OnScreen(), RowBand(1)), 0) << "the second line lost its text";
    QTest::keyClicks(frame, QStringLiteral("y"));
    EXPECT_EQ(DocText(), "\ry\rx");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().SaveToBytes(), before);
    EXPECT_EQ(DocText(), "a\rx");
  }
}

}  // namespace
}  // namespace pellon
