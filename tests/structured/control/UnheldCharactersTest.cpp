// Characters the record's code page cannot hold, pasted from the clipboard and typed into the editor window:
// superscript and subscript digits and signs go in as plain characters in that script, anything else is stored as
// '?' only after a question that names it ("No" leaves the text as it was), and what the record keeps reads back
// from its saved form.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"
#include "tests/structured/control/FrameFixture.h"

namespace structured::test {
namespace {

class UnheldCharacters : public FrameTest {
 protected:
  std::string Text() { return platform::Cp936ToUtf8(Engine().GetFieldText(-1, -1, -1, -1, false)); }
  void ClearAndType(const QString& text) {
    Engine().SelectAll();
    Engine().DeleteSelection();
    Editor().setFocus();
    QTest::keyClicks(&Editor(), text);
  }
  void Commit(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&Editor(), &event);
  }
  // The document's text (lines joined by "\n") or only its characters in one script (1 superscript, 2 subscript).
  std::string DocText(int script = -1) {
    std::string text;
    CSectionObj* section = Body().GetActiveSection();
    for (int l = 0; section != nullptr && l < section->GetLineCount(); ++l) {
      CLineObj* line = section->GetLineAt(l);
      if (l > 0 && script < 0) text += '\n';
      for (int e = 0; e < line->GetElementCount(); ++e) {
        const auto* element = dynamic_cast<const CTextElement*>(line->GetElementAt(e));
        if (element == nullptr) continue;
        const std::string& display = element->Display();
        for (size_t i = 0; i < display.size(); ++i) {
          if (script < 0 || element->GetScriptAt(static_cast<int>(i)) == script) text += display[i];
        }
      }
    }
    return platform::Cp936ToUtf8(text);
  }
  std::string TextInScript(int script) { return DocText(script); }
  void ExpectSavedFormReadsBack() {
    const std::string text = DocText();
    const std::string superscript = TextInScript(1);
    const std::string subscript = TextInScript(2);
    const std::string path = TempFile("unheld-scripts.zuz");
    ASSERT_TRUE(Engine().SaveDocument(path, 0, 0));
    ASSERT_TRUE(Engine().LoadDocument(path, 0));
    EXPECT_EQ(DocText(), text);
    EXPECT_EQ(TextInScript(1), superscript);
    EXPECT_EQ(TextInScript(2), subscript);
  }
};

TEST_F(UnheldCharacters, SuperscriptAndSubscriptDigitsKeepTheirScriptWithoutAQuestion) {
  const struct {
    const char* name;
    bool paste;
    bool inside;  // the caret between "a" and "b"
    const char* given;
    const char* stored;  // "z" typed after it
    const char* superscript;
    const char* subscript;
  } cases[] = {{"paste", true, false, "12.5×10⁹/L H₂O", "ab12.5×109/L H2Oz", "9", "2"},
               {"paste inside a text", true, true, "12.5×10⁹/L H₂O", "a12.5×109/L H2Ozb", "9", "2"},
               {"paste, two lines", true, false, "10⁻³ mol\nCO₂ 5%", "ab10-3 mol\nCO2 5%z", "-3", "2"},
               {"typing", false, false, "12.5×10⁹/L H₂O", "ab12.5×109/L H2Oz", "9", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAndType(QStringLiteral("ab"));
    ASSERT_EQ(Text(), "ab");
    if (c.inside) QTest::keyClick(&Editor(), Qt::Key_Left);
    platform::ScriptedMessageResponder messages;
    const QString text = QString::fromUtf8(c.given);
    if (c.paste) {
      QApplication::clipboard()->setText(text);
      ASSERT_TRUE(Editor().PasteFromClipboard());
    } else {
      Commit(text);
    }
    EXPECT_TRUE(messages.Messages().empty());
    // Text typed after them is on the line again.
    QTest::keyClicks(&Editor(), QStringLiteral("z"));
    EXPECT_EQ(DocText(), c.stored);
    EXPECT_EQ(TextInScript(1), c.superscript);
    EXPECT_EQ(TextInScript(2), c.subscript);
    ExpectSavedFormReadsBack();
  }
}

TEST_F(UnheldCharacters, AreStoredOnlyAfterAQuestionNamingThem) {
  const struct {
    const char* name;
    bool paste;
    int answer;
    const char* stored;
  } cases[] = {{"paste, no", true, platform::IDNO, "ab"},
               {"paste, yes", true, platform::IDYES, "ab12.5×109/L ?"},
               {"typing, no", false, platform::IDNO, "ab"},
               {"typing, yes", false, platform::IDYES, "ab12.5×109/L ?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine().SelectAll();
    Engine().DeleteSelection();
    QWidget* input = &Editor();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("ab"));
    ASSERT_EQ(Text(), "ab");
    platform::ScriptedMessageResponder messages;
    messages.QueueAnswer(c.answer);
    const QString text = QStringLiteral("12.5×10⁹/L ☃");
    if (c.paste) {
      QApplication::clipboard()->setText(text);
      ASSERT_TRUE(Editor().PasteFromClipboard() == (c.answer == platform::IDYES));
    } else {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(input, &event);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("☃")));
    EXPECT_FALSE(messages.Last().text.contains(QStringLiteral("⁹")));
    EXPECT_EQ(Text(), c.stored);
  }
}

}  // namespace
}  // namespace structured::test
