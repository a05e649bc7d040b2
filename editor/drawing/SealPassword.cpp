/*
 * Forwards both seal password questions to the password dialog service, passing the expected
 * password along and returning its answer unchanged.
 */
#include "editor/drawing/SealPassword.h"

#include "editor/drawing/DrawingStrings.h"
#include "editor/model/Ansi.h"
#include "editor/model/PasswordDialogService.h"

namespace pellon {

bool AskSealPassword(const std::string& expected, int mark) {
  return PasswordDialogs().AskSealPassword(expected, mark);
}

bool AskSealUsePassword(const std::string& expected) {
  return PasswordDialogs().AskPassword(LoadDrawingString(41688), Ansi("请输入印章使用密码:"), expected);
}

}  // namespace pellon
