// The tables of pages and work forms: numbered tables bound to the document, report tables that touch merged
// into one, and the formulas of a report's formula frames. Pages and work forms ask for them through PageTableService, installed when the program starts.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editor/model/InstalledService.h"
#include "editor/tables/PageFormulaTable.h"
#include "editor/model/PageTableService.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/EditView.h"
#include "editor/tables/TableClasses.h"

namespace pellon {

namespace {

// Each pass joins one pair, so one call makes at most 100 joins.
constexpr int kMaxMerges = 100;
constexpr int kTouchDistance = 10;  // 0.1 mm

// Compares top and bottom edges only, and takes a small gap or overlap alike: a bottom at 500
// touches a top at 509 but not one at 510.
bool Touch(const CRect& a, const CRect& b) {
  return std::abs(a.top - b.bottom) < kTouchDistance || std::abs(a.bottom - b.top) < kTouchDistance;
}

// Widens the narrower table so that both are as wide as the wider one.
void MatchWidths(CEditView* view, CTableFrame* upper, CTableFrame* lower) {
  const int upperWidth = upper->GetRect().Width();
  const int lowerWidth = lower->GetRect().Width();
  if (upperWidth == lowerWidth) return;
  CTableFrame* narrower = upperWidth < lowerWidth ? upper : lower;
  // The old rectangle is kept because OnRectChanged is told the old edges after the new ones are
  // set. With widths of 600 and 450, the second table keeps its left edge and gets its right edge
  // at left + 600.
  const CRect old = narrower->GetRect();
  narrower->SetRectRaw(old.left, old.top, old.left + std::max(upperWidth, lowerWidth), old.bottom);
  narrower->OnRectChanged(view, old.left, old.top, old.right, old.bottom);
}

// The upper table takes the lower table's cells below its own; the lower table is left without cells.
void MoveCellsBelow(CEditView* view, CTableFrame* upper, CTableFrame* lower) {
  MatchWidths(view, upper, lower);
  const CRect top = upper->GetRect();
  // Taken before the rectangle grows, since it is the distance the lower cells move down. With
  // heights of 160 and 240, the upper table becomes 400 high and the moved cells shift by 160.
  const int upperHeight = top.Height();
  upper->SetRectRaw(top.left, top.top, top.right, top.bottom + lower->GetRect().Height());
  for (CTableCell* cell : lower->GetAllCells()) {
    // The cell goes on living under the upper table, so this removal must leave the object itself
    // alone.
    lower->RemoveCell(cell, false);
    cell->SetParent(upper);
    cell->OffsetRect(0, upperHeight);
    upper->AddCell(cell);
  }
  // The grid is rebuilt once, after the last cell has arrived and the height is final.
  upper->RebuildGrid();
}

// The first pair of tables that touch, the upper one first; nulls when none.
std::pair<CTableFrame*, CTableFrame*> FirstTouchingPair(const std::vector<CTableFrame*>& tables) {
  for (size_t i = 0; i < tables.size(); ++i) {
    // Starting at i + 1 tests each pair once and never a table against itself. When several pairs
    // touch, the order of the list decides.
    for (size_t j = i + 1; j < tables.size(); ++j) {
      if (!Touch(tables[i]->GetRect(), tables[j]->GetRect())) continue;
      // With equal tops the table that comes earlier in the list counts as the upper one.
      const bool firstAbove = tables[i]->GetRect().top <= tables[j]->GetRect().top;
      return firstAbove ? std::make_pair(tables[i], tables[j]) : std::make_pair(tables[j], tables[i]);
    }
  }
  return {nullptr, nullptr};
}

// Keeps no state of its own: every query walks the objects of the pages it is given and picks out
// the tables by their type, so a single instance can serve all work forms.
class TablesOfPages : public PageTableService {
 public:
  int GetMaxTableNumber(const CWorkForm& form) override {
    // A form without tables gives 0, the same answer as one whose tables are all numbered 0.
    int largest = 0;
    for (const CTablePage* page : form.Pages()) {
      for (const CBasicObj* object : page->Objects()) {
        if (const auto* table = dynamic_cast<const CTableFrame*>(object)) {
          largest = std::max<int>(largest, table->GetTableNumber());
        }
      }
    }
    return largest;
  }

  // When two tables share a number, the one on the earlier page wins, and on one page the earlier
  // object.
  CTableFrame* FindTableByNumber(const CWorkForm& form, int number) override {
    for (const CTablePage* page : form.Pages()) {
      for (CBasicObj* object : page->Objects()) {
        auto* table = dynamic_cast<CTableFrame*>(object);
        if (table != nullptr && table->GetTableNumber() == number) return table;
      }
    }
    return nullptr;
  }

