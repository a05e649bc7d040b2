#include "structured/model/TagText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/text/Gb2312.h"

namespace structured {

std::string EscapeText(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

namespace {

// Whether any of the eight bytes of `word` is `c`.
constexpr bool HasByte(std::uint64_t word, unsigned char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t x = word ^ (kOnes * c);
  return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + text.size() / 8);
  size_t plain = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    // Eight bytes at a time while none of them needs escaping.
    while (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (HasByte(word, '&') || HasByte(word, '<') || HasByte(word, '>') || HasByte(word, '"') ||
          HasByte(word, '\n') || HasByte(word, '\r')) {
        break;
      }
      i += 8;
    }
    if (i >= text.size()) break;
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      // The stored text is read line by line: a line end inside a text or a value is written as a reference.
      case '\n': entity = "&#10;"; break;
      case '\r': entity = "&#13;"; break;
      default: continue;
    }
    out.append(text.data() + plain, i - plain);
    out += entity;
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

std::string UnescapeText(std::string_view text) {
  std::string out;
  AssignUnescaped(out, text);
  return out;
}

void AssignUnescaped(std::string& out, std::string_view text) {
  size_t amp = text.find('&');
  if (amp == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.clear();
  out.reserve(text.size());
  size_t plain = 0;  // start of the bytes not yet copied
  while (amp != std::string_view::npos) {
    out.append(text.data() + plain, amp - plain);
    const std::string_view rest = text.substr(amp);
    size_t taken = 1;
    if (rest.starts_with("&lt;")) {
      out += '<';
      taken = 4;
    } else if (rest.starts_with("&gt;")) {
      out += '>';
      taken = 4;
    } else if (rest.starts_with("&quot;")) {
      out += '"';
      taken = 6;
    } else if (rest.starts_with("&amp;")) {
      out += '&';
      taken = 5;
    } else if (rest.starts_with("&#10;")) {
      out += '\n';
      taken = 5;
    } else if (rest.starts_with("&#13;")) {
      out += '\r';
      taken = 5;
    } else {
      out += '&';
    }
    plain = amp + taken;
    amp = text.find('&', plain);
  }
  out.append(text.data() + plain, text.size() - plain);
}

bool IsStorableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxTagNameLength &&
         name.find_first_of(" \t\r\n=\"'<>/&") == std::string_view::npos;
}

std::string AttrText(std::string_view name, std::string_view value) {
  std::string out;
  AppendAttr(out, name, value);
  return out;
}

void AppendAttr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}

void AppendInt(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendRounded(std::string& out, double value) {
  // Below 2^53 every whole number is exact: rounding to nearest (ties to even, the mode printf honours too)
  // gives the digits printf would. Anything larger, infinite or not a number goes through printf itself.
  if (std::isfinite(value) && std::fabs(value) < 9.0e15) {
    const double whole = std::nearbyint(value);
    if (std::signbit(whole)) out += '-';
    AppendInt(out, static_cast<long long>(std::fabs(whole)));
    return;
  }
  char text[400];
  const int length = std::snprintf(text, sizeof text, "%.0f", value);
  if (length > 0) out.append(text, std::min(static_cast<size_t>(length), sizeof text - 1));
}

std::string CleanPropsValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t length = platform::CharLengthAt(value, i);
    if (length == 2) {
      out.append(value.substr(i, 2));
      ++i;
      continue;
    }
    if (value[i] == '"' || value[i] == ';') continue;
    out += value[i];
  }
  return out;
}

namespace {

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The code point of a double-byte character of the code page (0 when it has none).
char32_t CodePointOf(std::string_view character) {
  const std::string utf8 = platform::Cp936ToUtf8(character);
  const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 2 && (byte(0) & 0xE0) == 0xC0) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  if (utf8.size() == 3 && (byte(0) & 0xF0) == 0xE0) {
    return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  }
  return 0;
}

