/*
 * Applies numbered appearance styles to small grids through SetOutLookStyle and checks what each
 * leaves behind: outer border flags, cell line styles, fills, diagonal lines in the corner cell
 * and the stored style number. Most tests look at the table directly; the undo test puts it on a
 * page and compares the bytes of the whole document. The last test resizes a column to see that a
 * style's diagonal follows its cell.
 */
#include <gtest/gtest.h>

#include "editor/model/UndoManager.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableStyles : public ::testing::Test, public TableFixture {};

TEST_F(TableStyles, BaseStyleHidesEveryLineAndFill) {
  auto table = Grid(2, 2);
  table->SetOutLookStyle(&view, 0);
  EXPECT_EQ(table->m_styleIndex, 0);
  // The flags are 0 or 1, so a sum of 0 means that all four outer borders are hidden.
  EXPECT_EQ(table->m_leftVisible + table->m_topVisible + table->m_rightVisible + table->m_bottomVisible, 0);
  for (const CTableCell* cell : table->GetAllCells()) {
    // Line style 5 is a hidden line and 0 a plain visible one; a cell has its own style for each
    // of its two lines.
    EXPECT_EQ(cell->GetLineStyle(0), 5);
    EXPECT_EQ(cell->GetLineStyle(1), 5);
    EXPECT_TRUE(cell->IsNoFill());
  }
}

TEST_F(TableStyles, InnerLinesOnlyAndKeptBorderStyle) {
  auto table = Grid(2, 2);
  table->SetOutLookStyle(&view, 15);
  EXPECT_EQ(table->GetCell(0, 0)->GetLineStyle(0), 0);
  EXPECT_EQ(table->m_topVisible, 0);
  table->SetOutLookStyle(&view, 34);
  EXPECT_EQ(table->GetLineStyle(0), 103);
  // Style 34 set the border line style to 103 and style 1 does not reset it, so the order of these
  // calls matters.
  table->SetOutLookStyle(&view, 1);
  EXPECT_EQ(table->GetLineStyle(0), 103);
  EXPECT_EQ(table->m_topVisible, 1);
  EXPECT_EQ(table->m_leftVisible, 0);
  EXPECT_EQ(table->GetCell(0, 1)->GetLineStyle(1), 0);
  // Under style 1 the line below the first row shows while the one below the last row is hidden.
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(1), 5);
}

TEST_F(TableStyles, BandedFillsAndTheHeader) {
  auto five = Grid(5, 1);
  // Row 0 is the header, rows 1 and 2 form a filled band and row 3 starts an unfilled one, so
  // bands are two rows deep.
  five->SetOutLookStyle(&view, 22);
  EXPECT_EQ(five->GetCell(0, 0)->GetFillColor(), platform::RGB(64, 128, 128));
  EXPECT_EQ(five->GetCell(1, 0)->GetFillColor(), platform::RGB(0, 225, 225));
  EXPECT_EQ(five->GetCell(2, 0)->GetFillColor(), platform::RGB(0, 225, 225));
  EXPECT_TRUE(five->GetCell(3, 0)->IsNoFill());
  auto column = Grid(3, 1);
  column->SetOutLookStyle(&view, 10);
  EXPECT_EQ(column->GetCell(0, 0)->GetFillColor(), platform::RGB(0, 0, 128));
  EXPECT_EQ(column->GetCell(2, 0)->GetFillColor(), platform::RGB(136, 136, 136));
  // Whether a fill is shown is kept apart from its colour, so both are checked.
  EXPECT_FALSE(column->GetCell(2, 0)->IsNoFill());
}

TEST_F(TableStyles, DiagonalStylesAddALineEachTime) {
  auto table = Grid(2, 2);
  table->SetOutLookStyle(&view, 14);
  EXPECT_EQ(table->GetCell(0, 0)->GetChildCount(), 1);
  table->SetOutLookStyle(&view, 18);
  EXPECT_EQ(table->GetCell(0, 0)->GetChildCount(), 2);
}

// Any number given, known or not, is one undo step: undo gives back the stored table with its number of before.
TEST_F(TableStyles, EveryNumberGivenIsUndoneToTheStoredTableOfBefore) {
  for (int style : {36, 99, 3}) {
    auto grid = Grid(2, 2);
    // The page takes over the grid on the next line, so a plain pointer is kept for the calls that
    // follow.
    CTableFrame* table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    // Clears the list so that the checks below count only the step left by the style.
    view.UndoManager().ClearUndoList();
    const std::string before = doc.SaveToBytes();
    table->SetOutLookStyle(&view, style);
    const std::string after = doc.SaveToBytes();
    // Holds for unknown numbers too, because the number itself is stored with the table.
    EXPECT_NE(after, before) << style;
    ASSERT_TRUE(view.UndoManager().CanUndo()) << style;
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before) << style;
    // Nothing left to undo after a single Undo shows that the style was exactly one step.
    EXPECT_FALSE(view.UndoManager().CanUndo()) << style;
    view.UndoManager().Redo();
    EXPECT_EQ(doc.SaveToBytes(), after) << style;
    view.UndoManager().ClearUndoList();
    form->GetPage(0)->RemoveObject(&view, table, true);
  }
}

TEST_F(TableStyles, UnknownNumbersOnlyStoreTheNumber) {
  auto table = Grid(2, 2);
  table->SetOutLookStyle(&view, 36);
  EXPECT_EQ(table->m_styleIndex, 36);
  EXPECT_EQ(table->m_topVisible, 1);
  EXPECT_EQ(table->GetCell(0, 0)->GetLineStyle(0), 0);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(TableCellLines, CornerDiagonalStretchesWithItsCell) {
  test::TableFixture f;
  auto table = f.Grid(2, 2);
  table->SetOutLookStyle(&f.view, 14);
  CTableCell* corner = table->GetCell(0, 0);
  ASSERT_EQ(corner->GetChildCount(), 1);
  // Column 0 grows by 100 from 200 to 300, and the call returns the change it applied. The
  // diagonal's rectangle is relative to the cell, so it becomes 300 wide and stays 80 high.
  EXPECT_EQ(table->ResizeColAt(&f.view, 1, 100), 100);
  EXPECT_EQ(corner->Children().front()->GetRect(), CRect(0, 0, 300, 80));
}

}  // namespace
}  // namespace pellon
