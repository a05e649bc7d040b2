/*
 * Converts between cell names and zero-based positions, and takes ranges and qualified references
 * apart. Checking and reading are separate: IsCellName only classifies a text, while SplitCellName
 * and ParseCellRange read without reporting a malformed name, so check first. A reference with '@'
 * passes that check too, but must go through SplitRefName before its cell part can be read. No
 * state is kept between calls.
 */
#include "editor/model/CellReference.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace pellon {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The C library's atoi on a bounded copy: leading blanks, a sign, then digits; 0 when none.
int AtoI(std::string_view text) {
  // atoi needs a terminating zero, which a string_view does not promise.
  const std::string copy(text.substr(0, 32));
  return std::atoi(copy.c_str());
}

// The texts between '@', left to right.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  // Empty parts are kept, so "a@@b" gives three, and there is at least one part even for empty
  // text. The views point into the caller's text.
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Without ':' — a qualified reference, or at most two letters followed by no further letter.
bool IsSingleCellName(std::string_view text) {
  if (text.size() < 2) return false;
  if (text.find('@') != std::string_view::npos) return true;
  // Having no letters passes as well: "12" is accepted, and SplitCellName gives it column -1 and
  // row 11. "ABC1" and "A1B" are refused.
  size_t letters = 0;
  while (letters < text.size() && IsAsciiLetter(text[letters])) ++letters;
  if (letters > 2) return false;
  for (size_t i = letters; i < text.size(); ++i) {
    if (IsAsciiLetter(text[i])) return false;
  }
  return true;
}

}  // namespace

std::string ColumnName(int column) {
  if (column < 0 || column > kMaxNamedColumn) return {};
  std::string name;
  // The first letter counts from 1, so 26 gives "AA"; 625 gives 24 - 1 = 23, X, and remainder 1,
  // B.
  if (column >= 26) name += static_cast<char>('A' + column / 26 - 1);
  name += static_cast<char>('A' + column % 26);
  return name;
}

std::string MakeCellName(int row, int column) { return ColumnName(column) + std::to_string(row + 1); }

CellPosition SplitCellName(std::string_view name) {
  size_t letters = 0;
  while (letters < name.size() && IsAsciiLetter(name[letters])) ++letters;
  CellPosition position;
  if (letters == 1) {
    position.column = UpperAscii(name[0]) - 'A';
  } else if (letters >= 2) {
    // Reverses ColumnName: "AB" is 1 * 26 + 1 = 27. Letters after the second are skipped.
    position.column = (UpperAscii(name[0]) - 'A' + 1) * 26 + (UpperAscii(name[1]) - 'A');
  } else {
    position.column = -1;
  }
  // Without digits the number is 0 and the row becomes -1.
  const int number = AtoI(name.substr(letters));
  position.row = number == std::numeric_limits<int>::min() ? number : number - 1;  // the lowest row stays lowest
  return position;
}

CellNameKind IsCellName(std::string_view text) {
  if (text.size() < 2) return CellNameKind::kNone;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return IsSingleCellName(text) ? CellNameKind::kCell : CellNameKind::kNone;
  }
  if (text.find(':', colon + 1) != std::string_view::npos) return CellNameKind::kNone;
  const bool bothCells = IsSingleCellName(text.substr(0, colon)) && IsSingleCellName(text.substr(colon + 1));
  return bothCells ? CellNameKind::kRange : CellNameKind::kNone;
}

// Rows and columns are ordered separately, so C1 and A5 become A1 and C5. The corners come by
// value, so the outputs may be the same variables.
void OrderCorners(CellPosition a, CellPosition b, CellPosition& first, CellPosition& last) {
  first = {std::min(a.row, b.row), std::min(a.column, b.column)};
  last = {std::max(a.row, b.row), std::max(a.column, b.column)};
}

bool ParseCellRange(std::string_view range, CellPosition& first, CellPosition& last) {
  const size_t colon = range.find(':');
  if (colon == std::string_view::npos) return false;
  OrderCorners(SplitCellName(range.substr(0, colon)), SplitCellName(range.substr(colon + 1)), first, last);
  return true;
}

bool SplitRefName(std::string_view reference, std::string& prefix, std::string& workForm, std::string& table,
                  std::string& cell) {
  const std::vector<std::string_view> parts = SplitAt(reference, '@');
  const size_t n = parts.size();
  cell = std::string(parts[n - 1]);
  if (n >= 2) table = std::string(parts[n - 2]);
  if (n >= 3) workForm = std::string(parts[n - 3]);
  // With five or more parts the last three are still filled, but prefix is left alone.
  if (n == 4) prefix = std::string(parts[0]);
  return true;
}

}  // namespace pellon
