// The control's methods on tables and their cells: the caret put into a table, table sizes and names, cell
// text, names, locks, fill, fonts, alignments, notes and radio values by table position, by variable name and of
// the current cell.
//
// Tables are found by name, cells by position in a table, by variable name (the first cell of the current work
// form with that name; an empty name finds the first cell without one) or as the current cell of the selected
// table. Without a view or work form, or without the target, every method answers its failure value.

#include <QString>
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/DrawTool.h"
#include "editor/model/Ansi.h"
#include "editor/model/FontColor.h"
#include "editor/model/PellonData.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;


// Values of a cell's m_cellKind. For these two kinds the text methods below read and write the
// tick in m_checked instead of the cell's text.
constexpr int kCheckCell = 2;
constexpr int kRadioCell = 3;
constexpr short kTableOnly = 9999;
// GetCellColor's answer when no cell is found; a cell filled with white gives the same answer.
constexpr COLORREF kWhite = 0xFFFFFF;

// ---- the caret and table sizes ----

// Selects the table alone on its page; unless the row is 9999 the caret goes to the start of the cell's text.
void SetTableCaretPos(C& c, const std::string& tableName, short row, short column) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr) return;
  // The tool changes before the table is looked up, so a call with an unknown name still leaves
  // the select tool current.
  view->SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  int pageIndex = -1;
  // An empty name is refused here instead of being searched for, and the cast turns an object that
  // is no table into null. Either way nothing is selected.
  auto* table = tableName.empty() ? nullptr : dynamic_cast<CTableFrame*>(c.FindObjByName(tableName, &pageIndex));
  if (table == nullptr) return;
  // pageIndex keeps its -1 when the search reports no page; the current page then stays as it is.
  if (pageIndex >= 0) c.SetCurPage(pageIndex);
  view->SelectObj(table, false);
  if (row != kTableOnly) {
    // Editing is entered from the outside in: the table becomes active, then the cell becomes its
    // current one, then the cell itself is activated, and only then is the caret set, placed and
    // shown. The table is activated before the cell is looked up, so a position without a cell
    // still leaves an active table, but no caret is placed.
    table->SetActive(view, true);
    if (CTableCell* cell = table->GetCell(row, column)) {
      table->SetCurCell(view, cell);
      cell->SetActive(view, true);
      cell->SetCaretPos(0, 0, 0);
      cell->PlaceCaret(view);
      view->ShowCaret();
    }
  }
  // Reached with and without a caret: for row 9999 the table is just selected, scrolled into view
  // and repainted.
  view->EnsureVisible(table);
  c.RepaintObject(table);
}

// Rows count from 0: in a table of 3 rows 0, 1 and 2 are valid, while -1 and 3 answer 0, as an
// unknown table does. The range is checked before GetRowHeight is asked.
short GetTableRowHeight(C& c, const std::string& tableName, short row) {
  const CTableFrame* table = c.FindTableByName(tableName);
  if (table == nullptr || row < 0 || row >= table->GetRowCount()) return 0;
  return static_cast<short>(table->GetRowHeight(row));
}

// Columns count from 0 and follow the same rule as the rows: anything outside 0 to GetColCount() -
// 1 answers 0.
short GetTableColWidth(C& c, const std::string& tableName, short column) {
  const CTableFrame* table = c.FindTableByName(tableName);
  if (table == nullptr || column < 0 || column >= table->GetColCount()) return 0;
  return static_cast<short>(table->GetColWidth(column));
}

short GetTableRowCount(C& c, const std::string& tableName) {
  const CTableFrame* table = c.FindTableByName(tableName);
  return table != nullptr ? static_cast<short>(table->GetRowCount()) : 0;
}

short GetTableColCount(C& c, const std::string& tableName) {
  const CTableFrame* table = c.FindTableByName(tableName);
  return table != nullptr ? static_cast<short>(table->GetColCount()) : 0;
}

// Has two failure values: 0 without a view or work form, -1 when both exist but no table has the
// name.
short GetTableFrameOutLookStyle(C& c, const std::string& tableName) {
  if (c.View() == nullptr || c.WorkForm() == nullptr) return 0;
  const CTableFrame* table = c.FindTableByName(tableName);
  return table != nullptr ? static_cast<short>(table->m_styleIndex) : -1;
}

