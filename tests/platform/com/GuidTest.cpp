/*
 * Checks GUID parsing and printing, first with fixed texts and then with generated ones. Parsing
 * takes upper or lower case hex with or without braces, while printing gives upper case in braces.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/com/Guid.h"

namespace {

using platform::Guid;
using platform::MakeGuid;

TEST(GuidTest, ParsesBothFormsAndPrintsTheRegistryForm) {
  constexpr Guid clsid = MakeGuid("{9f96d39a-372e-46fe-aee7-2a6bfe8f6483}");
  EXPECT_EQ(clsid.ToString(), "{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483}");
  EXPECT_EQ(clsid.data1, 0x9F96D39Au);
  EXPECT_EQ(clsid.data4[7], 0x83);
  EXPECT_EQ(Guid::Parse("9F96D39A-372E-46FE-AEE7-2A6BFE8F6483"), clsid);
  EXPECT_TRUE(Guid().IsNull());
  // The near misses include one digit too few or too many, a wrong separator, a non-hex digit,
  // round brackets and a missing closing brace.
  for (const char* bad : {"", "{}", "{9F96D39A-372E-46FE-AEE7-2A6BFE8F648}", "{9F96D39A-372E-46FE-AEE7-2A6BFE8F64833}",
                          "{9F96D39A+372E-46FE-AEE7-2A6BFE8F6483}", "{9F96D39A-372E-46FE-AEE7-2A6BFE8F648G}",
                          "(9F96D39A-372E-46FE-AEE7-2A6BFE8F6483)", "{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483"})
    EXPECT_FALSE(Guid::Parse(bad)) << bad;
}

TEST(GuidTest, FuzzedTextEitherFailsOrRoundTrips) {
  std::mt19937 random(20240305);
  const std::string pool = "0123456789abcdefABCDEF-{}xZ \xff";
  for (int round = 0; round < 20000; ++round) {
    std::string text(round % 2 ? 38 : 36, ' ');
    for (char& c : text) c = pool[random() % pool.size()];
    // Purely random text hardly ever parses, so every third round starts from a printed GUID and
    // overwrites one character.
    if (round % 3 == 0) {
      text = "{" + Guid{static_cast<uint32_t>(random())}.ToString().substr(1, 36) + "}";
      text[random() % text.size()] = pool[random() % pool.size()];
    }
    const auto parsed = Guid::Parse(text);
    if (!parsed) continue;
    const auto again = Guid::Parse(parsed->ToString());
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(*again, *parsed) << text;
  }
}

}  // namespace
