/*
 * Both conversions pass straight to the platform code page library, and the cut-off walks the
 * bytes one whole character at a time.
 */
#include "editor/model/Ansi.h"

#include "platform/text/Cp936.h"
#include "platform/text/ByteString.h"

namespace pellon {

std::string Ansi(std::string_view utf8) { return platform::Utf8ToCp936(utf8); }
std::string Utf8(std::string_view ansi) { return platform::Cp936ToUtf8(ansi); }

std::string FirstCp936Characters(const std::string& text, size_t limit) {
  size_t bytes = 0;
  for (size_t characters = 0; bytes < text.size() && characters < limit; ++characters) {
    // Adds a character's full length.
    bytes += platform::CharLengthAt(text, bytes);
  }
  return text.substr(0, bytes);
}

}  // namespace pellon
