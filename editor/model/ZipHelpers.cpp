#include "editor/model/ZipHelpers.h"

#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "editor/model/Deflate.h"
#include "editor/model/ZipLayout.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FreshPages.h"

namespace pellon {

namespace {

std::atomic<std::uint64_t> g_maxUnzipSize{kDefaultMaxUnzipSize};

// The fixed parts of a zip archive's records (before their names).
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kEndRecordBytes = 22;

// Source files larger than this are not zipped (the archive is built in memory).
constexpr std::size_t kMaxZipSource = std::size_t{1} << 30;

// ---- a minizip stream over memory ----

// minizip reads an archive held in memory through these (it writes none: ZipBytes lays its archives out itself).
struct MemoryStream {
  const char* input = nullptr;  // the archive's bytes
  std::uint64_t size = 0;       // their number
  std::uint64_t position = 0;
  bool failed = false;
};

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  if (memory->position >= memory->size) return 0;
  const std::uint64_t count = std::min<std::uint64_t>(size, memory->size - memory->position);
  std::memcpy(buffer, memory->input + memory->position, static_cast<std::size_t>(count));
  memory->position += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf stream, const void*, uLong) {
  static_cast<MemoryStream*>(stream)->failed = true;
  return 0;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = memory->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = memory->size; break;
    default: return -1;
  }
  if (offset > std::numeric_limits<std::uint64_t>::max() - base) return -1;
  const std::uint64_t target = base + offset;
  if (target > memory->size) return -1;
  memory->position = target;
  return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorMemory(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def MemoryFunctions(MemoryStream* stream) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenMemory;
  functions.zread_file = ReadMemory;
  functions.zwrite_file = WriteMemory;
  functions.ztell64_file = TellMemory;
  functions.zseek64_file = SeekMemory;
  functions.zclose_file = CloseMemory;
  functions.zerror_file = ErrorMemory;
  functions.opaque = stream;
  return functions;
}

std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The entry's bytes read the general way, through minizip's reading (stored entries, empty ones, and methods this
// reader does not inflate itself).
bool ReadEntryThroughMinizip(unzFile archive, const unz_file_info64& info, std::string& bytes) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  std::string out;
  out.reserve(static_cast<std::size_t>(info.uncompressed_size));
  char buffer[65536];
  bool ok = true;
  while (true) {
    const int got = unzReadCurrentFile(archive, buffer, sizeof buffer);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (out.size() + static_cast<std::size_t>(got) > info.uncompressed_size) {
      ok = false;  // more than the entry says it holds
      break;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  // Closing checks the CRC once the whole entry was read.
  const int closed = unzCloseCurrentFile(archive);
  if (!ok || closed != UNZ_OK || out.size() != info.uncompressed_size) return false;
  bytes = std::move(out);
  return true;
}

// The common case in one call: all the entry's compressed bytes lie inside the archive and hold a stream that
// fills the entry's size exactly. False for anything else, which minizip's own reading then decides.
bool InflateAtOnce(std::string_view zip, std::uint64_t at, std::uint64_t compressedSize, std::string& out) {
  if (at > zip.size() || compressedSize > zip.size() - at) return false;
  return InflateRawExactly(zip.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(compressedSize)), out);
}

// Inflates a deflated entry straight from the archive's bytes into the result, and checks its CRC: no copy of
// the compressed bytes, no intermediate buffer.
bool InflateEntry(unzFile archive, std::string_view zip, const unz_file_info64& info, std::string& bytes) {
  // Opening raw checks the local header and finds where the compressed bytes start; minizip inflates nothing.
  if (unzOpenCurrentFile2(archive, nullptr, nullptr, 1) != UNZ_OK) return false;
  const std::uint64_t at = unzGetCurrentFileZStreamPos64(archive);
  if (unzCloseCurrentFile(archive) != UNZ_OK) return false;
  std::string out = platform::StringToOverwrite(static_cast<std::size_t>(info.uncompressed_size));
  if (!InflateAtOnce(zip, at, info.compressed_size, out)) return ReadEntryThroughMinizip(archive, info, bytes);
  if (Crc32(0, out) != info.crc) return false;
  bytes = std::move(out);
  return true;
}

}  // namespace

std::uint64_t GetMaxUnzipSize() { return g_maxUnzipSize.load(); }
void SetMaxUnzipSize(std::uint64_t bytes) { g_maxUnzipSize.store(bytes); }

bool ZipBytes(std::string_view entryName, std::string_view bytes, std::string& zip) {
  constexpr std::size_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  if (entryName.empty() || entryName.size() > 0xFFFF || bytes.size() > kMax32 - 1) return false;
  // The archive is laid out as minizip lays out a one-entry archive (no extra fields, no comments, no data
  // descriptor, version 2.0, level flags 0 for the default level), in one buffer: the local header, the deflated
  // bytes written in place, the central header and the end record.
  const std::size_t name = entryName.size();
  const std::size_t dataAt = kLocalHeaderBytes + name;
  const std::size_t bound = DeflateBound(bytes.size());
  std::string out = platform::StringToOverwrite(dataAt + bound + kCentralHeaderBytes + name + kEndRecordBytes);
  const std::size_t deflated = DeflateRawInto(bytes, out.data() + dataAt, bound);
  if (deflated == 0 || deflated > kMax32) return false;
  const std::uint32_t crc = Crc32(0, bytes);
  const auto size32 = static_cast<std::uint32_t>(bytes.size());
  const auto deflated32 = static_cast<std::uint32_t>(deflated);
  const std::uint16_t name16 = static_cast<std::uint16_t>(name);
  const std::uint32_t dosDateTime = std::uint32_t{(1 + 32 * 1 + 512 * 0)} << 16;  // 1 January 1980, 00:00
  char* at = out.data();
  const auto put16 = [&at](std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
    at += 2;
  };
  const auto put32 = [&](std::uint32_t value) {
    put16(static_cast<std::uint16_t>(value & 0xFFFF));
    put16(static_cast<std::uint16_t>(value >> 16));
  };
  const auto putName = [&] {
    std::memcpy(at, entryName.data(), name);
    at += name;
  };
  // What the local and the central header both hold, from the version needed to extract to the extra field.
  const auto putEntry = [&] {
    put16(20);  // version needed to extract
    put16(0);   // flags
    put16(8);   // deflated
    put32(dosDateTime);
    put32(crc);
    put32(deflated32);
    put32(size32);
    put16(name16);
    put16(0);  // extra field
  };
  // The local header.
  put32(0x04034b50);
  putEntry();
  putName();
  at += deflated;
  // The central directory's one header.
  const std::size_t centralAt = static_cast<std::size_t>(at - out.data());
  put32(0x02014b50);
  put16(0);  // version made by
  putEntry();
  put16(0);  // comment
  put16(0);  // disk number
  put16(0);  // internal attributes
  put32(0);  // external attributes
  put32(0);  // offset of the local header
  putName();
  // The end record.
  const std::size_t endAt = static_cast<std::size_t>(at - out.data());
  if (centralAt > kMax32) return false;
  put32(0x06054b50);
  put16(0);  // this disk
  put16(0);  // the disk of the central directory
  put16(1);  // entries on this disk
  put16(1);  // entries
  put32(static_cast<std::uint32_t>(endAt - centralAt));
  put32(static_cast<std::uint32_t>(centralAt));
  put16(0);  // comment
  out.resize(static_cast<std::size_t>(at - out.data()));
  zip = std::move(out);
  return true;
}

UnzipStatus UnzipFirstEntry(std::string_view zip, std::string& bytes, std::string* entryName,
                            std::uint64_t maxSize) {
  // A plainly laid out archive is read without minizip: its records are where they always are, and what minizip
  // would do with them is known. Its deflated entry is inflated in one call and checked against its CRC; one that
  // does not inflate so, and any other archive, is read through minizip.
  const std::optional<ZipEntryLayout> entry = PlainFirstEntry(zip);
  if (entry && entry->method == Z_DEFLATED && entry->uncompressedSize > 0) {
    if (entry->uncompressedSize > maxSize) return UnzipStatus::kTooLarge;
    std::string out = platform::StringToOverwrite(entry->uncompressedSize);
    if (InflateAtOnce(zip, entry->dataAt, entry->compressedSize, out)) {
      if (Crc32(0, out) != entry->crc) return UnzipStatus::kDamaged;
      bytes = std::move(out);
      if (entryName) *entryName = entry->name;
      return UnzipStatus::kOk;
    }
  }
  return UnzipFirstEntryThroughMinizip(zip, bytes, entryName, maxSize);
}

UnzipStatus UnzipFirstEntryThroughMinizip(std::string_view zip, std::string& bytes, std::string* entryName,
                                          std::uint64_t maxSize) {
  MemoryStream stream;
  stream.input = zip.data();
  stream.size = zip.size();
  zlib_filefunc64_def functions = MemoryFunctions(&stream);
  unzFile archive = unzOpen2_64("memory", &functions);
  if (!archive) return UnzipStatus::kNotAZip;
  struct Closer {
    unzFile archive;
    ~Closer() { unzClose(archive); }
  } closer{archive};

  if (unzGoToFirstFile(archive) != UNZ_OK) return UnzipStatus::kNoEntry;
  unz_file_info64 info{};
  char name[1024] = {};
  if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return UnzipStatus::kDamaged;
  }
  if (info.uncompressed_size > maxSize) return UnzipStatus::kTooLarge;
  const bool read = info.compression_method == Z_DEFLATED && info.uncompressed_size > 0
                        ? InflateEntry(archive, zip, info, bytes)
                        : ReadEntryThroughMinizip(archive, info, bytes);
  if (!read) return UnzipStatus::kDamaged;
  if (entryName) *entryName = name;
  return UnzipStatus::kOk;
}

bool ZipFile(const std::string& zipPath, const std::string& sourcePath) {
  if (zipPath.empty() || sourcePath.empty() || SameFile(zipPath, sourcePath)) return false;
  ::unlink(zipPath.c_str());
  std::string source;
  if (!platform::ReadFileBytes(sourcePath, &source, nullptr, kMaxZipSource)) return false;
  std::string zip;
  if (!ZipBytes(LastComponent(sourcePath), source, zip)) return false;
  return platform::SaveFileAtomically(zipPath, zip);
}

bool UnzipFile(const std::string& zipPath, const std::string& targetPath) {
  if (zipPath.empty() || targetPath.empty() || SameFile(zipPath, targetPath)) return false;
  ::unlink(targetPath.c_str());
  std::string zip;
  const std::uint64_t cap = GetMaxUnzipSize();
  // The archive file itself is bounded by the same cap, with room for its headers.
  if (!platform::ReadFileBytes(zipPath, &zip, nullptr, static_cast<std::size_t>(cap) + 65536)) return false;
  std::string bytes;
  if (UnzipFirstEntry(zip, bytes, nullptr, cap) != UnzipStatus::kOk) return false;
  return platform::SaveFileAtomically(targetPath, bytes);
}

}  // namespace pellon
