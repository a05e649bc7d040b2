// A cell's format undone with the keys, and what is typed next in the cell.

#include <QApplication>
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

// Drives a table cell with real mouse and key events and reads back the weight of its text runs.
// The fixture makes a table through the host's method and finds a cell's middle in the window; the
// click there has to come first, since it starts the editing that later keys go to. The edits then
// build up in one cell, so each expected string depends on the steps before it.
constexpr int kCreateTableFrame = 34;

class TableCellUndo : public test::HostedControlTest {
 protected:
  CTableFrame* MakeTable() {
    const std::string name = Call(kCreateTableFrame, {Variant(short(1)), Variant(short(2)), Variant(short(80)),
                                                      Variant(short(300)), Variant(300), Variant(400)})
                                 .Str();
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }
  QPoint CellMiddle(const CTableFrame* table, int column) {
    const CRect r = table->GetCell(0, column)->GetRect();
    // A cell's rectangle is relative to its table, so the table's corner is added: column 0 spans
    // 0 to 300 by 0 to 80, giving (450, 440) on the page.
    CPoint point((r.left + r.right) / 2 + table->GetLeft(), (r.top + r.bottom) / 2 + table->GetTop());
    // The conversions change the point in place, each taking the previous result, so their order
    // matters.
    view().MMToPixelPt(point);
    view().PageToViewPt(point, nullptr);
    view().OriginToViewPt(point);
    return QPoint(point.x, point.y);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
};

// Ctrl+A selects the edited cell's text and Ctrl+B makes it bold; undone, it is normal again. Bold pressed at
// the end, one character typed, both undone: what is typed next is not bold.
TEST_F(TableCellUndo, TypingAfterAnUndoneBoldIsNotBold) {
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
  // End drops the selection, so the next bold applies to coming text and not to "ab".
  Key(Qt::Key_End);
  Key(Qt::Key_B, Qt::ControlModifier);
  QTest::keyClicks(frame, "c");
  EXPECT_EQ(weights(), "ab:400 c:700 ");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClicks(frame, "d");
  // One run, not two: "d" joined the normal text.
  EXPECT_EQ(weights(), "abd:400 ");
}

}  // namespace
}  // namespace pellon
