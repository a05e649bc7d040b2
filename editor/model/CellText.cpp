#include "editor/model/CellText.h"

#include <vector>

namespace pellon {

namespace {

// Only a lead byte (0x81 to 0xFE) begins a double-byte character; 0x80 is the Euro sign by itself and 0xFF
// begins nothing.
bool IsLead(unsigned char byte) { return IsLeadByte(byte); }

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
      if (!IsLead(byte)) {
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
    // A cell gives its first byte, and its second when the first is a lead byte and the second is not the
    // zero of a lead byte standing alone.
    for (size_t i = 0; i < text.size(); i += 2) {
      plain.push_back(text[i]);
      if (i + 1 < text.size() && IsLead(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0') {
        plain.push_back(text[i + 1]);
      }
    }
  }
  text.swap(plain);
  return static_cast<int>(text.size());
}

bool CellTextEquals(std::string_view cells, std::string_view plain) {
  size_t at = 0;
  for (size_t i = 0; i < cells.size(); i += 2) {
    if (at == plain.size() || plain[at] != cells[i]) return false;
    ++at;
    if (i + 1 < cells.size() && IsLead(static_cast<unsigned char>(cells[i])) && cells[i + 1] != '\0') {
      if (at == plain.size() || plain[at] != cells[i + 1]) return false;
      ++at;
    }
  }
  return at == plain.size();
}

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsLead(byte)) {
      clean.push_back(text[i]);
      if (i + 1 < text.size()) clean.push_back(text[++i]);
    } else if (byte == '\t' || byte == '\r' || (byte >= 0x20 && byte <= 0x7F) || byte == 0x80) {
      clean.push_back(text[i]);
    }
  }
  return clean;
}

bool JoinCharBytes(unsigned ch, short& out) {
  const unsigned byte = ch & 0xFF;
  if (byte < 0x20 && byte != '\t') return false;
  if (g_pendingLeadByte != 0 || !IsLead(static_cast<unsigned char>(byte))) {
    out = static_cast<short>(g_pendingLeadByte | (byte << 8));
    if (g_pendingLeadByte == 0) out = static_cast<short>(byte);
    g_pendingLeadByte = 0;
    return true;
  }
  g_pendingLeadByte = byte;
  return false;
}

void ResetJoinCharBytes() { g_pendingLeadByte = 0; }

bool HasSplitEuroCells(std::string_view cells) {
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    const auto first = static_cast<unsigned char>(cells[i]);
    if (first >= 0x80 && !IsLead(first) && cells[i + 1] != '\0') return true;
  }
  return false;
}

bool MendEuroCells(std::string& cells, int& carry) {
  // Cells with a first byte that leads no character but a second byte that is not zero were made by the old
  // pairing; so were the cells after them up to a single-byte character, one byte off.
  if (carry < 0 && !HasSplitEuroCells(cells)) return false;
  // The bytes as the old pairing read them, each marked where a lone lead byte stood by itself.
  struct Byte {
    unsigned char value;
    bool alone;
  };
  std::vector<Byte> bytes;
  bytes.reserve(cells.size() + 1);
  if (carry >= 0) bytes.push_back({static_cast<unsigned char>(carry), false});
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    const auto first = static_cast<unsigned char>(cells[i]);
    const auto second = static_cast<unsigned char>(cells[i + 1]);
    if (first < 0x80) {
      bytes.push_back({first, true});
    } else if (second == 0) {
      bytes.push_back({first, true});
    } else {
      bytes.push_back({first, false});
      bytes.push_back({second, false});
    }
  }
  std::string mended;
  mended.reserve(bytes.size() * 2);
  carry = -1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const Byte b = bytes[i];
    mended.push_back(static_cast<char>(b.value));
    if (!IsLead(b.value) || b.alone) {
      mended.push_back('\0');
    } else if (i + 1 < bytes.size() && bytes[i + 1].value >= 0x40) {
      mended.push_back(static_cast<char>(bytes[++i].value));
    } else if (i + 1 == bytes.size()) {
      mended.pop_back();
      carry = b.value;  // its trail byte begins the next run
    } else {
      mended.push_back('\0');
    }
  }
  const bool changed = mended != cells;
  cells.swap(mended);
  return changed;
}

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
