#pragma once
// The rows of a query, held in memory with a cursor, and editable in batch mode: changes, new rows and
// deletions stay pending until UpdateBatch() writes them all in one transaction, or CancelBatch() drops them.
// A failed UpdateBatch() leaves every pending change in place.
//
// Fields are found by name with letter case ignored (PostgreSQL reports unquoted names in lower case).
// Reading an unknown field throws DbError. A NULL of any column type reads as the invalid QVariant (an empty text).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace platform {

class Connection;

class RecordSet {
 public:
  enum class RowState { Unchanged, Inserted, Modified };

  RecordSet() = default;

  // Replaces the contents (used by Query::Open). Drops pending changes and puts the cursor on the first row.
  void Reset(QStringList fieldNames, std::vector<std::vector<QVariant>> rows);
  void Clear() { Reset({}, {}); }

  // Fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const QString& FieldName(int index) const { return fields_.at(index); }
  const QStringList& FieldNames() const { return fields_; }
  int FieldIndex(const QString& name) const;  // -1 when missing
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

  // Rows (deleted rows are not counted).
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  QVariant ValueAt(int row, int field) const;
  QVariant ValueAt(int row, const QString& field) const { return ValueAt(row, RequireField(field)); }
  QString TextAt(int row, const QString& field) const { return ValueAt(row, field).toString(); }
  RowState StateAt(int row) const { return rows_.at(row).state; }

  // Cursor.
  int RecNo() const { return cursor_; }  // 0-based; == RecordCount() at the end
  bool Eof() const { return cursor_ >= RecordCount(); }
  bool Bof() const { return cursor_ <= 0; }
  void First() { cursor_ = 0; }
  void Next() {
    if (cursor_ < RecordCount()) ++cursor_;
  }
  void Prior() {
    if (cursor_ > 0) --cursor_;
  }
  void Last() { cursor_ = rows_.empty() ? 0 : RecordCount() - 1; }
  void MoveTo(int row) { cursor_ = std::clamp(row, 0, RecordCount()); }

  // Values of the current row. Value() throws DbError at Eof.
  QVariant Value(const QString& field) const;
  QString Text(const QString& field) const { return Value(field).toString(); }
  QString Trimmed(const QString& field) const { return Text(field).trimmed(); }

  // Editing: the current row or a row by index. SetValueAt on an unchanged row makes it modified.
  void SetValue(const QString& field, const QVariant& value) { SetValueAt(CurrentRow(), RequireField(field), value); }
  void SetValueAt(int row, int field, const QVariant& value);
  int Append();             // a new empty row at the end, which becomes current; returns its index
  int Insert(int row);      // a new empty row before `row`
  void Delete();            // the current row
  void DeleteAt(int row);

  // Puts the rows in the order of one field's values, ascending or descending; rows of equal values keep their
  // order. NULLs come first in ascending order; numbers compare as numbers, texts by their characters. The
  // cursor goes to the first row. Pending changes stay pending.
  void Sort(const QString& field, Qt::SortOrder order);

  bool HasPendingChanges() const;
  void CancelBatch();
  // How UpdateBatch finds the rows it changes and deletes. By default a row must still hold what was read: a
  // changed row the values read of the columns it changes, a deleted row those of all its columns; a row another
  // user changed there since is not written over (RowChangedError). KeyOnly finds rows by their key alone and
  // writes over such changes.
  enum class Criteria { Unchanged, KeyOnly };
  // Writes the pending changes into the update table (SetUpdateTarget) in one transaction. DbError on failure
  // (RowChangedError for a row changed or deleted by another user); the pending changes then stay as they were.
  void UpdateBatch(Criteria criteria = Criteria::Unchanged);

  // Where UpdateBatch() writes: the table, its key columns (rows are found by their original key values) and
  // the mapping of each field to a column of the table (empty: the field is not written).
  void SetUpdateTarget(Connection* connection, const QString& table, QStringList keyColumns,
                       std::vector<QString> fieldColumns);
  bool IsUpdatable() const { return connection_ != nullptr; }
  const QString& UpdateTable() const { return table_; }

 private:
  struct Row {
    std::vector<QVariant> values;
    std::vector<QVariant> original;  // taken on the first change; empty while the values are the originals
    RowState state = RowState::Unchanged;
  };

  static const std::vector<QVariant>& OriginalOf(const Row& row) {
    return row.original.empty() ? row.values : row.original;
  }
  int RequireField(const QString& name) const;
  int CurrentRow() const;
  void RequireUpdatable() const;
  class StatementCache;
  QString KeyCondition(std::vector<std::pair<QString, QVariant>>* bindings, const Row& row) const;
  // " AND column = :oN" (or IS NULL) for the read value of each of the fields.
  QString ReadValuesCondition(std::vector<std::pair<QString, QVariant>>* bindings, const Row& row,
                              const std::vector<int>& fields) const;
  void WriteDeletion(StatementCache& statements, const Row& row, Criteria criteria) const;
  void WriteChange(StatementCache& statements, const Row& row, Criteria criteria) const;
  // Returns the key values the database gave the new row.
  std::vector<QVariant> WriteInsertion(StatementCache& statements, const Row& row) const;

  QStringList fields_;
  mutable std::vector<std::pair<QString, int>> lookups_;  // other spellings of field names, as FieldIndex found them
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  int cursor_ = 0;

  Connection* connection_ = nullptr;
  QString table_;
  QStringList keyColumns_;
  std::vector<int> keyFields_;       // field index of each key column
  std::vector<QString> fieldColumns_;
};

}  // namespace platform
