/*
 * Runs one SQL statement through a Statement made for that call and copies the rows into a
 * RecordSet, so reading them needs no open cursor. SetSql must come first, as it clears the
 * bindings and batch settings that the other calls add.
 */
#include "platform/db/Query.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace platform {

void Query::SetSql(const QString& sql) {
  sql_ = sql;
  bindings_.clear();
  batchTable_.clear();
  batchKeys_.clear();
  fieldMap_.clear();
}

Query& Query::Bind(const QString& name, const QVariant& value) {
  // "office" and ":office" become the same key, so binding either again replaces the value.
  const QString key = name.startsWith(':') ? name : ":" + name;
  for (auto& [bound, old] : bindings_) {
    if (bound == key) {
      old = value;
      return *this;
    }
  }
  bindings_.emplace_back(key, value);
  return *this;
}

void Query::SetBatchTable(const QString& table, const QStringList& keyColumns) {
  batchTable_ = table;
  batchKeys_ = keyColumns;
}

void Query::MapField(const QString& field, const QString& column) { fieldMap_[field.toLower()] = column; }

void Query::Open() {
  rows_.Clear();
  Statement query(*connection_, sql_);
  query.Run(bindings_);
  const QStringList fields = query.FieldNames();
  std::vector<std::vector<QVariant>> rows;
  while (query.Next()) {
    std::vector<QVariant> values(fields.size());
    for (int i = 0; i < fields.size(); ++i) values[i] = query.Value(i);
    rows.push_back(std::move(values));
  }
  // The rows are loaded before the batch checks, so a check that throws leaves them in place.
  rows_.Reset(fields, std::move(rows));
  if (batchTable_.isEmpty()) return;

  const QString table = connection_->CheckedTableName(batchTable_);
  const QStringList columns = connection_->ColumnNames(table);
  // A field that matches no column, such as a computed one, keeps an empty name here.
  std::vector<QString> fieldColumns(fields.size());
  for (int i = 0; i < fields.size(); ++i) {
    auto mapped = fieldMap_.find(fields[i].toLower());
    const QString wanted = mapped != fieldMap_.end() ? mapped->second : fields[i];
    for (const QString& column : columns)
      if (column.compare(wanted, Qt::CaseInsensitive) == 0) fieldColumns[i] = column;
  }
  QStringList keys;
  // Explicit keys and the primary key both take the catalogue's spelling; an unknown column throws
  // DbError.
  for (const QString& key : batchKeys_.isEmpty() ? connection_->PrimaryKey(table) : batchKeys_)
    keys << connection_->CheckedColumnName(table, key);
  if (keys.isEmpty()) throw DbError(QString("表“%1”没有主键，不能批量更新").arg(table));
  rows_.SetUpdateTarget(connection_, table, keys, fieldColumns);
}

int Query::ExecSql() {
  rows_.Clear();
  Statement query(*connection_, sql_);
  query.Run(bindings_);
  return query.RowsAffected();
}

}  // namespace platform
