/*
 * Collects new passwords and the kind of document protection. In the two form dialogs
 * MembersToWidgets and WidgetsToMembers carry values between members and controls, while OnButton
 * looks at the members alone, so these must be up to date before it runs. The extra button only
 * raises a flag, m_clear or m_remove, for the caller to act on. The last dialog just asks for a
 * text and compares it with nothing.
 */
#include "editor/ui/ProtectDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/StoredPassword.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

QString Q(const std::string& cp936) { return platform::Cp936ToQString(cp936); }
std::string A(const QString& text) { return platform::QStringToCp936(text); }

// The dialog is the parent of both widgets and owns them. A maxLength of 0 keeps QLineEdit's
// default limit.
QLineEdit* AddPasswordEdit(QDialog& dialog, QVBoxLayout& layout, const char* label, int maxLength) {
  layout.addWidget(new QLabel(QString::fromUtf8(label), &dialog));
  auto* edit = new QLineEdit(&dialog);
  edit->setEchoMode(QLineEdit::Password);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  layout.addWidget(edit);
  return edit;
}

// True when the password comes back unchanged through the stored-password transform.
bool SurvivesStoreTransform(const std::string& password) {
  // Both transform steps work in place, so they run on a copy and the caller's password is left
  // alone.
  std::string copy = password;
  return EncodeStoredPassword(copy) && DecodeStoredPassword(copy) && copy == password;
}

}  // namespace

// ---- 370 ----

CPasswordSetDlg::CPasswordSetDlg(QWidget* parent, const std::string& caption)
    : CFormDialog(kId, caption.empty() ? Ansi("密码设置") : caption, parent) {}

std::string CPasswordSetDlg::ExtraButtonText() const { return Ansi("清除密码"); }

// Holds the member to the same limit as the edit, which also covers a value that did not come
// through the edit.
void CPasswordSetDlg::LimitMembers() { m_password = FirstCp936Characters(m_password, kPasswordEditLimit); }

bool CPasswordSetDlg::OnButton(int button) {
  // Tested before the empty check, so clearing works with nothing typed.
  if (button == kExtraButton) {
    m_clear = 1;
    return true;
  }
  if (m_password.empty()) {
    platform::ShowMessageCp936(LoadEditorString(IDS_EMPTY_PASSWORD), {}, platform::MB_OK, Parent());
    return false;
  }
  CPasswordConfirmDlg confirm(Parent(), m_password);
  // The confirmation dialog repeats on a mismatch by itself, so any other result than IDOK means
  // it was cancelled. The password typed here is then kept.
  if (confirm.DoModal() != platform::IDOK) return false;
  if (!SurvivesStoreTransform(m_password)) {
    platform::ShowMessageCp936(LoadEditorString(IDS_ENCRYPT_FAILED), {}, platform::MB_OK, Parent());
    // Unlike a cancelled confirmation, a failed transform drops the password, so m_password never
    // keeps one that could not be stored and read back.
    m_password.clear();
    return false;
  }
  return true;
}

void CPasswordSetDlg::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  m_edit = AddPasswordEdit(dialog, layout, "&P.密码:", static_cast<int>(kPasswordEditLimit));
}

void CPasswordSetDlg::MembersToWidgets() { m_edit->setText(Q(m_password)); }

void CPasswordSetDlg::WidgetsToMembers() { m_password = A(m_edit->text()); }

// ---- 269 ----

CProtectDocDlg::CProtectDocDlg(QWidget* parent, int type, const std::string& password,
                               const std::string& confirmation)
    : CFormDialog(kId, Ansi("保护文档"), parent), m_type(type), m_password(password), m_confirmation(confirmation) {}

std::string CProtectDocDlg::ExtraButtonText() const { return Ansi("&C.撤消保护"); }

bool CProtectDocDlg::OnButton(int button) {
  // Removal returns before the comparison, so differing entries do not block it.
  if (button == kExtraButton) {
    m_remove = 1;
    return true;
  }
  // Two empty entries are equal and pass.
  if (m_password != m_confirmation) {
    platform::ShowMessageCp936(LoadEditorString(IDS_PASSWORD_MISMATCH), {}, platform::MB_OK | platform::MB_ICONSTOP,
                               Parent());
    return false;
  }
  return true;
}

void CProtectDocDlg::BuildWidgets(QDialog& dialog, QVBoxLayout& layout) {
  m_readOnly = new QRadioButton(QStringLiteral("&O.只读保护"), &dialog);
  m_formFilling = new QRadioButton(QStringLiteral("&F.填表式保护"), &dialog);
  layout.addWidget(m_readOnly);
  layout.addWidget(m_formFilling);
  // Neither edit gets a length limit, unlike the one in the password-setting dialog.
  m_passwordEdit = AddPasswordEdit(dialog, layout, "新密码:", 0);
  m_confirmationEdit = AddPasswordEdit(dialog, layout, "确认密码:", 0);
}

void CProtectDocDlg::MembersToWidgets() {
  // A type other than 1 or 2 leaves both buttons unchecked.
  m_readOnly->setChecked(m_type == 1);
  m_formFilling->setChecked(m_type == 2);
  m_passwordEdit->setText(Q(m_password));
  m_confirmationEdit->setText(Q(m_confirmation));
}

void CProtectDocDlg::WidgetsToMembers() {
  // With neither button checked m_type keeps its value, so a 0 passed in stays 0 until a kind is
  // chosen.
  if (m_readOnly->isChecked()) m_type = 1;
  if (m_formFilling->isChecked()) m_type = 2;
  m_password = A(m_passwordEdit->text());
  m_confirmation = A(m_confirmationEdit->text());
}

// ---- 270 ----

int CProtectPasswordDlg::DoModal() {
  QString typed;
  // Cancelling returns before m_password is assigned, so it keeps its earlier value.
  if (!platform::PromptText(QStringLiteral("请输入密码"), QStringLiteral("密码:"), &typed, true, m_parent)) {
    return platform::IDCANCEL;
  }
  m_password = platform::QStringToCp936(typed);
  return platform::IDOK;
}

}  // namespace pellon
