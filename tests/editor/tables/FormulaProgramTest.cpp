// Compiled formulas against the tree walk on a real table: every formula that compiles gives exactly the value the
// tree walk gives (number, text and kind); formulas outside what the program computes do not compile; where the
// tree walk would show a message or join texts, the program declines; a cell computes through either with the
// same shown text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFieldValues.h"
#include "editor/tables/FormulaFunctions.h"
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


// ---- random formulas: the compiled program against the tree walk ----

// Writes random formulas over the fixture's table: every operator and function, lists of up to 24 elements,
// aggregates nested inside aggregates, ranges in and beyond the table (reversed, single, covering no cell), texts,
// divisions by zero, domain errors and wrong argument counts.
class RandomFormulaWriter {
 public:
  explicit RandomFormulaWriter(unsigned seed) : m_random(seed) {}

  // Two in five formulas are an aggregate at the top, so that aggregates nest inside aggregates often.
  std::string Formula() { return Chance(40) ? Aggregate(3) : Expression(4); }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::string Number() {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "0.5", "10", "7", "2.5", "50%", "100", "0.125", "4"};
    return kNumbers[Pick(static_cast<int>(std::size(kNumbers)))];
  }
  // A cell name: mostly inside the 5 x 4 table, sometimes beyond it or on the covered position A5.
  std::string Cell() {
    const int row = Chance(85) ? Pick(5) : 5 + Pick(4);
    const int column = Chance(85) ? Pick(4) : 4 + Pick(3);
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
  }
  std::string Range() {
    switch (Pick(6)) {
      case 0: return "E7:F9";  // no position holds a cell
      case 1: return "A5:A5";  // covered by the merged cell above it
      default: return Cell() + ":" + Cell();  // in any order, possibly one position
    }
  }
  std::string Text() {
    static const char* const kTexts[] = {"\"abc\"", "\"\"", "\"12\"", "\"xyz\""};
    return kTexts[Pick(static_cast<int>(std::size(kTexts)))];
  }
  std::string Call(const char* name, const std::string& argument) { return std::string(name) + argument; }
  std::string List(int depth, int count, bool ranges) {
    std::string list = "(";
    for (int i = 0; i < count; ++i) {
      if (i != 0) list += ",";
      list += ranges && Chance(25) ? Range() : Expression(depth);
    }
    return list + ")";
  }

  std::string Aggregate(int depth) {
    static const char* const kNames[] = {"SUM", "AVERAGE", "MAX", "MIN", "PRODUCT"};
    const char* name = kNames[Pick(5)];
    switch (Pick(8)) {
      case 0: return Call(name, "(" + Range() + ")");
      case 1: return Call(name, "(" + Expression(depth) + ")");
      case 2: return Call(name, "()");
      case 3: return Call(name, List(depth, 17 + Pick(8), true));  // more values than the program keeps in place
      default: return Call(name, List(depth, 2 + Pick(4), true));
    }
  }

  std::string Function(int depth) {
    static const char* const kOneNumber[] = {"ATAN", "ABS", "SIN", "COS", "EXP", "SQRT", "LOG", "TAN", "CTAN",
                                             "ASIN", "ACOS", "INT", "SIGN", "FACTOR", "SINH", "COSH", "TANH",
                                             "FLOOR", "LN", "DEGREES", "RADIANS"};
    // The functions the program leaves to the tree walk, with arguments of every shape.
    static const char* const kOthers[] = {"POWER", "PI", "UPPER", "LOWER", "DIGIT", "TOTALPAGENUM", "CURPAGEINDEX",
                                          "LEFT", "RIGHT", "LEN", "MID", "SLN", "SYD", "NPER", "PMT", "FV",
                                          "GETCURSQLWHERE", "TODATESTRING", "TOTIMESTRING", "CHNYEAR"};
    const int choice = Pick(100);
    if (choice < 45) return Aggregate(depth);
    if (choice < 60) {
      const char* name = kOneNumber[Pick(static_cast<int>(std::size(kOneNumber)))];
      if (Chance(5)) return Call(name, List(depth, 2, false));  // a list where one number belongs
      return Call(name, "(" + Expression(depth) + ")");
    }
    if (choice < 75) return Call("IF", List(depth, Chance(92) ? 3 : 2, false));
    if (choice < 88) return Call("MOD", List(depth, Chance(92) ? 2 : 3, false));
    const char* name = kOthers[Pick(static_cast<int>(std::size(kOthers)))];
    return Call(name, Chance(50) ? "(" + Expression(depth) + ")" : List(depth, 2 + Pick(3), false));
  }

  std::string Expression(int depth) {
    if (depth <= 0) {
      switch (Pick(5)) {
        case 0: case 1: return Number();
        case 2: case 3: return Cell();
        default: return Chance(50) ? Text() : "()";
      }
    }
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "<", ">", "<=", ">=", "==", "=<", "=>"};
    switch (Pick(10)) {
      case 0: return Number();
      case 1: return Cell();
      case 2: return Expression(depth - 1) + kOperators[Pick(static_cast<int>(std::size(kOperators)))] +
                     Expression(depth - 1);
      case 3: {
        static const char* const kPrefixes[] = {"!", "-"};
        return std::string(kPrefixes[Pick(2)]) + Expression(depth - 1);
      }
      case 4: return Chance(50) ? "(" + Expression(depth - 1) + ")" : "|" + Expression(depth - 1) + "|";
      case 5: return Chance(20) ? Text() : Expression(depth - 1) + "/" + (Chance(30) ? "0" : Cell());
      default: return Function(depth - 1);
    }
  }

  std::mt19937 m_random;
};

