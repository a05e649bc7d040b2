/*
 * Adds a table's entries to a context menu, each as a text with its command number stored in the
 * action's data. CTableFrame::AppendContextMenu asks IsTableMenuShown first, adds the table
 * operations, then chooses by state: the table as a whole, a cell being edited, or selected cells.
 * For an edited cell it calls CTableCell::AppendContextMenu, which adds the text formats or an
 * embedded object's properties. The fixed pop-ups come from constant tables that AddPopup turns
 * into submenus.
 */
#include "editor/tables/TableContextMenu.h"

#include <QAction>
#include <QMenu>

#include "editor/model/ControlOptions.h"
#include "editor/model/DrawTool.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

using V = CEditView;

// Texts are UTF-8 and decoded with QString::fromUtf8, so the source must stay in that encoding.
struct Entry {
  int id;  // 0: a separator
  const char* text;
};

constexpr Entry kOperations[] = {
    {V::kCmdMergeCells, "合并表元(&U)"},      {V::kCmdSplitCell, "分解表元(&S)..."},    {0, nullptr},
    {V::kCmdInsertRowBefore, "前插一行(&A)"}, {V::kCmdInsertRowAfter, "后插一行(&B)"},
    {V::kCmdInsertColBefore, "前插一列(&C)"}, {V::kCmdInsertColAfter, "后插一列(&D)"},
    {V::kCmdDeleteRow, "删除当前行(&E)"},     {V::kCmdDeleteCol, "删除当前列(&F)"},     {0, nullptr},
    {V::kCmdEqualRows, "各行等高(&H)"},       {V::kCmdEqualCols, "各列等宽(&W)"},       {0, nullptr},
    {V::kCmdSplitTableHor, "水平分割(&H)"},   {V::kCmdSplitTableVer, "垂直分割(&V)"},
    {V::kCmdMergeTablesHor, "水平合并(&H)"},  {V::kCmdMergeTablesVer, "垂直合并(&V)"},  {0, nullptr},
    {V::kCmdDrawGrid, "绘制表格"},            {V::kCmdEraseGrid, "擦表格线"},
};
constexpr Entry kCalculations[] = {
    {V::kCmdRowSum, "横向求和"},       {V::kCmdColSum, "纵向求和"},       {V::kCmdRowProduct, "横向求积"},
    {V::kCmdColProduct, "纵向求积"},   {V::kCmdRowMin, "横向最小值"},     {V::kCmdColMin, "纵向最小值"},
    {V::kCmdRowAverage, "横向平均值"}, {V::kCmdColAverage, "纵向平均值"}, {V::kCmdRowMax, "横向最大值"},
    {V::kCmdColMax, "纵向最大值"},
};
constexpr Entry kFills[] = {
    {V::kCmdAutoFill, "自动填充(&A)"}, {V::kCmdRepeatFill, "重复填充(&C)"}, {V::kCmdArithmeticFill, "等差填充(&D)"},
    {V::kCmdGeometricFill, "等比填充(&S)"}, {V::kCmdShowFillSeries, "查看序列(&V)..."},
};

// Commands of the view that the entries send.
constexpr int kCmdClearFillable = V::kCmdClearFillable;
constexpr int kCmdTableLook = 33073;
// One number serves the properties of the table, of cells and of an embedded object. Only the
// caption differs, so the number alone does not tell the receiver which is meant.
constexpr int kCmdProperties = 33158;
constexpr int kCmdLockCells = V::kCmdLockCells;
constexpr int kCmdAutoInstruction = 33059;
constexpr int kCmdFieldName = V::kCmdFieldName;
constexpr int kCmdCopyFormula = V::kCmdCopyFormula;

// The action is connected to nothing here; its command number travels as data, to be read from the
// chosen action.
void Add(QMenu* menu, int id, const char* text) { menu->addAction(QString::fromUtf8(text))->setData(id); }

// The array comes by reference, so N is deduced and a table needs no end mark: id 0 makes a
// separator and the loop goes on. The pop-up belongs to the menu, which must not be null.
template <size_t N>
QMenu* AddPopup(QMenu* menu, const char* title, const Entry (&entries)[N]) {
  QMenu* popup = menu->addMenu(QString::fromUtf8(title));
  for (const Entry& entry : entries) {
    if (entry.id == 0) {
      popup->addSeparator();
    } else {
      Add(popup, entry.id, entry.text);
    }
  }
  return popup;
}

}  // namespace

bool IsTableMenuShown(const CEditView* view) {
  const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  return control == nullptr || control->IsShowTableMenu();
}

QMenu* AddTableOperationsMenu(QMenu* menu) { return AddPopup(menu, "表格操作(&L)", kOperations); }
QMenu* AddCalculationMenu(QMenu* menu) { return AddPopup(menu, "纵横计算(&H)", kCalculations); }
QMenu* AddFillMenu(QMenu* menu) { return AddPopup(menu, "填充表元(&F)", kFills); }

