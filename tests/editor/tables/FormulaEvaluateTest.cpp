/*
 * Runs formula texts through ComputeFormula against a small document and checks the outcome:
 * whether it succeeded, the value with its number flag and text, and the messages shown. Two
 * sources feed the names in a formula: the cells of the tables built in SetUp and the process-wide
 * FormulaFieldValues, which takes precedence. As that store outlives a test, the fixture empties
 * it before and after each one. Some mistakes fail the computation, while others leave it
 * successful with the value 0 and perhaps a message, so tests check both sides. The last test
 * evaluates hand-made nodes to reach kinds that it sets itself.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/tables/FormulaFieldValues.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

const QString kDivideByZero = QStringLiteral("不能除以零!");
const QString kFormulaError = QStringLiteral("公式存在错误!");

class FormulaEvaluate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Field values win over cells, so a leftover entry named A1 would replace the cell the test
    // fills.
    FormulaFieldValues::Instance().Clear();
    GridWorkForm& sheet = document.AddWorkForm("sheet");
    table = &sheet.AddTable("T1", 5, 4);
    // This name is used again in the second work form, so a reference has to pick the right work
    // form to find the right cell.
    other = &sheet.AddTable("表1", 3, 3);
    GridWorkForm& second = document.AddWorkForm("工作表2");
    foreign = &second.AddTable("表1", 3, 3);
  }
  void TearDown() override { FormulaFieldValues::Instance().Clear(); }

  Outcome Run(const std::string& formula) { return ComputeFormula(formula, table, &document); }

  GridDocument document;
  // These point at tables held by the document and are taken while more tables are added, so
  // adding a table must leave the earlier ones where they are.
  GridTable* table = nullptr;
  GridTable* other = nullptr;
  GridTable* foreign = nullptr;
};

// Pins a precedence that differs from usual arithmetic. A leading minus takes in the sum after it,
// so -2+3 is -(2+3) = -5 and 2*-3+1 is 2*-(3+1) = -8. Comparisons bind tighter than plus: A1+1>5
// is 12+(1>5) = 12, and only brackets make it 13>5 = 1.
TEST_F(FormulaEvaluate, OperatorsOnNumbers) {
  table->Set("A1", "12");
  table->Set("A2", "3");
  // Equal operators group from the left: 2^3^2 is 8^2 = 64, and 3<2<1 is 0<1 = 1. A second decimal
  // point ends the number, so 1.2.3 reads as 1.2.
  const struct {
    const char* formula;
    double expected;
  } cases[] = {
      {"1+2*3", 7},    {"2^3^2", 64},  {"-2+3", -5},     {"2*-3+1", -8},  {"1 + 2", 3},   {"A1+1>5", 12},
      {"(A1+1)>5", 1}, {"A1==12", 1},  {"A1/A2", 4},     {"!0", 1},       {"!5", 0},      {"|-3|", 3},
      {"50%", 0.5},    {"1.2.3", 1.2}, {"1<2<3", 1},     {"3<2<1", 1},    {"2>=2", 1},    {"2=<1", 0},
      {"7-2-1", 4},    {"8/2/2", 2},   {"-A1", -12},     {"(1)", 1},      {"2 *3", 6},    {"1<=1", 1},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    // Stops at the first formula that fails, since its value would say nothing.
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.value.isNumber, 1) << c.formula;
    EXPECT_NEAR(outcome.value.number, c.expected, 1e-12) << c.formula;
    EXPECT_TRUE(outcome.messages.empty()) << c.formula;
  }
}

// A quoted text counts as 0 in arithmetic even when it holds digits: "12"+1 is 1. Plus joins only
// when both sides are texts, and comparing a text with a number uses that 0, so "abc"==0 holds.
TEST_F(FormulaEvaluate, TextsAndComparisons) {
  const struct {
    const char* formula;
    double number;
    const char* text;  // null: a number value
  } cases[] = {
      {"\"a\"+\"b\"", 0, "ab"}, {"\"a\"+1", 1, nullptr},        {"\"12\"+1", 1, nullptr},
      {"\"abc\"==\"abc\"", 1, nullptr}, {"\"abc\"==\"abd\"", 0, nullptr}, {"\"abc\"==0", 1, nullptr},
      {"\"\"", 0, ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.value.number, c.number) << c.formula;
    EXPECT_EQ(outcome.value.isNumber, c.text == nullptr ? 1 : 0) << c.formula;
    if (c.text != nullptr) {
      EXPECT_EQ(outcome.TextUtf8(), c.text) << c.formula;
    }
  }
}

// Covers a divisor that is literal, computed or read from the empty cell B1, which counts as 0.
// The failure has to pass up through enclosing operations, as in 1+(2/(1-1)), and still show one
// message only.
TEST_F(FormulaEvaluate, DivisionByZeroFailsTheComputation) {
  table->Set("A1", "5");
  for (const char* formula : {"1/0", "A1/0", "A1/B1", "1+(2/(1-1))"}) {
    const Outcome outcome = Run(formula);
    EXPECT_FALSE(outcome.ok) << formula;
    ASSERT_EQ(outcome.messages.size(), 1u) << formula;
    EXPECT_EQ(outcome.messages[0], kDivideByZero) << formula;
  }
}

// A blank after a closing bracket is refused, though one after a number is accepted in "1 + 2". A
// single = is no comparison, and PI needs its brackets.
TEST_F(FormulaEvaluate, FailedParsesShowTheirMessage) {
  const struct {
    const char* formula;
    QString message;
  } cases[] = {
      {"(1+2) * 3", kFormulaError},
      {"A1=3", kFormulaError},
      {"NAME", QStringLiteral("语法错误: 0")},
      {"", QStringLiteral("语法错误: 0")},
      {"1+\"x", QStringLiteral("公式存在错误!")},
      {"PI", kFormulaError},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    EXPECT_FALSE(outcome.ok) << c.formula;
    // Asserted rather than expected, because the next line reads the first message.
    ASSERT_EQ(outcome.messages.size(), 1u) << c.formula;
    EXPECT_EQ(outcome.messages[0], c.message) << c.formula;
  }
}

TEST_F(FormulaEvaluate, CellValues) {
  table->Set("A1", "abc");
  table->Set("B2", "12");
  Outcome outcome = Run("A1");
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value.isNumber, 0);
  EXPECT_EQ(outcome.TextUtf8(), "abc");
  // A text cell counts as 0 in arithmetic, so 0*2 gives 0.
  EXPECT_EQ(Run("A1*2").value.number, 0);
  // Cell names are found in lower case too, and a cell holding digits yields a number that keeps
  // its text.
  outcome = Run("b2");
  EXPECT_EQ(outcome.value.isNumber, 1);
  EXPECT_EQ(outcome.value.number, 12);
  EXPECT_EQ(outcome.TextUtf8(), "12");
  EXPECT_EQ(Run("C3").value.number, 0);     // empty cell
  EXPECT_EQ(Run("Z99").value.number, 0);    // beyond the table
  EXPECT_EQ(Run("XM").value.number, 0);     // two letters name a cell without a row
  table->Cover("C1");
  EXPECT_EQ(Run("C1+1").value.number, 1);   // covered by a merged cell
}

// A bare range is reported but does not fail the computation, unlike a division by zero. A list
// used as an operand counts as 0, so (1,2)+1 gives 1.
TEST_F(FormulaEvaluate, RangesAndListsAreNoValues) {
  const Outcome outcome = Run("A1:A3");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value.number, 0);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_EQ(outcome.messages[0], kFormulaError);
  EXPECT_EQ(Run("(1,2)+1").value.number, 1);
}

TEST_F(FormulaEvaluate, FieldValuesWinOverCells) {
  table->Set("A1", "5");
  FormulaFieldValues::Instance().Set("A1", "7");
  FormulaFieldValues::Instance().Set(Ansi("姓名"), Ansi("张三"));
  FormulaFieldValues::Instance().Set("age", "40");
  // The field value 7 is used instead of the cell's 5, giving 8.
  EXPECT_EQ(Run("A1+1").value.number, 8);
  EXPECT_EQ(Run("[姓名]").TextUtf8(), "张三");
  EXPECT_EQ(Run("[age]").value.number, 0);  // names are upper-cased, so lower-case keys are never found
}

// The children of both FieldValue and Row become fields: two from the first and one from the
// second make 3, and 52+12 gives 64.
TEST_F(FormulaEvaluate, FieldValuesFromXml) {
  const std::string xml = Ansi(
      "<Root><UpdateRecord><FieldValue><姓名>李四</姓名><AGE>52</AGE></FieldValue></UpdateRecord>"
      "<Table><Rows><Row><BED>12</BED></Row></Rows></Table></Root>");
  ASSERT_TRUE(FormulaFieldValues::Instance().LoadFromXml(xml));
  EXPECT_EQ(FormulaFieldValues::Instance().Size(), 3u);
  EXPECT_EQ(Run("[AGE]+[BED]").value.number, 64);
  EXPECT_EQ(Run("[姓名]").TextUtf8(), "李四");
  // A failed load also drops the earlier entries, so the size falls from 3 to 0 instead of keeping
  // old values.
  EXPECT_FALSE(FormulaFieldValues::Instance().LoadFromXml("<Root><UpdateRecord>"));
  EXPECT_EQ(FormulaFieldValues::Instance().Size(), 0u);
}

// The parts of a reference are read from the right as cell, table and work form; a further part in
// front, like x, is ignored. Table names match in either case, and an empty table name means the
// formula's own table. An unknown table silently gives 0, while an unknown work form gives 0 with
// a message.
TEST_F(FormulaEvaluate, ReferencesToOtherTablesAndWorkForms) {
  other->Set("A1", "3");
  foreign->Set("B2", "40");
  table->Set("A1", "1");
  const struct {
    const char* formula;
    double expected;
    QString message;
  } cases[] = {
      {"[表1@A1]+1", 4, {}},
      {"[工作表2@表1@B2]", 40, {}},
      {"[x@工作表2@表1@B2]", 40, {}},
      {"[sheet@t1@A1]", 1, {}},
      {"[@A1]", 1, {}},
      {"[表9@A1]", 0, {}},
      {"[工作表9@表1@A1]", 0, QStringLiteral("工作表(工作表9)不存在!")},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.value.number, c.expected) << c.formula;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(outcome.messages.empty()) << c.formula;
    } else {
      ASSERT_EQ(outcome.messages.size(), 1u) << c.formula;
      EXPECT_EQ(outcome.messages[0], c.message) << c.formula;
    }
  }
}

// With neither table nor document both references count as 0, leaving 0+0+1 = 1.
TEST_F(FormulaEvaluate, WithoutDocumentOrTableNamesGiveZero) {
  const Outcome outcome = ComputeFormula("[表1@A1]+A1+1");
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value.number, 1);
}

}  // namespace
}  // namespace pellon::test

namespace pellon::test {
namespace {

TEST(FormulaNodes, NodesWithoutOrWithAnUnknownKind) {
  // Created before the evaluations, which call CExpression directly and so have no Outcome to
  // collect their messages.
  platform::ScriptedMessageResponder responder;
  CExpression formula;
  FormulaNode empty;  // no kind
  FormulaValue value = formula.EvaluateFormula(&empty);
  // A node without a kind is reported by error code alone; an unknown kind shows a message
  // instead.
  EXPECT_EQ(formula.GetErrorCode(), kFormulaNodeWithoutKind);
  EXPECT_EQ(value.number, 0);
  EXPECT_TRUE(responder.Messages().empty());
  FormulaNode unknown;
  unknown.kind = 7;
  value = formula.EvaluateFormula(&unknown);
  EXPECT_EQ(value.number, 0);
  // A count of one also shows that the first evaluation added nothing.
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("公式存在错误!"));
  // A missing node is accepted and counts as 0.
  EXPECT_EQ(formula.EvaluateFormula(nullptr).number, 0);
}

}  // namespace
}  // namespace pellon::test