// The names of the tables on the current work form's pages, in page order, joined with ",".
std::string GetAllTableName(C& c) {
  const CWorkForm* form = c.WorkForm();
  if (form == nullptr) return {};
  std::string names;
  for (int i = 0; i < form->GetPageCount(); ++i) {
    // Looks only at the objects the page lists itself, in the order of that list; a table inside
    // another object is not searched for.
    for (const CBasicObj* object : form->GetPage(i)->Objects()) {
      const auto* table = dynamic_cast<const CTableFrame*>(object);
      if (table == nullptr) continue;
      // The comma goes in front of a name once something has been collected, so the list never
      // ends with a separator added for a missing successor. Without tables the result is empty.
      if (!names.empty()) names += ",";
      names += table->GetTableName();
    }
  }
  return Utf8(names);
}

// ---- cell text and properties by table position ----

// Check and radio cells take "", "0" or "FALSE" (any case) as unticked and anything else as ticked (a ticked
// radio cell unticks the others of its group in the table); other cells take the text, an empty one as a blank.
void SetTableCellText(C& c, const std::string& tableName, short row, short column, const std::string& text) {
  // Works in two ways by the kind of the cell: check and radio cells only change ticks, other
  // cells get new text. Both ways end in the same layout and repaint.
  CTableCell* cell = c.FindTableCell(tableName, row, column);
  if (cell == nullptr) return;
  CTableView* view = c.View();
  if (cell->m_cellKind == kCheckCell || cell->m_cellKind == kRadioCell) {
    // Upper case makes "false" and "False" equal to "FALSE". The text is compared whole: "0"
    // unticks, but "00" and "no" tick the cell.
    const std::string upper = platform::MakeUpper(Ansi(text));
    if (upper.empty() || upper == "0" || upper == "FALSE") {
      // Only this cell loses its tick; no other radio cell of the group gets one, so a group can
      // end up with none ticked.
      cell->m_checked = 0;
    } else {
      CTableFrame* table = cell->GetTable();
      if (cell->m_cellKind == kRadioCell && table != nullptr) {
        // The loop also clears the cell being set, since it belongs to its own group. The tick
        // must therefore be written after the loop; set before it, it would be lost. Radio cells
        // of the same group number in other tables are not touched.
        for (CTableCell* other : table->GetAllCells()) {
          if (other->m_cellKind == kRadioCell && other->m_radioGroup == cell->m_radioGroup) other->m_checked = 0;
        }
      }
      cell->m_checked = 1;
      // Repaints the whole table because other radio cells may have lost their ticks; the repaint
      // at the end covers only this cell.
      c.RepaintObject(table);
    }
  } else {
    cell->SetWholeText(view, text.empty() ? std::string(" ") : Ansi(text));
  }
  // The layout is renewed before the repaint, so that the cell is drawn with its new content.
  cell->Relayout(view, 0, false);
  c.RepaintObject(cell);
}

// Check and radio cells answer "1" or "0", never the words that set them: a check cell set with
// "yes" reads back "1". An empty answer thus means that the cell is missing or is of another kind
// and has no text.
std::string GetTableCellText(C& c, const std::string& tableName, short row, short column) {
  const CTableCell* cell = c.FindTableCell(tableName, row, column);
  if (cell == nullptr) return {};
  if (cell->m_cellKind == kCheckCell || cell->m_cellKind == kRadioCell) return cell->m_checked == 1 ? "1" : "0";
  return Utf8(cell->GetText());
}

// True tells only that the cell was found. A name that another cell already bears is not refused
// here, and a search by variable name then finds just the first of them.
bool SetTableCellName(C& c, const std::string& tableName, short row, short column, const std::string& name) {
  CTableCell* cell = c.FindTableCell(tableName, row, column);
  if (cell == nullptr) return false;
  cell->SetObjName(Ansi(name));
  return true;
}

// A cell without a name and a missing cell both answer an empty string.
std::string GetTableCellName(C& c, const std::string& tableName, short row, short column) {
  const CTableCell* cell = c.FindTableCell(tableName, row, column);
  return cell != nullptr ? Utf8(cell->GetObjName()) : std::string();
}

// A cell locked for good keeps its lock.
bool LockCellAt(C& c, CTableCell* cell, bool lock) {
  // Shared by LockCell and SetCellLock, which pass on the result of their search unchecked; null
  // is turned into false here.
  if (cell == nullptr) return false;
  cell->SetLock(lock ? CBasicObj::kLocked : 0);
  c.RepaintObject(cell);
  // The answer means that the cell exists, not that its lock changed: unlocking a cell that is
  // locked for good also answers true.
  return true;
}

