// The record save's stamp: a database installed by an earlier version gains it at the next login with its records
// kept; from then on a save is one statement that sends the document once and writes only over the row as it was
// read, whoever changed the row since — another workstation, or another program that knows nothing of the stamp.
// On both engines, and on PostgreSQL also through the connection pooler, with the record table in partitions (as a
// database is installed now: the stamp's trigger runs on the partition that holds the row) and of one piece (as
// earlier versions installed it).

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/RecordTable.h"
#include "platform/db/SqlScript.h"
#include "tests/main/workstation/RecordTableForms.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ScratchDatabase;

using test::RecordTableForm;

struct Route {
  DbKind kind;
  bool pooled;  // the workstations reach the server through PgBouncer in transaction mode
  RecordTableForm form = RecordTableForm::Partitioned;  // PostgreSQL's record table
};
std::string RouteName(const Route& route) {
  return test::EngineName(route.kind) + (route.pooled ? "Pooled" : "") +
         (route.kind == DbKind::PostgreSQL && route.form == RecordTableForm::OnePiece ? "OnePiece" : "");
}
void PrintTo(const Route& route, std::ostream* out) { *out << RouteName(route); }

const RecordKey kKey{"0001", "2026-03-01 08:00:00", "病程记录"};
const QString kStoredBody = "MIME-Version: 1.0\r\n旧的病程记录";

class RecordSaveStampTest : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam().kind);
    if (GetParam().pooled && !test::PoolerConfigured())
      GTEST_SKIP() << "no connection pooler (PgBouncer) started by scripts/with-postgres";
    db_ = std::make_unique<ScratchDatabase>(GetParam().kind);
    // The database as an earlier version left it: its tables, the first-run rows and records, no stamp.
    platform::Connection& admin = Admin();
    platform::RunSqlScript(admin, GetParam().form == RecordTableForm::OnePiece ? test::SchemaWithOnePieceRecordTable(admin)
                                                                                : SchemaScript(admin));
    platform::RunSqlScript(admin, FirstRunScript());
    const char* types[] = {"病程记录", "入院记录", "出院记录"};
    for (const char* type : types)
      admin.Execute("INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, LastDateTime, "
                    "MainDoctor) VALUES (:id, '王五', :in, :type, '医', :note, '2026-03-01 09:00:00', '张三')",
                    {{":id", kKey.patId}, {":in", kKey.inDate}, {":type", QString::fromUtf8(type)},
                     {":note", kStoredBody + QString::fromUtf8(type)}});
    admin.Execute("INSERT INTO KV_MedNote (PatId, InDate, MedType, DocNurse) VALUES ('0002', :in, '病程记录', '医')",
                  {{":in", kKey.inDate}});
  }

  // The test's own direct connection: "another program" writing the table with plain statements.
  platform::Connection& Admin() { return db_->Connection(); }
  // A workstation's connection on the route under test.
  std::unique_ptr<platform::Connection> Workstation() const {
    auto connection = std::make_unique<platform::Connection>("Workstation");
    connection->SetConnectionString(GetParam().pooled ? db_->PooledConnectionString() : db_->ConnectionString());
    return connection;
  }
  // The workstation's login on the database of the earlier version.
  std::unique_ptr<platform::Connection> LoggedIn() {
    auto connection = Workstation();
    EXPECT_FALSE(EnsureDatabaseInstalled(*connection, "a"));  // installed already: upgraded only
    return connection;
  }
  bool HasStamp() {
    Admin().Close();  // the catalogue as it now is
    return Admin().ColumnNames("KV_MedNote").contains(kEditStampColumn, Qt::CaseInsensitive);
  }
  qint64 StoredStamp(const RecordKey& key = kKey) {
    return Admin()
        .Scalar("SELECT EditStamp FROM KV_MedNote WHERE PatId = :id AND InDate = :in AND MedType = :type",
                {{":id", key.patId}, {":in", key.inDate}, {":type", key.medType}})
        .toLongLong();
  }
  QString StoredBody(const RecordKey& key = kKey) {
    return Admin()
        .Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = :id AND InDate = :in AND MedType = :type",
                {{":id", key.patId}, {":in", key.inDate}, {":type", key.medType}})
        .toString();
  }
  int Triggers() {
    return Admin()
        .Scalar(GetParam().kind == DbKind::PostgreSQL
                    ? "SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'kv_mednote'::regclass AND NOT tgisinternal"
                    : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'KV_MedNote'")
        .toInt();
  }

  std::unique_ptr<ScratchDatabase> db_;
};

