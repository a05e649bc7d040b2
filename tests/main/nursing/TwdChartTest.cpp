#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QDate>
#include <gtest/gtest.h>
#include <tuple>

#include "main/nursing/TForm_Twd.h"
#include "main/nursing/TwdChart.h"
#include "main/nursing/TwdDataPage.h"
#include "main/nursing/NursingAttach.h"
#include "main/workstation/LoginGlobals.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

QRgb Red() { return 0xFF0000; }
QRgb Blue() { return 0x0000FF; }
QRgb Black() { return 0x000000; }
QRgb White() { return 0xFFFFFF; }
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
bool Reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120; }
bool Bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120; }
bool Dark(QRgb c) { return qRed(c) < 140 && qGreen(c) < 140 && qBlue(c) < 140; }
// Red, or the pink of small red text and thin red rings.
bool Reddened(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }
bool Inked(QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; }
// Whether any pixel of the box (left, top, width, height) passes the test: for anti-aliased text and edges.
bool Any(const QImage& image, int left, int top, int width, int height, bool (*test)(QRgb)) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      if (test(At(image, x, y))) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Scales, week count and event times.

TEST(TwdScales, ValuesMapOntoTheChartsPixels) {
  EXPECT_EQ(twd::TemperatureY(36.5), 495);  // 227.5 rounds to 228
  EXPECT_EQ(twd::TemperatureY(37.0), 463);
  EXPECT_EQ(twd::TemperatureY(41.0), 203);
  EXPECT_EQ(twd::TemperatureY(34.0), 658);
  EXPECT_EQ(twd::TemperatureY(33.0), 723);
  EXPECT_EQ(twd::PulseY(80), 463);
  EXPECT_EQ(twd::PulseY(70), 495);  // 227.5 rounds to 228
  EXPECT_EQ(twd::PulseY(160), 203);
  EXPECT_EQ(twd::PulseY(200), 73);
  EXPECT_EQ(twd::ReadingX(1, 1), 169);
  EXPECT_EQ(twd::ReadingX(42, 1), 702);
  EXPECT_EQ(twd::ReadingX(43, 2), 169);
  EXPECT_EQ(twd::ReadingX(84, 2), 702);
}

TEST(TwdScales, WeeksListedForTheGreatestTag) {
  const std::pair<int, int> cases[] = {{1, 1}, {41, 1}, {42, 2}, {43, 2}, {84, 2}, {85, 3}, {126, 4}, {127, 4}};
  for (const auto& [tag, weeks] : cases) EXPECT_EQ(twd::WeekCount(tag), weeks) << tag;
}

TEST(TwdScales, EventTimesInChineseNumerals) {
  const std::pair<const char*, const char*> cases[] = {
      {"10:30", "十时三十分"}, {"08:05", "八时零五分"}, {"24:00", "二十四时零分"}, {"00:59", "零时五十九分"},
      {"13:10", "十三时十分"}, {" 21:47 ", "二十一时四十七分"}, {"5:30", "5.时0分"}, {"25:61", "25时61分"},
      // committed by the input method in full-width characters: the time typed
      {"１０：３０", "十时三十分"}, {"０８:０５", "八时零五分"}};
  for (const auto& [typed, chinese] : cases) EXPECT_EQ(twd::EventTimeInChinese(typed), QString(chinese)) << typed;
}

