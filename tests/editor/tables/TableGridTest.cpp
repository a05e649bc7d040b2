/*
 * Checks that a table's row and column bands, its cells' rectangles and its own rectangle stay in
 * step while rows and columns are resized, inserted, deleted, merged and split. Cell rectangles
 * are relative to the table's corner, whereas the table's rectangle includes its position, (100,
 * 100) for grids from the fixture. A merged cell is listed only in the first row band and first
 * column band it covers, so the other positions under it answer null. Tests that change cells or
 * sizes directly call RebuildGrid before they read the bands. Further tests cover cloning, fills,
 * formula access, a bare band without a table, and a table whose edges were moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "editor/model/FilledObj.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableGrid : public ::testing::Test, public TableFixture {};

TEST_F(TableGrid, FreshGridHasABandPerRowAndColumnAndFindsEveryCell) {
  auto table = Grid(3, 4);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColCount(), 4);
  EXPECT_EQ(table->GetLineWidth(0), 2);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      const CTableCell* cell = table->GetCell(i, j);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetRect(), CRect(j * 200, i * 80, j * 200 + 200, i * 80 + 80));
      EXPECT_EQ(cell->GetParent(), table.get());
      EXPECT_EQ(cell->GetVerAlignment(), 0);
      // Starting from -1 makes a lookup that leaves the outputs untouched fail the comparison,
      // even for row 0 and column 0.
      int row = -1, column = -1;
      table->GetCellRowCol(cell, row, column, true);
      EXPECT_EQ(row, i);
      EXPECT_EQ(column, j);
    }
  }
  // Positions just outside the grid answer null, so callers can probe beyond an edge without
  // checking the range first.
  EXPECT_EQ(table->GetCell(3, 0), nullptr);
  EXPECT_EQ(table->GetCell(0, -1), nullptr);
  EXPECT_EQ(table->GetRowHeight(2), 80);
  EXPECT_EQ(table->GetColWidth(3), 200);
  // Both ends of the span count: columns 1, 2 and 3 at 200 each give 600.
  EXPECT_EQ(table->GetColsSpan(1, 3), 600);
}

TEST_F(TableGrid, DefaultConstructorHasWiderOuterLine) {
  CTableFrame table;
  EXPECT_EQ(table.GetLineWidth(0), 4);
  EXPECT_EQ(table.GetLineStyle(0), 100);
  // The outer line is 4 wide only with the constructor without arguments; one that is given a
  // rectangle starts at 2, like the fixture's grids.
  EXPECT_EQ(CTableFrame(nullptr, CRect(0, 0, 10, 10)).GetLineWidth(0), 2);
}

TEST_F(TableGrid, MergedCellIsListedOnlyInItsOwnBands) {
  auto table = Grid(3, 2);
  MergeDown(*table, 0, 0, 2);
  const CTableCell* merged = table->GetCell(0, 0);
  EXPECT_EQ(merged->GetRect(), CRect(0, 0, 200, 160));
  EXPECT_EQ(table->GetCell(1, 0), nullptr);
  EXPECT_NE(table->GetCell(1, 1), nullptr);
  // The line at x = 100 runs down the middle of column 0 over the full height of 240. It meets the
  // merged cell once, although that cell covers two rows, and then the cell of row 2.
  std::vector<CTableCell*> crossed;
  EXPECT_EQ(table->GetCellsOnVLine(100, 0, table->GetRect().Height(), crossed), 2);
  EXPECT_EQ(crossed[0], merged);
  EXPECT_EQ(crossed[1], table->GetCell(2, 0));
  table->ComputeCellSpans();
  // The merge counts tell the extra bands covered, not the total: a cell over two rows and one
  // column has 1 and 0.
  EXPECT_EQ(merged->GetVerMergeCount(), 1);
  EXPECT_EQ(merged->GetHorMergeCount(), 0);
}

// A height inside the table and the row expected for it, with -1 for none. A line between two rows
// belongs to the lower one, so 80 gives row 1, but the bottom edge at 240 still belongs to the
// last row.
struct RowFromYCase {
  int y;
  int row;
};

class TableRowFromY : public ::testing::TestWithParam<RowFromYCase>, public TableFixture {};

TEST_P(TableRowFromY, AnswersTheRowOrMinusOne) {
  auto table = Grid(3, 1);
  EXPECT_EQ(table->RowFromY(GetParam().y), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Edges, TableRowFromY,
                         ::testing::Values(RowFromYCase{-1, -1}, RowFromYCase{0, 0}, RowFromYCase{79, 0},
                                           RowFromYCase{80, 1}, RowFromYCase{240, 2}, RowFromYCase{241, -1}));

TEST_F(TableGrid, ResizingInFrontOfTheFirstRowChangesNothing) {
  auto table = Grid(2, 2);
  EXPECT_EQ(table->ResizeRowAt(&view, 0, 20), 0);
  EXPECT_EQ(table->GetRect().Height(), 160);
}

TEST_F(TableGrid, ShrinkingBelowTheSmallestHeightIsRefusedWhole) {
  auto table = Grid(2, 2);
  MergeDown(*table, 0, 1, 2);
  // Row 0 of 80 shrinks by 69 to 11: refused, nothing moves.
  EXPECT_EQ(table->ResizeRowAt(&view, 1, -69), 0);
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 80, 200, 160));
  // By 68 to 12 it is allowed; the merged cell crossing the line shrinks too and the next row moves up.
  EXPECT_EQ(table->ResizeRowAt(&view, 1, -68), -68);
  // The bands are rebuilt from the moved cells before the row height is read. Row 1 keeps its
  // height of 80 and now spans 12 to 92, and the merged cell ends at 92 instead of 160.
  table->RebuildGrid();
  EXPECT_EQ(table->GetRowHeight(0), 12);
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 12, 200, 92));
  EXPECT_EQ(table->GetCell(0, 1)->GetRect(), CRect(200, 0, 400, 92));
  EXPECT_EQ(table->GetRect().Height(), 92);
}

TEST_F(TableGrid, SetHeightsAndWidths) {
  auto table = Grid(3, 3);
  // The result is the change of the whole table, not of one row: two rows growing from 80 to 100
  // give 40, and one column going from 200 to 150 gives -50.
  EXPECT_EQ(table->SetRowsHeight(&view, 0, 1, 100), 40);
  EXPECT_EQ(table->SetColsWidth(&view, 2, 2, 150), -50);
  table->RebuildGrid();
  EXPECT_EQ(table->GetRowHeight(0), 100);
  EXPECT_EQ(table->GetRowHeight(1), 100);
  EXPECT_EQ(table->GetRowHeight(2), 80);
  EXPECT_EQ(table->GetColWidth(2), 150);
  // From the corner at (100, 100), the widths 200 + 200 + 150 lead to 650 and the heights 100 +
  // 100 + 80 to 380.
  EXPECT_EQ(table->GetRect(), CRect(100, 100, 650, 380));
}

TEST_F(TableGrid, InsertingAfterTheLastRowAppendsARowOfTheSameHeight) {
  auto table = Grid(2, 2, 200, 90);
  // The return value is the height added to the table, here that of the row after which the new
  // one goes.
  EXPECT_EQ(table->InsertRow(&view, 1, false), 90);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetRect().Height(), 270);
  EXPECT_EQ(table->GetCell(2, 1)->GetRect(), CRect(200, 180, 400, 270));
}

// The current cell decides where the row goes. Before the first row, the existing cells keep their
// place and the empty row comes below them, so a pointer to the first cell, its formula and its
// rectangle stay valid.
TEST_F(TableGrid, InsertingBeforeTheFirstRowAddsTheEmptyRowSecond) {
  auto table = Grid(2, 1);
  CTableCell* first = table->GetCell(0, 0);
  first->SetFormula("=1");
  table->SetCurCell(first);
  table->InsertRowBefore(&view);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetCell(0, 0), first);
  EXPECT_EQ(first->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_TRUE(table->GetCell(1, 0)->GetFormula().empty());
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 80, 200, 160));
}

// The merged cell spans 0 to 160 and the new row goes in at 80, inside it. The original cell keeps
// the upper part and the formula; a second cell without a formula covers 80 to 240, which is the
// new row and the old row 1 pushed down by 80.
TEST_F(TableGrid, InsertingAfterAMergedRowCutsTheMergedCell) {
  auto table = Grid(2, 2);
  MergeDown(*table, 0, 0, 2);
  CTableCell* merged = table->GetCell(0, 0);
  merged->SetFormula("=2");
  EXPECT_EQ(table->InsertRow(&view, 0, false), 80);
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(merged->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(table->GetCell(1, 0)->GetRect(), CRect(0, 80, 200, 240));
  EXPECT_TRUE(table->GetCell(1, 0)->GetFormula().empty());
}

TEST_F(TableGrid, InsertingAColumnAddsItToTheRight) {
  auto table = Grid(2, 2);
  table->SetCurCell(table->GetCell(0, 0));
  table->InsertColAfter(&view);
  EXPECT_EQ(table->GetColCount(), 3);
  EXPECT_EQ(table->GetCell(1, 1)->GetRect(), CRect(200, 80, 400, 160));
  EXPECT_EQ(table->GetCell(0, 2)->GetRect(), CRect(400, 0, 600, 80));
  EXPECT_EQ(table->GetRect().Width(), 600);
}

// A height at which to cut a cell 30 high, and whether the cut is made. Both parts need at least
// 12: 12 leaves 12 and 18, while 19 would leave only 11 below and is refused.
struct SplitCase {
  int y;
  bool split;
};

class TableSplit : public ::testing::TestWithParam<SplitCase>, public TableFixture {};

TEST_P(TableSplit, SplitsOnlyWhenBothPartsAreHighEnough) {
  auto table = Grid(1, 1, 200, 30);
  std::vector<CTableCell*> created;
  // The cut runs at height y from x = 0 to 199, within the single cell. The cell itself becomes
  // the upper part, and the lower part is a new cell listed in the vector; after a refusal the
  // vector stays empty and the bottom stays at 30.
  table->SplitCellsOnHLine(&view, 0, GetParam().y, 199, &created);
  EXPECT_EQ(created.size(), GetParam().split ? 1u : 0u);
  EXPECT_EQ(table->GetCell(0, 0)->GetBottom(), GetParam().split ? GetParam().y : 30);
}

INSTANTIATE_TEST_SUITE_P(Heights, TableSplit,
                         ::testing::Values(SplitCase{15, true}, SplitCase{11, false}, SplitCase{19, false},
                                           SplitCase{12, true}, SplitCase{18, true}));

// A step that would pass a limit is dropped whole, not shortened to fit: a row of 24 stays at 24
// instead of going down to 12. Within the limits one step adds 13 to a row's height and 33 to a
// column's width.
TEST_F(TableGrid, StepCommandsStopAtTheirLimits) {
  auto tall = Grid(1, 1, 200, 24990);
  tall->SetCurCell(tall->GetCell(0, 0));
  tall->IncRowHeight(&view);
  EXPECT_EQ(tall->GetRowHeight(0), 24990);
  auto low = Grid(2, 1, 200, 24);
  low->SetCurCell(low->GetCell(0, 0));
  low->DecRowHeight(&view);
  EXPECT_EQ(low->GetRowHeight(0), 24);
  low->SetCurCell(low->GetCell(1, 0));
  low->IncRowHeight(&view);
  EXPECT_EQ(low->GetRowHeight(1), 37);
  low->IncColWidth(&view);
  EXPECT_EQ(low->GetColWidth(0), 233);
}

// A cell whose bottom is the far edge still makes a row band of its own, but the table's height
// stays at the 80 of the ordinary row.
TEST_F(TableGrid, FarCellsDoNotCountTowardsTheTableSize) {
  auto table = Grid(1, 1);
  auto* far = new CTableCell(&view, 0, 80, 200, CTableFrame::kFarEdge, table.get());
  table->AddCell(far);
  table->RebuildGrid();
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetRect().Height(), 80);
}

// The cells arrive as (1, 1), (0, 0), (0, 1) and (1, 0). The rebuild places them by their
// rectangles, and the table's rectangle grows from its initial 10 x 10 to enclose them.
TEST_F(TableGrid, RebuildSortsBandsWhateverTheInsertionOrder) {
  CTableFrame table(nullptr, CRect(0, 0, 10, 10));
  for (const CRect& r : {CRect(200, 80, 400, 160), CRect(0, 0, 200, 80), CRect(200, 0, 400, 80),
                         CRect(0, 80, 200, 160)}) {
    table.AddCell(new CTableCell(nullptr, r.left, r.top, r.right, r.bottom, &table));
  }
  table.RebuildGrid();
  EXPECT_EQ(table.GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(table.GetCell(1, 1)->GetRect(), CRect(200, 80, 400, 160));
  EXPECT_EQ(table.GetRect(), CRect(0, 0, 400, 160));
  EXPECT_TRUE(table.IsRegular());
}

TEST_F(TableGrid, CloneKeepsCellsAndOuterLineButNotTheName) {
  auto table = Grid(3, 2);
  MergeDown(*table, 1, 1, 2);
  table->SetObjName("named");
  table->m_lineStyle = 103;
  table->SetOuterBorders(nullptr, 1, 0, 1, 0);
  // The clone comes back as a pointer to the base class and belongs to the caller. It has its own
  // cells, whose parent is the copy, and a name of its own instead of the one set above.
  std::unique_ptr<CTableFrame> copy(static_cast<CTableFrame*>(table->Clone()));
  EXPECT_EQ(copy->GetAllCells().size(), table->GetAllCells().size());
  EXPECT_EQ(copy->GetLineStyle(0), 103);
  EXPECT_EQ(copy->m_topVisible, 0);
  EXPECT_EQ(copy->GetObjName(), "Tab0");
  EXPECT_EQ(copy->GetCell(1, 1)->GetRect(), CRect(200, 80, 400, 240));
  EXPECT_EQ(copy->GetCell(1, 1)->GetParent(), copy.get());
}

TEST_F(TableGrid, EmptyBandsWithoutDeletingKeepsCellsAlive) {
  auto table = Grid(2, 2);
  // The pointers have to be copied before the bands are emptied, because afterwards the table no
  // longer lists the cells and nothing else here could reach them.
  std::vector<CTableCell*> cells = table->GetAllCells();
  table->EmptyBands(false);
  // Only the lists in the bands are emptied; the bands themselves stay, so the row and column
  // counts do not change.
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetColCount(), 2);
  EXPECT_TRUE(table->GetAllCells().empty());
  for (CTableCell* cell : cells) table->AddCell(cell);  // the cells are alive and can be listed again
  table->RebuildGrid();
  EXPECT_EQ(table->GetAllCells().size(), 4u);
}

// With a selection the colour goes to the selected cells alone and the table keeps its fill
// picture. Without one it becomes the table's own colour and the picture is dropped, so the two
// fills do not exist side by side. The picture is stretched from its 5 x 5 to the table's size
// when it is set.
TEST_F(TableGrid, FillColourGoesToSelectedCellsOrToTheTable) {
  auto table = Grid(1, 2);
  table->SetFillPicture(nullptr, new CFilledObj(nullptr, CRect(0, 0, 5, 5), nullptr));
  ASSERT_NE(table->GetFillPicture(), nullptr);
  EXPECT_EQ(table->GetFillPicture()->GetRect(), CRect(0, 0, 400, 80));
  table->AddSelCell(table->GetCell(0, 1));
  table->SetFillColor(nullptr, 0x00FFFF);
  EXPECT_EQ(table->GetCell(0, 1)->GetFillColor(), 0x00FFFFu);
  EXPECT_NE(table->GetCell(0, 0)->GetFillColor(), 0x00FFFFu);
  EXPECT_NE(table->GetFillPicture(), nullptr);
  table->ClearCellSelection();
  table->SetFillColor(nullptr, 0xFF0000);
  EXPECT_EQ(table->GetFillColor(), 0xFF0000u);
  EXPECT_EQ(table->GetFillPicture(), nullptr);
}

TEST_F(TableGrid, AnswersFormulasThroughItsCells) {
  auto table = Grid(2, 2);
  table->GetCell(1, 0)->SetCellText(&view, "1,234.5");
  table->GetCell(0, 1)->SetCellText(&view, "abc");
  FormulaTable& formulas = *table;
  double value = -1;
  // The result tells whether the position exists, not whether the text is a number: "abc" succeeds
  // with the value 0, and only positions outside the 2 x 2 grid fail. The comma in "1,234.5" is
  // read as a thousands separator.
  ASSERT_TRUE(formulas.GetCellNumber(CellPosition{1, 0}, value));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  ASSERT_TRUE(formulas.GetCellNumber(CellPosition{0, 1}, value));
  EXPECT_DOUBLE_EQ(value, 0.0);
  std::string text;
  ASSERT_TRUE(formulas.GetCellValueText(CellPosition{0, 1}, text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(formulas.GetCellValueText(CellPosition{2, 0}, text));
  EXPECT_EQ(formulas.GetColumnCount(), 2);
  // Names give the column letter first and a 1-based row, in either case, so "a2" is position (1,
  // 0).
  EXPECT_TRUE(table->GetCellNumberByName("a2", value));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  EXPECT_FALSE(table->GetCellNumberByName("C9", value));
}

// The cell at a position as the search through the bands finds it: the first cell of the row band, in band order,
// that the column band lists.
CTableCell* SearchedCell(const CTableFrame& table, int row, int column) {
  for (CTableCell* cell : table.GetRow(row)->Cells()) {
    if (table.GetCol(column)->HasCell(cell)) return cell;
  }
  // A position under a merged cell ends here, since the cell is missing from that row band or from
  // that column band.
  return nullptr;
}

// Random rows and columns inserted and deleted and random blocks merged: after every change each position's
// cell, as the index finds it, is the cell the search through the bands finds, and names its own position.
TEST_F(TableGrid, TheCellIndexFindsWhatTheBandsHoldAfterRandomChanges) {
  // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated
  // from the round and step printed with it.
  std::mt19937 random(20261228);
  int merged = 0;
  for (int round = 0; round < 6; ++round) {
    auto table = Grid(4 + static_cast<int>(random() % 3), 3 + static_cast<int>(random() % 3));
    for (int step = 0; step < 40; ++step) {
      const int rows = table->GetRowCount();
      const int columns = table->GetColCount();
      std::vector<CTableCell*> removed;
      // The values 4 and 5 both fall to the default branch, which gives merging two chances in six
      // against one for each of the other changes.
      switch (random() % 6) {
        case 0: table->InsertRow(&view, static_cast<int>(random() % rows), false); break;
        case 1: table->InsertCol(&view, static_cast<int>(random() % columns), false); break;
        case 2:
          // A row is deleted only while there are more than two, and the columns follow the same
          // rule, so repeated deletions cannot use up the table.
          if (rows > 2) table->DeleteRowAt(&view, static_cast<int>(random() % rows), removed);
          break;
        case 3:
          if (columns > 2) table->DeleteColAt(&view, static_cast<int>(random() % columns), removed);
          break;
        default: {
          const int row = static_cast<int>(random() % rows);
          const int column = static_cast<int>(random() % columns);
          // The block is at most three rows by three columns and is clipped at the last row and
          // column. Positions under an earlier merged cell have no cell to select and are skipped
          // below.
          const int bottom = std::min(rows - 1, row + static_cast<int>(random() % 3));
          const int right = std::min(columns - 1, column + static_cast<int>(random() % 3));
          table->ClearSelCells(nullptr);
          for (int r = row; r <= bottom; ++r) {
            for (int c = column; c <= right; ++c) {
              if (CTableCell* cell = table->GetCell(r, c)) table->AddSelCell(cell);
            }
          }
          // The merge is tried for a block of one cell too, but counts only if it succeeds and the
          // block is larger.
          merged += table->MergeSelCells(&view) && (bottom > row || right > column) ? 1 : 0;
          table->ClearSelCells(nullptr);
          break;
        }
      }
      // Deleted rows and columns hand their cells over in the vector instead of freeing them, so
      // the test has to.
      for (CTableCell* cell : removed) delete cell;
      int found = 0;
      for (int r = 0; r < table->GetRowCount(); ++r) {
        for (int c = 0; c < table->GetColCount(); ++c) {
          CTableCell* cell = table->GetCell(r, c);
          ASSERT_EQ(cell, SearchedCell(*table, r, c)) << round << "/" << step << " at " << r << "," << c;
          if (cell == nullptr) continue;
          ++found;
          int row = -1, column = -1;
          table->GetCellRowCol(cell, row, column, true);
          ASSERT_EQ(row, r) << round << "/" << step;
          ASSERT_EQ(column, c) << round << "/" << step;
        }
      }
      // No cell can be counted twice, because each one found also named the position it was found
      // at. Equal numbers therefore mean that no listed cell is out of reach of the lookup.
      ASSERT_EQ(found, static_cast<int>(table->GetAllCells().size())) << round << "/" << step;
    }
  }
  // Guards the test itself: without enough real merges among the 240 steps, the comparison would
  // hardly touch covered positions.
  EXPECT_GT(merged, 10);
}

TEST(TableBand, ListsCellsWithoutOwningThem) {
  CTableRC band;
  CTableCell a(nullptr, 0, 0, 100, 80, nullptr), b(nullptr, 100, 0, 200, 80, nullptr);
  EXPECT_EQ(band.GetMinExtent(), 13);
  // Null means the cell was added; for a cell already listed the answer is that cell, and the
  // count stays at 1.
  EXPECT_EQ(band.AddCell(&a), nullptr);
  EXPECT_EQ(band.AddCell(&a), &a);
  EXPECT_EQ(band.GetCellCount(), 1);
  EXPECT_EQ(band.GetPrevCell(&a), nullptr);
  EXPECT_EQ(band.GetNextCell(&a), nullptr);
  band.AddCell(&b);
  EXPECT_EQ(band.GetCell(-1), nullptr);
  EXPECT_EQ(band.GetCell(2), nullptr);
  EXPECT_EQ(band.GetNextCell(&a), &b);
  EXPECT_EQ(band.GetPrevCell(&b), &a);
  EXPECT_EQ(band.GetNextCell(&b), nullptr);
  EXPECT_EQ(band.GetRect(), CRect(0, 0, 200, 80));
  EXPECT_TRUE(band.IsRowUniform());
  // The smallest extent depends on the cells held: 13 for the empty band above, 14 with these two.
  EXPECT_EQ(band.GetMinExtent(), 14);
  band.OffsetCells(0, 10);
  EXPECT_EQ(band.GetRect(), CRect(0, 10, 200, 90));
  // The cells live on the stack, so the band has to let go of them without deleting them.
  band.RemoveAllCells(false);
}

TEST(TableBand, DistributeWidthGivesTheRemainderToTheLastCell) {
  CTableRC band;
  CTableCell a(nullptr, 0, 0, 10, 80, nullptr), b(nullptr, 10, 0, 20, 80, nullptr), c(nullptr, 20, 0, 30, 80, nullptr);
  for (CTableCell* cell : {&a, &b, &c}) band.AddCell(cell);
  // 1000 / 3 is 333 with 1 left over, so the last cell runs from 666 to 1000 and is 334 wide.
  // Without that the cells would end at 999, short of the requested width.
  band.DistributeWidth(nullptr, 1000);
  EXPECT_EQ(a.GetRect(), CRect(0, 0, 333, 80));
  EXPECT_EQ(b.GetRect(), CRect(333, 0, 666, 80));
  EXPECT_EQ(c.GetRect(), CRect(666, 0, 1000, 80));
  band.RemoveAllCells(false);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class TableHandles : public ::testing::Test, public test::TableFixture {};

TEST_F(TableHandles, LastColumnAndRowTakeTheChange) {
  auto table = Grid(2, 2);
  const CRect old = table->GetRect();
  // The table's rectangle is changed first, without touching the cells; the call after it gets the
  // old edges and passes the difference on to the last column and the last row.
  table->SetRectRaw(old.left, old.top, old.right + 100, old.bottom - 200);
  table->OnRectChanged(&view, old.left, old.top, old.right, old.bottom);
  EXPECT_EQ(table->GetCell(0, 1)->GetRect(), CRect(200, 0, 500, 80));
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(table->GetCell(1, 1)->GetRect(), CRect(200, 80, 500, 92));  // stops at a height of 12
  // The change asked for would leave the table a negative height. Row 0 keeps its 80 and row 1
  // stops at 12, so the table's bottom edge is set back to 92 below its top.
  EXPECT_EQ(table->GetRect(), CRect(old.left, old.top, old.right + 100, old.top + 92));
}

}  // namespace
}  // namespace pellon