TEST_P(RecordSaveStampTest, AnEarlierDatabaseGainsTheStampAtLoginKeepsItsRecordsAndThenSaves) {
  ASSERT_FALSE(HasStamp());
  auto workstation = LoggedIn();
  ASSERT_TRUE(HasStamp());
  EXPECT_EQ(Triggers(), 1);
  EXPECT_EQ(Admin().Scalar("SELECT COUNT(*) FROM KV_MedNote").toInt(), 4);
  EXPECT_EQ(Admin().Scalar("SELECT COUNT(*) FROM KV_MedNote WHERE EditStamp = 0").toInt(), 4);
  EXPECT_EQ(StoredBody(), kStoredBody + "病程记录");
  EXPECT_TRUE(StoredBody({"0002", kKey.inDate, "病程记录"}).isEmpty());

  // The next logins find it there and change nothing.
  LoggedIn();
  EXPECT_EQ(Triggers(), 1);
  EXPECT_EQ(Admin().Scalar("SELECT COUNT(*) FROM KV_MedNote WHERE EditStamp = 0").toInt(), 4);

  RecordTable records(*workstation);
  RecordRow row = records.ReadRow(kKey);
  ASSERT_TRUE(row.found);
  EXPECT_EQ(row.MedNote, kStoredBody + "病程记录");
  EXPECT_EQ(row.saved.stamp, 0);
  for (const QString& text : {QString("第一次"), QString("第二次")}) {
    ASSERT_EQ(records.WriteDocument(kKey, {text, "2026-03-02 10:00:00", "", false}, &row.saved), WriteResult::Written);
    EXPECT_EQ(StoredBody(), text);
    EXPECT_EQ(StoredStamp(), row.saved.stamp);
  }
  EXPECT_EQ(row.saved.stamp, 2);
  // The other rows of the table were left as they were.
  EXPECT_EQ(StoredStamp({kKey.patId, kKey.inDate, "入院记录"}), 0);
  EXPECT_EQ(StoredBody({kKey.patId, kKey.inDate, "入院记录"}), kStoredBody + "入院记录");
}

struct OtherWriterCase {
  const char* what;
  const char* assignments;  // a plain UPDATE of the record row that knows nothing of the stamp
  bool caught;              // the workstation's save that follows is refused
};

TEST_P(RecordSaveStampTest, AChangeOfTheDocumentByAProgramThatKnowsNothingOfTheStampIsCaught) {
  const OtherWriterCase cases[] = {
      {"the document", "MedNote = 'written by another program'", true},
      {"the document emptied", "MedNote = NULL", true},
      {"the writer's save time", "LastDateTime = '2026-03-01 11:00:00'", true},
      {"a superior's save", "SuperiorDoc = '王主任', SupSaveDataTime = '2026-03-01 11:00:00'", true},
      {"the document written as it stands", "MedNote = MedNote, LastDateTime = LastDateTime", false},
      {"a print", "LastPrnName = '李护士', LastPrnDataTime = '2026-03-01 11:00:00', MarkState = '1'", false},
      {"the time lock", "RW = 'R'", false},
      {"a submit", "Submit = '1'", false},
  };
  auto workstation = LoggedIn();
  RecordTable records(*workstation);
  for (const OtherWriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordRow row = records.ReadRow(kKey);
    Admin().Execute(QString("UPDATE KV_MedNote SET %1 WHERE PatId = :id AND MedType = :type").arg(c.assignments),
                    {{":id", kKey.patId}, {":type", kKey.medType}});
    const QString other = StoredBody();
    const WriteResult result = records.WriteDocument(kKey, {"本工作站的内容", "2026-03-02 10:00:00", "", false},
                                                     &row.saved);
    EXPECT_EQ(result, c.caught ? WriteResult::Changed : WriteResult::Written);
    EXPECT_EQ(StoredBody(), c.caught ? other : QString("本工作站的内容"));
    EXPECT_EQ(StoredStamp(), c.caught ? row.saved.stamp + 1 : row.saved.stamp);
    // What the operator is asked about: the row's stamp as it now stands, read without the document.
    const RecordSaveMark mark = records.ReadSaveMark(kKey);
    EXPECT_TRUE(mark.found);
    EXPECT_EQ(mark.saved.stamp, StoredStamp());
  }
}

