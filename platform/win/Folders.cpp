/*
 * Works out the program's folders from environment variables, with fallbacks, and makes temporary
 * files and folders inside them. The config and data folders come from OverridableFolder() and are
 * swept of stale save files once per process. TempFolder() hands out either the folder named by
 * its variable or a private one, whose path and owning process are kept in a mutex-guarded state
 * until an exit handler removes it. MapWindowsPath() and ProfilePath() build on these folders, so
 * resolving a name may create a folder.
 */
#include "platform/win/Folders.h"

#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A lone "/" is kept, since stripping it would leave an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  // The password database is asked only when HOME is unset or empty, and "/tmp" is the last
  // resort, so the result is not empty unless the database itself gives an empty folder.
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/tmp";
}

// $XDG_x_HOME when it is an absolute path, else the given folder under the home folder.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const std::string value = Variable(variable);
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  return JoinPath(HomeFolder(), fallbackUnderHome);
}

std::string OverridableFolder(const char* variable, const std::string& fallback, bool create) {
  std::string folder = Variable(variable);
  folder = folder.empty() ? fallback : WithoutTrailingSlash(folder);
  // The result is not looked at: the path is returned even when the folder cannot be created, and
  // the caller meets the error when it uses the path.
  if (create) EnsureFolder(folder);
  return folder;
}

std::string SystemTempRoot() {
  const std::string tmp = Variable("TMPDIR");
  return tmp.empty() ? std::string("/tmp") : WithoutTrailingSlash(tmp);
}

// The private temporary folder of this process; a forked child makes its own.
struct PrivateTemp {
  std::mutex mutex;
  pid_t owner = 0;
  std::string path;
  bool cleanupRegistered = false;
};

PrivateTemp& PrivateTempState() {
  static PrivateTemp* state = new PrivateTemp;  // never destroyed: the exit handler still needs it
  return *state;
}

void RemovePrivateTemp() {
  PrivateTemp& state = PrivateTempState();
  // A forked child inherits both this handler and the parent's path; the process check keeps its
  // exit from deleting the folder the parent still uses.
  if (state.path.empty() || state.owner != ::getpid()) return;
  std::error_code ignored;
  std::filesystem::remove_all(state.path, ignored);
  state.path.clear();
}

std::string PrivateTempFolder() {
  PrivateTemp& state = PrivateTempState();
  std::lock_guard lock(state.mutex);
  const pid_t self = ::getpid();
  if (state.owner == self && !state.path.empty()) {
    struct stat info {};
    // lstat does not follow links, so a link standing at the path does not count as our folder. If
    // the folder has gone in the meantime, a new one is made below.
    if (::lstat(state.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return state.path;
  }
  const std::string root = SystemTempRoot();
  EnsureFolder(root);
  // For user 1000 under /tmp this is "/tmp/velmora-1000-XXXXXX"; mkdtemp replaces the X's in
  // place, so the string then holds the real path.
  std::string pattern = root + "/velmora-" + std::to_string(::getuid()) + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return root;  // nothing private can be made; the callers' O_EXCL still holds
  ::chmod(pattern.c_str(), 0700);
  state.owner = self;
  state.path = pattern;
  // The flag is not reset for a forked child, because exit handlers are inherited too and a second
  // registration would be redundant.
  if (!state.cleanupRegistered) {
    std::atexit(RemovePrivateTemp);
    state.cleanupRegistered = true;
  }
  return state.path;
}

// Keeps only the characters that cannot leave the folder or confuse a shell reader.
std::string SafeNamePart(std::string_view part) {
  std::string safe;
  for (char c : part)
    if (c != '/' && c != '\\' && c != '\0') safe += c;
  // Separators are already gone here, so "../x" has become "..x", a harmless name; only a part
  // that is exactly "." or ".." is emptied.
  if (safe == "." || safe == "..") safe.clear();
  return safe;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  path += name;
  return path;
}

bool EnsureFolder(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no folder given";
    return false;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    if (error) *error = path + " is not a folder";
    return false;
  }
  // Create each missing level with mode 0700.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    // The search starts at index 1, so the leading slash yields no empty level: "/a/b" gives "/a",
    // then "/a/b", where no further slash is found and the loop ends.
    const std::string level = slash == std::string::npos ? path : path.substr(0, slash);
    // EEXIST is passed over because parents usually exist and another process may create a level
    // at the same moment. It is also reported for a plain file, which is why the path is checked
    // again after the loop.
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + level + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  if (error) *error = "cannot create " + path;
  return false;
}

namespace {

// The first use of a folder in a process clears the temporaries that killed saves left in it.
const std::string& SweptOnFirstUse(const std::string& folder) {
  static std::mutex mutex;
  static std::vector<std::string> swept;
  std::lock_guard<std::mutex> lock(mutex);
  if (std::find(swept.begin(), swept.end(), folder) == swept.end()) {
    // Noted before the sweep and under the lock: another thread asking for a folder waits until
    // the sweep is over. The mutex is not recursive, so the sweep must not call ConfigFolder() or
    // DataFolder().
    swept.push_back(folder);
    RemoveStaleSaveTemporaries(folder);
  }
  return folder;
}

}  // namespace

std::string ConfigFolder() {
  const std::string folder =
      OverridableFolder("VELMORA_CONFIG_DIR", JoinPath(XdgFolder("XDG_CONFIG_HOME", ".config"), "velmora"), true);
  return SweptOnFirstUse(folder);
}

std::string DataFolder() {
  const std::string folder =
      OverridableFolder("VELMORA_DATA_DIR", JoinPath(XdgFolder("XDG_DATA_HOME", ".local/share"), "velmora"), true);
  return SweptOnFirstUse(folder);
}

std::string ProgramFolder() {
  std::string executable;
  std::error_code error;
  // On Linux this link points to the running executable; if it cannot be read, the current folder
  // stands in.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) executable = self.parent_path().string();
  if (executable.empty()) executable = ".";
  return OverridableFolder("VELMORA_PROGRAM_DIR", executable, false);
}

std::string TempFolder() {
  const std::string chosen = Variable("VELMORA_TEMP_DIR");
  if (!chosen.empty()) {
    // A folder chosen through the variable is not registered for removal at exit, unlike the
    // private one.
    const std::string folder = WithoutTrailingSlash(chosen);
    EnsureFolder(folder);
    return folder;
  }
  return PrivateTempFolder();
}

namespace {

// The rest of `path` after a leading "X:/<folder>" (case-insensitive), or nullopt.
std::optional<std::string_view> AfterDriveFolder(std::string_view path, std::string_view folder) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '/' || !std::isalpha(static_cast<unsigned char>(path[0])))
    return std::nullopt;
  std::string_view rest = path.substr(3);
  if (rest.size() < folder.size()) return std::nullopt;
  for (size_t i = 0; i < folder.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(rest[i])) != std::tolower(static_cast<unsigned char>(folder[i])))
      return std::nullopt;
  rest.remove_prefix(folder.size());
  // The folder must be a whole path component: "C:/WINDOWS/a.ini" matches and leaves "a.ini",
  // while "C:/WINDOWS2/a.ini" does not match.
  if (!rest.empty() && rest.front() != '/') return std::nullopt;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return rest;
}

}  // namespace

