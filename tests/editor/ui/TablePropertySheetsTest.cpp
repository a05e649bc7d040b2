/*
 * Runs the property sheets and the find, count, margin and font functions of a 3 x 3 table, with
 * scripted answers in place of a person at the dialog. A test picks its cells, gives
 * ScriptedSheets the edits for one page, calls ShowTablePropertySheet or ShowTableSheet, and then
 * reads the cells, the table and the undo count back. The script has to be in place before that
 * call, because the sheet is opened and answered inside it. Checks on cells outside the selection
 * show how far a change reaches.
 */
#include <gtest/gtest.h>

#include "editor/tables/TablePropertySheets.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/ObjectPages.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

using test::Find;
using test::ScriptedSheets;
using test::Type;

// Pages of the cell sheet, in order.
enum CellPage { kValue, kFont, kBorders, kFill, kAlignment, kOther };
// Pages of the table sheet.
enum TablePage { kPosition, kOutlook, kTableOther };

class TableSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    table = fixture.Grid(3, 3);
    // The texts are "0", "1", "2", "10", "11", "12", "20", "21" and "22". The find and count tests
    // depend on them: none holds a 5, and the ones are counted by hand.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) table->GetCell(r, c)->SetCellText(&fixture.view, std::to_string(r * 10 + c));
  }
  // The current cell (0, 0) with the cells of the first row selected, the table active.
  void SelectFirstRow() {
    // Only the other two cells are added to the selection. The tests expect (0, 0) to change with
    // them because it is the current cell.
    table->SetCurCell(&fixture.view, table->GetCell(0, 0));
    table->AddSelCell(table->GetCell(0, 1));
    table->AddSelCell(table->GetCell(0, 2));
  }
  // Compared as a difference between two readings, so steps recorded while a test prepares its
  // cells do not count.
  int UndoCount() { return fixture.view.UndoManager().GetUndoCount(); }

  // Members are destroyed in reverse order, so the table goes before the fixture whose view it is
  // edited through. Keep this order.
  test::TableFixture fixture;
  std::unique_ptr<CTableFrame> table;
};

// Two pages are edited and OK is given while the alignment page shows. The alignment reaches the
// three cells, and the font typed on the page left behind is dropped.
TEST_F(TableSheets, OnlyTheShowingPageIsApplied) {
  SelectFirstRow();
  const std::string fontBefore = table->GetCell(0, 1)->GetFontName();
  ScriptedSheets sheets;
  sheets.Queue([](CCellProSheet& sheet) {
    sheet.SelectPage(kFont);
    Find<QLineEdit>(sheet.PageWidget(kFont), "fontName")->setText(QStringLiteral("黑体"));
    sheet.SelectPage(kAlignment);
    Find<QRadioButton>(sheet.PageWidget(kAlignment), "alignRight")->setChecked(true);
    Find<QRadioButton>(sheet.PageWidget(kAlignment), "alignMiddle")->setChecked(true);
    return CCellProSheet::kOk;
  });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  EXPECT_EQ(sheets.Asked(), 1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(table->GetCell(0, c)->GetAlignment(), 2) << c;
    EXPECT_EQ(table->GetCell(0, c)->GetVerAlignment(), 1) << c;
  }
  EXPECT_EQ(table->GetCell(0, 1)->GetFontName(), fontBefore);
  EXPECT_EQ(table->GetCell(1, 0)->GetAlignment(), table->GetCell(1, 1)->GetAlignment());
}

