// Undo and redo never replace a document object by a copy: an object another record names stays the object it
// was, and every object is owned once, by its container or by one record. Each case is driven as a person or
// the host drives it, compared by the stored document after every Undo and Redo, and the undo lists are checked
// against the document (CUndoManager::CheckOwnership) after every step.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/drawing/Circle.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/Rectangle.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

using V = CTableView;

// Whether two stored documents are the same; where they part when not.
::testing::AssertionResult Same(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return ::testing::AssertionFailure() << "stored documents of " << a.size() << " and " << b.size()
                                       << " bytes part at byte " << at;
}

class UndoOwnership : public ::testing::Test, public test::FrameFixture {
 protected:
  UndoOwnership() { SetModalResponder([](QDialog&) { return platform::IDOK; }); }
  ~UndoOwnership() override { SetModalResponder({}); }

  CUndoManager& undo() { return view().UndoManager(); }
  std::string Bytes() { return doc().SaveToBytes(); }
  void Command(int id) { frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0); }
  void CtrlKey(Qt::Key key) { QTest::keyClick(&frame, key, Qt::ControlModifier); }
  // What the undo lists name, against the document's pages, header and footer.
  std::string Ownership() {
    std::vector<CBasicObj*> holders;
    for (int i = 0; i < form()->GetPageCount(); ++i) holders.push_back(form()->GetPage(i));
    holders.push_back(form()->GetPageHead());
    holders.push_back(form()->GetPageFoot());
    return undo().CheckOwnership(holders);
  }
  // The stored document after each of the steps, the first before them.
  void Start() {
    undo().ClearUndoList();
    undo().ClearRedoList();
    states = {Bytes()};
  }
  void Step(const char* what) {
    states.push_back(Bytes());
    ASSERT_FALSE(Same(states.back(), states[states.size() - 2])) << what << " changed nothing";
    EXPECT_EQ(Ownership(), "") << "after " << what;
  }
  // Ctrl+Z back to the start and Ctrl+Y to the end, twice, each step against its stored document.
  void UndoAllAndRedoAll() {
    for (int round = 0; round < 2; ++round) {
      for (size_t i = states.size() - 1; i > 0; --i) {
        CtrlKey(Qt::Key_Z);
        ASSERT_TRUE(Same(Bytes(), states[i - 1])) << "undo to state " << i - 1 << ", round " << round;
        ASSERT_EQ(Ownership(), "") << "undo to state " << i - 1 << ", round " << round;
      }
      for (size_t i = 1; i < states.size(); ++i) {
        CtrlKey(Qt::Key_Y);
        ASSERT_TRUE(Same(Bytes(), states[i])) << "redo to state " << i << ", round " << round;
        ASSERT_EQ(Ownership(), "") << "redo to state " << i << ", round " << round;
      }
    }
  }
  // A 2 x 2 table selected, its first cell current and named "var".
  CTableFrame* Table() {
    CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return nullptr;
    table->GetCell(0, 0)->SetObjName("var");
    view().SelectObj(table, false);
    table->SetActive(&view(), true);
    table->SetCurCell(&view(), table->GetCell(0, 0));
    table->SelectCellOnly(table->GetCell(0, 0));
    return table;
  }
  // A point of a cell (x and y in quarters of its width and height) in the window.
  QPoint CellPoint(const CTableFrame* table, int row, int column, int x = 2, int y = 2) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return WindowPoint(view().GetCurPage(), CPoint(table->GetLeft() + r.left + r.Width() * x / 4,
                                                   table->GetTop() + r.top + r.Height() * y / 4));
  }

  // Marks objects by a field that neither Clone nor CopyFrom copies, so that an object replaced by a copy (even
  // one made at the freed object's address) is told from the object itself.
  // (The free-placement flag: it is not stored, and only the RTF import sets it.)
  static constexpr std::int16_t kTag = 77;
  static void Tag(const std::vector<CBasicObj*>& objects) {
    for (CBasicObj* object : objects) object->SetFreePlacement(kTag);
  }
  static bool AllTagged(const std::vector<CBasicObj*>& objects) {
    for (const CBasicObj* object : objects)
      if (object->GetFreePlacement() != kTag) return false;
    return true;
  }

  std::vector<std::string> states;
};

