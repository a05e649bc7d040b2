// Editing under revisions: the keys that mark writing as inserted or deleted by a user, the undo and redo of
// those marks, and long random runs by two users in which every call returns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "StorageFixture.h"
#include "Watchdog.h"
#include "platform/win/Folders.h"
#include "structured/model/UndoBuffer.h"

using namespace structured;
using namespace structured::test;

namespace {

// A fresh record in which the writing of one user is marked as a revision.
struct RevisedRecord {
  RevisedRecord() : engine(&window) {
    engine.LoadBuiltInTemplate();
    engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
  }
  CTextElement* First() {
    return dynamic_cast<CTextElement*>(engine.GetCurrentDocument()->GetContent()->GetLineAt(0)->GetElementAt(0));
  }
  CEditWndBase window;
  CEditEngine engine;
};

}  // namespace

TEST(RevisionEditing, RightAfterDeletingALineBreakUnderARevisionReturns) {
  Watchdog watchdog(std::chrono::seconds(20));
  RevisedRecord r;
  watchdog.Start("the keys");
  r.engine.InsertText("first line");
  r.engine.OnKeyReturn();
  r.engine.MoveLeft(true);
  r.engine.OnKeyDelete();
  r.engine.OnKeyDelete();
  r.engine.MoveHome(true);
  r.engine.MoveRight(false);
  watchdog.Done();
  // The caret stands at the end of the selection it left, and typing goes there.
  r.engine.InsertText("Z");
  const std::string text = WriteNativeText(r.engine);
  EXPECT_NE(text.find(">first lineZ</c>"), std::string::npos) << text;
}

TEST(RevisionEditing, TextTypedWhereACharacterWasJustDeletedStandsOutsideTheDeletion) {
  RevisedRecord r;
  r.engine.InsertText("first line");
  r.engine.MoveHome(false);
  r.engine.OnKeyDelete();
  r.engine.InsertText("ab");
  CTextElement* text = r.First();
  ASSERT_NE(text, nullptr);
  // Accepting the revisions keeps what was typed and drops only the deleted character.
  EXPECT_EQ(text->Source(), "ab\\revisal-1 f\\revisal0 irst line");
  // In the middle of a deleted range the typed text stands outside the deletion as well.
  r.engine.MoveEnd(false);
  r.engine.OnKeyReturn();
  text = dynamic_cast<CTextElement*>(r.engine.GetCurrentElement());
  ASSERT_NE(text, nullptr);
  int at = 0;
  text->InsertText("a\\revisal-1 bcd\\revisal0 e", at, false, true);
  at = 2;
  ASSERT_EQ(text->InsertText("X", at, false, false), 1);
  EXPECT_EQ(text->Source(), "a\\revisal-1 b\\revisal0 X\\revisal-1 cd\\revisal0 e");
  EXPECT_EQ(text->Display(), "abXcde");
  EXPECT_EQ(at, 3);
}

TEST(RevisionEditing, SetFieldTextIsOneStepThatUndoesAndRedoes) {
  for (bool revised : {false, true}) {
    SCOPED_TRACE(revised);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    if (revised) engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
    engine.InsertText("XYZ");
    ASSERT_TRUE(engine.SetFieldText(0, 0, 0, 0, "q"));
    auto* text = dynamic_cast<CTextElement*>(engine.GetCurrentDocument()->GetContent()->GetLineAt(0)->GetElementAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Display(), "q");
    engine.Undo();
    EXPECT_EQ(text->Display(), "XYZ");
    engine.Redo();
    EXPECT_EQ(text->Display(), "q");
    engine.Undo();
    engine.Undo();
    EXPECT_EQ(text->Display(), "");
  }
}

