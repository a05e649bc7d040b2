// Formula commands of the table: horizontal and vertical calculations over the selection (the formula goes
// into the cell beyond it, a row or column being added at the table's edge) and formula fill along a row or a
// column, moving the cell references with the fill.

#include <algorithm>
#include <optional>

#include "editor/model/CellReference.h"
#include "editor/model/UndoManager.h"
#include "editor/tables/FormulaStrings.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

// Returns void so that the void commands below can show a message and leave in one statement,
// "return Warn(...)".
void Warn(std::uint32_t id) { ShowFormulaMessage(FormulaString(id)); }

// Letters of both cases, digits and "@" count as part of a name; the range test is plain ASCII and
// does not depend on the locale.
bool IsNameChar(char c) {
  return c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Replaces every whole occurrence of `from` by `to`. An occurrence at the very start of the text ends the
// search for the name, as formulas always begin with "=".
void ReplaceWholeName(std::string& text, const std::string& from, const std::string& to) {
  // For "A1" in "=A11+A1", the hit at 1 is followed by another "1" and is skipped, while the hit
  // at 5 ends the text and is whole. Replacing it by "B1" gives "=A11+B1".
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    if (at == 0) return;
    const size_t end = at + from.size();
    const bool whole = !IsNameChar(text[at - 1]) && (end >= text.size() || !IsNameChar(text[end]));
    if (!whole) {
      at = end;
      continue;
    }
    text.replace(at, from.size(), to);
    // Continues behind the inserted name, so the replacement is not searched again. Otherwise a
    // `to` that contains `from` could be replaced without end.
    at += to.size();
  }
}

// Takes row before column for both corners, both included. The function "sum" gives "=sum(", the
// first cell's name, ":", the last cell's name and ")".
std::string RangeFormula(const std::string& function, int r1, int c1, int r2, int c2) {
  return "=" + function + "(" + MakeCellName(r1, c1) + ":" + MakeCellName(r2, c2) + ")";
}

}  // namespace

// The formula is stored first because ComputeFormula gets no text and works on what the cell
// holds. The nesting state is reset before each computation, so that each target starts afresh.
void CTableFrame::SetAndCompute(CEditView* view, CTableCell* target, const std::string& formula) {
  target->SetFormula(formula);
  CTableCell::ResetFormulaNesting();
  target->ComputeFormula(view, true);
}

void CTableFrame::RecomputeAllFormulas(CEditView* view) { FormulaRecompute::RecomputeTable(view, this); }

namespace {

// A calculation is one undo step: the row or column it adds and the formulas it writes.
class OneStep {
 public:
  explicit OneStep(CEditView* view) {
    if (view != nullptr) m_step.emplace(view->UndoManager());
  }

 private:
  // Stays empty without a view. Otherwise it lives as long as the command's local variable, so the
  // step also ends on the early returns after a warning.
  std::optional<CUndoStepScope> m_step;
};

}  // namespace

