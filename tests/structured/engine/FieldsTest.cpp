/*
 * Drives the engine's field calls against a small record and against engines loaded with the
 * built-in template. A field is reached by four indices (line of the section, table cell, line in
 * the cell, element), by name, or through the caret when all four are -1. The record class puts
 * the caret in its first element, so caret addresses and the address 0, 0, 0, 0 meet in one place.
 * The tests about undo write the whole record in native form before and after a change and compare
 * the bytes, which also catches side effects outside the field.
 */
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "structured/model/UndoBuffer.h"

using namespace structured;
using namespace structured::test;

namespace {

class FieldRecord : public StoredRecord {
 public:
  FieldRecord() {
    content = body->CreateContentSection();
    CFieldElement* named = Text(E_TEXT_NORMAL, "abc");
    named->SetName("chief");
    AddLine(content, {named, Text(E_TEXT_SINGLE, "s")});
    auto* tableLine = new CLineObj(body);
    content->AppendLine(tableLine);
    table = new CTableObj(body);
    tableLine->SetTable(table);
    table->CreateGrid(2, 2, 100);
    table->SetName("vitals");
    tableLine->AppendElement(new CLineBreakField());
    FillTexts();
    // Lines are laid out after all elements and texts are in place. The caret is set last, so each
    // test starts at the front of "abc".
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    engine.SetCurrentElement(content->GetLineAt(0)->GetElementAt(0), 0);
  }
  CContentSection* content;
  CTableObj* table;
};

}  // namespace

TEST(Fields, AddressesResolveByTheirRules) {
  FieldRecord r;
  EXPECT_EQ(r.engine.ResolveAddress(-1, -1, -1, -1).element, r.engine.GetCurrentElement());
  // A line of -1 means the caret only when the other three are -1 too; one real index beside it
  // resolves to nothing.
  EXPECT_EQ(r.engine.ResolveAddress(-1, 0, -1, -1).element, nullptr);
  // The first line holds no table, so its cell index is ignored: 7 does no harm here, while an
  // element index is still required.
  EXPECT_EQ(r.engine.ResolveAddress(0, 7, 0, 1).element, r.content->GetLineAt(0)->GetElementAt(1));
  EXPECT_EQ(r.engine.ResolveAddress(0, 0, -1, 0).element, nullptr);
  // On a table line, -1 for the rest addresses the table itself, which is how its name is read
  // below.
  EXPECT_EQ(r.engine.ResolveAddress(1, -1, -1, -1).table, r.table);
  EXPECT_EQ(r.engine.ResolveAddress(1, 3, 0, 0).element, r.table->GetCellAt(3)->GetFirstElement());
  // The 2 by 2 grid has cells 0 to 3, so 3 is the last one and 4 is out of range.
  EXPECT_EQ(r.engine.ResolveAddress(1, 4, 0, 0).element, nullptr);
  EXPECT_EQ(r.engine.ResolveAddress(9, 0, 0, 0).element, nullptr);
  EXPECT_EQ(r.engine.GetFieldName(1, -1, -1, -1), "vitals");
  EXPECT_EQ(r.engine.GetFieldText(1, -1, -1, -1, false), "");
  EXPECT_EQ(r.engine.GetFieldName(0, 0, 0, 0), "chief");
  ASSERT_TRUE(r.engine.SetFieldCode(0, 0, 0, 0, "C1"));
  // The code was set by indices and is read back through the caret, which stands in the same
  // element.
  EXPECT_EQ(r.engine.GetFieldCode(-1, -1, -1, -1), "C1");
  EXPECT_FALSE(r.engine.SetFieldName(5, 0, 0, 0, "x"));
}

