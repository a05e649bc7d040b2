/*
 * Checks the undo buffer by itself, without a document: stepping back and forward through recorded
 * actions, dropping the redo part, clearing, and writing a readable dump. The buffer keeps its
 * actions in order and an index between those that can be undone and those that can be redone, and
 * that index is what the stepping tests follow.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "structured/model/UndoBuffer.h"

using namespace structured;

namespace {

// Makes a span action on the heap for AddAction, which hands it to the buffer; the tests do not
// delete it. stepStart marks an action that begins a step of its own.
CUndoSpanAction* Span(int kind, const char* text, int stepStart = 0) {
  auto* action = new CUndoSpanAction(kind);
  action->SetText(text);
  action->SetStepStart(stepStart);
  return action;
}

}  // namespace

TEST(UndoBuffer, StepsBackAndForward) {
  CUndoBuffer buffer;
  EXPECT_FALSE(buffer.CanStep(true));
  EXPECT_FALSE(buffer.CanStep(false));
  buffer.AddAction(Span(CE_ACTION_InsertSpan, "a", 1));
  buffer.AddAction(Span(CE_ACTION_InsertSpan, "b", 1));
  CUndoAction* action = nullptr;
  ASSERT_TRUE(buffer.PeekUndo(action));
  EXPECT_EQ(static_cast<CUndoSpanAction*>(action)->GetText(), "b");
  // After two additions there is nothing to redo, and a failed peek also sets the pointer to null
  // instead of leaving the previous action in it.
  EXPECT_FALSE(buffer.PeekRedo(action));
  EXPECT_EQ(action, nullptr);
  EXPECT_TRUE(buffer.StepBack());
  EXPECT_TRUE(buffer.StepBack());
  EXPECT_FALSE(buffer.StepBack());
  ASSERT_TRUE(buffer.PeekRedo(action));
  EXPECT_EQ(static_cast<CUndoSpanAction*>(action)->GetText(), "a");
  EXPECT_TRUE(buffer.StepForward());
  EXPECT_EQ(buffer.GetIndex(), 1);
}

TEST(UndoBuffer, RecordingAfterUndoDropsTheRedoTail) {
  CUndoBuffer buffer;
  for (const char* text : {"a", "b", "c"}) buffer.AddAction(Span(CE_ACTION_InsertSpan, text, 1));
  buffer.StepBack();
  buffer.StepBack();
  // Two steps back leave the index at 1, so b and c are dropped and the new action takes their
  // place: a and x remain, with the index at 2.
  buffer.AddAction(Span(CE_ACTION_DeleteSpan, "x", 1));
  EXPECT_EQ(buffer.GetCount(), 2);
  EXPECT_FALSE(buffer.CanStep(false));
  EXPECT_EQ(buffer.GetIndex(), 2);
}

TEST(UndoBuffer, ClearEmptiesBothSides) {
  CUndoBuffer buffer;
  buffer.AddAction(Span(CE_ACTION_InsertSpan, "a", 1));
  buffer.AddAction(Span(CE_ACTION_InsertSpan, "b", 1));
  // The saved index is set so that the test can see Clear put it back to 0 along with the index.
  buffer.SetSavedIndex(2);
  buffer.StepBack();
  buffer.Clear();
  EXPECT_FALSE(buffer.CanStep(true));
  EXPECT_FALSE(buffer.CanStep(false));
  EXPECT_EQ(buffer.GetIndex(), 0);
  EXPECT_EQ(buffer.GetSavedIndex(), 0);
}

TEST(UndoBuffer, InverseKindsPairUp) {
  // Insert and delete style kinds undo each other in pairs, while a props change is its own
  // inverse, since it holds both the old and the new props.
  const int pairs[][2] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {4, 5}, {5, 4}};
  for (const auto& pair : pairs) {
    CUndoSpanAction action(pair[0]);
    EXPECT_EQ(action.GetInverseKind(), pair[1]);
  }
  EXPECT_EQ(CUndoChangeProps().GetInverseKind(), CE_ACTION_ChangeProps);
}

TEST(UndoBuffer, DumpsEveryActionKind) {
  CUndoBuffer buffer;
  auto* typed = Span(CE_ACTION_InsertSpan, "abc", 1);
  typed->SetPrevPos(CCursorPos(0, -1, 0, 0, 2, 2));
  typed->SetCurPos(CCursorPos(0, -1, 0, 0, 5, 5));
  buffer.AddAction(typed);
  auto* object = new CUndoObjectAction(CE_ACTION_DeleteObject);
  object->fieldKind = 1;
  object->textKind = 5;
  buffer.AddAction(object);
  auto* move = new CUndoMoveAction(CE_ACTION_SplitObject);
  move->containerType = CONTAINER_LINE;
  buffer.AddAction(move);
  auto* props = new CUndoChangeProps();
  props->SetOldProps(" props=\"a:1\">");
  props->SetNewProps(" props=\"a:2\">");
  buffer.AddAction(props);

  // A position that was not set prints -1 in each field, and the object, move and props actions
  // below leave theirs unset.
  const std::string pos = "baseline=-1,cellindex=-1,line=-1,elem=-1,charpos=-1,symtaxpos=-1\n";
  const std::string dash38(38, '-');
  // Compared as one whole string, so a change to the dump's wording, order or separators has to be
  // made here too. The field and text kinds set as numbers above come out as names.
  const std::string expected =
      dash38 + "\n" + std::string(76, '-') + "\nCE_ACTION_InsertSpan:\n" +
      "PrvPos: baseline=0,cellindex=-1,line=0,elem=0,charpos=2,symtaxpos=2\n" +
      "CurPos: baseline=0,cellindex=-1,line=0,elem=0,charpos=5,symtaxpos=5\nabc\n" +
      dash38 + "\nCE_ACTION_DeleteObject:\nPrvPos: " + pos + "CurPos: " + pos +
      "ContainerType=FIELD,FieldElementType=FET_TEXT,TextFieldType=E_TEXT_COMMENT\n" +
      dash38 + "\nCE_ACTION_SplitObject:\nPrvPos: " + pos + "CurPos: " + pos + "ChangeContainerType=LINE\n" +
      "DestCursorPos: " + pos + "SrcCursorPos: " + pos +
      dash38 + "\nCE_ACTION_ChangeProps:\nPrvPos: " + pos + "CurPos: " + pos +
      "ContainerType=FIELD\nBefore: props=\"a:1\">\nAfter: props=\"a:2\">\n";
  EXPECT_EQ(buffer.DumpText(), expected);
}

TEST(UndoBuffer, DumpGoesToAPrivateFileOfTheUser) {
  CUndoBuffer buffer;
  buffer.AddAction(Span(CE_ACTION_InsertSpan, "typed", 1));
  const std::string path = buffer.Dump();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, CUndoBuffer::DefaultDumpPath());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask removes the file type bits and keeps the permissions. 0600 lets the owner alone read
  // and write, which matters because the dump contains typed text.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), buffer.DumpText());
}
