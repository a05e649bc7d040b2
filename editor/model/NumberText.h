#pragma once
// Number recognition and formatting on code page 936 text (only ASCII digits, '-', '.', ',' matter).
// The functions never throw for bad text: they report it through their result.

#include <string>
#include <string_view>

namespace pellon {

// What ParseNumber recognised. Deliberately not a truth value.
enum class NumberKind : short {
  kNone = 0,          // not a number
  kInteger = 1,       // no decimal point, value at most 300000000
  kLargeInteger = 2,  // no decimal point, value above 300000000
  kDecimal = 3,       // a decimal point and at most six digits after it
  kLongDecimal = 4,   // more than six digits after the point
};

std::string IntToString(int value);
// ParseNumber's value truncated toward zero (clamped to the int range); 0 for text that is no number.
int StringToInt(std::string_view text);
// ParseNumber's value; 0.0 for text that is no number.
double StringToDouble(std::string_view text);

// Digits with an optional leading '-', at most one '.', and ',' only between groups of three (see the .cpp).
bool IsNumberString(std::string_view text);
// Recognises a number; leaves value untouched when it is none.
NumberKind ParseNumber(std::string_view text, double& value);
// -1 for no number; else the count of characters after the first '.' of the text as given.
int GetDecimalCount(std::string_view text);

void InsertThousandsSeparators(std::string& text);
void RemoveCommas(std::string& text);
void TrimNumberZeros(std::string& text);
void TrimTrailingZeros(std::string& text);

// precision -1: six decimals with trailing zeros trimmed; above 30 counts as 30; another negative value six.
// Independent of the process locale.
std::string DoubleToString(double value, int precision);
// Whether DoubleToString(value, -1) prints the value as a whole number that ParseNumber reads back as the same
// value (whole numbers below 10^15 in size, other than -0).
bool PrintsAsWholeNumber(double value);

int Sign(double value);
// Rounds half away from zero (clamped to the int range).
int RoundToInt(double value);
// Truncates toward zero, one step further only when the dropped fraction exceeds 0.99.
int RoundNearInt(float value);
// 1 x 2 x ... x |round(x)|; 1 when |round(x)| < 1 (so Factorial(0) is 1). Infinite once it overflows.
double Factorial(double value);
// log10(|x|) rounded half away from zero; 0 for 0 and for values that are not finite.
int DecimalExponent(double value);
// Round limits and a step for a chart axis over the range min..max.
void AxisScale(double& max, double& min, double& step);

// Whitespace trimmed on both sides (space, tab, CR, LF, vertical tab, form feed).
std::string_view TrimWhite(std::string_view text);

}  // namespace pellon