std::string MapWindowsPath(std::string_view windowsPath) {
  // The separators are changed first because AfterDriveFolder() looks for '/' only. What it
  // returns is a view into this string, which therefore has to outlive `rest`.
  std::string path(windowsPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (const auto rest = AfterDriveFolder(path, "KVData")) return rest->empty() ? DataFolder() : JoinPath(DataFolder(), *rest);
  if (const auto rest = AfterDriveFolder(path, "WINDOWS")) return rest->empty() ? ConfigFolder() : JoinPath(ConfigFolder(), *rest);
  return path;
}

std::string ProfilePath(std::string_view name) {
  const std::string path = MapWindowsPath(name);
  // Tested after the mapping, so that a name written with backslashes counts as having a folder
  // too.
  if (path.find('/') != std::string::npos) return path;
  return JoinPath(ConfigFolder(), path);
}

std::string MakeTempFile(std::string_view prefix, std::string_view extension, std::string* error) {
  const std::string safeExtension = SafeNamePart(extension);
  std::string pattern = JoinPath(TempFolder(), SafeNamePart(prefix) + "XXXXXX" + safeExtension);
  // mkostemps needs the length of the text after the X's: 4 for "pelXXXXXX.tmp". The length is
  // that of the cleaned extension, as the cleaned one is in the pattern.
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(safeExtension.size()), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file in " + TempFolder() + ": " + std::strerror(errno);
    return {};
  }
  ::close(fd);
  return pattern;
}

std::string MakeTempSubfolder(std::string_view prefix, std::string* error) {
  std::string pattern = JoinPath(TempFolder(), SafeNamePart(prefix) + "XXXXXX");
  if (!::mkdtemp(pattern.data())) {
    if (error) *error = "cannot create a temporary folder in " + TempFolder() + ": " + std::strerror(errno);
    return {};
  }
  ::chmod(pattern.c_str(), 0700);
  return pattern;
}

bool IsInsideTempFolder(std::string_view path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(TempFolder(), error);
  if (error || folder.empty()) return false;
  // canonical() fails for a path that does not exist, so a missing file is answered with false.
  const std::filesystem::path file = std::filesystem::canonical(std::filesystem::path(path), error);
  if (error) return false;
  const std::filesystem::path parent = file.parent_path();
  // Compares whole components, not characters: with the folder /tmp/a, the file /tmp/ab/x stops
  // matching at "ab" and is outside, whereas /tmp/a/b/x uses up the folder's components and is
  // inside.
  auto inFolder = std::mismatch(folder.begin(), folder.end(), parent.begin(), parent.end());
  return inFolder.first == folder.end() && file != folder;
}

}  // namespace platform
