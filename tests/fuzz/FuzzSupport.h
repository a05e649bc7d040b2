#pragma once
// What every reader harness needs before its first input: the test environment (offscreen Qt, private folders),
// one application object, and message boxes answered at once with their default (prompts cancelled) without
// keeping them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::fuzz {

void PrepareReaderEnvironment();

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace velmora::fuzz

// The entry point each harness defines (the libFuzzer convention).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