TEST_F(TableSheets, OkOnTheFirstPageGivesEverySelectedCellTheCurrentCellsFormat) {
  SelectFirstRow();
  // Currency 1 with 2 decimals, set on the current cell only; the other two selected cells start
  // without a format.
  table->GetCell(0, 0)->SetNumberFormat(&fixture.view, new CAttrib_Money(1, 2, 0));
  ScriptedSheets sheets;
  // The script changes nothing on the page. It only checks that the page was filled from the
  // current cell, so what OK writes to all three cells is that cell's own format.
  sheets.OnPage(kValue, [](QWidget* page) {
    EXPECT_EQ(Find<QListWidget>(page, "category")->currentRow(), 2);
    EXPECT_EQ(Find<QLineEdit>(page, "decimals")->text(), QStringLiteral("2"));
  });
  const int undoBefore = UndoCount();
  ShowTablePropertySheet(*table, &fixture.view, 0);
  for (int c = 0; c < 3; ++c) {
    auto* money = dynamic_cast<CAttrib_Money*>(table->GetCell(0, c)->GetNumberFormat());
    // The cast gives null for a missing format and for one of another kind, and the assertion
    // stops the test before the pointer is used.
    ASSERT_NE(money, nullptr) << c;
    EXPECT_EQ(money->m_currency, 1);
    EXPECT_EQ(money->m_decimals, 2);
  }
  EXPECT_EQ(table->GetCell(1, 0)->GetNumberFormat(), nullptr);
  // Three cells changed but one step was recorded, so the single Undo below has to clear the
  // format of (0, 1) too.
  EXPECT_EQ(UndoCount(), undoBefore + 1);
  fixture.view.UndoManager().Undo();
  EXPECT_EQ(table->GetCell(0, 1)->GetNumberFormat(), nullptr);
}

TEST_F(TableSheets, GeneralRemovesTheFormat) {
  table->SetCurCell(&fixture.view, table->GetCell(1, 1));
  table->GetCell(1, 1)->SetNumberFormat(&fixture.view, new CAttrib_Percent(1));
  ScriptedSheets sheets;
  // Category row 0 stands for no format: the percent format set above is gone afterwards and the
  // cell answers null.
  sheets.OnPage(kValue, [](QWidget* page) { Find<QListWidget>(page, "category")->setCurrentRow(0); });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  EXPECT_EQ(table->GetCell(1, 1)->GetNumberFormat(), nullptr);
}

TEST_F(TableSheets, OtherPageLocksEverySelectedCellAndTheMenuOnlyForOne) {
  SelectFirstRow();
  ScriptedSheets sheets;
  sheets.OnPage(kOther, [](QWidget* page) {
    // isHidden reads the widget's own state and not that of its parents, so these checks do not
    // depend on the page being on screen.
    EXPECT_TRUE(Find<QPlainTextEdit>(page, "menuText")->isHidden());
    EXPECT_FALSE(Find<QCheckBox>(page, "enterNext")->isHidden());
    EXPECT_TRUE(Find<QLineEdit>(page, "objName")->isHidden());
    Find<QCheckBox>(page, "protect")->setChecked(true);
    Find<QCheckBox>(page, "enterNext")->setChecked(true);
    // Text is put into the hidden box on purpose. With three cells selected it must reach none of
    // them, while the lock and the enter setting reach all three.
    Find<QPlainTextEdit>(page, "menuText")->setPlainText(QStringLiteral("|a|b|"));
  });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(table->GetCell(0, c)->GetLock(), 1) << c;
    EXPECT_EQ(table->GetCell(0, c)->m_enterDown, 1) << c;
    EXPECT_TRUE(table->GetCell(0, c)->m_attrib.PopMenu.empty()) << c;
  }
  EXPECT_EQ(table->GetCell(1, 0)->GetLock(), 0);
}

TEST_F(TableSheets, OneCellTakesItsQuickInputMenu) {
  table->SetCurCell(&fixture.view, table->GetCell(2, 2));
  ScriptedSheets sheets;
  sheets.OnPage(kOther, [](QWidget* page) {
    Find<QPlainTextEdit>(page, "menuText")->setPlainText(QStringLiteral("|内科|外科|"));
    Find<QRadioButton>(page, "appendInput")->setChecked(true);
  });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  // The menu is kept as typed, with its leading and closing bars. Choosing appendInput is what
  // gives style 0 on the next line.
  EXPECT_EQ(table->GetCell(2, 2)->m_attrib.PopMenu, Ansi("|内科|外科|"));
  EXPECT_EQ(table->GetCell(2, 2)->m_attrib.MenuFieldNameStyle, 0);
}

