/*
 * Checks the conversion of decimal number strings to Chinese numerals, both as full numbers with
 * place units and as plain digit strings, with expected texts converted by Ansi.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/ChineseNumerals.h"

namespace pellon {
namespace {

// A run of zeros gives a single zero character, and commas are skipped. Money amounts without a
// second decimal end in 整. Zero, 17 digits, or money below one yuan give an empty text.
TEST(ChineseNumerals, NumberToChineseText) {
  const struct {
    const char* number;
    int mode;
    const char* expected;  // UTF-8
  } cases[] = {
      {"1005", kChineseUpper, "壹仟零伍"},
      {"1000005", kChineseUpper, "壹佰万零伍"},
      {"10", kChineseLower, "一十"},
      {"12.5", kChineseUpper, "壹拾贰.伍"},
      {"10.5", kChineseMoney, "壹拾元零伍角整"},
      {"5.05", kChineseMoney, "伍元零伍分"},
      {"5", kChineseMoney, "伍元整"},
      {"0.5", kChineseMoney, ""},
      {"0", kChineseUpper, ""},
      {"100000000", kChineseUpper, "壹亿"},
      {"12345678901234567", kChineseUpper, ""},
      {"1,234", kChineseLower, "一千二百三十四"},
      {"2023", 7, "二千○二十三"},
      {"5.25", kChineseMoney, "伍元贰角伍分"},
      {"100000000000", kChineseUpper, "壹仟亿"},
      {"1000000000000", kChineseUpper, "壹兆"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberToChineseText(c.number, c.mode), Ansi(c.expected)) << c.number << " mode " << c.mode;
  }
}

// Characters that are not digits are dropped, so 2-0x23 reads as 2023.
TEST(ChineseNumerals, Digits) {
  EXPECT_EQ(ChineseDigitsText("2023", true), Ansi("二○二三"));
  EXPECT_EQ(ChineseDigitsText("2-0x23", false), Ansi("贰零贰叁"));
  EXPECT_EQ(ChineseDigit('9', false), Ansi("玖"));
  EXPECT_EQ(ChineseDigit('a', false), "");
}

}  // namespace
}  // namespace pellon