TEST(TwdScales, HeadingLines) {
  const ChartHeading heading{"李四", "男", "45岁", "内科", "12", "2024-03-01 08:30:00", "0000123"};
  EXPECT_EQ(TwdChartPainter::HeadingText(heading, 2),
            "姓名:李四     性别:男    年龄:45岁   住院科室:内科   床号:12   入院日期:2024-03-01 08:30:00   住院号:0000123   第2周");
  const QString blank = TwdChartPainter::BlankHeadingText();
  EXPECT_TRUE(blank.startsWith("姓名:                   性别:           年龄:"));
  EXPECT_TRUE(blank.endsWith("第         周"));
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing on an image.

class TwdPaintTest : public ::testing::Test {
 protected:
  TwdPaintTest() : image_(twd::kImageWidth, twd::kImageHeight, QImage::Format_RGB32) {
    image_.setDotsPerMeterX(3780);
    image_.setDotsPerMeterY(3780);
    image_.fill(Qt::gray);
  }
  void Draw(const ChartWeek& week) {
    platform::DeviceContext dc(image_);
    TwdChartPainter painter(dc);
    painter.Clear();
    painter.Frame();
    painter.PlotWeek(week);
  }
  static WeekReading Reading(int tag, double kb, const char* site, double mb = 0, double xl = 0) {
    WeekReading r;
    r.tag = tag;
    r.kb = kb;
    r.cllx = site;
    r.mb = mb;
    r.xl = xl;
    return r;
  }
  QImage image_;
};

TEST_F(TwdPaintTest, FrameLinesAndLegendAtTheirPixels) {
  Draw({});
  EXPECT_EQ(At(image_, 100, 500), White());      // cleared inside the title column
  EXPECT_EQ(At(image_, 20, 500), Black());       // left border
  EXPECT_EQ(At(image_, 163, 300), Red());        // day line of day 1
  EXPECT_EQ(At(image_, 475, 900), Red());        // day line of day 5 reaches the bottom rows
  EXPECT_EQ(At(image_, 176, 300), Black());      // a slot line
  EXPECT_EQ(At(image_, 300, 203), Black());      // the 41 ℃ line
  EXPECT_EQ(At(image_, 300, 204), Black());      // drawn 2 px wide
  EXPECT_EQ(At(image_, 300, 209), White());      // between the lines of the plot
  EXPECT_EQ(At(image_, 120, 749), Black());      // a row line below the plot, across the title column
  EXPECT_EQ(At(image_, 30, 827), White());       // the 排出量 title cell merged across its sub-rows
  EXPECT_EQ(At(image_, 54, 837), Black());       // the separator beside 排, 出, 量
  // Legend marks: black dot, blue cross, black ring, red dot, red ring.
  const int markX = 59;
  EXPECT_EQ(At(image_, markX, 598), Black());
  EXPECT_EQ(At(image_, markX + 3, 624 + 3), Blue());
  EXPECT_EQ(At(image_, markX, 650), White());
  EXPECT_TRUE(Any(image_, markX - 6, 649, 2, 3, Dark));
  EXPECT_EQ(At(image_, markX, 676), Red());
  EXPECT_EQ(At(image_, markX, 702), White());
  EXPECT_TRUE(Any(image_, markX + 2, 701, 3, 3, Reddish));
}

TEST_F(TwdPaintTest, ReadingsDrawTheirMarksCurvesAndWarnings) {
  ChartWeek week;
  week.readings = {Reading(1, 36.5, "腋表", 70, 80), Reading(2, 37.0, "口表", 80), Reading(4, 34.8, "肛表"),
                   Reading(6, 36.0, "口表", 60)};
  Draw(week);
  const int x1 = twd::ReadingX(1, 1), x2 = twd::ReadingX(2, 1), x3 = twd::ReadingX(4, 1), x4 = twd::ReadingX(6, 1);
  // Axillary 36.5: a blue cross at y 495 (the pulse dot of 70 sits there too and covers its centre).
  EXPECT_EQ(At(image_, x1 - 3, 495 - 3), Blue());
  // Heart rate 80 with pulse 70: a red ring at 463 with its white centre, the deficit line between them.
  EXPECT_EQ(At(image_, x1, 463), White());
  EXPECT_TRUE(Any(image_, x1 - 6, 462, 2, 3, Reddish));
  EXPECT_EQ(At(image_, x1, 480), Red());
  // Oral 37.0: a black dot at y 463 under the pulse dot of 80 (red), the dot's edge still black.
  EXPECT_EQ(At(image_, x2, 463), Red());
  EXPECT_TRUE(Any(image_, x2 - 4, 460, 1, 7, Dark));
  // Rectal 34.8: a black ring, and 不 升 under the 35 ℃ line, in blue.
  const int y3 = twd::TemperatureY(34.8);
  EXPECT_EQ(At(image_, x3, y3 - 1), White());
  EXPECT_TRUE(Any(image_, x3 - 6, y3 - 1, 2, 3, Dark));
  EXPECT_TRUE(Any(image_, x3 - 5, 603, 9, 20, Bluish));
  // Pulse 60 with 36.0: the red ring of 12 px around a white centre and the blue cross at y 528.
  EXPECT_TRUE(Any(image_, x4 + 4, 527, 2, 3, Reddish));
  EXPECT_TRUE(Any(image_, x4 - 4, 524, 2, 2, Bluish));
  // The temperature curve runs from 37.0 down to 34.8; the pulse curve skips the reading without pulse.
  EXPECT_TRUE(Any(image_, (x2 + x3) / 2 - 1, (463 + y3) / 2 - 6, 3, 12, Bluish));
  EXPECT_TRUE(Any(image_, (x2 + x4) / 2 - 1, (463 + 528) / 2 - 4, 3, 9, Reddish));
}

TEST_F(TwdPaintTest, LowValuesAreLeftOutOfTheCurvesButStillMarked) {
  ChartWeek week;
  week.readings = {Reading(1, 36.0, "口表", 80), Reading(3, 33.0, "口表", 0), Reading(5, 36.0, "口表", 80)};
  Draw(week);
  // The reading of 33.0 ℃ is skipped: the curve runs straight from slot 1 to slot 5 at y 528.
  EXPECT_EQ(At(image_, twd::ReadingX(3, 1), 528), Blue());
  // Its site mark still lands on the base line.
  EXPECT_EQ(At(image_, twd::ReadingX(3, 1), 723 - 3), Black());
}

TEST_F(TwdPaintTest, HighPulseGetsAnArrowAndEventsAreWrittenVertically) {
  ChartWeek week;
  WeekReading high = Reading(7, 37.0, "口表", 200);
  high.event = " 入院 ";
  high.eventtime = "10:30";
  week.readings = {high};
  Draw(week);
  const int x = twd::ReadingX(7, 1);
  EXPECT_EQ(At(image_, x, 73), Red());  // the pulse dot above the plot area
  EXPECT_TRUE(Any(image_, x + 5, 138, 9, 10, Reddish));          // ↑ at the top of the plot area
  EXPECT_TRUE(Any(image_, x - 5, 141, 9, 9, Reddish));           // 入
  EXPECT_TRUE(Any(image_, x - 5, 128 + 13 * 4, 9, 9, Reddish));  // 十 of 十时三十分 below 入院│
  EXPECT_FALSE(Any(image_, x - 3, 128 + 13 * 9 + 2, 7, 9, Reddish));  // nothing after 分
}

// Physical cooling: dotted red lines from the temperature down to the cooled value and a red ring there;
// respiration alternates between the upper and the lower half of its row; events of neighbouring slots stand in
// neighbouring columns.
TEST_F(TwdPaintTest, CoolingRespirationAndNeighbouringEvents) {
  ChartWeek week;
  WeekReading first = Reading(1, 38.5, "口表");
  first.wljw = 37.5;
  first.hx = "20";
  WeekReading second = Reading(2, 37.0, "口表");
  second.hx = "18";
  WeekReading third = Reading(3, 37.0, "口表");
  third.event = "入院";
  third.eventtime = "08:00";
  WeekReading fourth = Reading(4, 37.0, "口表");
  fourth.event = "手术";
  fourth.eventtime = "09:00";
  week.readings = {first, second, third, fourth};
  Draw(week);
  const int x1 = twd::ReadingX(1, 1), x2 = twd::ReadingX(2, 1), x3 = twd::ReadingX(3, 1), x4 = twd::ReadingX(4, 1);
  ASSERT_EQ(twd::TemperatureY(38.5), 365);
  ASSERT_EQ(twd::TemperatureY(37.5), 431);
  // The ring of the cooled value: white centre 7 px across, red around it.
  EXPECT_EQ(At(image_, x1, 431), White());
  EXPECT_TRUE(Any(image_, x1 + 3, 429, 3, 5, Reddened));
  // The dotted lines between 365 and 431, at x - 1, x and x + 1: red dots with gaps.
  int red = 0, other = 0;
  for (int y = 375; y < 421; ++y) (Reddish(At(image_, x1 - 1, y)) ? red : other) += 1;
  EXPECT_GT(red, 5);
  EXPECT_GT(other, 5);
  EXPECT_TRUE(Any(image_, x1 + 1, 375, 1, 46, Reddish));
  // Respiration: the first reading in the upper half of the row, the second in the lower half (the boxes keep
  // clear of the red day line at x 163).
  EXPECT_TRUE(Any(image_, x1 - 3, 724, 9, 10, Reddened));
  EXPECT_FALSE(Any(image_, x1 - 3, 736, 9, 10, Reddened));
  EXPECT_TRUE(Any(image_, x2 - 5, 735, 10, 10, Reddened));
  EXPECT_FALSE(Any(image_, x2 - 5, 724, 10, 10, Reddened));
  // The two events, each in its own column from y 141 down.
  EXPECT_TRUE(Any(image_, x3 - 5, 141, 9, 9, Reddened));
  EXPECT_TRUE(Any(image_, x4 - 5, 141, 9, 9, Reddened));
  EXPECT_FALSE(Any(image_, x3 + 5, 141, 2, 60, Reddened));  // the columns do not run into each other
  EXPECT_EQ(x4 - x3, 13);
}

// Drawing another week leaves nothing of the week before, also where the last slot's marks reach past the
// frame's right edge (the arrow of a high pulse) or above the plot (a pulse of 200).
TEST_F(TwdPaintTest, TheNextWeekLeavesNothingOfTheWeekBefore) {
  ChartWeek first;
  WeekReading last = Reading(42, 39.0, "腋表", 200, 210);
  last.event = "手术";
  last.eventtime = "23:59";
  last.hx = "30";
  last.wljw = 37.0;
  first.readings = {Reading(1, 36.0, "口表", 80), last};
  Draw(first);
  const QImage frameOnly = [] {
    QImage image(twd::kImageWidth, twd::kImageHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::gray);
    platform::DeviceContext dc(image);
    TwdChartPainter painter(dc);
    painter.Clear();
    painter.Frame();
    painter.PlotWeek(ChartWeek{});
    return image;
  }();
  ASSERT_TRUE(Any(image_, 700, 60, 20, 100, Reddened));  // the first week's marks are there
  Draw(ChartWeek{});
  EXPECT_EQ(image_, frameOnly);
}

TEST_F(TwdPaintTest, DailyRowsCarryDayNumbersDatesAndValues) {
  ChartWeek week;
  week.week = 2;
  week.admissionDate = QDate(2024, 3, 1);
  DailyValues values;
  values.xyam = "120/80";
  values.ps = "青霉素";
  values.psjg = "(阳性)";
  week.daily[QDate(2024, 3, 9)] = values;  // day 9 is day 2 of week 2
  Draw(week);
  EXPECT_TRUE(Any(image_, 118 + 78, 65, 10, 9, Dark));          // day number 8
  EXPECT_TRUE(Any(image_, 98 + 156, 39, 40, 9, Dark));          // 2024-03-09
  EXPECT_TRUE(Any(image_, 87 + 156, 751, 30, 9, Dark));         // 120/80
  EXPECT_TRUE(Any(image_, 85 + 156 + 36, 906, 30, 9, Reddish));  // (阳性) after the drug name, in red
  EXPECT_FALSE(Any(image_, 87 + 78 + 2, 751, 28, 9, Dark));     // no row for day 8
}

// Readings that begin the day after the admission: the day columns are dated from the first reading's day, so a
// day's values stand in the column of that day's readings, and the day in hospital still counts from admission.
TEST_F(TwdPaintTest, DayColumnsAreDatedFromTheDayTheReadingsBegin) {
  ChartWeek week;
  week.admissionDate = QDate(2024, 3, 1);
  week.firstReadingDay = QDate(2024, 3, 2);
  DailyValues values;
  values.xyam = "120/80";
  week.daily[QDate(2024, 3, 2)] = values;
  week.readings = {Reading(2, 37.0, "口表")};  // 2024-03-02, the second slot
  const DayColumn first = DayColumnOf(week, 1);
  EXPECT_EQ(first.date, QDate(2024, 3, 2));
  EXPECT_EQ(first.dayInHospital, 2);
  Draw(week);
  EXPECT_TRUE(Any(image_, 87 + 78, 751, 30, 9, Dark));        // 120/80 under the day of its readings
  EXPECT_FALSE(Any(image_, 87 + 156 + 2, 751, 28, 9, Dark));  // not a column to the right
  EXPECT_EQ(DayColumnOf(ChartWeek{2, {}, QDate(2024, 3, 1), std::nullopt, {}}, 1).date, QDate(2024, 3, 8));
}

// ---------------------------------------------------------------------------------------------------------------
// The window on a database.

class TwdWindowTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
    InstitutionName = "测试医院";
  }
  void TearDown() override {
    TForm_Twd::SetPreviewRunner({});
    TwdDataPage::SetChartOpener({});
    InstitutionName.clear();
  }
  // A reading at the date and time point of its tag (six a day from 2024-03-01 02:00).
  void AddTaggedReading(int tag) {
    fx_->Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, kb, cllx, tag) VALUES (:id, :date, :htime, 36.5, "
                      "'口表', :tag)",
                      {{":id", admission_.patId},
                       {":date", QDate(2024, 3, 1).addDays((tag - 1) / 6).toString("yyyy-MM-dd")},
                       {":htime", 4 * ((tag - 1) % 6 + 1)},
                       {":tag", tag}});
  }
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
};

