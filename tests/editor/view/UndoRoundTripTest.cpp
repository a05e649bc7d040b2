// Each editing command of the view, chosen through the frame, is one undo step: Undo gives back the document as
// it was stored before the command, Redo the document as the command left it, and again.

#include <QApplication>
#include <QTest>
#include <functional>
#include <ostream>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "editor/ui/PaperSetupDlg.h"
#include <memory>

#include "editor/control/ControlFrame.h"
#include "editor/drawing/Rectangle.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/ui/FormDialog.h"
#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// One parameter of UndoRoundTrip. prepare gets a frame that is already shown and laid out, and may
// change it freely, because the undo and redo lists are cleared after it. The commands are ids
// sent to the frame as kMsgCommandNumber messages, and each must change the stored bytes, or the
// test stops there.
struct Case {
  const char* name;
  std::function<void(COFrame&)> prepare;  // the state the command works on (not undone)
  std::vector<int> commands;              // chosen one after another; each files one step
};

// GoogleTest finds this overload by the argument's namespace and prints the name with a failing
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Puts the shape on whichever page is current, so a case that wants another page turns to it
// first. The returned pointer is for callers that go on to select the shape.
CRectangle* Shape(COFrame& frame, CRect rect) {
  auto* shape = new CRectangle(&frame.Document(), rect);
  frame.View().GetCurPage()->AddObject(&frame.View(), shape, false);
  return shape;
}

// Three shapes of different sizes, all selected.
void ThreeShapes(COFrame& frame) {
  // Passing false starts a new selection and true adds to it. The order of the calls counts, as
  // ThreeShapesOneLocked takes Selection()[1] for the middle shape. The sizes are 200 by 160, 150
  // by 300 and 400 by 150, and the gaps across are 200 and 250, so that aligning, spacing and
  // sizing each find something to change.
  CTableView& view = frame.View();
  view.SelectObj(Shape(frame, CRect(100, 100, 300, 260)), false);
  view.SelectObj(Shape(frame, CRect(500, 400, 650, 700)), true);
  view.SelectObj(Shape(frame, CRect(900, 150, 1300, 300)), true);
}

// The same with the middle shape locked.
void ThreeShapesOneLocked(COFrame& frame) {
  ThreeShapes(frame);
  frame.View().Selection()[1]->SetLock(CBasicObj::kLocked);
}

// Places two shapes and selects the one added last. The other gives the stacking commands
// something to pass: the selected shape starts above it, so the case sends it to the back first
// and then to the front, and both commands change the stored order.
void OneShape(COFrame& frame) {
  Shape(frame, CRect(800, 800, 900, 900));
  frame.View().SelectObj(Shape(frame, CRect(300, 300, 400, 380)), false);
}

void Typed(COFrame& frame) { QTest::keyClicks(&frame, QStringLiteral("abc def")); }

// Typed text with its last word selected.
void Selected(COFrame& frame) {
  Typed(frame);
  // The caret stands behind the seven typed characters, so three steps to the left cover "def".
  for (int i = 0; i < 3; ++i) QTest::keyClick(&frame, Qt::Key_Left, Qt::ShiftModifier);
}

void TypedAndOneShape(COFrame& frame) {
  Typed(frame);
  OneShape(frame);
}

// The base of the table helpers: three rows and three columns, each column 300 wide, left selected
// as an object. An ASSERT_ that fails returns from the helper alone and not from its caller, so
// the helpers built on this one fetch the table from the selection again and check it before they
// go on.
void Table(COFrame& frame) {
  CTableView& view = frame.View();
  CTableFrame* table = view.InsertTableFrame(3, 3, 80, 300);
  ASSERT_NE(table, nullptr);
  table->GetCell(0, 0)->SetWholeText(&view, "1");
  // This is the one cell of row 1 that gets a text here. TableRow selects that row, so the number
  // format cases have this number to work on.
  table->GetCell(1, 1)->SetWholeText(&view, "2");
  view.SelectObj(table, false);
}