// Any lock value other than 0 counts, so a cell locked for good is reported like one locked by
// LockCell.
bool IsLockedCell(C& c, const std::string& tableName, short row, short column) {
  const CTableCell* cell = c.FindTableCell(tableName, row, column);
  return cell != nullptr && cell->GetLock() != 0;
}

// Asks for the picture used as the cell's fill; a missing cell answers false.
bool CellHasImage(C& c, const std::string& tableName, short row, short column) {
  const CTableCell* cell = c.FindTableCell(tableName, row, column);
  return cell != nullptr && cell->GetFillPicture() != nullptr;
}

// The character height of the cell's first character in hundredths of a millimetre; three quarters of it for
// raised or lowered text.
short GetCellFontNum(C& c, const std::string& tableName, short row, short column) {
  const CTableCell* cell = c.FindTableCell(tableName, row, column);
  // A missing cell answers 12, not 0.
  if (cell == nullptr) return 12;
  const int height = FontSizeToHeight(cell->GetFontSize());
  // Dividing by 4.0 keeps the fraction for lround, which rounds halves away from zero: a height of
  // 370 gives 277.5 and so 278 for raised or lowered text, and stays 370 for normal text.
  return static_cast<short>(cell->GetSenType() != 0 ? std::lround(height * 3 / 4.0) : height);
}

// ---- cells by variable name ----

// Sets one character attribute on the whole cell text, outside editing, and lays the text out again.
bool SetWholeCellAttribute(C& c, const std::string& variable, int code, const AttribValue& value) {
  // Common path of the setters for font name, size, weight, italic and text colour. They differ
  // only in the code and in which half of the value they fill: a number with an empty text, or 0
  // with a text.
  CTableCell* cell = c.FindCellByVar(variable);
  if (cell == nullptr) return false;
  CTableView* view = c.View();
  // The caret is hidden and editing in the cell ended before the attributes change. Nothing here
  // starts editing again, so a cell that was being edited is left inactive.
  view->HideCaret();
  if (cell->IsActive()) cell->SetActive(view, false);
  cell->SetAllAttribByCode(view, code, value);
  // A new font or size changes how much room the text takes, so the lines are laid out before
  // painting. Attributes such as colour go the same way, as the function does not tell the codes
  // apart.
  cell->Relayout(view, 0, false);
  c.RepaintObject(cell);
  return true;
}

// Size codes -14..-1 name the Chinese type sizes, 5..747 are points; 0 to 4 are refused.
bool SetCellFontNum(C& c, const std::string& variable, int size) {
  // The size is checked before the cell is searched for: -14, -1, 5 and 747 pass, -15, 0, 4 and
  // 748 fail. False can therefore mean a refused size as well as an unknown cell.
  const bool chinese = size >= -14 && size <= -1;
  const bool points = size >= 5 && size <= 747;
  if (!chinese && !points) return false;
  return SetWholeCellAttribute(c, variable, kCodeFontNum, {size, {}});
}

bool SetCellColor(C& c, const std::string& variable, int color) {
  CTableCell* cell = c.FindCellByVar(variable);
  if (cell == nullptr) return false;
  // The no-fill setting is switched off together with setting the colour, so that a cell that had
  // no fill shows the new one.
  cell->SetNoFill(c.View(), false);
  // A COLORREF holds red in its lowest byte: 255 (0x0000FF) is red, 16711680 (0xFF0000) is blue.
  cell->SetFillColor(c.View(), static_cast<COLORREF>(color));
  c.RepaintObject(cell);
  return true;
}

int GetCellColor(C& c, const std::string& variable) {
  const CTableCell* cell = c.FindCellByVar(variable);
  return static_cast<int>(cell != nullptr ? cell->GetFillColor() : kWhite);
}

// Shared by the setters for a named cell and for the current cell. Only 0, 1 and 2 are accepted;
// -1 or 3 answers false and leaves the cell unchanged.
bool SetVerAlign(C& c, CTableCell* cell, short alignment) {
  if (cell == nullptr || alignment < 0 || alignment > 2) return false;
  cell->SetVerAlignment(c.View(), alignment);
  c.RepaintObject(cell);
  return true;
}

// "CurCell" names the current cell, any other text a variable name.
CTableCell* CellOfNoteName(C& c, const std::string& name) {
  if (c.View() == nullptr || c.WorkForm() == nullptr) return nullptr;
  // The comparison respects case: "curcell" is searched for as a variable name. A cell that is
  // itself named "CurCell" cannot be reached by that name here. An empty text means the first cell
  // without a name, not the current cell.
  return name == "CurCell" ? c.CurrentTableCell() : c.FindCellByVar(name);
}

