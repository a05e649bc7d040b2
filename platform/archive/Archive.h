#pragma once
// The persistent-object stream of the native document files: little-endian numbers, length-prefixed byte
// strings, element counts and object references that write each class's name and schema once and each object
// once, so that shared objects and cycles come back as they were.
//
// Saving: write into memory, then save the bytes atomically (a failed save leaves the old file):
//
//   platform::Archive ar = platform::Archive::Storing();
//   document.Serialize(ar, password);
//   ar.SaveToFile(path);                      // or ar.Bytes() / ar.TakeBytes() for the clipboard
//
// Loading: from a byte buffer or a whole file read into memory:
//
//   platform::Archive ar = platform::Archive::LoadingFile(path);
//   document.Serialize(ar, password);         // ArchiveError on damaged input
//
// Stream form (all numbers little-endian):
// - integers of 8, 16, 32 and 64 bits as they are; float and double as their IEEE bits;
// - a string: its length in one byte when below 255; else 0xFF and a 16-bit length when below 0xFFFE; else
//   0xFF, 0xFFFF and a 32-bit length; then the bytes (code page 936 text, kept as they are, no terminator);
// - a count: 16 bits when below 0xFFFF, else 0xFFFF and 32 bits;
// - an object reference: a 16-bit tag. 0x0000 is a null pointer. 0xFFFF introduces a class not seen before in
//   this archive: its 16-bit schema, the 16-bit length of its name and the ASCII name follow, then the object's
//   own data. 0x8000 | n is an object of the class with index n, followed by its data. A plain n (below 0x7FFF)
//   is the object with index n again. An index of 0x7FFF or more is written as the tag 0x7FFF and a 32-bit
//   value, with bit 31 set for a class. Classes and objects share one running index that starts at 1; a class
//   takes its index when first written, an object before its own data, so objects may refer to those that
//   contain them.
//
// Reading is bounded by the bytes present: every length and count is checked against the bytes left before
// anything is allocated, object nesting is limited (MaxDepth), and every fault raises ArchiveError. After an
// ArchiveError the archive is broken: every further call raises ArchiveError (Cause::Broken), so an error caught
// half-way cannot lead to reading through deleted objects. A broken storing archive saves nothing.
//
// Ownership when reading: an object that a read call creates belongs to the caller of that call. A reference to
// an object read earlier returns the same pointer again and transfers nothing. When an object's Serialize throws,
// the archive deletes that object (and only that one: whatever it had already read it owns or has dropped) and
// passes the error on. For pointers with a fixed role there are strict variants, so that a damaged stream can
// neither make two owners of one object nor hand an object to a pointer that never deletes it:
// - ReadOwnedObject / ReadOwnedObjectArray (owning pointers): only null or a new object;
// - ReadReferencedObject (non-owning pointers such as a parent): only null or an object read earlier.
//
// Schema: while an object's Serialize runs on a loading archive, GetObjectSchema() gives the schema that the file
// stored for the object's class (asking twice gives the same value); outside any object it gives kNoSchema.
// Writing always writes each class's current schema.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/archive/AddressIndexMap.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/ArchiveTags.h"
#include "platform/archive/RecentLookups.h"
#include "platform/archive/RuntimeClass.h"

namespace platform {

class ArchiveStretch;
class StretchRegistry;
class StretchScan;

class Archive {
 public:
  static constexpr std::uint32_t kNoSchema = 0xFFFFFFFF;
  static constexpr int kDefaultMaxDepth = 1000;