// How deep aggregates nest inside one another in a tree (0: no aggregate).
int AggregateNesting(const FormulaNode* node) {
  if (node == nullptr) return 0;
  int inner = std::max(AggregateNesting(node->left.get()), AggregateNesting(node->right.get()));
  for (const FormulaNodePtr& argument : node->arguments) inner = std::max(inner, AggregateNesting(argument.get()));
  const bool aggregate = node->kind == kFnSum || node->kind == kFnAverage || node->kind == kFnMax ||
                         node->kind == kFnMin || node->kind == kFnProduct;
  return inner + (aggregate ? 1 : 0);
}

// Thousands of random formulas: wherever the program computes a value, the tree walk computes the same number,
// text and kind without a message. Each seed also runs a share of its formulas through the program at all.
TEST_F(FormulaProgramTest, RandomFormulasComputeAsTheTreeWalkDoes) {
  // Two cells show their number through a number format (formulas read the number the format keeps), and one
  // holds a formula of its own (formulas read its current text).
  table->GetCell(3, 1)->SetAmountFormat(&view);
  table->GetCell(2, 3)->SetPercentFormat(&view);
  ASSERT_EQ(table->GetCell(3, 1)->GetPlainText(), "6.00");
  ASSERT_NE(table->GetCell(2, 3)->GetPlainText(), "0.125");
  table->GetCell(3, 3)->SetFormula("=A1*B4");
  ASSERT_EQ(table->GetCell(3, 3)->ComputeFormula(&view, false), 1);
  ASSERT_EQ(table->GetCell(3, 3)->GetPlainText(), "18");
  for (const unsigned seed : {20261228u, 7u, 4099u}) {
    RandomFormulaWriter writer(seed);
    int ran = 0, nestedAggregates = 0, deepest = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
      const std::string formula = writer.Formula();
      CExpression expression;
      const std::unique_ptr<FormulaProgram> program = Compile(formula, expression);
      FormulaValue compiled{-1.0, "unset", 7};
      if (program == nullptr || !program->Run(compiled)) {
        EXPECT_EQ(compiled.text, "unset") << formula;
        continue;
      }
      ++ran;
      platform::ScriptedMessageResponder responder;
      DocumentFormulaSource source(&doc);
      DocumentTableSource tableSource(table, &source);
      CExpression tree(&source, nullptr, &tableSource);
      FormulaValue walked;
      ASSERT_TRUE(tree.Compute(formula, walked)) << formula;
      EXPECT_TRUE(responder.Messages().empty()) << formula;
      EXPECT_TRUE(SameNumber(compiled.number, walked.number))
          << seed << ": " << formula << ": " << compiled.number << " / " << walked.number;
      EXPECT_EQ(compiled.text, walked.text) << formula;
      EXPECT_EQ(compiled.isNumber, walked.isNumber) << formula;
      if (AggregateNesting(expression.GetRoot()) >= 2) ++nestedAggregates;
      deepest = std::max(deepest, AggregateNesting(expression.GetRoot()));
    }
    EXPECT_GT(ran, rounds / 3) << seed;
    EXPECT_GT(nestedAggregates, rounds / 20) << seed;
    EXPECT_GE(deepest, 4) << seed;
  }
}

