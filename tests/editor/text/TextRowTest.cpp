#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editor/model/Ansi.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/FontColor.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::Utf8;

CSentence* AddRun(CTextRow* row, std::string_view utf8, const CRect& rect, int fontNum = -9, int senType = 0) {
  SenAttrib attrib;
  attrib.FontNum = fontNum;
  attrib.SenType = senType;
  auto* run = new CSentence(row, rect, Cells(utf8), attrib);
  row->AppendSentence(run);
  return run;
}

TEST(TextRowFontSize, Steps) {
  const struct {
    int code;
    bool larger;
    int expected;
  } cases[] = {{-9, true, -8},  {-9, false, -10}, {0, true, 48},    {-14, false, 5}, {5, false, 5},
               {12, true, 14},  {13, true, 14},   {13, false, 12},  {168, true, 168}, {100, true, 110},
               {-1, true, 0},   {-13, false, -14}, {748, false, 168}, {6, false, 5}};
  for (const auto& c : cases) {
    int code = c.code;
    EXPECT_EQ(CTextRow::StepFontSize(code, c.larger), c.expected) << c.code << (c.larger ? " larger" : " smaller");
    EXPECT_EQ(code, c.expected);
  }
}

TEST(TextRowArrange, EmptyRunsGoAndGiveTheirWidthToTheRunBefore) {
  CTextRow row(nullptr, CRect(0, 0, 500, 63));
  AddRun(&row, "甲", CRect(0, 0, 100, 0));
  AddRun(&row, "", CRect(100, 0, 150, 0));
  row.Arrange(nullptr, false);
  ASSERT_EQ(row.GetSentenceCount(), 1);
  EXPECT_EQ(row.GetFirstSentence()->GetRight(), 150);
  CTextRow empty(nullptr, CRect(5, 6, 7, 8));
  AddRun(&empty, "", CRect(0, 0, 10, 10));
  empty.Arrange(nullptr, true);
  EXPECT_EQ(empty.GetSentenceCount(), 0);
  EXPECT_EQ(empty.GetRect(), CRect(5, 6, 7, 8));
}

TEST(TextRowArrange, VerticalPlacesOfRunsOfDifferentHeights) {
  const int big = (FontSizeToHeight(12) + 5) / 10;   // 42
  const int small = (FontSizeToHeight(9) + 5) / 10;  // 32
  const struct {
    int verAlignment;
    int bigTop;
    int smallTop;
  } cases[] = {{0, 20, 20}, {1, 20, 20 + (big - small) / 2}, {2, 20, 20 + big - small}};
  for (const auto& c : cases) {
    CTextRow row(nullptr, CRect(15, 100, 500, 163));
    RowAttrib attrib;
    attrib.VerAlignment = c.verAlignment;
    attrib.Alignment = 0;
    row.SetRowAttrib(attrib);
    CSentence* a = AddRun(&row, "甲", CRect(0, 0, 42, 0), 12);
    CSentence* b = AddRun(&row, "乙", CRect(42, 0, 74, 0), 9);
    row.Arrange(nullptr, true);
    EXPECT_EQ(a->GetTop(), c.bigTop) << c.verAlignment;
    EXPECT_EQ(b->GetTop(), c.smallTop) << c.verAlignment;
    EXPECT_EQ(row.GetRect().Height(), 20 + big);
    // Packed from the first run's left edge, measured.
    EXPECT_EQ(b->GetLeft(), a->GetRight());
    EXPECT_EQ(row.GetRect().Width(), 42 + 32);
  }
}

