/*
 * Serves a component library's classes to the host and writes them to the registry. AddClass
 * stores a ClassEntry with the registration, the creator and a factory; GetClassObject finds the
 * entry by CLSID and hands out its factory, whose CreateInstance runs the creator. RegisterServer
 * and UnregisterServer handle the type library first and then take the same entries through
 * UpdateClass. CanUnloadNow reads the com_module counts of live objects and locks, the latter
 * changed through LockServer.
 */
#include "platform/com/ServerModule.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace platform {

// A class factory that lives as long as the module: its references are not counted for unloading.
class ServerModule::Factory final : public IClassFactory {
 public:
  // Keeps a pointer to the creator inside the ClassEntry, so that entry must outlive the factory
  // and stay at its address.
  explicit Factory(const ServerModule::Creator* create) : create_(create) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IUnknown::kIid && iid != IClassFactory::kIid) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The ClassEntry owns the factory, so both counts are constants and a client's last Release
  // deletes nothing.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ComPtr<IUnknown> created;
    // A creator's exception must not cross the library boundary into the host, so it becomes
    // E_FAIL.
    try {
      created = (*create_)();
    } catch (...) {
      return E_FAIL;
    }
    if (!created) return E_FAIL;
    // created drops its reference on return, so the caller's hold on the object is the one
    // QueryInterface counted; if the interface is refused, the caller gets none.
    return created->QueryInterface(iid, object);
  }
  HRESULT LockServer(bool lock) override {
    com_module::Lock(lock);
    return S_OK;
  }

 private:
  const ServerModule::Creator* create_;
};

// Held through unique_ptr in classes_, so its address stays the same when the vector grows or the
// module is moved, as the factory's pointer to create requires.
struct ServerModule::ClassEntry {
  ClassRegistration registration;
  Creator create;
  std::vector<CategoryRegistration> categories;
  RegistryUpdate customUpdate;
  std::unique_ptr<Factory> factory;
};

// Defined here because destroying the unique_ptr elements needs the complete ClassEntry, which the
// header only declares.
ServerModule::ServerModule() = default;
ServerModule::~ServerModule() = default;
ServerModule::ServerModule(ServerModule&&) noexcept = default;
ServerModule& ServerModule::operator=(ServerModule&&) noexcept = default;

ServerModule& ServerModule::AddClass(ClassRegistration registration, Creator create,
                                     std::vector<CategoryRegistration> categories, RegistryUpdate customUpdate) {
  auto entry = std::make_unique<ClassEntry>();
  entry->registration = std::move(registration);
  entry->create = std::move(create);
  entry->categories = std::move(categories);
  entry->customUpdate = std::move(customUpdate);
  // Takes the address of the entry's own creator; the parameter is gone once this call returns.
  entry->factory = std::make_unique<Factory>(&entry->create);
  classes_.push_back(std::move(entry));
  return *this;
}

ServerModule& ServerModule::SetTypeLibrary(TypeLibraryRegistration library) {
  typeLibrary_ = std::move(library);
  hasTypeLibrary_ = true;
  return *this;
}

HRESULT ServerModule::UpdateClass(const ClassEntry& entry, ClassRegistry& registry, const std::string& libraryPath,
                                  bool registering) const {
  // A custom update replaces all the standard steps, so the entry's categories are not written for
  // it here.
  if (entry.customUpdate) return entry.customUpdate(registry, libraryPath, registering);
  const CLSID& clsid = entry.registration.clsid;
  std::vector<CATID> ids;
  for (const CategoryRegistration& category : entry.categories) ids.push_back(category.id);
  if (registering) {
    // Each category is described before the class is marked with it, and the class itself comes
    // last; the first failure ends the update.
    for (const CategoryRegistration& category : entry.categories) {
      HRESULT hr = registry.RegisterCategory(category);
      if (SUCCEEDED(hr)) hr = registry.RegisterClassImplCategories(clsid, {category.id});
      if (FAILED(hr)) return hr;
    }
    return registry.RegisterClass(entry.registration, libraryPath);
  }
  const HRESULT hr = registry.UnRegisterClassImplCategories(clsid, ids);
  if (FAILED(hr)) return hr;
  return registry.UnregisterClass(clsid, entry.registration.progId);
}

HRESULT ServerModule::RegisterServer(const std::string& libraryPath, ClassRegistry registry) const {
  error_.clear();
  if (libraryPath.empty()) {
    error_ = "the library's own path is unknown";
    return SELFREG_E_CLASS;
  }
  // A module without a type library skips this step and goes straight to its classes.
  if (hasTypeLibrary_ && FAILED(registry.RegisterTypeLib(typeLibrary_, libraryPath))) {
    error_ = registry.LastError();
    return SELFREG_E_TYPELIB;
  }
  for (const auto& entry : classes_) {
    if (FAILED(UpdateClass(*entry, registry, libraryPath, true))) {
      // UpdateClass works on this same registry object, so its error text can still be read here.
      error_ = registry.LastError();
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT ServerModule::UnregisterServer(ClassRegistry registry) const {
  error_.clear();
  if (hasTypeLibrary_ && FAILED(registry.UnRegisterTypeLib(typeLibrary_.libid, typeLibrary_.major,
                                                           typeLibrary_.minor))) {
    error_ = registry.LastError();
    return SELFREG_E_TYPELIB;
  }
  for (const auto& entry : classes_) {
    // Removal needs no library path, so a custom update receives an empty one together with
    // registering false.
    if (FAILED(UpdateClass(*entry, registry, {}, false))) {
      error_ = registry.LastError();
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT ServerModule::GetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Entries are searched in the order they were added, so the first one answers if a CLSID was
  // added twice.
  for (const auto& entry : classes_)
    if (entry->registration.clsid == clsid) return entry->factory->QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::CanUnloadNow() const {
  return com_module::LiveObjects() == 0 && com_module::Locks() == 0 ? S_OK : S_FALSE;
}

std::vector<ClassRegistration> ServerModule::Classes() const {
  std::vector<ClassRegistration> classes;
  for (const auto& entry : classes_) classes.push_back(entry->registration);
  return classes;
}

std::string ModulePathOf(const void* address) {
  // dladdr finds the module that contains the address. The entry-point macro passes its own
  // DllRegisterServer, which yields the library's file and not the host program's.
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  char resolved[PATH_MAX];
  // The path is resolved because CheckServerLibraryFile refuses a registered path that differs
  // from its realpath. An empty answer makes RegisterServer fail with SELFREG_E_CLASS.
  if (!realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

}  // namespace platform
