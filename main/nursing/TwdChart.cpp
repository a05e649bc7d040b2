/*
 * Loads one week of a patient's readings and per-day values from the database and paints them as a
 * temperature chart on a device context. LoadWeek fills a ChartWeek, and PlotWeek turns it into
 * curves, marks and texts before handing it to DailyRows for the rows above and below the plot.
 * Tags number the six slots of a day on across weeks, so week w holds tags 42(w - 1) + 1 to 42w;
 * the SQL range, ReadingX and DayColumnOf all rest on that rule. Drawing is layered, later calls
 * covering earlier ones, so Clear has to come first and marks follow the curves.
 */
#include "main/nursing/TwdChart.h"

#include <QDateTime>
#include <cfenv>
#include <cmath>

#include "main/nursing/NursingSupport.h"
#include "main/nursing/TwdTimeComputation.h"
#include "main/workstation/GridCells.h"
#include "platform/db/Query.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"

namespace velmora {

using namespace twd;
using platform::COLORREF;

// ---------------------------------------------------------------------------------------------------------------
// Geometry and texts.

namespace twd {
namespace {
// Nearest whole number, halves to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The index is not checked, so n must be 0 to 9; the callers' range tests see to that.
QString Digit(int n) {
  static const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  return QString::fromUtf8(kDigits[n]);
}

// 10..59 as ordinary numerals: 十, 十一 … 二十 … 五十九.
QString Numeral(int n) {
  // 34 splits into 3 and 4 and gives 三十四. A single ten drops its leading 一 and a zero unit is left
  // out, so 10 is 十, 11 is 十一 and 20 is 二十.
  const int tens = n / 10, ones = n % 10;
  return (tens == 1 ? QString() : Digit(tens)) + "十" + (ones ? Digit(ones) : QString());
}

// Narrower than QChar::isDigit, which also accepts digits of other scripts and full-width ones.
bool KeyboardDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A part of exactly two digits, or -1.
int TwoDigits(const QString& part) {
  // Both characters are tested first because toInt alone would also accept a sign or a space, such
  // as "+5".
  if (part.size() != 2 || !KeyboardDigit(part[0]) || !KeyboardDigit(part[1])) return -1;
  return part.toInt();
}
}  // namespace

// The x of the middle of a slot that is 13 px wide. The week's first tag lands on 156 + 13 = 169
// and its last on 156 + 42 * 13 = 702, so tag 43 in week 2 stands where tag 1 stands in week 1.
int ReadingX(int tag, int week) { return kX0 + 10 * kU + 6 + (tag - 42 * (week - 1)) * kU; }
// 37 ℃ gives 723 - 4 * 65 = 463. Values below 33 fall under the base line: a missing temperature,
// read as 0, gives 2868, far below the image height of 972.
int TemperatureY(double celsius) { return kBaseLine - RoundHalfEven((celsius - 33) * 65); }
// 20 beats take the same 65 px as one degree, so a pulse of 80 lies at 463, level with 37 ℃.
int PulseY(double perMinute) { return kBaseLine - RoundHalfEven(perMinute * 3.25); }
// Tag 1 gives 0.52 and so 1 week, tag 43 gives 1.52 and so 2. Whole multiples of 42 land on a half
// and go to the even number: 42 gives 1.5 and so 2, 84 gives 2.5 and so 2.
int WeekCount(int greatestTag) { return RoundHalfEven(greatestTag / 42.0 + 0.5); }

QString EventTimeInChinese(const QString& eventTime) {
  // A time the input method committed in full-width characters ("１０：３０") is the time typed on the keyboard.
  QString text = AsKeyboardText(eventTime).trimmed();
  text.replace(':', '.');
  // The parts are cut by position: characters 0 and 1 are the hour, 2 is the separator and is
  // skipped, 3 and 4 are the minutes.
  const QString hourPart = text.mid(0, 2);
  const QString minutePart = text.mid(3, 2);
  QString hour = hourPart;
  const int h = TwoDigits(hourPart);
  // Hours 25 to 99 and parts that are not two digits (-1) match no branch and keep the text set
  // above.
  if (h == 0) hour = "零";
  else if (h >= 1 && h <= 9) hour = Digit(h);
  else if (h >= 10 && h <= 24) hour = Numeral(h);
  QString minutes = minutePart;
  const int m = TwoDigits(minutePart);
  if (m == 0) minutes = "零";
  else if (m >= 1 && m <= 9) minutes = "零" + Digit(m);
  else if (m >= 10 && m <= 59) minutes = Numeral(m);
  return hour + "时" + minutes + "分";
}
}  // namespace twd

// ---------------------------------------------------------------------------------------------------------------
// Reading the chart's values.

TwdChartData::TwdChartData(platform::Connection& connection, QString patId)
    : connection_(connection), patId_(std::move(patId)) {}

std::optional<int> TwdChartData::GreatestTag() {
  // MAX over no rows, or over rows without a tag, yields SQL NULL, which becomes nullopt and not
  // week 0.
  const QVariant greatest = connection_.Scalar("SELECT MAX(tag) FROM ZUZ_TWD WHERE PatId = :patid", {{":patid", patId_}});
  if (!greatest.isValid() || greatest.isNull()) return std::nullopt;
  return greatest.toInt();
}

std::optional<QDate> TwdChartData::AdmissionDate(const QString& admissionText) {
  platform::Query admissions(connection_);
  admissions.SetSql("SELECT InDate FROM KV_PatBasInf WHERE PatId = :patid");
  admissions.Bind("patid", patId_);
  admissions.Open();
  for (auto& row = admissions.Rows(); !row.Eof(); row.Next()) {
    const QDateTime inDate = ParseDateTime(row.Text("InDate"));
    // The match is on the formatted text down to the second, which tells apart several
    // registrations of the same patient.
    if (inDate.isValid() && DateTimeText(inDate) == admissionText.trimmed()) return inDate.date();
  }
  // No registration matches the window's admission text: the text's own date dates the columns.
  const QDate own = ParseDate(admissionText);
  if (own.isValid()) return own;
  return std::nullopt;
}

namespace {
double Number(const platform::RecordSet& row, const char* field) {
  return row.Value(QString::fromLatin1(field)).toDouble();  // a missing number reads as 0
}
}  // namespace

ChartWeek TwdChartData::LoadWeek(int week, const QString& admissionText) {
  ChartWeek result;
  result.week = week;
  platform::Query readings(connection_);
  // The order matters beyond reading: Curve joins the points in this sequence and PlotWeek
  // staggers the breathing texts by it.
  readings.SetSql(
      "SELECT tag, kb, wljw, mb, xl, cllx, hx, event, eventtime FROM ZUZ_TWD WHERE PatId = :patid AND tag > :low "
      "AND tag < :high ORDER BY Clrq, Htime");
  readings.Bind("patid", patId_);
  // Both bounds are exclusive. Week 2 binds 42 and 85 and so takes tags 43 to 84.
  readings.Bind("low", 42 * (week - 1));
  readings.Bind("high", 42 * week + 1);
  readings.Open();
  for (auto& row = readings.Rows(); !row.Eof(); row.Next()) {
    WeekReading reading;
    reading.tag = row.Value("tag").toInt();
    reading.kb = Number(row, "kb");
    reading.wljw = Number(row, "wljw");
    reading.mb = Number(row, "mb");
    reading.xl = Number(row, "xl");
    reading.cllx = row.Text("cllx");
    reading.hx = row.Text("hx");
    reading.event = row.Text("event");
    reading.eventtime = row.Text("eventtime");
    result.readings.push_back(reading);
  }
  result.admissionDate = AdmissionDate(admissionText);
  // The day the tags count from: any tagged reading's date less its whole days of slots.
  platform::Query origin(connection_);
  // Not limited to the loaded week, so every week of the patient is dated from the same first day.
  origin.SetSql("SELECT Clrq, tag FROM ZUZ_TWD WHERE PatId = :patid AND tag >= 1 ORDER BY tag LIMIT 1");
  origin.Bind("patid", patId_);
  origin.Open();
  if (!origin.Eof()) {
    const QDate date = ParseDate(origin.Text("Clrq"));
    // The integer division gives the whole days before the tag's own day. If the smallest tag is
    // 8, (8 - 1) / 6 = 1, and the origin is the day before that reading. With an unreadable date
    // the field stays empty and DayColumnOf falls back to the admission date.
    if (date.isValid()) result.firstReadingDay = date.addDays(-((origin.Value("tag").toInt() - 1) / kSlotsPerDay));
  }

  platform::Query daily(connection_);
  // Fetches the patient's days of all weeks; DailyRows later picks its seven by date. The order by
  // xh decides which row counts as a day's first.
  daily.SetSql(
      "SELECT Clrq, ssts, xyam, xypm, zryl, db, nl, qt, tz, ps, psjg, PsTwo, PsjgTwo, lastqt FROM ZUZ_TWDclz "
      "WHERE PatId = :patid ORDER BY xh");
  daily.Bind("patid", patId_);
  daily.Open();
  for (auto& row = daily.Rows(); !row.Eof(); row.Next()) {
    const QDate date = ParseDate(row.Text("Clrq"));
    if (!date.isValid() || result.daily.count(date)) continue;  // the day's first row counts
    // Positional initialisation: the values must stay in the order in which DailyValues declares
    // its fields. They are all strings, so the compiler would not notice a swap.
    result.daily[date] = {row.Trimmed("ssts"), row.Trimmed("xyam"), row.Trimmed("xypm"), row.Trimmed("zryl"),
                          row.Trimmed("db"),   row.Trimmed("nl"),   row.Trimmed("qt"),   row.Trimmed("tz"),
                          row.Trimmed("ps"),   row.Trimmed("psjg"), row.Trimmed("PsTwo"), row.Trimmed("PsjgTwo"),
                          row.Trimmed("lastqt")};
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing.

TwdChartPainter::TwdChartPainter(platform::DeviceContext& dc) : dc_(dc) { dc_.SetBkMode(platform::TRANSPARENT); }

// Uses whichever font is selected at the time, so callers choose it beforehand. The background is
// transparent, and text written over older text leaves both visible.
void TwdChartPainter::Text(int x, int y, const QString& text, COLORREF color) {
  dc_.SetTextColor(color);
  dc_.TextOut(x, y, platform::QStringToCp936(text));
}

// The font stays selected afterwards; unlike the pens and brushes below, the previous one is not
// put back.
void TwdChartPainter::SmallFont() {
  // 6 points on the chart's 96-DPI image.
  dc_.SelectObject(platform::Font::Create(-8, 0, 0, 0, platform::FW_NORMAL, false, false, false,
                                          platform::DEFAULT_CHARSET, platform::QStringToCp936("宋体")));
}

void TwdChartPainter::Line(int x1, int y1, int x2, int y2, int width, COLORREF color, int style) {
  const platform::Pen old = dc_.SelectObject(platform::Pen(style, width, color));
  dc_.MoveTo(x1, y1);
  dc_.LineTo(x2, y2);
  dc_.SelectObject(old);
}

void TwdChartPainter::Dot(int x, int y, int diameter, COLORREF color) {
  const platform::Pen oldPen = dc_.SelectObject(platform::Pen::Null());
  const platform::Brush oldBrush = dc_.SelectObject(platform::Brush::Solid(color));
  // An odd diameter puts the extra pixel on the right and bottom: 7 splits into 3 and 4, so the
  // box keeps its full width.
  const int low = diameter / 2, high = diameter - low;
  dc_.Ellipse(x - low, y - low, x + high, y + high);
  dc_.SelectObject(oldBrush);
  dc_.SelectObject(oldPen);
}

// The hole is a white dot, not a gap, so it covers any curve or mark already drawn there.
void TwdChartPainter::Ring(int x, int y, int outer, int inner, COLORREF color) {
  Dot(x, y, outer, color);
  Dot(x, y, inner, kWhite);
}

void TwdChartPainter::Cross(int x, int y, int reachX, int reachY, COLORREF color) {
  Line(x - reachX, y - reachY, x + reachX, y + reachY, 2, color);
  Line(x - reachX, y + reachY, x + reachX, y - reachY, 2, color);
}

void TwdChartPainter::Clear() {
  for (int i = 1; i <= 100; ++i) {
    // White strokes 30 px thick, set 26 px apart, overlap by 4 px and leave no gaps. The first is
    // centred on y = 4 and so also covers the heading line at y = 8.
    const int y = kY0 + 2 * i * kU - 30;
    Line(kX0, y, kX0 + 53 * kU, y, 30, kWhite);
  }
}

void TwdChartPainter::FrameTexts() {
  dc_.SelectObject(platform::Font());  // the canvas's initial font
  Text(kX0 + 5, kY0 + 10 * kU, "脉搏", kRed);
  Text(kX0 + 5, kY0 + 11 * kU, "(次/分)", kRed);
  const char* const pulses[] = {"160", "140", "120", "100", "80", "60", "40", "20"};
  const char* const degrees[] = {"41°", "40°", "39°", "38°", "37°", "36°", "35°", "34°"};
  // Five rows are 65 px, which is 20 beats or one degree. The label for 160 starts at y = 196, so
  // it straddles its grid line at 723 - 520 = 203.
  for (int k = 0; k < 8; ++k) Text(kX0 + 60, kY0 + (14 + 5 * k) * kU + 6, pulses[k], kRed);
  Text(kX0 + 100, kY0 + 10 * kU, "体温", kRed);
  Text(kX0 + 100, kY0 + 11 * kU, "℃", kRed);
  for (int k = 0; k < 8; ++k) Text(kX0 + 110, kY0 + (14 + 5 * k) * kU + 6, QString::fromUtf8(degrees[k]), kBlack);

  SmallFont();
  for (int d = 1; d <= 7; ++d) {
    Text(kX0 + (6 * d + 5) * kU + 5, kY0 + 8 * kU, "上午", kBlack);
    Text(kX0 + (6 * d + 8) * kU + 5, kY0 + 8 * kU, "下午", kBlack);
    // m leaves out kX0; the offsets below make up for it. On day 1 m is 182 and the first text
    // stands at 165, just inside the slot that begins at 163.
    const int m = (6 * d + 8) * kU;
    const int y = kY0 + 9 * kU;
    Text(m - 17, y, "2", kRed);
    Text(m - 4, y, "6", kBlack);
    Text(m + 7, y, "10", kBlack);
    Text(m + 20, y, "14", kBlack);
    Text(m + 33, y, "18", kRed);
    Text(m + 46, y, "22", kRed);
  }
  const std::pair<int, const char*> rowTitles[] = {
      {2, "日期"},        {4, "住院日数"},      {6, "手术后天数"}, {8, "时间"},   {55, "呼吸(次/分)"},
      {57, "血压(mmHg)"}, {59, "总入液量(ml)"}, {61, "排"},        {63, "出"},    {65, "量"},
      {67, "体重(kg)"},   {69, "皮试"},         {71, "其它"}};
  for (const auto& [row, title] : rowTitles) Text(kX0 + 5, kY0 + row * kU + 5, QString::fromUtf8(title), kBlack);
  const std::pair<int, const char*> outputs[] = {{61, "大便(次)"}, {63, "尿量(ml，次)"}, {65, "其它"}};
  for (const auto& [row, title] : outputs) Text(kX0 + 4 * kU + 5, kY0 + row * kU + 5, QString::fromUtf8(title), kBlack);
  Line(kX0 + 3 * kU - 5, kY0 + 61 * kU, kX0 + 3 * kU - 5, kY0 + 67 * kU, 1, kBlack);

  const char* const legend[] = {"口表", "腋表", "肛表", "脉搏", "心率"};
  for (int i = 0; i < 5; ++i) Text(kX0 + 5, kY0 + (45 + 2 * i) * kU, QString::fromUtf8(legend[i]), kBlack);
  // The legend's shapes and colours have to match the marks PlotWeek draws for the same kinds of
  // value.
  const int markX = kX0 + 3 * kU;
  auto markY = [](int i) { return kY0 + (45 + 2 * i) * kU + 5; };
  Dot(markX, markY(0), 10, kBlack);
  Cross(markX, markY(1), 4, 4, kBlue);
  Ring(markX, markY(2), 10, 8, kBlack);
  Dot(markX, markY(3), 10, kRed);
  Ring(markX, markY(4), 10, 8, kRed);
}

void TwdChartPainter::VerticalLines() {
  const int top = kY0 + 2 * kU, bottom = kY0 + 73 * kU;
  Line(kX0, top, kX0, bottom, 2, kBlack);
  Line(kX0 + 7 * kU, kY0 + 10 * kU, kX0 + 7 * kU, kY0 + 55 * kU, 1, kBlack);
  for (int i = 11; i <= 52; ++i) Line(kX0 + i * kU, kY0 + 9 * kU, kX0 + i * kU, kY0 + 57 * kU, 1, kBlack);
  for (int d = 1; d <= 7; ++d) {
    const int x = kX0 + (6 * d + 8) * kU;
    Line(x, kY0 + 8 * kU, x, kY0 + 57 * kU, 1, kBlack);
  }
  // 85 + 78d is the left edge of day d, 163 for day 1, with 78 px for six slots. Drawn after the
  // thin slot lines so that the red covers the black one at the same x.
  for (int d = 1; d <= 7; ++d) Line(85 + 78 * d, top, 85 + 78 * d, bottom, 2, kRed);
  Line(kX0 + 53 * kU, top, kX0 + 53 * kU, bottom, 2, kBlack);
}

void TwdChartPainter::HorizontalLines() {
  const int left = kX0, right = kX0 + 53 * kU, slotsLeft = kX0 + 11 * kU;
  for (int i = 1; i <= 5; ++i) Line(left, kY0 + 2 * i * kU, right, kY0 + 2 * i * kU, 1, kBlack);
  for (int i = 9; i <= 54; ++i) Line(slotsLeft, kY0 + i * kU, right, kY0 + i * kU, 1, kBlack);
  // Thick lines at rows 15, 20 and on to 50 mark the whole degrees from 41 down to 34.
  for (int j = 3; j <= 10; ++j) Line(slotsLeft, kY0 + 5 * j * kU, right, kY0 + 5 * j * kU, 2, kBlack);
  for (int i = 1; i <= 10; ++i) Line(left, kY0 + 53 * kU + 2 * i * kU, right, kY0 + 53 * kU + 2 * i * kU, 1, kBlack);
  // Wipes the first column's part of the lines at rows 63 and 65, so that 排, 出 and 量 share one
  // tall cell. It must follow the loop that draws those lines.
  Line(kX0, kY0 + 63 * kU, kX0 + 3 * kU - 4, kY0 + 63 * kU, 1, kWhite);
  Line(kX0, kY0 + 65 * kU, kX0 + 3 * kU - 4, kY0 + 65 * kU, 1, kWhite);
}

void TwdChartPainter::Frame() {
  FrameTexts();
  VerticalLines();
  HorizontalLines();
}

QString TwdChartPainter::HeadingText(const ChartHeading& h, int week) {
  return "姓名:" + h.name + "     性别:" + h.sex + "    年龄:" + h.age + "   住院科室:" + h.department + "   床号:" + h.bed +
         "   入院日期:" + h.admission + "   住院号:" + h.patId + "   第" + QString::number(week) + "周";
}

QString TwdChartPainter::BlankHeadingText() {
  auto blanks = [](int n) { return QString(n, ' '); };
  return "姓名:" + blanks(19) + "性别:" + blanks(11) + "年龄:" + blanks(14) + "住院科室:" + blanks(25) + "床号:" +
         blanks(13) + "入院日期:" + blanks(25) + "住院号:" + blanks(23) + "第" + blanks(9) + "周";
}

void TwdChartPainter::Heading(const ChartHeading& heading, int week) {
  SmallFont();
  Text(kX0, kY0, HeadingText(heading, week), kBlack);
}

void TwdChartPainter::BlankHeading() {
  SmallFont();
  Text(kX0, kY0, BlankHeadingText(), kBlack);
}

void TwdChartPainter::Curve(const std::vector<WeekReading>& readings, int week, bool (*passes)(const WeekReading&),
                            int (*y)(const WeekReading&), COLORREF color) {
  // A reading that fails the test is left out and its neighbours are joined directly: with
  // temperatures 37, none, 38 one line runs from the first to the third.
  std::vector<platform::Point> points;
  for (const WeekReading& r : readings)
    if (passes(r)) points.emplace_back(ReadingX(r.tag, week), y(r));
  if (points.size() < 2) return;
  const platform::Pen old = dc_.SelectObject(platform::Pen(platform::PS_SOLID, 2, color));
  dc_.Polyline(points.data(), static_cast<int>(points.size()));
  dc_.SelectObject(old);
}

void TwdChartPainter::VerticalText(int x, int firstLine, const QString& text, COLORREF color, int* lines) {
  // Two bytes (one double-byte character) a line; a last single byte is not written.
  const std::string bytes = platform::QStringToCp936(text);
  dc_.SetTextColor(color);
  // The text is paired by bytes, so single-byte characters must come in twos before a double-byte
  // one, or the pairs cut through it. The count goes back to the caller, who can continue below
  // this text.
  const int count = static_cast<int>(bytes.size() / 2);
  for (int k = 1; k <= count; ++k)
    dc_.TextOut(x, 128 + kU * (firstLine + k), std::string_view(bytes).substr(2 * (k - 1), 2));
  *lines = count;
}

void TwdChartPainter::PlotWeek(const ChartWeek& week) {
  const int w = week.week;
  // The limit of 33 drops missing temperatures, which read as 0, along with anything on or under
  // the base line.
  Curve(week.readings, w, [](const WeekReading& r) { return r.kb > 33; },
        [](const WeekReading& r) { return TemperatureY(r.kb); }, kBlue);
  Curve(week.readings, w, [](const WeekReading& r) { return r.mb > 0; },
        [](const WeekReading& r) { return PulseY(r.mb); }, kRed);
  Curve(week.readings, w, [](const WeekReading& r) { return r.xl > 0; },
        [](const WeekReading& r) { return PulseY(r.xl); }, kRed);

  // Alternates the breathing texts between two heights, 1 and 12 px below the base line, so that
  // numbers in neighbouring 13 px slots do not run together.
  int counter = 1;
  for (const WeekReading& r : week.readings) {
    const int x = ReadingX(r.tag, w);
    if (r.xl > 0 && r.mb > 0 && r.xl != r.mb) Line(x, PulseY(r.xl), x, PulseY(r.mb), 2, kRed);
    const int yT = TemperatureY(r.kb);
    // Any other or empty cllx gets the black dot of 口表.
    if (r.cllx == "腋表") Cross(x, yT, 4, 4, kBlue);
    else if (r.cllx == "肛表") Ring(x, yT, 10, 8, kBlack);
    else Dot(x, yT, 8, kBlack);
    // The ring goes first: its white centre is 8 px wide and would hide the 6 px pulse dot. When
    // both values are equal the dot shows inside the ring.
    if (r.xl > 0) Ring(x, PulseY(r.xl), 10, 8, kRed);
    if (r.mb > 0) Dot(x, PulseY(r.mb), 6, kRed);
    SmallFont();
    Text(x - 5, kBaseLine + (counter % 2 == 1 ? 1 : 12), r.hx, kRed);
    const QString event = r.event.trimmed();
    if (!event.isEmpty()) {
      int eventLines = 0, timeLines = 0;
      VerticalText(x - 5, 0, event + "│", kRed, &eventLines);
      // Starts below the event and its bar: "手术│" takes 3 lines, so the time's first character
      // stands at 128 + 13 * 4 = 180.
      VerticalText(x - 5, eventLines, twd::EventTimeInChinese(r.eventtime), kRed, &timeLines);
    }
    if (r.kb > 33) {
      if (r.wljw > 0) {
        // Three adjacent lines give the thickness, since a GDI pen keeps its dotted style only at
        // width 1.
        for (int dx : {0, -1, 1}) Line(x + dx, yT, x + dx, TemperatureY(r.wljw), 1, kRed, platform::PS_DOT);
        Ring(x, TemperatureY(r.wljw), 10, 7, kRed);
      }
      if (r.kb <= 35) {
        Text(x - 5, kBaseLine - 120, "不", kBlue);
        Text(x - 5, kBaseLine - 108, "升", kBlue);
      }
    }
    // 180 beats are 585 px, which is y = 138, the top of the plot, so the arrow sits at the upper
    // edge for values that reach or pass it.
    if (r.mb >= 180) Text(x + 5, kBaseLine - 585, "↑", kRed);
    if (std::fabs((r.mb - r.kb) - 24) < 1e-9) {
      Ring(x, PulseY(r.mb), 12, 8, kRed);
      Cross(x, yT, 4, 3, kBlue);
    }
    ++counter;
  }
  DailyRows(week);
}

DayColumn DayColumnOf(const ChartWeek& week, int day) {
  // Counts days across weeks: day 3 of week 2 is n = 10, nine days after the first.
  const int n = 7 * (week.week - 1) + day;
  DayColumn column;
  if (week.firstReadingDay) column.date = week.firstReadingDay->addDays(n - 1);
  else if (week.admissionDate) column.date = week.admissionDate->addDays(n - 1);
  // The admission day itself is day 1. If tags start on the day after admission, the first column
  // shows 2; a column dated the day before admission shows 0.
  column.dayInHospital = column.date && week.admissionDate ? int(week.admissionDate->daysTo(*column.date)) + 1 : n;
  return column;
}

void TwdChartPainter::DailyRows(const ChartWeek& week) {
  SmallFont();
  dc_.SelectObject(platform::Pen());
  for (int d = 1; d <= 7; ++d) {
    const DayColumn column = DayColumnOf(week, d);
    const int col = 78 * d;
    Text(118 + col, 65, QString::number(column.dayInHospital), kBlack);
    // Without a date the column keeps only its day number, as the per-day values are looked up by
    // date.
    if (!column.date) continue;
    const QDate date = *column.date;
    Text(98 + col, 39, DateText(date), kBlack);
    const auto found = week.daily.find(date);
    if (found == week.daily.end()) continue;
    const DailyValues& v = found->second;
    // Colours a result red when its text contains 阳性 and black otherwise.
    auto result = [&](int x, int y, const QString& text) {
      Text(x, y, text, text.contains("阳性") ? kRed : kBlack);
    };
    Text(118 + col, 91, v.ssts, kBlack);
    Text(87 + col, 751, v.xyam, kBlack);
    Text(121 + col, 762, v.xypm, kBlack);
    Text(98 + col, 780, v.zryl, kBlack);
    Text(98 + col, 806, v.db, kBlack);
    Text(98 + col, 832, v.nl, kBlack);
    Text(88 + col, 858, v.qt, kBlack);
    Text(98 + col, 884, v.tz, kBlack);
    Text(87 + col, 906, v.ps, kBlack);
    // The result follows the text of ps on the same line, allowing 12 px a character: three
    // characters move it 36 px to the right.
    result(85 + col + 12 * static_cast<int>(v.ps.size()), 906, v.psjg);
    Text(87 + col, 918, v.psTwo, kBlack);
    result(85 + col + 12 * static_cast<int>(v.psTwo.size()), 918, v.psjgTwo);
    Text(88 + col, 936, v.lastqt, kBlack);
  }
}

}  // namespace velmora
