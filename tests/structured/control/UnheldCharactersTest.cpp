// Characters the record's code page cannot hold, pasted from the clipboard and typed into the editor window: they
// are stored as '?' only after a question that names them; "No" leaves the text as it was.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/structured/control/FrameFixture.h"

namespace structured::test {
namespace {

class UnheldCharacters : public FrameTest {
 protected:
  std::string Text() { return platform::Cp936ToUtf8(Engine().GetFieldText(-1, -1, -1, -1, false)); }
};

TEST_F(UnheldCharacters, AreStoredOnlyAfterAQuestionNamingThem) {
  const struct {
    const char* name;
    bool paste;
    int answer;
    const char* stored;
  } cases[] = {{"paste, no", true, platform::IDNO, "ab"},
               {"paste, yes", true, platform::IDYES, "ab12.5×10?/L ?"},
               {"typing, no", false, platform::IDNO, "ab"},
               {"typing, yes", false, platform::IDYES, "ab12.5×10?/L ?"}};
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
    EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("⁹☃")));
    EXPECT_EQ(Text(), c.stored);
  }
}

}  // namespace
}  // namespace structured::test
