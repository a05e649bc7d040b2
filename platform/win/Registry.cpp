/*
 * Keeps a registry of keys and values as a tree in memory and as one JSON file on disk.
 * RegistryTree does the lookups and changes and turns itself into JSON and back; Registry ties a
 * tree to a path. Each read through Registry loads the file into a fresh tree and answers from
 * that. Each change goes through Edit, which takes a lock, loads the file, applies the change and
 * saves the whole tree, so nothing is written when loading or the change fails. Names match
 * without regard to ASCII case but keep the spelling they were first given.
 */
#include "platform/win/Registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace platform {

// One key with its values and subkeys, which it owns. Entries sit in the maps under Fold of the
// name they hold, so a name can't be altered in place without also moving its entry; the spelling
// in `name` is what listings and the file show.
struct RegistryTree::Node {
  std::string name;
  std::map<std::string, RegistryValue> values;            // by folded name
  std::map<std::string, std::unique_ptr<Node>> children;  // by folded name

  // Copies the whole subtree: the children are unique_ptrs, so each has to be cloned in turn for
  // the copy to share no node with the source.
  std::unique_ptr<Node> Clone() const {
    auto copy = std::make_unique<Node>();
    copy->name = name;
    copy->values = values;
    for (const auto& [folded, child] : children) copy->children.emplace(folded, child->Clone());
    return copy;
  }
};

namespace {

// The constructor makes one node per entry and Parse accepts just these names, so a root left out
// here would have no node and its saved data would be refused.
constexpr RegistryRoot kRoots[] = {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser,
                                   RegistryRoot::LocalMachine, RegistryRoot::Users};
// Serialize writes this mark and Parse demands it: changing it makes existing files unreadable.
constexpr const char* kFormat = "velmora-registry";
constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

// Lower-cases A to Z and leaves other bytes as they are, so UTF-8 sequences stay whole: "Software"
// and "SOFTWARE" share the key "software", while accented letters that differ in case remain
// different names.
std::string Fold(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The levels of a key path; empty levels (doubled, leading or trailing '\\') are skipped.
std::vector<std::string_view> Levels(std::string_view path) {
  // The views point into the caller's text and are good only as long as it lives. "\A\\B" gives A
  // and B; an empty path gives no levels, which the callers take as the root itself.
  std::vector<std::string_view> levels;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) levels.push_back(path.substr(start, end - start));
    // Steps past the separator; when the last level ended at path.size(), this passes the size and
    // ends the loop.
    start = end + 1;
  }
  return levels;
}

// Checked by CreateKey before it makes any node, so a refused path leaves the tree as it was.
// Limits count bytes, not characters.
bool LevelsWithinLimits(const std::vector<std::string_view>& levels) {
  if (levels.size() > RegistryTree::kMaxDepth) return false;
  for (std::string_view level : levels)
    if (level.size() > RegistryTree::kMaxKeyNameBytes || level.find('\0') != std::string_view::npos) return false;
  return true;
}

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Builds the object JsonToNode reads back. Empty "values" and "keys" are left out, but a child
// without content is still inserted as {}, so an empty key survives saving.
QJsonObject NodeToJson(const RegistryTree::Node& node) {
  QJsonObject values;
  for (const auto& [folded, value] : node.values) {
    QJsonObject entry;
    if (value.type == RegistryValueType::Dword) {
      // Widened to qint64 because numbers above 2147483647 would turn negative as an int.
      entry.insert(QStringLiteral("dword"), static_cast<qint64>(value.number));
    } else {
      entry.insert(QStringLiteral("sz"), ToQ(value.text));
    }
    values.insert(ToQ(value.name), entry);
  }
  QJsonObject keys;
  for (const auto& [folded, child] : node.children) keys.insert(ToQ(child->name), NodeToJson(*child));
  QJsonObject object;
  if (!values.isEmpty()) object.insert(QStringLiteral("values"), values);
  if (!keys.isEmpty()) object.insert(QStringLiteral("keys"), keys);
  return object;
}

