#include "editor/model/Ansi.h"

#include "platform/text/Cp936.h"

namespace pellon {

std::string Ansi(std::string_view utf8) { return platform::Utf8ToCp936(utf8); }
std::string Utf8(std::string_view ansi) { return platform::Cp936ToUtf8(ansi); }

}  // namespace pellon
