// The view's arrangement commands on the selected objects, each undone in one step.

#include <gtest/gtest.h>

#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextTool.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// The tests build their objects with Add, issue a command through OnCommand or the view's own
// method, and compare rectangles, stacking order or locks with the expected values.
class ViewArrange : public ::testing::Test, public test::DocumentFixture {
 protected:
  // Passing true to SelectObj adds to the selection instead of replacing it, so a later command
  // acts on everything added so far. The order of the calls is also the stacking order, with the
  // last object on top.
  CBasicObj* Add(CRect rect) {
    auto* object = new CBasicObj(rect, nullptr);
    page()->AddObject(&view, object, false);
    view.SelectObj(object, true);
    return object;
  }
  CTablePage* page() { return form->GetPage(0); }
  std::vector<int> Lefts(const std::vector<CBasicObj*>& objects) {
    std::vector<int> lefts;
    for (CBasicObj* o : objects) lefts.push_back(o->GetRect().left);
    return lefts;
  }
};

// The right edges are -100 and -200, yet both objects land at 0 and not at -100, as if 0 took part
// in the search for the largest edge. A single undo puts both back.
TEST_F(ViewArrange, AlignRightWithNegativeEdgesAlignsToZero) {
  CBasicObj* a = Add(CRect(-300, 0, -100, 50));
  CBasicObj* b = Add(CRect(-500, 100, -200, 150));
  view.OnCommand(CTableView::kCmdAlignRight);
  EXPECT_EQ(a->GetRect().right, 0);
  EXPECT_EQ(b->GetRect().right, 0);
  view.OnCommand(CTableView::kCmdEditUndo);
  EXPECT_EQ(a->GetRect(), CRect(-300, 0, -100, 50));
  EXPECT_EQ(b->GetRect(), CRect(-500, 100, -200, 150));
}

// Aligning shifts an object and keeps its size: a goes left from 300 to 100, and b goes up from
// 600 to 400. Each alignment adds one record, hence the count of 2.
TEST_F(ViewArrange, AlignLeftAndTopTakeTheSmallestEdge) {
  CBasicObj* a = Add(CRect(300, 400, 500, 450));
  CBasicObj* b = Add(CRect(100, 600, 200, 700));
  view.AlignEdges(CTableView::AlignSide::kLeft);
  view.AlignEdges(CTableView::AlignSide::kTop);
  EXPECT_EQ(a->GetRect(), CRect(100, 400, 300, 450));
  EXPECT_EQ(b->GetRect(), CRect(100, 400, 200, 500));
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 2);
}

// Together the objects span 0 to 300, so the point 150 lands on the page's middle. Centring each
// by itself would put a's left edge at middle - 50.
TEST_F(ViewArrange, CentringMovesTheSelectionAsAWhole) {
  CBasicObj* a = Add(CRect(0, 0, 100, 100));
  CBasicObj* b = Add(CRect(200, 0, 300, 100));
  view.CenterOnPage(true);
  const int middle = form->GetPageSize().cx / 2;
  EXPECT_EQ(a->GetRect().left, middle - 150);
  EXPECT_EQ(b->GetRect().right, middle + 150);
}

// b is added before c but lies to the right of it, so spacing in selection order would go wrong.
// The outermost objects stay and c moves from 150 to 250.
TEST_F(ViewArrange, EqualSpacingSortsByTheLeftEdge) {
  CBasicObj* a = Add(CRect(100, 0, 150, 50));
  CBasicObj* b = Add(CRect(400, 0, 450, 50));
  CBasicObj* c = Add(CRect(150, 0, 200, 50));
  view.OnCommand(CTableView::kCmdSpaceAcross);
  // gap = (450 - 100 - 150) / 2 = 100: 100, 250, 400
  EXPECT_EQ(Lefts({a, c, b}), (std::vector<int>{100, 250, 400}));
  view.OnEditUndo();
  EXPECT_EQ(Lefts({a, c, b}), (std::vector<int>{100, 150, 400}));
}

// Protection type 1 stops the alignment, which leaves the edges at 100, 400 and 150. Spacing still
// goes through and moves c.
TEST_F(ViewArrange, EqualSpacingAndSizesWorkInProtectedDocumentsButAligningDoesNot) {
  CBasicObj* a = Add(CRect(100, 0, 150, 50));
  CBasicObj* b = Add(CRect(400, 0, 450, 50));
  CBasicObj* c = Add(CRect(150, 0, 200, 50));
  doc.SetProtectionType(1);
  view.AlignEdges(CTableView::AlignSide::kLeft);
  EXPECT_EQ(Lefts({a, b, c}), (std::vector<int>{100, 400, 150}));
  view.EqualSpacing(true);
  EXPECT_EQ(c->GetRect().left, 250);
}

