// The conversions between automation types (Variant::ChangeType) and the date arithmetic they need.

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace platform {

namespace {

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day last. January and February therefore
  // belong to the previous year.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to round down. An era is
  // 400 years, or 146097 days.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // The 153/5 formula yields the days before each month counted from March. For 1970-01-01 the
  // year is 1969, era 4, yoe 369 and doy 306, so doe is 135080, and 4 * 146097 + 135080 - 719468
  // is 0.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
  // Runs DaysFromCivil backwards, starting by moving day 0 to the start of an era.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out of the day count, so that dividing by 365 gives the year within the
  // era. For day 0, doe is 135080 and yoe is (135080 - 92 + 3) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index counted from March: 0 is March and 10 is January. Indexes 10 and 11 belong to the
  // next calendar year, which is why the year gets one more for them.
  const unsigned mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (*month <= 2));
}

// Added to an automation day it gives days since 1970-01-01, and subtracted it goes the other way:
// 1970-01-01 is automation day 25569.
constexpr int64_t kDayZeroFromEpoch = -25569;  // 1899-12-30
constexpr double kMinDate = -657434.0;          // 0100-01-01
constexpr double kMaxDate = 2958466.0;          // 10000-01-01, exclusive

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// The month must be 1 to 12, as it indexes the table unchecked. DateFromParts tests the month
// before it calls this.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A number on its way between types: an exact integer, a real or a currency amount.
struct Number {
  // The kind says which field counts: i for Signed, u for Unsigned, d for Real. Money also uses i,
  // holding the amount times 10,000.
  enum Kind { Signed, Unsigned, Real, Money } kind = Signed;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;

  // Integers beyond 2^53 may lose low digits here, so conversions to integer types work on the
  // integer fields instead.
  double AsDouble() const {
    switch (kind) {
      case Signed: return static_cast<double>(i);
      case Unsigned: return static_cast<double>(u);
      case Money: return static_cast<double>(i) / 10000.0;
      default: return d;
    }
  }
  // Tests the stored value without rounding, so 0.4 counts as true even though it would round to
  // the integer 0.
  bool IsZero() const {
    switch (kind) {
      case Signed:
      case Money: return i == 0;
      case Unsigned: return u == 0;
      default: return d == 0;
    }
  }
};

// Rounds half to even.
double RoundHalfEven(double value) { return std::nearbyint(value); }  // the default rounding mode is to even

// The integer range of an integer type.
bool IntegerRange(VarType vt, int64_t* low, uint64_t* high) {
  // FromNumber also uses the result to tell integer targets from the rest. On false, the outputs
  // are not written.
  switch (vt) {
    case VT_I1: *low = INT8_MIN; *high = INT8_MAX; return true;
    case VT_UI1: *low = 0; *high = UINT8_MAX; return true;
    case VT_I2: *low = INT16_MIN; *high = INT16_MAX; return true;
    case VT_UI2: *low = 0; *high = UINT16_MAX; return true;
    case VT_I4:
    case VT_INT: *low = INT32_MIN; *high = INT32_MAX; return true;
    case VT_UI4:
    case VT_UINT: *low = 0; *high = UINT32_MAX; return true;
    case VT_I8: *low = INT64_MIN; *high = INT64_MAX; return true;
    case VT_UI8: *low = 0; *high = UINT64_MAX; return true;
    default: return false;
  }
}

bool IsUnsignedType(VarType vt) {
  return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UI8 || vt == VT_UINT;
}

