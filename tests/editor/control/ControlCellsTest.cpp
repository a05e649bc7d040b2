// The control's table and cell methods, called by their dispatch identifiers on real tables of the view.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/BasicObj.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/PellonData.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Calls the control's table and cell methods by number, as a host would, and checks the answers
// against the live table behind them. The fixture makes one table of 3 rows and 2 columns, keeping
// its name for the calls and its frame for looking straight into cells. Methods that find a cell
// by variable name need that name given first, so those tests begin by naming cells. Undo, saving
// and opening go through the control's method names instead of numbers. Opening a record replaces
// the document, so a test that does this looks the table up again before reading its cells.
enum Dispid : int {
  kSetTableCaretPos = 25,
  kCreateTableFrame = 34,
  kSetTableRowHeight = 35,
  kSetTableColWidth = 36,
  kSetTableCellText = 37,
  kSetCurCellHorAlign = 61,
  kGetTableCellText = 262,
  kSetTableCellType = 319,
  kSetCellLock = 320,
  kSetCellColor = 321,
  kGetCellColor = 322,
  kGetCurCellAlias = 326,
  kSetCurCellAlias = 327,
  kGetTableCellType = 337,
  kSetSelCellLock = 338,
  kSetCellFontNum = 339,
  kSetCellFontName = 340,
  kSetCellBold = 341,
  kSetCurCellVerAlign = 359,
  kGetCellVerAlign = 361,
  kSetCellNote = 377,
  kGetCellNote = 378,
  kGetCurSelCellNum = 398,
  kGetTableFrameOutLookStyle = 405,
  kGetTableRowCount = 406,
  kGetTableColCount = 407,
  kSetTableCellName = 410,
  kGetTableCellName = 411,
  kGetTableNameByCellName = 418,
  kGetCellRowIndexByCellName = 419,
  kGetCellColIndexByCellName = 420,
  kGetCellLock = 454,
  kGetAllTableName = 456,
  kLockCell = 457,
  kIsLockedCell = 458,
  kGetCurCellRowIndex = 494,
  kGetCurCellColIndex = 495,
  kGetCurCellFormulaPos = 496,
  kOnSubReportSettingDlg = 490,
  kGetTableRowHeight = 521,
  kGetTableColWidth = 522,
  kGetCellFontBold = 539,
  kGetCellFontName = 542,
  kGetCellFontNum = 543,
  kGetCellHorizontalAlignment = 544,
  kGetCellGroupID = 551,
  kGetCellRadioValueOfGroupID = 552,
  kInsertTableRow = 578,
  kInsertTableCol = 579,
  kCellHasImage = 554,
};

Variant S(const std::string& text) { return Variant(text); }
// The value is narrowed to 16 bits without a check, so an argument must stay within the range of a
// short; the largest used here, 9999, does.
Variant I2(int value) { return Variant(static_cast<short>(value)); }

class ControlCells : public InProcessControlTest {
 protected:
  // Leaves a table in the view and its name and frame in the fixture, or stops with a fatal
  // failure before a test body runs.
  void SetUp() override {
    InProcessControlTest::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone, so without this check the
    // calls below would run on a control that was not set up.
    if (HasFatalFailure()) return;
    // The arguments are 3 rows, 2 columns, row height 50, column width 100, then left and top. The
    // counts differ and so do the sizes, so a mix-up of rows and columns shows in the tests.
    table = Call(kCreateTableFrame, {I2(3), I2(2), I2(50), I2(100), Variant(100), Variant(100)}).Str();
    ASSERT_FALSE(table.empty());
    // A new table becomes the selected one, which is how its frame is found from here.
    frame = control->View()->GetSelTable();
    ASSERT_NE(frame, nullptr);
  }
  // Names the cell at (row, column) with a variable name.
  void Name(int row, int column, const std::string& name) {
    // The ASSERT ends this helper, not the test that called it; the test runs on with the failure
    // recorded.
    ASSERT_TRUE(Call(kSetTableCellName, {S(table), I2(row), I2(column), S(name)}).ToBool());
  }
  // Reads through the control and not from the cell, so the tests see the text a host gets, such
  // as "1" for a ticked cell.
  std::string CellText(int row, int column) {
    return Call(kGetTableCellText, {S(table), I2(row), I2(column)}).Str();
  }

