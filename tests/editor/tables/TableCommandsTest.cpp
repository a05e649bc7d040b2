/*
 * Exercises the commands that work on a table's cell selection: block text, pasting, clearing,
 * borders, edge cells and attributes. A test starts from a fresh 3 by 3 grid whose texts tell
 * their positions, marks a rectangle with the fixture's Select, runs a command on the table and
 * reads single cells back. Several tests also read cells outside the rectangle, to pin down where
 * a command's reach ends.
 */
#include <gtest/gtest.h>

#include "editor/model/ClipboardHelpers.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableCommands : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    grid = Grid(3, 3);
    table = grid.get();
    for (int r = 0; r < 3; ++r) {
      // The text is row * 10 + column without padding, so cell (0, 1) holds "1" and cell (1, 2)
      // holds "12".
      for (int c = 0; c < 3; ++c) table->GetCell(r, c)->SetCellText(&view, std::to_string(r * 10 + c));
    }
  }
  void Select(int r0, int c0, int r1, int c1) {
    // Without this a second Select in one test would add to the earlier rectangle. Both corners
    // are inclusive, and the top left cell becomes the current one, where pasting begins.
    table->ClearCellSelection();
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) table->AddSelCell(table->GetCell(r, c));
    }
    table->SetCurCell(table->GetCell(r0, c0));
  }
  std::unique_ptr<CTableFrame> grid;
  CTableFrame* table = nullptr;
};

TEST_F(TableCommands, BlockTextHoldsTheBoundingBlock) {
  Select(0, 1, 1, 2);
  // A tab follows each cell and a carriage return each row, so a row ends with a tab and then the
  // return.
  EXPECT_EQ(table->GetSelBlockText(), "1\t2\t\r11\t12\t\r");
}

TEST_F(TableCommands, PastingBlockTextFillsCellsFromTheCurrentOne) {
  Select(1, 1, 1, 1);
  // The block may be larger than the selection: a and b fill columns 1 and 2 of row 1, then c goes
  // back to column 1 in row 2.
  table->PasteBlockText(&view, "a\tb\t\rc\td\t\r");
  EXPECT_EQ(table->GetCell(1, 1)->GetPlainText(), "a");
  EXPECT_EQ(table->GetCell(1, 2)->GetPlainText(), "b");
  EXPECT_EQ(table->GetCell(2, 1)->GetPlainText(), "c");
  EXPECT_EQ(table->GetCell(2, 2)->GetPlainText(), "d");
  EXPECT_EQ(table->GetCell(0, 0)->GetPlainText(), "0");
  // Text without tabs goes into the one cell, the last character ending it.
  Select(0, 0, 0, 0);
  table->PasteBlockText(&view, "xyz");
  EXPECT_EQ(table->GetCell(0, 0)->GetPlainText(), "xyz");
}

TEST_F(TableCommands, ClearingSkipsLockedCells) {
  Select(0, 0, 0, 1);
  table->GetCell(0, 1)->SetLock(CBasicObj::kLocked);
  // Clearing must remove the formula together with the text; the locked neighbour keeps its "1".
  table->GetCell(0, 0)->SetFormula("=1");
  table->ClearSelCellContents(&view);
  EXPECT_EQ(table->GetCell(0, 0)->GetPlainText(), "");
  EXPECT_TRUE(table->GetCell(0, 0)->GetFormula().empty());
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "1");
}

