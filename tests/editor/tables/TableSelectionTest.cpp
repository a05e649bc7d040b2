/*
 * Drives a table's selection through mouse presses, keys and direct calls, and checks the current
 * cell, the set of selected cells and the active cell together, as one action changes several of
 * them. Mouse tests work in page coordinates on a table that lies on a page. The last tests read
 * what the table reports about its cells: the status text, and lookup by variable name.
 */
#include <gtest/gtest.h>

#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableSelection : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(3, 3);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  }
  // A page point in the middle of the cell at (row, column).
  CPoint PagePoint(int row, int column) {
    // The factors 200 and 80 are the fixture's default cell width and height; another grid size
    // would make the clicks miss their cells.
    return CPoint(table->GetLeft() + column * 200 + 100, table->GetTop() + row * 80 + 40);
  }
  CTableFrame* table = nullptr;
};

TEST_F(TableSelection, ClickMakesTheCellCurrentSelectedAndEdited) {
  const CPoint p = PagePoint(1, 2);
  table->OnLButtonDown(&view, 1, p.x, p.y);
  CTableCell* cell = table->GetCell(1, 2);
  EXPECT_TRUE(table->IsActive());
  EXPECT_EQ(table->GetCurCell(), cell);
  ASSERT_EQ(table->SelectedCells().size(), 1u);
  EXPECT_TRUE(cell->IsActive());
  // A plain click elsewhere replaces the selection, so the cell edited before must lose its active
  // state.
  const CPoint q = PagePoint(0, 0);
  table->OnLButtonDown(&view, 1, q.x, q.y);
  EXPECT_FALSE(cell->IsActive());
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
}

TEST_F(TableSelection, ShiftClickAddsAndRemoves) {
  const CPoint a = PagePoint(0, 0);
  const CPoint b = PagePoint(2, 2);
  table->OnLButtonDown(&view, 1, a.x, a.y);
  // 1 | 4 is the left button held together with Shift.
  table->OnLButtonDown(&view, 1 | 4, b.x, b.y);
  EXPECT_EQ(table->SelectedCells().size(), 2u);
  EXPECT_TRUE(table->HasTextSel());
  int top = 0, left = 0, bottom = 0, right = 0;
  // The corners enclose the whole selection: the two single cells (0, 0) and (2, 2) give rows 0 to
  // 2 and columns 0 to 2, though the cells between are not selected.
  table->GetSelCorners(top, left, bottom, right);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(bottom, 2);
  EXPECT_EQ(right, 2);
  EXPECT_FALSE(table->SelCellsInOneRow());
  // The second press with Shift takes the cell out again, and the current cell falls back to the
  // one still selected.
  table->OnLButtonDown(&view, 1 | 4, b.x, b.y);
  EXPECT_EQ(table->SelectedCells().size(), 1u);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
}

TEST_F(TableSelection, RowsColumnsRectanglesAndAll) {
  table->SelectRow(&view, 1, true);
  EXPECT_EQ(table->SelectedCells().size(), 3u);
  EXPECT_TRUE(table->SelCellsInOneRow());
  table->SelectCol(&view, 0, true);
  EXPECT_TRUE(table->SelCellsInOneCol());
  // There is no row 7, so the call changes nothing: the three cells counted next are those of
  // column 0.
  table->SelectRow(&view, 7, true);
  EXPECT_EQ(table->SelectedCells().size(), 3u);
  // Touching rectangles do not intersect.
  table->SelectCellsInRect(&view, CRect(200, 80, 400, 160));
  ASSERT_EQ(table->SelectedCells().size(), 1u);
  EXPECT_EQ(table->GetSelCell(0), table->GetCell(1, 1));
  EXPECT_EQ(table->SelectAllCells(&view), 3);
  EXPECT_EQ(table->SelectedCells().size(), 9u);
}

TEST_F(TableSelection, TabMovesThroughRowsAndSkipsLockedCells) {
  table->SetCurCell(&view, table->GetCell(0, 2));
  table->NextCell(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 0));
  // With (1, 1) locked, the step from (1, 0) lands on (1, 2), and the step back passes over the
  // same cell.
  table->GetCell(1, 1)->SetLock(CBasicObj::kLocked);
  table->NextCell(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 2));
  table->PrevCell(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 0));
  table->GoTableEnd(&view);
  // In the last cell there is nowhere to go on to: the current cell stays and no row is added.
  table->NextCell(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(2, 2));
  table->GoRowStart(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(2, 0));
  table->GoColStart(&view);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
}

