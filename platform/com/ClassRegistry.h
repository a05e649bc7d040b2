#pragma once
// The classes, categories and type libraries of component libraries, kept in our registry under
// HKEY_CLASSES_ROOT the way a registration on Windows keeps them:
//
//   CLSID\{clsid}                    (default) user type name
//   CLSID\{clsid}\InprocServer32     (default) absolute path of the library, ThreadingModel
//   CLSID\{clsid}\ProgID             (default) ProgID
//   CLSID\{clsid}\Control, Insertable                 (keys, when set)
//   CLSID\{clsid}\MiscStatus\1       (default) miscellaneous status in decimal
//   CLSID\{clsid}\ToolboxBitmap32    (default) "path, id"
//   CLSID\{clsid}\TypeLib, Version   (default) type library identifier and version
//   CLSID\{clsid}\Implemented Categories\{catid}
//   <ProgID>                         (default) user type name;  <ProgID>\CLSID (default) {clsid}
//   Component Categories\{catid}     "409" description
//   TypeLib\{libid}\1.0              (default) description; 0\linux (default) path; FLAGS; HELPDIR
//   Interface\{iid}                  (default) name; TypeLib (default) {libid}, Version
//
// Every registration is one atomic change of the registry file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/win/Registry.h"

namespace platform {

struct ClassRegistration {
  CLSID clsid;
  std::string progId;  // empty: the class has no ProgID (a property page, for example)
  std::string userTypeName;
  std::string threadingModel = "Apartment";
  bool control = false;
  bool insertable = false;
  uint32_t miscStatus = 0;  // written when not 0
  int toolboxBitmap = -1;   // resource number, written when not negative
  Guid typeLib;             // written when not null
  std::string typeLibVersion = "1.0";
};

struct CategoryRegistration {
  CATID id;
  std::string description;  // cut to 127 bytes (at a character boundary) when registered
};

struct TypeLibraryRegistration {
  Guid libid;
  uint16_t major = 1;
  uint16_t minor = 0;
  std::string name;     // the library's name ("PELLONOCX2Lib")
  std::string doc;      // its description, the version key's default value
  std::string helpFile;
  struct Interface {
    IID iid;
    std::string name;
  };
  std::vector<Interface> interfaces;
};

class ClassRegistry {
 public:
  explicit ClassRegistry(std::string registryPath = Registry::DefaultPath());

  // Why the last call failed.
  const std::string& LastError() const { return error_; }

  // E_INVALIDARG for a null class identifier, a ProgID longer than 39 bytes or holding '\\', or a library path
  // that is not absolute; REGDB_E_WRITEREGDB when the registry cannot be changed.
  HRESULT RegisterClass(const ClassRegistration& registration, const std::string& libraryPath);
  // Removes the class key and the ProgID key (the latter only when it names this class). A class that is not
  // registered is no failure.
  HRESULT UnregisterClass(const CLSID& clsid, const std::string& progId);

  HRESULT RegisterCategory(const CategoryRegistration& category, LCID locale = 0x0409);
  HRESULT RegisterClassImplCategories(const CLSID& clsid, const std::vector<CATID>& categories);
  HRESULT UnRegisterClassImplCategories(const CLSID& clsid, const std::vector<CATID>& categories);
  bool IsCategoryImplemented(const CLSID& clsid, const CATID& category) const;
  bool CategoryExists(const CATID& category) const;

  HRESULT RegisterTypeLib(const TypeLibraryRegistration& library, const std::string& libraryPath);
  // TYPE_E_LIBNOTREGISTERED when that version is not registered.
  HRESULT UnRegisterTypeLib(const Guid& libid, uint16_t major, uint16_t minor);
  HRESULT QueryPathOfRegTypeLib(const Guid& libid, uint16_t major, uint16_t minor, std::string* path) const;

  // CO_E_CLASSSTRING for an unknown ProgID (or one whose CLSID value is not an identifier).
  HRESULT CLSIDFromProgID(std::string_view progId, CLSID* clsid) const;
  HRESULT ProgIDFromCLSID(const CLSID& clsid, std::string* progId) const;
  // The registered library of the class: REGDB_E_CLASSNOTREG without a registration (or without a path),
  // REGDB_E_READREGDB when the registry cannot be read.
  HRESULT InprocServerPath(const CLSID& clsid, std::string* path) const;

  Registry& Store() { return registry_; }

 private:
  Registry registry_;
  mutable std::string error_;
};

}  // namespace platform