TEST(Fields, TextsAreSetAndReplaced) {
  FieldRecord r;
  EXPECT_EQ(r.engine.GetFieldText(0, 0, 0, 0, false), "abc");
  EXPECT_TRUE(r.engine.SetFieldText(0, 0, 0, 0, ""));
  // Plain text may be emptied, but the single-choice element refuses an empty text.
  EXPECT_FALSE(r.engine.SetFieldText(0, 0, 0, 1, ""));
  ASSERT_TRUE(r.engine.SetFieldText(0, 0, 0, 0, "one two"));
  ASSERT_TRUE(r.engine.ReplaceFieldText(0, 0, 0, 0, "one", "three"));
  EXPECT_EQ(r.engine.GetFieldText(0, 0, 0, 0, false), "three two");
  // An old text that does not occur is no failure: the new text is appended, giving "three two!".
  ASSERT_TRUE(r.engine.ReplaceFieldText(0, 0, 0, 0, "absent", "!"));
  EXPECT_EQ(r.engine.GetFieldText(0, 0, 0, 0, false), "three two!");
  // Another kind keeps its closing mark last.
  CFieldElement* single = r.content->GetLineAt(0)->GetElementAt(1);
  const std::string before = single->GetText();
  // The empty old text also leads to an append, but in this kind the "x" must land before the
  // closing mark, so the last byte stays and the length grows by one.
  ASSERT_TRUE(r.engine.ReplaceFieldText(0, 0, 0, 1, "", "x"));
  EXPECT_EQ(single->GetText().back(), before.back());
  EXPECT_EQ(single->GetText().size(), before.size() + 1);
}

TEST(Fields, InsertedFieldsAndMicroFieldItems) {
  FieldRecord r;
  r.engine.SetCurrentElement(r.content->GetLineAt(0)->GetElementAt(0), 3);
  // The fourth argument picks the kind of field. Here 1 gives a micro field, and 5 is refused.
  EXPECT_FALSE(r.engine.InsertField("n", "x", 0, 5, 1));
  ASSERT_TRUE(r.engine.InsertField("bed", "12", 0, 1, 1));
  EXPECT_EQ(r.engine.GetCurrentElement()->GetTextKind(), E_TEXT_MICRO_FIELD);
  EXPECT_EQ(r.body->GetMicroFieldValue("bed"), "12");
  ASSERT_TRUE(r.engine.InsertField("bed", "99\r\n", 0, 1, 1));
  EXPECT_EQ(r.body->GetMicroFieldValue("bed"), "12");  // an existing item keeps its value
  ASSERT_TRUE(r.engine.InsertField("title", "Title", 2, 2, 1));
  EXPECT_EQ(r.engine.GetCurrentElement()->GetLayerNo(), "2");
  EXPECT_EQ(r.engine.GetFieldLayer(-1, -1, -1, -1), "2");
  std::string value = "stored";
  // Resolving an item looks at the values handed in by the host, not at the item "bed" stored in
  // the document, so "12" is not found.
  EXPECT_FALSE(r.engine.ResolveItemValue("bed", value));
  r.engine.SetMicroField("bed", "7");
  // A value given with SetMicroField does not count until UpdateMicroField has run.
  EXPECT_FALSE(r.engine.ResolveItemValue("bed", value));
  r.engine.UpdateMicroField(true);
  EXPECT_TRUE(r.engine.ResolveItemValue("bed", value));
  EXPECT_EQ(value, "7");
  r.engine.ClearHostItems();
  EXPECT_FALSE(r.engine.ResolveItemValue("bed", value));
}

TEST(Fields, CountsAndCaretIndices) {
  FieldRecord r;
  EXPECT_EQ(r.engine.GetObjectCount(0, 0, 0, 0), 2);
  // The last argument chooses what is counted. On the table line, 1 gives the four cells of the 2
  // by 2 grid.
  EXPECT_EQ(r.engine.GetObjectCount(1, 0, 0, 1), 4);
  EXPECT_EQ(r.engine.GetObjectCount(1, 0, 0, 2), 2);
  EXPECT_EQ(r.engine.GetObjectCount(1, 0, 0, 3), 2);
  EXPECT_EQ(r.engine.GetObjectCount(1, 2, 0, 4), 1);
  // Asking for cells on a line without a table gives -1, as does a line that does not exist, while
  // an unknown choice such as 9 gives 0.
  EXPECT_EQ(r.engine.GetObjectCount(0, 0, 0, 1), -1);
  EXPECT_EQ(r.engine.GetObjectCount(7, 0, 0, 0), -1);
  EXPECT_EQ(r.engine.GetObjectCount(0, 0, 0, 9), 0);
  r.engine.SetCurrentElement(r.table->GetCellAt(2)->GetFirstElement(), 0);
  int baseline = 0, cell = 0, line = 0, element = 0;
  r.engine.GetCaretIndices(baseline, cell, line, element);
  EXPECT_EQ(baseline, 1);
  EXPECT_EQ(cell, 2);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(r.engine.IsFieldReadOnly(-1, -1, -1, -1), 0);
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_EQ(r.engine.IsFieldReadOnly(-1, -1, -1, -1), 1);
}

