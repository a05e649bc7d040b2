// The table's side of find, replace and counting, and the cell-wide text commands.

#include <vector>

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TablePropertySheets.h"
#include "editor/model/DrawTool.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"
#include "editor/text/UndoText.h"

namespace pellon {

namespace {

// Makes sure a cell is being worked in: the cell (0, 0) when the table is inactive or none of its cells is being
// edited (a search that ran through the last cell leaves it current but not edited, so the next one starts over).
void StartAtFirstCellIfIdle(CTableFrame& table, CEditView* view) {
  if (table.IsActive() && table.GetCurCell() != nullptr && table.GetCurCell()->IsActive()) return;
  CTableCell* first = table.GetCell(0, 0);
  if (first != nullptr) table.SetCurCell(view, first);
}

// Searches a cell from its start.
bool SearchFromStart(CTableFrame& table, CEditView* view, CTableCell* cell, const std::string& text, bool matchCase) {
  table.SetCurCell(view, cell);
  if (cell->IsActive()) cell->SetActive(view, false);
  return cell->FindText(view, text, matchCase, true);
}

}  // namespace

bool FindInTable(CTableFrame& table, CEditView* view, const std::string& text, bool matchCase) {
  StartAtFirstCellIfIdle(table, view);
  CTableCell* current = table.GetCurCell();
  if (current == nullptr || text.empty()) return false;
  if (current->FindText(view, text, matchCase, true)) return true;
  int row = -1, column = -1;
  table.GetCellRowCol(current, row, column, true);
  if (row < 0) return false;
  for (int r = row; r < table.GetRowCount(); ++r) {
    for (int c = r == row ? column + 1 : 0; c < table.GetColCount(); ++c) {
      CTableCell* cell = table.GetCell(r, c);
      if (cell != nullptr && SearchFromStart(table, view, cell, text, matchCase)) return true;
    }
  }
  // The rest of the table holds no hit: the last cell visited stays current, no longer edited, so that the next
  // search starts over at the first cell.
  if (CTableCell* last = table.GetCurCell(); last != nullptr && last->IsActive()) last->SetActive(view, false);
  return false;
}

bool ReplaceInTable(CTableFrame& table, CEditView* view, const std::string& text) {
  StartAtFirstCellIfIdle(table, view);
  if (view != nullptr && view->GetCurWorkForm() != nullptr)
    view->SetCurPage(view->GetCurWorkForm()->GetPage(table.GetPageIndex()), 1);
  if (CTableCell* current = table.GetCurCell()) current->ReplaceSelText(view, text);
  return true;
}

int CountTableText(CTableFrame& table, CEditView* view, const std::string& text, bool matchCase) {
  std::vector<CTableCell*> cells;
  table.CollectCells(cells);
  int count = 0;
  for (CTableCell* cell : cells) count += cell->CountText(view, text, matchCase ? 1 : 0);
  return count;
}

void SetTableTextMargin(CTableFrame& table, CEditView* view, int left, int top, int right, int bottom) {
  for (CTableCell* cell : table.SelectedCells()) cell->SetTextMargin(view, left, top, right, bottom);
}

CRect GetTableTextMargin(const CTableFrame& table) {
  const CTableCell* current = table.GetCurCell();
  return current != nullptr ? current->GetTextMargin() : CRect(0, 0, 0, 0);
}

void StepTableFontSize(CTableFrame& table, CEditView* view, bool larger) {
  CTableCell* current = table.GetCurCell();
  if (current != nullptr && current->IsActive()) {
    if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, current);
    current->ChangeFontSize(view, larger);
    current->Relayout(view, 0, false);
    return;
  }
  const std::vector<CTableCell*> cells = table.SelectedCells();
  if (view != nullptr && !cells.empty()) AddCellsUndo(view->UndoManager(), 2, cells);
  for (CTableCell* cell : cells) {
    cell->ChangeRangeFontSize(view, TextPos(0, 0, 0), cell->GetEndPos(), larger);
    cell->Relayout(view, 0, false);
    cell->Invalidate(view, false);
  }
}

// ---- the table's object operations ----

void CTableFrame::ShowPropertySheet(CEditView* view) { ShowTablePropertySheet(*this, view, ToolState().dragHandle); }

int CTableFrame::CountText(CEditView* view, const std::string& text, int flag) {
  return CountTableText(*this, view, text, flag != 0);
}

void CTableFrame::SetTextMargin(CEditView* view, int left, int top, int right, int bottom) {
  SetTableTextMargin(*this, view, left, top, right, bottom);
}

CRect CTableFrame::GetTextMargin() const { return GetTableTextMargin(*this); }

void CTableFrame::ChangeFontSize(CEditView* view, bool larger) { StepTableFontSize(*this, view, larger); }

}  // namespace pellon
