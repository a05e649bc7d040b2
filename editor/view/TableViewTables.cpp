// The table and chart commands of the editing view: which table a command works on, when it is offered, what it
// refuses, the undo record it leaves. The table algorithms themselves belong to the tables.
//
// A table is selected when the view's first selected object is a table frame. While the document is protected
// the commands are ignored, except those that say otherwise.

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/DrawTool.h"
#include "editor/drawing/Line.h"
#include "editor/model/CellReference.h"
#include "editor/model/CellText.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableAutoFill.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/UndoTable.h"
#include "editor/text/TextFrame.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/ui/FillSeriesDlg.h"
#include "editor/ui/SplitCellDlg.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// The messages and captions of the commands (code page 936 in the editor, shown as Unicode).
constexpr const char* kSelectCells = "请在表格里选中多个表元!";              // 41478
// Shown when the selection is a single line that holds text: the line would become the labels, and
// no line would be left to supply values.
constexpr const char* kNeedData = "请至少选择一行或一列数据!";             // 41479
constexpr const char* kSelectRowsOrColumns = "请在表格里选中多行或多列!";  // 41561
constexpr const char* kSelectOneCell = "请选中表格的一个表元!";            // 41481
constexpr const char* kRowHeightTooSmall = "你设置的行高太小！";           // 41655
constexpr const char* kColumnWidthOutOfRange = "你设置的列宽太小或太大！";  // 41656
// A yes/no question put by the two chart builders when the series are columns; Yes takes the
// labels from column 0 of the table.
constexpr const char* kNoTitleColumn = "没有标题列，是否默认第一列为标题列。";  // 41598
constexpr const char* kTitle = "标题";                                    // 41619
constexpr const char* kSeries = "系列";                                   // 41585
constexpr const char* kLegendMark = "■ ";                                 // 41599
constexpr const char* kNoTitleRow = "没有标题行，是否默认第一行为标题行。";  // 41597

// Any other protection value blocks most commands. Form filling is told apart in two places: it
// forbids changing the locks, and it makes ClearFillableCells spare the cells with a formula.
constexpr int kProtectNone = 0;
constexpr int kProtectFormFill = 2;
// The lower limit holds for row heights and column widths alike. The upper limit is applied to
// widths alone, so SetSelRowsHeight has no maximum.
constexpr int kMinExtent = 12;
constexpr int kMaxExtent = 25000;

void Tell(const char* utf8) { platform::ShowMessage(QString::fromUtf8(utf8)); }

