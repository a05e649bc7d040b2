/*
 * Ties a table view to one query whose edits are collected and written together. Opening runs the
 * query and puts a new model on the view; changes then stay pending until Save writes them or
 * Cancel drops them. The model sits on the view without a proxy, so a view row is also the
 * record-set row. Database errors are not caught here and reach the caller.
 */
#include "main/workstation/BatchGrid.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTableView>

#include "main/workstation/FormSupport.h"

namespace velmora {

BatchGrid::BatchGrid(platform::Connection& connection, QTableView* view)
    : connection_(connection), view_(view), query_(std::make_unique<platform::Query>(connection)) {
  // A model exists from the start, so methods that use model_ work before anything is opened.
  model_ = new platform::RecordSetModel(*query_, view_);
  view_->setModel(model_);
  cells_ = new GridCellDelegate(view_);
  view_->setItemDelegate(cells_);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
}

BatchGrid::~BatchGrid() {
  // The view outlives the rows it shows only with an empty model.
  if (view_->model() == model_) view_->setModel(nullptr);
  delete model_;
}

void BatchGrid::Open(const QString& sql, const QString& table, const std::vector<GridColumn>& columns,
                     const QStringList& keyColumns, const platform::Bindings& bindings) {
  Close();
  query_->SetSql(sql);
  for (const auto& [name, value] : bindings) query_->Bind(name, value);
  query_->SetBatchTable(table, keyColumns);
  query_->Open();
  // Set only once the query has opened; after an exception the next Close has nothing to undo.
  open_ = true;
  Show(columns, true);
}

void BatchGrid::OpenReadOnly(const QString& sql, const std::vector<GridColumn>& columns,
                             const platform::Bindings& bindings) {
  Close();
  query_->SetSql(sql);
  for (const auto& [name, value] : bindings) query_->Bind(name, value);
  query_->Open();
  open_ = true;
  Show(columns, false);
}

void BatchGrid::Show(const std::vector<GridColumn>& columns, bool editable) {
  model_ = new platform::RecordSetModel(*query_, view_);
  QAbstractItemModel* old = view_->model();
  // The view gets its new model before the old one is deleted. This also gives it a new selection
  // model, so connections to the former one must be made again after each opening.
  view_->setModel(model_);
  delete old;
  model_->SetAllReadOnly(!editable);
  cells_->ClearColumns();
  const platform::RecordSet& rows = query_->Rows();
  for (int i = 0; i < rows.FieldCount(); ++i) {
    const GridColumn* shown = nullptr;
    for (const GridColumn& column : columns)
      if (column.field.compare(rows.FieldName(i), Qt::CaseInsensitive) == 0) shown = &column;
    view_->setColumnHidden(i, shown == nullptr);
    // Column delegates of the previous query are taken off, so SetDelegate has to be called after
    // opening.
    view_->setItemDelegateForColumn(i, nullptr);
    if (!shown) {
      // Fields that were not asked for are hidden and locked against the operator, yet Value and
      // SetValue still reach them.
      model_->SetReadOnly(rows.FieldName(i));
      continue;
    }
    model_->SetCaption(rows.FieldName(i), shown->caption);
    if (shown->readOnly) model_->SetReadOnly(rows.FieldName(i));
    if (shown->width > 0) view_->setColumnWidth(i, shown->width);
  }
  if (RowCount() > 0) SetCurrentRow(0);
}

void BatchGrid::Close() {
  if (!open_) return;
  query_->Close();
  model_->Reload();
  open_ = false;
}

void BatchGrid::SetDelegate(const QString& field, QAbstractItemDelegate* delegate) {
  const int column = query_->Rows().FieldIndex(field);
  // For an unknown field the delegate is not taken over and stays with the caller; otherwise the
  // view becomes its owner.
  if (column < 0) return;
  delegate->setParent(view_);
  view_->setItemDelegateForColumn(column, delegate);
}

int BatchGrid::RowCount() const { return query_->Rows().RecordCount(); }

int BatchGrid::CurrentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void BatchGrid::SetCurrentRow(int row) {
  int column = 0;
  while (column < model_->columnCount() && view_->isColumnHidden(column)) ++column;
  view_->setCurrentIndex(model_->index(row, column));
}

void BatchGrid::Append() {
  EndCellEdit(*view_);
  AppendRow();
  // The operator goes on typing into the new row's first cell.
  view_->setFocus();
}

void BatchGrid::AppendRow() {
  const int row = RowCount();
  model_->insertRows(row, 1);
  SetCurrentRow(row);
}

bool BatchGrid::DeleteCurrent() {
  EndCellEdit(*view_);
  if (RowCount() == 0) return false;
  // Without a cursor the first row is deleted. Afterwards the cursor keeps its row number where
  // possible: deleting row 4 of 5 leaves four rows, so it moves to min(4, 3) = 3.
  const int row = CurrentRow() < 0 ? 0 : CurrentRow();
  model_->removeRows(row, 1);
  if (RowCount() > 0) SetCurrentRow(std::min(row, RowCount() - 1));
  return true;
}

void BatchGrid::AppendValues(const std::vector<std::pair<QString, QVariant>>& values) {
  AppendRow();
  for (const auto& [field, value] : values) SetValue(RowCount() - 1, field, value);
}

void BatchGrid::Save() {
  EndCellEdit(*view_);
  // If the write throws, the reload is skipped.
  query_->UpdateBatch();
  model_->Reload();
}

void BatchGrid::Cancel() {
  EndCellEdit(*view_, false);
  query_->CancelBatch();
  model_->Reload();
}

bool BatchGrid::HasPendingChanges() const { return query_->Rows().HasPendingChanges(); }

QVariant BatchGrid::Value(int row, const QString& field) const { return query_->Rows().ValueAt(row, field); }

void BatchGrid::SetValue(int row, const QString& field, const QVariant& value) {
  const int column = query_->Rows().FieldIndex(field);
  query_->Rows().SetValueAt(row, column, value);
  // The value goes straight into the record set, past the model, so the view learns of it through
  // this signal.
  emit model_->dataChanged(model_->index(row, column), model_->index(row, column));
}

QString BatchGrid::FieldAt(int column) const {
  const platform::RecordSet& rows = query_->Rows();
  return column >= 0 && column < rows.FieldCount() ? rows.FieldName(column) : QString();
}

}  // namespace velmora
