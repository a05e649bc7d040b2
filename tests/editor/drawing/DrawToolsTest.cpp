/*
 * Drives the editor's drawing tools with simulated mouse events and checks the objects, the
 * selection, the current tool and the undo list they leave. The tools are looked up by id and
 * shared, and some state is global, so the DrawTools fixture resets it around each test.
 * ChildTracking builds on that fixture but sends its events to a tracker for objects inside a
 * container. The undo tests store objects to bytes before and after a drag and compare these after
 * Undo and Redo, so a change in any stored field is noticed, not only one in the rectangle.
 */
#include <gtest/gtest.h>

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/DrawTools.h"
#include "editor/drawing/GroupObj.h"
#include "editor/tables/LocateTool.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Rectangle.h"
#include "editor/text/Button.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/KeyState.h"
#include "editor/text/TextFrame.h"
#include "platform/win/Profile.h"
#include "platform/archive/Archive.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

constexpr unsigned kLeft = CDrawTool::kMkLButton;
constexpr unsigned kShift = CDrawTool::kMkShift;
constexpr unsigned kCtrl = CDrawTool::kMkControl;

// Supplies the document and view of DocumentFixture together with tools in a known state. The
// tools from FindTool and the values behind ToolState outlive a single test, so both ends of the
// fixture's life clean them up.
class DrawTools : public ::testing::Test, public test::DocumentFixture {
 protected:
  // No drag in progress, no shape chosen, no pending table size and selection mode off. The table
  // tool test relies on the 0 x 0 size set here.
  DrawTools() {
    ToolState() = ToolDragState();
    SetCurrentShape(0);
    SetPendingTableSize(0, 0);
    view.SetSelObjState(false);
  }
  ~DrawTools() override {
    // The polyline and pen tools can be left in the middle of a figure when a test stops early.
    // Cancelling them keeps a later test from continuing a line on a view that is gone.
    for (int id : {13, 14, 15, 25, 26}) CDrawTool::FindTool(id)->Cancel();
    ToolState() = ToolDragState();
  }
  CTablePage* Page() const { return view.GetCurPage(); }
  // Puts the shape on the page without a tool. This records no undo step, so a test can still
  // expect CanUndo to be false afterwards. The page then holds the pointer.
  CRectangle* AddRectangle(const CRect& rect) {
    auto* shape = new CRectangle(&doc, rect);
    view.AddObjToCurPage(shape);
    return shape;
  }
  // A press, moves and a release of the current tool, as the view routes them.
  void Drag(CPoint from, CPoint to, unsigned flags = 0) {
    CDrawTool* tool = view.GetCurTool();
    tool->OnLButtonDown(&view, kLeft | flags, from);
    // The current tool is asked for again before each event, because the press may already have
    // handed over to another one.
    view.GetCurTool()->OnMouseMove(&view, kLeft | flags, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    view.GetCurTool()->OnMouseMove(&view, kLeft | flags, to);
    // The release carries the modifier flags but no longer the left button.
    view.GetCurTool()->OnLButtonUp(&view, flags, to);
  }
  void Choose(int id) { view.ChooseTool(id); }
  CDrawTool* Select() const { return CDrawTool::FindTool(0); }
};

TEST_F(DrawTools, EveryToolIdHasItsTool) {
  for (int id : {0}) EXPECT_NE(dynamic_cast<CSelectTool*>(CDrawTool::FindTool(id)), nullptr);
  for (int id : {1, 2, 3, 4, 8, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 23}) {
    EXPECT_NE(dynamic_cast<CRectTool*>(CDrawTool::FindTool(id)), nullptr) << id;
  }
  for (int id : {6, 7, 9}) EXPECT_NE(dynamic_cast<CLocateTool*>(CDrawTool::FindTool(id)), nullptr) << id;
  for (int id : {13, 14, 15}) EXPECT_NE(dynamic_cast<CPolyLineTool*>(CDrawTool::FindTool(id)), nullptr) << id;
  for (int id : {25, 26}) EXPECT_NE(dynamic_cast<CSignLineTool*>(CDrawTool::FindTool(id)), nullptr) << id;
  // The ids 5 and 24 have no tool, so a caller must be ready for null.
  EXPECT_EQ(CDrawTool::FindTool(5), nullptr);
  EXPECT_EQ(CDrawTool::FindTool(24), nullptr);
}

TEST_F(DrawTools, ShapeToolsCreateTheirKindsByDragging) {
  struct Case {
    int id;
    std::function<bool(CBasicObj*)> isKind;
  };
  // Builds a check for a CDrawRect of one kind. The kind differs from the tool's id: tool 3 makes
  // kind 1, and tool 17 makes kind 4.
  auto drawRect = [](int kind) {
    return [kind](CBasicObj* o) { auto* d = dynamic_cast<CDrawRect*>(o); return d != nullptr && d->m_kind == kind; };
  };
  const Case cases[] = {
      {1, [](CBasicObj* o) { return dynamic_cast<CArrowLine*>(o) != nullptr; }},
      {2, [](CBasicObj* o) { return dynamic_cast<CRectangle*>(o) != nullptr; }},
      {3, drawRect(1)}, {4, drawRect(2)}, {17, drawRect(4)}, {18, drawRect(5)}, {23, drawRect(10)},
      {8, [](CBasicObj* o) { return dynamic_cast<CTextFrame*>(o) != nullptr; }},
      {10, [](CBasicObj* o) { return dynamic_cast<TButton*>(o) != nullptr; }},
      {11, [](CBasicObj* o) { return dynamic_cast<CCircle*>(o) != nullptr; }},
      {16, [](CBasicObj* o) { auto* p = dynamic_cast<COutCirPoly*>(o); return p != nullptr && p->m_sides == 5; }},
  };
  for (const Case& c : cases) {
    view.SelectObj(nullptr, false);
    // The list is copied because RemoveObject changes the page's own list while the loop runs. The
    // selection was emptied first, so it does not refer to removed objects.
    const std::list<CBasicObj*> old = Page()->Objects();
    for (CBasicObj* object : old) Page()->RemoveObject(&view, object, true);
    Choose(c.id);
    ASSERT_EQ(view.GetCurTool(), CDrawTool::FindTool(c.id)) << c.id;
    Drag(CPoint(100, 200), CPoint(600, 500));
    ASSERT_EQ(Page()->Objects().size(), 1u) << c.id;
    CBasicObj* made = Page()->Objects().front();
    EXPECT_TRUE(c.isKind(made)) << c.id;
    EXPECT_TRUE(view.IsSelected(made)) << c.id;
    // A shape tool works once: after the drag the object is selected, the select tool is current
    // again and the chosen shape is back at 0.
    EXPECT_EQ(view.GetCurTool(), Select()) << c.id;
    EXPECT_EQ(GetCurrentShape(), 0) << c.id;
    if (c.id == 2) {
      EXPECT_EQ(made->GetRect(), CRect(100, 200, 600, 500));
    }
  }
  EXPECT_TRUE(view.UndoManager().CanUndo());
}

TEST_F(DrawTools, AClickWithAShapeToolCreatesNothing) {
  AddRectangle(CRect(0, 0, 50, 50));
  Choose(2);
  // Without any movement there is no shape, no selection and no undo step, yet the tool still
  // gives way to the select tool.
  Drag(CPoint(300, 300), CPoint(300, 300));
  EXPECT_EQ(Page()->Objects().size(), 1u);
  EXPECT_TRUE(view.Selection().empty());
  EXPECT_EQ(view.GetCurTool(), Select());
  EXPECT_FALSE(view.UndoManager().CanUndo());
}

TEST_F(DrawTools, ClicksSelectWithTheShiftRules) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  CRectangle* b = AddRectangle(CRect(500, 100, 700, 300));
  view.SetCurTool(Select());
  Drag(CPoint(200, 200), CPoint(200, 200));
  EXPECT_EQ(view.Selection(), (CObArray{a}));
  Drag(CPoint(600, 200), CPoint(600, 200), kShift);  // Shift adds
  EXPECT_EQ(view.Selection(), (CObArray{a, b}));
  Drag(CPoint(600, 200), CPoint(600, 200), kShift);  // Shift removes a selected one
  EXPECT_EQ(view.Selection(), (CObArray{a}));
  Drag(CPoint(600, 200), CPoint(600, 200));  // a plain click replaces
  EXPECT_EQ(view.Selection(), (CObArray{b}));
  // A click is also a drag of zero length, so four of them must leave the rectangle as it was.
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));  // clicks move by nothing
}

