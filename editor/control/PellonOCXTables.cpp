// The control's methods on tables, their cells and charts: creating tables and charts, sizes and styles, values
// given to cells by their variable names, cell kinds, radio groups, formulas, value maps and borders.
//
// Texts arrive and leave as UTF-8 and are code page 936 inside the editor. Without a view or work form every
// method does nothing and answers its failure value.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "editor/control/PellonOCX.h"
#include "editor/model/Ansi.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Each call works in two stages: a finder turns a table name, a variable name or the selection
// into a table or cell, then the method changes or reads it. The finders answer null for a missing
// view, form or object, and callers turn that into their own failure value. Values given by
// variable go through PassFieldValue to the form, whereas cell kinds, radio values, formulas and
// maps are set on the cell itself. Changes made to a table as a whole are followed by
// RepaintObject. Charts are built completely before they join the page.
constexpr const char* kCurCell = "CurCell";

}  // namespace

// ---- finding tables and cells ----

CTableFrame* CPellonOCX::FindTableByName(const std::string& name) const {
  if (name.empty() || View() == nullptr) return nullptr;
  // The cast is applied to the object the name search returns, so a shape or text frame of that
  // name gives null.
  return dynamic_cast<CTableFrame*>(FindObjByName(name, nullptr));
}

CTableCell* CPellonOCX::FindTableCell(const std::string& table, short row, short column) const {
  CTableFrame* found = FindTableByName(table);
  // Row and column go to GetCell as given; callers test the result for null whether the table or
  // the cell was not found.
  return found != nullptr ? found->GetCell(row, column) : nullptr;
}

CTableCell* CPellonOCX::FindCellByVar(const std::string& variable) const {
  CWorkForm* form = WorkForm();
  if (form == nullptr || View() == nullptr) return nullptr;
  // The form compares names in the editor's code page, so the UTF-8 name is converted before the
  // search.
  return dynamic_cast<CTableCell*>(form->FindCellByVar(View(), Ansi(variable)));
}

CTableCell* CPellonOCX::CurrentTableCell() const {
  CTableView* view = View();
  CTableFrame* table = view != nullptr ? view->GetSelTable() : nullptr;
  return table != nullptr ? table->GetCurCell() : nullptr;
}

CTableCell* CPellonOCX::FindCellByVarOrCurrent(const std::string& variable) const {
  // An empty name means the current cell of the selected table, not a failed search.
  return variable.empty() ? CurrentTableCell() : FindCellByVar(variable);
}

void CPellonOCX::RepaintObject(CBasicObj* object) const {
  if (CTableView* view = View(); view != nullptr && object != nullptr) view->InvalidateObj(object, false);
}

// ---- creating tables ----

void CPellonOCX::OnInsertTable() {
  if (CTableView* view = View()) view->OnInsertTableDialog();
  Repaint();
}

std::string CPellonOCX::CreateTableFrame(short rows, short columns, short rowHeight, short columnWidth, int left,
                                         int top) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr || rows < 1 || columns < 1) return {};
  // Each count alone may be as high as 32767, which together would ask for 1,073,676,289 cells, so
  // the product is limited as well.
  if (static_cast<long long>(rows) * columns > kMaxCreatedTableCells) return {};
  // The insertion point: a placeholder selection at the wanted corner, so the view puts the table there.
  view->SelectObj(nullptr, false);
  // The placeholder has no width or height and lives on the stack, so the selection may refer to
  // it only until this method returns.
  CBasicObj corner(CRect(left, top, left, top), nullptr);
  view->SelectObj(&corner, false);
  CTableFrame* table = view->InsertTableFrame(rows, columns, rowHeight, columnWidth);
  // This must come before the null test: the early return would otherwise leave the view holding a
  // pointer to a local object that is gone.
  view->Deselect(&corner);
  if (table == nullptr) return {};
  view->SelectObj(table, false);
  Repaint();
  // The caller gets the table's own name, which is what the other table methods take to find it
  // again.
  return Utf8(table->GetTableName());
}