void CTableFrame::ComputeRowFormula(CEditView* view, const std::string& function) {
  const OneStep step(view);
  RebuildGrid();
  // Fewer than two cells give nothing to calculate, and the command ends without a message. The
  // later reads of m_selCells[0] and [1] rely on this check.
  if (m_selCells.size() < 2) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  GetSelCorners(top, left, bottom, right);
  if (left == right) return Warn(IDS_NEED_TWO_COLUMNS);
  // A block of several rows gets one formula per row in the range version; from here on the
  // selection spans a single row band.
  if (top != bottom) return ComputeRowFormulaRange(view, function, top, left, bottom, right);
  if (m_selCells[0]->GetTop() != m_selCells[1]->GetTop()) return Warn(IDS_CANNOT_SUM);
  int row = -1, c1 = 0, c2 = 0;
  bool first = true;
  for (const CTableCell* cell : m_selCells) {
    int column = -1;
    GetCellRowCol(cell, row, column, false);
    if (cell->GetTop() != m_selCells.front()->GetTop()) return Warn(IDS_CANNOT_SUM_IRREGULAR);
    // The selection is kept in the order the cells were added, so the ends are found by minimum
    // and maximum. Columns 3, 1, 2 give c1 = 1 and c2 = 3, and the target is column 4.
    c1 = first ? column : std::min(c1, column);
    c2 = first ? column : std::max(c2, column);
    first = false;
  }
  // With 4 columns and c2 = 3 there is no column 4 to take the result, so one is inserted after
  // the last.
  if (c2 == GetColCount() - 1) InsertCol(view, c2, true);
  CTableCell* target = GetCell(row, c2 + 1);
  if (target == nullptr) return Warn(IDS_CANNOT_SUM_IRREGULAR);
  // The target is recorded before SetAndCompute changes it, since the undo record must hold its
  // former contents.
  RecordCells(view, {target});
  SetAndCompute(view, target, RangeFormula(function, row, c1, row, c2));
  MarkModified(view);
}

// The counterpart of ComputeRowFormula with rows and columns exchanged: the rows r1 to r2 of one
// column are calculated into row r2 + 1.
void CTableFrame::ComputeColFormula(CEditView* view, const std::string& function) {
  const OneStep step(view);
  RebuildGrid();
  if (m_selCells.size() < 2) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  GetSelCorners(top, left, bottom, right);
  if (top == bottom) return Warn(IDS_NEED_TWO_ROWS);
  if (left != right) return ComputeColFormulaRange(view, function, top, left, bottom, right);
  if (m_selCells[0]->GetLeft() != m_selCells[1]->GetLeft()) return Warn(IDS_CANNOT_SUM);
  int column = -1, r1 = 0, r2 = 0;
  bool first = true;
  for (const CTableCell* cell : m_selCells) {
    int row = -1;
    GetCellRowCol(cell, row, column, false);
    if (cell->GetLeft() != m_selCells.front()->GetLeft()) return Warn(IDS_CANNOT_SUM_IRREGULAR);
    r1 = first ? row : std::min(r1, row);
    r2 = first ? row : std::max(r2, row);
    first = false;
  }
  if (r2 == GetRowCount() - 1) InsertRow(view, r2, true);
  CTableCell* target = GetCell(r2 + 1, column);
  if (target == nullptr) return Warn(IDS_CANNOT_SUM_IRREGULAR);
  RecordCells(view, {target});
  SetAndCompute(view, target, RangeFormula(function, r1, column, r2, column));
  MarkModified(view);
}

void CTableFrame::ComputeColFormulaRange(CEditView* view, const std::string& function, int r1, int c1, int r2,
                                         int c2) {
  if (r2 == GetRowCount() - 1) {
    InsertRow(view, r2, true);
    // The inserted row must be in the bands before GetCell is asked for row r2 + 1 below.
    RebuildGrid();
    Repaint(view);
  }
  for (int c = c1; c <= c2; ++c) {
    // Each column is measured against its own topmost cell. A position without a cell, or a cell
    // with another left edge, refuses the whole calculation before any formula is written.
    const CTableCell* head = GetCell(r1, c);
    for (int r = r1; r <= r2; ++r) {
      const CTableCell* cell = GetCell(r, c);
      if (head == nullptr || cell == nullptr || cell->GetLeft() != head->GetLeft()) return Warn(IDS_CANNOT_SUM_IRREGULAR);
    }
  }
  std::vector<CTableCell*> targets;
  // Stops at the first missing target, as the writing loop below does, so the record holds just
  // the cells that get a formula.
  for (int c = c1; c <= c2 && GetCell(r2 + 1, c) != nullptr; ++c) targets.push_back(GetCell(r2 + 1, c));
  RecordCells(view, targets);
  for (int c = c1; c <= c2; ++c) {
    CTableCell* target = GetCell(r2 + 1, c);
    if (target == nullptr) return;
    SetAndCompute(view, target, RangeFormula(function, r1, c, r2, c));
  }
  MarkModified(view);
}