TEST_F(DrawTools, DraggingMovesTheSelectionAndUndoMovesItBack) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  view.SetCurTool(Select());
  Drag(CPoint(200, 200), CPoint(300, 250));
  // The pointer went 100 right and 50 down, and both corners follow by the same amount.
  EXPECT_EQ(a->GetRect(), CRect(200, 150, 400, 350));
  view.UndoManager().Undo();
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));
}

TEST_F(DrawTools, CtrlDragMovesUnlockedCopiesAndOneUndoRemovesThem) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  a->SetLock(1);
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  // A locked original cannot be dragged, but its copy can.
  Drag(CPoint(200, 200), CPoint(300, 200), kCtrl);
  ASSERT_EQ(Page()->Objects().size(), 2u);
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));
  CBasicObj* copy = Page()->Objects().back();
  // The copy does not inherit the lock of 1, which is why the drag can move it by 100 while the
  // original stays.
  EXPECT_EQ(copy->GetLock(), 0);
  EXPECT_EQ(copy->GetRect(), CRect(200, 100, 400, 300));
  view.UndoManager().Undo();  // the move
  view.UndoManager().Undo();  // the copy
  EXPECT_EQ(Page()->Objects().size(), 1u);
}

TEST_F(DrawTools, ResizingByAHandleAndUndoingIt) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  bool exists = true;
  // Handle 5 is the lower right corner here: moving it by (100, 50) changes right from 300 to 400
  // and bottom from 300 to 350, and leaves the upper left corner alone.
  const CPoint corner = a->GetHandle(&view, 5, &exists);
  Drag(corner, CPoint(corner.x + 100, corner.y + 50));
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 400, 350));
  view.UndoManager().Undo();
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));
}

