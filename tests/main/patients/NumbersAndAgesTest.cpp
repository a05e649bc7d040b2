/*
 * Checks patient numbering, age arithmetic, dates read from text and the user's date formats.
 * Apart from the format test, fixed inputs are compared with fixed results, so today's date plays
 * no part. The format test first writes the settings and then reads them back, so its two calls
 * must keep their order.
 */
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include "main/patients/AgeCalculation.h"
#include "main/patients/PatientNumber.h"
#include "main/patients/RegionalFormats.h"

namespace velmora {
namespace {

using namespace patients;

struct NextNumberCase {
  const char* counter;
  int length;
  const char* next;
};

class NextPatIdTest : public ::testing::TestWithParam<NextNumberCase> {};

TEST_P(NextPatIdTest, CountsOnAndPadsToTheConfiguredLength) {
  EXPECT_EQ(NextPatId(QString::fromUtf8(GetParam().counter), GetParam().length), GetParam().next);
}

// The length is a minimum: 0 adds no zeros, and 99 with length 1 becomes 100 instead of being cut.
// Blanks around the counter are dropped.
INSTANTIATE_TEST_SUITE_P(Counters, NextPatIdTest,
                         ::testing::Values(NextNumberCase{"000122", 6, "000123"}, NextNumberCase{"5", 0, "6"},
                                           NextNumberCase{" 7 ", 3, "008"}, NextNumberCase{"99", 1, "100"},
                                           NextNumberCase{"0", 10, "0000000001"},
                                           NextNumberCase{"123456", 4, "123457"}));

TEST(NextPatIdTest, ACounterThatIsNoWholeNumberIsAConversionError) {
  // The last value is the largest signed 64-bit number; it has no successor in that type and must
  // fail like text, not wrap round.
  for (const char* counter : {"", "abc", "12a", "1.5", "9223372036854775807"}) {
    try {
      NextPatId(QString::fromUtf8(counter), 6);
      ADD_FAILURE() << counter;
    } catch (const ConversionError& error) {
      EXPECT_EQ(std::string(error.what()), "'" + std::string(counter) + "' is not a valid integer value");
    }
  }
}

TEST(PatIdCharacterTest, OnlyDigitsAndLatinLettersAreNumberCharacters) {
  for (const QChar c : QString("09azAZ")) EXPECT_TRUE(IsPatIdCharacter(c)) << int(c.unicode());
  // Full-width ａ and ０ and the accented é are letters or digits in Unicode, so a test by Unicode
  // category would let them in.
  for (const QChar c : QString("-_ #号ａ０é")) EXPECT_FALSE(IsPatIdCharacter(c)) << int(c.unicode());
}

TEST(AgeTest, WholeYearsAreTheDaysDividedBy365Point25Truncated) {
  const QDate birth(2000, 3, 1);
  EXPECT_EQ(WholeYearsBetween(birth, QDateTime(QDate(2024, 2, 29), QTime(23, 0))), 23);
  // These are 8766 days, and 8766 / 365.25 is exactly 24; an hour earlier the quotient is still
  // below 24.
  EXPECT_EQ(WholeYearsBetween(birth, QDateTime(QDate(2024, 3, 1), QTime(0, 0))), 24);
  // 365 days after a birthday in a non-leap year are not yet 365.25.
  EXPECT_EQ(WholeYearsBetween(QDate(2021, 6, 1), QDateTime(QDate(2022, 6, 1), QTime(5, 0))), 0);
  // The quarter day is six hours, so 5:00 falls short of it and 7:00 is past it.
  EXPECT_EQ(WholeYearsBetween(QDate(2021, 6, 1), QDateTime(QDate(2022, 6, 1), QTime(7, 0))), 1);
}

TEST(AgeTest, AnIdentityNumberOfEighteenCharactersSpellsTheBirthDate) {
  // Characters 7 to 14 hold the date as yyyyMMdd, here 19491231.
  EXPECT_EQ(BirthDateFromIdNumber("11010519491231002X"), QDate(1949, 12, 31));
  EXPECT_EQ(BirthDateFromIdNumber("140105200002290017"), QDate(2000, 2, 29));
  EXPECT_FALSE(BirthDateFromIdNumber("110105491231002"));      // 15 characters
  EXPECT_FALSE(BirthDateFromIdNumber("110105194913310021"));   // month 13
  EXPECT_FALSE(BirthDateFromIdNumber("140105200102290017"));   // 29 February of a common year
  EXPECT_FALSE(BirthDateFromIdNumber("1101051949a2310021"));
}

TEST(AgeTest, DatesAreReadFromTheirDashedText) {
  EXPECT_EQ(DateFromText("1980-05-06"), QDate(1980, 5, 6));
  // A half-filled date field keeps its dashes and blanks and must give no date.
  EXPECT_FALSE(DateFromText("1980-05-  "));
  EXPECT_FALSE(DateFromText("    -  -  "));
  EXPECT_FALSE(DateFromText("1980-02-30"));
}

TEST(RegionalFormatsTest, TheRegistrationFormatsAreTheProgramsOwnSettings) {
  ASSERT_TRUE(SetUserDateFormats());
  const DateFormats formats = UserDateFormats();
  EXPECT_EQ(formats.shortDate, "yyyy-MM-dd");
  EXPECT_EQ(formats.longDate, "yyyy'年'M'月 'd'日'");
  EXPECT_EQ(formats.time, "HH:mm:ss");
  EXPECT_TRUE(formats.amDesignator.isEmpty());
  EXPECT_TRUE(formats.pmDesignator.isEmpty());
}

}  // namespace
}  // namespace velmora