TEST_F(UndoOwnership, ACellsValueUndoKeepsTheDiagonalThatTheDiagonalsRecordNames) {
  CTableFrame* table = Table();
  ASSERT_NE(table, nullptr);
  CTableCell* cell = table->GetCell(0, 0);
  Start();
  view().OnSetSelCellLine(9);
  ASSERT_EQ(cell->Children().size(), 1u) << "a diagonal";
  const std::vector<CBasicObj*> diagonal = cell->Children();
  Tag(diagonal);
  Step("the diagonal");
  form()->SetFieldValue(&view(), "var", "7");
  Step("the value");
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[1]));
  ASSERT_EQ(cell->Children().size(), 1u);
  ASSERT_TRUE(cell->Children() == diagonal && AllTagged(diagonal)) << "the cell keeps its own diagonal";
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_TRUE(cell->Children().empty());
  CtrlKey(Qt::Key_Y);
  CtrlKey(Qt::Key_Y);
  EXPECT_TRUE(Same(Bytes(), states[2]));
  EXPECT_EQ(Ownership(), "");
  UndoAllAndRedoAll();
}

// A cell being edited, its text selected, given a diagonal and a placed shape, then a format command.
class FormattingACellWithObjects : public UndoOwnership, public ::testing::WithParamInterface<int> {};

TEST_P(FormattingACellWithObjects, UndoRestoresTheTextAndKeepsTheObjects) {
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  view().SelectObj(nullptr, false);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, CellPoint(table, 0, 0));
  QTest::keyClicks(&frame, QStringLiteral("ab"));
  QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_EQ(table->GetCurCell(), cell) << "the click made the cell current";
  Command(GetParam() == V::kCmdAlignParaCenter ? V::kCmdAlignParaLeft : V::kCmdAlignParaCenter);
  Start();
  view().OnSetSelCellLine(9);
  Step("the diagonal");
  auto* shape = new CRectangle(&doc(), CRect(10, 10, 60, 40));
  cell->AddChild(shape);
  shape->SetParent(cell);
  CObArray placed{shape};
  AddInsertObjUndo(undo(), 2, placed, 1);
  Step("the placed shape");
  const std::vector<CBasicObj*> held = cell->Children();
  ASSERT_EQ(held.size(), 2u);
  Tag(held);
  // The text stays selected; the objects are not (a click on the diagonal's cell selects the diagonal).
  cell->SelectChild(&view(), nullptr, false);
  ASSERT_TRUE(cell->HasTextSel()) << "the typed text is selected";
  Command(GetParam());
  Step("the format");
  CtrlKey(Qt::Key_Z);
  ASSERT_TRUE(cell->Children() == held && AllTagged(held)) << "the cell keeps the objects it held";
  EXPECT_TRUE(Same(Bytes(), states[2]));
  CtrlKey(Qt::Key_Y);
  EXPECT_TRUE(Same(Bytes(), states[3]));
  UndoAllAndRedoAll();
  EXPECT_TRUE(cell->Children() == held && AllTagged(held));
}

INSTANTIATE_TEST_SUITE_P(Commands, FormattingACellWithObjects,
                         ::testing::Values(V::kCmdBold, V::kCmdAlignParaCenter, V::kCmdFontLarger));

TEST_F(UndoOwnership, ATablesFillUndoKeepsItsCellsAndTheirDiagonal) {
  CTableFrame* table = Table();
  ASSERT_NE(table, nullptr);
  Start();
  view().OnSetSelCellLine(9);
  Step("the diagonal");
  table->ClearCellSelection();
  table->SetActive(&view(), false);
  view().SelectObj(table, false);
  const std::vector<CTableCell*> cells = table->GetAllCells();
  const std::vector<CBasicObj*> held = table->GetCell(0, 0)->Children();
  const std::vector<CBasicObj*> owned(cells.begin(), cells.end());
  Tag(owned);
  Tag(held);
  Command(V::kCmdFillColour);
  Step("the fill");
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[1]));
  ASSERT_TRUE(table->GetAllCells() == cells && AllTagged(owned)) << "the same cells";
  ASSERT_TRUE(table->GetCell(0, 0)->Children() == held && AllTagged(held)) << "the same diagonal";
  CtrlKey(Qt::Key_Y);
  EXPECT_TRUE(Same(Bytes(), states[2]));
  EXPECT_TRUE(table->GetAllCells() == cells && AllTagged(owned));
  UndoAllAndRedoAll();
}