// The mean width is (100 + 301) / 2 = 200 in whole numbers. b's centre is (1000 + 1301) / 2 =
// 1150, and 100 on either side gives 1050 to 1250.
TEST_F(ViewArrange, SameWidthTakesTheMeanOfTheExtremes) {
  CBasicObj* a = Add(CRect(0, 0, 100, 50));
  CBasicObj* b = Add(CRect(1000, 0, 1301, 80));
  view.OnCommand(CTableView::kCmdSameWidth);
  EXPECT_EQ(a->GetRect(), CRect(-50, 0, 150, 50));  // centred at 50, 200 wide
  EXPECT_EQ(b->GetRect(), CRect(1050, 0, 1250, 80));
  view.OnCommand(CTableView::kCmdSameSize);
  EXPECT_EQ(a->GetRect().Height(), 64);  // (50 + 80) / 2 = 65, half 32
  // One undo is for the size and one for the width. They must bring back the odd width 301, which
  // cannot be worked out from the 200 now in place.
  view.OnEditUndo();
  view.OnEditUndo();
  EXPECT_EQ(b->GetRect(), CRect(1000, 0, 1301, 80));
}

TEST_F(ViewArrange, StackingOrderMovesOneLayerOrToAnEnd) {
  CBasicObj* a = Add(CRect(0, 0, 10, 10));
  CBasicObj* b = Add(CRect(0, 0, 10, 10));
  CBasicObj* c = Add(CRect(0, 0, 10, 10));
  // Returns a copy, so that a list taken earlier keeps its order when the page changes.
  auto order = [&] { return std::vector<CBasicObj*>(page()->Objects().begin(), page()->Objects().end()); };
  const auto original = order();
  view.SelectObj(c, false);
  EXPECT_FALSE(view.GetCommandState(CTableView::kCmdForward).enabled) << "already the top object";
  const int records = view.UndoManager().GetUndoCount();
  view.ChangeZOrder(CTableView::ZOrder::kForward);
  EXPECT_EQ(view.UndoManager().GetUndoCount(), records) << "no change, no record";
  view.ChangeZOrder(CTableView::ZOrder::kToBack);
  auto now = order();
  // Counting from the end allows for other objects the page may hold beneath. The order is now c,
  // a, b; moving a forward by one layer then gives c, b, a.
  EXPECT_EQ(now[now.size() - 3], c);
  view.SelectObj(a, false);
  view.ChangeZOrder(CTableView::ZOrder::kForward);
  now = order();
  EXPECT_EQ(now.back(), a);
  EXPECT_EQ(now[now.size() - 2], b);
  view.OnEditUndo();
  view.OnEditUndo();
  EXPECT_EQ(order(), original);
}

// The first object is locked, so the toggle means unlock for the whole selection: loose goes from
// 1 to 0, while fixed keeps its stronger lock.
TEST_F(ViewArrange, TheLockToggleFollowsTheFirstObjectAndLockedForGoodStays) {
  CBasicObj* fixed = Add(CRect(0, 0, 10, 10));
  CBasicObj* loose = Add(CRect(0, 0, 10, 10));
  fixed->SetLock(CBasicObj::kLockedForGood);
  loose->SetLock(1);
  view.OnCommand(CTableView::kCmdLock);
  EXPECT_EQ(fixed->GetLock(), CBasicObj::kLockedForGood);
  EXPECT_EQ(loose->GetLock(), 0);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdLockForGood).checked);
}

// The queued answers stand in for the user: Cancel must leave the lock at 0, and OK sets it.
TEST_F(ViewArrange, LockingForGoodAsksFirst) {
  platform::ScriptedMessageResponder messages;
  CBasicObj* a = Add(CRect(0, 0, 10, 10));
  messages.QueueAnswer(platform::IDCANCEL);
  view.LockForGood();
  EXPECT_EQ(a->GetLock(), 0);
  messages.QueueAnswer(platform::IDOK);
  view.LockForGood();
  EXPECT_EQ(a->GetLock(), CBasicObj::kLockedForGood);
}

// Grouping takes two objects off the page and puts one on, hence before - 1. Undo must bring back
// the same objects and not copies, since the test looks for the pointers a and b.
TEST_F(ViewArrange, GroupingAndUngroupingAreUndone) {
  CBasicObj* a = Add(CRect(100, 100, 200, 200));
  CBasicObj* b = Add(CRect(300, 150, 400, 300));
  a->SetLock(CBasicObj::kLockedForGood);
  const size_t before = page()->Objects().size();
  view.OnCommand(CTableView::kCmdGroup);
  ASSERT_EQ(view.Selection().size(), 1u);
  auto* group = dynamic_cast<CGroupObj*>(view.GetFirstSelObj());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetRect(), CRect(100, 100, 400, 300));
  EXPECT_EQ(page()->Objects().size(), before - 1);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdUngroup).enabled);
  view.OnCommand(CTableView::kCmdUngroup);
  EXPECT_EQ(view.Selection().size(), 2u);
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 200, 200)) << "back at page coordinates";
  EXPECT_EQ(a->GetLock(), 0) << "grouping clears locked-for-good";
  view.OnEditUndo();  // regroup
  EXPECT_FALSE(page()->ContainsObj(a));
  view.OnEditUndo();  // ungroup the first grouping
  EXPECT_TRUE(page()->ContainsObj(a));
  EXPECT_TRUE(page()->ContainsObj(b));
  EXPECT_EQ(b->GetRect(), CRect(300, 150, 400, 300));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// In these tests an object is inserted into the body's text with InsertFollowObj, where it counts
