#pragma once
// The dialogs that ask for the passwords picture seals and seals carry.
//
// The native file keeps these passwords as plain strings, as documents written by earlier versions have them;
// changing that form would make every stored seal refuse its own password.

#include <string>

namespace pellon {

// The seal password dialog: asks for the password of a seal showing its anti-forgery mark; true when the exact
// password was typed, false when cancelled.
bool AskSealPassword(const std::string& expected, int mark);
// The usage password dialog ("请输入印章使用密码:"), asked before a protected seal is copied.
bool AskSealUsePassword(const std::string& expected);

}  // namespace pellon
