#include "editor/tables/FormulaRecompute.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "editor/model/ControlOptions.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/FormulaStrings.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/tables/UndoTable.h"
#include "editor/model/UndoManager.h"
#include "editor/model/EditView.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

namespace {

// The recomputation in progress, if any: the cells that reported a change while it ran.
std::vector<CTableCell*>* g_changed = nullptr;
// The values cells read for formulas are kept for the recomputation that numbers them (0: none runs).
std::uint64_t g_valuePass = 0;
std::uint64_t g_lastValuePass = 0;
// The view whose recomputations file undo records (FormulaRecompute::UndoWithEdit), and how many of the newest
// records (the edit's) they join.
CEditView* g_undoView = nullptr;
int g_undoJoin = 0;

bool ComputingStopped(const CEditView* view) {
  return view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->IsFormulaComputeStopped();
}

bool IsInsideTextRun(const CBasicObj* table) {
  const platform::RuntimeClass* sentence = platform::RuntimeClass::FromName("CSentence");
  return table != nullptr && table->GetParent() != nullptr && sentence != nullptr &&
         table->GetParent()->GetRuntimeClass()->IsDerivedFrom(sentence);
}

// One formula cell within reach of a recomputation, with the view it is computed in.
struct Formula {
  CTableCell* cell;
  CEditView* view;
  bool operator==(const Formula& other) const { return cell == other.cell && view == other.view; }
};

// The formula cells that may take part, table by table and row band by row band.
class Scope {
 public:
  void AddTable(CTableFrame* table, CEditView* view) {
    if (table == nullptr || ComputingStopped(view)) return;
    for (CTableCell* cell : table->GetAllCells()) {
      if (!cell->m_record.Formula.empty()) formulas.push_back({cell, view});
    }
  }
  void AddDocumentTables(CEditView* view) {
    CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document == nullptr) return;
    for (CWorkForm* form : document->WorkForms()) {
      if (form == nullptr) continue;
      CEditView* formView = form->m_boundView != nullptr ? form->m_boundView : view;
      for (CTablePage* page : form->Pages()) {
        for (CBasicObj* object : page->Objects()) AddTable(dynamic_cast<CTableFrame*>(object), formView);
      }
    }
  }

  std::vector<Formula> formulas;
};

// The formulas of a scope as a graph: an edge leads from a formula to each formula that reads its cell.
class DependencyOrder {
 public:
  explicit DependencyOrder(std::vector<Formula> formulas) : m_formulas(std::move(formulas)) {
    size_t edges = 0;
    for (const Formula& formula : m_formulas) edges += formula.cell->m_refCells.size();
    m_edges.reserve(edges);
    for (size_t i = 0; i < m_formulas.size(); ++i) {
      for (const CTableCell* ref : m_formulas[i].cell->m_refCells) m_edges.emplace_back(ref, i);
    }
    std::sort(m_edges.begin(), m_edges.end());
  }

  const std::vector<Formula>& Formulas() const { return m_formulas; }

  // Order over every formula of the scope, worked out once for the graph.
  const std::vector<size_t>& AllFormulas() const {
    OrderAll();
    return m_all;
  }
  const std::vector<size_t>& OrderOfAll() const {
    OrderAll();
    return m_allOrder;
  }
  const std::vector<int>& DepthOfAll() const {
    OrderAll();
    return m_allDepth;
  }

  // The formulas that read `changed`, directly or not, in discovery order.
  std::vector<size_t> Reachable(const CTableCell* changed) const {
    std::vector<char> seen(m_formulas.size(), 0);
    std::vector<size_t> found;
    std::deque<const CTableCell*> pending{changed};
    while (!pending.empty()) {
      const CTableCell* cell = pending.front();
      pending.pop_front();
      for (size_t reader : ReadersOf(cell)) {
        if (seen[reader]) continue;
        seen[reader] = 1;
        found.push_back(reader);
        pending.push_back(m_formulas[reader].cell);
      }
    }
    std::sort(found.begin(), found.end());  // scope order: table by table, row band by row band
    return found;
  }

  // Orders the chosen formulas so that each follows the chosen formulas it reads; `depth` is the length of the
  // longest chain of chosen formulas ending at each (1 for one that reads none of them). The formulas left out
  // are those in a circle or reading one.
  std::vector<size_t> Order(const std::vector<size_t>& chosen, std::vector<int>& depth) const {
    std::vector<int> waiting(m_formulas.size(), -1);  // -1: not chosen
    for (size_t i : chosen) waiting[i] = 0;
    for (size_t i : chosen) {
      for (size_t reader : ReadersOf(m_formulas[i].cell)) {
        if (waiting[reader] >= 0) ++waiting[reader];
      }
    }
    depth.assign(m_formulas.size(), 1);
    std::deque<size_t> ready;
    for (size_t i : chosen) {
      if (waiting[i] == 0) ready.push_back(i);
    }
    std::vector<size_t> order;
    while (!ready.empty()) {
      const size_t i = ready.front();
      ready.pop_front();
      order.push_back(i);
      for (size_t reader : ReadersOf(m_formulas[i].cell)) {
        if (waiting[reader] <= 0) continue;
        depth[reader] = std::max(depth[reader], depth[i] + 1);
        if (--waiting[reader] == 0) ready.push_back(reader);
      }
    }
    return order;
  }

