#pragma once
// Little-endian fields of the stored picture formats (bitmaps and metafiles), read from bytes that may be short:
// a field that does not fit in the bytes reads as 0.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::le {

inline std::uint16_t U16(std::string_view b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
inline std::int16_t S16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
inline std::uint32_t U32(std::string_view b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) return 0;
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}
inline std::int32_t S32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

}  // namespace platform::le
