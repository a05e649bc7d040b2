/*
 * Checks the numbering of readings in four-hour slots, first on vectors in memory through
 * ComputeReadingTags, then on ZUZ_TWD rows through RunTimeComputation in two database engines.
 * Both paths are held to the same arithmetic: a tag is 1 + 6 * days since the first reading's date
 * + slot index from 0, and zyts is 1 + the complete 24-hour periods since the first reading.
 * TimeZoneScope changes the TZ variable of the whole process around the calls, so results that
 * depended on local time would differ between zones. ParseDate and the slot code helpers are
 * tested on their own.
 */
#include <QByteArray>
#include <ctime>
#include <gtest/gtest.h>

#include "main/nursing/NursingSupport.h"
#include "main/nursing/TwdTimeComputation.h"
#include "platform/db/Connection.h"
#include "platform/db/RowReader.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

// A time point: the date as yyyy-MM-dd and the slot code, which is 4, 8, 12, 16, 20 or 24 for a
// reading that counts.
struct Reading {
  const char* date;
  int htime;
};

// One row of the table below. The vectors run in parallel: tags[i] and days[i] belong to
// readings[i].
struct TagCase {
  const char* name;
  std::vector<Reading> readings;  // in time order
  std::vector<int> tags;
  // The expected zyts, held as text because the result carries it as a string.
  std::vector<const char*> days;
};

class TagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTest, TagsCountFourHourSlotsFromTheFirstReadingsDay) {
  const TagCase& c = GetParam();
  std::vector<ReadingTime> input;
  for (size_t i = 0; i < c.readings.size(); ++i)
    input.push_back({int(i), QDate::fromString(c.readings[i].date, "yyyy-MM-dd"), c.readings[i].htime, QVariant()});
  const std::vector<ReadingTag> result = ComputeReadingTags(input);
  // The loop indexes the expected vectors by the result's position, so a differing size has to end
  // the test here.
  ASSERT_EQ(result.size(), c.tags.size());
  for (size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(result[i].tag.toInt(), c.tags[i]) << "reading " << i;
    EXPECT_EQ(result[i].zyts, QString(c.days[i])) << "reading " << i;
  }
}

