#pragma once
// What the table dialogs show and hand back: the table's properties, a cell's borders and decorations, the
// way a cell is split, and the column widths.

#include <string>
#include <vector>

namespace structured {

struct CTablePropData {
  int alignment = 0;  // 0 left, 1 centre, 2 right
  bool borderShown = true;
  int borderWidth = 1;
  int cellMargin = 8;
  std::string name;
  std::string layerNo;
  bool outputByColumn = false;
  bool fixStyle = false;
  bool locator = false;
  std::string code;
  std::string codeSystem;
};

struct CCellPropData {
  bool left = true, top = true, right = true, bottom = true;
  int fill = 0;
  int diagonal = 0;
  // The cell's inner margin (its left pad), shown by the dialog but never taken back from it.
  int margin = 0;
};

// 0 "拆分为2行" (two rows), 1 "拆分为2列" (two columns).
struct CSplitCellData {
  int option = 0;
};

struct CColumnWidthData {
  std::vector<unsigned> widths;
};

}  // namespace structured
