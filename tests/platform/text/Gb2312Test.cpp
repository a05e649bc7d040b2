#include <gtest/gtest.h>

#include "platform/text/Cp936.h"
#include "platform/text/Gb2312.h"

using namespace platform;

TEST(Gb2312, TellsTheCharactersOfItsSet) {
  struct Case {
    const char* what;
    std::string bytes;
    bool inSet;
  };
  const Case cases[] = {
      {"ASCII", "A", true},
      {"中", "\xD6\xD0", true},
      {"the last of row D7 (座)", "\xD7\xF9", true},
      {"unassigned after it", "\xD7\xFA", false},
      {"堃, GBK only", "\x88\xD2", false},
      {"丂, trail byte below 0xA1", "\x81\x40", false},
      {"a user-defined row", "\xAA\xA1", false},
      {"the euro sign", "\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGb2312Character(c.bytes, 0, c.bytes.size()), c.inSet) << c.what;
  EXPECT_TRUE(IsGb2312Text(Utf8ToCp936("病历 Ward")));
  EXPECT_FALSE(IsGb2312Text(Utf8ToCp936("病历堃")));
}

TEST(Gb2312, ReferencesWhatItLacksAndReadsReferencesBack) {
  EXPECT_EQ(ReferenceCharactersOutsideGb2312(Utf8ToCp936("价€堃丂 <b>")),
            Utf8ToCp936("价") + "&#x20AC;&#x5803;&#x4E02; <b>");
  EXPECT_EQ(ResolveNonAsciiCharacterReferences("&#x20AC;&#22531;&#x41; &amp;#x5803; &#x5803"),
            "\x80\x88\xD2&#x41; &amp;#x5803; &#x5803");
  const std::string plain = Utf8ToCp936("病历");
  EXPECT_EQ(ReferenceCharactersOutsideGb2312(plain), plain);
  // A lead byte whose next byte makes no character: a question mark for it, the next byte stays a character of
  // its own.
  EXPECT_EQ(ReferenceCharactersOutsideGb2312("\x81<\xFF"), "?<?");
  EXPECT_EQ(Cp936OfCodePoint(0x20AC), "\x80");
  EXPECT_EQ(Cp936OfCodePoint(0x5803), "\x88\xD2");
  EXPECT_EQ(Cp936OfCodePoint(0x41), "A");
  for (std::uint32_t none : {0u, 0xD800u, 0x110000u}) EXPECT_EQ(Cp936OfCodePoint(none), "") << none;
  // Not in the code page: no form (never the conversion's "?"); "?" itself is its byte.
  for (std::uint32_t none : {0x12Cu, 0x1F600u}) EXPECT_EQ(Cp936OfCodePoint(none), "") << none;
  EXPECT_EQ(Cp936OfCodePoint('?'), "?");
}