// WeekBoundary: 2024-03-07 is six days after the first date, so code 24 gives 1 + 36 + 5 = 42.
// MonthEnd: 2024 is a leap year, so 2024-03-01 is two days after 2024-02-28 and code 4 gives 1 +
// 12 + 0 = 13; the 32 hours between the readings hold one full period, so zyts is 2.
INSTANTIATE_TEST_SUITE_P(
    Slots, TagTest,
    ::testing::Values(
        TagCase{"FirstDayCodes", {{"2024-03-01", 4}, {"2024-03-01", 24}, {"2024-03-02", 4}}, {1, 6, 7}, {"1", "1", "2"}},
        TagCase{"FirstReadingInSlotTwo", {{"2024-03-01", 8}, {"2024-03-02", 8}}, {2, 8}, {"1", "2"}},
        // zyts counts from the first time point: 20 hours later is still day 1 though on the next date.
        TagCase{"DayNumberFromTheFirstTimePoint", {{"2024-03-01", 8}, {"2024-03-02", 4}}, {2, 7}, {"1", "1"}},
        TagCase{"WeekBoundary", {{"2024-03-01", 4}, {"2024-03-07", 24}, {"2024-03-08", 4}}, {1, 42, 43},
                {"1", "7", "8"}},
        TagCase{"MonthEnd", {{"2024-02-28", 20}, {"2024-03-01", 4}}, {5, 13}, {"1", "2"}},
        TagCase{"OnlyOneReading", {{"2024-03-05", 16}}, {4}, {"1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagComputation, ReadingsWithoutATimePointAreLeftOut) {
  // Key 1 has no date, and keys 2 and 3 have codes that name no slot. Key 4 is then the first
  // reading that counts, with tag 3 for code 12, and key 5 on the next day gets 1 + 6 + 0 = 7.
  const std::vector<ReadingTime> input = {{1, QDate(), 8, 3},
                                          {2, QDate(2024, 3, 1), 0, QVariant()},
                                          {3, QDate(2024, 3, 1), 7, QVariant()},
                                          {4, QDate(2024, 3, 1), 12, QVariant()},
                                          {5, QDate(2024, 3, 2), 4, QVariant()}};
  const std::vector<ReadingTag> result = ComputeReadingTags(input);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].key.toInt(), 4);
  EXPECT_EQ(result[0].tag.toInt(), 3);
  EXPECT_EQ(result[1].key.toInt(), 5);
  EXPECT_EQ(result[1].tag.toInt(), 7);
}

// The process runs in another time zone while it lives.
class TimeZoneScope {
 public:
  // Both members are read in the initialiser list, before the body overwrites TZ.
  explicit TimeZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // The C library keeps the zone it has already read; tzset makes it read TZ again.
    tzset();
  }
  // An unset TZ and an empty one are different settings, and qgetenv returns an empty array for
  // both, so had_ decides between restoring and removing.
  ~TimeZoneScope() {
    if (had_) qputenv("TZ", previous_);
    else qunsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  QByteArray previous_;
};

// Zones with daylight saving in either hemisphere, and one without.
const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Sydney"};
// Ascending, so that the index of a code is its slot counted from 0.
const int kCodes[] = {4, 8, 12, 16, 20, 24};

// Every slot of every day of a year, the days of both daylight-saving changes included.
std::vector<ReadingTime> YearOfReadings() {
  // 2024 has 366 days, which makes 2196 readings in time order. The key of a reading is its own
  // index, taken from the size before it is appended.
  std::vector<ReadingTime> readings;
  const QDate first(2024, 1, 1);
  for (int day = 0; day < 366; ++day)
    for (int code : kCodes) readings.push_back({int(readings.size()), first.addDays(day), code, QVariant()});
  return readings;
}

TEST(TagComputation, EveryDayOfTheYearGetsItsSlotsInAnyTimeZone) {
  const std::vector<ReadingTime> readings = YearOfReadings();
  for (const char* zone : kZones) {
    // Declared inside the loop, so the former zone is back before the next one is set.
    TimeZoneScope scope(zone);
    const std::vector<ReadingTag> tags = ComputeReadingTags(readings);
    ASSERT_EQ(tags.size(), readings.size()) << zone;
    for (size_t i = 0; i < tags.size(); ++i) {
      // Six readings a day let the index give both numbers: reading 7 is day 1, slot 1, with tag 1
      // + 6 + 1 = 8 and zyts 1 + 28 / 24 = 2.
      const int day = int(i) / 6, slot = int(i) % 6;
      ASSERT_EQ(tags[i].tag.toInt(), 1 + 6 * day + slot)
          << zone << " " << readings[i].date.toString("yyyy-MM-dd").toStdString() << " code " << readings[i].htime;
      // Complete 24-hour periods from the first reading (2024-01-01, code 4).
      ASSERT_EQ(tags[i].zyts, QString::number(1 + (24 * day + 4 * slot) / 24)) << zone << " reading " << i;
    }
  }
}

// Reading dates: the date alone, or the date of a date and time, in every time zone (a day whose local midnight
// is skipped by a clock change included).
TEST(ReadingDate, DatesAloneAndDatesWithTimesGiveTheirDay) {
  // Slashes, outer blanks and unpadded parts are accepted. An impossible month or hour makes the
  // whole text no date: 25:00:00 gives a null QDate, not the day in front of it. 2018-11-04 is the
  // day whose midnight was skipped in America/Sao_Paulo.
  const std::pair<const char*, QDate> cases[] = {
      {"2024-05-02", QDate(2024, 5, 2)},          {" 2024/5/2 ", QDate(2024, 5, 2)},
      {"2024-5-2", QDate(2024, 5, 2)},            {"2024-05-02 13:20:00", QDate(2024, 5, 2)},
      {"2024-05-02T13:20", QDate(2024, 5, 2)},    {"2024-05-02 13:20:00.125", QDate(2024, 5, 2)},
      {"2018-11-04", QDate(2018, 11, 4)},         {"2024-13-01", QDate()},
      {"", QDate()},                              {"abc", QDate()},
      {"2024-05-02 25:00:00", QDate()}};
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/Sao_Paulo", "Europe/Berlin"}) {
    TimeZoneScope scope(zone);
    for (const auto& [text, day] : cases) EXPECT_EQ(ParseDate(QString::fromUtf8(text)), day) << zone << " " << text;
  }
}

// Runs the stored computation once per database engine, with a new fixture in each test.
class StoredTagTest : public ::testing::TestWithParam<platform::DbKind> {};

