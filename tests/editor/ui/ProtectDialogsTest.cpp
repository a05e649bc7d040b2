/*
 * Tests the dialogs that set, confirm and ask for passwords, at two levels. CPasswordSetDlg and
 * CProtectDocDlg are mostly answered by ScriptedDialogs, which fills in their members and names
 * the button pressed, while a ScriptedMessageResponder answers the prompts and messages that
 * follow. The remaining tests work on the real widgets, either shown directly or reached through a
 * form or modal responder. Those responders are process-wide, so each test that sets one restores
 * the former value. Answers are consumed in order, so a script has to list them in the sequence in
 * which the dialog asks.
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/drawing/SealPassword.h"
#include "editor/model/Ansi.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PasswordDialogs.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

using test::ScriptedDialogs;

// Writes the member the dialog reads after the button press. This goes past the edit and its
// length limit, so the dialog's own checks are what gets tested.
void TypePassword(CPasswordSetDlg& dialog, const std::string& text) { dialog.m_password = text; }

// OK does not close the dialog straight away: it first asks for the password again in a separate
// prompt marked as secret. The single recorded message is that prompt.
TEST(PasswordSetDialog, OkAfterConfirmationKeepsThePassword) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](auto& d) { TypePassword(d, "Secret"); });
  messages.QueueText(QStringLiteral("Secret"));
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.Caption(), Ansi("密码设置"));
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_password, "Secret");
  EXPECT_EQ(dialog.m_clear, 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().isPrompt);
  EXPECT_TRUE(messages.Last().secret);
  EXPECT_EQ(messages.Last().title, QStringLiteral("确认密码"));
}

// The empty entry is refused before any confirmation is asked for, so one message is recorded. The
// dialog then opens again within the same DoModal call, which is why its id 370 appears twice.
TEST(PasswordSetDialog, EmptyPasswordIsRefusedAndTheDialogStaysOpen) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](auto& d) { TypePassword(d, ""); });
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel);
  CPasswordSetDlg dialog(nullptr, Ansi("文件密码"));
  dialog.m_password = "old";
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
  EXPECT_EQ(dialogs.Shown(), (std::vector<int>{370, 370}));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("密码不能为空！"));
}

// The clear button ends with kOk, the same answer as a newly set password. Callers have to look at
// m_clear to tell the two apart.
TEST(PasswordSetDialog, ClearButtonSkipsTheChecks) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton, [](auto& d) { TypePassword(d, ""); });
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_clear, 1);
  EXPECT_TRUE(messages.Messages().empty());
}

// The first round enters "abc" and confirms with "ABC", gets the mismatch message, is asked again
// and cancels. Cancelling the confirmation leads back to the password dialog and does not end it;
// the second round then matches.
TEST(PasswordSetDialog, MismatchedConfirmationAsksAgainAndCancelKeepsTheDialogOpen) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](auto& d) { TypePassword(d, "abc"); });
  messages.QueueText(QStringLiteral("ABC"));  // letter case counts
  messages.QueueAnswer(platform::IDOK);       // the mismatch message
  messages.QueueCancel();
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](auto& d) { TypePassword(d, "abc"); });
  messages.QueueText(QStringLiteral("abc"));
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialogs.Shown().size(), 2u);
  std::vector<QString> texts;
  for (const auto& message : messages.Messages()) texts.push_back(message.isPrompt ? QString("?") : message.text);
  // A "?" stands for a prompt, so the list reads as prompt, mismatch message, prompt, and the
  // prompt of the second round.
  EXPECT_EQ(texts, (std::vector<QString>{"?", QStringLiteral("新密码与确认密码不一致。请重新输入。"), "?", "?"}));
}

// The limit counts characters and not bytes: ten letters and ten Chinese characters make twenty,
// and "xyz" is cut off. The cut comes before the comparison, since the shortened text is what
// confirms it.
TEST(PasswordSetDialog, TakesAtMostTwentyCharacters) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  const std::string longText = "abcdefghij" + Ansi("一二三四五六七八九十") + "xyz";
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [&](auto& d) { TypePassword(d, longText); });
  messages.QueueText(QStringLiteral("abcdefghij一二三四五六七八九十"));
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_password, "abcdefghij" + Ansi("一二三四五六七八九十"));
}

TEST(PasswordSetDialog, TheRealDialogsEditTakesTwentyTypedCharactersAndClearNeedsNone) {
  platform::ScriptedMessageResponder messages;
  messages.QueueText(QStringLiteral("abcdefghijKLMNOPQRST"));  // the confirmation
  QString title, extra;
  // This responder receives the dialog with its real widgets, so the edit's own limit and masking
  // can be tried with key presses.
  const FormWidgetResponder previous = SetFormWidgetResponder([&](CFormDialog&, QDialog& shown) {
    title = shown.windowTitle();
    for (QPushButton* button : shown.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("清除密码")) extra = button->text();
    auto* edit = shown.findChild<QLineEdit*>();
    // Without an edit there is nothing to type into; cancelling makes the checks below fail
    // instead of using a null pointer.
    if (edit == nullptr) return CFormDialog::kCancel;
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), QStringLiteral("old"));  // preset by the caller
    // The preset text would take up three of the twenty places, so it is removed before typing. Of
    // the 26 keys, a to T then fit and the last six are dropped.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("abcdefghijKLMNOPQRSTuvwxyz"));
    return CFormDialog::kOk;
  });
  CPasswordSetDlg dialog(nullptr, "");
  dialog.m_password = "old";
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_password, "abcdefghijKLMNOPQRST");
  EXPECT_EQ(title, QStringLiteral("密码设置"));
  EXPECT_EQ(extra, QStringLiteral("清除密码"));

  // The return value is not kept here because previous already holds the responder from before the
  // test.
  SetFormWidgetResponder([](CFormDialog&, QDialog& shown) {
    if (auto* edit = shown.findChild<QLineEdit*>()) edit->clear();
    return CFormDialog::kExtraButton;
  });
  CPasswordSetDlg clearing(nullptr, Ansi("文件密码"));
  clearing.m_password = "old";
  EXPECT_EQ(clearing.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(clearing.m_clear, 1);
  EXPECT_EQ(messages.Messages().size(), 1u);  // the confirmation only: no "密码不能为空！"
  SetFormWidgetResponder(previous);
}

// The confirmation matches, and only then does storing the password fail. The dialog reports this,
// empties the password and opens again; the start value "unset" shows that the second opening
// really took place.
TEST(PasswordSetDialog, PasswordTheStoreCannotKeepIsEmptiedAndTheDialogStaysOpen) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  std::string seenOnSecondPress = "unset";
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](auto& d) { TypePassword(d, Ansi("密码")); });
  messages.QueueText(QStringLiteral("密码"));
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel, [&](auto& d) { seenOnSecondPress = d.m_password; });
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
  EXPECT_EQ(seenOnSecondPress, "");
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("加密失败!"));
}

// This dialog holds the password and its confirmation side by side and compares them itself,
// without a further prompt. The second round corrects the confirmation alone, so type and password
// must have been kept from the first.
TEST(ProtectDialog, DifferentConfirmationIsRefusedWithTheStopIcon) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kOk, [](auto& d) {
    d.m_type = 2;
    d.m_password = "x";
    d.m_confirmation = "y";
  });
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kOk, [](auto& d) { d.m_confirmation = "x"; });
  CProtectDocDlg dialog(nullptr, 1, "", "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_type, 2);
  EXPECT_EQ(dialog.m_password, "x");
  EXPECT_EQ(dialog.m_remove, 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().Icon(), platform::MB_ICONSTOP);
  EXPECT_EQ(messages.Last().text, QStringLiteral("新密码与确认密码不一致。请重新输入。"));
}

// Removing the protection skips the comparison, so the differing confirmation does no harm. As
// with clearing a password, the answer is kOk and m_remove carries the difference.
TEST(ProtectDialog, RemoveButtonClosesWithOk) {
  ScriptedDialogs dialogs;
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kExtraButton, [](auto& d) { d.m_confirmation = "different"; });
  CProtectDocDlg dialog(nullptr, 1, "p", "p");
  EXPECT_EQ(dialog.Caption(), Ansi("保护文档"));
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_remove, 1);
}

// With nobody to answer, the dialog has to come back as cancelled; waiting for input would hang
// the run.
TEST(FormDialogs, WithoutAResponderNothingIsShownAndTheDialogIsCancelled) {
  CProtectDocDlg dialog(nullptr, 1, "p", "p");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
}

// The dialog compares the entry with nothing, so checking it is up to the caller. One object can
// be run more than once, and it answers with the platform's IDOK and IDCANCEL, not with the
// CFormDialog values.
TEST(ProtectPasswordDialog, ReturnsTheEntryUnchecked) {
  platform::ScriptedMessageResponder messages;
  messages.QueueText(QStringLiteral("任意"));
  CProtectPasswordDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_EQ(dialog.GetPassword(), Ansi("任意"));
  EXPECT_EQ(messages.Last().title, QStringLiteral("请输入密码"));
  messages.QueueCancel();
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

// ---- the dialogs that ask for a password, met as a person meets them ----

// Types into the password edit and presses OK with the mouse.
void TypeAndPressOk(CPasswordEntryDlg& dialog, const QString& keys) {
  // Emptied first so that the keys do not add to what an earlier attempt left in the edit.
  dialog.m_edit->clear();
  QTest::keyClicks(dialog.m_edit, keys);
  QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The dialog is shown without its own event loop, so the test goes on after each click. A wrong
// entry gives a message and leaves it visible; the right one hides it with Accepted and adds no
// message.
TEST(PasswordDialog, ShowsItsCaptionsAndTakesOnlyTheExactPassword) {
  platform::ScriptedMessageResponder messages;
  CPasswordDlg dialog(nullptr, "", "", "Secret");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("密码"));
  EXPECT_EQ(dialog.m_prompt->text(), QStringLiteral("&P.请输入密码:"));
  EXPECT_EQ(dialog.m_edit->echoMode(), QLineEdit::Password);
  ASSERT_NE(dialog.findChild<QLabel*>(QStringLiteral("CaseNote")), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("CaseNote"))->text(), QStringLiteral("注意:密码有大小写之分。"));
  TypeAndPressOk(dialog, QStringLiteral("secret"));  // letter case counts
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("密码错误!"));
  TypeAndPressOk(dialog, QStringLiteral("Secret"));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetPassword(), "Secret");
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// Pressing OK with nothing typed is accepted here, unlike in CPasswordSetDlg, which refuses an
// empty entry with a message.
TEST(PasswordDialog, ACallersPromptReplacesTheCaptionAndAnEmptyExpectationTakesOnlyEmpty) {
  platform::ScriptedMessageResponder messages;
  CPasswordDlg dialog(nullptr, Ansi("工作表密码"), Ansi("请输入密码:"), "");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("工作表密码"));
  EXPECT_EQ(dialog.m_prompt->text(), QStringLiteral("请输入密码:"));
  TypeAndPressOk(dialog, QStringLiteral("x"));
  EXPECT_TRUE(dialog.isVisible());
  TypeAndPressOk(dialog, QString());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Thirty characters are typed into each dialog through the shared base class. The asking and
// confirming dialogs keep the first twenty, while the seal dialog keeps them all.
TEST(PasswordDialog, TheEditsOf371And372TakeTwentyCharactersAndThatOf421Any) {
  const QString typed = QStringLiteral("abcdefghijKLMNOPQRSTuvwxyz0123");
  CPasswordDlg ask(nullptr, "", "", "");
  CPasswordConfirmDlg confirm(nullptr, "");
  CSealPasswordDlg seal(nullptr, "", 7);
  for (CPasswordEntryDlg* dialog : std::vector<CPasswordEntryDlg*>{&ask, &confirm, &seal}) {
    dialog->show();
    QTest::keyClicks(dialog->m_edit, typed);
  }
  EXPECT_EQ(ask.m_edit->text(), typed.left(20));
  EXPECT_EQ(confirm.m_edit->text(), typed.left(20));
  EXPECT_EQ(seal.m_edit->text(), typed);
}

// A differing entry leaves this dialog open for another attempt, so the caller sees Accepted only
// after a match.
TEST(PasswordDialog, ConfirmationAsksAgainAfterADifferentEntry) {
  platform::ScriptedMessageResponder messages;
  CPasswordConfirmDlg dialog(nullptr, "abc");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("确认密码"));
  EXPECT_EQ(dialog.m_prompt->text(), QStringLiteral("请再输入一次密码:"));
  TypeAndPressOk(dialog, QStringLiteral("ABC"));
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("新密码与确认密码不一致。请重新输入。"));
  TypeAndPressOk(dialog, QStringLiteral("abc"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SealPasswordDialog, ShowsTheMarkReadOnlyAndRunsUntilTheDesignPasswordIsTyped) {
  // No message responder is set up here, so the error message lands in the process-wide list of
  // unattended messages. It is emptied before and after to keep other tests' messages out of the
  // count.
  platform::ClearUnattendedMessages();
  int rounds = 0;
  const ModalResponder previous = SetModalResponder([&rounds](QDialog& shown) {
    // Casting to a reference throws if another dialog turns up, which fails the test at once.
    auto& dialog = dynamic_cast<CSealPasswordDlg&>(shown);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印章密码"));
    EXPECT_EQ(dialog.m_prompt->text(), QStringLiteral("&P.请输入设计密码："));
    EXPECT_EQ(dialog.m_markEdit->text(), QStringLiteral("32767"));
    EXPECT_TRUE(dialog.m_markEdit->isReadOnly());
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("Mark")), nullptr);
    dialog.m_edit->clear();
    // rounds is raised before it is compared, so the first call types "design" with the wrong case
    // and the next one "Design". Returning IDOK does not end DoModal while the entry is wrong.
    QTest::keyClicks(dialog.m_edit, ++rounds == 1 ? QStringLiteral("design") : QStringLiteral("Design"));
    return platform::IDOK;
  });
  CSealPasswordDlg dialog(nullptr, "Design", 32767);
  const int answer = dialog.DoModal();
  // Restored before the checks, because the responder refers to the local counter and a failed
  // ASSERT would leave the function early.
  SetModalResponder(previous);
  EXPECT_EQ(answer, platform::IDOK);
  EXPECT_EQ(rounds, 2);
  const std::vector<platform::MessageRecord> shown = platform::UnattendedMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front().text, QStringLiteral("密码错误!"));
  platform::ClearUnattendedMessages();
}

TEST(SealPasswordDialog, ASealsDesignPasswordIsAskedInThisDialogWithItsMark) {
  platform::ClearUnattendedMessages();
  std::vector<QString> marks;
  const ModalResponder previous = SetModalResponder([&marks](QDialog& shown) {
    auto* dialog = dynamic_cast<CSealPasswordDlg*>(&shown);
    // AskSealPassword creates the dialog itself, so the responder has to be ready for a different
    // one and cancels it.
    if (dialog == nullptr) return platform::IDCANCEL;
    marks.push_back(dialog->m_markEdit->text());
    dialog->m_edit->clear();
    // The mark was added just above, so the size is 1 in the first round. The list thus serves as
    // round counter and as the record that both rounds showed the same mark.
    QTest::keyClicks(dialog->m_edit, marks.size() == 1 ? QStringLiteral("old") : QStringLiteral("Old"));
    return platform::IDOK;
  });
  const bool opened = AskSealPassword("Old", 4321);
  SetModalResponder(previous);
  EXPECT_TRUE(opened);
  EXPECT_EQ(marks, (std::vector<QString>{QStringLiteral("4321"), QStringLiteral("4321")}));
  platform::ClearUnattendedMessages();
}

// With no modal responder the dialog falls back to a secret text prompt. That prompt has no
// separate box for the mark, so the mark has to appear in its text, and cancelling it gives
// IDCANCEL.
TEST(SealPasswordDialog, WithoutAScreenThePromptShowsTheMarkAndCancelRefuses) {
  platform::ScriptedMessageResponder messages;
  messages.QueueCancel();
  CSealPasswordDlg dialog(nullptr, "Design", 1234);
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().secret);
  EXPECT_EQ(messages.Last().title, QStringLiteral("印章密码"));
  EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("本印章防伪标识为：1234")));
}

}  // namespace
}  // namespace pellon
