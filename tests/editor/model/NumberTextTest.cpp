/*
 * Pins down how number texts are recognised, parsed, edited and printed, and how the numeric
 * helpers round, take factorials and choose chart scales. Tables pair an input with its expected
 * result and stream the input into the failure message, so a bad row can be found. Printing is
 * measured against snprintf, and the text of a whole number must also survive ParseNumber, so
 * DoubleToString, PrintsAsWholeNumber and the parser have to stay in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "editor/model/NumberText.h"

namespace pellon {
namespace {

TEST(NumberText, IsNumberString) {
  // Commas are optional, but once present they must cut the whole part into groups of three:
  // 1,234,567 passes, 12,34 and 1234,5 do not. A minus may lead, a plus may not, and a lone point
  // counts as a number.
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"1,234.5", true}, {"-12", true}, {" 7 ", true}, {".", true},    {"1,234,567", true},
      {"12,34", false},  {"1-2", false}, {"+1", false}, {"1.2.3", false}, {"-", false},
      {"", false},       {"  ", false},  {"1a", false}, {"1234,5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumberString(c.text), c.expected) << c.text;
}

// The kinds change at exact bounds: 300000000 is still kInteger and 300000001 is not; six decimals
// are kDecimal, seven are kLongDecimal.
TEST(NumberText, ParseNumberKinds) {
  const struct {
    const char* text;
    NumberKind kind;
    double value;
  } cases[] = {
      {"300000000", NumberKind::kInteger, 300000000},
      {"300000001", NumberKind::kLargeInteger, 300000001},
      {"1.1234567", NumberKind::kLongDecimal, 1.1234567},
      {"1.123456", NumberKind::kDecimal, 1.123456},
      {" -1,234.5 ", NumberKind::kDecimal, -1234.5},
      {".", NumberKind::kDecimal, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no row expects, so the row with the lone point proves that 0 was
    // really written.
    double value = -99;
    EXPECT_EQ(ParseNumber(c.text, value), c.kind) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  // When the text is no number the output argument keeps its old value; only the returned kind
  // tells of the failure.
  double untouched = 5;
  EXPECT_EQ(ParseNumber("abc", untouched), NumberKind::kNone);
  EXPECT_EQ(untouched, 5);
}

TEST(NumberText, StringToIntAndDouble) {
  // The fraction is cut off toward zero, not rounded down, which would give -13.
  EXPECT_EQ(StringToInt("-12.9"), -12);
  EXPECT_EQ(StringToInt("x"), 0);
  // A value too large for int stops at INT_MAX instead of wrapping.
  EXPECT_EQ(StringToInt("99999999999999999999"), INT_MAX);
  EXPECT_DOUBLE_EQ(StringToDouble("1,000.25"), 1000.25);
  EXPECT_EQ(IntToString(-45), "-45");
}

TEST(NumberText, DecimalCount) {
  EXPECT_EQ(GetDecimalCount("12"), 0);
  // Decimals are counted as written, final zeros included. -1 keeps a text that is no number apart
  // from a number without decimals.
  EXPECT_EQ(GetDecimalCount("1.250"), 3);
  EXPECT_EQ(GetDecimalCount("x"), -1);
}

TEST(NumberText, EditingNumberTexts) {
  // The edits work in place. Separators go in only where the text is a number without commas, so
  // 1,2345 and 12-34 stay as they are, while RemoveCommas does not look at the grouping.
  // TrimNumberZeros also strips leading zeros, which empties a plain 0; TrimTrailingZeros leaves
  // the front alone. Neither touches the zeros of 100, as no point stands before them.
  const struct {
    const char* input;
    void (*edit)(std::string&);
    const char* expected;
  } cases[] = {
      {"1234567", InsertThousandsSeparators, "1,234,567"},
      {"-1234.5", InsertThousandsSeparators, "-1,234.5"},
      {"123", InsertThousandsSeparators, "123"},
      {"-123", InsertThousandsSeparators, "-123"},
      {"1,2345", InsertThousandsSeparators, "1,2345"},
      {"12-34", InsertThousandsSeparators, "12-34"},
      {"1,234,5", RemoveCommas, "12345"},
      {"0.5", TrimNumberZeros, ".5"},
      {"0", TrimNumberZeros, ""},
      {"0100.500", TrimNumberZeros, "100.5"},
      {"100", TrimNumberZeros, "100"},
      {"1.500", TrimTrailingZeros, "1.5"},
      {"2.000", TrimTrailingZeros, "2"},
      {"100", TrimTrailingZeros, "100"},
      {".500", TrimTrailingZeros, ".500"},
  };
  for (const auto& c : cases) {
    std::string text = c.input;
    c.edit(text);
    EXPECT_EQ(text, c.expected) << c.input;
  }
}

TEST(NumberText, DoubleToString) {
  EXPECT_EQ(DoubleToString(2.5, -1), "2.5");
  EXPECT_EQ(DoubleToString(3, -1), "3");
  // The precision is capped at 30 decimals.
  EXPECT_EQ(DoubleToString(1, 40), "1." + std::string(30, '0'));
  EXPECT_EQ(DoubleToString(1.005, 2), "1.00");  // as printf rounds the binary value
  // Only -1 asks for trimming; a lower precision gives the plain six decimals.
  EXPECT_EQ(DoubleToString(-2.25, -5), "-2.250000");
  EXPECT_EQ(DoubleToString(1234.5, 0), "1234");  // round half to even on the binary value, as printf
}

// Whole numbers take a short way to their digits; the text is the one six decimals trimmed give, as printf
// prints them, and what is said to read back as itself does.
TEST(NumberText, WholeNumbersPrintAsTheirTrimmedSixDecimals) {
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 7.0, 10.0, -300.0, 123456789.0, 4294967296.0,
                          999999999999999.0, -999999999999999.0, 1e15, -1e15, 1e16, 1e20, 1e300,
                          0.5, -0.5, 2.25, 1e-7, -1e-7, 1234567.0000001, 0.9999999};
  for (const double x : cases) {
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.6f", x);
    std::string expected = printed;
    // The point stops the trimming, so 10.000000 loses its decimals but not the zero of the ten.
    if (expected.find('.') != std::string::npos) {
      while (expected.back() == '0') expected.pop_back();
      if (expected.back() == '.') expected.pop_back();
    }
    EXPECT_EQ(DoubleToString(x, -1), expected) << x;
    if (PrintsAsWholeNumber(x)) {
      double back = -1.0;
      ASSERT_NE(ParseNumber(expected, back), NumberKind::kNone) << x;
      EXPECT_EQ(back, x) << x;
      // -0.0 and 0.0 compare equal, so a lost sign would slip through the check above.
      EXPECT_EQ(std::signbit(back), std::signbit(x)) << x;
    }
  }
  EXPECT_TRUE(PrintsAsWholeNumber(999999999999999.0));
  EXPECT_FALSE(PrintsAsWholeNumber(1e15));
  EXPECT_FALSE(PrintsAsWholeNumber(-0.0));
  EXPECT_FALSE(PrintsAsWholeNumber(0.5));
  EXPECT_FALSE(PrintsAsWholeNumber(std::nan("")));
  EXPECT_FALSE(PrintsAsWholeNumber(HUGE_VAL));
  EXPECT_EQ(DoubleToString(-0.0, -1), "-0");
  EXPECT_EQ(DoubleToString(42.0, 2), "42.00");  // a precision keeps its decimals
}

TEST(NumberText, Rounding) {
  const struct {
    double x;
    int expected;
  } cases[] = {{0, 0}, {2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.4, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
  // Unlike RoundToInt, this cuts toward zero unless the value is very close to the next integer:
  // 1.98 falls to 1, 1.995 reaches 2.
  EXPECT_EQ(RoundNearInt(1.995f), 2);
  EXPECT_EQ(RoundNearInt(1.98f), 1);
  EXPECT_EQ(RoundNearInt(-1.995f), -2);
  EXPECT_EQ(Sign(-0.1), -1);
  EXPECT_EQ(Sign(0), 0);
  // The results match the base-10 logarithm of the magnitude rounded up: -1.4 gives -1 and 3.7
  // gives 4. Zero has no logarithm and gives 0.
  EXPECT_EQ(DecimalExponent(0.04), -1);
  EXPECT_EQ(DecimalExponent(-5000), 4);
  EXPECT_EQ(DecimalExponent(0), 0);
}

// The argument is rounded and its sign dropped: 4.6 counts as 5 and gives 120, -4 gives 24.
TEST(NumberText, Factorial) {
  const struct {
    double x;
    double expected;
  } cases[] = {{0, 1}, {0.4, 1}, {1, 1}, {5, 120}, {4.6, 120}, {-4, 24}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Factorial(c.x), c.expected) << c.x;
  EXPECT_TRUE(std::isinf(Factorial(2e9)));  // ends at once, does not count to two billion
}

TEST(NumberText, AxisScale) {
  // Equal values would leave an axis without length, so 7 and 7 open to 6.8 and 8, six steps of
  // 0.2.
  const struct {
    double max, min;
    double expectedMax, expectedMin, expectedStep;
  } cases[] = {
      {100, 0, 100, 0, 20},
      {95, 5, 100, 0, 20},
      {-5, -95, 0, -100, 20},
      {7, 7, 8, 6.8, 0.2},
      {1e9 + 1, 1e9, 1e9 + 1, 1e9 - 0.2, 0.2},
  };
  for (const auto& c : cases) {
    // AxisScale takes the data's bounds and overwrites them with those of the axis, hence the
    // copies.
    double max = c.max, min = c.min, step = 0;
    AxisScale(max, min, step);
    EXPECT_NEAR(step, c.expectedStep, 1e-6) << c.max << " " << c.min;
    EXPECT_NEAR(min, c.expectedMin, 1e-3) << c.max << " " << c.min;
    EXPECT_NEAR(max, c.expectedMax, 1e-3) << c.max << " " << c.min;
  }
}

// Values beyond the reach of a step of one (a chart of equal values of 1e16 or more) get a scale that holds them,
// in a few steps, and the computation ends.
TEST(NumberText, AxisScaleOfHugeEqualValuesEnds) {
  // At 1e16 neighbouring doubles lie 2 apart, so adding one changes nothing. The pair ending in
  // 993 and 992 is also equal once stored, since 2^53 + 1 has no double of its own.
  const double cases[][2] = {{1e16, 1e16}, {1e17, 1e17}, {-1e17, -1e17}, {1e300, 1e300},
                             {9007199254740993.0, 9007199254740992.0}, {1e18 + 4096, 1e18}};
  for (const auto& c : cases) {
    double max = c[0], min = c[1], step = 0;
    AxisScale(max, min, step);
    EXPECT_GT(step, 0) << c[0];
    EXPECT_GT(max, min) << c[0];
    EXPECT_LE(min, c[1]) << c[0];
    EXPECT_GE(max, c[0]) << c[0];
    EXPECT_LE((max - min) / step, 12) << c[0];
  }
}

// Random numbers of every size, whole and with fractions (halves and quarters among them), at random precisions:
// the text is the one printf prints (trimmed for precision -1), and a whole number's short way reads back as itself.
TEST(NumberText, RandomNumbersPrintAsPrintfPrintsThem) {
  // The fixed seed gives the same generator sequence in each run, so a failure can be repeated.
  std::mt19937_64 random(20261228);
  for (int run = 0; run < 20000; ++run) {
    double x = 0.0;
    switch (random() % 5) {
      case 0:  // whole, on both sides of the bound of the short way
        x = static_cast<double>(static_cast<std::int64_t>(random() % 4000000000000000ULL) - 2000000000000000LL);
        break;
      // Quarters from -2500 to 2500 are exact in binary and bring true ties at low precisions.
      case 1: x = static_cast<double>(static_cast<std::int64_t>(random() % 20001) - 10000) / 4.0; break;
      case 2: x = std::ldexp(static_cast<double>(random() % 1000000) - 500000.0, static_cast<int>(random() % 80) - 40); break;
      case 3: x = static_cast<double>(random() % 100000) + 0.5; break;
      default: {
        const std::uint64_t bits = random();
        std::memcpy(&x, &bits, sizeof x);
        // Any bit pattern can come up. fmod brings huge finite values below 1e30 but turns
        // infinity into NaN, which the next line replaces with 0.
        if (!std::isfinite(x) || std::fabs(x) > 1e30) x = std::fmod(x, 1e30);
        if (!std::isfinite(x)) x = 0.0;
        break;
      }
    }
    // Runs from -1, the trimmed form, to 10 decimals.
    const int precision = static_cast<int>(random() % 12) - 1;
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.*f", precision < 0 ? 6 : precision, x);
    std::string expected = printed;
    if (precision == -1 && expected.find('.') != std::string::npos) {
      while (expected.back() == '0') expected.pop_back();
      if (expected.back() == '.') expected.pop_back();
    }
    ASSERT_EQ(DoubleToString(x, precision), expected) << x << " at " << precision;
    if (precision == -1 && PrintsAsWholeNumber(x)) {
      double back = -1.0;
      ASSERT_NE(ParseNumber(expected, back), NumberKind::kNone) << x;
      ASSERT_EQ(back, x) << x;
    }
  }
}

}  // namespace
}  // namespace pellon