// Works as ComputeColFormulaRange does, but turned: each row r1 to r2 is calculated over c1 to c2
// into column c2 + 1, and the cells of a row must share their top edge.
void CTableFrame::ComputeRowFormulaRange(CEditView* view, const std::string& function, int r1, int c1, int r2,
                                         int c2) {
  if (c2 == GetColCount() - 1) {
    InsertCol(view, c2, true);
    RebuildGrid();
    Repaint(view);
  }
  for (int r = r1; r <= r2; ++r) {
    const CTableCell* head = GetCell(r, c1);
    for (int c = c1; c <= c2; ++c) {
      const CTableCell* cell = GetCell(r, c);
      if (head == nullptr || cell == nullptr || cell->GetTop() != head->GetTop()) return Warn(IDS_CANNOT_SUM_IRREGULAR);
    }
  }
  std::vector<CTableCell*> targets;
  for (int r = r1; r <= r2 && GetCell(r, c2 + 1) != nullptr; ++r) targets.push_back(GetCell(r, c2 + 1));
  RecordCells(view, targets);
  for (int r = r1; r <= r2; ++r) {
    CTableCell* target = GetCell(r, c2 + 1);
    if (target == nullptr) return;
    SetAndCompute(view, target, RangeFormula(function, r, c1, r, c2));
  }
  MarkModified(view);
}

void CTableFrame::FillFormula(CEditView* view) {
  if (m_selCells.size() < 2) return;
  const CTableCell* first = m_selCells.front();
  if (first->GetFormula().empty()) return Warn(IDS_FIRST_CELL_NO_FORMULA);
  bool alongRow = false;
  // The first two selected cells decide the direction, and the loop then holds all the others to
  // it. The first cell is the source of the fill.
  if (first->GetTop() == m_selCells[1]->GetTop()) {
    alongRow = true;
    for (const CTableCell* cell : m_selCells) {
      if (cell->GetTop() != first->GetTop()) return Warn(IDS_CANNOT_FILL_IRREGULAR);
    }
  } else if (first->GetLeft() == m_selCells[1]->GetLeft()) {
    for (const CTableCell* cell : m_selCells) {
      if (cell->GetLeft() != first->GetLeft()) return Warn(IDS_CANNOT_FILL_IRREGULAR);
    }
  } else {
    return Warn(IDS_NOT_ONE_ROW_OR_COLUMN);
  }
  // Leaves out the first cell, which is only read.
  RecordCells(view, std::vector<CTableCell*>(m_selCells.begin() + 1, m_selCells.end()));
  int r0 = -1, c0 = -1;
  GetCellRowCol(first, r0, c0, false);
  for (size_t i = 1; i < m_selCells.size(); ++i) {
    CTableCell* cell = m_selCells[i];
    int r = -1, c = -1;
    GetCellRowCol(cell, r, c, false);
    // Starts from the first cell's formula each time, not from the cell filled before, so the
    // shifts do not add up. It is upper-cased because the name search is case-sensitive.
    std::string formula = platform::MakeUpper(first->GetFormula());
    if (alongRow) {
      // Only references to the source's own column above its row move. From row 2, column 0 into
      // column 3, the names of (0,0) and (1,0) become those of (0,3) and (1,3). Each replacement
      // keeps its row, so a later pass does not match it again.
      for (int k = 0; k < r0; ++k) ReplaceWholeName(formula, MakeCellName(k, c0), MakeCellName(k, c));
    } else {
      // Down a column, the references to the source's own row left of it move to the row being
      // filled; references to other rows stay as they are.
      for (int k = 0; k < c0; ++k) ReplaceWholeName(formula, MakeCellName(r0, k), MakeCellName(r, k));
    }
    SetAndCompute(view, cell, formula);
  }
  MarkModified(view);
}

}  // namespace pellon
