#pragma once
// The transform through which the document's open password and the work-form passwords are kept in the native
// file.
//
// This is obfuscation, not protection: anyone with this source can undo it. It only keeps a password from
// showing as plain text in a hex view, as the stored format expects.

#include <string>

namespace pellon {

// An empty password stays empty (true). A password that does not start with a printable single-byte character
// is left unchanged and the result is false; the caller then stores an empty password.
bool EncodeStoredPassword(std::string& password);
// The inverse of EncodeStoredPassword; always true.
bool DecodeStoredPassword(std::string& password);

}  // namespace pellon