TEST_P(StoredTagTest, StoredReadingsAroundTheDaylightSavingChangesGetTheSameTagsInEveryTimeZone) {
  VELMORA_REQUIRE_ENGINE(GetParam());
  test::NursingFixture fx(GetParam());
  const QString patId = "0000777";
  // Readings at 02:00 (code 4) and 22:00 (code 24) on the days around the changes of Europe and Australia.
  const char* const dates[] = {"2024-03-30", "2024-03-31", "2024-04-01", "2024-04-06", "2024-04-07", "2024-04-08",
                               "2024-10-05", "2024-10-06", "2024-10-07", "2024-10-26", "2024-10-27", "2024-10-28"};
  for (const char* date : dates)
    for (int code : {4, 24})
      fx.Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime) VALUES (:id, :date, :code)",
                      {{":id", patId}, {":date", date}, {":code", code}});
  // Must stay the earliest date in the list above, because the stored tags count from it.
  const QDate first(2024, 3, 30);
  for (const char* zone : kZones) {
    TimeZoneScope scope(zone);
    // The computation writes only rows whose values differ. Without this reset the second zone
    // would find the first zone's results and return 0 instead of 24.
    fx.Db().Execute("UPDATE ZUZ_TWD SET tag = NULL, zyts = NULL");
    ASSERT_EQ(RunTimeComputation(fx.Db(), patId), 24) << zone;
    for (const char* date : dates) {
      // Counted in calendar days, so a day of 23 or 25 hours is still one. 2024-10-28 is day 212:
      // code 24 gives tag 1 + 1272 + 5 = 1278 and zyts 1 + 5108 / 24 = 213.
      const int day = int(first.daysTo(QDate::fromString(date, "yyyy-MM-dd")));
      for (int code : {4, 24}) {
        const platform::Bindings key = {{":id", patId}, {":date", date}, {":code", code}};
        const QString where = " FROM ZUZ_TWD WHERE PatId = :id AND Clrq = :date AND Htime = :code";
        EXPECT_EQ(fx.Db().Scalar("SELECT tag" + where, key).toInt(), 1 + 6 * day + (code / 4 - 1))
            << zone << " " << date << " code " << code;
        // The 4 taken off is the code of the first reading, from which the hours run.
        EXPECT_EQ(fx.Db().Scalar("SELECT zyts" + where, key).toString(),
                  QString::number(1 + (24 * day + code - 4) / 24))
            << zone << " " << date << " code " << code;
      }
    }
  }
}

TEST_P(StoredTagTest, AStayOfManyReadingsGetsEveryTagWrittenAndOtherPatientsKeepTheirs) {
  VELMORA_REQUIRE_ENGINE(GetParam());
  test::NursingFixture fx(GetParam());
  // 75 days of six readings: more rows than one writing statement takes.
  const QDate first(2024, 1, 1);
  {
    // One transaction spares a commit for each of the 451 inserts.
    platform::Transaction fill(fx.Db());
    for (int day = 0; day < 75; ++day)
      for (int code = 4; code <= 24; code += 4)
        fx.Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime) VALUES ('0000888', :date, :code)",
                        {{":date", first.addDays(day).toString("yyyy-MM-dd")}, {":code", code}});
    // Another patient's row, with values the computation would not give: a single reading at code
    // 4 would get 1 and 1.
    fx.Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, tag, zyts) VALUES ('0000999', '2024-01-01', 4, 77, "
                    "'x')");
    fill.Commit();
  }
  ASSERT_EQ(RunTimeComputation(fx.Db(), "0000888"), 450);
  // Read without an order, so the expected values below come from each row's own date and code and
  // not from its position.
  platform::RowReader rows(fx.Db(), "SELECT Clrq, Htime, tag, zyts FROM ZUZ_TWD WHERE PatId = '0000888'");
  int seen = 0;
  while (rows.Next()) {
    const int day = int(first.daysTo(QDate::fromString(rows.Text(0), "yyyy-MM-dd")));
    const int code = rows.Value(1).toInt();
    EXPECT_EQ(rows.Value(2).toInt(), 1 + 6 * day + (code / 4 - 1)) << day << " " << code;
    EXPECT_EQ(rows.Text(3), QString::number(1 + (24 * day + code - 4) / 24)) << day << " " << code;
    ++seen;
  }
  // Without this count a query that returned no rows would pass the loop unnoticed.
  EXPECT_EQ(seen, 450);
  EXPECT_EQ(fx.Db().Scalar("SELECT tag FROM ZUZ_TWD WHERE PatId = '0000999'").toInt(), 77);
  EXPECT_EQ(fx.Db().Scalar("SELECT zyts FROM ZUZ_TWD WHERE PatId = '0000999'").toString(), "x");
}

