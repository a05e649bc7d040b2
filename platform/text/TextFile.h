#pragma once
// The text of a text file, whatever wrote it: a byte-order mark names UTF-8, UTF-16 LE or UTF-16 BE; without one,
// UTF-16 shows in its zero bytes (8-bit text holds none; an ASCII character, a line end or a tab in UTF-16 has a
// zero high byte, on the second byte of a pair in LE and on the first in BE), then bytes that are valid UTF-8 are
// UTF-8, and anything else is read as GB18030, which gives every byte sequence a meaning (code page 936 text is
// GB18030 as it stands).

#include <string>
#include <string_view>

namespace platform {

enum class TextFileEncoding { kUtf8Marked, kUtf16LeMarked, kUtf16BeMarked, kUtf16Le, kUtf16Be, kUtf8, kGb18030 };

TextFileEncoding DetectTextFileEncoding(std::string_view bytes);

// The file's text as UTF-8, without its byte-order mark and without zero characters; a byte that starts no
// character of the encoding becomes U+FFFD.
std::string TextFileToUtf8(std::string_view bytes);

}  // namespace platform
