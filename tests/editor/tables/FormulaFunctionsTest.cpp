/*
 * Checks the built-in formula functions by group: numbers, aggregates over ranges, conditions,
 * texts, dates, page numbers and finance. The fixture fills one table with numbers, texts and a
 * date, and keeps a second table for ranges that name their table. Tables of formulas with
 * expected values go through Run, many of them by way of ExpectNumbers, which also demands that no
 * message appears. The clock is set on CExpression itself and not on one formula, so SetUp
 * replaces it and TearDown has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/model/Ansi.h"
#include "editor/tables/FormulaFieldValues.h"
#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

// Month and day have one digit, so the functions that pad with a leading zero can be told from
// those that don't.
DateTimeParts FixedClock() {
  DateTimeParts parts;
  parts.year = 2026;
  parts.month = 3;
  parts.day = 5;
  return parts;
}

// Month and day have two digits, where padded and unpadded forms must agree.
DateTimeParts LateClock() {
  DateTimeParts parts;
  parts.year = 2025;
  parts.month = 12;
  parts.day = 15;
  return parts;
}

class FormulaFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaFieldValues::Instance().Clear();
    CExpression::SetClock(&FixedClock);
    GridWorkForm& sheet = document.AddWorkForm("sheet");
    // Only the first three of six rows in column A are filled; the range tests rely on the empty
    // rows below them.
    table = &sheet.AddTable("T1", 6, 4);
    workForm = &sheet;
    GridTable& second = sheet.AddTable("表2", 3, 3);
    second.Set("A3", "100");
    table->Set("A1", "1");
    table->Set("A2", "2");
    table->Set("A3", "3");
    table->Set("B1", "病历");
    table->Set("B2", "病历ab");
    table->Set("B3", "12");
    // The month has one digit and the time has seconds, so the tests can see the month padded to
    // 03 and the seconds dropped.
    table->Set("B4", "2005-3-12 08:05:00");
  }
  // Without this the fixed date would stay in force for later tests in the same process.
  void TearDown() override { CExpression::SetClock(nullptr); }

 public:
  // Public because ExpectNumbers, a free function, calls it.
  Outcome Run(const std::string& formula) { return ComputeFormula(formula, table, &document); }

 protected:
  GridDocument document;
  GridWorkForm* workForm = nullptr;
  GridTable* table = nullptr;
};

struct NumberCase {
  const char* formula;
  double expected;
};

// A failed assertion returns from this helper only: the rest of its list is skipped, but the
// calling test goes on.
void ExpectNumbers(FormulaFunctions& fixture, std::initializer_list<NumberCase> cases, double tolerance = 1e-9) {
  for (const NumberCase& c : cases) {
    const Outcome outcome = fixture.Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.value.isNumber, 1) << c.formula;
    EXPECT_NEAR(outcome.value.number, c.expected, tolerance) << c.formula;
    EXPECT_TRUE(outcome.messages.empty()) << c.formula;
  }
}

// Arguments outside a function's domain give 0 without a message. INT rounds to the nearest whole
// number with halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while FLOOR goes down.
// FACTOR drops the sign: FACTOR(-3) is 3! = 6. A single argument may stand without brackets, as in
// ABS -3.
TEST_F(FormulaFunctions, NumberFunctions) {
  ExpectNumbers(*this, {
      {"ATAN(1)", std::atan(1.0)}, {"ABS(-3)", 3}, {"ABS -3", 3}, {"SIN(0)", 0}, {"COS(0)", 1}, {"TAN(0)", 0},
      {"CTAN(1)", 1.0 / std::tan(1.0)}, {"EXP(0)", 1}, {"SQRT(16)", 4}, {"SQRT(-1)", 0}, {"SQRT(-4)+1", 1},
      {"LOG(1000)", 3}, {"LOG(0)", 0}, {"LN(EXP(2))", 2}, {"LN(-1)", 0}, {"ASIN(1)", std::asin(1.0)},
      {"ACOS(1)", 0}, {"SINH(1)", std::sinh(1.0)}, {"COSH(0)", 1}, {"TANH(0)", 0}, {"FLOOR(2.7)", 2},
      {"FLOOR(-2.5)", -3}, {"INT(2.5)", 3}, {"INT(-2.5)", -3}, {"INT(2.4)", 2}, {"INT(0)", 0},
      {"INT(1000000000000.5)", 1e12 + 1}, {"SIGN(-7)", -1}, {"SIGN(0)", 0}, {"SIGN(0.1)", 1}, {"FACTOR(4)", 24},
      {"FACTOR(-3)", 6}, {"FACTOR(0)", 1}, {"DEGREES(PI())", 180}, {"RADIANS(180)", 3.14159265359},
      {"PI()", 3.14159265359}, {"PI(5)", 3.14159265359}, {"ABS(B3)", 12}, {"ABS()", 0},
  });
  // 200! is about 7.9e374, above the largest double of about 1.8e308.
  const Outcome huge = Run("FACTOR(200)");  // too large to hold: 0, as an argument outside the domain gives
  EXPECT_TRUE(huge.ok);
  EXPECT_EQ(huge.value.number, 0);
  const Outcome tangent = Run("CTAN(0)");  // the cotangent of 0 has no value
  EXPECT_TRUE(tangent.ok);
  EXPECT_EQ(tangent.value.number, 0);
}

TEST_F(FormulaFunctions, ValuesWithoutANumberDoNotUpsetTheFunctions) {
  // ASIN(2) has no value (0, as outside its domain): the functions that round or index with it still answer.
  const struct {
    const char* formula;
    const char* text;
  } cases[] = {{"LEFT(\"abc\", ASIN(2))", ""}, {"MID(\"abc\", ASIN(2), 2)", "ab"}};
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.TextUtf8(), c.text) << c.formula;
  }
  // Only success is checked here, not the value.
  EXPECT_TRUE(Run("FACTOR(ASIN(2))").ok);
  EXPECT_TRUE(Run("INT(ASIN(2))").ok);
  EXPECT_EQ(Run("DIGIT(ASIN(2), 0)").value.number, 0);
}

// Empty and text cells count as 0, so MIN(A1:A6) is 0 and SUM(A1:B3) is 6+12 = 18. AVERAGE divides
// by the number of cells and not of arguments: (1+2+6)/3 = 3. Corners may come in either order,
// and a range reaching below the table ends at its last row, however large the row number.
TEST_F(FormulaFunctions, Aggregates) {
  ExpectNumbers(*this, {
      {"SUM(A1:A3)", 6}, {"SUM(A1:A3, 10)", 16}, {"SUM(A3:A1)", 6}, {"SUM(5)", 5}, {"SUM()", 0},
      {"SUM A1:A3", 6}, {"SUM(1,2,3)", 6}, {"SUM(A1:A3,A1:A3)", 12}, {"AVERAGE(A1:A3)", 2},
      {"AVERAGE(A1:A2, 6)", 3}, {"AVERAGE(4)", 4}, {"MAX(-3, -5)", -3}, {"MIN(3, 5)", 3},
      {"MAX(A1:A3)", 3}, {"MIN(A1:A3)", 1}, {"MAX(A1:A6)", 3}, {"MIN(A1:A6)", 0}, {"PRODUCT(A1:A3, 4)", 24},
      {"PRODUCT(A1:A9)", 0}, {"SUM(A1:A99999999)", 6}, {"SUM([表2@A1]:[表2@A3])", 100},
      {"SUM([sheet@表2@A3]:[sheet@表2@A1])", 100}, {"SUM(A1:B3)", 18}, {"SUM(A1:A3)*2", 12},
      {"AVERAGE(C1:C4)", 0}, {"MAX(-3, A5:A5)", 0},
  });
}

TEST_F(FormulaFunctions, AggregatesOverMergedCells) {
  // Both cells are filled before C2 is covered, so a sum of 12 would show that the covered cell
  // was still read.
  table->Set("C1", "5");
  table->Set("C2", "7");
  table->Cover("C2");  // C1 spans two rows: C2 has no cell of its own
  // The covered cell adds nothing to the sum and is skipped by the product, yet it counts in the
  // average, 5/2 = 2.5, and as 0 in the minimum.
  ExpectNumbers(*this, {{"SUM(C1:C2)", 5}, {"AVERAGE(C1:C2)", 2.5}, {"PRODUCT(C1:C2)", 5}, {"MIN(C1:C2)", 0}});
}

// One bad range makes the whole sum 0, even beside a valid argument of 1. A work form missing at
// both corners is reported once, and a missing table not at all.
TEST_F(FormulaFunctions, RangesThatCannotBeResolved) {
  const struct {
    const char* formula;
    QString message;
  } cases[] = {
      {"SUM([表1@A1]:[表2@A3])", QStringLiteral("只能在同一表格内进行区域运算!")},
      {"SUM(1, [T1@A1]:[表2@A3])", QStringLiteral("只能在同一表格内进行区域运算!")},
      {"SUM([无@T1@A1]:[无@T1@A3])", QStringLiteral("工作表(无)不存在!")},
      {"SUM([表9@A1]:[表9@A3])", {}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.value.number, 0) << c.formula;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(outcome.messages.empty()) << c.formula;
    } else {
      ASSERT_EQ(outcome.messages.size(), 1u) << c.formula;
      EXPECT_EQ(outcome.messages[0], c.message) << c.formula;
    }
  }
}

// A condition holds only when it is above 0, so -1 picks the third argument. The branch not taken
// isn't evaluated: IF(1, 2, 1/0) succeeds without a message. DIGIT counts from the units digit at
// position 0, so position 2 of 4356 is 3, and negative positions run right from the decimal point.
TEST_F(FormulaFunctions, IfAndDigit) {
  ExpectNumbers(*this, {
      {"IF(-1, 1, 2)", 2}, {"IF(1, 2, 1/0)", 2}, {"IF(A1>0, 10, 20)", 10}, {"IF(\"x\", 1, 2)", 2},
      {"DIGIT(4356, 2)", 3}, {"DIGIT(43.56, -2)", 6}, {"DIGIT(43.56, -1)", 5}, {"DIGIT(4356, 0)", 6},
      {"DIGIT(4356, 5)", 0}, {"DIGIT(1.5, -3)", 0},
  });
  EXPECT_EQ(Run("DIGIT(4356, 5)").value.text, "");
  EXPECT_EQ(Run("DIGIT(4356, 2)").value.text, "3");
  // Positions count characters and not just digits, so position 2 of -43 is the minus sign.
  EXPECT_EQ(Run("DIGIT(-43, 2)").value.text, "-");
  EXPECT_EQ(Run("IF(1, \"yes\", 2)").TextUtf8(), "yes");
  Outcome outcome = Run("IF(1, 2)");
  // A wrong number of arguments is reported, but the computation still succeeds with 0.
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value.number, 0);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_EQ(outcome.messages[0], QStringLiteral("If函数里的参数数目不为3！"));
  outcome = Run("DIGIT(5)");
  EXPECT_EQ(outcome.value.number, 0);
  EXPECT_EQ(outcome.messages.size(), 1u);
}

// A missing exponent counts as 0, so POWER(5) is 1, yet POWER(0, 0) gives 0. MOD takes the sign of
// the divisor: -1 modulo 3 is 2 and 1 modulo -3 is -2. Unlike the division operator, MOD by 0
// gives 0 without a message.
TEST_F(FormulaFunctions, PowerAndMod) {
  ExpectNumbers(*this, {
      {"POWER(0, 0)", 0}, {"POWER(2, 10)", 1024}, {"POWER(5)", 1}, {"POWER(2, 3, 9)", 8}, {"POWER(4, 0.5)", 2},
      {"MOD(7, 3)", 1}, {"MOD(8, 3)", 2}, {"MOD(-1, 3)", 2}, {"MOD(1, -3)", -2}, {"MOD(7.5, 2)", 1.5},
      {"MOD(5, 0)", 0}, {"MOD(5)", 0},
  });
}

// Positions and lengths count characters, so a Chinese character counts as one. MID starts at 0,
// giving "bc" for MID("abcdef", 1, 2), and a negative start is taken as 0. XML_DOCTOTEXT decodes
// once only: &amp;lt; becomes &lt; and not a bracket.
TEST_F(FormulaFunctions, TextFunctions) {
  const struct {
    const char* formula;
    const char* text;
  } cases[] = {
      {"UPPER(\"abC病\")", "ABC病"}, {"LOWER(\"AbC病\")", "abc病"}, {"LEFT(B2, 3)", "病历a"},
      {"LEFT(B2, 0)", ""}, {"LEFT(B2, 99)", "病历ab"}, {"RIGHT(B2, 3)", "历ab"}, {"RIGHT(B2, 9)", "病历ab"},
      {"RIGHT(B2, -1)", ""}, {"MID(\"abcdef\", 1, 2)", "bc"}, {"MID(B2, 0, 1)", "病"}, {"MID(B2, -3, 2)", "病历"},
      {"MID(B2, 3, 99)", "b"}, {"MID(B2, 9, 1)", ""}, {"LEFT(B2)", ""}, {"MID(B2, 1)", ""},
      {"XML_TEXTTODOC(\"a<b>&c\")", "a&lt;b&gt;&amp;c"}, {"XML_DOCTOTEXT(\"a&lt;b&gt;&amp;lt;\")", "a<b>&lt;"},
      {"TODATESTRING(B4)", "2005-03-12"}, {"TOTIMESTRING(B4)", "08:05"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.formula);
    ASSERT_TRUE(outcome.ok) << c.formula;
    EXPECT_EQ(outcome.TextUtf8(), c.text) << c.formula;
  }
  // The number 12 has no text and so length 0, while a cell holding 12 keeps its two characters.
  ExpectNumbers(*this, {{"LEN(B1)", 2}, {"LEN(B2)", 4}, {"LEN(12)", 0}, {"LEN(B3)", 2}, {"LEN(\"\")", 0},
                        {"TODATESTRING(\"no date\")", 0}});
}

TEST_F(FormulaFunctions, DateFunctions) {
  ExpectNumbers(*this, {{"YEAR()", 2026}, {"MONTH()", 3}, {"DAY()", 5}});
  const struct {
    const char* formula;
    const char* text;
  } cases[] = {
      {"CURDATE()", "2026/3/5"}, {"CHNYEAR()", "贰零贰陆"}, {"CHNMONTH()", "叁"}, {"CHNDAY()", "伍"},
      {"CHECKMONTH()", "零叁"}, {"CHECKDAY()", "零伍"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.formula).TextUtf8(), c.text) << c.formula;
  // Run evaluates with the clock set at that moment, so the date can change within a test.
  CExpression::SetClock(&LateClock);
  EXPECT_EQ(Run("CHECKDAY()").TextUtf8(), "壹拾伍");
  EXPECT_EQ(Run("CHECKDAY()").TextUtf8(), Run("CHNDAY()").TextUtf8());
  EXPECT_EQ(Run("CHECKMONTH()").TextUtf8(), Run("CHNMONTH()").TextUtf8());
}

// Page numbers count from the start number: with start 5, the second of two pages is 5+1 = 6, and
// so is the total. An unnumbered first page lowers both by one, but never below the start here: of
// three pages the first two both show 1, the last 2, and the total is 2.
TEST_F(FormulaFunctions, PageNumbers) {
  const struct {
    int start;
    bool unnumbered;
    int pageIndex;
    int pageCount;
    double current, total;
  } cases[] = {
      {1, false, 0, 3, 1, 3}, {1, false, 2, 3, 3, 3}, {1, true, 0, 3, 1, 2}, {1, true, 1, 3, 1, 2},
      {1, true, 2, 3, 2, 2},  {5, false, 1, 2, 6, 6}, {1, true, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    GridDocument pages;
    GridWorkForm& form = pages.AddWorkForm("sheet");
    form.startPageNumber = c.start;
    form.firstPageUnnumbered = c.unnumbered;
    form.pageCount = c.pageCount;
    // The last argument puts the table on a page, which is where CURPAGEINDEX gets its number.
    GridTable& onPage = form.AddTable("T", 2, 2, c.pageIndex);
    EXPECT_EQ(ComputeFormula("CURPAGEINDEX()", &onPage, &pages).value.number, c.current) << c.pageIndex;
    EXPECT_EQ(ComputeFormula("TOTALPAGENUM()", &onPage, &pages).value.number, c.total) << c.pageIndex;
  }
  GridTable loose(2, 2);  // on no page
  EXPECT_EQ(ComputeFormula("CURPAGEINDEX()", &loose).value.number, 0);
}

TEST_F(FormulaFunctions, DepreciationAndAnnuities) {
  // Straight-line: (1000-100)/9 = 100. Sum of years' digits for year 1 of 5: 900*5/15 = 300. PMT
  // is positive for a positive loan, 1000/4 = 250 at rate 0, and paying at the start of a period
  // divides it by 1.1 at 10%. Missing arguments or a life of 0 give 0. The wider tolerance suits
  // amounts in the hundreds.
  ExpectNumbers(*this, {
      {"SLN(1000, 100, 9)", 100}, {"SLN(1000, 100, 0)", 0}, {"SLN(1, 2)", 0},
      {"SYD(1000, 100, 5, 1)", 300}, {"SYD(1000, 100, 0, 1)", 0}, {"SYD(1, 2, 3)", 0},
      {"NPER(0.01, -100, 1000, 0, 1)", std::log(10100.0 / 9100.0) / std::log(1.01)},
      {"NPER(0, -100, 1000)", 10}, {"NPER(1, 2)", 0},
      {"PMT(0.1, 2, 1000)", 0.1 * 1.21 * 1000 / 0.21}, {"PMT(0, 4, 1000)", 250}, {"PMT(0.1, 0, 1000)", 0},
      {"PMT(0.1, 2, 1000, 0, 1)", 0.1 * 1.1 * 1000 / 0.21},
  }, 1e-6);
  // Paying at the start of each period with a rate of 1% is one payment of 101 at the end.
  EXPECT_NEAR(Run("NPER(0.01, -100, 1000, 0, 1)").value.number, Run("NPER(0.01, -101, 1000)").value.number, 1e-9);
}

}  // namespace
}  // namespace pellon::test