TEST(Fields, TextSetByNameIsOneUndoStepOfTheContentWhateverAreaIsEdited) {
  for (int area : {1, 0}) {
    SCOPED_TRACE(area);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetDocumentMode(DOCMODE_DESIGN);
    engine.GetCurrentDocument()->GetFixHeader();
    engine.InsertText("ab");
    ASSERT_TRUE(engine.InsertField("p1", "prompt", 0, 4, 1));
    engine.InsertText("cd");
    ASSERT_TRUE(engine.SwitchEditArea(0));
    engine.InsertText("header");
    CDocBody* body = engine.GetCurrentDocument();
    // Both undo buffers are emptied so that the typing above leaves no step behind. A step found
    // later can only come from setting the text by name.
    body->GetContent()->GetUndoBuffer()->Clear();
    body->GetHeader()->GetUndoBuffer()->Clear();
    ASSERT_TRUE(engine.SwitchEditArea(area));
    const std::string before = WriteNativeText(engine);
    ASSERT_TRUE(engine.SetElementTextByName("p1", "named"));
    const std::string after = WriteNativeText(engine);
    // Without this check, a call that changed nothing would pass the undo comparison below.
    ASSERT_NE(after, before);
    ASSERT_TRUE(engine.SwitchEditArea(0));
    EXPECT_FALSE(engine.CanUndo());  // nothing of it in the header's undo
    // Undo works on the area being edited, so the content must be active again before its step can
    // be taken back.
    ASSERT_TRUE(engine.SwitchEditArea(1));
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}

TEST(Fields, UndoingAMicroFieldsInsertionTakesBackTheItemItBroughtAndKeepsOneThatWasThere) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("ab");
  engine.GetActiveSection()->GetUndoBuffer()->Clear();
  // The text "ab" is already in this state, but no micro item is. Clearing the buffer just before
  // makes the insertions the only steps to undo.
  const std::string empty = WriteNativeText(engine);
  // 字段1 = 值: a new item, stored with the record.
  ASSERT_TRUE(engine.InsertField("\xD7\xD6\xB6\xCE" "1", "\xD6\xB5", 0, 1, 0));
  const std::string first = WriteNativeText(engine);
  ASSERT_NE(first.find("<micro \xD7\xD6\xB6\xCE" "1=\"\xD6\xB5\"/>"), std::string::npos) << first;
  // A second field of that name finds the item there: its undo leaves the item alone.
  ASSERT_TRUE(engine.InsertField("\xD7\xD6\xB6\xCE" "1", "other", 0, 1, 0));
  const std::string second = WriteNativeText(engine);
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), first);
  engine.Undo();
  // The second undo removes the insertion that created the item, so the item must vanish from the
  // stored record as well.
  EXPECT_EQ(WriteNativeText(engine), empty);
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), first);
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), second);
}

// The old text of a replacement is looked for character by character: "形" (bytes D0 CE) does not occur in
// "中文" (D6 D0 CE C4) although its bytes do, across the two characters; the new text goes at the end, as for any
// old text that is not there, and "中文" stays whole in the stored record.
TEST(Fields, ReplacedTextIsFoundOnlyWhereACharacterStarts) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.InsertField("n", "\xD6\xD0\xCE\xC4", 0, 0, 1));
  CFieldElement* field = engine.GetCurrentElement();
  const std::string before = WriteNativeText(engine);
  // A search by bytes would match at offset 1, the second half of the first character, and cut
  // both characters apart.
  ASSERT_TRUE(engine.ReplaceFieldText(-1, -1, -1, -1, "\xD0\xCE", "X"));
  EXPECT_EQ(field->GetText(), "\xD6\xD0\xCE\xC4X");
  const std::string after = WriteNativeText(engine);
  EXPECT_NE(after.find(">\xD6\xD0\xCE\xC4X</c>"), std::string::npos) << after;
  // A real occurrence is replaced.
  ASSERT_TRUE(engine.ReplaceFieldText(-1, -1, -1, -1, "\xCE\xC4", "Y"));
  // The bytes CE C4 begin at offset 2, where the second character starts, so they are replaced by
  // "Y" and the "X" appended before stays behind it.
  EXPECT_EQ(field->GetText(), "\xD6\xD0YX");
  engine.Undo();
  // Each replacement is a step of its own: the first undo restores the text ending in "X", the
  // second the inserted text.
  EXPECT_EQ(WriteNativeText(engine), after);
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), before);
}
