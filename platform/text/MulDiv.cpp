/*
 * Scales one integer by a ratio, staying in 64 bits until the final range check.
 */
#include "platform/text/MulDiv.h"

#include <climits>
#include <cstdint>

namespace platform {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t quotient = product / denominator;
  int64_t remainder = product % denominator;
  int64_t twice_remainder = remainder < 0 ? -2 * remainder : 2 * remainder;
  int64_t magnitude = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Division truncates toward zero, so this step rounds: -7 * 1 / 2 gives -3, remainder -1, then
  // -4.
  if (twice_remainder >= magnitude) quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  if (quotient > INT_MAX || quotient < INT_MIN) return -1;
  return static_cast<int>(quotient);
}

}  // namespace platform
