#pragma once
// The base of every object that archives store and re-create: a virtual Serialize that writes or reads the
// object's own fields, and a run-time class record (name, base, schema) for kind tests and creation by name.
// It holds no data; derived classes declare themselves with the macros of RuntimeClass.h.

#include "platform/archive/RuntimeClass.h"

namespace platform {

class Archive;

class ArchiveObject {
 public:
  using ThisClassType = ArchiveObject;
  static const RuntimeClass kRuntimeClassRecord;
  static const RuntimeClass* ThisClass() { return &kRuntimeClassRecord; }

  ArchiveObject() = default;
  ArchiveObject(const ArchiveObject&) = default;
  ArchiveObject& operator=(const ArchiveObject&) = default;
  virtual ~ArchiveObject() = default;

  virtual const RuntimeClass* GetRuntimeClass() const { return &kRuntimeClassRecord; }

  // Writes the object's fields when ar.IsStoring(), reads them otherwise. The default stores nothing.
  // A reader may throw (ArchiveError or anything else); the archive then deletes the object it created.
  virtual void Serialize(Archive& ar);

  // True when the object's class is `runtimeClass` or derives from it.
  bool IsKindOf(const RuntimeClass* runtimeClass) const { return GetRuntimeClass()->IsDerivedFrom(runtimeClass); }
};

}  // namespace platform
