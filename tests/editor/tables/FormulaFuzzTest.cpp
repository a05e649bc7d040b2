/*
 * Feeds random input to the formula code and checks rules that hold for any text instead of exact
 * values. One test joins grammar pieces and runs them through ComputeFormula with a table and a
 * host; the other gives raw bytes to the parser alone. Both use fixed seeds, so a failing round
 * can be repeated with the same standard library.
 */
#include <gtest/gtest.h>

#include <random>

#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

// Pieces formulas are made of, so that random texts reach deep into the grammar.
const char* const kPieces[] = {
    "(", ")", "[", "]", "|", "\"", ",", ":", "@", "+", "-", "*", "/", "^", "<", ">", "=", "!", "%", " ", ".",
    "0", "1", "2.5", "A1", "B2", "A1:C3", "XM", "T1", "sheet", "\xB1\xED", "SUM", "IF", "MID", "DIGIT", "MOD",
    "POWER", "ASIN(2)", "999999999999999999999999999999", "FV", "WEBFUNCTION", "SERVERDIRIMAGE", "FACTOR", "LEFT", "DIGIT", "CHECKDAY", "TOTALPAGENUM", "()", "1e308", "-0", "\x01", "\xFF",
};

std::string RandomFormula(std::mt19937& random) {
  // Both bounds are inclusive, so the last index is the size less one.
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::string formula;
  const int count = length(random);
  for (int i = 0; i < count; ++i) formula += kPieces[pick(random)];
  return formula;
}

TEST(FormulaFuzz, RandomTextsParseAndEvaluateWithoutHarm) {
  GridDocument document;
  GridWorkForm& sheet = document.AddWorkForm("sheet");
  GridTable& table = sheet.AddTable("T1", 4, 4);
  table.Set("A1", "3");
  table.Set("B2", "abc");
  ScriptedHost host;
  // Settings and replies are filled in so that functions asking the host get past their early
  // exits.
  host.reportTable = "P";
  host.httpLocation = "http://r/";
  host.reply = "1";
  std::mt19937 random(20261217);
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string formula = RandomFormula(random);
    const Outcome outcome = ComputeFormula(formula, &table, &document, &host);
    if (outcome.ok) ++parsed;
    if (!outcome.ok) {
      // A failed computation must tell the user something.
      EXPECT_FALSE(outcome.messages.empty()) << formula;
    }
  }
  // Guards against a run in which every formula fails to parse and evaluation is never reached.
  EXPECT_GT(parsed, 0);
}

TEST(FormulaFuzz, RandomBytesNeverCrashTheParser) {
  std::mt19937 random(7);
  // Drawn as int because the standard distribution isn't defined for char types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 64);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int count = length(random);
    for (int i = 0; i < count; ++i) text += static_cast<char>(byte(random));
    CExpression formula;
    formula.SetText(text);
    const int position = formula.Parse();
    // -1 means success; otherwise it is an error position, which may equal the size when the text
    // ends too early.
    EXPECT_TRUE(position == -1 || (position >= 0 && position <= static_cast<int>(text.size()))) << position;
    // A tree exists exactly when parsing succeeded.
    EXPECT_EQ(position == -1, formula.GetRoot() != nullptr);
  }
}

}  // namespace
}  // namespace pellon::test
