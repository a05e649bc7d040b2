// The table's object operations reached through the object base, as the view's commands reach them.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "editor/model/DrawTool.h"
#include "editor/tables/TablePropertySheets.h"
#include "platform/archive/Archive.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

using test::Find;
using test::ScriptedSheets;

// Page indexes of the table sheet as `ScriptedSheets::OnPage` takes them. The order of the names
// gives the number, so `kTableOther` is 2 and a page put in before it would shift it.
enum TablePage { kPosition, kOutlook, kTableOther };

class TableObjectOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // A grid not put on a page: the test owns it through `table`, and `object` is the same table
    // seen through its base.
    table = fixture.Grid(2, 3);
    object = table.get();
    // Texts run 1 2 3 in row 0 and 11 12 13 in row 1; `CountText` below counts on these digits.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) table->GetCell(r, c)->SetCellText(&fixture.view, std::to_string(r * 10 + c + 1));
    // The tool state is reached without the fixture, so a value left in it would outlast the test.
    // It is cleared here and again in `TearDown`.
    ToolState().dragHandle = 0;
  }
  void TearDown() override { ToolState().dragHandle = 0; }
  // The current cell (0, 0) and (0, 1) selected, the table active.
  void WorkInCells() {
    table->SetCurCell(&fixture.view, table->GetCell(0, 0));
    table->AddSelCell(table->GetCell(0, 1));
  }
  // The caption of the sheet the property command opens (cancelled).
  std::string SheetCaption() {
    std::string caption;
    ScriptedSheets sheets;
    // Cancelling closes the sheet without applying anything, so the caption can be asked for
    // several times on one table.
    sheets.Queue([&caption](CCellProSheet& sheet) {
      caption = sheet.Caption();
      return CCellProSheet::kCancel;
    });
    object->ShowPropertySheet(&fixture.view);
    EXPECT_EQ(sheets.Asked(), 1);
    return caption;
  }

  test::TableFixture fixture;
  std::unique_ptr<CTableFrame> table;
  CBasicObj* object = nullptr;
};

// The cases run in order on one table, and `WorkInCells` is not undone between them. The case
// without cells must therefore come first. The last one keeps the cells selected and changes only
// the last press, which brings back the table's sheet.
TEST_F(TableObjectOperations, PropertyCommandChoosesTheSheetByTheLastPress) {
  const struct {
    bool working;
    int lastHit;
    const char* caption;
  } cases[] = {
      {false, 0, "表格属性"},
      {true, 0, "表元属性"},
      {true, kTableFrameHit, "表格属性"},
  };
  for (const auto& c : cases) {
    if (c.working) WorkInCells();
    ToolState().dragHandle = c.lastHit;
    EXPECT_EQ(SheetCaption(), Ansi(c.caption)) << c.working << " " << c.lastHit;
  }
}

TEST_F(TableObjectOperations, FormPrintChosenOnTheTableSheetIsKeptAndShownAgain) {
  ScriptedSheets sheets;
  // The two handlers serve two openings in turn: the first picks form print (mode 2), the second
  // finds it still checked and picks no print (mode 1).
  sheets.OnPage(kTableOther, [](QWidget* page) { Find<QRadioButton>(page, "formPrint")->click(); });
  sheets.OnPage(kTableOther, [](QWidget* page) {
    EXPECT_TRUE(Find<QRadioButton>(page, "formPrint")->isChecked());
    Find<QRadioButton>(page, "noPrint")->click();
  });
  object->ShowPropertySheet(&fixture.view);
  EXPECT_EQ(table->GetPrintMode(), 2);
  object->ShowPropertySheet(&fixture.view);
  EXPECT_EQ(table->GetPrintMode(), 1);
  EXPECT_EQ(sheets.Asked(), 2);
}

TEST_F(TableObjectOperations, PrintModeOutsideItsRangeIsPrinted) {
  // Values outside 0 to 2 become 0, at both ends: 3 and -1 are both kept as 0.
  for (const auto& [given, kept] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
    table->SetPrintMode(given);
    EXPECT_EQ(table->GetPrintMode(), kept) << given;
  }
}

TEST_F(TableObjectOperations, FormPrintIsKeptInTheRecord) {
  table->SetPrintMode(2);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(table.get());
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CTableFrame> back = in.ReadOwnedObject<CTableFrame>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPrintMode(), 2);
}

TEST_F(TableObjectOperations, CountTextAddsTheHitsOfEveryCell) {
  // Cells 1 2 3 / 11 12 13: "1" occurs in 1, 11 (twice), 12, 13.
  EXPECT_EQ(object->CountText(&fixture.view, "1", 0), 5);
  // Only cell (1, 2) holds this text: 1 * 10 + 2 + 1.
  EXPECT_EQ(object->CountText(&fixture.view, "13", 1), 1);
  EXPECT_EQ(object->CountText(&fixture.view, "9", 0), 0);
}

TEST_F(TableObjectOperations, TextMarginsGoToTheSelectedCells) {
  // With no current cell the margins read as zero; after `WorkInCells` the same call reports those
  // of the cells.
  EXPECT_EQ(object->GetTextMargin(), CRect(0, 0, 0, 0));
  WorkInCells();
  object->SetTextMargin(&fixture.view, 7, 8, 9, 0);  // a cell keeps no bottom margin
  EXPECT_EQ(object->GetTextMargin(), CRect(7, 8, 9, 0));
  EXPECT_EQ(table->GetCell(0, 1)->GetTextMargin(), CRect(7, 8, 9, 0));
  EXPECT_NE(table->GetCell(1, 1)->GetTextMargin(), CRect(7, 8, 9, 0));
}

TEST_F(TableObjectOperations, FontSizeStepGoesToTheSelectedCells) {
  WorkInCells();
  // The cells stay selected but are no longer active, so the step has only the selection to work
  // through.
  for (CTableCell* cell : table->SelectedCells()) cell->SetActive(&fixture.view, false);
  // This size also serves as the baseline for the unselected cell (1, 1), as the cells of a new
  // grid start with the same font size.
  const int before = table->GetCell(0, 1)->GetFontSize();
  object->ChangeFontSize(&fixture.view, true);
  EXPECT_NE(table->GetCell(0, 1)->GetFontSize(), before);
  EXPECT_EQ(table->GetCell(1, 1)->GetFontSize(), before);
}

}  // namespace
}  // namespace pellon
