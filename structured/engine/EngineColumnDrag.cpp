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

bool CEditEngine::GetColumnDragLimits(int x, int& left, int& right, int& side) {
  left = 0;
  right = 0;
  side = 1;
  const CDocBody* body = GetCurrentDocument();
  CCellObj* cell = GetCaretCell();
  CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
  CLineObj* base = currentElement_ != nullptr ? currentElement_->GetBaseLine() : nullptr;
  if (body == nullptr || table == nullptr || base == nullptr) return false;
  const int inset = std::max(cell->leftPad, 0);
  const int freeLeft = base->GetTableOffsetX();
  const int freeRight = base->GetTableRightSpace();
  const int content = std::clamp(x - GetPageLayout().leftOrigin - body->GetLeftMarginPx(false), 0,
                                 body->GetContentWidthPx());
  const int inCell = std::max(content + inset - freeLeft - table->GetCellOrigin(cell).x, 0);
  const int cellWidth = table->GetColumnsWidth(cell->leftAttach, cell->rightAttach);
  auto columnWidth = [&](int column) { return table->GetColumnsWidth(column, column + 1); };
  if (inCell < inset / 2 + 1) {
    side = 1;
    left = cell->leftAttach > 0 ? columnWidth(cell->leftAttach - 1) - 4 * inset : freeLeft;
    right = columnWidth(cell->leftAttach) - 4 * inset;
    return true;
  }
  if (inCell > cellWidth - inset / 2 - 1) {
    side = 0;
    left = columnWidth(cell->rightAttach - 1) - 4 * inset;
    right = cell->rightAttach < table->GetColumnCount() ? columnWidth(cell->rightAttach) - 4 * inset : freeRight;
    return true;
  }
  return false;
}

}  // namespace structured
