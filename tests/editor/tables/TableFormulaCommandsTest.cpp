/*
 * Checks the commands that write sum and average formulas beside a selection and the command that
 * copies a formula along it. The tests fill a grid with known numbers, select cells, run one
 * command on the table, and read back the formula, the computed text and the row or column count.
 * Rows and columns count from 0 in the calls but formulas use letters and 1-based rows, so cell
 * (4, 1) is B5. Refused commands are seen through a scripted responder, which collects the message
 * boxes and so has to exist before the command runs.
 */
#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableFormulaCommands : public ::testing::Test, public TableFixture {
 protected:
  // Cell (r, c) holds r * 10 + c + 1, so the units digit follows the column and the tens follow
  // the row: (1, 1) is 12 and (3, 1) is 32.
  std::unique_ptr<CTableFrame> Numbers(int rows, int columns) {
    auto table = Grid(rows, columns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) table->GetCell(r, c)->SetCellText(&view, std::to_string(r * 10 + c + 1));
    }
    return table;
  }
  static void Select(CTableFrame& table, std::initializer_list<std::pair<int, int>> cells) {
    table.ClearCellSelection();
    for (const auto& [r, c] : cells) table.AddSelCell(table.GetCell(r, c));
  }
};

// The selection reaches the last column, so there is no cell to its right and a fourth column is
// added for the result 1 + 2 + 3.
TEST_F(TableFormulaCommands, HorizontalSumAddsAColumn) {
  auto table = Numbers(1, 3);
  Select(*table, {{0, 0}, {0, 1}, {0, 2}});
  table->ComputeRowFormula(&view, "sum");
  ASSERT_EQ(table->GetColCount(), 4);
  EXPECT_EQ(table->GetCell(0, 3)->GetFormula(), "=sum(A1:C1)");
  EXPECT_EQ(table->GetCell(0, 3)->GetPlainText(), "6");
}

// Row 4 already exists below the selection, so its cell is overwritten and the row count stays 5;
// (12 + 22 + 32) / 3 is 22.
TEST_F(TableFormulaCommands, VerticalAverageUsesTheRowBelow) {
  auto table = Numbers(5, 2);
  Select(*table, {{1, 1}, {2, 1}, {3, 1}});
  table->ComputeColFormula(&view, "average");
  EXPECT_EQ(table->GetRowCount(), 5);
  EXPECT_EQ(table->GetCell(4, 1)->GetFormula(), "=average(B2:B4)");
  EXPECT_EQ(table->GetCell(4, 1)->GetPlainText(), "22");
}

// One new row serves both columns; B1:B3 holds 2, 12 and 22, which add up to 36.
TEST_F(TableFormulaCommands, VerticalBlockWritesAFormulaPerColumn) {
  auto table = Numbers(3, 2);
  Select(*table, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  table->ComputeColFormula(&view, "sum");
  ASSERT_EQ(table->GetRowCount(), 4);
  EXPECT_EQ(table->GetCell(3, 0)->GetFormula(), "=sum(A1:A3)");
  EXPECT_EQ(table->GetCell(3, 1)->GetFormula(), "=sum(B1:B3)");
  EXPECT_EQ(table->GetCell(3, 1)->GetPlainText(), "36");
}

TEST_F(TableFormulaCommands, SelectionsThatDoNotFitAreRefused) {
  struct Case {
    bool horizontal;
    std::vector<std::pair<int, int>> cells;
    const char* message;
  };
  for (const Case& c : {Case{true, {{0, 0}, {1, 0}}, "此操作至少需要两列!"},
                        Case{false, {{0, 0}, {0, 1}}, "此操作至少需要两行!"}}) {
    auto table = Numbers(2, 2);
    table->ClearCellSelection();
    for (const auto& [r, col] : c.cells) table->AddSelCell(table->GetCell(r, col));
    platform::ScriptedMessageResponder responder;
    if (c.horizontal) {
      table->ComputeRowFormula(&view, "sum");
    } else {
      table->ComputeColFormula(&view, "sum");
    }
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Last().text, QString::fromUtf8(c.message));
  }
}

TEST_F(TableFormulaCommands, FillMovesReferencesAlongTheRow) {
  // Eleven rows make row numbers of two digits, and the lower case c10 shows that the copies come
  // out in upper case. D10 is cell (9, 3) with 94 and D1 is cell (0, 3) with 4.
  auto table = Numbers(11, 5);
  CTableCell* source = table->GetCell(10, 2);
  source->SetFormula("=c10+C1");
  Select(*table, {{10, 2}, {10, 3}, {10, 4}});
  table->FillFormula(&view);
  EXPECT_EQ(table->GetCell(10, 3)->GetFormula(), "=D10+D1");
  EXPECT_EQ(table->GetCell(10, 4)->GetFormula(), "=E10+E1");
  EXPECT_EQ(table->GetCell(10, 3)->GetPlainText(), std::to_string(94 + 4));
}

TEST_F(TableFormulaCommands, FillRefusals) {
  auto table = Numbers(3, 3);
  platform::ScriptedMessageResponder responder;
  Select(*table, {{0, 0}, {1, 1}});
  table->FillFormula(&view);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("第一个选中表元没有公式!"));
  // The same diagonal selection is still in place; once its first cell has a formula, the command
  // gets past the first check and stops at the next one.
  table->GetCell(0, 0)->SetFormula("=1");
  table->FillFormula(&view);
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("选中的表元不在同一行或同一列"));
}

}  // namespace
}  // namespace pellon
