/*
 * Checks the dialogs that set a document's protection and its opening password, with scripted
 * answers in place of a user. Dialog results and edits are queued in one object and replies to
 * message prompts in another, and both queues must be filled before the document method is called.
 * The tests then look at the document's settings, its modified flag and what was shown.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

using test::ScriptedDialogs;

class ProtectDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    // Starts from a clear flag, so that a later value of 1 must come from the step under test.
    // Setting protection or the opening password directly leaves the flag alone, as the cancel
    // tests rely on.
    doc.SetModified(0);
  }
  void Protect(int type, const std::string& password) {
    doc.SetProtectionType(type);
    doc.SetProtectionPassword(password);
  }
  CPellonData doc;
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
};

TEST_F(ProtectDocument, UnprotectedDocumentGoesStraightToTheDialogWithItsSettings) {
  // Begins at -1, so reading 0 later proves that the queued action ran and saw the document's own
  // type.
  int shownType = -1;
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kOk, [&](CProtectDocDlg& d) {
    shownType = d.m_type;
    d.m_type = 2;
    d.m_password = d.m_confirmation = "pw";
  });
  EXPECT_TRUE(doc.ProtectDocument(nullptr));
  EXPECT_EQ(shownType, 0);
  EXPECT_EQ(doc.GetProtectionType(), 2);
  EXPECT_EQ(doc.GetProtectionPassword(), "pw");
  EXPECT_EQ(doc.IsModified(), 1);
  EXPECT_TRUE(messages.Messages().empty());
}

// The return value says that the dialog was reached, not that anything was changed, so a cancelled
// dialog still gives true.
TEST_F(ProtectDocument, ProtectedWithoutPasswordAsksNothingAndCancelStillSucceeds) {
  Protect(1, "");
  EXPECT_TRUE(doc.ProtectDocument(nullptr));  // the dialog is cancelled (empty queue)
  EXPECT_EQ(dialogs.Shown(), std::vector<int>{269});
  EXPECT_EQ(doc.GetProtectionType(), 1);
  EXPECT_EQ(doc.IsModified(), 0);
}

struct PasswordCase {
  const char* typed;  // nullptr: the password dialog is cancelled
  bool result;
  bool wrongMessage;
};

class ProtectPasswordCases : public ProtectDocument, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(ProtectPasswordCases, PasswordDecidesWhetherTheDialogOpens) {
  const PasswordCase& c = GetParam();
  Protect(2, "Key");
  if (c.typed != nullptr) {
    messages.QueueText(QString::fromUtf8(c.typed));
  } else {
    messages.QueueCancel();
  }
  EXPECT_EQ(doc.ProtectDocument(nullptr), c.result);
  EXPECT_EQ(dialogs.Shown().size(), c.result ? 1u : 0u);
  // A wrong password leaves two messages, the prompt and then the error; cancelling the prompt
  // adds no error.
  const bool wrong = messages.Messages().size() == 2 && messages.Last().text == QStringLiteral("错误的密码，不能撤消保护!") &&
                     messages.Last().Icon() == platform::MB_ICONSTOP;
  EXPECT_EQ(wrong, c.wrongMessage);
  EXPECT_EQ(doc.GetProtectionType(), 2);
}

// The comparison is case-sensitive, and an empty reply counts as a wrong password, unlike a
// cancelled prompt.
INSTANTIATE_TEST_SUITE_P(Cases, ProtectPasswordCases,
                         ::testing::Values(PasswordCase{"Key", true, false}, PasswordCase{"key", false, true},
                                           PasswordCase{"", false, true}, PasswordCase{nullptr, false, false}));

TEST_F(ProtectDocument, RemovingProtectionClearsTypeAndPassword) {
  Protect(1, "Key");
  messages.QueueText(QStringLiteral("Key"));
  // The dialog's extra button stands for removing the protection, once the password has been
  // accepted.
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kExtraButton);
  EXPECT_TRUE(doc.ProtectDocument(nullptr));
  EXPECT_EQ(doc.GetProtectionType(), 0);
  EXPECT_EQ(doc.GetProtectionPassword(), "");
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(ProtectDocument, OpenPasswordIsSetWithTheFilePasswordCaption) {
  std::string caption, preset;
  doc.SetOpenPassword("old");
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [&](CPasswordSetDlg& d) {
    caption = d.Caption();
    preset = d.m_password;
    d.m_password = "new";
  });
  // Answers the prompt that follows the dialog and must repeat the new password.
  messages.QueueText(QStringLiteral("new"));
  doc.EditOpenPassword(nullptr);
  EXPECT_EQ(caption, Ansi("文件密码"));
  EXPECT_EQ(preset, "old");
  EXPECT_EQ(doc.GetOpenPassword(), "new");
  EXPECT_EQ(doc.IsModified(), 1);
}

// Cancelling keeps both the password and the clear flag; the extra button empties the password and
// marks the document as modified.
TEST_F(ProtectDocument, OpenPasswordClearedOrLeftOnCancel) {
  doc.SetOpenPassword("old");
  doc.EditOpenPassword(nullptr);  // cancelled
  EXPECT_EQ(doc.GetOpenPassword(), "old");
  EXPECT_EQ(doc.IsModified(), 0);
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton);
  doc.EditOpenPassword(nullptr);
  EXPECT_EQ(doc.GetOpenPassword(), "");
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(ProtectDocument, NewOpenPasswordIsAskedOnReading) {
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "open"; });
  messages.QueueText(QStringLiteral("open"));
  doc.EditOpenPassword(nullptr);
  const std::string bytes = doc.SaveToBytes();
  CPellonData reread;
  EXPECT_TRUE(reread.LoadFromBytes(bytes, "open"));
  EXPECT_EQ(reread.GetOpenPassword(), "open");
  CPellonData refused;
  // The wrong password passed in leads to a prompt, and cancelling that makes loading fail.
  messages.QueueCancel();
  EXPECT_FALSE(refused.LoadFromBytes(bytes, "wrong"));
}

}  // namespace
}  // namespace pellon
