// The record table in partitions (PostgreSQL): a database installed now has KV_MedNote in 16 partitions by the
// in-patient number, which the program's catalogue lists as the one table it is; the records of different patients
// lie in different partitions and read, save and refuse a lost update as they do in a table of one piece. A
// database of one piece is converted by hand (data/schema/partition-postgresql.sql) with every row, number, view,
// trigger and setting kept; the conversion refuses a table already partitioned or one it cannot carry whole.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/RecordTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/main/workstation/RecordTableForms.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::RecordTableForm;
using test::ScratchDatabase;

const QString kInDate = "2026-03-01 08:00:00";
// Six patients whose records lie in six different partitions.
const QStringList kPatients = {"0001", "0002", "0003", "0004", "0005", "0006"};

QString Document(const QString& tag) { return "MIME-Version: 1.0\r\n" + tag + QString(6000, QChar(u'记')); }

std::unique_ptr<platform::Connection> Workstation(const ScratchDatabase& db) {
  auto connection = std::make_unique<platform::Connection>("Workstation");
  connection->SetConnectionString(db.ConnectionString());
  return connection;
}

// Records of the six patients (two types each, documents stored out of line) and their admissions in hospital.
void AddRecords(platform::Connection& connection) {
  for (const QString& patId : kPatients) {
    connection.Execute("INSERT INTO KV_PatBasInf (PatId, PatName, InDate, MedOffice, MainDoctor, PigeonholeTag) "
                       "VALUES (:id, '王五', :in, '内科', '张三', '0')",
                       {{":id", patId}, {":in", kInDate}});
    for (const QString& type : {QString("入院记录"), QString("病程记录")})
      connection.Execute("INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, MainDoctor) "
                         "VALUES (:id, '王五', :in, :type, '医', :note, '张三')",
                         {{":id", patId}, {":in", kInDate}, {":type", type}, {":note", Document(patId + type)}});
  }
}

TEST(RecordPartitionsTest, ANewDatabaseHasTheRecordTableInSixteenPartitionsAndListsOnlyTheTable) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  ASSERT_TRUE(EnsureDatabaseInstalled(db.Connection(), "a"));
  QStringList expected;
  for (int i = 0; i < 16; ++i) expected << QString("kv_mednote_p%1").arg(i, 2, 10, QChar('0'));
  EXPECT_EQ(test::RecordTablePartitions(db.Connection()), expected);
  AddRecords(db.Connection());

  auto workstation = Workstation(db);
  const quint64 reads = platform::Connection::CatalogueReads();
  const QStringList tables = workstation->Tables();
  EXPECT_TRUE(tables.contains("kv_mednote"));
  EXPECT_TRUE(tables.contains("kv_mednoteout"));
  EXPECT_TRUE(tables.contains("kv_workspeed"));  // a view
  EXPECT_TRUE(tables.filter(QRegularExpression("^kv_mednote_p[0-9]+$")).isEmpty()) << tables.join(' ').toStdString();
  EXPECT_EQ(workstation->CheckedTableName("KV_MedNote"), "kv_mednote");
  const QStringList columns = workstation->ColumnNames("KV_MedNote");
  EXPECT_EQ(columns.size(), 21);
  EXPECT_EQ(columns.first(), "patno");
  EXPECT_EQ(columns.last(), "editstamp");
  EXPECT_EQ(workstation->PrimaryKey("KV_MedNote"), QStringList({"patno", "patid"}));
  EXPECT_EQ(platform::Connection::CatalogueReads() - reads, 1u);
  EXPECT_THROW(workstation->CheckedTableName("KV_MedNote_p03"), platform::DbError);

  // A grid's batch writes back by that key, into the one row.
  platform::Query grid(*workstation);
  grid.SetSql("SELECT PatNo, PatId, MainDoctor FROM KV_MedNote WHERE PatId = :id ORDER BY PatNo");
  grid.Bind("id", kPatients[2]);
  grid.SetBatchTable("KV_MedNote", {});
  grid.Open();
  ASSERT_EQ(grid.RecordCount(), 2);
  grid.Rows().SetValue("MainDoctor", "李四");
  grid.UpdateBatch();
  EXPECT_EQ(db.Connection().Scalar("SELECT string_agg(PatId || ':' || MainDoctor, ',' ORDER BY PatNo) FROM "
                                   "KV_MedNote WHERE MainDoctor <> '张三'").toString(),
            kPatients[2] + ":李四");
}