  // A storing archive that writes into its own byte buffer.
  static Archive Storing();
  // The same with room for about `expectedSize` bytes made at once (its pages fetched in one request), for a
  // caller that knows roughly how much it writes (the size of the last save of the same document): the buffer
  // then need not grow and be copied while writing goes on. Writing more than that grows it as usual.
  static Archive Storing(std::size_t expectedSize);
  // A loading archive over these bytes (kept inside the archive).
  static Archive Loading(std::string bytes);
  static Archive Loading(std::shared_ptr<const std::string> bytes);
  static Archive Loading(const void* data, std::size_t size);
  // A loading archive that reads a stretch its reader passed over (see StretchScan), knowing the classes and
  // giving the object indexes that the whole stream had at the stretch's beginning.
  static Archive LoadingStretch(const ArchiveStretch& stretch);
  // A loading archive over the whole contents of a file; ArchiveError (FileError) when it cannot be read.
  static Archive LoadingFile(const std::string& path);

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive();

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  // --- Numbers: use the fixed-width types (std::int32_t, std::uint16_t ...); `long` is 64 bits here. ---
  Archive& operator<<(char value) { Put(value); return *this; }
  Archive& operator<<(std::int8_t value) { Put(value); return *this; }
  Archive& operator<<(std::uint8_t value) { Put(value); return *this; }
  Archive& operator<<(std::int16_t value) { Put(value); return *this; }
  Archive& operator<<(std::uint16_t value) { Put(value); return *this; }
  Archive& operator<<(std::int32_t value) { Put(value); return *this; }
  Archive& operator<<(std::uint32_t value) { Put(value); return *this; }
  Archive& operator<<(std::int64_t value) { Put(value); return *this; }
  Archive& operator<<(std::uint64_t value) { Put(value); return *this; }
  Archive& operator<<(float value) { Put(std::bit_cast<std::uint32_t>(value)); return *this; }
  Archive& operator<<(double value) { Put(std::bit_cast<std::uint64_t>(value)); return *this; }

  Archive& operator>>(char& value) { value = Get<char>(); return *this; }
  Archive& operator>>(std::int8_t& value) { value = Get<std::int8_t>(); return *this; }
  Archive& operator>>(std::uint8_t& value) { value = Get<std::uint8_t>(); return *this; }
  Archive& operator>>(std::int16_t& value) { value = Get<std::int16_t>(); return *this; }
  Archive& operator>>(std::uint16_t& value) { value = Get<std::uint16_t>(); return *this; }
  Archive& operator>>(std::int32_t& value) { value = Get<std::int32_t>(); return *this; }
  Archive& operator>>(std::uint32_t& value) { value = Get<std::uint32_t>(); return *this; }
  Archive& operator>>(std::int64_t& value) { value = Get<std::int64_t>(); return *this; }
  Archive& operator>>(std::uint64_t& value) { value = Get<std::uint64_t>(); return *this; }
  Archive& operator>>(float& value) { value = std::bit_cast<float>(Get<std::uint32_t>()); return *this; }
  Archive& operator>>(double& value) { value = std::bit_cast<double>(Get<std::uint64_t>()); return *this; }

  // Numbers one after another, the same bytes as writing each with <<, with one check for room.
  template <class... T>
    requires(std::is_integral_v<T> && ...)
  void WriteNumbers(T... values) {
    static_assert(((!std::is_same_v<T, bool> && !std::is_same_v<T, long long> &&
                    !std::is_same_v<T, unsigned long long> && !std::is_same_v<T, wchar_t>) && ...),
                  "types whose width in the stream would be a guess");
    constexpr std::size_t kSize = (sizeof(T) + ...);
    if (!HasRoom(kSize)) MakeRoom(kSize);
    char* at = bytes_.data() + written_;
    ((PutAt(at, values), at += sizeof(T)), ...);
    written_ += kSize;
  }

  // Types whose width in the stream would be a guess are refused at compile time.
  Archive& operator<<(bool) = delete;
  Archive& operator>>(bool&) = delete;
  Archive& operator<<(long long) = delete;
  Archive& operator<<(unsigned long long) = delete;
  Archive& operator>>(long long&) = delete;
  Archive& operator>>(unsigned long long&) = delete;
  Archive& operator<<(wchar_t) = delete;
  Archive& operator>>(wchar_t&) = delete;
  Archive& operator<<(long double) = delete;
  Archive& operator>>(long double&) = delete;

