/*
 * Reads and writes INI profile files through three interfaces: free functions on code page 936
 * bytes, AppProfile bound to one file in the config folder, and IniFile, which converts to and
 * from QString. Reads ask LoadProfileDocument for a shared, read-only document and copy the result
 * out of it. The write functions shown end in WritePrivateProfileString, which loads a document of
 * its own, changes it, saves it and then has the shared one forgotten. Integers are read by two
 * different rules: the profile functions take leading digits, while IniFile wants the whole value
 * to be a number.
 */
#include "platform/win/Profile.h"

#include <charconv>
#include <climits>
#include <memory>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/IniDocument.h"
#include "platform/win/ProfileCache.h"

namespace platform {
namespace {

// The file as it stands now; parsed again only when it changed since it was last read.
std::shared_ptr<const IniDocument> LoadProfile(std::string_view fileName) {
  return LoadProfileDocument(ProfilePath(fileName));
}

// Used on default values: " a \t" becomes " a", since leading blanks stay.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Cuts `text` to at most maxBytes without splitting a double-byte character.
std::string Bounded(std::string text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = 0;
  // Walks from the start because a byte in the middle does not tell whether it begins a character.
  // With maxBytes 3 and two double-byte characters, end reaches 2, the next step would make 4, and
  // two bytes are kept. CharLengthAt must give at least 1 for the loop to end.
  while (end < maxBytes) {
    const size_t length = CharLengthAt(text, end);
    if (end + length > maxBytes) break;
    end += length;
  }
  text.resize(end);
  return text;
}

// An optional sign and the decimal digits after it, saturated to the int range; 0 without digits.
int LeadingInteger(std::string_view text) {
  // "12abc" gives 12 and "-x" gives 0. "0x10" also gives 0, as reading stops at the x.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at every step keeps a digit string of any length from overflowing. The cap is one
    // above INT_MAX so that "-2147483648" comes out exactly; without the sign the same digits end
    // as INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

std::string& ApplicationProfileName() {
  static std::string name = "velmora";
  return name;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName, size_t maxBytes) {
  std::optional<std::string> value = LoadProfile(fileName)->Get(section, key);
  // The byte limit holds for the default as well as for a stored value.
  return Bounded(value ? std::move(*value) : std::string(WithoutTrailingBlanks(defaultValue)), maxBytes);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName) {
  const std::optional<std::string> value = LoadProfile(fileName)->Get(section, key);
  // A missing key and an empty one ("key=") both give the default, but text without leading digits
  // gives 0.
  if (!value || value->empty()) return defaultValue;
  return LeadingInteger(*value);
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view fileName) {
  // Resolved once, so that loading, saving and forgetting all concern the same file.
  const std::string path = ProfilePath(fileName);
  IniDocument document;
  // A missing file loads as an empty document, so the first write creates it.
  if (!document.Load(path)) return false;  // never replace a file that could not be read
  if (!key) {
    // Deleting what is not there counts as success and leaves the file unwritten. The same goes
    // for a missing key below.
    if (!document.DeleteSection(section)) return true;
  } else if (!value) {
    if (!document.DeleteKey(section, *key)) return true;
  } else if (!document.Set(section, *key, *value)) {
    return false;
  }
  const bool saved = document.Save(path);
  // Done whether or not the save worked, and only after it: a read that came between an earlier
  // forgetting and the save could bring the old contents back.
  ForgetProfileDocument(path);
  return saved;
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName) {
  return LoadProfile(fileName)->Sections();
}

std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(std::string_view section,
                                                                          std::string_view fileName) {
  return LoadProfile(fileName)->Entries(section);
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view fileName) {
  return LoadProfile(fileName)->Keys(section);
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             size_t maxBytes) {
  return GetPrivateProfileString(section, key, defaultValue, "win.ini", maxBytes);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "win.ini");
}

bool WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value) {
  return WritePrivateProfileString(section, key, value, "win.ini");
}

// ---- AppProfile

AppProfile::AppProfile(std::string name) : name_(std::move(name)) {}

// The functions that receive this path pass it through ProfilePath again, so ProfilePath has to
// accept a complete path.
std::string AppProfile::Path() const { return JoinPath(ConfigFolder(), name_ + ".ini"); }

std::string AppProfile::GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const {
  return GetPrivateProfileString(section, key, defaultValue, Path());
}

int AppProfile::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const {
  return GetPrivateProfileInt(section, key, defaultValue, Path());
}

bool AppProfile::WriteProfileString(std::string_view section, std::optional<std::string_view> key,
                                    std::optional<std::string_view> value) const {
  return WritePrivateProfileString(section, key, value, Path());
}

bool AppProfile::WriteProfileInt(std::string_view section, std::string_view key, int value) const {
  return WriteProfileString(section, key, std::to_string(value));
}

AppProfile& ApplicationProfile() {
  static AppProfile profile(ApplicationProfileName());
  // The object is assigned in place, so a reference obtained earlier stays valid and takes on the
  // new name at the next call here.
  if (profile.Name() != ApplicationProfileName()) profile = AppProfile(ApplicationProfileName());
  return profile;
}

void SetApplicationProfileName(const std::string& name) {
  // A name can never lead out of the config folder.
  std::string safe;
  // Separators are dropped, not replaced: "a/b" becomes "ab". "../" shrinks to "..", which the
  // test below turns into the built-in name.
  for (char c : name)
    if (c != '/' && c != '\\' && c != '\0') safe += c;
  ApplicationProfileName() = safe.empty() || safe == "." || safe == ".." ? "velmora" : safe;
}

// ---- IniFile

namespace {

// Sections, keys and values must be converted before they reach IniDocument, which compares and
// stores code page 936 bytes.
std::string Bytes(const QString& text) { return QStringToCp936(text); }

// Accepts the text only as a whole: "$1F" gives 31, while "12abc" gives nullopt and so the
// caller's default.
std::optional<int> ParseIniInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The sign has already been taken off, so it stands before the prefix: "-$10" is -16.
  // std::from_chars knows no prefixes, which is why they are removed by hand.
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Rejects trailing characters as well as numbers too large for long long.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  // Only hexadecimal is read as a 32-bit pattern: "$80000000" becomes INT_MIN, while decimal
  // 2147483648 fails the range check below.
  if (base == 16 && value > INT_MAX && value <= static_cast<long long>(UINT_MAX))
    value = static_cast<int>(static_cast<unsigned>(value));  // "$FFFFFFFF" is -1
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {}

// toStdString gives UTF-8, so the file name is encoded differently from the sections and keys.
std::string IniFile::Path() const { return ProfilePath(fileName_.toStdString()); }

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  const std::optional<std::string> value = LoadProfileDocument(Path())->Get(Bytes(section), Bytes(ident));
  // Only a missing key gives the default; a key with an empty value gives an empty string.
  return value ? Cp936ToQString(*value) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
  const std::optional<std::string> value = LoadProfileDocument(Path())->Get(Bytes(section), Bytes(ident));
  if (!value) return defaultValue;
  // The default also stands in for an empty, malformed or out-of-range value.
  return ParseIniInteger(*value).value_or(defaultValue);
}

// Any number but zero is true, so "2" is true. A word such as "true" is no number and gives the
// default.
bool IniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& ident, const QString& value) const {
  return WritePrivateProfileString(Bytes(section), Bytes(ident), Bytes(value), Path());
}

