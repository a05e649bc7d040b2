// A table in the control's window, used as a person uses it: clicks, typing, Tab, Enter and arrows through real
// key and mouse events, drags on grid lines and with the line tools, the cell events the host receives, and
// what the window paints.

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/control/PellonOCXIds.h"
#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PopupMenus.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/com/EventSink.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kCreateTableFrame = 34;
constexpr int kSetFileProtectType = 64;

struct FiredEvent {
  int id;
  std::vector<std::string> args;
};

class TableTyping : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
    sink = platform::MakeComObject<platform::EventSink>();
    for (int id : {ocx::kEventAfterCellEdit, ocx::kEventBeforeCellEdit, ocx::kEventBeforeClickCell,
                   ocx::kEventDblClickCell, ocx::kEventAfterClickCell}) {
      sink->SetHandler(id, [this, id](const std::vector<Variant>& args) {
        FiredEvent event{id, {}};
        for (const Variant& arg : args) event.args.push_back(arg.Str());
        events.push_back(event);
      });
    }
    ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);
  }
  void TearDown() override {
    connection.Disconnect();
    HostedControlTest::TearDown();
  }
  QWidget* port() { return frame->viewport(); }

  // A table of rows x columns cells of 20 x 8 mm with its corner at (300, 400) on the page, by the host's method.
  CTableFrame* MakeTable(int rows, int columns) {
    const std::string name = Call(kCreateTableFrame, {Variant(short(rows)), Variant(short(columns)), Variant(short(80)),
                                                      Variant(short(200)), Variant(300), Variant(400)})
                                 .Str();
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }
  // A table-relative point (0.1 mm) in the window.
  QPoint Window(const CTableFrame* table, CPoint point) {
    point.Offset(table->GetLeft(), table->GetTop());
    view().MMToPixelPt(point);
    view().PageToViewPt(point, nullptr);
    view().OriginToViewPt(point);
    return QPoint(point.x, point.y);
  }
  QPoint CellMiddle(const CTableFrame* table, int row, int column) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return Window(table, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  QRect CellPixels(const CTableFrame* table, int row, int column) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return QRect(Window(table, CPoint(r.left, r.top)), Window(table, CPoint(r.right, r.bottom)));
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(port(), Qt::LeftButton, modifiers, at);
  }
  void Press(QPoint at) { QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, at); }
  void DragTo(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, port()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port(), &move);
  }
  void Release(QPoint at) { QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, at); }
  void Type(const QString& text) { QTest::keyClicks(frame, text); }
  // Text committed by the input method, as Chinese is typed.
  void TypeChinese(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(frame, &event);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  static std::string TextOf(const CTableCell* cell) { return platform::Cp936ToUtf8(cell->GetPlainText()); }
  QImage Shot() { return port()->grab().toImage(); }
  std::vector<int> EventIds() const {
    std::vector<int> ids;
    for (const FiredEvent& event : events) ids.push_back(event.id);
    return ids;
  }

  platform::ComPtr<platform::EventSink> sink;
  platform::EventConnection connection;
  std::vector<FiredEvent> events;
  platform::ScriptedMessageResponder messages;
};

// The rows between top and bottom with a dark pixel within one pixel of x.
int DarkPixelsInColumn(const QImage& shot, int x, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    if (qGray(shot.pixel(x - 1, y)) < 100 || qGray(shot.pixel(x, y)) < 100 || qGray(shot.pixel(x + 1, y)) < 100) ++count;
  }
  return count;
}

TEST_F(TableTyping, TypedTextIsDrawnInsideTheCellClickedInto) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 1, 1));
  const QImage before = Shot();
  Type(QStringLiteral("ab12"));
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "ab12");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "");
  const QRect changed = ChangedArea(before, Shot());
  ASSERT_FALSE(changed.isEmpty()) << "the typed text is painted";
  EXPECT_TRUE(CellPixels(table, 1, 1).adjusted(-2, -2, 2, 2).contains(changed))
      << "changed " << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
  // The view's caret stands in the cell, after the text.
  EXPECT_TRUE(view().Caret().created);
  const QRect caret = view().CaretClientRect().ToQRect();
  ASSERT_FALSE(caret.isEmpty());
  EXPECT_TRUE(CellPixels(table, 1, 1).contains(caret.topLeft()));
  EXPECT_GT(caret.left(), CellPixels(table, 1, 1).left() + 4);
}

