// Loading the old-format converter under its setting and calling it.

#include "structured/engine/OldFormatConverter.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace structured {

namespace {

// One setting serves the whole process: SetPolicy replaces it and Convert reads it afresh on each
// call. The defaults refuse, so no library is loaded until a policy has been set.
struct Policy {
  bool allowed = false;
  std::string folder;
};

Policy& GetPolicy() {
  static Policy policy;
  return policy;
}

// A missing path or a directory gives false. Since stat follows symbolic links, a link to a
// regular file passes.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

using UpgradeFile = int (*)(const char*, const char*, const char*, int);

}  // namespace

void COldFormatConverter::SetPolicy(bool allowed, const std::string& folder) {
  GetPolicy() = Policy{allowed, folder};
}

void COldFormatConverter::LoadPolicy(const std::string& profile) {
  // Only the value 1 allows the converter; a missing key reads as 0 and refuses.
  const bool allowed = platform::GetPrivateProfileInt("OldFormat", "Allowed", 0, profile) == 1;
  const std::string folder = platform::GetPrivateProfileString("OldFormat", "Folder", "", profile);
  SetPolicy(allowed && !folder.empty(), folder);
}

std::string COldFormatConverter::DefaultProfile() { return platform::ProfilePath("DOVREL30.INI"); }

// The folder is tested again here because SetPolicy, unlike LoadPolicy, stores allowed=true even
// with an empty folder.
bool COldFormatConverter::Allowed() { return GetPolicy().allowed && !GetPolicy().folder.empty(); }

// A dot counts only after the last slash: "/a.b/rec" becomes "/a.b/rec.zuz", while "/a.b/rec.zav"
// becomes "/a.b/rec.zuz" by replacement.
std::string COldFormatConverter::TargetPath(const std::string& source) {
  const size_t slash = source.find_last_of("/\\");
  const size_t dot = source.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExtension && source.size() >= 3) return source.substr(0, source.size() - 3) + "zuz";
  return source + ".zuz";
}

int COldFormatConverter::Convert(const std::string& source, const std::string& target) {
  if (!Allowed()) return kNotLoaded;
  void* library = nullptr;
  // The names are tried in this order, and a file that exists but fails to load still lets the
  // second name have its turn.
  for (const char* name : {"libLunvert.so", "Lunvert.so"}) {
    const std::string path = platform::JoinPath(GetPolicy().folder, name);
    if (!IsRegularFile(path)) continue;
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) break;
  }
  if (library == nullptr) return kNotLoaded;
  auto upgrade = reinterpret_cast<UpgradeFile>(dlsym(library, "upgrade_file"));
  if (upgrade == nullptr) {
    dlclose(library);
    return kNotLoaded;
  }
  // The function pointer is valid only while the library is loaded, so the call has to come before
  // dlclose.
  const int result = upgrade(source.c_str(), target.c_str(), "", 0);
  dlclose(library);
  return result;
}

}  // namespace structured
