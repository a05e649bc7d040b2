#pragma once
// The table's side of the property command, of find and replace, and of the cell-wide text commands.
//
// The table's sheet "表格属性" (position, appearance, protection) or, while the user works in its cells, the cell
// sheet "表元属性" (number format, font, borders, fill, alignment, other) for the selected cells. After OK only
// the page that was showing is applied. The cell sheet records one cells undo step and applies its page to every
// selected cell; the table sheet records nothing.
//
// CTableFrame's object operations call these: ShowPropertySheet, CountText, SetTextMargin/GetTextMargin, the
// font-size steps; the find and replace dialogs call FindInTable and ReplaceInTable.

#include <string>

#include "editor/model/Types.h"

namespace pellon {

class CTableFrame;
class CEditView;

// The table's hit code for a press on its frame rather than on a cell.
inline constexpr int kTableFrameHit = 2000;

// Chooses the sheet (TableSheetService): the table sheet when the table is not active or the last hit was on its
// frame; otherwise every selected cell stops editing and the cell sheet opens.
void ShowTablePropertySheet(CTableFrame& table, CEditView* view, int lastHitCode);
void ShowTableSheet(CTableFrame& table, CEditView* view);
// Nothing while the document is protected.
void ShowCellSheet(CTableFrame& table, CEditView* view);

// Finds the next occurrence from the current cell's caret on, then row by row through the following cells (each
// made the current and only selected cell and searched from its start). Starts at the cell (0, 0) when the
// table is not active or has no current cell. False when the rest of the table holds no hit.
bool FindInTable(CTableFrame& table, CEditView* view, const std::string& text, bool matchCase);
// Replaces the current cell's selected text (found before) with the new text; always true.
bool ReplaceInTable(CTableFrame& table, CEditView* view, const std::string& text);
// The occurrences of the text in all cells together, row by row.
int CountTableText(CTableFrame& table, CEditView* view, const std::string& text, bool matchCase);

// Every selected cell gets the four inner margins.
void SetTableTextMargin(CTableFrame& table, CEditView* view, int left, int top, int right, int bottom);
// The current cell's margins; all 0 without a current cell.
CRect GetTableTextMargin(const CTableFrame& table);
// "增大字号" / "减小字号": the edited current cell steps at its caret or selection (with a text undo record);
// otherwise every selected cell steps over its whole text (one cells undo record).
void StepTableFontSize(CTableFrame& table, CEditView* view, bool larger);

}  // namespace pellon
