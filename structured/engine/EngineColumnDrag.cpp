// Dragging a table column's border with the mouse: how far the border of the caret's cell under a point may
// move to either side.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"

namespace structured {

// Tells which border of the cell lies under the view coordinate x: 1 for the left, 0 for the
// right, -1 for neither or when there is no document or table.
int CEditEngine::ColumnBorderAt(const CCellObj* cell, int x) const {
  const CDocBody* body = GetCurrentDocument();
  const CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
  const CLineObj* base = table != nullptr ? table->GetLine() : nullptr;
  if (body == nullptr || base == nullptr) return -1;
  const int inset = std::max(cell->leftPad, 0);
  const int content = std::clamp(x - GetPageLayout().leftOrigin - body->GetLeftMarginPx(false), 0,
                                 body->GetContentWidthPx());
  // The distance from the cell's left edge, held at 0, so a point left of the cell counts as its
  // left border. With an inset of 6 and a cell 100 wide, 0 to 3 answers left, 97 and more answers
  // right.
  const int inCell = std::max(content + inset - base->GetTableOffsetX() - table->GetCellOrigin(cell).x, 0);
  const int cellWidth = table->GetColumnsWidth(cell->leftAttach, cell->rightAttach);
  if (inCell < inset / 2 + 1) return 1;
  if (inCell > cellWidth - inset / 2 - 1) return 0;
  return -1;
}

// On false, left and right are 0 and side is 1, so only the return value tells that no border was
// hit.
bool CEditEngine::GetColumnDragLimits(int x, int& left, int& right, int& side) {
  left = 0;
  right = 0;
  side = 1;
  CCellObj* cell = GetCaretCell();
  CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
  CLineObj* base = table != nullptr ? table->GetLine() : nullptr;
  if (base == nullptr) return false;
  const int border = ColumnBorderAt(cell, x);
  if (border < 0) return false;
  const int inset = std::max(cell->leftPad, 0);
  auto columnWidth = [&](int column) { return table->GetColumnsWidth(column, column + 1); };
  side = border;
  if (border == 1) {
    // A border may move until the column it narrows is down to four insets: width 80 and inset 5
    // leave 60. The table's outer left border has no column before it and may use the table's
    // offset instead.
    left = cell->leftAttach > 0 ? columnWidth(cell->leftAttach - 1) - 4 * inset : base->GetTableOffsetX();
    right = columnWidth(cell->leftAttach) - 4 * inset;
  } else {
    // In a cell spanning several columns only the one touching the border gives way, here the
    // last; for the left border it is the first.
    left = columnWidth(cell->rightAttach - 1) - 4 * inset;
    right = cell->rightAttach < table->GetColumnCount() ? columnWidth(cell->rightAttach) - 4 * inset
                                                         : base->GetTableRightSpace();
  }
  return true;
}

}  // namespace structured
