/*
 * Anchors an object lying on a page into the body text and checks that the history can carry it
 * between the two places. SetUp types three characters and puts one object on page 0; Anchor files
 * the record and then makes the change by hand, so that Undo and Redo have a real change to work
 * on. The tests compare the saved bytes after each step, and one of them files a record that does
 * not match the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoFollowObj.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

class UndoFollowObj : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
    tool->OnChar(&view, Cells("甲乙丙"), 1, 0);
    view.SetCurPage(form->GetPage(0), 0);
    object = new CBasicObj(CRect(500, 600, 560, 640), nullptr);
    form->GetPage(0)->AddObject(&view, object, false);
    view.UndoManager().ClearUndoList();
  }
  // Anchors the object in the text after the first character, as the anchoring command does.
  void Anchor() {
    // Read before OffsetRect below changes it: the record needs the place on the page, (500, 600)
    // to (560, 640), while in the text the rectangle becomes (0, 0) to (60, 40).
    const CRect bound = object->GetBoundRect();
    AddFollowObjUndo(view.UndoManager(), 2, object, 2, bound.left, bound.top, bound.right, bound.bottom, 1, 0);
    form->GetPage(0)->RemoveObject(&view, object, false);
    const BodyPos at = tool->OffsetToPos(&view, 2);
    ASSERT_EQ(Body(0)->InsertFollowObj(&view, object, at.pos.row, at.pos.sen, at.pos.ch), 1);
    object->OffsetRect(-bound.left, -bound.top);
    Body(0)->Relayout(&view, 0, false);
  }
  CTextTool* tool = nullptr;
  CBasicObj* object = nullptr;
};

TEST_F(UndoFollowObj, AnAnchoredObjectGoesBackToItsPlaceOnThePage) {
  const std::string before = doc.SaveToBytes();
  Anchor();
  const std::string after = doc.SaveToBytes();
  ASSERT_NE(before, after);
  for (int round = 0; round < 2; ++round) {
    view.UndoManager().Undo();
    EXPECT_TRUE(form->GetPage(0)->ContainsObj(object));
    EXPECT_EQ(object->GetBoundRect(), CRect(500, 600, 560, 640));
    EXPECT_EQ(doc.SaveToBytes(), before) << "undo, round " << round;
    view.UndoManager().Redo();
    EXPECT_FALSE(form->GetPage(0)->ContainsObj(object));
    EXPECT_EQ(doc.SaveToBytes(), after) << "redo, round " << round;
  }
}

TEST_F(UndoFollowObj, AnOffsetThatNoLongerHoldsTheObjectEmptiesTheHistoryAndKeepsTheText) {
  Anchor();
  const std::string anchored = doc.SaveToBytes();
  AddFollowObjUndo(view.UndoManager(), 2, object, 0, 0, 0, 10, 10, 1, 0);  // points at plain text
  view.UndoManager().Undo();
  EXPECT_EQ(doc.SaveToBytes(), anchored);
  // The good record filed by Anchor is lost too: one failing record empties the undo list as a
  // whole.
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 0);
  EXPECT_EQ(view.UndoManager().GetRedoCount(), 0);
}

}  // namespace
}  // namespace pellon