// The lists that join admissions to their records (here the work progress of a ward) look each in-patient's records
// up by PatId in the one partition holding them, not by reading every partition whole: a ward's history of 10,000
// admissions, 100,000 records, 40 patients in hospital.
TEST(RecordPartitionsTest, AWardsListJoiningAdmissionsToRecordsReadsEachPatientsRecordsByIndex) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  ASSERT_TRUE(EnsureDatabaseInstalled(db.Connection(), "a"));
  platform::Connection& connection = db.Connection();
  connection.Execute(
      "INSERT INTO KV_PatBasInf (PatId, PatName, InDate, MedOffice, MainDoctor, PigeonholeTag) "
      "SELECT lpad(g::text, 6, '0'), '王五', :in, '内科', '张三', CASE WHEN g > 9960 THEN '0' ELSE '9' END "
      "FROM generate_series(1, 10000) g",
      {{":in", kInDate}});
  connection.Execute(
      "INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, MainDoctor) "
      "SELECT lpad(g::text, 6, '0'), '王五', :in, '类型' || r, '医', 'v1', '张三' "
      "FROM generate_series(1, 10000) g, generate_series(1, 10) r",
      {{":in", kInDate}});
  connection.Execute("ANALYZE");

  platform::Query plan(connection);
  plan.SetSql("EXPLAIN SELECT * FROM KV_WorkSpeed WHERE 住院科室 = :ward ORDER BY 住院号, 病历类型");
  plan.Bind(":ward", "内科");
  plan.Open();
  QString details;
  for (auto& row = plan.Rows(); !row.Eof(); row.Next()) details += row.Text("QUERY PLAN") + "\n";
  SCOPED_TRACE(details.toStdString());
  EXPECT_FALSE(details.contains(QRegularExpression("Seq Scan on kv_mednote_p")));
  EXPECT_TRUE(details.contains(QRegularExpression("Index (Only )?Scan using kv_mednote_p")));
  EXPECT_EQ(connection.Scalar("SELECT COUNT(*) FROM KV_WorkSpeed WHERE 住院科室 = '内科'").toInt(), 400);
}

class RecordPartitionsSaveTest : public ::testing::TestWithParam<RecordTableForm> {};

TEST_P(RecordPartitionsSaveTest, RecordsOfSeveralPatientsReadSaveAndRefuseALostUpdateInTheirOwnPartitions) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  test::InstallWithRecordTable(db.Connection(), GetParam());
  AddRecords(db.Connection());
  EXPECT_EQ(test::PartitionsHolding(db.Connection(), kPatients), GetParam() == RecordTableForm::Partitioned ? 6 : 1);

  auto first = Workstation(db);
  auto second = Workstation(db);
  RecordTable mine(*first);
  RecordTable theirs(*second);
  for (const QString& patId : kPatients) {
    SCOPED_TRACE(patId.toStdString());
    const RecordKey key{patId, kInDate, "病程记录"};
    RecordRow row = mine.ReadRow(key);
    RecordRow other = theirs.ReadRow(key);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.MedNote, Document(patId + "病程记录"));
    ASSERT_EQ(mine.WriteDocument(key, {Document("第一次"), "2026-03-02 10:00:00", "", false}, &row.saved),
              WriteResult::Written);
    EXPECT_EQ(row.saved.stamp, 1);
    // The other workstation read before that save: its save is refused, and the first one's document stays.
    EXPECT_EQ(theirs.WriteDocument(key, {Document("覆盖"), "2026-03-02 10:01:00", "", false}, &other.saved),
              WriteResult::Changed);
    EXPECT_EQ(theirs.ReadRow(key).MedNote, Document("第一次"));
    // Another program writes the document with a plain statement: the partition's trigger moves the stamp.
    db.Connection().Execute("UPDATE KV_MedNote SET MedNote = 'elsewhere' WHERE PatId = :id AND MedType = '病程记录'",
                            {{":id", patId}});
    EXPECT_EQ(mine.ReadSaveMark(key).saved.stamp, 2);
    EXPECT_EQ(mine.WriteDocument(key, {Document("第二次"), "2026-03-02 10:02:00", "", false}, &row.saved),
              WriteResult::Changed);
    // The lock of a record leaves its stamp; a deleted record is missing.
    mine.Lock(key);
    EXPECT_EQ(mine.ReadRow(key).RW, "R");
    EXPECT_EQ(mine.ReadSaveMark(key).saved.stamp, 2);
    db.Connection().Execute("DELETE FROM KV_MedNote WHERE PatId = :id AND MedType = '病程记录'", {{":id", patId}});
    EXPECT_EQ(mine.WriteDocument(key, {Document("第三次"), "2026-03-02 10:03:00", "", false}, &row.saved),
              WriteResult::Missing);
  }
  // The other records were left as they were.
  EXPECT_EQ(db.Connection()
                .Scalar("SELECT COUNT(*) FROM KV_MedNote WHERE MedType = '入院记录' AND EditStamp = 0 AND "
                        "MedNote LIKE 'MIME-Version: 1.0%'")
                .toInt(),
            6);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordPartitionsSaveTest,
                         ::testing::Values(RecordTableForm::OnePiece, RecordTableForm::Partitioned),
                         [](const auto& info) { return test::RecordTableFormName(info.param); });

