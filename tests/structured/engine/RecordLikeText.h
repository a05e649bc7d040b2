#pragma once
// Record-like plain text for the paste tests and benchmarks: numbered lines of Chinese (code page 936) and ASCII.

#include <cstddef>
#include <string>

namespace structured::test {

// About `bytes` bytes of such lines, each ending with a line break.
inline std::string RecordLikeText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 100);
  for (int i = 0; text.size() < bytes; ++i) {
    text += "\xB2\xA1\xC8\xCB\xD6\xF7\xCB\xDF " + std::to_string(i) + " patient text with some words\r\n";
  }
  return text;
}

}  // namespace structured::test