  // --- Raw bytes ---
  void Write(const void* data, std::size_t size) {
    if (size > 0 && HasRoom(size)) {
      std::memcpy(bytes_.data() + written_, data, size);
      written_ += size;
      return;
    }
    WriteAny(data, size);
  }
  // Reads exactly `size` bytes; ArchiveError (EndOfData) when fewer are left.
  void Read(void* data, std::size_t size);
  // Reads exactly `size` bytes (checked against the bytes left before allocating).
  std::string ReadBytes(std::size_t size);
  // Loading: the bytes not yet read. Storing: 0.
  std::size_t BytesLeft() const { return storing_ ? 0 : inSize_ - position_; }
  // Loading: the bytes read so far. Storing: the bytes written so far.
  std::size_t Position() const { return storing_ ? written_ : position_; }

  // --- Strings (bytes as they are, with the 1-, 3- or 7-byte length prefix) ---
  // A string below 255 bytes (the common case) is written without a call when there is room.
  void WriteString(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 0xFF && HasRoom(1 + length)) {
      char* at = bytes_.data() + written_;
      *at = static_cast<char>(length);
      std::memcpy(at + 1, text.data(), length);
      written_ += 1 + length;
      return;
    }
    WriteAnyString(text);
  }
  std::string ReadString();
  // The same into `text`, reusing its buffer (a short string, the common case, is read without a call).
  void ReadString(std::string& text) {
    if (!storing_ && !broken_ && position_ < inSize_) {
      const std::size_t length = static_cast<unsigned char>(in_[position_]);
      if (length < 0xFF && length < inSize_ - position_) {
        text.assign(in_ + position_ + 1, length);
        position_ += 1 + length;
        return;
      }
    }
    text = ReadString();
  }
  Archive& operator<<(std::string_view text) { WriteString(text); return *this; }
  Archive& operator<<(const std::string& text) { WriteString(text); return *this; }
  Archive& operator<<(const char* text) { WriteString(text); return *this; }
  Archive& operator>>(std::string& text) { ReadString(text); return *this; }

  // --- Element counts of arrays and lists ---
  void WriteCount(std::size_t count) {
    if (count < 0xFFFF) {
      Put(static_cast<std::uint16_t>(count));
      return;
    }
    WriteAnyCount(count);
  }
  // Reads a count; ArchiveError (BadLength) when count * minElementSize exceeds the bytes left. A 16-bit count
  // that fits is read without a call.
  std::size_t ReadCount(std::size_t minElementSize = 1) {
    if (!storing_ && !broken_ && inSize_ - position_ >= sizeof(std::uint16_t) && minElementSize - 1 < 0xFFFF) {
      std::uint16_t count;
      std::memcpy(&count, in_ + position_, sizeof count);
      if constexpr (std::endian::native == std::endian::big) count = ByteSwap(count);
      const std::size_t left = inSize_ - position_ - sizeof count;
      if (count != 0xFFFF && std::size_t{count} * minElementSize <= left) {
        position_ += sizeof count;
        return count;
      }
    }
    return ReadAnyCount(minElementSize);
  }

  // --- Object references ---
  // Writes null, a reference to an object already written, or the object (class on first use, then its
  // Serialize). The object is not changed by the archive; its Serialize is called on a non-const pointer.
  void WriteObject(const ArchiveObject* object);
  Archive& operator<<(const ArchiveObject* object) { WriteObject(object); return *this; }
  // Writes an object that is never written again, such as a temporary made only to be written (it may live on
  // the stack): its class and data as WriteObject writes a new object, and it takes its index, but the archive
  // does not remember its address, so it need not outlive the call. Writing the same object twice this way
  // writes it twice in full.
  void WriteTemporaryObject(const ArchiveObject& object) {
    // An object of the class written last (a row's runs, one after another): its class tag without a lookup.
    if (object.GetRuntimeClass() == lastWritten_.runtimeClass && lastWritten_.index < archive_tags::kBigIndexTag &&
        depth_ < maxDepth_ && nextIndex_ <= kLastIndex && HasRoom(sizeof(std::uint16_t))) {
      PutAt(bytes_.data() + written_, static_cast<std::uint16_t>(archive_tags::kClassTag | lastWritten_.index));
      written_ += sizeof(std::uint16_t);
      ++nextIndex_;
      WriteObjectData(&object);
      return;
    }
    WriteAnyTemporaryObject(object);
  }

