#pragma once
// Builds archive byte streams by hand for the tests, so that expected bytes come from the stream rules and not
// from the writer under test.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/archive/ArchiveError.h"

namespace archive_test {

class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
  }
  ByteBuilder& U16(std::uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
  ByteBuilder& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
  ByteBuilder& U64(std::uint64_t value) { return U32(value & 0xFFFFFFFF).U32(value >> 32); }
  ByteBuilder& Raw(std::string_view raw) {
    bytes_.append(raw);
    return *this;
  }
  // A string with a one-byte length (below 255 bytes only).
  ByteBuilder& ShortString(std::string_view text) { return U8(static_cast<std::uint8_t>(text.size())).Raw(text); }
  // The tag of a class not seen before, its schema and its name.
  ByteBuilder& NewClass(std::uint16_t schema, std::string_view name) {
    return U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size())).Raw(name);
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

inline std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

// The cause of the ArchiveError that `action` raises, or nothing when it raises none.
template <class Action>
std::optional<platform::ArchiveError::Cause> ErrorCause(Action&& action) {
  try {
    action();
  } catch (const platform::ArchiveError& error) {
    return error.cause();
  }
  return std::nullopt;
}

}  // namespace archive_test
