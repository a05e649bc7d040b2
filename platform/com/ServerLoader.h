#pragma once
// Creating objects by class identifier: the registry names the library of the class, the library is loaded
// (dlopen, RTLD_NOW | RTLD_LOCAL) and its class factory makes the object. A host never names a library file.
//
// Before a library is loaded its registered path must pass CheckServerLibraryFile: an absolute path with no
// symbolic link or "." / ".." in it (registration writes the resolved path), a regular file whose name ends in
// ".so", owned by the user or by root, not writable by others (nor by a group other than the user's), in a
// folder not writable by others. A library that fails is not loaded (E_ACCESSDENIED, or CO_E_DLLNOTFOUND when
// it is missing). A library that loads but exports no class-object entry point, or that does not know the
// class, is unloaded again (CO_E_ERRORINDLL, CLASS_E_CLASSNOTAVAILABLE).
//
// Loaded libraries stay loaded until FreeUnusedLibraries finds that none of their objects is left.

#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/com/ServerModule.h"

namespace platform {

HRESULT CheckServerLibraryFile(const std::string& path, std::string* why = nullptr);

// The factory of the class (IClassFactory or another interface the factory answers).
HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object, std::string* why = nullptr);
// A new object of the class, asked for interface `iid`.
HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object, std::string* why = nullptr);

template <class T>
HRESULT CreateInstance(const CLSID& clsid, ComPtr<T>* out, std::string* why = nullptr) {
  if (!out) return E_POINTER;
  return CoCreateInstance(clsid, T::kIid, out->AsOut(), why);
}
// A new automation object of the class registered under the ProgID.
HRESULT CreateObjectByProgID(std::string_view progId, ComPtr<IDispatch>* out, std::string* why = nullptr);

// Unloads every loaded library whose DllCanUnloadNow answers S_OK; answers how many were unloaded.
size_t FreeUnusedLibraries();
// Whether this process holds the library loaded through the class registry.
bool IsServerLibraryLoaded(const std::string& path);

}  // namespace platform
