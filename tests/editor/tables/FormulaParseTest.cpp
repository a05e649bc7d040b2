/*
 * Feeds formula texts to CExpression and checks the syntax verdict with its messages, the shape of
 * the parsed tree, and the round trip through an archive. CheckSyntax and Parse return -1 for an
 * accepted text and another value for a rejected one. The syntax tests go through Check, which
 * gathers the messages shown, while the tree tests call SetText, then Parse, and only then read
 * GetRoot. Each test builds its own expressions, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

struct SyntaxResult {
  int position = 0;
  std::vector<QString> messages;
};

// The responder has to exist before CheckSyntax runs to record its messages, and their texts are
// copied out because it ends with this function.
SyntaxResult Check(const std::string& utf8Formula) {
  platform::ScriptedMessageResponder responder;
  CExpression formula;
  SyntaxResult result;
  result.position = formula.CheckSyntax(Ansi(utf8Formula));
  for (const auto& message : responder.Messages()) result.messages.push_back(message.text);
  return result;
}

// A name's code is 2000 plus its index in the table, and 1999 stands for a name that is not found.
// The lookup is case-sensitive, so "sum" misses here although the parser accepts it in a formula.
TEST(FormulaParse, FunctionTable) {
  EXPECT_EQ(LookupFormulaFunction("ATAN"), 2000);
  EXPECT_EQ(LookupFormulaFunction("SUM"), 2001);
  EXPECT_EQ(LookupFormulaFunction("IF"), 2038);
  EXPECT_EQ(LookupFormulaFunction("XML_TEXTTODOC"), 2054);
  EXPECT_EQ(LookupFormulaFunction("SERVERDIRIMAGE"), 2062);
  EXPECT_EQ(LookupFormulaFunction("sum"), 1999);
  EXPECT_EQ(LookupFormulaFunction("NAME"), 1999);
  // Ties codes to table order: IF at index 38 must give 2038. A name inserted in the middle would
  // shift the codes after it, and a duplicate name would fail at one of its two places.
  for (int i = 0; i < kFormulaFunctionCount; ++i) {
    EXPECT_EQ(LookupFormulaFunction(FormulaFunctionName(i)), 2000 + i) << FormulaFunctionName(i);
  }
}

TEST(FormulaParse, AcceptsWellFormedFormulas) {
  // Only acceptance is checked here, not the value. Equality is written "==", spaces may surround
  // an operator, and a function may take its operand without parentheses.
  const char* formulas[] = {
      "1+2*3", "2^3^2", "-2+3", "2*-3+1", "A1+1>5", "(A1+1)>5", "1 + 2", "A1==3", "sum(a1:a3)", "SUM (A1:A3)",
      "SUM A1:A3", "ABS -3", "PI()", "50%", "XM", "SUM[表1@A1]:[表1@A3]", "[表1@A1]", "[姓名]", "\"abc\"+\"d\"",
      "\"\"", "|-3|", "!0", "!!1", "1<=2", "1=<2", "1>=2", "1=>2", "1<2<3", "IF(1,2,3)", "SUM(A1:A3,10,B1)",
      "1.2.3", "(1)", "XML_TEXTTODOC(A1)", "[a b]", "2 *3",
  };
  for (const char* formula : formulas) {
    const SyntaxResult result = Check(formula);
    EXPECT_EQ(result.position, -1) << formula;
    EXPECT_TRUE(result.messages.empty()) << formula;
  }
}

TEST(FormulaParse, RejectsMalformedFormulasWithTheirMessage) {
  const QString error = QStringLiteral("公式存在错误!");
  const QString noParenthesis = QStringLiteral("缺少一个小括号\")\"!");
  const QString noBar = QStringLiteral("缺少一个绝对值符号\"|\"!");
  const QString noBracket = QStringLiteral("找不到\"]\"!");
  const QString rangeInBracket = QStringLiteral("在两个中括号之间不能有区域运算符(\":\")!");
  // The rows use -2 where the position does not matter: a negative value skips the exact
  // comparison, and the result must still differ from -1.
  const struct {
    const char* formula;
    QString message;  // empty: fails silently
    int position;     // -1: not checked (fails somewhere)
  } cases[] = {
      {"(1+2) * 3", error, -2},    {"A1=3", error, -2},          {"1+", error, -2},
      {"(1+2", noParenthesis, -2}, {"(1,", error, -2},           {"(1,2", noParenthesis, -2},
      {"|1+2", noBar, -2},         {"|", error, -2},             {"-", error, -2},
      {"[]", noBracket, -2},       {"[A1", noBracket, -2},       {"[A1]:B2", noBracket, -2},
      {"[A1]:[B2", noBracket, -2}, {"[A1]:[]", error, -2},       {"[表1@A1:A3]", rangeInBracket, -2},
      {"NAME", QString(), 0},      {"ABC", QString(), 0},        {"", QString(), 0},
      {"1+NAME", error, -2},       {"\"abc", QString(), 0},      {"#", QString(), 0},
      {"1 2", error, -2},          {"2A1", QString(), 0},        {"1e12", QString(), 0},
  };
  for (const auto& c : cases) {
    const SyntaxResult result = Check(c.formula);
    EXPECT_NE(result.position, -1) << c.formula;
    if (c.position >= 0) {
      EXPECT_EQ(result.position, c.position) << c.formula;
    }
    if (c.message.isEmpty()) {
      EXPECT_TRUE(result.messages.empty()) << c.formula;
    } else {
      // Stops the test when no message came, since the next line reads the first element.
      ASSERT_EQ(result.messages.size(), 1u) << c.formula;
      EXPECT_EQ(result.messages[0], c.message) << c.formula;
    }
  }
}

// The return value alone does not reveal a missing operand: the error is shown once, yet the
// result is -1 as for a correct formula.
TEST(FormulaParse, FunctionWithoutOperandShowsTheErrorButParses) {
  for (const char* formula : {"PI", "SUM(1+", "ABS"}) {
    const SyntaxResult result = Check(formula);
    EXPECT_EQ(result.position, -1) << formula;
    ASSERT_EQ(result.messages.size(), 1u) << formula;
    EXPECT_EQ(result.messages[0], QStringLiteral("公式存在错误!")) << formula;
  }
}

TEST(FormulaParse, BuildsTheTreeTheGrammarDescribes) {
  CExpression formula;
  formula.SetText("sum(a1:a3)");
  ASSERT_EQ(formula.Parse(), -1);
  EXPECT_EQ(formula.GetRoot()->kind, kFnSum);
  ASSERT_NE(formula.GetRoot()->left, nullptr);
  EXPECT_EQ(formula.GetRoot()->left->kind, kNodeRange);
  // A plain range is one node whose text is already in capitals, with the colon kept.
  EXPECT_EQ(formula.GetRoot()->left->text, "A1:A3");

  formula.SetText(Ansi("SUM[表1@a1]:[表1@A3]"));
  ASSERT_EQ(formula.Parse(), -1);
  EXPECT_EQ(formula.GetRoot()->left->kind, kNodeRange);
  // A range between two bracketed names is stored without brackets and with "|" in place of the
  // colon.
  EXPECT_EQ(formula.GetRoot()->left->text, Ansi("表1@A1|表1@A3"));

  formula.SetText("-A1");
  ASSERT_EQ(formula.Parse(), -1);
  // Negation has no node kind of its own here: -A1 becomes the product of -1 and A1.
  EXPECT_EQ(formula.GetRoot()->kind, kNodeProduct);
  EXPECT_EQ(formula.GetRoot()->left->number, -1.0);
  EXPECT_EQ(formula.GetRoot()->right->kind, kNodeCellName);
  EXPECT_EQ(formula.GetRoot()->right->text, "A1");

  formula.SetText("A1+1>5");  // comparison binds tighter than the sum
  ASSERT_EQ(formula.Parse(), -1);
  // The tree is A1+(1>5), so comparing the sum itself takes parentheses, as in (A1+1)>5.
  EXPECT_EQ(formula.GetRoot()->kind, kNodeSum);
  EXPECT_EQ(formula.GetRoot()->right->kind, kNodeGreater);

  formula.SetText("IF(1,2,3)");
  ASSERT_EQ(formula.Parse(), -1);
  // The commas produce a single list node under the function, and its three operands sit in the
  // arguments vector.
  EXPECT_EQ(formula.GetRoot()->left->kind, kNodeArgumentList);
  EXPECT_EQ(formula.GetRoot()->left->arguments.size(), 3u);

  formula.SetText("[x]");
  ASSERT_EQ(formula.Parse(), -1);
  EXPECT_EQ(formula.GetRoot()->kind, kNodeBracketName);
  EXPECT_EQ(formula.GetRoot()->text, "X");
}

TEST(FormulaParse, BracketNamesKeepDoubleByteCharacters) {
  // The second byte of this character is ']' (0x5D); the name must not end inside it.
  const std::string name = std::string("A") + "\x81\x5D" + "B";
  CExpression formula;
  formula.SetText("[" + name + "]");
  ASSERT_EQ(formula.Parse(), -1);
  EXPECT_EQ(formula.GetRoot()->kind, kNodeBracketName);
  EXPECT_EQ(formula.GetRoot()->text, name);
  // Letters after a double-byte character are still capitalized, so a1 comes back as A1.
  formula.SetText(Ansi("[表1@a1]"));
  ASSERT_EQ(formula.Parse(), -1);
  EXPECT_EQ(formula.GetRoot()->text, Ansi("表1@A1"));
}

// Parentheses, prefix operators and long sums each deepen the nesting, so each needs a bound that
// ends in an ordinary failure.
TEST(FormulaParse, DeepNestingFailsInsteadOfOverflowing) {
  const std::string parentheses = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_NE(Check(parentheses).position, -1);
  std::string chain = "1";
  for (int i = 0; i < 20000; ++i) chain += "+1";
  const SyntaxResult result = Check(chain);
  EXPECT_NE(result.position, -1);
  // The refusal is reported once, not once for each level that is abandoned.
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(Check(std::string(5000, '!') + "1").position != -1, true);
  EXPECT_NE(Check(std::string(5000, '-') + "1").position, -1);
  // Moderate nesting stays well within the limits.
  EXPECT_EQ(Check(std::string(50, '(') + "1" + std::string(50, ')')).position, -1);
  // A sum of 300 cells, A1 to A300, must stay within the limit that refuses 20001 operands.
  std::string sum = "A1";
  for (int i = 2; i <= 300; ++i) sum += "+A" + std::to_string(i);
  EXPECT_EQ(Check(sum).position, -1);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(FormulaArchive, StoresTheTextAndParsesItAgainOnLoading) {
  CExpression formula;
  formula.SetText(Ansi("SUM([表1@A1]:[表1@A3])+1"));
  platform::Archive storing = platform::Archive::Storing();
  storing << static_cast<const platform::ArchiveObject*>(&formula);
  const std::string bytes(storing.Bytes());
  // A new class entry: tag, schema 2000, the class name, then the text as one string.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFF);
  // The schema is stored low byte first: 0xD0, 0x07 gives 2000.
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8, 2000);
  EXPECT_NE(bytes.find("CExpression"), std::string::npos);
  // The text is preceded by a single length byte, which holds only while the formula is short
  // enough for its length to fit in one byte.
  EXPECT_EQ(bytes.substr(bytes.size() - formula.GetText().size() - 1),
            static_cast<char>(formula.GetText().size()) + formula.GetText());

  platform::Archive loading = platform::Archive::Loading(bytes);
  std::unique_ptr<CExpression> loaded = loading.ReadOwnedObject<CExpression>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetText(), formula.GetText());
  // No Parse call is made on the loaded object, so a root here shows that loading built the tree.
  ASSERT_NE(loaded->GetRoot(), nullptr);
  EXPECT_EQ(loaded->GetRoot()->kind, kNodeSum);
}

TEST(FormulaArchive, DamagedBytesRaiseAnArchiveError) {
  CExpression formula;
  formula.SetText("A1+1");
  platform::Archive storing = platform::Archive::Storing();
  storing << static_cast<const platform::ArchiveObject*>(&formula);
  std::string bytes(storing.Bytes());
  // Cuts the last two characters: the length still announces four, but only "A1" remains, so
  // reading must throw instead of returning a shortened formula.
  bytes.resize(bytes.size() - 2);
  platform::Archive loading = platform::Archive::Loading(bytes);
  EXPECT_THROW(loading.ReadOwnedObject<CExpression>(), platform::ArchiveError);
}

}  // namespace
}  // namespace pellon
