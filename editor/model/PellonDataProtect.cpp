// Protecting the document and setting its open password through the protection and password dialogs.

#include "editor/model/EditorStrings.h"
#include "editor/model/PasswordDialogService.h"
#include "editor/model/PellonData.h"
#include "platform/win/MessageBox.h"

namespace pellon {

bool CPellonData::ProtectDocument(CEditView* view) {
  (void)view;
  // A protection type stored with an empty password asks nothing and goes straight to the
  // protection dialog.
  if (m_protectionType != 0 && !m_protectionPassword.empty()) {
    std::string typed;
    if (!PasswordDialogs().AskProtectionPassword(typed)) return false;
    if (typed != m_protectionPassword) {
      platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PROTECT_PASSWORD), {},
                                 platform::MB_OK | platform::MB_ICONSTOP);
      return false;
    }
  }
  ProtectionChoice choice;
  // Cancelling this dialog changes nothing yet still ends in true, because the result reports only
  // the password check.
  if (PasswordDialogs().AskProtection(m_protectionType, m_protectionPassword, choice)) {
    if (choice.remove) {
      // Type and password are cleared together, so the next call skips the password question.
      m_protectionType = 0;
      m_protectionPassword.clear();
    } else {
      m_protectionType = choice.type;
      m_protectionPassword = choice.password;
    }
    SetModified(1);
  }
  return true;
}

void CPellonData::EditOpenPassword(CEditView* view) {
  (void)view;
  // The dialog edits a copy, so cancelling leaves the stored open password and the modified flag
  // untouched.
  std::string password = m_openPassword;
  if (!PasswordDialogs().SetPassword(LoadEditorString(IDS_FILE_PASSWORD), password, nullptr)) return;
  m_openPassword = password;
  SetModified(1);
}

}  // namespace pellon