TEST(TextRowArrange, SuperscriptAndSubscriptBesideNormalRuns) {
  CTextRow row(nullptr, CRect(0, 0, 500, 63));
  CSentence* normal = AddRun(&row, "甲", CRect(0, 0, 37, 0));
  CSentence* super = AddRun(&row, "2", CRect(37, 0, 60, 0), -9, 1);
  row.Arrange(nullptr, true);
  const int g = (super->GetLineHeight() + 5) / 10;
  EXPECT_EQ(normal->GetTop(), 20);
  EXPECT_EQ(super->GetTop(), 20 - (super->GetLineHeight() + 5) / 40);
  EXPECT_EQ(super->GetBottom(), super->GetTop() + g);

  CTextRow low(nullptr, CRect(0, 0, 500, 63));
  CSentence* base = AddRun(&low, "甲", CRect(0, 0, 37, 0));
  CSentence* sub = AddRun(&low, "2", CRect(37, 0, 60, 0), -9, 2);
  low.Arrange(nullptr, true);
  const int q = 2 * ((sub->GetLineHeight() + 5) / 10) / 3;
  EXPECT_EQ(sub->GetTop(), base->GetBottom() - q);

  CTextRow top(nullptr, CRect(0, 0, 500, 63));
  RowAttrib noSpace;
  noSpace.LineSpace = 0;
  top.SetRowAttrib(noSpace);
  AddRun(&top, "甲", CRect(0, 0, 37, 0));
  CSentence* high = AddRun(&top, "2", CRect(37, 0, 60, 0), -9, 1);
  top.Arrange(nullptr, true);
  EXPECT_EQ(high->GetTop(), 0);  // never above the row
}

TEST(TextRowArrange, NoLineSpaceAtTheTopOfBodyText) {
  test::DocumentFixture fixture;
  CTextObj* body = fixture.Body(0);
  auto* row = new CTextRow(body, CRect(15, body->m_attrib.TopInMargin, 500, 100));
  AddRun(row, "甲", CRect(0, 0, 37, 0));
  body->AppendRow(row);
  row->Arrange(nullptr, false);
  EXPECT_EQ(row->GetRect().Height(), 37);
  row->SetRectRaw(15, 200, 500, 263);
  row->Arrange(nullptr, false);
  EXPECT_EQ(row->GetRect().Height(), 57);
}

// A row of a text object that full justification stretches (the row is the object's).
CTextRow* FullyJustifiedRow(CTextObj& obj) {
  auto* row = new CTextRow(&obj, CRect(15, 15, 985, 78));
  RowAttrib full;
  full.Alignment = 4;
  row->SetRowAttrib(full);
  return row;
}

TEST(TextRowJustify, TouchingRunsShareTheSlackInProportion) {
  CTextObj obj(nullptr, 0, 0, 1000, 500, nullptr);
  CTextRow* row = FullyJustifiedRow(obj);
  CSentence* a = AddRun(row, "甲乙", CRect(0, 0, 74, 0));
  SenAttrib bold;
  bold.Weight = 700;
  auto* b = new CSentence(row, CRect(74, 0, 300, 0), Cells("丙丁戊己"), bold);
  row->AppendSentence(b);
  obj.AppendRow(row);
  ASSERT_TRUE(row->IsJustifiedRow(nullptr));
  row->Arrange(nullptr, false);
  // The last run shrinks to its 148 and the 78 of slack is shared 74 : 148.
  EXPECT_EQ(a->GetRect().Width(), 74 + 26);
  EXPECT_EQ(b->GetLeft(), 100);
  EXPECT_EQ(b->GetRect().Width(), 148 + 52);
  EXPECT_EQ(b->GetRight(), 300);
}

TEST(TextRowJustify, JustifiedRowsOfAParagraph) {
  CTextObj obj(nullptr, 0, 0, 30 + 370, 2000, nullptr);
  RowAttrib paragraph;  // alignment 3
  obj.AppendText(nullptr, Ansi("一二三四五六七八九十一二\r甲\x0C乙"), &paragraph, nullptr);
  obj.Relayout(nullptr, 0, false);
  ASSERT_EQ(obj.GetRowCount(), 4);
  EXPECT_TRUE(obj.GetRow(0)->IsJustifiedRow(nullptr));   // the paragraph goes on
  EXPECT_FALSE(obj.GetRow(1)->IsJustifiedRow(nullptr));  // it ends its paragraph
  EXPECT_FALSE(obj.GetRow(2)->IsJustifiedRow(nullptr));  // a page break follows
  RowAttrib full;
  full.Alignment = 4;
  obj.GetRow(1)->SetRowAttrib(full);
  EXPECT_TRUE(obj.GetRow(1)->IsJustifiedRow(nullptr));  // full justification stretches every row
}

