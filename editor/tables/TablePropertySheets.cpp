/*
 * Routes a request for the property dialog to the table sheet or the cell sheet of the
 * TableSheets() service, taking the selected cells out of editing before it opens the cell sheet.
 */
#include "editor/tables/TablePropertySheets.h"

#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableSheetService.h"

namespace pellon {

void ShowTablePropertySheet(CTableFrame& table, CEditView* view, int lastHitCode) {
  if (!table.IsActive() || lastHitCode == kTableFrameHit) {
    ShowTableSheet(table, view);
    return;
  }
  for (CTableCell* cell : table.SelectedCells()) cell->Deactivate(view);
  ShowCellSheet(table, view);
}

void ShowTableSheet(CTableFrame& table, CEditView* view) { TableSheets().ShowTableSheet(table, view); }

void ShowCellSheet(CTableFrame& table, CEditView* view) { TableSheets().ShowCellSheet(table, view); }

}  // namespace pellon
