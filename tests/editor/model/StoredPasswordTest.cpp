/*
 * Checks two small value conversions: the stored form of passwords, which is changed in place and
 * must decode back to the original, and the translation of font size codes and colour names to
 * numbers.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/FontColor.h"
#include "editor/model/StoredPassword.h"

namespace pellon {
namespace {

TEST(StoredPassword, RoundTripsEveryPrintablePassword) {
  // Chinese bytes are accepted after a leading "x", though the next test shows them refused at the
  // start.
  const std::string passwords[] = {"a", "secret", "Pass word 123!", "~~~~~~~~~~~~~~~~~~~~", "x" + Ansi("中文")};
  for (const std::string& password : passwords) {
    std::string stored = password;
    ASSERT_TRUE(EncodeStoredPassword(stored)) << password;
    EXPECT_NE(stored, password);
    ASSERT_TRUE(DecodeStoredPassword(stored));
    EXPECT_EQ(stored, password);
  }
}

TEST(StoredPassword, EmptyAndUnstorablePasswords) {
  std::string empty;
  EXPECT_TRUE(EncodeStoredPassword(empty));
  EXPECT_EQ(empty, "");
  std::string chinese = Ansi("密码");
  EXPECT_FALSE(EncodeStoredPassword(chinese));
  // A refused password is left unchanged.
  EXPECT_EQ(chinese, Ansi("密码"));
  std::string control = "\x01x";
  EXPECT_FALSE(EncodeStoredPassword(control));
}

TEST(FontColor, FontSizeHeights) {
  const struct {
    int code, height;
  } cases[] = {{0, 1267}, {-9, 370}, {-14, 185}, {-20, 370}, {12, 423}, {72, 2540}};
  // Positive codes are points, heights hundredths of a millimetre: 12 * 2540 / 72 gives 423.
  for (const auto& c : cases) EXPECT_EQ(FontSizeToHeight(c.code), c.height) << c.code;
}

TEST(FontColor, ColorNames) {
  EXPECT_EQ(ColorFromName("red"), 0x0000FFu);
  // Names are case-sensitive; an unknown one gives 0.
  EXPECT_EQ(ColorFromName("Red"), 0u);
  EXPECT_EQ(ColorFromName("255"), 255u);
  EXPECT_EQ(ColorFromName("yellow"), 0x80FFFFu);
}

}  // namespace
}  // namespace pellon