// A number as an integer of the range: S_OK with *value (a signed or unsigned bit pattern) or DISP_E_OVERFLOW.
HRESULT NumberToInteger(const Number& number, VarType target, int64_t* signedValue, uint64_t* unsignedValue) {
  int64_t low = 0;
  uint64_t high = 0;
  IntegerRange(target, &low, &high);
  // Every kind is reduced to a sign and an unsigned magnitude, so one pair of range checks serves
  // signed and unsigned targets up to the full 64 bits.
  bool negative = false;
  uint64_t magnitude = 0;
  switch (number.kind) {
    case Number::Signed:
      negative = number.i < 0;
      // Subtracting in unsigned arithmetic gives the magnitude of INT64_MIN, which plain negation
      // could not represent.
      magnitude = negative ? 0 - static_cast<uint64_t>(number.i) : static_cast<uint64_t>(number.i);
      break;
    case Number::Unsigned: magnitude = number.u; break;
    case Number::Money: {
      int64_t whole = number.i / 10000;
      const int64_t rest = number.i % 10000;
      const int64_t restMagnitude = rest < 0 ? -rest : rest;
      // Rounds half to even on integers, so no precision is lost through a double: 25000 (2.5)
      // gives 2, 35000 (3.5) gives 4 and -35000 gives -4.
      if (restMagnitude > 5000 || (restMagnitude == 5000 && whole % 2 != 0)) whole += number.i < 0 ? -1 : 1;
      negative = whole < 0;
      magnitude = negative ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
      break;
    }
    case Number::Real: {
      if (!std::isfinite(number.d)) return DISP_E_OVERFLOW;
      // Rounding comes before the range check: for VT_UI1, 255.4 becomes 255 and fits, while 255.5
      // becomes 256 and overflows.
      const double rounded = RoundHalfEven(number.d);
      // The limits are 2^64 and -2^63, both exact as doubles. The check must precede the cast,
      // because casting a real outside the integer's range is undefined.
      if (rounded >= 18446744073709551616.0 || rounded < -9223372036854775808.0) return DISP_E_OVERFLOW;
      negative = rounded < 0;
      magnitude = static_cast<uint64_t>(std::fabs(rounded));
      break;
    }
  }
  if (negative) {
    // For VT_I2 this is 32768, so -32768 is accepted, while positive values are held to 32767
    // below.
    const uint64_t lowMagnitude = 0 - static_cast<uint64_t>(low);
    // Unsigned targets refuse negative numbers, but -0.4 has already rounded to zero and passes.
    if (low == 0 && magnitude != 0) return DISP_E_OVERFLOW;
    if (magnitude > lowMagnitude) return DISP_E_OVERFLOW;
    *signedValue = static_cast<int64_t>(0 - magnitude);
    *unsignedValue = static_cast<uint64_t>(*signedValue);
  } else {
    if (magnitude > high) return DISP_E_OVERFLOW;
    *unsignedValue = magnitude;
    *signedValue = static_cast<int64_t>(magnitude);
  }
  return S_OK;
}

HRESULT NumberToCurrency(const Number& number, int64_t* scaled) {
  constexpr double kLimit = 922337203685477.5807;
  switch (number.kind) {
    case Number::Money: *scaled = number.i; return S_OK;
    case Number::Signed:
      // Bounds the whole units so that the multiplication by 10000 cannot overflow int64_t.
      if (number.i > 922337203685477 || number.i < -922337203685477) return DISP_E_OVERFLOW;
      *scaled = number.i * 10000;
      return S_OK;
    case Number::Unsigned:
      if (number.u > 922337203685477) return DISP_E_OVERFLOW;
      *scaled = static_cast<int64_t>(number.u) * 10000;
      return S_OK;
    case Number::Real: {
      // Checked before scaling, so the product still fits the cast below. NaN and infinity are
      // refused here too.
      if (!std::isfinite(number.d) || std::fabs(number.d) >= kLimit) return DISP_E_OVERFLOW;
      *scaled = static_cast<int64_t>(RoundHalfEven(number.d * 10000.0));
      return S_OK;
    }
  }
  return DISP_E_OVERFLOW;
}

// Returns a view into the same characters, so the caller's text must outlive it. Only spaces and
// tabs go; "5\n" keeps its newline and later fails to parse.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds only A to Z and leaves other bytes alone, so UTF-8 text and the current locale have no
    // effect.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Parses a number: blanks, sign, digits with an optional point and exponent. Integers stay exact.
