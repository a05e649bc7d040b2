#pragma once
// 128-bit identifiers of classes, interfaces, type libraries and categories.
//
// The text form is the registry's: braces, upper-case hexadecimal, groups of 8-4-4-4-12 digits
// ("{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483}"). Parsing accepts either case and the form without braces.
//
//   inline constexpr platform::Guid CLSID_Editor = platform::MakeGuid("{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483}");

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  constexpr bool operator==(const Guid&) const = default;
  constexpr auto operator<=>(const Guid&) const = default;

  constexpr bool IsNull() const { return *this == Guid{}; }

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  std::string ToString() const;

  // Nothing for text that is not an identifier in one of the two accepted forms.
  static std::optional<Guid> Parse(std::string_view text);
};

using CLSID = Guid;
using IID = Guid;
using CATID = Guid;

namespace guid_detail {

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses the 36-character body "XXXXXXXX-XXXX-…"; false on any other text.
constexpr bool ParseBody(std::string_view body, Guid* out) {
  if (body.size() != 36) return false;
  uint8_t bytes[16] = {};
  size_t byte = 0;
  for (size_t i = 0; i < body.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (body[i] != '-') return false;
      ++i;
      continue;
    }
    const int high = HexValue(body[i]);
    const int low = HexValue(body[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
    i += 2;
  }
  Guid guid;
  guid.data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  guid.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (size_t i = 0; i < 8; ++i) guid.data4[i] = bytes[8 + i];
  *out = guid;
  return true;
}

constexpr bool ParseText(std::string_view text, Guid* out) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  return ParseBody(text, out);
}

}  // namespace guid_detail

// An identifier from its text at compile time; malformed text does not compile (or throws at run time).
constexpr Guid MakeGuid(std::string_view text) {
  Guid guid;
  if (!guid_detail::ParseText(text, &guid)) throw std::invalid_argument("malformed class or interface identifier");
  return guid;
}

}  // namespace platform

template <>
struct std::hash<platform::Guid> {
  size_t operator()(const platform::Guid& guid) const noexcept {
    uint64_t low = 0;
    for (uint8_t byte : guid.data4) low = (low << 8) | byte;
    const uint64_t high = (uint64_t{guid.data1} << 32) | (uint64_t{guid.data2} << 16) | guid.data3;
    return std::hash<uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ull));
  }
};