void CPellonOCX::SetTableRowHeight(const std::string& tableName, short row, int height) {
  CTableFrame* table = FindTableByName(tableName);
  if (table == nullptr) return;
  // The row is passed as both ends of the range, so one row changes; the grid is then rebuilt from
  // the new height before the repaint.
  table->SetRowsHeight(View(), row, row, height);
  table->RebuildGrid();
  RepaintObject(table);
}

void CPellonOCX::SetTableColWidth(const std::string& tableName, short column, int width) {
  CTableFrame* table = FindTableByName(tableName);
  if (table == nullptr) return;
  table->SetColsWidth(View(), column, column, width);
  table->RebuildGrid();
  RepaintObject(table);
}

bool CPellonOCX::InsertTableRow(const std::string& tableName, short index, bool after) {
  CTableFrame* table = FindTableByName(tableName);
  if (table == nullptr) return false;
  // With after set the index is passed unchanged. Otherwise it is one less and never below 0: 3
  // becomes 2, while 1 and 0 both become 0.
  table->InsertRow(View(), after ? index : std::max(index - 1, 0), true);
  RepaintObject(table);
  return true;
}

bool CPellonOCX::InsertTableCol(const std::string& tableName, short index, bool after) {
  CTableFrame* table = FindTableByName(tableName);
  if (table == nullptr) return false;
  // The index is worked out as in InsertTableRow, so 4 without after is passed as 3.
  table->InsertCol(View(), after ? index : std::max(index - 1, 0), true);
  RepaintObject(table);
  return true;
}

bool CPellonOCX::SetTableFrameOutLookStyle(const std::string& tableName, short style) {
  CTableFrame* table = FindTableByName(tableName);
  if (table == nullptr) return false;
  table->SetOutLookStyle(View(), style);
  RepaintObject(table);
  return true;
}

// ---- values by variable ----

void CPellonOCX::PassFieldValue(const std::string& name, const std::string& value, bool markModified) {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  if (view == nullptr || form == nullptr || name.empty()) return;
  form->SetFieldValue(view, Ansi(name), Ansi(value));
  // The mark depends on the caller's flag alone; whether the form found a field of that name is
  // not asked.
  if (markModified && Document() != nullptr) Document()->SetModified(1);
}

void CPellonOCX::SetFieldValue(const std::string& name, const std::string& value) { PassFieldValue(name, value, true); }

void CPellonOCX::SetCellString(const std::string& variable, const std::string& text) {
  PassFieldValue(variable, text, true);
}

void CPellonOCX::SetCellDouble(const std::string& variable, double value) {
  // A zero is written "0" as a cell's number is: not a negative zero, nor a negative value that rounds to zero at
  // six decimals.
  std::string text = DoubleToString(value == 0.0 ? 0.0 : value, -1);
  // The test before the conversion catches an exact zero only; -0.0000001 is still negative there
  // and loses its sign here, once it is text.
  if (text == "-0") text = "0";
  PassFieldValue(variable, text, false);
}

void CPellonOCX::SetCellImage(const std::string& variable, const std::string& imageFile, short style) {
  // File name and style number are wrapped into one XML text and take the same path as a plain
  // field value. The document is not marked modified here.
  PassFieldValue(variable,
                 "<Input><Image>" + imageFile + "</Image><DispMode>" + std::to_string(style) + "</DispMode></Input>",
                 false);
}

void CPellonOCX::DeleteAllCellVar() {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  if (view != nullptr && form != nullptr) form->SetFieldValue(view, "NoCellVar", {});
}

// ---- cell kinds, radio groups, formulas and maps ----

bool CPellonOCX::SetTableCellType(const std::string& variable, short type) {
  CTableCell* cell = FindCellByVar(variable);
  if (cell == nullptr) return false;
  // The kind is stored as given; true tells the host only that a cell of that variable was found.
  cell->m_cellKind = type;
  RepaintObject(cell);
  return true;
}

bool CPellonOCX::SetCurCellType(short type) {
  CTableCell* cell = CurrentTableCell();
  if (cell == nullptr) return false;
  cell->m_cellKind = type;
  RepaintObject(cell);
  return true;
}