// A database of one piece with records, as a hospital's is before its conversion.
class PartitionScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
    db_ = std::make_unique<ScratchDatabase>(DbKind::PostgreSQL);
    test::InstallWithRecordTable(Db(), RecordTableForm::OnePiece);
    AddRecords(Db());
    // The last record is gone again: the numbering stands past the highest number a row holds.
    Db().Execute("DELETE FROM KV_MedNote WHERE PatNo = (SELECT MAX(PatNo) FROM KV_MedNote)");
  }
  void TearDown() override {
    if (role_.isEmpty()) return;
    Db().Execute("DROP OWNED BY " + role_);
    Db().Execute("DROP ROLE " + role_);
  }
  platform::Connection& Db() { return db_->Connection(); }
  QString Kind() {
    return Db().Scalar("SELECT relkind::text FROM pg_class WHERE oid = 'kv_mednote'::regclass").toString();
  }
  // Every row as the script must keep it: number, patient, type, document, stamp, in the order of the numbers.
  QString Rows() {
    return Db()
        .Scalar("SELECT string_agg(concat_ws('|', PatNo, PatId, MedType, md5(MedNote), EditStamp), ',' ORDER BY "
                "PatNo) FROM KV_MedNote")
        .toString();
  }
  std::unique_ptr<ScratchDatabase> db_;
  QString role_;
};

TEST_F(PartitionScriptTest, ConvertsATableOfOnePieceKeepingRowsNumbersViewsTriggerAndSettings) {
  // A reader of the record table and of its view, as another program has.
  role_ = "reader_" + db_->Source().database;
  Db().Execute("CREATE ROLE " + role_);
  Db().Execute("GRANT SELECT ON KV_MedNote, KV_WorkSpeed TO " + role_);
  const QString rows = Rows();
  const int highest = Db().Scalar("SELECT MAX(PatNo) FROM KV_MedNote").toInt();
  const int inHospital = Db().Scalar("SELECT COUNT(*) FROM KV_WorkSpeed").toInt();
  ASSERT_EQ(Kind(), "r");
  ASSERT_EQ(inHospital, 11);

  const test::ScriptRun run = test::RunPartitionScript(*db_);
  ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("11 record rows in 16 partitions")) << run.output.toStdString();
  Db().Close();  // the catalogue as it now is
  EXPECT_EQ(Kind(), "p");
  EXPECT_EQ(test::RecordTablePartitions(Db()).size(), 16);
  EXPECT_EQ(test::PartitionsHolding(Db(), kPatients), 6);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Db().PrimaryKey("KV_MedNote"), QStringList({"patno", "patid"}));
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM KV_WorkSpeed").toInt(), inHospital);
  for (const char* table : {"kv_mednote", "kv_workspeed"})
    EXPECT_TRUE(Db().Scalar("SELECT has_table_privilege(:role, :table, 'SELECT')", {{":role", role_}, {":table", table}})
                    .toBool())
        << table;
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'kv_mednote' AND indexname IN "
                        "('kv_mednote_i1', 'kv_mednote_i2', 'kv_mednote_pkey')").toInt(),
            3);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM pg_class WHERE relname LIKE '%unpartitioned%'").toInt(), 0);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM pg_class c JOIN pg_class t ON t.oid = c.reltoastrelid JOIN "
                        "pg_inherits i ON i.inhrelid = c.oid WHERE i.inhparent = 'kv_mednote'::regclass AND "
                        "c.reloptions @> '{fillfactor=50,autovacuum_vacuum_threshold=2000}' AND "
                        "t.reloptions @> '{autovacuum_vacuum_threshold=12000}'").toInt(),
            16);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM pg_attribute a JOIN pg_inherits i ON i.inhrelid = a.attrelid WHERE "
                        "i.inhparent = 'kv_mednote'::regclass AND a.attname = 'patid' AND "
                        "a.attoptions @> '{n_distinct=-1}'").toInt(),
            16);

  // The numbering goes on where it stood, past the deleted last record.
  EXPECT_EQ(Db().Scalar("INSERT INTO KV_MedNote (PatId, InDate, MedType) VALUES ('0009', :in, '病程记录') "
                        "RETURNING PatNo", {{":in", kInDate}}).toInt(),
            highest + 2);
  // The stamp's trigger is there: another program's change of a document moves it.
  Db().Execute("UPDATE KV_MedNote SET MedNote = 'elsewhere' WHERE PatId = '0004' AND MedType = '入院记录'");
  EXPECT_EQ(Db().Scalar("SELECT EditStamp FROM KV_MedNote WHERE PatId = '0004' AND MedType = '入院记录'").toInt(), 1);

  // A workstation logs in and saves, changing nothing of the table's form.
  auto workstation = Workstation(*db_);
  EXPECT_FALSE(EnsureDatabaseInstalled(*workstation, "a"));
  RecordTable records(*workstation);
  const RecordKey key{"0005", kInDate, "入院记录"};
  RecordRow row = records.ReadRow(key);
  ASSERT_TRUE(row.found);
  EXPECT_EQ(records.WriteDocument(key, {Document("转换后"), "2026-03-03 09:00:00", "", false}, &row.saved),
            WriteResult::Written);

  // A second run is refused and changes nothing.
  const QString converted = Rows();
  const test::ScriptRun again = test::RunPartitionScript(*db_);
  EXPECT_NE(again.exitCode, 0);
  EXPECT_TRUE(again.output.contains("KV_MedNote is partitioned already (16 partitions): nothing was changed"))
      << again.output.toStdString();
  EXPECT_EQ(Rows(), converted);
  EXPECT_EQ(test::RecordTablePartitions(Db()).size(), 16);
}