TEST_P(TwdWindowTest, TheFirstReadingsDayDatesTheColumnsWhateverTheAdmissionDay) {
  AddTaggedReading(8);  // 2024-03-02, the second slot: the tags count from 2024-03-01
  ChartWeek week = TwdChartData(fx_->Db(), admission_.patId).LoadWeek(1, admission_.inDate);
  EXPECT_EQ(week.firstReadingDay, QDate(2024, 3, 1));
  fx_->Db().Execute("UPDATE ZUZ_TWD SET Clrq = '2024-03-03', tag = 2");  // readings begin two days later
  week = TwdChartData(fx_->Db(), admission_.patId).LoadWeek(1, admission_.inDate);
  EXPECT_EQ(week.admissionDate, QDate(2024, 3, 1));
  EXPECT_EQ(week.firstReadingDay, QDate(2024, 3, 3));
  EXPECT_EQ(DayColumnOf(week, 1).dayInHospital, 3);
}

TEST_P(TwdWindowTest, NoReadingsMeansNoChart) {
  TForm_Twd form(fx_->Window());
  EXPECT_FALSE(form.FormShow());
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"没有体温数据!"}));
  EXPECT_FALSE(form.Panel1->isVisibleTo(&form));
}

TEST_P(TwdWindowTest, WeekListFollowsTheGreatestTagAndChoosingAWeekRedraws) {
  AddTaggedReading(1);
  AddTaggedReading(43);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  EXPECT_EQ(form.ComboBox1->count(), 2);
  EXPECT_EQ(form.ShownWeek(), 1);
  EXPECT_EQ(form.Edit1->text(), admission_.patId);
  EXPECT_EQ(form.Edit2->text(), admission_.name);
  EXPECT_EQ(form.Edit7->text(), admission_.inDate);
  EXPECT_EQ(form.Panel3->text(), "测试医院");
  EXPECT_TRUE(form.Panel3->isVisibleTo(&form));
  // Week 1 holds the reading at slot 1 (oral 36.5: a black dot at y 495).
  EXPECT_EQ(At(form.Chart(), twd::ReadingX(1, 1), 495), Black());
  EXPECT_TRUE(Any(form.Chart(), 20, 8, 60, 9, Dark));  // the heading line
  form.ComboBox1->setCurrentIndex(1);
  form.ComboBox1Change();
  EXPECT_EQ(form.ShownWeek(), 2);
  EXPECT_EQ(At(form.Chart(), twd::ReadingX(43, 2), 495), Black());
}

