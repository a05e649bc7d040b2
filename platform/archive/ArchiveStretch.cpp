// Passing over a stretch of a loading archive and reading it later.
#include "platform/archive/ArchiveStretch.h"

#include <algorithm>

#include "platform/archive/ArchiveTags.h"

namespace platform {

using namespace archive_tags;

// The stretches passed over in one stream, and how many of its bytes they still hold.
class StretchRegistry {
 public:
  // large_ is worked out once, since bytes_ may be gone by the time the destructor asks. It can
  // read bytes_ because that member is declared first.
  explicit StretchRegistry(std::shared_ptr<const std::string> bytes)
      : bytes_(std::move(bytes)), large_(bytes_->size() >= Archive::kLargeReadBytes) {}
  // The last stretch gone: what their reading freed goes back to the system, as after reading a large stream.
  ~StretchRegistry() {
    if (large_) Archive::ReturnFreedMemory();
  }

  void Join(ArchiveStretch& stretch) {
    stretch.bytes_ = bytes_;
    stretch.slot_ = live_.size();
    live_.push_back(&stretch);
    unread_ += stretch.Size();
  }
  // live_ holds plain addresses, so a stretch that moves has to be entered again under its new
  // one.
  void Moved(ArchiveStretch& to) { live_[to.slot_] = &to; }
  bool Shares(const ArchiveStretch& stretch) const { return bytes_ != nullptr && stretch.bytes_ == bytes_; }
  // A stretch read or dropped. Once one has been read and the rest hold less than half of the bytes, and nothing
  // but they (and the leaving one) keeps the bytes, the rest take copies of their own, so that the bytes go.
  void Leave(ArchiveStretch& stretch) {
    // The last entry fills the gap, which avoids shifting the others. If the leaving stretch is
    // itself the last, the two assignments change nothing.
    ArchiveStretch* last = live_.back();
    live_[stretch.slot_] = last;
    last->slot_ = stretch.slot_;
    live_.pop_back();
    if (bytes_ == nullptr) return;
    unread_ -= stretch.Size();
    if (!stretch.read_) return;
    // With three stretches left the count is 5. A higher use_count means that someone else, such
    // as an archive still reading, holds the bytes, and copying would free nothing. Of 1000 bytes,
    // 499 unread allow copies and 500 do not.
    const auto holders = static_cast<long>(live_.size()) + 2;  // the live stretches, the leaving one, this
    if (unread_ * 2 < bytes_->size() && bytes_.use_count() <= holders) CopyOutLive();
  }

 private:
  void CopyOutLive() {
    for (ArchiveStretch* stretch : live_) {
      // The copy is complete before the old pointer is replaced. Stream indexes do not depend on
      // byte positions, so firstIndex_ and the classes stay as they are.
      stretch->bytes_ = std::make_shared<const std::string>(stretch->bytes_->data() + stretch->begin_, stretch->Size());
      stretch->begin_ = 0;
      stretch->end_ = stretch->bytes_->size();
    }
    bytes_.reset();
  }