bool SetCellNote(C& c, const std::string& name, const std::string& note) {
  CTableCell* cell = CellOfNoteName(c, name);
  if (cell == nullptr) return false;
  cell->SetPostil(Ansi(note));
  c.RepaintObject(cell);
  return true;
}

// A cell without a note and a missing cell both answer an empty string.
std::string GetCellNote(C& c, const std::string& name) {
  const CTableCell* cell = CellOfNoteName(c, name);
  return cell != nullptr ? Utf8(cell->GetPostil()) : std::string();
}

// The row (or column) of the named cell in its table; -1 without one.
short CellPositionByName(C& c, const std::string& variable, bool wantRow) {
  // Goes from the name to the cell, from the cell to its table, and has the table work out the
  // position. A cell that belongs to no table counts as not found.
  const CTableCell* cell = c.FindCellByVar(variable);
  const CTableFrame* table = cell != nullptr ? cell->GetTable() : nullptr;
  if (table == nullptr) return -1;
  // Both start at the failure value, so -1 is also the answer if the table leaves them unset.
  int row = -1, column = -1;
  table->GetCellRowCol(cell, row, column, false);
  return static_cast<short>(wantRow ? row : column);
}

// ---- the current cell and the selected cells ----

short CurrentCellPosition(C& c, bool wantRow) {
  // Answers 0 without a current cell, unlike the search by name above with its -1. As positions
  // count from 0, this 0 looks the same as the first row or column.
  const CTableCell* cell = c.CurrentTableCell();
  if (cell == nullptr || cell->GetTable() == nullptr) return 0;
  int row = 0, column = 0;
  cell->GetTable()->GetCellRowCol(cell, row, column, false);
  return static_cast<short>(wantRow ? row : column);
}

void SetSelCellLock(C& c, bool lock) {
  CTableView* view = c.View();
  CTableFrame* table = view != nullptr ? view->GetSelTable() : nullptr;
  if (table == nullptr) return;
  // Each selected cell gets the same lock value, and the table is repainted once afterwards
  // instead of once per cell.
  for (CTableCell* cell : table->SelectedCells()) cell->SetLock(lock ? CBasicObj::kLocked : 0);
  c.RepaintObject(table);
}

// 0 stands for no selected table as well as for a table without selected cells.
short GetCurSelCellNum(C& c) {
  const CTableView* view = c.View();
  const CTableFrame* table = view != nullptr ? view->GetSelTable() : nullptr;
  return table != nullptr ? static_cast<short>(table->SelectedCells().size()) : 0;
}

// The sub-report dialog for the current cell: its report name and report object name; OK stores them and marks
// the document modified. Without a selected table or current cell the host is told so.
void OnSubReportSettingDlg(C& c) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr) return;
  const QString caption = ModuleMessageTitle();
  CTableFrame* table = view->GetSelTable();
  // The table is checked before the cell, since the current cell is asked of the table. Each of
  // the two cases has its own message; a missing view or work form ends the call silently.
  if (table == nullptr) {
    platform::ShowMessage(QStringLiteral("请选中表格。"), caption);
    return;
  }
  CTableCell* cell = table->GetCurCell();
  if (cell == nullptr) {
    platform::ShowMessage(QStringLiteral("请选中表元。"), caption);
    return;
  }
  CSubReportDlg dialog(c.Frame());
  // The dialog works on copies of the two names. They are written back only after OK, so
  // cancelling leaves the cell and the document's modified state untouched.
  dialog.m_subReportName = cell->m_reportName;
  // The report object name of the dialog is kept in the cell's m_fieldName, here and when it is
  // stored back below.
  dialog.m_reportObjectName = cell->m_fieldName;
  if (dialog.DoModal() != CFormDialog::kOk) return;
  cell->m_reportName = dialog.m_subReportName;
  cell->m_fieldName = dialog.m_reportObjectName;
  // Set after every OK, even when neither name was changed.
  c.Document()->SetModified(1);
}

}  // namespace

