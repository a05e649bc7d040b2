/*
 * Compares RunText, which keeps short texts in place, with std::string or with literal results.
 * The edits cross the in-place limit in both directions, because that is where the bytes have to
 * change their home. Copies, moves, arguments that point into the text itself and the owner's byte
 * each have a test.
 */
#include "editor/text/RunText.h"

#include <gtest/gtest.h>

#include <string>

namespace pellon {
namespace {

// Builds the same text with a std::string beside it, step by step across the in-place limit and back.
TEST(RunText, EditsMatchAStringAcrossTheInPlaceLimit) {
  RunText text;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    // Each cell is a letter and a zero byte, so a length taken from a terminator would fail at
    // once.
    const std::string cell = {static_cast<char>('a' + i % 26), '\0'};
    if (i % 3 == 0) {
      text.insert(0, cell);
      expected.insert(0, cell);
    } else {
      text.append(cell);
      expected.append(cell);
    }
    ASSERT_EQ(text.view(), expected) << i;
  }
  while (!expected.empty()) {
    // Rounded down to an even offset so that whole cells go: 76 / 3 = 25 becomes 24.
    const std::size_t at = expected.size() / 3 & ~std::size_t{1};
    text.erase(at, 2);
    expected.erase(at, 2);
    ASSERT_EQ(text.view(), expected);
  }
  EXPECT_TRUE(text.empty());
}

TEST(RunText, AssignsAndCopiesShortAndLongTexts) {
  const std::string shortText = "abcdefghijklmn";  // 14 bytes: in place
  const std::string longText = "abcdefghijklmnopqrstuvwxyz0123456789";
  RunText a(shortText);
  RunText b(longText);
  EXPECT_EQ(a.view(), shortText);
  EXPECT_EQ(b.view(), longText);
  RunText c = b;
  // A write to the copy must not reach the text it was copied from.
  c[0] = 'Z';
  EXPECT_EQ(b.view(), longText);
  EXPECT_EQ(c.view(), "Z" + longText.substr(1));
  c = a;
  EXPECT_EQ(c.view(), shortText);
  RunText moved = std::move(b);
  EXPECT_EQ(moved.view(), longText);
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
  moved = std::string_view("xy");
  EXPECT_EQ(moved.view(), "xy");
}

TEST(RunText, TakesPartsOfItself) {
  RunText text(std::string("0123456789ABCDEFGHIJ"));
  // The argument views the text's own bytes, which growing or shifting can move before they are
  // read. In the insert, "ABC" from offset 10 has to arrive unchanged at offset 2.
  text.append(text.view().substr(0, 4));
  EXPECT_EQ(text.view(), "0123456789ABCDEFGHIJ0123");
  text.insert(2, text.view().substr(10, 3));
  EXPECT_EQ(text.view(), "01ABC23456789ABCDEFGHIJ0123");
  text.assign(text.view().substr(21));
  EXPECT_EQ(text.view(), "IJ0123");
}

TEST(RunText, FillsAGivenLengthInPlace) {
  RunText text;
  for (std::size_t length : {3u, 15u, 16u, 40u, 2u}) {
    // The pointer is fetched anew for each length, since a resize may move the bytes.
    char* bytes = text.ResizeForOverwrite(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    ASSERT_EQ(text.size(), length);
    EXPECT_EQ(text.view(), std::string(text.view()));
    EXPECT_EQ(text[length - 1], static_cast<char>('A' + (length - 1) % 26));
  }
}

TEST(RunText, KeepsTheOwnersByteThroughEveryChange) {
  RunText text;
  text.SetOwnerByte(1);
  text.assign("short");
  text.append(std::string(30, 'x'));
  text.erase(0, 20);
  text.assign("ab");
  text.insert(1, std::string(40, 'y'));
  text.clear();
  EXPECT_EQ(text.OwnerByte(), 1);
  RunText other(std::string(20, 'z'));
  // Move assignment brings the other's text, while the target's own byte stays.
  text = std::move(other);
  EXPECT_EQ(text.OwnerByte(), 1);
  EXPECT_EQ(text.view(), std::string(20, 'z'));
}

}  // namespace
}  // namespace pellon