TEST(TextRunJustify, GapsGetTheirShareAndTheLastTakesTheRest) {
  CTextObj obj(nullptr, 0, 0, 1000, 500, nullptr);
  CTextRow* row = FullyJustifiedRow(obj);
  CSentence* run = AddRun(row, "一二三四五六七八九十", CRect(0, 0, 370 + 20, 37));
  AddRun(row, "甲乙", CRect(390, 0, 464, 37));
  obj.AppendRow(row);
  ASSERT_TRUE(run->IsStretchable());
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  const std::vector<int>& positions = run->JustifyPositions();
  // Each character's second half takes 22 (0.01 mm); the ninth gap takes the remaining 24.
  ASSERT_EQ(positions.size(), 22u);
  EXPECT_EQ(positions[2], (370 + 22 + 5) / 10);
  EXPECT_EQ(positions[16], (8 * 370 + 8 * 22 + 5) / 10);
  EXPECT_EQ(positions[18], (9 * 370 + 8 * 22 + 24 + 5) / 10);
  EXPECT_EQ(positions[20], (3700 + 200 + 5) / 10);
  EXPECT_EQ(run->GetCharPos(nullptr, 2).x, positions[2]);
  EXPECT_EQ(run->HitTestChar(nullptr, positions[2] + 1, 0), 2);
}

// A fully justified row of ten characters and two, the first run the one to justify.
struct JustifiableRun {
  JustifiableRun() {
    run = AddRun(row, "一二三四五六七八九十", CRect(0, 0, 390, 37));
    AddRun(row, "甲乙", CRect(390, 0, 464, 37));
    obj.AppendRow(row);
  }
  CTextObj obj{nullptr, 0, 0, 1000, 500, nullptr};
  CTextRow* row = FullyJustifiedRow(obj);
  CSentence* run = nullptr;
};

TEST(TextRunJustify, TablesAreMadeAgainWhenWhatTheyAreMadeFromChanges) {
  JustifiableRun justifiable;
  CSentence* run = justifiable.run;
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  const std::vector<int> first = run->JustifyPositions();
  ASSERT_EQ(first.size(), 22u);
  EXPECT_EQ(first[20], 390);
  // Asked again for the same run: the same tables.
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  EXPECT_EQ(run->JustifyPositions(), first);
  // A wider run: the slack grows, the last character ends at the new width.
  run->SetRight(490);
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  EXPECT_EQ(run->JustifyPositions()[20], 490);
  EXPECT_NE(run->JustifyPositions()[2], first[2]);
  // Other text of the same length: the tables of a run of that text.
  run->SetRunText(Cells("一二三四五六七八九a"));
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  CTextObj other(nullptr, 0, 0, 1000, 500, nullptr);
  CTextRow* otherRow = FullyJustifiedRow(other);
  CSentence* same = AddRun(otherRow, "一二三四五六七八九a", CRect(0, 0, 490, 37));
  AddRun(otherRow, "甲乙", CRect(490, 0, 564, 37));
  other.AppendRow(otherRow);
  ASSERT_TRUE(same->PrepareJustify(nullptr, nullptr));
  EXPECT_EQ(run->JustifyPositions(), same->JustifyPositions());
  // Bold letters: measured again.
  SenAttrib bold = run->Attrib();
  bold.Weight = 700;
  run->SetAttrib(bold);
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  SenAttrib sameBold = same->Attrib();
  sameBold.Weight = 700;
  same->SetAttrib(sameBold);
  same->ClearJustify();
  ASSERT_TRUE(same->PrepareJustify(nullptr, nullptr));
  EXPECT_EQ(run->JustifyPositions(), same->JustifyPositions());
}