// The lowest row of an image that holds a dark pixel, and how many dark pixels it holds.
std::pair<int, int> LowestDarkRow(const QImage& image) {
  for (int y = image.height() - 1; y >= 0; --y) {
    int dark = 0;
    for (int x = 0; x < image.width(); ++x) dark += Dark(At(image, x, y)) ? 1 : 0;
    if (dark > 0) return {y, dark};
  }
  return {-1, 0};
}

TEST_P(TwdWindowTest, ASmallWindowScrollsToTheChartsBottom) {
  AddTaggedReading(1);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  form.setWindowState(Qt::WindowNoState);
  form.resize(900, 600);
  form.show();
  QCoreApplication::processEvents();
  const auto lowest = LowestDarkRow(form.Chart());
  const int chartRow = lowest.first;
  ASSERT_GT(lowest.second, 0);
  auto shownRow = [&] { return form.Image1->mapTo(&form, QPoint(0, chartRow)).y(); };
  ASSERT_GE(shownRow(), form.height());  // the bottom starts out of sight

  // The user pages down with the scroll bar until it stops.
  QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  for (int click = 0; click < 20 && bar->value() < bar->maximum(); ++click)
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 25));
  EXPECT_EQ(bar->value(), bar->maximum());

  const int row = shownRow();
  ASSERT_GE(row, 0);
  ASSERT_LT(row, form.height());
  const QImage shot = form.grab().toImage();
  const QPoint left = form.Image1->mapTo(&form, QPoint(0, 0));
  const int visibleRight = form.ScrollBox1->viewport()->mapTo(&form, QPoint(form.ScrollBox1->viewport()->width(), 0)).x();
  int dark = 0, chartDark = 0;
  for (int x = 0; x < form.Chart().width() && left.x() + x < visibleRight; ++x) {
    dark += Dark(At(shot, left.x() + x, row)) ? 1 : 0;
    chartDark += Dark(At(form.Chart(), x, chartRow)) ? 1 : 0;
  }
  ASSERT_GT(chartDark, 0);
  EXPECT_EQ(dark, chartDark) << "the chart's lowest line is painted in the window";
}

