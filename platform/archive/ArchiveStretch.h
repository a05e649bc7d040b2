#pragma once
// Passing over a stretch of a loading archive to read it later.
//
// A reader whose part is large and often not needed at once (the rows of a long text) may pass over it while the
// archive reads on: a StretchScan walks the stretch as the part's own reading would — taking each new object's
// index, registering each class read for the first time — without making anything, and ends in an
// ArchiveStretch that Archive::LoadingStretch reads later, the same objects the reading would have made then.
//
//   if (ar.IsPassingOver()) {
//     platform::StretchScan scan(ar);
//     if (ScanMyPart(scan)) { m_later = scan.Finish(); return; }
//     scan.Abandon();                       // back where the scan began
//   }
//   ReadMyPart(ar);
//
// The scan never raises an error: a read it cannot follow (damage, a class it was not told of, a reference to an
// earlier object) answers false, and the caller abandons the scan and reads the part in full, which reports any
// damage as usual. An object inside a stretch can be referred to only by the stretch's own reading: a reference
// to it from outside is refused (BadIndex) and marks the archive (ReferredIntoPassedOver), so that the caller
// reads the whole stream again without passing over.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"

namespace platform {

class StretchRegistry;

// The stretches of one stream share its bytes while most of them wait to be read; once a stretch is read and the
// stretches left hold less than half of the bytes, each takes a copy of its own and the stream's bytes go, so that
// what has been read and what waits never take more than the objects of the whole stream would. Stretches dropped
// unread (the record closed) copy nothing.
class ArchiveStretch {
 public:
  ArchiveStretch() = default;
  ArchiveStretch(ArchiveStretch&& other) noexcept;
  ArchiveStretch& operator=(ArchiveStretch&& other) noexcept;
  ArchiveStretch(const ArchiveStretch&) = delete;
  ArchiveStretch& operator=(const ArchiveStretch&) = delete;
  ~ArchiveStretch();

  bool IsEmpty() const { return bytes_ == nullptr; }
  std::size_t Size() const { return end_ - begin_; }
  // Whether the stretch still shares the whole stream's bytes (false once it has a copy of its own).
  bool SharesStream() const;

 private:
  friend class Archive;
  friend class StretchScan;
  friend class StretchRegistry;

  void Leave();

  std::shared_ptr<const std::string> bytes_;  // the whole stream's bytes, or the stretch's own
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::shared_ptr<StretchRegistry> registry_;  // of the stretches passed over in its stream
  std::size_t slot_ = 0;                       // its place in the registry
  mutable bool read_ = false;                  // an archive was made to read it
  std::uint32_t firstIndex_ = 0;  // the index of the stretch's first class or object
  std::shared_ptr<const Archive::LoadedClasses> classes_;  // read before the stretch, by index
  std::uint32_t schema_ = Archive::kNoSchema;  // of the object whose part the stretch is
  int depth_ = 0;
  int maxDepth_ = Archive::kDefaultMaxDepth;
};

class StretchScan {
 public:
  // Begins at the archive's place; a scan on an archive that cannot pass over answers false to everything.
  explicit StretchScan(Archive& archive);
  ~StretchScan();  // abandons a scan that was not finished
  StretchScan(const StretchScan&) = delete;
  StretchScan& operator=(const StretchScan&) = delete;