HRESULT ParseNumber(std::string_view text, Number* out) {
  text = Trim(text);
  if (text.empty()) return DISP_E_TYPEMISMATCH;
  const char first = text.front();
  // from_chars would accept words such as "inf" and "nan", so the first character must be able to
  // start a number.
  if (!(first == '+' || first == '-' || first == '.' || (first >= '0' && first <= '9')))
    return DISP_E_TYPEMISMATCH;
  // from_chars does not take a leading plus, so it is removed here. The test below keeps "+-5"
  // from slipping through as -5.
  std::string_view body = text.front() == '+' ? text.substr(1) : text;
  if (body.empty() || (text.front() == '+' && (body.front() == '+' || body.front() == '-')))
    return DISP_E_TYPEMISMATCH;
  int64_t integer = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), integer);
  // Accepted only if the integer parse used up the whole text. "1.5" and "1e3" stop early and are
  // parsed again as reals.
  if (error == std::errc() && end == body.data() + body.size()) {
    out->kind = Number::Signed;
    out->i = integer;
    return S_OK;
  }
  double real = 0;
  auto [realEnd, realError] =
      std::from_chars(body.data(), body.data() + body.size(), real, std::chars_format::general);
  // Comes before the range check, so text with leftovers is a type mismatch whatever its size:
  // "12x" stops at the x.
  if (realEnd != body.data() + body.size()) return DISP_E_TYPEMISMATCH;
  if (realError == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  // Catches "-inf" and "-nan", which pass the first-character test because of their sign.
  if (realError != std::errc() || !std::isfinite(real)) return DISP_E_TYPEMISMATCH;
  out->kind = Number::Real;
  out->d = real;
  return S_OK;
}

// Advances *pos past the digits even when there are too few, but writes *value only on success.
// Digits beyond maxDigits stay for the caller: "12345" read with a maximum of 4 gives 1234 and
// leaves the 5.
bool ParseDigits(std::string_view text, size_t* pos, int minDigits, int maxDigits, int* value) {
  int digits = 0;
  int result = 0;
  while (*pos < text.size() && digits < maxDigits && text[*pos] >= '0' && text[*pos] <= '9') {
    result = result * 10 + (text[*pos] - '0');
    ++*pos;
    ++digits;
  }
  if (digits < minDigits) return false;
  *value = result;
  return true;
}

bool ParseTime(std::string_view text, size_t* pos, DateParts* parts) {
  // Only the shape is checked here; "25:00" parses and is refused later by DateFromParts.
  if (!ParseDigits(text, pos, 1, 2, &parts->hour)) return false;
  if (*pos >= text.size() || text[*pos] != ':') return false;
  ++*pos;
  if (!ParseDigits(text, pos, 2, 2, &parts->minute)) return false;
  // Without a seconds part, parts->second keeps the value the caller gave it, which is 0 from
  // ParseDate.
  if (*pos < text.size() && text[*pos] == ':') {
    ++*pos;
    if (!ParseDigits(text, pos, 2, 2, &parts->second)) return false;
  }
  return true;
}

HRESULT ParseDate(std::string_view text, Date* out) {
  text = Trim(text);
  DateParts parts;
  size_t pos = 0;
  const size_t colon = text.find(':');
  // A colon within the first three characters means there is no date: "9:30" has it at 1,
  // "2024-01-02 10:30" at 13. The default parts then supply 1899-12-30, so the result is a bare
  // fraction of day 0.
  const bool timeOnly = colon != std::string_view::npos && colon <= 2;
  if (!timeOnly) {
    if (!ParseDigits(text, &pos, 4, 4, &parts.year)) return DISP_E_TYPEMISMATCH;
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return DISP_E_TYPEMISMATCH;
    // Remembered so that the second separator must match the first; "2024-01/02" is refused.
    const char separator = text[pos++];
    if (!ParseDigits(text, &pos, 1, 2, &parts.month)) return DISP_E_TYPEMISMATCH;
    if (pos >= text.size() || text[pos] != separator) return DISP_E_TYPEMISMATCH;
    ++pos;
    if (!ParseDigits(text, &pos, 1, 2, &parts.day)) return DISP_E_TYPEMISMATCH;
    if (pos < text.size()) {
      if (text[pos] != ' ' && text[pos] != 'T') return DISP_E_TYPEMISMATCH;
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;
      if (!ParseTime(text, &pos, &parts)) return DISP_E_TYPEMISMATCH;
    }
  } else if (!ParseTime(text, &pos, &parts)) {
    return DISP_E_TYPEMISMATCH;
  }
  // Text left over after a valid date or time makes the whole string fail, as in "10:30pm".
  if (pos != text.size()) return DISP_E_TYPEMISMATCH;
  return DateFromParts(parts, out) ? S_OK : DISP_E_TYPEMISMATCH;
}

std::string FormatDate(double value) {
  DateParts parts;
  // An empty string signals a date outside the supported years; ToString turns it into
  // DISP_E_OVERFLOW.
  if (!PartsFromDate(Date{value}, &parts)) return {};
  char text[32];
  const bool hasTime = parts.hour || parts.minute || parts.second;
  const bool dayZero = parts.year == 1899 && parts.month == 12 && parts.day == 30;
  // Day 0 with a time prints the time alone, so 0.5 is "12:00:00". Day 0 at midnight falls to the
  // next branch and prints "1899-12-30", so the text is not empty.
  if (dayZero && hasTime) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
  } else if (!hasTime) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.year, parts.month, parts.day,
                  parts.hour, parts.minute, parts.second);
  }
  return text;
}

