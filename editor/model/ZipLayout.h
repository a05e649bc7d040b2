#pragma once
// The first entry of a zip archive held in memory, found by reading its records directly, for the archives laid
// out the plain way (as ZipBytes and most writers make them). Anything else is left to minizip's reading, which
// UnzipFirstEntry falls back on: what this accepts is exactly what that reading accepts, read alike.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pellon {

struct ZipEntryLayout {
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::string_view name;      // the name in the central directory
  std::uint64_t dataAt = 0;   // where the compressed bytes begin
};

// The first entry when the archive is laid out plainly: the end record is the archive's last 22 bytes (no
// comment), with no second end record and no zip64 locator signature in the part of the archive minizip searches
// for them, one disk, the central directory ending right before the end record (no bytes before the archive), the
// first central header inside the directory with no extra field and a name of fewer than 1023 bytes without NUL,
// neither header marking encryption or a data descriptor (only the flags for the deflate level and UTF-8 names),
// and the local header agreeing with the central one in method, CRC, sizes and name length. nullopt otherwise.
std::optional<ZipEntryLayout> PlainFirstEntry(std::string_view zip);

}  // namespace pellon
