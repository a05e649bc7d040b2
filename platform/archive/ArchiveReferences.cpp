// Archive: object references (classes written once by name and schema, objects once, then by index).
#include <algorithm>
#include <string>

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveTags.h"

namespace platform {
namespace {

using namespace archive_tags;

// Keeps the nesting depth and the schema of the object being read in step with the call stack.
class ObjectScope {
 public:
  // The outer object's schema is copied aside before the new one goes in, because schema_ refers
  // to the caller's variable and not to a copy.
  ObjectScope(int& depth, std::uint32_t& schema, std::uint32_t newSchema)
      : depth_(depth), schema_(schema), savedSchema_(schema) {
    ++depth_;
    schema_ = newSchema;
  }
  // Also runs when Serialize throws, so the outer object gets its own depth and schema back either
  // way.
  ~ObjectScope() {
    --depth_;
    schema_ = savedSchema_;
  }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  int& depth_;
  std::uint32_t& schema_;
  std::uint32_t savedSchema_;
};

}  // namespace

// Classes and objects draw on one numbering. The first object of a new class uses two numbers: if
// the class gets 7, the object gets 8.
std::uint32_t Archive::NextIndex() {
  if (nextIndex_ > kLastIndex) Fail(ArchiveError::Cause::TooLarge, "too many objects in one archive");
  return nextIndex_++;
}

// A small index fits in the tag itself, with kClassTag added for a class. From kBigIndexTag
// upwards the marker goes first and the index follows in 32 bits. An index equal to the marker
// needs the long form too, or the reader would take it for the marker.
void Archive::WriteIndexTag(std::uint32_t index, bool isClass) {
  if (index < kBigIndexTag) {
    Put(static_cast<std::uint16_t>(isClass ? (kClassTag | index) : index));
  } else {
    Put(kBigIndexTag);
    Put(isClass ? (kBigClassBit | index) : index);
  }
}

void Archive::WriteNewClass(const RuntimeClass* runtimeClass) {
  const std::string_view name(runtimeClass->name);
  // Checked before anything is written, since the length has to fit in 16 bits.
  if (name.size() > 0xFFFF) Fail(ArchiveError::Cause::TooLarge, "class name too long");
  Put(kNewClassTag);
  Put(runtimeClass->schema);
  Put(static_cast<std::uint16_t>(name.size()));
  Write(name.data(), name.size());
  // The class takes its number before the object that needs it, just as ReadNewClass registers the
  // class before CreateAndRead adds the object.
  storedClasses_.emplace(runtimeClass, NextIndex());
}

void Archive::WriteObject(const ArchiveObject* object) {
  CheckUsable(true);
  if (object == nullptr) {
    Put(kNullTag);
    return;
  }
  // Find gives 0 for an object not yet written, so 0 cannot serve as the index of an object.
  if (const std::uint32_t stored = storedObjects_.Find(object); stored != 0) {
    WriteIndexTag(stored, false);
    return;
  }
  WriteNewObjectClass(object);
  // The object is entered before its data is written. If its Serialize leads back to it, the inner
  // call finds the index and writes a reference instead of recursing without end.
  storedObjects_.Insert(object, NextIndex());
  WriteObjectData(object);
}

// The object takes a number, to stay in step with the reader, but its address is not remembered.
// Another temporary may later stand at the same address and would otherwise be written as a
// reference to this one.
void Archive::WriteAnyTemporaryObject(const ArchiveObject& object) {
  CheckUsable(true);
  WriteNewObjectClass(&object);
  NextIndex();
  WriteObjectData(&object);
}

void Archive::WriteObjectOnce(const ArchiveObject* object) {
  if (object == nullptr) {
    CheckUsable(true);
    Put(kNullTag);
    return;
  }
  WriteTemporaryObject(*object);
}

// Writes only the class part of a new object, in the shortest form that applies: from the recently
// written classes, then from the map of all stored ones, and in full the first time. Both refusals
// come before any byte of the object is written.
void Archive::WriteNewObjectClass(const ArchiveObject* object) {
  const RuntimeClass* runtimeClass = object->GetRuntimeClass();
  if (!runtimeClass->IsSerializable()) {
    Fail(ArchiveError::Cause::NotSerializable, std::string("class ") + runtimeClass->name + " is not stored");
  }
  if (depth_ >= maxDepth_) Fail(ArchiveError::Cause::TooDeep, "objects nested too deeply");
  const auto sameClass = [runtimeClass](const WrittenClass& written) { return written.runtimeClass == runtimeClass; };
  if (const WrittenClass* written = writtenClasses_.Find(sameClass)) {
    WriteIndexTag(written->index, true);
    lastWritten_ = *written;
    return;
  }
  if (const auto stored = storedClasses_.find(runtimeClass); stored != storedClasses_.end()) {
    WriteIndexTag(stored->second, true);
  } else {
    WriteNewClass(runtimeClass);
  }
  // The lookup cannot miss: the class was either found in the map above or added to it by
  // WriteNewClass.
  lastWritten_ = {runtimeClass, storedClasses_.at(runtimeClass)};
  writtenClasses_.Remember(lastWritten_);
}

void Archive::WriteObjectData(const ArchiveObject* object) {
  ObjectScope scope(depth_, currentSchema_, kNoSchema);
  try {
    // Serialize is one non-const method for both directions, so the const has to go even though
    // this archive is storing.
    const_cast<ArchiveObject*>(object)->Serialize(*this);
  } catch (...) {
    Break();
    throw;
  }
}

ArchiveObject* Archive::ReadObject(const RuntimeClass* expected) { return ReadReference(expected, ReadMode::Any); }

ArchiveObject* Archive::ReadOwnedObjectInto(const RuntimeClass* expected,
                                            std::span<ArchiveObject* const> temporaries,
                                            std::unique_ptr<ArchiveObject>& made) {
  ArchiveObject* object = ReadReference(expected, ReadMode::Owned, temporaries);
  // Only an object created by this read goes into `made`. For null or for one of the caller's
  // temporaries `made` is left as it was, so a temporary never gets a second owner.
  if (object == nullptr || std::find(temporaries.begin(), temporaries.end(), object) != temporaries.end()) {
    return object;
  }
  made.reset(object);
  return object;
}

ArchiveObject* Archive::ReadReferencedObject(const RuntimeClass* expected) {
  return ReadReference(expected, ReadMode::Referenced);
}

// Reads a tag and ends in one of three ways: null, an earlier object, or a new object read in
// place. Any takes all three, Owned refuses an earlier object and Referenced refuses a new one.
// The class is checked against `expected` before an object is created, so an unfitting class never
// gets to run its Serialize.
ArchiveObject* Archive::ReadReference(const RuntimeClass* expected, ReadMode mode,
                                      std::span<ArchiveObject* const> temporaries) {
  CheckUsable(false);
  const std::uint16_t tag = Get<std::uint16_t>();
  // A tag already checked against the same expected class skips the lookup and the derivation
  // test. Referenced mode must not take this path, because it leads straight to a new object.
  if (tag != kNullTag && mode != ReadMode::Referenced) {
    const auto checked = [tag, expected](const ClassTag& read) { return read.tag == tag && read.expected == expected; };
    if (const ClassTag* read = classTags_.Find(checked)) {
      return ReadNewObject(read->runtimeClass, read->schema, temporaries);
    }
  }
  const RuntimeClass* runtimeClass = nullptr;
  std::uint16_t schema = 0;
  if (tag == kNewClassTag) {
    runtimeClass = ReadNewClass(&schema);
  } else {
    std::uint32_t index = tag;
    bool isClass = (tag & kClassTag) != 0;
    // The marker is tested before the class bit is used, since for the long form both the kind and
    // the index come from the 32-bit value.
    if (tag == kBigIndexTag) {
      const std::uint32_t big = Get<std::uint32_t>();
      isClass = (big & kBigClassBit) != 0;
      index = big & ~kBigClassBit;
    } else if (isClass) {
      index = tag & ~kClassTag;
    }
    if (!isClass) {
      if (index == 0) return nullptr;
      // Looked up even in Owned mode, so that an index never stored is reported as BadIndex and
      // not as Ownership.
      ArchiveObject* earlier = LoadedObject(index);
      if (mode == ReadMode::Owned) {
        Fail(ArchiveError::Cause::Ownership,
             "reference to object " + std::to_string(index) + " where a new object must stand");
      }
      if (!earlier->IsKindOf(expected)) {
        Fail(ArchiveError::Cause::WrongClass, std::string("object of class ") + earlier->GetRuntimeClass()->name +
                                                  " where another class is expected");
      }
      return earlier;
    }
    const LoadedClass& entry = LoadedClassEntry(index);
    runtimeClass = entry.runtimeClass;
    schema = entry.schema;
  }
  if (!runtimeClass->IsDerivedFrom(expected)) {
    Fail(ArchiveError::Cause::WrongClass,
         std::string("class ") + runtimeClass->name + " where another class is expected");
  }
  if (mode == ReadMode::Referenced) {
    Fail(ArchiveError::Cause::Ownership, "new object where only a reference to an earlier one may stand");
  }
  // These two tags do not identify a class on their own; the bytes after them do. Remembering one
  // would give the next object with that tag the wrong class.
  if (tag != kNewClassTag && tag != kBigIndexTag) classTags_.Remember({tag, expected, runtimeClass, schema});
  return ReadNewObject(runtimeClass, schema, temporaries);
}

ArchiveObject* Archive::ReadNewObject(const RuntimeClass* runtimeClass, std::uint16_t schema,
                                      std::span<ArchiveObject* const> temporaries) {
  if (temporaries.empty()) return CreateAndRead(runtimeClass, schema);
  for (ArchiveObject* temporary : temporaries) {
    // The class must match exactly. An object of a derived class has fields the temporary lacks,
    // so it is created instead. With two temporaries of one class the first is used.
    if (temporary->GetRuntimeClass() == runtimeClass) return ReadIntoTemporary(temporary, schema);
  }
  return CreateAndRead(runtimeClass, schema);
}

const RuntimeClass* Archive::ReadNewClass(std::uint16_t* schema) {
  *schema = Get<std::uint16_t>();
  const std::uint16_t length = Get<std::uint16_t>();
  // Tested before the name is read, so a damaged length ends in BadLength.
  if (length > BytesLeft()) Fail(ArchiveError::Cause::BadLength, "class name past the end");
  const std::string name = ReadBytes(length);
  ClassRefusal refusal;
  const RuntimeClass* runtimeClass = StoredClass(name, *schema, &refusal);
  if (runtimeClass == nullptr) Fail(refusal.cause, refusal.message);
  RegisterLoadedClass(runtimeClass, *schema);
  return runtimeClass;
}

// Finds the class for a stored name, or returns null and says why in `refusal`. StretchScan passes
// null there, as it needs only a yes or no. The schema is compared just for Fixed classes; for
// others the stored schema goes on to the object's reader.
const RuntimeClass* Archive::StoredClass(std::string_view name, std::uint16_t schema, ClassRefusal* refusal) {
  const RuntimeClass* runtimeClass = RuntimeClass::FromName(name);
  if (runtimeClass == nullptr || !runtimeClass->IsCreatable()) {
    if (refusal != nullptr) *refusal = {ArchiveError::Cause::UnknownClass, "unknown class \"" + std::string(name) + "\""};
    return nullptr;
  }
  if (runtimeClass->storage == RuntimeClass::Storage::Fixed && schema != runtimeClass->schema) {
    if (refusal != nullptr) {
      *refusal = {ArchiveError::Cause::BadSchema, "class " + std::string(name) + " stored with schema " + std::to_string(schema)};
    }
    return nullptr;
  }
  return runtimeClass;
}

void Archive::RegisterLoadedClass(const RuntimeClass* runtimeClass, std::uint16_t schema) {
  const std::uint32_t index = NextLoadIndex();
  // An entry of loaded_ is odd for a class, 0 for no object, and otherwise an object's address,
  // which is even through alignment. The class at position 2 is kept as 5, and 5 / 2 gives 2
  // again.
  loaded_.push_back(loadedClasses_.size() * 2 + 1);
  loadedClasses_.push_back(LoadedClass{runtimeClass, schema, index});
}

const Archive::LoadedClass* Archive::FindLoadedClass(std::uint32_t index) const {
  // Indexes below indexBase_ were given out before this stretch began. Only classes are known for
  // them, in a list that must be sorted by index for the binary search.
  if (index < indexBase_) {
    if (baseClasses_ == nullptr) return nullptr;
    const auto found = std::lower_bound(baseClasses_->begin(), baseClasses_->end(), index,
                                        [](const LoadedClass& entry, std::uint32_t i) { return entry.index < i; });
    return found != baseClasses_->end() && found->index == index ? &*found : nullptr;
  }
  const std::size_t slot = SlotOf(index);
  if (slot >= loaded_.size() || (loaded_[slot] & 1) == 0) return nullptr;
  return &loadedClasses_[loaded_[slot] / 2];
}

// Turns a stream index into a position in loaded_, which has no entries for passed-over objects.
// With base 0 and runs of 5 from index 10 and 4 from index 30, index 12 is passed over, while
// index 40 lies behind both runs and gives 40 - 9 = 31.
std::size_t Archive::SlotOf(std::uint32_t index) const {
  if (index < indexBase_) return kNoSlot;
  std::size_t passedBefore = 0;
  // With the first run at or before the index, upper_bound cannot return begin(), so `after - 1`
  // is valid.
  if (!passedOver_.empty() && index >= passedOver_.front().index) {
    const auto after = std::upper_bound(passedOver_.begin(), passedOver_.end(), index,
                                        [](std::uint32_t i, const PassedOverRun& run) { return i < run.index; });
    const PassedOverRun& run = *(after - 1);
    if (index - run.index < run.count) return kPassedOverSlot;
    passedBefore = std::size_t{run.before} + run.count;
  }
  const std::size_t slot = index - indexBase_ - passedBefore;
  return slot < loaded_.size() ? slot : kNoSlot;
}

void Archive::PassOverIndexes(std::uint32_t count) {
  if (count == 0) return;
  const std::uint32_t index = NextLoadIndex();
  // Adjoining runs become one: 5 indexes from 10 followed by 3 from 15 are kept as 8 from 10. This
  // keeps the list short for SlotOf's search.
  if (!passedOver_.empty() && passedOver_.back().index + passedOver_.back().count == index) {
    passedOver_.back().count += count;
  } else {
    passedOver_.push_back(PassedOverRun{index, count, passedOverCount_});
  }
  passedOverCount_ += count;
}

const Archive::LoadedClass& Archive::LoadedClassEntry(std::uint32_t index) {
  const LoadedClass* entry = FindLoadedClass(index);
  if (entry == nullptr) Fail(ArchiveError::Cause::BadIndex, "no class with index " + std::to_string(index));
  return *entry;
}

ArchiveObject* Archive::LoadedObject(std::uint32_t index) {
  const std::size_t slot = SlotOf(index);
  if (slot == kPassedOverSlot) {
    // Set before Fail, which does not return.
    referredIntoPassedOver_ = true;
    Fail(ArchiveError::Cause::BadIndex, "reference to object " + std::to_string(index) + " passed over");
  }
  // An entry of 0 stands for a temporary or for an object whose reading failed; neither can be
  // referred to.
  if (slot >= loaded_.size() || (loaded_[slot] & 1) != 0 || loaded_[slot] == 0) {
    Fail(ArchiveError::Cause::BadIndex, "no object with index " + std::to_string(index));
  }
  return reinterpret_cast<ArchiveObject*>(loaded_[slot]);
}

ArchiveObject* Archive::CreateAndRead(const RuntimeClass* runtimeClass, std::uint16_t schema) {
  if (depth_ >= maxDepth_) Fail(ArchiveError::Cause::TooDeep, "objects nested too deeply");
  std::unique_ptr<ArchiveObject> object(runtimeClass->CreateObject());
  const std::size_t index = loaded_.size();
  // Entered before its data is read, so that objects inside it can refer back to it. The entry is
  // a plain address without ownership: once released, the object must stay alive as long as
  // references to it may still be read.
  loaded_.push_back(reinterpret_cast<std::uintptr_t>(object.get()));
  ReadObjectData(object.get(), schema, index);  // on an error `object` deletes what was created here
  return object.release();
}

ArchiveObject* Archive::ReadIntoTemporary(ArchiveObject* temporary, std::uint16_t schema) {
  if (depth_ >= maxDepth_) Fail(ArchiveError::Cause::TooDeep, "objects nested too deeply");
  // The index is taken, but the entry holds no object: nothing may refer to a temporary.
  loaded_.push_back(0);
  ReadObjectData(temporary, schema, loaded_.size() - 1);
  return temporary;
}

// `index` is a position in loaded_, not a stream index. A position stays valid when nested objects
// make the vector grow, which a reference to the entry would not.
void Archive::ReadObjectData(ArchiveObject* object, std::uint16_t schema, std::size_t index) {
  ObjectScope scope(depth_, currentSchema_, schema);
  try {
    object->Serialize(*this);
  } catch (...) {
    broken_ = true;
    // The caller may be about to delete the object, so its address must not stay behind.
    loaded_[index] = 0;
    throw;
  }
}

// Copies by writing and reading back, so objects reached through Serialize are copied as well and
// shared ones stay shared within the copy. Fields that Serialize leaves out are not carried over.
std::unique_ptr<ArchiveObject> CloneByArchive(const ArchiveObject& object) {
  Archive storing = Archive::Storing();
  storing.WriteObject(&object);
  Archive loading = Archive::Loading(storing.TakeBytes());
  return loading.ReadOwnedObject(object.GetRuntimeClass());
}

}  // namespace platform
