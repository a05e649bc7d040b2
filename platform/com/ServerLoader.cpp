/*
 * Turns a class identifier or ProgID into an object by way of the class registry.
 * CreateObjectByProgID resolves the CLSID and goes on to CoCreateInstance, which gets the factory
 * from CoGetClassObject; that reads the library path from the registry and asks the process-wide
 * LibraryCache for the library. The cache checks and loads a file on first use, then keeps its
 * handle and entry points by path until an unload finds canUnloadNow answering S_OK. Many failures
 * also leave a readable reason in why when the caller passes one.
 */
#include "platform/com/ServerLoader.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct LoadedLibrary {
  void* handle = nullptr;
  DllGetClassObjectFunction getClassObject = nullptr;
  DllCanUnloadNowFunction canUnloadNow = nullptr;
};

// The libraries this process loaded through the registry, by path. They are never closed at exit: objects
// may still be alive then.
class LibraryCache {
 public:
  static LibraryCache& Instance() {
    static LibraryCache* cache = new LibraryCache;
    return *cache;
  }

  // Answers the cached entry or loads the library, holding the mutex throughout, so threads asking
  // for the same path load it once. loadedNow is true only for the call that did the loading,
  // which lets CoGetClassObject undo its own load and no other.
  HRESULT Get(const std::string& path, LoadedLibrary* library, bool* loadedNow, std::string* why) {
    std::lock_guard lock(mutex_);
    *loadedNow = false;
    const auto found = libraries_.find(path);
    if (found != libraries_.end()) {
      *library = found->second;
      return S_OK;
    }
    const HRESULT checked = CheckServerLibraryFile(path, why);
    if (FAILED(checked)) return checked;
    // RTLD_NOW makes unresolved functions fail here and not at some later call. RTLD_LOCAL keeps
    // the entry points, which have the same names in each component library, out of the symbol
    // lookup of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      if (why) *why = "cannot load " + path + ": " + (error ? error : "unknown error");
      return CO_E_ERRORINDLL;
    }
    LoadedLibrary loaded;
    loaded.handle = handle;
    loaded.getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    loaded.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    // Both entry points are required: without canUnloadNow the cache could not ask whether the
    // library may be closed.
    if (!loaded.getClassObject || !loaded.canUnloadNow) {
      dlclose(handle);
      if (why) *why = path + " is not a component library (it exports no class objects)";
      return CO_E_ERRORINDLL;
    }
    libraries_.emplace(path, loaded);
    *library = loaded;
    *loadedNow = true;
    return S_OK;
  }

  // Unloads the library when it has nothing alive.
  bool UnloadIfUnused(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = libraries_.find(path);
    // A path that is not in the cache answers false, just like a library that is still in use.
    if (found == libraries_.end() || found->second.canUnloadNow() != S_OK) return false;
    // The entry's function pointers are invalid after dlclose, so the entry is erased under the
    // same lock, before another thread can find it.
    dlclose(found->second.handle);
    libraries_.erase(found);
    return true;
  }

  size_t FreeUnused() {
    std::lock_guard lock(mutex_);
    size_t unloaded = 0;
    for (auto it = libraries_.begin(); it != libraries_.end();) {
      if (it->second.canUnloadNow() == S_OK) {
        dlclose(it->second.handle);
        // erase answers the following entry, so the loop goes on from there without a step of its
        // own.
        it = libraries_.erase(it);
        ++unloaded;
      } else {
        ++it;
      }
    }
    return unloaded;
  }

  bool IsLoaded(const std::string& path) {
    std::lock_guard lock(mutex_);
    return libraries_.count(path) != 0;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, LoadedLibrary> libraries_;
};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Stores the reason if one is wanted and answers the code, so a failed check is a single return.
HRESULT Refuse(std::string* why, std::string text, HRESULT code = E_ACCESSDENIED) {
  if (why) *why = std::move(text);
  return code;
}

// Writable by others, or by a group that is not the user's own.
bool WritableByOthers(const struct stat& info) {
  // Mode 0666 is refused whatever the group; 0664 is refused only if the file's group differs from
  // the effective group of this process.
  if (info.st_mode & S_IWOTH) return true;
  return (info.st_mode & S_IWGRP) && info.st_gid != getegid();
}

}  // namespace