// Formulas of great depth, length and argument count, computed by a cell: within the parser's limits the program
// gives the tree walk's value; beyond them the cell shows "公式存在错误!" and is left empty.
TEST_F(FormulaProgramTest, DeepLongAndWideFormulasComputeOrAreRefused) {
  const auto nested = [](const char* name, int depth) {
    std::string formula = "1";
    for (int i = 0; i < depth; ++i) formula = std::string(name) + "(1," + formula + ")";
    return formula;
  };
  const auto chain = [](int operands) {
    std::string formula = "1";
    for (int i = 1; i < operands; ++i) formula += "+1";
    return formula;
  };
  std::string wide = "SUM(A1:D5";
  for (int i = 1; i <= 5000; ++i) wide += "," + std::to_string(i);
  wide += ")";
  struct Case {
    std::string formula;
    const char* shown;  // null: refused
  };
  const Case cases[] = {
      {nested("SUM", 45), "46"},          {nested("AVERAGE", 45), "1"},
      {nested("PRODUCT", 45), "1"},       {nested("MAX", 30) + "+" + nested("MIN", 15), "2"},
      {wide, "12503781.625"},              {chain(990), "990"},
      {"AVERAGE(" + wide + "," + wide + ")", "12503781.625"},
      {nested("SUM", 60), nullptr},      {chain(1500), nullptr},
  };
  CTableCell* target = table->GetCell(4, 3);  // D5: the wide sums read it as -3, the text it has before each
  for (const Case& c : cases) {
    platform::ScriptedMessageResponder responder;
    CExpression expression;
    const std::unique_ptr<FormulaProgram> program = Compile(c.formula, expression);
    target->SetTextKeepAttrib(nullptr, test::CellForm("-3"));
    FormulaValue value;
    const bool ran = program != nullptr && program->Run(value);
    size_t messages = 0;
    const FormulaValue walked = c.shown != nullptr ? Tree(c.formula, messages) : FormulaValue{};
    target->SetFormula("=" + c.formula);
    CTableCell::ResetFormulaNesting();
    const int computed = target->ComputeFormula(&view, false);
    if (c.shown == nullptr) {
      EXPECT_EQ(program, nullptr);
      EXPECT_EQ(computed, 0);
      ASSERT_EQ(responder.Messages().size(), 1u);
      EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("公式存在错误!"));
      EXPECT_EQ(target->GetPlainText(), "");
      continue;
    }
    ASSERT_TRUE(ran) << c.shown;
    EXPECT_TRUE(SameNumber(walked.number, value.number)) << c.shown;
    EXPECT_EQ(computed, 1) << c.shown;
    EXPECT_TRUE(responder.Messages().empty()) << c.shown;
    EXPECT_EQ(target->GetPlainText(), c.shown);
  }
}

// Texts strung together from random pieces of the grammar, most of them no formula at all: whatever compiles and
// runs gives the tree walk's value, and nothing else happens.
TEST_F(FormulaProgramTest, RandomTextsThatCompileComputeAsTheTreeWalkDoes) {
  const char* const pieces[] = {"(", ")", ",", ":", "|", "!", "+", "-", "*", "/", "^", "<", ">", "=", "==", "<=",
                                "0", "1", "2.5", "50%", "A1", "B2", "D5", "Z9", "A1:C3", "C5:A1", "\"t\"", "()",
                                "SUM", "AVERAGE", "MAX", "MIN", "PRODUCT", "IF", "MOD", "ABS", "SQRT", "LN"};
  std::mt19937 random(77);
  int ran = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string formula;
    for (int i = static_cast<int>(random() % 12); i >= 0; --i) formula += pieces[random() % std::size(pieces)];
    CExpression expression;
    const std::unique_ptr<FormulaProgram> program = Compile(formula, expression);
    FormulaValue compiled;
    if (program == nullptr || !program->Run(compiled)) continue;
    ++ran;
    platform::ScriptedMessageResponder responder;
    DocumentFormulaSource source(&doc);
    DocumentTableSource tableSource(table, &source);
    CExpression tree(&source, nullptr, &tableSource);
    FormulaValue walked;
    ASSERT_TRUE(tree.Compute(formula, walked)) << formula;
    EXPECT_TRUE(responder.Messages().empty()) << formula;
    EXPECT_TRUE(SameNumber(compiled.number, walked.number)) << formula;
    EXPECT_EQ(compiled.text, walked.text) << formula;
    EXPECT_EQ(compiled.isNumber, walked.isNumber) << formula;
  }
  EXPECT_GT(ran, 300);
}

}  // namespace
}  // namespace pellon