// A run's tables go with it, and the western kind kept beside their mark stays as it is: a run made where a
// justified run was deleted (the pool hands the same block out again) has no tables until it is justified itself.
TEST(TextRunJustify, TablesLeaveWithTheirRunAndKeepTheWesternKind) {
  JustifiableRun justifiable;
  CSentence* run = justifiable.run;
  CTextRow* row = justifiable.row;
  for (const bool western : {false, true}) {
    run->SetWesternFlag(western);
    ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
    EXPECT_TRUE(run->IsJustified());
    EXPECT_EQ(run->IsWesternFlag(), western);
    run->SetWesternFlag(!western);
    EXPECT_TRUE(run->IsJustified());  // the kind leaves the tables' mark alone
    run->SetWesternFlag(western);
    run->ClearJustify();
    EXPECT_FALSE(run->IsJustified());
    EXPECT_TRUE(run->JustifyPositions().empty());
    EXPECT_EQ(run->IsWesternFlag(), western);
  }
  // Copying a justified run's text and attributes into another run gives it no tables; its own stay its own.
  CSentence* copy = AddRun(row, "甲乙", CRect(464, 0, 538, 37));
  ASSERT_TRUE(run->PrepareJustify(nullptr, nullptr));
  ASSERT_TRUE(copy->PrepareJustify(nullptr, nullptr));
  copy->CopyFrom(run);
  EXPECT_FALSE(copy->IsJustified());
  EXPECT_TRUE(run->IsJustified());
  // A justified run deleted, and runs made until one takes its block: none of them has tables.
  const void* place = run;
  row->RemoveSentence(run, true);
  std::vector<CSentence*> made;
  for (int i = 0; i < 64 && (made.empty() || made.back() != place); ++i) {
    made.push_back(AddRun(row, "一二三四五六七八九十", CRect(0, 0, 390, 37)));
    EXPECT_FALSE(made.back()->IsJustified()) << i;
    EXPECT_TRUE(made.back()->JustifyPositions().empty()) << i;
  }
  EXPECT_EQ(made.back(), place);
}

struct TypingRow {
  TypingRow() {
    row = new CTextRow(&obj, CRect(15, 15, 985, 78));
    obj.AppendRow(row);
    SenAttrib bold;
    bold.Weight = 700;
    first = AddRun(row, "甲乙", CRect());
    second = new CSentence(row, CRect(), Cells("丙丁"), bold);
    row->AppendSentence(second);
    obj.SetActive(nullptr, true);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const CSentence* run : row->Runs()) texts.push_back(Utf8(run->Text()));
    return texts;
  }
  CTextObj obj{nullptr, 0, 0, 1000, 500, nullptr};
  CTextRow* row = nullptr;
  CSentence* first = nullptr;
  CSentence* second = nullptr;
};

TEST(TextRowTyping, AtTheEndOfARunWithOtherAttributes) {
  TypingRow t;
  ASSERT_TRUE(t.obj.SetCaretPos(0, 0, 4));  // the typing attributes are the first run's
  t.obj.m_typingAttrib.Weight = 700;        // ... typed bold: continues in the bold run
  t.row->InsertText(nullptr, Cells("子"), 1, 0);
  EXPECT_EQ(t.Texts(), (std::vector<std::string>{"甲乙", "子丙丁"}));
  TypingRow u;
  ASSERT_TRUE(u.obj.SetCaretPos(0, 0, 4));
  u.obj.m_typingAttrib.Italic = 1;  // no run matches: a new one
  u.row->InsertText(nullptr, Cells("子"), 1, 0);
  EXPECT_EQ(u.Texts(), (std::vector<std::string>{"甲乙", "子", "丙丁"}));
  EXPECT_EQ(u.obj.GetCaret(), TextPos(0, 1, 2));
}

TEST(TextRowTyping, InTheMiddleSplitsTheRunUnlessItIsLocked) {
  TypingRow t;
  ASSERT_TRUE(t.obj.SetCaretPos(0, 1, 2));
  t.obj.m_typingAttrib.Weight = 400;
  t.row->InsertText(nullptr, Cells("子"), 1, 0);
  EXPECT_EQ(t.Texts(), (std::vector<std::string>{"甲乙", "丙", "子", "丁"}));
  EXPECT_EQ(t.obj.GetCaret(), TextPos(0, 2, 2));
  TypingRow locked;
  locked.second->MutableAttrib().LockSen = 1;
  ASSERT_TRUE(locked.obj.SetCaretPos(0, 1, 2));
  locked.obj.m_typingAttrib.LockSen = 0;
  locked.row->InsertText(nullptr, Cells("子"), 1, 0);
  EXPECT_EQ(locked.Texts(), (std::vector<std::string>{"甲乙", "丙丁"}));
}

