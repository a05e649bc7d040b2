/*
 * Exercises rows of rotated text and single rotated characters against a document and view that
 * the fixture supplies. The row tests append text, lay it out and then read the runs or the bound,
 * so the order of calls matters. The character tests cover box size, the rotation handle, the font
 * that is made, and archive records in an older and the current form. Angles are tenths of a
 * degree throughout, so 900 is a quarter turn.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/Geometry.h"
#include "editor/text/RotatedText.h"
#include "platform/archive/Archive.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;
using test::Utf8;

class Rotated : public ::testing::Test, public test::DocumentFixture {};

TEST_F(Rotated, RowsAreCutIntoOneRunPerCharacter) {
  CRotateRow row(&doc, CRect(100, 100, 600, 200));
  // Before text is added the bound does not follow the constructor's rectangle: it reads left 0,
  // top 10, right 0, bottom 10.
  EXPECT_EQ(row.GetBoundRect(), CRect(0, 10, 0, 10));
  row.AppendText(&view, Ansi("\r甲乙ab"), nullptr, nullptr);
  row.Relayout(&view, 0, false);
  row.SetActive(&view, true);
  row.UpdateSelection(&view);
  ASSERT_EQ(row.GetRowCount(), 1);
  std::vector<std::string> runs;
  for (const CSentence* run : row.GetRow(0)->Runs()) runs.push_back(Utf8(run->Text()));
  // The paragraph mark gets no run of its own but shares one with the first character, so five
  // characters give four runs.
  EXPECT_EQ(runs, (std::vector<std::string>{"\r甲", "乙", "a", "b"}));
}

TEST_F(Rotated, AVerticalRowStandsOneCharacterBelowTheOther) {
  CRotateRow row(&doc, CRect(100, 100, 600, 200));
  row.AppendText(&view, Ansi("甲乙丙"), nullptr, nullptr);
  row.Relayout(&view, 0, false);
  row.SetAngle(-900);
  row.UpdateSelection(&view);
  const CRect bound = row.GetBoundRect();
  EXPECT_GT(bound.Height(), bound.Width());
  const auto& runs = row.GetRow(0)->Runs();
  ASSERT_EQ(runs.size(), 3u);
  std::vector<int> tops;
  for (const CSentence* run : runs) {
    // Run rectangles are relative to the row, so each is shifted by the row's corner before it is
    // turned about the row's centre. The angle 2700 is the same turn as -900, since 3600 - 900 =
    // 2700.
    CRect r = run->GetRect();
    r.OffsetRect(row.GetLeft(), row.GetTop());
    const CPoint c((row.GetLeft() + row.GetRight()) / 2, (row.GetTop() + row.GetBottom()) / 2);
    tops.push_back(RotatePoint(r.left, r.top, c.x, c.y, 2700).y);
  }
  EXPECT_LT(tops[0], tops[1]);
  EXPECT_LT(tops[1], tops[2]);
}

TEST_F(Rotated, RowsAreStoredWithTheirAngle) {
  CRotateRow row(&doc, CRect(0, 0, 300, 100));
  row.SetAngle(450);
  row.AppendText(&view, Ansi("字"), nullptr, nullptr);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&row);
  // Clone and the archive both hand back objects the caller must own, hence the unique_ptr around
  // each result.
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CRotateRow> read = in.ReadOwnedObject<CRotateRow>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetAngle(), 450);
  EXPECT_EQ(test::RowTexts(*read), (std::vector<std::string>{"字"}));
  std::unique_ptr<CBasicObj> clone(read->Clone());
  EXPECT_EQ(clone->GetAngle(), 450);
}

TEST_F(Rotated, CharacterBoxesFollowTheirFont) {
  CRotateChar a(&doc, CRect(10, 20, 99, 99), nullptr, "A");
  CRotateChar han(&doc, CRect(10, 20, 99, 99), nullptr, Ansi("中"));
  // Only the left and top of the given rectangle count at first: the box starts as a square of 56,
  // so 10 + 56 = 66 and 20 + 56 = 76. UpdateSize then halves the width of the Latin letter to 28
  // and leaves the Chinese one at 56.
  EXPECT_EQ(a.GetRect(), CRect(10, 20, 66, 76));
  EXPECT_EQ(han.GetRect(), CRect(10, 20, 66, 76));
  a.UpdateSize(&view);
  han.UpdateSize(&view);
  EXPECT_EQ(a.GetRect().Width(), 28);
  EXPECT_EQ(a.GetRect().Height(), 56);
  EXPECT_EQ(han.GetRect().Width(), 56);
  a.MoveHandleTo(5, 500, 500, &view);  // corners never resize
  EXPECT_EQ(a.GetRect().Width(), 28);
}

TEST_F(Rotated, TheRotationHandleTurnsInStepsOfTenDegrees) {
  CRotateChar c(&doc, CRect(0, 0, 56, 56), nullptr, Ansi("中"));
  bool exists = false;
  // Handle 10 sits in the middle of the right edge. The out flag, not the returned point, tells
  // whether a handle number is in use.
  EXPECT_EQ(c.GetHandle(&view, 10, &exists), CPoint(56, 28));
  EXPECT_TRUE(exists);
  c.GetHandle(&view, 2, &exists);
  EXPECT_FALSE(exists);
  // The centre is (28, 28) and y grows downwards, so a pointer at (28, -200) is straight above it,
  // a quarter turn from the handle's place on the right: 900.
  c.MoveHandleTo(10, 28, -200, &view);
  EXPECT_EQ(c.GetAngle(), 900);
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(Rotated, CharacterSetsOfTheFont) {
  CRotateChar c(&doc, CRect(0, 0, 56, 56), nullptr, Ansi("中"));
  platform::Font font;
  ASSERT_TRUE(c.CreateRotatedFont(&view, nullptr, font));
  EXPECT_EQ(font.GetLogFont().charSet, 134);
  c.SetFontName(&view, "Arial");
  c.SetAngle(300);
  ASSERT_TRUE(c.CreateRotatedFont(&view, nullptr, font));
  EXPECT_EQ(font.GetLogFont().charSet, 1);
  EXPECT_EQ(font.GetLogFont().escapement, 300);
}

TEST_F(Rotated, CharactersOfTheOlderSchema) {
  const std::string bytes = ArchiveBytes()
                                .NewClass("CRotateChar", 2000)
                                .Rect(0, 0, 56, 56).I32(0).I32(0)
                                .I32(450).Str("B").Str("Arial")
                                .I32(12).I32(255).I32(700).I32(0).I32(0).I32(0).I32(100)
                                .Bytes();
  platform::Archive in = platform::Archive::Loading(bytes);
  std::unique_ptr<CRotateChar> read = in.ReadOwnedObject<CRotateChar>();
  ASSERT_NE(read, nullptr);
  // No bytes may remain: a loader that took one field too few would leave the archive standing
  // inside this record.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(read->GetAngle(), 450);
  EXPECT_EQ(read->Text(), "B");
  EXPECT_EQ(read->GetFontSize(), 12);
  EXPECT_EQ(read->GetWeight(), 700);
  EXPECT_EQ(read->GetCharEffect(), 0);
  EXPECT_EQ(read->GetWrapMargins(), CRect(25, 0, 25, 0));
  // Written back in the newer form and read again.
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(read.get());
  platform::Archive again = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CRotateChar> second = again.ReadOwnedObject<CRotateChar>();
  ASSERT_NE(second, nullptr);
  // The colour is the 255 between size and weight in the old record; checking it here shows that
  // it survives both the old loader and the newer form.
  EXPECT_EQ(second->GetFontColor(), 255u);
}

}  // namespace
}  // namespace pellon
