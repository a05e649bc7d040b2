/*
 * Sends key presses and mouse clicks to the number edit and its spin button, then compares the
 * text, value and messages that result. Values set by code, typed by keys and exchanged with
 * variables go through the same edit, whose range decides what is accepted. Messages are caught by
 * a ScriptedMessageResponder created before the edit.
 */
#include <QTest>
#include <gtest/gtest.h>

#include <QToolButton>

#include "editor/ui/FloatEdit.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

TEST(FloatEdit, LoneMinusIsKeptWhileANumberFollowedByALetterIsRefused) {
  platform::ScriptedMessageResponder messages;
  CFloatEdit edit;
  edit.show();
  QTest::keyClicks(&edit, "-");
  EXPECT_EQ(edit.text(), QStringLiteral("-"));
  edit.clear();
  edit.SetValue(2.5f);
  // Puts the caret behind the text with nothing selected, so the next key is appended instead of
  // replacing the number.
  edit.end(false);
  QTest::keyClicks(&edit, "x");
  EXPECT_EQ(edit.text(), QStringLiteral("2.5"));
  // A refused letter leaves the old number in place and selects all of it.
  EXPECT_EQ(edit.selectedText(), QStringLiteral("2.5"));
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(FloatEdit, RefusalsShowTheirMessageOnlyWithTheMessageFlag) {
  platform::ScriptedMessageResponder messages;
  CFloatEdit edit;
  edit.SetRange(0, 10);
  edit.SetMessageFlag(1);
  edit.show();
  edit.SetValue(5);
  edit.end(false);
  QTest::keyClicks(&edit, "0");  // "50" is out of range
  EXPECT_EQ(edit.text(), QStringLiteral("5"));
  QTest::keyClicks(&edit, "a");
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Given value is out of range.\n"));
  EXPECT_EQ(messages.Messages()[1].text, QStringLiteral("Characters must be a number.\n"));
  EXPECT_EQ(messages.Messages()[1].Icon(), platform::MB_ICONERROR);
}

TEST(FloatEdit, SpaceIsSwallowed) {
  CFloatEdit edit;
  edit.show();
  edit.SetValue(3);
  edit.end(false);
  QTest::keyClick(&edit, Qt::Key_Space);
  EXPECT_EQ(edit.text(), QStringLiteral("3"));
}

struct ValidateCase {
  const char* text;
  std::uint8_t code;
};

TEST(FloatEdit, ValidateCodes) {
  CFloatEdit edit;
  edit.SetRange(0, 100);
  // Code 0 is accepted, 1 out of range, 2 not a number (the empty text too) and 3 a sign alone.
  // The upper limit itself passes: "100" gives 0, "100.5" gives 1.
  const ValidateCase cases[] = {{"12.5", 0}, {" 12", 0}, {"12a", 2}, {"abc", 2}, {"", 2},
                                {"+", 3},    {"-", 3},   {"100", 0}, {"100.5", 1}, {"-0.1", 1}};
  for (const auto& c : cases) EXPECT_EQ(edit.Validate(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(FloatEdit, ShowsAsManyDecimalsAsTheMostPreciseValueShown) {
  CFloatEdit edit;
  EXPECT_TRUE(edit.SetValue(1.25f));
  EXPECT_EQ(edit.text(), QStringLiteral("1.25"));
  // The two decimals that 1.25 needed are kept for later values, so 2 appears as "2.00".
  EXPECT_TRUE(edit.SetValue(2));
  EXPECT_EQ(edit.text(), QStringLiteral("2.00"));
  edit.SetRange(0, 5);
  EXPECT_FALSE(edit.SetValue(6));
  EXPECT_EQ(edit.text(), QStringLiteral("2.00"));
  edit.setText(QStringLiteral("oops"));
  EXPECT_EQ(edit.GetValue(), 0.0f);  // the minimum
}

TEST(FloatSpinButton, StepsTheBuddyAndStopsAtTheRange) {
  CFloatEdit edit;
  CFloatSpinButtonCtrl spin;
  EXPECT_TRUE(spin.SetBuddy(&edit));
  spin.SetRange(0, 10);
  spin.SetDelta(0.5f);
  // A step that would overshoot lands on the limit: 9.8 + 0.5 gives 10, and below 0.2 - 0.5 gives
  // 0.
  spin.SetPos(9.8f);
  QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(spin.GetPos(), 10.0f);
  spin.SetPos(0.2f);
  QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(spin.GetPos(), 0.0f);

  QLineEdit plain;
  CFloatSpinButtonCtrl other;
  EXPECT_FALSE(other.SetBuddy(&plain));
  // With no buddy accepted, a step leaves the position at 0.
  other.OnDeltaPos(1);
  EXPECT_EQ(other.GetPos(), 0.0f);
  EXPECT_EQ(other.GetDelta(), 0.0f);
}

TEST(FloatEditExchange, TenthsLoadAsMillimetresAndSaveTruncated) {
  CFloatEdit edit;
  int tenths = 125;
  // The first argument is the direction: false loads the variable into the edit, true saves the
  // edit into the variable.
  DDX_FloatEditTenths(false, edit, tenths);
  EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
  edit.setText(QStringLiteral("0.7"));
  // A float holds 0.7 as slightly less than 0.7, so the tenths come to just under 7 and truncation
  // gives 6 where rounding would give 7.
  DDX_FloatEditTenths(true, edit, tenths);
  EXPECT_EQ(tenths, 6);
  float value = 3.25f;
  DDX_FloatEdit(false, edit, value);
  edit.setText(QStringLiteral("4.5"));
  DDX_FloatEdit(true, edit, value);
  EXPECT_FLOAT_EQ(value, 4.5f);
}

}  // namespace
}  // namespace pellon
