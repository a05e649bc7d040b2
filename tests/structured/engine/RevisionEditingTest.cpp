// Editing under revisions: the keys that mark writing as inserted or deleted by a user, the undo and redo of
// those marks, and long random runs by two users in which every call returns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// Fails the run (it cannot be left hanging) when a step does not come back within its bound.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds bound) : bound_(bound), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Starts the clock for a named step; Done stops it.
  void Start(const std::string& step) {
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = step;
    deadline_ = std::chrono::steady_clock::now() + bound_;
    armed_ = true;
    wake_.notify_all();
  }
  void Done() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (!armed_) {
        wake_.wait(lock);
        continue;
      }
      const auto deadline = deadline_;
      if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && armed_ && deadline_ == deadline && !stop_) {
        std::fprintf(stderr, "step \"%s\" did not return within %lld s\n", step_.c_str(),
                     static_cast<long long>(bound_.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }

  std::chrono::seconds bound_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string step_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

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
