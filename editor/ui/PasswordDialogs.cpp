#include "editor/ui/PasswordDialogs.h"

#include "editor/model/Ansi.h"
#include "editor/model/EditorStrings.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// The first `limit` characters of a code page 936 text, never half a double-byte character.
std::string FirstCharacters(const std::string& text, size_t limit) {
  size_t bytes = 0;
  for (size_t characters = 0; bytes < text.size() && characters < limit; ++characters) {
    bytes += static_cast<unsigned char>(text[bytes]) >= 0x80 && bytes + 1 < text.size() ? 2 : 1;
  }
  return text.substr(0, bytes);
}

}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent, std::string caption, std::string prompt, std::string expected)
    : m_parent(parent), m_caption(std::move(caption)), m_prompt(std::move(prompt)), m_expected(std::move(expected)) {}

int CPasswordDlg::DoModal() {
  const QString title = platform::Cp936ToQString(m_caption.empty() ? Ansi("请输入密码") : m_caption);
  const QString label = platform::Cp936ToQString(m_prompt.empty() ? Ansi("密码:") : m_prompt);
  for (;;) {
    QString typed;
    if (!platform::PromptText(title, label, &typed, true, m_parent)) return platform::IDCANCEL;
    m_password = FirstCharacters(platform::QStringToCp936(typed), kMaxLength);
    if (m_password == m_expected) return platform::IDOK;
    platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PASSWORD), {}, platform::MB_OK, m_parent);
  }
}

}  // namespace pellon
