/*
 * Carries code page 936 text through markup declared GB2312 and back. On the way out the text is
 * walked by character, each is tested against a table of assigned codes, and those outside it
 * become hexadecimal references. On the way in, numeric references are turned back into code page
 * bytes. Both ways use the Cp936 conversions, with UTF-8 as the step between bytes and code
 * points.
 */
#include "platform/text/Gb2312.h"

#include <iconv.h>
#include <array>
#include <bitset>
#include <cstdio>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace platform {
namespace {

constexpr int kRowFirst = 0xA1;
constexpr int kCells = 94;  // 0xA1..0xFE

// The double-byte codes GB2312 assigns, asked of the system's GB2312 decoder (the one XML readers use) once.
const std::bitset<kCells * kCells>& AssignedCodes() {
  // Filled on the first call, which the language runs once even with several threads, and only
  // read afterwards.
  static const std::bitset<kCells * kCells> assigned = [] {
    std::bitset<kCells * kCells> codes;
    const iconv_t handle = iconv_open("UTF-8", "GB2312");
    // Without a decoder the table stays empty, so every double-byte character counts as outside
    // GB2312 and is written as a reference.
    if (handle == reinterpret_cast<iconv_t>(-1)) return codes;
    for (int lead = 0; lead < kCells; ++lead) {
      for (int trail = 0; trail < kCells; ++trail) {
        char in[2] = {static_cast<char>(kRowFirst + lead), static_cast<char>(kRowFirst + trail)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 2;
        size_t outLeft = sizeof out;
        // Returns the descriptor to its initial state, so a pair rejected before cannot affect
        // this one.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
          codes.set(static_cast<size_t>(lead * kCells + trail));
        }
      }
    }
    iconv_close(handle);
    return codes;
  }();
  return assigned;
}

// The code point of the first UTF-8 sequence of a valid UTF-8 text (as the converter writes it).
std::uint32_t FirstCodePoint(std::string_view utf8) {
  if (utf8.empty()) return 0xFFFD;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > utf8.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
  // E2 82 AC gives 2, then 0x82, then 0x20AC.
  std::uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return value;
}

size_t CodePointLength(std::uint32_t value) { return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4; }

void AppendUtf8(std::string& out, std::uint32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

bool IsGb2312Character(std::string_view text, size_t index, size_t length) {
  const auto first = static_cast<unsigned char>(text[index]);
  // A single byte from 0x80 up is the euro sign or a lead byte without its trail; neither can
  // stand in GB2312.
  if (length == 1) return first < 0x80;
  const auto second = static_cast<unsigned char>(text[index + 1]);
  // Also keeps the table index in range, since both offsets then lie in 0..93. B0 A1 gives 15 * 94
  // + 0 = 1410.
  if (first < kRowFirst || second < kRowFirst || first == 0xFF || second == 0xFF) return false;
  return AssignedCodes().test(static_cast<size_t>((first - kRowFirst) * kCells + (second - kRowFirst)));
}

size_t AppendCharacterReference(std::string& out, std::string_view text, size_t index, size_t length) {
  const std::string utf8 = Cp936ToUtf8(text.substr(index, length));
  const std::uint32_t value = FirstCodePoint(utf8);
  // One character of the code page converts to one code point (the second byte of a pair that is none is
  // converted on its own after the lead byte's U+FFFD).
  if (value == 0xFFFD || utf8.size() != CodePointLength(value)) {
    out += '?';
    return 1;
  }
  // The longest reference, "&#x10FFFF;", takes 10 characters and the terminator, so it fits.
  char reference[16];
  const int written = std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(value));
  out.append(reference, static_cast<size_t>(written));
  return length;
}

bool IsGb2312Text(std::string_view cp936) {
  size_t i = 0;
  while (i < cp936.size() && static_cast<unsigned char>(cp936[i]) < 0x80) ++i;  // ASCII at once
  while (i < cp936.size()) {
    const size_t length = CharLengthAt(cp936, i);
    if (!IsGb2312Character(cp936, i, length)) return false;
    i += length;
  }
  return true;
}

// Unchanged stretches are copied in one go when a character to replace turns up. For "a", 0x80,
// "b" the loop appends "a" and "&#x20AC;", sets copied to 2, and the last append adds "b".
std::string ReferenceCharactersOutsideGb2312(std::string_view cp936) {
  std::string out;
  size_t copied = 0;  // the bytes before this are in out
  for (size_t i = 0; i < cp936.size();) {
    size_t length = CharLengthAt(cp936, i);
    if (!IsGb2312Character(cp936, i, length)) {
      if (out.empty()) out.reserve(cp936.size() + 16);
      out.append(cp936.substr(copied, i - copied));
      length = AppendCharacterReference(out, cp936, i, length);
      copied = i + length;
    }
    i += length;
  }
  // Each replacement moves copied past at least one byte, so zero means nothing was replaced.
  if (copied == 0) return std::string(cp936);
  out.append(cp936.substr(copied));
  return out;
}

std::string ResolveNonAsciiCharacterReferences(std::string_view cp936) {
  size_t at = cp936.find("&#");
  if (at == std::string_view::npos) return std::string(cp936);
  std::string out;
  out.reserve(cp936.size());
  size_t copied = 0;
  for (; at != std::string_view::npos; at = cp936.find("&#", at + 1)) {
    size_t digits = at + 2;
    const bool hex = digits < cp936.size() && (cp936[digits] == 'x' || cp936[digits] == 'X');
    if (hex) ++digits;
    std::uint32_t value = 0;
    size_t end = digits;
    // At most the digits of U+10FFFF.
    while (end < cp936.size() && end - digits < 8) {
      const char c = cp936[end];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      // Cannot overflow: eight hexadecimal digits reach at most 0xFFFFFFFF, which just fits 32
      // bits.
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      ++end;
    }
    // The reference stays as written when it has no digits, no closing semicolon, or more than
    // eight digits, leading zeros included, as the character after the eighth is then not ';'.
    // Values below 0x80 stay too, because "&#60;" would otherwise become a '<' that the parser
    // takes for markup.
    if (end == digits || end >= cp936.size() || cp936[end] != ';' || value < 0x80) continue;
    const std::string character = Cp936OfCodePoint(value);
    // What the code page cannot hold also stays a reference, so the character is not lost to a
    // '?'.
    if (character.empty()) continue;
    out.append(cp936.substr(copied, at - copied));
    out += character;
    copied = end + 1;
    // The search resumes after the semicolon, so bytes already replaced are not looked at again.
    at = end;
  }
  out.append(cp936.substr(copied));
  return out;
}

std::string Cp936OfCodePoint(std::uint32_t codePoint) {
  // AppendUtf8 checks no range itself, so values without a valid UTF-8 form are turned away before
  // it.
  if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  std::string utf8;
  AppendUtf8(utf8, codePoint);
  std::string character = Utf8ToCp936(utf8);
  // The conversion stands "?" for what the code page cannot hold: that is no form of the code point.
  if (character == "?" && codePoint != '?') character.clear();
  return character;
}

}  // namespace platform
