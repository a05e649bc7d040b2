#pragma once
// Names of table cells, ranges and references to cells of other tables.
//
// Cells are named the spreadsheet way: column letters followed by the 1-based row number (A1, AB12). A range
// joins two cell names with ':' (A1:C5, corners in any order). A reference qualifies a cell from the right:
// [prefix@][work form@][table@]cell; two references joined by '|' make a range across a named table.
// All texts are code page 936; only ASCII letters and digits matter here.

#include <string>
#include <string_view>

namespace pellon {

// A cell's place in its table: 0-based row and column (column 0 is A).
struct CellPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The highest column that has a name (XB).
inline constexpr int kMaxNamedColumn = 625;

// What IsCellName recognised.
enum class CellNameKind : int { kNone = 0, kCell = 1, kRange = 2 };

// The column letters of a column; empty outside 0..625.
std::string ColumnName(int column);
// ColumnName(column) followed by row + 1 in decimal.
std::string MakeCellName(int row, int column);
// Reads a cell name (any case). Only names IsCellName accepted give a meaningful position.
CellPosition SplitCellName(std::string_view name);
// Whether the text names a cell (or a qualified reference, unchecked) or a range of two such names.
CellNameKind IsCellName(std::string_view text);
// Splits "X:Y" into the corners, first with the smaller row and column, last with the larger ones.
// False (outputs untouched) when the text holds no ':'.
bool ParseCellRange(std::string_view range, CellPosition& first, CellPosition& last);
// Puts two corners in order: first receives the smaller row and column, last the larger ones.
void OrderCorners(CellPosition a, CellPosition b, CellPosition& first, CellPosition& last);

// The parts of a reference [prefix@][workForm@][table@]cell, aligned from the right. Without '@' only cell is
// set. Outputs of parts the reference does not have are left as they are. Always true.
bool SplitRefName(std::string_view reference, std::string& prefix, std::string& workForm, std::string& table,
                  std::string& cell);

}  // namespace pellon