TEST_F(UndoOwnership, AChartsFillUndoKeepsItsParts) {
  auto* chart = new CTableChart(&view(), 200, 200, 1200, 800, nullptr);
  view().GetCurPage()->AddObject(&view(), chart, false);
  chart->CreateTitle(&view(), "T");
  view().SelectObj(chart, false);
  const std::vector<CBasicObj*> parts = chart->Children();
  ASSERT_FALSE(parts.empty());
  Tag(parts);
  Start();
  Command(V::kCmdFillColour);
  Step("the fill");
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  ASSERT_TRUE(chart->Children() == parts && AllTagged(parts)) << "the chart keeps its own parts";
  CtrlKey(Qt::Key_Y);
  EXPECT_TRUE(Same(Bytes(), states[1]));
  EXPECT_TRUE(chart->Children() == parts && AllTagged(parts));
  UndoAllAndRedoAll();
}

TEST_F(UndoOwnership, AGroupsFillUndoKeepsItsMembersOnceAndItsTableItsName) {
  auto* shape = new CRectangle(&doc(), CRect(100, 100, 300, 260));
  view().GetCurPage()->AddObject(&view(), shape, false);
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  const std::string name = table->GetObjName();
  view().SelectObj(shape, false);
  view().SelectObj(table, true);
  Start();
  Command(V::kCmdGroup);
  Step("grouping");
  CBasicObj* group = view().GetFirstSelObj();
  ASSERT_NE(group, nullptr);
  const std::vector<CBasicObj*> members = group->Children();
  ASSERT_EQ(members.size(), 2u);
  Tag(members);
  // A group takes no fill of its own: the command files its step and changes nothing.
  const int steps = undo().GetUndoCount();
  Command(V::kCmdFillColour);
  ASSERT_EQ(undo().GetUndoCount(), steps + 1);
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[1]));
  ASSERT_TRUE(group->Children() == members && AllTagged(members)) << "the same two members, once each";
  EXPECT_EQ(table->GetObjName(), name);
  EXPECT_EQ(Ownership(), "");
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_EQ(table->GetObjName(), name) << "ungrouping keeps the table's name";
  CtrlKey(Qt::Key_Y);
  UndoAllAndRedoAll();
}

// Plain text pasted with the select tool current goes into a new text frame: one paste, one step.
TEST_F(UndoOwnership, TextPastedIntoANewFrameIsOneStepThatATypedKeyDropsWhole) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  Command(V::kCmdToolSelect);
  view().SelectObj(nullptr, false);
  ASSERT_FALSE(view().IsTextToolCur());
  auto* data = new QMimeData;
  data->setText(QStringLiteral("pasted"));
  QGuiApplication::clipboard()->setMimeData(data);
  Start();
  CtrlKey(Qt::Key_V);
  Step("the paste");
  EXPECT_EQ(undo().GetUndoCount(), 1) << "one step";
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_FALSE(undo().CanUndo());
  // A new edit drops the redo step with the frame it holds; nothing else names the frame.
  QTest::keyClick(&frame, Qt::Key_Delete);
  EXPECT_EQ(Ownership(), "");
  const std::string edited = Bytes();
  CtrlKey(Qt::Key_Z);
  EXPECT_EQ(Ownership(), "");
  EXPECT_TRUE(Same(Bytes(), undo().CanRedo() ? states[0] : edited));
}

// An object held by a cell, moved by an arrow key, is the cell's selected object again after Undo, as it was
// when it moved.
TEST_F(UndoOwnership, AnObjectInACellIsSelectedInItAgainByUndo) {
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  view().SelectObj(nullptr, false);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, CellPoint(table, 0, 0));
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_EQ(table->GetCurCell(), cell);
  auto* shape = new CRectangle(&doc(), CRect(10, 10, 60, 40));
  cell->AddChild(shape);
  shape->SetParent(cell);
  cell->SelectChild(&view(), shape, false);
  Start();
  QTest::keyClick(&frame, Qt::Key_Right);
  Step("the move");
  cell->SelectChild(&view(), nullptr, false);
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_EQ(cell->GetFirstSelChild(), shape) << "the moved object is selected in its cell";
  UndoAllAndRedoAll();
}

