#pragma once
// Helpers of the component-layer tests: the built test libraries, the registration tool and fake registry
// entries.

#include <string>
#include <vector>

#include "platform/com/Guid.h"

namespace velmora::test {

// Resolved paths of the built test component library and of the module that is no component.
std::string TestComponentPath();
std::string NotAComponentPath();

// Runs velmora-regsvr with the arguments; answers its exit status and what it printed.
int RunRegsvr(const std::vector<std::string>& arguments, std::string* output = nullptr);

// Registers the test component library once per test run (the registry lives in the test's config folder).
void RegisterTestComponent();

// Writes a registration of `clsid` whose library is `libraryPath` straight into the registry.
void WriteFakeRegistration(const platform::CLSID& clsid, const std::string& libraryPath);

// A fresh private folder inside the test's temporary folder.
std::string MakeScratchFolder();
// Copies a file, giving the copy `mode`; answers the copy's path.
std::string CopyFileTo(const std::string& from, const std::string& folder, const std::string& name, unsigned mode);

}  // namespace velmora::test
