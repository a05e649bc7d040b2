// Characters code page 936 cannot hold, pasted from the clipboard and typed into the control's window: superscript
// and subscript digits and signs go in as plain characters in that script, anything else only after a question
// that names it, and what the record keeps reads back from its saved form.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "editor/model/CellText.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "platform/com/Variant.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

using namespace test::ids;
constexpr int kInsertTextAtCurCaret = 210;

class UnheldCharacters : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    Call(kOnNewFile);
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, PagePoint(CPoint(300, 400)));
  }
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  }
  // The body text's characters in one script (1 superscript, 2 subscript), in order.
  std::string TextInScript(int script) {
    std::string text;
    CTextObj* body = TextToolOf(&view())->FindBodyObj(&view(), 0);
    for (int r = 0; body != nullptr && r < body->GetRowCount(); ++r) {
      for (const CSentence* run : body->GetRow(r)->Runs()) {
        if (run->Attrib().SenType != script) continue;
        std::string plain(run->Text());
        FromCharCellText(plain, false);
        text += platform::Cp936ToUtf8(plain);
      }
    }
    return text;
  }
  void ExpectSavedFormReadsBack() {
    const std::string text = DocText();
    const std::string superscript = TextInScript(1);
    const std::string subscript = TextInScript(2);
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});
    EXPECT_EQ(DocText(), text);
    EXPECT_EQ(TextInScript(1), superscript);
    EXPECT_EQ(TextInScript(2), subscript);
  }
  platform::ScriptedMessageResponder messages;
};

TEST_F(UnheldCharacters, PastedSuperscriptAndSubscriptDigitsKeepTheirScriptWithoutAQuestion) {
  Paste(QStringLiteral("12.5×10⁹/L H₂O"));
  EXPECT_EQ(DocText(), "12.5×109/L H2O");
  EXPECT_EQ(TextInScript(1), "9");
  EXPECT_EQ(TextInScript(2), "2");
  EXPECT_TRUE(messages.Messages().empty());
  ExpectSavedFormReadsBack();
}

TEST_F(UnheldCharacters, TypedSuperscriptAndSubscriptDigitsKeepTheirScript) {
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("Na⁺ m² CO₂"));
  QApplication::sendEvent(frame, &event);
  QTest::keyClicks(frame, QStringLiteral(" x³"));
  EXPECT_EQ(DocText(), "Na+ m2 CO2 x3");
  EXPECT_EQ(TextInScript(1), "+23");
  EXPECT_EQ(TextInScript(2), "2");
  EXPECT_TRUE(messages.Messages().empty());
  ExpectSavedFormReadsBack();
}

// Text a host hands in: the same scripts; what the code page cannot hold otherwise becomes '?' without a question
// (a host calls with no person at the window), and one message afterwards names it.
TEST_F(UnheldCharacters, TextFromTheHostKeepsScriptsAndMarksTheRestWithoutAQuestion) {
  Call(kInsertTextAtCurCaret, {Variant(std::string("WBC 12.5×10⁹/L\r\nSpO₂ ☃"))});
  EXPECT_EQ(DocText(), "WBC 12.5×109/L\rSpO2 ?");
  EXPECT_EQ(TextInScript(1), "9");
  EXPECT_EQ(TextInScript(2), "2");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("\n☃\n")));
  EXPECT_EQ(messages.Last().Buttons(), platform::MB_OK);
  ExpectSavedFormReadsBack();
}

// Anything else the code page cannot hold is named in a question: "No" leaves the record as it was, "Yes" stores
// a '?' for each such character; typing and pasting alike.
TEST_F(UnheldCharacters, OtherCharactersGoInOnlyAfterAQuestionNamingThem) {
  const struct {
    const char* name;
    int answer;
    const char* stored;
  } cases[] = {{"paste, no", platform::IDNO, ""}, {"paste, yes", platform::IDYES, "体温?正常?"},
               {"typing, no", platform::IDNO, ""}, {"typing, yes", platform::IDYES, "体温?正常?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call(kOnNewFile);
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, PagePoint(CPoint(300, 400)));
    messages.Clear();
    messages.QueueAnswer(c.answer);
    const QString text = QStringLiteral("体温☃正常😀");
    if (std::string(c.name).rfind("paste", 0) == 0) {
      Paste(text);
    } else {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(frame, &event);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("☃😀")));
    EXPECT_EQ(DocText(), c.stored);
  }
}

}  // namespace
}  // namespace pellon