// Each entry joins a method name and its dispatch number to a function. An automation host can
// call by number, so a number has to stay with its method and must not be used twice; the entries
// are grouped by subject, not sorted by number. The + before a lambda turns it into a plain
// function pointer, the same form as the named functions passed with &.
OcxDispatchEntries CellMethods() {
  return {
      // the caret and table sizes
      Method("SetTableCaretPos", 25, &SetTableCaretPos),
      Method("GetTableRowHeight", 521, &GetTableRowHeight),
      Method("GetTableColWidth", 522, &GetTableColWidth),
      Method("GetTableRowCount", 406, &GetTableRowCount),
      Method("GetTableColCount", 407, &GetTableColCount),
      Method("GetTableFrameOutLookStyle", 405, &GetTableFrameOutLookStyle),
      Method("GetAllTableName", 456, &GetAllTableName),
      // cells by table position
      Method("SetTableCellText", 37, &SetTableCellText),
      Method("GetTableCellText", 262, &GetTableCellText),
      Method("SetTableCellName", 410, &SetTableCellName),
      Method("GetTableCellName", 411, &GetTableCellName),
      Method("LockCell", 457,
             +[](C& c, const std::string& table, short row, short column, bool lock) {
               return LockCellAt(c, c.FindTableCell(table, row, column), lock);
             }),
      Method("IsLockedCell", 458, &IsLockedCell),
      Method("CellHasImage", 554, &CellHasImage),
      Method("GetCellFontBold", 539,
             +[](C& c, const std::string& table, short row, short column) {
               const CTableCell* cell = c.FindTableCell(table, row, column);
               // Only the weight 700 counts as bold, the value SetCellBold writes; a weight of 600
               // answers false.
               return cell != nullptr && cell->GetWeight() == 700;
             }),
      Method("GetCellFontItalic", 540,
             +[](C& c, const std::string& table, short row, short column) {
               const CTableCell* cell = c.FindTableCell(table, row, column);
               return cell != nullptr && cell->GetItalic();
             }),
      Method("GetCellFontUnderline", 541,
             +[](C& c, const std::string& table, short row, short column) {
               const CTableCell* cell = c.FindTableCell(table, row, column);
               // Any underline value other than 0 answers true; which one it is does not reach the
               // host.
               return cell != nullptr && cell->GetUnderLine() != 0;
             }),
      Method("GetCellFontName", 542,
             +[](C& c, const std::string& table, short row, short column) {
               const CTableCell* cell = c.FindTableCell(table, row, column);
               return cell != nullptr ? Utf8(cell->GetFontName()) : std::string();
             }),
      Method("GetCellFontNum", 543, &GetCellFontNum),
      Method("GetCellHorizontalAlignment", 544,
             +[](C& c, const std::string& table, short row, short column) {
               const CTableCell* cell = c.FindTableCell(table, row, column);
               // 12 is the answer for a missing cell.
               return static_cast<short>(cell != nullptr ? cell->GetAlignment() : 12);
             }),
      // cells by variable name
      Method("GetTableCellType", 337,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVar(variable);
               // 2 is a check cell and 3 a radio cell; a missing cell answers 0.
               return static_cast<short>(cell != nullptr ? cell->m_cellKind : 0);
             }),
      Method("SetCellLock", 320,
             +[](C& c, const std::string& variable, bool lock) { return LockCellAt(c, c.FindCellByVar(variable), lock); }),
      Method("GetCellLock", 454,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVar(variable);
               return cell != nullptr && cell->GetLock() != 0;
             }),
      Method("SetCellColor", 321, &SetCellColor),
      Method("GetCellColor", 322, &GetCellColor),
      Method("SetCellFontNum", 339, &SetCellFontNum),
      Method("SetCellFontName", 340,
             +[](C& c, const std::string& variable, const std::string& name) {
               // The font name travels in the text half of the value, so the number half is just
               // 0.
               return SetWholeCellAttribute(c, variable, kCodeFontName, {0, Ansi(name)});
             }),
      Method("SetCellBold", 341,
             +[](C& c, const std::string& variable, bool bold) {
               // 400 is the normal weight, so switching bold off sets the whole text to normal and
               // does not bring back earlier weights.
               return SetWholeCellAttribute(c, variable, kCodeWeight, {bold ? 700 : 400, {}});
             }),
      Method("SetCellItalic", 342,
             +[](C& c, const std::string& variable, bool italic) {
               return SetWholeCellAttribute(c, variable, kCodeItalic, {italic ? 1 : 0, {}});
             }),
      Method("SetCellTextColor", 343,
             +[](C& c, const std::string& variable, int color) {
               return SetWholeCellAttribute(c, variable, kCodeFontColor, {color, {}});
             }),
      Method("SetCellVerAlign", 360,
             +[](C& c, const std::string& variable, short alignment) {
               // An empty name means the current cell here, whereas SetCellLock or SetCellColor
               // would take the first cell without a name.
               return SetVerAlign(c, variable.empty() ? c.CurrentTableCell() : c.FindCellByVar(variable), alignment);
             }),
      Method("GetCellVerAlign", 361,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVarOrCurrent(variable);
               // 0 is also one of the three alignments SetVerAlign accepts, so it does not prove
               // that the cell is missing.
               return static_cast<short>(cell != nullptr ? cell->GetVerAlignment() : 0);
             }),
      Method("SetCellNote", 377, &SetCellNote),
      Method("GetCellNote", 378, &GetCellNote),
      Method("GetCellRadioValue", 550,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVarOrCurrent(variable);
               return cell != nullptr ? Utf8(cell->m_radioValue) : std::string();
             }),
      Method("GetCellGroupID", 551,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVarOrCurrent(variable);
               // The number is given as text so that a missing cell can answer an empty string,
               // distinct from group 0, which answers "0".
               return cell != nullptr ? std::to_string(cell->m_radioGroup) : std::string();
             }),
      Method("GetTableNameByCellName", 418,
             +[](C& c, const std::string& variable) {
               const CTableCell* cell = c.FindCellByVar(variable);
               const CTableFrame* table = cell != nullptr ? cell->GetTable() : nullptr;
               // Empty when the cell is missing, belongs to no table, or its table has no name.
               return table != nullptr ? Utf8(table->GetTableName()) : std::string();
             }),
      Method("GetCellRowIndexByCellName", 419,
             +[](C& c, const std::string& variable) { return CellPositionByName(c, variable, true); }),
      Method("GetCellColIndexByCellName", 420,
             +[](C& c, const std::string& variable) { return CellPositionByName(c, variable, false); }),
      // the current cell and the selected cells
      Method("SetCurCellHorAlign", 61,
             +[](C& c, short alignment) {
               if (CTableCell* cell = c.CurrentTableCell()) {
                 // The alignment is passed on without a range check, unlike the vertical one.
                 // Without a current cell nothing happens, and the host gets no result to tell it
                 // so.
                 cell->SetAlignment(c.View(), alignment);
                 c.RepaintObject(cell);
               }
             }),
      Method("SetCurCellVerAlign", 359, +[](C& c, short alignment) { return SetVerAlign(c, c.CurrentTableCell(), alignment); }),
      Method("GetCurCellType", 335,
             +[](C& c) {
               const CTableCell* cell = c.CurrentTableCell();
               // Uses the same values as GetTableCellType, with 0 when there is no current cell.
               return static_cast<short>(cell != nullptr ? cell->m_cellKind : 0);
             }),
      Method("GetCurCellAlias", 326,
             +[](C& c) {
               const CTableCell* cell = c.CurrentTableCell();
               return cell != nullptr ? Utf8(cell->GetObjName()) : std::string();
             }),
      Method("SetCurCellAlias", 327,
             +[](C& c, const std::string& alias) {
               CTableCell* cell = c.CurrentTableCell();
               if (cell == nullptr) return false;
               // The alias is the cell's object name, the same one SetTableCellName sets, so the
               // cell can afterwards be found by it as a variable name.
               cell->SetObjName(Ansi(alias));
               return true;
             }),
      Method("GetCurCellRowIndex", 494, +[](C& c) { return CurrentCellPosition(c, true); }),
      Method("GetCurCellColIndex", 495, +[](C& c) { return CurrentCellPosition(c, false); }),
      Method("GetCurCellFormulaPos", 496,
             +[](C& c) {
               const CTableCell* cell = c.CurrentTableCell();
               return cell != nullptr ? Utf8(cell->GetCellRef(c.View(), 0, true)) : std::string();
             }),
      Method("GetCurSelCellNum", 398, &GetCurSelCellNum),
      Method("SetSelCellLock", 338, &SetSelCellLock),
      Method("OnSubReportSettingDlg", 490, &OnSubReportSettingDlg),
      Method("GetCellSubReportEnd", 492,
             +[](C& c) {
               const CTableCell* cell = c.CurrentTableCell();
               // Any value other than 0 answers true; without a current cell the answer is false.
               return cell != nullptr && cell->m_reportEnd != 0;
             }),
  };
}

}  // namespace pellon
