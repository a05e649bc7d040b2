// velmora-regsvr: registers a component library in the per-user registry (or removes its registration) by
// calling the library's own DllRegisterServer / DllUnregisterServer.
//
//   velmora-regsvr [-u] [-s] library.so...
//     -u  unregister
//     -s  silent: print nothing on success
//
// Exit status: 0 done; 1 bad usage; 2 the file is refused (missing, unsafe); 3 it cannot be loaded; 4 it is not
// a component library; 5 the library's registration failed.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "platform/com/ServerLoader.h"
#include "platform/com/ServerModule.h"

namespace {

enum Exit { kDone = 0, kUsage = 1, kRefused = 2, kNotLoaded = 3, kNotComponent = 4, kFailed = 5 };

int Usage() {
  std::fprintf(stderr, "usage: velmora-regsvr [-u] [-s] library.so...\n");
  return kUsage;
}

int Process(const std::string& given, bool unregister, bool silent) {
  char resolved[PATH_MAX];
  if (!realpath(given.c_str(), resolved)) {
    std::fprintf(stderr, "velmora-regsvr: %s: %s\n", given.c_str(), std::strerror(errno));
    return kRefused;
  }
  const std::string path = resolved;
  std::string why;
  if (platform::FAILED(platform::CheckServerLibraryFile(path, &why))) {
    std::fprintf(stderr, "velmora-regsvr: %s\n", why.c_str());
    return kRefused;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    std::fprintf(stderr, "velmora-regsvr: cannot load %s: %s\n", path.c_str(), error ? error : "unknown error");
    return kNotLoaded;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto function = reinterpret_cast<platform::DllRegisterServerFunction>(dlsym(handle, entry));
  if (!function) {
    std::fprintf(stderr, "velmora-regsvr: %s is not a component library (no %s)\n", path.c_str(), entry);
    dlclose(handle);
    return kNotComponent;
  }
  const platform::HRESULT hr = function();
  dlclose(handle);
  if (platform::FAILED(hr)) {
    std::fprintf(stderr, "velmora-regsvr: %s of %s failed: %s\n", entry, path.c_str(),
                 platform::HResultName(hr).c_str());
    return kFailed;
  }
  if (!silent) std::printf("%s %s\n", unregister ? "unregistered" : "registered", path.c_str());
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  bool silent = false;
  std::vector<std::string> libraries;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-u" || argument == "/u") {
      unregister = true;
    } else if (argument == "-s" || argument == "/s") {
      silent = true;
    } else if (!argument.empty() && argument.front() == '-') {
      return Usage();
    } else {
      libraries.push_back(argument);
    }
  }
  if (libraries.empty()) return Usage();
  int result = kDone;
  for (const std::string& library : libraries) {
    const int status = Process(library, unregister, silent);
    if (status != kDone && result == kDone) result = status;
  }
  return result;
}
