// Sorting a regular table: whole row (column) bands move with their cells, ordered by the key cell at an index
// within each band; equal keys keep their order.

#include <algorithm>
#include <optional>

#include "editor/model/NumberText.h"
#include "editor/model/UndoManager.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/FormulaStrings.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"

namespace pellon {

namespace {

// Compares the key cells of two bands: positive when the first key is greater. A band without a key cell sorts
// as the smallest.
int CompareKeys(const CTableRC* a, const CTableRC* b, int key, bool numeric, bool ignoreCase) {
  const CTableCell* x = a->GetCell(key);
  const CTableCell* y = b->GetCell(key);
  if (x == nullptr || y == nullptr) return (x != nullptr) - (y != nullptr);
  return x->CompareCells(y, numeric, ignoreCase);
}

}  // namespace

bool CTableFrame::SortBands(CEditView* view, bool rows, int first, int last, int key, bool ascending, bool numeric,
                            bool ignoreCase) {
  if (!IsRegular()) {
    ShowFormulaMessage(FormulaString(IDS_SORT_IRREGULAR));
    return false;
  }
  std::vector<CTableRC*>& bands = rows ? m_rows : m_cols;
  const int count = static_cast<int>(bands.size());
  if (first < 0 || last < 0 || first >= count || last >= count || first == last) return false;
  if (first > last) std::swap(first, last);
  const std::vector<CTableCell*> cells = GetAllCells();
  std::vector<CRect> rectsBefore;
  CollectCellRects(rectsBefore);
  std::stable_sort(bands.begin() + first, bands.begin() + last + 1, [&](const CTableRC* a, const CTableRC* b) {
    const int result = CompareKeys(a, b, key, numeric, ignoreCase);
    return ascending ? result < 0 : result > 0;
  });
  CTableRC::NoteGridChanged();
  // Restack the bands in their new order, each keeping its extent.
  int position = 0;
  for (CTableRC* band : bands) {
    const CRect r = band->GetRect();
    const int extent = rows ? r.Height() : r.Width();
    for (CTableCell* cell : band->Cells()) {
      const CRect c = cell->GetRect();
      if (rows) {
        cell->SetRectRaw(c.left, position, c.right, position + extent);
      } else {
        cell->SetRectRaw(position, c.top, position + extent, c.bottom);
      }
    }
    band->RecalcRect();
    position += extent;
  }
  RebuildGrid();
  // The formulas kept read other cells now: they are computed again over the sorted bands, and the values they
  // showed before are one undo step with the sort.
  std::optional<CUndoStepScope> step;
  if (view != nullptr) step.emplace(view->UndoManager());
  RecordMovedCells(view, cells, rectsBefore);
  std::vector<CTableCell*> formulas;
  for (CTableCell* cell : cells) {
    if (!cell->GetFormula().empty()) formulas.push_back(cell);
  }
  if (!formulas.empty()) {
    if (view != nullptr) AddCellsUndo(view->UndoManager(), 2, formulas, 0);
    FormulaRecompute::RecomputeTable(view, this);
  }
  MarkModified(view);
  Repaint(view);
  return true;
}

void CTableFrame::SortRows(CEditView* view, int first, int last, int key, bool ascending, bool numeric,
                           bool ignoreCase) {
  SortBands(view, true, first, last, key, ascending, numeric, ignoreCase);
}

void CTableFrame::SortCols(CEditView* view, int first, int last, int key, bool ascending, bool numeric,
                           bool ignoreCase) {
  SortBands(view, false, first, last, key, ascending, numeric, ignoreCase);
}

void CTableFrame::SortByNextKey(CEditView* view, bool rows, int first, int last, const SortKey& previous,
                                int keysLeft, const SortKey& next, const SortKey& third) {
  if (keysLeft != 1 && keysLeft != 2) return;
  auto band = [this, rows](int index) { return rows ? GetRow(index) : GetCol(index); };
  for (int a = first; a < last; ++a) {
    if (band(a) == nullptr || band(a + 1) == nullptr) return;
    if (CompareKeys(band(a), band(a + 1), previous.index, previous.numeric, previous.ignoreCase) != 0) continue;
    int i = a + 1;
    while (i < last && CompareKeys(band(a), band(i + 1), previous.index, previous.numeric, previous.ignoreCase) == 0) {
      ++i;
    }
    SortBands(view, rows, a, i, next.index, next.ascending, next.numeric, next.ignoreCase);
    if (keysLeft == 2) SortByNextKey(view, rows, a, i, next, 1, third, SortKey());
    a = i;
  }
}

bool CTableFrame::HasHeaderRow() const {
  const CTableRC* band = GetRow(0);
  if (band == nullptr) return false;
  for (const CTableCell* cell : band->Cells()) {
    const std::string text = cell->GetPlainText();
    double value = 0.0;
    if (!text.empty() && ParseNumber(text, value) == NumberKind::kNone) return true;
  }
  return false;
}

}  // namespace pellon
