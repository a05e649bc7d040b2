/*
 * Checks the link between a table view and the ruler in both directions. ReadRulerSnapshot turns
 * the view's selection into bands, texts and a cell range, and RulerActionsFor gives callbacks
 * that change the selection of the table. The tests select the table in the view first, then read
 * back the snapshot or the selected cells.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/RulerViewLink.h"
#include "editor/view/TableView.h"

namespace pellon {
namespace {

// A document with a view and a table of 2 rows x 3 columns (cells 200 x 80) at (100, 100).
class RulerViewLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(document.NewDocument());
    view.SetCurWorkForm(document.GetWorkForm(0));
    table = std::make_unique<CTableFrame>(nullptr, &view, 100, 100, 700, 260, 2, 3);
    table->GetCell(0, 1)->SetCellText(&view, Ansi("姓名"));
  }
  // The view outlives the table, as members are destroyed in reverse order, so the selection is
  // dropped while the table still exists.
  void TearDown() override { view.SelectObj(nullptr, false); }
  std::vector<int> SelectedColumns() {
    std::vector<int> columns;
    for (const CTableCell* cell : table->SelectedCells()) {
      int row = -1, column = -1;
      table->GetCellRowCol(cell, row, column, true);
      // A selected column yields one cell for each of its rows, so its number is kept just once.
      if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end());
    return columns;
  }

  CPellonData document;
  CTableView view{&document};
  std::unique_ptr<CTableFrame> table;
};

TEST_F(RulerViewLinkTest, WithoutASelectionTheRulerShowsThePrintableArea) {
  const RulerSnapshot snapshot = ReadRulerSnapshot(view);
  EXPECT_TRUE(snapshot.hasWorkForm);
  EXPECT_TRUE(snapshot.extent.IsRectEmpty());
  EXPECT_EQ(snapshot.printable, document.GetWorkForm(0)->GetPrintableRect());
  EXPECT_FALSE(snapshot.tableMode);
  CTableView empty;
  EXPECT_FALSE(ReadRulerSnapshot(empty).hasWorkForm);
}

TEST_F(RulerViewLinkTest, ASelectedTableGivesItsBandsAndFirstRowTexts) {
  view.SelectObj(table.get(), false);
  table->SelectCol(&view, 1, true);
  const RulerSnapshot snapshot = ReadRulerSnapshot(view);
  ASSERT_TRUE(snapshot.tableMode);
  ASSERT_EQ(snapshot.columns.size(), 3u);
  EXPECT_EQ(snapshot.columns[0].start, 100);
  EXPECT_EQ(snapshot.columns[0].end, 300);
  EXPECT_EQ(snapshot.columns[2].end, 700);
  ASSERT_EQ(snapshot.rows.size(), 2u);
  // The second row starts one cell height below the top: 100 + 80 = 180.
  EXPECT_EQ(snapshot.rows[1].start, 180);
  EXPECT_EQ(snapshot.firstColumn, 1);
  EXPECT_EQ(snapshot.lastColumn, 1);
  EXPECT_EQ(snapshot.extent.left, 100);

  CRulerWnd ruler(CRulerWnd::kHorizontal);
  ruler.SetDisplayMode(CRulerWnd::kModeHeader);
  ruler.Refresh(snapshot);
  EXPECT_EQ(ruler.HeaderLabels(), (QStringList{"", "姓名", ""}));
}

TEST_F(RulerViewLinkTest, ActionsSelectColumnsOfTheSelectedTable) {
  view.SelectObj(table.get(), false);
  table->SelectCol(&view, 0, true);
  const RulerTableActions actions = RulerActionsFor(view);
  actions.selectBand(true, 2, true);
  EXPECT_EQ(SelectedColumns(), (std::vector<int>{2}));
  // With clear set to false, column 0 joins column 2, which the call before had selected.
  actions.selectBand(true, 0, false);
  EXPECT_EQ(SelectedColumns(), (std::vector<int>{0, 2}));
  // 310 falls in 300 to 500 and 690 in 500 to 700, so columns 1 and 2 replace the earlier
  // selection of 0 and 2.
  actions.selectBetween(true, 310, 690);  // page coordinates over columns B and C
  EXPECT_EQ(SelectedColumns(), (std::vector<int>{1, 2}));
  actions.selectAll();
  EXPECT_EQ(table->SelectedCells().size(), 6u);
}

}  // namespace
}  // namespace pellon