TEST_F(DrawTools, EmptyPaperGoesToTheTextToolOrStartsARubberBand) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  CRectangle* b = AddRectangle(CRect(500, 100, 700, 300));
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  // A press on empty paper with selection mode off clears the selection and makes the text tool
  // current. The release must therefore go to the new current tool and not to the select tool.
  Select()->OnLButtonDown(&view, kLeft, CPoint(1500, 1500));
  EXPECT_TRUE(view.Selection().empty());
  EXPECT_TRUE(view.IsTextToolCur());
  view.GetCurTool()->OnLButtonUp(&view, 0, CPoint(1500, 1500));

  // Switching selection mode on brings the select tool back, and a press on empty paper now starts
  // a band. The band from 50 to 400 holds the first rectangle and ends before the second, which
  // starts at x 500.
  view.SetSelObjState(true);
  ASSERT_EQ(view.GetCurTool(), Select());
  Drag(CPoint(50, 50), CPoint(400, 400));
  EXPECT_EQ(view.Selection(), (CObArray{a}));
  EXPECT_FALSE(view.GetSelObjState());  // ending a band switches the mode off
  EXPECT_NE(view.Selection().front(), b);
}

// A rubber band takes an object placed below the text only while Alt is held, unless the profile's
// "Settings"/"AltSel" is 0.
TEST_F(DrawTools, ARubberBandTakesObjectsBelowTheTextOnlyWithAlt) {
  CRectangle* above = AddRectangle(CRect(100, 100, 300, 300));
  CRectangle* below = AddRectangle(CRect(400, 100, 600, 300));
  below->SetAboveTextFlag(0);
  ASSERT_FALSE(below->IsAboveText());
  ASSERT_TRUE(above->IsAboveText());
  struct Case {
    bool alt;
    int altSel;
    CObArray selected;
  };
  // The band covers both rectangles in each case, so only the key and the setting decide. Without
  // Alt and with the setting at 1 the lower object is left out; with Alt, or with the setting at
  // 0, both are taken.
  for (const Case& c : {Case{false, 1, {above}}, Case{true, 1, {above, below}}, Case{false, 0, {above, below}}}) {
    SCOPED_TRACE(c.alt);
    platform::ApplicationProfile().WriteProfileInt("Settings", "AltSel", c.altSel);
    SetKeyHeld(18, c.alt);
    view.SelectObj(nullptr, false);
    view.SetSelObjState(true);
    Drag(CPoint(50, 50), CPoint(700, 400));
    // The key is released before the check, and the setting goes back to 1 after the loop, because
    // both are global and would reach other tests.
    SetKeyHeld(18, false);
    EXPECT_EQ(view.Selection(), c.selected);
  }
  platform::ApplicationProfile().WriteProfileInt("Settings", "AltSel", 1);
}

TEST_F(DrawTools, APolylineClickByClickFinishedByADoubleClick) {
  Choose(14);
  CDrawTool* tool = view.GetCurTool();
  tool->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  tool->OnMouseMove(&view, 0, CPoint(400, 100));
  tool->OnLButtonDown(&view, kLeft, CPoint(400, 100));
  tool->OnMouseMove(&view, 0, CPoint(400, 400));
  tool->OnLButtonDown(&view, kLeft, CPoint(400, 400));
  // The double click falls on the vertex the press before it has just added. The line must keep
  // that point once, which gives three vertices and not four. The moves between the presses only
  // lead the pointer and leave no vertices.
  tool->OnLButtonDblClk(&view, kLeft, CPoint(400, 400));
  ASSERT_EQ(Page()->Objects().size(), 1u);
  auto* line = dynamic_cast<CPolyLine*>(Page()->Objects().front());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_kind, CPolyLine::kClosed);
  EXPECT_EQ(line->Points(), (std::vector<CPoint>{{100, 100}, {400, 100}, {400, 400}}));
  EXPECT_EQ(view.GetCurTool(), Select());
  ASSERT_TRUE(view.UndoManager().CanUndo());
  // The whole line is one step, however many clicks it took, so a single Undo empties the page.
  view.UndoManager().Undo();
  EXPECT_TRUE(Page()->Objects().empty());
}