// The XML name characters beyond ASCII that may start a name, and those that may only follow.
bool IsWideNameStart(char32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}
bool IsWideNameChar(char32_t c) {
  return IsWideNameStart(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

}  // namespace

std::string OutlineTagName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::CharLengthAt(name, i) == 2) {
      // The outline forms are declared GB2312 and a name cannot hold a character reference: a character that
      // GB2312 lacks, or one that no XML name may hold (the ideographic space, most symbols), becomes '_'.
      const char32_t code = platform::IsGb2312Character(name, i, 2) ? CodePointOf(name.substr(i, 2)) : 0;
      if (out.empty() ? IsWideNameStart(code) : IsWideNameChar(code)) {
        out.append(name.substr(i, 2));
      } else {
        if (out.empty() && IsWideNameChar(code)) {
          out += '_';
          out.append(name.substr(i, 2));
        } else {
          out += '_';
        }
      }
      ++i;
      continue;
    }
    if (c >= 0x80) {
      out += '_';  // a stray byte that starts no character, or the euro sign
      continue;
    }
    if (out.empty() && !IsNameStart(c)) {
      if (IsNameChar(c)) {
        out += '_';
        out += static_cast<char>(c);
      } else {
        out += '_';
      }
      continue;
    }
    out += IsNameChar(c) ? static_cast<char>(c) : '_';
  }
  return out;
}

namespace {

// The longest value a props key may carry: a table's grid texts list a number for every column or row.
size_t PropsValueLimit(std::string_view key) {
  return key == "table-column-widths" || key == "table-row-heights" ? kMaxGridValueLength : kMaxPropsValueLength;
}

// Splits the value of the props attribute: "key:value" items separated by ";" (a blank after ";" is skipped).
void SplitProps(std::string_view text, StringMap& props) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t keyStart = i;
    while (i < n && text[i] != ':' && text[i] != ' ' && text[i] != ';') ++i;
    const std::string_view key = text.substr(keyStart, i - keyStart);
    if (i >= n) break;  // an item without ":" at the end: dropped
    if (text[i] != ':') {
      ++i;  // an empty key (the blank after ";") or an item without ":": skipped
      continue;
    }
    ++i;  // ':'
    const size_t valueStart = i;
    while (i < n && text[i] != ';') ++i;
    const std::string_view value = text.substr(valueStart, i - valueStart);
    if (!key.empty() && key.size() <= kMaxTagNameLength && value.size() <= PropsValueLimit(key)) {
      props.assign(key, value);
    }
    if (i < n) ++i;  // ';'
  }
}

}  // namespace

bool SplitTagHead(std::string_view text, StringMap& props, StringMap& attrs) {
  if (text.empty()) return false;
  const size_t n = text.size();
  size_t i = 1;  // the blank after the tag name
  while (i < n) {
    const size_t nameStart = i;
    while (i < n && text[i] != ' ' && text[i] != '=' && text[i] != '>' && text[i] != '/') ++i;
    if (i >= n) break;
    const char stop = text[i];
    const std::string_view name = text.substr(nameStart, i - nameStart);
    if (stop == '>' || stop == '/') break;
    if (stop == ' ') {
      ++i;  // an empty name, or a name without a value: skipped
      continue;
    }
    ++i;  // '='
    if (i >= n || text[i] != '"') continue;  // no opening quote: the item is dropped
    ++i;
    const size_t close = text.find('"', i);
    if (close == std::string_view::npos) break;  // no closing quote: the item is dropped
    const std::string_view value = text.substr(i, close - i);
    if (name == "props") {
      SplitProps(value, props);
    } else if (!name.empty() && name.size() <= kMaxTagNameLength) {
      AssignUnescaped(attrs[name], value);
    }
    i = close + 1;
  }
  return true;
}

std::string MapValue(const StringMap& map, std::string_view key, std::string_view fallback) {
  const auto it = map.find(key);
  return it == map.end() ? std::string(fallback) : it->second;
}

std::string_view MapView(const StringMap& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view() : std::string_view(it->second);
}

int ParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    ++i;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace structured
