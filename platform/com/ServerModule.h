#pragma once
// What a component library (an in-process server) is made of on the library side: its classes with their
// factories and registrations, its type library, and the four entry points a host and the registration tool
// call.
//
//   platform::ServerModule& Module() {
//     static platform::ServerModule module = [] {
//       platform::ServerModule m;
//       m.SetTypeLibrary({kLibId, 1, 0, "EditorLib", "Editor module", "Editor.hlp", {{kDispatchIid, "_DEditor"}}});
//       m.AddClass({kClsid, "EDITOR.Editor", "", "Apartment", true, true, 0x20191, 1, kLibId},
//                  platform::ServerModule::CreatorFor<Editor>(), {{kSafeForScripting, "Controls that are …"}});
//       return m;
//     }();
//     return module;
//   }
//   VELMORA_COM_SERVER_ENTRY_POINTS(Module())
//
// Build the library as a CMake MODULE with hidden visibility; only the entry points are exported.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComObject.h"

namespace platform {

class IClassFactory : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{72C4D182-8BA0-44DF-8C00-BF1238C4E047}");
  // `outer` must be null (no aggregation: CLASS_E_NOAGGREGATION).
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  // Keeps the library loaded while locked.
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

class ServerModule {
 public:
  // Makes a new object of the class (with one reference held by the returned pointer); null on failure (the
  // factory then answers E_FAIL).
  using Creator = std::function<ComPtr<IUnknown>()>;
  // A class's own registry update (register true / false) in place of the standard one.
  using RegistryUpdate = std::function<HRESULT(ClassRegistry&, const std::string& libraryPath, bool registering)>;

  ServerModule();
  ~ServerModule();
  ServerModule(ServerModule&&) noexcept;
  ServerModule& operator=(ServerModule&&) noexcept;

  // A class of the library. Its standard registration registers each category (creating its description)
  // and marks the class as implementing it, then writes the class; its unregistration removes the class from
  // the categories, then the class and its ProgID (category descriptions stay).
  ServerModule& AddClass(ClassRegistration registration, Creator create,
                         std::vector<CategoryRegistration> categories = {}, RegistryUpdate customUpdate = {});
  ServerModule& SetTypeLibrary(TypeLibraryRegistration library);

  // The creator of class T (made with MakeComObject).
  template <class T>
  static Creator CreatorFor() {
    return [] { return ComPtr<IUnknown>(MakeComObject<T>()->Unknown()); };
  }

  // DllRegisterServer: the type library (failure SELFREG_E_TYPELIB), then every class in order (the first
  // failure stops and answers SELFREG_E_CLASS).
  HRESULT RegisterServer(const std::string& libraryPath, ClassRegistry registry = ClassRegistry()) const;
  // DllUnregisterServer: the type library (failure, also when it is not registered: SELFREG_E_TYPELIB), then
  // every class (SELFREG_E_CLASS).
  HRESULT UnregisterServer(ClassRegistry registry = ClassRegistry()) const;
  // DllGetClassObject: the factory of the class (CLASS_E_CLASSNOTAVAILABLE for a class of another library).
  HRESULT GetClassObject(const CLSID& clsid, const IID& iid, void** object);
  // DllCanUnloadNow: S_OK when no object of the library is alive and no factory is locked, else S_FALSE.
  HRESULT CanUnloadNow() const;

  std::vector<ClassRegistration> Classes() const;
  // Why the last registration failed.
  const std::string& LastError() const { return error_; }

 private:
  struct ClassEntry;
  class Factory;

  HRESULT UpdateClass(const ClassEntry& entry, ClassRegistry& registry, const std::string& libraryPath,
                      bool registering) const;

  std::vector<std::unique_ptr<ClassEntry>> classes_;
  TypeLibraryRegistration typeLibrary_;
  bool hasTypeLibrary_ = false;
  mutable std::string error_;
};

// The absolute path (symbolic links resolved) of the library or program holding `address`; empty if unknown.
std::string ModulePathOf(const void* address);

// The entry points' types, as the loader finds them.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

}  // namespace platform

#define VELMORA_COM_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the four entry points of a component library from its ServerModule expression.
#define VELMORA_COM_SERVER_ENTRY_POINTS(module_expression)                                                  \
  VELMORA_COM_EXPORT platform::HRESULT DllRegisterServer() {                                                \
    return (module_expression)                                                                              \
        .RegisterServer(platform::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));         \
  }                                                                                                         \
  VELMORA_COM_EXPORT platform::HRESULT DllUnregisterServer() { return (module_expression).UnregisterServer(); } \
  VELMORA_COM_EXPORT platform::HRESULT DllGetClassObject(const platform::CLSID& clsid, const platform::IID& iid, \
                                                         void** object) {                                   \
    return (module_expression).GetClassObject(clsid, iid, object);                                          \
  }                                                                                                         \
  VELMORA_COM_EXPORT platform::HRESULT DllCanUnloadNow() { return (module_expression).CanUnloadNow(); }