TEST_P(TwdWindowTest, PrintingPutsThePanelOnOneA4Page) {
  AddTaggedReading(1);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  int previews = 0;
  TForm_Twd::SetPreviewRunner([&](TForm_Twd&) { ++previews; });
  form.Button1->click();
  EXPECT_EQ(previews, 1);
  QTemporaryDir folder;
  const QString path = folder.filePath("chart.pdf");
  {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(96);
    form.RenderPage(pdf);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST_P(TwdWindowTest, TheFieldsShowTheHeadOfALongValue) {
  AddTaggedReading(1);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  form.show();
  const QString name = "阿卜杜热合曼·买买提江·艾海提";
  form.Edit2->setText(name);
  QCoreApplication::processEvents();
  ASSERT_GT(form.Edit2->fontMetrics().horizontalAdvance(name), form.Edit2->width()) << "the name overflows its box";
  EXPECT_EQ(form.Edit2->cursorPosition(), 0);
  QLineEdit head(form.Edit2->parentWidget());
  head.setReadOnly(true);
  head.setGeometry(form.Edit2->geometry());
  head.setText(name);
  head.setCursorPosition(0);
  EXPECT_EQ(form.Edit2->grab().toImage(), head.grab().toImage());
}

TEST_P(TwdWindowTest, ThePrintPreviewCarriesTheReportTitle) {
  AddTaggedReading(1);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  QString title, printerTitle;
  fx_->Workstation().onModal = [&](QDialog& dialog) {
    title = dialog.windowTitle();
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) printerTitle = preview->printer()->docName();
    return 0;
  };
  form.Button1->click();
  EXPECT_EQ(title, "电子病历书写系统体温单");
  EXPECT_EQ(printerTitle, "电子病历书写系统体温单");
}

TEST_P(TwdWindowTest, BlankPagePrintsAnEmptyChartWithTheBlankHeading) {
  AddTaggedReading(1);
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  int previews = 0;
  TForm_Twd::SetPreviewRunner([&](TForm_Twd&) { ++previews; });
  form.Button2->click();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(form.ShownWeek(), 0);
  EXPECT_EQ(At(form.Chart(), twd::ReadingX(1, 1), 495), White());  // no reading
  EXPECT_EQ(At(form.Chart(), 163, 300), Red());                     // the frame is there
}

// Readings that cannot be read (the database refuses the statement) are not reported as no readings: the
// database's message alone is shown and the window closes without a chart.
TEST_P(TwdWindowTest, ReadingsTheDatabaseCannotReadAreNotReportedAsNone) {
  AddTaggedReading(1);
  fx_->Db().Execute("ALTER TABLE ZUZ_TWD RENAME TO ZUZ_TWD_away");
  TForm_Twd form(fx_->Window());
  EXPECT_FALSE(form.FormShow());
  EXPECT_EQ(fx_->MessageTexts().size(), 1) << fx_->MessageTexts().join("|").toStdString();
  EXPECT_FALSE(fx_->MessageTexts().contains("没有体温数据!"));
  EXPECT_FALSE(form.Panel1->isVisibleTo(&form));
  fx_->Db().Execute("ALTER TABLE ZUZ_TWD_away RENAME TO ZUZ_TWD");

  // Another week chosen while the readings cannot be read: the chart and the list keep the week shown.
  AddTaggedReading(43);
  fx_->Workstation().Messages().Clear();
  TForm_Twd shown(fx_->Window());
  ASSERT_TRUE(shown.FormShow());
  const QImage before = shown.Chart();
  fx_->Db().Execute("ALTER TABLE ZUZ_TWD RENAME TO ZUZ_TWD_away");
  shown.ComboBox1->setCurrentIndex(1);
  shown.ComboBox1Change();
  EXPECT_EQ(fx_->MessageTexts().size(), 1);
  EXPECT_EQ(shown.ShownWeek(), 1);
  EXPECT_EQ(shown.ComboBox1->currentText(), "1");
  EXPECT_EQ(shown.Chart(), before);
  fx_->Db().Execute("ALTER TABLE ZUZ_TWD_away RENAME TO ZUZ_TWD");
}

// Week 5 of an admission of 2024-03-01 runs from 03-29 to 04-04, as stored: a reading without temperature is left
// out of the temperature curve, the per-day values stand under their own dates across the month's end, and
// quotes and percent signs in them are written as stored.
TEST_P(TwdWindowTest, AWeekAcrossAMonthsEndFromTheStoredReadings) {
  auto add = [&](int tag, const QVariant& kb, const char* site, const QVariant& mb) {
    fx_->Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, kb, cllx, mb, tag) VALUES (:id, :date, :htime, :kb, "
                      ":site, :mb, :tag)",
                      {{":id", admission_.patId},
                       {":date", QDate(2024, 3, 1).addDays((tag - 1) / 6).toString("yyyy-MM-dd")},
                       {":htime", 4 * ((tag - 1) % 6 + 1)},
                       {":kb", kb},
                       {":site", site},
                       {":mb", mb},
                       {":tag", tag}});
  };
  add(1, 36.5, "口表", QVariant());             // day 1, so that the tags count from 03-01
  add(169, 37.0, "口表", 80);                   // 03-29 02:00: week 5, slot 1
  add(187, QVariant(QMetaType::fromType<double>()), "口表", 90);  // 04-01 02:00, no temperature
  add(193, 38.0, "腋表", 100);                  // 04-02 02:00: slot 25
  for (const auto& [date, column, value] : {std::tuple{"2024-03-31", "xyam", "120/80"},
                                            std::tuple{"2024-04-01", "tz", "50%'"}})
    fx_->Db().Execute(QString("INSERT INTO ZUZ_TWDclz (PatId, Clrq, %1) VALUES (:id, :date, :value)").arg(column),
                      {{":id", admission_.patId}, {":date", date}, {":value", value}});
  TForm_Twd form(fx_->Window());
  ASSERT_TRUE(form.FormShow());
  ASSERT_EQ(form.ComboBox1->count(), 5);
  form.ComboBox1->setCurrentIndex(4);
  form.ComboBox1Change();
  ASSERT_EQ(form.ShownWeek(), 5);
  const QImage& chart = form.Chart();
  const int x1 = twd::ReadingX(169, 5), x2 = twd::ReadingX(187, 5), x3 = twd::ReadingX(193, 5);
  ASSERT_EQ(x1, 169);
  ASSERT_EQ(x3, 481);
  EXPECT_TRUE(Any(chart, x1 - 4, 460, 1, 7, Dark));  // 37.0 oral: the black dot's edge under the pulse dot of 80
  EXPECT_EQ(At(chart, x3 - 3, 398 - 3), Blue());     // 38.0 axillary: the blue cross
  EXPECT_EQ(At(chart, x2, twd::PulseY(90)), Red());  // the pulse of the reading without temperature
  // The temperature curve runs straight from slot 1 to slot 25; nothing blue at the reading without temperature
  // but that line.
  const int midX = (x1 + x3) / 2, midY = (463 + 398) / 2;
  EXPECT_TRUE(Any(chart, midX - 1, midY - 3, 3, 7, Bluish));
  EXPECT_FALSE(Any(chart, x2 - 3, 600, 7, 120, Bluish));
  // The per-day values under 03-31 (day 3) and 04-01 (day 4) only.
  EXPECT_TRUE(Any(chart, 87 + 78 * 3, 751, 30, 9, Dark));
  EXPECT_TRUE(Any(chart, 98 + 78 * 4, 884, 24, 12, Inked));  // small grey text
  for (int d : {1, 2, 4, 5, 6, 7}) EXPECT_FALSE(Any(chart, 87 + 78 * d + 2, 751, 28, 9, Inked)) << d;
  for (int d : {1, 2, 3, 5, 6, 7}) EXPECT_FALSE(Any(chart, 98 + 78 * d + 2, 884, 22, 12, Inked)) << d;
  const DayColumn third = DayColumnOf(TwdChartData(fx_->Db(), admission_.patId).LoadWeek(5, admission_.inDate), 3);
  EXPECT_EQ(third.date, QDate(2024, 3, 31));
  EXPECT_EQ(third.dayInHospital, 31);
}

TEST_P(TwdWindowTest, DataPagePrintButtonOpensTheChartWindow) {
  AddTaggedReading(1);
  TwdDataPage* page = TwdPageOf(fx_->Window());
  ASSERT_NE(page, nullptr);
  QString caption;
  fx_->Workstation().onModal = [&](QDialog& form) {
    caption = form.windowTitle();
    return 0;
  };
  page->AdvToolBarButton35->click();
  EXPECT_EQ(fx_->Workstation().ModalForms(), QStringList({"Form_Twd"}));
  EXPECT_EQ(caption, "体温单");
}

INSTANTIATE_TEST_SUITE_P(Engines, TwdWindowTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
