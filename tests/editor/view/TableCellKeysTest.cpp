// A table in the control's window driven by keys: a cell's format undone, and what is typed next in the cell;
// the keys that go to the table's first and last cell.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "editor/control/ControlFrame.h"
#include "editor/model/CellText.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kCreateTableFrame = 34;

class TableCellKeys : public test::HostedControlTest {
 protected:
  CTableFrame* MakeTable(int rows = 1) {
    const std::string name = Call(kCreateTableFrame, {Variant(short(rows)), Variant(short(2)), Variant(short(80)),
                                                      Variant(short(300)), Variant(300), Variant(400)})
                                 .Str();
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }
  QPoint CellMiddle(const CTableFrame* table, int column, int row = 0) {
    const CRect r = table->GetCell(row, column)->GetRect();
    CPoint point((r.left + r.right) / 2 + table->GetLeft(), (r.top + r.bottom) / 2 + table->GetTop());
    view().MMToPixelPt(point);
    view().PageToViewPt(point, nullptr);
    view().OriginToViewPt(point);
    return QPoint(point.x, point.y);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
};

// Ctrl+A selects the edited cell's text and Ctrl+B makes it bold; undone, it is normal again. Bold pressed at
// the end, one character typed, both undone: what is typed next is not bold.
TEST_F(TableCellKeys, TypingAfterAnUndoneBoldIsNotBold) {
  CTableFrame* table = MakeTable();
  ASSERT_NE(table, nullptr);
  QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0));
  QTest::keyClicks(frame, "ab");
  CTableCell* cell = table->GetCell(0, 0);
  ASSERT_TRUE(cell->IsActive());
  auto weights = [cell] {
    std::string out;
    for (const CTextRow* row : cell->Rows()) {
      for (int i = 0; i < row->GetSentenceCount(); ++i) {
        const CSentence* run = row->GetSentence(i);
        std::string text = run->GetRunText();
        FromCharCellText(text, false);
        out += text + ":" + std::to_string(run->Attrib().Weight) + " ";
      }
    }
    return out;
  };
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(weights(), "ab:700 ");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(weights(), "ab:400 ");
  Key(Qt::Key_End);
  Key(Qt::Key_B, Qt::ControlModifier);
  QTest::keyClicks(frame, "c");
  EXPECT_EQ(weights(), "ab:400 c:700 ");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClicks(frame, "d");
  EXPECT_EQ(weights(), "abd:400 ");
}

// In a table taller than the window, Ctrl+End makes the last cell current and scrolls it into sight, Ctrl+Home
// goes back to the first.
TEST_F(TableCellKeys, TheFirstAndLastCellsAreScrolledIntoSight) {
  CTableFrame* table = MakeTable(30);
  ASSERT_NE(table, nullptr);
  QWidget* port = frame->viewport();
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0));
  ASSERT_FALSE(port->rect().contains(CellMiddle(table, 1, 29)));
  Key(Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(table->GetCurCell(), table->GetCell(29, 1));
  EXPECT_TRUE(port->rect().contains(CellMiddle(table, 1, 29)));
  Key(Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(table->GetCurCell(), table->GetCell(0, 0));
  EXPECT_TRUE(port->rect().contains(CellMiddle(table, 0, 0)));
}

// Dragging from a cell onto one that the window shows only in part selects the block and brings that cell into
// sight.
TEST_F(TableCellKeys, DraggingOntoACellAtTheWindowsEdgeBringsItIntoSight) {
  CTableFrame* table = MakeTable(30);
  ASSERT_NE(table, nullptr);
  QWidget* port = frame->viewport();
  int row = 0;
  while (row < 30 && CellMiddle(table, 0, row).y() + 10 < port->height()) ++row;  // the first cell cut by the edge
  ASSERT_LT(row, 30);
  const QPoint edge(CellMiddle(table, 1, row).x(), port->height() - 3);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0, row - 3));
  QMouseEvent move(QEvent::MouseMove, edge, port->mapToGlobal(edge), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  QApplication::processEvents();
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 1, row));
  EXPECT_EQ(table->SelectedCells().size(), 8u);  // rows row-3 .. row, both columns
  EXPECT_TRUE(port->rect().contains(CellMiddle(table, 1, row)));
  EXPECT_LT(CellMiddle(table, 1, row).y() + 10, port->height());
}

}  // namespace
}  // namespace pellon
