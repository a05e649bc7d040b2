#include "editor/model/StoredPassword.h"

#include "editor/model/CellText.h"

namespace pellon {

namespace {

// The two moduli of the position offset. Our own choice; files written with another pair read back as wrong
// passwords, so they must never change.
constexpr unsigned kFirstModulus = 7;
constexpr unsigned kSecondModulus = 11;

// The offset of the byte at 1-based position i.
unsigned char PositionOffset(size_t i) {
  return static_cast<unsigned char>(i % kFirstModulus + i % kSecondModulus);
}

}  // namespace

bool EncodeStoredPassword(std::string& password) {
  if (password.empty()) return true;
  if (!IsPrintableText(password)) return false;
  for (size_t i = 0; i < password.size(); ++i) {
    password[i] = static_cast<char>(static_cast<unsigned char>(password[i]) - PositionOffset(i + 1));
  }
  return true;
}

bool DecodeStoredPassword(std::string& password) {
  for (size_t i = 0; i < password.size(); ++i) {
    password[i] = static_cast<char>(static_cast<unsigned char>(password[i]) + PositionOffset(i + 1));
  }
  return true;
}

}  // namespace pellon