void TableRow(COFrame& frame) {
  Table(frame);
  auto* table = dynamic_cast<CTableFrame*>(frame.View().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  // The table is selected as an object so far; it is made active before rows or cells are picked
  // inside it. Row numbers count from 0, so row 1 is the second.
  table->SetActive(&frame.View(), true);
  table->SelectRow(&frame.View(), 1, true);
}

// The second row is selected and holds the current cell.
void TableSecondRow(COFrame& frame) {
  TableRow(frame);
  auto* table = dynamic_cast<CTableFrame*>(frame.View().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  table->SetCurCell(&frame.View(), table->GetCell(1, 0));
}

// The same with the cell (1, 0) alone selected.
void TableSecondRowOneCell(COFrame& frame) {
  TableSecondRow(frame);
  auto* table = dynamic_cast<CTableFrame*>(frame.View().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  // The current cell and the selected cells are set by separate calls. Here both name (1, 0), so a
  // command finds the same cell whichever of the two it goes by.
  table->SelectCellOnly(table->GetCell(1, 0));
}

// The second row selected, its first cell holding a formula.
void TableRowFormula(COFrame& frame) {
  TableRow(frame);
  auto* table = dynamic_cast<CTableFrame*>(frame.View().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  // Two more cells of the selected row do not hold the formula, which leaves the fill command
  // something to change.
  table->GetCell(1, 0)->SetFormula("=1+2");
}

// The first two cells of the first row merged, the merged cell current and given a diagonal.
void MergedWithDiagonal(COFrame& frame) {
  Table(frame);
  CTableView& view = frame.View();
  auto* table = dynamic_cast<CTableFrame*>(view.GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  table->SetActive(&view, true);
  table->SetCurCell(&view, table->GetCell(0, 0));
  // The merge works on the selected cells: this call starts the selection with one cell and
  // AddSelCell adds its neighbour.
  table->SelectCellOnly(table->GetCell(0, 0));
  table->AddSelCell(table->GetCell(0, 1));
  frame.OnCommand(CTableView::kCmdMergeCells);
  // Fetched again by its place, since the command has changed the cells. Two columns of 300 make
  // the width of 600 checked next.
  CTableCell* merged = table->GetCell(0, 0);
  ASSERT_EQ(merged->GetRect().Width(), 600) << "merged";
  table->SetCurCell(&view, merged);
  table->SelectCellOnly(merged);
  // Code 9 gives the selected cell one line as a child object, which the check after it counts.
  view.OnSetSelCellLine(9);
  ASSERT_EQ(merged->Children().size(), 1u);
}

// A diagonal in the first cell, and the cell at (row, column) current.
void DiagonalAndCurrentCell(COFrame& frame, int row, int column) {
  // The line is made while (0, 0) is current and selected; then both move to the cell asked for.
  // With (0, 1) a deleted column is the one beside the diagonal, with (1, 0) a deleted row is the
  // one below it, and with (0, 0) the next command still works on the cell that holds the line.
  Table(frame);
  CTableView& view = frame.View();
  auto* table = dynamic_cast<CTableFrame*>(view.GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  table->SetActive(&view, true);
  table->SetCurCell(&view, table->GetCell(0, 0));
  table->SelectCellOnly(table->GetCell(0, 0));
  view.OnSetSelCellLine(9);
  table->SetCurCell(&view, table->GetCell(row, column));
  table->SelectCellOnly(table->GetCell(row, column));
}

// A table whose first column was made wider, its cells' text centred.
void TableUnevenCentred(COFrame& frame) {
  TableSecondRowOneCell(frame);
  auto* table = dynamic_cast<CTableFrame*>(frame.View().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  // The sizes have to be uneven: the case that uses this helper evens out columns and rows, and a
  // command that leaves the stored bytes as they were fails the test.
  for (int i = 0; i < 3; ++i) frame.OnCommand(CTableView::kCmdIncColWidth);
  frame.OnCommand(CTableView::kCmdIncRowHeight);
  for (CTableCell* cell : table->GetAllCells()) cell->SetAlignment(&frame.View(), 1);
  table->SelectCellOnly(table->GetCell(0, 0));
}

void TwoTables(COFrame& frame) {
  CTableView& view = frame.View();
  // The numbers are left, top, right, bottom, rows and columns. Both tables have columns 300 wide
  // and rows 100 high, but one is 2 by 2 and the other 3 by 3, so a merge has to join unequal
  // counts. The texts stand in the first cell of one and the last cell of the other, where a lost
  // or shifted cell shows.
  auto* a = new CTableFrame(nullptr, &view, 200, 1500, 800, 1700, 2, 2);
  auto* b = new CTableFrame(nullptr, &view, 200, 1900, 1100, 2200, 3, 3);
  view.GetCurPage()->AddObject(&view, a, false);
  view.GetCurPage()->AddObject(&view, b, false);
  a->GetCell(0, 0)->SetWholeText(&view, "1");
  b->GetCell(2, 2)->SetWholeText(&view, "9");
  view.SelectObj(a, false);
  view.SelectObj(b, true);
}

// Two shapes and a table between other shapes, selected against their page order: the last first.
void OutOfPageOrder(COFrame& frame) {
  CTableView& view = frame.View();
  // The page order is first, a shape, the table, a shape, last. The two shapes between stay
  // unselected, so Undo has to return each object to its own place: putting them back side by
  // side, or in the order of the selection, would store different bytes.
  CRectangle* first = Shape(frame, CRect(100, 100, 300, 260));
  Shape(frame, CRect(500, 400, 650, 700));
  CTableFrame* table = view.InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  Shape(frame, CRect(700, 1400, 800, 1500));
  CRectangle* last = Shape(frame, CRect(900, 150, 1300, 300));
  view.SelectObj(last, false);
  view.SelectObj(table, true);
  view.SelectObj(first, true);
}

// The same grouped, with a shape over the group.
void GroupedUnderAShape(COFrame& frame) {
  OutOfPageOrder(frame);
  frame.OnCommand(CTableView::kCmdGroup);
  // The group is taken from the selection the command leaves and selected again after the shape
  // above it has been added.
  CBasicObj* group = frame.View().GetFirstSelObj();
  Shape(frame, CRect(1500, 1500, 1600, 1600));
  frame.View().SelectObj(group, false);
}

void Grouped(COFrame& frame) {
  ThreeShapes(frame);
  frame.OnCommand(CTableView::kCmdGroup);
}

void Followed(COFrame& frame) {
  TypedAndOneShape(frame);
  frame.OnCommand(CTableView::kCmdFollowText);
  // The carried object is the shape that left the page.
  CBasicObj* carried = nullptr;
  frame.View().SelectObj(nullptr, false);
  // The shape is no longer listed by the page, so it is looked for through the text: the form's
  // text object 0, its rows, their runs, and the object a run carries. One shape was sent into the
  // text, so at most one run should hold one; with several the last would be taken.
  if (CTextObj* body = frame.GetCurWorkForm()->FindTextObjByIndex(0)) {
    for (CTextRow* row : body->Rows())
      for (CSentence* run : row->Runs())
        if (run->GetFollowObj() != nullptr) carried = run->GetFollowObj();
  }
  ASSERT_NE(carried, nullptr);
  frame.View().SelectObj(carried, false);
}

// Leaves the new page current, with the shape on it. Cases that need the first page turn to it
// with SetCurPageByIndex(0, 0) afterwards.
void TwoPages(COFrame& frame) {
  Typed(frame);
  frame.OnCommand(CTableView::kCmdPageAfter);
  Shape(frame, CRect(200, 200, 400, 400));
}

// Where two stored documents part, for the message of a failure.
std::string Difference(const std::string& a, const std::string& b) {
  // Walks to the first byte that differs, or to the end of the shorter string when that is a
  // prefix of the other; its dump is then empty. For "abc" and "abXd" the message gives sizes 3
  // and 4, byte 2, and the dumps 63 and 58 64.
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto hex = [&](const std::string& s) {
    std::string out;
    static const char* digits = "0123456789ABCDEF";
    // At most 48 bytes are dumped, and the smaller bound keeps the loop inside a string that ends
    // earlier.
    for (size_t i = at; i < std::min(s.size(), at + 48); ++i) {
      // Where char is signed a byte from 0x80 up would be negative and index before the digits. As
      // unsigned, 0xE7 gives 14 and 7, written as E7.
      const auto c = static_cast<unsigned char>(s[i]);
      out += digits[c >> 4];
      out += digits[c & 15];
      out += ' ';
    }
    return out;
  };
  return "\n  sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", apart from byte " +
         std::to_string(at) + ":\n  " + hex(a) + "\n  " + hex(b);
}

class UndoRoundTrip : public ::testing::TestWithParam<Case> {
 protected:
  // The responder is set through a free function and outlives the test object, so it is cleared
  // here, also when an ASSERT_ ended the test early or a case put in a responder of its own.
  ~UndoRoundTrip() override { SetModalResponder({}); }
};

// Runs the case's commands once, keeping the stored document after each and the number of undo
// records each filed, then walks that history back and forth twice with Ctrl+Z and Ctrl+Y.
// states[i] is the document after i commands, so states has one entry more than steps: undoing
// command i must give states[i - 1] and redoing it states[i].
TEST_P(UndoRoundTrip, UndoGivesTheStoredDocumentBackAndRedoTheChangedOne) {
  const Case& c = GetParam();
  // Set before prepare runs, so that a case can replace it; the page setup case does.
  SetModalResponder([](QDialog&) { return platform::IDOK; });
  // Every dialog is confirmed as it opens.
  const DialogResponder dialogs = SetDialogResponder([](CFormDialog&) { return CFormDialog::kOk; });
  // Puts the earlier dialog responder back on every way out of the test, including the return
  // inside a failed ASSERT_.
  struct Restore {
    DialogResponder previous;
    ~Restore() { SetDialogResponder(std::move(previous)); }
  } restore{dialogs};
  platform::ScriptedMessageResponder messages;
  for (int i = 0; i < 8; ++i) messages.QueueAnswer(platform::IDOK);
  COFrame frame(nullptr, nullptr);
  frame.resize(900, 700);
  frame.show();
  QApplication::processEvents();
  frame.RefreshLayout();
  c.prepare(frame);
  // A failed ASSERT_ in prepare has returned from prepare alone. Without this check the commands
  // would run on a half built document.
  if (::testing::Test::HasFatalFailure()) return;
  CTableView& view = frame.View();
  // Drops what prepare filed. The walk back must end at states[0] with nothing left to undo, and
  // records from the preparation would break that.
  view.UndoManager().ClearUndoList();
  view.UndoManager().ClearRedoList();
  std::vector<std::string> states{frame.Document().SaveToBytes()};
  std::vector<int> steps;  // undo steps each command filed (a command that first makes room files two)
  for (int id : c.commands) {
    const int before = view.UndoManager().GetUndoCount();
    frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0);
    states.push_back(frame.Document().SaveToBytes());
    // A command without effect would make its undo and redo comparisons pass whatever the history
    // did, so a case has to give each command something to change.
    ASSERT_NE(states.back(), states[states.size() - 2]) << c.name << ": command " << id << " changed nothing";
    steps.push_back(view.UndoManager().GetUndoCount() - before);
    // With no record filed, the loop below would press no key for this command and blame the undo
    // instead of the command.
    ASSERT_GE(steps.back(), 1) << c.name << ": command " << id << " filed no undo step";
  }
  // Every object the lists name is in the document or owned by one record (CUndoManager::CheckOwnership).
  auto ownership = [&] {
    std::vector<CBasicObj*> holders;
    CWorkForm* form = frame.GetCurWorkForm();
    for (int i = 0; i < form->GetPageCount(); ++i) holders.push_back(form->GetPage(i));
    holders.push_back(form->GetPageHead());
    holders.push_back(form->GetPageFoot());
    return view.UndoManager().CheckOwnership(holders);
  };
  EXPECT_EQ(ownership(), "") << c.name << ": after the commands";
  // Presses through all records of one command before anything is compared, since states knows the
  // document between commands but not between two records of the same command. Ownership is
  // likewise checked once, after the last key.
  auto press = [&](Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&frame, key, Qt::ControlModifier);
    EXPECT_EQ(ownership(), "") << c.name;
  };
  // The second round shows that Redo left records which can be undone again. If two commands filed
  // 1 and 2 records, a round presses Ctrl+Z twice and expects states[1], once more and expects
  // states[0]; then Ctrl+Y once for states[1] and twice for states[2].
  for (int round = 0; round < 2; ++round) {
    // i runs from the count down to 1 and is used as i - 1, because an unsigned index counted down
    // to 0 would wrap round.
    for (size_t i = c.commands.size(); i > 0; --i) {
      press(Qt::Key_Z, steps[i - 1]);
      // GoogleTest evaluates the streamed part only when the comparison fails, so the extra save
      // and the dump cost nothing in a passing run.
      EXPECT_EQ(frame.Document().SaveToBytes(), states[i - 1]) << c.name << ": undo " << i << ", round " << round
                                                               << Difference(frame.Document().SaveToBytes(), states[i - 1]);
    }
    // The lists were empty before the first command, so after all counted steps nothing may
    // remain; a leftover record means the counts and the list disagree.
    EXPECT_FALSE(view.UndoManager().CanUndo());
    for (size_t i = 1; i <= c.commands.size(); ++i) {
      press(Qt::Key_Y, steps[i - 1]);
      EXPECT_EQ(frame.Document().SaveToBytes(), states[i]) << c.name << ": redo " << i << ", round " << round;
    }
  }
}

using V = CTableView;

// Each row gives a name, a preparation and the commands. Commands in one row build on each other:
// each works on the document and the selection the one before it left, so their order is part of
// the case.
const Case kCases[] = {
    {"align left", ThreeShapes, {V::kCmdAlignLeft}},
    {"align bottom", ThreeShapes, {V::kCmdAlignBottom}},
    {"centre across", ThreeShapes, {V::kCmdCenterHorz}},
    {"centre down", ThreeShapes, {V::kCmdCenterVert}},
    {"even spacing", ThreeShapes, {V::kCmdSpaceAcross, V::kCmdSpaceDown}},
    {"even spacing with a locked shape", ThreeShapesOneLocked, {V::kCmdSpaceAcross}},
    {"even spacing past a locked shape", [](COFrame& f) {
       ThreeShapes(f);
       f.View().Selection()[1]->SetLock(1);
     }, {V::kCmdSpaceAcross, V::kCmdSpaceDown}},
    {"same width and height", ThreeShapes, {V::kCmdSameWidth, V::kCmdSameHeight}},
    {"same size", ThreeShapes, {V::kCmdSameSize}},
    {"stacking", OneShape, {V::kCmdToBack, V::kCmdToFront}},
    {"stacking by a layer", OneShape, {V::kCmdBackward, V::kCmdForward}},
    {"lock", ThreeShapes, {V::kCmdLock}},
    {"group", ThreeShapes, {V::kCmdGroup}},
    {"group with a locked shape", ThreeShapesOneLocked, {V::kCmdGroup}},
    {"ungroup", Grouped, {V::kCmdUngroup}},
    {"wrapping", OneShape, {V::kCmdWrapFirst + 3, V::kCmdWrapFirst + 1}},
    {"below and above the text", OneShape, {V::kCmdFloatBelow, V::kCmdFloatAbove}},
    {"delete", ThreeShapes, {V::kCmdEditClear}},
    {"delete out of page order", OutOfPageOrder, {V::kCmdEditClear}},
    {"group out of page order", OutOfPageOrder, {V::kCmdGroup}},
    {"ungroup under a shape", GroupedUnderAShape, {V::kCmdUngroup}},
    {"ungroup a table beside another", [](COFrame& f) {
       // Only the first table goes into the group, together with a new shape. The second table
       // stays on the page by itself, so ungrouping has to put a table back while another one is
       // there.
       TwoTables(f);
       CBasicObj* first = f.View().Selection()[0];
       f.View().SelectObj(first, false);
       f.View().SelectObj(Shape(f, CRect(1500, 300, 1700, 500)), true);
       f.OnCommand(V::kCmdGroup);
     }, {V::kCmdUngroup}},
    {"cut", ThreeShapes, {V::kCmdEditCut}},
    {"cut and paste", OneShape, {V::kCmdEditCut, V::kCmdEditPaste}},
    {"follow the text", TypedAndOneShape, {V::kCmdFollowText}},
    {"leave the text", Followed, {V::kCmdUnfollowText}},
    {"delete a page", TwoPages, {V::kCmdDeletePage}},
    {"header and footer", Typed, {V::kCmdPageHeader, V::kCmdPageFooter}},
    {"remove a written header", [](COFrame& f) {
       // The same command serves twice: here it brings the header in, and the keys write into it;
       // as the tested command it takes the header away with its text, which Undo must restore.
       Typed(f);
       f.OnCommand(V::kCmdPageHeader);
       QTest::keyClicks(&f, QStringLiteral("head"));
     }, {V::kCmdPageHeader}},
    {"group a shape with the new header selected", [](COFrame& f) {
       Typed(f);
       f.OnCommand(V::kCmdPageHeader);
       // Passing true keeps what the header command left selected and adds the shape to it.
       f.View().SelectObj(Shape(f, CRect(300, 900, 500, 1000)), true);
     }, {V::kCmdGroup}},
    {"page setup", [](COFrame& f) {
       Typed(f);
       // Confirmed as shown the dialog changes nothing: a new left margin is typed.
       SetModalResponder([](QDialog& dialog) {
         // The cast gives null for any other dialog, which is then confirmed unchanged.
         if (auto* setup = dynamic_cast<CPageSetupDlg*>(&dialog)) setup->m_leftEdit->setValue(30);
         return platform::IDOK;
       });
     }, {V::kCmdPageSetup}},
    {"bold text", [](COFrame& f) { Typed(f); QTest::keyClick(&f, Qt::Key_Home, Qt::ShiftModifier); }, {V::kCmdBold, V::kCmdItalic}},
    {"paragraph", Typed, {V::kCmdAlignParaCenter, V::kCmdFirstIndent}},
    {"larger text", [](COFrame& f) { Typed(f); QTest::keyClick(&f, Qt::Key_Home, Qt::ShiftModifier); }, {V::kCmdFontLarger}},
    {"rows and columns", Table, {V::kCmdInsertRowAfter, V::kCmdInsertColBefore, V::kCmdDeleteRow, V::kCmdDeleteCol}},
    {"row height and column width", Table, {V::kCmdIncRowHeight, V::kCmdIncColWidth, V::kCmdDecRowHeight}},
    {"merge and split a row", TableRow, {V::kCmdMergeCells}},
    {"delete a column through a merged cell", MergedWithDiagonal, {V::kCmdDeleteCol}},
    {"delete the column beside a diagonal", [](COFrame& f) { DiagonalAndCurrentCell(f, 0, 1); }, {V::kCmdDeleteCol}},
    {"delete the row under a diagonal", [](COFrame& f) { DiagonalAndCurrentCell(f, 1, 0); }, {V::kCmdDeleteRow}},
    {"half diagonals through a lower row", [](COFrame& f) {
       // With (0, 0) the cell that got the code 9 line stays current and selected, so code 11 is
       // applied to the same cell.
       DiagonalAndCurrentCell(f, 0, 0);
       f.View().OnSetSelCellLine(11);
     }, {V::kCmdDecRowHeight, V::kCmdDecRowHeight, V::kCmdIncColWidth}},
    {"row sum", TableRow, {V::kCmdRowSum}},
    {"split the table", TableSecondRow, {V::kCmdSplitTableHor}},
    {"insert before", TableSecondRow, {V::kCmdInsertRowBefore, V::kCmdInsertColAfter}},
    {"number formats", TableRow, {V::kCmdPercentFormat, V::kCmdThousandsFormat, V::kCmdIncDecimals}},
    {"round seal", Typed, {V::kCmdCircleSeal}},
    {"square seal", Typed, {V::kCmdRectSeal}},
    {"text decoration", Selected, {V::kCmdShading, V::kCmdEffectFirst + 3, V::kCmdUnderline, V::kCmdSuperscript}},
    {"text smaller and aligned", Selected, {V::kCmdFontSmaller, V::kCmdVerAlignCenter, V::kCmdAlignParaRight}},
    {"select all and delete", [](COFrame& f) { Typed(f); f.OnCommand(V::kCmdSelectAll); }, {V::kCmdEditClear}},
    {"cut and paste text", Selected, {V::kCmdEditCut, V::kCmdEditPaste}},
    {"split a cell", TableSecondRowOneCell, {V::kCmdSplitCell}},
    {"merge two tables", TwoTables, {V::kCmdMergeTablesHor}},
    {"merge two tables down", TwoTables, {V::kCmdMergeTablesVer}},
    {"merge a narrow table of one column", [](COFrame& f) {
       CTableView& view = f.View();
       // Both tables start at 1183 and are 24 apart, but their rows do not meet: this one has four
       // rows of 80, the other two rows of 190. Its single column is 200 wide and holds a text of
       // 23 letters, while the other's three columns are 130 wide each.
       auto* a = new CTableFrame(nullptr, &view, 812, 1183, 1012, 1503, 4, 1);
       auto* b = new CTableFrame(nullptr, &view, 1036, 1183, 1426, 1563, 2, 3);
       view.GetCurPage()->AddObject(&view, a, false);
       view.GetCurPage()->AddObject(&view, b, false);
       a->GetCell(0, 0)->SetWholeText(&view, "ABCDEFGHIJKLMNOPQRSTUVW");
       view.SelectObj(a, false);
       view.SelectObj(b, true);
     }, {V::kCmdMergeTablesHor}},
    {"merge two tables under a shape", [](COFrame& f) {
       TwoTables(f);
       // Added after the tables and left unselected, the shape lies above them in the page order,
       // and that order has to survive the merge and its undo.
       Shape(f, CRect(1500, 300, 1700, 500));
     }, {V::kCmdMergeTablesHor}},
    {"copy and paste a page", [](COFrame& f) { TwoPages(f); f.OnCommand(V::kCmdCopyPage); }, {V::kCmdPastePage}},
    {"insert a table", Typed, {V::kCmdInsertTable}},
    {"paste every page", [](COFrame& f) {
       TwoPages(f);
       // This shape goes on the page TwoPages left current, the later one on the first page, so
       // each page has content that tells it apart.
       Shape(f, CRect(600, 600, 700, 700));
       f.View().SetCurPageByIndex(0, 0);
       Shape(f, CRect(100, 900, 300, 1000));
       // The clipboard is filled during the preparation; the paste alone is the command whose undo
       // is tested.
       ASSERT_TRUE(f.View().CopyPagesToClipboard(true));
     }, {V::kCmdPastePage}},
    {"delete the first page", [](COFrame& f) {
       TwoPages(f);
       // Makes the command delete page 0 instead of the added page, so the remaining page has to
       // move up and back down again.
       f.View().SetCurPageByIndex(0, 0);
     }, {V::kCmdDeletePage}},
    {"sort the rows", TableRow, {V::kCmdSort}},
    {"even columns under centred text", [](COFrame& f) {
       Table(f);
       auto* table = dynamic_cast<CTableFrame*>(f.View().GetFirstSelObj());
       ASSERT_NE(table, nullptr);
       table->SetActive(&f.View(), true);
       table->SetCurCell(&f.View(), table->GetCell(1, 1));
       table->SelectCellOnly(table->GetCell(1, 1));
       // Two steps make the columns uneven, so that evening them out changes something. Unlike in
       // TableUnevenCentred, a single cell is centred here, and it holds a text.
       f.OnCommand(V::kCmdIncColWidth);
       f.OnCommand(V::kCmdIncColWidth);
       table->GetCell(1, 1)->SetAlignment(&f.View(), 1);
     }, {V::kCmdEqualCols}},
    {"fill a formula", TableRowFormula, {V::kCmdFillFormula}},
    {"money format", TableRow, {V::kCmdMoneyFormat}},
    {"even columns and rows with centred text", TableUnevenCentred, {V::kCmdEqualCols, V::kCmdEqualRows}},
    {"insert pages", Typed, {V::kCmdPageAfter, V::kCmdPageBefore, V::kCmdPageAfter}},
    {"lock cells and take a note away", [](COFrame& f) {
       TableSecondRowOneCell(f);
       // Gives the delete command a note to remove. The lock command stands on both sides of it
       // and has to change the document each time, the second time starting from cells it has
       // already treated.
       ASSERT_TRUE(f.View().SetCurCellNote("note"));
     }, {V::kCmdLockCells, V::kCmdDeleteNote, V::kCmdLockCells}},
};

// GoogleTest allows letters, digits and underscores in these names and requires them to be unique,
// so "leave the text" becomes leave_the_text. Two case names that differ only in spaces or
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Commands, UndoRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
}  // namespace pellon

#include "tests/editor/ui/MouseMoves.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// What the mouse and the arrow keys do to objects is one undo step each, undone and redone to the stored
// document.
class MouseUndoRoundTrip : public ::testing::Test, public test::FrameFixture {
 protected:
  // Presses, moves and releases the left button between two points of the current page, turned
  // into window points by WindowPoint. The stop half way gives the drag two moves: from (400, 600)
  // to (900, 1000) it passes (650, 800). The page is fetched once, so both ends are measured on
  // the same page.
  void Drag(CPoint from, CPoint to) {
    CTablePage* page = view().GetCurPage();
    QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, WindowPoint(page, from));
    const CPoint half((from.x + to.x) / 2, (from.y + to.y) / 2);
    test::MoveMouse(port(), WindowPoint(page, half), Qt::LeftButton);
    test::MoveMouse(port(), WindowPoint(page, to), Qt::LeftButton);
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, WindowPoint(page, to));
  }
  // Undo and Redo of the newest step, twice, against the documents before and after it.
  void RoundTrip(const std::string& before, const char* what) {
    // Called with the change already made. One key press has to take back the whole change, so a
    // gesture that filed two records fails here. The last key is Ctrl+Y, so the change is in place
    // again on return and the caller can build on it.
    const std::string after = doc().SaveToBytes();
    ASSERT_NE(after, before) << what << " changed nothing";
    for (int round = 0; round < 2; ++round) {
      QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(doc().SaveToBytes(), before) << what << ": undo, round " << round
                                             << Difference(doc().SaveToBytes(), before);
      QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
      EXPECT_EQ(doc().SaveToBytes(), after) << what << ": redo, round " << round;
    }
  }
};

TEST_F(MouseUndoRoundTrip, DrawingMovingResizingAndNudgingAShapeAreEachOneStep) {
  // Typing leaves older history below the tested step; an undo that went too far would also take
  // text away and show in the bytes.
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  std::string before = doc().SaveToBytes();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolRect, 0);
  Drag(CPoint(400, 600), CPoint(900, 1000));
  CBasicObj* shape = view().GetFirstSelObj();
  ASSERT_NE(shape, nullptr) << "the rectangle tool made a shape";
  RoundTrip(before, "drawing");

  // The pointer is still used after the drawing was undone and redone, so the history has to bring
  // back this very object and not a new one. The same holds for the steps that follow.
  view().SelectObj(shape, false);
  before = doc().SaveToBytes();
  const CRect drawn = shape->GetRect();
  // Grabbed in its middle the shape moves; the next part grabs its lower right corner, which
  // resizes it.
  Drag(CPoint((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2),
       CPoint((drawn.left + drawn.right) / 2 + 300, (drawn.top + drawn.bottom) / 2 + 200));
  EXPECT_NE(shape->GetRect(), drawn) << "dragged";
  RoundTrip(before, "moving");

  view().SelectObj(shape, false);
  before = doc().SaveToBytes();
  const CRect moved = shape->GetRect();
  Drag(CPoint(moved.right, moved.bottom), CPoint(moved.right + 250, moved.bottom + 150));
  EXPECT_NE(shape->GetRect().Width(), moved.Width()) << "resized by its corner";
  RoundTrip(before, "resizing");

  view().SelectObj(shape, false);
  before = doc().SaveToBytes();
  QTest::keyClick(&frame, Qt::Key_Right);
  RoundTrip(before, "nudging");
}

TEST_F(MouseUndoRoundTrip, EachToolsShapeComesAndGoesInOneStep) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  const int tools[] = {CTableView::kCmdToolTextFrame, CTableView::kCmdToolEllipse, CTableView::kCmdToolRoundRect,
                       2863 /* line */, 33075 /* circle */, 33178 /* star */};
  // The shapes are 250 wide and start 300 apart, from 300 up to 1800 for the sixth tool, so no
  // drag begins on a shape drawn earlier.
  int x = 300;
  for (int id : tools) {
    view().SelectObj(nullptr, false);
    const std::string before = doc().SaveToBytes();
    frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0);
    Drag(CPoint(x, 1500), CPoint(x + 250, 1800));
    RoundTrip(before, std::to_string(id).c_str());
    x += 300;
  }
}

