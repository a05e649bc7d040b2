/*
 * Shows the result of a stored statement in a read-only grid and lets the user narrow and reorder
 * it. Load keeps the statement, bindings and order, and Reload rebuilds the query from them.
 * Sorting goes back to the database, while filtering just hides rows already in the view.
 */
#include "main/workstation/TemplateList.h"

#include <QHeaderView>
#include <QTableView>

namespace velmora {

TemplateList::TemplateList(platform::Connection& connection, QTableView* view, std::vector<GridColumn> columns)
    : grid_(std::make_unique<BatchGrid>(connection, view)), view_(view), columns_(std::move(columns)) {
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->horizontalHeader()->setSectionsClickable(true);
  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, view_,
                   [this](int section) { SortByColumn(section); });
}

TemplateList::~TemplateList() = default;

void TemplateList::Load(const QString& sql, const platform::Bindings& bindings, const QString& order) {
  sql_ = sql;
  bindings_ = bindings;
  order_ = order;
  // Must precede Reload, which would otherwise still use the clicked title's order. It also makes
  // the next title click start ascending.
  sortField_.clear();
  Reload();
  // The rows come in the statement's own order: no title is marked as sorted.
  view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void TemplateList::Reload() {
  const QString order = sortField_.isEmpty() ? order_ : sortField_ + (ascending_ ? " ASC" : " DESC");
  grid_->OpenReadOnly(order.isEmpty() ? sql_ : sql_ + " ORDER BY " + order, columns_, bindings_);
  // Rows are hidden by number, and after a reload the same number may hold another template, so
  // the filter is applied again.
  ApplyFilter();
}

void TemplateList::SetFilter(const QString& field, const QString& text) {
  filterField_ = field;
  filterText_ = text;
  ApplyFilter();
}

void TemplateList::ApplyFilter() {
  for (int row = 0; row < grid_->RowCount(); ++row)
    view_->setRowHidden(row, !filterText_.isEmpty() && !Value(row, filterField_).contains(filterText_));
}

void TemplateList::SortByColumn(int column) {
  const QString field = grid_->FieldAt(column);
  if (field.isEmpty() || sql_.isEmpty()) return;
  // Clicking TempletName twice gives ascending, then descending; a click on CreateDate after that
  // starts ascending again.
  ascending_ = field.compare(sortField_, Qt::CaseInsensitive) == 0 ? !ascending_ : true;
  // The field is one the program's own statement returned, never typed text.
  sortField_ = field;
  Reload();
  view_->horizontalHeader()->setSortIndicatorShown(true);
  view_->horizontalHeader()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int TemplateList::VisibleRowCount() const {
  int visible = 0;
  for (int row = 0; row < grid_->RowCount(); ++row) visible += view_->isRowHidden(row) ? 0 : 1;
  return visible;
}

QString TemplateList::Value(int row, const QString& field) const {
  return grid_->Value(row, field).toString();
}

QString TemplateList::CurrentValue(const QString& field) const {
  const int row = grid_->CurrentRow();
  // The current row can be negative or past the end, so both bounds are checked before reading.
  return row < 0 || row >= grid_->RowCount() ? QString() : Value(row, field);
}

}  // namespace velmora