  // Reads a reference whose class must be `expected` or derive from it (pass ArchiveObject::ThisClass() to
  // accept any). Returns null, a new object (the caller owns it) or an object read earlier (owned by whoever
  // took it then).
  ArchiveObject* ReadObject(const RuntimeClass* expected);
  // The same, accepting only null or a new object; the result is the caller's.
  std::unique_ptr<ArchiveObject> ReadOwnedObject(const RuntimeClass* expected) {
    return std::unique_ptr<ArchiveObject>(ReadReference(expected, ReadMode::Owned));
  }

  // The same, reading a new object whose class is exactly that of one of `temporaries` into that object instead
  // of a new one (its Serialize reads over what it held), for data that the caller copies out at once. Such an
  // object takes its index like any other, but as it is not kept, a later reference to it is refused as
  // damaged. Answers null, the temporary read into, or a new object, which is also put into `made` (the
  // caller's).
  ArchiveObject* ReadOwnedObjectInto(const RuntimeClass* expected, std::span<ArchiveObject* const> temporaries,
                                     std::unique_ptr<ArchiveObject>& made);

  // The same, accepting only null or an object read earlier (also one whose reading is still going on, such as
  // the object that contains this one); nothing is created and nothing changes owner.
  ArchiveObject* ReadReferencedObject(const RuntimeClass* expected);

  template <class T>
  T* ReadObject() {
    CheckDeclared<T>();
    return static_cast<T*>(ReadObject(T::ThisClass()));
  }
  template <class T>
  std::unique_ptr<T> ReadOwnedObject() {
    CheckDeclared<T>();
    return std::unique_ptr<T>(static_cast<T*>(ReadOwnedObject(T::ThisClass()).release()));
  }
  template <class T>
  T* ReadReferencedObject() {
    CheckDeclared<T>();
    return static_cast<T*>(ReadReferencedObject(T::ThisClass()));
  }

  // The schema stored for the class of the object being read; kNoSchema outside an object or when storing.
  std::uint32_t GetObjectSchema() const { return currentSchema_; }