TEST_F(MouseUndoRoundTrip, ACopyDraggedWithCtrlIsOneStep) {
  auto* shape = new CRectangle(&doc(), CRect(300, 300, 600, 500));
  view().GetCurPage()->AddObject(&view(), shape, false);
  view().SelectObj(shape, false);
  const std::string before = doc().SaveToBytes();
  CTablePage* page = view().GetCurPage();
  // Written out because Drag presses without a modifier. Ctrl is held at the press and at the
  // release, and the press lands in the middle of the shape, from where it is carried 300 across
  // and 400 down.
  QTest::mousePress(port(), Qt::LeftButton, Qt::ControlModifier, WindowPoint(page, CPoint(450, 400)));
  test::MoveMouse(port(), WindowPoint(page, CPoint(600, 600)), Qt::LeftButton);
  test::MoveMouse(port(), WindowPoint(page, CPoint(750, 800)), Qt::LeftButton);
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::ControlModifier, WindowPoint(page, CPoint(750, 800)));
  ASSERT_EQ(page->Objects().size(), 2u) << "a copy was made";
  RoundTrip(before, "copying");
}

TEST_F(MouseUndoRoundTrip, AStarResizedByItsCornerComesBackAsItWas) {
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolSelect, 0);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, 33178, 0);
  Drag(CPoint(400, 400), CPoint(700, 700));
  CBasicObj* star = view().GetFirstSelObj();
  ASSERT_NE(star, nullptr);
  view().SelectObj(star, false);
  const std::string before = doc().SaveToBytes();
  const CRect r = star->GetRect();
  // Pulls 200 across but 90 down, so the star is stretched unequally. The byte comparison would
  // show even a point that came back one unit off.
  Drag(CPoint(r.right, r.bottom), CPoint(r.right + 200, r.bottom + 90));
  RoundTrip(before, "resizing a star");
}

