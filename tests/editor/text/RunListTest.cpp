#include "editor/text/RunList.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/text/Sentence.h"

namespace pellon {
namespace {

// The list beside a vector of the same runs, through inserts and erases across the single run kept in place.
TEST(RunList, KeepsTheOrderOfAVectorThroughInsertsAndErases) {
  std::vector<CSentence> runs(12);
  RunList list;
  std::vector<CSentence*> expected;
  auto same = [&] {
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list[i], expected[i]) << i;
    ASSERT_EQ(std::vector<CSentence*>(list.begin(), list.end()), expected);
  };
  list.push_back(&runs[0]);
  expected.push_back(&runs[0]);
  same();
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const std::size_t at = i % 3 == 0 ? 0 : expected.size() / 2;
    list.insert(at, &runs[i]);
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), &runs[i]);
    same();
  }
  EXPECT_EQ(list.front(), expected.front());
  EXPECT_EQ(list.back(), expected.back());
  while (!expected.empty()) {
    const std::size_t at = expected.size() / 3;
    list.erase(at);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    same();
  }
  EXPECT_TRUE(list.empty());
}

TEST(RunList, AReservedListTakesItsCountWithoutGrowing) {
  std::vector<CSentence> runs(9);
  RunList list;
  list.reserve(runs.size());
  const CSentence* const* first = nullptr;
  for (CSentence& run : runs) {
    list.push_back(&run);
    if (first == nullptr) first = list.begin();
  }
  EXPECT_EQ(list.begin(), first);  // the block made by reserve holds them all
  EXPECT_EQ(list.Span().size(), runs.size());
  EXPECT_EQ(list.Span()[8], &runs[8]);
}

}  // namespace
}  // namespace pellon
