#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"

namespace pellon {
namespace {

TEST(CellText, SingleAndDoubleByteCharactersBecomeTwoByteCells) {
  std::string text = "A" + Ansi("中");
  EXPECT_EQ(ToCharCellText(text, false), 4);
  EXPECT_EQ(text, std::string("A\0", 2) + Ansi("中"));
  EXPECT_EQ(FromCharCellText(text, false), 3);
  EXPECT_EQ(text, "A" + Ansi("中"));
}

TEST(CellText, EveryByteAndEveryOtherByte) {
  std::string text = "ab";
  ToCharCellText(text, true);
  EXPECT_EQ(text, std::string("a\0b\0", 4));
  FromCharCellText(text, true);
  EXPECT_EQ(text, "ab");
}

TEST(CellText, LeadByteAtTheEndBecomesItsOwnCell) {
  std::string text = "x\xD6";
  ToCharCellText(text, false);
  EXPECT_EQ(text, std::string("x\0\xD6\0", 4));
}

// Comparing a cell text with a plain text agrees with converting it first, for every pair of a set of texts:
// single- and double-byte characters, a lone lead byte, odd lengths and the empty text.
TEST(CellText, CellTextEqualsAgreesWithTheConversion) {
  std::vector<std::string> cellTexts;
  for (const std::string& plain : {std::string(), std::string("7"), std::string("42"), std::string("-2.5"),
                                   Ansi("中"), "A" + Ansi("中文") + "1", Ansi("表") + "\x81"}) {
    std::string cells = plain;
    ToCharCellText(cells, false);
    cellTexts.push_back(cells);
    cellTexts.push_back(cells.substr(0, cells.size() > 0 ? cells.size() - 1 : 0));  // an odd length
  }
  cellTexts.push_back(std::string("A\0B", 3));
  for (const std::string& cells : cellTexts) {
    std::string converted = cells;
    FromCharCellText(converted, false);
    for (const std::string& other : cellTexts) {
      std::string plain = other;
      FromCharCellText(plain, false);
      EXPECT_EQ(CellTextEquals(cells, plain), converted == plain);
    }
    EXPECT_TRUE(CellTextEquals(cells, converted));
    EXPECT_FALSE(CellTextEquals(cells, converted + "x"));
  }
}

TEST(CellText, CleanTextKeepsTabCrAndDoubleByteCharacters) {
  const std::string text = std::string("a\tb\r\nc\x01", 8) + Ansi("病");
  EXPECT_EQ(CleanText(text), "a\tb\rc" + Ansi("病"));
}

TEST(CellText, JoinCharBytesPairsLeadAndTrail) {
  ResetJoinCharBytes();
  short out = 0;
  EXPECT_FALSE(JoinCharBytes(0x0A, out));
  EXPECT_TRUE(JoinCharBytes('a', out));
  EXPECT_EQ(out, 'a');
  EXPECT_FALSE(JoinCharBytes(0xD6, out));
  EXPECT_TRUE(JoinCharBytes(0xD0, out));
  EXPECT_EQ(static_cast<unsigned short>(out), 0xD0D6);
  // A lead byte followed by a trail byte in the single-byte range.
  EXPECT_FALSE(JoinCharBytes(0x81, out));
  EXPECT_TRUE(JoinCharBytes(0x40, out));
  EXPECT_EQ(static_cast<unsigned short>(out), 0x4081);
}

struct TextCase {
  std::string text;
  bool expected;
};

TEST(CellText, IsPrintableText) {
  const TextCase cases[] = {
      {"", true},
      {std::string("\r\0", 2), false},
      {Ansi("中文"), false},
      {"abc", true},
      {std::string("\r\0a\0", 4), true},
      {"\x1F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPrintableText(c.text), c.expected) << c.text;
}

TEST(CellText, IsTextVisibleChar) {
  const TextCase cases[] = {
      {"", true}, {"@", false}, {"@Arial", true}, {" x", false}, {"\x7F", false}, {Ansi("宋体"), false}, {"A", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTextVisibleChar(c.text), c.expected) << c.text;
}

TEST(CellText, CharClassesAndBreaks) {
  EXPECT_EQ(CharClass('q'), 0);
  EXPECT_EQ(CharClass('7'), 1);
  EXPECT_EQ(CharClass(' '), 2);
  EXPECT_EQ(CharClass(','), 3);
  EXPECT_EQ(CharClass(0xD0D6), 3);
  EXPECT_FALSE(CanBreakBetween('a', '1'));
  EXPECT_TRUE(CanBreakBetween('a', ' '));
  EXPECT_TRUE(CanBreakBetween(0xD0D6, 'a'));
  EXPECT_TRUE(IsControlOrHighByte(0x1F));
  EXPECT_TRUE(IsControlOrHighByte(0x80));
  EXPECT_FALSE(IsControlOrHighByte('a'));
  EXPECT_EQ(MakeWord(0x34, 0x12), 0x1234);
}

}  // namespace
}  // namespace pellon
