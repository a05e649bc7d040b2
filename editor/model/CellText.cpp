#include "editor/model/CellText.h"

namespace pellon {

namespace {

bool IsHigh(unsigned char byte) { return byte >= 0x80; }

bool IsAsciiAlnum(unsigned value) {
  return (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z') || (value >= '0' && value <= '9');
}

// The process-wide pending lead byte of JoinCharBytes; 0 when none.
unsigned g_pendingLeadByte = 0;

}  // namespace

int ToCharCellText(std::string& text, bool everyByte) {
  std::string cells;
  cells.reserve(text.size() * 2);
  if (everyByte) {
    for (char byte : text) {
      cells.push_back(byte);
      cells.push_back('\0');
    }
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      cells.push_back(static_cast<char>(byte));
      if (!IsHigh(byte)) {
        cells.push_back('\0');
      } else if (i + 1 < text.size() && text[i + 1] != '\0') {
        cells.push_back(text[++i]);
      } else {
        // A lead byte at the end (or before a terminating zero) becomes a cell of its own.
        cells.push_back('\0');
        break;
      }
    }
  }
  text.swap(cells);
  return static_cast<int>(text.size());
}

int FromCharCellText(std::string& text, bool everyOtherByte) {
  std::string plain;
  plain.reserve(text.size());
  if (everyOtherByte) {
    for (size_t i = 0; i < text.size(); i += 2) plain.push_back(text[i]);
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      plain.push_back(text[i]);
      if (i % 2 == 0 && !IsHigh(static_cast<unsigned char>(text[i]))) ++i;  // the cell's zero byte
    }
  }
  text.swap(plain);
  return static_cast<int>(text.size());
}

bool CellTextEquals(std::string_view cells, std::string_view plain) {
  size_t at = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (at == plain.size() || plain[at] != cells[i]) return false;
    ++at;
    if (i % 2 == 0 && !IsHigh(static_cast<unsigned char>(cells[i]))) ++i;  // the cell's zero byte
  }
  return at == plain.size();
}

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsHigh(byte)) {
      clean.push_back(text[i]);
      if (i + 1 < text.size()) clean.push_back(text[++i]);
    } else if (byte == '\t' || byte == '\r' || (byte >= 0x20 && byte <= 0x7F)) {
      clean.push_back(text[i]);
    }
  }
  return clean;
}

bool JoinCharBytes(unsigned ch, short& out) {
  const unsigned byte = ch & 0xFF;
  if (byte < 0x20 && byte != '\t') return false;
  if (byte <= 0x7E || g_pendingLeadByte != 0) {
    out = static_cast<short>(g_pendingLeadByte | (byte << 8));
    if (g_pendingLeadByte == 0) out = static_cast<short>(byte);
    g_pendingLeadByte = 0;
    return true;
  }
  g_pendingLeadByte = byte;
  return false;
}

void ResetJoinCharBytes() { g_pendingLeadByte = 0; }

bool IsControlOrHighByte(unsigned ch) {
  const unsigned byte = ch & 0xFF;
  return byte < 0x20 || (byte & 0x80) != 0;
}

bool IsPrintableText(std::string_view text) {
  if (text.empty()) return true;
  if (text[0] == '\r') {
    text.remove_prefix(text.size() >= 2 ? 2 : text.size());
    if (text.empty()) return false;
  }
  const auto first = static_cast<unsigned char>(text[0]);
  return first >= 0x20 && first <= 0x7F;
}

bool IsTextVisibleChar(std::string_view text) {
  if (text.empty()) return true;
  if (text[0] == '@') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto first = static_cast<signed char>(text[0]);
  return first > 0x20 && first < 0x7F;
}

short CharClass(unsigned ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return 0;
  if (ch >= '0' && ch <= '9') return 1;
  if (ch == ' ') return 2;
  return 3;
}

bool CanBreakBetween(unsigned a, unsigned b) {
  return !(IsAsciiAlnum(a & 0xFFFF) && IsAsciiAlnum(b & 0xFFFF));
}

}  // namespace pellon
