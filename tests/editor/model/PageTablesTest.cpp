/*
 * Exercises how tables on a page are merged, numbered and looked up, and when a cell's formula
 * renews its references. Every test starts from a fresh document whose first work form is the
 * view's current one, and places tables by coordinates straight onto its first page or onto a
 * second one. Merging is asked of the page, while numbering and lookup go through the form and
 * span its pages. The tests keep plain pointers to tables and cells so that object identity can be
 * checked after a merge.
 */
#include <gtest/gtest.h>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"

namespace pellon {
namespace {

class PageTables : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    page = form->GetPage(0);
  }
  // A report table marked for vertical merging, placed on the page.
  CTableFrame* Place(CRect rect, int rows, int columns, bool marked = true, CTablePage* on = nullptr) {
    auto* table = new CTableFrame(nullptr, &view, rect.left, rect.top, rect.right, rect.bottom, rows, columns);
    table->m_verMergeReport = marked ? 1 : 0;
    (on != nullptr ? on : page)->AddObject(&view, table, false);
    return table;
  }
  int TableCount() const {
    int count = 0;
    for (CBasicObj* object : page->Objects()) count += dynamic_cast<CTableFrame*>(object) != nullptr ? 1 : 0;
    return count;
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  CTablePage* page = nullptr;
};

// The lower table's top at 305 lies 5 below the upper one's bottom at 300, near enough to merge.
// The survivor keeps its own width and closes the gap: its bottom becomes 300 + 300 = 600, not
// 605. Its rows are 2 + 3 and its cells 4 + 6. Position on the page decides which table survives,
// not the order of the page's list.
TEST_F(PageTables, TheUpperTableTakesTheLowerTablesCells) {
  CTableFrame* lower = Place(CRect(100, 305, 900, 605), 3, 2);  // listed first, narrower
  CTableFrame* upper = Place(CRect(100, 100, 1100, 300), 2, 2);
  // Kept to show that the merge moves the cell itself instead of copying it. Cell rectangles count
  // from their own table's top, so changing parent shifts the cell by the upper table's height,
  // 200.
  CTableCell* moved = lower->GetCell(0, 0);
  ASSERT_NE(moved, nullptr);
  const CRect movedBefore = moved->GetRect();
  EXPECT_EQ(page->MergeAdjacentTables(&view, false), 1);
  ASSERT_EQ(TableCount(), 1);
  EXPECT_EQ(page->Objects().back(), upper);
  EXPECT_EQ(upper->GetRect(), CRect(100, 100, 1100, 600));
  EXPECT_EQ(upper->GetRowCount(), 5);
  EXPECT_EQ(upper->GetAllCells().size(), 10u);
  EXPECT_EQ(moved->GetParent(), upper);
  EXPECT_EQ(moved->GetRect().top, movedBefore.top + 200);
  EXPECT_EQ(upper->GetCell(2, 0), moved);
}

struct MergeCase {
  int gap;         // between the upper table's bottom and the lower table's top, 0.1 mm
  bool marked;     // both tables marked for vertical merging
  // Lets unmarked tables take part as well.
  bool all;
  int merges;
};

class MergeCases : public PageTables, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeCases, OnlyTouchingTablesThatTakePartAreMerged) {
  const MergeCase& c = GetParam();
  Place(CRect(0, 0, 500, 200), 1, 1, c.marked);
  Place(CRect(0, 200 + c.gap, 500, 400 + c.gap), 1, 1, c.marked);
  EXPECT_EQ(page->MergeAdjacentTables(&view, c.all), c.merges);
  EXPECT_EQ(TableCount(), 2 - c.merges);
}

// A gap or an overlap of 9 still merges, a gap of 10 no longer does.
INSTANTIATE_TEST_SUITE_P(Gaps, MergeCases,
                         ::testing::Values(MergeCase{0, true, false, 1}, MergeCase{9, true, false, 1},
                                           MergeCase{-9, true, false, 1}, MergeCase{10, true, false, 0},
                                           MergeCase{0, false, false, 0}, MergeCase{0, false, true, 1}));

// One call stops after 100 merges, leaving 103 - 100 = 3 tables; the second call joins those with
// 2 more. The result is 103 rows of 20, hence the bottom at 2060.
TEST_F(PageTables, AStackOfTablesBecomesOneAndMergingStopsAfterAHundred) {
  for (int i = 0; i < 103; ++i) Place(CRect(0, i * 20, 300, i * 20 + 20), 1, 1);
  EXPECT_EQ(page->MergeAdjacentTables(&view, false), 100);
  EXPECT_EQ(TableCount(), 3);
  EXPECT_EQ(page->MergeAdjacentTables(&view, false), 2);
  ASSERT_EQ(TableCount(), 1);
  auto* table = dynamic_cast<CTableFrame*>(page->Objects().front());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect(), CRect(0, 0, 300, 2060));
  EXPECT_EQ(table->GetRowCount(), 103);
}

TEST_F(PageTables, TablesAreFoundByTheirNumbersPageByPage) {
  auto* second = new CTablePage(&doc, CRect());
  form->AddPage(second);
  CTableFrame* a = Place(CRect(0, 0, 300, 100), 1, 1);
  CTableFrame* b = Place(CRect(0, 0, 300, 100), 1, 1, true, second);
  CTableFrame* c = Place(CRect(0, 500, 300, 600), 1, 1, true, second);
  // Each table added to a page takes the number after the largest of the work form.
  EXPECT_EQ(a->GetTableNumber(), 1);
  EXPECT_EQ(b->GetTableNumber(), 2);
  EXPECT_EQ(c->GetTableNumber(), 3);
  EXPECT_EQ(form->GetMaxTableNumber(), 3);
  // Kept on request (moving between pages, undo).
  auto* kept = new CTableFrame(nullptr, &view, 0, 700, 300, 800, 1, 1);
  kept->SetTableNumber(9);
  second->AddObject(&view, kept, true);
  EXPECT_EQ(kept->GetTableNumber(), 9);
  second->RemoveObject(&view, kept, true);
  // Numbers set by hand may repeat: a and c both get 2, and the lookup returns a, which stands on
  // the earlier page. The removed table's 9 no longer counts towards the maximum, which is now b's
  // 5.
  a->SetTableNumber(2);
  b->SetTableNumber(5);
  c->SetTableNumber(2);
  EXPECT_EQ(form->GetMaxTableNumber(), 5);
  EXPECT_EQ(form->FindTableByNumber(2), a);
  EXPECT_EQ(form->FindTableByNumber(5), b);
  EXPECT_EQ(form->FindTableByNumber(3), nullptr);
}

TEST_F(PageTables, BindingTheDocumentRenewsTheCellsReferences) {
  CTableFrame* table = Place(CRect(0, 0, 600, 200), 2, 2);
  table->SetTableNumber(1);
  CTableCell* target = table->GetCell(1, 1);
  // A1 is GetCell(0, 0) and A2 is the row below, GetCell(1, 0). Changing the formula after its
  // references were read does not renew them; binding the document does.
  target->SetFormula("A1");
  EXPECT_TRUE(target->RefersTo(&view, table->GetCell(0, 0)));
  target->SetFormula("A2");
  EXPECT_FALSE(target->RefersTo(&view, table->GetCell(1, 0)));  // the references read before still hold
  form->BindDocument(&doc);
  EXPECT_TRUE(target->RefersTo(&view, table->GetCell(1, 0)));
  EXPECT_FALSE(target->RefersTo(&view, table->GetCell(0, 0)));
}

}  // namespace
}  // namespace pellon
