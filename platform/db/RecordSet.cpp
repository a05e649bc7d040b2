/*
 * Keeps a result set in memory and turns edits to it into DELETE, UPDATE and INSERT statements.
 * Reset() loads the rows; SetValueAt(), Insert() and DeleteAt() record edits through a state per
 * row, a copy of the values first read and a separate list of deleted rows. UpdateBatch() writes
 * what these hold, and CancelBatch() restores the copies. SetUpdateTarget() stores field
 * positions, so it has to come after Reset(), and before UpdateBatch(), which throws without a
 * connection.
 */
#include "platform/db/RecordSet.h"

#include <map>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlRun.h"
#include "platform/db/Statement.h"

namespace platform {

void RecordSet::Reset(QStringList fieldNames, std::vector<std::vector<QVariant>> rows) {
  fields_ = std::move(fieldNames);
  lookups_.clear();
  rows_.clear();
  deleted_.clear();
  rows_.reserve(rows.size());
  for (auto& values : rows) {
    // Makes each row as wide as the field list, so an index checked against FieldCount() is valid
    // in it.
    values.resize(fields_.size());
    rows_.push_back({std::move(values), {}, RowState::Unchanged});
  }
  cursor_ = 0;
}

int RecordSet::FieldIndex(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)  // the usual case: the name as the statement spelled it
    if (fields_[i] == name) return i;
  for (const auto& [asked, index] : lookups_)  // a spelling met before (PostgreSQL reports lower case)
    if (asked == name) return index;
  const QString wanted = name.trimmed();
  int found = -1;
  for (int i = 0; i < FieldCount() && found < 0; ++i)
    if (fields_[i].compare(wanted, Qt::CaseInsensitive) == 0) found = i;
  // Misses are kept too, as -1, so asking again for a missing field skips the case-insensitive
  // search.
  if (lookups_.size() < 64) lookups_.emplace_back(name, found);
  return found;
}

int RecordSet::RequireField(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw DbError(QString("没有找到字段“%1”").arg(name));
  return index;
}

int RecordSet::CurrentRow() const {
  if (Eof()) throw DbError("没有当前记录");
  return cursor_;
}

QVariant RecordSet::ValueAt(int row, int field) const {
  if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount()) throw DbError("没有当前记录");
  return detail::Normalized(rows_[row].values[field]);
}

QVariant RecordSet::Value(const QString& field) const { return ValueAt(CurrentRow(), RequireField(field)); }

void RecordSet::SetValueAt(int row, int field, const QVariant& value) {
  if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount()) throw DbError("没有当前记录");
  Row& target = rows_[row];
  // The copy is taken once, so a later edit does not overwrite what was read: 5 changed to 6 and
  // then to 7 keeps 5 as its original. An inserted row already has a copy, of invalid values.
  if (target.original.empty()) target.original = target.values;
  target.values[field] = value;
  if (target.state == RowState::Unchanged) target.state = RowState::Modified;
}

int RecordSet::Append() { return Insert(RecordCount()); }

int RecordSet::Insert(int row) {
  // With 5 rows, 9 becomes 5 and -1 becomes 0; the caller gets the index really used.
  row = std::clamp(row, 0, RecordCount());
  Row fresh;
  fresh.values.resize(fields_.size());
  fresh.original.resize(fields_.size());
  fresh.state = RowState::Inserted;
  rows_.insert(rows_.begin() + row, std::move(fresh));
  cursor_ = row;
  return row;
}

void RecordSet::Delete() { DeleteAt(CurrentRow()); }

void RecordSet::DeleteAt(int row) {
  if (row < 0 || row >= RecordCount()) throw DbError("没有当前记录");
  // An inserted row is not in the database yet, so it vanishes without a DELETE to write later.
  if (rows_[row].state != RowState::Inserted) {
    Row gone = std::move(rows_[row]);
    if (gone.original.empty()) gone.original = gone.values;
    deleted_.push_back(std::move(gone));
  }
  rows_.erase(rows_.begin() + row);
  // The index stays, so deleting the current row makes the next one current. A cursor at the end
  // moves along: 3 of 3 becomes 2 of 2.
  if (cursor_ > RecordCount()) cursor_ = RecordCount();
}

void RecordSet::Sort(const QString& field, Qt::SortOrder order) {
  const int index = RequireField(field);
  // -1, 0 or 1 as `a` comes before, with or after `b` in ascending order.
  const auto compare = [index](const Row& a, const Row& b) {
    const QVariant& left = a.values[index];
    const QVariant& right = b.values[index];
    // A null counts 0 and a value 1, so null against value gives 0 - 1 = -1, and two nulls give 0.
    if (left.isNull() || right.isNull()) return int(!left.isNull()) - int(!right.isNull());
    const QPartialOrdering ordering = QVariant::compare(left, right);
    if (ordering == QPartialOrdering::Less) return -1;
    if (ordering == QPartialOrdering::Greater) return 1;
    if (ordering == QPartialOrdering::Equivalent) return 0;
    return left.toString().compare(right.toString());
  };
  std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
    const int c = compare(a, b);
    // Descending order tests c > 0 instead of reversing an ascending result, so equal rows keep
    // their order both ways.
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  cursor_ = 0;
}

