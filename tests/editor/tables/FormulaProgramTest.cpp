// Compiled formulas against the tree walk on a real table: every formula that compiles gives exactly the value the
// tree walk gives (number, text and kind); formulas outside what the program computes do not compile; where the
// tree walk would show a message or join texts, the program declines; a cell computes through either with the
// same shown text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFieldValues.h"
#include "editor/tables/FormulaProgram.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

// A table of five rows and four columns: numbers, a number written with leading zeros and with a thousands
// separator, texts, empty cells, and A4 merged down over A5 (so A5 holds no cell).
class FormulaProgramTest : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(5, 4);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    MergeDown(*table, 3, 0, 2);
    const char* texts[5][4] = {{"3", "007", "abc", ""},
                               {"-2.5", "1,234", "xyz", "0"},
                               {"10", "def", "4", "0.125"},
                               {"5", "6", "7", "8"},
                               {nullptr, "1", "2", "-3"}};
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 4; ++c) {
        if (texts[r][c] != nullptr) table->GetCell(r, c)->SetTextKeepAttrib(nullptr, test::CellForm(texts[r][c]));
      }
    }
    ASSERT_EQ(table->GetCell(4, 0), nullptr);
    FormulaFieldValues::Instance().Clear();
  }
  void TearDown() override { FormulaFieldValues::Instance().Clear(); }

  // The tree walk's value of a formula against the table, with the messages it showed.
  FormulaValue Tree(const std::string& formula, size_t& messages) {
    platform::ScriptedMessageResponder responder;
    DocumentFormulaSource source(&doc);
    DocumentTableSource tableSource(table, &source);
    CExpression expression(&source, nullptr, &tableSource);
    FormulaValue value;
    EXPECT_TRUE(expression.Compute(formula, value)) << formula;
    messages = responder.Messages().size();
    return value;
  }
  // The compiled program of a formula, or null; `expression` keeps the tree the program was compiled from.
  std::unique_ptr<FormulaProgram> Compile(const std::string& formula, CExpression& expression) {
    expression.Prepare(formula);
    if (!expression.IsPrepared()) return nullptr;
    return FormulaProgram::Compile(expression.GetRoot(), table);
  }

  CTableFrame* table = nullptr;
};

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(FormulaProgramTest, CompiledFormulasGiveTheTreeWalksValue) {
  const char* formulas[] = {
      "A1*2+B1", "B1", "C1", "D1", "A5", "Z9", "B2+1", "C1==C2", "C1==C1", "A1==3", "B1==7", "D1==0",
      "SUM(A1:D5)", "AVERAGE(A1:D5)", "MAX(A1:C3)", "MIN(A1:D2,-7,B4)", "PRODUCT(A3:C4)", "SUM(A1:Z99)",
      "AVERAGE(C5:A1)", "MAX(D5)", "SUM(A1)", "SUM(B1)", "SUM(A1:A2,3,B2:B3,C1)", "MIN(C1:C2)", "MAX(A5:A5)",
      "IF(A1>2,B1,C1)", "IF(A2>0,1,C2)", "IF(A1>2,IF(A2<0,10,20),30)", "IF(D1,1,2)", "IF(C3-4,\"yes\",\"no\")",
      "MOD(A1*7,4)", "MOD(-1,3)", "MOD(1,-3)", "MOD(5,0)", "MOD(A2,D3)", "ABS(A2)", "SQRT(-4)", "SQRT(D3)",
      "INT(A2)", "-A1+3", "|A2|*2", "!A1", "!D2", "2^10", "A1/4", "A1>=3", "A1<=2", "A1<B4", "A2>B2",
      "\"lit\"", "\"\"", "SIN(A1)+COS(A1)*TAN(D3)", "LN(A3)+LOG(A3)+EXP(D3)", "50%*A3", "()", "SIGN(A2)",
      "A1+(B4*(C4-D4))/2", "D3*3-0.375", "A1<3", "A1>3", "B4>=6", "B4<=5", "C3==4",
  };
  for (const char* formula : formulas) {
    CExpression expression;
    const std::unique_ptr<FormulaProgram> program = Compile(formula, expression);
    ASSERT_NE(program, nullptr) << formula;
    FormulaValue compiled{-1.0, "unset", 7};
    ASSERT_TRUE(program->Run(compiled)) << formula;
    size_t messages = 0;
    const FormulaValue tree = Tree(formula, messages);
    EXPECT_EQ(messages, 0u) << formula;
    EXPECT_TRUE(SameNumber(compiled.number, tree.number)) << formula << ": " << compiled.number << " / " << tree.number;
    EXPECT_EQ(compiled.text, tree.text) << formula;
    EXPECT_EQ(compiled.isNumber, tree.isNumber) << formula;
  }
}

