// The built-in functions of the formula language (those that ask the host are in ExpressionHostRequests.cpp).
#include <cmath>
#include <cstdio>
#include <limits>

#include "editor/model/CellText.h"
#include "editor/model/ChineseNumerals.h"
#include "editor/model/DateText.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/FormulaSources.h"
#include "editor/tables/FormulaStrings.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

// The degree and radian factors in NumberFunctionRaw are built on this same rounded value: 180 *
// 0.017453292519944444 gives 3.14159265359. Change them together, or RADIANS(180) and PI() drift
// apart.
constexpr double kPi = 3.14159265359;

// Shared by every formula in the process and never null, since SetClock turns null back into
// LocalNow; EvaluateDateFunction therefore calls it unchecked.
CExpression::Clock g_clock = &LocalNow;

// A number truncated toward zero into the int range (0 for NaN).
int TruncToInt(double value) {
  // NaN fails both range comparisons below, so it must be caught before the cast.
  if (std::isnan(value)) return 0;
  // Values at or beyond the int limits are clamped first, because casting an out-of-range double
  // to int is undefined.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Characters of a code page 936 text, a double-byte character counting as one, from `start` for `count`.
std::string CharSlice(std::string text, long long start, long long count) {
  // The converted text holds two bytes per character, so character positions become byte offsets
  // by doubling. This keeps a double-byte character from being cut in half.
  ToCharCellText(text, false);
  const long long chars = static_cast<long long>(text.size() / 2);
  // A negative start moves to the first character without shortening the count: start -2 with
  // count 3 on "abcdef" gives "abc".
  if (start < 0) start = 0;
  if (count <= 0 || start >= chars) return {};
  // Comparing with the remaining length, rather than adding start and count, also rules out
  // overflow for huge counts.
  if (count > chars - start) count = chars - start;
  std::string slice = text.substr(static_cast<size_t>(start * 2), static_cast<size_t>(count * 2));
  FromCharCellText(slice, false);
  return slice;
}

long long CharCount(std::string text) {
  ToCharCellText(text, false);
  return static_cast<long long>(text.size() / 2);
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// A finite result, else 0 with the domain error code.
double FiniteNumber(double value, std::int32_t& errorCode) {
  if (std::isfinite(value)) return value;
  // An error already noted is kept, so this never hides an earlier division by zero.
  RaiseFormulaError(errorCode, kFormulaOutOfDomain);
  return 0.0;
}

FormulaValue Finite(double value, std::int32_t& errorCode) {
  return FormulaValue::Number(FiniteNumber(value, errorCode));
}

}  // namespace

void CExpression::SetClock(Clock clock) { g_clock = clock != nullptr ? clock : &LocalNow; }

// A single argument is not wrapped in a list and therefore counts as 0, not 1. Functions of one
// argument evaluate the node directly instead of using this count.
size_t CExpression::ArgumentCount(const FormulaNode* argument) {
  return argument != nullptr && argument->kind == kNodeArgumentList ? argument->arguments.size() : 0;
}

// Sends a call to the group that computes it. The argument hangs on the node's left child, either
// as a single expression or as a list node, and each group checks its own argument count.
FormulaValue CExpression::EvaluateFunction(const FormulaNode* node) {
  const std::int16_t code = node->kind;
  const FormulaNode* argument = node->left.get();
  switch (code) {
    case kFnSum:
    case kFnAverage:
    case kFnMax:
    case kFnMin:
    case kFnProduct: return EvaluateAggregate(code, argument);
    case kFnIf: return EvaluateIf(argument);
    case kFnDigit: return EvaluateDigit(argument);
    case kFnPower: return EvaluatePower(argument);
    case kFnMod: return EvaluateMod(argument);
    case kFnSln:
    case kFnSyd:
    case kFnNper:
    case kFnPmt: return EvaluateFinance(code, argument);
    case kFnPi: return FormulaValue::Number(kPi);
    case kFnYear:
    case kFnMonth:
    case kFnDay:
    case kFnCurDate:
    case kFnChnYear:
    case kFnChnMonth:
    case kFnChnDay:
    case kFnCheckMonth:
    case kFnCheckDay: return EvaluateDateFunction(code);
    case kFnTotalPageNum:
    case kFnCurPageIndex: return EvaluatePageFunction(code);
    case kFnUpper:
    case kFnLower:
    case kFnLen:
    case kFnLeft:
    case kFnRight:
    case kFnMid:
    case kFnToDateString:
    case kFnToTimeString:
    case kFnXmlTextToDoc:
    case kFnXmlDocToText: return EvaluateTextFunction(code, argument);
    case kFnGetSubFieldValue:
    case kFnWebFunction:
    case kFnGetCurSqlWhere:
    case kFnFv:
    case kFnWebImage:
    case kFnHttpImage:
    case kFnServerDirImage: return EvaluateHostFunction(code, argument);
    default: break;
  }
  // Reached only by codes not listed above. Those within the function table are taken as functions
  // of one number; NumberFunctionRaw answers 0 for one it does not know.
  if (code < kNodeFunctionBase + kFormulaFunctionCount) return EvaluateNumberFunction(code, argument);
  ShowFormulaMessage(FormulaString(IDS_FORMULA_ERROR));
  return {};
}

namespace {

double NumberFunctionRaw(std::int16_t code, double x, std::int32_t& errorCode) {
  // Both parameters are computed before the lambda runs, so each caller repeats its condition in
  // the second one to keep the library function from being called outside its domain.
  const auto domain = [&errorCode](bool inside, double value) {
    if (inside) return value;
    RaiseFormulaError(errorCode, kFormulaOutOfDomain);
    return 0.0;
  };
  switch (code) {
    case kFnAtan: return std::atan(x);
    case kFnAbs: return std::fabs(x);
    case kFnSin: return std::sin(x);
    case kFnCos: return std::cos(x);
    case kFnTan: return std::tan(x);
    // At 0 the tangent is 0 and the quotient infinite, which becomes 0 with the domain error.
    case kFnCtan: return FiniteNumber(1.0 / std::tan(x), errorCode);
    case kFnExp: return std::exp(x);
    case kFnSqrt: return domain(x >= 0.0, x >= 0.0 ? std::sqrt(x) : 0.0);
    case kFnLog: return domain(x > 0.0, x > 0.0 ? std::log10(x) : 0.0);
    case kFnLn: return domain(x > 0.0, x > 0.0 ? std::log(x) : 0.0);
    case kFnAsin: return domain(x >= -1.0 && x <= 1.0, x >= -1.0 && x <= 1.0 ? std::asin(x) : 0.0);
    case kFnAcos: return domain(x >= -1.0 && x <= 1.0, x >= -1.0 && x <= 1.0 ? std::acos(x) : 0.0);
    case kFnSinh: return std::sinh(x);
    case kFnCosh: return std::cosh(x);
    case kFnTanh: return std::tanh(x);
    case kFnFloor: return std::floor(x);
    // Rounds to the nearest whole number with halves going away from zero, so INT(2.5) is 3 and
    // INT(-2.5) is -3.
    case kFnInt: return std::round(x) + 0.0;  // INT(-0.4) is 0, not a negative zero
    case kFnSign: return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
    case kFnFactor: return Factorial(std::round(x));
    case kFnDegrees: return x * 57.29577951307855;
    case kFnRadians: return x * 0.017453292519944444;
    default: return 0.0;
  }
}

}  // namespace

// A function whose value cannot be held (EXP(1000), an argument that is no number) takes 0 with the domain error.
double NumberFunctionValue(std::int16_t code, double x, std::int32_t& errorCode) {
  return FiniteNumber(NumberFunctionRaw(code, x, errorCode), errorCode);
}

// Arguments go through their number field, and a domain error lands in m_errorCode while the
// formula continues with 0.
FormulaValue CExpression::EvaluateNumberFunction(std::int16_t code, const FormulaNode* argument) {
  return FormulaValue::Number(NumberFunctionValue(code, NumberOf(argument), m_errorCode));
}

FormulaValue CExpression::EvaluateDateFunction(std::int16_t code) {
  // The clock is read once, so the year, month and day joined in one date text belong to the same
  // moment even around midnight.
  const DateTimeParts now = g_clock();
  const auto numeral = [](int value) { return NumberToChineseText(std::to_string(value), kChineseUpper); };
  switch (code) {
    case kFnYear: return FormulaValue::Number(now.year);
    case kFnMonth: return FormulaValue::Number(now.month);
    case kFnDay: return FormulaValue::Number(now.day);
    case kFnCurDate:
      // Month and day are not padded here: 5 March 2024 gives "2024/3/5", whereas the date string
      // function gives "2024-03-05".
      return FormulaValue::Text(std::to_string(now.year) + "/" + std::to_string(now.month) + "/" +
                                std::to_string(now.day));
    case kFnChnYear: return FormulaValue::Text(ChineseDigitsText(std::to_string(now.year), false));
    case kFnChnMonth: return FormulaValue::Text(numeral(now.month));
    case kFnChnDay: return FormulaValue::Text(numeral(now.day));
    case kFnCheckMonth:
      // Values below 10 get a zero digit in front: month 3 becomes zero and three, while month 10
      // is left as its numeral.
      return FormulaValue::Text((now.month < 10 ? ChineseDigit('0', false) : std::string()) + numeral(now.month));
    case kFnCheckDay:
      return FormulaValue::Text((now.day < 10 ? ChineseDigit('0', false) : std::string()) + numeral(now.day));
    default: return {};
  }
}

// The number a page carries: pages count from the start number; when the first page carries no number, it shows
// the start number and the count starts again on the second page.
FormulaValue CExpression::EvaluatePageFunction(std::int16_t code) {
  int pageIndex = 0;
  FormulaWorkForm* workForm = m_table != nullptr ? m_table->GetOwnerWorkForm(&pageIndex) : nullptr;
  if (workForm == nullptr) return FormulaValue::Number(0.0);
  // The total is the number carried by the last page, not the count of pages: three pages starting
  // at 5 give 7. The index of the table's own page is replaced, and the rest of the calculation is
  // shared.
  if (code == kFnTotalPageNum) pageIndex = std::max(workForm->GetPageCount() - 1, 0);
  const bool unnumbered = workForm->IsFirstPageUnnumbered();
  const double start = workForm->GetStartPageNumber();
  if (pageIndex == 0 && unnumbered) return FormulaValue::Number(start);
  // With start 5 and an unnumbered first page, indexes 0, 1 and 2 give 5, 5 and 6.
  return FormulaValue::Number(start + pageIndex - (unnumbered ? 1 : 0));
}

FormulaValue CExpression::EvaluateTextFunction(std::int16_t code, const FormulaNode* argument) {
  switch (code) {
    case kFnUpper: return FormulaValue::Text(platform::MakeUpper(TextOf(argument)));
    case kFnLower: return FormulaValue::Text(platform::MakeLower(TextOf(argument)));
    case kFnLen: return FormulaValue::Number(static_cast<double>(CharCount(TextOf(argument))));
    case kFnLeft:
    case kFnRight: {
      if (ArgumentCount(argument) != 2) return FormulaValue::Text({});
      const std::string text = TextOf(argument->arguments[0].get());
      // The count is clamped to int and then widened, so length - n below cannot overflow.
      const long long n = TruncToInt(NumberOf(argument->arguments[1].get()));
      if (code == kFnLeft) return FormulaValue::Text(CharSlice(text, 0, n));
      const long long length = CharCount(text);
      // RIGHT("abcde", 2) starts at 5 - 2 = 3 and gives "de". A count above the length takes the
      // whole text, and a negative one ends as an empty text in CharSlice.
      return FormulaValue::Text(CharSlice(text, n >= length ? 0 : length - n, n));
    }
    case kFnMid: {
      if (ArgumentCount(argument) != 3) return FormulaValue::Text({});
      const std::string text = TextOf(argument->arguments[0].get());
      // The start counts from 0, so MID("abcdef", 2, 3) gives "cde".
      const long long start = TruncToInt(NumberOf(argument->arguments[1].get()));
      const long long count = TruncToInt(NumberOf(argument->arguments[2].get()));
      return FormulaValue::Text(CharSlice(text, start, count));
    }
    case kFnToDateString:
    case kFnToTimeString: {
      double date = 0.0;
      // A text that is no date gives the number 0, not an empty text.
      if (!ParseDateTime(TextOf(argument), date)) return FormulaValue::Number(0.0);
      const DateTimeParts parts = SplitOleDate(date);
      if (code == kFnToDateString) {
        return FormulaValue::Text(std::to_string(parts.year) + "-" + TwoDigits(parts.month) + "-" +
                                  TwoDigits(parts.day));
      }
      return FormulaValue::Text(TwoDigits(parts.hour) + ":" + TwoDigits(parts.minute));
    }
    case kFnXmlTextToDoc: {
      std::string text = TextOf(argument);
      EscapeXml(text);
      return FormulaValue::Text(text);
    }
    case kFnXmlDocToText: {
      std::string text = TextOf(argument);
      UnescapeXml(text);
      return FormulaValue::Text(text);
    }
    default: return {};
  }
}

FormulaValue CExpression::EvaluateIf(const FormulaNode* argument) {
  if (ArgumentCount(argument) != 3) {
    ShowFormulaMessage(IfArgumentCountMessage());
    return FormulaValue::Number(0.0);
  }
  // Only a number above zero counts as true; zero and negative numbers select the third argument.
  const bool condition = NumberOf(argument->arguments[0].get()) > 0.0;
  // Only the chosen branch is evaluated, so IF(A1, 1/A1, 0) raises no division by zero when A1 is
  // 0.
  return EvaluateFormula(argument->arguments[condition ? 1 : 2].get());
}

// Picks one character from the decimal text of a number. Places from 0 upward count leftward from
// the units; negative places count rightward from the decimal point.
FormulaValue CExpression::EvaluateDigit(const FormulaNode* argument) {
  if (ArgumentCount(argument) != 2) {
    ShowFormulaMessage(DigitArgumentCountMessage());
    return FormulaValue::Number(0.0);
  }
  const std::string text = DoubleToString(NumberOf(argument->arguments[0].get()), -1);
  const int place = TruncToInt(NumberOf(argument->arguments[1].get()));
  const size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  const std::string& part = place >= 0 ? integer : fraction;
  // For the text "123.45", place 0 gives index 3 - 0 - 1 = 2, the "3", and place 2 gives the "1".
  // Place -1 gives index 0 of the fraction, the "4", and place -2 the "5".
  const long long index = place >= 0 ? static_cast<long long>(integer.size()) - place - 1 : -(place + 1LL);
  FormulaValue value = FormulaValue::Number(0.0);
  // A place outside the written digits leaves the number 0.
  if (index >= 0 && index < static_cast<long long>(part.size())) {
    const char digit = part[static_cast<size_t>(index)];
    value.text = std::string(1, digit);
    // The sign belongs to the integer part, so place 1 of "-5" picks "-": the text holds it and
    // the number stays 0.
    if (digit >= '0' && digit <= '9') value.number = digit - '0';
  }
  return value;
}

FormulaValue CExpression::EvaluatePower(const FormulaNode* argument) {
  if (argument == nullptr || argument->kind != kNodeArgumentList) return FormulaValue::Number(1.0);
  const double x = NumberOf(argument->arguments[0].get());
  const double y = NumberOf(argument->arguments[1].get());
  // A zero base is answered before std::pow, so POWER(0, 0) is 0 and a negative exponent raises no
  // domain error. The power operator in EvaluateBinary has no such rule, and 0 to the power 0
  // gives 1 there.
  if (x == 0.0) return FormulaValue::Number(0.0);
  return Finite(std::pow(x, y), m_errorCode);
}

// The remainder of x by y with the sign of y (MOD(8, 3) is 2, MOD(-1, 3) is 2, MOD(1, -3) is -2).
FormulaValue CExpression::EvaluateMod(const FormulaNode* argument) {
  if (ArgumentCount(argument) != 2) return FormulaValue::Number(0.0);
  const double x = NumberOf(argument->arguments[0].get());
  const double y = NumberOf(argument->arguments[1].get());
  return FormulaValue::Number(ModValue(x, y, m_errorCode));
}

double ModValue(double x, double y, std::int32_t& errorCode) {
  // A zero divisor gives 0 without noting an error, unlike the division operator.
  if (y == 0.0) return 0.0;
  // The floor gives the result the sign of y: for -1 and 3, the quotient floors to -1 and -1 - 3 *
  // -1 is 2.
  return FiniteNumber(x - y * std::floor(x / y), errorCode);
}

FormulaValue CExpression::EvaluateFinance(std::int16_t code, const FormulaNode* argument) {
  const size_t count = ArgumentCount(argument);
  std::vector<double> a;
  // All arguments are evaluated before their count is checked, so an error inside one is noted
  // even when the count is wrong.
  for (size_t i = 0; i < count; ++i) a.push_back(NumberOf(argument->arguments[i].get()));
  switch (code) {
    case kFnSln:
      if (count != 3 || a[2] == 0.0) return FormulaValue::Number(0.0);
      // SLN(1000, 100, 9) is 900 / 9 = 100 for each period.
      return Finite((a[0] - a[1]) / a[2], m_errorCode);
    case kFnSyd: {
      if (count != 4) return FormulaValue::Number(0.0);
      // The sum of the numbers from 1 to a[2], by which the weight of period a[3] is divided.
      // SYD(1000, 100, 3, 1) has d = 6 and gives 3 * 900 / 6 = 450.
      const double d = a[2] * (a[2] + 1.0) * 0.5;
      if (d == 0.0) return FormulaValue::Number(0.0);
      return Finite((a[2] + 1.0 - a[3]) * (a[0] - a[1]) / d, m_errorCode);
    }
    case kFnNper:
    case kFnPmt: {
      if (count < 3 || count > 5) return FormulaValue::Number(0.0);
      const double rate = a[0];
      // The fourth argument, the future value, defaults to 0. The fifth moves payments to the
      // start of each period; it is truncated first, so 0.5 still means the end.
      const double future = count >= 4 ? a[3] : 0.0;
      const bool atStart = count == 5 && TruncToInt(a[4]) != 0;
      if (code == kFnNper) {
        const double payment = a[1], present = a[2];
        // Without interest the periods are what the payments must cover.
        if (rate == 0.0) {
          if (payment == 0.0) return FormulaValue::Number(0.0);
          return Finite((future - present) / payment, m_errorCode);
        }
        // Dividing by the rate needs the zero case handled above. For NPER(0.1, -110, 100), d is
        // -1100.
        const double d = atStart ? payment * (1.0 + rate) / rate : payment / rate;
        // Continuing that example, -1100 / -1000 = 1.1, and log 1.1 / log 1.1 is one period. If
        // the payment never covers the interest, as with -5 for 100 at 0.1, the ratio is negative,
        // its logarithm is NaN and the result is 0 with the domain error.
        return Finite(std::log((d + future) / (d + present)) / std::log(1.0 + rate), m_errorCode);
      }
      const double periods = a[1], present = a[2];
      if (periods == 0.0) return FormulaValue::Number(0.0);
      // Without interest c would be 1 and the general formula would divide by zero, so the amount
      // is spread evenly.
      if (rate == 0.0) return Finite((present - future) / periods, m_errorCode);
      const double c = std::pow(1.0 + rate, periods);
      // A payment at the start of a period bears one period less interest, hence one power less.
      // PMT(0.1, 1, 100) gives 0.1 * 1.1 * 100 / 0.1 = 110 at the end, and 100 at the start, where
      // the factor is 1.
      const double factor = atStart ? std::pow(1.0 + rate, periods - 1.0) : c;
      return Finite(rate * factor * (present - future / c) / (c - 1.0), m_errorCode);
    }
    default: return {};
  }
}

}  // namespace pellon
