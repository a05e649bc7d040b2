#pragma once
// A read-only template list in a grid: loaded from a statement of the program, filtered by a "contains" text on
// one field (rows that do not match are hidden; the filter stays in force when the list is reloaded), and sorted
// by a click on a column title, ascending and descending in turn.

#include <QString>
#include <memory>
#include <vector>

#include "main/workstation/BatchGrid.h"

class QTableView;

namespace velmora {

class TemplateList {
 public:
  TemplateList(platform::Connection& connection, QTableView* view, std::vector<GridColumn> columns);
  ~TemplateList();

  // Loads `sql` (a statement of the program, without ORDER BY) ordered by `order` (fixed field names).
  void Load(const QString& sql, const platform::Bindings& bindings, const QString& order);
  void Reload();
  bool IsLoaded() const { return grid_->IsOpen(); }

  // Shows only the rows whose `field` contains `text`; an empty text shows every row.
  void SetFilter(const QString& field, const QString& text);
  // Sorts by the field of a view column: ascending on the first click, then descending, and so on.
  void SortByColumn(int column);
  bool SortedAscending() const { return ascending_; }

  int RowCount() const { return grid_->RowCount(); }
  int VisibleRowCount() const;
  QString Value(int row, const QString& field) const;
  // A value of the current row; empty when none.
  QString CurrentValue(const QString& field) const;
  BatchGrid& Grid() { return *grid_; }

 private:
  void ApplyFilter();

  std::unique_ptr<BatchGrid> grid_;
  QTableView* view_;
  std::vector<GridColumn> columns_;
  QString sql_, order_, filterField_, filterText_, sortField_;
  platform::Bindings bindings_;
  bool ascending_ = false;
};

}  // namespace velmora
