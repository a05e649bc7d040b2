#include "editor/drawing/SealPassword.h"

#include "editor/drawing/DrawingStrings.h"
#include "editor/model/Ansi.h"
#include "editor/ui/PasswordDialogs.h"
#include "platform/win/MessageBox.h"

namespace pellon {

bool AskSealPassword(const std::string& expected, int mark) {
  const std::string prompt = Ansi("请输入印章密码(防伪码 ") + std::to_string(mark) + "):";
  CPasswordDlg dialog(nullptr, LoadDrawingString(41688), prompt, expected);
  return dialog.DoModal() == platform::IDOK;
}

bool AskSealUsePassword(const std::string& expected) {
  CPasswordDlg dialog(nullptr, LoadDrawingString(41688), Ansi("请输入印章使用密码:"), expected);
  return dialog.DoModal() == platform::IDOK;
}

}  // namespace pellon
