/*
 * Builds small keyword dictionaries on disk and checks how they are loaded, searched and inserted
 * into a record. An INI file names the dictionary, a packed index lists fixed-size records, and
 * each record gives the byte range of its keyword's stored text in a separate data file. Loading
 * reads the index; the text is fetched later by keyword, so a bad range shows up only then. The
 * last test takes the same path through the edit engine, where the stored markup becomes elements
 * at the caret.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/win/Folders.h"
#include "structured/engine/KeywordDictionary.h"
#include "structured/engine/LzssPacker.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

// Creates the folders on the way to the file, and writes in binary so that index offsets match the
// data byte for byte.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Lays out one index record: keyword at 0, flag at 32, number at 34, start at 40, end at 44 and
// initials at 48, with zeros between. The keyword must stay under 32 bytes or the flag overwrites
// part of it. Start and end are stored low byte first, so 4 becomes 04 00 00 00, and the end is
// exclusive.
std::string Record(const std::string& keyword, const std::string& initials, uint32_t start, uint32_t end) {
  std::string record(CKeywordDictionary::kRecordSize, '\0');
  record.replace(0, keyword.size(), keyword);
  record[32] = 7;
  record[34] = 1;
  for (int i = 0; i < 4; ++i) {
    record[40 + i] = static_cast<char>((start >> (8 * i)) & 0xFF);
    record[44 + i] = static_cast<char>((end >> (8 * i)) & 0xFF);
  }
  record.replace(48, initials.size(), initials);
  return record;
}

// A dictionary folder: DICTS.INI, the packed (or plain) index and the data file.
fs::path MakeDictionary(const std::string& name, const std::string& records, bool packIndex, const std::string& data) {
  const fs::path folder = fs::path(platform::TempFolder()) / name;
  // Removes what an earlier run left, so that a test sees just the files written here.
  fs::remove_all(folder);
  WriteBytes(folder / "DICTS.INI", "[DICTS]\ndictc=3\ndict0=main\n");
  // The records start only after a header of fixed size, whose content here is mere filler.
  const std::string index = std::string(CKeywordDictionary::kHeaderSize, 'H') + records;
  WriteBytes(folder / "DICTS" / "main.idx", packIndex ? PackBytes(index, 0) : index);
  WriteBytes(folder / "DICTS" / "main.dic", data);
  return folder;
}

}  // namespace

TEST(KeywordDictionary, TheFirstDictionaryIsLoadedWithItsIndex) {
  const std::string stored = "<p><c>stored text</c></p>\n";
  // Four bytes in front make the stored text start at 4, so reading from the start of the file
  // would give the wrong text. They also serve as the range 0 to 4 of the second record.
  const std::string data = "xxxx" + stored;
  const fs::path folder = MakeDictionary(
      "dict-full", Record("fever", "fs", 4, 4 + stored.size()) + Record("cough", "abcdefghijklmnopqr", 0, 4), true,
      data);
  CKeywordDictionary dictionary;
  dictionary.Load(folder.string());
  ASSERT_EQ(dictionary.GetCount(), 2);
  EXPECT_STREQ(dictionary.GetAt(1).initials, "abcdefghijklmno");  // 18 initials keep 15
  EXPECT_EQ(dictionary.GetAt(0).flag, 7);
  EXPECT_EQ(dictionary.GetAt(0).number, 1);
  EXPECT_EQ(dictionary.Find("cough"), 1);
  EXPECT_EQ(dictionary.Find("none"), -1);
  std::string text;
  ASSERT_TRUE(dictionary.ReadText("fever", text));
  EXPECT_EQ(text, stored);
  EXPECT_EQ(dictionary.GetDataPath(), (folder / "DICTS" / "main.dic").string());
}

TEST(KeywordDictionary, DamagedOrMissingFilesLeaveItEmpty) {
  CKeywordDictionary dictionary;
  // An index that is not packed yields no entries, though the data path is still set. The same
  // object is loaded again and again below, so each load must also drop what the one before it
  // left.
  dictionary.Load(MakeDictionary("dict-plain", Record("a", "a", 0, 1), false, "x").string());
  EXPECT_EQ(dictionary.GetCount(), 0);
  EXPECT_FALSE(dictionary.GetDataPath().empty());
  dictionary.Load(MakeDictionary("dict-empty", "", true, "").string());
  EXPECT_EQ(dictionary.GetCount(), 0);
  dictionary.Load((fs::path(platform::TempFolder()) / "no-such-folder").string());
  EXPECT_EQ(dictionary.GetCount(), 0);
  // A record whose range runs past the data file gives no text.
  dictionary.Load(MakeDictionary("dict-range", Record("k", "k", 2, 900), true, "abc").string());
  // The record itself loads although its end, 900, lies far beyond the three bytes of data; the
  // range matters only when the text is read.
  ASSERT_EQ(dictionary.GetCount(), 1);
  std::string text;
  EXPECT_FALSE(dictionary.ReadText("k", text));
  // A name that leaves the DICTS folder is not followed.
  const fs::path folder = MakeDictionary("dict-escape", Record("k", "k", 0, 1), true, "a");
  WriteBytes(folder / "DICTS.INI", "[DICTS]\ndict0=../main\n");
  dictionary.Load(folder.string());
  EXPECT_EQ(dictionary.GetCount(), 0);
}

TEST(KeywordDictionary, AKeywordsStoredTextIsInsertedAtTheCaret) {
  const std::string stored = "<p><c props=\"text-type:single\">chosen</c></p>\n";
  const fs::path folder = MakeDictionary("dict-insert", Record("kw", "kw", 0, stored.size()), true, stored);
  StoredRecord record;
  record.AddLine(record.body->GetHeader(), {record.Text(E_TEXT_NORMAL, "h")});
  CLineObj* line = record.AddLine(record.body->CreateContentSection(), {record.Text(E_TEXT_NORMAL, "ab")});
  record.FillTexts();
  line->CalcLayout(record.engine.GetMeasureDC());
  record.engine.LoadDictionaries(folder.string());
  record.engine.SetCurrentElement(line->GetElementAt(0), 2);
  EXPECT_FALSE(record.engine.InsertKeywordText("unknown"));
  ASSERT_TRUE(record.engine.InsertKeywordText("kw"));
  ASSERT_GE(line->GetElementCount(), 3);
  // The kind comes from the props in the stored markup, which shows that the text was parsed into
  // an element and not typed in as it stands.
  EXPECT_EQ(line->GetElementAt(1)->GetTextKind(), E_TEXT_SINGLE);
  record.engine.SetDocMode(DOCMODE_DESIGN);
  EXPECT_FALSE(record.engine.InsertKeywordText("kw"));
}