TEST_F(MouseUndoRoundTrip, ATableAndATextFrameResizedByTheirCornerComeBackAsTheyWere) {
  auto* table = new CTableFrame(nullptr, &view(), 300, 300, 900, 540, 3, 3);
  view().GetCurPage()->AddObject(&view(), table, false);
  table->GetCell(1, 1)->SetWholeText(&view(), "12");
  view().SelectObj(table, false);
  std::string before = doc().SaveToBytes();
  // The corner moves by 230 and 160. Neither divides by three, so three columns and three rows
  // cannot all grow by the same whole amount, and Undo has to restore the exact earlier sizes.
  Drag(CPoint(900, 540), CPoint(1130, 700));
  RoundTrip(before, "resizing a table");
  view().SelectObj(nullptr, false);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolTextFrame, 0);
  Drag(CPoint(300, 1200), CPoint(800, 1500));
  QTest::keyClicks(&frame, QStringLiteral("frame text"));
  CBasicObj* box = view().GetFirstSelObj();
  ASSERT_NE(box, nullptr);
  // Typing went into the new frame. It is made inactive and selected as an object before its
  // corner is dragged.
  box->SetActive(&view(), false);
  view().SelectObj(box, false);
  before = doc().SaveToBytes();
  const CRect r = box->GetRect();
  // Narrower by 200 and taller by 100, so the two directions change in opposite senses.
  Drag(CPoint(r.right, r.bottom), CPoint(r.right - 200, r.bottom + 100));
  RoundTrip(before, "resizing a text frame");
}

