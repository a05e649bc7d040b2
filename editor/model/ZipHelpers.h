#pragma once
// One-entry zip archives, in memory and on disk. The entry is deflated and checked through libdeflate
// (Deflate.h); the archives ZipBytes makes are laid out by hand, as minizip lays them out; archives are read by
// hand when plainly laid out (ZipLayout.h) and through minizip otherwise.
//
// Reading an archive bounds what it may produce: the first entry's uncompressed size may not pass a cap (a
// process-wide setting, 256 MB unless changed), the bytes are checked against the entry's CRC, and a damaged
// or crafted archive is refused with a status, never with a crash or an unbounded allocation.

#include <cstdint>
#include <string>
#include <string_view>

namespace pellon {

inline constexpr std::uint64_t kDefaultMaxUnzipSize = std::uint64_t{256} * 1024 * 1024;

// The cap on the uncompressed size of an entry that UnzipFile and UnzipFirstEntry accept.
std::uint64_t GetMaxUnzipSize();
void SetMaxUnzipSize(std::uint64_t bytes);

enum class UnzipStatus {
  kOk,
  kNotAZip,   // no zip directory could be read
  kNoEntry,   // the archive holds no entry
  kTooLarge,  // the entry's uncompressed size passes the cap
  kDamaged,   // the entry cannot be inflated, is shorter than it says, or fails its CRC
};

// A new zip archive holding `bytes` as its only entry, named entryName, compressed with deflate. The entry's
// date is fixed (1 January 1980), so the same bytes always give the same archive. False when the archive cannot
// be made.
bool ZipBytes(std::string_view entryName, std::string_view bytes, std::string& zip);

// The bytes (and the name) of the first entry of a zip archive held in memory, whatever its name.
UnzipStatus UnzipFirstEntry(std::string_view zip, std::string& bytes, std::string* entryName = nullptr,
                            std::uint64_t maxSize = GetMaxUnzipSize());
// The same, with minizip reading the archive's records: what UnzipFirstEntry answers for every archive (it reads
// plainly laid out ones itself, ZipLayout.h, and leaves the others to this).
UnzipStatus UnzipFirstEntryThroughMinizip(std::string_view zip, std::string& bytes, std::string* entryName = nullptr,
                                          std::uint64_t maxSize = GetMaxUnzipSize());

// Makes a new zip archive at zipPath holding the source file as its only entry, named by the source's last path
// component. The old zipPath is removed first. False when either path is empty, the source cannot be read, the
// two paths name the same file (the source is never overwritten), or the archive cannot be written; the archive
// is written through a temporary file and a rename.
bool ZipFile(const std::string& zipPath, const std::string& sourcePath);

// Writes the first entry of the zip archive at zipPath to targetPath (removed first), whatever the entry's name.
// False when the archive cannot be read or is refused (see UnzipStatus); the target is written through a
// temporary file and a rename, so a refused archive leaves no half-written target.
bool UnzipFile(const std::string& zipPath, const std::string& targetPath);

}  // namespace pellon
