// The table commands at the caret: deleting, selecting, properties and hidden borders of the table; cell
// properties and splitting; inserting, deleting, selecting and sizing columns and rows.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Records the table's props before and after a change as two change-props actions.
template <typename Change>
void WithPropsRecord(CTableObj* table, Change change) {
  CTableObj::PropsPair pair = table->BeginPropsPair();
  change();
  table->EndPropsPair(pair);
}

// Records a cell's props before and after a change as one change-props action.
template <typename Change>
void WithCellPropsRecord(CDocBody* body, CCellObj* cell, Change change) {
  const std::string before = cell->GetPropsText();
  change();
  const std::string after = cell->GetPropsText();
  if (body == nullptr || after == before) return;
  auto* action = new CUndoChangeProps();
  action->containerType = CONTAINER_CELL;
  action->SetOldProps(before);
  action->SetNewProps(after);
  action->SetStepStart(body->TakeUndoStepStart(true));
  const CCursorPos pos = cell->GetCellPos();
  action->SetPrevPos(pos);
  action->SetCurPos(pos);
  body->AddUndoAction(action);
}

}  // namespace

bool CEditEngine::DeleteTableAtCaret(CTableObj* table) {
  if (ParseInt(table->GetLayerNo()) > 0) return false;
  CLineObj* line = table->GetLine();
  CSectionObj* section = line != nullptr ? line->GetContainer() : nullptr;
  if (section == nullptr) return false;
  CCursorPos caret = line->GetLinePos();
  caret.cellindex = -1;
  caret.line = -1;
  caret.elem = 0;
  caret.charpos = 0;
  const int index = section->IndexOfLine(line);
  ForgetCurrentElementIn(line);
  line->RecordUndo(true, false);
  section->RemoveLine(line);
  if (section->GetLineCount() == 0) {
    auto* empty = new CLineObj(GetCurrentDocument());
    section->AppendLine(empty);
    empty->AppendElement(CreateFieldElement(FET_TEXT, E_TEXT_NORMAL));
    empty->AppendElement(CreateFieldElement(FET_LINEBREAK, -1));
    empty->CalcLayout(GetMeasureDC());
    empty->RecordUndo(false, false);
  }
  caret.baseline = std::min(index, section->GetLineCount() - 1);
  PlaceCaretAt(caret);
  return true;
}

