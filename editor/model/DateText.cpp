/*
 * Converts between calendar fields, OLE dates and texts, using day counts relative to 1970-01-01
 * that a fixed offset shifts to the OLE epoch. Parsing cuts the text into up to six fields, fills
 * the absent ones from the local clock, checks the result against the calendar and then builds the
 * date. The texts for today read the clock on each call and pass its numbers through the Chinese
 * numeral converters.
 */
#include "editor/model/DateText.h"

#include <cmath>
#include <ctime>

#include "editor/model/Ansi.h"
#include "editor/model/ChineseNumerals.h"
#include "editor/model/NumberText.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year and out of the
  // month formula's way.
  y -= m <= 2;
  // Division rounds toward zero, so negative years are shifted first to get the floor: -1 belongs
  // to era -1.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The term in 153 gives the days before a month counted from March: for May, (153 * 2 + 2) / 5 =
  // 61, March's 31 plus April's 30.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, year 369 of the era and day 306 of the
// March-based year, which is month index 10: January 1, with the year raised from 1969 to 1970.
void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// This is -25569, the OLE day 0 on the 1970 scale.
const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

// Moves on by whole characters, so that a match cannot begin on the second byte of a double-byte
// character. The replacement itself is not searched again.
void ReplaceAligned(std::string& text, const std::string& what, const std::string& with) {
  for (size_t i = 0; i + what.size() <= text.size();) {
    if (text.compare(i, what.size(), what) == 0) {
      text.replace(i, what.size(), with);
      i += with.size();
      continue;
    }
    i += platform::CharLengthAt(text, i);
  }
}

// The month is checked before DaysInMonth, which does not check its argument.
bool InCalendar(const DateTimeParts& p) {
  return p.year >= 100 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour <= 23 && p.minute >= 0 &&
         p.minute <= 59 && p.second >= 0 && p.second <= 59;
}

// A field text that is a number replaces the number.
void TakeNumber(const std::string& text, int& number) {
  double value = 0;
  // Text that is no number leaves the caller's default, the current date or time part, in place.
  if (ParseNumber(text, value) == NumberKind::kNone) return;
  // Written as a negation so that NaN is caught too; converting such values to int would be
  // undefined.
  if (!(std::fabs(value) < 1e9)) {
    number = -1;  // far outside the calendar; refused by InCalendar
    return;
  }
  number = static_cast<int>(std::trunc(value));
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  // Year 0 gets 28 days although IsLeapYear accepts it.
  if (month == 2) return year != 0 && IsLeapYear(year) ? 29 : 28;
  if (month <= 7) return month % 2 == 1 ? 31 : 30;
  return month % 2 == 0 ? 31 : 30;
}

double MakeOleDate(const DateTimeParts& p) {
  const long long days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
                         kOleEpoch;
  // 06:00 on 29 December 1899 is day -1 with fraction 0.25, stored as -1.25 and not -0.75.
  const double fraction = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
  // Before the epoch the day count is negative and the time of day still counts away from zero.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DateTimeParts SplitOleDate(double date) {
  DateTimeParts p;
  double days = std::trunc(date);
  double fraction = std::fabs(date - days);
  // Rounded, because a fraction of a day is seldom exact in binary and cutting it off could lose a
  // second.
  long long seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += date >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<long long>(days) + kOleEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

DateTimeParts LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  DateTimeParts p;
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  p.second = local.tm_sec;
  return p;
}

bool ParseDateTime(std::string_view input, double& date) {
  std::string text(TrimWhite(input));
  std::erase(text, '\r');
  std::erase(text, '\n');
  if (text.empty()) return false;
  // The Chinese marks become dashes, so one scan serves both forms: "2005年3月12日" turns into
  // "2005-3-12".
  ReplaceAligned(text, Ansi("年"), "-");
  ReplaceAligned(text, Ansi("月"), "-");
  ReplaceAligned(text, Ansi("日"), "");

  // The separators are below 0x40 and so never the trail byte of a double-byte character.
  std::string year, month, day, hour, minute, second;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string segment = text.substr(start, i - start);
    switch (text[i]) {
      case '-':
        if (year.empty()) {
          year = segment;
        } else if (month.empty()) {
          month = segment;
        } else {
          // A further dash ends no field; start stays put and the dash remains in the current
          // segment.
          continue;
        }
        start = i + 1;
        break;
      case ' ':
        day = segment;
        start = i + 1;
        break;
      case ':':
        if (hour.empty()) {
          hour = segment;
        } else if (minute.empty()) {
          minute = segment;
        } else {
          continue;
        }
        start = i + 1;
        break;
      default:
        break;
    }
  }
  const std::string rest = text.substr(start);
  // The last field has no separator after it: in "2005-3-12" the rest is the day, in "10:20:30"
  // the second.
  if (!month.empty() && day.empty()) {
    day = rest;
  } else if (!minute.empty() && second.empty()) {
    second = rest;
  }

  // Preset with the current moment, which supplies the time for a date alone and the date for a
  // time alone.
  DateTimeParts parts = LocalNow();
  // A year needs four characters and a month after it, so "05-3-12" and "2005-3" are refused.
  if (!(year.empty() || (!month.empty() && year.size() == 4))) return false;
  TakeNumber(year, parts.year);
  TakeNumber(month, parts.month);
  TakeNumber(day, parts.day);
  // "10:20" fails here: without a second colon the 20 never reaches minute.
  if (!hour.empty() && minute.empty()) return false;
  // Text with neither form, such as "20050312", ends here.
  if (year.empty() && hour.empty()) return false;
  TakeNumber(hour, parts.hour);
  TakeNumber(minute, parts.minute);
  TakeNumber(second, parts.second);
  if (!InCalendar(parts)) return false;
  date = MakeOleDate(parts);
  return true;
}

std::string TodayYearText(bool lower) {
  return ChineseDigitsText(std::to_string(LocalNow().year), lower) + Ansi("年");
}

std::string TodayMonthText(int mode) {
  return NumberToChineseText(std::to_string(LocalNow().month), mode) + Ansi("月");
}

std::string TodayDayText(int mode) { return NumberToChineseText(std::to_string(LocalNow().day), mode) + Ansi("日"); }

std::string TodayWeekdayText() {
  // In the order of tm_wday, where 0 is Sunday.
  static const char* const kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Ansi(kNames[local.tm_wday]);
}

}  // namespace pellon
