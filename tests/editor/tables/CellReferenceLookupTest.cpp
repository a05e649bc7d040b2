/*
 * Checks how a reference with parts joined by '@' is resolved to a table, a cell position or a
 * number, in a document of two work forms that both hold a table called T1. The fixture's
 * in-memory grid stands in for real tables, and its responder records the message boxes a lookup
 * raises. What separates the three lookups is how they fail: a range or value lookup may show a
 * message, while the plain cell lookup reports failure by its return value alone.
 */
#include "editor/tables/CellReferenceLookup.h"

#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

class CellReferenceLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet = &document.AddWorkForm("sheet");
    t1 = &sheet->AddTable("T1", 4, 4);
    t1->Set("B2", "7.5");
    t2 = &sheet->AddTable("T2", 2, 2);
    other = &document.AddWorkForm("other");
    foreign = &other->AddTable("T1", 3, 3);
    // The two T1 tables hold different numbers in B2, so a lookup that picks the wrong work form
    // gives 40 instead of 7.5.
    foreign->Set("B2", "40");
  }

  GridDocument document;
  GridWorkForm* sheet = nullptr;
  GridWorkForm* other = nullptr;
  GridTable* t1 = nullptr;
  GridTable* t2 = nullptr;
  GridTable* foreign = nullptr;
  platform::ScriptedMessageResponder responder;
};

TEST_F(CellReferenceLookup, RangeTables) {
  const struct {
    const char* range;
    int expected;  // 0 none, 1 T1, 2 the other form's T1, 3 T2 (the default)
    const char* message;
  } cases[] = {
      {"T1@C5|T1@A1", 1, nullptr},
      {"other@T1@A1|other@T1@C5", 2, nullptr},
      {"A1|C5", 3, nullptr},
      {"T1@A1|T2@C5", 0, "只能在同一表格内进行区域运算!"},
      {"x@sheet@T1@A1|sheet@T1@C5", 0,
       "只能在同一表格内进行区域运算!"},
      {"none@T1@A1|none@T1@C5", 0, "工作表(none)不存在!"},
      {"T9@A1|T9@C5", 0, nullptr},
  };
  for (const auto& c : cases) {
    responder.Clear();
    // Start values that no case expects, so the later checks pass only if the lookup wrote both
    // ends.
    CellPosition first{-5, -5}, last{-5, -5};
    FormulaTable* table = GetRangeTable(&document, t2, sheet, c.range, first, last);
    // The order must match the expected numbers in the case table, since they index this array.
    const FormulaTable* tables[] = {nullptr, t1, foreign, t2};
    EXPECT_EQ(table, tables[c.expected]) << c.range;
    if (table != nullptr) {
      EXPECT_EQ(first, (CellPosition{0, 0})) << c.range;
      // C5 is row 4, column 2 counted from zero, which lies outside a 4 by 4 table: the range is
      // returned as written, not clipped to the table.
      EXPECT_EQ(last, (CellPosition{4, 2})) << c.range;
    }
    if (c.message == nullptr) {
      EXPECT_TRUE(responder.Messages().empty()) << c.range;
    } else {
      // ASSERT leaves the test here, so Last() is not read when no message was recorded.
      ASSERT_EQ(responder.Messages().size(), 1u) << c.range;
      EXPECT_EQ(responder.Last().text, QString::fromUtf8(c.message)) << c.range;
    }
  }
  // A table named without a work form needs the asking object's work form.
  CellPosition first, last;
  EXPECT_EQ(GetRangeTable(&document, t2, nullptr, "T1@A1|T1@B2", first, last), nullptr);
}

TEST_F(CellReferenceLookup, RefCellValues) {
  EXPECT_EQ(GetRefCellValue(&document, "sheet@T1@B2"), 7.5);
  // Work form, table and cell names match without regard to case.
  EXPECT_EQ(GetRefCellValue(&document, "SHEET@t1@b2"), 7.5);
  EXPECT_EQ(GetRefCellValue(&document, "other@T1@B2"), 40);
  EXPECT_EQ(GetRefCellValue(&document, "sheet@T9@B2"), 0);
  EXPECT_EQ(GetRefCellValue(&document, "sheet@T1@Z99"), 0);
  EXPECT_EQ(GetRefCellValue(&document, "B2"), 0);
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(GetRefCellValue(&document, "T1@B2"), 0);  // one '@' never names a work form
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("工作表()不存在!"));
  // Unlike range lookup, which names tables of two forms, a value reference with four parts yields
  // 0 and a message.
  EXPECT_EQ(GetRefCellValue(&document, "x@sheet@T1@B2"), 0);
  // Nothing clears the responder in between, so the count includes the earlier message.
  EXPECT_EQ(responder.Messages().size(), 2u);
}

TEST_F(CellReferenceLookup, RefCells) {
  FormulaTable* table = nullptr;
  CellPosition position;
  ASSERT_TRUE(GetRefCell(&document, sheet, "T1@B2", table, position));
  EXPECT_EQ(table, t1);
  EXPECT_EQ(position, (CellPosition{1, 1}));
  ASSERT_TRUE(GetRefCell(&document, sheet, "other@T1@C3", table, position));
  EXPECT_EQ(table, foreign);
  EXPECT_EQ(position, (CellPosition{2, 2}));
  const char* missing[] = {"B2", "T9@B2", "none@T1@B2", "T1@Z99", "@B2"};
  for (const char* reference : missing) {
    EXPECT_FALSE(GetRefCell(&document, sheet, reference, table, position)) << reference;
  }
  EXPECT_FALSE(GetRefCell(&document, nullptr, "T1@B2", table, position));
  // A null document or work form is a plain failure here, not a crash.
  EXPECT_FALSE(GetRefCell(nullptr, sheet, "T1@B2", table, position));
  EXPECT_TRUE(responder.Messages().empty());
}

}  // namespace
}  // namespace pellon::test