  std::string table;
  CTableFrame* frame = nullptr;
};

TEST_F(ControlCells, TableSizesAndNames) {
  EXPECT_EQ(Call(kGetTableRowCount, {S(table)}).ToI4(), 3);
  EXPECT_EQ(Call(kGetTableColCount, {S(table)}).ToI4(), 2);
  EXPECT_EQ(Call(kGetTableRowHeight, {S(table), I2(0)}).ToI4(), 50);
  EXPECT_EQ(Call(kGetTableColWidth, {S(table), I2(1)}).ToI4(), 100);
  // Compared with the frame's own field, so the test does not depend on which style a new table
  // starts with.
  EXPECT_EQ(Call(kGetTableFrameOutLookStyle, {S(table)}).ToI4(), frame->m_styleIndex);

  // The second table stands lower, at top 900. The list joins the names with a bare comma in the
  // order the tables were made, with none at the end.
  const std::string second = Call(kCreateTableFrame, {I2(1), I2(1), I2(50), I2(100), Variant(100), Variant(900)}).Str();
  EXPECT_EQ(Call(kGetAllTableName).Str(), table + "," + second);
}

struct MissingCase {
  const char* what;
  int dispid;
  std::vector<Variant> args;
  // Carries the type of the answer as well as its value, since both are compared.
  Variant expected;
};

// A table of absurd size is refused with the empty name at once, and no table is added; the limit itself is made.
TEST_F(ControlCells, TablesAboveTheCellLimitAreRefused) {
  const std::string before = Call(kGetAllTableName).Str();
  // 2000 x 2000 is 4,000,000 cells, far past the limit.
  EXPECT_EQ(Call(kCreateTableFrame, {I2(2000), I2(2000), I2(50), I2(100), Variant(100), Variant(900)}).Str(), "");
  // 401 x 250 is 100,250 cells, one row more than the 100,000 allowed.
  EXPECT_EQ(Call(kCreateTableFrame, {I2(401), I2(250), I2(50), I2(100), Variant(100), Variant(900)}).Str(), "");
  // The unchanged list shows that a refusal leaves no half-made table behind.
  EXPECT_EQ(Call(kGetAllTableName).Str(), before);
  // 400 x 250 is exactly 100,000 cells. The rows and columns are small here, 13 high and 30 wide.
  ASSERT_FALSE(Call(kCreateTableFrame, {I2(400), I2(250), I2(13), I2(30), Variant(100), Variant(900)}).Str().empty());
  const CTableFrame* largest = control->View()->GetSelTable();
  ASSERT_NE(largest, nullptr);
  // The selection must have moved to the new table; otherwise the counts below would be read from
  // the fixture's own.
  EXPECT_NE(largest, frame);
  EXPECT_EQ(largest->GetRowCount(), 400);
  EXPECT_EQ(largest->GetColCount(), 250);
}

