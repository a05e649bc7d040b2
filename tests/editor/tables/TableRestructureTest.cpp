/*
 * Checks the commands that change a table's structure: deleting and merging, splitting cells,
 * evening rows, moving pieces of grid lines and cutting one table in two. Each test builds a
 * regular grid, picks cells through the current cell or the selection, runs a command and compares
 * rectangles, which for cells are relative to the table's corner. The lower-level calls change
 * only cell rectangles, so `RebuildGrid` has to run before rows, columns or cells are looked up by
 * index. Refused commands are checked too: they must leave the cells as they were.
 */
#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableRestructure : public ::testing::Test, public TableFixture {};

TEST_F(TableRestructure, DeletingTheMiddleColumnMovesTheRightColumnLeft) {
  auto table = Grid(3, 3, 200, 80);
  // Starts at x 400 and must end at x 200, as the same cell object and not a copy. It also becomes
  // the current cell in place of the deleted one.
  CTableCell* right = table->GetCell(1, 2);
  table->SetCurCell(table->GetCell(1, 1));
  table->DeleteCurCol(&view);
  EXPECT_EQ(table->GetColCount(), 2);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetRect().Width(), 400);
  EXPECT_EQ(right->GetRect(), CRect(200, 80, 400, 160));
  EXPECT_EQ(table->GetCurCell(), right);
  EXPECT_EQ(table->GetAllCells().size(), 6u);
}

TEST_F(TableRestructure, DeletingAColumnThatAMergedCellSpansKeepsTheCellNarrower) {
  auto table = Grid(2, 3);
  // Merge row 0, columns 0-1.
  table->AddSelCell(table->GetCell(0, 0));
  table->AddSelCell(table->GetCell(0, 1));
  ASSERT_TRUE(table->MergeSelCells(&view));
  CTableCell* merged = table->GetCell(0, 0);
  ASSERT_EQ(merged->GetRect(), CRect(0, 0, 400, 80));
  std::vector<CTableCell*> removed;
  // The result is the change in the table's width. Cells that lie wholly in the column are taken
  // out and put in `removed`; the merged cell crosses it and only loses 200 of its 400.
  EXPECT_EQ(table->DeleteColAt(&view, 1, removed), -200);
  table->RebuildGrid();
  EXPECT_EQ(merged->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(removed.size(), 1u);
  // The removed cells belong to the caller once they are out of the table. `DeleteCurCol` above
  // needs no such step.
  for (CTableCell* cell : removed) delete cell;
  EXPECT_EQ(table->GetColCount(), 2);
}

// Here the merged cell loses its own first column. It must not be removed with that column: it
// stays at (0, 0), now covering only what was column 1.
TEST_F(TableRestructure, DeletingTheColumnWhereAMergedCellStartsKeepsItFromTheNextColumn) {
  auto table = Grid(2, 3);
  table->AddSelCell(table->GetCell(0, 0));
  table->AddSelCell(table->GetCell(0, 1));
  ASSERT_TRUE(table->MergeSelCells(&view));
  CTableCell* merged = table->GetCell(0, 0);
  std::vector<CTableCell*> removed;
  EXPECT_EQ(table->DeleteColAt(&view, 0, removed), -200);
  table->RebuildGrid();
  EXPECT_EQ(merged->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(table->GetCell(0, 0), merged);
  for (CTableCell* cell : removed) delete cell;
}

TEST_F(TableRestructure, DeletingTheLastRowShortensTheTable) {
  auto table = Grid(3, 2, 200, 80);
  table->SetCurCell(table->GetCell(2, 1));
  table->DeleteCurRow(&view);
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetRect().Height(), 160);
  // The current cell was in the deleted last row, so the cell above it in the same column takes
  // over.
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 1));
  auto single = Grid(1, 2);
  std::vector<CTableCell*> removed;
  // The only row of a table cannot be deleted: the height change is 0 and no cell is handed over.
  EXPECT_EQ(single->DeleteRowAt(&view, 0, removed), 0);
  EXPECT_TRUE(removed.empty());
}