// Objects held by a cell, selected against their order and deleted, come back in their order.
TEST_F(UndoOwnership, ObjectsDeletedFromACellComeBackInTheirOrder) {
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  view().SelectObj(nullptr, false);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, CellPoint(table, 0, 0));
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_EQ(table->GetCurCell(), cell);
  std::vector<CBasicObj*> shapes;
  for (int i = 0; i < 3; ++i) {
    auto* shape = new CRectangle(&doc(), CRect(10 + 80 * i, 10, 60 + 80 * i, 40));
    cell->AddChild(shape);
    shape->SetParent(cell);
    shapes.push_back(shape);
  }
  cell->SelectChild(&view(), shapes[2], false);
  cell->SelectChild(&view(), shapes[0], true);
  Start();
  QTest::keyClick(&frame, Qt::Key_Delete);
  Step("the deletion");
  ASSERT_EQ(cell->Children(), std::vector<CBasicObj*>{shapes[1]});
  CtrlKey(Qt::Key_Z);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_EQ(cell->Children(), shapes);
  UndoAllAndRedoAll();
}

// A cell's diagonal runs from corner to corner when evening out the rows or the columns changes the cell's size,
// and again after Undo and Redo.
TEST_F(UndoOwnership, ADiagonalFollowsItsCellThroughEvenRowsAndColumns) {
  for (int command : {V::kCmdEqualRows, V::kCmdEqualCols}) {
    SCOPED_TRACE(command);
    CTableFrame* table = view().InsertTableFrame(3, 3, 80, 300);
    ASSERT_NE(table, nullptr);
    view().SelectObj(table, false);
    table->SetActive(&view(), true);
    CTableCell* cell = table->GetCell(0, 0);
    table->SetCurCell(&view(), cell);
    table->SelectCellOnly(cell);
    view().OnSetSelCellLine(9);
    Command(command == V::kCmdEqualRows ? V::kCmdIncRowHeight : V::kCmdIncColWidth);
    ASSERT_EQ(cell->Children().size(), 1u);
    auto corners = [&] { return cell->Children().front()->GetRect() == CRect(0, 0, cell->GetRect().Width(), cell->GetRect().Height()); };
    ASSERT_TRUE(corners());
    Start();
    Command(command);
    Step("evening out");
    EXPECT_TRUE(corners()) << "after evening out";
    CtrlKey(Qt::Key_Z);
    EXPECT_TRUE(Same(Bytes(), states[0]));
    EXPECT_TRUE(corners()) << "after Undo";
    CtrlKey(Qt::Key_Y);
    EXPECT_TRUE(corners()) << "after Redo";
    view().SelectObj(table, false);
    Command(V::kCmdEditClear);
  }
}

// A header brought back by Undo is selected, and stays the work form's band: copying, pasting and cutting it
// make no page object of it and leave it in its place.
TEST_F(UndoOwnership, AHeaderBroughtBackIsNoPageObjectToCopyOrCut) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  Command(V::kCmdPageHeader);
  QTest::keyClicks(&frame, QStringLiteral("head"));
  Command(V::kCmdToolSelect);
  form()->GetPageHead()->SetActive(&view(), false);  // written and left
  Start();
  Command(V::kCmdPageHeader);
  Step("removing the header");
  CtrlKey(Qt::Key_Z);
  ASSERT_TRUE(Same(Bytes(), states[0]));
  CBasicObj* header = form()->GetPageHead();
  ASSERT_NE(header, nullptr);
  const CRect place = header->GetRect();
  EXPECT_TRUE(view().IsSelected(header));
  CtrlKey(Qt::Key_C);
  CtrlKey(Qt::Key_V);
  CtrlKey(Qt::Key_X);
  for (const CBasicObj* object : view().GetCurPage()->Objects()) {
    EXPECT_EQ(dynamic_cast<const CPageHeadFoot*>(object), nullptr) << "no header among the page's objects";
  }
  EXPECT_EQ(form()->GetPageHead(), header);
  EXPECT_EQ(header->GetRect(), place);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  EXPECT_EQ(Ownership(), "");
}

