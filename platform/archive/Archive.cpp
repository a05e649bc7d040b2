// Archive: construction, raw bytes, strings, counts and files. Object references are in ArchiveReferences.cpp.
#include "platform/archive/Archive.h"

#include <algorithm>

#include "platform/win/AtomicFile.h"
#include "platform/win/FreshPages.h"
#include "platform/win/MemoryReturn.h"

namespace platform {
namespace {

constexpr std::uint8_t kByteLengthLimit = 0xFF;      // one-byte lengths are below this
constexpr std::uint16_t kWordLengthLimit = 0xFFFE;   // 16-bit lengths are below this
constexpr std::uint16_t kWideStringMark = 0xFFFE;    // a 16-bit length of this value marks a wide-character string
constexpr std::uint16_t kWordCountLimit = 0xFFFF;    // 16-bit counts are below this
constexpr std::uint32_t kDoubleWordLimit = 0xFFFFFFFF;

}  // namespace

// A large read makes and frees enough memory on the way (the bytes themselves, the table of read objects, what
// the objects' reading throws away) that the heap's free pages are given back to the system when it ends; the
// allocator keeps them otherwise.
void Archive::ReturnFreedMemory() { platform::ReturnFreedMemory(); }

Archive::Archive(bool storing) : storing_(storing) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() {
  if (storing_ || inSize_ < kLargeReadBytes) return;
  keptAlive_.clear();
  loaded_ = {};
  loadedClasses_ = {};
  // The stretches passed over keep the bytes; their registry gives the memory back when the last one goes.
  const bool bytesStay = stretches_ != nullptr && input_.use_count() > 1;
  input_.reset();
  if (!bytesStay) ReturnFreedMemory();
}

Archive Archive::Storing() { return Archive(true); }

Archive Archive::Storing(std::size_t expectedSize) {
  Archive archive(true);
  archive.bytes_ = StringToOverwrite(expectedSize);
  return archive;
}

Archive Archive::Loading(std::string bytes) {
  return Loading(std::make_shared<const std::string>(std::move(bytes)));
}

Archive Archive::Loading(std::shared_ptr<const std::string> bytes) {
  Archive archive(false);
  archive.input_ = bytes != nullptr ? std::move(bytes) : std::make_shared<const std::string>();
  archive.in_ = archive.input_->data();
  archive.inSize_ = archive.input_->size();
  // Index 0 is the null reference. Objects take at least a few bytes each (a record's text runs about 30): room
  // for most files' entries at once, as growing the table would copy it. Pages not reached stay untouched.
  archive.loaded_.reserve(archive.inSize_ / 16 + 1);
  archive.loaded_.push_back(0);
  return archive;
}

Archive Archive::Loading(const void* data, std::size_t size) {
  return Loading(size == 0 ? std::string() : std::string(static_cast<const char*>(data), size));
}

Archive Archive::LoadingFile(const std::string& path) {
  std::string bytes;
  std::string error;
  if (!ReadFileBytes(path, &bytes, &error)) {
    throw ArchiveError(ArchiveError::Cause::FileError, "archive: " + error);
  }
  return Loading(std::move(bytes));
}

void Archive::Fail(ArchiveError::Cause cause, const std::string& message) {
  Break();
  throw ArchiveError(cause, "archive: " + message + " (at byte " + std::to_string(Position()) + ")");
}

void Archive::Break() {
  broken_ = true;
  if (storing_) TrimToWritten();  // no room: every further write comes to RefuseUse
}

void Archive::RefuseUse() {
  if (broken_) throw ArchiveError(ArchiveError::Cause::Broken, "archive: used after an earlier error");
  Fail(ArchiveError::Cause::WrongDirection, storing_ ? "reading from a storing archive" : "writing to a loading archive");
}

void Archive::RefuseRead(std::size_t wanted) {
  CheckUsable(false);
  Fail(ArchiveError::Cause::EndOfData,
       "needs " + std::to_string(wanted) + " bytes, " + std::to_string(BytesLeft()) + " left");
}

void Archive::MakeRoom(std::size_t size) {
  CheckUsable(true);
  const std::size_t needed = written_ + size;
  if (needed < written_) Fail(ArchiveError::Cause::TooLarge, "archive larger than memory");
  // The capacity the buffer has already, else at least twice it: growing copies what was written.
  constexpr std::size_t kSmallest = 4096;
  const std::size_t capacity = bytes_.capacity();
  bytes_.resize(needed <= capacity ? capacity : std::max({needed, 2 * capacity, kSmallest}));
}

void Archive::WriteAny(const void* data, std::size_t size) {
  CheckUsable(true);
  if (size == 0) return;
  if (!HasRoom(size)) MakeRoom(size);
  std::memcpy(bytes_.data() + written_, data, size);
  written_ += size;
}

void Archive::Read(void* data, std::size_t size) {
  CheckUsable(false);
  if (size > BytesLeft()) RefuseRead(size);
  if (size > 0) std::memcpy(data, in_ + position_, size);
  position_ += size;
}

std::string Archive::ReadBytes(std::size_t size) {
  CheckUsable(false);
  if (size > BytesLeft()) RefuseRead(size);
  std::string result(in_ + position_, size);
  position_ += size;
  return result;
}

void Archive::WriteAnyString(std::string_view text) {
  CheckUsable(true);
  const std::size_t length = text.size();
  if (length < kByteLengthLimit) {
    Put(static_cast<std::uint8_t>(length));
  } else if (length < kWordLengthLimit) {
    Put(kByteLengthLimit);
    Put(static_cast<std::uint16_t>(length));
  } else if (length < kDoubleWordLimit) {
    Put(kByteLengthLimit);
    Put(std::uint16_t{0xFFFF});
    Put(static_cast<std::uint32_t>(length));
  } else {
    Fail(ArchiveError::Cause::TooLarge, "string of " + std::to_string(length) + " bytes");
  }
  Write(text.data(), length);
}

std::string Archive::ReadString() {
  CheckUsable(false);
  std::size_t length = Get<std::uint8_t>();
  if (length == kByteLengthLimit) {
    const std::uint16_t word = Get<std::uint16_t>();
    if (word == kWideStringMark) Fail(ArchiveError::Cause::BadLength, "wide-character string");
    length = word;
    if (word == 0xFFFF) {
      const std::uint32_t doubleWord = Get<std::uint32_t>();
      if (doubleWord == kDoubleWordLimit) Fail(ArchiveError::Cause::BadLength, "64-bit string length");
      length = doubleWord;
    }
  }
  if (length > BytesLeft()) {
    Fail(ArchiveError::Cause::BadLength,
         "string of " + std::to_string(length) + " bytes, " + std::to_string(BytesLeft()) + " left");
  }
  return ReadBytes(length);
}

void Archive::WriteAnyCount(std::size_t count) {
  CheckUsable(true);
  if (count < kWordCountLimit) {
    Put(static_cast<std::uint16_t>(count));
  } else if (count < kDoubleWordLimit) {
    Put(kWordCountLimit);
    Put(static_cast<std::uint32_t>(count));
  } else {
    Fail(ArchiveError::Cause::TooLarge, "count of " + std::to_string(count));
  }
}

std::size_t Archive::ReadAnyCount(std::size_t minElementSize) {
  CheckUsable(false);
  std::size_t count = Get<std::uint16_t>();
  if (count == kWordCountLimit) count = Get<std::uint32_t>();
  if (minElementSize == 0) minElementSize = 1;
  if (count > BytesLeft() / minElementSize) {
    Fail(ArchiveError::Cause::BadLength, "count of " + std::to_string(count) + " with " +
                                             std::to_string(BytesLeft()) + " bytes left");
  }
  return count;
}

const std::string& Archive::Bytes() const {
  if (broken_) throw ArchiveError(ArchiveError::Cause::Broken, "archive: no bytes after an error");
  if (storing_) TrimToWritten();
  return bytes_;
}

std::string Archive::TakeBytes() {
  if (broken_) throw ArchiveError(ArchiveError::Cause::Broken, "archive: no bytes after an error");
  if (storing_) TrimToWritten();
  std::string result = std::move(bytes_);
  bytes_.clear();
  written_ = 0;
  return result;
}

void Archive::SaveToFile(const std::string& path) const {
  if (broken_) throw ArchiveError(ArchiveError::Cause::Broken, "archive: nothing saved after an error");
  if (!storing_) throw ArchiveError(ArchiveError::Cause::WrongDirection, "archive: saving a loading archive");
  std::string error;
  if (!SaveFileAtomically(path, std::string_view(bytes_.data(), written_), &error)) throw ArchiveError(ArchiveError::Cause::FileError, "archive: " + error);
}

}  // namespace platform