void CPellonOCX::SetCellRadioValue(const std::string& variable, const std::string& value) {
  // An empty variable name addresses the current cell. Nothing is repainted.
  if (CTableCell* cell = FindCellByVarOrCurrent(variable)) cell->m_radioValue = Ansi(value);
}

std::string CPellonOCX::GetCellRadioValueOfGroupID(const std::string& group) {
  CWorkForm* form = WorkForm();
  if (form == nullptr || View() == nullptr) return {};
  for (int i = 0; i < form->GetPageCount(); ++i) {
    for (CBasicObj* object : form->GetPage(i)->Objects()) {
      auto* table = dynamic_cast<CTableFrame*>(object);
      if (table == nullptr) continue;
      for (const CTableCell* cell : table->GetAllCells()) {
        // The first checked cell in page, object and cell order wins. The group number is compared
        // as decimal text, so "7" matches group 7 but "07" does not. An empty answer can also mean
        // that the checked cell has an empty value.
        if (cell->m_checked != 0 && std::to_string(cell->m_radioGroup) == group) return Utf8(cell->m_radioValue);
      }
    }
  }
  return {};
}

void CPellonOCX::SetSelCellSameGroup() {
  CTableView* view = View();
  if (CTableFrame* table = view != nullptr ? view->GetSelTable() : nullptr) table->SetSelCellSameGroup();
}

bool CPellonOCX::SetTableCellFormula(const std::string& tableName, short row, short column,
                                     const std::string& formula) {
  CTableCell* cell = FindTableCell(tableName, row, column);
  if (cell == nullptr) return false;
  // The formula is only handed to the cell here; this method neither asks for a calculation nor
  // repaints.
  cell->SetFormula(Ansi(formula));
  return true;
}

short CPellonOCX::GetHorMergeCellNum(const std::string& tableName, short row, short column) {
  CTableCell* cell = FindTableCell(tableName, row, column);
  if (cell == nullptr) return 0;
  // Spans are worked out for the table first, so the count read next fits its present layout. A
  // result of 0 means there is no such cell.
  cell->GetTable()->ComputeCellSpans();
  return static_cast<short>(cell->GetHorMergeCount());
}

short CPellonOCX::GetVerMergeCellNum(const std::string& tableName, short row, short column) {
  CTableCell* cell = FindTableCell(tableName, row, column);
  if (cell == nullptr) return 0;
  cell->GetTable()->ComputeCellSpans();
  return static_cast<short>(cell->GetVerMergeCount());
}

void CPellonOCX::SetCellSubReportEnd(bool end) {
  CTableCell* cell = CurrentTableCell();
  if (cell == nullptr) return;
  cell->m_reportEnd = end ? 1 : 0;
  // The view needs no null test: CurrentTableCell gives a cell only when there is a view.
  CTableView* view = View();
  view->InvalidateWindowRect(view->GetClientRectPixels(), true);
}

void CPellonOCX::SetTrueDataMapXml(const std::string& cellName, const std::string& mapXml,
                                   const std::string& showName, const std::string& trueName) {
  if (View() == nullptr || WorkForm() == nullptr) return;
  // The word CurCell, in exactly this case, stands for the current cell, so a variable of that
  // name cannot be reached here. An empty name is searched for as a variable and does not mean the
  // current cell.
  CTableCell* cell = cellName == kCurCell ? CurrentTableCell() : FindCellByVar(cellName);
  if (cell != nullptr) cell->LoadTrueDataMap(Ansi(mapXml), Ansi(showName), Ansi(trueName));
}

void CPellonOCX::OnSetSelCellLine(int lineType) {
  if (CTableView* view = View()) view->OnSetSelCellLine(lineType);
}

// ---- charts ----

