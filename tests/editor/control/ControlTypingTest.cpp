// Typing into the body text through the control's dispatch interface (the control made in this process, so
// that the test can read the body text through the view's text tool).

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"

namespace pellon::test {
namespace {

using platform::Variant;

enum Dispid : int {
  kInsertTextAtTail = 58,
  kInsertTextAtHead = 59,
  kInputReturn = 60,
  kInsertTextAtCurCaret = 210,
  kSetFileProtectType = 64,
};

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
    tool = control->BodyTextTool();
    ASSERT_NE(tool, nullptr);
  }
  void TearDown() override { control->DestroyControlWindow(); }
  void Call(int id, std::vector<Variant> args = {}) {
    Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
  }
  // The body text's length in characters (its end as an offset).
  int EndOffset() { return tool->PosToOffset(control->View(), tool->GetBodyEndPos(control->View())); }
  int CaretOffset() { return tool->GetCaretOffset(control->View()); }

  QWidget host;
  platform::ComPtr<CPellonOCX> control;
  CTextTool* tool = nullptr;
};

// Offsets count two bytes a character; a paragraph break counts as one character.
TEST_F(Typing, TextIsTypedCharacterByCharacterWithLineBreaksAsEnter) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"ab", 4}, {"病人", 4}, {"x\r\ny", 6}, {"x\ny", 6}, {"x\ry", 6}, {"x\r\n\r\ny", 8}, {"", 0}, {"\r\n", 2},
  };
  for (const auto& [text, length] : cases) {
    SCOPED_TRACE(text);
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
  EXPECT_EQ(CaretOffset(), 4);
  Call(kInsertTextAtTail, {Variant("z")});
  EXPECT_EQ(CaretOffset(), 12);
  Call(kInputReturn);
  EXPECT_EQ(EndOffset(), 14);
}

TEST_F(Typing, AReadOnlyDocumentTakesNoText) {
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
  QApplication::sendEvent(control->Frame(), &key);
  EXPECT_EQ(EndOffset(), 2);
}

}  // namespace
}  // namespace pellon::test
