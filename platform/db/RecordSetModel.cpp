/*
 * Shows a query's rows in Qt views without holding a copy: each cell is read from and written to
 * the query's record set, so the query must outlive the model. Edits, new rows and removals reach
 * the database only when that record set's batch is written. Captions and read-only marks are kept
 * by lower-case field name, so they apply whatever case the database reports.
 */
#include "platform/db/RecordSetModel.h"

namespace platform {

RecordSetModel::RecordSetModel(Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void RecordSetModel::Reload() {
  // Nothing is cached here, so the reset alone makes attached views ask for everything again.
  beginResetModel();
  endResetModel();
}

void RecordSetModel::SetCaption(const QString& field, const QString& caption) {
  captions_[field.toLower()] = caption;
  // The signal takes an inclusive range, which does not exist while there are no columns.
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RecordSetModel::SetReadOnly(const QString& field, bool readOnly) {
  if (readOnly) readOnly_.insert(field.toLower());
  else readOnly_.erase(field.toLower());
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : query_.Rows().RecordCount();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : query_.Rows().FieldCount();
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return query_.Rows().ValueAt(index.row(), index.column());
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Checks the flags again, because code can call setData() without going through a view's editor.
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  query_.Rows().SetValueAt(index.row(), index.column(), value);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  const QString& field = query_.Rows().FieldName(section);
  auto caption = captions_.find(field.toLower());
  return caption != captions_.end() ? caption->second : field;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (!index.isValid() || allReadOnly_ || !query_.Rows().IsUpdatable()) return result;
  if (readOnly_.count(query_.Rows().FieldName(index.column()).toLower())) return result;
  return result | Qt::ItemIsEditable;
}

bool RecordSetModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1) return false;
  beginInsertRows(parent, row, row + count - 1);
  // Each row goes in after the one before: row 2 and count 3 fill 2, 3 and 4, the range announced.
  for (int i = 0; i < count; ++i) query_.Rows().Insert(row + i);
  endInsertRows();
  return true;
}

bool RecordSetModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  // The rows below move up after each deletion, so the same index serves for all: row 1 and count
  // 2 remove the former rows 1 and 2.
  for (int i = 0; i < count; ++i) query_.Rows().DeleteAt(row);
  endRemoveRows();
  return true;
}

}  // namespace platform
