// The record table's storage settings: a database installed by an earlier version gets them at the next login
// (PostgreSQL: room on each page for a row's next version, vacuuming after a fixed number of saves of the table
// and of its out-of-line documents), keeps its records, and saves on; later logins find them set and change
// nothing, so a login waits for no lock on a busy table. SQLite has no such settings: its login upgrades the same
// way and its records read and save as before.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/RecordTable.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlScript.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ScratchDatabase;

const RecordKey kKey{"0001", "2026-03-01 08:00:00", "病程记录"};

QString Resource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing " << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

class RecordStorageSettingsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    db_ = std::make_unique<ScratchDatabase>(GetParam());
    // The database as an earlier version left it: its tables, the first-run rows and a record of 20,000
    // characters (stored out of line on PostgreSQL), no settings.
    platform::Connection& admin = db_->Connection();
    platform::RunSqlScript(admin, SchemaScript(admin));
    platform::RunSqlScript(admin, FirstRunScript());
    admin.Execute("INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, MainDoctor) VALUES "
                  "(:id, '王五', :in, :type, '医', :note, '张三')",
                  {{":id", kKey.patId}, {":in", kKey.inDate}, {":type", kKey.medType}, {":note", LongBody("旧")}});
  }

  static QString LongBody(const QString& tag) { return "MIME-Version: 1.0\r\n" + tag + QString(20000, QChar(u'记')); }

  std::unique_ptr<platform::Connection> LoggedIn() {
    auto connection = std::make_unique<platform::Connection>("Workstation");
    connection->SetConnectionString(db_->ConnectionString());
    EXPECT_FALSE(EnsureDatabaseInstalled(*connection, "a"));
    return connection;
  }
  // The table's own settings and those of its out-of-line storage, as the catalogue holds them.
  QStringList Settings(bool outOfLine) {
    db_->Connection().Close();
    QStringList settings = db_->Connection()
        .Scalar(outOfLine ? "SELECT array_to_string(t.reloptions, ',') FROM pg_class c JOIN pg_class t ON t.oid = "
                            "c.reltoastrelid WHERE c.oid = 'kv_mednote'::regclass"
                          : "SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = 'kv_mednote'::regclass")
        .toString()
        .split(',', Qt::SkipEmptyParts);
    settings.sort();
    return settings;
  }
  void ExpectReadsAndSaves(platform::Connection& workstation, const QString& stored) {
    RecordTable records(workstation);
    RecordRow row = records.ReadRow(kKey);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.MedNote, stored);
    const QString next = LongBody(QString("第%1次").arg(row.saved.stamp + 1));
    ASSERT_EQ(records.WriteDocument(kKey, {next, "2026-03-02 10:00:00", "", false}, &row.saved), WriteResult::Written);
    EXPECT_EQ(records.ReadRow(kKey).MedNote, next);
  }

  std::unique_ptr<ScratchDatabase> db_;
};

TEST_P(RecordStorageSettingsTest, AnEarlierDatabaseGetsTheSettingsAtLoginAndItsRecordsStillReadAndSave) {
  if (GetParam() == DbKind::PostgreSQL) {
    ASSERT_TRUE(Settings(false).isEmpty());
    ASSERT_TRUE(Settings(true).isEmpty());
  }
  auto workstation = LoggedIn();
  if (GetParam() == DbKind::PostgreSQL) {
    EXPECT_EQ(Settings(false), QStringList({"autovacuum_vacuum_scale_factor=0", "autovacuum_vacuum_threshold=2000",
                                            "fillfactor=50"}));
    EXPECT_EQ(Settings(true), QStringList({"autovacuum_vacuum_scale_factor=0", "autovacuum_vacuum_threshold=12000"}));
  }
  ExpectReadsAndSaves(*workstation, LongBody("旧"));
  // The next login (another workstation) reads and saves what the first saved.
  auto next = LoggedIn();
  ExpectReadsAndSaves(*next, LongBody("第1次"));
  EXPECT_EQ(db_->Connection().Scalar("SELECT COUNT(*) FROM KV_MedNote").toInt(), 1);
}

TEST(RecordStorageSettingsPostgresTest, ALoginOnADatabaseThatHasTheSettingsTakesNoLockOnTheRecordTable) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  ASSERT_TRUE(EnsureDatabaseInstalled(db.Connection(), "a"));
  // Another session holds the lock a change of the table's settings would wait for (autovacuum takes it while
  // it works on the table).
  platform::Connection busy("Busy");
  busy.SetConnectionString(db.ConnectionString());
  platform::Transaction holding(busy);
  busy.Execute("LOCK TABLE KV_MedNote IN SHARE UPDATE EXCLUSIVE MODE");
  platform::Connection workstation("Workstation");
  workstation.SetConnectionString(db.ConnectionString());
  workstation.Execute("SET lock_timeout = '1s'");
  EXPECT_NO_THROW(EnsureDatabaseInstalled(workstation, "a"));
  // The script run by hand again, as often as wanted, changes nothing either.
  for (int i = 0; i < 2; ++i)
    EXPECT_NO_THROW(platform::RunSqlScript(workstation, Resource(":/schema/upgrade-postgresql.sql")));
  // A database without them would have waited, and been told so.
  busy.Execute("ALTER TABLE KV_MedNote RESET (fillfactor)");
  holding.Commit();
  platform::Transaction again(busy);
  busy.Execute("LOCK TABLE KV_MedNote IN SHARE UPDATE EXCLUSIVE MODE");
  EXPECT_THROW(EnsureDatabaseInstalled(workstation, "a"), platform::DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordStorageSettingsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
