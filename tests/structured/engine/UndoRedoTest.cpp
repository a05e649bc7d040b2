/*
 * Runs edits on small records and checks text, caret and structure after Undo and Redo.
 * StartUserAction opens a step, and what is recorded until the next call is undone and redone as
 * one. The later tests save to files in the temporary folder and ask IsModifiedSinceSave, which
 * has to be right after undoing past a save, after edits in another page area and after changes
 * that leave no undo step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../model/RecordFixture.h"
#include "platform/win/Folders.h"
#include "StorageFixture.h"
#include "structured/engine/DocWriters.h"

using namespace structured;
using namespace structured::test;

namespace {

// The texts of a section's lines, elements separated by "|", the line break shown as "¶".
std::string Describe(const CSectionObj& section) {
  // A line holding the text ab gives "ab|LB", and two such lines are joined as "ab|LB / ab|LB", so
  // one string comparison covers both the split into lines and the order of elements.
  std::string text;
  for (int i = 0; i < section.GetLineCount(); ++i) {
    const CLineObj* line = section.GetLineAt(i);
    if (i > 0) text += " / ";
    for (int k = 0; k < line->GetElementCount(); ++k) {
      const CFieldElement* element = line->GetElementAt(k);
      if (k > 0) text += "|";
      text += element->GetKind() == FET_LINEBREAK ? std::string("LB") : element->GetText();
    }
  }
  return text;
}

}  // namespace

TEST(UndoRedo, TypedCharactersGoAndComeBackTogether) {
  Record record;
  CTextElement* text = record.AddText("ab");
  record.engine.SetCurrentElement(text, 2);
  record.engine.StartUserAction();
  for (const char* c : {"x", "y", "z"}) ASSERT_TRUE(record.engine.OnChar(c));
  EXPECT_EQ(text->GetText(), "abxyz");
  // Three OnChar calls in a row are gathered into one span action holding "xyz", which is why a
  // single Undo removes them all.
  ASSERT_EQ(record.Undo().GetCount(), 1);
  EXPECT_EQ(static_cast<CUndoSpanAction*>(record.Undo().GetAt(0))->GetText(), "xyz");
  EXPECT_EQ(record.engine.Undo(), 0);
  EXPECT_EQ(text->GetText(), "ab");
  // The caret goes back to where the typing began, not just to the nearest valid place.
  EXPECT_EQ(record.engine.GetCaretCharPos(), 2);
  record.engine.Redo();
  EXPECT_EQ(text->GetText(), "abxyz");
}

TEST(UndoRedo, ATypedBackslashIsStoredDoubled) {
  Record record;
  CTextElement* text = record.AddText("");
  record.engine.SetCurrentElement(text, 0);
  ASSERT_TRUE(record.engine.OnChar("\\"));
  ASSERT_TRUE(record.engine.OnChar("\x95\\"));  // a double-byte character whose trail byte is a backslash
  // The typed backslash is stored as two bytes, but the trail byte of the double-byte character
  // stays single, since doubling it would damage the character. The source thus has four bytes.
  EXPECT_EQ(text->Source(), "\\\\\x95\\");
  EXPECT_EQ(text->GetText(), "\\\x95\\");
  // The caret counts bytes of the shown text: one for the backslash and two for the double-byte
  // character, not the four bytes of the source.
  EXPECT_EQ(record.engine.GetCaretCharPos(), 3);
}

TEST(UndoRedo, EachStepIsUndoneAndRedoneWhole) {
  Record record;
  CTextElement* text = record.AddText("ab");
  record.engine.SetCurrentElement(text, 2);
  record.engine.StartUserAction();
  // The three steps take the text from "ab" to "abc", then "bc", then "bcd"; the undos below walk
  // the same way back.
  record.engine.InsertTextAtCaret("c");
  record.engine.StartUserAction();
  int pos = 0;
  text->DeleteText(pos, 1, true);
  record.engine.StartUserAction();
  record.engine.InsertTextAtCaret("d");
  EXPECT_EQ(text->GetText(), "bcd");
  record.engine.Undo();
  EXPECT_EQ(text->GetText(), "bc");
  record.engine.Undo();
  EXPECT_EQ(text->GetText(), "abc");
  record.engine.Undo();
  EXPECT_EQ(text->GetText(), "ab");
  // CanStep(true) asks about undo and CanStep(false) about redo.
  EXPECT_FALSE(record.Undo().CanStep(true));
  record.engine.Redo();
  record.engine.Redo();
  EXPECT_EQ(text->GetText(), "bc");
  record.engine.StartUserAction();
  record.engine.InsertTextAtCaret("e");
  // Two redos left the insertion of "d" still waiting. A new edit drops it, because it was
  // recorded for a text that no longer exists.
  EXPECT_FALSE(record.Undo().CanStep(false));
}

TEST(UndoRedo, ADeletedElementIsRecreatedWithItsPropertiesAndText) {
  // Each kind gets a fresh record, so no step or element is carried over from the kind before.
  for (int kind : {E_TEXT_TEXT, E_TEXT_NORMAL, E_TEXT_COMMENT, E_TEXT_FIX}) {
    Record record;
    auto* keep = new CTextElement();
    auto* gone = new CTextElement();
    gone->SetTextKind(kind);
    CLineObj* line = record.AddLine({keep, gone});
    int at = 0;
    // The text holds revision words around y, so an undo that restored only the shown characters
    // would fail the comparison of Source below.
    gone->InsertText("x\\revisal+2 y\\revisal0 ", at, false, false);
    gone->SetName("named");
    gone->bold = true;
    record.engine.StartUserAction();
    ASSERT_TRUE(line->RemoveElement(gone, true, true));
    // What remains is the kept element and the line break.
    ASSERT_EQ(line->GetElementCount(), 2);
    record.engine.Undo();
    ASSERT_EQ(line->GetElementCount(), 3) << kind;
    // The element is looked up in the line again rather than through the old pointer, because the
    // undo recreates it.
    auto* back = dynamic_cast<CTextElement*>(line->GetElementAt(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTextKind(), kind);
    EXPECT_EQ(back->GetName(), "named");
    EXPECT_TRUE(back->bold);
    EXPECT_EQ(back->Source(), "x\\revisal+2 y\\revisal0 ");
    record.engine.Redo();
    EXPECT_EQ(line->GetElementCount(), 2);
  }
}

TEST(UndoRedo, ALineSplitMovesBackAndForth) {
  Record record;
  auto* text = new CTextElement();
  auto* field = new CMensesField();
  CLineObj* line = record.AddLine({text, field});
  int at = 0;
  text->InsertText("abc", at, false, false);
  record.engine.StartUserAction();
  auto* newLine = new CLineObj(record.body);
  record.content->InsertLineAfter(newLine, line);
  // The new line is recorded before SplitLine fills it, within the same user action. Undone
  // backwards, the elements return to the old line first and the new line goes when it is empty.
  newLine->RecordUndo(false, true);
  // The split falls after one character of "abc": "a" stays, "bc" moves to the new line, and the
  // field behind it moves along.
  ASSERT_TRUE(line->SplitLine(newLine, text, 1));
  const std::string split = Describe(*record.content);
  EXPECT_EQ(split, "a|LB / bc|" + field->GetText() + "|LB");
  record.engine.Undo();
  EXPECT_EQ(Describe(*record.content), "abc|" + field->GetText() + "|LB");
  record.engine.Redo();
  EXPECT_EQ(Describe(*record.content), split);
  // After the redo the moved field must still be a field of its own kind, not just an element with
  // the same text.
  EXPECT_EQ(record.content->GetLineAt(1)->GetElementAt(1)->GetKind(), FET_FORMULA_MENSES);
}

TEST(UndoRedo, AMergeOfTwoLinesIsTakenBack) {
  Record record;
  // Each AddText makes a line of its own, so the record starts as "ab|LB / cd|LB".
  CTextElement* first = record.AddText("ab");
  CTextElement* second = record.AddText("cd");
  CLineObj* upper = first->GetLine();
  CLineObj* lower = second->GetLine();
  record.engine.StartUserAction();
  ASSERT_TRUE(upper->MergeLine(lower));
  // The removal is recorded after the merge has moved the text away and while the line is still in
  // the section. The first argument is true for a removal and false for the insertion in the split
  // test.
  lower->RecordUndo(true, true);
  record.content->RemoveLine(lower);
  // The two lines leave only one line break behind.
  EXPECT_EQ(Describe(*record.content), "ab|cd|LB");
  record.engine.Undo();
  EXPECT_EQ(Describe(*record.content), "ab|LB / cd|LB");
  record.engine.Redo();
  EXPECT_EQ(Describe(*record.content), "ab|cd|LB");
}

TEST(UndoRedo, PropertyChangesAreRestored) {
  Record record;
  CTextElement* text = record.AddText("ab");
  record.engine.StartUserAction();
  CFormatChange change;
  change.mask = CFormatChange::kBold | CFormatChange::kSize;
  // One value serves both properties named in the mask: after it the text is bold and its size is
  // 20, without the sign.
  change.value = -20;
  text->ApplyFormat(change);
  EXPECT_TRUE(text->bold);
  record.engine.Undo();
  EXPECT_FALSE(text->bold);
  EXPECT_EQ(text->size, 14);
  record.engine.Redo();
  EXPECT_TRUE(text->bold);
  EXPECT_EQ(text->size, 20);
}

TEST(UndoRedo, RevisionMarksComeOffAgain) {
  Record record;
  // With this revision present, DeleteText marks the character as deleted by revision 7 and keeps
  // it. In the test of whole steps above, which adds no revision, the same call takes the
  // character out.
  record.AddRevision(7, 2, true);
  CTextElement* text = record.AddText("abc");
  record.engine.StartUserAction();
  int pos = 1;
  ASSERT_EQ(text->DeleteText(pos, 1, true), 1);
  EXPECT_EQ(text->Source(), "a\\revisal-7 b\\revisal0 c");
  record.engine.Undo();
  EXPECT_EQ(text->Source(), "abc");
  record.engine.Redo();
  EXPECT_EQ(text->Source(), "a\\revisal-7 b\\revisal0 c");
}

TEST(UndoRedo, NothingHappensInTheReadOnlyModes) {
  Record record;
  CTextElement* text = record.AddText("ab");
  record.engine.SetCurrentElement(text, 2);
  record.engine.StartUserAction();
  record.engine.InsertTextAtCaret("c");
  record.engine.SetDocMode(DOCMODE_READONLY);
  // Undo answers 0 when it has run, as in the first test, and another number when it has not.
  EXPECT_EQ(record.engine.Undo(), 1);
  EXPECT_FALSE(record.engine.InsertTextAtCaret("d"));
  // Neither the refused undo nor the refused insertion may touch the text, so the "c" typed before
  // the mode change stays.
  EXPECT_EQ(text->GetText(), "abc");
  record.engine.SetDocMode(DOCMODE_CLEAN);
  EXPECT_EQ(record.engine.Redo(), 3);
}

// The host asks whether the record changed since its last save (numbered command 1): typing on after a save,
// and a new edit after undoing past the save, are changes.
TEST(UndoRedo, EditsAfterASaveAreChangesEvenWhenTypingGoesOnOrFollowsAnUndo) {
  const std::string path = std::string(platform::TempFolder()) + "/undo-saved.zuz";
  {
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.OnChar("b"));
    ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
    EXPECT_FALSE(engine.IsModifiedSinceSave());
    // Typing that goes on can extend the span that the save already covered, so a mere count of
    // undo steps might look unchanged here.
    ASSERT_TRUE(engine.OnChar("c"));
    EXPECT_TRUE(engine.IsModifiedSinceSave());
  }
  {
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.OnChar("a"));
    // Moving the caret keeps "b" out of the span of "a", so the Undo below takes back "b" alone.
    engine.MoveLeft(false);
    ASSERT_TRUE(engine.OnChar("b"));
    ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
    engine.Undo();
    EXPECT_TRUE(engine.IsModifiedSinceSave());
    engine.Redo();
    // Redoing brings the record back to exactly what the file holds, so it counts as unmodified
    // again.
    EXPECT_FALSE(engine.IsModifiedSinceSave());
    engine.Undo();
    engine.MoveRight(false);
    // The file holds "a" and "b", the record now "a" and "z". The number of edits is the same as
    // at the save, yet the content differs.
    ASSERT_TRUE(engine.OnChar("z"));
    EXPECT_TRUE(engine.IsModifiedSinceSave());
  }
}

// A change made in the header is a change of the record when the content is the active area again, and a save
// made from the header saves the content's changes too.
TEST(UndoRedo, AChangeInAnyPageAreaCountsWhicheverAreaIsActive) {
  const std::string path = std::string(platform::TempFolder()) + "/undo-areas.zuz";
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.SetDocMode(DOCMODE_DESIGN);
  engine.GetCurrentDocument()->GetFixHeader();  // the page areas open with a fixed header
  // Area 0 is the header and area 1 the content.
  ASSERT_TRUE(engine.SwitchEditArea(0));
  ASSERT_TRUE(engine.OnChar("h"));
  ASSERT_TRUE(engine.SwitchEditArea(1));
  EXPECT_TRUE(engine.IsModifiedSinceSave());
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  EXPECT_FALSE(engine.IsModifiedSinceSave());
  ASSERT_TRUE(engine.OnChar("c"));
  ASSERT_TRUE(engine.SwitchEditArea(0));
  // The save is made while the header is active, although the unsaved "c" is in the content; the
  // switch afterwards checks that the content was marked as saved too.
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  ASSERT_TRUE(engine.SwitchEditArea(1));
  EXPECT_FALSE(engine.IsModifiedSinceSave());
}

// Stored changes that record no undo step (the page setting, line flags, names, the host's document data)
// count as changes since the save too; a record just opened, or just saved, has none.
TEST(UndoRedo, StoredChangesWithoutAnUndoStepCountAsChangesSinceTheSave) {
  const std::string path = std::string(platform::TempFolder()) + "/undo-unrecorded.zuz";
  // The name labels a failure, and run returns whether the call succeeded. Setters that answer
  // nothing are followed by a plain true.
  struct Change {
    const char* name;
    std::function<bool(CEditEngine&)> run;
  };
  // Every entry has to alter the native text on a new record with one typed character, or the loop
  // below stops at the comparison with the saved text.
  const Change changes[] = {
      {"paper", [](CEditEngine& e) { return e.SetPaperByName("A5"); }},
      {"paper size", [](CEditEngine& e) { return e.SetPaperSize(200, 280); }},
      {"margins", [](CEditEngine& e) { return e.SetMargins(30, 30, 30, 10, 10); }},
      {"page value", [](CEditEngine& e) { return e.SetPageValue(40, 1); }},
      {"first page number", [](CEditEngine& e) { e.SetPageStartNumber(5); return true; }},
      {"first page header", [](CEditEngine& e) { e.SetFirstPageShowsHeader(false); return true; }},
      {"header rule", [](CEditEngine& e) { return e.SetSectionLine(1, 0); }},
      {"fixed line height", [](CEditEngine& e) { e.SetFixedLineHeight(30); return true; }},
      {"line printable", [](CEditEngine& e) { return e.SetLinePrintable(true, 0); }},
      {"read-only line", [](CEditEngine& e) { return e.SetCaretLineReadOnly(true); }},
      {"element name", [](CEditEngine& e) { return e.SetFieldName(-1, -1, -1, -1, "nm"); }},
      {"element code", [](CEditEngine& e) { return e.SetFieldCode(-1, -1, -1, -1, "cd"); }},
      {"locator", [](CEditEngine& e) { e.SetLocatorFlag(true, false); return true; }},
      {"document information", [](CEditEngine& e) { return e.SetDocInfo(0, "patient", "x"); }},
      {"item", [](CEditEngine& e) { return e.SetItem("bed", "3"); }},
      {"revision", [](CEditEngine& e) { return e.SetRevisalInfo(0, 1, "u", "c", "") > 0; }},
      {"section record", [](CEditEngine& e) { return e.SetSectionRecordValue(0, "a", "b", "k", "v"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    EXPECT_FALSE(engine.IsModifiedSinceSave());
    // The typed character puts an undo step before the save, so the flag must afterwards turn on
    // through the change alone.
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
    ASSERT_FALSE(engine.IsModifiedSinceSave());
    const std::string saved = WriteNativeText(engine);
    ASSERT_TRUE(change.run(engine));
    // This proves that the change reaches the stored record; without it the next expectation could
    // pass for a change that stores nothing.
    ASSERT_NE(WriteNativeText(engine), saved);
    EXPECT_TRUE(engine.IsModifiedSinceSave());
    ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
    EXPECT_FALSE(engine.IsModifiedSinceSave());
    // Loading fills in the same data that the setters change, but it must leave the record
    // unmodified.
    CEditEngine reopened(&window);
    ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
    EXPECT_FALSE(reopened.IsModifiedSinceSave());
  }
  // Unsaved typing stays a change when the line is then made read-only (which forgets the area's steps).
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.OnChar("a"));
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  engine.MoveLeft(false);
  ASSERT_TRUE(engine.OnChar("b"));
  // Once the steps are forgotten, the unsaved "b" can no longer be found among them, so the change
  // has to be remembered in another way.
  ASSERT_TRUE(engine.SetCaretLineReadOnly(true));
  EXPECT_TRUE(engine.IsModifiedSinceSave());
}