bool IniFile::WriteInteger(const QString& section, const QString& ident, int value) const {
  return WriteString(section, ident, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& ident, bool value) const {
  return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const {
  return LoadProfileDocument(Path())->HasSection(Bytes(section));
}

// A key with an empty value exists too.
bool IniFile::ValueExists(const QString& section, const QString& ident) const {
  return LoadProfileDocument(Path())->HasKey(Bytes(section), Bytes(ident));
}

QStringList IniFile::ReadSections() const {
  QStringList names;
  for (const std::string& name : GetPrivateProfileSectionNames(Path())) names << Cp936ToQString(name);
  return names;
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList keys;
  for (const std::string& key : GetPrivateProfileKeys(Bytes(section), Path())) keys << Cp936ToQString(key);
  return keys;
}

// The lines are rebuilt from the parsed entries, not copied from the file: a line k = "a" comes
// back as k=a, and comments are left out.
QStringList IniFile::ReadSectionValues(const QString& section) const {
  QStringList lines;
  for (const auto& [key, value] : GetPrivateProfileSection(Bytes(section), Path()))
    lines << Cp936ToQString(key) + QLatin1Char('=') + Cp936ToQString(value);
  return lines;
}

bool IniFile::DeleteKey(const QString& section, const QString& ident) const {
  return DeletePrivateProfileKey(Bytes(section), Bytes(ident), Path());
}

bool IniFile::EraseSection(const QString& section) const {
  return DeletePrivateProfileSection(Bytes(section), Path());
}

}  // namespace platform
