#include <QString>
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

// The cells as builds before the Euro sign stood alone made them: every byte from 0x80 up took the next byte
// that was not zero into its cell.
std::string OldCells(const std::string& plain) {
  std::string cells;
  for (size_t i = 0; i < plain.size(); ++i) {
    cells.push_back(plain[i]);
    if (static_cast<unsigned char>(plain[i]) < 0x80) {
      cells.push_back('\0');
    } else if (i + 1 < plain.size() && plain[i + 1] != '\0') {
      cells.push_back(plain[++i]);
    } else {
      cells.push_back('\0');
      break;
    }
  }
  return cells;
}

const std::vector<std::string>& EuroTexts() {
  static const std::vector<std::string> texts = {
      "€", "€5 mg", "a€", "€中文", "价格€中文字", "€€", "中€", "€中a文€", "体温38.5€，€x中",
      "€1\t€字\r€"};
  return texts;
}

// The Euro sign is one byte and one cell: text with it at the start, the middle and the end, before ASCII,
// another Euro sign and Chinese, has a cell for each character, and each cell reads back as its character.
TEST(CellText, TheEuroSignIsACharacterOfOneByte) {
  EXPECT_EQ(Ansi("€"), "\x80");
  for (const std::string& utf8 : EuroTexts()) {
    SCOPED_TRACE(utf8);
    const QString characters = QString::fromStdString(utf8);
    std::string cells = Ansi(utf8);
    ASSERT_EQ(ToCharCellText(cells, false), 2 * characters.size());
    for (qsizetype c = 0; c < characters.size(); ++c) {
      std::string cell = cells.substr(static_cast<size_t>(2 * c), 2);
      FromCharCellText(cell, false);
      EXPECT_EQ(Utf8(cell), QString(characters[c]).toStdString()) << "character " << c;
    }
    EXPECT_TRUE(CellTextEquals(cells, Ansi(utf8)));
    EXPECT_FALSE(CellTextEquals(cells, Ansi(utf8) + "x"));
    FromCharCellText(cells, false);
    EXPECT_EQ(Utf8(cells), utf8);
    EXPECT_EQ(CleanText(Ansi(utf8)), Ansi(utf8));
  }
}

TEST(CellText, TheEuroSignTypedByteByByteIsACharacterOfItsOwn) {
  ResetJoinCharBytes();
  short out = 0;
  EXPECT_TRUE(JoinCharBytes(0x80, out));
  EXPECT_EQ(static_cast<unsigned short>(out), 0x80);
  EXPECT_TRUE(JoinCharBytes('5', out));
  EXPECT_EQ(out, '5');
  EXPECT_FALSE(JoinCharBytes(0xD6, out));
  EXPECT_TRUE(JoinCharBytes(0xD0, out));
  EXPECT_EQ(static_cast<unsigned short>(out), 0xD0D6);
}

// Runs stored with the old pairing read back as their writer meant them, also when the old cells were divided
// between two runs at any cell (as rows divide a long text); runs of today's form are left as they are.
TEST(CellText, RunsOfTheOldPairingAreMendedWhenRead) {
  for (const std::string& utf8 : EuroTexts()) {
    SCOPED_TRACE(utf8);
    std::string meant = Ansi(utf8);
    ToCharCellText(meant, false);
    const std::string old = OldCells(Ansi(utf8));
    if (old != meant) {
      EXPECT_TRUE(HasSplitEuroCells(old));
    }
    std::string mended = old;
    int carry = -1;
    MendEuroCells(mended, carry);
    EXPECT_EQ(carry, -1);
    EXPECT_EQ(mended, meant);
    for (size_t split = 0; split <= old.size(); split += 2) {
      SCOPED_TRACE(split);
      std::string first = old.substr(0, split);
      std::string second = old.substr(split);
      carry = -1;
      MendEuroCells(first, carry);
      MendEuroCells(second, carry);
      if (carry >= 0) second += {static_cast<char>(carry), '\0'};
      EXPECT_EQ(first + second, meant);
      EXPECT_EQ(first.size() % 2, 0u);
    }
    std::string today = meant;
    carry = -1;
    EXPECT_FALSE(HasSplitEuroCells(today));
    EXPECT_FALSE(MendEuroCells(today, carry));
    EXPECT_EQ(today, meant);
  }
  // Text without the sign is the same in both forms.
  const std::string plain = Ansi("患者a体温38.5中") + "\xD6";
  std::string cells = plain;
  ToCharCellText(cells, false);
  EXPECT_EQ(OldCells(plain), cells);
  EXPECT_FALSE(HasSplitEuroCells(cells));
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

// The Euro sign is the single byte 0x80: a character limit counts it as one character and keeps the ASCII and
// Chinese characters after it whole.
TEST(CellText, CharacterLimitCountsTheEuroSignAsOneCharacter) {
  const std::string euro = "\x80";
  const struct {
    std::string text;
    size_t limit;
    std::string kept;
  } cases[] = {
      {euro + "5 mg", 2, euro + "5"},
      {euro + Ansi("中文"), 2, euro + Ansi("中")},
      {euro + euro + Ansi("中"), 2, euro + euro},
      {Ansi("价格") + euro + Ansi("中文字"), 4, Ansi("价格") + euro + Ansi("中")},
      {euro, 1, euro},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstCp936Characters(c.text, c.limit), c.kept) << c.text;
}

}  // namespace
}  // namespace pellon