// A click that makes a cell with a drop-down list current offers the list; the chosen item becomes the cell's
// text. A cell without a list offers nothing, and a click into the cell already current does not ask again.
TEST_F(TableTyping, AClickIntoACellWithADropDownListOffersItsItems) {
  CTableFrame* table = MakeTable(2, 2);
  ASSERT_NE(table, nullptr);
  table->GetCell(1, 1)->m_attrib.PopMenu = Ansi("|内科|外科|");
  std::vector<std::vector<std::string>> shown;
  SetPopupMenuTracker([&shown](const std::vector<PopupMenuItem>& items, CPoint) {
    shown.emplace_back();
    for (const PopupMenuItem& item : items) shown.back().push_back(item.text);
    return items.size() > 1 ? items[1].command : 0;
  });
  Click(CellMiddle(table, 0, 0));
  EXPECT_TRUE(shown.empty());
  Click(CellMiddle(table, 1, 1));
  Click(CellMiddle(table, 1, 1));
  SetPopupMenuTracker({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::vector<std::string>{Ansi("内科"), Ansi("外科")}));
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "外科");
}

// Aggregates inside aggregates typed into a cell with the keyboard: leaving the cell with Tab computes the formula,
// and the cell shows its value.
TEST_F(TableTyping, NestedAggregatesTypedIntoACellShowTheirValue) {
  CTableFrame* table = MakeTable(5, 2);
  ASSERT_NE(table, nullptr);
  const struct {
    const char* formula;
    const char* shown;
  } cases[] = {{"=SUM(MAX(2,3),MIN(4,5))", "7"},         {"=AVERAGE(1,SUM(2,3))", "3"},
               {"=PRODUCT(2,SUM(1,2))", "6"},            {"=AVERAGE(AVERAGE(2,4),6)", "4.5"},
               {"=MIN(5,SUM(1,2))+MAX(MIN(9,8),7)", "11"}};
  for (int row = 0; row < 5; ++row) {
    const auto& c = cases[row];
    Click(CellMiddle(table, row, 0));
    Type(QString::fromUtf8(c.formula));
    Key(Qt::Key_Tab);
    EXPECT_EQ(table->GetCurCell(), table->GetCell(row, 1)) << c.formula;
    EXPECT_EQ(table->GetCell(row, 0)->GetFormula(), c.formula);
    EXPECT_EQ(TextOf(table->GetCell(row, 0)), c.shown) << c.formula;
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TableTyping, TabEnterAndTheArrowsMoveFromCellToCell) {
  CTableFrame* table = MakeTable(2, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  Type("a");
  Key(Qt::Key_Tab);
  Type("b");
  Key(Qt::Key_Tab);  // the last cell of a row goes on to the next row
  Type("c");
  Key(Qt::Key_Backtab);  // back to the end of the row above
  Type("d");
  Key(Qt::Key_Down);
  Type("e");
  Key(Qt::Key_Left);  // inside the text the caret moves; at its start the cell before takes over
  Key(Qt::Key_Left);
  Type("f");
  Key(Qt::Key_Up);
  Type("g");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "ag");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "bd");
  EXPECT_EQ(TextOf(table->GetCell(1, 0)), "cf");
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "e");
  Click(CellMiddle(table, 1, 0));
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 0));
  // Enter makes a new paragraph in the cell, or with JumeToNextCell moves down.
  Key(Qt::Key_Return);
  EXPECT_EQ(table->GetCell(1, 0)->GetRowCount(), 2);
  platform::ApplicationProfile().WriteProfileInt("Settings", "JumeToNextCell", 1);
  Click(CellMiddle(table, 0, 1));
  Key(Qt::Key_Return);
  platform::ApplicationProfile().WriteProfileInt("Settings", "JumeToNextCell", 0);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 1));
}

TEST_F(TableTyping, HomeEndBackspaceAndDeleteEditTheCellAndUndoRestoresIt) {
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  Type("abc");
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  Key(Qt::Key_End);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "b");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "bc");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "abc");
}

