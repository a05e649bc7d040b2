#include "main/workstation/DatabaseSetup.h"

#include <QFile>

#include "main/workstation/PasswordHash.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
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

// The keys no two rows may share, with the index that keeps them apart and the earlier index it replaces.
struct UniqueKey {
  const char* table;
  const char* index;
  QStringList columns;
  const char* replaced;  // dropped once the unique index stands (nullptr: none)
  const char* what;      // how the report names a row's key: %1, %2, %3 the columns' values
};

const UniqueKey kUniqueKeys[] = {
    {"KV_cqyz", "KV_cqyz_u1", {"Patid", "zyzh", "fyzh"}, "KV_cqyz_i1", "长期医嘱 住院号%1 第%2组第%3条"},
    {"KV_lsyz", "KV_lsyz_u1", {"Patid", "zyzh", "fyzh"}, "KV_lsyz_i1", "临时医嘱 住院号%1 第%2组第%3条"},
    {"ZUZ_TWD", "ZUZ_TWD_u1", {"PatId", "Clrq", "Htime"}, nullptr, "体温单 住院号%1 %2 时间%3"},
    {"ZUZ_TWDclz", "ZUZ_TWDclz_u1", {"PatId", "Clrq"}, nullptr, "体温单每日数据 住院号%1 %2"},
    {"KV_Templet", "KV_Templet_u1", {"TempletNo"}, nullptr, "病历模板 编号%1"},
    {"KV_SmallTemplet", "KV_SmallTemplet_u1", {"xh"}, nullptr, "小模板 编号%1"},
    {"KV_MedNote", "KV_MedNote_u1", {"PatId", "InDate", "MedType"}, nullptr, "病历 住院号%1 入院时间%2 %3"},
    {"KV_Basy", "KV_Basy_u1", {"PatID", "InDate"}, nullptr, "病案首页 住院号%1 入院时间%2"},
    {"KV_SMTZGCD", "KV_SMTZGCD_u1", {"patid", "clrq", "clsj"}, nullptr, "生命体征观察单 住院号%1 %2 %3"},
};
constexpr int kReportedKeys = 20;  // per table; the rest are counted

bool HasIndex(platform::Connection& connection, const QString& name) {
  if (connection.Kind() == platform::DbKind::PostgreSQL)
    return connection.Scalar("SELECT COUNT(*) FROM pg_indexes WHERE indexname = :name", {{":name", name.toLower()}})
               .toInt() > 0;
  return connection
             .Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :name COLLATE NOCASE",
                     {{":name", name}})
             .toInt() > 0;
}

// Makes a key unique where the table allows it; the keys that rows already share are reported instead, and the
// index waits for the next login after they are mended.
void MakeKeyUnique(platform::Connection& connection, const UniqueKey& key, QStringList* report) {
  if (HasIndex(connection, key.index)) return;
  const QString columns = key.columns.join(", ");
  QStringList present;
  for (const QString& column : key.columns) present << column + " IS NOT NULL";
  platform::Query shared(connection);
  shared.SetSql(QString("SELECT %1, COUNT(*) AS copies FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                    .arg(columns, QString::fromLatin1(key.table), present.join(" AND ")));
  shared.Open();
  QStringList found;
  int count = 0;
  for (auto& rows = shared.Rows(); !rows.Eof(); rows.Next(), ++count) {
    if (count >= kReportedKeys) continue;
    QString line = QString::fromUtf8(key.what);
    for (const QString& column : key.columns) line = line.arg(rows.Trimmed(column));
    found << line + QString("：%1行").arg(rows.Value("copies").toInt());
  }
  if (count > 0) {
    if (count > kReportedKeys) found << QString("……共%1处").arg(count);
    *report << found;
    return;
  }
  connection.Execute(QString("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(QString::fromLatin1(key.index), QString::fromLatin1(key.table), columns));
  if (key.replaced) connection.Execute(QString("DROP INDEX IF EXISTS %1").arg(QString::fromLatin1(key.replaced)));
}

}  // namespace

bool IsDatabaseInstalled(platform::Connection& connection) { return connection.HasTable("KV_System"); }

QString SchemaScript(platform::Connection& connection) {
  connection.Open();
  return ReadResource(connection.Kind() == platform::DbKind::PostgreSQL ? ":/schema/postgresql.sql"
                                                                        : ":/schema/sqlite.sql");
}

QString FirstRunScript() { return ReadResource(":/schema/first-run.sql"); }

QStringList UpgradeDatabase(platform::Connection& connection) {
  platform::RunSqlScript(connection, ReadResource(":/schema/upgrade.sql"));
  QStringList shared;
  for (const UniqueKey& key : kUniqueKeys) MakeKeyUnique(connection, key, &shared);
  // The record table's save stamp and its trigger come together, once: SQLite cannot add a column only when it
  // is missing, so the catalogue decides on both engines.
  const bool postgres = connection.Kind() == platform::DbKind::PostgreSQL;
  const QStringList columns = connection.ColumnNames("KV_MedNote");
  if (!columns.contains(kEditStampColumn, Qt::CaseInsensitive) || (postgres && HasEarlierStampTrigger(connection)))
    platform::RunSqlScript(connection, ReadResource(postgres ? ":/schema/edit-stamp-postgresql.sql"
                                                             : ":/schema/edit-stamp-sqlite.sql"));
  // The record table's storage settings exist on PostgreSQL only.
  if (postgres) platform::RunSqlScript(connection, ReadResource(":/schema/upgrade-postgresql.sql"));
  return shared;
}

bool EnsureDatabaseInstalled(platform::Connection& connection, const QString& initialAdminPassword,
                             QStringList* sharedKeys) {
  if (IsDatabaseInstalled(connection)) {
    const QStringList shared = UpgradeDatabase(connection);
    if (sharedKeys) *sharedKeys = shared;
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
