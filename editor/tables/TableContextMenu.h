#pragma once
// The table's own entries of the context menu: the table operations, and by what is being edited the cell
// commands, the row and column calculations, the fills, the look, protection and properties. Tables add them
// only while the control's show-table-menu switch is on.

class QMenu;

namespace pellon {

class CEditView;
class CTableFrame;

// Whether tables may add their entries (the control's SetShowTableMenu; on without a control).
bool IsTableMenuShown(const CEditView* view);
// The "表格操作(&L)" pop-up: merging and splitting cells, rows and columns, equal sizes, splitting and joining
// tables, drawing and erasing grid lines.
QMenu* AddTableOperationsMenu(QMenu* menu);
// The row and column calculations ("纵横计算(&H)") and the fills ("填充表元(&F)").
QMenu* AddCalculationMenu(QMenu* menu);
QMenu* AddFillMenu(QMenu* menu);

}  // namespace pellon
