/*
 * Searches and walks the content section of small records built in memory, reaching through lines
 * and elements into table cells. A search takes a cursor position that is both its starting point
 * and its result, so the tests reset it before a search that must begin at the top. What a request
 * looks for is set by its mode, and its text and flags narrow the hit. Where a change is to be
 * undone, StartUserAction comes before it and a single Undo takes it back.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"

using namespace structured;
using namespace structured::test;

TEST(SectionSearch, TextIsFoundReplacedOrLeftWhereItWas) {
  Record record;
  record.AddText("xyz");
  record.AddText("abcabc");
  CFindRequest request;
  request.text = "bc";
  CCursorPos pos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos, CCursorPos(1, -1, 1, 0, 1, -1));
  pos.charpos = 2;
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos.charpos, 4);
  // From index 5 just "c" is left. The search does not wrap round to the match at index 1, and a
  // failed search must leave the caller's position untouched.
  pos.charpos = 5;
  const CCursorPos before = pos;
  EXPECT_FALSE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos, before);
  // Replacing, with an undo record.
  request.findOnly = false;
  request.replacement = "Q";
  request.dc = record.engine.GetMeasureDC();
  pos = CCursorPos(0, -1, 0, 0, 0, -1);
  record.engine.StartUserAction();
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(record.content->GetLineAt(1)->GetElementAt(0)->GetText(), "aQabc");
  // After a replacement the position lies behind the new text: match start 1 plus the length 1 of
  // "Q" gives 2. A repeated search therefore goes on with "abc" and does not run over its own
  // replacement.
  EXPECT_EQ(pos.charpos, 2);
  record.engine.Undo();
  EXPECT_EQ(record.content->GetLineAt(1)->GetElementAt(0)->GetText(), "abcabc");
}

TEST(SectionSearch, ProtectedKindsAreSkippedWhenReplacing) {
  Record record;
  CTextElement* micro = record.AddText("bc", E_TEXT_MICRO_FIELD);
  record.AddText("bc");
  CFindRequest request;
  request.text = "bc";
  request.findOnly = false;
  request.replacement = "Z";
  CCursorPos pos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos.baseline, 1);
  EXPECT_EQ(record.content->GetLineAt(1)->GetElementAt(0)->GetText(), "Z");
  EXPECT_NE(micro->GetText().find("bc"), std::string::npos);
}

TEST(SectionSearch, ElementsAndTablesByNameCodeLayerAndLocator) {
  Record record;
  CTextElement* first = record.AddText("a");
  CTextElement* second = record.AddText("b");
  second->SetName("abcdef");
  second->SetLocatorFlag(true);
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 40);
  table->SetName("Vitals");
  table->SetCode("V9");
  SetCellText(table->GetCellAt(1), "inside");
  first->SetCode("ABC");
  CFindRequest request;
  request.mode = 1;
  request.text = "abc";
  CCursorPos pos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos.baseline, 0);  // a whole code matches without regard to case for elements
  // The trailing percent sign asks for a prefix instead of a whole match.
  request.text = "abc%";
  pos = CCursorPos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos.baseline, 1);  // a code's prefix compares exactly: the name of the second matches
  request.locatorOnly = true;
  pos = CCursorPos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos.baseline, 1);
  // A new request drops locatorOnly, which must not carry over to the table searches.
  request = CFindRequest();
  request.mode = 2;
  request.text = "v9";
  pos = CCursorPos(0, -1, 0, 0, 0, -1);
  EXPECT_FALSE(record.content->FindTextForward(pos, request));  // table codes compare exactly
  // The position needs no reset here, because the failed search did not move it. Unlike a table's
  // code, its name matches without regard to case, and the hit is the start of the table's first
  // cell.
  request.text = "vitals";
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos, CCursorPos(2, 0, 0, 0, 0, -1));
  request = CFindRequest();
  request.text = "side";
  pos = CCursorPos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindTextForward(pos, request));
  EXPECT_EQ(pos, CCursorPos(2, 1, 0, 0, 2, -1));
}

TEST(SectionSearch, TypeNamesNamesAndPaths) {
  Record record;
  record.AddText("a");
  auto* line = record.AddLine({new CPageBreakField()});
  (void)line;
  CTextElement* named = record.AddText("b");
  named->SetName("Pulse");
  CCursorPos pos(0, -1, 0, 0, 0, -1);
  ASSERT_TRUE(record.content->FindElementByTypeNameForward(pos, "PAGEBREAK"));
  EXPECT_EQ(pos.baseline, 1);
  // Charpos is 1 here, not 0: a search by type name does not report the element's start as a
  // find-only text search does.
  EXPECT_EQ(pos.charpos, 1);
  EXPECT_TRUE(record.content->HasElementNamedInRange("pulse", 0, 9));
  EXPECT_FALSE(record.content->HasElementNamedInRange("pulse", 0, 1));
  std::string path = "pulse";
  int level = 1;
  // The path is passed by reference and used up as its parts are found, so it must be filled again
  // before another lookup.
  EXPECT_EQ(record.content->FindElementByPath(path, level), named);
  EXPECT_TRUE(path.empty());
  path = "Missing";
  EXPECT_EQ(record.content->FindElementByPath(path, level), nullptr);
}

TEST(SectionWalk, FlagsRequiredElementsAndMicroFields) {
  Record record;
  CTextElement* text = record.AddText("a");
  text->SetLocatorFlag(true);
  text->needOperated = true;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 40);
  table->SetLocatorFlag(true);
  // An element with needOperated set counts as unfilled while chosen is 0. Setting chosen to 1 is
  // enough to satisfy the search.
  EXPECT_EQ(record.content->FindFirstUnfilledRequired(), text);
  text->chosen = 1;
  EXPECT_EQ(record.content->FindFirstUnfilledRequired(), nullptr);
  // The argument selects what is cleared: 2 resets chosen, 1 resets the locator flag, on elements
  // as well as on tables.
  record.content->ClearFlags(2);
  EXPECT_EQ(text->chosen, 0);
  record.content->ClearFlags(1);
  EXPECT_FALSE(text->GetLocatorFlag());
  EXPECT_FALSE(table->GetLocatorFlag());
  auto* micro = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, E_TEXT_MICRO_FIELD));
  table->GetCellAt(0)->GetLineAt(0)->InsertElementAt(0, micro);
  // The name has to be set before the fields are registered, as it becomes the key in the body's
  // list. Until a value is set, the field's own name serves as its value.
  micro->SetName("bed");
  record.content->RegisterMicroFields();
  EXPECT_EQ(record.body->GetMicroFieldValue("bed"), "bed");
  record.body->SetMicroField("bed", "12");
  // The names are compared without regard to case, and the result tells whether a field was
  // updated, even one inside a cell.
  EXPECT_TRUE(record.content->UpdateMicroFields(record.engine.GetMeasureDC(), "BED"));
  EXPECT_NE(micro->GetText().find("12"), std::string::npos);
  EXPECT_FALSE(record.content->UpdateMicroFields(record.engine.GetMeasureDC(), "other"));
}

TEST(SectionWalk, HyperlinksAreOptionalAndRemovedWithUndo) {
  Record record;
  record.AddText("link", E_TEXT_HYPERLINK);
  record.AddText("keep");
  EXPECT_TRUE(record.content->HasOptionalElements());
  record.engine.StartUserAction();
  record.content->RemoveOptionalElements(record.engine.GetMeasureDC());
  EXPECT_FALSE(record.content->HasOptionalElements());
  // Removing the link does not remove its line, which stays behind as an empty one, so the line
  // indexes still hold after Undo.
  EXPECT_TRUE(record.content->GetLineAt(0)->IsEmpty());
  record.engine.Undo();
  EXPECT_EQ(record.content->GetLineAt(0)->GetElementAt(0)->GetTextKind(), E_TEXT_HYPERLINK);
}

TEST(SectionWalk, ValuesGainAndLoseTheirBracesInLinesAndCells) {
  Record record;
  auto* prompt = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, E_TEXT_COMMENT));
  record.AddLine({prompt});
  int at = 0;
  prompt->InsertText("x", at, false, true);
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 40);
  auto* inCell = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, E_TEXT_COMMENT));
  table->GetCellAt(0)->GetLineAt(0)->InsertElementAt(0, inCell);
  at = 0;
  inCell->InsertText("y", at, false, true);
  CDC* dc = record.engine.GetMeasureDC();
  // Judging by the steps below, first is the new state and second the old one: true then false
  // adds the braces, false then true strips them, equal flags change nothing. lineLevel says that
  // the change concerns the line, not the area.
  struct Step {
    bool first, second, lineLevel;
    const char* line;
    const char* cell;
  };
  // Each step starts from the texts the step before left.
  const Step steps[] = {
      {true, false, false, "{x}", "{y}"},  // the area becomes the one edited
      {true, true, false, "{x}", "{y}"},   // equal flags keep the text
      {false, true, false, "x", "y"},      // the area stops being edited
      {false, false, false, "x", "y"},
      {true, false, true, "{x}", "{y}"},   // the line becomes editable
      {false, true, true, "x", "y"},       // the line becomes read-only
  };
  // The order of the steps matters, since nothing is reset in between: the third can strip braces
  // because the second left them. A failure prints the flags as digits, so "100" means the first
  // step.
  for (const Step& step : steps) {
    record.content->RebuildTextElements(dc, step.first, step.second, step.lineLevel);
    EXPECT_EQ(prompt->GetText(), step.line) << step.first << step.second << step.lineLevel;
    EXPECT_EQ(inCell->GetText(), step.cell) << step.first << step.second << step.lineLevel;
  }
  // A read-only line keeps its text whatever the area does.
  record.content->GetLineAt(0)->readOnly = 1;
  // Both texts lost their braces in the last step. The read-only flag belongs to the outer line
  // alone; the line inside the cell has its own and so gains braces.
  record.content->RebuildTextElements(dc, true, false, false);
  EXPECT_EQ(prompt->GetText(), "x");
  EXPECT_EQ(inCell->GetText(), "{y}");
}