// Fills an empty node from its JSON object, calling itself for each subkey. Every false return
// also sets *error to a non-empty text, which Parse relies on. The node may be partly filled after
// a failure; Parse then discards the tree.
bool JsonToNode(const QJsonObject& object, RegistryTree::Node* node, size_t depth, std::string* error) {
  // A root is depth 0, so a key of kMaxDepth levels is still accepted, the same limit CreateKey
  // applies to a path.
  if (depth > RegistryTree::kMaxDepth) {
    *error = "keys nested too deeply";
    return false;
  }
  // Unknown entries are refused rather than skipped, since the next save would write the file
  // without them.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() != QLatin1String("values") && it.key() != QLatin1String("keys")) {
      *error = "unknown entry \"" + it.key().toStdString() + "\"";
      return false;
    }
  const QJsonValue values = object.value(QLatin1String("values"));
  const QJsonValue keys = object.value(QLatin1String("keys"));
  if ((!values.isUndefined() && !values.isObject()) || (!keys.isUndefined() && !keys.isObject())) {
    *error = "a key is not an object";
    return false;
  }
  // A missing entry is undefined, which toObject turns into an empty object, so the loop below
  // simply has nothing to do.
  const QJsonObject valueObject = values.toObject();
  for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
    RegistryValue value;
    value.name = it.key().toStdString();
    // A value that is not an object becomes an empty one here and fails the size test below, which
    // wants exactly one entry, "sz" or "dword".
    const QJsonObject entry = it.value().toObject();
    if (value.name.size() > RegistryTree::kMaxValueNameBytes || entry.size() != 1) {
      *error = "bad value \"" + value.name + "\"";
      return false;
    }
    if (entry.contains(QLatin1String("sz")) && entry.value(QLatin1String("sz")).isString()) {
      value.text = entry.value(QLatin1String("sz")).toString().toStdString();
    } else if (entry.contains(QLatin1String("dword")) && entry.value(QLatin1String("dword")).isDouble()) {
      const double number = entry.value(QLatin1String("dword")).toDouble();
      // JSON numbers arrive as doubles. The range is tested first so that the cast is defined; the
      // round trip then rejects fractions: 1.5 becomes 1, and 1.0 differs from 1.5.
      if (number < 0 || number > 4294967295.0 || number != static_cast<double>(static_cast<uint64_t>(number))) {
        *error = "bad number in value \"" + value.name + "\"";
        return false;
      }
      value.type = RegistryValueType::Dword;
      value.number = static_cast<uint32_t>(number);
    } else {
      *error = "bad value \"" + value.name + "\"";
      return false;
    }
    // JSON tells "Color" and "color" apart but the tree does not, so the second of them fails here
    // instead of replacing the first.
    if (!node->values.emplace(Fold(value.name), value).second) {
      *error = "value \"" + value.name + "\" twice";
      return false;
    }
  }
  const QJsonObject keyObject = keys.toObject();
  for (auto it = keyObject.begin(); it != keyObject.end(); ++it) {
    auto child = std::make_unique<RegistryTree::Node>();
    child->name = it.key().toStdString();
    // Paths are split at backslashes and empty levels skipped, so a key with such a name could
    // never be found by path.
    if (child->name.empty() || child->name.size() > RegistryTree::kMaxKeyNameBytes ||
        child->name.find('\\') != std::string::npos || !it.value().isObject()) {
      *error = "bad key name \"" + child->name + "\"";
      return false;
    }
    if (!JsonToNode(it.value().toObject(), child.get(), depth + 1, error)) return false;
    // Folded before the move below, which takes the child away; the error text uses it.key() for
    // the same reason.
    const std::string folded = Fold(child->name);
    if (!node->children.emplace(folded, std::move(child)).second) {
      *error = "key \"" + it.key().toStdString() + "\" twice";
      return false;
    }
  }
  return true;
}

// Holds an exclusive lock on "<registry>.lock" while a change is made.
class FileLock {
 public:
  // Waits until no one else holds the lock, starting again when a signal interrupts the wait. The
  // lock file is separate from the registry file, so replacing the latter does not change what
  // others wait on. O_CLOEXEC keeps a program started meanwhile from holding the lock on.
  explicit FileLock(const std::string& path) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  // Closing the descriptor gives up the lock; the lock file itself stays for the next change.
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

// These names are also the entries under "roots" in the file, so changing one makes Parse refuse
// files that hold it.
std::string_view RegistryRootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users: return "HKEY_USERS";
  }
  return "";
}