// The border picker's codes and the data-processing menu's codes on a selected block of cells.
TEST_F(MouseUndoRoundTrip, AGroupResizedByItsCornerComesBackAsItWas) {
  auto* table = new CTableFrame(nullptr, &view(), 300, 800, 600, 920, 2, 2);
  view().GetCurPage()->AddObject(&view(), table, false);
  auto* shape = new CRectangle(&doc(), CRect(650, 500, 970, 710));
  view().GetCurPage()->AddObject(&view(), shape, false);
  view().SelectObj(table, false);
  view().SelectObj(shape, true);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdGroup, 0);
  CBasicObj* group = view().GetFirstSelObj();
  ASSERT_NE(group, nullptr);
  const std::string before = doc().SaveToBytes();
  const CRect r = group->GetRect();
  // The members together span 670 by 420, and the drag adds 41 and 24, so their sizes do not scale
  // to whole numbers. Scaling them back could be off by a unit, which the bytes would show.
  Drag(CPoint(r.right, r.bottom), CPoint(r.right + 41, r.bottom + 24));
  RoundTrip(before, "resizing a group");
}

// A click that places the caret into a text frame changes nothing stored, wherever the caret lands (the runs
// there differ), so that no step without an undo record stands between the document and its undo list.
TEST_F(MouseUndoRoundTrip, AClickIntoATextFrameChangesNoStoredByte) {
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolTextFrame, 0);
  Drag(CPoint(300, 1200), CPoint(1100, 1500));
  QTest::keyClicks(&frame, QStringLiteral("frame text"));
  CBasicObj* box = view().GetFirstSelObj();
  ASSERT_NE(box, nullptr);
  QTest::keyClick(&frame, Qt::Key_Home);
  // Five steps from the start select "frame", which the next command makes bold, so the text
  // consists of runs that differ.
  for (int i = 0; i < 5; ++i) QTest::keyClick(&frame, Qt::Key_Right, Qt::ShiftModifier);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdBold, 0);
  QTest::keyClick(&frame, Qt::Key_End);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdToolSelect, 0);
  // A click on an empty place away from the frame ends the editing before the document is saved.
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, WindowPoint(view().GetCurPage(), CPoint(1500, 2200)));
  const std::string before = doc().SaveToBytes();
  const CRect r = box->GetRect();
  // The first click falls near the start of the text, the second near the right edge and the third
  // at the start again, so the caret goes from one run to the other in both directions.
  for (const int x : {r.left + 30, r.right - 30, r.left + 30}) {
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, WindowPoint(view().GetCurPage(), CPoint(x, r.top + 30)));
    EXPECT_EQ(doc().SaveToBytes(), before) << "a click at " << x << Difference(doc().SaveToBytes(), before);
  }
}

