// Passing over a stretch of a loading archive and reading it later.
#include "platform/archive/ArchiveStretch.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigIndexTag = 0x7FFF;
constexpr std::uint32_t kBigClassBit = 0x80000000;

}  // namespace

Archive Archive::LoadingStretch(const ArchiveStretch& stretch) {
  Archive archive(false);
  if (stretch.IsEmpty()) {
    archive.input_ = std::make_shared<const std::string>();
    archive.in_ = archive.input_->data();
    return archive;
  }
  archive.input_ = stretch.bytes_;
  archive.in_ = stretch.bytes_->data() + stretch.begin_;
  archive.inSize_ = stretch.end_ - stretch.begin_;
  archive.indexBase_ = stretch.firstIndex_;
  archive.baseClasses_ = stretch.classes_;
  archive.currentSchema_ = stretch.schema_;
  archive.depth_ = stretch.depth_;
  archive.maxDepth_ = stretch.maxDepth_;
  archive.loaded_.reserve(archive.inSize_ / 16 + 1);
  return archive;
}

std::shared_ptr<const Archive::LoadedClasses> Archive::ClassesBefore(std::size_t loadedClassCount) {
  if (classesBefore_ == nullptr || classesBefore_->size() != loadedClassCount) {
    // A stretch's archive does not pass over, so this archive's classes are all there are.
    classesBefore_ = std::make_shared<const LoadedClasses>(loadedClasses_.begin(),
                                                           loadedClasses_.begin() + static_cast<long>(loadedClassCount));
  }
  return classesBefore_;
}

StretchScan::StretchScan(Archive& archive)
    : ar_(archive),
      done_(!archive.IsPassingOver() || archive.indexBase_ != 0),
      position_(archive.position_),
      loadedCount_(archive.loaded_.size()),
      loadedClassCount_(archive.loadedClasses_.size()),
      lastClassTag_(archive.lastClassTag_) {}

StretchScan::~StretchScan() {
  if (!done_) Abandon();
}

bool StretchScan::NestingAllows(int levels) const { return Usable() && ar_.depth_ + levels <= ar_.maxDepth_; }

bool StretchScan::BigCount(std::size_t minElementSize, std::size_t* count) {
  std::uint32_t doubleWord = 0;
  if (!Get(&doubleWord)) return false;
  *count = doubleWord;
  return *count <= (ar_.inSize_ - ar_.position_) / std::max<std::size_t>(minElementSize, 1);
}

bool StretchScan::String() {
  std::uint8_t byte = 0;
  if (!Get(&byte)) return false;
  std::size_t length = byte;
  if (byte == 0xFF) {
    std::uint16_t word = 0;
    if (!Get(&word) || word == 0xFFFE) return false;
    length = word;
    if (word == 0xFFFF) {
      std::uint32_t doubleWord = 0;
      if (!Get(&doubleWord) || doubleWord == 0xFFFFFFFF) return false;
      length = doubleWord;
    }
  }
  return Skip(length);
}

bool StretchScan::NewClass(const RuntimeClass** runtimeClass) {
  std::uint16_t schema = 0;
  std::uint16_t length = 0;
  if (!Get(&schema) || !Get(&length) || ar_.inSize_ - ar_.position_ < length) return false;
  const std::string_view name(ar_.in_ + ar_.position_, length);
  ar_.position_ += length;
  *runtimeClass = Archive::StoredClass(name, schema, nullptr);
  if (*runtimeClass == nullptr) return false;
  ar_.RegisterLoadedClass(*runtimeClass, schema);
  return true;
}

bool StretchScan::NewObjectOfTag(std::uint16_t tag, std::span<const RuntimeClass* const> classes, bool kept,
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
  if (tag != kNewClassTag && tag != kBigIndexTag) last_ = {tag, classes.data(), *runtimeClass};
  ar_.loaded_.push_back(kept ? Archive::kPassedOver : 0);
  return true;
}

ArchiveStretch StretchScan::Finish() {
  ArchiveStretch stretch;
  if (!Usable()) return stretch;
  done_ = true;
  const std::size_t offset = static_cast<std::size_t>(ar_.in_ - ar_.input_->data());
  stretch.bytes_ = ar_.input_;
  stretch.begin_ = offset + position_;
  stretch.end_ = offset + ar_.position_;
  stretch.firstIndex_ = static_cast<std::uint32_t>(loadedCount_);
  stretch.classes_ = ar_.ClassesBefore(loadedClassCount_);
  stretch.schema_ = ar_.currentSchema_;
  stretch.depth_ = ar_.depth_;
  stretch.maxDepth_ = ar_.maxDepth_;
  return stretch;
}

void StretchScan::Abandon() {
  if (done_) return;
  done_ = true;
  ar_.position_ = position_;
  ar_.loaded_.resize(loadedCount_);
  ar_.loadedClasses_.resize(loadedClassCount_);
  ar_.lastClassTag_ = lastClassTag_;
}

}  // namespace platform