// ---- RegistryTree

RegistryTree::RegistryTree() {
  for (RegistryRoot root : kRoots) {
    auto node = std::make_unique<Node>();
    node->name = std::string(RegistryRootName(root));
    roots_.emplace(root, std::move(node));
  }
}

RegistryTree::RegistryTree(const RegistryTree& other) {
  for (const auto& [root, node] : other.roots_) roots_.emplace(root, node->Clone());
}

// Copies first and swaps after, so this tree is untouched if copying throws; the old nodes go away
// with `copy`.
RegistryTree& RegistryTree::operator=(const RegistryTree& other) {
  if (this != &other) {
    RegistryTree copy(other);
    roots_.swap(copy.roots_);
  }
  return *this;
}

// Defined here because destroying the owned nodes needs the full definition of Node.
RegistryTree::~RegistryTree() = default;

// Walks down one folded level at a time and gives null at the first missing one. An empty path
// gives the root's node. The pointer belongs to the tree and dies with the key.
const RegistryTree::Node* RegistryTree::Find(RegistryRoot root, std::string_view path) const {
  const auto rootNode = roots_.find(root);
  if (rootNode == roots_.end()) return nullptr;
  const Node* node = rootNode->second.get();
  for (std::string_view level : Levels(path)) {
    const auto child = node->children.find(Fold(level));
    if (child == node->children.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}

RegistryTree::Node* RegistryTree::Find(RegistryRoot root, std::string_view path) {
  return const_cast<Node*>(std::as_const(*this).Find(root, path));
}

bool RegistryTree::KeyExists(RegistryRoot root, std::string_view path) const { return Find(root, path) != nullptr; }

std::optional<RegistryValue> RegistryTree::GetValue(RegistryRoot root, std::string_view path,
                                                    std::string_view name) const {
  const Node* node = Find(root, path);
  if (!node) return std::nullopt;
  const auto value = node->values.find(Fold(name));
  if (value == node->values.end()) return std::nullopt;
  return value->second;
}

// Names come in the order of their folded form, not of creation; a missing key gives an empty
// list, just like a key without subkeys.
std::vector<std::string> RegistryTree::SubKeys(RegistryRoot root, std::string_view path) const {
  std::vector<std::string> names;
  if (const Node* node = Find(root, path))
    for (const auto& [folded, child] : node->children) names.push_back(child->name);
  return names;
}

std::vector<RegistryValue> RegistryTree::Values(RegistryRoot root, std::string_view path) const {
  std::vector<RegistryValue> values;
  if (const Node* node = Find(root, path))
    for (const auto& [folded, value] : node->values) values.push_back(value);
  return values;
}

// Makes each missing level on the way down. Existing keys keep their spelling, and a path that
// already exists, or is empty, succeeds without a change.
bool RegistryTree::CreateKey(RegistryRoot root, std::string_view path) {
  const std::vector<std::string_view> levels = Levels(path);
  if (!LevelsWithinLimits(levels)) return false;
  Node* node = roots_.at(root).get();
  for (std::string_view level : levels) {
    // A reference to the map's slot, null when the level is new, so filling it puts the new node
    // in the tree.
    std::unique_ptr<Node>& child = node->children[Fold(level)];
    if (!child) {
      child = std::make_unique<Node>();
      child->name = std::string(level);
    }
    node = child.get();
  }
  return true;
}

bool RegistryTree::SetValue(RegistryRoot root, std::string_view path, const RegistryValue& value) {
  // Tested before CreateKey, so that a refused value leaves no new empty key behind.
  if (value.name.size() > kMaxValueNameBytes || value.text.size() > kMaxValueBytes) return false;
  if (!CreateKey(root, path)) return false;
  Node* node = Find(root, path);
  const std::string folded = Fold(value.name);
  const auto existing = node->values.find(folded);
  RegistryValue stored = value;
  if (existing != node->values.end()) stored.name = existing->second.name;  // keeps its first spelling
  // Clears the half the type does not use. Setting "color" to the number 5 over a string "Color"
  // leaves "Color" as a Dword of 5 with no text.
  if (stored.type == RegistryValueType::Dword) stored.text.clear();
  else stored.number = 0;
  node->values[folded] = std::move(stored);
  return true;
}

bool RegistryTree::DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) {
  Node* node = Find(root, path);
  return node && node->values.erase(Fold(name)) > 0;
}

// Deletes a key and its values, but refuses one that still has subkeys; DeleteTree takes those
// too. Neither removes a root.
bool RegistryTree::DeleteKey(RegistryRoot root, std::string_view path) {
  const std::vector<std::string_view> levels = Levels(path);
  if (levels.empty()) return false;
  Node* node = Find(root, path);
  if (!node || !node->children.empty()) return false;
  return DeleteTree(root, path);
}

bool RegistryTree::DeleteTree(RegistryRoot root, std::string_view path) {
  const std::vector<std::string_view> levels = Levels(path);
  if (levels.empty()) return false;
  Node* parent = roots_.at(root).get();
  // Stops one level short, at the parent, whose map owns the key: for "A\B\C" it walks to B, and
  // the erase below frees C with everything under it.
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    const auto child = parent->children.find(Fold(levels[i]));
    if (child == parent->children.end()) return false;
    parent = child->second.get();
  }
  return parent->children.erase(Fold(levels.back())) > 0;
}