// A diagonal of a cell, picked and its end dragged: its handle stands a little inside the line, which Undo
// must not take for the line's end.
TEST_F(MouseUndoRoundTrip, ADiagonalDraggedByItsEndComesBackAsItWas) {
  auto* table = new CTableFrame(nullptr, &view(), 300, 300, 900, 540, 3, 3);
  view().GetCurPage()->AddObject(&view(), table, false);
  view().SelectObj(table, false);
  table->SetActive(&view(), true);
  CTableCell* cell = table->GetCell(0, 0);
  table->SetCurCell(&view(), cell);
  table->SelectCellOnly(cell);
  view().OnSetSelCellLine(9);
  ASSERT_EQ(cell->Children().size(), 1u);
  CBasicObj* line = cell->Children().front();
  // The line's points count from its cell and the cell's from the table, so this corner is added
  // to turn them into page points.
  const CPoint corner(table->GetLeft() + cell->GetRect().left, table->GetTop() + cell->GetRect().top);
  const CRect r = line->GetRect();
  const CPoint middle(corner.x + (r.left + r.right) / 2, corner.y + (r.top + r.bottom) / 2);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, WindowPoint(view().GetCurPage(), middle));
  ASSERT_TRUE(cell->IsChildSelected(line)) << "the click picks the diagonal";
  const std::string before = doc().SaveToBytes();
  bool exists = false;
  // The handle is asked for instead of using the end of the rectangle, because the two do not
  // coincide. Like the line it counts from the cell's corner.
  const CPoint handle = line->GetHandle(&view(), 5, &exists);
  ASSERT_TRUE(exists);
  const CPoint from(corner.x + handle.x, corner.y + handle.y);
  Drag(from, CPoint(from.x - 40, from.y - 30));
  // Without this check a drag that missed the handle and changed something else would pass as a
  // drag of the line.
  ASSERT_NE(line->GetRect(), r) << "the drag moved the end";
  RoundTrip(before, "dragging a diagonal's end");
}

