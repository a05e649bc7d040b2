/*
 * Moves one admission and its ward notes into the archive tables, by a route chosen from the
 * database kind. On PostgreSQL the admission row is locked and KV_BRGD does the move; on other
 * kinds ArchiveInSteps copies the admission, copies the notes, then deletes both originals. Each
 * route begins a transaction only when the caller has none, so inside a caller's transaction the
 * commit stays with the caller. Errors leave as exceptions, before the Commit is reached.
 */
#include "main/patients/ArchiveProcedure.h"

#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace velmora::patients {
namespace {

// The columns `from` and `to` share, in the order of `to`.
QStringList SharedColumns(platform::Connection& connection, const QString& from, const QString& to) {
  QStringList source;
  for (const QString& column : connection.ColumnNames(from)) source << column.toLower();
  // Names are compared in lower case, but the result keeps the spelling and order of `to`. A
  // column found in one table only is left out and so is not copied.
  QStringList shared;
  for (const QString& column : connection.ColumnNames(to))
    if (source.contains(column.toLower())) shared << column;
  return shared;
}

QString Joined(const QStringList& columns, const std::function<QString(const QString&)>& each) {
  QStringList parts;
  for (const QString& column : columns) parts << each(column);
  return parts.join(", ");
}

void ArchiveInSteps(platform::Connection& connection, const QString& zyh, const QString& ryrq,
                    const QString& medNoteTableIn, const QString& medNoteTableOut) {
  // Table names cannot be bound like values, so both pass through CheckedTableName before they are
  // joined into SQL text and before anything is written.
  const QString ward = connection.CheckedTableName(medNoteTableIn);
  const QString archive = connection.CheckedTableName(medNoteTableOut);
  std::optional<platform::Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  // The first statement writes: it takes the database's write lock, so a second workstation archiving the same
  // admission waits for this one's commit and then finds the admission gone.
  connection.Execute("DELETE FROM KV_PatBasInfOut WHERE 1 = 0");
  // Read once, so the admission and its notes carry the same archive time.
  const QString stamp = connection.Scalar("SELECT " + connection.SqlDialect().CurrentDateTimeText()).toString();
  const platform::Bindings admission = {{":zyh", zyh}, {":ryrq", ryrq}};

  const QStringList admissionColumns = SharedColumns(connection, "KV_PatBasInf", "KV_PatBasInfOut");
  // Builds the SELECT list in step with admissionColumns, so each value meets its own column.
  // Shared columns PatId, PigeonholeTag, PigeonholeDT give "PatId, '9', :stamp".
  const QString admissionValues = Joined(admissionColumns, [](const QString& column) {
    if (column.compare("PigeonholeTag", Qt::CaseInsensitive) == 0) return QString("'9'");
    if (column.compare("PigeonholeDT", Qt::CaseInsensitive) == 0) return QString(":stamp");
    return column;
  });
  platform::Bindings withStamp = admission;
  withStamp.emplace_back(":stamp", stamp);
  const int moved = connection.Execute("INSERT INTO KV_PatBasInfOut (" + admissionColumns.join(", ") + ") SELECT " +
                                           admissionValues +
                                           " FROM KV_PatBasInf WHERE PatId = :zyh AND InDate = :ryrq",
                                       withStamp);
  // Zero copied rows means that no admission matched; the throw comes before any note is copied or
  // deleted.
  if (moved == 0) throw platform::DbError(QString("no admission %1 at %2").arg(zyh, ryrq));

  QStringList noteColumns = SharedColumns(connection, ward, archive);
  // The INSERT below names PigeonholeDT itself and fills it with :stamp; left in this list, the
  // column would be named twice.
  noteColumns.removeIf([](const QString& column) { return column.compare("PigeonholeDT", Qt::CaseInsensitive) == 0; });
  connection.Execute("INSERT INTO " + archive + " (" + noteColumns.join(", ") + ", PigeonholeDT) SELECT " +
                         noteColumns.join(", ") + ", :stamp FROM " + ward + " WHERE PatId = :zyh AND InDate = :ryrq",
                     withStamp);
  // The deletes come after both copies, because the copies read the rows that are removed here.
  connection.Execute("DELETE FROM " + ward + " WHERE PatId = :zyh AND InDate = :ryrq", admission);
  connection.Execute("DELETE FROM KV_PatBasInf WHERE PatId = :zyh AND InDate = :ryrq", admission);
  if (transaction) transaction->Commit();
}

}  // namespace

void CallArchiveProcedure(platform::Connection& connection, const QString& zyh, const QString& ryrq,
                          const QString& medNoteTableIn, const QString& medNoteTableOut) {
  connection.Open();
  if (connection.Kind() == platform::DbKind::PostgreSQL) {
    // Two workstations archiving one admission at once: the second waits on the admission's row for the first
    // to commit, then finds it gone and fails, instead of copying the admission and its records a second time.
    std::optional<platform::Transaction> transaction;
    if (!connection.InTransaction()) transaction.emplace(connection);
    // The row lock is what counts here, and the returned PatId is not used. The lock lasts until
    // the transaction ends, so it also covers the KV_BRGD call.
    connection.Scalar("SELECT PatId FROM KV_PatBasInf WHERE PatId = :zyh AND InDate = :ryrq FOR UPDATE",
                      {{":zyh", zyh}, {":ryrq", ryrq}});
    connection.Scalar("SELECT KV_BRGD(:zyh, :ryrq, :ward, :archive)",
                      {{":zyh", zyh}, {":ryrq", ryrq}, {":ward", medNoteTableIn}, {":archive", medNoteTableOut}});
    if (transaction) transaction->Commit();
    return;
  }
  ArchiveInSteps(connection, zyh, ryrq, medNoteTableIn, medNoteTableOut);
}

}  // namespace velmora::patients
