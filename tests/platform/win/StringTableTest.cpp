/*
 * Checks a table that maps numbers to strings, filled from lines of a number, a tab and a text,
 * and the lookups made on it. Input comes from memory through Parse or from a disk or Qt resource
 * path through LoadFile. LoadString and LoadQString read one shared module table, so the test that
 * fills it clears it before and after.
 */
#include "platform/win/StringTable.h"

#include <gtest/gtest.h>

#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace platform {
namespace {

TEST(StringTable, LoadsTheEmbeddedTableOfTheTests) {
  StringTable table;
  std::string error;
  ASSERT_TRUE(table.LoadFile(u":/platform_win_tests/test_strings.txt"_qs, &error)) << error;
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(table.Text(41654), u"低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。"_qs);
  EXPECT_EQ(table.TextCp936(41547), Utf8ToCp936("不能执行应用程序:%s!"));
  EXPECT_EQ(table.Text(100), u"back\\slash\ttab"_qs);
  // A missing number gives an empty text, as a stored empty text would; Contains tells the two
  // apart.
  EXPECT_TRUE(table.Text(1).isEmpty());
  EXPECT_FALSE(table.Contains(1));
}

TEST(StringTable, ModuleTableServesLoadString) {
  ModuleStringTable().Clear();
  ASSERT_TRUE(ModuleStringTable().LoadFile(u":/platform_win_tests/test_strings.txt"_qs));
  EXPECT_EQ(LoadString(41654), Utf8ToCp936("低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。"));
  EXPECT_EQ(LoadQString(41547), u"不能执行应用程序:%s!"_qs);
  EXPECT_TRUE(LoadString(99999).empty());
  ModuleStringTable().Clear();
}

TEST(StringTable, BadLinesAreSkippedAndReported) {
  struct Case {
    const char* text;
    size_t strings;
    bool clean;
  };
  // A bad line does not stop the parse: in the "x" case the line for 4 is still stored, though
  // Parse returns false. The literal after the byte order mark is split because "\xBF7" would read
  // the 7 as part of the hex escape.
  const Case cases[] = {
      {"1\tone\r\n2\ttwo\r\n", 2, true},
      {"\xEF\xBB\xBF" "7\tseven", 1, true},
      {"\n# note\n\n3\t\n", 1, true},       // an empty text is a text
      {"x\tword\n4\tfour\n", 1, false},    // not a number
      {"5 five\n", 0, false},              // no tab
      {"99999999999\tbig\n", 0, false},    // beyond 32 bits
      {"-1\tneg\n", 0, false},
      {"6\tsix\\", 1, true},               // a lone backslash at the end stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StringTable table;
    std::string error;
    EXPECT_EQ(table.Parse(c.text, &error), c.clean);
    EXPECT_EQ(table.Size(), c.strings);
    EXPECT_EQ(error.empty(), c.clean);
  }
  // The count alone cannot show that the trailing backslash was kept, so the text is checked here.
  StringTable table;
  table.Parse("6\tsix\\");
  EXPECT_EQ(table.Text(6), u"six\\"_qs);
}

TEST(StringTable, LaterLineReplacesAndMissingFileFails) {
  StringTable table;
  EXPECT_TRUE(table.Parse("8\tfirst\n8\tsecond\n"));
  EXPECT_EQ(table.Text(8), u"second"_qs);
  std::string error;
  EXPECT_FALSE(table.LoadFile(QString::fromStdString(TempFolder() + "/no-such-table.txt"), &error));
  EXPECT_FALSE(error.empty());
  const std::string path = TempFolder() + "/table.txt";
  ASSERT_TRUE(SaveFileAtomically(path, "9\tfrom file\n"));
  EXPECT_TRUE(table.LoadFile(QString::fromStdString(path)));
  EXPECT_EQ(table.Text(9), u"from file"_qs);
  // Loading adds to what the table already holds, so entry 8 from the earlier Parse is still
  // there.
  EXPECT_EQ(table.Text(8), u"second"_qs);
}

}  // namespace
}  // namespace platform