TEST_P(RecordSaveStampTest, AnOpenReadsTheStampWithTheDocumentAndASaveSendsTheDocumentOnceInOneStatement) {
  auto workstation = LoggedIn();
  RecordTable records(*workstation);
  const QString body = QString("病程记录的正文。").repeated(20000);  // 160,000 characters
  for (const bool superior : {false, true}) {
    SCOPED_TRACE(superior);
    quint64 statements = platform::Connection::StatementsRun();
    RecordRow row = records.ReadRow(kKey);
    EXPECT_EQ(platform::Connection::StatementsRun() - statements, 1u);
    statements = platform::Connection::StatementsRun();
    const quint64 sent = platform::Connection::CharactersBound();
    ASSERT_EQ(records.WriteDocument(kKey, {body, "2026-03-02 10:00:00", superior ? "王主任" : "", superior},
                                    &row.saved),
              WriteResult::Written);
    EXPECT_EQ(platform::Connection::StatementsRun() - statements, 1u);
    const quint64 bound = platform::Connection::CharactersBound() - sent;
    EXPECT_GE(bound, static_cast<quint64>(body.size()));
    EXPECT_LT(bound, static_cast<quint64>(body.size()) + 100);  // the key, the time and the stamp beside it
    EXPECT_EQ(StoredBody(), body);
  }
}

TEST_P(RecordSaveStampTest, OfTwoWorkstationsSavingTheSameRecordOneWinsAndTheOtherIsTold) {
  LoggedIn();
  auto first = Workstation();
  auto second = Workstation();
  RecordTable firstRecords(*first);
  RecordTable secondRecords(*second);
  RecordSaveState firstState = firstRecords.ReadRow(kKey).saved;
  RecordSaveState secondState = secondRecords.ReadRow(kKey).saved;
  ASSERT_EQ(firstRecords.WriteDocument(kKey, {"第一台", "2026-03-02 10:00:00", "", false}, &firstState),
            WriteResult::Written);
  ASSERT_EQ(secondRecords.WriteDocument(kKey, {"第二台", "2026-03-02 10:00:05", "", false}, &secondState),
            WriteResult::Changed);
  EXPECT_EQ(StoredBody(), "第一台");
  const RecordSaveMark mark = secondRecords.ReadSaveMark(kKey);
  EXPECT_EQ(mark.last.by, "张三");
  EXPECT_EQ(mark.last.at, "2026-03-02 10:00:00");
  // Saving over it, as the operator may choose, writes over the row as it now stands; the first is told in turn.
  secondState = mark.saved;
  ASSERT_EQ(secondRecords.WriteDocument(kKey, {"第二台", "2026-03-02 10:00:05", "", false}, &secondState),
            WriteResult::Written);
  EXPECT_EQ(firstRecords.WriteDocument(kKey, {"第一台又一次", "2026-03-02 10:00:09", "", false}, &firstState),
            WriteResult::Changed);
  EXPECT_EQ(StoredBody(), "第二台");
}