// Each method's failure value for a table, position or variable that does not exist.
TEST_F(ControlCells, MissingTargetsAnswerTheirFailureValues) {
  // The failure values are not uniform: counts and heights give 0, indexes and the outlook -1,
  // font size and alignment 12, colour 0xFFFFFF. Rows 7 and 9 lie outside the 3 rows of the table.
  // The image case asks about a cell that exists but holds no image.
  const std::vector<MissingCase> cases = {
      {"row count", kGetTableRowCount, {S("NoSuchTable")}, Variant(short{0})},
      {"row height", kGetTableRowHeight, {S(table), I2(7)}, Variant(short{0})},
      {"outlook", kGetTableFrameOutLookStyle, {S("NoSuchTable")}, Variant(short{-1})},
      {"cell text", kGetTableCellText, {S(table), I2(9), I2(0)}, S("")},
      {"lock", kLockCell, {S("NoSuchTable"), I2(0), I2(0), Variant(true)}, Variant(false)},
      {"image", kCellHasImage, {S(table), I2(0), I2(0)}, Variant(false)},
      {"font size", kGetCellFontNum, {S("NoSuchTable"), I2(0), I2(0)}, Variant(short{12})},
      {"alignment", kGetCellHorizontalAlignment, {S("NoSuchTable"), I2(0), I2(0)}, Variant(short{12})},
      {"colour", kGetCellColor, {S("nobody")}, Variant(0xFFFFFF)},
      {"row by name", kGetCellRowIndexByCellName, {S("nobody")}, Variant(short{-1})},
      {"table by name", kGetTableNameByCellName, {S("nobody")}, S("")},
      {"cell type", kGetTableCellType, {S("nobody")}, Variant(short{0})},
  };
  for (const MissingCase& c : cases) {
    const Variant result = Call(c.dispid, c.args);
    // The type is compared apart from the text, so an integer of the right value but the wrong
    // width still fails.
    EXPECT_EQ(result.Type(), c.expected.Type()) << c.what;
    EXPECT_EQ(result.ToString(), c.expected.ToString()) << c.what;
  }
}

TEST_F(ControlCells, TextCellsTakeTheirTextAndAnEmptyTextAsABlank) {
  Call(kSetTableCellText, {S(table), I2(1), I2(0), S("体温")});
  EXPECT_EQ(CellText(1, 0), "体温");
  // Clearing a cell does not read back as an empty string but as one space, so a host cannot test
  // for an empty cell by comparing with "".
  Call(kSetTableCellText, {S(table), I2(1), I2(0), S("")});
  EXPECT_EQ(CellText(1, 0), " ");
}

TEST_F(ControlCells, RadioCellsOfOneGroupExcludeEachOther) {
  Name(0, 0, "male");
  Name(0, 1, "female");
  // Type 3 makes a radio cell. The type is set by variable name, which is why the cells are named
  // first.
  for (const char* name : {"male", "female"}) ASSERT_TRUE(Call(kSetTableCellType, {S(name), I2(3)}).ToBool());
  // The group is written straight into the cells; both must carry the same number for one to clear
  // the other.
  frame->GetCell(0, 0)->m_radioGroup = 7;
  frame->GetCell(0, 1)->m_radioGroup = 7;
  EXPECT_EQ(Call(kGetCellGroupID, {S("male")}).Str(), "7");

  // A word such as "yes" ticks the cell just as "1" does, and the cell then reads "1".
  Call(kSetTableCellText, {S(table), I2(0), I2(0), S("yes")});
  EXPECT_EQ(CellText(0, 0), "1");
  // Ticking the second cell of group 7 unticks the first, whose text turns from "1" to "0" without
  // a call of its own.
  Call(kSetTableCellText, {S(table), I2(0), I2(1), S("1")});
  EXPECT_EQ(CellText(0, 1), "1");
  EXPECT_EQ(CellText(0, 0), "0");
  // "False" is taken as a value and unticks the cell, although it is not an empty text.
  Call(kSetTableCellText, {S(table), I2(0), I2(1), S("False")});
  EXPECT_EQ(CellText(0, 1), "0");
}

TEST_F(ControlCells, TickedCheckCellReadsOneWhateverItShows) {
  Name(2, 1, "allergy");
  ASSERT_TRUE(Call(kSetTableCellType, {S("allergy"), I2(2)}).ToBool());
  EXPECT_EQ(Call(kGetTableCellType, {S("allergy")}).ToI4(), 2);
  // Type 2 makes a check cell. The word given is not kept as its text: "ticked" only sets the
  // mark, which reads back as "1".
  Call(kSetTableCellText, {S(table), I2(2), I2(1), S("ticked")});
  EXPECT_EQ(CellText(2, 1), "1");
}

