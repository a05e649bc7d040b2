#include "main/workstation/DatabaseSetup.h"

#include <QFile>

#include "main/workstation/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlScript.h"

namespace velmora {
namespace {

QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw platform::DbError("the program's schema is missing: " + path);
  return QString::fromUtf8(file.readAll());
}

// The stamp's trigger as the first versions made it (PostgreSQL): run before every update of the record table.
bool HasEarlierStampTrigger(platform::Connection& connection) {
  constexpr int kBeforeRow = 2;  // pg_trigger.tgtype: TRIGGER_TYPE_BEFORE
  return connection
             .Scalar(QString("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'kv_mednote'::regclass AND tgname = "
                             "'kv_mednote_editstamp' AND (tgtype & %1) <> 0")
                         .arg(kBeforeRow))
             .toInt() > 0;
}

}  // namespace

bool IsDatabaseInstalled(platform::Connection& connection) { return connection.HasTable("KV_System"); }

QString SchemaScript(platform::Connection& connection) {
  connection.Open();
  return ReadResource(connection.Kind() == platform::DbKind::PostgreSQL ? ":/schema/postgresql.sql"
                                                                        : ":/schema/sqlite.sql");
}

QString FirstRunScript() { return ReadResource(":/schema/first-run.sql"); }

void UpgradeDatabase(platform::Connection& connection) {
  platform::RunSqlScript(connection, ReadResource(":/schema/upgrade.sql"));
  // The record table's save stamp and its trigger come together, once: SQLite cannot add a column only when it
  // is missing, so the catalogue decides on both engines.
  const bool postgres = connection.Kind() == platform::DbKind::PostgreSQL;
  const QStringList columns = connection.ColumnNames("KV_MedNote");
  if (!columns.contains(kEditStampColumn, Qt::CaseInsensitive) || (postgres && HasEarlierStampTrigger(connection)))
    platform::RunSqlScript(connection, ReadResource(postgres ? ":/schema/edit-stamp-postgresql.sql"
                                                             : ":/schema/edit-stamp-sqlite.sql"));
  // The record table's storage settings exist on PostgreSQL only.
  if (postgres) platform::RunSqlScript(connection, ReadResource(":/schema/upgrade-postgresql.sql"));
}

bool EnsureDatabaseInstalled(platform::Connection& connection, const QString& initialAdminPassword) {
  if (IsDatabaseInstalled(connection)) {
    UpgradeDatabase(connection);
    return false;
  }
  const QString schema = SchemaScript(connection);
  const QString firstRun = FirstRunScript();
  const QString hashed = HashPassword(initialAdminPassword);
  platform::Transaction transaction(connection);
  platform::RunSqlScript(connection, schema);
  platform::RunSqlScript(connection, firstRun);
  UpgradeDatabase(connection);
  connection.Execute(
      "INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Headship, Distinction, DocNurseType, UseFlag, "
      "MaxNumber) VALUES (:id, :name, :password, :office, :title, :level, :kind, :use, 0)",
      {{":id", "0"},
       {":name", kAdministratorName},
       {":password", hashed},
       {":office", kAdministratorOffice},
       {":title", "系统管理员"},
       {":level", "9"},
       {":kind", "医生"},
       {":use", "启用"}});
  transaction.Commit();
  return true;
}

}  // namespace velmora
