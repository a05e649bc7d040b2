#include <gtest/gtest.h>

#include "platform/text/ByteString.h"

using namespace platform;

TEST(ByteString, LeadByteRange) {
  EXPECT_FALSE(IsDBCSLeadByte(static_cast<unsigned char>(0x80)));
  EXPECT_TRUE(IsDBCSLeadByte(static_cast<unsigned char>(0x81)));
  EXPECT_TRUE(IsDBCSLeadByte(static_cast<unsigned char>(0xFE)));
  EXPECT_FALSE(IsDBCSLeadByte(static_cast<unsigned char>(0xFF)));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(ByteString, WalksCharactersWithoutSplittingDoubleBytes) {
  const std::string text = "a\xD6\xD0" "b\xD6";  // a 中 b and a lead byte cut off at the end
  EXPECT_EQ(CharLengthAt(text, 0), 1u);
  EXPECT_EQ(CharLengthAt(text, 1), 2u);
  EXPECT_EQ(CharLengthAt(text, 4), 1u);
  EXPECT_EQ(CharStartAt(text, 2), 1u);
  EXPECT_EQ(CharStartAt(text, 3), 3u);
  // 0xD6 0x41: the trail byte 'A' belongs to the double-byte character, not to a new one.
  EXPECT_EQ(CharStartAt("\xD6" "A", 1), 0u);
}

TEST(ByteString, ComparesCaseInsensitivelyOnlyOutsideDoubleBytes) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"Settings", "SETTINGS", 0},
      {"MaxUndoTimes", "maxundotimes", 0},
      {"\xB2\xA1" "Abc", "\xB2\xA1" "aBC", 0},
      {"\xD6" "A", "\xD6" "a", -1},  // 'A' and 'a' are trail bytes here: different characters
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"b", "A", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    int result = CompareNoCase(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
  }
}

TEST(ByteString, ChangesCaseOfAsciiLettersOnly) {
  EXPECT_EQ(MakeUpper("ab\xD6" "a" "c"), "AB\xD6" "a" "C");
  EXPECT_EQ(MakeLower("AB\xD6" "A" "C"), "ab\xD6" "A" "c");
  EXPECT_EQ(MakeUpper(""), "");
}