TEST_F(ControlCells, CellsFoundByTheirNames) {
  // Row 2 and column 1 differ, so an answer with the two swapped would be caught.
  Name(2, 1, "pulse");
  EXPECT_EQ(Call(kGetTableCellName, {S(table), I2(2), I2(1)}).Str(), "pulse");
  // The name was given in lower case; finding its table ignores the case of the letters.
  EXPECT_EQ(Call(kGetTableNameByCellName, {S("PULSE")}).Str(), table);
  EXPECT_EQ(Call(kGetCellRowIndexByCellName, {S("pulse")}).ToI4(), 2);
  EXPECT_EQ(Call(kGetCellColIndexByCellName, {S("pulse")}).ToI4(), 1);
}

TEST_F(ControlCells, LocksAreSetAndALockForGoodStays) {
  // The lock set by position and the one set by variable name are the same lock: it is put on here
  // through the position and taken off below through the name.
  ASSERT_TRUE(Call(kLockCell, {S(table), I2(1), I2(1), Variant(true)}).ToBool());
  EXPECT_TRUE(Call(kIsLockedCell, {S(table), I2(1), I2(1)}).ToBool());
  // Naming works on a locked cell too, as the helper asserts.
  Name(1, 1, "locked");
  ASSERT_TRUE(Call(kSetCellLock, {S("locked"), Variant(false)}).ToBool());
  EXPECT_FALSE(Call(kGetCellLock, {S("locked")}).ToBool());

  // This lock is set directly on the cell. The call that unlocks an ordinary cell must leave it in
  // place, so the cell still reports itself locked.
  frame->GetCell(1, 1)->SetLock(CBasicObj::kLockedForGood);
  Call(kLockCell, {S(table), I2(1), I2(1), Variant(false)});
  EXPECT_TRUE(Call(kIsLockedCell, {S(table), I2(1), I2(1)}).ToBool());
}

TEST_F(ControlCells, WholeCellFontsAndTheSizeCheck) {
  Name(1, 0, "dose");
  Call(kSetTableCellText, {S(table), I2(1), I2(0), S("5mg")});
  // Size 0 is refused with false.
  EXPECT_FALSE(Call(kSetCellFontNum, {S("dose"), Variant(0)}).ToBool());
  ASSERT_TRUE(Call(kSetCellFontNum, {S("dose"), Variant(10)}).ToBool());
  // The size is set as 10 but read as 353, so the two methods do not use one unit and a size read
  // cannot be handed back to the setter as it is.
  EXPECT_EQ(Call(kGetCellFontNum, {S(table), I2(1), I2(0)}).ToI4(), 353);
  ASSERT_TRUE(Call(kSetCellBold, {S("dose"), Variant(true)}).ToBool());
  EXPECT_TRUE(Call(kGetCellFontBold, {S(table), I2(1), I2(0)}).ToBool());
  ASSERT_TRUE(Call(kSetCellFontName, {S("dose"), S("黑体")}).ToBool());
  EXPECT_EQ(Call(kGetCellFontName, {S(table), I2(1), I2(0)}).Str(), "黑体");
  // The three font changes apply to the whole cell and must leave its text alone.
  EXPECT_EQ(CellText(1, 0), "5mg");
}

TEST_F(ControlCells, EmptyVariableColoursTheFirstUnnamedCell) {
  // With (0, 0) named, the first cell without a name is (0, 1). The search runs along the row:
  // going down the column it would have met (1, 0) first.
  Name(0, 0, "first");
  ASSERT_TRUE(Call(kSetCellColor, {S(""), Variant(0x00FF00)}).ToBool());
  EXPECT_EQ(frame->GetCell(0, 1)->GetFillColor(), 0x00FF00u);
  // Giving a colour must also clear the no-fill mark, which is kept apart from the colour value.
  EXPECT_FALSE(frame->GetCell(0, 1)->IsNoFill());
  // Reading with the empty name settles on the same cell as writing did.
  EXPECT_EQ(Call(kGetCellColor, {S("")}).ToI4(), 0x00FF00);
}

