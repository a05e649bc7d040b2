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

constexpr int kOnNewFile = 65;
constexpr int kInsertTextAtTail = 58;
constexpr int kGetDocText = 432;
constexpr int kSetMimeFileString = 440;
constexpr int kGetMimeFileString = 441;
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

}  // namespace
}  // namespace pellon