TEST(RevisionEditing, UndoOfABackspaceThatMarkedAPastedElementDeletedTakesTheMarkAway) {
  RevisedRecord r;
  r.engine.InsertText("ab");
  ASSERT_TRUE(r.engine.InsertFieldOfKind(FET_DATETIME));
  CByteBuffer copied;
  r.engine.SelectAll();
  ASSERT_TRUE(r.engine.WriteSelection(copied, 1));
  r.engine.MoveEnd(false);
  ASSERT_TRUE(r.engine.Paste(copied, 0));
  CFieldElement* pasted = nullptr;
  CLineObj* line = r.engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
  for (int i = 0; i < line->GetElementCount(); ++i) {
    if (line->GetElementAt(i)->GetKind() == FET_DATETIME) pasted = line->GetElementAt(i);
  }
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->insertRevision, 1);
  r.engine.CollapseSelection();
  r.engine.SetCurrentElement(pasted, pasted->GetLength());
  // A second user of a higher authorization deletes it: the element is only marked (as the delete keys
  // mark an element they may not remove).
  r.engine.SetRevisalInfo(0, 2, "Chief", "D02", "");
  ASSERT_FALSE(pasted->CanDeleteWhole());
  r.engine.StartUserAction();
  pasted->MarkRevisalDeleted(2);
  EXPECT_EQ(pasted->deleteRevision, 2);
  r.engine.Undo();
  EXPECT_EQ(pasted->deleteRevision, 0);
  EXPECT_EQ(pasted->insertRevision, 1);
  r.engine.Redo();
  EXPECT_EQ(pasted->deleteRevision, 2);
  EXPECT_EQ(pasted->insertRevision, 1);
}

TEST(RevisionEditing, BackspaceAtTheEndOfAFillInElementKeepsItsClosingBrace) {
  RevisedRecord r;
  r.engine.InsertText("ab");
  ASSERT_TRUE(r.engine.InsertTextElement(E_TEXT_SINGLE));
  CFieldElement* single = r.engine.GetCurrentElement();
  ASSERT_EQ(single->GetTextKind(), E_TEXT_SINGLE);
  r.engine.SetCurrentElement(single, single->GetLength());
  const std::string before = WriteNativeText(r.engine);
  r.engine.OnKeyBackspace();
  EXPECT_EQ(WriteNativeText(r.engine), before);
}

namespace {

// The record from its header on: what undo and redo give back (the revision records above it only grow).
std::string RecordBody(CEditEngine& engine) {
  const std::string text = WriteNativeText(engine);
  const size_t header = text.find("<header>");
  return header == std::string::npos ? text : text.substr(header);
}

// Two users editing one record under revisions, at random from a seed.
class TwoUserEditor {
 public:
  explicit TwoUserEditor(unsigned seed) : random_(seed), engine_(&window_) {
    engine_.LoadBuiltInTemplate();
    engine_.InsertText("first line");
    engine_.OnKeyReturn();
    engine_.InsertText("\xB5\xDA\xB6\xFE second");
    engine_.SetRevisalInfo(0, 1, "Doctor", "D01", "2024-05-06 07:08:09;ward");
    // The record as it was opened: what undoing everything gives back.
    engine_.GetActiveSection()->GetUndoBuffer()->Clear();
  }

  CEditEngine& Engine() { return engine_; }

  std::string Step() {
    struct Action {
      const char* name;
      int weight;
      std::function<void()> run;
    };
    const std::vector<Action> actions = {
        {"type", 8, [this] { Key(); engine_.InsertText(Pick<const char*>({"ab", "x", "\xD6\xD0\xCE\xC4", "1 2"})); }},
        {"enter", 3, [this] { Key(); engine_.OnKeyReturn(); }},
        {"delete", 5, [this] { Key(); engine_.OnKeyDelete(); }},
        {"backspace", 5, [this] { Key(); engine_.OnKeyBackspace(); }},
        {"left", 3, [this] { engine_.MoveLeft(Chance(3)); }},
        {"right", 3, [this] { engine_.MoveRight(Chance(3)); }},
        {"up", 1, [this] { engine_.MoveUp(Chance(3)); }},
        {"down", 1, [this] { engine_.MoveDown(Chance(3)); }},
        {"home", 2, [this] { engine_.MoveHome(Chance(2)); }},
        {"end", 2, [this] { engine_.MoveEnd(Chance(2)); }},
        {"copy and paste", 2, [this] { CopyAndPaste(); }},
        {"plain paste", 2, [this] { Key(); PastePlain(); }},
        {"text element", 1, [this] { Key(); engine_.InsertTextElement(Pick<int>({1, 2, 5})); }},
        {"field", 1, [this] { Key(); engine_.InsertFieldOfKind(Pick<int>({7, 8, 9, 11})); }},
        {"field text", 1, [this] { engine_.SetFieldText(0, 0, 0, 0, Pick<const char*>({"q", "field text"})); }},
        {"other user", 1, [this] { SwitchUser(); }},
        {"table", 1,
         [this] {
           Key();
           const int rows = 1 + Number(2);
           const int columns = 2 + Number(2);
           engine_.InsertTable(columns, rows, 0, "t");
         }},
        {"tab", 1, [this] { Key(); engine_.OnKeyTab(Chance(2)); }},
        {"page down", 1, [this] { engine_.MovePageDown(); }},
        {"page up", 1, [this] { engine_.MovePageUp(); }},
        {"select all", 1, [this] { engine_.SelectAll(); }},
        {"click", 1,
         [this] {
           const bool shift = Chance(4);
           const int y = 20 + Number(900);
           const int x = 20 + Number(700);
           engine_.ClickAt(x, y, shift, false);
         }},
        {"undo", 4, [this] { engine_.Undo(); }},
        {"redo", 2, [this] { engine_.Redo(); }},
    };
    int total = 0;
    for (const Action& action : actions) total += action.weight;
    int roll = Number(total);
    for (const Action& action : actions) {
      roll -= action.weight;
      if (roll < 0) {
        action.run();
        return action.name;
      }
    }
    return {};
  }