TEST_F(ControlCells, CaretPutIntoACellMakesItCurrent) {
  Call(kSetTableCaretPos, {S(table), I2(1), I2(1)});
  EXPECT_EQ(Call(kGetCurCellRowIndex).ToI4(), 1);
  EXPECT_EQ(Call(kGetCurCellColIndex).ToI4(), 1);
  // The formula position writes the column as a letter and counts rows from 1, so row 1 and column
  // 1, both counted from 0, become "B2".
  EXPECT_EQ(Call(kGetCurCellFormulaPos).Str(), "B2");
  // A caret in a cell counts as a selection of that one cell.
  EXPECT_EQ(Call(kGetCurSelCellNum).ToI4(), 1);
  ASSERT_TRUE(Call(kSetCurCellAlias, {S("weight")}).ToBool());
  EXPECT_EQ(Call(kGetCurCellAlias).Str(), "weight");
  // The alias and the cell's name are one value: the alias given to the current cell comes back as
  // the name at (1, 1).
  EXPECT_EQ(Call(kGetTableCellName, {S(table), I2(1), I2(1)}).Str(), "weight");

  // 3 is outside the accepted vertical alignments and is refused; 2 is taken.
  EXPECT_FALSE(Call(kSetCurCellVerAlign, {I2(3)}).ToBool());
  ASSERT_TRUE(Call(kSetCurCellVerAlign, {I2(2)}).ToBool());
  // The empty name gives back the 2 just set on the current cell, although that cell is named
  // "weight"; for the colour methods the empty name means the first unnamed cell.
  EXPECT_EQ(Call(kGetCellVerAlign, {S("")}).ToI4(), 2);
  Call(kSetCurCellHorAlign, {I2(1)});
  EXPECT_EQ(Call(kGetCellHorizontalAlignment, {S(table), I2(1), I2(1)}).ToI4(), 1);

  // Works on the selected cells, which here are the one holding the caret.
  Call(kSetSelCellLock, {Variant(true)});
  EXPECT_TRUE(Call(kIsLockedCell, {S(table), I2(1), I2(1)}).ToBool());
}

// A row or column goes in after the given index (before it: after the one before, never below the first), with
// the size of the row or column it follows, as one undo step; an index past the end appends.
TEST_F(ControlCells, RowsAndColumnsGoInAfterTheirIndexWithItsSize) {
  // The rows become 80, 50 and 120 high and the columns 150 and 100 wide, so the size of an
  // inserted one tells which neighbour it was copied from.
  Call(kSetTableRowHeight, {S(table), I2(0), Variant(80)});
  Call(kSetTableRowHeight, {S(table), I2(2), Variant(120)});
  Call(kSetTableColWidth, {S(table), I2(0), Variant(150)});
  Call(kSetTableCellText, {S(table), I2(0), I2(0), S("甲")});
  Call(kSetTableCellText, {S(table), I2(1), I2(0), S("乙")});
  ASSERT_EQ(frame->GetRowHeight(0), 80);
  ASSERT_EQ(frame->GetColWidth(0), 150);

  // With index 0 and the flag false the new row still lands at index 1: "甲" stays in row 0 and "乙"
  // moves from row 1 to row 2.
  ASSERT_TRUE(Call(kInsertTableRow, {S(table), I2(0), Variant(false)}).ToBool());
  ASSERT_EQ(Call(kGetTableRowCount, {S(table)}).ToI4(), 4);
  EXPECT_EQ(frame->GetRowHeight(1), 80);
  EXPECT_EQ(CellText(0, 0), "甲");
  EXPECT_EQ(CellText(2, 0), "乙");
  // The heights are now 80, 80, 50 and 120. Index 99 is past the end, so the row is added at index
  // 4 and takes 120 from the last one.
  ASSERT_TRUE(Call(kInsertTableRow, {S(table), I2(99), Variant(true)}).ToBool());
  ASSERT_EQ(Call(kGetTableRowCount, {S(table)}).ToI4(), 5);
  EXPECT_EQ(frame->GetRowHeight(4), 120);

  ASSERT_TRUE(Call(kInsertTableCol, {S(table), I2(0), Variant(false)}).ToBool());
  ASSERT_EQ(Call(kGetTableColCount, {S(table)}).ToI4(), 3);
  EXPECT_EQ(frame->GetColWidth(1), 150);
  EXPECT_EQ(CellText(0, 0), "甲");
  // One undo takes back the column alone; both rows inserted before it stay.
  CallByName("OnEditUndo");
  EXPECT_EQ(Call(kGetTableColCount, {S(table)}).ToI4(), 2);
  EXPECT_EQ(Call(kGetTableRowCount, {S(table)}).ToI4(), 5);

  EXPECT_FALSE(Call(kInsertTableRow, {S("NoSuchTable"), I2(0), Variant(true)}).ToBool());
  EXPECT_FALSE(Call(kInsertTableCol, {S(""), I2(0), Variant(true)}).ToBool());
}

