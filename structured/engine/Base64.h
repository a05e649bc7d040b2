#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the picture and plug-in data that the
// structured record keeps inside its native text.

#include <string>
#include <string_view>

namespace structured {

std::string Base64Encode(std::string_view bytes);
// Decodes `text`, skipping line breaks and blanks; stops at the first "=". False (and `bytes` empty) for a
// character outside the alphabet. At most `limit` bytes are kept.
bool Base64Decode(std::string_view text, std::string& bytes, size_t limit = std::string::npos);

}  // namespace structured