// as one character, instead of being added to the page.
class DeleteInText : public ::testing::Test, public test::DocumentFixture {};

// Only objects lying on the page join a group: one riding in the text stays in its text, and the document
// still opens.
TEST_F(DeleteInText, AnObjectRidingInTheTextStaysOutOfAGroup) {
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  view.UseTextTool();
  tool->OnChar(&view, test::Cells("甲乙丙"), 1, 0);
  auto* riding = new CBasicObj(CRect(0, 0, 60, 40), nullptr);
  const BodyPos at = tool->OffsetToPos(&view, 2);
  ASSERT_EQ(Body(0)->InsertFollowObj(&view, riding, at.pos.row, at.pos.sen, at.pos.ch), 1);
  Body(0)->Relayout(&view, 0, false);
  auto* lying = new CBasicObj(CRect(400, 100, 600, 250), nullptr);
  form->GetPage(0)->AddObject(&view, lying, false);
  // Counted after the insertion, so the riding object's own character is included and grouping
  // must not remove it.
  const int characters = tool->GetCharCount(&view);
  view.SelectObj(riding, false);
  view.SelectObj(lying, true);
  view.OnCommand(CTableView::kCmdGroup);
  auto* group = dynamic_cast<CGroupObj*>(view.GetFirstSelObj());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 1);
  EXPECT_EQ(lying->GetParent(), group);
  EXPECT_NE(riding->GetParent(), group);
  EXPECT_EQ(tool->GetCharCount(&view), characters);
  CPellonData reopened;
  EXPECT_TRUE(reopened.LoadFromBytes(doc.SaveToBytes()));
}

// A group riding in the text is not taken apart: the command is offered greyed and does nothing.
TEST_F(DeleteInText, AGroupRidingInTheTextStaysWhole) {
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  view.UseTextTool();
  tool->OnChar(&view, test::Cells("甲乙丙"), 1, 0);
  auto* group = new CGroupObj(&doc, CRect(), nullptr);
  CObArray members{new CBasicObj(CRect(0, 0, 100, 50), nullptr), new CBasicObj(CRect(150, 0, 200, 40), nullptr)};
  group->AddChildren(&view, &members);
  const BodyPos at = tool->OffsetToPos(&view, 2);
  ASSERT_EQ(Body(0)->InsertFollowObj(&view, group, at.pos.row, at.pos.sen, at.pos.ch), 1);
  Body(0)->Relayout(&view, 0, false);
  const std::string before = doc.SaveToBytes();
  const int steps = view.UndoManager().GetUndoCount();
  view.SelectObj(group, false);
  EXPECT_FALSE(view.GetCommandState(CTableView::kCmdUngroup).enabled);
  // The command is sent although its state is disabled, so the handler itself has to refuse. The
  // same bytes and the same record count show that it did nothing.
  view.OnCommand(CTableView::kCmdUngroup);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(doc.SaveToBytes(), before);
  EXPECT_EQ(view.UndoManager().GetUndoCount(), steps);
}

TEST_F(DeleteInText, AnObjectRidingInTheTextGoesWithItsCharacters) {
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  view.UseTextTool();
  tool->OnChar(&view, test::Cells("甲乙丙"), 1, 0);
  auto* object = new CBasicObj(CRect(0, 0, 60, 40), nullptr);
  const BodyPos at = tool->OffsetToPos(&view, 2);
  ASSERT_EQ(Body(0)->InsertFollowObj(&view, object, at.pos.row, at.pos.sen, at.pos.ch), 1);
  Body(0)->Relayout(&view, 0, false);
  const int before = tool->GetCharCount(&view);
  view.SelectObj(object, false);
  view.DeleteSelection();
  EXPECT_EQ(tool->GetCharCount(&view), before - 1) << "the carrying run is gone";
  // Nine bytes are three characters of three UTF-8 bytes each, so the text on both sides of the
  // removed object has closed up without loss.
  EXPECT_EQ(test::Utf8(tool->GetBodyText(&view)).substr(0, 9), "甲乙丙");
  EXPECT_TRUE(view.IsTextToolCur());
}

}  // namespace
}  // namespace pellon
