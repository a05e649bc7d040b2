#include <gtest/gtest.h>

#include <QRegularExpression>
#include <string>

#include "main/workstation/PhraseCipher.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/text/Cp936.h"

namespace velmora {
namespace {

using namespace std::string_literals;

struct CipherCase {
  const char* name;
  std::string plain;
  std::string key;
  std::uint8_t leading;
  std::string hex;
};

// Worked by hand from the cipher's steps: c = ((prev + b) mod 255) XOR key[k], k = 1, 2, ..., n, 1, ...
const CipherCase kCases[] = {
    // The empty text is the lead byte alone.
    {"Empty", "", "ab", 0xAB, "AB"},
    // 'A' 0x41: (0x10 + 0x41) = 0x51, XOR 'a' 0x61 = 0x30.
    {"OneByte", "A", "ab", 0x10, "1030"},
    // then 'B' 0x42: (0x30 + 0x42) = 0x72, XOR 'b' 0x62 = 0x10.
    {"TwoBytes", "AB", "ab", 0x10, "103010"},
    // then 'C' 0x43 with the key position back at 1: (0x10 + 0x43) = 0x53, XOR 'a' = 0x32.
    {"KeyWrapsAround", "ABC", "ab", 0x10, "10301032"},
    // The modulus is 255: 0xF0 + 0x20 = 272 → 17 = 0x11, XOR 'a' = 0x70.
    {"SumAboveModulus", " ", "a", 0xF0, "F070"},
    // A sum of exactly 255 becomes 0: 0xFE + 0x01 → 0x00, XOR 'a' = 0x61.
    {"SumEqualToModulus", "\x01", "a", 0xFE, "FE61"},
    // "中" is D6 D0: (0 + 0xD6) XOR 0x61 = 0xB7; (0xB7 + 0xD0) = 391 → 136 = 0x88, XOR 0x61 = 0xE9.
    {"DoubleByteCharacter", "\xD6\xD0", "a", 0x00, "00B7E9"},
};

class CipherVectorTest : public ::testing::TestWithParam<CipherCase> {};

TEST_P(CipherVectorTest, EnciphersToTheWorkedHexAndBack) {
  const CipherCase& c = GetParam();
  EXPECT_EQ(EncryptPhraseText(c.plain, c.key, c.leading), c.hex);
  EXPECT_EQ(DecryptPhraseText(c.hex, c.key), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Vectors, CipherVectorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhraseCipherTest, DecipheringReadsLowerCaseDigitsAndIgnoresATrailingCharacter) {
  EXPECT_EQ(DecryptPhraseText("10301032"s, "ab"s), "ABC");
  EXPECT_EQ(DecryptPhraseText("10301032F"s, "ab"s), "ABC");
  EXPECT_EQ(DecryptPhraseText("00b7e9"s, "a"s), "\xD6\xD0");
  EXPECT_EQ(DecryptPhraseText("ABC"s, "ab"s), "");
}

TEST(PhraseCipherTest, TextsThatAreNoCipherTextAreReportedAsConversionErrors) {
  for (const char* bad : {"", "1", "G030", "10G0", "10 30", "无内容"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(DecryptPhraseText(QString::fromUtf8(bad), QString("ab")), PhraseCipherError);
  }
  try {
    DecryptPhraseText(std::string("10G0"), "ab");
    FAIL() << "no error";
  } catch (const PhraseCipherError& error) {
    EXPECT_TRUE(error.Message().contains("G0"));
  }
}

TEST(PhraseCipherTest, EveryByteFromOneTo254SurvivesUnderEveryLeadByte) {
  std::string all;
  for (int byte = 1; byte <= 254; ++byte) all += static_cast<char>(byte);
  for (const std::string& key : {std::string("k"), std::string(WorkstationSettings::kDefaultPhraseKey),
                                std::string(WorkstationSettings::kDefaultPlanKey)}) {
    for (int leading = 0; leading <= 255; ++leading) {
      const std::string hex = EncryptPhraseText(all, key, static_cast<std::uint8_t>(leading));
      ASSERT_EQ(hex.size(), 2 + 2 * all.size());
      ASSERT_EQ(DecryptPhraseText(hex, key), all) << "lead " << leading << " key " << key;
    }
  }
}

TEST(PhraseCipherTest, TheSameTextTwiceGivesDifferentHexTextsOfUpperCaseDigits) {
  const QString plain = "主诉：反复咳嗽3天。\r\n查体：T 37.5℃";
  const QString key = WorkstationSettings::kDefaultPhraseKey;
  QStringList seen;
  for (int i = 0; i < 16; ++i) {
    const QString hex = EncryptPhraseText(plain, key);
    EXPECT_EQ(hex.size(), 2 + 2 * qsizetype(platform::QStringToCp936(plain).size()));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch()) << hex.toStdString();
    EXPECT_EQ(DecryptPhraseText(hex, key), plain);
    if (!seen.contains(hex)) seen << hex;
  }
  EXPECT_GT(seen.size(), 1);
}

TEST(PhraseCipherTest, TheKeysAreSettingsWithTheirDefaults) {
  EXPECT_EQ(QString(WorkstationSettings::kDefaultPhraseKey).size(), 43);
  EXPECT_EQ(QString(WorkstationSettings::kDefaultPlanKey).size(), 22);
  EXPECT_EQ(WorkstationSettings::Load().phraseKey, WorkstationSettings::kDefaultPhraseKey);
  EXPECT_EQ(WorkstationSettings::Load().planKey, WorkstationSettings::kDefaultPlanKey);
}

TEST(PhraseCipherTest, StoredLineBreaksAreCarriageReturnAndLineFeed) {
  EXPECT_EQ(ToStoredLineBreaks("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(FromStoredLineBreaks("a\r\nb\rc\nd"), "a\nb\nc\nd");
}

}  // namespace
}  // namespace velmora
