#include "editor/ui/PasswordDialogs.h"

#include "editor/model/Ansi.h"
#include "editor/model/EditorStrings.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

CPasswordDlg::CPasswordDlg(QWidget* parent, std::string caption, std::string prompt, std::string expected)
    : m_parent(parent), m_caption(std::move(caption)), m_prompt(std::move(prompt)), m_expected(std::move(expected)) {}

int CPasswordDlg::DoModal() {
  const QString title = platform::Cp936ToQString(m_caption.empty() ? Ansi("请输入密码") : m_caption);
  const QString label = platform::Cp936ToQString(m_prompt.empty() ? Ansi("密码:") : m_prompt);
  for (;;) {
    QString typed;
    if (!platform::PromptText(title, label, &typed, true, m_parent)) return platform::IDCANCEL;
    m_password = FirstCp936Characters(platform::QStringToCp936(typed), kMaxLength);
    if (m_password == m_expected) return platform::IDOK;
    platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PASSWORD), {}, platform::MB_OK, m_parent);
  }
}

}  // namespace pellon
