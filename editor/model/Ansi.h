#pragma once
// Text inside the editor is code page 936 bytes. Fixed Chinese texts are written in the sources as UTF-8 and
// turned into code page 936 once, through Ansi().

#include <string>
#include <string_view>

namespace pellon {

// The code page 936 bytes of a UTF-8 text.
std::string Ansi(std::string_view utf8);

}  // namespace pellon