  // Whether objects may be nested `levels` deep from here (the reading refuses deeper ones).
  bool NestingAllows(int levels) const;
  bool Skip(std::size_t size) {
    if (Left() < size) return false;
    at_ += size;
    return true;
  }
  template <class T>
  bool Get(T* value) {
    if (Left() < sizeof(T)) return false;
    std::memcpy(value, at_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) *value = Archive::ByteSwap(*value);
    at_ += sizeof(T);
    return true;
  }
  // True, with the count read, when the next count is zero (as most attribute lists are); nothing is read
  // otherwise.
  bool ZeroCount() {
    if (Left() < sizeof(std::uint16_t) || at_[0] != 0 || at_[1] != 0) return false;
    at_ += sizeof(std::uint16_t);
    return true;
  }
  // An element count as ReadCount reads it.
  bool Count(std::size_t minElementSize, std::size_t* count) {
    std::uint16_t word = 0;
    if (!Get(&word)) return false;
    if (word == 0xFFFF) return BigCount(minElementSize, count);
    *count = word;
    return std::size_t{word} * minElementSize <= Left();
  }
  // A string as ReadString reads it. Most are shorter than 255 bytes: a one-byte length and the bytes.
  bool String() {
    if (Left() == 0) return false;
    const auto length = static_cast<std::uint8_t>(*at_);
    if (length == 0xFF) [[unlikely]] return LongString();
    ++at_;
    return Skip(length);
  }
  // The tag of a new object whose class is exactly one of `classes`, or null (*runtimeClass null). Every object
  // inside the stretch is passed over: a reference to one of them from outside it is refused.
  bool NewObject(std::span<const RuntimeClass* const> classes, const RuntimeClass** runtimeClass) {
    std::uint16_t tag = 0;
    if (!Get(&tag)) return false;
    // Each tag is looked up and checked once for each list of classes it stands in.
    const auto sameTag = [tag, &classes](const CheckedTag& seen) {
      return seen.tag == tag && seen.classes == classes.data();
    };
    const CheckedTag* checked = checked_.Find(sameTag);
    if (checked == nullptr) return NewObjectOfTag(tag, classes, runtimeClass);
    *runtimeClass = checked->runtimeClass;
    ++passedOver_;
    return true;
  }

  // An object array as ReadOwnedObjectArray reads it: the count, then each element, null or a new object of one
  // of `classes` (see NewObject), whose own data `element(kind)` passes over.
  template <class Element>
  bool OwnedObjectArray(std::span<const RuntimeClass* const> classes, Element element) {
    constexpr std::size_t kSmallestReference = 2;  // an object tag
    std::size_t count = 0;
    if (!Count(kSmallestReference, &count)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const RuntimeClass* kind = nullptr;
      if (!NewObject(classes, &kind)) return false;
      if (kind != nullptr && !element(kind)) return false;
    }
    return true;
  }

  // The stretch from where the scan began to here; the archive reads on from here.
  ArchiveStretch Finish();
  // Back where the scan began, with the classes and indexes taken since given back.
  void Abandon();

 private:
  // The scan raises no error and the archive reads nothing while it runs: begun on an archive that may pass
  // over, it stays usable until it is finished or abandoned.
  bool Usable() const { return !done_; }
  // The bytes left to scan; none once the scan is done, so that every read answers false.
  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }
  bool NewClass(const RuntimeClass** runtimeClass);
  // A string whose length does not fit in its first byte.
  bool LongString();
  bool BigCount(std::size_t minElementSize, std::size_t* count);
  bool NewObjectOfTag(std::uint16_t tag, std::span<const RuntimeClass* const> classes,
                      const RuntimeClass** runtimeClass);
  // The objects passed over since the last class registered take their indexes.
  void TakePassedOverIndexes();

  Archive& ar_;
  bool done_ = false;
  std::size_t position_;  // the archive's, where the scan began
  // The scan's own place in the archive's bytes (the archive's position follows it when the scan finishes).
  const char* at_ = nullptr;
  const char* end_ = nullptr;
  // The archive's tables where the scan began.
  std::uint32_t firstIndex_;
  std::size_t loadedCount_;
  std::size_t loadedClassCount_;
  std::size_t passedOverRunCount_;
  std::uint32_t passedOverCount_;
  RecentLookups<Archive::ClassTag> classTags_;
  // Objects passed over whose indexes are not yet taken.
  std::uint32_t passedOver_ = 0;
  // Class tags that NewObject has read, with the classes each was checked against and the class it names.
  struct CheckedTag {
    std::uint16_t tag = 0;  // 0 (the null reference): none
    const RuntimeClass* const* classes = nullptr;
    const RuntimeClass* runtimeClass = nullptr;
  };
  RecentLookups<CheckedTag> checked_;
};

}  // namespace platform