TEST_F(PartitionScriptTest, RefusesATableWithWhatItDoesNotCarryAndChangesNothing) {
  const struct {
    const char* make;
    const char* undo;
    const char* listed;  // what the refusal names
  } cases[] = {
      {"CREATE TRIGGER kv_mednote_audit AFTER DELETE ON KV_MedNote FOR EACH ROW EXECUTE FUNCTION "
       "KV_MedNote_EditStamp()",
       "DROP TRIGGER kv_mednote_audit ON KV_MedNote", "trigger kv_mednote_audit on table kv_mednote"},
      {"CREATE TABLE KV_RecordLink (RecordNo integer REFERENCES KV_MedNote (PatNo))", "DROP TABLE KV_RecordLink",
       "on table kv_recordlink"},
      {"CREATE RULE kv_mednote_kept AS ON DELETE TO KV_MedNote DO INSTEAD NOTHING",
       "DROP RULE kv_mednote_kept ON KV_MedNote", "rule kv_mednote_kept on table kv_mednote"},
      {"CREATE MATERIALIZED VIEW kv_recordcount AS SELECT COUNT(*) FROM KV_MedNote",
       "DROP MATERIALIZED VIEW kv_recordcount", "materialized view kv_recordcount"},
      // A unique index without the in-patient number cannot be made on the partitions (one with it is carried).
      {"CREATE UNIQUE INDEX kv_mednote_one ON KV_MedNote (PatNo, MedType)", "DROP INDEX kv_mednote_one",
       "index kv_mednote_one"},
      {"INSERT INTO KV_MedNote (MedType) VALUES ('无号')", "DELETE FROM KV_MedNote WHERE PatId IS NULL",
       "1 record rows have no in-patient number (PatId)"},
  };
  const QString rows = Rows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.make);
    Db().Execute(c.make);
    const test::ScriptRun run = test::RunPartitionScript(*db_);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("KV_MedNote was not converted: nothing was changed")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(c.listed)) << run.output.toStdString();
    Db().Close();
    EXPECT_EQ(Kind(), "r");
    Db().Execute(c.undo);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM pg_class WHERE relname ~ '^kv_mednote_p[0-9]+$'").toInt(), 0);
  }
  // Without them it converts.
  const test::ScriptRun run = test::RunPartitionScript(*db_);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_EQ(Rows(), rows);
}

}  // namespace
}  // namespace velmora