// The select tool driven by the mouse on the window: a press and a drag with the button held, then the release.
void DragInWindow(QWidget* port, QPoint from, QPoint to, Qt::KeyboardModifiers keys) {
  QTest::mousePress(port, Qt::LeftButton, keys, from);
  if (to != from) {
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(port, &move);
  }
  QTest::mouseRelease(port, Qt::LeftButton, keys, to);
}

// A click on a size handle of a selected table, without moving, sizes nothing and files no undo step; a drag
// of the same handle still sizes it, as one step that Ctrl+Z takes back to the bytes of before.
TEST_F(UndoOwnership, AClickOnASelectedTablesHandleWithoutMovingChangesNothing) {
  CTableFrame* table = Table();
  ASSERT_NE(table, nullptr);
  view().SelectObj(table, false);
  QApplication::processEvents();
  Start();
  const int width = table->GetRect().Width();
  CTablePage* page = view().GetCurPage();
  const QPoint handle =
      WindowPoint(page, CPoint(table->GetRect().right + 5, (table->GetRect().top + table->GetRect().bottom) / 2));
  DragInWindow(port(), handle, handle, Qt::NoModifier);
  EXPECT_EQ(table->GetRect().Width(), width);
  EXPECT_EQ(undo().GetUndoCount(), 0);
  EXPECT_TRUE(Same(Bytes(), states[0]));
  DragInWindow(port(), handle, handle + QPoint(40, 0), Qt::NoModifier);
  ASSERT_GT(table->GetRect().Width(), width);
  Step("the handle's drag");
  UndoAllAndRedoAll();
}

// Ctrl at a press on a circle's centre handle copies the circle, as Ctrl anywhere on it: the drag moves the copy,
// the circle stays, and one Ctrl+Z takes the copy away.
TEST_F(UndoOwnership, ACtrlDragFromACirclesCentreHandleMovesACopy) {
  auto* circle = new CCircle(&doc(), 1000, 1200, 200, nullptr);
  view().GetCurPage()->AddObject(&view(), circle, false);
  view().SelectObj(circle, false);
  QApplication::processEvents();
  Start();
  CTablePage* page = view().GetCurPage();
  const QPoint centre = WindowPoint(page, CPoint(1000, 1200));
  DragInWindow(port(), centre, centre + QPoint(60, 0), Qt::ControlModifier);
  EXPECT_EQ(circle->GetRect(), CRect(800, 1000, 1200, 1400)) << "the circle stays where it was";
  ASSERT_EQ(view().Selection().size(), 1u);
  CBasicObj* copy = view().Selection().front();
  EXPECT_NE(copy, circle);
  EXPECT_TRUE(page->ContainsObj(circle) && page->ContainsObj(copy));
  EXPECT_GT(copy->GetRect().left, circle->GetRect().left);
  EXPECT_EQ(copy->GetRect().Width(), circle->GetRect().Width());
  EXPECT_EQ(undo().GetUndoCount(), 1);
  Step("the copy");
  UndoAllAndRedoAll();
}

// The sort dialog on a table with one band to sort (one cell; two rows, the first a title) leaves the table as it
// was and files no undo step.
TEST_F(UndoOwnership, SortingATableWithOneBandToSortFilesNoUndoStep) {
  struct Case { int rows; int titleRow; };
  for (const Case c : {Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.rows);
    CTableFrame* table = view().InsertTableFrame(c.rows, 1, 80, 300);
    ASSERT_NE(table, nullptr);
    view().SelectObj(nullptr, false);
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, CellPoint(table, c.rows - 1, 0));
    ASSERT_EQ(table->GetCurCell(), table->GetCell(c.rows - 1, 0)) << "the click made the cell current";
    table->GetCell(c.rows - 1, 0)->SetCellText(&view(), "b");
    Start();
    test::ScriptedDialogs dialogs;
    dialogs.Queue<CSortDlg>(CFormDialog::kOk, [&c](CSortDlg& d) {
      d.m_byRows = 1;
      d.m_hasTitleRow = c.titleRow;
      d.m_key1 = 1;
    });
    Command(V::kCmdSort);
    ASSERT_EQ(dialogs.Pending(), 0u) << "the dialog was shown";
    EXPECT_EQ(undo().GetUndoCount(), 0);
    EXPECT_TRUE(Same(Bytes(), states[0]));
  }
}

}  // namespace
}  // namespace pellon