// Any answer other than Yes counts as no.
bool Ask(const char* utf8) {
  return platform::ShowMessage(QString::fromUtf8(utf8), QString(), platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

// The literals here are UTF-8, while the labels and titles of the charts are built in code page
// 936. A literal has to pass through here before it is joined to a cell's text.
std::string Cp936(const char* utf8) { return platform::Utf8ToCp936(utf8); }

// The text is taken by value because the conversion works in place; the caller's string stays as
// it was.
std::string CellsOf(std::string text) {
  ToCharCellText(text, false);
  return text;
}

std::string Number(int value) { return std::to_string(value); }

// A cell of the table at (row, column) as the chart reads it: by rows the series are rows, else columns.
CTableCell* ChartCell(const CTableFrame* table, bool byRows, int series, int category) {
  // Series 2, category 5 is the cell at row 2, column 5 by rows, and at row 5, column 2 by
  // columns. The result can be null, so callers test it before use.
  return byRows ? table->GetCell(series, category) : table->GetCell(category, series);
}

// Whether a (series) line of the selection holds a text that is not a number before any other: 1 yes, 0 no.
bool LineHoldsText(const CTableFrame* table, bool byRows, int line, int first, int last) {
  for (int k = first; k <= last; ++k) {
    const CTableCell* cell = ChartCell(table, byRows, line, k);
    // One text that is not a number is enough to make the whole line a label line: "Jan", 5, 7
    // gives true at the first cell. Missing cells are passed over.
    if (cell != nullptr && !IsNumberString(cell->GetText())) return true;
  }
  return false;
}

}  // namespace

// ---- which table ----

CTableFrame* CTableView::GetSelTable() const { return dynamic_cast<CTableFrame*>(GetFirstSelObj()); }

// A view without a document counts as unprotected.
int CTableView::ProtectionOfDocument() const {
  return GetDocument() != nullptr ? GetDocument()->GetProtectionType() : kProtectNone;
}

// Serves both the state of the menus and the gate in OnTableCommand, which passes null for
// checked. The tick is cleared first, so only the grid tools, the lock and the chart kinds can set
// it.
bool CTableView::IsTableCommandEnabled(int id, bool* checked) const {
  if (checked != nullptr) *checked = false;
  const CTableFrame* table = GetSelTable();
  const CTableCell* cell = table != nullptr ? table->GetCurCell() : nullptr;
  const size_t selected = table != nullptr ? table->SelectedCells().size() : 0;
  // The current cell and the selected cells are kept separately, so both are tested: there must be
  // a current cell and exactly one selected cell.
  const bool oneCell = cell != nullptr && selected == 1;
  switch (id) {
    case kCmdInsertTable:
    case kCmdSort:
    case kCmdFillFormula:
    case kCmdShowFillSeries:
    case kCmdClearFillable:
      // These are offered even when no table is selected, so whatever carries them out must cope
      // with a null table.
      return true;
    case kCmdInsertRowBefore:
    case kCmdInsertRowAfter:
    case kCmdInsertColBefore:
    case kCmdInsertColAfter:
    case kCmdSplitCell:
    case kCmdFormulaInput:
      return oneCell;
    // The last remaining row, like the last remaining column below, cannot be deleted.
    case kCmdDeleteRow: return oneCell && table->GetRowCount() > 1;
    case kCmdDeleteCol: return oneCell && table->GetColCount() > 1;
    case kCmdMergeCells: return cell != nullptr && selected > 1;
    case kCmdIncRowHeight:
    case kCmdDecRowHeight:
    case kCmdIncColWidth:
      return oneCell && cell->GetRect().Height() > kMinExtent;
    // The test is strict: the command is offered for a cell 13 wide but not for one of 12.
    case kCmdDecColWidth: return oneCell && cell->GetRect().Width() > kMinExtent;
    case kCmdRowHeight:
    case kCmdColWidth:
    case kCmdInsertChart:
      return table != nullptr && table->IsActive();
    case kCmdEqualRows:
    case kCmdEqualCols:
    case kCmdDataProcess:
      return table != nullptr;
    case kCmdDrawGrid:
    case kCmdEraseGrid:
      // Line tool mode 1 is drawing and 2 is erasing; at 0 neither command is ticked.
      if (checked != nullptr && table != nullptr) {
        *checked = table->m_lineToolMode == (id == kCmdDrawGrid ? 1 : 2);
      }
      return oneCell;
    case kCmdSplitTableHor:
    case kCmdSplitTableVer: {
      // Only a table that stands by itself can be split; one with a parent is refused.
      if (!oneCell || dynamic_cast<const CTableFrame*>(table) == nullptr || table->GetParent() != nullptr) return false;
      // Both start at -1, so a position that is not filled in fails the "> 0" tests below.
      int row = -1, column = -1;
      table->GetCellRowCol(cell, row, column, false);
      // The current cell must have a row above it, or a column to its left: with the cell in row 0
      // a horizontal split is not offered.
      return id == kCmdSplitTableHor ? row > 0 && table->GetRowCount() > 1 : column > 0 && table->GetColCount() > 1;
    }
    case kCmdMergeTablesHor:
    case kCmdMergeTablesVer: {
      if (Selection().size() != 2) return false;
      const auto* a = dynamic_cast<const CTableFrame*>(Selection()[0]);
      const auto* b = dynamic_cast<const CTableFrame*>(Selection()[1]);
      if (a == nullptr || b == nullptr) return false;
      // Tables that have a parent may be joined one below the other, but joining them side by side
      // needs both to be without one.
      return id == kCmdMergeTablesHor || (a->GetParent() == nullptr && b->GetParent() == nullptr);
    }
    case kCmdDecDecimals:
    case kCmdIncDecimals:
    case kCmdMoneyFormat:
    case kCmdPercentFormat:
    case kCmdThousandsFormat:
      // The number formats are off while the current cell is active. Without a current cell the
      // selected table is enough.
      return table != nullptr && !(cell != nullptr && cell->IsActive());
    case kCmdRowSum: case kCmdColSum: case kCmdRowProduct: case kCmdColProduct: case kCmdRowMin: case kCmdColMin:
    case kCmdRowAverage: case kCmdColAverage: case kCmdRowMax: case kCmdColMax:
      return table != nullptr;
    case kCmdLockCells:
      if (checked != nullptr && cell != nullptr) *checked = cell->GetLock() != 0;
      return table != nullptr && selected >= 1;
    // A note can be inserted only where there is none yet, whereas editing and deleting are
    // offered for one selected cell whether or not it has a note.
    case kCmdInsertNote: return table != nullptr && selected == 1 && cell != nullptr && cell->GetPostil().empty();
    case kCmdEditNote:
    case kCmdDeleteNote:
      return table != nullptr && selected == 1;
    case kCmdAutoFill:
    case kCmdArithmeticFill:
    case kCmdGeometricFill:
    case kCmdRepeatFill:
      // A fill needs a direction, so at least two cells must be selected and they must all lie in
      // one row or in one column.
      return Selection().size() == 1 && table != nullptr && table->IsActive() && selected > 1 &&
             (table->SelCellsInOneRow() || table->SelCellsInOneCol());
    case kCmdBorders: return cell != nullptr;
    default: break;
  }
  // The kinds have consecutive ids, and the distance from the first id is the axis's m_chartType.
  // The last id of the range can be ticked but is never enabled.
  if (id >= kCmdChartKindFirst && id <= kCmdChartKindLast) {
    const CAxis* axis = SelChartAxis();
    if (checked != nullptr && axis != nullptr) *checked = axis->m_chartType == id - kCmdChartKindFirst;
    return id != kCmdChartKindLast && axis != nullptr;
  }
  return false;
}

bool CTableView::TableCommandIgnoresProtection(int id) {
  // The range tests depend on the numbering of the ids: a new id placed between kCmdRowSum and
  // kCmdColMax would also pass through protection.
  return (id >= kCmdRowSum && id <= kCmdColMax) || id == kCmdSort || id == kCmdAutoFill || id == kCmdArithmeticFill ||
         id == kCmdGeometricFill || id == kCmdRepeatFill || id == kCmdShowFillSeries || id == kCmdClearFillable ||
         id == kCmdInsertNote || id == kCmdEditNote || id == kCmdDeleteNote ||
         (id >= kCmdChartKindFirst && id <= kCmdChartKindLast);
}

void CTableView::OnTableCommand(int id) {
  const int protection = ProtectionOfDocument();
  // Locks are dealt with before the general gate because they may be changed under every
  // protection except form filling. This path skips the enabled test, so ToggleSelCellsLock checks
  // the selection itself.
  if (id == kCmdLockCells) {
    if (protection != kProtectFormFill) ToggleSelCellsLock();
    return;
  }
  if (protection != kProtectNone && !TableCommandIgnoresProtection(id)) return;
  // Passing this test is what allows the branches below to use the table without a null check. The
  // few commands offered without a table check it on their own.
  if (!IsTableCommandEnabled(id, nullptr) && id != kCmdClearFillable) return;
  CTableFrame* table = GetSelTable();
  static const char* const kFunctions[] = {"sum", "product", "min", "average", "max"};
  if (id >= kCmdRowSum && id <= kCmdColMax) {
    // The ids alternate row, column for each function, in the order of kFunctions. An offset of 5
    // gives pair 2, "min", and being odd it works on columns.
    const int pair = (id - kCmdRowSum) / 2;
    if ((id - kCmdRowSum) % 2 == 0) {
      table->ComputeRowFormula(this, kFunctions[pair]);
    } else {
      table->ComputeColFormula(this, kFunctions[pair]);
    }
    return;
  }
  // The last id of the range is left out here, as it is in IsTableCommandEnabled.
  if (id >= kCmdChartKindFirst && id < kCmdChartKindLast) {
    SetSelChartKind(id - kCmdChartKindFirst);
    return;
  }
  switch (id) {
    case kCmdInsertRowBefore: table->InsertRowBefore(this); break;
    case kCmdInsertRowAfter: table->InsertRowAfter(this); break;
    case kCmdInsertColBefore: table->InsertColBefore(this); break;
    case kCmdInsertColAfter: table->InsertColAfter(this); break;
    case kCmdDeleteRow: table->DeleteCurRow(this); break;
    case kCmdDeleteCol: table->DeleteCurCol(this); break;
    case kCmdMergeCells: table->MergeSelCells(this); break;
    case kCmdIncRowHeight: table->IncRowHeight(this); break;
    case kCmdDecRowHeight: table->DecRowHeight(this); break;
    case kCmdIncColWidth: table->IncColWidth(this); break;
    case kCmdDecColWidth: table->DecColWidth(this); break;
    case kCmdEqualRows: table->EqualizeRowHeights(this); break;
    case kCmdEqualCols: table->EqualizeColWidths(this); break;
    // Choosing the active tool again switches it off. Choosing the other tool replaces it
    // directly: from mode 2 this command goes to 1, not to 0.
    case kCmdDrawGrid: table->m_lineToolMode = table->m_lineToolMode == 1 ? 0 : 1; break;
    case kCmdEraseGrid: table->m_lineToolMode = table->m_lineToolMode == 2 ? 0 : 2; break;
    case kCmdSplitTableHor: table->SplitTable(this, true); break;
    case kCmdSplitTableVer: table->SplitTable(this, false); break;
    case kCmdMergeTablesHor: OnMergeTablesHor(); break;
    case kCmdMergeTablesVer: OnMergeTablesVer(); break;
    case kCmdDecDecimals: table->DecreaseSelDecimals(this); break;
    case kCmdIncDecimals: table->IncreaseSelDecimals(this); break;
    case kCmdMoneyFormat: table->SetSelMoneyFormat(this, true); break;
    case kCmdPercentFormat: table->SetSelPercentFormat(this); break;
    case kCmdThousandsFormat: table->SetSelAmountFormat(this); break;
    case kCmdFillFormula:
      // This command is offered without a table or with a single cell, so the two cells it needs
      // are checked here.
      if (table != nullptr && table->SelectedCells().size() >= 2) table->FillFormula(this);
      break;
    case kCmdDeleteNote:
      // A cell without a note is left alone, so that no undo record is made for a change that does
      // nothing.
      if (table->GetCurCell() != nullptr && !table->GetCurCell()->GetPostil().empty()) {
        CTableFrame::RecordCells(this, {table->GetCurCell()});
        table->GetCurCell()->SetPostil({});
      }
      break;
    case kCmdAutoFill:
    case kCmdRepeatFill: {
      CTableAutoFill fill(table);
      fill.Fill(this, id == kCmdRepeatFill);
      break;
    }
    case kCmdArithmeticFill:
    case kCmdGeometricFill: {
      // The cells are recorded before the fill overwrites them; afterwards their old contents
      // could no longer be captured.
      CTableFrame::RecordCells(this, table->SelectedCells());
      CTableAutoFill fill(table);
      if (id == kCmdArithmeticFill) {
        fill.FillArithmetic(this);
      } else {
        fill.FillGeometric(this);
      }
      break;
    }
    case kCmdClearFillable: ClearFillableCells(); break;
    case kCmdInsertTable: OnInsertTableDialog(); break;
    case kCmdRowHeight: OnRowHeightDialog(); break;
    case kCmdColWidth: OnColWidthDialog(); break;
    // Kind 0 is only a placeholder, since the dialog that opens replaces it with the chosen kind.
    case kCmdInsertChart: OnInsertChartDialog(0, true); break;
    case kCmdSplitCell: OnSplitCellDialog(); break;
    case kCmdShowFillSeries: OnFillSeriesDialog(); break;
    case kCmdInsertNote: OnCellNoteDialog(false); break;
    case kCmdEditNote: OnCellNoteDialog(true); break;
    case kCmdSort: OnSortDialog(); break;
    case kCmdFormulaInput: OnFormulaInput(); break;
    default: break;
  }
}

// ---- inserting a table ----

CPoint CTableView::NewTablePlace() {
  // A selected object takes precedence over the last click, and the new table then starts at that
  // object's top left corner.
  if (const CBasicObj* first = GetFirstSelObj()) return CPoint(first->GetLeft(), first->GetTop());
  // Where the person last pressed the mouse on the page (the text tool's clicks included).
  if (m_curTool != nullptr) return LastClickPoint();
  return CPoint(0, 0);
}

CTableFrame* CTableView::InsertTableFrame(int rows, int columns, int rowHeight, int columnWidth) {
  // Nothing has been created at this point, so a refusal leaves the page, the selection and the
  // undo list untouched.
  if (rows < 1 || columns < 1 || GetCurPage() == nullptr) return nullptr;
  const CPoint at = NewTablePlace();
  // Columns are made at least 30 wide, while the row height is used as given: 3 columns of 20
  // become a table 90 wide.
  const int width = std::max(columnWidth, 30);
  auto* table = new CTableFrame(nullptr, this, at.x, at.y, at.x + columns * width, at.y + rows * rowHeight, rows,
                                columns);
  // The old selection is dropped before the table is added and selected, so that the table is the
  // only selected object when the undo record is made.
  SelectObj(nullptr, false);
  AddObjToCurPage(table);
  SelectObj(table, false);
  table->SetActive(this, true);
  if (CTableCell* cell = table->GetCell(0, 0)) {
    // The caret goes to the start of the first cell, which is made current and active, so typing
    // can begin at once.
    table->SetCurCell(this, cell);
    cell->SetActive(this, true);
    cell->SetCaretPos(0, 0, 0);
  }
  // The record takes its objects from Selection(), so the new table must already be selected here.
  AddInsertObjUndo(UndoManager(), 2, Selection(), 1);
  SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  table->UpdateCaret(this);
  InvalidateObj(table, true);
  return table;
}

CTableFrame* CTableView::OnTableSizePicked(int rows, int columns) {
  if (ProtectionOfDocument() != kProtectNone) return nullptr;
  // Qt stacks override cursors, so each set needs its restore. A return placed between the two
  // would leave the wait cursor showing.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Rows are 80 high and columns 200 wide: 3 rows by 4 columns give a table 800 wide and 240 high.
  CTableFrame* table = InsertTableFrame(rows, columns, 80, 200);
  QApplication::restoreOverrideCursor();
  return table;
}

// ---- row heights and column widths ----

int CTableView::SelRowsCommonHeight() const {
  const CTableFrame* table = GetSelTable();
  // A result of 0 means "no common height". It stands for a missing table or current cell as well
  // as for rows that differ.
  if (table == nullptr || table->GetCurCell() == nullptr) return 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  table->GetSelCorners(top, left, bottom, right);
  const int height = table->GetRowHeight(top);
  for (int row = top + 1; row <= bottom; ++row) {
    // Each row is compared with the first selected row, not with its neighbour. Heights 40, 42, 38
    // count as common and give 40; 40 and 43 give 0.
    if (std::abs(table->GetRowHeight(row) - height) > 2) return 0;
  }
  return height;
}

int CTableView::SelColsCommonWidth() const {
  const CTableFrame* table = GetSelTable();
  if (table == nullptr || table->GetCurCell() == nullptr) return 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  table->GetSelCorners(top, left, bottom, right);
  const int width = table->GetColWidth(left);
  for (int column = left + 1; column <= right; ++column) {
    // The tolerance does not add up from column to column: 200, 201, 203 gives 0, because 203 is 3
    // away from the first.
    if (std::abs(table->GetColWidth(column) - width) > 2) return 0;
  }
  return width;
}

bool CTableView::SetSelRowsHeight(int height) {
  CTableFrame* table = GetSelTable();
  if (ProtectionOfDocument() != kProtectNone || table == nullptr || table->GetCurCell() == nullptr) return false;
  // The height is checked before any row changes, so a refused value leaves all the selected rows
  // as they were.
  if (height < kMinExtent) {
    Tell(kRowHeightTooSmall);
    return false;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  table->GetSelCorners(top, left, bottom, right);
  for (int row = top; row <= bottom; ++row) {
    const int changed = table->SetRowsHeight(this, row, row, height);
    // The undo record holds the change with its sign reversed. A row whose height did not change
    // gets no record.
    if (changed != 0) AddRowHeightUndo(UndoManager(), 2, row, -changed);
    // The grid is brought up to date after each row, before the next row is looked up by its
    // index.
    table->RebuildGrid();
  }
  InvalidateObj(table, false);
  return true;
}

bool CTableView::SetSelColsWidth(int width) {
  CTableFrame* table = GetSelTable();
  if (ProtectionOfDocument() != kProtectNone || table == nullptr || table->GetCurCell() == nullptr) return false;
  // Both limits are allowed values: 12 and 25000 are accepted, 11 and 25001 are refused.
  if (width < kMinExtent || width > kMaxExtent) {
    Tell(kColumnWidthOutOfRange);
    return false;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  table->GetSelCorners(top, left, bottom, right);
  for (int column = left; column <= right; ++column) {
    const int changed = table->SetColsWidth(this, column, column, width);
    // As with the rows, the reversed change is recorded, and only for a column that really
    // changed.
    if (changed != 0) AddColWidthUndo(UndoManager(), 2, column, -changed);
    table->RebuildGrid();
  }
  InvalidateObj(table, false);
  return true;
}

// ---- merging two tables ----

bool CTableView::MergeTwoTables(bool horizontal) {
  if (ProtectionOfDocument() != kProtectNone || Selection().size() != 2) return false;
  auto* a = dynamic_cast<CTableFrame*>(Selection()[0]);
  auto* b = dynamic_cast<CTableFrame*>(Selection()[1]);
  if (a == nullptr || b == nullptr || GetCurPage() == nullptr) return false;
  // From here on a is the upper (or left) table, the one that survives and receives the cells of
  // b. Tables that start level keep the order of the selection.
  if (horizontal ? b->GetTop() < a->GetTop() : b->GetLeft() < a->GetLeft()) std::swap(a, b);
  // One undo step: the narrower table's own size and the joining, so that Undo gives both tables back as they
  // were.
  CUndoStepScope step(UndoManager());
  // The narrower (lower) one takes the other's width (height) through its own resize by the handles. Its
  // fields and its cells' are recorded: the resize lays the cells' text out again, and resizing back would stop
  // at text that no longer wraps.
  auto match = [this](CTableFrame* narrow, const CTableFrame* wide, bool widths) {
    // The record has to come before SetRectRaw, or it would hold the new size instead of the old
    // one.
    UndoManager().AddObjPropUndo(2, CObArray{narrow});
    // The old rectangle is copied because OnRectChanged needs it after the new one is already set.
    const CRect old = narrow->GetRect();
    if (widths) {
      // The top left corner stays in place and only the right edge moves; in the other case only
      // the bottom edge does.
      narrow->SetRectRaw(old.left, old.top, old.left + wide->GetRect().Width(), old.bottom);
    } else {
      narrow->SetRectRaw(old.left, old.top, old.right, old.top + wide->GetRect().Height());
    }
    narrow->OnRectChanged(this, old.left, old.top, old.right, old.bottom);
  };
  // Tables of equal width skip this step, and only the narrower one is ever resized: widths 600
  // and 800 make the first 800.
  if (horizontal && a->GetRect().Width() != b->GetRect().Width()) {
    a->GetRect().Width() < b->GetRect().Width() ? match(a, b, true) : match(b, a, true);
  }
  if (!horizontal && a->GetRect().Height() != b->GetRect().Height()) {
    a->GetRect().Height() < b->GetRect().Height() ? match(a, b, false) : match(b, a, false);
  }
  // Measured only after the sizes were matched, because the resize lays the text out again and may
  // alter the extent of a.
  const int offset = horizontal ? a->GetRect().Height() : a->GetRect().Width();
  // The undo record is made while b still has its cells at their own places; the loop below moves
  // them.
  AddMergeTablesUndo(UndoManager(), 2, horizontal ? 1 : 0, 1, offset, a, b);
  InvalidateObj(b, false);
  // The cells change parent and shift by the size of a. With a 240 high and tables joined one
  // below the other, a cell of b from 0 to 80 ends up from 240 to 320.
  for (CTableCell* cell : b->GetAllCells()) {
    const CRect r = cell->GetRect();
    cell->SetParent(a);
    cell->SetRectRaw(r.left + (horizontal ? 0 : offset), r.top + (horizontal ? offset : 0),
                     r.right + (horizontal ? 0 : offset), r.bottom + (horizontal ? offset : 0));
    a->AddCell(cell);
  }
  GetCurPage()->RemoveObject(this, b, false);
  Deselect(b);
  // The grid is rebuilt once, after the last cell has joined, so that it covers the rows and
  // columns taken over from b.
  a->RebuildGrid();
  InvalidateObj(a, false);
  if (GetDocument() != nullptr) GetDocument()->SetModified(1);
  return true;
}

bool CTableView::OnMergeTablesHor() { return MergeTwoTables(true); }
bool CTableView::OnMergeTablesVer() { return MergeTwoTables(false); }

// ---- data processing ----

void CTableView::OnDataProcess(int code) {
  if (ProtectionOfDocument() != kProtectNone) return;
  CTableFrame* table = GetSelTable();
  if (table == nullptr) {
    Tell(kSelectRowsOrColumns);
    return;
  }
  // The order differs from the list in OnTableCommand: "min" comes last here and third there. The
  // two lists belong to different codes and cannot be exchanged.
  static const char* const kFunctions[] = {"sum", "product", "average", "max", "min"};
  if (code >= 0 && code <= 9) {
    // Even codes work on rows and odd ones on columns: code 5 is the "average" of columns, since 5
    // / 2 is 2.
    if (code % 2 == 0) {
      table->ComputeRowFormula(this, kFunctions[code / 2]);
    } else {
      table->ComputeColFormula(this, kFunctions[code / 2]);
    }
    return;
  }
  // Only the two sorts are left: 10 sorts in descending and 11 in ascending order.
  if (code != 10 && code != 11) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  table->GetSelCorners(top, left, bottom, right);
  const bool header = table->HasHeaderRow();
  int first = top;
  int last = bottom;
  // A selection within one row says nothing about which rows to sort, so the whole table is taken.
  if (top == bottom) {
    first = 0;
    last = table->GetRowCount() - 1;
  }
  // A header row stays in place when the range would include it. With 5 rows, a header and the
  // selection in row 2, rows 1 to 4 are sorted.
  if (first == 0 && header) first = 1;
  // The leftmost selected column is the sort key. Values are compared as numbers, and case is
  // ignored.
  table->SortRows(this, first, last, left, code == 11, true, true);
}

// ---- locks, notes and fillable cells ----

void CTableView::ToggleSelCellsLock() {
  CTableFrame* table = GetSelTable();
  if (Selection().size() != 1 || table == nullptr || table->SelectedCells().empty()) return;
  // The first selected cell decides for all of them, so a mixed selection ends up uniform: if the
  // first is locked, every cell is unlocked.
  const int lock = table->SelectedCells().front()->GetLock() != 0 ? 0 : 1;
  // The cells as they were, for undo (a lock is stored with the cell).
  CTableFrame::RecordCells(this, table->SelectedCells());
  for (CTableCell* cell : table->SelectedCells()) cell->SetLock(lock);
  InvalidateObj(table, false);
}

bool CTableView::SetCurCellNote(const std::string& note) {
  CTableFrame* table = GetSelTable();
  if (table == nullptr || table->SelectedCells().size() != 1 || table->GetCurCell() == nullptr) return false;
  // The old state is recorded only if the text differs. The document is marked as modified in
  // either case.
  if (table->GetCurCell()->GetPostil() != note) CTableFrame::RecordCells(this, {table->GetCurCell()});
  table->GetCurCell()->SetPostil(note);
  if (GetDocument() != nullptr) GetDocument()->SetModified(1);
  return true;
}

void CTableView::PrepareForStoring() {
  if (CTableFrame* table = GetSelTable()) {
    CTableCell* cell = table->GetCurCell();
    if (cell != nullptr && cell->IsActive()) {
      cell->UpdateSelection(this);
      HideCaret();
      InvalidateObj(cell, false);
    }
  }
  // This also runs when no table is selected or no cell is active.
  EnsureBodyLaidOut();
}

void CTableView::ClearFillableCells() {
  CTableFrame* table = GetSelTable();
  if (table == nullptr) return;
  if (table->GetCurCell() != nullptr && table->GetCurCell()->IsActive()) table->GetCurCell()->UpdateSelection(this);
  const bool formFill = ProtectionOfDocument() == kProtectFormFill;
  std::vector<CTableCell*> cells;
  CObArray copies;
  for (CTableCell* cell : table->GetAllCells()) {
    // Locked cells keep their text. Under form filling, cells with a formula keep theirs too;
    // without that protection they are cleared like the others.
    if (cell->GetLock() != 0 || (formFill && !cell->GetFormula().empty())) continue;
    // The copy must be taken before the clearing, because it is what undo has to restore. A cell
    // that cannot be copied is left uncleared, which also keeps cells and copies matched index by
    // index.
    CBasicObj* copy = cell->Clone();
    if (copy == nullptr) continue;
    cells.push_back(cell);
    copies.push_back(copy);
  }
  for (CTableCell* cell : cells) cell->ClearText(this);
  AddCellsUndo(UndoManager(), 2, cells, copies, 1);
  // The notifications wait until all the cells are cleared, so that whatever reacts to one cell
  // finds the others already empty.
  for (CTableCell* cell : cells) cell->NotifyValueChanged(this);
  InvalidateObj(table, false);
}

// ---- borders and diagonal lines ----

namespace {

// Solid becomes none, anything else solid, in black.
void ToggleBorder(CTableView* view, CTableCell* cell, int side) {
  cell->SetLineColor(view, 0, side);
  // A solid border, 0, becomes 5; a border of style 100 becomes solid first and disappears only at
  // the next toggle.
  cell->SetLineStyle(view, cell->GetLineStyle(side) == 0 ? 5 : 0, side);
}

// The lines of a diagonal code, as (x1, y1, x2, y2) relative to a cell w wide and h high.
std::vector<CRect> DiagonalLines(int code, int w, int h) {
  // Codes 9 and 10 are single diagonals. The others are two lines sharing a corner: top left for
  // 11, bottom right for 12, top right for 13, bottom left for 14. A cell 100 by 60 with code 11
  // gets (0, 0, 50, 60) and (0, 0, 100, 30).
  switch (code) {
    case 9: return {CRect(0, 0, w, h)};
    // The rectangles hold end points, so y2 may be smaller than y1. Putting the coordinates in
    // order would turn this rising line into a falling one.
    case 10: return {CRect(0, h, w, 0)};
    case 11: return {CRect(0, 0, w / 2, h), CRect(0, 0, w, h / 2)};
    case 12: return {CRect(w / 2, 0, w, h), CRect(0, h / 2, w, h)};
    case 13: return {CRect(w / 2, h, w, 0), CRect(0, h / 2, w, 0)};
    case 14: return {CRect(0, h, w, h / 2), CRect(0, h, w / 2, 0)};
    default: return {};
  }
}

}  // namespace

void CTableView::OnSetSelCellLine(int code) {
  if (ProtectionOfDocument() != kProtectNone) return;
  CTableFrame* table = GetSelTable();
  if (table == nullptr) return;
  // Diagonals belong to the current cell alone, while codes 0 to 8 work on borders of the
  // selection.
  if (code >= 9 && code <= 14) {
    SetCurCellDiagonals(table, code);
    return;
  }
  if (code < 0 || code > 8) return;
  std::vector<CTableCell*> edge;
  std::vector<CTableCell*> changed;
  // Codes 1 and 3 change a line through the cells on its other side: a left edge is the right
  // border of the cell before it, a top edge the bottom border of the cell above. This finds those
  // cells one unit outside the given cell.
  auto neighbours = [table](const CTableCell* cell, bool left) {
    std::vector<CTableCell*> found;
    if (left) {
      // The span ends one unit short of the bottom so as not to reach the next row: a cell at left
      // 200, from 80 to 160, looks along x = 199 from 80 to 159.
      table->GetCellsOnVLine(cell->GetLeft() - 1, cell->GetTop(), cell->GetBottom() - 1, found);
    } else {
      table->GetCellsOnHLine(cell->GetLeft(), cell->GetTop() - 1, cell->GetRight() - 1, found);
    }
    return found;
  };
  switch (code) {
    case 1:
      table->CollectSelEdgeCells(0, edge);
      for (const CTableCell* cell : edge) {
        for (CTableCell* n : neighbours(cell, true)) changed.push_back(n);
      }
      break;
    case 2: table->CollectSelEdgeCells(1, changed); break;
    case 3:
      table->CollectSelEdgeCells(2, edge);
      for (const CTableCell* cell : edge) {
        for (CTableCell* n : neighbours(cell, false)) changed.push_back(n);
      }
      break;
    case 4:
    case 5: table->CollectSelEdgeCells(3, changed); break;
    // Codes 0, 6, 7 and 8 collect no cells here; they act through the table's own border setters
    // further down.
    default: break;
  }
  if (code >= 1 && code <= 5) {
    // Two edge cells can share one large neighbour, which is then collected twice. Without
    // removing duplicates its border would be toggled twice and end up unchanged. The order by
    // address serves only to bring duplicates together.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    CTableFrame::RecordCells(this, changed);
    for (CTableCell* cell : changed) {
      // Code 5 toggles the bottom border between style 100 and none, so a solid border becomes
      // style 100 first.
      if (code == 5) {
        cell->SetLineColor(this, 0, CTableCell::kBottomBorder);
        cell->SetLineStyle(this, cell->GetLineStyle(CTableCell::kBottomBorder) == 100 ? 5 : 100,
                           CTableCell::kBottomBorder);
      } else {
        ToggleBorder(this, cell, code == 1 || code == 2 ? CTableCell::kRightBorder : CTableCell::kBottomBorder);
      }
    }
  } else if (code == 0) {
    CTableFrame::RecordCells(this, table->GetAllCells());
    table->ClearSelAllBorders(this);
  } else if (code == 6) {
    CTableFrame::RecordCells(this, table->GetAllCells());
    table->SetSelAllBorders(this, 0, 0);
  } else {
    // Codes 7 and 8 set the outline of the selection and do not toggle it: 7 solid, 8 in style
    // 100.
    const int style = code == 7 ? 0 : 100;
    // One record covers the four edges: the setters are given no view, so they record nothing more.
    CTableFrame::RecordCells(this, table->GetAllCells());
    table->SetSelLeftBorder(nullptr, style, 0);
    table->SetSelRightBorder(nullptr, style, 0);
    table->SetSelTopBorder(nullptr, style, 0);
    table->SetSelBottomBorder(nullptr, style, 0);
  }
  InvalidateObj(table, false);
  if (GetDocument() != nullptr) GetDocument()->SetModified(1);
}

void CTableView::SetCurCellDiagonals(CTableFrame* table, int code) {
  CTableCell* cell = table->GetCurCell();
  if (cell == nullptr) return;
  // The lines are worked out from the cell's present size, both for drawing new ones and for
  // recognising those already there.
  const std::vector<CRect> lines = DiagonalLines(code, cell->GetRect().Width(), cell->GetRect().Height());
  CObArray existing;
  for (CBasicObj* child : cell->Children()) {
    auto* line = dynamic_cast<CLine*>(child);
    if (line == nullptr) continue;
    // A line belongs to this code only if its end points match exactly; other lines in the cell
    // are left alone.
    if (std::find(lines.begin(), lines.end(), line->GetRect()) == lines.end()) continue;
    existing.push_back(line);
    if (code == 9 || code == 10) break;
  }
  // The command is a toggle, and one matching line is enough to make it a removal. If only one of
  // the two lines of code 11 is present, that one is removed and nothing is drawn.
  if (!existing.empty()) {
    // The last argument tells the kind of record: 0 for objects taken away, 1 for objects added.
    // The lines were gathered in a list first, because removing children while walking through
    // them would disturb the loop.
    AddInsertObjUndo(UndoManager(), 2, existing, 0);
    for (CBasicObj* line : existing) cell->RemoveChild(this, line, false);
  } else {
    CObArray created;
    for (const CRect& r : lines) {
      auto* line = new CLine(nullptr, r, cell);
      cell->AddChild(line);
      created.push_back(line);
    }
    AddInsertObjUndo(UndoManager(), 2, created, 1);
  }
  InvalidateObj(cell, false);
}

// ---- charts ----

CAxis* CTableView::SelChartAxis() const {
  const auto* chart = dynamic_cast<const CTableChart*>(GetFirstSelObj());
  if (chart == nullptr) return nullptr;
  for (CBasicObj* part : chart->Children()) {
    // The first axis found is used. A chart without one gives null, which switches the chart kind
    // commands off.
    if (auto* axis = dynamic_cast<CAxis*>(part)) return axis;
  }
  return nullptr;
}

void CTableView::SetSelChartKind(int kind) {
  CAxis* axis = SelChartAxis();
  // Kinds 7 and 8 are pie charts, built from other parts, so an existing axis cannot be switched
  // to them.
  if (axis == nullptr || kind < 0 || kind > 6) return;
  axis->m_chartType = kind;
  // The scale is worked out again for the new kind before the chart is repainted.
  axis->CalcScale(this);
  InvalidateObj(GetFirstSelObj(), false);
}

void CTableView::PlaceChart(CTableChart* chart) {
  AddObjToCurPage(chart);
  // The undo record below takes its objects from Selection(), so the chart has to be selected
  // first.
  SelectObj(chart, false);
  AddInsertObjUndo(UndoManager(), 2, Selection(), 1);
  if (GetDocument() != nullptr) GetDocument()->SetModified(1);
}

CTableChart* CTableView::CreateTableChart(CTableFrame* table, int kind, bool byRows, const std::string& title,
                                          bool useFirstRow, bool showMessages) {
  // The messages are optional so that a caller can build a chart without any window opening; it
  // then learns of a refusal from the null result alone.
  if (table == nullptr || table->SelectedCells().empty()) {
    if (showMessages) Tell(kSelectCells);
    return nullptr;
  }
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  table->GetSelCorners(r1, c1, r2, c2);
  // Series run along rows (byRows) or columns; categories along the other direction.
  const int s1 = byRows ? r1 : c1, s2 = byRows ? r2 : c2;
  const int k1 = byRows ? c1 : r1, k2 = byRows ? c2 : r2;
  // Only the first line of the selection is examined. If it holds text it supplies the labels and
  // is not a series itself.
  const bool labelLine = LineHoldsText(table, byRows, s1, k1, k2);
  if (labelLine && s1 == s2) {
    if (showMessages) Tell(kNeedData);
    return nullptr;
  }
  const CRect t = table->GetRect();
  // The chart is held by the unique_ptr while it is being filled and is let go only just before it
  // is placed on the page.
  auto chart = std::make_unique<CTableChart>(this, t.left, t.top, t.left + 1000, t.top + 550, nullptr);
  auto* axis = new CAxis(GetDocument(), CRect(50, 150, 750, 500), chart.get());
  // A kind outside 0 to 6 is moved to the nearest valid one instead of being refused.
  axis->m_chartType = std::clamp(kind, 0, 6);
  chart->AddPart(axis);
  std::string labels;
  for (int s = s1; s <= s2; ++s) {
    for (int k = k1; k <= k2; ++k) {
      CTableCell* cell = ChartCell(table, byRows, s, k);
      if (cell == nullptr) continue;
      if (labelLine && s == s1) {
        labels += cell->GetText() + "|";
      } else {
        // The series number skips the label line: with rows 0 to 2 selected and labels in row 0,
        // rows 1 and 2 become series 0 and 1. The axis is given a reference to the cell, not the
        // number it holds now.
        axis->SetValue(this, s - s1 - (labelLine ? 1 : 0), cell->GetCellRef(this, 2, true), 0.0);
      }
    }
  }
  if (!labelLine) {
    // Without a label line the labels come from the first line of the table, or are numbered.
    const bool fromFirst = byRows ? useFirstRow : (showMessages && Ask(kNoTitleColumn));
    for (int k = k1; k <= k2; ++k) {
      const CTableCell* cell = fromFirst ? ChartCell(table, byRows, 0, k) : nullptr;
      if (fromFirst) {
        // A missing cell is replaced by its position in the table, counted from 1, while the
        // branch below counts from the start of the selection. For columns 2 to 4 that branch
        // gives 1, 2, 3, but a missing cell in column 3 gives 4.
        labels += (cell != nullptr ? cell->GetText() : Number(k + 1)) + "|";
      } else {
        labels += Number(k - k1 + 1) + "|";
      }
    }
  }
  axis->m_categoryLabels = labels;
  // The values must all be set before this, as the scale is worked out from them.
  axis->CalcScale(this);
  chart->CreateTitle(this, title.empty() ? Cp936(kTitle) : title);
  // The number passed is the index of the last series, not their count: rows 0 to 3 with a label
  // line give series 0 to 2 and the number 2.
  chart->CreateLegend(this, labelLine ? s2 - s1 - 1 : s2 - s1, Cp936(kSeries));
  CTableChart* placed = chart.release();
  PlaceChart(placed);
  return placed;
}

CTableChart* CTableView::CreatePieChart(CTableFrame* table, bool byRows, const std::string& title, bool useFirstRow,
                                        bool showMessages) {
  if (table == nullptr || table->SelectedCells().empty()) {
    if (showMessages) Tell(kSelectCells);
    return nullptr;
  }
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  table->GetSelCorners(r1, c1, r2, c2);
  const int s1 = byRows ? r1 : c1, s2 = byRows ? r2 : c2;
  const int k1 = byRows ? c1 : r1, k2 = byRows ? c2 : r2;
  const bool labelLine = LineHoldsText(table, byRows, s1, k1, k2);
  if (labelLine && s1 == s2) {
    if (showMessages) Tell(kNeedData);
    return nullptr;
  }
  // A pie shows one line of values: the one after the labels, or the first if there are none. Any
  // further selected lines are ignored.
  const int valueLine = labelLine ? s1 + 1 : s1;
  const CRect t = table->GetRect();
  auto chart = std::make_unique<CTableChart>(this, t.left, t.top, t.left + 850, t.top + 550, nullptr);
  auto* pie = new CPieChart(this, 150, 200, 420, 470, chart.get());
  for (int k = k1; k <= k2; ++k) {
    // Each slice refers to its cell; a missing cell gets no slice.
    if (CTableCell* cell = ChartCell(table, byRows, valueLine, k)) pie->AddSlice(this, cell->GetCellRef(this, 2, true));
  }
  chart->AddPart(pie);
  chart->CreateTitle(this, title.empty() ? Cp936(kTitle) : title);
  // With a label line there is nothing to ask. Otherwise the first line of the table is used on
  // the same terms as in CreateTableChart.
  const bool fromFirst = labelLine ? false : (byRows ? useFirstRow : (showMessages && Ask(kNoTitleColumn)));
  std::string text;
  for (int k = k1; k <= k2; ++k) {
    std::string label;
    if (labelLine || fromFirst) {
      const CTableCell* cell = ChartCell(table, byRows, labelLine ? s1 : 0, k);
      label = cell != nullptr ? cell->GetText() : Number(byRows ? k - k1 : k - k1 + 1);
      label = Cp936(kLegendMark) + label;
    } else {
      label = Cp936("■ 图例") + Number(k - k1);
    }
    // The entries are separated by "\r", so each starts a new paragraph and therefore a new row of
    // the legend, which the colouring below relies on.
    text += (k == k1 ? "" : "\r") + label;
  }
  auto* legend = new CTextFrame(nullptr, CRect(590, 180, 590 + 250, 180 + 350));
  legend->SetParent(chart.get());
  legend->InsertTextAtHead(this, CellsOf(text));
  // The loop stops at the legend's own row count as well, so that no row is addressed that does
  // not exist.
  for (int k = 0; k <= k2 - k1 && k < legend->GetRowCount(); ++k) {
    AttribValue colour;
    colour.number = static_cast<std::int32_t>(SeriesColor(k));
    const int mark = k == 0 ? 0 : 2;  // rows after the first begin with their paragraph mark
    // Only the mark at the start of the row takes the colour of its series: positions 0 to 2 in
    // the first row, 2 to 4 in the later ones.
    legend->SetRangeAttrib(this, 3, colour, TextPos(k, 0, mark), TextPos(k, 0, mark + 2));
  }
  // The layout is redone after the text and colours are in place and before the legend joins the
  // chart.
  legend->Relayout(this, 0, true);
  chart->AddPart(legend);
  CTableChart* placed = chart.release();
  PlaceChart(placed);
  return placed;
}

// ---- the commands with dialogs ----

void CTableView::OnInsertTableDialog() {
  if (ProtectionOfDocument() != kProtectNone) return;
  CCustomTableDlg dialog;
  if (dialog.DoModal() != CCustomTableDlg::kOk) return;
  // This only informs: the table is inserted whatever the numbers are.
  WarnAboutManyCells(dialog.m_rows, dialog.m_columns);
  CTableFrame* table = InsertTableFrame(dialog.m_rows, dialog.m_columns, dialog.m_rowHeight, dialog.m_colWidth);
  // The style is applied only to a table that was really created and is still selected. A negative
  // style means that none was chosen.
  if (table != nullptr && GetSelTable() == table && dialog.m_style >= 0) table->SetOutLookStyle(this, dialog.m_style);
}

void CTableView::OnRowHeightDialog() {
  if (ProtectionOfDocument() != kProtectNone || GetSelTable() == nullptr || GetSelTable()->GetCurCell() == nullptr) {
    return;
  }
  // The dialog starts with the height the selected rows share, or 0 if they differ. Limits are
  // checked in SetSelRowsHeight, not here.
  CRowHeightDlg dialog(nullptr, SelRowsCommonHeight());
  if (dialog.DoModal() == CRowHeightDlg::kOk) SetSelRowsHeight(dialog.m_height);
}

void CTableView::OnColWidthDialog() {
  if (ProtectionOfDocument() != kProtectNone || GetSelTable() == nullptr || GetSelTable()->GetCurCell() == nullptr) {
    return;
  }
  CColWidthDlg dialog(nullptr, SelColsCommonWidth());
  if (dialog.DoModal() == CColWidthDlg::kOk) SetSelColsWidth(dialog.m_width);
}

CTableChart* CTableView::OnInsertChartDialog(int kind, bool askKind) {
  if (ProtectionOfDocument() != kProtectNone) return nullptr;
  CTableFrame* table = GetSelTable();
  if (table == nullptr) {
    Tell(kSelectCells);
    return nullptr;
  }
  // Without the dialog the chart is built by rows.
  bool byRows = true;
  if (askKind) {
    CCreateChartDlg dialog;
    if (dialog.DoModal() != CCreateChartDlg::kOk) return nullptr;
    kind = dialog.m_chartType;
    byRows = dialog.m_byRows != 0;
  }
  // The question about the title row is asked only when charting by rows, and before the selection
  // has been examined, so it appears even if the selection turns out to hold labels.
  const bool useFirstRow = byRows && Ask(kNoTitleRow);
  // Kinds 7 and 8 both lead to the same pie chart; the remaining kinds are drawn on an axis.
  if (kind == 7 || kind == 8) return CreatePieChart(table, byRows, Cp936(kTitle), useFirstRow, true);
  return CreateTableChart(table, kind, byRows, Cp936(kTitle), useFirstRow, true);
}

// Only button 7 opens the dialog, where the kind can still be changed. The other buttons build
// their kind at once.
void CTableView::OnChartButton(int kind) { OnInsertChartDialog(kind, kind == 7); }

void CTableView::OnFillSeriesDialog() {
  // The dialog works on the list of fill series and not on a table, which is why the command is
  // offered without a selection.
  CFillSeriesDlg dialog(CTableAutoFill::SeriesTexts());
  dialog.DoModal();
}

void CTableView::OnSplitCellDialog() {
  CTableFrame* table = GetSelTable();
  CTableCell* cell = table != nullptr ? table->GetCurCell() : nullptr;
  if (ProtectionOfDocument() != kProtectNone || cell == nullptr) return;
  const CRect r = cell->GetRect();
  // Tells whether more than one cell lies on the given line. The coordinate "at" is x for a
  // vertical line and y for a horizontal one, hence the different argument order.
  auto meets = [table](bool vertical, int at, int from, int to) {
    std::vector<CTableCell*> cells;
    return (vertical ? table->GetCellsOnVLine(at, from, to, cells) : table->GetCellsOnHLine(from, at, to, cells)) > 1;
  };
  CSplitCellDlg dialog;
  // The flags stand for the left, right, top and bottom side, in that order.
  dialog.m_referenceFlags[0] = meets(true, r.left, r.top, r.bottom - 1) ? 1 : 0;
  dialog.m_referenceFlags[1] = meets(true, r.right + 1, r.top, r.bottom - 1) ? 1 : 0;
  dialog.m_referenceFlags[2] = meets(false, r.top, r.left, r.right - 1) ? 1 : 0;
  dialog.m_referenceFlags[3] = meets(false, r.bottom + 1, r.left, r.right - 1) ? 1 : 0;
  // Each new row needs a height of at least 12, so a cell 100 high can be split into at most 8
  // rows.
  dialog.m_maxRows = r.Height() / 12;
  // The width is kept at 1 or more because it is the divisor below. For text and margins of 45 in
  // a cell 200 wide, 4 columns are allowed.
  const int textWidth = std::max(1, cell->GetMaxRowWidth() + cell->m_attrib.LeftInMargin + cell->m_attrib.RightInMargin);
  dialog.m_maxColumns = r.Width() / textWidth;
  dialog.m_rows = 2;
  dialog.m_columns = 2;
  if (dialog.DoModal() != platform::IDOK) return;
  table->SplitCurCell(this, dialog.m_rows, dialog.m_columns);
}

void CTableView::OnCellNoteDialog(bool edit) {
  CTableFrame* table = GetSelTable();
  if (table == nullptr || table->SelectedCells().size() != 1 || table->GetCurCell() == nullptr) return;
  CTableCell* cell = table->GetCurCell();
  // Editing starts with the present note, inserting with an empty one.
  CCellNoteDlg dialog(nullptr, edit ? cell->GetPostil() : std::string());
  const bool ok = dialog.DoModal() == CCellNoteDlg::kOk;
  if (ok) cell->SetPostil(dialog.m_note);
  if ((ok || !edit) && GetDocument() != nullptr) GetDocument()->SetModified(1);
}

void CTableView::OnSortDialog() {
  CTableFrame* table = GetSelTable();
  if (table == nullptr) return;
  CSortDlg dialog(nullptr, *table);
  if (dialog.DoModal() != CSortDlg::kOk) return;
  const bool ignoreCase = dialog.m_caseSensitive == 0;
  const bool numeric = dialog.m_numeric != 0;
  std::vector<SortKey> keys;
  const int chosen[3][2] = {{dialog.m_key1, dialog.m_key1Ascending},
                            {dialog.m_key2, dialog.m_key2Ascending},
                            {dialog.m_key3, dialog.m_key3Ascending}};
  for (const auto& key : chosen) {
    // The dialog counts the keys from 1 and uses 0 for "not chosen". Gaps close up: if only the
    // second key is chosen, as 3, it becomes the primary key with index 2.
    if (key[0] > 0) keys.push_back(SortKey{key[0] - 1, key[1] != 0, numeric, ignoreCase});
  }
  if (keys.empty()) return;
  const bool rows = dialog.m_byRows != 0;
  // A title row is kept in place only when rows are sorted; sorting columns starts at column 0.
  const int first = rows && dialog.m_hasTitleRow != 0 ? 1 : 0;
  const int last = (rows ? table->GetRowCount() : table->GetColCount()) - 1;
  // One band (or none) below the title: there is nothing to put in order, and nothing changes.
  if (last <= first) return;
  // The formulas are emptied first (they would refer to moved cells); the emptying and every sort by each key
  // are undone in one step.
  CUndoStepScope step(UndoManager());
  // The record must precede the emptying, or undo could not bring the formulas back.
  CTableFrame::RecordCells(this, table->GetAllCells());
  for (CTableCell* cell : table->GetAllCells()) cell->SetFormula({});
  const SortKey& primary = keys.front();
  if (rows) {
    table->SortRows(this, first, last, primary.index, primary.ascending, numeric, ignoreCase);
  } else {
    table->SortCols(this, first, last, primary.index, primary.ascending, numeric, ignoreCase);
  }
  // The further keys are applied after the primary sort, and the primary key is passed along with
  // them. The count excludes it: three chosen keys give 2, and with two the third is an unused
  // default.
  if (keys.size() > 1) {
    const SortKey third = keys.size() > 2 ? keys[2] : SortKey{};
    table->SortByNextKey(this, rows, first, last, primary, static_cast<int>(keys.size()) - 1, keys[1], third);
  }
}

// ---- the formula window ----

void CTableView::OnFormulaInput() {
  if (ProtectionOfDocument() != kProtectNone) return;
  CTableFrame* table = GetSelTable();
  if (table == nullptr || table->GetCurCell() == nullptr) {
    Tell(kSelectOneCell);
    return;
  }
  // There is one auxiliary window at most, so an earlier one is destroyed before the next is
  // created.
  DestroyAuxWnd();
  auto* window = new CFormulaInputDlg(this, table->GetCurCell());
  // Tells the window whether the table lies inside another object; it is set before the window is
  // shown.
  window->m_tableInText = table->GetParent() != nullptr;
  // m_auxWnd owns the window and keeps it after this function returns, so that
  // HandCellToFormulaWindow can pass cells to it. The deleter given here runs when m_auxWnd is
  // reset.
  m_auxWnd = AuxWindow(window, [](CFormulaInputDlg* w) { delete w; });
  window->Show(nullptr);
}

void CTableView::DestroyAuxWnd() { m_auxWnd.reset(); }

bool CTableView::HandCellToFormulaWindow(CTableCell* cell) {
  // A closed window is not freed at the moment it closes but here, when the next cell is offered.
  if (m_auxWnd && m_auxWnd->IsClosed()) DestroyAuxWnd();  // closed with OK or Cancel: the cell is the table's again
  // False tells the caller that no formula window took the cell. True means that a reference to it
  // went into the formula.
  if (!m_auxWnd) return false;
  m_auxWnd->InsertCellRef(this, cell);
  return true;
}

}  // namespace pellon
