#pragma once
// Helpers for 8-bit code page 936 text: the double-byte lead test and case handling that folds ASCII letters
// and leaves double-byte characters alone (a trail byte may look like an ASCII letter).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True for the bytes that start a double-byte character in code page 936 (0x81..0xFE).
constexpr bool IsDBCSLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool IsDBCSLeadByte(char byte) { return IsDBCSLeadByte(static_cast<unsigned char>(byte)); }

// The number of bytes of the character that starts at `index`: 2 for a lead byte with a byte after it, else 1.
size_t CharLengthAt(std::string_view text, size_t index);

// The index of the start of the character that contains byte `index`, walking from the front of `text`.
size_t CharStartAt(std::string_view text, size_t index);

// Compares like strcmp on unsigned bytes after folding ASCII letters to lower case outside double-byte
// characters: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a == b || CompareNoCase(a, b) == 0);
}

// Upper- and lower-case copies; only ASCII letters outside double-byte characters change.
std::string MakeUpper(std::string_view text);
std::string MakeLower(std::string_view text);

}  // namespace platform
