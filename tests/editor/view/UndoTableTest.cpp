/*
 * Runs table commands on a small document and checks that Undo and Redo bring back the table's
 * exact state on either side of the edit. A test usually places and selects a table, saves the
 * document to bytes, runs one command, saves again, and then steps the undo manager between the
 * two byte strings. The selection matters because the commands record against the object selected
 * in the view. Besides bytes, many tests compare cell pointers, since a record has to put back the
 * same cell objects and not equal copies. Records come either from the commands themselves or from
 * the Add...Undo functions, which the last tests also call directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/ui/TableDialogs.h"
#include "editor/tables/UndoTable.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

// Tables placed on the first page of a fresh document and selected in the view, as the table commands find
// them when they record.
class UndoTable : public ::testing::Test, public test::TableFixture {
 protected:
  // Both settings are made through static functions of CTableCell and so outlast a single test;
  // setting them here gives each test the same start, whatever formulas ran before.
  void SetUp() override {
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  // The raw pointer is taken before release() empties the smart pointer, and stays usable while
  // the page holds the table. EXPECT is used because gtest's ASSERT macros need a function that
  // returns void. Selecting the table here lets the commands record; with two calls, the later
  // table is the selected one. Cells start 200 wide and 80 high, which the numbers in the tests
  // build on.
  CTableFrame* Place(int rows, int columns) {
    auto grid = Grid(rows, columns);
    CTableFrame* table = grid.get();
    EXPECT_TRUE(page()->AddObject(&view, grid.release(), false));
    view.SelectObj(table, false);
    return table;
  }
  CTablePage* page() { return form->GetPage(0); }
  CUndoManager& undo() { return view.UndoManager(); }
  // Sets the text directly on the cell and leaves no undo record, so tests can fill cells first
  // and still expect a count of 1 after the command.
  void Type(CTableCell* cell, const std::string& text) { cell->SetTextKeepAttrib(&view, test::CellForm(text)); }
  // Undo then Redo of the newest record, twice over: the document's bytes match each side every time.
  void ExpectRoundTrips(const std::string& before, const std::string& after) {
    // Without this check a command that changed nothing would pass the loop. The second round
    // shows that a record still works after it has been undone and redone. The loop ends on a
    // Redo, so the document is left in its "after" state and a caller can go straight on with
    // another Undo.
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
      undo().Undo();
      EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
      undo().Redo();
      EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
    }
  }
  // Compares addresses: a new cell with the same text and rectangle does not count as found.
  static bool Has(const std::vector<CTableCell*>& cells, const CTableCell* cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
  }
};

TEST_F(UndoTable, LargerRowComesBackAndGoesAgainWithTheCurrentCell) {
  CTableFrame* table = Place(3, 2);
  // The current cell picks the row to be enlarged: row 1 goes from 80 to 80 + 13 = 93.
  CTableCell* current = table->GetCell(1, 1);
  table->SetCurCell(current);
  const int height = table->GetRowHeight(1);
  const std::string before = doc.SaveToBytes();
  table->IncRowHeight(&view);
  ASSERT_EQ(table->GetRowHeight(1), height + 13);
  ASSERT_EQ(undo().GetUndoCount(), 1);
  // Moves the current cell away from the edited row, so that finding it at (1, 1) after Undo
  // proves the record restored it.
  table->SetCurCell(table->GetCell(0, 0));
  undo().Undo();
  EXPECT_EQ(table->GetRowHeight(1), height);
  EXPECT_EQ(table->GetCurCell(), current);
  undo().Redo();
  EXPECT_EQ(table->GetRowHeight(1), height + 13);
  ExpectRoundTrips(before, doc.SaveToBytes());
}

TEST_F(UndoTable, NarrowerColumnAndWidenedCellColumnAreUndone) {
  CTableFrame* table = Place(2, 3);
  table->SetCurCell(table->GetCell(0, 1));
  const int width = table->GetColWidth(1);
  table->DecColWidth(&view);
  ASSERT_EQ(table->GetColWidth(1), width - 33);
  // The width given is an addition: 200 + 50 = 250. This makes a second record, so the first Undo
  // takes column 2 back to 200 and the next takes column 1 from 167 back to 200.
  table->WidenCellColumn(&view, table->GetCell(0, 2), false, 50);
  ASSERT_EQ(table->GetColWidth(2), 250);
  undo().Undo();
  EXPECT_EQ(table->GetColWidth(2), 200);
  undo().Undo();
  EXPECT_EQ(table->GetColWidth(1), width);
  EXPECT_FALSE(undo().CanUndo());
}

TEST_F(UndoTable, ARefusedNarrowingLeavesNoUndoStep) {
  CTableFrame* table = Place(2, 3);
  table->SetCurCell(table->GetCell(0, 1));
  // 45 wide: 33 narrower passes the command's own limit of 12 but leaves a cell below its minimum of 13.
  ASSERT_NE(table->SetColsWidth(&view, 1, 1, 45), 0);
  // Drops whatever the preparing resize recorded, so CanUndo below speaks for DecColWidth alone.
  undo().ClearUndoList();
  const std::string before = doc.SaveToBytes();
  table->DecColWidth(&view);
  EXPECT_EQ(table->GetColWidth(1), 45);
  EXPECT_FALSE(undo().CanUndo());
  EXPECT_EQ(doc.SaveToBytes(), before);
}

TEST_F(UndoTable, WidthsOfColumnsAndRowsPastTheTableChangeNothing) {
  CTableFrame* table = Place(2, 3);
  const std::string before = doc.SaveToBytes();
  const CRect rect = table->GetRect();
  // Valid columns are 0 to 2 and valid rows 0 to 1, so these ranges lie wholly to the right, to
  // the left and below. The return value is the change in size, and 0 means nothing was changed.
  EXPECT_EQ(table->SetColsWidth(&view, 3, 5, 400), 0);
  EXPECT_EQ(table->SetColsWidth(&view, -2, -1, 400), 0);
  EXPECT_EQ(table->SetRowsHeight(&view, 2, 4, 300), 0);
  EXPECT_EQ(table->GetRect(), rect);
  EXPECT_EQ(doc.SaveToBytes(), before);
  // The last column itself is still sized.
  const int last = table->GetColWidth(2);
  // Returns the growth and not the new width: from 200 to 300 gives 100. The table's rectangle has
  // to grow by the same amount before the grid is rebuilt.
  EXPECT_EQ(table->SetColsWidth(&view, 2, 2, last + 100), 100);
  EXPECT_EQ(table->GetRect().Width(), rect.Width() + 100);
  table->RebuildGrid();
  EXPECT_EQ(table->GetColWidth(2), last + 100);
}

TEST_F(UndoTable, ASortByTwoKeysWithFormulasIsUndoneAndRedoneInOneStep) {
  CTableFrame* table = Place(5, 3);
  const char* values[5][2] = {{"3", "b"}, {"1", "z"}, {"2", "a"}, {"1", "c"}, {"2", "y"}};
  for (int r = 0; r < 5; ++r) {
    Type(table->GetCell(r, 0), values[r][0]);
    Type(table->GetCell(r, 1), values[r][1]);
    // Formula rows count from 1 while GetCell counts from 0, so row 0 gets "=A1*2" and row 4 gets
    // "=A5*2".
    table->GetCell(r, 2)->SetFormula("=A" + std::to_string(r + 1) + "*2");
    table->GetCell(r, 2)->ComputeFormula(&view, false);
  }
  table->SetCurCell(table->GetCell(0, 0));
  undo().ClearUndoList();
  const std::string before = doc.SaveToBytes();
  test::ScriptedDialogs dialogs;
  // The answer must be queued before the command opens the dialog. The callback fills in the
  // fields as a user would, and Pending() at 0 afterwards proves that the dialog was really shown.
  dialogs.Queue<CSortDlg>(CFormDialog::kOk, [](CSortDlg& d) {
    d.m_byRows = 1;
    d.m_hasTitleRow = 0;
    d.m_key1 = 1;  // column A, then column B
    d.m_key2 = 2;
    d.m_numeric = 0;
  });
  view.OnSortDialog();
  ASSERT_EQ(dialogs.Pending(), 0u);
  const char* sorted[5] = {"1", "1", "2", "2", "3"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table->GetCell(r, 0)->GetText(), sorted[r]) << r;
  // Two rows have "1" in column A, with "z" and "c" beside it. The second key decides between
  // them, so "c" comes first although "z" stood higher before the sort.
  EXPECT_EQ(table->GetCell(0, 1)->GetText(), "c");
  EXPECT_EQ(undo().GetUndoCount(), 1);
  const std::string after = doc.SaveToBytes();
  ExpectRoundTrips(before, after);
  // The round trips ended on a Redo, so this Undo returns to the unsorted table, where the last
  // row's formula refers to its own row again. With nothing left to undo, the sort is known to
  // have taken a single step.
  undo().Undo();
  EXPECT_EQ(table->GetCell(4, 2)->m_record.Formula, "=A5*2");
  EXPECT_FALSE(undo().CanUndo());
}

TEST_F(UndoTable, NothingIsRecordedWhenTheSelectedObjectIsNoTable) {
  CTableFrame* table = Place(2, 2);
  // Takes back the selection made by Place. The table keeps its current cell, so the command still
  // has a row to enlarge: 80 + 13 = 93.
  view.SelectObj(nullptr, false);
  table->SetCurCell(table->GetCell(0, 0));
  table->IncRowHeight(&view);
  EXPECT_EQ(table->GetRowHeight(0), 93);  // the command itself still runs
  EXPECT_FALSE(undo().CanUndo());
}

TEST_F(UndoTable, MergedCellsComeBackWithTheirTextAndRedoUsesTheSameCells) {
  CTableFrame* table = Place(3, 3);
  std::vector<CTableCell*> block;
  for (int r = 0; r < 2; ++r) {
    // Filled row by row: indexes 0 to 3 are (0, 0), (0, 1), (1, 0) and (1, 1), and receive the
    // texts "a" to "d".
    for (int c = 0; c < 2; ++c) block.push_back(table->GetCell(r, c));
  }
  for (size_t i = 0; i < block.size(); ++i) Type(block[i], std::string(1, static_cast<char>('a' + i)));
  for (CTableCell* cell : block) table->AddSelCell(cell);
  const std::string before = doc.SaveToBytes();
  ASSERT_TRUE(table->MergeSelCells(&view));
  // Four cells become one: 9 - 4 + 1 = 6. The top left cell survives and covers the block, 2 * 200
  // wide and 2 * 80 high.
  ASSERT_EQ(table->GetAllCells().size(), 6u);
  const std::string after = doc.SaveToBytes();

  undo().Undo();
  EXPECT_EQ(table->GetAllCells().size(), 9u);
  EXPECT_EQ(block[0]->GetRect(), CRect(0, 0, 200, 80));
  // These pointers were taken before the merge, so the cells that left the table must have been
  // kept alive for Undo to put back, together with their text and selection.
  for (size_t i = 0; i < block.size(); ++i) {
    EXPECT_EQ(block[i]->GetText(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_TRUE(table->IsCellSelected(block[i])) << i;
    EXPECT_TRUE(Has(table->GetAllCells(), block[i]));
  }
  EXPECT_EQ(doc.SaveToBytes(), before);
  undo().Redo();
  EXPECT_EQ(table->GetAllCells().size(), 6u);
  EXPECT_EQ(block[0]->GetRect(), CRect(0, 0, 400, 160));
  EXPECT_EQ(doc.SaveToBytes(), after);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoTable, SplitCellUndoneThenANewEditDropsTheRedoWithItsCells) {
  CTableFrame* table = Place(2, 2);
  CTableCell* cell = table->GetCell(0, 0);
  table->SetCurCell(cell);
  const std::string before = doc.SaveToBytes();
  table->SplitCurCell(&view, 2, 2);
  // One cell is replaced by a 2 by 2 block: 4 - 1 + 4 = 7.
  ASSERT_EQ(table->GetAllCells().size(), 7u);
  const std::string after = doc.SaveToBytes();
  ExpectRoundTrips(before, after);
  undo().Undo();
  EXPECT_EQ(table->GetAllCells().size(), 4u);
  EXPECT_EQ(cell->GetRect(), CRect(0, 0, 200, 80));
  ASSERT_TRUE(undo().CanRedo());
  table->SetCurCell(table->GetCell(1, 1));
  table->IncRowHeight(&view);  // a new edit: the redo list (and the split-off cells only it held) goes
  EXPECT_FALSE(undo().CanRedo());
  EXPECT_EQ(table->GetAllCells().size(), 4u);
}

TEST_F(UndoTable, InsertedRowGoesAndTheSameCellsComeBack) {
  CTableFrame* table = Place(2, 2);
  table->SetCurCell(table->GetCell(0, 0));
  const std::string before = doc.SaveToBytes();
  table->InsertRowAfter(&view);
  ASSERT_EQ(table->GetRowCount(), 3);
  // The new row follows row 0 and so has index 1. Its cells are noted while they are in the table;
  // after Undo and Redo the same addresses must stand there, which rules out cells made afresh.
  const std::vector<CTableCell*> inserted = {table->GetCell(1, 0), table->GetCell(1, 1)};
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetRect().Height(), 160);
  EXPECT_EQ(doc.SaveToBytes(), before);
  undo().Redo();
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCell(1, 0), inserted[0]);
  EXPECT_EQ(table->GetCell(1, 1), inserted[1]);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoTable, DeletedColumnComesBackWithItsCellsAndRectangles) {
  CTableFrame* table = Place(2, 3);
  // Kept across the deletion but read again only after Undo has put the cell back into column 1,
  // where it spans x from 200 to 400.
  CTableCell* gone = table->GetCell(0, 1);
  Type(gone, "x");
  table->SetCurCell(gone);
  const std::string before = doc.SaveToBytes();
  table->DeleteCurCol(&view);
  ASSERT_EQ(table->GetColCount(), 2);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(table->GetColCount(), 3);
  EXPECT_EQ(table->GetCell(0, 1), gone);
  EXPECT_EQ(gone->GetRect(), CRect(200, 0, 400, 80));
  EXPECT_EQ(gone->GetText(), "x");
  EXPECT_EQ(doc.SaveToBytes(), before);
  undo().Redo();
  EXPECT_EQ(doc.SaveToBytes(), after);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoTable, SplitTableJoinsAgainAndSplitsWithTheSameCells) {
  CTableFrame* table = Place(3, 2);
  Type(table->GetCell(2, 1), "z");
  table->SetCurCell(table->GetCell(1, 0));
  const std::string before = doc.SaveToBytes();
  const size_t objects = page()->Objects().size();
  // The split falls above the current cell's row: with row 1 current, the old table keeps row 0
  // and the new one gets rows 1 and 2.
  CTableFrame* lower = table->SplitTable(&view, true);
  ASSERT_NE(lower, nullptr);
  ASSERT_EQ(page()->Objects().size(), objects + 1);
  // A copy of the list, so that it can be compared after Undo has joined the tables. Until the
  // Redo, lower is off the page and is not touched here.
  const std::vector<CTableCell*> lowerCells = lower->GetAllCells();
  const std::string after = doc.SaveToBytes();

  undo().Undo();
  EXPECT_EQ(page()->Objects().size(), objects);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetAllCells().size(), 6u);
  EXPECT_EQ(table->GetCell(2, 1)->GetText(), "z");
  EXPECT_EQ(doc.SaveToBytes(), before);
  undo().Redo();
  EXPECT_EQ(page()->Objects().size(), objects + 1);
  EXPECT_EQ(lower->GetAllCells(), lowerCells);
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(doc.SaveToBytes(), after);
  ExpectRoundTrips(before, after);
  undo().Undo();
  undo().ClearRedoList();  // the redo record owns the parted table and frees it
  EXPECT_EQ(page()->Objects().size(), objects);
}

TEST_F(UndoTable, MergedTablesPartAgainShiftedBackAndJoinWithTheSameCells) {
  CTableFrame* upper = Place(2, 2);
  CTableFrame* lower = Place(1, 2);
  Type(lower->GetCell(0, 0), "L");
  const std::string before = doc.SaveToBytes();
  // The joining as the merge command does it: lower's cells move into upper below its last row.
  const int offset = upper->GetRect().Height();
  // The copy holds the cells steady while they change tables, and later gives the order expected
  // in lower after Undo.
  const std::vector<CTableCell*> cells = lower->GetAllCells();
  for (CTableCell* cell : cells) {
    upper->AddCell(cell);
    const CRect r = cell->GetRect();
    // A cell's rectangle is relative to its table, so each one moves down by the height of upper:
    // 2 * 80 = 160, which turns a top of 0 into 160.
    cell->SetRectRaw(r.left, r.top + offset, r.right, r.bottom + offset);
  }
  // Passing false takes lower off the page without destroying it. The record below needs it, and
  // Undo puts it back with its cells.
  page()->RemoveObject(&view, lower, false);
  upper->RebuildGrid();
  view.SelectObj(upper, false);
  ASSERT_TRUE(AddMergeTablesUndo(undo(), 2, 1, 1, offset, upper, lower));
  const std::string after = doc.SaveToBytes();
  ASSERT_EQ(upper->GetRowCount(), 3);

  undo().Undo();
  EXPECT_EQ(upper->GetRowCount(), 2);
  EXPECT_EQ(lower->GetAllCells(), cells);
  EXPECT_EQ(cells[0]->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(cells[0]->GetParent(), lower);
  EXPECT_EQ(doc.SaveToBytes(), before);
  undo().Redo();
  EXPECT_EQ(upper->GetRowCount(), 3);
  EXPECT_EQ(upper->GetCell(2, 0), cells[0]);
  EXPECT_EQ(doc.SaveToBytes(), after);
}

TEST_F(UndoTable, ClearedCellsComeBackAndTheFormulaFollows) {
  CTableFrame* table = Place(2, 3);
  for (int c = 0; c < 3; ++c) Type(table->GetCell(0, c), std::to_string(c + 1));
  // The formula cell stays outside the selection that is cleared, yet its text must change with
  // its operands and be 6 again (1 + 2 + 3) after Undo.
  CTableCell* sum = table->GetCell(1, 0);
  sum->SetFormula("=A1+B1+C1");
  sum->ComputeFormula(&view, true);
  ASSERT_EQ(sum->GetText(), "6");
  for (int c = 0; c < 3; ++c) table->AddSelCell(table->GetCell(0, c));
  table->SetCurCell(table->GetCell(0, 0));
  table->ClearSelCellContents(&view);
  ASSERT_EQ(table->GetCell(0, 1)->GetText(), "");
  ASSERT_NE(sum->GetText(), "6");
  undo().Undo();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(table->GetCell(0, c)->GetText(), std::to_string(c + 1));
  EXPECT_EQ(sum->GetText(), "6");
  EXPECT_TRUE(table->IsCellSelected(table->GetCell(0, 2)));
  undo().Redo();
  EXPECT_EQ(table->GetCell(0, 2)->GetText(), "");
}

TEST_F(UndoTable, CellCommandsRecordTheirCells) {
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; they get the table
    // and the view as arguments.
    void (*run)(CTableFrame*, CTableView*);
  };
  const Case cases[] = {
      {"percent format", [](CTableFrame* t, CTableView* v) { t->SetSelPercentFormat(v); }},
      {"bold", [](CTableFrame* t, CTableView* v) { t->SetWeight(v, 700); }},
      // The border setters leave the record to their caller, which records the cells once.
      {"all borders",
       [](CTableFrame* t, CTableView* v) {
         // Recorded before the setter runs, since the record must hold the cells with their old
         // borders.
         CTableFrame::RecordCells(v, t->GetAllCells());
         t->SetSelAllBorders(v, 2, 0x0000FF);
       }},
      {"bottom border",
       [](CTableFrame* t, CTableView* v) {
         CTableFrame::RecordCells(v, t->GetAllCells());
         t->SetSelBottomBorder(v, 1, 0x00FF00);
       }},
      {"pasted block", [](CTableFrame* t, CTableView* v) { t->PasteBlockText(v, "p\tq\t\rr\ts\t\r"); }},
  };
  for (const Case& c : cases) {
    // The same checks run for each case, so the name is needed to tell from a failure message
    // which command was at fault.
    SCOPED_TRACE(c.name);
    CTableFrame* table = Place(2, 2);
    Type(table->GetCell(0, 0), "0.5");
    table->SetCurCell(table->GetCell(0, 0));
    table->AddSelCell(table->GetCell(0, 0));
    table->AddSelCell(table->GetCell(0, 1));
    const std::string before = doc.SaveToBytes();
    c.run(table, &view);
    const std::string after = doc.SaveToBytes();
    ASSERT_EQ(undo().GetUndoCount(), 1);
    ExpectRoundTrips(before, after);
    // The records refer to cells of this table, so they go before the table is destroyed. Clearing
    // them also lets the next case count from zero.
    undo().ClearUndoList();
    undo().ClearRedoList();
    page()->RemoveObject(&view, table, true);
    view.SelectObj(nullptr, false);
  }
}

TEST_F(UndoTable, AppearanceStyleIsUndoneWholly) {
  CTableFrame* table = Place(3, 3);
  // One cell's right border serves as the reference for the whole grid, because the cells of a
  // fresh grid are alike in this.
  const int lineStyle = table->GetCell(1, 1)->GetLineStyle(CTableCell::kRightBorder);
  const std::string before = doc.SaveToBytes();
  table->SetOutLookStyle(&view, 7);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(table->m_leftVisible, 1);
  for (CTableCell* cell : table->GetAllCells()) {
    EXPECT_TRUE(cell->IsNoFill());
    EXPECT_EQ(cell->GetLineStyle(CTableCell::kRightBorder), lineStyle);
  }
  table->m_styleIndex = -1;  // the style number itself is not part of the appearance record
  EXPECT_EQ(doc.SaveToBytes(), before);
  // Redo does not bring the style number back either, so it is set by hand before the bytes are
  // compared with the styled document.
  table->m_styleIndex = 7;
  undo().Redo();
  EXPECT_EQ(doc.SaveToBytes(), after);
}

TEST_F(UndoTable, SortedRowsGoBackToTheirPlaces) {
  CTableFrame* table = Place(3, 1);
  Type(table->GetCell(0, 0), "3");
  Type(table->GetCell(1, 0), "1");
  Type(table->GetCell(2, 0), "2");
  const std::string before = doc.SaveToBytes();
  table->SortRows(&view, 0, 2, 0, true, true, false);
  ASSERT_EQ(table->GetCell(0, 0)->GetText(), "1");
  // The second argument is saved before the helper's first Undo, while the rows are still sorted.
  ExpectRoundTrips(before, doc.SaveToBytes());
  undo().Undo();
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), "3");
}

TEST_F(UndoTable, DraggedTextBetweenCellsReturnsAndTheCaretGoesToTheSourceCell) {
  CTableFrame* table = Place(1, 2);
  CTableCell* a = table->GetCell(0, 0);
  CTableCell* b = table->GetCell(0, 1);
  Type(a, "move me");
  // Called before the texts change, so the record holds both cells as they were. The two
  // assignments below then play the part of the drag.
  ASSERT_TRUE(AddTableUndo(undo(), 2, a, b));
  Type(a, "");
  Type(b, "move me");
  undo().Undo();
  EXPECT_EQ(a->GetText(), "move me");
  EXPECT_EQ(b->GetText(), "");
  // The caret follows the text: Undo makes the source cell current, Redo the target cell.
  EXPECT_EQ(table->GetCurCell(), a);
  EXPECT_TRUE(a->IsActive());
  undo().Redo();
  EXPECT_EQ(a->GetText(), "");
  EXPECT_EQ(b->GetText(), "move me");
  EXPECT_EQ(table->GetCurCell(), b);
  // The target must be a cell; handing over the table itself is refused.
  EXPECT_FALSE(AddTableUndo(undo(), 2, a, table));
}

TEST_F(UndoTable, CapturesRefuseWhatTheyCannotRecord) {
  CTableFrame* table = Place(2, 2);
  std::vector<CTableCell*> none;
  std::vector<CRect> a, b;
  // An empty cell list or a null table gives nothing to restore, so these calls return false.
  EXPECT_FALSE(AddMergeCellsUndo(undo(), 2, 1, table->GetCell(0, 0), CRect(), CRect(), none));
  EXPECT_FALSE(AddCellsUndo(undo(), 2, none));
  EXPECT_FALSE(AddTableCellsUndo(undo(), 2, nullptr));
  // From here on no table is selected, so the record for a row height has no table to belong to.
  view.SelectObj(nullptr, false);
  EXPECT_FALSE(AddRowHeightUndo(undo(), 2, 0, 5));
  EXPECT_FALSE(AddTableRowsUndo(undo(), 2, 1, table->GetAllCells(), a, b));
  // A refusal must also leave the undo list untouched; an empty record would give the user an Undo
  // that does nothing.
  EXPECT_FALSE(undo().CanUndo());
}

TEST_F(UndoTable, MovedLineSegmentGoesBack) {
  CTableFrame* table = Place(2, 2);
  const std::string before = doc.SaveToBytes();
  // The segment move leaves the record to its caller (the line drag), which records it once the grid is rebuilt.
  std::vector<CTableCell*> cells;
  // Cells and rectangles are collected before the move, because afterwards the old positions can
  // no longer be read from the table.
  table->CollectCells(cells);
  std::vector<CRect> rectsBefore;
  table->CollectCellRects(rectsBefore);
  // Moves the line at x = 200 by 40, but only from y = 0 to 79, the height of row 0. The right
  // edge of cell (0, 0) thus goes from 200 to 240.
  ASSERT_TRUE(table->MoveVLineSegment(&view, 200, 0, 79, 40));
  table->RebuildGrid();
  std::vector<CRect> rectsAfter;
  table->CollectCellRects(rectsAfter);
  ASSERT_TRUE(AddTableRowsUndo(undo(), 2, 1, cells, rectsBefore, rectsAfter));
  ASSERT_EQ(table->GetCell(0, 0)->GetRight(), 240);
  const std::string after = doc.SaveToBytes();
  ExpectRoundTrips(before, after);
  undo().Undo();
  EXPECT_EQ(table->GetCell(0, 0)->GetRight(), 200);
}

TEST_F(UndoTable, ATableInsideACellKeepsItsOwnRecords) {
  CTableFrame* outer = Place(1, 1);
  // Makes room for the inner table, which reaches down to y = 170 while a fresh row is only 80
  // high.
  outer->SetRowsHeight(&view, 0, 0, 400);
  outer->RebuildGrid();
  auto* inner = new CTableFrame(nullptr, &view, 10, 10, 210, 170, 2, 1);
  ASSERT_TRUE(outer->GetCell(0, 0)->AddChild(inner));
  // Selecting the inner table directs the record to it and not to the table around it.
  view.SelectObj(inner, false);
  inner->SetCurCell(inner->GetCell(1, 0));
  inner->IncRowHeight(&view);
  ASSERT_EQ(inner->GetRowHeight(1), 93);
  // Steps the newest record back and forth, so anything recorded while the outer table was
  // prepared is not reached. The inner row changes between 80 and 93, and the outer row must stay
  // at 400.
  for (int round = 0; round < 2; ++round) {
    undo().Undo();
    EXPECT_EQ(inner->GetRowHeight(1), 80);
    undo().Redo();
    EXPECT_EQ(inner->GetRowHeight(1), 93);
  }
  EXPECT_EQ(outer->GetRowHeight(0), 400);
}

}  // namespace
}  // namespace pellon
