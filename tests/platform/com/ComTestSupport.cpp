/*
 * Gives the component-layer tests their library paths, a way to run the registration tool and
 * ready-made registry entries. Paths are resolved once through realpath, because the loader
 * refuses an entry whose path goes through a symbolic link. Good entries are written by the
 * external tool, while broken ones go directly into the registry.
 */
#include "tests/platform/com/ComTestSupport.h"

#include <QProcess>
#include <QStringList>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/com/ClassRegistry.h"
#include "platform/win/Folders.h"

namespace velmora::test {

namespace {
std::string Resolve(const char* path) {
  char resolved[PATH_MAX];
  // A path that cannot be resolved comes back as it was given, so the test that uses it fails with
  // a readable path.
  return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}
}  // namespace

std::string TestComponentPath() { return Resolve(VELMORA_TEST_COMPONENT); }
std::string NotAComponentPath() { return Resolve(VELMORA_NOT_A_COMPONENT); }

int RunRegsvr(const std::vector<std::string>& arguments, std::string* output) {
  QProcess process;
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(VELMORA_REGSVR), list);
  // A tool that cannot start or runs longer than 60 seconds gives -1 and leaves `output`
  // untouched. A crash also gives -1, but with its output filled in.
  if (!process.waitForFinished(60000)) return -1;
  if (output) *output = process.readAll().toStdString();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void RegisterTestComponent() {
  static bool registered = false;
  if (registered) return;
  std::string output;
  const int status = RunRegsvr({"-s", TestComponentPath()}, &output);
  ASSERT_EQ(status, 0) << output;
  // Set only after success, so a failed registration is tried again by the next caller.
  registered = true;
}

void WriteFakeRegistration(const platform::CLSID& clsid, const std::string& libraryPath) {
  platform::Registry registry;
  ASSERT_TRUE(registry.SetString(platform::HKEY_CLASSES_ROOT, "CLSID\\" + clsid.ToString() + "\\InprocServer32", "",
                                 libraryPath))
      << registry.LastError();
}

std::string MakeScratchFolder() {
  std::string error;
  const std::string folder = platform::MakeTempSubfolder("com", &error);
  EXPECT_FALSE(folder.empty()) << error;
  return folder;
}

std::string CopyFileTo(const std::string& from, const std::string& folder, const std::string& name, unsigned mode) {
  const std::string to = folder + "/" + name;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  chmod(to.c_str(), mode);
  return to;
}

}  // namespace velmora::test
