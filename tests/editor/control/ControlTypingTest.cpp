// Typing into the body text through the control's dispatch interface (the control made in this process, so
// that the test can read the body text through the view's text tool).

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "editor/view/TableView.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// The tests edit the body text by calling dispatch members by number, and check the outcome in two
// ways: the text through the dispatch interface again, and lengths and caret positions through the
// view's text tool. They cover insertion at the caret, head and tail, write protection, replacing,
// selection attributes and revisions. Expected offsets are worked out from two bytes a character.
// Later steps build on the text and caret that earlier steps of the same test left behind, so
// their order matters.
enum Dispid : int {
  kInsertTextAtTail = 58,
  kInsertTextAtHead = 59,
  kInputReturn = 60,
  kOnNewFile = 65,
  kInsertTextAtCurCaret = 210,
  kSetFileProtectType = 64,
  kOnEditSelectAll = 73,
  kOnEditClear = 74,
  kSetSelFontNum = 178,
  kSetSelBold = 179,
  kGetSelFontNum = 184,
  kGetSelBold = 185,
  kReplacePageText = 284,
  kSetCurUser = 301,
  kSetEmendState = 304,
  kAcceptAllEmend = 310,
  kRefuseAllEmend = 312,
  kGetCurWorkFormText = 325,
  kGetDocText = 432,
  kGetAllEmendCount = 445,
  kIsEmptyPageText = 475,
  kReplaceAllText = 575,
};

// Adds the body's text tool to the in-process control. The pointer is borrowed from the control:
// it is fetched anew in each SetUp and never deleted here.
class Typing : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this test the
    // next line could use a control that was not made.
    if (HasFatalFailure()) return;
    tool = control->BodyTextTool();
    ASSERT_NE(tool, nullptr);
  }
  std::string DocText() { return Call(kGetDocText).Str(); }
  // The body text's length in characters (its end as an offset).
  int EndOffset() { return tool->PosToOffset(control->View(), tool->GetBodyEndPos(control->View())); }
  int CaretOffset() { return tool->GetCaretOffset(control->View()); }

  CTextTool* tool = nullptr;
};

// Offsets count two bytes a character; a paragraph break counts as one character.
TEST_F(Typing, TextIsTypedCharacterByCharacterWithLineBreaksAsEnter) {
  // "x\r\ny" is x, one break and y, three characters or 6. CR, LF and CRLF each make one break, so
  // "x\r\n\r\ny" has two and comes to 8.
  const std::vector<std::pair<std::string, int>> cases = {
      {"ab", 4}, {"病人", 4}, {"x\r\ny", 6}, {"x\ny", 6}, {"x\ry", 6}, {"x\r\n\r\ny", 8}, {"", 0}, {"\r\n", 2},
  };
  for (const auto& [text, length] : cases) {
    SCOPED_TRACE(text);
    // The cases pile up in one document, so only the growth is compared. The caret is left at the
    // end each time, which is where the next case goes on.
    const int before = EndOffset();
    Call(kInsertTextAtCurCaret, {Variant(text)});
    EXPECT_EQ(EndOffset() - before, length);
    EXPECT_EQ(CaretOffset(), EndOffset());
  }
}

TEST_F(Typing, HeadAndTailInsertionsMoveTheCaretThere) {
  Call(kInsertTextAtTail, {Variant("abc")});
  EXPECT_EQ(EndOffset(), 6);
  Call(kInsertTextAtHead, {Variant("12")});
  EXPECT_EQ(EndOffset(), 10);
  // An insertion at the head leaves the caret in front of the new text, at 0, and not behind "12".
  EXPECT_EQ(CaretOffset(), 0);
  Call(kInsertTextAtTail, {Variant("z")});
  // Ten from before plus two for "z"; the caret follows the insertion to the end.
  EXPECT_EQ(CaretOffset(), 12);
  Call(kInputReturn);
  EXPECT_EQ(EndOffset(), 14);
}

TEST_F(Typing, AReadOnlyDocumentTakesNoText) {
  // Type 1 blocks the dispatch methods and the keyboard alike; setting 0 further down opens the
  // document again.
  Call(kSetFileProtectType, {Variant(short{1})});
  Call(kInsertTextAtCurCaret, {Variant("ab")});
  Call(kInsertTextAtTail, {Variant("cd")});
  Call(kInputReturn);
  EXPECT_EQ(EndOffset(), 0);
  // Keys typed into the window are refused too.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(control->Frame(), &key);
  EXPECT_EQ(EndOffset(), 0);
  Call(kSetFileProtectType, {Variant(short{0})});
  // sendEvent does not take ownership, so the same event on the stack can be sent a second time.
  QApplication::sendEvent(control->Frame(), &key);
  EXPECT_EQ(EndOffset(), 2);
}

TEST_F(Typing, TheDocumentTextEndsParagraphsWithCarriageReturns) {
  EXPECT_TRUE(Call(kIsEmptyPageText).ToBool());
  Call(kInsertTextAtCurCaret, {Variant("主诉：头痛\r\n查体：")});
  EXPECT_FALSE(Call(kIsEmptyPageText).ToBool());
  const std::string text = DocText();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // rfind with position 0 tests for a prefix and leaves open what follows the inserted text.
  EXPECT_EQ(text.rfind("主诉：头痛\r查体：", 0), 0u) << text;
  EXPECT_EQ(Call(kGetCurWorkFormText).Str(), text);
}

