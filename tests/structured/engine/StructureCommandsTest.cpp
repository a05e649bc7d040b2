#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/win/Folders.h"

using namespace structured;
using namespace structured::test;

namespace {

class CommandRecord : public StoredRecord {
 public:
  CommandRecord() {
    content = body->CreateContentSection();
    for (const char* text : {"one", "two", "three", "four"}) AddLine(content, {Text(E_TEXT_NORMAL, text)});
    FillTexts();
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    Caret(1);
  }
  void Caret(int line) { engine.SetCurrentElement(content->GetLineAt(line)->GetElementAt(0), 0); }
  std::string Texts() const {
    std::string out;
    // Reads just the first element of each line, so an emptied line shows as nothing between two
    // slashes: "one/two//three/four" has its empty line at index 2.
    for (int i = 0; i < content->GetLineCount(); ++i) out += (i ? "/" : "") + content->GetLineAt(i)->GetElementAt(0)->GetText();
    return out;
  }
  CContentSection* content;
};

}  // namespace

TEST(StructureCommands, BaselineRangesAreSelectedOnlyWhenValid) {
  CommandRecord r;
  ASSERT_TRUE(r.engine.SelectBaseLineRange(-1, -1));
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(start.baseline, 1);
  EXPECT_EQ(end.baseline, 1);
  EXPECT_EQ(end.charpos, 3);
  // Start 3 lies behind end 2, and in the next call 9 lies past the last line, 3; both ranges are
  // refused.
  EXPECT_FALSE(r.engine.SelectBaseLineRange(3, 2));
  EXPECT_FALSE(r.engine.SelectBaseLineRange(0, 9));
  ASSERT_TRUE(r.engine.SelectAll());
  r.content->GetSelection(start, end);
  EXPECT_EQ(start.baseline, 0);
  EXPECT_EQ(end.baseline, 3);
  EXPECT_TRUE(r.engine.CanCopy());
}

TEST(StructureCommands, LinesAreInsertedDuplicatedAndDeleted) {
  CommandRecord r;
  ASSERT_TRUE(r.engine.InsertLine(true));
  EXPECT_EQ(r.Texts(), "one/two//three/four");
  EXPECT_TRUE(r.engine.CanUndo());
  r.Caret(0);
  ASSERT_TRUE(r.engine.DuplicateCurrentLine());
  EXPECT_EQ(r.Texts(), "one/one/two//three/four");
  ASSERT_TRUE(r.engine.DeleteLines(1, 2));
  EXPECT_EQ(r.Texts(), "one//three/four");
  EXPECT_FALSE(r.engine.CanUndo());  // deleting lines drops the undo steps
  // The range 0 to -1 takes all the lines, yet one empty line remains so that the caret has an
  // element to stand on.
  ASSERT_TRUE(r.engine.DeleteLines(0, -1));
  EXPECT_EQ(r.content->GetLineCount(), 1);
  EXPECT_TRUE(r.engine.IsDocumentEmpty());
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(0));
}

TEST(StructureCommands, TheOnlyElementOfALineIsReplacedByAnEmptyText) {
  CommandRecord r;
  ASSERT_TRUE(r.engine.DeleteCurrentElement());
  ASSERT_EQ(r.content->GetLineAt(1)->GetElementCount(), 2);
  CFieldElement* now = r.content->GetLineAt(1)->GetElementAt(0);
  EXPECT_EQ(now->GetKind(), FET_TEXT);
  EXPECT_EQ(now->GetLength(), 0);
  EXPECT_EQ(r.engine.GetCurrentElement(), now);
  EXPECT_FALSE(r.engine.IsDocumentEmpty());
  r.Caret(2);
  ASSERT_TRUE(r.engine.ClearCurrentLine());
  // The two literals join to "one///four": four lines, of which 1 and 2 are now empty.
  EXPECT_EQ(r.Texts(), "one//" "/four");
  EXPECT_FALSE(r.engine.IsPageBreakLine(0));
  EXPECT_FALSE(r.engine.IsPageBreakLine(99));
}

TEST(StructureCommands, ModifiedSinceSaveFollowsTheUndoBuffer) {
  CommandRecord r;
  r.AddLine(r.body->GetHeader(), {r.Text(E_TEXT_NORMAL, "h")});
  // Run again because the header line was added after the constructor had filled the texts.
  r.FillTexts();
  EXPECT_FALSE(r.engine.IsModifiedSinceSave());
  r.engine.InsertLine(false);
  EXPECT_TRUE(r.engine.IsModifiedSinceSave());
  ASSERT_TRUE(r.engine.SaveDocument(platform::JoinPath(platform::TempFolder(), "modified.zuz"), 0, 0));
  EXPECT_FALSE(r.engine.IsModifiedSinceSave());
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.engine.CanUndo());
  EXPECT_TRUE(r.engine.IsCurrentLineReadOnly());
}

TEST(StructureCommands, ClearingUnusedFieldsIsOneUndoStepAndTheStepsBeforeItStillUndo) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const std::string empty = WriteNativeText(engine);
  // Each StartUserAction opens a new step, so the clearing has earlier steps in front of it to
  // leave intact.
  engine.StartUserAction();
  engine.InsertText("ab");
  ASSERT_TRUE(engine.InsertField("p1", "prompt", 0, 4, 1));
  ASSERT_TRUE(engine.InsertTextElement(7));  // a keyword
  engine.OnKeyReturn();
  ASSERT_TRUE(engine.InsertTextElement(7));  // a line holding only a keyword
  engine.StartUserAction();
  engine.InsertText("cd");
  const std::string before = WriteNativeText(engine);
  engine.ClearUnusedFields();
  const std::string after = WriteNativeText(engine);
  ASSERT_NE(after, before);
  EXPECT_EQ(after.find("text-type:hyperlink"), std::string::npos) << after;
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), before);
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), after);
  // Takes back the redone clearing first; the loop then undoes the typing and insertions down to
  // the bare template.
  engine.Undo();
  while (engine.CanUndo()) engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), empty);
}

// In the host's read-only modes the element at the caret stays: the record is stored as it was.
TEST(StructureCommands, TheCurrentElementIsNotDeletedFromAReadOnlyRecord) {
  for (const int host : {2, 3}) {
    SCOPED_TRACE(host);
    CommandRecord r;
    r.AddLine(r.body->GetHeader(), {r.Text(E_TEXT_NORMAL, "h")});
    r.FillTexts();
    r.engine.SetHostDocMode(host);
    r.Caret(1);
    const std::string before = WriteNativeText(r.engine);
    EXPECT_FALSE(r.engine.DeleteCurrentElement());
    EXPECT_EQ(WriteNativeText(r.engine), before);
    EXPECT_EQ(r.Texts(), "one/two/three/four");
    // The same deletion succeeds on the same record once the mode is 1, which shows that the mode
    // caused the refusal.
    r.engine.SetHostDocMode(1);
    r.Caret(1);
    EXPECT_TRUE(r.engine.DeleteCurrentElement());
    EXPECT_EQ(r.Texts(), "one//three/four");
  }
}