TEST_F(TableSheets, CancelChangesNothingAndRecordsNothing) {
  SelectFirstRow();
  ScriptedSheets sheets;
  // The box is really ticked before the sheet is cancelled, so an edit exists that has to be
  // thrown away without an undo step.
  sheets.OnPage(kOther, [](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); },
                CCellProSheet::kCancel);
  const int undoBefore = UndoCount();
  ShowTablePropertySheet(*table, &fixture.view, 0);
  EXPECT_EQ(table->GetCell(0, 0)->GetLock(), 0);
  EXPECT_EQ(UndoCount(), undoBefore);
}

TEST_F(TableSheets, ProtectedDocumentOpensNoCellSheet) {
  SelectFirstRow();
  fixture.doc.SetProtectionType(2);
  // No answer is queued, as the call must return without asking for one. The cells are selected
  // before the protection is set, so a missing selection is not the reason.
  ScriptedSheets sheets;
  ShowTablePropertySheet(*table, &fixture.view, 0);
  EXPECT_EQ(sheets.Asked(), 0);
}

TEST_F(TableSheets, FontPageWritesBoldAsWeight700) {
  SelectFirstRow();
  ScriptedSheets sheets;
  sheets.OnPage(kFont, [](QWidget* page) {
    // Style row 2 is bold without italic: the cells end with weight 700 and GetItalic false.
    Find<QComboBox>(page, "style")->setCurrentIndex(2);
    Find<QComboBox>(page, "size")->setEditText(QStringLiteral("16"));
    Find<QCheckBox>(page, "underline")->setChecked(true);
  });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(table->GetCell(0, c)->GetWeight(), 700) << c;
    EXPECT_EQ(table->GetCell(0, c)->GetFontSize(), 16) << c;
    EXPECT_EQ(table->GetCell(0, c)->GetUnderLine(), 1) << c;
    EXPECT_FALSE(table->GetCell(0, c)->GetItalic()) << c;
  }
}

TEST_F(TableSheets, BordersPageOpensWithTheSelectionsEdgesAndSetsThem) {
  table->SetCurCell(&fixture.view, table->GetCell(1, 1));
  // The edge between (1, 0) and (1, 1) is stored here as the right border of the left cell. The
  // page must still show it as the left edge of (1, 1), so the sheet has to look at the neighbour.
  table->GetCell(1, 0)->SetLineStyle(&fixture.view, 2, CTableCell::kRightBorder);
  table->GetCell(1, 1)->SetLineStyle(&fixture.view, 1, CTableCell::kBottomBorder);
  const int rightBefore = table->GetCell(1, 1)->GetLineStyle(CTableCell::kRightBorder);
  ScriptedSheets sheets;
  sheets.Queue([](CCellProSheet& sheet) {
    sheet.SelectPage(kBorders);
    // The cast to a reference throws when the page at this index is of another class, so a changed
    // page order shows up at once.
    auto& page = dynamic_cast<CCellOutLookPage&>(*sheet.Pages()[kBorders]);
    EXPECT_EQ(page.m_lineStyles[CCellOutLookPage::kLeft], 2);
    EXPECT_EQ(page.m_lineStyles[CCellOutLookPage::kBottom], 1);
    // One cell has no edges between cells, so there is nothing for this button to set.
    EXPECT_FALSE(Find<QPushButton>(sheet.PageWidget(kBorders), "inner")->isEnabled());
    Find<QPushButton>(sheet.PageWidget(kBorders), "right")->click();  // toggles between none and the current style
    return CCellProSheet::kOk;
  });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  // A border that started at 5 becomes 0, and any other start becomes 5; from 0, for example, one
  // click gives 5. The two edges not clicked keep their 2 and 1.
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kRightBorder), rightBefore == 5 ? 0 : 5);
  EXPECT_EQ(table->GetCell(1, 0)->GetLineStyle(CTableCell::kRightBorder), 2);
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kBottomBorder), 1);
}