// The embedded objects selected in the cell decide: exactly one gives its properties entry,
// several give nothing, and none gives the text entries.
void CTableCell::AppendContextMenu(CEditView*, QMenu* menu) {
  if (menu == nullptr) return;
  if (SubSelection().size() == 1) {
    Add(menu, 33158, "对象属性(&O)...");
    return;
  }
  if (!SubSelection().empty()) return;
  Add(menu, 57696, "字体(&F)...");
  Add(menu, 2995, "段落(&P)...");
  menu->addSeparator();
  QMenu* formats = menu->addMenu(QString::fromUtf8("修饰(&S)"));
  static constexpr Entry kFormats[] = {
      {181, "加粗(&B)"},   {207, "倾斜(&I)"},  {208, "下划线(&U)"}, {205, "文字颜色(&C)"}, {0, nullptr},
      {193, "左对齐(&L)"}, {194, "居中(&M)"},  {195, "右对齐(&R)"}, {2951, "匀齐(&J)"},    {2952, "全匀齐(&F)"},
      {0, nullptr}};
  static constexpr Entry kEffects[] = {{33298, "阴影(&A)"}, {33299, "立体(&B)"}, {33300, "空心(&C)"},
                                       {33301, "阳文1(&D)"}, {33302, "阳文2(&E)"}, {33303, "阴文1(&F)"},
                                       {33304, "阴文2(&G)"}};
  for (const Entry& entry : kFormats) {
    if (entry.id == 0) {
      formats->addSeparator();
    } else {
      Add(formats, entry.id, entry.text);
    }
  }
  // Added after the loop, so this nested pop-up stands last in the formats, behind the separator
  // that ends kFormats.
  QMenu* effects = formats->addMenu(QString::fromUtf8("其它修饰(&O)"));
  for (const Entry& entry : kEffects) Add(effects, entry.id, entry.text);
}

void CTableFrame::AppendContextMenu(CEditView* view, QMenu* menu) {
  if (menu == nullptr || !IsTableMenuShown(view)) return;
  menu->addSeparator();
  AddTableOperationsMenu(menu);
  // Here the table is meant as a whole: the entries act on the table, and the return keeps the
  // cell commands out.
  if (!IsActive() || ToolState().rightClickOnGrip) {
    // The value 2 is also the one for which Draw prints contents without fills and lines.
    if (GetFlags().noPrint == 2) Add(menu, kCmdClearFillable, "清空非保护表元(&E)...");
    Add(menu, kCmdTableLook, "表格外观格式(&F)...");
    Add(menu, kCmdProperties, "表格属性(&O)...");
    return;
  }
  const size_t selected = SelectedCells().size();
  // While the current cell is active its own entries come first. The alias and the automatic
  // instruction need exactly one selected cell; protection and properties do not.
  if (m_curCell != nullptr && m_curCell->IsActive()) {
    m_curCell->AppendContextMenu(view, menu);
    Add(menu, kCmdLockCells, "保护表元(&L)");
    if (selected == 1) {
      Add(menu, kCmdAutoInstruction, "设置自动指令(&M)...");
      menu->addSeparator();
      Add(menu, kCmdFieldName, "设置别名(&N)");
    }
    Add(menu, kCmdProperties, "表元属性(&O)...");
    return;
  }
  Add(menu, kCmdLockCells, "保护表元(&L)");
  // With one selected cell but no current cell neither branch runs, so the notes, alias,
  // calculations and fills are left out.
  if (selected == 1 && m_curCell != nullptr) {
    if (!m_curCell->GetFormula().empty()) Add(menu, kCmdCopyFormula, "复制表元公式(&F)");
    // A cell holds either a note to edit or delete, or room for a new one, so insertion is never
    // offered beside the other two.
    if (!m_curCell->GetPostil().empty()) {
      Add(menu, V::kCmdEditNote, "编辑批注(&E)");
      Add(menu, V::kCmdDeleteNote, "删除批注(&M)");
    } else {
      Add(menu, V::kCmdInsertNote, "插入批注(&M)");
    }
    Add(menu, kCmdFieldName, "设置别名(&N)");
    menu->addSeparator();
  } else if (selected > 1) {
    AddCalculationMenu(menu);
    // Fills need a selection along a single row or column. A block of 2 by 2 cells gets the
    // calculations but no fills.
    if (SelCellsInOneRow() || SelCellsInOneCol()) AddFillMenu(menu);
  }
  Add(menu, kCmdTableLook, "表格外观格式(&F)...");
  menu->addSeparator();
  if (GetFlags().noPrint == 2) Add(menu, kCmdClearFillable, "清空非保护表元(&E)");
  Add(menu, kCmdProperties, "表元属性(&O)...");
}

}  // namespace pellon
