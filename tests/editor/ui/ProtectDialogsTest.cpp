#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

using test::ScriptedDialogs;

void TypePassword(CPasswordSetDlg& dialog, const std::string& text) { dialog.m_password = text; }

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

TEST(PasswordSetDialog, ClearButtonSkipsTheChecks) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton, [](auto& d) { TypePassword(d, ""); });
  CPasswordSetDlg dialog(nullptr, "");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_clear, 1);
  EXPECT_TRUE(messages.Messages().empty());
}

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
  EXPECT_EQ(texts, (std::vector<QString>{"?", QStringLiteral("新密码与确认密码不一致。请重新输入。"), "?", "?"}));
}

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

TEST(ProtectDialog, RemoveButtonClosesWithOk) {
  ScriptedDialogs dialogs;
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kExtraButton, [](auto& d) { d.m_confirmation = "different"; });
  CProtectDocDlg dialog(nullptr, 1, "p", "p");
  EXPECT_EQ(dialog.Caption(), Ansi("保护文档"));
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_remove, 1);
}

TEST(FormDialogs, WithoutAResponderNothingIsShownAndTheDialogIsCancelled) {
  CProtectDocDlg dialog(nullptr, 1, "p", "p");
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
}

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

}  // namespace
}  // namespace pellon