TEST_F(TableSheets, FillPageGivesEverySelectedCellItsColour) {
  SelectFirstRow();
  ScriptedSheets sheets;
  sheets.OnPage(kFill, [](QWidget* page) { FindColourButton(page, "fillColour")->Choose(0x00FFFF); });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(table->GetCell(0, c)->GetFillColor(), 0x00FFFFu) << c;
    EXPECT_FALSE(table->GetCell(0, c)->IsNoFill()) << c;
  }
  // The colour belongs to the cells; the table's own fill stays off.
  EXPECT_EQ(table->IsNoFill(), true);
}

TEST_F(TableSheets, FrameHitOpensTheTableSheetAndItsPositionMovesTheTable) {
  SelectFirstRow();
  const CRect before = table->GetRect();
  ScriptedSheets sheets;
  sheets.OnPage(kPosition, [](QWidget* page) {
    // The width cannot be edited here, so the 1.0 typed below must be ignored and the table keeps
    // the width read before.
    EXPECT_FALSE(Find<QLineEdit>(page, "width")->isEnabled());
    Type(page, "left", QStringLiteral("50.0"));
    Type(page, "width", QStringLiteral("1.0"));
    Type(page, "objName", QStringLiteral("T1"));
  });
  // Cells are selected, yet the hit on the frame decides for the table sheet.
  ShowTablePropertySheet(*table, &fixture.view, kTableFrameHit);
  // The field counts in units ten times as large as the table's coordinates: 50.0 becomes 500.
  EXPECT_EQ(table->GetRect().left, 500);
  EXPECT_EQ(table->GetRect().Width(), before.Width());
  EXPECT_EQ(table->GetObjName(), "T1");
}

TEST_F(TableSheets, LockedTableKeepsItsPlace) {
  table->SetLock(1);
  const CRect before = table->GetRect();
  ScriptedSheets sheets;
  // The same entry moves the table to 500 in the test above. Here the lock holds the whole
  // rectangle, although the sheet still opens.
  sheets.OnPage(kPosition, [](QWidget* page) { Type(page, "left", QStringLiteral("50.0")); });
  ShowTablePropertySheet(*table, &fixture.view, 0);
  EXPECT_EQ(table->GetRect(), before);
}

TEST_F(TableSheets, TableOutlookSetsTheTablesOwnFillAndBorders) {
  SelectFirstRow();
  ScriptedSheets sheets;
  sheets.OnPage(kOutlook, [](QWidget* page) {
    EXPECT_TRUE(Find<QCheckBox>(page, "leftBorder")->isChecked());
    // Only the left border is turned off; the top one is checked later to show that the sides are
    // stored separately.
    Find<QCheckBox>(page, "leftBorder")->setChecked(false);
    FindColourButton(page, "fillColour")->Choose(0xFF0000);
  });
  ShowTableSheet(*table, &fixture.view);
  EXPECT_EQ(table->m_leftVisible, 0);
  EXPECT_EQ(table->m_topVisible, 1);
  EXPECT_EQ(table->GetFillColor(), 0xFF0000u);
  EXPECT_FALSE(table->IsNoFill());
  // The table's fill is not handed down to a cell, even a selected one.
  EXPECT_NE(table->GetCell(0, 1)->GetFillColor(), 0xFF0000u);
}

TEST_F(TableSheets, TableOtherPageSetsLockAndNoPrint) {
  ScriptedSheets sheets;
  sheets.OnPage(kTableOther, [](QWidget* page) {
    Find<QCheckBox>(page, "protect")->setChecked(true);
    Find<QRadioButton>(page, "noPrint")->click();
  });
  ShowTableSheet(*table, &fixture.view);
  EXPECT_EQ(table->GetLock(), 1);
  EXPECT_TRUE(table->IsNoPrint());
}

