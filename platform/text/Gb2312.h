#pragma once
// Code page 936 text in files declared GB2312: GB2312 is the smaller set (ASCII and the double-byte characters
// of rows A1..F7 that it assigns), so a character outside it (the euro sign at 0x80, GBK-only characters such as
// 堃) is written as an XML/HTML character reference ("&#x20AC;"), which any reader of the markup takes back.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whether the character of `length` bytes (1 or 2) at `index` can stand as it is in a GB2312 text.
bool IsGb2312Character(std::string_view text, size_t index, size_t length);

// Appends the character of `length` bytes at `index` as a hexadecimal character reference of its Unicode code
// point and answers the bytes it took: `length`, or 1 with a '?' when the bytes are no character of the code page
// (as the conversion into the code page writes what it cannot convert; the byte after a lead byte that starts
// nothing is then a character of its own).
size_t AppendCharacterReference(std::string& out, std::string_view text, size_t index, size_t length);

// Whether every character of the code page 936 text is a GB2312 character (names in markup cannot be referenced).
bool IsGb2312Text(std::string_view cp936);

// The text with every character outside GB2312 as a character reference; the text itself when it has none.
std::string ReferenceCharactersOutsideGb2312(std::string_view cp936);

// The inverse for a whole markup text: every numeric character reference ("&#x5803;", "&#22531;") of a code
// point from U+0080 on becomes its code page bytes, before the markup is parsed (none of those bytes can be
// taken for markup); references below U+0080 and everything else stay as written.
std::string ResolveNonAsciiCharacterReferences(std::string_view cp936);

// The code page 936 form of a Unicode code point, through the one conversion into the code page; empty for a
// value that is no character (zero, a surrogate, above U+10FFFF) or that the code page cannot hold.
std::string Cp936OfCodePoint(std::uint32_t codePoint);

}  // namespace platform
