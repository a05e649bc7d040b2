#pragma once
// Run-time class records: every archivable class has one, naming the class, its base, the schema number it
// writes and how to create an instance by name. Archives write the name and schema of each class once and
// re-create objects by that name when reading.
//
// In the header of a class derived (directly or not) from platform::ArchiveObject:
//
//   class CWorkForm : public CBasicObj {
//     PLATFORM_DECLARE_SERIAL(CWorkForm)
//    public: ...
//   };
//
// and in its source file:
//
//   PLATFORM_IMPLEMENT_SERIAL(CWorkForm, CBasicObj, 2006)
//
// The macros put public members into the class: ThisClass(), GetRuntimeClass(), CreateObject() (serial
// classes only) and the record itself. What follows the DECLARE macro is public.
//
// - PLATFORM_IMPLEMENT_SERIAL: stored with the schema; reading accepts any stored schema, and the class's
//   Serialize asks Archive::GetObjectSchema() and branches on it. Needs a default constructor.
// - PLATFORM_IMPLEMENT_SERIAL_FIXED: the same, but reading refuses any stored schema other than this one.
// - PLATFORM_IMPLEMENT_DYNAMIC (with PLATFORM_DECLARE_DYNAMIC): run-time type information only; the class is
//   neither created by name nor written as an object (abstract bases, the document itself).
//
// Use the macros inside the class's own namespace with the plain class name. The records are constant data, so
// they are usable from any point of the program's start-up.
//
// Registration by name happens while the program starts, from the source file that holds the IMPLEMENT macro.
// A class whose object file is never linked is never registered: when a class lives in a static library and is
// only ever created by name, make sure its object file is linked (reference the class somewhere, or link the
// library whole).

#include <cstdint>
#include <string_view>

namespace platform {

class ArchiveObject;

struct RuntimeClass {
  enum class Storage : std::uint8_t {
    None,         // run-time type information only
    Versionable,  // stored with `schema`; any stored schema is read (the reader branches on it)
    Fixed,        // stored with `schema`; only that schema is read
  };

  const char* name;
  const RuntimeClass* base;    // null only for ArchiveObject
  std::uint16_t schema;        // the schema written for this class
  Storage storage;
  ArchiveObject* (*create)();  // null when the class cannot be created by name

  bool IsSerializable() const { return storage != Storage::None; }
  bool IsCreatable() const { return create != nullptr; }
  // True when this class is `other` or derives from it.
  bool IsDerivedFrom(const RuntimeClass* other) const;
  // A new default-constructed object of this class, owned by the caller; null when the class is not creatable.
  ArchiveObject* CreateObject() const;

  // The serializable class registered under this exact name, or null.
  static const RuntimeClass* FromName(std::string_view name);
};

// Adds a class to the by-name registry; the IMPLEMENT_SERIAL macros call it. Returns false (and keeps the first)
// when another class already holds the name.
bool RegisterRuntimeClass(const RuntimeClass* runtimeClass);

}  // namespace platform

#define PLATFORM_RUNTIME_CLASS(Class) (Class::ThisClass())

#define PLATFORM_DECLARE_DYNAMIC(Class)                                  \
 public:                                                                \
  using ThisClassType = Class;                                          \
  static const ::platform::RuntimeClass kRuntimeClassRecord;            \
  static const ::platform::RuntimeClass* ThisClass() { return &kRuntimeClassRecord; } \
  const ::platform::RuntimeClass* GetRuntimeClass() const override { return &kRuntimeClassRecord; }

#define PLATFORM_DECLARE_SERIAL(Class)  \
  PLATFORM_DECLARE_DYNAMIC(Class)       \
  static ::platform::ArchiveObject* CreateObject();

#define PLATFORM_IMPLEMENT_DYNAMIC(Class, Base)                            \
  const ::platform::RuntimeClass Class::kRuntimeClassRecord{              \
      #Class, &Base::kRuntimeClassRecord, 0xFFFF, ::platform::RuntimeClass::Storage::None, nullptr};

#define PLATFORM_IMPLEMENT_SERIAL_WITH(Class, Base, schemaNumber, storageKind)                           \
  ::platform::ArchiveObject* Class::CreateObject() { return new Class; }                               \
  const ::platform::RuntimeClass Class::kRuntimeClassRecord{                                          \
      #Class, &Base::kRuntimeClassRecord, static_cast<std::uint16_t>(schemaNumber), storageKind, &Class::CreateObject}; \
  [[maybe_unused]] static const bool kRegistered_##Class =                                            \
      ::platform::RegisterRuntimeClass(&Class::kRuntimeClassRecord);

#define PLATFORM_IMPLEMENT_SERIAL(Class, Base, schemaNumber) \
  PLATFORM_IMPLEMENT_SERIAL_WITH(Class, Base, schemaNumber, ::platform::RuntimeClass::Storage::Versionable)

#define PLATFORM_IMPLEMENT_SERIAL_FIXED(Class, Base, schemaNumber) \
  PLATFORM_IMPLEMENT_SERIAL_WITH(Class, Base, schemaNumber, ::platform::RuntimeClass::Storage::Fixed)