TEST_F(DrawTools, ClickingTheFirstVertexFinishesAsOneUndoStepAndDropsATooShortLine) {
  Choose(13);
  CDrawTool* tool = view.GetCurTool();
  tool->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  tool->OnLButtonDown(&view, kLeft, CPoint(100, 100));  // the first vertex again: only one vertex is left
  EXPECT_TRUE(Page()->Objects().empty());
  EXPECT_EQ(view.GetCurTool(), Select());

  Choose(13);
  tool = view.GetCurTool();
  tool->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  tool->OnMouseMove(&view, 0, CPoint(300, 300));
  tool->OnLButtonDown(&view, kLeft, CPoint(300, 300));
  tool->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  ASSERT_EQ(Page()->Objects().size(), 1u);
  // The closing click on the first vertex ends the line without storing that point again, so two
  // vertices remain.
  EXPECT_EQ(dynamic_cast<CPolyLine*>(Page()->Objects().front())->Points().size(), 2u);
  // The closed line is one undo step, as one finished by a double click is.
  ASSERT_TRUE(view.UndoManager().CanUndo());
  view.UndoManager().Undo();
  EXPECT_TRUE(Page()->Objects().empty());
  view.UndoManager().Redo();
  ASSERT_EQ(Page()->Objects().size(), 1u);
  EXPECT_EQ(dynamic_cast<CPolyLine*>(Page()->Objects().front())->Points().size(), 2u);
}

TEST_F(DrawTools, ThePenDrawsOneStrokePerDragAndStaysCurrent) {
  // Pen colour and width are global. They are set before the tool is chosen and put back to 0 and
  // 2 at the end of the test.
  SetPenColor(0x0000FF);
  SetPenWidth(5);
  Choose(26);
  Drag(CPoint(100, 100), CPoint(300, 200));
  Drag(CPoint(500, 100), CPoint(700, 300));
  ASSERT_EQ(Page()->Objects().size(), 2u);
  auto* stroke = dynamic_cast<CSignLine*>(Page()->Objects().front());
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->m_smooth, 0);
  EXPECT_EQ(stroke->GetLineColor(0), 0x0000FFu);
  EXPECT_EQ(stroke->GetLineWidth(0), 5);
  // The points are the press, the midpoint and the end. The release at the same place as the last
  // move adds no fourth one.
  EXPECT_EQ(stroke->Points(), (std::vector<CPoint>{{100, 100}, {200, 150}, {300, 200}}));
  EXPECT_EQ(view.GetCurTool(), CDrawTool::FindTool(26));
  // The pen stays current after each stroke, unlike the shape tools; the double click ends it and
  // adds no further stroke.
  view.GetCurTool()->OnLButtonDblClk(&view, 0, CPoint(700, 300));
  EXPECT_EQ(view.GetCurTool(), Select());
  SetPenColor(0);
  SetPenWidth(2);
}

TEST_F(DrawTools, TheTableToolPlacesATableOfThePendingSize) {
  Choose(6);
  // With the pending size of 0 x 0 from the fixture the press does nothing, and the table tool
  // stays current.
  view.GetCurTool()->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  EXPECT_TRUE(Page()->Objects().empty());
  EXPECT_EQ(view.GetCurTool(), CDrawTool::FindTool(6));
  SetPendingTableSize(2, 3);
  view.GetCurTool()->OnLButtonDown(&view, kLeft, CPoint(100, 100));
  ASSERT_EQ(Page()->Objects().size(), 1u);
  auto* table = dynamic_cast<CTableFrame*>(Page()->Objects().front());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetColCount(), 3);
  // The press sets the upper left corner. The width of 600 makes 200 for each of the three
  // columns, and the height of 160 makes 80 for each of the two rows.
  EXPECT_EQ(table->GetRect(), CRect(100, 100, 700, 260));
  EXPECT_TRUE(view.IsSelected(table));
  EXPECT_EQ(view.GetCurTool(), Select());
  EXPECT_TRUE(view.UndoManager().CanUndo());
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST_F(DrawTools, DraggingOntoAnotherPageMovesTheObjectsThereAndUndoBringsThemBack) {
  CTablePage* first = form->GetPage(0);
  CTablePage* second = view.AppendPage();
  view.SetClientSize(CSize(2000, 4000));
  view.Relayout();
  // If both pages had the same rectangle, the drop below could not tell them apart.
  ASSERT_NE(first->GetRect(), second->GetRect());
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  // The release point, in the first page's coordinates, lies 50 x 80 (0.1 mm) into the second page.
  CPoint onSecond(50, 80);
  view.MMToPixelPt(onSecond);
  // Page rectangles are in pixels. The offset inside the second page is converted to pixels, the
  // distance between the two page origins is added, and the sum is converted back to document
  // units.
  CPoint release(second->GetRect().left + onSecond.x - first->GetRect().left,
                 second->GetRect().top + onSecond.y - first->GetRect().top);
  view.PixelToMMPt(release);
  Drag(CPoint(200, 200), release);
  ASSERT_EQ(second->Objects().size(), 1u);
  EXPECT_TRUE(first->Objects().empty());
  EXPECT_EQ(view.GetCurPage(), second);
  const CRect moved = a->GetRect();
  // The rectangle was grabbed 100 in from its left and top edges. Dropped at (50, 80) of the
  // second page, its corner lands at (-50, -20) there; the tolerance of 3 absorbs the rounding
  // through pixels.
  EXPECT_NEAR(moved.left, 100 + 50 - 200, 3);
  EXPECT_NEAR(moved.top, 100 + 80 - 200, 3);
  EXPECT_TRUE(view.IsSelected(a));
  view.UndoManager().Undo();
  // Undo must bring back the page as well as the position, so the lists of both pages are checked.
  ASSERT_EQ(first->Objects().size(), 1u);
  EXPECT_TRUE(second->Objects().empty());
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));
}

