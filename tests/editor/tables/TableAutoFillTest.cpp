/*
 * Checks how a selected run of cells is filled from the texts at its start. The parameterised test
 * writes one row, selects all of it, runs the fill its kind asks for and compares the entire row,
 * so cells that should stay as they were are checked too. A separate test covers a selection that
 * is more than one row or column.
 */
#include <gtest/gtest.h>

#include "editor/tables/TableAutoFill.h"
#include "platform/text/Cp936.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

enum class Kind { kAuto, kRepeat, kGeometric };

struct FillCase {
  Kind kind;
  std::vector<std::string> given;     // UTF-8 texts of the row's cells ("" for empty)
  std::vector<std::string> expected;  // the row afterwards
};

class TableAutoFillTest : public ::testing::TestWithParam<FillCase>, public TableFixture {};

TEST_P(TableAutoFillTest, FillsTheRow) {
  const FillCase& c = GetParam();
  const int n = static_cast<int>(c.given.size());
  auto table = Grid(1, n);
  for (int i = 0; i < n; ++i) {
    // Empty texts are skipped, so those cells keep the state the new grid gave them.
    if (!c.given[i].empty()) table->GetCell(0, i)->SetCellText(&view, Ansi(c.given[i]));
    // Every cell is selected, given or not, since the fill works on the selection; cells join it
    // from left to right.
    table->AddSelCell(table->GetCell(0, i));
  }
  CTableAutoFill fill(table.get());
  if (c.kind == Kind::kGeometric) {
    fill.FillGeometric(&view);
  } else {
    // The flag asks for plain repetition: "ab", "x", "" becomes "ab" three times, so a text
    // already in the row is overwritten.
    fill.Fill(&view, c.kind == Kind::kRepeat);
  }
  std::vector<std::string> row;
  for (int i = 0; i < n; ++i) row.push_back(platform::Cp936ToUtf8(table->GetCell(0, i)->GetPlainText()));
  EXPECT_EQ(row, c.expected);
}

// Expected rows fix the edge cases. Lists wrap round (Y, Z, A) and match by case, so "mon" just
// repeats. Dates keep their separators and follow the calendar: 2000 has a 29 February, 1900 does
// not. "1,000" continues as "1001", without the comma. In the large geometric case the ratio is
// 1e200, so the next term, 1e400, exceeds a double. A first term of 0 gives no ratio, and nothing
// is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableAutoFillTest,
    ::testing::Values(
        FillCase{Kind::kAuto, {"C", "", "", "", ""}, {"C", "D", "E", "F", "G"}},
        FillCase{Kind::kAuto, {"Y", "", ""}, {"Y", "Z", "A"}},
        FillCase{Kind::kAuto, {"星期六", "", ""}, {"星期六", "星期日", "星期一"}},
        FillCase{Kind::kAuto, {"十一月", "", ""}, {"十一月", "十二月", "一月"}},
        FillCase{Kind::kAuto, {"一", "", ""}, {"一", "二", "三"}},
        FillCase{Kind::kAuto, {"Mon", "", ""}, {"Mon", "Tues", "Wed"}},
        FillCase{Kind::kAuto, {"mon", "", ""}, {"mon", "mon", "mon"}},
        FillCase{Kind::kAuto, {"2000-2-28", "", ""}, {"2000-2-28", "2000-2-29", "2000-3-1"}},
        FillCase{Kind::kAuto, {"1900-2-28", ""}, {"1900-2-28", "1900-3-1"}},
        FillCase{Kind::kAuto, {"2000年6月1日", ""}, {"2000年6月1日", "2000年6月2日"}},
        FillCase{Kind::kAuto, {"2000/12/31", ""}, {"2000/12/31", "2001/1/1"}},
        FillCase{Kind::kAuto, {"1", "", ""}, {"1", "2", "3"}},
        FillCase{Kind::kAuto, {"1", "3", "", ""}, {"1", "3", "5", "7"}},
        FillCase{Kind::kAuto, {"1.5", "2", ""}, {"1.5", "2", "2.5"}},
        FillCase{Kind::kAuto, {"1,000", ""}, {"1,000", "1001"}},
        // A step that reaches zero writes "0", never a negative zero.
        FillCase{Kind::kAuto, {"-0.3", "-0.2", "", ""}, {"-0.3", "-0.2", "-0.1", "0"}},
        FillCase{Kind::kAuto, {"0.3", "0.2", "", "", ""}, {"0.3", "0.2", "0.1", "0", "-0.1"}},
        FillCase{Kind::kGeometric, {"-2", "4", "", ""}, {"-2", "4", "-8", "16"}},
        // Products too large to hold are not written.
        FillCase{Kind::kGeometric, {"1", std::string(1, '1') + std::string(200, '0'), "", ""},
                 {"1", std::string(1, '1') + std::string(200, '0'), "", ""}},
        FillCase{Kind::kGeometric, {"2", "6", "", ""}, {"2", "6", "18", "54"}},
        FillCase{Kind::kGeometric, {"0", "6", ""}, {"0", "6", ""}},
        FillCase{Kind::kRepeat, {"ab", "x", ""}, {"ab", "ab", "ab"}},
        FillCase{Kind::kAuto, {"  ", "x", "y"}, {"  ", "", ""}},
        FillCase{Kind::kAuto, {"", "x", "y"}, {"", "x", "y"}}));

TEST(TableAutoFillSelection, TwoRowsAndColumnsFillNothing) {
  TableFixture f;
  auto table = f.Grid(2, 2);
  table->GetCell(0, 0)->SetCellText(&f.view, "A");
  for (CTableCell* cell : table->GetAllCells()) table->AddSelCell(cell);
  CTableAutoFill(table.get()).Fill(&f.view, false);
  // In a single row a letter would be continued, as C is by D; here the neighbour of "A" must stay
  // empty.
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "");
  EXPECT_EQ(CTableAutoFill::SeriesTexts().size(), 15u);
}

}  // namespace
}  // namespace pellon
