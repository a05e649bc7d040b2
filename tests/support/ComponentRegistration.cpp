/*
 * Runs the registration tool on a library and remembers each success for the rest of the process.
 */
#include "tests/support/ComponentRegistration.h"

#include <QProcess>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace velmora::test {

void RegisterComponentLibrary(const std::string& library) {
  static std::set<std::string> registered;
  if (registered.count(library) != 0) return;
  char resolved[PATH_MAX];
  const std::string path = realpath(library.c_str(), resolved) ? std::string(resolved) : library;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(VELMORA_REGSVR), {QStringLiteral("-s"), QString::fromStdString(path)});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
  // Reached only when both assertions hold, because a failing ASSERT returns from the function; a
  // failed library is tried again next time.
  registered.insert(library);
}

}  // namespace velmora::test
