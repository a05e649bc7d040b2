#pragma once
// A statement on a connection with values bound by name: the system's stand-in for a data-access query.
//
//   platform::Query query(connection);
//   query.SetSql("SELECT UserName FROM KV_User WHERE MedOffice = :office");
//   query.Bind("office", office);
//   query.Open();
//   for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) use(rows.Trimmed("UserName"));
//
// Values always go in as parameters; only fixed table and column names (or names checked against the
// catalogue) belong in the statement text. Open() fetches every row into the query's RecordSet; in batch mode
// (SetBatchTable before Open) the rows can be edited and written back with UpdateBatch().

#include <QString>
#include <QVariant>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/RecordSet.h"

namespace platform {

class Query {
 public:
  explicit Query(Connection& connection) : connection_(&connection) {}

  Connection& GetConnection() const { return *connection_; }

  // A new statement forgets the bound values and the batch settings.
  void SetSql(const QString& sql);
  const QString& Sql() const { return sql_; }
  Query& Bind(const QString& name, const QVariant& value);
  Query& Bind(const QString& name, const QString& value) { return Bind(name, QVariant(value)); }
  Query& Bind(const QString& name, const char* value) { return Bind(name, QVariant(QString::fromUtf8(value))); }
  Query& BindNull(const QString& name) { return Bind(name, QVariant()); }
  const Bindings& BoundValues() const { return bindings_; }

  // Batch mode: the rows of Open() are written back into `table` (checked against the catalogue) by UpdateBatch.
  // The key defaults to the table's primary key; fields are matched to the table's columns by name, or through
  // MapField for aliased fields (SELECT Clrq AS 日期 ... → MapField("日期", "Clrq")).
  void SetBatchTable(const QString& table, const QStringList& keyColumns = {});
  void MapField(const QString& field, const QString& column);

  // Runs the statement and fetches all its rows. DbError on failure (the previous rows are then dropped).
  void Open();
  // Runs a statement without rows; returns the number of rows affected.
  int ExecSql();
  void Close() { rows_.Clear(); }

  RecordSet& Rows() { return rows_; }
  const RecordSet& Rows() const { return rows_; }
  // Shortcuts on the rows.
  bool Eof() const { return rows_.Eof(); }
  void Next() { rows_.Next(); }
  int RecordCount() const { return rows_.RecordCount(); }
  QString Text(const QString& field) const { return rows_.Text(field); }
  QString Trimmed(const QString& field) const { return rows_.Trimmed(field); }
  QVariant Value(const QString& field) const { return rows_.Value(field); }
  void UpdateBatch(RecordSet::Criteria criteria = RecordSet::Criteria::Unchanged) { rows_.UpdateBatch(criteria); }
  void CancelBatch() { rows_.CancelBatch(); }

 private:
  Connection* connection_;
  QString sql_;
  Bindings bindings_;
  RecordSet rows_;
  QString batchTable_;
  QStringList batchKeys_;
  std::map<QString, QString> fieldMap_;  // lower-case field name → column
};

}  // namespace platform
