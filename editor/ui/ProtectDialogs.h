#pragma once
// The dialogs of document protection and of setting passwords:
//   CPasswordSetDlg (370 "密码设置"): sets a password (asked twice) or clears it with "清除密码".
//   (the second entry of a new password, CPasswordConfirmDlg, is in PasswordDialogs.h)
//   CProtectDocDlg (269 "保护文档"): protection type (1 read-only, 2 form filling), new password and its
//     confirmation, "&C.撤消保护" removes the protection.
//   CProtectPasswordDlg (270 "请输入密码"): one password, returned unchecked.
// 270 asks through platform::PromptText (hidden typing); 370 and 269 are CFormDialogs.
// Passwords are code page 936 text compared byte for byte (letter case counts).

#include <string>

#include "editor/ui/FormDialog.h"
#include "editor/ui/PasswordDialogs.h"

class QLineEdit;
class QRadioButton;

namespace pellon {

inline constexpr size_t kPasswordEditLimit = 20;  // characters taken by the password edits

class CPasswordSetDlg : public CFormDialog {
 public:
  static constexpr int kId = 370;
  // An empty caption shows "密码设置".
  CPasswordSetDlg(QWidget* parent, const std::string& caption);

  int m_clear = 0;         // 1 after "清除密码"
  std::string m_password;  // preset by the caller; the new password after OK (never empty unless cleared)

 protected:
  bool OnButton(int button) override;
  std::string ExtraButtonText() const override;
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;
  void MembersToWidgets() override;
  void WidgetsToMembers() override;
  void LimitMembers() override;

 private:
  QLineEdit* m_edit = nullptr;
};

class CProtectDocDlg : public CFormDialog {
 public:
  static constexpr int kId = 269;
  CProtectDocDlg(QWidget* parent, int type, const std::string& password, const std::string& confirmation);

  int m_type = 0;              // 1 "&O.只读保护", 2 "&F.填表式保护"
  std::string m_password;      // control 1019
  std::string m_confirmation;  // control 1018
  int m_remove = 0;            // 1 after "&C.撤消保护"

 protected:
  bool OnButton(int button) override;
  std::string ExtraButtonText() const override;
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;
  void MembersToWidgets() override;
  void WidgetsToMembers() override;

 private:
  QRadioButton* m_readOnly = nullptr;
  QRadioButton* m_formFilling = nullptr;
  QLineEdit* m_passwordEdit = nullptr;
  QLineEdit* m_confirmationEdit = nullptr;
};

class CProtectPasswordDlg {
 public:
  static constexpr int kId = 270;
  explicit CProtectPasswordDlg(QWidget* parent) : m_parent(parent) {}
  // IDOK with the entered text (not checked here) or IDCANCEL.
  int DoModal();
  const std::string& GetPassword() const { return m_password; }

 private:
  QWidget* m_parent;
  std::string m_password;
};

}  // namespace pellon
