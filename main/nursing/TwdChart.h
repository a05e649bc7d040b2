#pragma once
// The weekly temperature chart drawn on a device context: the fixed frame (grid, scales, row titles, legend),
// the heading line, and one week's readings and per-day values. The geometry is in pixels of the chart image:
// left edge x0 = 20, top edge y0 = 8, cell unit u = 13; 42 four-hour slot columns from x 163 to 709; the plot
// area from y 138 to the base line y 723 (33 ℃, pulse 0), 65 px per degree and 3.25 px per beat.

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/gdi/Color.h"

namespace platform {
class Connection;
class DeviceContext;
}  // namespace platform

namespace velmora {

namespace twd {
inline constexpr int kX0 = 20;
inline constexpr int kY0 = 8;
inline constexpr int kU = 13;
inline constexpr int kBaseLine = kY0 + 55 * kU;  // 723
inline constexpr int kImageWidth = 750;
inline constexpr int kImageHeight = 972;  // the printable panel less its two title bands
inline constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);
inline constexpr platform::COLORREF kBlue = platform::RGB(0, 0, 255);
inline constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
inline constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

// Positions of values; round() takes halves to the even neighbour.
int ReadingX(int tag, int week);
int TemperatureY(double celsius);
int PulseY(double perMinute);
// Weeks listed for the greatest tag: Round(tag / 42 + 0.5), halves to even.
int WeekCount(int greatestTag);
// "10:30" → "十时三十分", "08:05" → "八时零五分"; parts outside the tables stay as typed.
QString EventTimeInChinese(const QString& eventTime);
}  // namespace twd

struct WeekReading {
  int tag = 0;
  double kb = 0, wljw = 0, mb = 0, xl = 0;
  QString cllx, hx, event, eventtime;
};

struct DailyValues {
  QString ssts, xyam, xypm, zryl, db, nl, qt, tz, ps, psjg, psTwo, psjgTwo, lastqt;
};

// The values of one drawn week.
struct ChartWeek {
  int week = 1;
  std::vector<WeekReading> readings;      // in time order
  std::optional<QDate> admissionDate;     // counts the days in hospital
  std::optional<QDate> firstReadingDay;   // the day of tags 1 to 6: dates the day columns the readings fill
  std::map<QDate, DailyValues> daily;     // the day's first per-day row
};

// The date and the day in hospital of day column d (1 to 7) of a week: the columns are dated from the day the
// tags count from, so that each reading stands under its own date, and the day in hospital counts from the
// admission. Without a first reading the columns are dated from the admission; without an admission date the
// day is 7(w - 1) + d.
struct DayColumn {
  std::optional<QDate> date;
  int dayInHospital = 0;
};
DayColumn DayColumnOf(const ChartWeek& week, int day);

struct ChartHeading {
  QString name, sex, age, department, bed, admission, patId;
};

// Reads what a chart needs.
class TwdChartData {
 public:
  TwdChartData(platform::Connection& connection, QString patId);
  // The greatest tag of the in-patient number's readings; none when no reading has one.
  std::optional<int> GreatestTag();
  // Week w's readings, its per-day rows and the admission date (the KV_PatBasInf row whose admission time,
  // as "yyyy-mm-dd hh:mm:ss", equals `admissionText`; without one, the date of `admissionText` itself).
  ChartWeek LoadWeek(int week, const QString& admissionText);

 private:
  std::optional<QDate> AdmissionDate(const QString& admissionText);
  platform::Connection& connection_;
  QString patId_;
};

// Draws the chart's parts in the order the window runs them.
class TwdChartPainter {
 public:
  explicit TwdChartPainter(platform::DeviceContext& dc);

  void Clear();
  void FrameTexts();
  void VerticalLines();
  void HorizontalLines();
  void Frame();  // texts, vertical lines, horizontal lines
  void Heading(const ChartHeading& heading, int week);
  void BlankHeading();
  void PlotWeek(const ChartWeek& week);  // curves, marks and texts, then the per-day rows
  void DailyRows(const ChartWeek& week);

  // The heading texts.
  static QString HeadingText(const ChartHeading& heading, int week);
  static QString BlankHeadingText();

 private:
  void Text(int x, int y, const QString& text, platform::COLORREF color);
  void SmallFont();
  void Line(int x1, int y1, int x2, int y2, int width, platform::COLORREF color, int style = 0);
  void Dot(int x, int y, int diameter, platform::COLORREF color);
  void Ring(int x, int y, int outer, int inner, platform::COLORREF color);
  void Cross(int x, int y, int reachX, int reachY, platform::COLORREF color);
  void Curve(const std::vector<WeekReading>& readings, int week, bool (*passes)(const WeekReading&),
             int (*y)(const WeekReading&), platform::COLORREF color);
  void VerticalText(int x, int firstLine, const QString& text, platform::COLORREF color, int* lines);

  platform::DeviceContext& dc_;
};

}  // namespace velmora
