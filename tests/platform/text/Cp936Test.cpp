#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/text/Cp936.h"

#include <vector>

using namespace platform;

namespace {
const std::string kRecordCp936 = "\xD6\xD0\xCE\xC4\xB2\xA1\xC0\xFA\x20\x41\x42\x43";  // 中文病历 ABC
}

TEST(Cp936, ConvertsBothWays) {
  EXPECT_EQ(Cp936ToUtf8(kRecordCp936), "中文病历 ABC");
  EXPECT_EQ(Utf8ToCp936("中文病历 ABC"), kRecordCp936);
  EXPECT_EQ(Utf8ToCp936("€"), "\x80");  // code page 936 keeps the euro sign at 0x80
  EXPECT_EQ(Cp936ToUtf8(""), "");
  EXPECT_EQ(Cp936ToQString(kRecordCp936), QString::fromUtf8("中文病历 ABC"));
  EXPECT_EQ(QStringToCp936(QString::fromUtf8("中文病历 ABC")), kRecordCp936);
}

TEST(Cp936, ReplacesWhatCannotBeConverted) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case to_utf8[] = {
      {"\xD6", "\xEF\xBF\xBD"},                        // lead byte cut off at the end
      {"A\xD6" "0B", "A\xEF\xBF\xBD" "0B"},            // lead byte followed by a byte that is no trail byte
      {"\xFF\xD6\xD0", "\xEF\xBF\xBD中"},              // a byte that starts nothing
  };
  for (const Case& c : to_utf8) EXPECT_EQ(Cp936ToUtf8(c.input), c.expected) << c.input;

  const Case to_cp936[] = {
      {"\xF0\xA0\x80\x80", "?"},                           // U+20000: one character, one '?'
      {"中\xF0\xA0\x80\x80文", "\xD6\xD0?\xCE\xC4"},
      {"\xC3", "?"},                                       // truncated UTF-8
      {"a\x80z", "a?z"},                                   // stray continuation byte
  };
  for (const Case& c : to_cp936) EXPECT_EQ(Utf8ToCp936(c.input), c.expected) << c.input;
}

TEST(Cp936, RoundTripsEveryDoubleByteCharacterOfTheCodePage) {
  int converted = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = Cp936ToUtf8(bytes);
      if (utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;  // unassigned
      ASSERT_EQ(Utf8ToCp936(utf8), bytes) << lead << " " << trail;
      ++converted;
    }
  }
  EXPECT_GT(converted, 21000);
}

// Superscript and subscript digits and signs come apart as their plain characters with their script; what the
// code page cannot hold otherwise is named once and written as '?'.
TEST(Cp936, SplitsScriptedCharactersAndNamesWhatCannotBeHeld) {
  const struct {
    const char* text;
    std::vector<Cp936Piece> pieces;
    const char* unheld;
  } cases[] = {
      {"12.5×10⁹/L", {{Utf8ToCp936("12.5×10"), 0}, {"9", 1}, {"/L", 0}}, ""},
      {"H₂O m²", {{"H", 0}, {"2", 2}, {"O m", 0}, {"2", 1}}, ""},
      {"x⁻¹²", {{"x", 0}, {"-12", 1}}, ""},
      {"Na⁺ K₊", {{"Na", 0}, {"+", 1}, {" K", 0}, {"+", 2}}, ""},
      {"☃体温☃😀?", {{"?" + Utf8ToCp936("体温") + "???", 0}}, "☃😀"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    QString unheld;
    const std::vector<Cp936Piece> pieces = SplitForCp936(QString::fromUtf8(c.text), &unheld);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].cp936, c.pieces[i].cp936) << c.text << " piece " << i;
      EXPECT_EQ(pieces[i].script, c.pieces[i].script) << c.text << " piece " << i;
    }
    EXPECT_EQ(unheld, QString::fromUtf8(c.unheld)) << c.text;
  }
  EXPECT_EQ(JoinCp936Pieces(SplitForCp936(QString::fromUtf8("10⁹/L"), nullptr)), "109/L");
}

// A thread's converters belong to it: opened when it first converts, released when it ends.
TEST(Cp936, AThreadsConvertersAreReleasedWhenItEnds) {
  const size_t before = Cp936ConvertersOpen();
  std::mutex mutex;
  std::condition_variable changed;
  bool converted = false, done = false;
  std::string back;
  std::thread worker([&] {
    back = Utf8ToCp936(Cp936ToUtf8("\xb2\xa1\xc0\xfa"));  // 病历, both ways
    std::unique_lock<std::mutex> lock(mutex);
    converted = true;
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return converted; });
    EXPECT_EQ(Cp936ConvertersOpen(), before + 2);
    done = true;
    changed.notify_all();
  }
  worker.join();
  EXPECT_EQ(back, "\xb2\xa1\xc0\xfa");
  EXPECT_EQ(Cp936ConvertersOpen(), before);
}
