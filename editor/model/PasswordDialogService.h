#pragma once
// The password and protection dialogs that the document and the seals open. The editor's ui implements them and
// installs the service (InstalledService). Passwords are code page 936 text compared byte for byte. Without an
// installed service every dialog answers as cancelled.

#include <string>

#include "editor/model/InstalledService.h"

class QWidget;

namespace pellon {

// The choice made in the protection dialog "保护文档".
struct ProtectionChoice {
  int type = 0;          // 1 read-only, 2 form filling
  std::string password;  // the new protection password
  bool remove = false;   // "撤消保护"
};

class PasswordDialogService {
 public:
  static constexpr const char* kServiceName = "PasswordDialogService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonEditorDialogs (editor_ui)";

  virtual ~PasswordDialogService() = default;
  // Asks until the expected password is typed (true) or the user cancels (false); caption and prompt in code
  // page 936.
  virtual bool AskPassword(const std::string& /*caption*/, const std::string& /*prompt*/,
                           const std::string& /*expected*/) {
    return false;
  }
  // "印章密码": asks for the design password of a seal, showing its anti-forgery mark; true after the expected
  // password was typed, false when cancelled.
  virtual bool AskSealPassword(const std::string& /*expected*/, int /*mark*/) { return false; }
  // "请输入密码": one password, returned unchecked; false when cancelled.
  virtual bool AskProtectionPassword(std::string& /*password*/) { return false; }
  // "保护文档", showing the current type and password; false when cancelled.
  virtual bool AskProtection(int /*type*/, const std::string& /*password*/, ProtectionChoice& /*choice*/) {
    return false;
  }
  // "密码设置" with a caption: shows `password` and, after OK, sets it to the new password ("" after "清除密码");
  // false when cancelled (the password is left).
  virtual bool SetPassword(const std::string& /*caption*/, std::string& /*password*/, QWidget* /*parent*/) {
    return false;
  }
};

inline PasswordDialogService& PasswordDialogs() { return InstalledService<PasswordDialogService>::Get(); }

}  // namespace pellon