TEST_F(DrawTools, HoveringOverAHandleAsksForItsCursorAndLeavingTheWindowArmsAutoScroll) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  bool exists = true;
  const CPoint corner = a->GetHandle(&view, 5, &exists);
  // No button is held, so these moves only choose a cursor: the handle's own over the corner, the
  // general one inside the selected object.
  Select()->OnMouseMove(&view, 0, corner);
  EXPECT_EQ(ToolState().cursor, a->GetHandleCursor(5));
  Select()->OnMouseMove(&view, 0, CPoint(200, 200));
  EXPECT_EQ(ToolState().cursor, kToolCursorInside);

  std::vector<bool> timer;
  view.GetSignals().autoScrollTimer = [&](bool on) { timer.push_back(on); };
  // The client area is made small enough that the coming move to x 5000 leaves it.
  view.SetClientSize(CSize(400, 300));
  Select()->OnLButtonDown(&view, kLeft, CPoint(200, 200));
  Select()->OnMouseMove(&view, kLeft, CPoint(5000, 200));  // far outside the client area
  EXPECT_TRUE(Select()->IsTimerRunning());
  Select()->OnMouseMove(&view, kLeft, CPoint(250, 200));
  EXPECT_FALSE(Select()->IsTimerRunning());
  Select()->OnLButtonUp(&view, 0, CPoint(250, 200));
  // The timer is switched on once on leaving and off once on returning. The release must not
  // switch it off a second time.
  EXPECT_EQ(timer, (std::vector<bool>{true, false}));
}

TEST_F(DrawTools, AShiftDoubleClickDeselects) {
  CRectangle* a = AddRectangle(CRect(100, 100, 300, 300));
  view.SelectObj(a, false);
  view.SetCurTool(Select());
  Select()->OnLButtonDblClk(&view, kShift, CPoint(200, 200));
  EXPECT_TRUE(view.Selection().empty());
}

}  // namespace
}  // namespace pellon

#include "editor/drawing/ChildTracker.h"
#include "editor/drawing/GroupObj.h"

namespace pellon {
namespace {

// Places two rectangles inside a group that is itself on the page. SetParent is called besides
// AddChild to link each child back to the container. The tracker starts with no container, so a
// test has to assign one before its first Drag.
class ChildTracking : public DrawTools {
 protected:
  ChildTracking() {
    container = new CGroupObj(&doc, CRect(0, 0, 2000, 2000), nullptr);
    a = new CRectangle(&doc, CRect(100, 100, 300, 300));
    b = new CRectangle(&doc, CRect(500, 100, 700, 300));
    container->AddChild(a);
    container->AddChild(b);
    a->SetParent(container);
    b->SetParent(container);
    view.AddObjToCurPage(container);
  }
  // Hides the base fixture's Drag and talks to the tracker directly, bypassing the view's current
  // tool. It sends a single move, without a midpoint.
  void Drag(CPoint from, CPoint to, unsigned flags = 0) {
    tracker.OnLButtonDown(&view, kLeft | flags, from.x, from.y);
    tracker.OnMouseMove(&view, kLeft | flags, to.x, to.y);
    tracker.OnLButtonUp(&view, flags, to.x, to.y);
  }
  CGroupObj* container = nullptr;
  CRectangle* a = nullptr;
  CRectangle* b = nullptr;
  CChildTracker tracker{nullptr};
};

TEST_F(ChildTracking, ChildrenAreSelectedMovedAndSizedInsideTheirContainer) {
  tracker = CChildTracker(container);
  // One drag both selects the unselected child under the pointer and moves it, here by (50, 60).
  // Afterwards the tracker is back in band mode, ready for the next press.
  Drag(CPoint(200, 200), CPoint(250, 260));
  EXPECT_EQ(container->SubSelection(), (CObArray{a}));
  EXPECT_EQ(a->GetRect(), CRect(150, 160, 350, 360));
  EXPECT_EQ(tracker.GetMode(), CChildTracker::kBand);
  view.UndoManager().Undo();
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 300, 300));

