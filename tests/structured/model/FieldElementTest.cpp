/*
 * Checks what the field elements share: font properties, attributes, selection, revision marks,
 * cloning and size limits. Properties and attributes are read from maps or from a tag head, change
 * the public fields, and are written back as text. The same tag head text serves the undo actions,
 * so what is written must also be readable. Tests that need undo, revisions or a position put the
 * element on a line of a Record; the others use a field by itself.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kSong = "\xCB\xCE\xCC\xE5";  // 宋体

}  // namespace

TEST(FieldElement, DefaultFontPropsHoldFaceAndSizeOnly) {
  CLineField field;
  // Properties that are off or at their default are left out, so a plain element writes only these
  // two.
  EXPECT_EQ(field.GetFontPropsText(), "font-family:" + kSong + "; font-size:14");
}

TEST(FieldElement, FontPropsRoundTripThroughTheTagHead) {
  CLineField field;
  field.bold = true;
  field.italic = true;
  field.isStatic = true;
  field.underline = true;
  field.script = 2;
  field.color = 255;
  field.SetFace("Arial");
  const std::string props = field.GetFontPropsText();
  EXPECT_EQ(props,
            "text-position:subscript; font-weight:bold; font-decoration:underline; font-style:italic; "
            "elem-static:true; font-text-color:255; font-family:Arial; font-size:14");
  CLineField back;
  // A tag head is the text behind the tag name: it starts with a space and ends with the closing
  // bracket.
  back.ParseTagHead(" props=\"" + props + "\">");
  EXPECT_TRUE(back.bold);
  EXPECT_TRUE(back.italic);
  EXPECT_TRUE(back.isStatic);
  EXPECT_TRUE(back.underline);
  EXPECT_EQ(back.script, 2);
  EXPECT_EQ(back.color, 255u);
  EXPECT_EQ(back.GetFace(), "Arial");
}

TEST(FieldElement, StaticFollowsThePresenceOfItsKey) {
  CLineField field;
  // The key alone switches the flag on, whatever its value. A map without the key switches it off,
  // so reading a partial set of properties also resets it.
  field.ReadProps({{"elem-static", "false"}});
  EXPECT_TRUE(field.isStatic);
  field.ReadProps({{"font-size", "9"}});
  EXPECT_FALSE(field.isStatic);
  EXPECT_EQ(field.size, 9);
}

TEST(FieldElement, RevisalValuesSetInsertAndDelete) {
  struct Case {
    const char* value;
    int inserted, deleted;
  };
  // A part that is missing leaves its number alone: "+3" keeps the deletion at 9 and "-2" keeps
  // the insertion at 8. "-0" does set the deletion to 0, which undoing a deletion mark depends on.
  const Case cases[] = {{"+3-2", 3, 2}, {"-2+3", 3, 2}, {"+3", 3, 9}, {"-2", 8, 2}, {"-0", 8, 0}};
  for (const Case& c : cases) {
    CLineField field;
    // The starting values 8 and 9 occur in none of the texts, so an untouched number can be told
    // from one that was read.
    field.insertRevision = 8;
    field.deleteRevision = 9;
    field.ReadAttrs({{"revisal", c.value}});
    EXPECT_EQ(field.insertRevision, c.inserted) << c.value;
    EXPECT_EQ(field.deleteRevision, c.deleted) << c.value;
  }
}

TEST(FieldElement, AttributesSetTheFlagsByPresence) {
  CMensesField field;
  // Here too presence decides. "true" for elem-visibled hides the element, and "0" for
  // elem-border-frame turns the frame on.
  field.ReadAttrs({{"name", "n"}, {"code", "c"}, {"codeSystem", "s"}, {"locator-flag", "x"},
                   {"elem-visibled", "true"}, {"elem-printabled", ""}, {"elem-border-frame", "0"},
                   {"elem-need-operated", "0"}});
  EXPECT_EQ(field.GetName(), "n");
  EXPECT_EQ(field.GetCodeSystem(), "s");
  EXPECT_TRUE(field.GetLocatorFlag());
  EXPECT_FALSE(field.visible);
  EXPECT_FALSE(field.printable);
  EXPECT_TRUE(field.borderFrame);
  EXPECT_TRUE(field.needOperated);
}

TEST(FieldElement, SelectionOfAnEmptyRangeCountsOnlyForEmptyElements) {
  Record record;
  CTextElement* empty = record.AddText("");
  CTextElement* text = record.AddText("abc");
  // An empty element has no characters to cover, so an empty range is the only way it can be part
  // of a selection. For "abc" the same range means that nothing is selected.
  empty->SetSelRange(2, 2);
  text->SetSelRange(2, 2);
  EXPECT_TRUE(empty->HasSelection());
  EXPECT_FALSE(text->HasSelection());
  text->SetSelRange(0, 3);
  EXPECT_TRUE(text->IsWhollySelected());
  text->ClearSelRange();
  EXPECT_FALSE(text->HasSelection());
}

TEST(FieldElement, SuperscriptFontIsTwoThirdsHigh) {
  CLineField field;
  field.script = 1;
  // 14 x 2 / 3 is 9 in whole numbers. The height is negative because a LogFont gives the character
  // height that way. With the first argument false the script is ignored and the full 14 is used.
  EXPECT_EQ(field.GetFontHeight(true, false, -1), -9);
  EXPECT_EQ(field.GetFontHeight(false, false, -1), -14);
  EXPECT_EQ(field.CreateFont(true, false, -1).GetLogFont().height, -9);
  platform::LogFont logFont;
  field.bold = true;
  field.FillLogFont(logFont);
  EXPECT_EQ(logFont.weight, 700);
  EXPECT_EQ(logFont.FaceName(), kSong);
}

TEST(FieldElement, MarkingDeletedRecordsOnceAndUndoesThroughTheTagHead) {
  Record record;
  auto* field = new CLineField();
  record.AddLine({field});
  field->MarkRevisalDeleted(4);
  EXPECT_EQ(field->deleteRevision, 4);
  ASSERT_EQ(record.Undo().GetCount(), 1);
  // The cast is unchecked and relies on the mark being recorded as a change of properties.
  auto* action = static_cast<CUndoChangeProps*>(record.Undo().GetAt(0));
  EXPECT_EQ(action->GetOldProps(), " revisal=\"-0\">");
  EXPECT_EQ(action->GetNewProps(), " revisal=\"-4\">");
  // An element already marked keeps its first revision, 4, and no second action is recorded.
  field->MarkRevisalDeleted(6);
  EXPECT_EQ(field->deleteRevision, 4);
  EXPECT_EQ(record.Undo().GetCount(), 1);
  // This replays the old tag head by hand. Its "-0" clears the mark.
  field->ParseTagHead(action->GetOldProps());
  EXPECT_EQ(field->deleteRevision, 0);
}

TEST(FieldElement, FormatChangesApplyInOrderAndRecordOneAction) {
  Record record;
  CTextElement* text = record.AddText("ab");
  CFormatChange change;
  change.mask = CFormatChange::kFace | CFormatChange::kSize | CFormatChange::kBold | CFormatChange::kColor;
  // One value serves all the chosen changes: the size takes its magnitude, 20, bold is toggled
  // from off to on, and the colour stores the number as it is.
  change.value = -20;
  change.face = "Arial";
  text->ApplyFormat(change);
  EXPECT_EQ(text->GetFace(), "Arial");
  EXPECT_EQ(text->size, 20);
  EXPECT_TRUE(text->bold);  // a negative value toggles
  EXPECT_EQ(text->color, static_cast<COLORREF>(-20));
  // Four changes in one call make a single action, so one undo takes them all back.
  ASSERT_EQ(record.Undo().GetCount(), 1);
  EXPECT_EQ(record.Undo().GetAt(0)->GetKind(), CE_ACTION_ChangeProps);
}

TEST(FieldElement, CloningKeepsVisibilityAndColour) {
  for (bool visible : {true, false}) {
    CLineField field;
    field.visible = visible;
    field.color = 0x123456;
    field.SetName("n");
    CFieldElement* copy = nullptr;
    ASSERT_TRUE(field.Clone(copy));
    // The copy is on no line, so the caller has to delete it.
    std::unique_ptr<CFieldElement> owned(copy);
    EXPECT_EQ(copy->visible, visible);
    EXPECT_EQ(copy->color, 0x123456u);
    EXPECT_EQ(copy->GetName(), "n");
  }
}

TEST(FieldElement, RevisionInformationAndWholeDeletion) {
  Record record;
  // The record is added without being current, so there is no current authorization yet.
  record.AddRevision(3, 2, false);
  auto* field = new CMensesField();
  record.AddLine({field});
  field->insertRevision = 3;
  StringMap map;
  EXPECT_TRUE(field->CollectRevisions(1, map));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map["3"],
            "authorization=2,name=Doctor,usercode=D01,time=2024-05-06 07:08:09,terminal=ward-pc,fragmentID=99");
  EXPECT_FALSE(field->CanDeleteWhole());  // inserted at level 2, nothing current
  // A current revision of the same level, 2, is enough to delete what level 2 inserted.
  record.AddRevision(4, 2, true);
  EXPECT_TRUE(field->CanDeleteWhole());
}

TEST(FieldElement, BaseLineIsTheSectionLine) {
  Record record;
  auto* field = new CLineField();
  CLineObj* line = record.AddLine({field});
  EXPECT_EQ(field->GetBaseLine(), line);
  EXPECT_EQ(field->GetElementPos(), CCursorPos(0, -1, 0, 0, 1, -1));
}

TEST(FieldElement, SizesReadFromARecordAreBounded) {
  CLineField field;
  field.ReadProps({{"font-size", "99999999"}});
  EXPECT_EQ(field.size, CFieldElement::kMaxFontSize);
  // A negative size (a cell height set through a format change) keeps its sign and is bounded too.
  field.ReadProps({{"font-size", "-5"}});
  EXPECT_EQ(field.size, -5);
  field.ReadProps({{"font-size", "-99999999"}});
  EXPECT_EQ(field.size, -CFieldElement::kMaxFontSize);
  // Zero is raised to 1, so a size of 0 is never stored from a record.
  field.ReadProps({{"font-size", "0"}});
  EXPECT_EQ(field.size, 1);
  Record record;
  CLineObj* line = record.AddLine({});
  // Each value is out of range or no number at all: the line height is held at 100, the margin
  // keeps its sign at the limit, "abc" counts as 0, and the fixed height stops at the maximum.
  line->ParseTagHead(" props=\"line-height:99999; margin-left:-99999999; margin-indent:abc\" fix-height=\"7777777\">");
  EXPECT_FLOAT_EQ(line->minFactor, 100.0f);
  EXPECT_EQ(line->leftMargin, -CLineObj::kMaxLength);
  EXPECT_EQ(line->indent, 0);
  EXPECT_EQ(line->fixedHeight, CLineObj::kMaxLength);
}