// In a record just opened nothing is selected: a row or column the host inserts is still one undo step, back
// to the stored bytes of before and forward to those of after, and the selection stays as it was.
TEST_F(ControlCells, RowsAndColumnsInsertedIntoAnOpenedRecordAreUndone) {
  // Gives the document as the bytes a host would store, or an empty vector when the answer is no
  // array.
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  Call(kSetTableCellText, {S(table), I2(0), I2(0), S("甲")});
  const std::string record = CallByName("GetMimeFileString").Str();
  for (const int method : {kInsertTableRow, kInsertTableCol}) {
    // Each method starts again from the same opened record, with nothing selected and nothing left
    // over from the method before.
    ASSERT_TRUE(CallByName("SetMimeFileString", {S(record)}).ToBool());
    ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 0);
    const auto before = stored();
    ASSERT_TRUE(Call(method, {S(table), I2(0), Variant(true)}).ToBool());
    EXPECT_EQ(CallByName("GetSelObjCount").ToI4(), 0) << method;
    const auto after = stored();
    // Without this check an insertion that did nothing would also pass the comparison after undo.
    ASSERT_NE(after, before);
    CallByName("OnEditUndo");
    EXPECT_EQ(stored(), before) << method;
    CallByName("OnEditRedo");
    EXPECT_EQ(stored(), after) << method;
  }
}

// The value of a group is the radio value of its ticked cell; the group is named by its number in decimal.
TEST_F(ControlCells, TheTickedRadioCellGivesItsGroupsValue) {
  Name(0, 0, "male");
  Name(0, 1, "female");
  for (const char* name : {"male", "female"}) ASSERT_TRUE(Call(kSetTableCellType, {S(name), I2(3)}).ToBool());
  frame->GetCell(0, 0)->m_radioGroup = 7;
  frame->GetCell(0, 1)->m_radioGroup = 7;
  // The cell holds its radio value in code page 936, while the control's answers are compared as
  // UTF-8, so the text is converted on its way in here.
  frame->GetCell(0, 0)->m_radioValue = platform::Utf8ToCp936("男");
  frame->GetCell(0, 1)->m_radioValue = platform::Utf8ToCp936("女");
  EXPECT_EQ(Call(kGetCellRadioValueOfGroupID, {S("7")}).Str(), "");  // nothing ticked
  Call(kSetTableCellText, {S(table), I2(0), I2(1), S("1")});
  EXPECT_EQ(Call(kGetCellRadioValueOfGroupID, {S("7")}).Str(), "女");
  Call(kSetTableCellText, {S(table), I2(0), I2(0), S("1")});
  EXPECT_EQ(Call(kGetCellRadioValueOfGroupID, {S("7")}).Str(), "男");
  // The group's name is not read as a number: "07" does not find group 7.
  EXPECT_EQ(Call(kGetCellRadioValueOfGroupID, {S("07")}).Str(), "");
}

