/*
 * Checks the rules of the undo history itself, using the simplest change there is: one object
 * moved right by ten. MoveRight files a record and then makes the change, and the tests read the
 * outcome from the object's position, the saved bytes, the modified flag and the lengths of the
 * two lists. Later tests cover where a history lives: each view has its own, a work form shown in
 * a view gets one on first use, and its depth comes from the application profile. Tests that
 * change the profile set it back to 30.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"
#include "platform/win/Profile.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// A document with one plain object on its first page; each "operation" moves the object right by ten.
class UndoProtocol : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    object = new CBasicObj(CRect(0, 0, 50, 50), nullptr);
    form->GetPage(0)->AddObject(&view, object, false);
    // The document with its object in place counts as the saved state, so a flag of 0 after Undo
    // means that this state is reached again.
    doc.SetModified(0);
  }
  void MoveRight() {
    // The record must come before the move and before the flag is set, since Undo brings back the
    // position and the flag found at this moment.
    view.UndoManager().AddObjPropUndo({object}, 2);
    object->OffsetRect(10, 0);
    doc.SetModified(1);
  }
  CUndoManager& undo() { return view.UndoManager(); }
  CBasicObj* object = nullptr;
};

TEST_F(UndoProtocol, UndoAndRedoMoveOneRecordAcrossAndRestoreTheDocument) {
  const std::string saved = doc.SaveToBytes();
  MoveRight();
  const std::string moved = doc.SaveToBytes();
  ASSERT_NE(saved, moved);
  for (int round = 0; round < 2; ++round) {
    undo().Undo();
    EXPECT_EQ(doc.SaveToBytes(), saved);
    EXPECT_EQ(object->GetRect(), CRect(0, 0, 50, 50));
    EXPECT_EQ(doc.IsModified(), 0) << "back to the saved state";
    EXPECT_EQ(undo().GetUndoCount(), 0);
    EXPECT_EQ(undo().GetRedoCount(), 1);
    undo().Redo();
    EXPECT_EQ(doc.SaveToBytes(), moved);
    EXPECT_EQ(doc.IsModified(), 1);
    EXPECT_EQ(undo().GetUndoCount(), 1);
    EXPECT_EQ(undo().GetRedoCount(), 0);
  }
}

TEST_F(UndoProtocol, EmptyListsDoNothing) {
  const std::string saved = doc.SaveToBytes();
  undo().Undo();
  undo().Redo();
  EXPECT_EQ(doc.SaveToBytes(), saved);
  EXPECT_FALSE(undo().CanUndo());
  EXPECT_FALSE(undo().CanRedo());
}

TEST_F(UndoProtocol, ANewOperationClearsTheRedoList) {
  MoveRight();
  MoveRight();
  undo().Undo();
  EXPECT_TRUE(undo().CanRedo());
  MoveRight();
  EXPECT_FALSE(undo().CanRedo());
  // Two moves less one undone leave one record, and the third move makes two.
  EXPECT_EQ(undo().GetUndoCount(), 2);
}

TEST_F(UndoProtocol, TheDepthDropsTheOldestRecords) {
  ASSERT_EQ(undo().GetDepth(), CUndoManager::kDefaultDepth);
  // Thirty-one moves bring the left edge to 310, but only thirty records are kept. Thirty undos
  // lead back to 10, and the thirty-first finds an empty list and does nothing.
  for (int i = 0; i < 31; ++i) MoveRight();
  EXPECT_EQ(undo().GetUndoCount(), 30);
  for (int i = 0; i < 31; ++i) undo().Undo();
  EXPECT_EQ(object->GetRect().left, 10) << "the first move can no longer be undone";
  EXPECT_EQ(undo().GetRedoCount(), 30);
}

TEST_F(UndoProtocol, DepthZeroOrBelowKeepsNothing) {
  for (int depth : {0, -3}) {
    undo().SetDepth(depth);
    MoveRight();
    EXPECT_EQ(undo().GetUndoCount(), 0);
    EXPECT_EQ(undo().GetRedoCount(), 0);
  }
  undo().SetDepth(CUndoManager::kDefaultDepth);  // the view writes its depth back when it closes
}

TEST_F(UndoProtocol, AFailingRecordEmptiesBothListsAndKeepsItsModifiedFlag) {
  MoveRight();
  MoveRight();
  undo().Undo();
  // A body text record cannot be applied by a view without a text tool.
  CObArray none;
  AddTextEditUndo(undo(), 2, 0, 2, 0, none);
  view.SetTextTool(nullptr);
  // The flag is made to differ from the one in the record, so the 1 expected below can only come
  // from the record, even though applying it failed.
  doc.SetModified(0);
  undo().Undo();
  EXPECT_EQ(undo().GetUndoCount(), 0);
  EXPECT_EQ(undo().GetRedoCount(), 0);
  EXPECT_EQ(doc.IsModified(), 1) << "the record was made while the document was modified";
}

TEST_F(UndoProtocol, EachViewKeepsItsOwnHistory) {
  // A second view of the same document and work form: its Undo finds an empty history and leaves
  // the object at 10, where the first view moved it.
  CTableView other{&doc};
  other.SetCurWorkForm(form);
  MoveRight();
  other.UndoManager().Undo();
  EXPECT_EQ(object->GetRect().left, 10);
  undo().Undo();
  EXPECT_EQ(object->GetRect().left, 0);
}

TEST(UndoDepth, ReadFromTheProfileAndWrittenBackWhenTheViewCloses) {
  auto& profile = platform::ApplicationProfile();
  {
    CTableView view;
    EXPECT_EQ(view.UndoManager().GetDepth(), 30);
  }
  // Read only after the block above has ended, because the view writes its depth when it is
  // destroyed.
  EXPECT_EQ(profile.GetProfileInt("Settings", "MaxUndoTimes", -1), 30);
  profile.WriteProfileInt("Settings", "MaxUndoTimes", 2);
  {
    CTableView view;
    EXPECT_EQ(view.UndoManager().GetDepth(), 2);
  }
  profile.WriteProfileInt("Settings", "MaxUndoTimes", 30);
}

// A work form's history is made when it is first asked for: its depth is the profile's at that moment, and a
// history once made is kept, with its records, while the view shows other work forms.
class LazyFormHistory : public UndoProtocol {
 protected:
  // Runs even when an assertion ends a test early, so a changed depth does not reach the tests
  // that follow.
  void TearDown() override { platform::ApplicationProfile().WriteProfileInt("Settings", "MaxUndoTimes", 30); }
  static void SetProfileDepth(int depth) {
    ASSERT_TRUE(platform::ApplicationProfile().WriteProfileInt("Settings", "MaxUndoTimes", depth));
  }
};

TEST_F(LazyFormHistory, ShowingAWorkFormMakesNoHistoryUntilItIsAskedFor) {
  CWorkForm* second = doc.InsertNewWorkForm(1, 2, "sheet2");
  ASSERT_NE(second, nullptr);
  view.SetCurWorkForm(second);
  view.ClearUndoHistory();  // nothing to clear, and nothing made
  // Set after the clearing on purpose: had SetCurWorkForm or ClearUndoHistory made a history, it
  // would have the earlier depth and not 4.
  SetProfileDepth(4);
  EXPECT_EQ(view.UndoManager().GetDepth(), 4) << "made now, with the profile's depth of now";
  view.SetCurWorkForm(form);
  SetProfileDepth(6);
  // The first use of the first work form's history in this test, so it is made here with depth 6.
  MoveRight();
  EXPECT_EQ(undo().GetDepth(), 6);
  EXPECT_EQ(undo().GetUndoCount(), 1);
  view.SetCurWorkForm(second);
  SetProfileDepth(8);
  EXPECT_EQ(view.UndoManager().GetDepth(), 4) << "the second work form's history was kept";
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 0);
  view.SetCurWorkForm(form);
  EXPECT_EQ(undo().GetUndoCount(), 1) << "and so was the first's, with its record";
  undo().Undo();
  EXPECT_EQ(object->GetRect().left, 0);
}

TEST_F(LazyFormHistory, ClearingEmptiesAMadeHistory) {
  MoveRight();
  MoveRight();
  undo().Undo();
  ASSERT_EQ(undo().GetUndoCount(), 1);
  ASSERT_EQ(undo().GetRedoCount(), 1);
  view.ClearUndoHistory();
  EXPECT_EQ(undo().GetUndoCount(), 0);
  EXPECT_EQ(undo().GetRedoCount(), 0);
  EXPECT_EQ(object->GetRect().left, 10);
}

TEST_F(LazyFormHistory, ForgettingTheShownWorkFormsUnmadeHistoryFallsBackToTheViewsOwn) {
  CWorkForm* second = doc.InsertNewWorkForm(1, 2, "sheet2");
  ASSERT_NE(second, nullptr);
  view.SetCurWorkForm(second);
  view.ForgetWorkFormUndo(second);
  // With the second work form's history forgotten, this is the view's own history; its address is
  // kept to recognise it later.
  CUndoManager& own = view.UndoManager();
  view.ForgetWorkFormUndo(second);
  EXPECT_EQ(&view.UndoManager(), &own) << "no new history is made for a work form whose history was dropped";
  view.SetCurWorkForm(form);
  MoveRight();
  EXPECT_NE(&undo(), &own);
  // Drops the first work form's history together with the record of the move, so the view falls
  // back to its own, empty one while that form is still shown.
  view.ForgetAllUndo();
  EXPECT_EQ(&view.UndoManager(), &own);
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 0);
}

}  // namespace
}  // namespace pellon