TEST_F(Typing, ReplacingInTheBodyTextAndInTextFrames) {
  Call(kInsertTextAtCurCaret, {Variant("住院号{住院号}，{住院号}")});
  // The frame is handed to the page by AddObject below and is not deleted by the test.
  auto* frame = new CTextFrame(control->Document(), CRect(100, 100, 900, 300));
  frame->AppendText(nullptr, platform::Utf8ToCp936("号:{住院号}"), nullptr, nullptr);
  ASSERT_TRUE(control->WorkForm()->GetPage(0)->AddObject(control->View(), frame, false));
  ASSERT_EQ(platform::Cp936ToUtf8(frame->GetPlainText()), "号:{住院号}");

  // Both placeholders in the body are replaced, while the same characters without braces in front
  // of them stay. The frame must still have its brace, because this call does not reach into text
  // frames.
  Call(kReplacePageText, {Variant("{住院号}"), Variant("A01"), Variant(false)});
  EXPECT_EQ(DocText().rfind("住院号A01，A01", 0), 0u) << DocText();
  EXPECT_NE(platform::Cp936ToUtf8(frame->GetPlainText()).find("{"), std::string::npos);

  // This call does reach the frames: the sign disappears from the body and from the frame's text.
  Call(kReplaceAllText, {Variant("号"), Variant("#"), Variant(false)});
  EXPECT_EQ(DocText().rfind("住院#A01，A01", 0), 0u) << DocText();
  EXPECT_EQ(platform::Cp936ToUtf8(frame->GetPlainText()).find("号"), std::string::npos);
}

TEST_F(Typing, SelectionAttributesAndTheirLimits) {
  Call(kInsertTextAtCurCaret, {Variant("abc")});
  Call(kOnEditSelectAll);
  Call(kSetSelBold, {Variant(true)});
  EXPECT_EQ(Call(kGetSelBold).ToI2(), 1);
  Call(kSetSelFontNum, {Variant(-4)});
  EXPECT_EQ(Call(kGetSelFontNum).ToI4(), -4);
  // Has to exist before the refused call, as it is what records the message box.
  platform::ScriptedMessageResponder responder;
  Call(kSetSelFontNum, {Variant(3)});
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("设置的字号不合法！"));
  // A refused size leaves the earlier one in force.
  EXPECT_EQ(Call(kGetSelFontNum).ToI4(), -4);
}

TEST_F(Typing, RevisionsAreAcceptedOrRefusedAsAWhole) {
  Call(kInsertTextAtCurCaret, {Variant("原文")});
  // Switched on only after the first text, so refusing all revisions takes away the second text
  // and keeps the first.
  Call(kSetEmendState, {Variant(true)});
  Call(kInsertTextAtCurCaret, {Variant("补充")});
  EXPECT_NE(DocText().find("补充"), std::string::npos);
  Call(kRefuseAllEmend);
  EXPECT_EQ(DocText().find("补充"), std::string::npos);
  EXPECT_NE(DocText().find("原文"), std::string::npos);
  // The revision state has not been switched off, so this text too is a revision until it is
  // accepted.
  Call(kInsertTextAtCurCaret, {Variant("再补")});
  Call(kAcceptAllEmend);
  EXPECT_NE(DocText().find("再补"), std::string::npos);
}

// The first text of an empty document is marked like any later one, whichever method puts it there: refusing
// every revision takes it away again.
TEST_F(Typing, TheFirstTextOfAnEmptyDocumentIsMarkedAsInserted) {
  for (const int method : {kInsertTextAtTail, kInsertTextAtHead, kInsertTextAtCurCaret}) {
    SCOPED_TRACE(method);
    // Each method needs an empty document of its own, otherwise the text would not be the first
    // one.
    Call(kOnNewFile);
    Call(kSetCurUser, {Variant("张医生")});
    Call(kSetEmendState, {Variant(true)});
    ASSERT_EQ(DocText(), "");
    Call(method, {Variant("修订")});
    EXPECT_EQ(Call(kGetAllEmendCount).ToI2(), 1);
    Call(method, {Variant("再改")});
    // Only a lower bound, which leaves open whether the second insertion joins the first revision
    // or counts separately.
    EXPECT_GE(Call(kGetAllEmendCount).ToI2(), 1);
    Call(kRefuseAllEmend);
    EXPECT_EQ(DocText(), "");
  }
}

TEST_F(Typing, ClearingDeletesTheSelectionOnly) {
  Call(kInsertTextAtCurCaret, {Variant("abc")});
  Call(kOnEditClear);  // no selection: nothing
  EXPECT_EQ(EndOffset(), 6);
  Call(kOnEditSelectAll);
  Call(kOnEditClear);
  EXPECT_EQ(EndOffset(), 0);
}

TEST_F(Typing, AReadOnlyDocumentIsNotReplacedIn) {
  Call(kInsertTextAtCurCaret, {Variant("abc")});
  Call(kSetFileProtectType, {Variant(short{1})});
  // Protection holds for replacing as well as for typing, so "abc" keeps its b.
  Call(kReplacePageText, {Variant("b"), Variant("x"), Variant(false)});
  EXPECT_EQ(DocText().rfind("abc", 0), 0u);
}

}  // namespace
}  // namespace pellon::test