// Row 9999 selects the table and leaves its cells alone.
TEST_F(ControlCells, CaretPosition9999SelectsTheTableOnly) {
  // The new table is left selected by the fixture, so it is first deactivated and deselected;
  // otherwise the call could do nothing and still pass.
  frame->SetActive(control->View(), false);
  control->View()->SelectObj(nullptr, false);
  ASSERT_FALSE(frame->IsActive());
  Call(kSetTableCaretPos, {S(table), I2(9999), I2(0)});
  EXPECT_EQ(control->View()->GetSelTable(), frame);
  EXPECT_FALSE(frame->IsActive());
  Call(kSetTableCaretPos, {S(table), I2(1), I2(0)});
  EXPECT_TRUE(frame->IsActive());
}

TEST_F(ControlCells, CaretPositionOfAnUnknownTableChangesNothing) {
  // Row 2 is chosen because the failed call below asks for row 0; a caret moved by mistake would
  // change the answer.
  Call(kSetTableCaretPos, {S(table), I2(2), I2(0)});
  Call(kSetTableCaretPos, {S("NoSuchTable"), I2(0), I2(0)});
  EXPECT_EQ(Call(kGetCurCellRowIndex).ToI4(), 2);
}

TEST_F(ControlCells, NotesOfTheCurrentCellAndOfNamedCells) {
  // "CurCell" stands for the current cell. With nothing selected there is none, and the note is
  // refused.
  control->View()->SelectObj(nullptr, false);
  EXPECT_FALSE(Call(kSetCellNote, {S("CurCell"), S("复查")}).ToBool());
  Call(kSetTableCaretPos, {S(table), I2(0), I2(1)});
  ASSERT_TRUE(Call(kSetCellNote, {S("CurCell"), S("复查")}).ToBool());
  // The cell is named after it got its note, and the note is then found under that name, so it
  // belongs to the cell and not to the word "CurCell".
  Name(0, 1, "bp");
  EXPECT_EQ(Call(kGetCellNote, {S("bp")}).Str(), "复查");
}

TEST_F(ControlCells, SubReportOfTheCurrentCellIsSetThroughItsDialog) {
  Call(kSetTableCaretPos, {S(table), I2(1), I2(0)});
  // Clears the modified mark left by the setup, so that the checks below see just what the dialog
  // caused.
  control->Document()->SetModified(0);
  test::ScriptedDialogs dialogs;
  // The dialog's field is filled in before it is cancelled; neither the cell nor the modified mark
  // may take anything from it.
  dialogs.Queue<CSubReportDlg>(CFormDialog::kCancel, [](CSubReportDlg& d) { d.m_subReportName = "x"; });
  Call(kOnSubReportSettingDlg);
  EXPECT_EQ(frame->GetCell(1, 0)->m_reportName, "");
  EXPECT_FALSE(control->Document()->IsModified());

  dialogs.Queue<CSubReportDlg>(CFormDialog::kOk, [](CSubReportDlg& d) {
    d.m_subReportName = "Sub1";
    d.m_reportObjectName = "Obj1";
  });
  Call(kOnSubReportSettingDlg);
  EXPECT_EQ(frame->GetCell(1, 0)->m_reportName, "Sub1");
  // The object name chosen in the dialog is kept in the cell's field name.
  EXPECT_EQ(frame->GetCell(1, 0)->m_fieldName, "Obj1");
  EXPECT_TRUE(control->Document()->IsModified());
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(ControlCells, SubReportWithoutATableTellsTheHost) {
  control->View()->SelectObj(nullptr, false);
  // The responder has to exist before the call, as it catches the message that is shown in place
  // of the dialog.
  platform::ScriptedMessageResponder responder;
  test::ScriptedDialogs dialogs;
  Call(kOnSubReportSettingDlg);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QStringLiteral("请选中表格。"));
  EXPECT_TRUE(dialogs.Shown().empty());
}

