// Text files as other programs write them, from tests/fixtures/text: each encoding is told and read whole.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/text/Cp936.h"
#include "platform/text/TextFile.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// Binary mode keeps the CR LF pairs and zero bytes as they stand in the fixture. A file that
// cannot be opened is reported by name and reads as empty, so the caller goes on to its own
// checks.
std::string Fixture(const std::string& name) {
  std::ifstream file(velmora::test::SourceRoot() + "/tests/fixtures/text/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr const char* kText = "住院病历 Ward 3\r\n堃 € 䶮 𠀀\r\n";

TEST(TextFile, EveryEncodingOfTheFixturesIsToldAndRead) {
  struct Case {
    const char* file;
    TextFileEncoding encoding;
    std::string text;
  };
  // Marked and unmarked files expect the same text, so a byte order mark must not come through as
  // a character. The cp936 row has a text of its own and is told as GB 18030.
  const Case cases[] = {
      {"utf8-bom.txt", TextFileEncoding::kUtf8Marked, kText},
      {"utf8.txt", TextFileEncoding::kUtf8, kText},
      {"utf16le-bom.txt", TextFileEncoding::kUtf16LeMarked, kText},
      {"utf16le.txt", TextFileEncoding::kUtf16Le, kText},
      {"utf16be-bom.txt", TextFileEncoding::kUtf16BeMarked, kText},
      {"utf16be.txt", TextFileEncoding::kUtf16Be, kText},
      {"gb18030.txt", TextFileEncoding::kGb18030, kText},
      {"cp936.txt", TextFileEncoding::kGb18030, "住院病历 Ward 3\r\n堃 € 病历\r\n"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Fixture(c.file);
    EXPECT_EQ(DetectTextFileEncoding(bytes), c.encoding) << c.file;
    EXPECT_EQ(TextFileToUtf8(bytes), c.text) << c.file;
  }
}

TEST(TextFile, UntellableBytesReadAsGb18030AndNeverComeOutEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
    TextFileEncoding encoding;
    std::string text;
  };
  // Literals with zero bytes carry their length, or the string would end at the first zero. In the
  // "both sides alike" row each side has two zeros, so neither UTF-16 order wins; with U+4E00 it
  // is three against one for little endian. The fifth byte of the cut text is half a unit and
  // becomes U+FFFD.
  const Case cases[] = {
      {"empty", "", TextFileEncoding::kUtf8, ""},
      {"ASCII", "abc", TextFileEncoding::kUtf8, "abc"},
      {"bytes that start nothing", std::string("A\xFF\x80\xD6", 4), TextFileEncoding::kGb18030,
       "A\xEF\xBF\xBD€\xEF\xBF\xBD"},
      {"zeros on both sides alike", std::string("\x01\0\0\x02\x41\0\0\x42", 8), TextFileEncoding::kGb18030,
       "\x01\x02" "AB"},
      // U+4E00 has its zero on the other side; the line end and the letter outweigh it.
      {"UTF-16 LE with U+4E00", std::string("\0\x4E\x0D\0\x0A\0\x41\0", 8), TextFileEncoding::kUtf16Le,
       "一\r\nA"},
      {"UTF-16 BE cut in a character", std::string("\0A\0B\0", 5), TextFileEncoding::kUtf16Be, "AB\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectTextFileEncoding(c.bytes), c.encoding) << c.what;
    EXPECT_EQ(TextFileToUtf8(c.bytes), c.text) << c.what;
  }
}

TEST(TextFile, Gb18030ReadsCodePage936TextAsItStands) {
  EXPECT_EQ(Gb18030ToUtf8(Utf8ToCp936("中文病历 ABC €")), "中文病历 ABC €");
  EXPECT_EQ(Gb18030ToUtf8("\x95\x32\x82\x36"), "𠀀");  // four bytes
  // The lead byte 0x81 without a whole code becomes U+FFFD, 0x30 is then read again as the digit
  // 0, and the last 0x81 is a second U+FFFD.
  EXPECT_EQ(Gb18030ToUtf8("\x81\x30\x81"), "\xEF\xBF\xBD" "0\xEF\xBF\xBD");  // a four-byte code cut off
}

}  // namespace
