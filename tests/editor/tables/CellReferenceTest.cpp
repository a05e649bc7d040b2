/*
 * Pins down the text form of cell positions: column letters, cell names, ranges and references
 * split at '@'. Positions count from zero while names count rows from one, so A1 is row 0, column
 * 0. The name check is looser than the conversion, and a text accepted as a cell name may still
 * have no valid row.
 */
#include "editor/model/CellReference.h"

#include <gtest/gtest.h>

namespace pellon {
namespace {

TEST(CellReference, ColumnNames) {
  // Two letters count in 26s: 625 is 24 * 26 + 1, giving X, the 24th letter, then B. Column 626 is
  // past the limit and gives an empty name, as does -1.
  const struct {
    int column;
    const char* name;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {625, "XB"}, {626, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(ColumnName(c.column), c.name) << c.column;
}

TEST(CellReference, MakeAndSplitCellNames) {
  const struct {
    int row, column;
    const char* name;
  } cases[] = {{0, 0, "A1"}, {9, 27, "AB10"}, {99, 25, "Z100"}, {0, 625, "XB1"}, {41, 52, "BA42"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MakeCellName(c.row, c.column), c.name);
    EXPECT_EQ(SplitCellName(c.name), (CellPosition{c.row, c.column})) << c.name;
  }
  EXPECT_EQ(SplitCellName("ab10"), (CellPosition{9, 27}));
  // Letters beyond the second are ignored; a name without digits has no valid row.
  EXPECT_EQ(SplitCellName("ABC3"), (CellPosition{2, 27}));
  // The name check below accepts XM as a cell, so callers must still test the row for -1.
  EXPECT_EQ(SplitCellName("XM").row, -1);
}

TEST(CellReference, RecognisesCellNamesAndRanges) {
  const struct {
    const char* text;
    CellNameKind kind;
  } cases[] = {
      {"A1", CellNameKind::kCell},       {"AB12", CellNameKind::kCell},     {"ab12", CellNameKind::kCell},
      {"AB", CellNameKind::kCell},       {"12", CellNameKind::kCell},       {"XM", CellNameKind::kCell},
      {"A1:B3", CellNameKind::kRange},   {"C5:A1", CellNameKind::kRange},   {"A1:B3:C4", CellNameKind::kNone},
      {"ABC1", CellNameKind::kNone},     {"A1x2", CellNameKind::kNone},     {"A", CellNameKind::kNone},
      {"", CellNameKind::kNone},         {"T1@B2", CellNameKind::kCell},    {"x@@", CellNameKind::kCell},
      {"T1@A1:T1@B2", CellNameKind::kRange}, {"A1:NAME", CellNameKind::kNone}, {"A1:", CellNameKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCellName(c.text), c.kind) << c.text;
}

TEST(CellReference, ParsesRangesInEitherOrder) {
  CellPosition first, last;
  ASSERT_TRUE(ParseCellRange("C5:A1", first, last));
  EXPECT_EQ(first, (CellPosition{0, 0}));
  EXPECT_EQ(last, (CellPosition{4, 2}));
  // Rows and columns are sorted separately: a3 is (2, 0) and c1 is (0, 2), so the corners become
  // (0, 0) and (2, 2), neither of which was typed.
  ASSERT_TRUE(ParseCellRange("a3:c1", first, last));
  EXPECT_EQ(first, (CellPosition{0, 0}));
  EXPECT_EQ(last, (CellPosition{2, 2}));
  // A failed parse must leave the caller's position as it was.
  first = {7, 7};
  EXPECT_FALSE(ParseCellRange("A1", first, last));
  EXPECT_EQ(first, (CellPosition{7, 7}));
}

TEST(CellReference, SplitsReferencesFromTheRight) {
  const struct {
    const char* reference;
    const char *prefix, *workForm, *table, *cell;
  } cases[] = {
      {"B2", "p", "w", "t", "B2"},
      {"T1@B2", "p", "w", "T1", "B2"},
      {"sheet@T1@B2", "p", "sheet", "T1", "B2"},
      {"x@sheet@T1@B2", "x", "sheet", "T1", "B2"},
      {"y@x@sheet@T1@B2", "p", "sheet", "T1", "B2"},
      {"@B2", "p", "w", "", "B2"},
  };
  for (const auto& c : cases) {
    // Parts missing from the reference keep these defaults, which lets a caller preset its own
    // form and table. With five parts the prefix also stays "p", and an empty part, as in "@B2",
    // does overwrite its default.
    std::string prefix = "p", workForm = "w", table = "t", cell = "c";
    EXPECT_TRUE(SplitRefName(c.reference, prefix, workForm, table, cell));
    EXPECT_EQ(prefix, c.prefix) << c.reference;
    EXPECT_EQ(workForm, c.workForm) << c.reference;
    EXPECT_EQ(table, c.table) << c.reference;
    EXPECT_EQ(cell, c.cell) << c.reference;
  }
}

}  // namespace
}  // namespace pellon
