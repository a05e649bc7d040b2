#pragma once
// The password dialogs that the document model opens. They ask through the system's prompt service
// (platform::PromptText, with hidden typing), so a test answers them with a scripted responder.

#include <string>

class QWidget;

namespace pellon {

// Dialog 371: asks until the expected password is typed (a wrong one shows "密码错误!" and asks again) or the
// user cancels. At most 20 characters are taken. Returns IDOK (1) or IDCANCEL (2).
class CPasswordDlg {
 public:
  static constexpr size_t kMaxLength = 20;

  CPasswordDlg(QWidget* parent, std::string caption, std::string prompt, std::string expected);
  int DoModal();
  const std::string& GetPassword() const { return m_password; }

 private:
  QWidget* m_parent;
  std::string m_caption;   // code page 936
  std::string m_prompt;
  std::string m_expected;
  std::string m_password;
};

}  // namespace pellon
