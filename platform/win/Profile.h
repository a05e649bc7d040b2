#pragma once
// Profile (INI) files the way the system's code reads and writes them.
//
// The free functions take the Windows profile calls' arguments: code page 936 text, a file named with or
// without a folder (without one, it is looked for in the config folder, platform::ProfilePath), and they look at
// the file at every call, so a change made by one caller is seen by every other: it is parsed again whenever it
// is not the file last read (ProfileCache.h), otherwise its parsed copy answers. A missing file reads as
// empty; a damaged one reads as far as it makes sense and never fails the caller. Writing keeps the file's other
// lines and saves through a temporary file and rename; it answers false when the file could not be saved.
//
//   std::string types = platform::GetPrivateProfileString("MenuType", "MenuType", "", "MenuData.ini", 1023);
//   platform::WritePrivateProfileString("MenuData", name, std::nullopt, "MenuData.ini");  // deletes the key
//
// AppProfile is a component's own profile (sections "Settings", "BarState", "PrinterConfig" …), a file
// "<component>.ini" in the config folder. IniFile offers the same files to the main program in QString.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The value of `key` in `section`, or `defaultValue` (without its trailing blanks) when the key is missing.
// With maxBytes, at most that many bytes are returned (as a buffer of maxBytes + 1 would hold), never half a
// double-byte character.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName, size_t maxBytes = std::string::npos);
// The value read as a decimal integer (an optional sign and the digits that follow; 0 when it has none);
// `defaultValue` when the key is missing or its value is empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName);
// Writes "key=value" into `section`. A null value (std::nullopt) deletes the key; a null key deletes the whole
// section. Line breaks in a name or value end it (a value can never add lines). False for an empty key and when
// the file could not be saved; the old file is then unchanged.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view fileName);
inline bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view fileName) {
  return WritePrivateProfileString(section, key, std::nullopt, fileName);
}
inline bool DeletePrivateProfileSection(std::string_view section, std::string_view fileName) {
  return WritePrivateProfileString(section, std::nullopt, std::nullopt, fileName);
}
// The section names in file order.
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName);
// The keys of a section and their values, in file order.
std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(std::string_view section,
                                                                          std::string_view fileName);
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view fileName);

// The system profile ("win.ini" in the config folder): e.g. section "windows", key "device".
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             size_t maxBytes = std::string::npos);
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value);

// A component's application profile: the file "<name>.ini" in the config folder.
class AppProfile {
 public:
  explicit AppProfile(std::string name);

  const std::string& Name() const { return name_; }
  // The full path of the profile file (the config folder is looked up, and created, at each call).
  std::string Path() const;

  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view defaultValue = {}) const;
  int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const;
  bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                          std::optional<std::string_view> value) const;
  bool WriteProfileInt(std::string_view section, std::string_view key, int value) const;

 private:
  std::string name_;
};

// The application profile of this module (one per program or component library). Its name is "velmora"
// until SetApplicationProfileName changes it (a component does so when it starts, e.g. "PELLONOCX2").
AppProfile& ApplicationProfile();
void SetApplicationProfileName(const std::string& name);

// A profile file for the main program: QString in and out, code page 936 on disk. A file name without a folder
// is looked for in the config folder.
class IniFile {
 public:
  explicit IniFile(const QString& fileName);

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue = {}) const;
  // The value as a number: decimal, or hexadecimal after "$" or "0x"; `defaultValue` when missing or not a number.
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  bool WriteString(const QString& section, const QString& ident, const QString& value) const;
  bool WriteInteger(const QString& section, const QString& ident, int value) const;
  bool WriteBool(const QString& section, const QString& ident, bool value) const;  // "1" or "0"

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;        // the keys
  QStringList ReadSectionValues(const QString& section) const;  // "key=value" lines
  bool DeleteKey(const QString& section, const QString& ident) const;
  bool EraseSection(const QString& section) const;

 private:
  std::string Path() const;

  QString fileName_;
};

}  // namespace platform