TEST_F(MouseUndoRoundTrip, EachBorderAndDataCodeIsOneStep) {
  platform::ScriptedMessageResponder messages;
  auto* table = new CTableFrame(nullptr, &view(), 300, 300, 1100, 620, 4, 4);
  view().GetCurPage()->AddObject(&view(), table, false);
  // The digits by row are 0 3 6 9, 7 0 3 6, 4 7 0 3 and 1 4 7 0. The selected block holds 7 0 and
  // 4 7, so it is not in order yet and a sort has something to move.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) table->GetCell(r, c)->SetWholeText(&view(), std::to_string((r * 7 + c * 3) % 10));
  view().SelectObj(table, false);
  table->SetActive(&view(), true);
  // Brings back the selection a step needs, since a command or its undo may have left the table
  // unselected or inactive. The cell selection is cleared first because AddSelCell adds to what is
  // there; the result is the four cells of rows 1 and 2 in columns 0 and 1.
  auto block = [&] {
    if (view().GetFirstSelObj() != table) view().SelectObj(table, false);
    if (!table->IsActive()) table->SetActive(&view(), true);
    table->ClearCellSelection();
    for (int r = 1; r <= 2; ++r)
      for (int c = 0; c <= 1; ++c) table->AddSelCell(table->GetCell(r, c));
    table->SetCurCell(table->GetCell(1, 0));
  };
  block();
  ASSERT_EQ(table->SelectedCells().size(), 4u);
  // Codes without effect are skipped in both loops, so these counters guard against a run in which
  // nearly all are skipped and the test passes having checked little.
  int borders = 0;
  int data = 0;
  // RoundTrip leaves each border applied, so a code starts from the lines of those before it and
  // may find its own already drawn.
  for (int code = 0; code <= 14; ++code) {
    const std::string before = doc().SaveToBytes();
    view().OnSetSelCellLine(code);
    if (doc().SaveToBytes() == before) continue;  // a code that changes nothing here
    ++borders;
    RoundTrip(before, ("border code " + std::to_string(code)).c_str());
  }
  for (int code = 0; code <= 11; ++code) {
    block();
    const std::string before = doc().SaveToBytes();
    const int records = view().UndoManager().GetUndoCount();
    view().OnDataProcess(code);
    if (doc().SaveToBytes() == before) continue;
    ++data;
    // A data code may file several records, so they are counted and undone together here instead
    // of through RoundTrip, which expects a single one.
    const int steps = view().UndoManager().GetUndoCount() - records;
    ASSERT_GE(steps, 1) << "data code " << code;
    const std::string after = doc().SaveToBytes();
    for (int i = 0; i < steps; ++i) QTest::keyClick(&frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().SaveToBytes(), before) << "data code " << code << Difference(doc().SaveToBytes(), before);
    for (int i = 0; i < steps; ++i) QTest::keyClick(&frame, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc().SaveToBytes(), after) << "data code " << code;
  }
  EXPECT_GE(borders, 8);
  // The text of the last message box goes into the failure, as it may tell why a code changed
  // nothing.
  EXPECT_GE(data, 8) << (messages.Messages().empty() ? std::string() : messages.Last().text.toStdString());
}