std::string FormatReal(double value, int digits) {
  // Also covers negative zero, which printf would write as "-0".
  if (value == 0) return "0";
  char text[64];
  // The G format drops trailing zeros and uses an exponent for large or tiny values: 2.50 prints
  // as "2.5" and 1e20 as "1E+20".
  std::snprintf(text, sizeof text, "%.*G", digits, value);
  return text;
}

std::string FormatCurrency(int64_t scaled) {
  const bool negative = scaled < 0;
  // Unsigned arithmetic lets the lowest int64_t value be formatted without overflowing on
  // negation.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction) {
    char digits[8];
    // Padding to four digits keeps leading zeros: 10005 becomes "1.0005". Trailing zeros are then
    // dropped, so -12500 becomes "-1.25".
    std::snprintf(digits, sizeof digits, "%04u", fraction);
    std::string tail(digits);
    while (!tail.empty() && tail.back() == '0') tail.pop_back();
    text += "." + tail;
  }
  return text;
}

// Limits how many value members are followed in a row, so an object whose value is itself cannot
// recurse without end.
constexpr int kMaxObjectDepth = 4;

}  // namespace

bool DateFromParts(const DateParts& parts, Date* out) {
  if (parts.year < 100 || parts.year > 9999 || parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      parts.day > DaysInMonth(parts.year, parts.month) || parts.hour < 0 || parts.hour > 23 ||
      parts.minute < 0 || parts.minute > 59 || parts.second < 0 || parts.second > 59)
    return false;
  const int64_t day = DaysFromCivil(parts.year, static_cast<unsigned>(parts.month),
                                    static_cast<unsigned>(parts.day)) - kDayZeroFromEpoch;
  const double fraction = (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
  // The fraction counts forward from midnight even before day 0, so it is subtracted from a
  // negative day: 06:00 on day -1 is -1.25, and on day 1 it is 1.25.
  out->value = day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
  return true;
}

bool PartsFromDate(Date date, DateParts* out) {
  // The lower bound is a day below kMinDate because times on the first day lie under it: 18:00 on
  // 0100-01-01 is -657434.75.
  if (!std::isfinite(date.value) || date.value <= kMinDate - 1 || date.value >= kMaxDate) return false;
  // Truncating toward zero separates day and time on both sides of day 0: -1.25 gives day -1 and
  // 0.25 of a day, which is 06:00.
  int64_t day = static_cast<int64_t>(std::trunc(date.value));
  int64_t seconds = std::llround(std::fabs(date.value - static_cast<double>(day)) * 86400.0);
  if (seconds >= 86400) {
    seconds = 0;
    day += date.value < 0 ? -1 : 1;
  }
  DateParts parts;
  CivilFromDays(day + kDayZeroFromEpoch, &parts.year, &parts.month, &parts.day);
  // Rounding to whole seconds can move a value just below kMaxDate into year 10000, so the year is
  // checked again.
  if (parts.year < 100 || parts.year > 9999) return false;
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.second = static_cast<int>(seconds % 60);
  *out = parts;
  return true;
}

// Friend of Variant: reads and writes the stored fields.
class VariantConverter {
 public:
  // depth is the number of object value members already followed. Each nested call must pass it
  // on, or the limit would start over.
  static HRESULT Convert(const Variant& source, VarType target, Variant* out, int depth);

 private:
  static bool ReadNumber(const Variant& value, Number* number);
  static HRESULT FromNumber(const Number& number, VarType target, Variant* out);
  static HRESULT FromString(const std::string& text, VarType target, Variant* out);
  static HRESULT ToString(const Variant& value, std::string* text);
  static HRESULT ConvertArray(const Variant& source, VarType target, Variant* out, int depth);
};

bool VariantConverter::ReadNumber(const Variant& value, Number* number) {
  // Only the tag is looked at, so references and objects must be resolved by Convert first. A
  // truth value is read as its stored -1 or 0, which makes true convert to -1.
  switch (value.vt_) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_BOOL:
      number->kind = Number::Signed;
      number->i = value.number_.i;
      return true;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
      number->kind = Number::Unsigned;
      number->u = value.number_.u;
      return true;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      number->kind = Number::Real;
      number->d = value.number_.d;
      return true;
    case VT_CY:
      number->kind = Number::Money;
      number->i = value.number_.i;
      return true;
    // An empty value takes part as 0, which gives false, 0.0 and day 0 for the other targets.
    case VT_EMPTY:
      number->kind = Number::Signed;
      number->i = 0;
      return true;
    default: return false;
  }
}