// Goes by state, not by values: a field set back to its old value still counts as pending, while a
// row inserted and deleted again does not.
bool RecordSet::HasPendingChanges() const {
  if (!deleted_.empty()) return true;
  for (const Row& row : rows_)
    if (row.state != RowState::Unchanged) return true;
  return false;
}

void RecordSet::CancelBatch() {
  std::vector<Row> kept;
  for (Row& row : rows_) {
    if (row.state == RowState::Inserted) continue;
    if (!row.original.empty()) row.values = row.original;
    row.state = RowState::Unchanged;
    kept.push_back(std::move(row));
  }
  // Deleted rows come back at the end, in the order they were deleted.
  for (Row& row : deleted_) {
    if (!row.original.empty()) row.values = row.original;
    row.state = RowState::Unchanged;
    kept.push_back(std::move(row));
  }
  rows_ = std::move(kept);
  deleted_.clear();
  cursor_ = std::min(cursor_, RecordCount());
}

void RecordSet::SetUpdateTarget(Connection* connection, const QString& table, QStringList keyColumns,
                                std::vector<QString> fieldColumns) {
  fieldColumns.resize(fields_.size());
  keyFields_.clear();
  for (const QString& key : keyColumns) {
    int found = -1;
    for (int i = 0; i < FieldCount(); ++i)
      if (fieldColumns[i].compare(key, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) throw DbError(QString("查询结果中没有表“%1”的键列“%2”").arg(table, key));
    keyFields_.push_back(found);
  }
  connection_ = connection;
  table_ = table;
  keyColumns_ = std::move(keyColumns);
  fieldColumns_ = std::move(fieldColumns);
}

// The statements of one batch, each prepared once and run for every row that needs it.
class RecordSet::StatementCache {
 public:
  explicit StatementCache(Connection& connection) : connection_(connection) {}

  // The SQL text differs with the columns written and with which compared values are null, so rows
  // changed in the same way share a statement. Use the result before running the same SQL again.
  Statement& Run(const QString& sql, const Bindings& bindings) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) found = prepared_.emplace(sql, Statement(connection_, sql)).first;
    found->second.Run(bindings);
    return found->second;
  }

 private:
  Connection& connection_;
  std::map<QString, Statement> prepared_;
};

void RecordSet::RequireUpdatable() const {
  if (!connection_) throw DbError("这个数据集不能批量更新");
}

// Uses the originals, so a row whose key was edited is still found: Id changed from 7 to 8 gives
// "Id = :k0" with 7 bound.
QString RecordSet::KeyCondition(std::vector<std::pair<QString, QVariant>>* bindings, const Row& row) const {
  QStringList parts;
  for (size_t i = 0; i < keyFields_.size(); ++i) {
    const QVariant& original = OriginalOf(row)[keyFields_[i]];
    // In SQL "= NULL" matches no row, so a null needs IS NULL and binds nothing.
    if (original.isNull()) {
      parts << keyColumns_[i] + " IS NULL";
    } else {
      const QString name = QString(":k%1").arg(i);
      parts << keyColumns_[i] + " = " + name;
      bindings->emplace_back(name, original);
    }
  }
  return parts.join(" AND ");
}

// Reads row.original directly, so the row must already have its copy; SetValueAt() and DeleteAt()
// see to that.
QString RecordSet::ReadValuesCondition(std::vector<std::pair<QString, QVariant>>* bindings, const Row& row,
                                       const std::vector<int>& fields) const {
  QString condition;
  for (int field : fields) {
    const QVariant& read = row.original[field];
    if (read.isNull()) {
      condition += " AND " + fieldColumns_[field] + " IS NULL";
    } else {
      const QString name = QString(":o%1").arg(field);
      condition += " AND " + fieldColumns_[field] + " = " + name;
      bindings->emplace_back(name, read);
    }
  }
  return condition;
}

void RecordSet::WriteDeletion(StatementCache& statements, const Row& row, Criteria criteria) const {
  Bindings bindings;
  QString sql = "DELETE FROM " + table_ + " WHERE " + KeyCondition(&bindings, row);
  if (criteria == Criteria::Unchanged) {
    std::vector<int> fields;
    for (int i = 0; i < FieldCount(); ++i)
      if (!fieldColumns_[i].isEmpty()) fields.push_back(i);
    sql += ReadValuesCondition(&bindings, row, fields);
  }
  if (statements.Run(sql, bindings).RowsAffected() < 1)
    throw RowChangedError(QString("无法定位要删除的行（表“%1”），它可能已被其他用户更改或删除").arg(table_));
}