TEST_F(TableRestructure, MergingABlockKeepsTheTopLeftCell) {
  auto table = Grid(3, 3);
  CTableCell* topLeft = table->GetCell(0, 0);
  topLeft->SetFormula("=1");
  table->SetActive(&view, true);  // cells are selected in a table being edited
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) table->AddSelCell(table->GetCell(r, c));
  }
  ASSERT_TRUE(table->MergeSelCells(&view));
  // Four of the nine cells become one: 9 - 4 + 1 = 6.
  EXPECT_EQ(table->GetAllCells().size(), 6u);
  EXPECT_EQ(table->GetCell(0, 0), topLeft);
  EXPECT_EQ(topLeft->GetRect(), CRect(0, 0, 400, 160));
  EXPECT_EQ(topLeft->GetFormula(), "=1");
  // A position covered by a merged cell, other than its top left, has no cell of its own, so
  // callers of `GetCell` must expect null.
  EXPECT_EQ(table->GetCell(1, 1), nullptr);
  EXPECT_EQ(table->GetCurCell(), topLeft);
}

TEST_F(TableRestructure, MergingThroughAMergedCellChangesNothing) {
  auto table = Grid(3, 2);
  MergeDown(*table, 0, 1, 2);  // column 1, rows 0-1
  table->AddSelCell(table->GetCell(1, 0));
  table->AddSelCell(table->GetCell(2, 0));
  table->AddSelCell(table->GetCell(2, 1));
  // The union (rows 1-2, columns 0-1) cuts the merged cell at its top edge.
  EXPECT_FALSE(table->MergeSelCells(&view));
  EXPECT_EQ(table->GetAllCells().size(), 5u);
  // A refused merge also keeps the selection; the five cells are the six of the grid less the one
  // `MergeDown` took.
  EXPECT_EQ(table->SelectedCells().size(), 3u);
}

TEST_F(TableRestructure, SplittingIntoRowsGivesTheRestToTheLastPart) {
  auto table = Grid(1, 1, 200, 100);
  CTableCell* cell = table->GetCell(0, 0);
  table->SetCurCell(cell);
  // Nine parts of a height of 100 would be about 11 each; the split is refused and the single cell
  // stays.
  table->SplitCurCell(&view, 9, 1);
  EXPECT_EQ(table->GetAllCells().size(), 1u);
  // 100 / 3 gives 33 for the first two rows, and the last takes 100 - 66 = 34, so the heights
  // still add up to the old one.
  table->SplitCurCell(&view, 3, 1);
  ASSERT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetRowHeight(0), 33);
  EXPECT_EQ(table->GetRowHeight(1), 33);
  EXPECT_EQ(table->GetRowHeight(2), 34);
  EXPECT_EQ(table->GetCell(0, 0), cell);
}

TEST_F(TableRestructure, SplittingAlongTheLeftNeighboursLines) {
  auto table = Grid(3, 2, 200, 80);
  MergeDown(*table, 0, 1, 3);
  CTableCell* tall = table->GetCell(0, 1);
  table->SetCurCell(tall);
  // A row count of 0 takes the row lines from the neighbour instead of dividing evenly. The tall
  // cell becomes 3 rows by 2 columns, six cells, which with the three on the left make nine. The
  // original cell stays as the top left part.
  table->SplitCurCell(&view, 0, 2);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColCount(), 3);
  EXPECT_EQ(tall->GetRect(), CRect(200, 0, 300, 80));
  EXPECT_EQ(table->GetAllCells().size(), 9u);
}

TEST_F(TableRestructure, EvenRowsAndColumns) {
  auto table = Grid(2, 2);
  table->SetRowsHeight(&view, 0, 0, 120);
  table->RebuildGrid();
  // The total height is kept: 120 + 80 = 200 gives 100 for each row.
  table->EqualizeRowHeights(&view);
  EXPECT_EQ(table->GetRowHeight(0), 100);
  EXPECT_EQ(table->GetRowHeight(1), 100);

  auto irregular = Grid(2, 2);
  MergeDown(*irregular, 0, 0, 2);
  // Must exist before the command runs, since it receives the message box that the refusal shows.
  platform::ScriptedMessageResponder responder;
  irregular->EqualizeRowHeights(&view);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("各行等高对不规则表格无效!"));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class TableLineSegments : public ::testing::Test, public test::TableFixture {};