  // --- Object arrays and lists: the count, then each element as an object reference ---
  template <class T>
  void WriteObjectArray(const std::vector<T*>& items) {
    WriteCount(items.size());
    for (const T* item : items) WriteObject(item);
  }
  template <class T>
  void WriteObjectArray(const std::vector<std::unique_ptr<T>>& items) {
    WriteCount(items.size());
    for (const auto& item : items) WriteObject(item.get());
  }
  // The same bytes for elements that are written here and nowhere else, such as the parts of an object that its
  // reader takes with ReadOwnedObjectArray: each takes its index, but the archive does not remember it (see
  // WriteTemporaryObject), so a later reference to an element would write it again in full.
  template <class T>
  void WriteOwnedObjectArray(const std::vector<T*>& items) {
    WriteCount(items.size());
    for (const T* item : items) WriteObjectOnce(item);
  }
  template <class T>
  void WriteOwnedObjectArray(const std::vector<std::unique_ptr<T>>& items) {
    WriteCount(items.size());
    for (const auto& item : items) WriteObjectOnce(item.get());
  }
  // Appends the stored elements; they may be objects read earlier, so the vector owns nothing by this call.
  template <class T>
  void ReadObjectArray(std::vector<T*>& items) {
    const std::size_t count = ReadCount(kMinReferenceSize);
    items.reserve(items.size() + count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(ReadObject<T>());
  }
  // Appends the stored elements that are new objects, which the caller owns (delete them); null elements are
  // left out, so `items` never holds a null, not even when an error stops the reading half-way. Elements read
  // before an error stay in `items`.
  template <class T>
  void ReadOwnedObjectArray(std::vector<T*>& items) {
    const std::size_t count = ReadCount(kMinReferenceSize);
    items.reserve(items.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      if (std::unique_ptr<T> item = ReadOwnedObject<T>()) items.push_back(item.release());
    }
  }
  template <class T>
  void ReadOwnedObjectArray(std::vector<std::unique_ptr<T>>& items) {
    const std::size_t count = ReadCount(kMinReferenceSize);
    items.reserve(items.size() + count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(ReadOwnedObject<T>());
  }

  // --- The written bytes (storing) ---
  // The bytes written so far; the reference holds them until the next write.
  const std::string& Bytes() const;
  std::string TakeBytes();
  // Saves the written bytes to `path` through a temporary file in the same folder and a rename; the old file
  // stays when anything fails. ArchiveError (FileError, or Broken after an earlier error).
  void SaveToFile(const std::string& path) const;

  // --- Settings ---
  // A pointer the caller hands to the objects being read or written (the document, a view); not owned.
  // Storing: keeps a temporary object that has just been written alive until the archive is destroyed. The
  // archive knows stored objects by their address; a temporary freed while storing goes on could see its address
  // taken by a later object, which would then be written as a reference to the temporary.
  void KeepAlive(std::unique_ptr<ArchiveObject> object) { keptAlive_.push_back(std::move(object)); }

  void SetContext(void* context) { context_ = context; }
  void* Context() const { return context_; }
  // The deepest nesting of objects inside objects that reading accepts.
  void SetMaxDepth(int depth) { maxDepth_ = depth; }
  int MaxDepth() const { return maxDepth_; }
  bool IsBroken() const { return broken_; }

  // --- Passing over stretches to read them later (loading) ---
  // Whether the objects' readers may pass over a stretch of their parts and read it later (StretchScan). Off
  // unless the caller turns it on: a stretch passed over keeps the archive's bytes until it is read or dropped.
  void SetPassingOver(bool on) { passingOver_ = on; }
  bool IsPassingOver() const { return passingOver_ && !storing_ && !broken_; }
  // True once the reading met a reference to an object inside a stretch passed over (refused as BadIndex): the
  // caller reads the stream again without passing over.
  bool ReferredIntoPassedOver() const { return referredIntoPassedOver_; }
  // The bytes a loading archive reads, from the first (shared, not copied).
  const std::shared_ptr<const std::string>& SharedBytes() const { return input_; }

 private:
  friend class ArchiveStretch;
  friend class StretchRegistry;
  friend class StretchScan;

  // A read of at least this many bytes gives back its memory and the heap's free pages when it ends.
  static constexpr std::size_t kLargeReadBytes = std::size_t{1} << 20;
  static void ReturnFreedMemory();

  static constexpr std::size_t kMinReferenceSize = 2;

  // A class a loading archive has read, with the schema stored for it and its index.
  struct LoadedClass {
    const RuntimeClass* runtimeClass = nullptr;
    std::uint16_t schema = 0;
    std::uint32_t index = 0;
  };
  using LoadedClasses = std::vector<LoadedClass>;
  enum class ReadMode { Any, Owned, Referenced };

  explicit Archive(bool storing);

  template <class T>
  static constexpr void CheckDeclared() {
    static_assert(std::is_same_v<typename T::ThisClassType, T>,
                  "declare the class with PLATFORM_DECLARE_SERIAL or PLATFORM_DECLARE_DYNAMIC");
  }

  // Storing: whether `size` more bytes fit in the buffer as it is. A loading or broken archive has no room for
  // a single byte, so its writes come to MakeRoom, which refuses them.
  bool HasRoom(std::size_t size) const { return written_ + size <= bytes_.size(); }
  // Makes room for `size` more bytes (growing the buffer), after checking that the archive may be written.
  void MakeRoom(std::size_t size);
  template <class T>
  static void PutAt(char* at, T value) {
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) value = ByteSwap(value);
    std::memcpy(at, &value, sizeof(T));
  }
  template <class T>
  void Put(T value) {
    if (!HasRoom(sizeof(T))) MakeRoom(sizeof(T));
    PutAt(bytes_.data() + written_, value);
    written_ += sizeof(T);
  }
  // The general cases of the inline writers above.
  void WriteAny(const void* data, std::size_t size);
  void WriteAnyString(std::string_view text);
  void WriteAnyCount(std::size_t count);
  // The buffer cut to the bytes written (it keeps its capacity).
  void TrimToWritten() const { bytes_.resize(written_); }
  template <class T>
  T Get() {
    if (storing_ || broken_ || inSize_ - position_ < sizeof(T)) RefuseRead(sizeof(T));
    T value;
    std::memcpy(&value, in_ + position_, sizeof(T));
    position_ += sizeof(T);
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) value = ByteSwap(value);
    return value;
  }
  template <class T>
  static T ByteSwap(T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

  // Marks the archive broken for good (a storing one keeps no room, so every write is refused).
  void Break();
  [[noreturn]] void RefuseRead(std::size_t wanted);
  [[noreturn]] void Fail(ArchiveError::Cause cause, const std::string& message);
  void CheckUsable(bool wantStoring) {
    if (broken_ || storing_ != wantStoring) RefuseUse();
  }
  [[noreturn]] void RefuseUse();
  // ReadCount's general case: a 32-bit count, or one that is refused.
  std::size_t ReadAnyCount(std::size_t minElementSize);

  // Null, or the object as WriteTemporaryObject writes it.
  void WriteObjectOnce(const ArchiveObject* object);
  void WriteAnyTemporaryObject(const ArchiveObject& object);
  // The highest index an object or class may take.
  static constexpr std::uint32_t kLastIndex = 0x7FFFFFFE;
  void WriteIndexTag(std::uint32_t index, bool isClass);
  void WriteNewClass(const RuntimeClass* runtimeClass);
  // The class tag of a new object (the class itself when first written); checks that it may be written.
  void WriteNewObjectClass(const ArchiveObject* object);
  void WriteObjectData(const ArchiveObject* object);
  std::uint32_t NextIndex();
  ArchiveObject* ReadReference(const RuntimeClass* expected, ReadMode mode,
                               std::span<ArchiveObject* const> temporaries = {});
  const RuntimeClass* ReadNewClass(std::uint16_t* schema);
  // The class a new-class tag names, checked as reading it checks it; null (with the reason) when it is refused.
  struct ClassRefusal {
    ArchiveError::Cause cause = ArchiveError::Cause::UnknownClass;
    std::string message;
  };
  static const RuntimeClass* StoredClass(std::string_view name, std::uint16_t schema, ClassRefusal* refusal);
  void RegisterLoadedClass(const RuntimeClass* runtimeClass, std::uint16_t schema);
  // The class with this index, or null.
  const LoadedClass* FindLoadedClass(std::uint32_t index) const;
  // The index the next class or object read takes.
  std::uint32_t NextLoadIndex() const {
    return indexBase_ + static_cast<std::uint32_t>(loaded_.size()) + passedOverCount_;
  }
  // The place in loaded_ of the entry with this index; kPassedOverSlot for an index inside a stretch passed over,
  // kNoSlot for one that was not read.
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  static constexpr std::size_t kPassedOverSlot = kNoSlot - 1;
  std::size_t SlotOf(std::uint32_t index) const;
  // The next `count` indexes are those of objects inside a stretch passed over.
  void PassOverIndexes(std::uint32_t count);
  // The classes read before the entry `loadedClassCount` of loadedClasses_, shared by the stretches passed over.
  std::shared_ptr<const LoadedClasses> ClassesBefore(std::size_t loadedClassCount);
  // A new object of a class already checked against the expected one: read into a temporary of that class or
  // created and read.
  ArchiveObject* ReadNewObject(const RuntimeClass* runtimeClass, std::uint16_t schema,
                               std::span<ArchiveObject* const> temporaries);
  const LoadedClass& LoadedClassEntry(std::uint32_t index);
  ArchiveObject* LoadedObject(std::uint32_t index);
  ArchiveObject* CreateAndRead(const RuntimeClass* runtimeClass, std::uint16_t schema);
  ArchiveObject* ReadIntoTemporary(ArchiveObject* temporary, std::uint16_t schema);
  // Reads the object's data with its index taken (the entry at `index` is dropped again on an error).
  void ReadObjectData(ArchiveObject* object, std::uint16_t schema, std::size_t index);

  bool storing_ = true;
  bool broken_ = false;
  // Storing: the buffer written into, its first written_ bytes written and the rest room for more; cut to what
  // was written when the bytes are asked for and when the archive breaks.
  mutable std::string bytes_;
  std::size_t written_ = 0;
  // The bytes being read, shared with the stretches passed over to be read later (ArchiveStretch).
  std::shared_ptr<const std::string> input_;
  const char* in_ = nullptr;  // input_'s bytes from the first one this archive reads
  std::size_t inSize_ = 0;    // how many of them it reads
  std::size_t position_ = 0;  // read position, from in_
  std::uint32_t nextIndex_ = 1;
  AddressIndexMap storedObjects_;
  std::unordered_map<const RuntimeClass*, std::uint32_t> storedClasses_;
  // The classes written last and their indexes.
  struct WrittenClass {
    const RuntimeClass* runtimeClass = nullptr;
    std::uint32_t index = 0;
  };
  RecentLookups<WrittenClass> writtenClasses_;
  WrittenClass lastWritten_;  // the class of the object written last
  // What a loading archive has read, by index: an object's address; a class as an odd value (twice its place in
  // loadedClasses_, plus one); 0 for the null entry (index 0), a temporary and an object whose reading failed.
  std::vector<std::uintptr_t> loaded_;
  std::vector<LoadedClass> loadedClasses_;
  // The objects inside stretches passed over have no entries in loaded_: each run of their indexes is noted with
  // how many such indexes come before it, so that the entries after it are found.
  struct PassedOverRun {
    std::uint32_t index = 0;
    std::uint32_t count = 0;
    std::uint32_t before = 0;
  };
  std::vector<PassedOverRun> passedOver_;
  std::uint32_t passedOverCount_ = 0;
  // The class tags (indexes of classes read earlier) read last where a new object may stand, with the class each
  // names and the class that was expected of it.
  struct ClassTag {
    std::uint16_t tag = 0;  // 0 (the null reference, never looked up): none
    const RuntimeClass* expected = nullptr;
    const RuntimeClass* runtimeClass = nullptr;
    std::uint16_t schema = 0;
  };
  RecentLookups<ClassTag> classTags_;
  bool passingOver_ = false;
  bool referredIntoPassedOver_ = false;
  // An archive reading a stretch: the index of loaded_'s first entry, and the classes read before the stretch.
  std::uint32_t indexBase_ = 0;
  std::shared_ptr<const LoadedClasses> baseClasses_;
  std::shared_ptr<const LoadedClasses> classesBefore_;  // the last list made by ClassesBefore
  std::shared_ptr<StretchRegistry> stretches_;          // the stretches passed over that share input_
  std::vector<std::unique_ptr<ArchiveObject>> keptAlive_;
  std::uint32_t currentSchema_ = kNoSchema;
  int depth_ = 0;
  int maxDepth_ = kDefaultMaxDepth;
  void* context_ = nullptr;
};

// Reads an object reference into a typed pointer: `ar >> workForm;` (see Archive::ReadObject).
template <class T>
  requires std::is_base_of_v<ArchiveObject, T>
Archive& operator>>(Archive& ar, T*& object) {
  object = ar.ReadObject<T>();
  return ar;
}

// A new copy of an object made by writing it to a memory archive and reading it back (objects it refers to
// are copied with it).
std::unique_ptr<ArchiveObject> CloneByArchive(const ArchiveObject& object);

template <class T>
std::unique_ptr<T> CloneByArchive(const T& object) {
  std::unique_ptr<ArchiveObject> copy = CloneByArchive(static_cast<const ArchiveObject&>(object));
  return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

}  // namespace platform
