// The tables of pages and work forms: numbered tables bound to the document, and report tables that touch
// merged into one.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

constexpr int kMaxMerges = 100;
constexpr int kTouchDistance = 10;  // 0.1 mm

bool Touch(const CRect& a, const CRect& b) {
  return std::abs(a.top - b.bottom) < kTouchDistance || std::abs(a.bottom - b.top) < kTouchDistance;
}

// Widens the narrower table so that both are as wide as the wider one.
void MatchWidths(CEditView* view, CTableFrame* upper, CTableFrame* lower) {
  const int upperWidth = upper->GetRect().Width();
  const int lowerWidth = lower->GetRect().Width();
  if (upperWidth == lowerWidth) return;
  CTableFrame* narrower = upperWidth < lowerWidth ? upper : lower;
  const CRect old = narrower->GetRect();
  narrower->SetRectRaw(old.left, old.top, old.left + std::max(upperWidth, lowerWidth), old.bottom);
  narrower->OnRectChanged(view, old.left, old.top, old.right, old.bottom);
}

// The upper table takes the lower table's cells below its own; the lower table is left without cells.
void MoveCellsBelow(CEditView* view, CTableFrame* upper, CTableFrame* lower) {
  MatchWidths(view, upper, lower);
  const CRect top = upper->GetRect();
  const int upperHeight = top.Height();
  upper->SetRectRaw(top.left, top.top, top.right, top.bottom + lower->GetRect().Height());
  for (CTableCell* cell : lower->GetAllCells()) {
    lower->RemoveCell(cell, false);
    cell->SetParent(upper);
    cell->OffsetRect(0, upperHeight);
    upper->AddCell(cell);
  }
  upper->RebuildGrid();
}

}  // namespace

// ---- work form ----

int CWorkForm::GetMaxTableNumber() const {
  int largest = 0;
  for (const CTablePage* page : m_pages) {
    for (const CBasicObj* object : page->Objects()) {
      if (const auto* table = dynamic_cast<const CTableFrame*>(object)) {
        largest = std::max<int>(largest, table->GetTableNumber());
      }
    }
  }
  return largest;
}

CTableFrame* CWorkForm::FindTableByNumber(int number) const {
  for (const CTablePage* page : m_pages) {
    for (CBasicObj* object : page->Objects()) {
      auto* table = dynamic_cast<CTableFrame*>(object);
      if (table != nullptr && table->GetTableNumber() == number) return table;
    }
  }
  return nullptr;
}

CBasicObj* CWorkForm::FindLowestNumberedTable() const {
  CTableFrame* table = nullptr;
  for (int n = 0; n <= GetMaxTableNumber() && table == nullptr; ++n) table = FindTableByNumber(n);
  return table;
}

void CWorkForm::BindDocument(CPellonData* document) {
  if (document == nullptr) return;
  const int largest = GetMaxTableNumber();
  for (int number = 1; number <= largest; ++number) {
    CTableFrame* table = FindTableByNumber(number);
    if (table == nullptr) continue;
    for (CTableCell* cell : table->GetAllCells()) cell->CollectReferences();
  }
}

// ---- page ----

void CTablePage::NumberNewTable(CBasicObj* object) const {
  auto* table = dynamic_cast<CTableFrame*>(object);
  if (table == nullptr) return;
  const int largest = m_workForm != nullptr ? m_workForm->GetMaxTableNumber() : 0;
  table->SetTableNumber(static_cast<std::uint16_t>(std::min(largest + 1, 0xFFFF)));
}

int CTablePage::MergeAdjacentTables(CEditView* view, bool all) {
  int merges = 0;
  for (; merges < kMaxMerges; ++merges) {
    std::vector<CTableFrame*> tables;
    for (CBasicObj* object : m_objects) {
      auto* table = dynamic_cast<CTableFrame*>(object);
      if (table != nullptr && (all || table->m_verMergeReport != 0)) tables.push_back(table);
    }
    CTableFrame* first = nullptr;
    CTableFrame* second = nullptr;
    for (size_t i = 0; i < tables.size() && first == nullptr; ++i) {
      for (size_t j = i + 1; j < tables.size(); ++j) {
        if (!Touch(tables[i]->GetRect(), tables[j]->GetRect())) continue;
        first = tables[i];
        second = tables[j];
        break;
      }
    }
    if (first == nullptr) break;
    CTableFrame* upper = first->GetRect().top <= second->GetRect().top ? first : second;
    CTableFrame* lower = upper == first ? second : first;
    if (view != nullptr) view->InvalidateObj(lower, false);
    MoveCellsBelow(view, upper, lower);
    // The emptied lower table leaves the page it lies on and is deleted here, once.
    if (view != nullptr && view->IsSelected(lower)) view->SelectObj(nullptr, false);
    RemoveObject(view, lower, true);
    if (view != nullptr) view->InvalidateObj(upper, false);
  }
  for (CBasicObj* object : m_objects) {
    auto* table = dynamic_cast<CTableFrame*>(object);
    if (table == nullptr) continue;
    for (CTableCell* cell : table->GetAllCells()) cell->Relayout(view, 0, false);
  }
  return merges;
}

}  // namespace pellon