TEST_P(RecordSaveStampTest, OfWorkstationsSavingTheSameReadAtOnceExactlyOneWins) {
  LoggedIn();
  constexpr int kWorkstations = 6;
  std::latch read(kWorkstations);
  std::atomic<int> written{0}, changed{0}, failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkstations; ++i)
    threads.emplace_back([&, i] {
      try {
        auto connection = Workstation();
        RecordTable records(*connection);
        RecordSaveState state = records.ReadRow(kKey).saved;
        read.arrive_and_wait();  // every workstation holds the same stamp before any saves
        const WriteResult result =
            records.WriteDocument(kKey, {QString("工作站%1").arg(i), "2026-03-02 10:00:00", "", false}, &state);
        (result == WriteResult::Written ? written : result == WriteResult::Changed ? changed : failed)++;
      } catch (const std::exception&) {
        ++failed;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(written.load(), 1);
  EXPECT_EQ(changed.load(), kWorkstations - 1);
  EXPECT_TRUE(StoredBody().startsWith("工作站"));
  EXPECT_EQ(StoredStamp(), 1);
}

// Workstations the kernel handed to different pooler processes (each with its own server sessions) open and save
// one record in turn: each sees the other's save, and a save from a stale read is refused on either process.
TEST_P(RecordSaveStampTest, WorkstationsOnDifferentPoolerProcessesOpenAndSaveInTurnWithoutLosingAnUpdate) {
  if (!GetParam().pooled || test::PoolerProcesses() < 2)
    GTEST_SKIP() << "needs several pooler processes (VELMORA_TEST_PGBOUNCER_PROCESSES)";
  LoggedIn();
  auto connections = db_->PooledOnEveryProcess(2);
  platform::Connection& first = *connections.front();
  const int firstProcess = test::PoolerProcessOf(first);
  platform::Connection* second = nullptr;
  for (auto& connection : connections)
    if (test::PoolerProcessOf(*connection) != firstProcess) second = connection.get();
  ASSERT_NE(second, nullptr);
  first.SetSessionTimeZone("Asia/Shanghai");
  second->SetSessionTimeZone("Asia/Shanghai");
  RecordTable firstRecords(first), secondRecords(*second);
  RecordRow firstRow = firstRecords.ReadRow(kKey), secondRow = secondRecords.ReadRow(kKey);
  ASSERT_TRUE(firstRow.found && secondRow.found);
  EXPECT_EQ(secondRow.MedNote, kStoredBody + "病程记录");
  for (int turn = 0; turn < 4; ++turn) {
    RecordTable& saving = turn % 2 ? secondRecords : firstRecords;
    RecordTable& stale = turn % 2 ? firstRecords : secondRecords;
    RecordRow& savingRow = turn % 2 ? secondRow : firstRow;
    RecordRow& staleRow = turn % 2 ? firstRow : secondRow;
    const QString body = QString("第%1次保存").arg(turn + 1);
    SCOPED_TRACE(body.toStdString());
    ASSERT_EQ(saving.WriteDocument(kKey, {body, "2026-03-02 10:00:00", "", false}, &savingRow.saved),
              WriteResult::Written);
    // The other read the row before this save: its save is refused and the row keeps this one.
    EXPECT_EQ(stale.WriteDocument(kKey, {"过时的", "2026-03-02 10:00:01", "", false}, &staleRow.saved),
              WriteResult::Changed);
    staleRow = stale.ReadRow(kKey);  // it opens the record again and sees this save
    EXPECT_EQ(staleRow.MedNote, body);
    EXPECT_EQ(staleRow.saved, savingRow.saved);
  }
  EXPECT_EQ(StoredBody(), "第4次保存");
  EXPECT_EQ(StoredStamp(), 4);
  EXPECT_NE(test::PoolerProcessOf(first), test::PoolerProcessOf(*second));
}

// A PostgreSQL database upgraded by the first version with the stamp: its trigger ran before every update of the
// table. The next login replaces it by the one that runs only after another writer's change, and the guard
// behaves as before.
TEST(RecordSaveStampUpgradeTest, TheEarlierTriggerIsReplacedAtLoginAndOtherWritersAreStillCaught) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  platform::Connection& admin = db.Connection();
  platform::RunSqlScript(admin, SchemaScript(admin));
  platform::RunSqlScript(admin, FirstRunScript());
  platform::RunSqlScript(admin, R"(
ALTER TABLE KV_MedNote ADD COLUMN IF NOT EXISTS EditStamp integer NOT NULL DEFAULT 0;
CREATE OR REPLACE FUNCTION KV_MedNote_EditStamp() RETURNS trigger LANGUAGE plpgsql AS '
BEGIN
  IF NEW.EditStamp = OLD.EditStamp AND (NEW.MedNote IS DISTINCT FROM OLD.MedNote
      OR NEW.LastDateTime IS DISTINCT FROM OLD.LastDateTime
      OR NEW.SupSaveDataTime IS DISTINCT FROM OLD.SupSaveDataTime
      OR NEW.SuperiorDoc IS DISTINCT FROM OLD.SuperiorDoc) THEN
    NEW.EditStamp := OLD.EditStamp + 1;
  END IF;
  RETURN NEW;
END';
CREATE OR REPLACE TRIGGER KV_MedNote_EditStamp
  BEFORE UPDATE OF MedNote, LastDateTime, SupSaveDataTime, SuperiorDoc ON KV_MedNote
  FOR EACH ROW EXECUTE FUNCTION KV_MedNote_EditStamp();
)");
  admin.Execute("INSERT INTO KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, EditStamp) VALUES "
                "(:id, '王五', :in, :type, '医', :note, 7)",
                {{":id", kKey.patId}, {":in", kKey.inDate}, {":type", kKey.medType}, {":note", kStoredBody}});
  const auto runsBefore = [&] {
    return admin
        .Scalar("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'kv_mednote'::regclass AND NOT tgisinternal AND "
                "(tgtype & 2) <> 0")
        .toInt();
  };
  const auto stamp = [&] {
    return admin
        .Scalar("SELECT EditStamp FROM KV_MedNote WHERE PatId = :id AND MedType = :type",
                {{":id", kKey.patId}, {":type", kKey.medType}})
        .toLongLong();
  };
  ASSERT_EQ(runsBefore(), 1);

  platform::Connection workstation("Workstation");
  workstation.SetConnectionString(db.ConnectionString());
  EXPECT_FALSE(EnsureDatabaseInstalled(workstation, "a"));
  admin.Close();
  EXPECT_EQ(runsBefore(), 0);
  EXPECT_EQ(admin.Scalar("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'kv_mednote'::regclass AND NOT "
                         "tgisinternal")
                .toInt(),
            1);
  EXPECT_EQ(stamp(), 7);

  RecordTable records(workstation);
  RecordRow row = records.ReadRow(kKey);
  ASSERT_TRUE(row.found);
  EXPECT_EQ(row.MedNote, kStoredBody);
  ASSERT_EQ(row.saved.stamp, 7);
  // The workstation's save moves the stamp by one, itself.
  ASSERT_EQ(records.WriteDocument(kKey, {"工作站的", "2026-03-02 10:00:00", "", false}, &row.saved),
            WriteResult::Written);
  EXPECT_EQ(stamp(), 8);
  EXPECT_EQ(row.saved.stamp, 8);
  // Printing leaves it; another program's change of the document or of a save column moves it, also when that
  // program writes the stamp back as it was.
  admin.Execute("UPDATE KV_MedNote SET LastPrnName = '李四' WHERE PatId = :id", {{":id", kKey.patId}});
  EXPECT_EQ(stamp(), 8);
  admin.Execute("UPDATE KV_MedNote SET MedNote = '别的程序' WHERE PatId = :id", {{":id", kKey.patId}});
  EXPECT_EQ(stamp(), 9);
  admin.Execute("UPDATE KV_MedNote SET LastDateTime = '2026-03-03 10:00:00', EditStamp = EditStamp WHERE PatId = :id",
                {{":id", kKey.patId}});
  EXPECT_EQ(stamp(), 10);
  EXPECT_EQ(records.WriteDocument(kKey, {"又一次", "2026-03-04 10:00:00", "", false}, &row.saved),
            WriteResult::Changed);
  EXPECT_EQ(admin.Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = :id", {{":id", kKey.patId}}).toString(),
            "别的程序");
  // Logins after that find the trigger as it is and leave it.
  EXPECT_FALSE(EnsureDatabaseInstalled(workstation, "a"));
  EXPECT_EQ(runsBefore(), 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, RecordSaveStampTest,
                         ::testing::Values(Route{DbKind::SQLite, false}, Route{DbKind::PostgreSQL, false},
                                           Route{DbKind::PostgreSQL, true},
                                           Route{DbKind::PostgreSQL, false, RecordTableForm::OnePiece}),
                         [](const auto& info) { return RouteName(info.param); });

}  // namespace
}  // namespace velmora