  std::shared_ptr<const std::string> bytes_;  // null once the stretches have copies of their own
  const bool large_;
  std::vector<ArchiveStretch*> live_;
  std::size_t unread_ = 0;
};

bool ArchiveStretch::SharesStream() const { return registry_ != nullptr && registry_->Shares(*this); }

ArchiveStretch::ArchiveStretch(ArchiveStretch&& other) noexcept { *this = std::move(other); }

ArchiveStretch& ArchiveStretch::operator=(ArchiveStretch&& other) noexcept {
  if (this == &other) return *this;
  // Has to come before the fields are overwritten, because the registry still needs the old slot
  // and size.
  Leave();
  bytes_ = std::move(other.bytes_);
  begin_ = other.begin_;
  end_ = other.end_;
  registry_ = std::move(other.registry_);
  slot_ = other.slot_;
  read_ = other.read_;
  firstIndex_ = other.firstIndex_;
  classes_ = std::move(other.classes_);
  schema_ = other.schema_;
  depth_ = other.depth_;
  maxDepth_ = other.maxDepth_;
  other.begin_ = other.end_ = 0;
  // Comes after slot_ is taken over, as Moved uses it to find the entry.
  if (registry_ != nullptr) registry_->Moved(*this);
  return *this;
}

ArchiveStretch::~ArchiveStretch() { Leave(); }

void ArchiveStretch::Leave() {
  if (registry_ == nullptr) return;
  // Taking the pointer out first makes a second call do nothing, and the local copy keeps the
  // registry alive until its Leave returns, even for the last stretch.
  const std::shared_ptr<StretchRegistry> registry = std::move(registry_);
  registry->Leave(*this);
}

Archive Archive::LoadingStretch(const ArchiveStretch& stretch) {
  Archive archive(false);
  if (stretch.IsEmpty()) {
    archive.input_ = std::make_shared<const std::string>();
    archive.in_ = archive.input_->data();
    return archive;
  }
  // Tells the registry's Leave that this stretch was read and not just dropped; only then are
  // copies considered.
  stretch.read_ = true;
  archive.input_ = stretch.bytes_;
  archive.in_ = stretch.bytes_->data() + stretch.begin_;
  archive.inSize_ = stretch.end_ - stretch.begin_;
  // Numbering goes on from where the stretch began, so the indexes stored in its bytes keep their
  // meaning.
  archive.indexBase_ = stretch.firstIndex_;
  archive.baseClasses_ = stretch.classes_;
  archive.currentSchema_ = stretch.schema_;
  archive.depth_ = stretch.depth_;
  archive.maxDepth_ = stretch.maxDepth_;
  // A starting guess of one entry per 16 bytes: 1600 bytes reserve 101 entries.
  archive.loaded_.reserve(archive.inSize_ / 16 + 1);
  return archive;
}

// Stretches that begin with the same number of classes share one list; a new one is made only when
// the count differs.
std::shared_ptr<const Archive::LoadedClasses> Archive::ClassesBefore(std::size_t loadedClassCount) {
  if (classesBefore_ == nullptr || classesBefore_->size() != loadedClassCount) {
    // A stretch's archive does not pass over, so this archive's classes are all there are.
    classesBefore_ = std::make_shared<const LoadedClasses>(loadedClasses_.begin(),
                                                           loadedClasses_.begin() + static_cast<long>(loadedClassCount));
  }
  return classesBefore_;
}

// Notes where the archive stands, for Finish and Abandon. If the archive is not passing over, or
// is itself reading a stretch, the scan starts out done, with end_ at at_ and so no bytes to scan.
StretchScan::StretchScan(Archive& archive)
    : ar_(archive),
      done_(!archive.IsPassingOver() || archive.indexBase_ != 0),
      position_(archive.position_),
      at_(archive.in_ + archive.position_),
      end_(done_ ? at_ : archive.in_ + archive.inSize_),
      firstIndex_(archive.NextLoadIndex()),
      loadedCount_(archive.loaded_.size()),
      loadedClassCount_(archive.loadedClasses_.size()),
      passedOverRunCount_(archive.passedOver_.size()),
      passedOverCount_(archive.passedOverCount_),
      classTags_(archive.classTags_) {}

StretchScan::~StretchScan() {
  if (!done_) Abandon();
}

// Agrees with the limit in CreateAndRead: at depth 3 of 5, two more levels pass and three do not.
bool StretchScan::NestingAllows(int levels) const { return Usable() && ar_.depth_ + levels <= ar_.maxDepth_; }

bool StretchScan::BigCount(std::size_t minElementSize, std::size_t* count) {
  std::uint32_t doubleWord = 0;
  if (!Get(&doubleWord)) return false;
  *count = doubleWord;
  // Dividing avoids the overflow that count times size could cause, and max keeps a size of 0 from
  // dividing by zero. With 100 bytes left and 8 per element, 12 passes and 13 is refused.
  return *count <= Left() / std::max<std::size_t>(minElementSize, 1);
}

// Passes over a string whose length follows a 0xFF byte: a word of 300 skips 300 bytes, and a word
// of 0xFFFF puts the length in the next 32 bits. Any other first byte is refused.
bool StretchScan::LongString() {
  std::uint8_t byte = 0;
  if (!Get(&byte) || byte != 0xFF) return false;
  std::uint16_t word = 0;
  if (!Get(&word) || word == 0xFFFE) return false;
  std::size_t length = word;
  if (word == 0xFFFF) {
    std::uint32_t doubleWord = 0;
    if (!Get(&doubleWord) || doubleWord == 0xFFFFFFFF) return false;
    length = doubleWord;
  }
  return Skip(length);
}

// Follows ReadNewClass step by step, but answers false where that one throws.
bool StretchScan::NewClass(const RuntimeClass** runtimeClass) {
  std::uint16_t schema = 0;
  std::uint16_t length = 0;
  if (!Get(&schema) || !Get(&length) || Left() < length) return false;
  const std::string_view name(at_, length);
  at_ += length;
  *runtimeClass = Archive::StoredClass(name, schema, nullptr);
  if (*runtimeClass == nullptr) return false;
  TakePassedOverIndexes();  // the class's index comes after theirs
  ar_.RegisterLoadedClass(*runtimeClass, schema);
  return true;
}

// Objects are only counted while scanning and handed over together. With 3 counted from index 20,
// a class that follows gets 23.
void StretchScan::TakePassedOverIndexes() {
  ar_.PassOverIndexes(passedOver_);
  passedOver_ = 0;
}

// Accepts null, with a null class, or a new object whose class is itself in `classes`; a derived
// class is not enough. False means that the scan cannot go on past this tag.
bool StretchScan::NewObjectOfTag(std::uint16_t tag, std::span<const RuntimeClass* const> classes,
                                  const RuntimeClass** runtimeClass) {
  *runtimeClass = nullptr;
  if (tag == kNullTag) return true;
  if (tag == kNewClassTag) {
    if (!NewClass(runtimeClass)) return false;
  } else {
    std::uint32_t index = tag & ~kClassTag;
    bool isClass = (tag & kClassTag) != 0;
    if (tag == kBigIndexTag) {
      std::uint32_t big = 0;
      if (!Get(&big)) return false;
      isClass = (big & kBigClassBit) != 0;
      index = big & ~kBigClassBit;
    }
    if (!isClass) return false;  // an earlier object: only the reading itself can tell whether it may stand here
    const Archive::LoadedClass* entry = ar_.FindLoadedClass(index);
    if (entry == nullptr) return false;
    *runtimeClass = entry->runtimeClass;
  }
  if (std::find(classes.begin(), classes.end(), *runtimeClass) == classes.end()) return false;
  if (tag != kNewClassTag && tag != kBigIndexTag) {
    // The entry is tied to the address of the list, not to its contents.
    checked_.Remember({tag, classes.data(), *runtimeClass});
  }
  // Counted after NewClass, so a new class gets the index just before its object's.
  ++passedOver_;
  return true;
}

ArchiveStretch StretchScan::Finish() {
  ArchiveStretch stretch;
  // An unusable scan gives an empty stretch and stays not done, so the destructor can still
  // abandon it.
  if (!Usable()) return stretch;
  done_ = true;
  TakePassedOverIndexes();
  // Scan positions count from in_, stretch positions from the start of input_. If in_ lies 100
  // bytes in, a scan from 20 to 50 gives 120 to 150.
  const std::size_t offset = static_cast<std::size_t>(ar_.in_ - ar_.input_->data());
  ar_.position_ = static_cast<std::size_t>(at_ - ar_.in_);
  end_ = at_;
  stretch.begin_ = offset + position_;
  stretch.end_ = offset + ar_.position_;
  stretch.firstIndex_ = firstIndex_;
  // Only the classes known at the start are passed on. Those introduced inside the stretch are
  // registered again when its bytes are read.
  stretch.classes_ = ar_.ClassesBefore(loadedClassCount_);
  stretch.schema_ = ar_.currentSchema_;
  stretch.depth_ = ar_.depth_;
  stretch.maxDepth_ = ar_.maxDepth_;
  if (ar_.stretches_ == nullptr) ar_.stretches_ = std::make_shared<StretchRegistry>(ar_.input_);
  stretch.registry_ = ar_.stretches_;
  ar_.stretches_->Join(stretch);
  return stretch;
}

// Puts the position back to where the scan began, so the same bytes can be read in the ordinary
// way. After Finish or an earlier call it does nothing.
void StretchScan::Abandon() {
  if (done_) return;
  done_ = true;
  ar_.position_ = position_;
  end_ = at_;
  // The scan adds entries for classes only, never for objects, so nothing cut off here needs
  // deleting.
  ar_.loaded_.resize(loadedCount_);
  ar_.loadedClasses_.resize(loadedClassCount_);
  ar_.passedOver_.resize(passedOverRunCount_);
  ar_.passedOverCount_ = passedOverCount_;
  passedOver_ = 0;
  ar_.classTags_ = classTags_;
}

}  // namespace platform
