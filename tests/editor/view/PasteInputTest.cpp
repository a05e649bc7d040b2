// Pastes of what a person may have on the clipboard: megabytes of text, control characters, text with zero
// bytes. Each is taken whole or not at all, undone and redone whole, and the record stays writable after it.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/model/UndoManager.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "platform/win/MessageBox.h"
#include "editor/view/TableView.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

using namespace test::ids;

class PasteInput : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTest::keyClicks(frame, QStringLiteral("head "));
  }
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_V, Qt::ControlModifier);
  }
};

// Some megabytes over hundreds of pages: all of it arrives, undo takes all of it away again (the pages it made
// go with it), redo brings it back, and typing goes on at its end.
TEST_F(PasteInput, MegabytesArriveWholeAndGoWholeWithUndo) {
  const QString line = QStringLiteral("患者主诉头痛三天，伴恶心 headache 0123456789\n");
  QString big;
  while (big.size() < 600000) big += line;
  QString expected = big;
  expected.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  const std::string pasted = "head " + expected.toStdString();
  Paste(big);
  EXPECT_EQ(DocText().size(), pasted.size());
  EXPECT_TRUE(DocText() == pasted);
  const int pages = view().GetCurWorkForm()->GetPageCount();
  EXPECT_GT(pages, 100);
  QTest::keyClicks(frame, QStringLiteral("tail"));
  EXPECT_TRUE(DocText() == pasted + "tail");
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Z, Qt::ControlModifier);  // the four letters
  EXPECT_TRUE(DocText() == pasted);
  Key(Qt::Key_Z, Qt::ControlModifier);  // the paste
  EXPECT_EQ(DocText(), "head ");
  EXPECT_EQ(view().GetCurWorkForm()->GetPageCount(), 1);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(DocText() == pasted);
  EXPECT_EQ(view().GetCurWorkForm()->GetPageCount(), pages);
  Key(Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClicks(frame, QStringLiteral("more"));
  EXPECT_EQ(DocText(), "head more");
}

// Pastes of one page, two and many, undone and redone in turn: each time all of the text, and typing after it
// goes in at the caret.
TEST_F(PasteInput, PastesOfOneOrManyPagesAreUndoneAndRedoneWhole) {
  for (int lines : {10, 60, 2000}) {
    SCOPED_TRACE(lines);
    Call(65);  // OnNewFile
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTest::keyClicks(frame, QStringLiteral("head "));
    QString text;
    for (int i = 0; i < lines; ++i) text += QStringLiteral("line %1\n").arg(i);
    Paste(text);
    const std::string pasted = DocText();
    ASSERT_EQ(pasted.size(), 5 + static_cast<std::size_t>(text.size()));
    for (int round = 0; round < 2; ++round) {
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(DocText(), "head ");
      Key(Qt::Key_Y, Qt::ControlModifier);
      EXPECT_TRUE(DocText() == pasted) << DocText().size();
    }
    Key(Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(frame, QStringLiteral("more"));
    EXPECT_EQ(DocText(), "head more");
  }
}

// Plain text larger than a record holds is refused whole before anything changes: the selection it would
// replace stays, no undo step is made, and the message says how large it was and what a record holds.
TEST_F(PasteInput, TextLargerThanARecordHoldsIsRefusedWhole) {
  platform::ScriptedMessageResponder messages;
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  const int steps = view().UndoManager().GetUndoCount();
  QString big(static_cast<qsizetype>(CTextObj::kMaxPastedTextBytes / 2 + 1000), QChar(0x75C5));  // 病, two bytes
  Paste(big);
  EXPECT_EQ(DocText(), "head ");
  EXPECT_EQ(view().UndoManager().GetUndoCount(), steps);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("剪贴板上的文本有 32 MB，一份病历最多容纳 32 MB 文本，没有粘贴。"));
  // The selection is still there: typing replaces it.
  QTest::keyClicks(frame, QStringLiteral("x"));
  EXPECT_EQ(DocText(), "heax");
  // Text within the bound is pasted.
  Paste(QStringLiteral("病历"));
  EXPECT_EQ(DocText(), "heax病历");
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// Control characters are no text: they are left out, and everything around them, after a zero byte too, arrives.
TEST_F(PasteInput, ControlCharactersAreLeftOutAndTheRestArrives) {
  struct Case {
    QString clipboard;
    std::string text;  // what the body text then holds after "head "
  };
  const std::vector<Case> cases = {
      {QStringLiteral("a\x01" "b\x1b" "c\x7f" "d"), "abcd"},
      {QString::fromUtf16(u"前\0后", 3), "前后"},
      {QStringLiteral("\x02\x03\x04"), ""},
      {QStringLiteral("x\r\ny"), "x\ry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string before = DocText();
    Paste(c.clipboard);
    EXPECT_EQ(DocText(), before + c.text);
    if (!c.text.empty()) Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocText(), before);
  }
  QTest::keyClicks(frame, QStringLiteral("ok"));
  EXPECT_EQ(DocText(), "head ok");
}

}  // namespace
}  // namespace pellon