bool CPellonOCX::CreateChart(double left, double top, const std::string& name, const std::string& values,
                             short columns, const std::string& title, short type, const std::string& sampleText) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr || view->GetCurPage() == nullptr) return false;
  const std::string list = Ansi(values);
  const int bars = CountPipeItems(list);
  // The list starts with one label per column and the values follow, so a list with nothing beyond
  // the labels is refused: 3 columns need at least 4 items.
  if (list.empty() || columns <= 0 || bars < columns + 1) return false;
  // The place in millimetres becomes tenths; the whole chart must stand within the numbers a rectangle holds.
  const double tenthsLeft = std::trunc(left * 10);
  const double tenthsTop = std::trunc(top * 10);
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  // The test runs on doubles because converting a number outside the int range is undefined.
  // Written as a negated "within range", it also refuses NaN, for which every comparison is false.
  if (!(tenthsLeft >= kLowest && tenthsLeft + 1000 <= kHighest && tenthsTop >= kLowest && tenthsTop + 550 <= kHighest))
    return false;
  // The fraction was cut toward zero, so 12.37 mm gives 123 and -0.59 mm gives -5.
  const int x = static_cast<int>(tenthsLeft);
  const int y = static_cast<int>(tenthsTop);
  view->SelectObj(nullptr, false);
  // The size of 1000 by 550 is the one the range test above allowed for; change both together. No
  // path returns between here and AddObject, so the new chart always reaches the page.
  auto* chart = new CTableChart(view, x, y, x + 1000, y + 550, nullptr);
  chart->SetObjName(Ansi(name));
  // The axis rectangle is not shifted by x and y: it is given relative to the chart.
  auto* axis = new CAxis(Document(), CRect(50, 150, 750, 500), chart);
  axis->m_chartType = type;
  chart->AddPart(axis);
  if (Document() != nullptr) Document()->SetModified(1);
  // Only full rows are used: 11 items with 3 columns give 9, and the last two are dropped.
  const int n = bars / columns * columns;
  const std::vector<std::string> items = FirstPipeItems(list, n);
  for (int i = 1; i <= n; ++i) {
    const std::string& item = items[static_cast<size_t>(i - 1)];
    if (i <= columns) {
      // Every label is closed by a bar, the last one included.
      axis->m_categoryLabels += item + "|";
      continue;
    }
    // The result of ParseNumber is not tested; the number starts at zero in case the item leaves
    // it unset.
    double number = 0.0;
    ParseNumber(item, number);
    // Integer division gives the row, counted from 0 after the labels: with 3 columns, items 4 to
    // 6 go to row 0 and items 7 to 9 to row 1.
    axis->SetValue(view, (i - columns - 1) / columns, "#", number);
  }
  // The scale is computed once, after the type and all values are in place.
  axis->CalcScale(view);
  chart->CreateTitle(view, Ansi(title));
  if (!sampleText.empty()) {
    chart->CreateLegend(view, -1, Ansi(sampleText));
  } else {
    chart->CreateLegend(view, columns - 1, platform::Utf8ToCp936("系列"));
  }
  view->GetCurPage()->AddObject(view, chart, false);
  return true;
}

bool CPellonOCX::SetChartType(const std::string& chartName, short type) {
  // The type is tested before the name is looked up, so a number outside 0 to 6 brings the message
  // even if no such chart exists.
  if (type < 0 || type > 6) {
    platform::ShowMessage(QString::fromUtf8("不存在类型为%1的图表！").arg(type), ModuleMessageTitle());
    return false;
  }
  CBasicObj* object = FindObjByName(chartName, nullptr);
  if (auto* chart = dynamic_cast<CTableChart*>(object)) {
    // The name may be the chart's or the axis's own. For a chart the first child is taken, which
    // relies on CreateChart adding the axis before the title and legend.
    object = chart->Children().empty() ? nullptr : chart->Children().front();
  }
  auto* axis = dynamic_cast<CAxis*>(object);
  if (axis == nullptr) return false;
  axis->m_chartType = type;
  // The scale is worked out again because the type it was computed for has changed.
  axis->CalcScale(View());
  // The parent is repainted where there is one, so the whole chart is redrawn and not just the
  // axis area.
  RepaintObject(axis->GetParent() != nullptr ? axis->GetParent() : axis);
  return true;
}

}  // namespace pellon
