/*
 * Checks message boxes and text prompts that are described by Windows style numbers, and who
 * answers them. A ScriptedMessageResponder takes over for as long as it exists, replies from what
 * was queued and records each message. Without one, the offscreen run gives the default answer and
 * adds the message to a process-wide unattended list. The last test builds a real QMessageBox from
 * a record and looks at its width, captions and answers.
 */
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

TEST(MessageBoxStyle, ButtonsAndDefaultAnswerFollowTheStyle) {
  struct Case {
    int style;
    std::vector<int> buttons;
    int defaultAnswer;
  };
  // A style packs the button set, the default button and the icon into one number. With MB_YESNO |
  // MB_DEFBUTTON2 the set is yes and no, and the second of them, IDNO, is the default answer.
  const Case cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, {IDYES, IDNO}, IDNO},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button: the first one
      {0xE, {IDOK}, IDOK},                              // unknown set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(ButtonsOf(c.style), c.buttons);
    EXPECT_EQ(DefaultAnswer(c.style), c.defaultAnswer);
  }
}

TEST(ScriptedMessageResponder, AnswersInOrderAndRecordsEveryMessage) {
  ScriptedMessageResponder responder;
  // Answers are used up in the order queued: the first message gets IDNO and the second IDCANCEL.
  // The third finds none, gets its style's default, the second button, and is the one counted as
  // unscripted.
  responder.QueueAnswer(IDNO);
  responder.QueueAnswer(IDCANCEL);
  EXPECT_EQ(ShowMessage(u"已到文档开始处，是否继续从文档结尾处搜索？"_qs, kSystemHintTitle,
                        MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(ShowMessage(u"保存吗？"_qs, kHintTitle, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(ShowMessage(u"找不到表格!"_qs, kHintTitle, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);  // queue empty
  ASSERT_EQ(responder.Messages().size(), 3u);
  const MessageRecord& first = responder.Messages()[0];
  EXPECT_EQ(first.title, u"系统提示"_qs);
  EXPECT_EQ(first.text, u"已到文档开始处，是否继续从文档结尾处搜索？"_qs);
  // Buttons() and Icon() each take their own part out of the style, so neither shows the other's
  // bits.
  EXPECT_EQ(first.Buttons(), MB_YESNO);
  EXPECT_EQ(first.Icon(), MB_ICONQUESTION);
  EXPECT_EQ(first.answer, IDNO);
  EXPECT_EQ(responder.Messages()[1].title, u"提示"_qs);
  EXPECT_EQ(responder.Last().text, u"找不到表格!"_qs);
  EXPECT_EQ(responder.UnscriptedCount(), 1u);
  EXPECT_EQ(responder.PendingAnswers(), 0u);
}

TEST(ScriptedMessageResponder, Cp936MessagesArriveAsText) {
  ScriptedMessageResponder responder;
  const std::string text = Utf8ToCp936("低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。");
  EXPECT_EQ(ShowMessageCp936(text, Utf8ToCp936("提示"), MB_OK | MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, u"低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。"_qs);
  // MB_ICONEXCLAMATION and MB_ICONWARNING are two names for one value.
  EXPECT_EQ(responder.Last().Icon(), MB_ICONWARNING);
}

TEST(ScriptedMessageResponder, EmptyTitleBecomesTheApplicationName) {
  ScriptedMessageResponder responder;
  QCoreApplication::setApplicationName(u"墨岚测试"_qs);
  // Shown with a text alone, the message ends up with the application name as its title.
  ShowMessage(u"x"_qs);
  EXPECT_EQ(responder.Last().title, u"墨岚测试"_qs);
}

TEST(ScriptedMessageResponder, PromptsTakeQueuedTextOrCancelAndKeepNoSecret) {
  ScriptedMessageResponder responder;
  responder.QueueText(u"张三"_qs);
  // A queued cancel holds its place among the queued texts, so the second prompt is refused and
  // the third still gets its text.
  responder.QueueCancel();
  responder.QueueText(u"s3cret"_qs);
  QString name = u"初值"_qs;
  EXPECT_TRUE(PromptText(u"设置别名"_qs, u"名称"_qs, &name));
  EXPECT_EQ(name, u"张三"_qs);
  QString unchanged = u"原值"_qs;
  EXPECT_FALSE(PromptText(u"设置别名"_qs, u"名称"_qs, &unchanged));
  // A cancelled prompt leaves the caller's string as it was.
  EXPECT_EQ(unchanged, u"原值"_qs);
  QString password;
  // The last argument marks the text as secret: the caller receives it, while the record keeps the
  // flag and an empty answer.
  EXPECT_TRUE(PromptText(u"打开文档"_qs, u"密码"_qs, &password, true));
  EXPECT_EQ(password, u"s3cret"_qs);
  ASSERT_EQ(responder.Messages().size(), 3u);
  EXPECT_TRUE(responder.Messages()[0].isPrompt);
  EXPECT_EQ(responder.Messages()[0].answerText, u"张三"_qs);
  EXPECT_EQ(responder.Messages()[1].answer, IDCANCEL);
  EXPECT_TRUE(responder.Messages()[2].secret);
  EXPECT_TRUE(responder.Messages()[2].answerText.isEmpty());
}

TEST(ScriptedMessageResponder, NestedResponderRestoresThePreviousOne) {
  ScriptedMessageResponder outer;
  {
    // A responder becomes the current one when made and hands back to the one before it when
    // destroyed, so their lifetimes have to nest.
    ScriptedMessageResponder inner;
    EXPECT_EQ(CurrentMessageResponder(), &inner);
    ShowMessage(u"inner"_qs);
    EXPECT_EQ(inner.Messages().size(), 1u);
  }
  EXPECT_EQ(CurrentMessageResponder(), &outer);
  ShowMessage(u"outer"_qs);
  // A count of one shows that the message answered by the inner responder did not reach the outer
  // one.
  EXPECT_EQ(outer.Messages().size(), 1u);
}

TEST(MessageService, WithoutResponderOffscreenRecordsAndAnswersTheDefault) {
  // A responder left over from another test would take these messages, and the unattended list
  // would stay empty.
  ASSERT_EQ(CurrentMessageResponder(), nullptr);
  // The list outlasts a test, so earlier entries have to go before the count below means anything.
  ClearUnattendedMessages();
  EXPECT_EQ(ShowMessage(u"继续吗？"_qs, kSystemHintTitle, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(ShowMessage(u"完成"_qs, kHintTitle), IDOK);
  QString text = u"keep"_qs;
  // With nobody to type, a prompt counts as cancelled and the text stays as it was.
  EXPECT_FALSE(PromptText(u"t"_qs, u"l"_qs, &text));
  EXPECT_EQ(text, u"keep"_qs);
  const std::vector<MessageRecord> unattended = UnattendedMessages();
  ASSERT_EQ(unattended.size(), 3u);
  EXPECT_EQ(unattended[0].text, u"继续吗？"_qs);
  EXPECT_EQ(unattended[0].answer, IDCANCEL);
  EXPECT_TRUE(unattended[2].isPrompt);
  ClearUnattendedMessages();
  EXPECT_TRUE(UnattendedMessages().empty());
}


TEST(MessageBoxText, CarriageReturnsBreakTheShownLines) {
  // A lone carriage return becomes one line break, and so does a CR LF pair. "\r\r" therefore
  // gives two breaks, but "\r\n" gives one.
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {{"增加病历类型成功\r\r    您选择了【1】条病历类型", "增加病历类型成功\n\n    您选择了【1】条病历类型"},
               {"一\r\n二", "一\n二"},
               {"一\n二", "一\n二"},
               {"原因:x\r", "原因:x\n"},
               {"无换行", "无换行"}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::MessageDisplayText(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown)) << c.given;
}

TEST(MessageBoxShown, AShortTextKeepsRoomForTheWholeTitleAndItsButtonsAnswer) {
  MessageRecord record;
  record.title = kHintTitle;
  record.text = QStringLiteral("已保存");
  record.style = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(record);
  box->show();
  // Shown and processed once without being run, so that the width read below comes from a finished
  // layout and the test does not wait for a click.
  QCoreApplication::processEvents();
  EXPECT_EQ(box->windowTitle(), kHintTitle);
  EXPECT_GE(box->width(), MessageBoxMinimumWidth(kHintTitle, QApplication::font("QMdiSubWindowTitleBar")));
  // The minimum leaves more than 100 pixels beyond the title's own text.
  EXPECT_GT(MessageBoxMinimumWidth(kHintTitle, box->font()),
            QFontMetrics(box->font()).horizontalAdvance(kHintTitle) + 100);
  QStringList captions;
  std::vector<int> answers;
  for (QAbstractButton* button : box->buttons()) {
    captions << button->text();
    // Each button carries its answer number in this property; a missing one would read as 0.
    answers.push_back(button->property("velmoraAnswer").toInt());
  }
  EXPECT_EQ(captions.size(), 3);
  // Searched in the joined captions, so neither the order of the buttons nor a mnemonic added to a
  // caption matters.
  EXPECT_TRUE(captions.join(QLatin1Char(' ')).contains(QStringLiteral("否")));
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->defaultButton()->property("velmoraAnswer").toInt(), IDNO);
  ASSERT_NE(box->escapeButton(), nullptr);
  // Escape must give IDCANCEL even though the default button is another one.
  EXPECT_EQ(box->escapeButton()->property("velmoraAnswer").toInt(), IDCANCEL);
}

}  // namespace
}  // namespace platform