 private:
  int Number(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  bool Chance(int oneIn) { return Number(oneIn) == 0; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return *(values.begin() + Number(static_cast<int>(values.size())));
  }
  // A key begins a step of its own, as the window does before it hands a key to the engine.
  void Key() { engine_.StartUserAction(); }

  void CopyAndPaste() {
    if (!engine_.HasSelection()) engine_.MoveLeft(true);
    CByteBuffer copied;
    if (!engine_.WriteSelection(copied, 1)) return;
    engine_.MoveEnd(false);
    Key();
    engine_.Paste(copied, 0);
  }

  void PastePlain() {
    CByteBuffer text;
    text.Append(Chance(2) ? std::string("pasted") : std::string("one\r\ntwo"));
    engine_.Paste(text, 1);
  }

  void SwitchUser() {
    second_ = !second_;
    engine_.SetRevisalInfo(0, second_ ? 2 : 1, second_ ? "Chief" : "Doctor", second_ ? "D02" : "D01",
                           "2024-05-07 10:00:00;ward");
  }

  std::mt19937 random_;
  CEditWndBase window_;
  CEditEngine engine_;
  bool second_ = false;
};

class TwoUserEditing : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(TwoUserEditing, UndoAllRedoAllAndReopenGiveBackEachRecordAndEveryCallReturns) {
  Watchdog watchdog(std::chrono::seconds(30));
  TwoUserEditor editor(GetParam());
  CEditEngine& engine = editor.Engine();
  const std::string original = RecordBody(engine);
  std::vector<std::string> steps;
  for (int i = 0; i < 400; ++i) {
    steps.push_back(std::to_string(i) + ":");
    watchdog.Start("step " + std::to_string(i));
    steps.back() += editor.Step();
    watchdog.Done();
  }
  std::string trail;
  for (size_t i = steps.size() > 12 ? steps.size() - 12 : 0; i < steps.size(); ++i) trail += " " + steps[i];
  const std::string final = RecordBody(engine);
  ASSERT_NE(final, original) << "the run changed nothing";
  ASSERT_NE(final.find("revisal"), std::string::npos) << "the run marked no revision: " << final;

  watchdog.Start("undo all");
  int undone = 0;
  while (engine.CanUndo() && undone < 10000) {
    engine.Undo();
    ++undone;
  }
  watchdog.Done();
  EXPECT_EQ(RecordBody(engine), original) << "last steps:" << trail;

  watchdog.Start("redo all");
  // As many steps again as were undone (a run that ends on an undo leaves more to redo than that).
  int redone = 0;
  while (engine.CanRedo() && redone < undone) {
    engine.Redo();
    ++redone;
  }
  watchdog.Done();
  EXPECT_EQ(redone, undone);
  EXPECT_EQ(RecordBody(engine), final) << "last steps:" << trail;