TEST_F(FormulaProgramTest, WhatTheProgramDoesNotComputeStaysWithTheTree) {
  const char* formulas[] = {
      "[A1]+1", "SUM([A1]:[B2])", "LEN(C1)", "UPPER(C1)", "IF(A1,1)", "MOD(1)", "SUM(A1:B2)*PI()",
      "YEAR(1)", "POWER(2,3)", "DIGIT(123,1)", "ABS(A1,B1)", "SQRT(A1:B2)", "A1:B2", "(1,2)", "TOTALPAGENUM()",
  };
  for (const char* formula : formulas) {
    CExpression expression;
    EXPECT_EQ(Compile(formula, expression), nullptr) << formula;
  }
}

TEST_F(FormulaProgramTest, MessagesJoinedTextsAndFieldValuesAreLeftToTheTree) {
  // A divisor of 0 (the tree shows the division message), two texts joined, and a text literal joined to a cell
  // text: the program declines and leaves the value as it was.
  for (const char* formula : {"A1/D2", "A1/(B4-6)", "C1+C2", "\"a\"+C1", "IF(A1>0,C1+B3,0)"}) {
    CExpression expression;
    const std::unique_ptr<FormulaProgram> program = Compile(formula, expression);
    ASSERT_NE(program, nullptr) << formula;
    FormulaValue value{-1.0, "unset", 7};
    EXPECT_FALSE(program->Run(value)) << formula;
    EXPECT_EQ(value.text, "unset") << formula;
  }
  // A named field value answers before the cell of that name does: with any set, the tree decides.
  CExpression expression;
  const std::unique_ptr<FormulaProgram> program = Compile("A1*2", expression);
  ASSERT_NE(program, nullptr);
  FormulaFieldValues::Instance().Set("A1", "21");
  FormulaValue value;
  EXPECT_FALSE(program->Run(value));
  size_t messages = 0;
  EXPECT_EQ(Tree("A1*2", messages).number, 42.0);
  FormulaFieldValues::Instance().Clear();
  ASSERT_TRUE(program->Run(value));
  EXPECT_EQ(value.number, 6.0);
}

// A cell's formula computed through its program, then again with the program declining (a field value of a name
// no formula uses): the shown texts agree, and a division by zero still shows its message and clears the cell.
TEST_F(FormulaProgramTest, ACellShowsTheSameTextThroughEitherWay) {
  CTableCell* target = table->GetCell(4, 3);  // D5
  const char* formulas[] = {"=A1*2+B1", "=B1", "=C1", "=SUM(A1:C4)/3", "=IF(A2<0,\"neg\",\"pos\")", "=A3/8",
                            "=MOD(B2,7)", "=AVERAGE(A1:A5)", "=D1", "=A2*1000000000000000"};
  for (const char* formula : formulas) {
    target->SetFormula(formula);
    CTableCell::ResetFormulaNesting();
    ASSERT_EQ(target->ComputeFormula(&view, false), 1) << formula;
    const std::string compiled = target->GetPlainText();
    FormulaFieldValues::Instance().Set("NOT_A_CELL_OF_THIS_SHEET", "1");
    target->SetTextKeepAttrib(nullptr, test::CellForm("stale"));
    CTableCell::ResetFormulaNesting();
    ASSERT_EQ(target->ComputeFormula(&view, false), 1) << formula;
    EXPECT_EQ(target->GetPlainText(), compiled) << formula;
    FormulaFieldValues::Instance().Clear();
  }
  EXPECT_EQ(table->GetCell(4, 3)->GetPlainText(), "-2500000000000000");
  platform::ScriptedMessageResponder responder;
  target->SetFormula("=A1/D2");
  CTableCell::ResetFormulaNesting();
  EXPECT_EQ(target->ComputeFormula(&view, false), 0);
  EXPECT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(target->GetPlainText(), "");
}

}  // namespace
}  // namespace pellon