// Home goes to the cell that starts the row; in a row whose first column a cell merged from above covers, it
// stays where it is.
TEST_F(TableSelection, HomeGoesToTheRowsFirstColumn) {
  MergeDown(*table, 0, 0, 2);
  table->SetCurCell(&view, table->GetCell(2, 2));
  // 36 is the key code of Home.
  table->OnKeyDown(&view, 36, 1, 0);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(2, 0));
  table->SetCurCell(&view, table->GetCell(1, 2));
  table->OnKeyDown(&view, 36, 1, 0);
  // The merged cell starts in row 0, so row 1 has no cell of its own in column 0 to go to.
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 2));
  ASSERT_EQ(table->SelectedCells().size(), 1u);
  EXPECT_EQ(table->GetSelCell(0), table->GetCell(1, 2));
}

TEST_F(TableSelection, EndingTheTablesEditingClearsItsSelection) {
  table->SelectCell(&view, table->GetCell(1, 1));
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 1));
  // Set to a nonzero value first, so that the check below shows it being put back along with the
  // selection.
  table->m_lineToolMode = 1;
  table->UpdateSelection(&view);
  EXPECT_TRUE(table->SelectedCells().empty());
  EXPECT_EQ(table->GetCurCell(), nullptr);
  EXPECT_EQ(table->m_lineToolMode, 0);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(TableStatusText, ShowsTheCurrentCellsFormulaOrValue) {
  test::TableFixture f;
  auto table = f.Grid(2, 2);
  CTableCell* cell = table->GetCell(1, 1);
  cell->SetCellText(&f.view, "7");
  table->SetCurCell(cell);
  table->AddSelCell(cell);
  // Cells are named as in a spreadsheet, by column letter and a row counted from 1, so (1, 1) is
  // B2.
  EXPECT_EQ(table->GetPosSizeText(), "B2 = 7");
  cell->SetFormula("=A1+1");
  // A formula takes the place of the value. The text comes in code page 936 and is converted
  // before it is compared with the UTF-8 literal.
  EXPECT_EQ(platform::Cp936ToUtf8(table->GetPosSizeText()), "B2公式: =A1+1");
  table->AddSelCell(table->GetCell(0, 0));
  // With a second cell selected, the text ends in two spaces instead of a cell's formula or value.
  EXPECT_EQ(table->GetPosSizeText().substr(table->GetPosSizeText().size() - 2), "  ");
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(TableNames, CellsAreFoundByTheirVariables) {
  test::TableFixture f;
  auto table = f.Grid(2, 2);
  table->SetTableNumber(4);
  table->GetCell(0, 1)->SetObjName("Weight");
  table->GetCell(1, 0)->SetObjName("agree");
  table->GetCell(1, 0)->m_cellKind = CTableCell::kKindCheckBox;
  table->GetCell(1, 0)->m_checked = 1;
  // The table itself answers to "tab" followed by its number.
  EXPECT_EQ(table->FindObjByName("tab4"), table.get());
  // Names are matched without regard to case, here and for "weight" and "AGREE" below.
  EXPECT_EQ(table->FindObjByName("WEIGHT"), table->GetCell(0, 1));
  EXPECT_EQ(table->FindObjByName("none"), nullptr);
  CObArray all;
  // This word is not a cell's name but stands for all text cells, so the two unnamed ones are
  // collected too.
  table->CollectObjsByName("AllTextObj", all);
  EXPECT_EQ(all.size(), 4u);
  CObArray named;
  table->CollectObjsByName("weight", named);
  ASSERT_EQ(named.size(), 1u);
  // A check box gives its checked state as the value, not its text.
  EXPECT_EQ(table->GetFieldValue("AGREE"), "1");
  CStringArray vars;
  table->CollectCellVars(&vars);
  // Cells without a name are left out; the others come row by row, spelled as they were set.
  EXPECT_EQ(vars, (CStringArray{"Weight", "agree"}));
}

}  // namespace
}  // namespace pellon
