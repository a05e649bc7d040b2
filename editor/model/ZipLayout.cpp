#include "editor/model/ZipLayout.h"

#include <algorithm>
#include <cstring>

namespace pellon {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// How far back from the end minizip searches for the end records (the longest comment and a little).
constexpr std::size_t kSearchedTail = 0x10000;
// The flags a plain entry may carry: the deflate level (bits 1 and 2) and UTF-8 names (bit 11).
constexpr std::uint16_t kPlainFlags = 0x0806;
constexpr std::size_t kMaxNameBytes = 1022;

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(bytes, at)) | static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16;
}

// True when a 4-byte signature starts anywhere in [begin, end) (it may run past `end`, not past the bytes).
bool HasSignature(std::string_view bytes, std::size_t begin, std::size_t end, std::uint32_t signature) {
  end = std::min(end, bytes.size() >= 3 ? bytes.size() - 3 : 0);
  const char first = static_cast<char>(signature & 0xFF);
  for (std::size_t at = begin; at < end;) {
    const void* found = std::memchr(bytes.data() + at, first, end - at);
    if (found == nullptr) return false;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (Le32(bytes, at) == signature) return true;
    ++at;
  }
  return false;
}

// The central directory's offset when the end record is plain (see the header); npos otherwise.
std::size_t PlainDirectoryAt(std::string_view zip) {
  if (zip.size() < kEndSize + kCentralSize + kLocalSize) return std::string_view::npos;
  const std::size_t end = zip.size() - kEndSize;
  if (Le32(zip, end) != kEndSignature || HasSignature(zip, end + 1, zip.size(), kEndSignature))
    return std::string_view::npos;
  const std::size_t tail = zip.size() > kSearchedTail ? zip.size() - kSearchedTail : 0;
  if (HasSignature(zip, tail, zip.size(), kZip64LocatorSignature)) return std::string_view::npos;
  const bool oneDisk = Le16(zip, end + 4) == 0 && Le16(zip, end + 6) == 0 && Le16(zip, end + 8) >= 1 &&
                       Le16(zip, end + 8) == Le16(zip, end + 10);
  const std::uint64_t size = Le32(zip, end + 12);
  const std::uint64_t at = Le32(zip, end + 16);
  if (!oneDisk || Le16(zip, end + 20) != 0 || at + size != end) return std::string_view::npos;
  return static_cast<std::size_t>(at);
}

bool PlainFlags(std::uint16_t flags) { return (flags & ~kPlainFlags) == 0; }

// The entry as its central header at `at` gives it, when plain; the local header's offset in *local.
std::optional<ZipEntryLayout> PlainCentralEntry(std::string_view zip, std::size_t at, std::size_t directoryEnd,
                                                std::size_t* local) {
  if (at + kCentralSize > directoryEnd || Le32(zip, at) != kCentralSignature || !PlainFlags(Le16(zip, at + 8)))
    return std::nullopt;
  const std::size_t nameLength = Le16(zip, at + 28);
  const std::size_t extraLength = Le16(zip, at + 30);
  const std::size_t commentLength = Le16(zip, at + 32);
  if (extraLength != 0 || nameLength > kMaxNameBytes ||
      at + kCentralSize + nameLength + commentLength > directoryEnd)
    return std::nullopt;
  ZipEntryLayout entry;
  entry.method = Le16(zip, at + 10);
  entry.crc = Le32(zip, at + 16);
  entry.compressedSize = Le32(zip, at + 20);
  entry.uncompressedSize = Le32(zip, at + 24);
  entry.name = zip.substr(at + kCentralSize, nameLength);
  if (entry.name.find('\0') != std::string_view::npos) return std::nullopt;
  *local = Le32(zip, at + 42);
  return entry;
}

// True when the local header at `at` agrees with the central one; the compressed bytes' offset set in `entry`.
bool AgreeingLocalHeader(std::string_view zip, std::size_t at, ZipEntryLayout& entry) {
  if (at > zip.size() || zip.size() - at < kLocalSize || Le32(zip, at) != kLocalSignature) return false;
  if (!PlainFlags(Le16(zip, at + 6)) || Le16(zip, at + 8) != entry.method) return false;
  if (Le32(zip, at + 14) != entry.crc || Le32(zip, at + 18) != entry.compressedSize ||
      Le32(zip, at + 22) != entry.uncompressedSize || Le16(zip, at + 26) != entry.name.size())
    return false;
  entry.dataAt = std::uint64_t{at} + kLocalSize + Le16(zip, at + 26) + Le16(zip, at + 28);
  return true;
}

}  // namespace

std::optional<ZipEntryLayout> PlainFirstEntry(std::string_view zip) {
  const std::size_t directory = PlainDirectoryAt(zip);
  if (directory == std::string_view::npos) return std::nullopt;
  std::size_t local = 0;
  std::optional<ZipEntryLayout> entry = PlainCentralEntry(zip, directory, zip.size() - kEndSize, &local);
  if (!entry || !AgreeingLocalHeader(zip, local, *entry)) return std::nullopt;
  return entry;
}

}  // namespace pellon