// The border picker and the data-processing menu talk to the frame by their messages (the code of a border in
// the second parameter, of a calculation or sort in the first): each reaches the selected cells and is one step.
TEST_F(MouseUndoRoundTrip, TheBorderPickerAndTheDataMenuReachTheSelectedCells) {
  platform::ScriptedMessageResponder messages;
  auto* table = new CTableFrame(nullptr, &view(), 300, 300, 1100, 620, 4, 4);
  view().GetCurPage()->AddObject(&view(), table, false);
  // The rows are 1 3 5, 2 4 6, 3 5 7 and 4 6 8. The fourth column stays empty and takes the sums.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) table->GetCell(r, c)->SetWholeText(&view(), std::to_string(r + 2 * c + 1));
  // The first three cells of the second row.
  auto block = [&] {
    if (view().GetFirstSelObj() != table) view().SelectObj(table, false);
    if (!table->IsActive()) table->SetActive(&view(), true);
    table->ClearCellSelection();
    for (int c = 0; c < 3; ++c) table->AddSelCell(table->GetCell(1, c));
    table->SetCurCell(table->GetCell(1, 0));
  };
  const struct {
    const char* what;
    unsigned message;
    int wParam, lParam;
  } sent[] = {{"all borders", COFrame::kMsgBorderPicked, 0, 0},
              {"row sums", COFrame::kMsgDataProcess, 0, 0},
              {"sorted descending", COFrame::kMsgDataProcess, 10, 0}};
  // The steps build on each other, as RoundTrip ends with the change redone; the sum is therefore
  // read after a redo, and the sort runs on a table that already holds it.
  for (const auto& m : sent) {
    block();
    const std::string before = doc().SaveToBytes();
    frame.OnUiMessage(m.message, m.wParam, m.lParam);
    RoundTrip(before, m.what);
    // The border entry has a wParam of 0 as well, so the message is compared too.
    if (m.wParam == 0 && m.message == COFrame::kMsgDataProcess)
      EXPECT_EQ(table->GetCell(1, 3)->GetPlainText(), "12") << "the sum of the row: 2 + 4 + 6";
  }
  // The last row, 4 6 8, has come to the top.
  EXPECT_EQ(table->GetCell(0, 0)->GetPlainText(), "4") << "the rows in descending order";
}

}  // namespace
}  // namespace pellon