HRESULT CheckServerLibraryFile(const std::string& path, std::string* why) {
  if (path.empty() || path.front() != '/') return Refuse(why, "the registered library path is not absolute: " + path);
  if (!EndsWith(path, ".so")) return Refuse(why, "the registered library is not a shared library: " + path);
  char resolved[PATH_MAX];
  // realpath needs the file and its folders to exist, so a failure is reported as a missing
  // library and not as denied access.
  if (!realpath(path.c_str(), resolved)) return Refuse(why, "the registered library is missing: " + path, CO_E_DLLNOTFOUND);
  // A symbolic link, a "..", or a doubled slash makes the two texts differ: "/opt/a/../b.so"
  // resolves to "/opt/b.so" and is refused even though the file exists.
  if (path != resolved)
    return Refuse(why, "the registered library path is not in its resolved form: " + path + " (" + resolved + ")");
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Refuse(why, "the registered library is missing: " + path, CO_E_DLLNOTFOUND);
  if (!S_ISREG(info.st_mode)) return Refuse(why, "the registered library is not a file: " + path);
  if (info.st_uid != geteuid() && info.st_uid != 0)
    return Refuse(why, "the registered library belongs to another user: " + path);
  if (WritableByOthers(info)) return Refuse(why, "the registered library may be changed by other users: " + path);
  // For "/x.so" the last slash is at 0 and the folder comes out empty, which the stat below reads
  // as "/".
  const std::string folder = path.substr(0, path.rfind('/'));
  struct stat folderInfo {};
  if (stat(folder.empty() ? "/" : folder.c_str(), &folderInfo) != 0)
    return Refuse(why, "the folder of the registered library cannot be read: " + path, CO_E_DLLNOTFOUND);
  // The sticky bit makes a difference: in a folder of mode 1777 users cannot rename or delete
  // files of others, so it passes, while 0777 is refused.
  if ((folderInfo.st_mode & S_IWOTH) && !(folderInfo.st_mode & S_ISVTX))
    return Refuse(why, "the folder of the registered library may be changed by other users: " + folder);
  return S_OK;
}

HRESULT CoGetClassObject(const CLSID& clsid, const IID& iid, void** object, std::string* why) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ClassRegistry registry;
  std::string path;
  const HRESULT registered = registry.InprocServerPath(clsid, &path);
  if (FAILED(registered)) return Refuse(why, registry.LastError(), registered);
  LoadedLibrary library;
  bool loadedNow = false;
  const HRESULT loaded = LibraryCache::Instance().Get(path, &library, &loadedNow, why);
  if (FAILED(loaded)) return loaded;
  const HRESULT hr = library.getClassObject(clsid, iid, object);
  if (FAILED(hr)) {
    *object = nullptr;
    if (why) {
      *why = hr == CLASS_E_CLASSNOTAVAILABLE ? path + " does not provide class " + clsid.ToString()
                                             : "the class object of " + clsid.ToString() + " failed: " + HResultName(hr);
    }
    // Only a library that this call brought in is unloaded again; one loaded earlier stays for
    // those already using it.
    if (loadedNow) LibraryCache::Instance().UnloadIfUnused(path);
  }
  return hr;
}

HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object, std::string* why) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  const HRESULT found = CoGetClassObject(clsid, IClassFactory::kIid, factory.AsOut(), why);
  if (FAILED(found)) return found;
  // The null outer asks for an object that stands alone. The factory itself is released when this
  // function returns.
  const HRESULT hr = factory->CreateInstance(nullptr, iid, object);
  if (FAILED(hr)) {
    *object = nullptr;
    if (why) *why = "class " + clsid.ToString() + " made no object: " + HResultName(hr);
  }
  return hr;
}

HRESULT CreateObjectByProgID(std::string_view progId, ComPtr<IDispatch>* out, std::string* why) {
  if (!out) return E_POINTER;
  // Emptied first, so a ProgID that cannot be resolved does not leave the caller holding an
  // earlier object.
  out->Reset();
  ClassRegistry registry;
  CLSID clsid;
  const HRESULT hr = registry.CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return Refuse(why, registry.LastError(), hr);
  return CreateInstance(clsid, out, why);
}

size_t FreeUnusedLibraries() { return LibraryCache::Instance().FreeUnused(); }

bool IsServerLibraryLoaded(const std::string& path) { return LibraryCache::Instance().IsLoaded(path); }

}  // namespace platform
