#pragma once

#include <string>

namespace velmora::test {

// Prepares the process before any Qt object exists: QT_QPA_PLATFORM=offscreen and XDG_RUNTIME_DIR when unset,
// FONTCONFIG_FILE pointing at the shipped alias file, and the well-known folders (VELMORA_CONFIG_DIR,
// VELMORA_DATA_DIR, VELMORA_PROGRAM_DIR, VELMORA_TEMP_DIR) pointing at folders inside one fresh temporary folder.
// Returns that folder; it is removed by CleanupTestEnvironment().
std::string PrepareTestEnvironment();
void CleanupTestEnvironment();

// The root of the source tree, for tests that read shipped files (data/, tests/fixtures/).
std::string SourceRoot();

// A Qt warning fails the running test (the test main installs the handler), except while an ExpectedQtWarnings
// lives: a test that checks how Qt refuses something counts the warnings instead.
class ExpectedQtWarnings {
 public:
  ExpectedQtWarnings();
  ~ExpectedQtWarnings();
  ExpectedQtWarnings(const ExpectedQtWarnings&) = delete;
  ExpectedQtWarnings& operator=(const ExpectedQtWarnings&) = delete;
  int Count() const;
};
// For the handler: true, and the warning counted, while an ExpectedQtWarnings lives.
bool TakeExpectedQtWarning();

}  // namespace velmora::test