// A host that saves while the person is still typing in a cell stores what the cell shows once left: the number
// typed into a cell of amount format comes back from the stored bytes formatted, with its value, on every save.
TEST_F(ControlCells, HostSavesWhileACellIsTypedStoreWhatTheCellShows) {
  // The format is set before the record is taken, so every reload of that record brings it back.
  frame->GetCell(1, 0)->SetAmountFormat(control->View());
  const std::string record = CallByName("GetMimeFileString").Str();
  auto* layout = new QVBoxLayout(&host);
  // The control needs a shown window around it, since the digits below are typed as real key
  // events.
  layout->addWidget(control->ControlWindow());
  host.resize(900, 700);
  host.show();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string saved = folder.filePath("saved.plq").toStdString();
  // Each entry saves in one way and opens the result again, so that the cell is afterwards read
  // from what was stored. An ASSERT inside these functions ends just the function itself, so the
  // loop checks for a fatal failure after it.
  const std::vector<std::pair<const char*, std::function<void()>>> saves = {
      {"GetFileBinary",
       [this] {
         // SetFileBinary writes the bytes to a file and answers with its path, which is then
         // opened.
         const std::string path = CallByName("SetFileBinary", {CallByName("GetFileBinary")}).Str();
         ASSERT_FALSE(path.empty());
         ASSERT_TRUE(CallByName("OnOpenFile", {S(path)}).ToBool());
       }},
      {"GetMimeFileString",
       [this] {
         const std::string text = CallByName("GetMimeFileString").Str();
         ASSERT_TRUE(CallByName("SetMimeFileString", {S(text)}).ToBool());
       }},
      {"GetBase64DocString",
       [this] {
         const std::string text = CallByName("GetBase64DocString").Str();
         ASSERT_TRUE(CallByName("SetBase64DocString", {S(text)}).ToBool());
       }},
      {"OnSaveFile",
       [this, &saved] {
         ASSERT_TRUE(CallByName("OnSaveFile", {S(saved)}).ToBool());
         // An empty document in between makes sure that the value comes from the file and not from
         // the document still in memory.
         ASSERT_TRUE(CallByName("OnNewFile").ToBool());
         ASSERT_TRUE(CallByName("OnOpenFile", {S(saved)}).ToBool());
       }},
      {"ExportFile",
       [this, &saved] {
         ASSERT_TRUE(CallByName("ExportFile", {S(saved)}).ToBool());
         ASSERT_TRUE(CallByName("OnOpenFile", {S(saved)}).ToBool());
       }},
  };
  for (const auto& [name, saveAndReopen] : saves) {
    SCOPED_TRACE(name);
    // Puts back the record with the untyped cell, so the number of one round cannot satisfy the
    // next.
    ASSERT_TRUE(CallByName("SetMimeFileString", {S(record)}).ToBool());
    Call(kSetTableCaretPos, {S(table), I2(1), I2(0)});
    control->Frame()->setFocus();
    QTest::keyClicks(control->Frame(), QStringLiteral("1234.5"));
    // The caret is still in the cell here: nothing has ended the typing, so the save itself has to
    // finish it before it writes.
    saveAndReopen();
    if (HasFatalFailure()) return;
    // Leaving the cell turns the typed 1234.5 into the amount format, with a comma for the
    // thousands and two decimals.
    EXPECT_EQ(CellText(1, 0), "1,234.50");
    // The frame kept by the fixture belongs to the document from before the reloads, so the table
    // is found again by its name.
    auto* reopened = dynamic_cast<CTableFrame*>(control->FindObjByName(table, nullptr));
    ASSERT_NE(reopened, nullptr);
    // The numeric value must be stored beside the formatted text, which has a comma in it.
    EXPECT_DOUBLE_EQ(reopened->GetCell(1, 0)->GetNumberValue(), 1234.5);
  }
}

}  // namespace
}  // namespace pellon::test
