#pragma once
// One statement run with values bound by name (":name"), as often as needed: the shared step under Query,
// RowReader, Connection::Execute and the batch writes, and for callers that run one statement for many rows.
//
//   platform::Statement update(connection, "UPDATE ZUZ_TWD SET tag = :tag WHERE xh = :xh");
//   for (const auto& reading : readings) update.Run({{":tag", reading.tag}, {":xh", reading.key}});
//
// SQLite prepares the statement once and runs it for every set of values. PostgreSQL sends each run as one
// unnamed statement with its values as parameters (one round trip, nothing kept on the server between runs),
// which a connection pooler in transaction mode carries. A statement without values runs as it stands.
//
// The rows of the last run are read front to back with Next(). A failure throws DbError with the database's
// message; a connection found lost throws ConnectionLostError and is closed, so that the next action reconnects.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db/Connection.h"

class QSqlQuery;

namespace platform {

class Statement {
 public:
  Statement(Connection& connection, QString sql);
  ~Statement();
  Statement(Statement&&) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  const QString& Sql() const { return sql_; }

  // Runs the statement with these values (a null text binds as an empty text, an invalid QVariant as NULL).
  void Run(const Bindings& bindings = {});

  // The rows the last run changed.
  int RowsAffected() const;
  const QStringList& FieldNames() const { return fields_; }
  // Moves to the next row of the last run (the first on the first call); false once the rows are done.
  bool Next();
  // A value of the current row; a NULL of any type is the invalid QVariant.
  QVariant Value(int field) const;
  bool IsNull(int field) const;
  // Drops the rows of the last run.
  void Finish();

 private:
  class PgRows;

  Connection& connection_;
  QString sql_;
  QStringList fields_;
  std::unique_ptr<QSqlQuery> query_;  // SQLite
  bool prepared_ = false;
  std::unique_ptr<PgRows> pg_;        // PostgreSQL
};

}  // namespace platform