void RecordSet::WriteChange(StatementCache& statements, const Row& row, Criteria criteria) const {
  Bindings bindings;
  QStringList assignments;
  std::vector<int> changed;
  for (int i = 0; i < FieldCount(); ++i) {
    if (fieldColumns_[i].isEmpty()) continue;
    const QVariant& original = OriginalOf(row)[i];
    // Equality alone is not enough: a typed null can compare equal to its type's default value,
    // such as a null integer to 0.
    if (row.values[i] == original && row.values[i].isNull() == original.isNull()) continue;
    const QString name = QString(":v%1").arg(i);
    assignments << fieldColumns_[i] + " = " + name;
    bindings.emplace_back(name, row.values[i]);
    changed.push_back(i);
  }
  // A row edited back to what was read needs no statement, and so gets no check for other users'
  // changes.
  if (assignments.isEmpty()) return;
  // Field 2, column Qty, changed from 5 to 6 gives "SET Qty = :v2 WHERE Id = :k0", and with
  // Criteria::Unchanged also "AND Qty = :o2", where :v2 is 6 and :o2 is 5.
  QString sql = "UPDATE " + table_ + " SET " + assignments.join(", ") + " WHERE " + KeyCondition(&bindings, row);
  if (criteria == Criteria::Unchanged) sql += ReadValuesCondition(&bindings, row, changed);
  if (statements.Run(sql, bindings).RowsAffected() < 1)
    throw RowChangedError(QString("无法定位要更新的行（表“%1”），它可能已被其他用户更改或删除").arg(table_));
}

std::vector<QVariant> RecordSet::WriteInsertion(StatementCache& statements, const Row& row) const {
  Bindings bindings;
  QStringList columns, values;
  for (int i = 0; i < FieldCount(); ++i) {
    // Nulls are left out so that the database fills in column defaults, which an explicit NULL
    // would override.
    if (fieldColumns_[i].isEmpty() || !row.values[i].isValid() || row.values[i].isNull()) continue;
    const QString name = QString(":v%1").arg(i);
    columns << fieldColumns_[i];
    values << name;
    bindings.emplace_back(name, row.values[i]);
  }
  QString sql = columns.isEmpty() ? "INSERT INTO " + table_ + " DEFAULT VALUES"
                                  : "INSERT INTO " + table_ + " (" + columns.join(", ") + ") VALUES (" +
                                        values.join(", ") + ")";
  // The keys come back in the order of keyColumns_, which keyFields_ shares, so UpdateBatch() can
  // pair them by position.
  if (!keyColumns_.isEmpty()) sql += " RETURNING " + keyColumns_.join(", ");
  Statement& query = statements.Run(sql, bindings);
  std::vector<QVariant> keys;
  if (!keyColumns_.isEmpty() && query.Next())
    for (int i = 0; i < keyColumns_.size(); ++i) keys.push_back(query.Value(i));
  query.Finish();
  return keys;
}

void RecordSet::UpdateBatch(Criteria criteria) {
  RequireUpdatable();
  if (!HasPendingChanges()) return;
  // Inside a transaction of the caller's, the commit is left to the caller.
  const bool ownTransaction = !connection_->InTransaction();
  std::optional<Transaction> transaction;
  if (ownTransaction) transaction.emplace(*connection_);
  // New keys wait here until everything is written, so a failure part way leaves the rows
  // untouched.
  std::vector<std::pair<int, std::vector<QVariant>>> insertedKeys;
  {
    StatementCache statements(*connection_);
    // Deletions go first, so a new or changed row can take over a unique value that a deleted row
    // held.
    for (const Row& row : deleted_) WriteDeletion(statements, row, criteria);
    for (int i = 0; i < RecordCount(); ++i) {
      const Row& row = rows_[i];
      if (row.state == RowState::Modified) WriteChange(statements, row, criteria);
      if (row.state == RowState::Inserted) insertedKeys.emplace_back(i, WriteInsertion(statements, row));
    }
  }  // every statement finished before the commit
  if (transaction) transaction->Commit();

  // Written: the rows become the new originals, with the keys the database gave new rows.
  for (const auto& [index, keys] : insertedKeys)
    for (size_t k = 0; k < keys.size() && k < keyFields_.size(); ++k) rows_[index].values[keyFields_[k]] = keys[k];
  for (Row& row : rows_) {
    row.original.clear();
    row.state = RowState::Unchanged;
  }
  deleted_.clear();
}

}  // namespace platform
