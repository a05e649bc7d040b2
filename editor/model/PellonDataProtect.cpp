// Protecting the document and setting its open password through the protection and password dialogs.

#include "editor/model/EditorStrings.h"
#include "editor/model/PellonData.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"

namespace pellon {

bool CPellonData::ProtectDocument(CEditView* view) {
  (void)view;
  if (m_protectionType != 0 && !m_protectionPassword.empty()) {
    CProtectPasswordDlg ask(nullptr);
    if (ask.DoModal() != platform::IDOK) return false;
    if (ask.GetPassword() != m_protectionPassword) {
      platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PROTECT_PASSWORD), {},
                                 platform::MB_OK | platform::MB_ICONSTOP);
      return false;
    }
  }
  CProtectDocDlg dialog(nullptr, m_protectionType, m_protectionPassword, m_protectionPassword);
  if (dialog.DoModal() == CFormDialog::kOk) {
    if (dialog.m_remove != 0) {
      m_protectionType = 0;
      m_protectionPassword.clear();
    } else {
      m_protectionType = dialog.m_type;
      m_protectionPassword = dialog.m_password;
    }
    SetModified(1);
  }
  return true;
}

void CPellonData::EditOpenPassword(CEditView* view) {
  (void)view;
  CPasswordSetDlg dialog(nullptr, LoadEditorString(IDS_FILE_PASSWORD));
  dialog.m_password = m_openPassword;
  if (dialog.DoModal() != CFormDialog::kOk) return;
  m_openPassword = dialog.m_clear != 0 ? std::string() : dialog.m_password;
  SetModified(1);
}

}  // namespace pellon
