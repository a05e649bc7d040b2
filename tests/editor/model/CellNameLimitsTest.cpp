#include <gtest/gtest.h>

#include <climits>

#include "editor/model/CellReference.h"

namespace pellon {
namespace {

// Row numbers at the ends of the int range read as rows at those ends, never wrapped round to the other end.
TEST(CellNameLimits, RowNumbersAtTheEndsOfTheRange) {
  const struct {
    const char* name;
    int row;
  } cases[] = {{"A1", 0}, {"A2147483647", INT_MAX - 1}, {"A-2147483647", INT_MIN}, {"A-2147483648", INT_MIN},
               {"B0", -1}};
  for (const auto& c : cases) EXPECT_EQ(SplitCellName(c.name).row, c.row) << c.name;

  CellPosition first, last;
  ASSERT_TRUE(ParseCellRange("A1:A-2147483648", first, last));
  EXPECT_EQ(first.row, INT_MIN);
  EXPECT_EQ(last.row, 0);
}

}  // namespace
}  // namespace pellon
