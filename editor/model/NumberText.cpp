#include "editor/model/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace pellon {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int ClampToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The C library's decimal conversion of a text that IsNumberString accepted (commas removed), in the "C" locale.
double DecimalValue(std::string_view text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = !text.empty() && text[0] == '-';
    // Only overflow can happen for plain decimal text; underflow cannot (no exponent).
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (result.ec != std::errc()) return 0.0;  // "." or "-." convert to nothing, as atof gives 0
  return value;
}

}  // namespace

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

std::string IntToString(int value) { return std::to_string(value); }

int StringToInt(std::string_view text) {
  double value = 0.0;
  if (ParseNumber(text, value) == NumberKind::kNone) return 0;
  return ClampToInt(std::trunc(value));
}

double StringToDouble(std::string_view text) {
  double value = 0.0;
  if (ParseNumber(text, value) == NumberKind::kNone) return 0.0;
  return value;
}

bool IsNumberString(std::string_view text) {
  text = TrimWhite(text);
  if (text.empty()) return false;
  if (text[0] == '-') {
    text.remove_prefix(1);
    if (text.empty()) return false;
  }
  bool seenPoint = false;
  size_t groupEnd = text.size();  // index of the ',' or '.' to the right of the current group, or the end
  for (size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (IsDigit(c)) continue;
    if (c == '.') {
      if (seenPoint) return false;
      seenPoint = true;
      groupEnd = i;
      continue;
    }
    if (c == ',') {
      if (groupEnd - i - 1 != 3) return false;
      groupEnd = i;
      continue;
    }
    return false;  // any other character, '-' included
  }
  return true;
}

NumberKind ParseNumber(std::string_view text, double& value) {
  if (!IsNumberString(text)) return NumberKind::kNone;
  std::string plain(TrimWhite(text));
  RemoveCommas(plain);
  value = DecimalValue(plain);
  const size_t point = plain.find('.');
  if (point == std::string::npos) return value > 300000000.0 ? NumberKind::kLargeInteger : NumberKind::kInteger;
  return plain.size() - point - 1 > 6 ? NumberKind::kLongDecimal : NumberKind::kDecimal;
}

int GetDecimalCount(std::string_view text) {
  if (!IsNumberString(text)) return -1;
  const size_t point = text.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

void InsertThousandsSeparators(std::string& text) {
  if (text.empty() || text.find(',') != std::string::npos) return;
  const size_t minus = text.find('-', 1);
  if (minus != std::string::npos) return;
  const std::ptrdiff_t start = text[0] == '-' ? 1 : 0;
  const size_t point = text.find('.');
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(point == std::string::npos ? text.size() : point);
  for (std::ptrdiff_t i = end - 3; i > start; i -= 3) text.insert(static_cast<size_t>(i), 1, ',');
}

void RemoveCommas(std::string& text) { std::erase(text, ','); }

void TrimNumberZeros(std::string& text) {
  size_t leading = 0;
  while (leading < text.size() && text[leading] == '0') ++leading;
  text.erase(0, leading);
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

void TrimTrailingZeros(std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos || point == 0) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

bool PrintsAsWholeNumber(double value) {
  // Below 10^15 every whole double prints in full and reads back as itself; -0 prints as "-0".
  return value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0.0 && std::signbit(value));
}

std::string DoubleToString(double value, int precision) {
  if (precision > 30) precision = 30;
  const bool trim = precision == -1;
  if (trim && PrintsAsWholeNumber(value)) {  // the trimmed text of a whole number is its digits
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
    return std::string(digits, result.ptr);
  }
  if (precision < 0) precision = 6;
  if (!std::isfinite(value)) {
    // The C library prints these as inf / nan; keep that shape.
    std::string special = std::isnan(value) ? "nan" : "inf";
    if (std::signbit(value)) special.insert(0, 1, '-');
    return special;
  }
  char buffer[400];  // the largest double in fixed notation is 309 digits, plus sign, point and 30 decimals
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  std::string text(buffer, result.ptr);
  if (trim) TrimTrailingZeros(text);
  return text;
}

int Sign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

int RoundToInt(double value) {
  if (value == 0) return 0;
  return ClampToInt(value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

int RoundNearInt(float value) {
  const float truncated = std::trunc(value);
  int result = ClampToInt(truncated);
  const float dropped = std::fabs(value - truncated);
  if (dropped > 0.99f) result += value > 0 ? 1 : -1;
  return result;
}

double Factorial(double value) {
  const int n = RoundToInt(value);
  const long long count = n < 0 ? -static_cast<long long>(n) : n;
  double product = 1.0;
  for (long long i = 2; i <= count; ++i) {
    product *= static_cast<double>(i);
    if (std::isinf(product)) break;  // no use going on: large arguments end at once
  }
  return product;
}

int DecimalExponent(double value) {
  if (value == 0 || !std::isfinite(value)) return 0;
  return RoundToInt(std::log10(std::fabs(value)));
}

namespace {

// value -= step while value >= limit, without running for ages when the step is tiny against the distance.
// A step that no longer changes the value ends the walk: it cannot reach the limit.
void StepDownWhileAtLeast(double& value, double limit, double step) {
  if (!(step > 0)) return;
  const double distance = (value - limit) / step;
  if (distance > 1000) value -= std::floor(distance - 2) * step;
  while (value >= limit && value - step < value) value -= step;
}

void StepUpWhileBelow(double& value, double limit, double step) {
  if (!(step > 0)) return;
  const double distance = (limit - value) / step;
  if (distance > 1000) value += std::floor(distance - 2) * step;
  while (value < limit && value + step > value) value += step;
}

// The smallest power of ten that is at least four units of the last place of the larger magnitude: a scale
// step below it could not be told from the values themselves.
double SmallestVisibleStep(double a, double b) {
  const double magnitude = std::max(std::fabs(a), std::fabs(b));
  const double unit = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
  if (!(unit > 0) || !std::isfinite(unit)) return 0;
  return std::pow(10.0, std::ceil(std::log10(4 * unit)));
}

}  // namespace

void AxisScale(double& max, double& min, double& step) {
  if (!std::isfinite(max) || !std::isfinite(min)) return;
  if (max == min) max += 1;
  bool mirrored = false;
  if (max < 0 && min < 0) {
    const double newMax = -min;
    min = -max;
    max = newMax;
    mirrored = true;
  }
  const double lo = min;
  const double hi = max;
  double range = max - min;
  if (max > 0 && min > 0 && max < 2 * range) {
    min = 0;
    range = max;
  }
  const double raw = range / 6;
  if (!std::isfinite(raw)) return;
  const double p = std::pow(10.0, DecimalExponent(raw));
  if (p * 2 / 3 >= raw) {
    step = p;
  } else if (raw <= 2 * p) {
    step = 2 * p;
  } else {
    long long k = static_cast<long long>(raw / p);
    if (k % 2 != 0) ++k;
    step = p * static_cast<double>(k);
  }
  // Values beyond 2^53 have no room for a step of one: take the smallest step the values can show.
  step = std::max(step, SmallestVisibleStep(hi, lo));
  if (min != 0) {
    const double q = std::pow(10.0, DecimalExponent(min));
    min = min > 0 ? q * (std::trunc(min / q) + 1) : q * std::trunc(min / q);
    if (DecimalExponent(min) < DecimalExponent(step)) min = 0;
    StepDownWhileAtLeast(min, lo - step / 2, step);
  }
  max = min;
  StepUpWhileBelow(max, hi, step);
  if (mirrored) {
    const double newMax = -min;
    min = -max;
    max = newMax;
  }
}

}  // namespace pellon
