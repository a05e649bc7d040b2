/*
 * Takes each kind of object record through Undo and Redo on a page with three objects: deletion,
 * insertion, moving, sizing, properties, locks, wrapping, stacking order and grouping. A test
 * makes the change by hand and files the matching record, before or after the change depending on
 * what that record has to capture. ExpectRoundTrips then compares the saved document on both
 * sides, while pointer checks show that the same objects return, not copies. Other cases cover
 * what is not recorded, what a lock holds back and what happens to a removed object when its
 * record is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/UndoObjects.h"
#include "editor/drawing/UndoGroup.h"
#include "editor/text/UndoInsertObj.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// Three plain objects on the first page of a fresh document.
class UndoObjects : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The left edges are 0, 100 and 200, which later tests expect again as 100 * i.
      objects.push_back(new CBasicObj(CRect(100 * i, 100, 100 * i + 50, 150), nullptr));
      page()->AddObject(&view, objects.back(), false);
    }
  }
  CTablePage* page() { return form->GetPage(0); }
  CUndoManager& undo() { return view.UndoManager(); }
  // Undo then Redo of the newest record, twice over: the document's bytes match each side every time.
  void ExpectRoundTrips(const std::string& before, const std::string& after) {
    // Without a difference between the two sides, the comparisons below would pass even if Undo
    // did nothing.
    ASSERT_NE(before, after);
    // The record may already be undone on entry: the first Undo then finds an empty list, the
    // document is still at `before`, and Redo goes on from there.
    for (int round = 0; round < 2; ++round) {
      undo().Undo();
      EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
      undo().Redo();
      EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
    }
  }
  CObArray objects;
};

TEST_F(UndoObjects, DeletingAnObjectAndBringingItBackInItsPlace) {
  const std::string before = doc.SaveToBytes();
  CBasicObj* middle = objects[1];
  // Filed while the object still has its place on the page, which Undo must find again. The final
  // 0 marks a removal; an insertion, filed once the object is on the page, passes 1.
  AddInsertObjUndo(undo(), 2, {middle}, 0);
  page()->RemoveObject(&view, middle, false);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  ASSERT_EQ(page()->Objects().size(), 3u);
  EXPECT_EQ(*std::next(page()->Objects().begin()), middle) << "back in its place in the stacking order";
  ExpectRoundTrips(before, after);
}

TEST_F(UndoObjects, InsertingAnObjectIsTakenBackOut) {
  const std::string before = doc.SaveToBytes();
  auto* added = new CBasicObj(CRect(0, 300, 80, 380), nullptr);
  page()->AddObject(&view, added, false);
  AddInsertObjUndo(undo(), 2, {added}, 1);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_FALSE(page()->ContainsObj(added));
  ExpectRoundTrips(before, after);
}

TEST_F(UndoObjects, ARemovedObjectGoesWithItsRecordWhenTheDepthDropsIt) {
  // With room for one record, the next one filed pushes the deletion out. The removed object
  // belongs to that record, so `first` and objects[0] must not be used afterwards.
  undo().SetDepth(1);
  CBasicObj* first = objects[0];
  AddInsertObjUndo(undo(), 2, {first}, 0);
  page()->RemoveObject(&view, first, false);
  undo().AddObjSizeUndo(2, {objects[1]});  // the deletion's record is dropped and deletes the object
  EXPECT_EQ(undo().GetUndoCount(), 1);
  EXPECT_EQ(page()->Objects().size(), 2u);
  undo().SetDepth(CUndoManager::kDefaultDepth);
}

TEST_F(UndoObjects, AlignedObjectsReturnByTheirOwnOffsets) {
  const std::string before = doc.SaveToBytes();
  std::vector<CSize> offsets;
  for (CBasicObj* object : objects) {
    // Gives 0, -100 and -200, so each object needs an offset of its own. The record is given the
    // moves as they were made, and Undo reverses them.
    const int dx = -object->GetRect().left;
    object->MoveBy(&view, dx, 0);
    offsets.push_back(CSize(dx, 0));
  }
  undo().AddObjPosUndo(2, objects, offsets);
  EXPECT_TRUE(offsets.empty()) << "the record takes the offsets over";
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i]->GetRect().left, 100 * i);
  ExpectRoundTrips(before, after);
}

TEST_F(UndoObjects, MovingOntoAnotherPageAndBack) {
  CBasicObj* moved = objects[2];
  CTablePage* second = view.AppendPage();
  ASSERT_NE(second, nullptr);
  // Taken after the page is appended, because the record covers only the object's move and Undo
  // leaves the new page in place.
  const std::string withSecondPage = doc.SaveToBytes();
  page()->RemoveObject(&view, moved, false);
  second->AddObject(&view, moved, false);
  moved->MoveBy(&view, 0, 40);
  // Unlike the offsets of AddObjPosUndo, the distance here is the one Undo applies: the object
  // went down by 40, so -40 is filed. The last two numbers are the page it left and the page it
  // went to.
  undo().AddMoveObjUndo(2, {moved}, 0, -40, 0, 1);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_TRUE(page()->ContainsObj(moved));
  EXPECT_FALSE(second->ContainsObj(moved));
  EXPECT_EQ(moved->GetRect().top, 100);
  undo().Redo();
  EXPECT_TRUE(second->ContainsObj(moved));
  EXPECT_EQ(doc.SaveToBytes(), after);
  ExpectRoundTrips(withSecondPage, after);
}

TEST_F(UndoObjects, AZeroMoveRecordsNothing) {
  // A distance of zero is enough to file nothing, even though the two page numbers differ. An
  // empty list of objects, below, files nothing either.
  undo().AddMoveObjUndo(2, objects, 0, 0, 0, 1);
  undo().AddResizeObjUndo(2, objects, 5, 0, 0, false);
  std::vector<CSize> none;
  undo().AddObjPosUndo(2, {}, none);
  EXPECT_EQ(undo().GetUndoCount(), 0);
}

TEST_F(UndoObjects, ALockedObjectIsNotMovedBack) {
  CBasicObj* locked = objects[0];
  locked->MoveBy(&view, 30, 0);
  undo().AddMoveObjUndo(2, {locked}, -30, 0, 0, 0);
  // Locked only after the move was recorded: the lock counts at the time of Undo, so the object
  // stays at 30.
  locked->SetLock(1);
  undo().Undo();
  EXPECT_EQ(locked->GetRect().left, 30);
}

TEST_F(UndoObjects, SizesPropertiesAndLocksComeBack) {
  struct Case {
    const char* name;
    void (*record)(CUndoManager&, const CObArray&);
    void (*change)(CTableView&, const CObArray&);
  };
  const Case cases[] = {
      {"sizes", [](CUndoManager& u, const CObArray& o) { u.AddObjSizeUndo(2, o); },
       [](CTableView&, const CObArray& o) {
         for (CBasicObj* object : o) object->SetRectRaw(0, 0, 70, 70);
       }},
      {"properties", [](CUndoManager& u, const CObArray& o) { u.AddObjPropUndo(2, o); },
       [](CTableView& v, const CObArray& o) {
         for (CBasicObj* object : o) object->MoveBy(&v, 5, 5);
       }},
      {"locks", [](CUndoManager& u, const CObArray& o) { u.AddLockObjUndo(2, o); },
       [](CTableView&, const CObArray& o) {
         for (CBasicObj* object : o) object->SetLock(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = doc.SaveToBytes();
    c.record(undo(), objects);
    c.change(view, objects);
    const std::string after = doc.SaveToBytes();
    ExpectRoundTrips(before, after);
    // The round trips end with the change in force; this takes it back so that the next case
    // starts from the same document.
    undo().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before);
  }
}

TEST_F(UndoObjects, TheTextWrappingComesBack) {
  CBasicObj* object = objects[1];
  undo().AddWrapModeUndo(2, object);
  object->SetWrapType(3);
  for (int round = 0; round < 2; ++round) {
    undo().Undo();
    EXPECT_EQ(object->GetWrapType(), 0);
    undo().Redo();
    EXPECT_EQ(object->GetWrapType(), 3);
  }
}

TEST_F(UndoObjects, TheStackingOrderComesBack) {
  const CObArray before(page()->Objects().begin(), page()->Objects().end());
  const std::string beforeBytes = doc.SaveToBytes();
  CBasicObj* front = objects[0];
  page()->RemoveObject(&view, front, false);
  page()->AddObject(&view, front, false);  // brought to the front
  const CObArray after(page()->Objects().begin(), page()->Objects().end());
  // Filed after the change because it needs both orders: objects 0, 1, 2 before and 1, 2, 0 after.
  undo().AddZOrderUndo(2, {front}, before, after);
  const std::string afterBytes = doc.SaveToBytes();
  undo().Undo();
  EXPECT_EQ(CObArray(page()->Objects().begin(), page()->Objects().end()), before);
  ExpectRoundTrips(beforeBytes, afterBytes);
}

TEST_F(UndoObjects, GroupingIsUndoneAndTheSameGroupComesBack) {
  const std::string before = doc.SaveToBytes();
  auto* group = new CGroupObj(&doc, CRect(), nullptr);
  // The objects leave the page before the group takes them, so that none is held by two containers
  // at once.
  for (CBasicObj* object : objects) page()->RemoveObject(&view, object, false);
  group->AddChildren(&view, &objects);
  page()->AddObject(&view, group, false);
  AddGroupUndo(undo(), 2, group, objects, 1);
  const std::string after = doc.SaveToBytes();
  undo().Undo();
  EXPECT_FALSE(page()->ContainsObj(group));
  // The members are back at their old page coordinates, whatever the group did to them while it
  // held them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i]->GetRect(), CRect(100 * i, 100, 100 * i + 50, 150));
  undo().Redo();
  EXPECT_TRUE(page()->ContainsObj(group)) << "the same group object";
  ExpectRoundTrips(before, after);
}

}  // namespace
}  // namespace pellon