 private:
  using Edge = std::pair<const CTableCell*, size_t>;  // a referenced cell and a formula that reads it

  // The formulas that read the cell (each as often as it names the cell), in scope order.
  class Readers {
   public:
    Readers(std::vector<Edge>::const_iterator from, std::vector<Edge>::const_iterator to) : m_from(from), m_to(to) {}
    class Iterator {
     public:
      explicit Iterator(std::vector<Edge>::const_iterator at) : m_at(at) {}
      size_t operator*() const { return m_at->second; }
      Iterator& operator++() {
        ++m_at;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

     private:
      std::vector<Edge>::const_iterator m_at;
    };
    Iterator begin() const { return Iterator(m_from); }
    Iterator end() const { return Iterator(m_to); }

   private:
    std::vector<Edge>::const_iterator m_from, m_to;
  };

  Readers ReadersOf(const CTableCell* cell) const {
    const auto from = std::lower_bound(m_edges.begin(), m_edges.end(), Edge(cell, 0));
    auto to = from;
    while (to != m_edges.end() && to->first == cell) ++to;
    return Readers(from, to);
  }

  void OrderAll() const {
    if (m_allOrdered) return;
    m_all.resize(m_formulas.size());
    for (size_t i = 0; i < m_all.size(); ++i) m_all[i] = i;
    m_allOrder = Order(m_all, m_allDepth);
    m_allOrdered = true;
  }