TEST_F(TableCommands, OuterAndInnerBordersOfTheSelection) {
  Select(1, 1, 2, 2);
  // The left edge of the selection is held as the right border of the column before it, here
  // column 0 in rows 1 and 2. In the same way its top edge is the bottom border of row 0.
  table->SetSelLeftBorder(&view, 103, 0x0000FF);
  EXPECT_EQ(table->GetCell(1, 0)->GetLineStyle(CTableCell::kRightBorder), 103);
  EXPECT_EQ(table->GetCell(2, 0)->GetLineColor(CTableCell::kRightBorder), 0x0000FFu);
  EXPECT_EQ(table->GetCell(0, 0)->GetLineStyle(CTableCell::kRightBorder), 0);
  table->SetSelTopBorder(&view, 2, 0);
  EXPECT_EQ(table->GetCell(0, 1)->GetLineStyle(CTableCell::kBottomBorder), 2);
  EXPECT_EQ(table->GetCell(0, 2)->GetLineStyle(CTableCell::kBottomBorder), 2);
  // Only lines between selected cells are inner ones. Cell (1, 1) has two of them, while the right
  // border of (1, 2) and the bottom border of (2, 1) lie on the outline and stay 0.
  table->SetSelInnerBorders(&view, 1, 0);
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kRightBorder), 1);
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kBottomBorder), 1);
  EXPECT_EQ(table->GetCell(1, 2)->GetLineStyle(CTableCell::kRightBorder), 0);
  EXPECT_EQ(table->GetCell(2, 1)->GetLineStyle(CTableCell::kBottomBorder), 0);
  // Clearing also reaches the edges held by the neighbours (1, 0) and (0, 1), and sets style 5,
  // not 0.
  table->ClearSelAllBorders(&view);
  for (const CTableCell* cell : {table->GetCell(1, 0), table->GetCell(0, 1), table->GetCell(2, 2)}) {
    EXPECT_EQ(cell->GetLineStyle(cell == table->GetCell(1, 0) ? 0 : 1), 5);
  }
  EXPECT_EQ(table->GetCell(1, 0)->GetLineColor(CTableCell::kRightBorder), 0x0000FFu);  // colours stay
}

TEST_F(TableCommands, EdgeCellsOfTheSelection) {
  Select(0, 0, 1, 2);
  std::vector<CTableCell*> right;
  // Side 1 is the right edge, listed from the top down; side 3 below is the bottom edge, listed
  // from the left.
  table->CollectSelEdgeCells(1, right);
  EXPECT_EQ(right, (std::vector<CTableCell*>{table->GetCell(0, 2), table->GetCell(1, 2)}));
  std::vector<CTableCell*> bottom;
  table->CollectSelEdgeCells(3, bottom);
  EXPECT_EQ(bottom.size(), 3u);
  EXPECT_EQ(bottom.front(), table->GetCell(1, 0));
}

TEST_F(TableCommands, AttributesGoToEverySelectedCell) {
  Select(0, 0, 0, 1);
  table->SetWeight(&view, 700);
  table->SetVerAlignment(&view, 2);
  EXPECT_EQ(table->GetCell(0, 0)->GetWeight(), 700);
  EXPECT_EQ(table->GetCell(0, 1)->GetWeight(), 700);
  EXPECT_NE(table->GetCell(0, 2)->GetWeight(), 700);
  EXPECT_EQ(table->GetCell(0, 1)->GetVerAlignment(), 2);
  EXPECT_EQ(table->GetWeight(), 700);
  // Setting the format also rewrites the text already in the cell, from "1" to "1.00".
  table->SetSelAmountFormat(&view);
  EXPECT_NE(table->GetCell(0, 1)->GetNumberFormat(), nullptr);
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "1.00");
}

// Through the clipboard: line feeds are dropped, so a CR LF ends a row; text after a row's last tab is not used
// except at the very end; the Euro sign (one byte in the code page) stays, and so do Chinese characters.
TEST_F(TableCommands, PastingFromTheClipboardKeepsEveryCharacterMeant) {
  struct Case {
    std::string clipboard;
    std::vector<std::pair<std::pair<int, int>, std::string>> cells;  // UTF-8
  };
  // In the first case y follows the last tab of its row, so (0, 1) keeps its "1", but w ends the
  // whole text and is used. In the last case there is no tab, so the carriage return stays inside
  // the one cell.
  const Case cases[] = {
      {"x\ty\r\nz\tw", {{{0, 0}, "x"}, {{1, 0}, "z"}, {{1, 1}, "w"}, {{0, 1}, "1"}}},
      {Ansi("€5 mg\t中文\t\r€\t"), {{{0, 0}, "€5 mg"}, {{0, 1}, "中文"}, {{1, 0}, "€"}, {{1, 1}, "11"}}},
      {Ansi("价格€\r中文"), {{{0, 0}, "价格€\r中文"}, {{0, 1}, "1"}}},
  };
  for (const Case& c : cases) {
    // A paste changes the grid, so each case needs a new one; otherwise the expected leftovers "1"
    // and "11" could be gone.
    SetUp();
    Select(0, 0, 0, 0);
    ASSERT_TRUE(SetClipboardText(c.clipboard));
    table->PasteText(&view, 0);
    for (const auto& [at, text] : c.cells) {
      EXPECT_EQ(platform::Cp936ToUtf8(table->GetCell(at.first, at.second)->GetPlainText()), text)
          << at.first << "," << at.second;
    }
  }
}

}  // namespace
}  // namespace pellon
