/*
 * Fixes the rules of lists separated by bars, of searching from an offset and of XML escaping. The
 * random test uses the function that reads one item as the measure for the one that reads several
 * at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editor/model/ListText.h"

namespace pellon {
namespace {

TEST(ListText, PipeItems) {
  const struct {
    const char* list;
    int n;
    const char* expected;
  } cases[] = {
      {"a|b", 1, "a"}, {"a|b", 2, "b"}, {"|a|b|", 3, ""}, {"|a|b|", 0, ""}, {"|a|b|", -1, ""},
      {"plain", 7, "plain"}, {"|a||c|", 2, ""}, {"|a||c|", 3, "c"},
  };
  // A leading bar opens the first item rather than ending an empty one, but a closing bar does
  // leave an empty item after it, so "|a|b|" has three. A text without bars is returned whole for
  // the number asked here, 7.
  for (const auto& c : cases) EXPECT_EQ(GetPipeItem(c.list, c.n), c.expected) << c.list << " " << c.n;
  EXPECT_EQ(CountPipeItems("|a|b|"), 3);
  EXPECT_EQ(JoinPipeItems({"a", "b"}), "|a|b|");
  EXPECT_EQ(JoinPipeItems({}), "");
}

// The one-walk reading of a list's first items gives what reading them one by one gives, for random lists.
TEST(ListText, FirstPipeItemsAreTheItemsOneByOne) {
  // The seed is fixed, so a failing list comes up again on the next run.
  std::mt19937 random(20261228);
  // Three of the eight characters are bars, which makes empty items and runs of bars frequent.
  const std::string alphabet = "|||ab\xB2\xA1 ";
  for (int run = 0; run < 3000; ++run) {
    std::string list;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) list += alphabet[random() % alphabet.size()];
    // Counts run from -1 to 6, so lists are also asked for no items and for more than they hold.
    const int count = static_cast<int>(random() % 8) - 1;
    const std::vector<std::string> items = FirstPipeItems(list, count);
    ASSERT_EQ(static_cast<int>(items.size()), std::max(count, 0)) << list;
    for (int n = 1; n <= count; ++n) ASSERT_EQ(items[static_cast<size_t>(n - 1)], GetPipeItem(list, n)) << list << " " << n;
  }
}

TEST(ListText, FindTextFrom) {
  EXPECT_EQ(FindTextFrom(0, "abcabc", "bc"), 1);
  // The result counts from the start of the text, not from the offset.
  EXPECT_EQ(FindTextFrom(2, "abcabc", "bc"), 4);
  EXPECT_EQ(FindTextFrom(7, "abcabc", "bc"), -1);
  EXPECT_EQ(FindTextFrom(0, "abc", "x"), -1);
}

TEST(ListText, XmlEscaping) {
  std::string text = "a<b & \"c\">";
  EscapeXml(text);
  // The ampersand has to be escaped before the brackets, or the "&lt;" just written would turn
  // into "&amp;lt;".
  EXPECT_EQ(text, "a&lt;b &amp; \"c\"&gt;");
  UnescapeXml(text);
  EXPECT_EQ(text, "a<b & \"c\">");
  std::string entity = "&amp;lt;";
  UnescapeXml(entity);
  EXPECT_EQ(entity, "&lt;");  // "&lt;" first, then "&amp;": no double decoding
  EXPECT_EQ(MakeTabs(3), "\t\t\t");
  EXPECT_EQ(MakeTabs(-1), "");
}

}  // namespace
}  // namespace pellon
