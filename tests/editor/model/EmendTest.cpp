/*
 * Checks revision records from three sides: how a list merges as edits are added, how it is
 * compared, copied and put into words, and which bytes it and the document information become in
 * an archive. The byte tests build the expected stream by hand from the small helpers, compare it
 * with what storing gives, then load the same bytes and look at the fields. Loading also demands
 * that no bytes are left over, so a schema that reads too little fails even when its fields look
 * right. Older schemas are loaded from hand-built streams but not stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

namespace pellon {
namespace {

// Taking ints lets callers write 0x80 to 0xFF directly, which a braced list of signed chars would
// refuse as narrowing; the cast keeps the low eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Low byte first: 0x8003 becomes 03 80.
std::string Le16(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }
// The int casts are needed because a braced list refuses the narrowing from unsigned to int.
std::string Le32(std::uint32_t v) { return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)}); }
// The length takes a single byte, so this serves short texts; 256 would wrap to 0.
std::string Str(const std::string& s) { return static_cast<char>(s.size()) + s; }
// The 0xFFFF tag announces a class that the stream has not named yet; its schema, the length of
// its name and the name without a terminator follow.
std::string NewClass(const std::string& name, int schema) { return Le16(0xFFFF) + Le16(schema) + Le16(static_cast<int>(name.size())) + name; }
// 1.5 as an IEEE double.
const std::string kOnePointFive = Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});

std::string Store(const platform::ArchiveObject* object) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObject(object);
  return ar.TakeBytes();
}

// The check for leftover bytes is not fatal, so the object is still returned. An exception from
// the archive passes through to the caller, which the truncation test relies on.
template <class T>
std::unique_ptr<T> Load(const std::string& bytes) {
  platform::Archive ar = platform::Archive::Loading(bytes);
  auto object = ar.ReadOwnedObject<T>();
  EXPECT_EQ(ar.BytesLeft(), 0u);
  return object;
}

TEST(Emend, MergesRecordsByTheNumberedSteps) {
  // (emender, mark) pairs added in order -> the records left, oldest first.
  const struct {
    std::vector<std::pair<const char*, int>> added;
    std::vector<std::pair<const char*, int>> left;
  } cases[] = {
      {{{"A", 2}, {"B", 2}}, {{"B", 2}}},                  // an insertion replaces an insertion
      {{{"A", 2}, {"A", 1}}, {{"A", 2}, {"A", 1}}},        // an insertion followed by a deletion keeps both
      {{{"A", 1}, {"B", 2}}, {{"B", 2}}},                  // whatever follows a deletion replaces it
      {{{"A", 1}, {"B", 1}}, {{"B", 1}}},
      {{{"A", 2}, {"A", 1}, {"B", 2}}, {{"B", 2}}},
      {{{"A", 2}, {"A", 1}, {"B", 1}}, {{"B", 1}}},
      {{{"A", 0}, {"B", 2}}, {{"A", 0}, {"B", 2}}},
  };
  // Mark 2 is an insertion and 1 a deletion. A deletion does not shield the insertion before it:
  // A2, A1 and then B2 leaves B2 alone. A record with mark 0 is not replaced by what follows.
  for (const auto& c : cases) {
    CEmendInfo info;
    for (const auto& [who, mark] : c.added) info.AddEmend(who, static_cast<std::int16_t>(mark), 1.0);
    // Fatal, because GetEmend gives null for an index outside the list and the loop below
    // dereferences its result.
    ASSERT_EQ(info.GetCount(), static_cast<int>(c.left.size()));
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(info.GetEmend(static_cast<int>(i))->m_emender, c.left[i].first);
      EXPECT_EQ(info.GetEmend(static_cast<int>(i))->m_mark, c.left[i].second);
    }
    EXPECT_EQ(info.GetLastEmend(), info.GetEmend(info.GetCount() - 1));
  }
}

TEST(Emend, AccessComparesAndCopies) {
  CEmendInfo empty;
  EXPECT_EQ(empty.GetLastEmend(), nullptr);
  EXPECT_EQ(empty.GetEmend(0), nullptr);
  EXPECT_TRUE(empty.IsEqual(&empty));
  // Null is not equal even to an empty list.
  EXPECT_FALSE(empty.IsEqual(nullptr));

  CEmendInfo a;
  a.AddEmend("A", 2, 100.25);
  a.AddEmend("A", 1, 100.5);
  CEmendInfo b;
  b.AddEmend("A", 2, 5.0);
  b.AddEmend("A", 1, 6.0);
  EXPECT_TRUE(a.IsEqual(&b));  // the times differ
  EXPECT_FALSE(a.IsEqual(&empty));
  CEmendInfo copy(&a);
  ASSERT_EQ(copy.GetCount(), 2);
  // The copy owns records of its own: same contents, different addresses.
  EXPECT_NE(copy.GetEmend(0), a.GetEmend(0));
  EXPECT_DOUBLE_EQ(copy.GetEmend(1)->m_date, 100.5);
  CEmendInfo none(nullptr);
  EXPECT_EQ(none.GetCount(), 0);

  // Removal goes by address, not by content: this record has the emender and mark of the first one
  // in the list, yet removing it changes nothing.
  CEmend stranger("A", 2, 0);
  a.RemoveEmend(&stranger);
  a.RemoveEmend(nullptr);
  EXPECT_EQ(a.GetCount(), 2);
  a.RemoveEmend(a.GetEmend(0));
  ASSERT_EQ(a.GetCount(), 1);
  // The later record moves down to index 0.
  EXPECT_EQ(a.GetEmend(0)->m_mark, 1);
  EXPECT_EQ(a.GetEmend(-1), nullptr);
  a.RemoveAll();
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(Emend, TipText) {
  CEmendInfo info;
  info.AddEmend("A", 2, MakeOleDate({2024, 3, 5, 9, 7, 0}));
  info.AddEmend("A", 1, MakeOleDate({2024, 3, 5, 9, 7, 0}));
  CEmendInfo none;
  EXPECT_EQ(none.GetTipText(), "");
  // The mark picks the wording, and a full stop stands between the parts but not after the last.
  // Numbers have no leading zeros, so seven minutes past nine reads 9:7.
  EXPECT_EQ(info.GetTipText(), Ansi("A, 2024-3-5 9:7插入的内容.A, 2024-3-5 9:7删除的内容"));

  // Records read from a file are kept as stored, whatever their marks.
  const std::string threeRecords = NewClass("CEmendInfo", 2) + Le16(3) + NewClass("CEmend", 1) + Str("A") + Le16(1) +
                                 std::string(8, '\0') + Le16(0x8003) + Str("X") + Le16(0) + std::string(8, '\0') +
                                 Le16(0x8003) + Str("B") + Le16(2) + std::string(8, '\0');
  // AddEmend cannot build this list, since whatever follows a deletion replaces it, so it has to
  // come from bytes. The dates were stored as zeros and are filled in afterwards.
  auto loaded = Load<CEmendInfo>(threeRecords);
  ASSERT_EQ(loaded->GetCount(), 3);
  loaded->GetEmend(0)->m_date = MakeOleDate({2024, 3, 5, 9, 7, 0});
  loaded->GetEmend(2)->m_date = MakeOleDate({2024, 3, 5, 10, 30, 0});
  // A record with mark 0 between two others gives an empty part: two full stops side by side.
  EXPECT_EQ(loaded->GetTipText(), Ansi("A, 2024-3-5 9:7删除的内容..B, 2024-3-5 10:30插入的内容"));
}

TEST(Emend, StoresByteExactRecords) {
  CEmend record("A", 2, 1.5);
  // A record is its emender, its mark in 16 bits and its date as an eight-byte double, in that
  // order.
  const std::string expected = NewClass("CEmend", 1) + Str("A") + Le16(2) + kOnePointFive;
  EXPECT_EQ(Store(&record), expected);
  auto back = Load<CEmend>(expected);
  EXPECT_EQ(back->m_emender, "A");
  EXPECT_EQ(back->m_mark, 2);
  EXPECT_EQ(back->m_date, 1.5);

  CEmendInfo info;
  info.AddEmend("A", 2, 1.5);
  // The name is two bytes long and its length prefix counts bytes, so Str writes 2 before it.
  info.AddEmend("\xD5\xC5", 1, 1.5);
  // Index 1 the CEmendInfo class, 2 the object, 3 the CEmend class, 4 the first record; the second record names
  // its class by index (0x8000 | 3).
  const std::string infoBytes = NewClass("CEmendInfo", 2) + Le16(2) + NewClass("CEmend", 1) + Str("A") + Le16(2) +
                                kOnePointFive + Le16(0x8003) + Str("\xD5\xC5") + Le16(1) + kOnePointFive;
  EXPECT_EQ(Store(&info), infoBytes);
  auto infoBack = Load<CEmendInfo>(infoBytes);
  EXPECT_TRUE(infoBack->IsEqual(&info));
  EXPECT_EQ(Store(infoBack.get()), infoBytes);

  // Schema 1 holds one record inline.
  const std::string schema1 = NewClass("CEmendInfo", 1) + Str("B") + Le16(1) + kOnePointFive;
  // Here no count and no class header for the record come before the fields; the single record
  // becomes a list of one.
  auto old = Load<CEmendInfo>(schema1);
  ASSERT_EQ(old->GetCount(), 1);
  EXPECT_EQ(old->GetEmend(0)->m_emender, "B");
  EXPECT_EQ(old->GetEmend(0)->m_mark, 1);
  // Another schema holds nothing.
  EXPECT_EQ(Load<CEmendInfo>(NewClass("CEmendInfo", 7))->GetCount(), 0);
  // A truncated record is an archive error.
  EXPECT_THROW(Load<CEmendInfo>(infoBytes.substr(0, infoBytes.size() - 3)), platform::ArchiveError);
}

TEST(DocInfo, StoresByteExactRecords) {
  CDocInfo info;
  info.m_title = "T";
  info.m_author = "au";
  info.m_remarks = "r";
  info.m_emendState = 1;
  info.m_curUser = "someone";
  info.m_emendStyles = "<x/>";
  // After the class header come the file version as a four-byte float (1.0 here), eight strings
  // with the remarks first, the author sixth and the title last, a 16-bit count of objects, the
  // 32-bit revision state and the styles.
  const std::string expected = NewClass("CDocInfo", 2002) + Bytes({0, 0, 0x80, 0x3F}) + Str("r") + Str("") +
                               Str("") + Str("") + Str("") + Str("au") + Str("") + Str("T") + Le16(0) + Le32(1) +
                               Str("<x/>");
  EXPECT_EQ(Store(&info), expected);
  auto back = Load<CDocInfo>(expected);
  EXPECT_EQ(back->m_title, "T");
  EXPECT_EQ(back->m_author, "au");
  EXPECT_EQ(back->m_remarks, "r");
  EXPECT_EQ(back->m_emendState, 1);
  EXPECT_EQ(back->m_emendStyles, "<x/>");
  EXPECT_EQ(back->m_curUser, "");  // not stored
  EXPECT_EQ(back->m_fileVersion, 1.0f);

  // Schema 2000: no object array, revision state or styles.
  const std::string old = NewClass("CDocInfo", 2000) + Bytes({0, 0, 0, 0x40}) + Str("r") + Str("k") + Str("") +
                          Str("") + Str("") + Str("") + Str("") + Str("T");
  // The stream ends after the eighth string, so the state and the styles must keep their initial
  // values. The bytes 00 00 00 40 are the float 2.0.
  auto oldBack = Load<CDocInfo>(old);
  EXPECT_EQ(oldBack->m_fileVersion, 2.0f);
  EXPECT_EQ(oldBack->m_keywords, "k");
  EXPECT_EQ(oldBack->m_emendState, 0);
  EXPECT_EQ(oldBack->m_emendStyles, "");
  // Schema 2001: the array and the state, no styles.
  const std::string mid = NewClass("CDocInfo", 2001) + Bytes({0, 0, 0x80, 0x3F}) + std::string(8, '\0') + Le16(0) +
                          Le32(3);
  // The eight zero bytes are eight empty strings, each a length of 0; an empty array and the state
  // 3 follow.
  auto midBack = Load<CDocInfo>(mid);
  EXPECT_EQ(midBack->m_emendState, 3);
  EXPECT_EQ(midBack->m_emendStyles, "");
}

}  // namespace
}  // namespace pellon
