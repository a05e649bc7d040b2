// Loading the keyword dictionary's index and reading the stored texts of its keywords.

#include "structured/engine/KeywordDictionary.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/Profile.h"
#include "structured/engine/LzssPacker.h"

namespace structured {

namespace {

namespace fs = std::filesystem;

// Assembles a little-endian value from the highest byte down: 10 02 00 00 gives 0x210, or 528. The
// unsigned cast matters because a plain char of 0x80 or more could sign-extend and spoil the upper
// bits.
uint32_t U32(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// A zero-terminated field copied into a smaller buffer, cut to fit.
void CopyField(char* target, size_t targetSize, const char* source, size_t sourceSize) {
  // The source may fill its field with no terminator, so the scan is bounded. One target byte is
  // kept for the zero: the 20-byte initials field keeps at most 15 characters in its 16-byte
  // target.
  const size_t length = strnlen(source, sourceSize);
  const size_t count = std::min(length, targetSize - 1);
  std::memcpy(target, source, count);
  target[count] = '\0';
}

bool ReadFile(const std::string& path, std::string& bytes, std::uintmax_t limit) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
  if (error || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives a short count and fails here. An empty file
  // succeeds with empty bytes.
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

// The dictionary name may only name a file in the DICTS folder.
bool IsBareName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

// The old content goes first, so an early return leaves no records behind. If only the index
// fails, dataPath_ stays set, but lookups still miss because map_ is empty.
void CKeywordDictionary::Load(const std::string& folder) {
  records_.clear();
  map_.clear();
  dataPath_.clear();
  const fs::path base(folder);
  const std::string ini = (base / "DICTS.INI").string();
  if (!fs::exists(ini)) return;
  platform::GetPrivateProfileString("DICTS", "dictc", "", ini, 19);
  const std::string name = platform::GetPrivateProfileString("DICTS", "dict0", "", ini, 19);
  if (!IsBareName(name)) return;
  dataPath_ = (base / "DICTS" / (name + ".dic")).string();
  const std::string index = (base / "DICTS" / (name + ".idx")).string();
  std::string packed;
  if (!ReadFile(index, packed, 64u * 1024 * 1024) || !IsPackedImage(packed, nullptr)) return;
  ReadIndex(CLzssCoder::Decode(std::string_view(packed).substr(kPackedHeaderSize)));
}

void CKeywordDictionary::ReadIndex(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return;
  // Appends to what is already loaded, and drops an incomplete last record. With 188 bytes,
  // records are read at 52 and 120, then 188 + 68 exceeds the size and the loop ends.
  for (size_t at = kHeaderSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    const char* record = bytes.data() + at;
    KEYWORD_INDEX entry;
    CopyField(entry.keyword, sizeof entry.keyword, record, 32);
    CopyField(entry.initials, sizeof entry.initials, record + 48, 20);
    entry.flag = static_cast<uint8_t>(record[32]);
    entry.number = static_cast<uint16_t>(static_cast<unsigned char>(record[34]) |
                                         (static_cast<unsigned char>(record[35]) << 8));
    entry.start = U32(record + 40);
    entry.end = U32(record + 44);
    // The position must be taken before push_back, while size() is still the new record's index. A
    // repeated keyword keeps both records, but the map then points to the later one.
    map_[entry.keyword] = std::to_string(records_.size());
    records_.push_back(entry);
  }
}

int CKeywordDictionary::Find(const std::string& keyword) const {
  const auto it = map_.find(keyword);
  return it == map_.end() ? -1 : ParseInt(it->second);
}

bool CKeywordDictionary::ReadText(const std::string& keyword, std::string& text) const {
  const int index = Find(keyword);
  if (index < 0 || dataPath_.empty()) return false;
  const KEYWORD_INDEX& entry = records_[static_cast<size_t>(index)];
  // The end offset is exclusive. Testing the order first keeps the unsigned subtraction from
  // wrapping. The size cap applies to the stored bytes, before any unpacking.
  if (entry.end <= entry.start || entry.end - entry.start > kMaxTextSize) return false;
  std::ifstream in(dataPath_, std::ios::binary);
  if (!in || !in.seekg(entry.start)) return false;
  text.assign(entry.end - entry.start, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A range reaching past the end of the data file is caught here by the short count. The caller's
  // text has already been overwritten by then, so it means nothing after a false result.
  if (static_cast<size_t>(in.gcount()) != text.size()) return false;
  if (IsPackedImage(text, nullptr)) text = CLzssCoder::Decode(std::string_view(text).substr(kPackedHeaderSize));
  return true;
}

}  // namespace structured