HRESULT VariantConverter::FromNumber(const Number& number, VarType target, Variant* out) {
  // Built in a local value and moved to *out at the end, so the early failure returns leave *out
  // alone.
  Variant result;
  result.vt_ = target;
  int64_t low = 0;
  uint64_t high = 0;
  if (IntegerRange(target, &low, &high)) {
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    const HRESULT hr = NumberToInteger(number, target, &signedValue, &unsignedValue);
    if (FAILED(hr)) return hr;
    // The tag decides which union member later readers use, so it must also decide which one is
    // written.
    if (IsUnsignedType(target)) {
      result.number_.u = unsignedValue;
    } else {
      result.number_.i = signedValue;
    }
  } else {
    switch (target) {
      case VT_BOOL: result.number_.i = number.IsZero() ? 0 : -1; break;
      case VT_R8: result.number_.d = number.AsDouble(); break;
      case VT_R4: {
        const double value = number.AsDouble();
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
        // Narrowed to float before being stored as a double, so the value equals one built from
        // the same float. The FLT_MAX test above must come first.
        result.number_.d = static_cast<float>(value);
        break;
      }
      case VT_DATE: {
        const double value = number.AsDouble();
        // Uses the same bounds as PartsFromDate, so a number far outside the calendar cannot
        // become a date.
        if (!std::isfinite(value) || value <= kMinDate - 1 || value >= kMaxDate) return DISP_E_OVERFLOW;
        result.number_.d = value;
        break;
      }
      case VT_CY: {
        const HRESULT hr = NumberToCurrency(number, &result.number_.i);
        if (FAILED(hr)) return hr;
        break;
      }
      default: return DISP_E_TYPEMISMATCH;
    }
  }
  *out = std::move(result);
  return S_OK;
}

HRESULT VariantConverter::FromString(const std::string& text, VarType target, Variant* out) {
  // Dates have their own parser and never fall back to numbers: "5" does not become day 5.
  if (target == VT_DATE) {
    Date date;
    const HRESULT hr = ParseDate(text, &date);
    if (FAILED(hr)) return hr;
    *out = Variant(date);
    return S_OK;
  }
  if (target == VT_BOOL) {
    // The words are tried first, then the text goes on as a number: "0" is false, "2" is true and
    // "yes" is a mismatch.
    const std::string_view trimmed = Trim(text);
    if (EqualsAsciiNoCase(trimmed, "true")) {
      *out = Variant(true);
      return S_OK;
    }
    if (EqualsAsciiNoCase(trimmed, "false")) {
      *out = Variant(false);
      return S_OK;
    }
  }
  Number number;
  const HRESULT hr = ParseNumber(text, &number);
  if (FAILED(hr)) return hr;
  // Strings share the rounding and range rules of numbers: "2.5" to VT_I4 gives 2, and "300" to
  // VT_UI1 overflows.
  return FromNumber(number, target, out);
}