// End takes the caret to the end of the current cell's text, also when the cell was made current without being
// edited (a Shift+click), and what is typed then follows the text.
TEST_F(TableTyping, EndGoesToTheEndOfTheCellsTextAndTypingFollowsIt) {
  CTableFrame* table = MakeTable(2, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  Type("Day 3");
  Key(Qt::Key_Home);
  Key(Qt::Key_End);
  Type("B");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "Day 3B");
  Click(CellMiddle(table, 0, 1));
  Click(CellMiddle(table, 0, 0), Qt::ShiftModifier);
  ASSERT_EQ(table->GetCurCell(), table->GetCell(0, 0));
  ASSERT_FALSE(table->GetCurCell()->IsActive());
  Key(Qt::Key_End);
  Type("C");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "Day 3BC");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "");
  // The caret shows after the text, inside the cell.
  const QRect caret = view().CaretClientRect().ToQRect();
  ASSERT_FALSE(caret.isEmpty());
  EXPECT_TRUE(CellPixels(table, 0, 0).contains(caret.center()));
  const QImage shot = Shot();
  int ink = 0;
  for (int x = caret.left() - 9; x < caret.left() - 1; x += 2) ink += DarkPixelsInColumn(shot, x, caret.top(), caret.bottom());
  EXPECT_GT(ink, 4);  // the "C" before it
}

TEST_F(TableTyping, TheHostHearsClicksEditsAndDoubleClicksOfNamedCells) {
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  table->GetCell(0, 0)->SetObjName("Pulse");
  Click(CellMiddle(table, 0, 1));
  events.clear();
  Click(CellMiddle(table, 0, 0));
  EXPECT_EQ(EventIds(), (std::vector<int>{ocx::kEventBeforeClickCell, ocx::kEventBeforeCellEdit,
                                          ocx::kEventAfterClickCell}));
  ASSERT_EQ(events.front().args, (std::vector<std::string>{"Pulse", ""}));
  Type("72");
  events.clear();
  Click(CellMiddle(table, 0, 1));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().id, ocx::kEventAfterCellEdit);
  EXPECT_EQ(events.front().args, (std::vector<std::string>{"Pulse", "72"}));
  events.clear();
  QTest::mouseDClick(port(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0, 0));
  bool doubleClick = false;
  for (const FiredEvent& event : events) {
    if (event.id == ocx::kEventDblClickCell) {
      doubleClick = true;
      EXPECT_EQ(event.args, std::vector<std::string>{"Pulse"});
    }
  }
  EXPECT_TRUE(doubleClick);
}

TEST_F(TableTyping, DraggingAcrossCellsSelectsTheBlockAndTypingGoesToOneCell) {
  CTableFrame* table = MakeTable(3, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  Press(CellMiddle(table, 0, 0));
  DragTo(CellMiddle(table, 1, 1));
  Release(CellMiddle(table, 1, 1));
  EXPECT_EQ(table->SelectedCells().size(), 4u);
  // Shift with the arrows moves the current cell and grows or shrinks the block from its first cell.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(table->SelectedCells().size(), 5u);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(table->SelectedCells().size(), 6u);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(table->SelectedCells().size(), 4u);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 1));
  Type("x");
  EXPECT_EQ(table->SelectedCells().size(), 1u);
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "x");
}

TEST_F(TableTyping, SelectedTextDraggedToAnotherCellMovesThereAndUndoBringsItBack) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  Type("abcd");
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Press(CellMiddle(table, 0, 0));
  DragTo(CellMiddle(table, 0, 1));
  Release(CellMiddle(table, 0, 1));
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "abcd");
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 1));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "abcd");
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "");
  // A locked cell takes no drop.
  table->GetCell(0, 2)->SetLock(1);
  Click(CellMiddle(table, 0, 0));
  Key(Qt::Key_End);
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Press(CellMiddle(table, 0, 0));
  DragTo(CellMiddle(table, 0, 2));
  Release(CellMiddle(table, 0, 2));
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "abcd");
  EXPECT_EQ(TextOf(table->GetCell(0, 2)), "");
}

TEST_F(TableTyping, DraggingAColumnLineResizesTheColumnAndUndoPutsItBack) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  const int width0 = table->GetColWidth(0);
  const int width1 = table->GetColWidth(1);
  const QPoint line = Window(table, CPoint(table->GetCell(0, 0)->GetRight(), 40));
  const QPoint moved = line + QPoint(40, 0);
  Press(line);
  DragTo(moved);
  Release(moved);
  const int grown = table->GetColWidth(0) - width0;
  EXPECT_NEAR(grown, view().PixelToMM(40), 3);
  EXPECT_EQ(table->GetColWidth(1), width1);
  const QRect tablePixels = CellPixels(table, 0, 0);
  const QImage shot = Shot();
  EXPECT_GT(DarkPixelsInColumn(shot, moved.x(), tablePixels.top() + 3, tablePixels.bottom() - 3), 10)
      << "the line is drawn where it was dropped";
  EXPECT_EQ(DarkPixelsInColumn(shot, line.x(), tablePixels.top() + 3, tablePixels.bottom() - 3), 0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(table->GetColWidth(0), width0);
}