bool CEditEngine::TableCommand(int target, int kind) {
  CCellObj* cell = GetCaretCell();
  CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
  CSectionObj* section = GetActiveSection();
  if (table == nullptr || section == nullptr) return false;
  if ((IsReadOnlyMode() || fixStyle != 0) && kind != 6) return false;
  const bool locked = table->fixStyle != 0;
  CDC* dc = GetMeasureDC();
  StartUserAction();
  bool done = true;
  switch (target * 10 + kind) {
    case 5:  // delete the table
      done = DeleteTableAtCaret(table);
      break;
    case 6:  // select the whole table
      table->SelectAll();
      section->SetSelection(table->GetFirstCell()->GetCellPos(), table->GetLastCell()->GetCellPos());
      break;
    case 7: {  // table properties
      CTablePropData data;
      data.alignment = table->GetAlignment();
      data.borderShown = table->tableBorder != 0;
      data.borderWidth = table->borderWidth;
      data.cellMargin = table->cellSpan;
      data.name = table->GetName();
      data.layerNo = table->GetLayerNo();
      data.outputByColumn = table->databaseRecord != 0;
      data.fixStyle = table->fixStyle != 0;
      data.locator = table->GetLocatorFlag();
      data.code = table->GetCode();
      data.codeSystem = table->GetCodeSystem();
      if (window_ == nullptr || !window_->EditTableProps(data)) return false;
      WithPropsRecord(table, [&] {
        table->tableBorder = data.borderShown ? 1 : 0;
        table->borderWidth = std::clamp(data.borderWidth, 0, 20);
        table->SetCellSpan(std::clamp(data.cellMargin, 0, 200));
        table->SetName(data.name);
        table->SetLayerNo(data.layerNo);
        table->databaseRecord = data.outputByColumn ? 1 : 0;
        table->fixStyle = data.fixStyle ? 1 : 0;
        table->SetLocatorFlag(data.locator);
        table->SetCode(data.code);
        table->SetCodeSystem(data.codeSystem);
        if (CLineObj* line = table->GetLine()) line->alignment = std::clamp(data.alignment, 0, 2);
      });
      RelayoutTable(table);
      break;
    }
    case 9:  // borders hidden or shown
      WithPropsRecord(table, [&] { table->hideBorder = table->hideBorder != 0 ? 0 : 1; });
      break;
    case 17: {  // cell properties
      CCellPropData data;
      data.left = cell->drawLeft != 0;
      data.top = cell->drawTop != 0;
      data.right = cell->drawRight != 0;
      data.bottom = cell->drawBot != 0;
      // The dialog's grid-line flag is the cell's ruling (draw-shading), its style the diagonal (fill-style).
      data.fill = cell->drawShading != 0 ? 1 : 0;
      data.diagonal = cell->fillStyle;
      data.margin = cell->leftPad;
      if (window_ == nullptr || !window_->EditCellProps(data)) return false;
      WithCellPropsRecord(GetCurrentDocument(), cell, [&] {
        cell->drawLeft = data.left;
        cell->drawTop = data.top;
        cell->drawRight = data.right;
        cell->drawBot = data.bottom;
        cell->drawShading = data.fill != 0 ? 1 : 0;
        cell->fillStyle = std::clamp(data.diagonal, 0, 2);
      });
      RelayoutTable(table);
      break;
    }
    case 18: {  // split the cell
      if (locked) return false;
      CSplitCellData data;
      if (window_ == nullptr || !window_->ChooseCellSplit(data)) return false;
      WithPropsRecord(table, [&] { table->SplitCell(cell, data.option == 0 ? 2 : 1); });
      RelayoutTable(table);
      break;
    }
    case 21:
    case 22:  // a column before the first or after the last column of the cell
      if (locked) return false;
      WithPropsRecord(table, [&] {
        table->InsertColumn(kind == 1 ? cell->leftAttach : cell->rightAttach, kind == 1);
      });
      RelayoutTable(table);
      break;
    case 33:
    case 34:  // a row before the first or after the last row of the cell
      if (locked) return false;
      WithPropsRecord(table, [&] { table->InsertRow(kind == 3 ? cell->topAttach : cell->botAttach, kind == 3); });
      RelayoutTable(table);
      break;
    case 25:
    case 35: {  // delete the cell's first column or row; the last one takes the table with it
      if (locked) return false;
      const bool column = target == 2;
      if ((column ? table->GetColumnCount() : table->GetRowCount()) <= 1) {
        done = DeleteTableAtCaret(table);
        break;
      }
      const int index = column ? cell->leftAttach : cell->topAttach;
      ForgetCurrentElementIn(table);
      WithPropsRecord(table, [&] {
        if (column) {
          table->DeleteColumn(index);
        } else {
          table->DeleteRow(index);
        }
      });
      RelayoutTable(table);
      if (CFieldElement* first = table->GetFirstElement()) SetCurrentElement(first, 0);
      break;
    }
    case 26:
      table->SelectColumn(cell->leftAttach);
      break;
    case 36:
      table->SelectRow(cell->topAttach);
      break;
    case 27: {  // column widths
      CColumnWidthData data;
      table->GetColumnWidths(data.widths);
      if (window_ == nullptr || !window_->EditColumnWidths(data)) return false;
      if (data.widths.size() != static_cast<size_t>(table->GetColumnCount())) return false;
      for (unsigned& width : data.widths) width = std::clamp(width, 1u, static_cast<unsigned>(CTableObj::kMaxLength));
      WithPropsRecord(table, [&] { table->SetColumnWidths(data.widths); });
      RelayoutTable(table);
      break;
    }
    default:
      return false;
  }
  if (!done) return false;
  (void)dc;
  // Pages, the caret's page and the scroll extent follow a table that grew, shrank or went.
  Refresh();
  return true;
}

}  // namespace structured
