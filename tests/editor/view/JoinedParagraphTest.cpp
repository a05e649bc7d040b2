// Backspace at the start of an empty paragraph joins it to the one above: the caret stands at the end of the text
// above, where it is shown, the next key types there, and undo takes back exactly what was typed — with and
// without revision tracking.

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

using namespace test::ids;
constexpr int kSetCurUser = 301;
constexpr int kSetEmendState = 304;

class JoinedParagraph : public test::HostedControlTest {
 protected:
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // An empty record, stored and opened afresh, with tracking on for doctorA when asked; the caret in the body.
  void OpenEmpty(bool tracked) {
    Call(kOnNewFile);
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    if (tracked) {
      Call(kSetCurUser, {Variant(std::string("doctorA"))});
      Call(kSetEmendState, {Variant(true)});
    }
    frame->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_Home, Qt::ControlModifier);
  }
};

TEST_F(JoinedParagraph, TypingAfterBackspaceJoinedAnEmptyParagraphGoesAtTheEndOfTheTextAbove) {
  HoldCaretSteady();
  for (const bool tracked : {false, true}) {
    SCOPED_TRACE(tracked ? "tracked" : "untracked");
    // The same text with the caret put at the end of the first line by End: what a person should see.
    OpenEmpty(tracked);
    QTest::keyClicks(frame, QStringLiteral("ab"));
    Key(Qt::Key_Return);
    QTest::keyClicks(frame, QStringLiteral("cd"));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End);
    const QImage caretAfterAb = OnScreen();

    OpenEmpty(tracked);
    QTest::keyClicks(frame, QStringLiteral("ab"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    QTest::keyClicks(frame, QStringLiteral("cd"));
    Key(Qt::Key_Up);
    Key(Qt::Key_Backspace);
    ASSERT_EQ(DocText(), "ab\rcd");
    EXPECT_TRUE(OnScreen() == caretAfterAb) << "the caret is not shown at the end of \"ab\"";
    QTest::keyClicks(frame, QStringLiteral("x"));
    EXPECT_EQ(DocText(), "abx\rcd");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "ab\rcd");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "ab\r\rcd");
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "abx\rcd");
  }
}

}  // namespace
}  // namespace pellon
