/*
 * Adapts the layers below to the ui's dialogs and registers the five services. Each password
 * method runs a modal dialog and copies the answer into the caller's variables only after OK, so
 * cancelling leaves them as they were. Registration runs during static initialisation through a
 * constant whose initialiser calls the installer.
 */
#include "editor/ui/DialogServices.h"

#include "editor/drawing/DrawingSheetService.h"
#include "editor/drawing/SealDesignService.h"
#include "editor/model/PasswordDialogService.h"
#include "editor/model/PropertySheetService.h"
#include "editor/tables/TableSheetService.h"
#include "editor/ui/PasswordDialogs.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

class UiPasswordDialogs : public PasswordDialogService {
 public:
  bool AskPassword(const std::string& caption, const std::string& prompt, const std::string& expected) override {
    CPasswordDlg dialog(nullptr, caption, prompt, expected);
    return dialog.DoModal() == platform::IDOK;
  }

  bool AskSealPassword(const std::string& expected, int mark) override {
    CSealPasswordDlg dialog(nullptr, expected, static_cast<unsigned>(mark));
    return dialog.DoModal() == platform::IDOK;
  }

  bool AskProtectionPassword(std::string& password) override {
    CProtectPasswordDlg ask(nullptr);
    if (ask.DoModal() != platform::IDOK) return false;
    password = ask.GetPassword();
    return true;
  }

  bool AskProtection(int type, const std::string& password, ProtectionChoice& choice) override {
    CProtectDocDlg dialog(nullptr, type, password, password);
    if (dialog.DoModal() != CFormDialog::kOk) return false;
    choice.type = dialog.m_type;
    choice.password = dialog.m_password;
    choice.remove = dialog.m_remove != 0;
    return true;
  }

  bool SetPassword(const std::string& caption, std::string& password, QWidget* parent) override {
    CPasswordSetDlg dialog(parent, caption);
    dialog.m_password = password;
    if (dialog.DoModal() != CFormDialog::kOk) return false;
    // Clearing is reported as true with an empty string, so a caller tells it from cancelling by
    // the return value, not by the text.
    password = dialog.m_clear != 0 ? std::string() : dialog.m_password;
    return true;
  }
};

// The comma expression exists for its side effect. It can run before other globals are ready,
// which is why the password accessor below builds its object on first call.
const bool kInstalledAtStart = (InstallEditorDialogs(), true);

}  // namespace

PasswordDialogService& UiPasswordDialogService() {
  static UiPasswordDialogs dialogs;
  return dialogs;
}

void InstallEditorDialogs() {
  InstalledService<PropertySheetService>::Install(&UiPropertySheetService());
  InstalledService<PasswordDialogService>::Install(&UiPasswordDialogService());
  InstalledService<SealDesignService>::Install(&UiSealDesignService());
  InstalledService<TableSheetService>::Install(&UiTableSheetService());
  InstalledService<DrawingSheetService>::Install(&UiDrawingSheetService());
}

}  // namespace pellon

// Reading the constant ties this symbol to the object file holding the initialiser.
extern "C" bool PellonEditorDialogs() { return pellon::kInstalledAtStart; }