  const std::vector<Formula> m_formulas;
  std::vector<Edge> m_edges;  // sorted by cell, then formula
  mutable bool m_allOrdered = false;
  mutable std::vector<size_t> m_all, m_allOrder;
  mutable std::vector<int> m_allDepth;
};

// The graph of the last scope, kept while the scope holds the same formulas in the same views, the grid is the
// same and no formula's references changed: a change to one cell then costs what it recomputes.
struct KeptGraph {
  std::uint64_t grid = 0;
  std::uint64_t references = 0;
  std::unique_ptr<DependencyOrder> graph;
};
KeptGraph g_kept;

const DependencyOrder& GraphOf(std::vector<Formula> formulas) {
  // As RefersTo reads them: collected on first use and when the grid changed since, renewed by each computation.
  for (const Formula& formula : formulas) formula.cell->CollectReferencesIfStale();
  const std::uint64_t grid = CTableRC::GridGeneration();
  const std::uint64_t references = CTableCell::ReferencesGeneration();
  if (g_kept.graph == nullptr || g_kept.grid != grid || g_kept.references != references ||
      g_kept.graph->Formulas() != formulas) {
    g_kept.graph = std::make_unique<DependencyOrder>(std::move(formulas));
    g_kept.grid = grid;
    g_kept.references = references;
  }
  return *g_kept.graph;
}

void WarnCircular() {
  ShowFormulaMessage(FormulaStringWithNumber(IDS_CIRCULAR_REFERENCE, CTableCell::GetMaxFormulaNesting()));
}

// Computes the ordered formulas, each at the nesting of its chain above `base`; false when the limit stopped it.
bool ComputeInOrder(const std::vector<Formula>& formulas, const std::vector<size_t>& order,
                    const std::vector<int>& depth, int base, bool notify, int& deepest) {
  const int limit = CTableCell::GetMaxFormulaNesting();
  for (size_t i : order) {
    CTableCell::SetFormulaNesting(base + depth[i] - 1);
    formulas[i].cell->ComputeFormula(formulas[i].view, notify);
    deepest = std::max(deepest, CTableCell::GetFormulaNesting());
    if (CTableCell::GetFormulaNesting() > limit) return false;
  }
  return true;
}

// Marks a recomputation as running for as long as it lives.
class Running {
 public:
  Running() {
    g_changed = &m_changed;
    g_valuePass = ++g_lastValuePass;
  }
  ~Running() {
    g_changed = nullptr;
    g_valuePass = 0;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  std::vector<CTableCell*>& Changed() { return m_changed; }

 private:
  std::vector<CTableCell*> m_changed;
};

// An object that follows a changed cell (a chart) is recorded, while an edit's recomputation files records, with
// the fields it had, so that undo of the edit takes it back too.
bool RefreshRecorded(CEditView* view, CBasicObj* object, CTableCell* cell) {
  CFieldSnapshot before;
  const bool captured = before.Capture(object);
  if (!object->RefreshData(view, cell)) return false;
  CFieldSnapshot after;
  if (!captured || !after.Capture(object)) return false;
  before.Restore(nullptr);
  view->UndoManager().AddObjPropUndo(2, CObArray{object});
  after.Restore(view);
  return true;
}

void RefreshObjects(CEditView* view, const std::vector<CTableCell*>& cells) {
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  if (document == nullptr) return;
  int filed = 0;
  for (CWorkForm* form : document->WorkForms()) {
    if (form == nullptr) continue;
    CEditView* formView = form->m_boundView != nullptr ? form->m_boundView : view;
    const bool recorded = view == g_undoView && formView == view;  // another view keeps its own undo list
    for (CTablePage* page : form->Pages()) {
      for (CBasicObj* object : page->Objects()) {
        if (dynamic_cast<CTableFrame*>(object) != nullptr) continue;  // tables answer through their formulas
        for (CTableCell* cell : cells) {
          if (!recorded) {
            object->RefreshData(formView, cell);
          } else if (RefreshRecorded(view, object, cell)) {
            ++filed;
          }
        }
      }
    }
  }
  if (filed == 0) return;
  CUndoManager& manager = view->UndoManager();
  manager.JoinNewestUndo(std::min(filed + std::max(g_undoJoin, 0), manager.GetUndoCount()));
  g_undoJoin = 1;
}

// Files the state of the formula cells about to be computed, one cells record per table.
void FileBeforeComputing(CEditView* view, const std::vector<Formula>& formulas, const std::vector<size_t>& order) {
  if (view == nullptr || order.empty()) return;
  std::vector<std::pair<CTableFrame*, CellArray>> byTable;
  for (size_t i : order) {
    if (formulas[i].view != view) continue;  // another work form's view keeps its own undo list
    CTableCell* cell = formulas[i].cell;
    CTableFrame* table = cell->GetTable();
    auto it = std::find_if(byTable.begin(), byTable.end(), [table](const auto& entry) { return entry.first == table; });
    if (it == byTable.end()) {
      byTable.emplace_back(table, CellArray{});
      it = byTable.end() - 1;
    }
    it->second.push_back(cell);
  }
  CUndoManager& manager = view->UndoManager();
  int filed = 0;
  for (const auto& entry : byTable) {
    if (AddCellsUndo(manager, 2, entry.second, 0)) ++filed;
  }
  if (filed == 0) return;
  manager.JoinNewestUndo(std::min(filed + std::max(g_undoJoin, 0), manager.GetUndoCount()));
  g_undoJoin = 1;  // joined into one step, which what a later recomputation of the same edit files joins
}

}  // namespace

FormulaRecompute::UndoWithEdit::UndoWithEdit(CEditView* view, int editRecords)
    : m_previousView(g_undoView), m_previousJoin(g_undoJoin) {
  g_undoView = view;
  g_undoJoin = editRecords;
}

FormulaRecompute::UndoWithEdit::~UndoWithEdit() {
  g_undoView = m_previousView;
  g_undoJoin = m_previousJoin;
}

bool FormulaRecompute::IsRunning() { return g_changed != nullptr; }

std::uint64_t FormulaRecompute::ValuePass() { return g_valuePass; }

void FormulaRecompute::AfterCellChanged(CEditView* view, CTableCell* changed, CTableFrame* only) {
  if (changed == nullptr) return;
  if (g_changed != nullptr) {
    g_changed->push_back(changed);
    changed->ForgetFormulaValue();
    return;
  }
  Running running;
  running.Changed().push_back(changed);
  Scope scope;
  if (only != nullptr) {
    scope.AddTable(only, view);
  } else {
    CTableFrame* own = changed->GetTable();
    if (IsInsideTextRun(own)) scope.AddTable(own, view);
    scope.AddDocumentTables(view);
  }
  if (!scope.formulas.empty()) {
    const DependencyOrder& graph = GraphOf(std::move(scope.formulas));
    const std::vector<size_t> reachable = graph.Reachable(changed);
    std::vector<int> depth;
    const std::vector<size_t> order = graph.Order(reachable, depth);
    if (view != nullptr && view == g_undoView) FileBeforeComputing(view, graph.Formulas(), order);
    const int base = CTableCell::GetFormulaNesting();
    int deepest = base;
    const bool finished = ComputeInOrder(graph.Formulas(), order, depth, base, true, deepest);
    CTableCell::SetFormulaNesting(deepest);
    if (finished && order.size() < reachable.size()) {
      WarnCircular();
      CTableCell::SetFormulaNesting(CTableCell::GetMaxFormulaNesting() + 1);
    }
  }
  if (only == nullptr) RefreshObjects(view, running.Changed());
}

void FormulaRecompute::RecomputeTable(CEditView* view, CTableFrame* table) {
  if (table == nullptr || g_changed != nullptr) return;
  Running running;
  Scope scope;
  scope.AddTable(table, view);
  if (scope.formulas.empty()) return;
  const DependencyOrder& graph = GraphOf(std::move(scope.formulas));
  const std::vector<size_t>& order = graph.OrderOfAll();
  const std::vector<int>& depth = graph.DepthOfAll();
  const std::vector<size_t>& all = graph.AllFormulas();
  int deepest = 0;
  const bool finished = ComputeInOrder(graph.Formulas(), order, depth, 0, false, deepest);
  CTableCell::SetFormulaNesting(deepest);
  if (finished && order.size() < all.size()) {
    WarnCircular();
    CTableCell::SetFormulaNesting(CTableCell::GetMaxFormulaNesting() + 1);
  }
}

}  // namespace pellon