  CBasicObj* FindLowestNumberedTable(const CWorkForm& form) override {
    CTableFrame* table = nullptr;
    // Numbers may have gaps, so they are tried upward from 0 until one is found: with tables 3 and
    // 5, the tries 0, 1 and 2 find nothing and 3 ends the loop.
    for (int n = 0; n <= GetMaxTableNumber(form) && table == nullptr; ++n) table = FindTableByNumber(form, n);
    return table;
  }

  void BindDocument(CWorkForm& form, CPellonData* document) override {
    if (document == nullptr) return;
    const int largest = GetMaxTableNumber(form);
    // Counts from 1, so a table numbered 0 is passed over here, unlike in FindLowestNumberedTable.
    for (int number = 1; number <= largest; ++number) {
      CTableFrame* table = FindTableByNumber(form, number);
      if (table == nullptr) continue;
      for (CTableCell* cell : table->GetAllCells()) cell->CollectReferences();
    }
  }

  CBasicObj* FindCellByVar(CBasicObj& object, const std::string& name) override {
    auto* table = dynamic_cast<CTableFrame*>(&object);
    return table != nullptr ? table->FindCellByName(name) : nullptr;
  }

  void NumberNewTable(const CTablePage& page, CBasicObj* object) override {
    auto* table = dynamic_cast<CTableFrame*>(object);
    if (table == nullptr) return;
    const int largest = page.GetWorkForm() != nullptr ? GetMaxTableNumber(*page.GetWorkForm()) : 0;
    // The new number is one above the largest in the form, so 7 gives 8 and numbers left free
    // below are not used again. It is stored in 16 bits, hence the cap at 65535. A page without a
    // work form gives 1.
    table->SetTableNumber(static_cast<std::uint16_t>(std::min(largest + 1, 0xFFFF)));
  }

  int MergeAdjacentTables(CTablePage& page, CEditView* view, bool all) override {
    int merges = 0;
    for (; merges < kMaxMerges; ++merges) {
      // The list is built anew in each pass, because the last join deleted one table and made
      // another taller, which may now touch the next one below. Without `all`, both tables of a
      // pair must have m_verMergeReport set.
      std::vector<CTableFrame*> tables;
      for (CBasicObj* object : page.Objects()) {
        auto* table = dynamic_cast<CTableFrame*>(object);
        if (table != nullptr && (all || table->m_verMergeReport != 0)) tables.push_back(table);
      }
      const auto [upper, lower] = FirstTouchingPair(tables);
      if (upper == nullptr) break;
      // Done while the lower table still exists with its old rectangle, as it is deleted further
      // down.
      if (view != nullptr) view->InvalidateObj(lower, false);
      MoveCellsBelow(view, upper, lower);
      // The emptied lower table leaves the page it lies on and is deleted here, once.
      if (view != nullptr && view->IsSelected(lower)) view->SelectObj(nullptr, false);
      page.RemoveObject(view, lower, true);
      if (view != nullptr) view->InvalidateObj(upper, false);
    }
    // Runs over all tables of the page, also those that took no part in a join and also when
    // nothing was joined.
    for (CBasicObj* object : page.Objects()) {
      auto* table = dynamic_cast<CTableFrame*>(object);
      if (table == nullptr) continue;
      for (CTableCell* cell : table->GetAllCells()) cell->Relayout(view, 0, false);
    }
    return merges;
  }

  void DeleteBandCells(CBasicObj& object) override {
    if (auto* band = dynamic_cast<CTableRC*>(&object)) band->DeleteAllCells();
  }
  void EvaluateFormulaFrame(CTablePage& page, CEditView* view, const CRect& rect, const std::string& formula) override {
    CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
    FormulaHost* host = view != nullptr ? dynamic_cast<FormulaHost*>(view->GetOcxCtrl()) : nullptr;
    // The page table and the expression keep using this source, so it is declared first and
    // thereby destroyed last. Without a view both the document and the host are null.
    DocumentFormulaSource source(document);
    CPageFormulaTable pageTable(&page, rect, &source);
    CExpression expression(&source, host, &pageTable);
    std::string text = formula;
    if (text.front() == '=') text.erase(0, 1);
    FormulaValue value;
    expression.Compute(text, value);  // a failed formula has shown its message; nothing stays on the page
  }
};

}  // namespace

void InstallPageTableService() {
  // The service keeps a pointer to this object; being static, it lives until the program ends.
  static TablesOfPages tables;
  InstalledService<PageTableService>::Install(&tables);
}

}  // namespace pellon