TEST(TextRowTyping, SameAttributesGoIntoTheCaretRun) {
  TypingRow t;
  ASSERT_TRUE(t.obj.SetCaretPos(0, 0, 2));
  t.row->InsertText(nullptr, Cells("子"), 1, 0);
  EXPECT_EQ(t.Texts(), (std::vector<std::string>{"甲子乙", "丙丁"}));
  // Western text does not go into a Chinese run.
  t.row->InsertText(nullptr, Cells("x"), 1, 0);
  EXPECT_EQ(t.Texts(), (std::vector<std::string>{"甲子", "x", "乙", "丙丁"}));
}

TEST(TextRowMouse, ClauseSelectionBetweenPunctuation) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  view.SetHisDeleteType(2);
  CTextObj obj(nullptr, 0, 0, 1000, 500, nullptr);
  obj.AppendText(nullptr, Ansi("甲，乙丙。丁"), nullptr, nullptr);
  obj.Relayout(nullptr, 0, false);
  obj.SetActive(nullptr, true);
  CTextRow* row = obj.GetRow(0);
  ASSERT_EQ(row->GetSentenceCount(), 1);
  const CSentence* run = row->GetFirstSentence();
  // A click on 乙.
  row->OnLButtonDown(&view, 1, row->GetLeft() + run->GetLeft() + 37 * 2 + 5, row->GetTop() + 30);
  EXPECT_EQ(obj.GetSelAnchor(), TextPos(0, 0, 2));
  EXPECT_EQ(obj.GetCaret(), TextPos(0, 0, 8));
}

// Random changes to a justified run — its width, text, attributes and kind — each followed by the tables asked for
// again: what the kept tables give equals tables made afresh for the run as it now stands.
TEST(TextRunJustify, KeptTablesEqualTablesMadeAfresh) {
  std::mt19937 random(20261228);
  const auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  const char* const pieces[] = {"一", "二", "病", "历", "a", "B", " ", "1", "W", "，"};
  const char* const fonts[] = {"", "宋体", "黑体", "Arial"};
  JustifiableRun justifiable;
  CSentence* run = justifiable.run;
  int changes = 0;
  for (int step = 0; step < 600; ++step) {
    SenAttrib attrib = run->Attrib();
    switch (pick(9)) {
      case 0: case 1: run->SetRight(run->GetLeft() + 100 + pick(700)); break;
      case 2: {
        std::string text;
        const int length = 1 + pick(14);
        for (int i = 0; i < length; ++i) text += pieces[pick(static_cast<int>(std::size(pieces)))];
        run->SetRunText(Cells(text));
        break;
      }
      case 3: attrib.Weight = pick(2) == 0 ? 400 : 700; run->SetAttrib(attrib); break;
      case 4: attrib.Italic = pick(2); attrib.UnderLine = pick(2); run->SetAttrib(attrib); break;
      case 5: attrib.CharMargin = pick(4); attrib.AspectX = pick(2) == 0 ? 100 : 150; run->SetAttrib(attrib); break;
      case 6: attrib.FontNum = pick(2) == 0 ? -9 : 9 + pick(8); run->SetAttrib(attrib); break;
      case 7: attrib.FontName = Ansi(fonts[pick(static_cast<int>(std::size(fonts)))]); run->SetAttrib(attrib); break;
      default: run->SetWesternFlag(pick(2) == 0); break;
    }
    const bool kept = run->PrepareJustify(nullptr, nullptr);
    const std::vector<int> keptPositions = run->JustifyPositions();
    const int keptPos = kept ? run->GetCharPos(nullptr, 2).x : 0;
    run->ClearJustify();
    const bool fresh = run->PrepareJustify(nullptr, nullptr);
    ASSERT_EQ(kept, fresh) << "step " << step;
    ASSERT_EQ(keptPositions, run->JustifyPositions()) << "step " << step << ": " << Utf8(run->Text());
    if (fresh) {
      EXPECT_EQ(keptPos, run->GetCharPos(nullptr, 2).x) << "step " << step;
    }
    changes += fresh ? 1 : 0;
  }
  EXPECT_GT(changes, 300);
}

}  // namespace
}  // namespace pellon
