/*
 * Checks that one call turns Qt's standard buttons and the default locale to Chinese and another
 * brings the untranslated state back. Both settings hold for the whole process, so the fixture
 * starts each test from the C locale and clears the Chinese one afterwards, even when an assertion
 * ends the test early.
 */
#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/win/ChineseLocale.h"

namespace {

class ChineseLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { platform::ClearChineseLocale(); }
};

TEST_F(ChineseLocaleTest, StandardButtonsSpeakChinese) {
  ASSERT_TRUE(platform::UseChineseLocale());
  EXPECT_TRUE(platform::UseChineseLocale());  // a second call changes nothing
  // Created after the switch, since the box fetches its button texts as it adds the buttons.
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                           QDialogButtonBox::No);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  // Yes and No are only checked for being translated, which leaves their exact wording open.
  EXPECT_FALSE(buttons.button(QDialogButtonBox::Yes)->text().contains(QStringLiteral("Yes")));
  EXPECT_FALSE(buttons.button(QDialogButtonBox::No)->text().contains(QStringLiteral("No")));
}

TEST_F(ChineseLocaleTest, DatesDayAndMonthNamesAreChineseWhateverTheMachinesLocale) {
  ASSERT_TRUE(platform::UseChineseLocale());
  const QDate friday(2026, 12, 18);
  // Without an argument QLocale takes the default of this moment, so it has to be made after
  // UseChineseLocale().
  const QLocale locale;
  EXPECT_EQ(locale.toString(friday, QLocale::ShortFormat), QStringLiteral("2026/12/18"));
  EXPECT_EQ(locale.dayName(friday.dayOfWeek()), QStringLiteral("星期五"));
  EXPECT_EQ(locale.monthName(12), QStringLiteral("十二月"));
  EXPECT_FALSE(locale.toString(friday, QLocale::LongFormat).contains(QStringLiteral("Dec")));
}

TEST_F(ChineseLocaleTest, ClearingBringsTheUntranslatedTextsBack) {
  ASSERT_TRUE(platform::UseChineseLocale());
  platform::ClearChineseLocale();
  QDialogButtonBox buttons(QDialogButtonBox::Ok);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
  EXPECT_EQ(QLocale(), QLocale::c());
}

}  // namespace
