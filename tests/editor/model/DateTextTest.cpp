/*
 * Checks the conversion between calendar parts and a day-count double, the parsing of typed date
 * text into that double, and the texts made from today's date. The fixed numbers in the first test
 * anchor the rest, because the parsing tests build their expected values with the same conversion.
 * Text with Chinese characters goes through Ansi first, since the parser and the today texts work
 * on those bytes and not on UTF-8.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/model/Ansi.h"
#include "editor/model/DateText.h"

namespace pellon {
namespace {

double Ole(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return MakeOleDate({y, mo, d, h, mi, s}); }

TEST(DateText, OleDates) {
  EXPECT_DOUBLE_EQ(Ole(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(Ole(1900, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(Ole(2005, 3, 12, 12, 0, 0), 38423.5);
  // Before day zero the time still counts away from zero: 29 December is day -1, and 06:00 adds a
  // quarter to its size, giving -1.25 and not -0.75.
  EXPECT_DOUBLE_EQ(Ole(1899, 12, 29, 6, 0, 0), -1.25);
  const DateTimeParts back = SplitOleDate(38423.5);
  EXPECT_EQ(back.year, 2005);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 12);
  EXPECT_EQ(back.hour, 12);
}

TEST(DateText, ParseDateTimeWithFullDateAndTime) {
  const struct {
    const char* text;  // UTF-8
    double expected;
  } cases[] = {
      {"2005-3-12 10:30:15", Ole(2005, 3, 12, 10, 30, 15)},
      {"2005年3月12日 10:30:15", Ole(2005, 3, 12, 10, 30, 15)},
      {"  2005-03-12 00:00:00\r\n", Ole(2005, 3, 12)},
  };
  for (const auto& c : cases) {
    double date = 0;
    EXPECT_TRUE(ParseDateTime(Ansi(c.text), date)) << c.text;
    EXPECT_DOUBLE_EQ(date, c.expected) << c.text;
  }
}

TEST(DateText, ParseDateTimeRefusals) {
  const char* const refused[] = {"", "2005-3-12 10:30", "05-3-12", "2005-3", "10:30", "12", "2005-13-1",
                                 "2005-2-30", "2005-1-1 25:00:00", "abc"};
  for (const char* text : refused) {
    // The preset 123 shows that a refused text leaves the caller's value as it was.
    double date = 123;
    EXPECT_FALSE(ParseDateTime(Ansi(text), date)) << text;
    EXPECT_EQ(date, 123) << text;
  }
}

TEST(DateText, DateAloneTakesTheTimeOfDayAndTimeAloneToday) {
  double date = 0;
  ASSERT_TRUE(ParseDateTime("2005-3-12", date));
  EXPECT_EQ(std::trunc(date), Ole(2005, 3, 12));
  const DateTimeParts now = LocalNow();
  const double nowTime = (now.hour * 3600.0 + now.minute * 60 + now.second) / 86400.0;
  // The clock is read after the parse, so the two times may differ by up to five seconds.
  EXPECT_NEAR(date - std::trunc(date), nowTime, 5.0 / 86400);

  ASSERT_TRUE(ParseDateTime("08:09:10", date));
  const DateTimeParts today = LocalNow();
  EXPECT_DOUBLE_EQ(date, Ole(today.year, today.month, today.day, 8, 9, 10));
}

TEST(DateText, Calendar) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  // Year 0 is expected to have 28 days in February, although 0 divides by 400.
  const struct {
    int year, month, days;
  } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {0, 2, 28}, {2023, 7, 31}, {2023, 6, 30}, {2023, 8, 31}, {2023, 9, 30}};
  for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateText, TodayTexts) {
  const DateTimeParts now = LocalNow();
  const std::string year = TodayYearText(true);
  EXPECT_EQ(year.size(), 10u);  // four Chinese digits and 年
  EXPECT_EQ(year.substr(8), Ansi("年"));
  EXPECT_EQ(TodayMonthText(1).substr(TodayMonthText(1).size() - 2), Ansi("月"));
  EXPECT_EQ(TodayWeekdayText().substr(0, 4), Ansi("星期"));
  // The two-character form of ten can be seen only when the test runs in October.
  if (now.month == 10) {
    EXPECT_EQ(TodayMonthText(1), Ansi("一十月"));
  }
}

// The Euro sign (one byte) before a Chinese date separator leaves the separator in its place: the month field
// is "\x80", not a number, and so the current month's; year, day and time are the ones written.
TEST(DateText, EuroSignBeforeASeparatorKeepsTheSeparator) {
  // The clock is read on both sides of the parse, so a month that changes in between still matches
  // one of them.
  const DateTimeParts before = LocalNow();
  double date = 0;
  ASSERT_TRUE(ParseDateTime(Ansi("2005年") + "\x80" + Ansi("月12日 10:30:15"), date));
  const DateTimeParts after = LocalNow();
  const DateTimeParts parts = SplitOleDate(date);
  EXPECT_EQ(parts.year, 2005);
  EXPECT_TRUE(parts.month == before.month || parts.month == after.month) << parts.month;
  EXPECT_EQ(parts.day, 12);
  EXPECT_EQ(parts.hour, 10);
  EXPECT_EQ(parts.minute, 30);
  EXPECT_EQ(parts.second, 15);
}

}  // namespace
}  // namespace pellon
