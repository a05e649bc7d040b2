/*
 * Checks integer scaling, number * numerator / denominator: halves round away from zero whichever
 * operand brings the sign, and a zero denominator or a result beyond int gives -1.
 */
#include <climits>
#include <gtest/gtest.h>

#include "platform/text/MulDiv.h"

using platform::MulDiv;

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {3, 1, 2, 2},      {-3, 1, 2, -2},   {3, -1, 2, -2},   {3, 1, -2, -2},     {-3, -1, -2, -2},
      {5, 1, 4, 1},      {7, 1, 4, 2},     {-7, 1, 4, -2},   {-5, 1, 4, -1},     {1, 1, 3, 0},
      {2, 1, 3, 1},      {100, 254, 96, 265}, {127, 1, 2, 64}, {-127, 1, 2, -64}, {2100, 96, 254, 794},  // 0.1 mm to 96-DPI pixels
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, 1, 1, INT_MIN},
      {0, 5, 7, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(MulDiv, FailsWithMinusOne) {
  EXPECT_EQ(MulDiv(5, 3, 0), -1);
  // -1 is also a true result, as {-5, 1, 4} above shows (-1.25 rounded), so the value alone does
  // not tell a failure.
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(INT_MIN, 2, 1), -1);
}