  watchdog.Start("save and reopen");
  const std::string path = (std::filesystem::path(platform::TempFolder()) /
                            ("two-users-" + std::to_string(GetParam()) + ".zuz"))
                               .string();
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  CEditWndBase window;
  CEditEngine reader(&window);
  ASSERT_TRUE(reader.LoadDocument(path, OUTPUT_NATIVE));
  EXPECT_EQ(RecordBody(reader), RecordBody(engine)) << "last steps:" << trail;
  watchdog.Done();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoUserEditing, ::testing::Range(1u, 25u));

// In the design mode a title locator that shows its box (one caret step for its whole text) goes whole by
// Backspace after it or Delete before it, or under a revision is marked deleted whole: no deletion mark ever
// stands between the two bytes of a character, the record reopens as saved and undo brings back its bytes.
TEST(RevisionEditing, AHiddenTitleLocatorIsDeletedWhole) {
  const std::string block = "\xC4\xDA\xC8\xDD\x80";  // 内容€
  for (const bool revised : {false, true}) {
    for (const bool backspace : {true, false}) {
      SCOPED_TRACE(std::string(revised ? "revised " : "") + (backspace ? "backspace" : "delete"));
      CEditWndBase window;
      CEditEngine engine(&window);
      engine.LoadBuiltInTemplate();
      ASSERT_TRUE(engine.OnChar("a"));
      ASSERT_TRUE(engine.InsertField("b", block, 0, 3, 1));
      ASSERT_TRUE(engine.InsertField("p", "", 0, 4, 1));
      if (revised) engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
      engine.SetDocMode(DOCMODE_DESIGN);
      CLineObj* line = engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
      CFieldElement* locator = line->GetElementAt(1);
      ASSERT_EQ(locator->GetTextKind(), E_TEXT_BLOCK);
      ASSERT_EQ(locator->GetLength(), 1);
      if (backspace) {
        engine.SetCurrentElement(locator, 1);
      } else {
        engine.SetCurrentElement(line->GetElementAt(0), 1);
      }
      const std::string before = WriteNativeText(engine);
      ASSERT_TRUE(backspace ? engine.OnKeyBackspace() : engine.OnKeyDelete());
      const std::string after = WriteNativeText(engine);
      const std::string html = WriteNativeText(engine, OUTPUT_HTML);
      if (revised) {
        EXPECT_NE(after.find("revisal=\"-1\">" + std::string("\xC4\xDA\xC8\xDD&#x20AC;") + "</c>"), std::string::npos)
            << after;
      } else {
        EXPECT_EQ(after.find("text-type:block"), std::string::npos) << after;
      }
      EXPECT_EQ(after.find("\\revisal"), std::string::npos) << after;
      EXPECT_EQ(html.find("revisal"), std::string::npos) << html;
      CEditWndBase other;
      CEditEngine reopened(&other);
      ASSERT_TRUE(reopened.OpenNative(after));
      EXPECT_EQ(WriteNativeText(reopened), after);
      engine.Undo();
      EXPECT_EQ(WriteNativeText(engine), before);
    }
  }
}

// A chief deleting a whole element that an earlier revision inserted only marks it deleted; that mark is an undo
// step of its own: one undo takes the mark back and keeps what was typed before it, redo marks it again.
TEST(RevisionEditing, AMarkMadeByDeletingASelectedElementIsItsOwnUndoStep) {
  RevisedRecord r;
  r.engine.InsertText("ab");
  ASSERT_TRUE(r.engine.InsertTextElement(E_TEXT_SINGLE));
  CByteBuffer copied;
  r.engine.SelectAll();
  ASSERT_TRUE(r.engine.WriteSelection(copied, 1));
  r.engine.MoveEnd(false);
  ASSERT_TRUE(r.engine.Paste(copied, 0));
  CFieldElement* pasted = nullptr;
  CLineObj* line = r.engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
  for (int i = 0; i < line->GetElementCount(); ++i) {
    CFieldElement* element = line->GetElementAt(i);
    if (element->GetTextKind() == E_TEXT_SINGLE && element->insertRevision == 1) pasted = element;
  }
  ASSERT_NE(pasted, nullptr);
  r.engine.CollapseSelection();
  r.engine.SetRevisalInfo(0, 2, "Chief", "D02", "");
  ASSERT_FALSE(pasted->CanDeleteWhole());
  r.engine.MoveEnd(false);
  r.engine.StartUserAction();
  ASSERT_TRUE(r.engine.InsertText("xy"));
  const std::string typed = WriteNativeText(r.engine);
  r.engine.SetCurrentElement(pasted, 0);
  CCursorPos start, end;
  r.engine.GetCaretPos(start);
  end = start;
  end.charpos = pasted->GetLength();
  r.engine.SetSel(start, end, true);
  r.engine.OnKeyDelete();
  ASSERT_EQ(pasted->deleteRevision, 2);
  const std::string marked = WriteNativeText(r.engine);
  ASSERT_NE(marked, typed);
  r.engine.Undo();
  EXPECT_EQ(WriteNativeText(r.engine), typed);
  r.engine.Redo();
  EXPECT_EQ(WriteNativeText(r.engine), marked);
}
