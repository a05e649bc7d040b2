#pragma once
// Text inside the editor is code page 936 bytes. Fixed Chinese texts are written in the sources as UTF-8 and
// turned into code page 936 once, through Ansi(); Utf8() turns the editor's text back for its callers.

#include <string>
#include <string_view>

namespace pellon {

// The code page 936 bytes of a UTF-8 text.
std::string Ansi(std::string_view utf8);

// The UTF-8 text of code page 936 bytes (texts leave the editor as UTF-8 at its automation boundary).
std::string Utf8(std::string_view ansi);

// The first `limit` characters of a code page 936 text, never half a double-byte character.
std::string FirstCp936Characters(const std::string& text, size_t limit);

}  // namespace pellon
