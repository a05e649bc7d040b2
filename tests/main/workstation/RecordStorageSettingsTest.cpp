// The record table's storage settings: a database installed by an earlier version gets them at the next login
// (PostgreSQL: room on each page for a row's next version, vacuuming after a fixed number of saves of the table
// and of its out-of-line documents), keeps its records, and saves on; later logins find them set and change
// nothing, so a login waits for no lock on a busy table. SQLite has no such settings: its login upgrades the same
// way and its records read and save as before. A database installed now has the record table in partitions: each
// partition gets the settings (the partitioned table holds no rows and takes none), at its first login and again
// when one of them lost them.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/RecordTable.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlScript.h"
#include "tests/main/workstation/RecordTableForms.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::RecordTableForm;
using test::ScratchDatabase;

const RecordKey kKey{"0001", "2026-03-01 08:00:00", "病程记录"};

QString Resource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing " << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

const QStringList kTableSettings = {"autovacuum_vacuum_scale_factor=0", "autovacuum_vacuum_threshold=2000",
                                    "fillfactor=50"};
const QStringList kOutOfLineSettings = {"autovacuum_vacuum_scale_factor=0", "autovacuum_vacuum_threshold=12000"};

// A table's own settings and those of its out-of-line storage, as the catalogue holds them (PostgreSQL).
QStringList SettingsOf(platform::Connection& connection, const QString& table, bool outOfLine) {
  QStringList settings =
      connection
          .Scalar(outOfLine ? "SELECT array_to_string(t.reloptions, ',') FROM pg_class c JOIN pg_class t ON t.oid = "
                              "c.reltoastrelid WHERE c.oid = to_regclass(:table)"
                            : "SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = to_regclass(:table)",
                  {{":table", table.toLower()}})
          .toString()
          .split(',', Qt::SkipEmptyParts);
  settings.sort();
  return settings;
}

class RecordStorageSettingsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    db_ = std::make_unique<ScratchDatabase>(GetParam());
    // The database as an earlier version left it: its tables, the first-run rows and a record of 20,000
    // characters (stored out of line on PostgreSQL), no settings; its record table of one piece.
    platform::Connection& admin = db_->Connection();
    platform::RunSqlScript(admin, test::SchemaWithOnePieceRecordTable(admin));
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
  QStringList Settings(bool outOfLine) {
    db_->Connection().Close();
    return SettingsOf(db_->Connection(), "KV_MedNote", outOfLine);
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
    EXPECT_EQ(Settings(false), kTableSettings);
    EXPECT_EQ(Settings(true), kOutOfLineSettings);
  }
  ExpectReadsAndSaves(*workstation, LongBody("旧"));
  // The next login (another workstation) reads and saves what the first saved.
  auto next = LoggedIn();
  ExpectReadsAndSaves(*next, LongBody("第1次"));
  EXPECT_EQ(db_->Connection().Scalar("SELECT COUNT(*) FROM KV_MedNote").toInt(), 1);
}

class RecordStorageLockTest : public ::testing::TestWithParam<RecordTableForm> {};

TEST_P(RecordStorageLockTest, ALoginOnADatabaseThatHasTheSettingsTakesNoLockOnTheRecordTable) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  test::InstallWithRecordTable(db.Connection(), GetParam());
  // The settings are on the table of one piece, or on each partition and not on the partitioned table.
  const QStringList partitions = test::RecordTablePartitions(db.Connection());
  ASSERT_EQ(partitions.size(), GetParam() == RecordTableForm::Partitioned ? 16 : 0);
  for (const QString& table : partitions.isEmpty() ? QStringList{"KV_MedNote"} : partitions) {
    EXPECT_EQ(SettingsOf(db.Connection(), table, false), kTableSettings) << table.toStdString();
    EXPECT_EQ(SettingsOf(db.Connection(), table, true), kOutOfLineSettings) << table.toStdString();
  }
  if (!partitions.isEmpty()) {
    EXPECT_TRUE(SettingsOf(db.Connection(), "KV_MedNote", false).isEmpty());
  }

  // Another session holds the lock a change of the table's settings would wait for (autovacuum takes it while
  // it works on the table; on the partitioned table it holds every partition).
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
  // A database where the table (or one partition) lacks them would have waited, and been told so.
  const QString lacking = partitions.isEmpty() ? QString("KV_MedNote") : partitions[7];
  busy.Execute("ALTER TABLE " + lacking + " RESET (fillfactor)");
  holding.Commit();
  platform::Transaction again(busy);
  busy.Execute("LOCK TABLE KV_MedNote IN SHARE UPDATE EXCLUSIVE MODE");
  EXPECT_THROW(EnsureDatabaseInstalled(workstation, "a"), platform::DbError);
  again.Commit();
  // Without the other session the login puts them back, on that partition alone.
  EXPECT_NO_THROW(EnsureDatabaseInstalled(workstation, "a"));
  EXPECT_EQ(SettingsOf(db.Connection(), lacking, false), kTableSettings);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordStorageLockTest,
                         ::testing::Values(RecordTableForm::OnePiece, RecordTableForm::Partitioned),
                         [](const auto& info) { return test::RecordTableFormName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, RecordStorageSettingsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