// Roots without content are left out; Parse starts from a tree that has all of them, so they come
// back empty.
std::string RegistryTree::Serialize() const {
  QJsonObject roots;
  for (const auto& [root, node] : roots_) {
    const QJsonObject object = NodeToJson(*node);
    if (!object.isEmpty()) roots.insert(ToQ(RegistryRootName(root)), object);
  }
  QJsonObject file;
  file.insert(QStringLiteral("format"), QLatin1String(kFormat));
  file.insert(QStringLiteral("version"), 1);
  file.insert(QStringLiteral("roots"), roots);
  return QJsonDocument(file).toJson(QJsonDocument::Indented).toStdString();
}

// Replaces the tree with what `bytes` describe, or leaves it empty on any failure, never half
// read. `error` may be null and is set only on failure. Root names must match exactly, case
// included.
bool RegistryTree::Parse(std::string_view bytes, std::string* error) {
  *this = RegistryTree();
  std::string problem;
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
  const QJsonObject file = document.object();
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    problem = "not a registry file: " + parseError.errorString().toStdString();
  } else if (file.value(QLatin1String("format")).toString() != QLatin1String(kFormat) ||
             file.value(QLatin1String("version")).toInt() != 1 || !file.value(QLatin1String("roots")).isObject()) {
    problem = "not a registry file of this version";
  } else {
    const QJsonObject roots = file.value(QLatin1String("roots")).toObject();
    for (auto it = roots.begin(); it != roots.end() && problem.empty(); ++it) {
      const auto root = std::find_if(std::begin(kRoots), std::end(kRoots),
                                     [&](RegistryRoot r) { return ToQ(RegistryRootName(r)) == it.key(); });
      if (root == std::end(kRoots) || !it.value().isObject()) {
        problem = "unknown root \"" + it.key().toStdString() + "\"";
        break;
      }
      // The result is not looked at: a failure shows in `problem`, which ends the loop.
      JsonToNode(it.value().toObject(), roots_.at(*root).get(), 0, &problem);
    }
  }
  if (problem.empty()) return true;
  *this = RegistryTree();
  if (error) *error = "the registry file is damaged (" + problem + ")";
  return false;
}

// ---- Registry

std::string Registry::DefaultPath() { return JoinPath(ConfigFolder(), "registry.json"); }

Registry::Registry(std::string path) : path_(std::move(path)) {}