TEST_F(TableLineSegments, MovingAVerticalSegmentResizesBothSides) {
  auto table = Grid(2, 3);
  EXPECT_TRUE(table->MoveVLineSegment(&view, 200, 0, 79, 50));
  table->RebuildGrid();
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 250, 80));
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 80, 200, 160));
  EXPECT_EQ(table->GetColCount(), 4);
}

TEST_F(TableLineSegments, SnapsOntoANearbyColumnLineAndRefusesTooNarrow) {
  auto table = Grid(2, 3);
  ASSERT_TRUE(table->MoveVLineSegment(&view, 200, 0, 79, 50));
  table->RebuildGrid();
  // Row 1's line at 200 moved by 46 lands within 6 of row 0's line at 250.
  ASSERT_TRUE(table->MoveVLineSegment(&view, 200, 80, 159, 46));
  table->RebuildGrid();
  EXPECT_EQ(table->GetCell(1, 0)->GetRight(), 250);
  EXPECT_EQ(table->GetColCount(), 3);
  // Moving the line from 250 to 10 would leave the left cells only 10 wide.
  EXPECT_FALSE(table->MoveVLineSegment(&view, 250, 0, 159, -240));
  // There is no grid line at x 123, so nothing can be moved.
  EXPECT_FALSE(table->MoveVLineSegment(&view, 123, 0, 159, 10));
}

TEST_F(TableLineSegments, MovingAHorizontalSegment) {
  auto table = Grid(3, 2);
  EXPECT_TRUE(table->MoveHLineSegment(&view, 0, 80, 199, 20));
  table->RebuildGrid();
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 100));
  EXPECT_EQ(table->GetCell(1, 1)->GetRect(), CRect(200, 80, 400, 160));
  // Column 0 has its edge at 100 by now, and the edge still at 80 in column 1 would leave a cell
  // only 10 high.
  EXPECT_FALSE(table->MoveHLineSegment(&view, 0, 80, 399, -70));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class TableSplitting : public ::testing::Test, public test::TableFixture {};

TEST_F(TableSplitting, SplittingAtARowMakesASecondTableBelow) {
  auto grid = Grid(3, 2);
  CTableFrame* table = grid.get();
  // The page takes the table over, so from here on it is used through the plain pointer.
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  MergeDown(*table, 0, 1, 2);  // column 1 spans rows 0-1
  CTableCell* moved = table->GetCell(1, 0);
  table->SetCurCell(moved);
  view.SetCurPage(form->GetPage(0), 1);
  // Cuts above the row of the current cell: row 0 stays, rows 1 and 2 go to the new table.
  CTableFrame* lower = table->SplitTable(&view, true);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(table->GetRect(), CRect(100, 100, 500, 180));
  EXPECT_EQ(table->GetCell(0, 1)->GetRect(), CRect(200, 0, 400, 80));  // the spanning cell is cut
  EXPECT_EQ(lower->GetRowCount(), 2);
  EXPECT_EQ(lower->GetAllCells().size(), 4u);  // two moved rows, one new part of the spanning cell
  // The old table's top, its remaining height of one row, and a gap of 24.
  EXPECT_EQ(lower->GetRect().top, 100 + 80 + 24);
  // The same cell object moves over. Its rectangle counts from the new table's corner, so its top
  // goes from 80 to 0.
  EXPECT_EQ(moved->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(moved->GetParent(), lower);
  EXPECT_EQ(lower->GetCell(0, 1)->GetRect(), CRect(200, 0, 400, 80));
  EXPECT_EQ(table->SplitTable(&view, true), nullptr);  // no current cell any more
}

}  // namespace
}  // namespace pellon
