/*
 * Checks the conversion between attribute records and the coded lists that archives hold. A record
 * passes through SenAttribToAttribList or its row and cell counterparts, which add only values
 * that differ from the default, then through SerializeAttribList; the way back starts from a fresh
 * record, so whatever was not stored keeps its default. WriteSenAttribList, ReadSenAttribList and
 * the row versions do the same without a list in between, and must agree with the list path byte
 * for byte. Archives number classes and objects as they go, so the order of writes is part of
 * every expected result. Truncated input must raise ArchiveError.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/AttributeList.h"
#include "editor/model/BasicObj.h"
#include "editor/model/Emend.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/TextObj.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

namespace pellon {
namespace {

std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }
// The length takes a single byte, so this fits short strings only.
std::string Str(const std::string& s) { return static_cast<char>(s.size()) + s; }
// The schema 2000 belongs to the CAttrib_ classes. CEmendInfo and CEmend use 2 and 1, so the test
// spells out their tags by hand.
std::string NewClass(const std::string& name) { return Le16(0xFFFF) + Le16(2000) + Le16(static_cast<int>(name.size())) + name; }

std::vector<int> Codes(const CAttribList& list) {
  std::vector<int> codes;
  for (const auto& a : list) codes.push_back(a->m_code);
  return codes;
}

// The list is not const because SerializeAttribList serves both directions and fills the list when
// the archive is loading.
std::string StoreList(CAttribList& list) {
  platform::Archive ar = platform::Archive::Storing();
  SerializeAttribList(ar, list);
  return ar.TakeBytes();
}

CAttribList LoadList(const std::string& bytes) {
  platform::Archive ar = platform::Archive::Loading(bytes);
  CAttribList list;
  SerializeAttribList(ar, list);
  // Every byte must be used up. This is EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  EXPECT_EQ(ar.BytesLeft(), 0u);
  return list;
}

TEST(AttributeList, ARecordAtItsDefaultsGivesAnEmptyList) {
  CAttribList list;
  SenAttribToAttribList(SenAttrib(), &list);
  EXPECT_TRUE(list.empty());
  RowAttribToAttribList(RowAttrib(), &list);
  EXPECT_TRUE(list.empty());
  CellRecordToAttribList(CellRecord(), &list);
  EXPECT_TRUE(list.empty());
  // An empty list is stored as its 16-bit count alone.
  EXPECT_EQ(StoreList(list), Le16(0));
  SenAttribToAttribList(SenAttrib(), nullptr);  // nothing for a null list
}

TEST(AttributeList, CharacterAttributesInTheirStoredOrder) {
  SenAttrib a;
  a.FontName = Ansi("黑体");
  a.FontColor = 255;
  a.Weight = 700;
  a.SenMacro = "CHECKBOX()";
  a.SenGroundColor = 0x00FFFF;
  a.AddEmend("A", 2, 1.0);
  CAttribList list;
  SenAttribToAttribList(a, &list);
  // Added 1, 3, 4, 19, 32, 36 at the head: the list runs backwards.
  EXPECT_EQ(Codes(list), (std::vector<int>{36, 32, 19, 4, 3, 1}));

  // In the expected bytes the eight-byte string is the double 1.0, low byte first. It is built
  // with an explicit length because its leading zeros would otherwise end it at once.
  const std::string bytes = StoreList(list);
  // Indexes: the count, then each new class and its object (class n, object n + 1).
  std::string expected = Le16(6) + NewClass("CAttrib_Emend") + Le16(36) + Le16(0xFFFF) + Le16(2) + Le16(10) +
                         "CEmendInfo" + Le16(1) + Le16(0xFFFF) + Le16(1) + Le16(6) + "CEmend" + Str("A") + Le16(2) +
                         std::string("\0\0\0\0\0\0\xF0\x3F", 8) + NewClass("CAttrib_Color") + Le16(32) +
                         Le32(0x00FFFF) + NewClass("CAttrib_String") + Le16(19) + Str("CHECKBOX()") +
                         NewClass("CAttrib_Int") + Le16(4) + Le32(700);
  // CAttrib_Color was class 7 (after Emend 1, its object 2, CEmendInfo 3, object 4, CEmend 5, object 6), its
  // object 8; CAttrib_String 9, object 10; CAttrib_Int 11, object 12. Colour 3 and the font name reuse classes.
  expected += Le16(0x8007) + Le16(3) + Le32(255) + Le16(0x8009) + Le16(1) + Str(Ansi("黑体"));
  EXPECT_EQ(bytes, expected);

  CAttribList read = LoadList(bytes);
  SenAttrib back;
  AttribListToSenAttrib(&read, back);
  // The records compare equal although each has its own EmendInfo object, as the pointer check
  // below shows.
  EXPECT_TRUE(back == a);
  ASSERT_TRUE(back.EmendInfo);
  EXPECT_NE(back.EmendInfo.get(), a.EmendInfo.get());
  read.clear();  // the record keeps what it took over
  EXPECT_EQ(back.EmendInfo->GetCount(), 1);
}

TEST(AttributeList, AddByCodeKeepsOnlyNonDefaultValues) {
  CAttribList list;
  // 400 is the default weight, so nothing is added and the result is false.
  EXPECT_FALSE(AddSenAttribute(list, 4, 400));
  EXPECT_TRUE(AddSenAttribute(list, 4, 700));
  EXPECT_TRUE(AddSenAttribute(list, 4, 800));  // replaces the earlier weight
  EXPECT_EQ(Codes(list), std::vector<int>{4});
  EXPECT_FALSE(AddSenAttribute(list, 4, 400));  // back to the default: removed
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(AddSenAttribute(list, 1, std::string_view(Ansi("宋体"))));
  EXPECT_FALSE(AddSenAttribute(list, 19, std::string_view("")));
  EXPECT_FALSE(AddSenAttribute(list, 12, 5));        // not a code of the record
  EXPECT_FALSE(AddSenAttribute(list, 1, 5));         // a number for a text code
  // The cast gives the null pointer a type, so that the overload for revision information is
  // chosen.
  EXPECT_FALSE(AddSenAttribute(list, 36, static_cast<CEmendInfo*>(nullptr)));
  CEmendInfo empty;
  EXPECT_FALSE(AddSenAttribute(list, 36, &empty));  // without records
  EXPECT_TRUE(AddSenAttribute(list, 32, 0));        // the background's default is white, not 0
  // The default for row code 15 is 20, so 10 is kept and the following 20 removes it again. Code 4
  // is a character code and is refused here.
  EXPECT_TRUE(AddRowAttribute(list, 15, 10));
  EXPECT_FALSE(AddRowAttribute(list, 15, 20));
  EXPECT_FALSE(AddRowAttribute(list, 4, 5));
  EXPECT_TRUE(AddCellAttribute(list, 6, 2));
  EXPECT_FALSE(AddCellAttribute(list, 6, 1));
  // Only code 32 is left: 15 was removed by its default 20 and 6 by its default 1. Removing 32
  // therefore empties the list.
  EXPECT_TRUE(list.empty() == false);
  RemoveAttribute(list, 32);
  EXPECT_TRUE(list.empty());
}

TEST(AttributeList, ParagraphAndCellRecords) {
  RowAttrib row;
  row.LineSpace = 15;
  row.Alignment = 0;
  row.FirstLineIndent = 2;
  CAttribList list;
  RowAttribToAttribList(row, &list);
  // VerAlignment stayed at its default and has no entry. The rest stand in reverse order of
  // adding, so the line spacing, code 15, is last.
  EXPECT_EQ(Codes(list), (std::vector<int>{35, 14, 15}));
  EXPECT_NE(dynamic_cast<CAttrib_ToNxtRow*>(list.back().get()), nullptr);
  const std::string bytes = StoreList(list);
  // CAttrib_Int takes index 1 and its first object index 2, so the second number is tagged 0x8001.
  // The line spacing has a class of its own, which is new here and written with its full name.
  EXPECT_EQ(bytes, Le16(3) + NewClass("CAttrib_Int") + Le16(35) + Le32(2) + Le16(0x8001) + Le16(14) + Le32(0) +
                       NewClass("CAttrib_ToNxtRow") + Le16(15) + Le32(15));
  CAttribList read = LoadList(bytes);
  RowAttrib back;
  AttribListToRowAttrib(&read, back);
  EXPECT_EQ(back.LineSpace, 15);
  EXPECT_EQ(back.Alignment, 0);
  // This value was not in the bytes; it is the default of the fresh record.
  EXPECT_EQ(back.VerAlignment, 2);
  EXPECT_EQ(back.FirstLineIndent, 2);

  CellRecord cell;
  cell.Formula = "A1+B1";
  cell.VerAlignment = 0;
  cell.BottomLineColor = 0xFF;
  cell.Postil = "note";
  // The list still holds the three paragraph attributes from above. The codes expected next
  // contain none of them, so the conversion must empty the list before filling it.
  CellRecordToAttribList(cell, &list);
  EXPECT_EQ(Codes(list), (std::vector<int>{25, 23, 6, 24}));
  CAttribList cellRead = LoadList(StoreList(list));
  CellRecord cellBack;
  AttribListToCellRecord(&cellRead, cellBack);
  EXPECT_EQ(cellBack.Formula, "A1+B1");
  EXPECT_EQ(cellBack.VerAlignment, 0);
  EXPECT_EQ(cellBack.BottomLineColor, 0xFF);
  EXPECT_EQ(cellBack.RightLineStyle, 0);
  EXPECT_EQ(cellBack.Postil, "note");
  // Attributes of another record are skipped.
  SenAttrib untouched;
  AttribListToSenAttrib(&cellRead, untouched);
  EXPECT_TRUE(untouched == SenAttrib());
}

TEST(AttributeList, LegacyFontHeightsAndMismatchedClasses) {
  // The converted cases fit stored * 72 / 2540, rounded: 388 gives 10.998 and so 11, 185 gives
  // 5.24 and so 5, 26400 gives 748.3 and so 748. The values 184, 12 and -3 are taken as sizes
  // unchanged, and so is 300 although it lies above 185.
  const struct {
    int stored;
    int size;
  } cases[] = {{388, 11}, {300, 300}, {185, 5}, {26400, 748}, {12, 12}, {-3, -3}, {184, 184}, {9600, 272}};
  for (const auto& c : cases) {
    CAttribList list;
    list.push_back(std::make_unique<CAttrib_Int>(2, c.stored));
    SenAttrib a;
    AttribListToSenAttrib(&list, a);
    EXPECT_EQ(a.FontNum, c.size) << c.stored;
  }
  // A number stored under a text code (a crafted file) is skipped, not taken for characters.
  CAttribList crafted;
  crafted.push_back(std::make_unique<CAttrib_Int>(1, 1234));
  // The reverse mismatch: text under the weight's code, which expects a number.
  crafted.push_back(std::make_unique<CAttrib_String>(4, "x"));
  // A null entry has to be stepped over, not dereferenced.
  crafted.push_back(nullptr);
  SenAttrib a;
  AttribListToSenAttrib(&crafted, a);
  EXPECT_TRUE(a == SenAttrib());
}

TEST(AttributeKinds, CloneCopyAndCompare) {
  // The default constructor leaves the code at 0, while the constructor taking a value sets 15, as
  // the copy of twelve shows.
  CAttrib_ToNxtRow space;
  EXPECT_EQ(space.m_code, 0);
  EXPECT_EQ(space.m_value, 10);
  CAttrib_ToNxtRow twelve(12);
  std::unique_ptr<CAttribute> copy(twelve.Clone());
  // Clone must keep the derived class, because the class decides which tag is written to the
  // archive.
  ASSERT_NE(dynamic_cast<CAttrib_ToNxtRow*>(copy.get()), nullptr);
  EXPECT_EQ(copy->m_code, 15);
  EXPECT_FALSE(copy->IsDifferent(&twelve));
  EXPECT_TRUE(space.IsDifferent(&twelve));

  CAttrib_HyperLink link;
  link.m_code = 40;
  link.m_linkKind = 2;
  link.m_text = "http://x";
  std::unique_ptr<CAttribute> linkCopy(link.Clone());
  EXPECT_FALSE(linkCopy->IsDifferent(&link));
  EXPECT_EQ(linkCopy->m_code, 40);

  // The reference kinds copy what they point to and leave the code at 0.
  CBasicObj object(CRect{1, 2, 3, 4}, nullptr);
  // The object lives on the stack, so an attribute made from a pointer must not delete it. Only
  // the clone, which made its own copy, owns what it refers to.
  CAttrib_FollowObj follow(&object);
  std::unique_ptr<CAttribute> followCopy(follow.Clone());
  auto* followClone = dynamic_cast<CAttrib_FollowObj*>(followCopy.get());
  ASSERT_NE(followClone, nullptr);
  EXPECT_EQ(followClone->m_code, 0);
  ASSERT_NE(followClone->GetObject(), nullptr);
  EXPECT_NE(followClone->GetObject(), &object);
  EXPECT_EQ(followClone->GetObject()->GetRect(), (CRect{1, 2, 3, 4}));
  EXPECT_TRUE(followClone->Owns());  // deleted with the attribute unless taken
  // Comparing with null reports no difference.
  EXPECT_FALSE(follow.IsDifferent(nullptr));

  CEmendInfo info;
  info.AddEmend("A", 1, 0);
  CAttrib_Emend emend(&info);
  std::unique_ptr<CAttribute> emendCopy(emend.Clone());
  auto* emendClone = dynamic_cast<CAttrib_Emend*>(emendCopy.get());
  ASSERT_NE(emendClone, nullptr);
  EXPECT_EQ(emendClone->m_code, 0);
  EXPECT_TRUE(emendClone->GetEmendInfo()->IsEqual(&info));
  EXPECT_NE(emendClone->GetEmendInfo(), &info);
}

TEST(AttributeList, ADamagedListLeaksNothing) {
  SenAttrib a;
  a.AddEmend("A", 2, 1.0);
  CBasicObj object(CRect{0, 0, 10, 10}, nullptr);
  a.FollowObj = &object;
  CAttribList list;
  SenAttribToAttribList(a, &list);
  const std::string bytes = StoreList(list);
  // Every cut that leaves at least one byte but not the whole list must throw, wherever it falls:
  // in a count, a class name or a nested object.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    EXPECT_THROW(LoadList(bytes.substr(0, cut)), platform::ArchiveError) << cut;
  }
  // Read whole and dropped without applying: the objects it read are deleted with it (checked under ASan).
  CAttribList read = LoadList(bytes);
  // 36 is the revision information and 29 the following object; the other fields are at their
  // defaults and have no entry.
  EXPECT_EQ(Codes(read), (std::vector<int>{36, 29}));
}

// Character attributes with every field away from its default, a following object and revision information.
SenAttrib EveryCharacterAttribute(CBasicObj* follow) {
  SenAttrib a;
  a.FontName = Ansi("黑体");
  a.FontNum = 12;
  a.FontColor = 255;
  a.Weight = 700;
  a.Italic = 1;
  a.CharMargin = 2;
  a.UnderLine = 1;
  a.DeleteLine = 1;
  a.AspectX = 80;
  a.SenType = 2;
  a.SenMacro = "CHECKBOX()";
  // The record holds a bare pointer and does not delete it, so the caller has to keep the object
  // alive.
  a.FollowObj = follow;
  a.TextEffect = 3;
  a.SenGroundColor = 0x00FFFF;
  a.AddEmend("A", 2, 1.0);
  return a;
}

// The bytes of the records written through their lists, then an object written twice after them: the second
// time as a reference to its index, which counts the objects of the lists.
template <class WriteRecords>
std::string WriteWithTrailingReference(WriteRecords writeRecords) {
  CBasicObj after(CRect{5, 6, 7, 8}, nullptr);
  platform::Archive ar = platform::Archive::Storing();
  writeRecords(ar);
  ar << &after << &after;
  return ar.TakeBytes();
}

TEST(AttributeList, WritingARecordDirectlyGivesTheBytesOfItsList) {
  CBasicObj follow(CRect{1, 2, 3, 4}, nullptr);
  // All records go into one archive, so later ones reuse classes named by earlier ones. The first
  // writes just a zero count, the second names the classes, and the third refers to the number and
  // colour classes by index.
  const SenAttrib records[] = {SenAttrib(), EveryCharacterAttribute(&follow), [] {
                                 SenAttrib a;
                                 a.Weight = 700;
                                 a.SenGroundColor = 0;
                                 return a;
                               }()};
  RowAttrib row;
  row.LineSpace = 15;
  row.Alignment = 0;
  row.FirstLineIndent = 2;
  const RowAttrib rows[] = {RowAttrib(), row};
  const std::string throughLists = WriteWithTrailingReference([&](platform::Archive& ar) {
    // The archive recognises a repeated object by its pointer. If a list were freed early, a new
    // attribute could get an old address and be written as a reference to the earlier one.
    std::vector<CAttribList> lists(std::size(records) + std::size(rows));  // kept until the archive is done
    for (std::size_t i = 0; i < std::size(records); ++i) {
      SenAttribToAttribList(records[i], &lists[i]);
      SerializeAttribList(ar, lists[i]);
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      RowAttribToAttribList(rows[i], &lists[std::size(records) + i]);
      SerializeAttribList(ar, lists[std::size(records) + i]);
    }
  });
  const std::string direct = WriteWithTrailingReference([&](platform::Archive& ar) {
    for (const SenAttrib& record : records) WriteSenAttribList(ar, record);
    for (const RowAttrib& record : rows) WriteRowAttribList(ar, record);
  });
  // The trailing reference matches only if writing directly uses up as many indexes as writing the
  // lists does.
  EXPECT_EQ(direct, throughLists);
}

TEST(AttributeList, ReadingARecordDirectlyGivesTheRecordOfItsList) {
  CBasicObj follow(CRect{1, 2, 3, 4}, nullptr);
  const SenAttrib written = EveryCharacterAttribute(&follow);
  RowAttrib row;
  row.LineSpace = 15;
  row.VerAlignment = 0;
  const std::string bytes = WriteWithTrailingReference([&](platform::Archive& ar) {
    WriteSenAttribList(ar, written);
    WriteRowAttribList(ar, row);
  });

  // The archive is read in the order it was written: character list, row list, then the trailing
  // object twice.
  platform::Archive ar = platform::Archive::Loading(bytes);
  SenAttrib back;
  ReadSenAttribList(ar, back);
  RowAttrib rowBack;
  ReadRowAttribList(ar, rowBack);
  // The object after the lists is found again by its index.
  std::unique_ptr<CBasicObj> after = ar.ReadOwnedObject<CBasicObj>();
  // The second read returns the object that after already owns, so the result must not be put in
  // another owner.
  EXPECT_EQ(ar.ReadObject<CBasicObj>(), after.get());
  EXPECT_EQ(ar.BytesLeft(), 0u);

  SenAttrib expected = written;
  ASSERT_NE(back.FollowObj, nullptr);
  std::unique_ptr<CBasicObj> followBack(back.FollowObj);  // the record took over the object read
  EXPECT_EQ(followBack->GetRect(), (CRect{1, 2, 3, 4}));
  // The object read back has a new address, so the expected record takes over that pointer before
  // the records are compared as a whole.
  expected.FollowObj = back.FollowObj;
  EXPECT_TRUE(back == expected);
  ASSERT_TRUE(back.EmendInfo);
  EXPECT_EQ(back.EmendInfo->GetCount(), 1);
  EXPECT_EQ(rowBack.LineSpace, 15);
  EXPECT_EQ(rowBack.VerAlignment, 0);
  EXPECT_EQ(rowBack.Alignment, RowAttrib().Alignment);
}

TEST(AttributeList, ReadingARecordDirectlyTakesLegacyHeightsAndSkipsMismatchedClasses) {
  CAttribList crafted;
  crafted.push_back(std::make_unique<CAttrib_Int>(2, 388));
  crafted.push_back(std::make_unique<CAttrib_Int>(1, 1234));
  crafted.push_back(std::make_unique<CAttrib_String>(4, "x"));
  crafted.push_back(std::make_unique<CAttrib_Int>(35, 3));  // a paragraph code
  const std::string bytes = StoreList(crafted);
  platform::Archive ar = platform::Archive::Loading(bytes);
  SenAttrib a;
  ReadSenAttribList(ar, a);
  SenAttrib expected;
  expected.FontNum = 11;
  // Only the size changed, from the stored 388 to 11. The number under a text code, the text under
  // a number code and the paragraph code left the record alone.
  EXPECT_TRUE(a == expected);
}

TEST(AttributeList, ADamagedListReadDirectlyRaisesAnError) {
  CBasicObj follow(CRect{0, 0, 10, 10}, nullptr);
  const SenAttrib written = EveryCharacterAttribute(&follow);
  platform::Archive out = platform::Archive::Storing();
  WriteSenAttribList(out, written);
  const std::string bytes = out.TakeBytes();
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    platform::Archive ar = platform::Archive::Loading(bytes.substr(0, cut));
    // The record is declared outside EXPECT_THROW so that it still holds what was read when the
    // exception arrives.
    SenAttrib a;
    EXPECT_THROW(ReadSenAttribList(ar, a), platform::ArchiveError) << cut;
    // If the cut came before the object was read, the pointer is null and the delete does nothing.
    delete a.FollowObj;  // what the record took over before the damage is its owner's (checked under ASan)
  }
}

}  // namespace
}  // namespace pellon
