#pragma once
// Date and time texts. Dates are OLE automation dates: days since 30 December 1899, the time of day as the
// fraction.

#include <string>
#include <string_view>

namespace pellon {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Parses "2005-3-12", "2005年3月12日", either followed by " hh:mm:ss", or a time "hh:mm:ss" alone (today's
// date); a date alone takes the current time of day. False (date untouched) for every other shape and for
// values outside the calendar (month 13, day 32, hour 24, ...).
bool ParseDateTime(std::string_view text, double& date);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The OLE date of a calendar date and time (no range checks).
double MakeOleDate(const DateTimeParts& parts);
// The calendar date and time of an OLE date (rounded to the second).
DateTimeParts SplitOleDate(double date);

// The current local date and time.
DateTimeParts LocalNow();

// Today's year in Chinese digits followed by 年 ("二○二四年" in lower case).
std::string TodayYearText(bool lower);
// Today's month / day of the month through NumberToChineseText with the mode, followed by 月 / 日.
std::string TodayMonthText(int mode);
std::string TodayDayText(int mode);
// "星期日" ... "星期六".
std::string TodayWeekdayText();

}  // namespace pellon
