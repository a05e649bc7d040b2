#pragma once

#include <string>

namespace velmora::test {

// Registers a built component library into the test's own registry (in the test's config folder) with the
// registration tool, once per library and test program. Fails the calling test when the tool does not succeed.
void RegisterComponentLibrary(const std::string& library);

}  // namespace velmora::test
