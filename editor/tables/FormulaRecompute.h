#pragma once
// FormulaRecompute: bringing formulas up to date after a change.
//
// After a cell's value changed, the formulas that read it — directly or through other formulas — are found
// once, put in an order in which every formula comes after the formulas it reads, and each is computed once.
// The nesting counter of the cells (CTableCell::GetFormulaNesting) then counts the length of the chain that led
// to a formula, so a chain longer than the limit is refused with the circular-reference warning as before.
// Formulas that read each other in a circle are found before any of them is computed: the warning is shown
// once, and they and the formulas that read them keep their values.
//
// Only one recomputation runs at a time; a cell that reports a change while one runs (a formula that was just
// computed) is noted, and the charts learn of it when the recomputation ends.

#include <cstdint>
#include <vector>

namespace pellon {

class CTableCell;
class CTableFrame;
class CEditView;

class FormulaRecompute {
 public:
  static bool IsRunning();
  // The number of the recomputation in progress, 0 when none runs. While it runs, a cell answers formulas from
  // the value it read first (CTableCell::GetFormulaValue); computing the cell, or its reporting a change, makes it
  // read again. The graph of which formula reads which is kept from one recomputation to the next while the
  // formulas, their references and the grid stay the same.
  static std::uint64_t ValuePass();
  // Recomputes what depends on the changed cell: in the cell's table when it lies in a text run, and in every
  // table on the document's pages (each work form with its own bound view when it has one). Then every object
  // on the pages refreshes what it takes from the cells that changed. With `only`, the tables are that one.
  static void AfterCellChanged(CEditView* view, CTableCell* changed, CTableFrame* only = nullptr);
  // Computes every formula of the table once, in dependency order, without reporting the changes.
  static void RecomputeTable(CEditView* view, CTableFrame* table);

  // While one lives, a recomputation in its view files the formula cells it is about to compute (their state
  // before) in the view's undo list, one cells record per table, made one undo step with the newest
  // `editRecords` records (those of the edit that changed the value), so that undoing the edit gives the shown
  // values back too.
  class UndoWithEdit {
   public:
    UndoWithEdit(CEditView* view, int editRecords);
    ~UndoWithEdit();
    UndoWithEdit(const UndoWithEdit&) = delete;
    UndoWithEdit& operator=(const UndoWithEdit&) = delete;

   private:
    CEditView* m_previousView;
    int m_previousJoin;
  };
};

}  // namespace pellon
