/*
 * Writes, removes and looks up the registry entries by which component classes, their categories
 * and type libraries are found, all under HKEY_CLASSES_ROOT. Methods that change the registry make
 * their whole change inside one registry_.Edit callback; an edit that answers false becomes an
 * error code, with the text in error_. A class and its ProgID point at each other,
 * CLSID\{id}\ProgID one way and ProgID\CLSID the other, so RegisterClass writes both sides
 * together. Interfaces point back at their type library in the same manner, and UnRegisterTypeLib
 * finds them through that link. The lookups rebuild the same key paths, so a path changed in a
 * writer must change in its reader too.
 */
#include "platform/com/ClassRegistry.h"

#include <cstdio>


namespace platform {

namespace {

constexpr RegistryRoot kRoot = HKEY_CLASSES_ROOT;
// Both RegisterClass and CLSIDFromProgID apply this limit, so a name accepted for registration is
// not refused for its length when looked up.
constexpr size_t kMaxProgIdBytes = 39;
constexpr size_t kMaxCategoryDescriptionBytes = 127;

std::string ClassKey(const CLSID& clsid) { return "CLSID\\" + clsid.ToString(); }

// Both numbers are written in hexadecimal: version 1.10 becomes "1.a". The longest text,
// "ffff.ffff", fits the buffer with room to spare.
std::string VersionText(uint16_t major, uint16_t minor) {
  char text[16];
  std::snprintf(text, sizeof text, "%x.%x", major, minor);
  return text;
}

std::string TypeLibVersionKey(const Guid& libid, uint16_t major, uint16_t minor) {
  return "TypeLib\\" + libid.ToString() + "\\" + VersionText(major, minor);
}

RegistryValue Text(std::string name, std::string text) {
  RegistryValue value;
  value.name = std::move(name);
  value.type = RegistryValueType::String;
  value.text = std::move(text);
  return value;
}

bool SetDefault(RegistryTree& tree, const std::string& key, std::string text) {
  return tree.SetValue(kRoot, key, Text("", std::move(text)));
}

// "/usr/lib/a.so" gives "/usr/lib". A file directly below the root gives "/", since cutting at
// position 0 would leave nothing, and a path without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), its
  // character began earlier, so the cut moves back to that character's first byte. With a limit of
  // 127 and a three-byte character at bytes 126 to 128, the cut falls at 126 and the whole
  // character goes.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

ClassRegistry::ClassRegistry(std::string registryPath) : registry_(std::move(registryPath)) {}

HRESULT ClassRegistry::RegisterClass(const ClassRegistration& registration, const std::string& libraryPath) {
  error_.clear();
  if (registration.clsid.IsNull()) {
    error_ = "no class identifier";
    return E_INVALIDARG;
  }
  const std::string& progId = registration.progId;
  // The ProgID becomes a key directly below the root, so a backslash in it would address a nested
  // key instead. An empty ProgID passes: the class is then registered without one.
  if (progId.size() > kMaxProgIdBytes || progId.find('\\') != std::string::npos) {
    error_ = "unusable ProgID \"" + progId + "\"";
    return E_INVALIDARG;
  }
  if (libraryPath.empty() || libraryPath.front() != '/') {
    error_ = "the library path is not absolute: " + libraryPath;
    return E_INVALIDARG;
  }
  const std::string key = ClassKey(registration.clsid);
  const std::string clsidText = registration.clsid.ToString();
  const bool saved = registry_.Edit([&](RegistryTree& tree) {
    // Each write runs only while ok is still true, so the first failure skips the writes after it
    // and becomes the callback's answer.
    bool ok = SetDefault(tree, key, registration.userTypeName);
    ok = ok && SetDefault(tree, key + "\\InprocServer32", libraryPath);
    ok = ok && tree.SetValue(kRoot, key + "\\InprocServer32", Text("ThreadingModel", registration.threadingModel));
    if (!progId.empty()) {
      ok = ok && SetDefault(tree, key + "\\ProgID", progId);
    } else if (tree.KeyExists(kRoot, key + "\\ProgID")) {
      // Registering a class again without a ProgID removes the link left earlier, which
      // ProgIDFromCLSID would otherwise still return.
      ok = ok && tree.DeleteTree(kRoot, key + "\\ProgID");
    }
    // These flags are stored as the mere presence of a subkey, so a false flag has to delete a
    // subkey left by an earlier registration.
    for (const auto& [flag, name] : {std::pair{registration.control, "Control"},
                                     std::pair{registration.insertable, "Insertable"}}) {
      if (flag) {
        ok = ok && tree.CreateKey(kRoot, key + "\\" + name);
      } else if (tree.KeyExists(kRoot, key + "\\" + name)) {
        ok = ok && tree.DeleteTree(kRoot, key + "\\" + name);
      }
    }
    if (registration.miscStatus != 0) {
      ok = ok && SetDefault(tree, key + "\\MiscStatus", "0");
      ok = ok && SetDefault(tree, key + "\\MiscStatus\\1", std::to_string(registration.miscStatus));
    }
    // Zero is a usable bitmap number; only a negative one means none. The value joins path and
    // number, as in "/usr/lib/a.so, 0".
    if (registration.toolboxBitmap >= 0)
      ok = ok && SetDefault(tree, key + "\\ToolboxBitmap32",
                            libraryPath + ", " + std::to_string(registration.toolboxBitmap));
    if (!registration.typeLib.IsNull()) {
      ok = ok && SetDefault(tree, key + "\\TypeLib", registration.typeLib.ToString());
      ok = ok && SetDefault(tree, key + "\\Version", registration.typeLibVersion);
    }
    // Must come before the ProgID steps: with an empty name they would pass an empty key path to
    // DeleteTree.
    if (progId.empty()) return ok;
    // The old tree goes first so that none of its subkeys, such as Insertable, outlives the new
    // registration. A ProgID held by another class is taken over here.
    if (tree.KeyExists(kRoot, progId)) ok = ok && tree.DeleteTree(kRoot, progId);
    ok = ok && SetDefault(tree, progId, registration.userTypeName);
    ok = ok && SetDefault(tree, progId + "\\CLSID", clsidText);
    if (registration.insertable) ok = ok && tree.CreateKey(kRoot, progId + "\\Insertable");
    return ok;
  });
  if (!saved) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

// Keys that are already absent are skipped and do not count as failures, so a class that is only
// partly registered can still be removed.
HRESULT ClassRegistry::UnregisterClass(const CLSID& clsid, const std::string& progId) {
  error_.clear();
  const std::string key = ClassKey(clsid);
  const std::string clsidText = clsid.ToString();
  const bool saved = registry_.Edit([&](RegistryTree& tree) {
    bool ok = true;
    if (tree.KeyExists(kRoot, key)) ok = tree.DeleteTree(kRoot, key);
    if (!progId.empty() && progId.find('\\') == std::string::npos && tree.KeyExists(kRoot, progId)) {
      const auto named = tree.GetValue(kRoot, progId + "\\CLSID", "");
      const auto parsed = named ? Guid::Parse(named->text) : std::nullopt;
      // The ProgID may have passed to another class since. It is deleted only when its CLSID value
      // names this class or is missing; one that names another class, or holds text that does not
      // parse, stays.
      if (!named || (parsed && *parsed == clsid)) ok = ok && tree.DeleteTree(kRoot, progId);
    }
    return ok;
  });
  if (!saved) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

HRESULT ClassRegistry::RegisterCategory(const CategoryRegistration& category, LCID locale) {
  error_.clear();
  char localeName[16];
  // The locale in hexadecimal, without prefix or leading zeros, names the value: 0x0409 gives
  // "409". Descriptions for several locales can therefore stand side by side in one category key.
  std::snprintf(localeName, sizeof localeName, "%x", locale);
  const std::string description = CutUtf8(category.description, kMaxCategoryDescriptionBytes);
  const std::string key = "Component Categories\\" + category.id.ToString();
  if (!registry_.Edit([&](RegistryTree& tree) { return tree.SetValue(kRoot, key, Text(localeName, description)); })) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

// A category is recorded as a key without values below the class, and IsCategoryImplemented tests
// only that this key exists.
HRESULT ClassRegistry::RegisterClassImplCategories(const CLSID& clsid, const std::vector<CATID>& categories) {
  error_.clear();
  const std::string key = ClassKey(clsid) + "\\Implemented Categories\\";
  if (!registry_.Edit([&](RegistryTree& tree) {
        for (const CATID& category : categories)
          if (!tree.CreateKey(kRoot, key + category.ToString())) return false;
        return true;
      })) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

HRESULT ClassRegistry::UnRegisterClassImplCategories(const CLSID& clsid, const std::vector<CATID>& categories) {
  error_.clear();
  const std::string folder = ClassKey(clsid) + "\\Implemented Categories";
  if (!registry_.Edit([&](RegistryTree& tree) {
        for (const CATID& category : categories) {
          const std::string key = folder + "\\" + category.ToString();
          if (tree.KeyExists(kRoot, key) && !tree.DeleteTree(kRoot, key)) return false;
        }
        // Runs after the loop, when the listed categories are gone. The folder is removed only if
        // no other category and no value is left in it.
        if (tree.KeyExists(kRoot, folder) && tree.SubKeys(kRoot, folder).empty() &&
            tree.Values(kRoot, folder).empty())
          return tree.DeleteKey(kRoot, folder);
        return true;
      })) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return REGDB_E_WRITEREGDB;
  }
  return S_OK;
}

bool ClassRegistry::IsCategoryImplemented(const CLSID& clsid, const CATID& category) const {
  return registry_.KeyExists(kRoot, ClassKey(clsid) + "\\Implemented Categories\\" + category.ToString());
}

bool ClassRegistry::CategoryExists(const CATID& category) const {
  return registry_.KeyExists(kRoot, "Component Categories\\" + category.ToString());
}

HRESULT ClassRegistry::RegisterTypeLib(const TypeLibraryRegistration& library, const std::string& libraryPath) {
  error_.clear();
  if (library.libid.IsNull() || libraryPath.empty() || libraryPath.front() != '/') {
    error_ = "no type library identifier or no absolute library path";
    return E_INVALIDARG;
  }
  const std::string key = TypeLibVersionKey(library.libid, library.major, library.minor);
  const std::string version = VersionText(library.major, library.minor);
  const bool saved = registry_.Edit([&](RegistryTree& tree) {
    bool ok = SetDefault(tree, key, library.doc);
    // QueryPathOfRegTypeLib reads the path back from this same subkey.
    ok = ok && SetDefault(tree, key + "\\0\\linux", libraryPath);
    ok = ok && SetDefault(tree, key + "\\FLAGS", "0");
    ok = ok && SetDefault(tree, key + "\\HELPDIR", FolderOf(libraryPath));
    if (!library.name.empty()) ok = ok && tree.SetValue(kRoot, key, Text("Name", library.name));
    if (!library.helpFile.empty()) ok = ok && tree.SetValue(kRoot, key, Text("HelpFile", library.helpFile));
    // Interface keys carry no version in their path, so registering another version of the library
    // that lists the same interface overwrites its name and its Version value.
    for (const auto& interface : library.interfaces) {
      const std::string interfaceKey = "Interface\\" + interface.iid.ToString();
      ok = ok && SetDefault(tree, interfaceKey, interface.name);
      ok = ok && SetDefault(tree, interfaceKey + "\\TypeLib", library.libid.ToString());
      ok = ok && tree.SetValue(kRoot, interfaceKey + "\\TypeLib", Text("Version", version));
    }
    return ok;
  });
  if (!saved) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return TYPE_E_REGISTRYACCESS;
  }
  return S_OK;
}

HRESULT ClassRegistry::UnRegisterTypeLib(const Guid& libid, uint16_t major, uint16_t minor) {
  error_.clear();
  const std::string libraryKey = "TypeLib\\" + libid.ToString();
  const std::string key = TypeLibVersionKey(libid, major, minor);
  const std::string libidText = libid.ToString();
  // Set inside the callback to tell a version that was never registered from an edit that failed,
  // since the callback answers false for both. It is therefore tested before saved below.
  bool registered = true;
  const bool saved = registry_.Edit([&](RegistryTree& tree) {
    if (!tree.KeyExists(kRoot, key)) {
      registered = false;
      return false;
    }
    bool ok = tree.DeleteTree(kRoot, key);
    // With versions 1.0 and 1.1 registered, removing 1.0 leaves the library key and the interfaces
    // in place; removing 1.1 afterwards takes the library key too, and then the interfaces.
    if (ok && tree.SubKeys(kRoot, libraryKey).empty()) ok = tree.DeleteTree(kRoot, libraryKey);
    bool otherVersions = tree.KeyExists(kRoot, libraryKey);
    if (!otherVersions) {
      for (const std::string& interface : tree.SubKeys(kRoot, "Interface")) {
        const std::string interfaceKey = "Interface\\" + interface;
        const auto owner = tree.GetValue(kRoot, interfaceKey + "\\TypeLib", "");
        const auto parsed = owner ? Guid::Parse(owner->text) : std::nullopt;
        // Only interfaces whose TypeLib value parses to this library are deleted; those with a
        // missing or unreadable owner are left alone.
        if (parsed && *parsed == libid) ok = ok && tree.DeleteTree(kRoot, interfaceKey);
      }
    }
    return ok;
  });
  if (!registered) {
    error_ = "type library " + libidText + " " + VersionText(major, minor) + " is not registered";
    return TYPE_E_LIBNOTREGISTERED;
  }
  if (!saved) {
    error_ = "the registry cannot be changed: " + registry_.LastError();
    return TYPE_E_REGISTRYACCESS;
  }
  return S_OK;
}

// Looks for exactly the version asked for, with no fallback to another one. The output is written
// only on success.
HRESULT ClassRegistry::QueryPathOfRegTypeLib(const Guid& libid, uint16_t major, uint16_t minor,
                                             std::string* path) const {
  if (!path) return E_POINTER;
  const auto value = registry_.GetString(kRoot, TypeLibVersionKey(libid, major, minor) + "\\0\\linux", "");
  if (!value || value->empty()) return TYPE_E_LIBNOTREGISTERED;
  *path = *value;
  return S_OK;
}

HRESULT ClassRegistry::CLSIDFromProgID(std::string_view progId, CLSID* clsid) const {
  if (!clsid) return E_POINTER;
  error_.clear();
  if (progId.empty() || progId.size() > kMaxProgIdBytes || progId.find('\\') != std::string_view::npos) {
    error_ = "unusable ProgID";
    return CO_E_CLASSSTRING;
  }
  const auto value = registry_.GetString(kRoot, std::string(progId) + "\\CLSID", "");
  const auto parsed = value ? Guid::Parse(*value) : std::nullopt;
  // A missing CLSID value and one that does not parse are reported alike, as an unregistered
  // ProgID.
  if (!parsed) {
    error_ = "ProgID \"" + std::string(progId) + "\" is not registered";
    return CO_E_CLASSSTRING;
  }
  *clsid = *parsed;
  return S_OK;
}

HRESULT ClassRegistry::ProgIDFromCLSID(const CLSID& clsid, std::string* progId) const {
  if (!progId) return E_POINTER;
  const auto value = registry_.GetString(kRoot, ClassKey(clsid) + "\\ProgID", "");
  if (!value || value->empty()) return REGDB_E_CLASSNOTREG;
  *progId = *value;
  return S_OK;
}

HRESULT ClassRegistry::InprocServerPath(const CLSID& clsid, std::string* path) const {
  if (!path) return E_POINTER;
  error_.clear();
  const auto value = registry_.GetString(kRoot, ClassKey(clsid) + "\\InprocServer32", "");
  // A missing value alone does not tell an unregistered class from a registry that could not be
  // read, so LastError is consulted after the lookup. A value that was found is used whatever
  // LastError holds.
  if (!registry_.LastError().empty() && !value) {
    error_ = "the registry cannot be read: " + registry_.LastError();
    return REGDB_E_READREGDB;
  }
  if (!value || value->empty()) {
    error_ = "class " + clsid.ToString() + " is not registered";
    return REGDB_E_CLASSNOTREG;
  }
  *path = *value;
  return S_OK;
}

}  // namespace platform