  // The child selected by the first drag is still selected after the Undo, so the Shift click adds
  // the second one to it.
  Drag(CPoint(600, 200), CPoint(600, 200), kShift);  // Shift adds
  EXPECT_EQ(container->SubSelection(), (CObArray{a, b}));

  Drag(CPoint(1500, 1500), CPoint(1600, 1600));  // a band over nothing clears
  EXPECT_TRUE(container->SubSelection().empty());
  Drag(CPoint(50, 50), CPoint(400, 400));  // a band over a
  EXPECT_EQ(container->SubSelection(), (CObArray{a}));

  bool exists = true;
  const CPoint corner = a->GetHandle(&view, 5, &exists);
  // Sizing works on the selected child's handles: the band has just selected it, and its corner 5
  // goes from (300, 300) to (400, 400).
  Drag(corner, CPoint(corner.x + 100, corner.y + 100));
  EXPECT_EQ(a->GetRect(), CRect(100, 100, 400, 400));

  tracker.OnLButtonDblClk(&view, kShift, 200, 200);
  EXPECT_TRUE(container->SubSelection().empty());
}

}  // namespace
}  // namespace pellon


namespace pellon {
namespace {

TEST_F(DrawTools, APressOnALockedTextFrameEditsItInsteadOfMovingIt) {
  auto* frame = new CTextFrame(&doc, CRect(100, 100, 900, 300));
  frame->SetLock(1);
  view.AddObjToCurPage(frame);
  view.SelectObj(frame, false);
  view.SetCurTool(Select());
  // The lock stops the move, and the press starts editing the text instead. As nothing changed in
  // the document, no undo step may appear.
  Drag(CPoint(200, 200), CPoint(400, 400));
  EXPECT_TRUE(frame->IsActive());
  EXPECT_EQ(frame->GetRect(), CRect(100, 100, 900, 300));
  EXPECT_FALSE(view.UndoManager().CanUndo());
}

}  // namespace
}  // namespace pellon
namespace pellon {
namespace {

// Gives the stored form of an object for comparison. Equal bytes mean that each stored field is
// equal, including angles or points that the rectangle does not show.
std::string StoredBytes(CBasicObj* object) {
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(object);
  return out.TakeBytes();
}

// Objects whose figure follows the pointer while one of their handles is dragged (the points of a polyline,
// the corner of a rounded rectangle) are put back by Undo to the stored bytes of before the drag, and
// by Redo to those of after it; the drag is its own undo step.
TEST_F(DrawTools, ADraggedPointComesBackWithUndoAndGoesAgainWithRedo) {
  auto* polyline = new CPolyLine(&doc, CRect(100, 100, 100, 100), nullptr);
  for (CPoint p : {CPoint(100, 100), CPoint(400, 100), CPoint(400, 400)}) polyline->AddPoint(p, nullptr);
  auto* rounded = new CDrawRect(&doc, CRect(100, 600, 500, 900));
  rounded->m_kind = CDrawRect::kRoundRect;
  struct Case {
    CBasicObj* object;
    int handle;
  };
  // The polyline comes twice, with two different points. The second drag starts from the line as
  // the first one left it, since each round ends with a Redo.
  const Case cases[] = {{polyline, 2}, {polyline, 1}, {rounded, 9}};
  for (const Case& c : cases) view.AddObjToCurPage(c.object);
  // From here on, a step on the undo list can only come from the drags below.
  view.UndoManager().ClearUndoList();
  for (const Case& c : cases) {
    view.SelectObj(c.object, false);
    view.SetCurTool(Select());
    bool exists = false;
    const CPoint from = c.object->GetHandle(&view, c.handle, &exists);
    ASSERT_TRUE(exists);
    const std::string before = StoredBytes(c.object);
    Drag(from, CPoint(from.x + 40, from.y + 20));
    const std::string after = StoredBytes(c.object);
    // If the drag changed nothing, the comparison after Undo would succeed without proving
    // anything, so the test stops here.
    ASSERT_NE(after, before) << c.object->GetRuntimeClass()->name << " handle " << c.handle;
    ASSERT_TRUE(view.UndoManager().CanUndo());
    view.UndoManager().Undo();
    EXPECT_EQ(StoredBytes(c.object), before) << c.object->GetRuntimeClass()->name << " handle " << c.handle;
    EXPECT_EQ(Page()->Objects().size(), 2u) << "the undo took back the drag, nothing else";
    view.UndoManager().Redo();
    EXPECT_EQ(StoredBytes(c.object), after) << c.object->GetRuntimeClass()->name << " handle " << c.handle;
  }
}

// A circle or a regular polygon dragged by any of its handles (the rotation handle of a polygon too), a group
// sized by a handle (which sets its scale) and a cross sized by a side (which sets its arms in proportion) come
// back with Undo to the stored bytes of before, and go again with Redo to those of after.
TEST_F(DrawTools, ADraggedHandleOfAFigureWithMoreThanItsRectangleComesBackWithUndoToItsBytes) {
  // The figures hold more than a rectangle: centre and radius, an angle, the scale of a group, the
  // arms of a cross. Odd angles and offsets make it likely that a result calculated back, instead
  // of restored, differs in some byte.
  auto* circle = new CCircle(&doc, 400, 400, 250, nullptr);
  auto* polygon = new COutCirPoly(&doc, 1200, 400, 300, 5, 30.0f, nullptr);
  auto* square = new COutCirPoly(&doc, 400, 1200, 200, 4, 0.0f, nullptr);
  auto* group = new CGroupObj(&doc, CRect(), nullptr);
  CObArray members{new CRectangle(&doc, CRect(1000, 1000, 1300, 1150)),
                   new COutCirPoly(&doc, 1500, 1300, 150, 5, 17.5f, nullptr)};
  // The group is created with an empty rectangle and gets its members afterwards through
  // AddChildren, which receives the view.
  group->AddChildren(&view, &members);
  auto* cross = new CDrawRect(&doc, CRect(2000, 100, 2500, 600));
  cross->m_kind = CDrawRect::kCross;
  cross->m_corner = CPoint(170, 130);
  struct Case {
    CBasicObj* object;
    int handle;
    CPoint by;
  };
  // The entries run in order on the same objects, and each ends with a Redo, so a later entry
  // starts from an already changed figure. The polygon's handle 10 is thus dragged twice, the
  // second time from the angle the first drag gave.
  const Case cases[] = {{circle, 6, {40, 20}},   {circle, 2, {-33, 17}},  {circle, 11, {40, 20}},
                        {polygon, 10, {37, 23}}, {polygon, 10, {-90, 71}}, {polygon, 4, {13, 29}},
                        {square, 10, {0, -41}},  {polygon, 11, {40, 20}}, {group, 5, {150, 80}},
                        {group, 6, {-70, 0}},    {group, 4, {0, 90}},     {cross, 2, {33, 17}},
                        {cross, 6, {-29, 0}},    {cross, 4, {0, 45}}};
  // The casts give all elements of the braced list one type, without which the loop would not
  // compile.
  for (CBasicObj* object : {static_cast<CBasicObj*>(circle), static_cast<CBasicObj*>(polygon),
                            static_cast<CBasicObj*>(square), static_cast<CBasicObj*>(group),
                            static_cast<CBasicObj*>(cross)})
    view.AddObjToCurPage(object);
  view.UndoManager().ClearUndoList();
  for (const Case& c : cases) {
    const std::string what = std::string(c.object->GetRuntimeClass()->name) + " handle " + std::to_string(c.handle);
    view.SelectObj(c.object, false);
    view.SetCurTool(Select());
    bool exists = false;
    // The handle is asked for anew in each round, because the drags before it have moved it.
    const CPoint from = c.object->GetHandle(&view, c.handle, &exists);
    ASSERT_TRUE(exists) << what;
    const std::string before = StoredBytes(c.object);
    Drag(from, CPoint(from.x + c.by.x, from.y + c.by.y));
    const std::string after = StoredBytes(c.object);
    ASSERT_NE(after, before) << what;
    ASSERT_TRUE(view.UndoManager().CanUndo()) << what;
    view.UndoManager().Undo();
    EXPECT_EQ(StoredBytes(c.object), before) << what;
    view.UndoManager().Redo();
    EXPECT_EQ(StoredBytes(c.object), after) << what;
  }
}

// A pen stroke is never selected; its drawing is still one undo step that takes back the stroke and nothing
// else (the objects selected before the pen was taken stay).
TEST_F(DrawTools, APenStrokeIsTakenBackByUndoAndBroughtBackByRedo) {
  CRectangle* shape = AddRectangle(CRect(1000, 1000, 1200, 1200));
  view.SelectObj(shape, false);
  view.UndoManager().ClearUndoList();
  // The whole page is stored, so an Undo that also took the other shape or changed its state would
  // show.
  const std::string before = StoredBytes(Page());
  Choose(25);
  Drag(CPoint(100, 100), CPoint(300, 200));
  // The double click ends the pen before the state is taken as the one Redo must reach. Two
  // objects on the page show that it left no extra stroke.
  view.GetCurTool()->OnLButtonDblClk(&view, 0, CPoint(300, 200));
  ASSERT_EQ(Page()->Objects().size(), 2u);
  const std::string after = StoredBytes(Page());
  ASSERT_TRUE(view.UndoManager().CanUndo());
  view.UndoManager().Undo();
  EXPECT_EQ(StoredBytes(Page()), before);
  ASSERT_EQ(Page()->Objects().size(), 1u);
  // The shape must be the same object as before, not an equal one built again.
  EXPECT_EQ(Page()->Objects().front(), shape);
  view.UndoManager().Redo();
  EXPECT_EQ(StoredBytes(Page()), after);
}

TEST_F(ChildTracking, ADraggedPointOfAChildComesBackWithUndo) {
  auto* polyline = new CPolyLine(&doc, CRect(100, 500, 100, 500), nullptr);
  for (CPoint p : {CPoint(100, 500), CPoint(400, 500), CPoint(400, 800)}) polyline->AddPoint(p, nullptr);
  container->AddChild(polyline);
  polyline->SetParent(container);
  tracker = CChildTracker(container);
  // The child is selected first so that its handles are the ones in use when the press lands on
  // its second point.
  container->SelectChild(&view, polyline, false);
  view.UndoManager().ClearUndoList();
  bool exists = false;
  const CPoint from = polyline->GetHandle(&view, 2, &exists);
  ASSERT_TRUE(exists);
  const std::string before = StoredBytes(polyline);
  Drag(from, CPoint(from.x + 40, from.y + 20));
  const std::string after = StoredBytes(polyline);
  ASSERT_NE(after, before);
  view.UndoManager().Undo();
  EXPECT_EQ(StoredBytes(polyline), before);
  view.UndoManager().Redo();
  EXPECT_EQ(StoredBytes(polyline), after);
}

// A polygon or a circle inside a container, dragged by a handle, comes back with Undo to its bytes.
TEST_F(ChildTracking, ADraggedRoundChildComesBackWithUndoToItsBytes) {
  auto* polygon = new COutCirPoly(&doc, 1000, 1000, 200, 5, 30.0f, nullptr);
  auto* circle = new CCircle(&doc, 1500, 600, 150, nullptr);
  for (CBasicObj* child : {static_cast<CBasicObj*>(polygon), static_cast<CBasicObj*>(circle)}) {
    container->AddChild(child);
    child->SetParent(container);
  }
  tracker = CChildTracker(container);
  view.UndoManager().ClearUndoList();
  // Only the first element names its type, and the others convert to it. The polygon is dragged
  // twice, and its second drag starts from the result of the first.
  for (const auto& [child, handle] : {std::pair<CBasicObj*, int>{polygon, 10}, {polygon, 6}, {circle, 4}}) {
    container->SelectChild(&view, child, false);
    bool exists = false;
    const CPoint from = child->GetHandle(&view, handle, &exists);
    ASSERT_TRUE(exists);
    const std::string before = StoredBytes(child);
    Drag(from, CPoint(from.x + 37, from.y + 23));
    const std::string after = StoredBytes(child);
    ASSERT_NE(after, before) << handle;
    view.UndoManager().Undo();
    EXPECT_EQ(StoredBytes(child), before) << handle;
    view.UndoManager().Redo();
    EXPECT_EQ(StoredBytes(child), after) << handle;
  }
}

}  // namespace
}  // namespace pellon
namespace pellon {
namespace {

// Every shape drawn by its tool, then dragged by each of its handles: each step undoes to the page's stored
// bytes of before and redoes to those of after.
TEST_F(DrawTools, EveryDrawnShapeDraggedByEachHandleUndoesAndRedoesToItsBytes) {
  // Shapes pile up on the page from one id to the next. The stored page therefore also shows
  // whether an Undo disturbs the shapes made earlier.
  for (int id : {1, 2, 3, 4, 17, 18, 23, 11, 16, 8, 10}) {
    view.SelectObj(nullptr, false);
    const std::string before = StoredBytes(Page());
    Choose(id);
    Drag(CPoint(100, 200), CPoint(600, 500));
    const std::string after = StoredBytes(Page());
    view.UndoManager().Undo();
    EXPECT_EQ(StoredBytes(Page()), before) << id;
    view.UndoManager().Redo();
    EXPECT_EQ(StoredBytes(Page()), after) << id;
    // The object is fetched after the Redo, so it is the one the page holds now. The newest shape
    // stands at the end of the list.
    CBasicObj* made = Page()->Objects().back();
    view.SelectObj(made, false);
    view.SetCurTool(Select());
    for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
      bool exists = false;
      const CPoint from = made->GetHandle(&view, h, &exists);
      // The numbers 1 to 11 are tried for each shape, and a shape skips those it does not have.
      if (!exists) continue;
      const std::string b = StoredBytes(Page());
      Drag(from, CPoint(from.x + 33, from.y + 17));
      const std::string a = StoredBytes(Page());
      // A drag that changed nothing has no step of its own to take back. An Undo here would revert
      // an earlier step and make the comparison fail.
      if (a == b) continue;
      view.UndoManager().Undo();
      EXPECT_EQ(StoredBytes(Page()), b) << id << " handle " << h;
      view.UndoManager().Redo();
      EXPECT_EQ(StoredBytes(Page()), a) << id << " handle " << h;
    }
  }
}

}  // namespace
}  // namespace pellon