TEST_F(TableTyping, ALineDraggedPastItsNeighbourStopsAtTheSmallestSize) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 1));
  // Grabbed just inside the middle cell: its right edge, which may come as near as 1.3 mm to its left.
  const QPoint columnLine = Window(table, CPoint(table->GetCell(0, 1)->GetRight() - 2, 40));
  Press(columnLine);
  DragTo(columnLine - QPoint(300, 0));
  Release(columnLine - QPoint(300, 0));
  EXPECT_EQ(table->GetColWidth(1), CTableCell::kMinExtent);
  EXPECT_EQ(table->GetColWidth(0), 200);
  const QPoint rowLine = Window(table, CPoint(100, table->GetCell(0, 0)->GetBottom()));
  Press(rowLine);
  DragTo(rowLine - QPoint(0, 200));
  Release(rowLine - QPoint(0, 200));
  EXPECT_EQ(table->GetRowHeight(0), CTableFrame::kMinCellHeight);
}

TEST_F(TableTyping, TheCursorShowsWhatAPressWouldDo) {
  CTableFrame* table = MakeTable(2, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  struct Case {
    CPoint at;  // table-relative
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {CPoint(100, 40), Qt::CrossCursor},    // over a cell
      {CPoint(200, 40), Qt::SplitHCursor},   // over a column line
      {CPoint(100, 80), Qt::SplitVCursor},   // over a row line
  };
  for (const Case& c : cases) {
    QTest::mouseMove(port(), Window(table, c.at));
    EXPECT_EQ(port()->cursor().shape(), c.shape) << c.at.x << "," << c.at.y;
  }
  table->SetLock(1);  // a locked table offers no sizing
  QTest::mouseMove(port(), Window(table, CPoint(200, 40)));
  EXPECT_EQ(port()->cursor().shape(), Qt::CrossCursor);
  table->SetLock(0);
  frame->OnCommand(CTableView::kCmdDrawGrid);
  QTest::mouseMove(port(), Window(table, CPoint(100, 40)));
  EXPECT_EQ(port()->cursor().shape(), Qt::BitmapCursor) << "the pencil";
}

TEST_F(TableTyping, TheLineToolSplitsCellsAndTheEraserHidesBorders) {
  CTableFrame* table = MakeTable(1, 2);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  frame->OnCommand(CTableView::kCmdDrawGrid);
  ASSERT_EQ(table->m_lineToolMode, 1);
  const QPoint from = Window(table, CPoint(20, 40));
  const QPoint to = Window(table, CPoint(380, 40));
  Press(from);
  DragTo(to);
  Release(to);
  EXPECT_EQ(table->GetAllCells().size(), 4u);
  EXPECT_EQ(table->GetRowCount(), 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(table->GetAllCells().size(), 2u);
  // A double click puts the pencil away and selects the cell.
  QTest::mouseDClick(port(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0, 1));
  EXPECT_EQ(table->m_lineToolMode, 0);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 1));
  frame->OnCommand(CTableView::kCmdEraseGrid);
  ASSERT_EQ(table->m_lineToolMode, 2);
  const QPoint top = Window(table, CPoint(200, 5));
  const QPoint bottom = Window(table, CPoint(200, 75));
  Press(top);
  DragTo(bottom);
  Release(bottom);
  EXPECT_EQ(table->GetCell(0, 0)->GetLineStyle(CTableCell::kRightBorder), 5);
}

TEST_F(TableTyping, LockedCellsAndProtectedDocumentsTakeNoKeys) {
  CTableFrame* table = MakeTable(1, 3);
  ASSERT_NE(table, nullptr);
  table->GetCell(0, 1)->SetLock(1);
  Click(CellMiddle(table, 0, 1));
  Type("x");
  Key(Qt::Key_Delete);
  EXPECT_EQ(TextOf(table->GetCell(0, 1)), "");
  // Tab passes over the locked cell.
  Click(CellMiddle(table, 0, 0));
  Key(Qt::Key_Tab);
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 2));
  Type("y");
  Call(kSetFileProtectType, {Variant(short{1})});
  Type("z");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Tab);
  EXPECT_EQ(TextOf(table->GetCell(0, 2)), "y");
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 2));
  const int width = table->GetColWidth(0);
  const QPoint line = Window(table, CPoint(table->GetCell(0, 0)->GetRight(), 40));
  Press(line);
  DragTo(line + QPoint(30, 0));
  Release(line + QPoint(30, 0));
  EXPECT_EQ(table->GetColWidth(0), width);
}

