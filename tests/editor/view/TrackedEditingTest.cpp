// Editing under revision tracking by key, as a person does it: what a writer removes of his own typing goes
// from the record and comes back with undo; what he removes of the stored record stays, marked deleted.

#include <QApplication>
#include <QClipboard>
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
constexpr int kAcceptAllEmend = 310;
constexpr int kRefuseAllEmend = 312;
constexpr int kGetPellonXML = 469;
constexpr int kSetPellonXML = 413;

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

// A writer's revision covers what the writer typed or deleted, never the paragraph break beside it. "abc" and
// "def" are two stored paragraphs; the caret stands before "d" (just after the second paragraph's mark).
TEST_F(TrackedEditing, ARevisionBesideAParagraphBreakLeavesTheBreakAlone) {
  const struct {
    const char* name;
    Qt::Key key;       // Qt::Key_unknown types "x"
    int resolve;       // accept or refuse every revision afterwards
    const char* text;  // the body text then
  } cases[] = {
      {"typed then refused", Qt::Key_unknown, kRefuseAllEmend, "abc\rdef"},
      {"typed then accepted", Qt::Key_unknown, kAcceptAllEmend, "abc\rxdef"},
      {"deleted then accepted", Qt::Key_Delete, kAcceptAllEmend, "abc\ref"},
      {"deleted then refused", Qt::Key_Delete, kRefuseAllEmend, "abc\rdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenStored("abc\r\ndef");
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    if (c.key == Qt::Key_unknown) {
      QTest::keyClicks(frame, QStringLiteral("x"));
    } else {
      Key(c.key);
    }
    // The XML form keeps the break apart from the revision too.
    Call(kSetPellonXML, {Variant(Call(kGetPellonXML).Str())});
    Call(c.resolve);
    EXPECT_EQ(DocText(), c.text);
    // And so it stays in the stored record.
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    EXPECT_EQ(DocText(), c.text);
  }
}

// Enter over a selection under tracking: the selected text stays, marked deleted, and the new paragraph break is
// never part of the deletion (a break, like the Enter that made it, is not tracked). Backspace and Delete of a
// stored paragraph break mark it deleted (it goes when the revisions are accepted, stays when they are refused)
// and are undone as one step.
TEST_F(TrackedEditing, ParagraphBreaksUnderTrackingAreRecordedAndResolved) {
  const struct {
    const char* name;
    const char* stored;
    int resolve;
    const char* text;
  } enters[] = {
      {"inside a paragraph, accepted", "abcdef", kAcceptAllEmend, "a\rdef"},
      {"inside a paragraph, refused", "abcdef", kRefuseAllEmend, "abc\rdef"},
      {"at a paragraph's end, accepted", "abc\r\ndef", kAcceptAllEmend, "a\r\rdef"},
      {"at a paragraph's end, refused", "abc\r\ndef", kRefuseAllEmend, "abc\r\rdef"},
  };
  for (const auto& c : enters) {
    SCOPED_TRACE(c.name);
    OpenStored(c.stored);
    Key(Qt::Key_Right);
    for (int i = 0; i < 2; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Return);
    Call(c.resolve);
    EXPECT_EQ(DocText(), c.text);
  }

  const struct {
    const char* name;
    Qt::Key place;   // from the body start: to the end of "abc" or to the start of "def"
    Qt::Key remove;
  } cases[] = {
      {"Delete at the end of the first paragraph", Qt::Key_End, Qt::Key_Delete},
      {"Backspace at the start of the second", Qt::Key_Down, Qt::Key_Backspace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int resolve : {kAcceptAllEmend, kRefuseAllEmend}) {
      OpenStored("abc\r\ndef");
      Key(c.place);
      if (c.place == Qt::Key_Down) Key(Qt::Key_Home);
      const std::string before = Call(kGetMimeFileString).Str();
      Key(c.remove);
      const std::string marked = Call(kGetMimeFileString).Str();
      EXPECT_TRUE(marked != before) << "the removal recorded nothing";
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(Call(kGetMimeFileString).Str() == before) << "undo did not give the stored record back";
      Key(Qt::Key_Y, Qt::ControlModifier);
      EXPECT_TRUE(Call(kGetMimeFileString).Str() == marked) << "redo did not mark the break again";
      // The marked break is stored: reopened, it is resolved the same way.
      Call(kSetMimeFileString, {Variant(marked)});
      Call(resolve);
      EXPECT_EQ(DocText(), resolve == kAcceptAllEmend ? "abcdef" : "abc\rdef");
    }
  }
}

// Undo of a paste under tracking gives the stored record back whole: no revision is left behind on the empty
// paragraph the paste went into (nobody wrote there).
TEST_F(TrackedEditing, UndoOfAPasteIntoAnEmptyParagraphLeavesNoRevisionBehind) {
  OpenStored("X\r\n");
  Key(Qt::Key_Down);
  const std::string before = Call(kGetMimeFileString).Str();
  QApplication::clipboard()->setText(QStringLiteral("pq"));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(DocText(), "X\rpq");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Call(kGetMimeFileString).Str() == before) << "the undone paste left the record changed";
  Call(kRefuseAllEmend);
  EXPECT_EQ(DocText(), "X\r");
}

}  // namespace
}  // namespace pellon
