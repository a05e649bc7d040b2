/*
 * Supplies the network tests with connection settings, scratch files and an unused port, and keeps
 * no state between calls.
 */
#include "NetTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "LocalSockets.h"
#include "platform/win/Folders.h"

namespace nettest {

platform::NetSettings LocalSettings() {
  platform::NetSettings settings;
  settings.noProxy = "*";
  settings.userAgent = "VelmoraTest";
  settings.connectTimeoutMs = 10'000;
  settings.stallTimeoutSeconds = 30;
  settings.totalTimeoutMs = 60'000;
  return settings;
}

std::string NewFolder() { return platform::MakeTempSubfolder("net"); }

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open leaves the stream in a failed state, so this one check covers opening and
  // writing.
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // lstat looks at the entry itself, so a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // readdir promises no order; sorting lets a test compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

int ClosedPort() {
  int port = 0;
  // ListenLocal reports the port it bound. The socket must be closed before returning, or a
  // connection would succeed instead of being refused.
  const int fd = ListenLocal(&port);
  CloseSocket(fd);
  return port;
}

}  // namespace nettest
