/*
 * Checks the text object apart from its line breaking: the bytes it is stored as, copying, and the
 * positions used for the caret. The archive tests compare exact bytes and then load the same bytes
 * into a fresh object, so both directions must agree on order and defaults. A position is a row, a
 * run in that row and a byte in that run, with two bytes for a Chinese character. The position
 * tests share one text laid out in two rows, and setting the caret works only after the object was
 * made active.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/archive/Archive.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;
using test::Cells;
using test::RowTexts;

// Calls Serialize directly, so the bytes hold the record alone, without the class entry that would
// come before an object written by WriteObject.
std::string Store(CBasicObj& object) {
  platform::Archive ar = platform::Archive::Storing();
  object.Serialize(ar);
  return ar.TakeBytes();
}

// A free-standing object whose margins are the record defaults, so that they are not stored.
std::unique_ptr<CTextObj> RecordDefaultObject() {
  auto obj = std::make_unique<CTextObj>(nullptr, 0, 0, 1000, 500, nullptr);
  // New objects start with margins of 15, which differ from the record defaults and would
  // therefore be stored as changed fields.
  obj->m_attrib.LeftInMargin = obj->m_attrib.TopInMargin = obj->m_attrib.RightInMargin = 5;
  return obj;
}

TEST(TextObject, NewObjectsHaveMarginsOfOnePointFiveMillimetres) {
  const CTextObj obj(nullptr, 0, 0, 100, 100, nullptr);
  EXPECT_EQ(obj.GetTextMargin(), CRect(15, 15, 15, 0));
  EXPECT_EQ(obj.GetRowCount(), 0);
  EXPECT_EQ(obj.GetObjIndex(), -1);
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 0));
  EXPECT_FALSE(obj.GetSelAnchor().IsSet());
  // 100 less the two side margins of 15.
  EXPECT_EQ(obj.GetTextWidth(), 70);
  const CTextObj narrow(nullptr, 0, 0, 20, 100, nullptr);
  // The margins alone need 30 of the 20, so the width would be -10; it is held at 2 and never
  // reaches zero or below.
  EXPECT_EQ(narrow.GetTextWidth(), 2);
}

TEST(TextObject, ArchiveRecordStoresOnlyChangedRecordFields) {
  auto obj = RecordDefaultObject();
  // With nothing changed, the record is the object base, the fill value and two counts of zero,
  // the first for rows and the second for changed fields.
  const std::string empty = ArchiveBytes().Rect(0, 0, 1000, 500).I32(0).I32(0).I32(1).Count(0).Count(0).Bytes();
  EXPECT_EQ(Store(*obj), empty);

  obj->m_attrib.PopMenu = "a|b";
  obj->m_attrib.LeftInMargin = 20;
  // Only the two fields set above appear, each as an attribute object of its own, the string one
  // ahead of the integer one. The comparison is by bytes, so this order is part of the format.
  const std::string expected = ArchiveBytes()
                                   .Rect(0, 0, 1000, 500).I32(0).I32(0)  // the object base
                                   .I32(1)                               // no fill
                                   .Count(0)                             // rows
                                   .Count(2)
                                   .NewClass("CAttrib_String", 2000).I16(37).Str("a|b")
                                   .NewClass("CAttrib_Int", 2000).I16(16).I32(20)
                                   .Bytes();
  EXPECT_EQ(Store(*obj), expected);

  platform::Archive in = platform::Archive::Loading(expected);
  CTextObj read;
  read.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(read.m_attrib.PopMenu, "a|b");
  // The three margins of a new object are 15, but the two side and top margins missing from a
  // record must read as 5. Only the left one was stored, as 20.
  EXPECT_EQ(read.GetTextMargin(), CRect(20, 5, 5, 0));
}

TEST(TextObject, ArchiveRecordOfRowsAndRuns) {
  auto obj = RecordDefaultObject();
  // The row is built by hand and never laid out, so the stored rectangles are exactly the ones
  // given here.
  auto* row = new CTextRow(obj.get(), CRect(5, 5, 995, 62));
  row->AppendSentence(new CSentence(row, CRect(0, 20, 37, 57), Cells("甲"), SenAttrib()));
  obj->AppendRow(row);
  // The run is nested in its row, and the rows come before the object's own count of changed
  // fields, which is the closing zero.
  const std::string expected = ArchiveBytes()
                                   .Rect(0, 0, 1000, 500).I32(0).I32(0).I32(1)
                                   .Count(1)
                                   .NewClass("CTextRow", 2000).Rect(5, 5, 995, 62).Count(0)
                                   .Count(1)
                                   .NewClass("CSentence", 2000).Rect(0, 20, 37, 57).Count(0).Str(Cells("甲"))
                                   .Count(0)
                                   .Bytes();
  EXPECT_EQ(Store(*obj), expected);

  platform::Archive in = platform::Archive::Loading(expected);
  CTextObj read;
  read.Serialize(in);
  ASSERT_EQ(read.GetRowCount(), 1);
  const CTextRow* readRow = read.Rows()[0];
  // The bytes hold no parent links, so loading has to set them, for the row here and for the run
  // below.
  EXPECT_EQ(readRow->GetParent(), &read);
  EXPECT_EQ(readRow->GetRect(), CRect(5, 5, 995, 62));
  ASSERT_EQ(readRow->GetSentenceCount(), 1);
  EXPECT_EQ(readRow->GetFirstSentence()->GetParent(), readRow);
  EXPECT_EQ(readRow->GetFirstSentence()->GetRect(), CRect(0, 20, 37, 57));
  EXPECT_EQ(RowTexts(read), (std::vector<std::string>{"甲"}));
}

TEST(TextObject, LaidOutTextComesBackAsItWasStored) {
  CTextObj obj(nullptr, 100, 100, 530, 900, nullptr);
  RowAttrib paragraph;
  paragraph.Alignment = 1;
  paragraph.LineSpace = 40;
  SenAttrib bold;
  bold.Weight = 700;
  // Mixed Chinese and Latin text in two paragraphs, with attributes that differ from the defaults,
  // so that rows and runs have changed fields to store.
  obj.AppendText(nullptr, Ansi("病程记录 ABC\r第二段"), &paragraph, &bold);
  obj.Relayout(nullptr, 0, false);
  platform::Archive out = platform::Archive::Storing();
  // WriteObject also records the class, which lets the reader create the object itself and hand
  // over its ownership.
  out.WriteObject(&obj);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CTextObj> read = in.ReadOwnedObject<CTextObj>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RowTexts(*read), RowTexts(obj));
  // Has to hold before the loop, which uses the row numbers of one object to reach into the other.
  ASSERT_EQ(read->GetRowCount(), obj.GetRowCount());
  for (int i = 0; i < obj.GetRowCount(); ++i) {
    EXPECT_EQ(read->GetRow(i)->GetRect(), obj.GetRow(i)->GetRect());
    EXPECT_EQ(read->GetRow(i)->GetRowAttrib(), paragraph);
    for (int s = 0; s < obj.GetRow(i)->GetSentenceCount(); ++s) {
      EXPECT_EQ(read->GetRow(i)->GetSentence(s)->GetRect(), obj.GetRow(i)->GetSentence(s)->GetRect());
      EXPECT_EQ(read->GetRow(i)->GetSentence(s)->Attrib(), obj.GetRow(i)->GetSentence(s)->Attrib());
    }
  }
}

TEST(TextObject, CloneCopiesRecordAndRows) {
  CTextObj obj(nullptr, 0, 0, 400, 400, nullptr);
  obj.m_attrib.FieldName = "name";
  obj.AppendText(nullptr, Ansi("甲乙\r丙"), nullptr, nullptr);
  obj.Relayout(nullptr, 0, false);
  // Clone returns a plain pointer that the caller owns, so it is wrapped at once.
  std::unique_ptr<CBasicObj> copy(obj.Clone());
  auto* text = dynamic_cast<CTextObj*>(copy.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->m_attrib, obj.m_attrib);
  EXPECT_EQ(RowTexts(*text), RowTexts(obj));
  // Rows still pointing at the source would be left with a dangling parent once the source is
  // gone.
  for (const CTextRow* row : text->Rows()) EXPECT_EQ(row->GetParent(), text);
  EXPECT_NE(text->GetRow(0), obj.GetRow(0));
}

// A width of 400 leaves 370 for text, so twelve characters make a row of ten and a row of two, 20
// and 4 bytes long. The numbers in the tests below depend on this split; if it fails in SetUp, the
// test body does not run.
class Positions : public ::testing::Test {
 protected:
  void SetUp() override {
    obj.AppendText(nullptr, Ansi("一二三四五六七八九十一二"), nullptr, nullptr);
    obj.Relayout(nullptr, 0, false);
    ASSERT_EQ(RowTexts(obj), (std::vector<std::string>{"一二三四五六七八九十", "一二"}));
  }
  CTextObj obj{nullptr, 0, 0, 400, 1000, nullptr};
};

TEST_F(Positions, OffsetsCountCellBytes) {
  EXPECT_EQ(obj.GetEndPos(), TextPos(1, 0, 4));
  // The 20 bytes of row 0 plus 2 in row 1.
  EXPECT_EQ(obj.PosToOffset(TextPos(1, 0, 2)), 22);
  EXPECT_EQ(obj.PosToOffset(TextPos(0, 0, 0)), 0);
  // A run index below zero gives -1, the same value that turns back into an unset position in the
  // next test.
  EXPECT_EQ(obj.PosToOffset(TextPos(0, -1, 0)), -1);
  EXPECT_EQ(obj.GetEndOffset(), 24);
}

TEST_F(Positions, OffsetsTurnBackIntoPositions) {
  // An offset where two rows meet names two positions, so the position held before the call
  // decides between them. Offsets past the end give the end of the text.
  const struct {
    int offset;
    TextPos before;
    TextPos expected;
  } cases[] = {
      {-1, TextPos(0, 0, 0), TextPos::Unset()},
      {0, TextPos(1, 0, 0), TextPos(0, 0, 0)},
      {6, TextPos(0, 0, 0), TextPos(0, 0, 6)},
      {20, TextPos(0, 0, 0), TextPos(0, 0, 20)},  // the end of row 0 ...
      {20, TextPos(1, 0, 0), TextPos(1, 0, 0)},   // ... unless the caret was at the start of row 1
      {22, TextPos(0, 0, 0), TextPos(1, 0, 2)},
      {24, TextPos(0, 0, 0), TextPos(1, 0, 4)},
      {1000, TextPos(0, 0, 0), TextPos(1, 0, 4)},
  };
  for (const auto& c : cases) {
    // The position is both input and output, so it is loaded with the old value before each call.
    TextPos pos = c.before;
    obj.OffsetToPos(c.offset, pos);
    EXPECT_EQ(pos, c.expected) << c.offset;
  }
}

TEST_F(Positions, NormalisingAndComparing) {
  // A row past the last one becomes the end of the text, while a run past the last one, as in the
  // next case, becomes the end of its own row.
  TextPos pos(2, 0, 0);
  obj.NormalizePos(pos);
  EXPECT_EQ(pos, TextPos(1, 0, 4));
  pos = TextPos(0, 1, 0);
  obj.NormalizePos(pos);
  EXPECT_EQ(pos, TextPos(0, 0, 20));
  pos = TextPos(0, 0, 0);
  obj.NormalizePos(pos);
  EXPECT_EQ(pos, TextPos(0, 0, 0));
  // The row is compared first, then the run, then the byte, so the 5 and 9 of the earlier row do
  // not count. Equal positions are not after each other.
  EXPECT_TRUE(TextPos::IsAfter(TextPos(1, 0, 0), TextPos(0, 5, 9)));
  EXPECT_TRUE(TextPos::IsAfter(TextPos(1, 1, 0), TextPos(1, 0, 9)));
  EXPECT_FALSE(TextPos::IsAfter(TextPos(1, 0, 2), TextPos(1, 0, 2)));
  // The place behind the last character is valid: byte 4 is the end of row 1, and 6 lies beyond
  // it.
  EXPECT_TRUE(obj.IsValidPos(TextPos(1, 0, 4)));
  EXPECT_FALSE(obj.IsValidPos(TextPos(1, 0, 6)));
}

TEST_F(Positions, TheCaretTakesTheAttributesOfItsRun) {
  EXPECT_FALSE(obj.SetCaretPos(0, 0, 2));  // not active
  obj.SetActive(nullptr, true);
  // Changed before the caret moves, because SetCaretPos is what takes over the run's attributes
  // for typing.
  obj.GetRow(1)->GetFirstSentence()->MutableAttrib().Weight = 700;
  EXPECT_TRUE(obj.SetCaretPos(1, 0, 2));
  EXPECT_EQ(obj.GetCaret(), TextPos(1, 0, 2));
  EXPECT_EQ(obj.m_typingAttrib.Weight, 700);
  EXPECT_EQ(obj.GetCaretRow(), obj.GetRow(1));
  EXPECT_FALSE(obj.SetCaretPos(1, 0, 6));
  EXPECT_FALSE(obj.SetCaretPos(-1, 0, 0));
  obj.SetActive(nullptr, false);
  // Without the active state there is no caret row, although a position was set before.
  EXPECT_EQ(obj.GetCaretRow(), nullptr);
}

TEST(TextObject, ParagraphRows) {
  CTextObj obj(nullptr, 0, 0, 400, 1000, nullptr);
  // Gives four rows: the first paragraph in row 0, the second in rows 1 and 2, the third in row 3.
  obj.AppendText(nullptr, Ansi("甲\r一二三四五六七八九十一二\r乙"), nullptr, nullptr);
  obj.Relayout(nullptr, 0, false);
  ASSERT_EQ(obj.GetRowCount(), 4);
  TextPos start;
  TextPos end;
  ASSERT_TRUE(obj.GetParagraphRows(1, 0, 4, start, end));
  EXPECT_EQ(start, TextPos(1, 0, 0));
  // The end names the start of the paragraph's last row, not its last byte. For the final
  // paragraph, asked for below, it is byte 2 of the row.
  EXPECT_EQ(end, TextPos(2, 0, 0));
  ASSERT_TRUE(obj.GetParagraphRows(3, 0, 2, start, end));
  EXPECT_EQ(start, TextPos(3, 0, 0));
  EXPECT_EQ(end, TextPos(3, 0, 2));
  EXPECT_FALSE(obj.GetParagraphRows(-1, 0, 0, start, end));
}

}  // namespace
}  // namespace pellon