TEST_F(TableSheets, FindGoesOnRowByRowAndAnswersFalseAtTheEnd) {
  table->GetCell(1, 2)->SetCellText(&fixture.view, "x5");
  table->GetCell(2, 0)->SetCellText(&fixture.view, "5x");
  EXPECT_TRUE(FindInTable(*table, &fixture.view, "5", false));
  EXPECT_EQ(table->GetCurCell(), table->GetCell(1, 2));
  EXPECT_TRUE(FindInTable(*table, &fixture.view, "5", false));
  EXPECT_EQ(table->GetCurCell(), table->GetCell(2, 0));
  // The search goes on from the cell found last and does not start again at the top, so the third
  // call fails though two cells hold a 5.
  EXPECT_FALSE(FindInTable(*table, &fixture.view, "5", false));
  EXPECT_FALSE(FindInTable(*table, &fixture.view, "nothing", false));
}

TEST_F(TableSheets, ReplaceTakesTheFoundText) {
  table->GetCell(1, 1)->SetCellText(&fixture.view, "abc");
  // ReplaceInTable is given no search text: it works on what this call found, so the find has to
  // come first. The new text may differ in length, "abc" becoming "aXYc".
  ASSERT_TRUE(FindInTable(*table, &fixture.view, "b", false));
  EXPECT_TRUE(ReplaceInTable(*table, &fixture.view, "XY"));
  EXPECT_EQ(table->GetCell(1, 1)->GetText(), "aXYc");
}

TEST_F(TableSheets, CountAddsEveryCell) {
  table->GetCell(0, 0)->SetCellText(&fixture.view, "1a1");
  // "1a1" 2, "1" 1, "10" 1, "11" 2, "12" 1, "21" 1.
  EXPECT_EQ(CountTableText(*table, &fixture.view, "1", false), 8);
  // The last argument asks for matching case: "A" is not found in "1a1" with true and is found
  // once with false.
  EXPECT_EQ(CountTableText(*table, &fixture.view, "A", true), 0);
  EXPECT_EQ(CountTableText(*table, &fixture.view, "A", false), 1);
}

TEST_F(TableSheets, MarginsGoToSelectedCellsAndComeFromTheCurrentCell) {
  // No cell has been made current yet, and the answer is an empty margin, not a failure.
  EXPECT_EQ(GetTableTextMargin(*table), CRect(0, 0, 0, 0));
  SelectFirstRow();
  // The first number is the left margin and the third the right one, as the checks on 11 and 13
  // show.
  SetTableTextMargin(*table, &fixture.view, 11, 12, 13, 0);
  EXPECT_EQ(GetTableTextMargin(*table).left, 11);
  EXPECT_EQ(table->GetCell(0, 2)->GetTextMargin().right, 13);
  EXPECT_NE(table->GetCell(1, 0)->GetTextMargin().left, 11);
}

TEST_F(TableSheets, FontStepOverSelectedCellsIsOneUndoStep) {
  SelectFirstRow();
  // The cells stay selected but none is active when the size is stepped.
  for (CTableCell* cell : table->SelectedCells()) cell->SetActive(&fixture.view, false);
  const int before = table->GetCell(0, 1)->GetFontSize();
  const int undoBefore = UndoCount();
  StepTableFontSize(*table, &fixture.view, true);
  EXPECT_NE(table->GetCell(0, 1)->GetFontSize(), before);
  // Compared with the old size of another cell, which works because all cells of the grid start
  // with the same size.
  EXPECT_EQ(table->GetCell(1, 1)->GetFontSize(), before);
  EXPECT_EQ(UndoCount(), undoBefore + 1);
}

}  // namespace
}  // namespace pellon
