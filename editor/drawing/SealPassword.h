#pragma once
// The passwords that picture seals and seals carry: how they are kept in the archive, and the dialogs that ask
// for them.
//
// In the archive a password goes through the stored-password transform (obfuscation, not protection). A password
// that the transform does not take (its first character is not a printable single-byte character) is kept as it
// is; such a text starts with a byte of 0x80 or above, which no transformed password does, so the reader can
// tell the two apart.

#include <string>

namespace pellon {

std::string SealPasswordToStored(const std::string& password);
std::string SealPasswordFromStored(const std::string& stored);

// The seal password dialog: asks for the password of a seal showing its anti-forgery mark; true when the exact
// password was typed, false when cancelled.
bool AskSealPassword(const std::string& expected, int mark);
// The usage password dialog ("请输入印章使用密码:"), asked before a protected seal is copied.
bool AskSealUsePassword(const std::string& expected);

}  // namespace pellon