// A file that does not exist is an empty registry and counts as success, which lets the first Edit
// create it. Other failures return false with an empty tree and the reason in error_, which even
// these const reads overwrite.
bool Registry::Load(RegistryTree* tree) const {
  *tree = RegistryTree();
  error_.clear();
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0 && errno == ENOENT) return true;
  std::string bytes;
  if (!ReadFileBytes(path_, &bytes, &error_, kMaxFileBytes)) return false;
  return tree->Parse(bytes, &error_);
}

// A failed load yields an empty tree, so the getters then answer as if the key were missing. Each
// call reads the file again; values that must belong together should come from one snapshot.
RegistryTree Registry::Snapshot() const {
  RegistryTree tree;
  Load(&tree);
  return tree;
}

bool Registry::KeyExists(RegistryRoot root, std::string_view path) const {
  return Snapshot().KeyExists(root, path);
}

// Does not convert: a Dword under this name gives nullopt, the same as a missing value, while an
// empty string is returned as a value.
std::optional<std::string> Registry::GetString(RegistryRoot root, std::string_view path,
                                               std::string_view name) const {
  const std::optional<RegistryValue> value = Snapshot().GetValue(root, path, name);
  if (!value || value->type != RegistryValueType::String) return std::nullopt;
  return value->text;
}

std::optional<uint32_t> Registry::GetDword(RegistryRoot root, std::string_view path, std::string_view name) const {
  const std::optional<RegistryValue> value = Snapshot().GetValue(root, path, name);
  if (!value || value->type != RegistryValueType::Dword) return std::nullopt;
  return value->number;
}

std::vector<std::string> Registry::SubKeys(RegistryRoot root, std::string_view path) const {
  return Snapshot().SubKeys(root, path);
}

std::vector<RegistryValue> Registry::Values(RegistryRoot root, std::string_view path) const {
  return Snapshot().Values(root, path);
}

// The lock is held until return, so no other Edit of this file can come between the load and the
// save and have its change lost. `change` must not call Edit for the same path: that would open
// the lock file anew and wait forever for this one.
bool Registry::Edit(const std::function<bool(RegistryTree&)>& change) {
  // The folder must exist before the lock is taken, as opening the lock file creates the file but
  // not its folder. A bare name or a file directly under "/" needs none.
  const size_t slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0) EnsureFolder(path_.substr(0, slash));
  FileLock lock(path_);
  if (!lock.Held()) {
    error_ = "cannot lock the registry file " + path_ + ": " + std::strerror(errno);
    return false;
  }
  RegistryTree tree;
  if (!Load(&tree)) return false;  // never replace a file that could not be read
  // False also covers a change with nothing to do, such as deleting a missing value; the file is
  // then not rewritten.
  if (!change(tree)) {
    error_ = "the registry change was refused";
    return false;
  }
  return SaveFileAtomically(path_, tree.Serialize(), &error_);
}

bool Registry::CreateKey(RegistryRoot root, std::string_view path) {
  return Edit([&](RegistryTree& tree) { return tree.CreateKey(root, path); });
}

// Leaves value.type at its default, as JsonToNode does for "sz" entries; GetString depends on that
// being the string type.
bool Registry::SetString(RegistryRoot root, std::string_view path, std::string_view name, std::string_view text) {
  RegistryValue value;
  value.name = std::string(name);
  value.text = std::string(text);
  return Edit([&](RegistryTree& tree) { return tree.SetValue(root, path, value); });
}

bool Registry::SetDword(RegistryRoot root, std::string_view path, std::string_view name, uint32_t number) {
  RegistryValue value;
  value.name = std::string(name);
  value.type = RegistryValueType::Dword;
  value.number = number;
  return Edit([&](RegistryTree& tree) { return tree.SetValue(root, path, value); });
}

bool Registry::DeleteValue(RegistryRoot root, std::string_view path, std::string_view name) {
  return Edit([&](RegistryTree& tree) { return tree.DeleteValue(root, path, name); });
}

bool Registry::DeleteKey(RegistryRoot root, std::string_view path) {
  return Edit([&](RegistryTree& tree) { return tree.DeleteKey(root, path); });
}

bool Registry::DeleteTree(RegistryRoot root, std::string_view path) {
  return Edit([&](RegistryTree& tree) { return tree.DeleteTree(root, path); });
}

}  // namespace platform
