#include <gtest/gtest.h>

#include "main/nursing/TwdTimeComputation.h"

namespace velmora {
namespace {

struct Reading {
  const char* date;
  int htime;
};

struct TagCase {
  const char* name;
  std::vector<Reading> readings;  // in time order
  std::vector<int> tags;
  std::vector<const char*> days;
};

class TagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTest, TagsCountFourHourSlotsFromTheFirstReadingsDay) {
  const TagCase& c = GetParam();
  std::vector<ReadingTime> input;
  for (size_t i = 0; i < c.readings.size(); ++i)
    input.push_back({int(i), QDate::fromString(c.readings[i].date, "yyyy-MM-dd"), c.readings[i].htime, QVariant()});
  const std::vector<ReadingTag> result = ComputeReadingTags(input);
  ASSERT_EQ(result.size(), c.tags.size());
  for (size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(result[i].tag.toInt(), c.tags[i]) << "reading " << i;
    EXPECT_EQ(result[i].zyts, QString(c.days[i])) << "reading " << i;
  }
}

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

TEST(TagComputation, NoReadingsNoTags) { EXPECT_TRUE(ComputeReadingTags({}).empty()); }

TEST(TagComputation, SlotCodesAndShownHours) {
  const int codes[] = {4, 8, 12, 16, 20, 24};
  for (int slot = 1; slot <= 6; ++slot) {
    EXPECT_EQ(SlotOfHtime(codes[slot - 1]), slot);
    EXPECT_EQ(ShownHourOfHtime(codes[slot - 1]), 4 * slot - 2);
  }
  for (int bad : {0, 2, 6, 28, -4}) EXPECT_EQ(SlotOfHtime(bad), 0) << bad;
}

}  // namespace
}  // namespace velmora
