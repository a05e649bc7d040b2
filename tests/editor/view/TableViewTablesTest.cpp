/*
 * Drives a CTableView's table and chart commands over the one-page form, document and view of the
 * table fixture, then checks the cells, the page's object list and the undo steps. A test usually
 * places a grid, which also selects it, types into cells, marks a block of them, and runs a
 * command by its id or by a direct call. Message boxes and dialogs are answered by scoped
 * responders, so these must be installed before the command that opens the box. Message texts are
 * compared in full, and a changed wording fails the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/drawing/Line.h"
#include "editor/drawing/Rectangle.h"
#include "editor/tables/ChartAxis.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableChart.h"
#include "editor/ui/FormDialog.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/ui/TableDialogs.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

// The table and chart commands of a view over a fresh document.
class TableViewTables : public ::testing::Test, public test::TableFixture {
 protected:
  // The formula nesting state is static in CTableCell and outlives a single fixture, so it is set
  // anew before each test. Otherwise the outcome could depend on which tests ran earlier in the
  // process.
  void SetUp() override {
    view.SetCurPage(page(), 0);
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  CTablePage* page() { return form->GetPage(0); }
  // The raw pointer is taken before release(), which leaves the smart pointer empty. EXPECT_TRUE
  // is used since gtest's ASSERT macros return without a value and cannot stand in a function that
  // returns a pointer. Width and height are those of one cell, and the new table ends up as the
  // only selected object.
  CTableFrame* Place(int rows, int columns, int width = 200, int height = 80) {
    auto grid = Grid(rows, columns, width, height);
    CTableFrame* table = grid.get();
    EXPECT_TRUE(page()->AddObject(&view, grid.release(), false));
    view.SelectObj(table, false);
    return table;
  }
  void Type(CTableCell* cell, const std::string& text) { cell->SetTextKeepAttrib(&view, test::CellForm(text)); }
  // Both corners are inclusive, so (0, 0, 2, 0) marks three cells of the first column. Positions
  // for which GetCell gives null are skipped. The top left cell becomes the current one. The
  // view's object selection is left alone, so the table must already be selected there, as Place
  // does.
  static void SelectBlock(CTableFrame* table, int r1, int c1, int r2, int c2) {
    table->ClearCellSelection();
    for (int r = r1; r <= r2; ++r) {
      for (int c = c1; c <= c2; ++c) {
        if (CTableCell* cell = table->GetCell(r, c)) table->AddSelCell(cell);
      }
    }
    table->SetCurCell(table->GetCell(r1, c1));
  }
  int PageObjects() { return static_cast<int>(page()->Objects().size()); }
};

// The new table takes the top left corner of the selected object, here (300, 400). Three rows of
// 80 and four columns of 200 give 240 by 800, hence the far corner (1100, 640). Making the first
// cell active must not add an undo step of its own, since a single undo has to remove the table.
TEST_F(TableViewTables, TableSizePickerInsertsAnEditedTableThatOneUndoRemoves) {
  auto* marker = new CBasicObj(CRect(300, 400, 350, 450), nullptr);
  ASSERT_TRUE(page()->AddObject(&view, marker, false));
  view.SelectObj(marker, false);
  const int before = PageObjects();
  CTableFrame* table = view.InsertTableFrame(3, 4, 80, 200);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect(), CRect(300, 400, 1100, 640));
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColCount(), 4);
  EXPECT_EQ(view.GetSelTable(), table);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
  EXPECT_TRUE(table->GetCell(0, 0)->IsActive());
  EXPECT_EQ(PageObjects(), before + 1);
  view.UndoManager().Undo();
  EXPECT_EQ(PageObjects(), before);
  // Zero rows yield no table at all.
  EXPECT_EQ(view.InsertTableFrame(0, 3, 80, 200), nullptr);
}

// Lengths are in tenths of a millimetre, so 20 by 8 mm is 200 by 80 units: four columns make 800
// and three rows 240. With nothing selected, the table starts at the page origin.
TEST_F(TableViewTables, TableSizePickerMakesTwentyByEightCellsUnlessProtected) {
  doc.SetProtectionType(1);
  EXPECT_EQ(view.OnTableSizePicked(3, 4), nullptr);
  doc.SetProtectionType(0);
  CTableFrame* table = view.OnTableSizePicked(3, 4);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect(), CRect(0, 0, 800, 240));
}

// A requested width of 10 is raised to 30 per column, so two columns come to 60.
TEST_F(TableViewTables, NarrowColumnsAreThirtyWide) {
  CTableFrame* table = view.InsertTableFrame(1, 2, 80, 10);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect().Width(), 60);
}

// A common height of 0 means that the selected rows differ. 80 against 83 is 0.3 mm apart, beyond
// the tolerance. A refused value returns false and shows one message; the responder collects them
// in order, which is why the column message is at index 1.
TEST_F(TableViewTables, RowHeightDialogValuesAndRefusals) {
  CTableFrame* table = Place(3, 2);
  SelectBlock(table, 0, 0, 2, 0);
  EXPECT_EQ(view.SelRowsCommonHeight(), 80);
  table->SetRowsHeight(&view, 1, 1, 83);
  table->RebuildGrid();
  EXPECT_EQ(view.SelRowsCommonHeight(), 0);  // differs by more than 0.2 mm
  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(view.SetSelRowsHeight(11));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("你设置的行高太小！"));
  EXPECT_FALSE(view.SetSelColsWidth(25001));
  EXPECT_EQ(responder.Messages()[1].text, QString::fromUtf8("你设置的列宽太小或太大！"));
  ASSERT_TRUE(view.SetSelRowsHeight(120));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(table->GetRowHeight(r), 120);
  // Three undos bring the three rows back to their state before the 120. Row 1 must return to 83,
  // not 80, because its earlier change is not part of what is undone.
  for (int step = 0; step < 3; ++step) view.UndoManager().Undo();
  EXPECT_EQ(table->GetRowHeight(0), 80);
  EXPECT_EQ(table->GetRowHeight(1), 83);
}

// The upper table survives although the lower one was selected first. It grows from 100 to the
// lower one's 150, takes over its row, and the lower table leaves the page, hence one object
// fewer.
TEST_F(TableViewTables, MergingTablesHorizontallyWidensTheNarrowerAndUndoParts) {
  CTableFrame* upper = Place(1, 1, 100, 80);
  auto grid = std::make_unique<CTableFrame>(nullptr, &view, 100, 300, 250, 380, 1, 1);
  CTableFrame* lower = grid.get();
  ASSERT_TRUE(page()->AddObject(&view, grid.release(), false));
  view.SelectObj(lower, false);
  view.SelectObj(upper, true);
  EXPECT_TRUE(view.IsTableCommandEnabled(CTableView::kCmdMergeTablesHor, nullptr));
  const int objects = PageObjects();
  ASSERT_TRUE(view.OnMergeTablesHor());
  EXPECT_EQ(upper->GetRect().Width(), 150);
  EXPECT_EQ(upper->GetRowCount(), 2);
  EXPECT_EQ(PageObjects(), objects - 1);
  view.UndoManager().Undo();
  EXPECT_EQ(PageObjects(), objects);
  EXPECT_EQ(upper->GetRowCount(), 1);
  EXPECT_EQ(lower->GetRowCount(), 1);
  // The undo must hand the cell back to the same lower table object, with its top counted from
  // that table again: 0, and not the position it had as second row of the merged one.
  EXPECT_EQ(lower->GetCell(0, 0)->GetParent(), lower);
  EXPECT_EQ(lower->GetCell(0, 0)->GetTop(), 0);
}

// Three cells of plain text hold no numbers to draw, so the call returns null after one message
// and the page keeps its object count.
TEST_F(TableViewTables, ChartOverOneColumnOfTextIsRefused) {
  CTableFrame* table = Place(3, 2);
  for (int r = 0; r < 3; ++r) Type(table->GetCell(r, 0), "name");
  SelectBlock(table, 0, 0, 2, 0);
  platform::ScriptedMessageResponder responder;
  const int objects = PageObjects();
  EXPECT_EQ(view.CreateTableChart(table, 1, false, {}, false, true), nullptr);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("请至少选择一行或一列数据!"));
  EXPECT_EQ(PageObjects(), objects);
}

TEST_F(TableViewTables, ChartByColumnsOverNumbersAsksForTheLabelColumn) {
  CTableFrame* table = Place(3, 3);
  const char* names[] = {"a", "b", "c"};
  for (int r = 0; r < 3; ++r) {
    Type(table->GetCell(r, 0), names[r]);
    Type(table->GetCell(r, 1), std::to_string(r + 1));
    Type(table->GetCell(r, 2), std::to_string(10 * (r + 1)));
  }
  // Only the two number columns are marked. The names in column 0 lie outside the block, which is
  // what triggers the question about the label column.
  SelectBlock(table, 0, 1, 2, 2);
  platform::ScriptedMessageResponder responder;
  // The answer has to be queued before the chart is created, since the question comes up inside
  // that call.
  responder.QueueAnswer(platform::IDYES);
  CTableChart* chart = view.CreateTableChart(table, 1, false, {}, false, true);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("没有标题列，是否默认第一列为标题列。"));
  view.SelectObj(chart, false);
  CAxis* axis = view.SelChartAxis();
  ASSERT_NE(axis, nullptr);
  // After the Yes, column 0 supplies the categories, each followed by a bar. The two marked
  // columns become the series, so series 1 at position 2 is the last cell of the third column: 10
  // * (2 + 1) = 30.
  EXPECT_EQ(axis->m_categoryLabels, "a|b|c|");
  ASSERT_EQ(axis->GetSeriesCount(), 2);
  EXPECT_DOUBLE_EQ(axis->GetValue(1, 2)->GetNumberValue(), 30.0);
  EXPECT_EQ(chart->GetRect(), CRect(100, 100, 1100, 650));
  EXPECT_EQ(axis->GetRect(), CRect(50, 150, 750, 500));
  // The chart follows its cells, and the kind commands change the axis.
  view.OnTableCommand(CTableView::kCmdChartKindFirst + 5);
  EXPECT_EQ(axis->m_chartType, 5);
  bool checked = false;
  // The kind is the command's distance from kCmdChartKindFirst. The second argument reports
  // whether the command shows the current kind; callers that don't need it pass null.
  EXPECT_TRUE(view.IsTableCommandEnabled(CTableView::kCmdChartKindFirst + 5, &checked));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(view.IsTableCommandEnabled(CTableView::kCmdChartKindLast, nullptr));
  view.UndoManager().Undo();
  view.UndoManager().Undo();
  // Both the change of kind and the creation are taken back by now. The chart pointer is only
  // compared with the page's entries and not dereferenced, as the object may no longer be in use.
  EXPECT_EQ(std::count(page()->Objects().begin(), page()->Objects().end(), chart), 0);
}

// The first row holds the labels x, y, z and the second the values 1, 2, 3, so the slice at index
// 2 is worth 3.
TEST_F(TableViewTables, PieByRowsTakesItsValuesBelowTheLabelRow) {
  CTableFrame* table = Place(2, 3);
  const char* labels[] = {"x", "y", "z"};
  for (int c = 0; c < 3; ++c) {
    Type(table->GetCell(0, c), labels[c]);
    Type(table->GetCell(1, c), std::to_string(c + 1));
  }
  SelectBlock(table, 0, 0, 1, 2);
  CTableChart* chart = view.CreatePieChart(table, true, {}, false, false);
  ASSERT_NE(chart, nullptr);
  const CPieChart* pie = nullptr;
  for (CBasicObj* part : chart->Children()) {
    if (auto* p = dynamic_cast<CPieChart*>(part)) pie = p;
  }
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->m_slices.size(), 3u);
  EXPECT_DOUBLE_EQ(pie->m_slices[2]->m_value, 3.0);
  // A slice remembers the cell it came from: column 0 of row 1 is written A2, with rows counted
  // from 1.
  EXPECT_EQ(pie->m_slices[0]->m_source, "SHEET1@TAB1@A2");  // the first table of the work form
  EXPECT_EQ(chart->GetRect(), CRect(100, 100, 950, 650));
}

// The border between two neighbours is kept as the right border of the left cell, so code 1 on the
// selected B1 changes A1. Any style other than 0 becomes 0, and 0 becomes 5. A start of 100
// therefore goes to 0 and then to 5, and does not come back as 100.
TEST_F(TableViewTables, BorderToggleReturnsAfterTwoRounds) {
  CTableFrame* table = Place(2, 3);
  CTableCell* left = table->GetCell(0, 0);
  SelectBlock(table, 0, 1, 0, 1);
  struct Case {
    int start;
    int first;
    int second;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{5, 0, 5}, Case{100, 0, 5}}) {
    left->SetLineStyle(nullptr, c.start, CTableCell::kRightBorder);
    view.OnSetSelCellLine(1);
    EXPECT_EQ(left->GetLineStyle(CTableCell::kRightBorder), c.first) << c.start;
    view.OnSetSelCellLine(1);
    EXPECT_EQ(left->GetLineStyle(CTableCell::kRightBorder), c.second) << c.start;
  }
  // Each change is one undo step.
  view.UndoManager().Undo();
  // The last case went 100, 0, 5, so undoing one step leaves 0.
  EXPECT_EQ(left->GetLineStyle(CTableCell::kRightBorder), 0);
}

// In a cell of 200 by 80, code 11 draws two lines from the top left corner: one to the middle of
// the bottom edge (100, 80) and one to the middle of the right edge (200, 40). Applied again, it
// finds them and removes both.
TEST_F(TableViewTables, DiagonalCodeRemovesTheLinesItWouldDraw) {
  CTableFrame* table = Place(1, 1, 200, 80);
  SelectBlock(table, 0, 0, 0, 0);
  CTableCell* cell = table->GetCurCell();
  view.OnSetSelCellLine(11);
  ASSERT_EQ(cell->GetChildCount(), 2);
  EXPECT_EQ(cell->Children()[0]->GetRect(), CRect(0, 0, 100, 80));
  view.OnSetSelCellLine(11);
  EXPECT_EQ(cell->GetChildCount(), 0);
  view.UndoManager().Undo();
  EXPECT_EQ(cell->GetChildCount(), 2);
  // With only one of its lines present, the code removes it and adds nothing.
  view.UndoManager().Undo();
  ASSERT_EQ(cell->GetChildCount(), 0);
  // Only the line to the right edge is put in by hand. The checks below make sure its rectangle is
  // exactly the one code 11 would draw before the command runs.
  cell->AddChild(new CLine(nullptr, CRect(0, 0, 200, 40), cell));
  ASSERT_EQ(cell->GetChildCount(), 1);
  ASSERT_EQ(cell->Children()[0]->GetRect(), CRect(0, 0, 200, 40));
  view.SelectObj(table, false);
  view.OnSetSelCellLine(11);
  EXPECT_EQ(cell->GetChildCount(), 0);
}

// Each command is asked twice, with one cell and with two cells of the first row marked. Inserting
// or deleting a row wants a single cell, merging wants several.
TEST_F(TableViewTables, EnableRulesFollowTheSelection) {
  CTableFrame* table = Place(2, 2);
  struct Case {
    int id;
    bool oneCell;
    bool twoCells;
  };
  const Case cases[] = {
      {CTableView::kCmdInsertRowBefore, true, false}, {CTableView::kCmdMergeCells, false, true},
      {CTableView::kCmdDeleteRow, true, false},       {CTableView::kCmdEqualRows, true, true},
      {CTableView::kCmdInsertTable, true, true},      {CTableView::kCmdSplitTableHor, false, false},
  };
  for (const Case& c : cases) {
    SelectBlock(table, 0, 0, 0, 0);
    EXPECT_EQ(view.IsTableCommandEnabled(c.id, nullptr), c.oneCell) << c.id;
    SelectBlock(table, 0, 0, 0, 1);
    EXPECT_EQ(view.IsTableCommandEnabled(c.id, nullptr), c.twoCells) << c.id;
  }
  // Splitting was refused for both blocks in row 0, where no row lies above the cut. From row 1 on
  // there is one, and the command is enabled.
  SelectBlock(table, 1, 0, 1, 0);
  EXPECT_TRUE(view.IsTableCommandEnabled(CTableView::kCmdSplitTableHor, nullptr));
  view.SelectObj(nullptr, false);
  EXPECT_FALSE(view.IsTableCommandEnabled(CTableView::kCmdEqualRows, nullptr));
}

// Type 1 stops the row insertion, so the count stays at 2, but lets the cell be locked.
TEST_F(TableViewTables, ProtectedDocumentsIgnoreMostCommands) {
  CTableFrame* table = Place(2, 2);
  SelectBlock(table, 0, 0, 0, 0);
  doc.SetProtectionType(1);
  view.OnTableCommand(CTableView::kCmdInsertRowAfter);
  EXPECT_EQ(table->GetRowCount(), 2);
  view.OnTableCommand(CTableView::kCmdDeleteNote);  // notes do not look at the protection
  view.OnTableCommand(CTableView::kCmdLockCells);   // locking is refused only in form filling
  EXPECT_NE(table->GetCell(0, 0)->GetLock(), 0);
  doc.SetProtectionType(2);
  // Locking is a toggle, so a lock that is still set shows the command was ignored under type 2.
  // Had it run, the lock would have been cleared, as happens below once the protection is 0.
  view.OnTableCommand(CTableView::kCmdLockCells);
  EXPECT_NE(table->GetCell(0, 0)->GetLock(), 0);
  doc.SetProtectionType(0);
  view.OnTableCommand(CTableView::kCmdLockCells);
  EXPECT_EQ(table->GetCell(0, 0)->GetLock(), 0);
  view.OnTableCommand(CTableView::kCmdInsertRowAfter);
  EXPECT_EQ(table->GetRowCount(), 3);
}

// The column holds 3, 2, 1. With the first two marked, their sum 3 + 2 = 5 replaces the 1 in the
// third row.
TEST_F(TableViewTables, DataProcessingSumsAndSorts) {
  CTableFrame* table = Place(3, 2);
  for (int r = 0; r < 3; ++r) Type(table->GetCell(r, 0), std::to_string(3 - r));
  SelectBlock(table, 0, 0, 1, 0);
  view.OnDataProcess(1);  // column sum below the selection
  EXPECT_EQ(table->GetCell(2, 0)->GetText(), "5");
  SelectBlock(table, 0, 0, 0, 0);
  // The formula is emptied so that the sort below moves a plain 5. A single marked cell makes the
  // sort cover the whole table, and 3, 2, 5 becomes 2, 3, 5.
  table->GetCell(2, 0)->SetFormula({});
  view.OnDataProcess(11);  // ascending over the whole table
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), "2");
  EXPECT_EQ(table->GetCell(2, 0)->GetText(), "5");
  platform::ScriptedMessageResponder responder;
  view.SelectObj(nullptr, false);
  view.OnDataProcess(0);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("请在表格里选中多行或多列!"));
}

// No cells are marked, only the table is selected, and the command goes through all of it. The
// locked middle cell keeps its text.
TEST_F(TableViewTables, ClearingFillableCellsSkipsLockedOnesAndIsOneUndoStep) {
  CTableFrame* table = Place(1, 3);
  for (int c = 0; c < 3; ++c) Type(table->GetCell(0, c), "v");
  table->GetCell(0, 1)->SetLock(1);
  view.OnTableCommand(CTableView::kCmdClearFillable);
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), "");
  EXPECT_EQ(table->GetCell(0, 1)->GetText(), "v");
  view.UndoManager().Undo();
  EXPECT_EQ(table->GetCell(0, 2)->GetText(), "v");
}

// Answers every dialog of the test with a function of its own, removed again at the end.
class ScopedDialogResponder {
 public:
  // SetDialogResponder returns the responder it replaces. Keeping it and putting it back in the
  // destructor lets scopes nest, and copying is forbidden because a second destructor would
  // restore it twice.
  explicit ScopedDialogResponder(DialogResponder responder) { m_previous = SetDialogResponder(std::move(responder)); }
  ~ScopedDialogResponder() { SetDialogResponder(m_previous); }
  ScopedDialogResponder(const ScopedDialogResponder&) = delete;
  ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

 private:
  DialogResponder m_previous;
};

// Key 1 is the first column, counted from 1, and 0 for ascending sorts downwards: 3, 1, 2 becomes
// 3, 2, 1. The second column travels with its row, so row1 ends up last. Any dialog other than the
// sort one is cancelled.
TEST_F(TableViewTables, SortDialogSortsByItsKeysAndEmptiesFormulas) {
  CTableFrame* table = Place(3, 2);
  const char* keys[] = {"3", "1", "2"};
  for (int r = 0; r < 3; ++r) {
    Type(table->GetCell(r, 0), keys[r]);
    Type(table->GetCell(r, 1), std::string("row") + keys[r]);
  }
  table->GetCell(0, 1)->SetFormula("=A1");
  ScopedDialogResponder responder([](CFormDialog& dialog) {
    auto* sort = dynamic_cast<CSortDlg*>(&dialog);
    if (sort == nullptr) return CFormDialog::kCancel;
    sort->m_key1 = 1;
    sort->m_key1Ascending = 0;
    sort->m_hasTitleRow = 0;
    sort->m_byRows = 1;
    return CFormDialog::kOk;
  });
  view.OnTableCommand(CTableView::kCmdSort);
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), "3");
  EXPECT_EQ(table->GetCell(1, 0)->GetText(), "2");
  EXPECT_EQ(table->GetCell(2, 1)->GetText(), "row1");
  for (CTableCell* cell : table->GetAllCells()) EXPECT_EQ(cell->GetFormula(), "");
}

// The responder appends to the text it finds in the dialog. The first run starts empty and stores
// "checked"; the second gives "checkedchecked", which proves that editing opens with the stored
// note. Inserting is enabled only while the cell has none.
TEST_F(TableViewTables, NoteDialogStoresTheNote) {
  CTableFrame* table = Place(1, 2);
  SelectBlock(table, 0, 1, 0, 1);
  ScopedDialogResponder responder([](CFormDialog& dialog) {
    auto* note = dynamic_cast<CCellNoteDlg*>(&dialog);
    if (note == nullptr) return CFormDialog::kCancel;
    note->m_note = note->m_note + "checked";
    return CFormDialog::kOk;
  });
  EXPECT_TRUE(view.IsTableCommandEnabled(CTableView::kCmdInsertNote, nullptr));
  view.OnTableCommand(CTableView::kCmdInsertNote);
  EXPECT_EQ(table->GetCell(0, 1)->GetPostil(), "checked");
  EXPECT_FALSE(view.IsTableCommandEnabled(CTableView::kCmdInsertNote, nullptr));
  view.OnTableCommand(CTableView::kCmdEditNote);
  EXPECT_EQ(table->GetCell(0, 1)->GetPostil(), "checkedchecked");
  view.OnTableCommand(CTableView::kCmdDeleteNote);
  EXPECT_EQ(table->GetCell(0, 1)->GetPostil(), "");
}

TEST_F(TableViewTables, RowHeightDialogTakesItsValue) {
  CTableFrame* table = Place(2, 1);
  SelectBlock(table, 0, 0, 0, 0);
  table->SetActive(&view, true);
  ScopedDialogResponder responder([](CFormDialog& dialog) {
    auto* height = dynamic_cast<CRowHeightDlg*>(&dialog);
    if (height == nullptr) return CFormDialog::kCancel;
    // The dialog must open with the selected row's present height. Only that row then takes the
    // 150, and the other keeps 80.
    EXPECT_EQ(height->m_height, 80);
    height->m_height = 150;
    return CFormDialog::kOk;
  });
  view.OnTableCommand(CTableView::kCmdRowHeight);
  EXPECT_EQ(table->GetRowHeight(0), 150);
  EXPECT_EQ(table->GetRowHeight(1), 80);
}

// Without a table the command shows a message and opens nothing. Otherwise the window names the
// current cell, column letter first and row counted from 1, so cell (1, 1) is B2.
TEST_F(TableViewTables, FormulaWindowOpensForTheCurrentCell) {
  platform::ScriptedMessageResponder responder;
  view.OnFormulaInput();
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("请选中表格的一个表元!"));
  CTableFrame* table = Place(2, 2);
  table->GetCell(1, 1)->SetFormula("=A1+B1");
  SelectBlock(table, 1, 1, 1, 1);
  view.OnTableCommand(CTableView::kCmdFormulaInput);
  ASSERT_NE(view.GetAuxWnd(), nullptr);
  // The label is held in code page 936 while the literal here is UTF-8, so it is converted before
  // the comparison.
  EXPECT_EQ(view.GetAuxWnd()->m_label, platform::Utf8ToCp936("表元 B2="));
  EXPECT_EQ(view.GetAuxWnd()->m_formula, "=A1+B1");
  view.DestroyAuxWnd();
  EXPECT_EQ(view.GetAuxWnd(), nullptr);
}

TEST_F(TableViewTables, AFormulaWindowTakesCellClicksOnlyUntilItIsClosed) {
  platform::ScriptedMessageResponder responder;
  CTableFrame* table = Place(2, 2);
  SelectBlock(table, 1, 1, 1, 1);
  view.OnTableCommand(CTableView::kCmdFormulaInput);
  ASSERT_NE(view.GetAuxWnd(), nullptr);
  // Open: a double click on A1 puts its reference into the formula, and no object is deleted.
  table->OnLButtonDblClk(&view, 0, 200, 140);
  EXPECT_EQ(view.GetAuxWnd()->m_formula, "A1");
  EXPECT_FALSE(table->GetCell(0, 0)->IsActive());
  const int objects = PageObjects();
  // With the table selected as an object, the clear command would be aimed at the table itself.
  // While the window is open it is refused with a message, and the object count stays the same.
  table->SetActive(&view, false);  // the table selected as an object
  view.OnCommand(CTableView::kCmdEditClear);
  EXPECT_EQ(PageObjects(), objects);
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("请退出公式输入状态，再删除!"));
  // Closed with OK: the formula is written, and the next double click edits the cell again.
  view.GetAuxWnd()->OnOK();
  table->SetCurCell(table->GetCell(1, 1));
  // The window held "A1" without an equals sign, and closing with OK stored it as "=A1".
  EXPECT_EQ(table->GetCell(1, 1)->GetFormula(), "=A1");
  table->OnLButtonDblClk(&view, 0, 200, 140);
  EXPECT_EQ(view.GetAuxWnd(), nullptr);  // the click was the table's, not the closed window's
  EXPECT_EQ(table->GetCell(1, 1)->GetFormula(), "=A1");
}

}  // namespace
}  // namespace pellon
