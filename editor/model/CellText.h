#pragma once
// The cell form of text and character tests.
//
// Text runs keep their characters as two-byte cells: a double-byte character is its two bytes, a single-byte
// character is followed by a zero byte. A paragraph mark is the cell CR, 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace pellon {

// Turns multibyte text into the cell form in place; with everyByte each byte becomes a cell. Returns the new length.
int ToCharCellText(std::string& text, bool everyByte);
// The inverse; with everyOtherByte only the bytes at even offsets are kept. Returns the new length.
int FromCharCellText(std::string& text, bool everyOtherByte);
// Whether FromCharCellText(cells, false) gives `plain`, read without building it.
bool CellTextEquals(std::string_view cells, std::string_view plain);

// The text without control characters other than tab and CR (double-byte characters kept whole).
std::string CleanText(std::string_view text);

// Pairs the bytes of a double-byte character that arrive one key message at a time. One lead byte is kept
// pending for the whole process. True when out holds a whole character (its first byte in the low byte).
bool JoinCharBytes(unsigned ch, short& out);
// Drops a pending lead byte (for tests and when the view loses the focus).
void ResetJoinCharBytes();

// Whether a byte begins a double-byte character of code page 936 (0x81 to 0xFE; 0x80 is the Euro sign alone).
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
// Whether a cell holds a double-byte character (its first byte a lead byte), as against a single-byte one.
constexpr bool IsDoubleByteCell(char first) { return IsLeadByte(static_cast<unsigned char>(first)); }

// Mends the cells of a run written by builds that took every byte from 0x80 up for a lead byte: there the Euro
// sign (0x80) took the byte after it into its cell, and every double-byte character after it up to the next
// single-byte one sat one byte off. `carry` is the byte the run before left over (-1 for none) and is set to the
// one this run leaves over for the next (a lead byte whose trail byte begins it). Cells of other runs are left
// as they are. True when the cells changed.
bool MendEuroCells(std::string& cells, int& carry);
// Whether a run's cells hold a cell of that old pairing (so that MendEuroCells with no carry changes them).
bool HasSplitEuroCells(std::string_view cells);

// Whether a byte can follow a lead byte as the second byte of a double-byte character (0x40 to 0xFE but 0x7F).
constexpr bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// The low byte of ch is below 0x20 or has its high bit set.
bool IsControlOrHighByte(unsigned ch);

// Whether a run of text is a western (single-byte) run: empty is true; a leading paragraph-mark cell is skipped.
bool IsPrintableText(std::string_view text);
// Whether the first character (after a leading '@') is a visible single-byte character.
bool IsTextVisibleChar(std::string_view text);

// 0 ASCII letter, 1 digit, 2 space, 3 anything else.
short CharClass(unsigned ch);
// False only between two ASCII letters or digits: the row layout may break a line only where this is true.
bool CanBreakBetween(unsigned a, unsigned b);

constexpr std::uint16_t MakeWord(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | (high << 8));
}

}  // namespace pellon
