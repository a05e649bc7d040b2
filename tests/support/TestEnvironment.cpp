/*
 * Gives the test process its own folders through environment variables and keeps count of the Qt
 * warnings a test expects. The folder's path and the counters are globals of this process, without
 * locking. Preparation comes first, and cleanup removes what it created.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/gdi/FontAliases.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {
namespace {

std::string g_root;

std::string MakePrivateFolder(const std::string& pattern) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + pattern;
  // mkdtemp replaces the X's inside `path` itself, so the string then holds the real name.
  if (!mkdtemp(path.data())) throw std::runtime_error("cannot create a temporary folder for the tests");
  chmod(path.c_str(), 0700);
  return path;
}

void SetFolder(const char* variable, const std::string& path) {
  std::filesystem::create_directories(path);
  chmod(path.c_str(), 0700);
  setenv(variable, path.c_str(), 1);
}

}  // namespace

std::string PrepareTestEnvironment() {
  // The final 0 keeps a platform that the caller has already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_root = MakePrivateFolder("velmora-test-XXXXXX");
  if (!std::getenv("XDG_RUNTIME_DIR")) SetFolder("XDG_RUNTIME_DIR", g_root + "/runtime");
  unsetenv("FONTCONFIG_FILE");  // the tests always use the shipped aliases
  platform::UseShippedFontAliases();
  SetFolder("VELMORA_CONFIG_DIR", g_root + "/config");
  SetFolder("VELMORA_DATA_DIR", g_root + "/data");
  SetFolder("VELMORA_PROGRAM_DIR", g_root + "/program");
  SetFolder("VELMORA_TEMP_DIR", g_root + "/tmp");
  return g_root;
}

void CleanupTestEnvironment() {
  // An empty root makes a second cleanup harmless; the keep variable counts even when set to
  // nothing.
  if (g_root.empty() || std::getenv("VELMORA_KEEP_TEST_DIR")) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
  g_root.clear();
}

std::string SourceRoot() { return VELMORA_SOURCE_ROOT; }

namespace {
int g_expectingWarnings = 0;
int g_expectedWarnings = 0;
}  // namespace

ExpectedQtWarnings::ExpectedQtWarnings() {
  // Only the outermost object resets the count, so nested objects share one total.
  if (g_expectingWarnings++ == 0) g_expectedWarnings = 0;
}
ExpectedQtWarnings::~ExpectedQtWarnings() { --g_expectingWarnings; }
int ExpectedQtWarnings::Count() const { return g_expectedWarnings; }

bool TakeExpectedQtWarning() {
  if (g_expectingWarnings == 0) return false;
  ++g_expectedWarnings;
  return true;
}

}  // namespace velmora::test
