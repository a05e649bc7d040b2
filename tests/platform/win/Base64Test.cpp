#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/win/Base64.h"

namespace platform {
namespace {

TEST(Base64, EncodesInOneLineWithPadding) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
      {"ab", "YWI="},     {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  const Base64Codec codec;
  for (const auto& c : cases) {
    EXPECT_EQ(codec.Encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(Base64Codec::EncodedLength(c.bytes.size()), std::string(c.text).size());
  }
}

TEST(Base64, DecodesWholeGroupsAndSkipsWhiteSpace) {
  const struct {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"YWI=", "ab"},
      {"YWJjZA", "abc"},            // the last two characters are no whole group
      {"Zm9v\r\nYmFy", "foobar"},   // a wrapped export
      {" Zg = =\t", "f"},
      {"Zm9vYg==\r\n", "foob"},
      {"", ""},
      {"!!!!", std::string(3, '\0')},  // characters outside the alphabet count as 0
      {"====", ""},
      {"Zg", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(Base64, RoundTripsEveryLength) {
  std::mt19937 random(42);
  for (std::size_t size = 0; size < 300; ++size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    std::string wrapped;
    for (std::size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\r\n";
    ASSERT_EQ(Base64Decode(text), bytes) << size;
    ASSERT_EQ(Base64Decode(wrapped), bytes) << size;
  }
}

// The encoding rule one character at a time: each 6 bits from the first byte's top bit on, then '=' up to a
// whole group of four.
std::string EncodeOneByOne(std::string_view bytes) {
  const std::string alphabet = Base64Codec::kAlphabet;
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (char b : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(b);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += alphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) out += alphabet[(bits << (6 - held)) & 0x3F];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

TEST(Base64, EncodesEveryLengthAndEveryByteAsOneCharacterAtATime) {
  std::mt19937 random(11);
  for (std::size_t size = 0; size < 200; ++size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    ASSERT_EQ(Base64Encode(bytes), EncodeOneByOne(bytes)) << size;
  }
  // Every 12-bit value in every place of a group of four characters, and a long buffer whose end is not aligned.
  std::string counting;
  for (int value = 0; value < 4096; ++value) {
    counting += static_cast<char>(value >> 4);
    counting += static_cast<char>(((value & 0xF) << 4) | (value >> 8));
    counting += static_cast<char>(value);
  }
  for (std::size_t skip = 0; skip < 7; ++skip) {
    const std::string_view bytes = std::string_view(counting).substr(skip);
    ASSERT_EQ(Base64Encode(bytes), EncodeOneByOne(bytes)) << skip;
  }
}

// The decoding rules one character at a time: white space skipped, whole groups of four, any other character
// outside the alphabet worth 0, one byte dropped for each '=' at the end.
std::string DecodeOneByOne(std::string_view text) {
  const std::string alphabet = Base64Codec::kAlphabet;
  std::string out;
  std::uint32_t group = 0;
  int filled = 0;
  std::size_t pads = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    pads = c == '=' ? pads + 1 : 0;
    const std::size_t value = alphabet.find(c);
    group = (group << 6) | (value == std::string::npos ? 0 : static_cast<std::uint32_t>(value));
    if (++filled == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8);
      out += static_cast<char>(group);
      group = 0;
      filled = 0;
    }
  }
  out.resize(out.size() > pads ? out.size() - pads : 0);
  return out;
}

TEST(Base64, DecodesTextWithSpacesPadsAndStrayCharactersAnywhere) {
  std::mt19937 random(7);
  const std::string extras = " \t\r\n=!*-";
  for (int run = 0; run < 2000; ++run) {
    std::string bytes(random() % 200, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    std::string text = Base64Encode(bytes);
    const int insertions = static_cast<int>(random() % 12);
    for (int i = 0; i < insertions; ++i) {
      const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      text.insert(at, 1, extras[random() % extras.size()]);
    }
    ASSERT_EQ(Base64Decode(text), DecodeOneByOne(text)) << text;
  }
}

TEST(Base64, StrictDecodingRoundTripsAndRefusesStrangeCharacters) {
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                   std::string("\0\xFF\x10 z", 5)}) {
    std::string decoded = "old";
    ASSERT_TRUE(Base64DecodeStrict(Base64Encode(bytes), decoded));
    EXPECT_EQ(decoded, bytes);
  }
  const struct {
    const char* text;
    std::size_t limit;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"TWFu", std::string::npos, true, "Man"},
      {"TW\r\nFu", std::string::npos, true, "Man"},  // white space is skipped
      {"T W\tF u", std::string::npos, true, "Man"},
      {"TWE=TWFu", std::string::npos, true, "Ma"},  // the first pad ends the data
      {"TWFu", 2, true, "Ma"},                      // at most `limit` bytes
      {"TW*u", std::string::npos, false, ""},       // a character outside the alphabet fails
      {"TWFu\x80", std::string::npos, false, ""},
      {"TW-u", std::string::npos, false, ""},
  };
  for (const auto& c : cases) {
    std::string decoded = "old";
    EXPECT_EQ(Base64DecodeStrict(c.text, decoded, c.limit), c.ok) << c.text;
    EXPECT_EQ(decoded, c.bytes) << c.text;
  }
}

}  // namespace
}  // namespace platform
