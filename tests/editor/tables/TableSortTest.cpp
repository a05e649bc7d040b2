/*
 * Checks sorting of a table's rows and columns by one or two keys. Each test fills a grid from a
 * list of texts, sorts an index range with both ends included, and reads a column or single cells
 * back. Whole rows or columns move together, so a second column can show where each row went. The
 * order of rows with equal keys matters, since a further key is applied only inside such runs.
 */
#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableSort : public ::testing::Test, public TableFixture {
 protected:
  // A table of one column per entry of `columns`, a row per text.
  std::unique_ptr<CTableFrame> Filled(const std::vector<std::vector<std::string>>& rows) {
    // The first row sets the column count, so `rows` must not be empty and no row may be longer
    // than the first.
    auto table = Grid(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        table->GetCell(static_cast<int>(r), static_cast<int>(c))->SetCellText(&view, rows[r][c]);
      }
    }
    return table;
  }
  static std::vector<std::string> Column(const CTableFrame& table, int column) {
    std::vector<std::string> texts;
    // Uses each cell without a null check, so the column must not contain rows covered by a merged
    // cell.
    for (int r = 0; r < table.GetRowCount(); ++r) texts.push_back(table.GetCell(r, column)->GetPlainText());
    return texts;
  }
};

TEST_F(TableSort, SortsTheRangeAndKeepsTheHeader) {
  struct Case {
    bool ascending;
    bool numeric;
    std::vector<std::string> keys;
    std::vector<std::string> sorted;
  };
  // The last two cases show the difference between the kinds of comparison: as numbers 9 comes
  // before 10 and 100, as text "10" and "100" come before "9".
  for (const Case& c : {Case{true, true, {"key", "30", "10", "20"}, {"key", "10", "20", "30"}},
                        Case{false, true, {"key", "30", "10", "20"}, {"key", "30", "20", "10"}},
                        Case{true, true, {"key", "10", "9", "100"}, {"key", "9", "10", "100"}},
                        Case{true, false, {"key", "9", "10", "100"}, {"key", "10", "100", "9"}}}) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& key : c.keys) rows.push_back({key});
    auto table = Filled(rows);
    EXPECT_TRUE(table->HasHeaderRow());
    // The range starts at 1, which is what keeps "key" in row 0.
    table->SortRows(&view, 1, 3, 0, c.ascending, c.numeric, false);
    EXPECT_EQ(Column(*table, 0), c.sorted);
  }
}

TEST_F(TableSort, EqualKeysKeepTheirOrderAndRowsTheirHeights) {
  auto table = Filled({{"b", "1"}, {"a", "2"}, {"B", "3"}, {"a", "4"}});
  table->SetRowsHeight(&view, 2, 2, 150);
  table->RebuildGrid();
  // "b" and "B" count as equal here, so their rows stay in the order 1, 3 after the two "a" rows
  // 2, 4.
  table->SortRows(&view, 0, 3, 0, true, false, true);
  EXPECT_EQ(Column(*table, 1), (std::vector<std::string>{"2", "4", "1", "3"}));
  EXPECT_EQ(table->GetRowHeight(3), 150);
  // The row of height 150 moved from index 2 to 3 with its height: it starts below three rows of
  // 80, at 240, and ends at 390.
  EXPECT_EQ(table->GetCell(3, 1)->GetRect(), CRect(200, 240, 400, 390));
}

TEST_F(TableSort, SecondKeySortsWithinRunsOfEqualFirstKeys) {
  auto table = Filled({{"2", "z"}, {"1", "y"}, {"2", "a"}, {"1", "b"}});
  table->SortRows(&view, 0, 3, 0, true, true, false);
  // Needs the rows already sorted by the first key, which gives the runs 0-1 for "1" and 2-3 for
  // "2". Each run is then sorted as text by column 1: y, b becomes b, y and z, a becomes a, z.
  table->SortByNextKey(&view, true, 0, 3, SortKey{0, true, true, false}, 1, SortKey{1, true, false, false}, SortKey());
  EXPECT_EQ(Column(*table, 1), (std::vector<std::string>{"b", "y", "a", "z"}));
}

TEST_F(TableSort, ColumnsSortByAKeyRow) {
  auto table = Filled({{"3", "1", "2"}, {"c", "a", "b"}});
  EXPECT_FALSE(table->HasHeaderRow());
  // Row 0 holds the keys 3 1 2. Row 1 must follow them, so c a b becomes a b c.
  table->SortCols(&view, 0, 2, 0, true, true, false);
  EXPECT_EQ(table->GetCell(1, 0)->GetPlainText(), "a");
  EXPECT_EQ(table->GetCell(1, 2)->GetPlainText(), "c");
}

TEST_F(TableSort, IrregularTableIsRefused) {
  auto table = Filled({{"2", "x"}, {"1", "y"}, {"3", "z"}});
  MergeDown(*table, 0, 0, 2);
  platform::ScriptedMessageResponder responder;
  // A merged cell inside the range is enough for the sort to be refused, with a single message.
  table->SortRows(&view, 0, 1, 0, true, true, false);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("不能对不规则表格进行排序!"));
}

}  // namespace
}  // namespace pellon
