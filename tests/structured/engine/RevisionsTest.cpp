/*
 * Checks that revision records, section records and document information set through the engine
 * come back as set, or are refused. Each test calls the engine's setters, then reads the result
 * from the record body, from the engine's getters or from the written text. Order matters in the
 * revision tests, because ids count up from the records already added and the current
 * authorization follows the last one that applies.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "StorageFixture.h"
#include "structured/model/NativeReader.h"

using namespace structured;
using namespace structured::test;

TEST(Revisions, RecordsAreAddedWithNextIdsOrHostTexts) {
  StoredRecord r;
  // An id of 0 asks for the next free one, so the first record gets 1 and the same call repeated
  // below gets 2.
  ASSERT_EQ(r.engine.SetRevisalInfo(0, 2, "Doctor", "D01", ""), 1);
  const REVISION& first = r.body->GetRevisions().front();
  EXPECT_EQ(std::string(first.time).size(), 19u);
  // The zeroed buffer and the length one short of its size keep the host name terminated even when
  // it is cut.
  char host[200] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(std::string(first.terminal), std::string(host).substr(0, 33));
  EXPECT_EQ(r.engine.SetRevisalInfo(0, 2, "Doctor", "D01", ""), 2);
  // A given id is kept, and the last text is split at the semicolon into time and terminal. The
  // twelve-byte name is cut to its first eight bytes.
  EXPECT_EQ(r.engine.SetRevisalInfo(5, 1, "TwelveBytes!", "C", "2024-01-02 03:04:05;ward-7"), 5);
  const REVISION& fifth = r.body->GetRevisions().back();
  EXPECT_STREQ(fifth.name, "TwelveBy");
  EXPECT_STREQ(fifth.time, "2024-01-02 03:04:05");
  EXPECT_STREQ(fifth.terminal, "ward-7");
  // Id 5 is taken, so the call returns -1. Id 7 is free and accepted, and its text without a
  // semicolon leaves the time empty. The next id is then 8, one past the highest, although 3, 4
  // and 6 were never used.
  EXPECT_EQ(r.engine.SetRevisalInfo(5, 1, "x", "y", ""), -1);
  EXPECT_EQ(r.engine.SetRevisalInfo(7, 1, "x", "y", "no separator"), 7);
  EXPECT_STREQ(r.body->GetRevisions().back().time, "");
  EXPECT_EQ(r.engine.GetNextRevisionId(), 8);
  EXPECT_EQ(r.engine.GetCurrentAuthorization(), 1);
}

TEST(Revisions, TheCurrentRevisionBelongsToTheCurrentFragment) {
  StoredRecord r;
  r.engine.SetFragmentId(1);
  r.engine.SetRevisalInfo(0, 3, "a", "b", "");
  r.engine.SetFragmentId(3);
  EXPECT_EQ(r.engine.GetFragmentId(), 3);
  // Revision 1 was made under fragment 1, so fragment 3 starts with no current revision and
  // authorization 0. Ids still run on across fragments: the next record gets 2, not 1.
  EXPECT_EQ(r.body->FindRevisionId(), 0);
  EXPECT_EQ(r.engine.GetCurrentAuthorization(), 0);
  r.engine.SetRevisalInfo(0, 4, "a", "b", "");
  EXPECT_EQ(r.body->FindRevisionId(), 2);
  EXPECT_EQ(r.engine.GetCurrentAuthorization(), 4);
}

TEST(Revisions, SectionRecordsAreNamedIgnoringCase) {
  StoredRecord r;
  ASSERT_TRUE(r.engine.SetSectionRecordValue(0, "A", "b", "ver", "2"));
  // "a" and "B" find the record made as "A" and "b", so the second value joins it instead of
  // starting another.
  ASSERT_TRUE(r.engine.SetSectionRecordValue(0, "a", "B", "date", "x"));
  ASSERT_EQ(r.body->GetSectionItems(0)->size(), 1u);
  EXPECT_EQ(r.body->GetSectionItems(0)->front().size(), 4u);
  EXPECT_FALSE(r.engine.SetSectionRecordValue(2, "a", "b", "k", "v"));
  EXPECT_TRUE(r.engine.RemoveSectionRecord(0, "A", "B"));
  EXPECT_TRUE(r.body->GetSectionItems(0)->empty());
  EXPECT_TRUE(r.engine.ClearSectionRecords(1));
  EXPECT_FALSE(r.engine.ClearSectionRecords(3));
}

TEST(DocumentInformation, BlocksAreSetReadClearedAndWritten) {
  StoredRecord r;
  EXPECT_FALSE(r.engine.SetDocInfo(4, "a", "b"));
  EXPECT_EQ(r.engine.WriteDocInfoElement(TAG_INSTITUTION), "");
  ASSERT_TRUE(r.engine.SetDocInfo(2, "name", "General"));
  ASSERT_TRUE(r.engine.SetDocInfo(2, "code", "G1"));
  // The attributes come out as code, then name, though name was set first.
  EXPECT_EQ(r.engine.WriteDocInfoElement(TAG_INSTITUTION), "<institution code=\"G1\" name=\"General\"/>");
  EXPECT_EQ(r.engine.GetDocInfo(2, "name"), "General");
  EXPECT_EQ(r.engine.GetDocInfo(9, "name"), "");
  EXPECT_TRUE(r.engine.ClearDocInfo(2));
  EXPECT_EQ(r.engine.WriteDocInfoElement(TAG_INSTITUTION), "");
  EXPECT_EQ(r.engine.WriteDocInfoElement(TAG_ZAV), "");
  // A value with a double quote survives writing and reading.
  r.engine.SetDocInfo(0, "patient", "say \"hi\"");
  r.body->CreateContentSection();
  const std::string text = WriteNativeText(r.engine);
  EXPECT_EQ(text.find("<customerinfo"), text.find("<customerinfo patient=\"say &quot;hi&quot;\"/>"));
  // A second engine does the reading, so the value can only have come from the written text.
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.ParseNative(text);
  EXPECT_EQ(engine.GetDocInfo(0, "patient"), "say \"hi\"");
}

// The blocks belong to the engine: starting a new record or loading one keeps what the host set, and a loaded
// record's entries are added (equal keys taken from the file); the next save stores them all.
TEST(DocumentInformation, LoadingAddsToTheBlocksTheHostSet) {
  CEditWndBase window;
  CEditEngine source(&window);
  source.LoadBuiltInTemplate();
  ASSERT_TRUE(source.SetDocInfo(1, "title", "from-file"));
  ASSERT_TRUE(source.SetDocInfo(3, "author", "file-author"));
  const std::string stored = WriteNativeText(source);

  CEditWndBase hostWindow;
  CEditEngine engine(&hostWindow);
  ASSERT_TRUE(engine.SetDocInfo(0, "patient", "\xD5\xC5\xC8\xFD"));  // 张三
  // Both sides set the author in block 3, which makes it the one key where the file's value must
  // replace the host's.
  ASSERT_TRUE(engine.SetDocInfo(3, "author", "host-author"));
  ASSERT_TRUE(engine.SetDocInfo(2, "hospital", "h"));
  ASSERT_TRUE(engine.LoadBuiltInTemplate());
  EXPECT_EQ(engine.GetDocInfo(0, "patient"), "\xD5\xC5\xC8\xFD");
  ASSERT_TRUE(engine.OpenNative(stored));
  EXPECT_EQ(engine.GetDocInfo(0, "patient"), "\xD5\xC5\xC8\xFD");
  EXPECT_EQ(engine.GetDocInfo(2, "hospital"), "h");
  EXPECT_EQ(engine.GetDocInfo(1, "title"), "from-file");
  EXPECT_EQ(engine.GetDocInfo(3, "author"), "file-author");
  const std::string saved = WriteNativeText(engine);
  EXPECT_NE(saved.find("<customerinfo patient=\"\xD5\xC5\xC8\xFD\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<institution hospital=\"h\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<documentinfo title=\"from-file\"/>"), std::string::npos) << saved;
}
