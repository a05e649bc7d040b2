#pragma once
// A small registry of our own: hierarchical keys holding named string and 32-bit values, under the roots the
// component layer needs. It is kept in one file of ours in the config folder (registry.json) and written
// atomically; every change is one locked read-modify-write, so two processes (a registration tool and the
// program) never lose each other's changes.
//
// Key paths use '\\' between levels ("CLSID\\{…}\\InprocServer32"); '/' is an ordinary character of a key name,
// as in the originals' registry. Key and value names are matched without regard to ASCII case and keep the
// spelling they were created with. The value named "" is a key's default value. Text is UTF-8.
//
//   platform::Registry registry;                       // the per-user registry file
//   registry.SetString(platform::HKEY_CLASSES_ROOT, "PELLONOCX2.PellonOCX2Ctrl.1\\CLSID", "", clsid);
//   auto path = registry.GetString(platform::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32", "");
//
// A damaged file reads as an empty registry with LastError() set; changes to a damaged file are refused (the
// file is never replaced by what could not be read).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };
inline constexpr RegistryRoot HKEY_CLASSES_ROOT = RegistryRoot::ClassesRoot;
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;
inline constexpr RegistryRoot HKEY_USERS = RegistryRoot::Users;
// The name of a root as stored ("HKEY_CLASSES_ROOT"…).
std::string_view RegistryRootName(RegistryRoot root);

enum class RegistryValueType { String, Dword };

struct RegistryValue {
  std::string name;
  RegistryValueType type = RegistryValueType::String;
  std::string text;     // a String value
  uint32_t number = 0;  // a Dword value
  bool operator==(const RegistryValue&) const = default;
};

// The registry in memory. All operations are on paths below a root.
class RegistryTree {
 public:
  static constexpr size_t kMaxDepth = 512;
  static constexpr size_t kMaxKeyNameBytes = 255;
  static constexpr size_t kMaxValueNameBytes = 16383;
  static constexpr size_t kMaxValueBytes = 1024 * 1024;

  RegistryTree();
  RegistryTree(const RegistryTree& other);
  RegistryTree& operator=(const RegistryTree& other);
  ~RegistryTree();

  bool KeyExists(RegistryRoot root, std::string_view path) const;
  std::optional<RegistryValue> GetValue(RegistryRoot root, std::string_view path, std::string_view name) const;
  std::vector<std::string> SubKeys(RegistryRoot root, std::string_view path) const;  // sorted, any case
  std::vector<RegistryValue> Values(RegistryRoot root, std::string_view path) const; // sorted by name

  // The changes answer false for a path or name beyond the limits above, a missing key (DeleteValue,
  // DeleteKey, DeleteTree) or a key that still has sub-keys (DeleteKey). The root itself cannot be deleted.
  bool CreateKey(RegistryRoot root, std::string_view path);
  bool SetValue(RegistryRoot root, std::string_view path, const RegistryValue& value);  // creates the key
  bool DeleteValue(RegistryRoot root, std::string_view path, std::string_view name);
  bool DeleteKey(RegistryRoot root, std::string_view path);
  bool DeleteTree(RegistryRoot root, std::string_view path);

  // Our file form (JSON). Parse fails (false, *error, tree left empty) on anything that is not such a file.
  std::string Serialize() const;
  bool Parse(std::string_view bytes, std::string* error);

  struct Node;

 private:
  const Node* Find(RegistryRoot root, std::string_view path) const;
  Node* Find(RegistryRoot root, std::string_view path);

  std::map<RegistryRoot, std::unique_ptr<Node>> roots_;
};

// The file-backed registry. Reads load the file afresh; each change locks the file, reloads it, applies the
// change and saves it atomically.
class Registry {
 public:
  // ConfigFolder() + "/registry.json".
  static std::string DefaultPath();

  explicit Registry(std::string path = DefaultPath());

  const std::string& Path() const { return path_; }
  // Why the last operation failed (a damaged or unreadable file, a failed save, a refused change).
  const std::string& LastError() const { return error_; }

  // The registry as it is in the file now (empty with LastError() set when the file is damaged).
  RegistryTree Snapshot() const;

  bool KeyExists(RegistryRoot root, std::string_view path) const;
  std::optional<std::string> GetString(RegistryRoot root, std::string_view path, std::string_view name) const;
  std::optional<uint32_t> GetDword(RegistryRoot root, std::string_view path, std::string_view name) const;
  std::vector<std::string> SubKeys(RegistryRoot root, std::string_view path) const;
  std::vector<RegistryValue> Values(RegistryRoot root, std::string_view path) const;

  bool CreateKey(RegistryRoot root, std::string_view path);
  bool SetString(RegistryRoot root, std::string_view path, std::string_view name, std::string_view text);
  bool SetDword(RegistryRoot root, std::string_view path, std::string_view name, uint32_t number);
  bool DeleteValue(RegistryRoot root, std::string_view path, std::string_view name);
  bool DeleteKey(RegistryRoot root, std::string_view path);
  bool DeleteTree(RegistryRoot root, std::string_view path);

  // Several changes as one: `change` edits the tree and answers whether to keep the result. Nothing is saved
  // when it answers false.
  bool Edit(const std::function<bool(RegistryTree&)>& change);

 private:
  bool Load(RegistryTree* tree) const;

  std::string path_;
  mutable std::string error_;
};

}  // namespace platform