// RunTimeComputation returns the number of rows it wrote, which is how this test tells a rewritten
// row from one left alone.
TEST_P(StoredTagTest, ARepeatedComputationWritesOnlyTheRowsWhoseTagOrDayChanges) {
  VELMORA_REQUIRE_ENGINE(GetParam());
  test::NursingFixture fx(GetParam());
  const auto add = [&](const char* date, int code) {
    fx.Db().Execute("INSERT INTO ZUZ_TWD (PatId, Clrq, Htime) VALUES ('0000555', :date, :code)",
                    {{":date", date}, {":code", code}});
  };
  for (const char* date : {"2024-05-02", "2024-05-03"})
    for (int code = 4; code <= 24; code += 4) add(date, code);
  // A snapshot of the table as text. The order makes first() and last() the earliest and latest
  // readings, and needs Htime to sort as a number: as text, 12 would come before 4.
  const auto stored = [&] {
    QStringList rows;
    platform::RowReader reader(fx.Db(), "SELECT Clrq, Htime, tag, zyts FROM ZUZ_TWD ORDER BY Clrq, Htime");
    while (reader.Next())
      rows << QString("%1 %2: %3 %4").arg(reader.Text(0), reader.Text(1), reader.Text(2), reader.Text(3));
    return rows;
  };
  ASSERT_EQ(RunTimeComputation(fx.Db(), "0000555"), 12);
  const QStringList computed = stored();
  EXPECT_EQ(computed.first(), "2024-05-02 4: 1 1");
  EXPECT_EQ(computed.last(), "2024-05-03 24: 12 2");
  // Nothing changed: nothing is written.
  EXPECT_EQ(RunTimeComputation(fx.Db(), "0000555"), 0);
  EXPECT_EQ(stored(), computed);
  // A day number or a tag changed by hand, or missing, is written back alone.
  fx.Db().Execute("UPDATE ZUZ_TWD SET zyts = 'x' WHERE Clrq = '2024-05-03' AND Htime = 8");
  fx.Db().Execute("UPDATE ZUZ_TWD SET tag = NULL WHERE Clrq = '2024-05-02' AND Htime = 12");
  EXPECT_EQ(RunTimeComputation(fx.Db(), "0000555"), 2);
  EXPECT_EQ(stored(), computed);
  // An earlier first reading moves every tag and day: all rows are written, as a first computation would.
  add("2024-05-01", 24);
  // The new day in front adds six to the 12 old tags, so all of them differ, and the new row makes
  // 13. The last row becomes 1 + 12 + 5 = 18, and lies 48 hours after the first reading, hence day
  // 3.
  EXPECT_EQ(RunTimeComputation(fx.Db(), "0000555"), 13);
  const QStringList moved = stored();
  EXPECT_EQ(moved.first(), "2024-05-01 24: 6 1");
  EXPECT_EQ(moved.last(), "2024-05-03 24: 18 3");
  // Computing from empty columns has to end in the same rows as the update of existing values did.
  fx.Db().Execute("UPDATE ZUZ_TWD SET tag = NULL, zyts = NULL");
  EXPECT_EQ(RunTimeComputation(fx.Db(), "0000555"), 13);
  EXPECT_EQ(stored(), moved);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredTagTest,
                         ::testing::Values(platform::DbKind::SQLite, platform::DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

// With no readings there is no first one to count from, and the result is simply empty.
TEST(TagComputation, NoReadingsNoTags) { EXPECT_TRUE(ComputeReadingTags({}).empty()); }

TEST(TagComputation, SlotCodesAndShownHours) {
  const int codes[] = {4, 8, 12, 16, 20, 24};
  for (int slot = 1; slot <= 6; ++slot) {
    EXPECT_EQ(SlotOfHtime(codes[slot - 1]), slot);
    // The shown hour is the middle of the slot, two hours before its code: 2 for code 4, 22 for
    // code 24.
    EXPECT_EQ(ShownHourOfHtime(codes[slot - 1]), 4 * slot - 2);
  }
  // 0 marks a code without a slot; real slots start at 1.
  for (int bad : {0, 2, 6, 28, -4}) EXPECT_EQ(SlotOfHtime(bad), 0) << bad;
}

}  // namespace
}  // namespace velmora
