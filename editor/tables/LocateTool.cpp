/*
 * Handles the press that places a table: the table is built, put on the page, given a caret in its
 * first cell, selected and recorded for undo.
 */
#include "editor/tables/LocateTool.h"

#include "editor/model/EditView.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/UndoInsertObj.h"

namespace pellon {

void CLocateTool::OnLButtonDown(CEditView* view, unsigned, CPoint point) {
  if (view == nullptr) return;
  const CSize size = GetPendingTableSize();
  if (size.cx < 1 || size.cy < 1) return;
  // Each column starts 200 wide and each row 80 high: a size of 3 by 2 gives a table of 600 by
  // 160, with the rows passed before the columns.
  auto* table = new CTableFrame(nullptr, view, point.x, point.y, point.x + 200 * size.cx, point.y + 80 * size.cy,
                                size.cy, size.cx);
  view->SelectObj(nullptr, false);
  view->AddObjToCurPage(table);
  if (CTableCell* cell = table->GetCell(0, 0)) {
    table->SetCurCell(view, cell);
    cell->SetActive(view, true);
    cell->SetCaretPos(0, 0, 2);
    cell->Relayout(view, 0, false);
  }
  view->SelectObj(table, false);
  AddInsertObjUndo(view->UndoManager(), 2, CObArray{table}, 1);
  BackToSelectTool(view);
}

void RegisterTableTools() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  static CLocateTool table6(6), table7(7), table9(9);
}

}  // namespace pellon
