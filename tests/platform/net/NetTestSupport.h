#pragma once
// Shared helpers of the network tests: settings for local servers, small file helpers.

#include <string>
#include <vector>

#include "platform/net/NetSettings.h"

namespace nettest {

// Settings for servers on 127.0.0.1: no proxy, generous limits so that a fault shows as a failure, not a hang.
platform::NetSettings LocalSettings();

// A fresh private folder inside the test's temporary folder.
std::string NewFolder();

bool WriteFile(const std::string& path, const std::string& bytes);
// The whole file; "<missing>" when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder (hidden ones included), sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// A port on 127.0.0.1 where nothing listens (bound, then released).
int ClosedPort();

}  // namespace nettest