TEST_F(TableTyping, TablesAreNumberedOneAfterAnother) {
  CTableFrame* first = MakeTable(1, 1);
  CTableFrame* second = MakeTable(1, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetObjName(), "Tab1");
  EXPECT_EQ(second->GetObjName(), "Tab2");
}

TEST_F(TableTyping, ANewTableGoesWhereThePersonLastClickedAndIsEditedAtOnce) {
  CTextObj* body = view().GetCurPage()->GetBodyObj(0);
  ASSERT_NE(body, nullptr);
  const CPoint clicked(body->GetLeft() + 50, body->GetTop() + 20);
  CPoint start = clicked;
  view().MMToPixelPt(start);
  view().PageToViewPt(start, nullptr);
  view().OriginToViewPt(start);
  Click(QPoint(start.x, start.y));
  TypeChinese(QStringLiteral("主诉：头痛"));
  Key(Qt::Key_Return);
  frame->OnUiMessage(COFrame::kMsgTableSizePicked, 2, 2);
  auto* table = dynamic_cast<CTableFrame*>(view().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  EXPECT_NEAR(table->GetLeft(), clicked.x, 3);
  EXPECT_NEAR(table->GetTop(), clicked.y, 3);
  EXPECT_EQ(table->GetObjName(), "Tab1");
  // Painted: the new table's top line crosses the window where the table lies.
  const QImage shot = Shot();
  const QPoint corner = Window(table, CPoint(0, 0));
  int dark = 0;
  for (int x = corner.x() + 5; x < corner.x() + 100; ++x) dark += qGray(shot.pixel(x, corner.y())) < 100 ? 1 : 0;
  EXPECT_GT(dark, 80);
  Type("37");
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "37");
}

// A cell that holds a diagonal: a click on the line selects the line; a click in the rest of the cell edits the
// cell's own text (the caret there, typing into the text), and the line stays as it was.
TEST_F(TableTyping, AClickBesideACellsDiagonalEditsTheCellAndOneOnTheLineSelectsIt) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 1, 1));
  Type("ab");
  frame->OnUiMessage(COFrame::kMsgBorderPicked, 0, 9);  // the diagonal from top left to bottom right
  CTableCell* cell = table->GetCell(1, 1);
  ASSERT_EQ(cell->Children().size(), 1u);
  CBasicObj* diagonal = cell->Children().front();
  const CRect r = cell->GetRect();
  const CRect lineBefore = diagonal->GetRect();
  // Away from the line: the upper right part of the cell.
  const QPoint beside = Window(table, CPoint(r.left + r.Width() * 7 / 8, r.top + r.Height() / 5));
  Click(CellMiddle(table, 0, 0));
  Click(beside);
  EXPECT_EQ(table->GetCurCell(), cell);
  EXPECT_TRUE(cell->IsActive());
  EXPECT_TRUE(cell->SubSelection().empty()) << "the diagonal is not selected by a click beside it";
  Key(Qt::Key_End);
  Type("c");
  EXPECT_EQ(TextOf(cell), "abc");
  ASSERT_EQ(cell->Children().size(), 1u) << "the typing went into the cell's text";
  EXPECT_EQ(cell->Children().front()->GetRect(), lineBefore);
  // On the line: the diagonal is selected.
  Click(CellMiddle(table, 0, 0));
  Click(CellMiddle(table, 1, 1));
  ASSERT_EQ(cell->SubSelection().size(), 1u);
  EXPECT_EQ(cell->SubSelection().front(), diagonal);
  // And back beside it: the line is let go and the caret is in the text again.
  Click(beside);
  EXPECT_TRUE(cell->SubSelection().empty());
  Type("d");
  EXPECT_EQ(TextOf(cell), "abcd");
  EXPECT_EQ(cell->Children().size(), 1u);
  // A cell without text of its own: a click beside its diagonal does not select it either.
  Click(CellMiddle(table, 0, 2));
  frame->OnUiMessage(COFrame::kMsgBorderPicked, 0, 9);
  CTableCell* empty = table->GetCell(0, 2);
  ASSERT_EQ(empty->Children().size(), 1u);
  const CRect e = empty->GetRect();
  Click(CellMiddle(table, 0, 0));
  Click(Window(table, CPoint(e.left + e.Width() * 7 / 8, e.top + e.Height() / 5)));
  EXPECT_TRUE(empty->IsActive());
  EXPECT_TRUE(empty->SubSelection().empty());
  // The record keeps the text and the one line.
  Click(CellMiddle(table, 0, 0));
  CPellonData reopened;
  ASSERT_TRUE(reopened.LoadFromBytes(frame->Document().SaveToBytes()));
  const CTableFrame* kept = nullptr;
  for (CBasicObj* object : reopened.GetWorkForm(0)->GetPage(0)->Objects()) {
    if (auto* found = dynamic_cast<CTableFrame*>(object)) kept = found;
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(TextOf(kept->GetCell(1, 1)), "abcd");
  ASSERT_EQ(kept->GetCell(1, 1)->Children().size(), 1u);
  EXPECT_EQ(kept->GetCell(1, 1)->Children().front()->GetRect(), lineBefore);
}

