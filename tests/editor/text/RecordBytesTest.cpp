// A long record with runs and paragraphs of many kinds is read from its stored bytes and written again to the
// same bytes.

#include <gtest/gtest.h>

#include <string>

#include "editor/model/Emend.h"
#include "platform/archive/Archive.h"
#include "tests/editor/text/RecordText.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon::test {
namespace {

void VaryRow(CTextRow& row, int rowIndex, int& runIndex) {
  if (rowIndex % 17 == 3) {
    RowAttrib attrib = row.GetRowAttrib();
    attrib.LineSpace = 15;
    attrib.Alignment = rowIndex % 2;
    attrib.FirstLineIndent = 2;
    row.SetRowAttrib(attrib);
  }
  for (CSentence* run : row.Runs()) {
    SenAttrib& attrib = run->MutableAttrib();
    if (runIndex % 5 == 1) attrib.Weight = 700;
    if (runIndex % 7 == 2) attrib.FontColor = 0x0000FF;
    if (runIndex % 11 == 3) attrib.FontName = Ansi("黑体");
    if (runIndex % 13 == 4) run->AddEmend("医师甲", 1, 45000.5);
    if (runIndex % 19 == 5) attrib.SenGroundColor = 0x00FFFF;
    if (runIndex % 23 == 6) attrib.SenMacro = "CHECKBOX()";
    if (runIndex % 29 == 7) attrib.UnderLine = 1;
    ++runIndex;
  }
}

// Gives every few runs and rows of the body text attributes away from their defaults, each kind at its own
// spacing; answers the number of rows.
int VaryAttributes(CWorkForm& form) {
  int runIndex = 0;
  int rowIndex = 0;
  for (int i = 0; CTextObj* body = form.FindTextObjByIndex(i); ++i) {
    for (CTextRow* row : body->Rows()) {
      VaryRow(*row, rowIndex++, runIndex);
    }
  }
  return rowIndex;
}

TEST(RecordBytes, ALongRecordReadAndWrittenAgainGivesTheSameBytes) {
  DocumentFixture record;
  CTextObj* body = record.Body(0);
  body->AppendText(&record.view, RecordText(900), nullptr, nullptr);
  body->Relayout(&record.view, 0, false);
  ASSERT_GT(VaryAttributes(*record.form), 1000);
  const std::string bytes = record.doc.SaveToBytes();

  CPellonData copy;
  ASSERT_TRUE(copy.LoadFromBytes(bytes));
  const std::string again = copy.SaveToBytes();
  EXPECT_EQ(again.size(), bytes.size());
  EXPECT_TRUE(again == bytes) << "stored bytes differ";

  CPellonData third;  // and once more from the bytes written by the copy
  ASSERT_TRUE(third.LoadFromBytes(again));
  EXPECT_TRUE(third.SaveToBytes() == bytes);
}

// The bytes a document writes into the room it makes for the size it last read or wrote, against the same
// document written into an archive that makes none.
std::string WrittenWithoutRoom(CPellonData& doc) {
  platform::Archive plain = platform::Archive::Storing();
  doc.Serialize(plain, {});
  return plain.TakeBytes();
}

TEST(RecordBytes, AWriteLongerOrShorterThanTheLastOneGivesTheSameBytes) {
  DocumentFixture record;
  record.Body(0)->AppendText(&record.view, RecordText(300), nullptr, nullptr);
  record.Body(0)->Relayout(&record.view, 0, false);
  const std::string first = record.doc.SaveToBytes();
  EXPECT_TRUE(first == WrittenWithoutRoom(record.doc));

  // Read from those bytes, then grown to several times their length.
  CPellonData grown;
  ASSERT_TRUE(grown.LoadFromBytes(first));
  CTableView grownView(&grown);
  grownView.SetCurWorkForm(grown.GetWorkForm(0));
  CTextObj* body = grown.GetWorkForm(0)->FindTextObjByIndex(0);
  body->AppendText(&grownView, RecordText(1200), nullptr, nullptr);
  body->Relayout(&grownView, 0, false);
  const std::string longer = grown.SaveToBytes();
  EXPECT_GT(longer.size(), 3 * first.size());
  EXPECT_TRUE(longer == WrittenWithoutRoom(grown)) << "a write past the room";

  // After that long write, a new short record in the same document.
  ASSERT_TRUE(grown.NewDocument());
  grownView.SetCurWorkForm(grown.GetWorkForm(0));
  grown.GetWorkForm(0)->FindTextObjByIndex(0)->AppendText(&grownView, RecordText(3), nullptr, nullptr);
  const std::string shorter = grown.SaveToBytes();
  EXPECT_LT(shorter.size(), first.size() / 10);
  EXPECT_TRUE(shorter == WrittenWithoutRoom(grown)) << "a write well inside the room";
  CPellonData reread;
  ASSERT_TRUE(reread.LoadFromBytes(shorter));
  EXPECT_TRUE(reread.SaveToBytes() == shorter);
}

}  // namespace
}  // namespace pellon::test
