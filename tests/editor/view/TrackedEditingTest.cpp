// Editing under revision tracking by key, as a person does it: what a writer removes of his own typing goes
// from the record and comes back with undo; what he removes of the stored record stays, marked deleted.

#include <QApplication>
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

class TrackedEditing : public test::HostedControlTest {
 protected:
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // A stored record holding `text`, opened afresh (no undo steps) with tracking on for doctorA, the caret at
  // the start of the body.
  void OpenStored(const std::string& text) {
    Call(kOnNewFile);
    Call(kInsertTextAtTail, {Variant(text)});
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    Call(kSetCurUser, {Variant(std::string("doctorA"))});
    Call(kSetEmendState, {Variant(true)});
    frame->setFocus();
    QApplication::processEvents();
    Key(Qt::Key_Home, Qt::ControlModifier);
  }
};

// Delete and Backspace of a character the writer typed himself in this sitting: each removal is a step of its
// own, and undoing it gives that character back, never a neighbour of the stored record's text.
TEST_F(TrackedEditing, RemovingOwnTypingIsUndoneWithoutTouchingTheStoredText) {
  const struct {
    const char* name;
    Qt::Key move;    // the caret's move after typing "ab" at the start
    Qt::Key remove;  // the key that then removes the "b"
  } cases[] = {
      {"Delete", Qt::Key_Left, Qt::Key_Delete},
      {"Backspace", Qt::Key_unknown, Qt::Key_Backspace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenStored("XYZ");
    QTest::keyClicks(frame, QStringLiteral("ab"));
    if (c.move != Qt::Key_unknown) Key(c.move);
    Key(c.remove);
    EXPECT_EQ(DocText(), "aXYZ");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "abXYZ");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "XYZ");
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(DocText(), "aXYZ");
    // The record saved now holds the stored text whole.
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    EXPECT_EQ(DocText(), "aXYZ");
  }
}

// Without tracking: typing one character over a three-character selection, Undo gives the three back selected
// (the next key replaces them), Redo the one character; Delete at the end of a paragraph joins it with the next,
// Undo puts the paragraph mark back at the caret (selected, as any text an undo gives back), Redo joins again.
TEST_F(TrackedEditing, UndoOfTypingOverASelectionAndOfAJoinedParagraph) {
  OpenStored("abcdef");
  Call(kSetEmendState, {Variant(false)});
  Key(Qt::Key_Right);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClicks(frame, QStringLiteral("X"));
  EXPECT_EQ(DocText(), "aXef");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "abcdef");
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "aXef");
  Key(Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClicks(frame, QStringLiteral("Q"));
  EXPECT_EQ(DocText(), "aQef");

  OpenStored("ab\r\ncd");
  Call(kSetEmendState, {Variant(false)});
  Key(Qt::Key_End);
  Key(Qt::Key_Delete);
  EXPECT_EQ(DocText(), "abcd");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "ab\rcd");
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "abcd");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Left);  // before the mark
  QTest::keyClicks(frame, QStringLiteral("k"));
  EXPECT_EQ(DocText(), "abk\rcd");
}

}  // namespace
}  // namespace pellon