// The table's right-middle handle dragged wider and undone: the table and its last column are as they were,
// also when the last column's text, laid out on the wider line, is wider than the column was.
TEST_F(TableTyping, UndoOfAHandleResizeGivesTheTableBackExactly) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 2));
  Type("abcdefghijklmnopqrs");
  frame->OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolSelect, 0);
  const CRect outer = table->GetRect();
  Click(Window(table, CPoint(outer.Width() / 4, -5)));  // the band around the table selects it
  ASSERT_EQ(view().GetFirstSelObj(), table);
  const std::string before = frame->Document().SaveToBytes();
  const CRect cellBefore = table->GetCell(1, 2)->GetRect();
  const QPoint from = Window(table, CPoint(outer.Width(), outer.Height() / 2));
  const QPoint to = Window(table, CPoint(outer.Width() + 150, outer.Height() / 2));
  Press(from);
  DragTo(to);
  Release(to);
  ASSERT_GT(table->GetRect().Width(), outer.Width() + 100) << "the handle widened the table";
  EXPECT_EQ(table->GetCell(1, 2)->GetRect().right, table->GetRect().Width()) << "its last column took the width";
  const std::string after = frame->Document().SaveToBytes();
  Call(68);  // OnEditUndo
  EXPECT_EQ(table->GetRect(), outer);
  EXPECT_EQ(table->GetCell(1, 2)->GetRect(), cellBefore);
  EXPECT_TRUE(frame->Document().SaveToBytes() == before) << "undo gives back the stored table";
  Call(69);  // OnEditRedo
  EXPECT_TRUE(frame->Document().SaveToBytes() == after) << "redo gives the widened table";
}

// The lines of a cell (a diagonal pair from its corner to the middles of two edges) follow its column line dragged
// narrower and wider, and undo of each drag gives back the stored record as it was, lines included.
TEST_F(TableTyping, UndoOfAColumnDragGivesTheCellsLinesBackExactly) {
  CTableFrame* table = MakeTable(2, 3);
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 0, 0));
  frame->OnUiMessage(COFrame::kMsgBorderPicked, 0, 14);  // from the bottom-left corner to the middles
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_EQ(cell->Children().size(), 2u);
  for (int dx : {-57, 31, 83}) {
    Click(CellMiddle(table, 1, 1));
    const std::string before = frame->Document().SaveToBytes();
    const int width = table->GetColWidth(0);
    const QPoint line = Window(table, CPoint(cell->GetRight(), 40));
    const QPoint moved = line + QPoint(dx, 0);
    Press(line);
    DragTo(moved);
    Release(moved);
    ASSERT_NE(table->GetColWidth(0), width) << dx;
    // The lines still end at the corner and at the middles of the edges.
    const CRect second = cell->Children()[1]->GetRect();
    EXPECT_EQ(second.right, cell->GetRect().Width() / 2) << dx;
    const std::string after = frame->Document().SaveToBytes();
    Call(68);  // OnEditUndo
    EXPECT_EQ(table->GetColWidth(0), width) << dx;
    EXPECT_TRUE(frame->Document().SaveToBytes() == before) << dx << ": undo gives back the stored record";
    Call(69);  // OnEditRedo
    EXPECT_TRUE(frame->Document().SaveToBytes() == after) << dx << ": redo gives the stored record after the drag";
    Call(68);
  }
}

}  // namespace
}  // namespace pellon
