#pragma once
// The names of the built-in formula functions. A call node's kind is 2000 plus the function's index here.

#include <cstdint>
#include <string_view>

namespace pellon {

enum FormulaFunction : std::int16_t {
  kFnAtan = 2000, kFnSum, kFnAverage, kFnMax, kFnMin, kFnAbs, kFnSin, kFnCos, kFnExp, kFnSqrt,
  kFnLog = 2010, kFnTan, kFnCtan, kFnAsin, kFnAcos, kFnInt, kFnProduct, kFnSign, kFnPower, kFnFactor,
  kFnMod = 2020, kFnSinh, kFnCosh, kFnTanh, kFnFloor, kFnLn, kFnDegrees, kFnRadians, kFnPi, kFnYear,
  kFnMonth = 2030, kFnDay, kFnCurDate, kFnChnYear, kFnChnMonth, kFnChnDay, kFnUpper, kFnLower, kFnIf, kFnDigit,
  kFnCheckMonth = 2040, kFnCheckDay, kFnTotalPageNum, kFnCurPageIndex, kFnLeft, kFnRight, kFnLen, kFnMid, kFnSln,
  kFnSyd,
  kFnNper = 2050, kFnPmt, kFnGetSubFieldValue, kFnWebFunction, kFnXmlTextToDoc, kFnXmlDocToText, kFnGetCurSqlWhere,
  kFnToDateString, kFnToTimeString, kFnFv,
  kFnWebImage = 2060, kFnHttpImage, kFnServerDirImage,
};

inline constexpr int kFormulaFunctionCount = 63;

// The function's name (upper case) by index 0..62; empty outside.
std::string_view FormulaFunctionName(int index);
// 2000 + the index of the first name equal to `name` (exact bytes), or 1999 when none matches.
std::int16_t LookupFormulaFunction(std::string_view name);

// The one-number functions (ATAN … RADIANS: every function code the other groups leave) of x; 0 for a code that
// is none of them. Outside a function's domain the result is 0 and the error code is set to the domain error.
double NumberFunctionValue(std::int16_t code, double x, std::int32_t& errorCode);
// MOD(x, y): the remainder with the sign of y; 0 when y is 0, and 0 with the domain error when not finite.
double ModValue(double x, double y, std::int32_t& errorCode);

}  // namespace pellon