HRESULT VariantConverter::ToString(const Variant& value, std::string* text) {
  switch (value.vt_) {
    case VT_EMPTY: text->clear(); return S_OK;
    case VT_BSTR: *text = value.text_; return S_OK;
    case VT_BOOL: *text = value.number_.i ? "True" : "False"; return S_OK;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT: *text = std::to_string(value.number_.i); return S_OK;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT: *text = std::to_string(value.number_.u); return S_OK;
    case VT_R4: *text = FormatReal(value.number_.d, 7); return S_OK;
    case VT_R8: *text = FormatReal(value.number_.d, 15); return S_OK;
    case VT_CY: *text = FormatCurrency(value.number_.i); return S_OK;
    case VT_DATE:
      *text = FormatDate(value.number_.d);
      return text->empty() ? DISP_E_OVERFLOW : S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT VariantConverter::ConvertArray(const Variant& source, VarType target, Variant* out, int depth) {
  const SafeArray* array = source.Array();
  const VarType element = BaseType(target);
  // array is null when the source is a single value; such a value is not wrapped into an array.
  if (!array || (target & VT_BYREF)) return DISP_E_TYPEMISMATCH;
  if (array->ElementType() == element) {
    *out = source;
    return S_OK;
  }
  SafeArray converted(element, array->Count(), array->LowerBound());
  // The SafeArray constructor replaces an element type it cannot hold with VT_VARIANT, so a
  // difference here means the target was not valid.
  if (converted.ElementType() != element) return DISP_E_BADVARTYPE;
  for (size_t i = 0; i < array->Count(); ++i) {
    // Elements are addressed by index, not offset. With lower bound 1, the first pass reads index
    // 1, and the result keeps the same bounds.
    const int32_t index = static_cast<int32_t>(array->LowerBound() + static_cast<int64_t>(i));
    Variant item, convertedItem;
    array->GetElement(index, &item);
    HRESULT hr = element == VT_VARIANT ? (convertedItem = item, S_OK) : Convert(item, element, &convertedItem, depth);
    if (SUCCEEDED(hr)) hr = converted.PutElement(index, convertedItem);
    // One element that does not convert fails the whole array; the partly filled copy is dropped
    // and *out is not touched.
    if (FAILED(hr)) return hr;
  }
  *out = Variant(std::move(converted));
  return S_OK;
}

HRESULT VariantConverter::Convert(const Variant& source, VarType target, Variant* out, int depth) {
  if (!out) return E_POINTER;
  // Reading through the reference first means all later steps deal only with by-value sources.
  if (source.IsByRef()) return Convert(source.Deref(), target, out, depth);
  if (target & VT_BYREF) return DISP_E_BADVARTYPE;
  if (target & VT_ARRAY) return ConvertArray(source, target, out, depth);
  if (source.IsArray()) return target == VT_VARIANT ? (*out = source, S_OK) : DISP_E_TYPEMISMATCH;
  // Must come before the target checks below, which refuse VT_NULL and VT_ERROR; this is how those
  // two still convert to themselves.
  if (target == VT_VARIANT || target == source.vt_) {
    *out = source;
    return S_OK;
  }
  // Sorts targets before looking at the source: known types that nothing else converts to are a
  // mismatch, and unknown type numbers are DISP_E_BADVARTYPE.
  switch (target) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    case VT_DISPATCH:
      if (source.vt_ != VT_EMPTY) return DISP_E_TYPEMISMATCH;
      *out = Variant(static_cast<IDispatch*>(nullptr));
      return S_OK;
    case VT_BSTR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE: break;
    default: return DISP_E_BADVARTYPE;
  }
  switch (source.vt_) {
    case VT_NULL:
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    case VT_DISPATCH: {
      IDispatch* object = source.number_.dispatch;
      // With the first call at depth 0, four objects in a row are asked for their value and a
      // fifth is a mismatch.
      if (!object || depth >= kMaxObjectDepth) return DISP_E_TYPEMISMATCH;
      Variant value;
      // The object's own failure code is not passed on; callers see a type mismatch.
      if (FAILED(object->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &value, nullptr)))
        return DISP_E_TYPEMISMATCH;
      // The returned value may be a reference, a string or another object, so it goes through the
      // full conversion again.
      return Convert(value, target, out, depth + 1);
    }
    case VT_BSTR: {
      if (target == VT_BSTR) break;
      return FromString(source.text_, target, out);
    }
    default: break;
  }
  if (target == VT_BSTR) {
    std::string text;
    const HRESULT hr = ToString(source, &text);
    if (FAILED(hr)) return hr;
    *out = Variant(std::move(text));
    return S_OK;
  }
  Number number;
  // By this point strings, objects, VT_NULL and VT_ERROR have been dealt with, so what fails here
  // is a source type without a numeric reading.
  if (!ReadNumber(source, &number)) return DISP_E_TYPEMISMATCH;
  return FromNumber(number, target, out);
}

HRESULT Variant::ChangeType(VarType target, Variant* out) const {
  if (!out) return E_POINTER;
  // Converting into a local value keeps *out unchanged on failure and lets out point at this
  // value, which is still being read during the conversion.
  Variant result;
  const HRESULT hr = VariantConverter::Convert(*this, target, &result, 0);
  if (SUCCEEDED(hr)) *out = std::move(result);
  return hr;
}

}  // namespace platform
