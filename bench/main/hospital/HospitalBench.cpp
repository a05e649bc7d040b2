// A whole hospital on one PostgreSQL server: a database of the program's schema filled with COPY (wards, years of
// archived admissions, record documents, order lines, temperature readings), beside a one-ward database of the
// same history, and simulated workstations running the program's own code on it: opening a record, the guarded
// save, the order step's list and execution, the chart's reading tags, and the lists a user opens.
//
// Prints, per operation, the ratio hospital / one ward (one workstation, medians) and the statements it sends,
// then for 1, 50, 200 and 1,000 workstations (direct, and through PgBouncer when scripts/with-postgres started
// one, the two taking turns; 1,000 pooled beside 200 direct) operations/s, p50/p95/p99 per operation, errors and
// lost updates, the CPU per operation of the workstations and of the pooler, and how the pooler's processes
// shared the work. A lost update is two saves that both reported success from the same stored version of a record.
//
// Then the server's execution time per operation (pg_stat_statements), with the catalogue kept per connection and
// with it listed again at every table-name check, for one workstation and 200.
//
//   scripts/with-postgres build/bench/main/hospital/main_hospital_bench            quick preset (default)
//   VELMORA_TEST_PG_SETTINGS=scripts/postgresql-hospital.conf scripts/with-postgres ...   the server sized for a
//                                                                                  hospital (bench/README.md)
//   VELMORA_BENCH_PRESET=hospital ...                                              40 wards, 5 years (28 GB)
//   VELMORA_BENCH_SECONDS=10 VELMORA_BENCH_WORKSTATIONS=1,50,200,1000 ...
//   VELMORA_BENCH_PACE_MS=0,1000 ...   the levels without pauses, then with each workstation starting an operation
//                                      every 1,000 ms (default 0 only)
//   VELMORA_BENCH_ROUNDS=3 ...        direct and pooled take turns in this many rounds per level (default 3)
//   VELMORA_BENCH_SERVER_TIMES=0 ...  leaves out the server's execution times
//   VELMORA_TEST_PGBOUNCER_PROCESSES=8 VELMORA_TEST_PGBOUNCER_POOL=40 ...   the pooler scripts/with-postgres starts
//   VELMORA_TEST_PG_KEEP=/some/folder VELMORA_BENCH_KEEP=1 ...   the server and the two databases kept after the
//                                      run and used again by the next (built when missing; vacuumed when reused)

#include <libpq-fe.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "main/nursing/CombinedQuery.h"
#include "main/nursing/TwdTimeComputation.h"
#include "main/nursing/WorkSpeed.h"
#include "main/patients/OrderModel.h"
#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/RecordTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

struct Preset {
  const char* name;
  int wards;
  int years;
  int admissionsPerWardYear;
  int recordsPerAdmission;
  int recordBytes;
  int ordersPerAdmission;
  int readingsPerAdmission;
  int inHospitalPerWard;
};

// hospital: 40 wards x 5 years x 1,000 = 200,000 admissions, 2.0 M records of ~11 KB, 4 M order lines, 6.8 M
// readings. quick: the same per admission, fewer wards and admissions, small records.
constexpr Preset kHospital{"hospital", 40, 5, 1000, 10, 11000, 20, 34, 40};
constexpr Preset kQuick{"quick", 8, 2, 250, 10, 1500, 20, 34, 40};

QString Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return QString::fromUtf8(value && *value ? value : fallback);
}

QString Ward(int w) { return QString("病区%1").arg(w + 1, 2, 10, QChar('0')); }
QString Doctor(int w, int d) { return QString("医生%1_%2").arg(w + 1).arg(d + 1); }
QString PatId(int w, int a) { return QString("%1%2").arg(w + 1, 2, 10, QChar('0')).arg(a, 6, 10, QChar('0')); }
QString InDate(int a, int total) {
  // Spread over the years, the newest admissions last; the ones in hospital are the newest.
  const QDateTime start(QDate(2021, 1, 1), QTime(8, 0));
  return start.addSecs(qint64(a) * (5LL * 365 * 86400 / std::max(total, 1))).toString("yyyy-MM-dd hh:mm:ss");
}
QString MedType(int r) { return QString("病历类型%1").arg(r + 1); }
QString Body(int version, int bytes) {
  QString text = QString("v%1;").arg(version);
  while (text.size() * 3 < bytes) text += "患者主诉咳嗽三天伴发热，体温最高三十八度五。";
  return text;
}

const char* kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
const char* kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳"};
QString Name(int w, int a) {
  return QString::fromUtf8(kSurnames[(a * 7 + w) % 10]) + QString::fromUtf8(kGiven[(a * 11 + w * 3) % 12]) +
         (a % 3 == 0 ? QString() : QString::fromUtf8(kGiven[(a * 5 + w) % 12]));
}

// One COPY of rows given as tab-separated lines.
class Copy {
 public:
  Copy(PGconn* pg, const QString& statement) : pg_(pg) {
    PGresult* result = PQexec(pg_, statement.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!ok) throw std::runtime_error(PQerrorMessage(pg_));
  }
  void Row(const QStringList& fields) {
    buffer_ += fields.join('\t').toUtf8() + '\n';
    if (buffer_.size() > (1 << 20)) Flush();
  }
  void End() {
    Flush();
    if (PQputCopyEnd(pg_, nullptr) != 1) throw std::runtime_error(PQerrorMessage(pg_));
    PGresult* result = PQgetResult(pg_);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    while ((result = PQgetResult(pg_)) != nullptr) PQclear(result);
    if (!ok) throw std::runtime_error(PQerrorMessage(pg_));
  }

 private:
  void Flush() {
    if (!buffer_.isEmpty() && PQputCopyData(pg_, buffer_.constData(), int(buffer_.size())) != 1)
      throw std::runtime_error(PQerrorMessage(pg_));
    buffer_.clear();
  }
  PGconn* pg_;
  QByteArray buffer_;
};

struct Patient {
  int ward;
  QString patId, inDate, doctor;
};

// A database of the program's schema with `wards` wards of the preset's history.
class HospitalDatabase {
 public:
  // `keep`: the database of this preset and size stays on the server after the run and is used again by the next
  // one when it is there whole (the server kept by scripts/with-postgres, VELMORA_TEST_PG_KEEP).
  HospitalDatabase(const Preset& preset, int wards, bool keep)
      : database_(keep ? test::ScratchDatabase(platform::DbKind::PostgreSQL,
                                               QString("velmora_bench_%1_%2").arg(preset.name).arg(wards))
                       : test::ScratchDatabase(platform::DbKind::PostgreSQL)) {
    const int perWard = preset.admissionsPerWardYear * preset.years;
    if (database_.Existed() && Whole(preset, wards)) {
      // The login's upgrade of an existing database, as a workstation does it.
      EnsureDatabaseInstalled(database_.Connection(), "admin");
      for (int w = 0; w < wards; ++w)
        for (int a = perWard - preset.inHospitalPerWard; a < perWard; ++a)
          patients_.push_back({w, PatId(w, a), InDate(a, perWard), Doctor(w, a % 8)});
      if (!ArchiveWhole(preset, wards)) {
        // Kept from a run before the archive was filled: the archive alone is filled now.
        database_.Connection().Execute("DELETE FROM KV_MedNoteOut");
        database_.Connection().Execute("DELETE FROM KV_PatBasInfOut");
        PGconn* pg = Connect();
        FillArchive(pg, preset, wards);
        PQfinish(pg);
      }
      statisticsAvailable_ = Settle(false);
      std::printf("  %d ward(s): %d admissions, %d in hospital, kept from an earlier run\n", wards, wards * perWard,
                  int(patients_.size()));
      std::fflush(stdout);
      return;
    }
    if (database_.Existed()) {
      // Left half-built: emptied and built again.
      database_.Connection().Execute("DROP SCHEMA public CASCADE");
      database_.Connection().Execute("CREATE SCHEMA public");
    }
    EnsureDatabaseInstalled(database_.Connection(), "admin");
    const auto started = Clock::now();
    PGconn* pg = Connect();
    for (int r = 0; r < preset.recordsPerAdmission; ++r)
      database_.Connection().Execute(
          "INSERT INTO KV_MedType (MedId, MedType, Flag, Traces, HoldOperator, InitialPage) VALUES (:id, :type, "
          "'1', '2', '公用', '无内容')",
          {{":id", QString::number(r + 1)}, {":type", MedType(r)}});
    Copy admissions(pg, "COPY KV_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, MainDoctor, BedNumber, "
                        "PigeonholeTag, InDate, Diagnosis1) FROM STDIN");
    for (int w = 0; w < wards; ++w)
      for (int a = 0; a < perWard; ++a) {
        const bool inHospital = a >= perWard - preset.inHospitalPerWard;
        const QString tag = inHospital ? (a % 17 == 0 ? "1" : "0") : "9";
        admissions.Row({PatId(w, a), Name(w, a), a % 2 ? "男" : "女", QString::number(20 + a % 60), "岁", Ward(w),
                        Doctor(w, a % 8), QString::number(a % 60 + 1), tag, InDate(a, perWard), "肺炎"});
        if (inHospital) patients_.push_back({w, PatId(w, a), InDate(a, perWard), Doctor(w, a % 8)});
      }
    admissions.End();
    // Stored as they come, without compression: real record documents vary and hardly compress, the repeated
    // text here would shrink to a fraction and make the hospital's tables far smaller than a real one's.
    database_.Connection().Execute("ALTER TABLE KV_MedNote ALTER COLUMN MedNote SET STORAGE EXTERNAL");
    Copy records(pg, "COPY KV_MedNote (PatId, PatName, InDate, MedType, DocNurse, MedNote, MarkState, MainDoctor, "
                     "Traces) FROM STDIN");
    const QString body = Body(0, preset.recordBytes);
    for (int w = 0; w < wards; ++w)
      for (int a = 0; a < perWard; ++a)
        for (int r = 0; r < preset.recordsPerAdmission; ++r)
          records.Row({PatId(w, a), Name(w, a), InDate(a, perWard), MedType(r), "医", body, "1", Doctor(w, a % 8),
                       "2"});
    records.End();
    Copy orders(pg, "COPY KV_cqyz (Patid, InDate, zyzh, fyzh, kssj, yzlr, lrsj, kzys) FROM STDIN");
    for (int w = 0; w < wards; ++w)
      for (int a = 0; a < perWard; ++a)
        for (int o = 0; o < preset.ordersPerAdmission; ++o)
          orders.Row({PatId(w, a), InDate(a, perWard), QString::number(o / 4 + 1), QString::number(o % 4 + 1),
                      InDate(a, perWard), QString("医嘱%1").arg(o), InDate(a, perWard), Doctor(w, a % 8)});
    orders.End();
    Copy readings(pg, "COPY ZUZ_TWD (PatId, Clrq, Htime, cllx, kb, InDate) FROM STDIN");
    for (int w = 0; w < wards; ++w)
      for (int a = 0; a < perWard; ++a)
        for (int t = 0; t < preset.readingsPerAdmission; ++t)
          readings.Row({PatId(w, a), InDate(a, perWard).left(10), QString::number((t % 6 + 1) * 4), "体温",
                        QString::number(36.5 + (t % 5) * 0.3), InDate(a, perWard)});
    readings.End();
    FillArchive(pg, preset, wards);
    PQfinish(pg);
    if (keep) database_.Connection().Execute("CREATE TABLE bench_built (done integer)");
    statisticsAvailable_ = Settle(true);
    std::printf("  %d ward(s): %d admissions, %d in hospital, built in %.1f s\n", wards, wards * perWard,
                int(patients_.size()), std::chrono::duration<double>(Clock::now() - started).count());
    std::fflush(stdout);
  }

  // Whether a kept database was built to the end.
  bool Whole(const Preset& preset, int wards) {
    return database_.Connection().HasTable("bench_built") &&
           database_.Connection().Scalar("SELECT COUNT(*) FROM KV_PatBasInf").toInt() ==
               wards * preset.admissionsPerWardYear * preset.years;
  }

  // Whether the archive holds every archived admission's records (a database kept by an earlier version of this
  // benchmark has none).
  bool ArchiveWhole(const Preset& preset, int wards) {
    const int archived = wards * (preset.admissionsPerWardYear * preset.years - preset.inHospitalPerWard);
    return database_.Connection().Scalar("SELECT COUNT(*) FROM KV_PatBasInfOut").toInt() == archived &&
           database_.Connection().Scalar("SELECT COUNT(*) FROM KV_MedNoteOut").toLongLong() ==
               qlonglong(archived) * preset.recordsPerAdmission;
  }

  PGconn* Connect() {
    const platform::DataSource& source = database_.Source();
    const QString conninfo = QString("host=%1 port=%2 dbname=%3 user=%4")
                                 .arg(source.host)
                                 .arg(source.port)
                                 .arg(source.database, source.user);
    PGconn* pg = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(pg) != CONNECTION_OK) {
      const std::string message = PQerrorMessage(pg);
      PQfinish(pg);
      throw std::runtime_error(message);
    }
    return pg;
  }

  // The archive the archived admissions left: their admission rows and record documents, in the order they were
  // archived (the admissions of all wards by date, the 序号 of their records rising with it). The list of
  // archived records never reads a document's body, so the bodies are short; the archived admissions' records stay
  // in the ward's table as well, which keeps the other operations' tables as they were.
  void FillArchive(PGconn* pg, const Preset& preset, int wards) {
    const int perWard = preset.admissionsPerWardYear * preset.years;
    const int archived = perWard - preset.inHospitalPerWard;
    Copy admissions(pg, "COPY KV_PatBasInfOut (PatNo, PatId, PatName, Sex, Age, AgeUnit, MedOffice, MainDoctor, "
                        "BedNumber, PigeonholeTag, InDate, Diagnosis1, PigeonholeDT) FROM STDIN");
    int patNo = 0;
    for (int a = 0; a < archived; ++a)
      for (int w = 0; w < wards; ++w)
        admissions.Row({QString::number(++patNo), PatId(w, a), Name(w, a), a % 2 ? "男" : "女",
                        QString::number(20 + a % 60), "岁", Ward(w), Doctor(w, a % 8), QString::number(a % 60 + 1),
                        "9", InDate(a, perWard), "肺炎", InDate(a + 10, perWard)});
    admissions.End();
    Copy records(pg, "COPY KV_MedNoteOut (PatNo, PatId, PatName, InDate, MedType, DocNurse, MedNote, MarkState, "
                     "MainDoctor, Operator, Traces, MainNarrative, PigeonholeDT) FROM STDIN");
    patNo = 0;
    for (int a = 0; a < archived; ++a)
      for (int w = 0; w < wards; ++w)
        for (int r = 0; r < preset.recordsPerAdmission; ++r)
          records.Row({QString::number(++patNo), PatId(w, a), Name(w, a), InDate(a, perWard), MedType(r), "医",
                       "v0;", "1", Doctor(w, a % 8), Doctor(w, a % 8), "2", "咳嗽三天", InDate(a + 10, perWard)});
    records.End();
  }

  // A hospital's server is not writing out a freshly loaded database while its wards work: the statistics, a
  // checkpoint and the system's own write-back (the test server runs on this machine, with fsync off) are done
  // before anything is measured. A kept database is vacuumed as well (what its autovacuum did between runs).
  // Returns whether the server's statement statistics are there.
  bool Settle(bool analyze) {
    platform::Connection& connection = database_.Connection();
    connection.Execute(analyze ? "ANALYZE" : "VACUUM ANALYZE");
    connection.Execute("CHECKPOINT");
    ::sync();
    try {
      connection.Execute("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
      return true;
    } catch (const platform::DbError&) {
      return false;
    }
  }

  const std::vector<Patient>& Patients() const { return patients_; }
  bool StatisticsAvailable() const { return statisticsAvailable_; }
  QString ConnectionString() const { return database_.ConnectionString(); }
  QString PooledConnectionString() const { return database_.PooledConnectionString(); }
  QString DatabaseName() const { return database_.Source().database; }

 private:
  test::ScratchDatabase database_;
  std::vector<Patient> patients_;
  bool statisticsAvailable_ = false;
};

enum Op {
  kOpen, kSave, kOrders, kChart, kWorkProgress, kSearchWard, kSearchName, kDischargedName, kArchivedName, kOpCount
};
const char* kOpNames[] = {"open",           "guarded save",        "orders",              "chart",
                          "work progress",  "in-hospital by ward", "in-hospital by name", "discharged by name",
                          "archived records by name"};
constexpr int kPatientOps = 4;

// Saves that reported success, by record and the version they started from.
struct SaveLedger {
  std::mutex mutex;
  std::set<std::pair<QString, int>> written;
  std::atomic<int> lost{0};
  void Written(const QString& record, int fromVersion) {
    std::lock_guard lock(mutex);
    if (!written.insert({record, fromVersion}).second) ++lost;
  }
};

// One workstation: its own connection, one ward's patients, the program's operations in turn.
class Workstation {
 public:
  Workstation(const QString& connectionString, std::vector<Patient> patients, int recordTypes, int recordBytes,
              int seed)
      : connectionString_(connectionString), patients_(std::move(patients)), recordTypes_(recordTypes),
        recordBytes_(recordBytes), random_(seed) {}

  // The rows a list operation fetched (0 for the others).
  int Run(Op op, SaveLedger* ledger) {
    if (!connection_) {
      connection_ = std::make_unique<platform::Connection>("Workstation");
      connection_->SetConnectionString(connectionString_);
      connection_->SetSessionTimeZone("Asia/Shanghai");
    }
    const Patient& patient = patients_[random_() % patients_.size()];
    const RecordKey key{patient.patId, patient.inDate, MedType(int(random_() % recordTypes_))};
    RecordTable records(*connection_);
    switch (op) {
      case kOpen: {
        const RecordRow row = records.ReadRow(key);
        if (!row.found) throw std::runtime_error("record not found");
        records.ReadTypeSettings(key.medType);
        break;
      }
      case kSave: {
        RecordRow row = records.ReadRow(key);
        const int version = row.MedNote.section(';', 0, 0).mid(1).toInt();
        const DocumentWrite write{Body(version + 1, recordBytes_), "2026-03-01 10:00:00", "", false};
        if (records.WriteDocument(key, write, &row.saved) == WriteResult::Written && ledger)
          ledger->Written(key.patId + "/" + key.medType, version);
        break;
      }
      case kOrders: {
        patients::OrderStore orders(*connection_);
        const auto lines = orders.LinesToExecute(patients::OrderKind::LongTerm, patient.patId);
        if (!lines.empty())
          orders.Execute(patients::OrderKind::LongTerm, patient.patId, lines.front().zyzh, lines.front().fyzh, "护士",
                         "2026-03-01 10:00:00");
        break;
      }
      case kChart:
        RunTimeComputation(*connection_, patient.patId);
        break;
      case kWorkProgress: {
        platform::Query query(*connection_);
        RunWorkSpeed(query, {"3", Ward(patient.ward)});
        break;
      }
      case kSearchWard:
      case kSearchName:
      case kDischargedName:
      case kArchivedName: {
        const bool byWard = op == kSearchWard;
        const QueryCondition condition{byWard ? "住院科室" : op == kArchivedName ? "姓 名" : "姓名", "=",
                                       byWard ? Ward(patient.ward) : "张伟", ""};
        const QuerySourceKind source = op == kDischargedName  ? QuerySourceKind::Discharged
                                       : op == kArchivedName ? QuerySourceKind::ArchivedRecords
                                                              : QuerySourceKind::InHospital;
        const CombinedStatement statement = BuildCombinedQuery(connection_->Kind(), source, {condition}, {});
        platform::Query query(*connection_);
        query.SetSql(statement.sql);
        for (const auto& [name, value] : statement.bindings) query.Bind(name, value);
        query.Open();
        return query.RecordCount();
      }
      default:
        break;
    }
    return 0;
  }
  void Close() { connection_.reset(); }

 private:
  QString connectionString_;
  std::vector<Patient> patients_;
  int recordTypes_, recordBytes_;
  std::mt19937 random_;
  std::unique_ptr<platform::Connection> connection_;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

std::vector<Patient> OfWard(const std::vector<Patient>& all, int ward) {
  std::vector<Patient> mine;
  for (const Patient& p : all)
    if (p.ward == ward) mine.push_back(p);
  return mine;
}

// Medians of each operation with one workstation on each database, the two measured in turn within the same
// rounds so that the load of the machine weighs on both alike.
// Per operation, one workstation on each database: the median time and the rows a list fetched.
struct Medians {
  std::vector<double> ward, whole;
  std::vector<int> wardRows, wholeRows;
};
Medians MedianTimes(const HospitalDatabase& oneWard, const HospitalDatabase& hospital, const Preset& preset,
                    int rounds) {
  Workstation ward(oneWard.ConnectionString(), OfWard(oneWard.Patients(), 0), preset.recordsPerAdmission,
                   preset.recordBytes, 7);
  Workstation whole(hospital.ConnectionString(), OfWard(hospital.Patients(), 0), preset.recordsPerAdmission,
                    preset.recordBytes, 7);
  int rows = 0;
  const auto timed = [&rows](Workstation& ws, Op op) {
    const auto start = Clock::now();
    rows = ws.Run(op, nullptr);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  Medians medians;
  for (int op = 0; op < kOpCount; ++op) {
    std::vector<double> wardTimes, wholeTimes;
    int wardRows = 0, wholeRows = 0;
    const auto onWard = [&] {
      wardTimes.push_back(timed(ward, Op(op)));
      wardRows = rows;
    };
    for (int i = 0; i < rounds; ++i) {  // the two take turns going first
      if (i % 2 == 0) onWard();
      wholeTimes.push_back(timed(whole, Op(op)));
      wholeRows = rows;
      if (i % 2 == 1) onWard();
    }
    medians.ward.push_back(Percentile(wardTimes, 0.5));
    medians.whole.push_back(Percentile(wholeTimes, 0.5));
    medians.wardRows.push_back(wardRows);
    medians.wholeRows.push_back(wholeRows);
  }
  return medians;
}

// What each pooler process has done for `database` so far (SHOW STATS on each one's admin console; empty without
// a pooler): transactions, the time clients waited for a server session and the time transactions held one.
struct PoolerCounts {
  long long transactions = 0, waitUs = 0, heldUs = 0;
  PoolerCounts& operator+=(const PoolerCounts& more) {
    transactions += more.transactions;
    waitUs += more.waitUs;
    heldUs += more.heldUs;
    return *this;
  }
  PoolerCounts operator-(const PoolerCounts& before) const {
    return {transactions - before.transactions, waitUs - before.waitUs, heldUs - before.heldUs};
  }
};
std::vector<PoolerCounts> PoolerStats(const QString& database) {
  std::vector<PoolerCounts> counts;
  for (const QString& folder : test::PoolerSocketDirs()) {
    PoolerCounts count;
    for (const auto& row : test::PoolerShow(folder, "SHOW STATS"))
      if (row.count("database") && row.at("database") == database && row.count("total_xact_count") &&
          row.count("total_wait_time") && row.count("total_xact_time"))
        count = {row.at("total_xact_count").toLongLong(), row.at("total_wait_time").toLongLong(),
                 row.at("total_xact_time").toLongLong()};
    counts.push_back(count);
  }
  return counts;
}

// What a level of simulated workstations did: the times of each patient operation, errors and lost updates.
struct Driven {
  std::vector<std::vector<double>> times = std::vector<std::vector<double>>(kPatientOps);
  int operations = 0;
  int errors = 0;
  int lost = 0;
  int retried = 0;      // workstations connected before the clock at a second or third try
  int unconnected = 0;  // and those that did not connect at all
  double seconds = 0;        // on the clock
  double workstationCpu = 0;  // CPU seconds of this process (the workstations) on the clock
  double poolerCpu = 0;       // and of the pooler's processes
  std::vector<PoolerCounts> pooler;  // what each pooler process did on the clock
  QString firstError;

  void Add(const Driven& more) {
    for (int op = 0; op < kPatientOps; ++op) times[op].insert(times[op].end(), more.times[op].begin(), more.times[op].end());
    operations += more.operations;
    errors += more.errors;
    lost += more.lost;
    retried += more.retried;
    unconnected += more.unconnected;
    seconds += more.seconds;
    workstationCpu += more.workstationCpu;
    poolerCpu += more.poolerCpu;
    pooler.resize(std::max(pooler.size(), more.pooler.size()));
    for (size_t n = 0; n < more.pooler.size(); ++n) pooler[n] += more.pooler[n];
    if (firstError.isEmpty()) firstError = more.firstError;
  }
};

// CPU seconds the pooler's processes have used so far (their pidfiles lie in their socket folders).
double PoolerCpuSeconds() {
  double total = 0;
  for (const QString& folder : test::PoolerSocketDirs()) {
    QFile pidfile(folder + "/pgbouncer.pid");
    if (!pidfile.open(QIODevice::ReadOnly)) continue;
    QFile stat(QString("/proc/%1/stat").arg(QString::fromLatin1(pidfile.readAll()).trimmed()));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // Fields 14 and 15 (user and system time in clock ticks), counted after the command's closing parenthesis.
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12) total += (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
  }
  return total;
}

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// `count` workstations of their wards running `next(n)` as their n-th operation for `seconds`, one started every
// `paceMs` (0: each right after the last).
template <typename NextOp>
Driven Drive(const HospitalDatabase& db, const Preset& preset, int count, bool pooled, double seconds, int paceMs,
             NextOp next) {
  SaveLedger ledger;
  Driven driven;
  std::mutex mutex;
  std::atomic<int> errors{0}, operations{0}, retried{0}, unconnected{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  Clock::time_point end;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      Workstation ws(pooled ? db.PooledConnectionString() : db.ConnectionString(),
                     OfWard(db.Patients(), i % preset.wards), preset.recordsPerAdmission, preset.recordBytes, i + 1);
      std::vector<std::vector<double>> mine(kPatientOps);
      // Connected before the clock starts, as people are logged in before the day's work; a thousand logging in
      // at the same moment may find the pooler too busy within the connection time-out, and try again. Each
      // operation runs once first: a workstation's server session lives all day, and a fresh one pays for reading
      // the catalogue's entries of the tables, indexes and triggers it touches (a pooled workstation's server
      // sessions are warm already from the others), which paced workstations that do a few operations a round
      // would otherwise count against the direct route.
      for (int attempt = 1;; ++attempt) {
        try {
          for (int op = 0; op < kPatientOps; ++op) ws.Run(Op(op), nullptr);
          if (attempt > 1) ++retried;
          break;
        } catch (const std::exception&) {
          if (attempt == 3) {
            ++unconnected;
            break;
          }
        }
      }
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Paced workstations start at spread-out moments, as people at their desks do.
      auto due = Clock::now() + std::chrono::milliseconds(paceMs > 0 ? (i * 7919) % paceMs : 0);
      for (int n = 0; Clock::now() < end; ++n) {
        if (paceMs > 0) {
          std::this_thread::sleep_until(due);
          due += std::chrono::milliseconds(paceMs);
          if (Clock::now() >= end) break;
        }
        const Op op = next(n);
        const auto start = Clock::now();
        try {
          ws.Run(op, &ledger);
          if (op < kPatientOps)
            mine[op].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
          ++operations;
        } catch (const std::exception& error) {
          if (++errors == 1) {
            std::lock_guard lock(mutex);
            driven.firstError = QString::fromUtf8(error.what());
          }
        }
      }
      ws.Close();
      std::lock_guard lock(mutex);
      for (int op = 0; op < kPatientOps; ++op)
        driven.times[op].insert(driven.times[op].end(), mine[op].begin(), mine[op].end());
    });
  }
  while (ready < count) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<PoolerCounts> before = pooled ? PoolerStats(db.DatabaseName()) : std::vector<PoolerCounts>();
  const double workstationCpu = ProcessCpuSeconds(), poolerCpu = pooled ? PoolerCpuSeconds() : 0;
  end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  go = true;
  std::this_thread::sleep_until(end);
  driven.seconds = seconds;
  driven.workstationCpu = ProcessCpuSeconds() - workstationCpu;
  driven.poolerCpu = pooled ? PoolerCpuSeconds() - poolerCpu : 0;
  const std::vector<PoolerCounts> after = pooled ? PoolerStats(db.DatabaseName()) : std::vector<PoolerCounts>();
  for (size_t n = 0; n < after.size() && n < before.size(); ++n) driven.pooler.push_back(after[n] - before[n]);
  for (std::thread& thread : threads) thread.join();
  driven.operations = operations;
  driven.errors = errors;
  driven.lost = ledger.lost;
  driven.retried = retried;
  driven.unconnected = unconnected;
  return driven;
}

// One level: `count` workstations direct (up to 200; beyond, the server's connections would run out) and through
// the pooler, the two sides taking turns in `rounds` rounds of seconds / rounds each, so that the machine's load
// weighs on both alike. Beyond 200 the direct side is 200 workstations, the figure the pooled ones are set
// against.
void Level(const HospitalDatabase& db, const Preset& preset, int count, bool pooler, double seconds, int paceMs,
           int rounds) {
  struct Side {
    int count;
    bool pooled;
    Driven driven;
  };
  std::vector<Side> sides;
  if (count <= 200 || pooler) sides.push_back({std::min(count, 200), false, {}});
  if (pooler) sides.push_back({count, true, {}});
  for (int round = 0; round < rounds; ++round)
    for (Side& side : sides) {
      side.driven.Add(Drive(db, preset, side.count, side.pooled, seconds / rounds, paceMs,
                            [](int n) { return Op(n % kPatientOps); }));
    }
  for (const Side& side : sides) {
    const Driven& driven = side.driven;
    std::printf("| %5d | %-6s | %8.0f |", side.count, side.pooled ? "pooled" : "direct",
                driven.operations / std::max(driven.seconds, 1e-9));
    for (int op = 0; op < kPatientOps; ++op)
      std::printf(" %.1f / %.1f / %.1f |", Percentile(driven.times[op], 0.5), Percentile(driven.times[op], 0.95),
                  Percentile(driven.times[op], 0.99));
    std::printf(" %5d | %d |\n", driven.errors, driven.lost);
  }
  for (const Side& side : sides) {
    const Driven& driven = side.driven;
    const char* route = side.pooled ? "pooled" : "direct";
    if (!driven.firstError.isEmpty())
      std::printf("  %d %s, first error: %s\n", side.count, route, qPrintable(driven.firstError.left(200)));
    if (driven.retried + driven.unconnected > 0)
      std::printf("  %d %s before the clock: %d workstation(s) connected at a second or third try, %d not at all\n",
                  side.count, route, driven.retried, driven.unconnected);
    const double perOp = driven.operations > 0 ? 1000.0 / driven.operations : 0;
    std::printf("  %d %s: CPU ms per operation: workstations %.3f", side.count, route, driven.workstationCpu * perOp);
    if (side.pooled) {
      // Where the kernel sent the level's connections: the transactions each pooler process carried on the clock.
      QStringList shares;
      PoolerCounts all;
      for (const PoolerCounts& n : driven.pooler) {
        shares << QString::number(n.transactions);
        all += n;
      }
      // A client's wait for a server session, and how long a transaction held one (as the pooler sees it).
      const double perXact = all.transactions > 0 ? 0.001 / double(all.transactions) : 0;
      std::printf(", pooler %.3f; a transaction waited %.3f ms for a server session and held it %.3f ms; "
                  "transactions per pooler process %s",
                  driven.poolerCpu * perOp, double(all.waitUs) * perXact, double(all.heldUs) * perXact,
                  qPrintable(shares.join(" / ")));
    }
    std::printf("\n");
  }
  if (sides.size() == 2) {
    std::printf("  p99 pooled / direct:");
    for (int op = 0; op < kPatientOps; ++op) {
      const double direct = Percentile(sides[0].driven.times[op], 0.99);
      std::printf(" %s %.2f%s", kOpNames[op], direct > 0 ? Percentile(sides[1].driven.times[op], 0.99) / direct : 0.0,
                  op + 1 < kPatientOps ? "," : "\n");
    }
  }
  std::fflush(stdout);
}

// One statement on the hospital database outside the program's code (the server's statistics).
double StatisticsValue(const HospitalDatabase& db, const QString& sql) {
  platform::Connection connection("Statistics");
  connection.SetConnectionString(db.ConnectionString());
  return connection.Scalar(sql).toDouble();
}

// The statements each patient operation has the server run, one round trip each (transaction brackets included),
// direct and through the pooler (which adds any statement it needs to give a server session the client's
// settings): one workstation, each operation run `rounds` times, counted by pg_stat_statements.
void RoundTrips(const HospitalDatabase& db, const Preset& preset, int rounds, bool pooler) {
  std::printf("\n| operation | statements per operation, direct | through the pooler |\n|---|---|---|\n");
  std::vector<std::unique_ptr<Workstation>> routes;
  for (const bool pooled : {false, true}) {
    if (pooled && !pooler) break;
    routes.push_back(std::make_unique<Workstation>(pooled ? db.PooledConnectionString() : db.ConnectionString(),
                                                   OfWard(db.Patients(), 0), preset.recordsPerAdmission,
                                                   preset.recordBytes, 11));
    routes.back()->Run(kOpen, nullptr);  // connected, the zone set, the catalogue read
  }
  const QString calls = "SELECT COALESCE(SUM(calls), 0) FROM pg_stat_statements WHERE dbid = (SELECT oid FROM "
                        "pg_database WHERE datname = current_database()) AND query NOT LIKE '%pg_stat_statements%'";
  platform::Connection statistics("Statistics");
  statistics.SetConnectionString(db.ConnectionString());
  statistics.Open();
  for (int op = 0; op < kPatientOps; ++op) {
    std::printf("| %s |", kOpNames[op]);
    for (auto& ws : routes) {
      statistics.Scalar("SELECT 0 FROM pg_stat_statements_reset()");
      for (int i = 0; i < rounds; ++i) ws->Run(Op(op), nullptr);
      std::printf(" %.2f |", statistics.Scalar(calls).toDouble() / rounds);
    }
    std::printf("%s\n", routes.size() == 1 ? " |" : "");
  }
  std::fflush(stdout);
}

// The server's execution time per patient operation, each operation run alone by `count` workstations, with the
// catalogue kept per connection and listed again at every table-name check; and the part of it that is the
// catalogue listing (the statements that read pg_class), and the operations a second. Waits within the server
// (row locks, the write-ahead log) count as execution: with many workstations the faster side runs more
// operations at once and may wait more per operation.
void ServerTimes(const HospitalDatabase& db, const Preset& preset, int count, double seconds) {
  for (int op = 0; op < kPatientOps; ++op) {
    std::printf("| %5d | %s |", count, kOpNames[op]);
    double kept = 0;
    for (const bool keep : {true, false}) {
      platform::Connection::SetCatalogueKept(keep);
      StatisticsValue(db, "SELECT 0 FROM pg_stat_statements_reset()");
      const Driven driven = Drive(db, preset, count, false, seconds, 0, [op](int) { return Op(op); });
      const QString sum = "SELECT COALESCE(SUM(total_exec_time), 0) FROM pg_stat_statements WHERE dbid = (SELECT "
                          "oid FROM pg_database WHERE datname = current_database())";
      const double total = StatisticsValue(db, sum);
      const double catalogue = StatisticsValue(db, sum + " AND query LIKE '%pg_class%'");
      const double perOp = driven.operations > 0 ? total / driven.operations : 0;
      std::printf(" %.3f (%.0f %% catalogue, %.0f/s) |", perOp, total > 0 ? 100 * catalogue / total : 0.0,
                  driven.operations / seconds);
      if (keep) kept = perOp;
      else std::printf(" %.2f |\n", perOp > 0 ? kept / perOp : 0.0);
    }
    platform::Connection::SetCatalogueKept(true);
  }
  std::fflush(stdout);
}

// The server settings the figures were measured with (those a hospital's server is sized by).
void PrintServerSettings(const HospitalDatabase& db) {
  platform::Connection connection("Settings");
  connection.SetConnectionString(db.ConnectionString());
  platform::Query query(connection);
  query.SetSql("SELECT name, current_setting(name) AS value FROM pg_settings WHERE name IN ('server_version', "
               "'fsync', 'synchronous_commit', 'full_page_writes', 'wal_compression', 'shared_buffers', "
               "'effective_cache_size', 'work_mem', 'max_wal_size', 'min_wal_size', 'checkpoint_timeout', "
               "'checkpoint_completion_target', 'wal_buffers', 'bgwriter_delay', 'bgwriter_lru_maxpages', "
               "'bgwriter_lru_multiplier', 'backend_flush_after', 'autovacuum_vacuum_cost_limit', "
               "'autovacuum_naptime', 'max_connections') ORDER BY name");
  query.Open();
  QStringList settings;
  for (; !query.Eof(); query.Next())
    settings << query.Value("name").toString() + "=" + query.Value("value").toString();
  std::printf("server settings: %s\n", qPrintable(settings.join(", ")));
  std::fflush(stdout);
}

int Main() {
  if (!test::PostgresConfigured()) {
    std::fprintf(stderr, "run through scripts/with-postgres (VELMORA_TEST_PG_HOST unset)\n");
    return 1;
  }
  const Preset preset = Env("VELMORA_BENCH_PRESET", "quick") == "hospital" ? kHospital : kQuick;
  const double seconds = Env("VELMORA_BENCH_SECONDS", "5").toDouble();
  const int rounds = std::max(1, Env("VELMORA_BENCH_ROUNDS", "3").toInt());
  std::vector<int> paces;  // one table of the levels per pace
  for (const QString& pace : Env("VELMORA_BENCH_PACE_MS", "0").split(',')) paces.push_back(std::max(0, pace.toInt()));
  std::printf("preset %s: %d wards, %d years, %d admissions per ward and year\n", preset.name, preset.wards,
              preset.years, preset.admissionsPerWardYear);
  const bool keep = !Env("VELMORA_BENCH_KEEP", "").isEmpty();
  HospitalDatabase oneWard(preset, 1, keep);
  HospitalDatabase hospital(preset, preset.wards, keep);
  PrintServerSettings(hospital);

  const Medians medians = MedianTimes(oneWard, hospital, preset, 200);
  std::printf("\n| operation | one ward p50 ms | hospital p50 ms | hospital / one ward | rows listed, one ward / "
              "hospital |\n|---|---|---|---|---|\n");
  for (int op = 0; op < kOpCount; ++op) {
    const double ward = medians.ward[op], whole = medians.whole[op];
    std::printf("| %s | %.2f | %.2f | %.2f |", kOpNames[op], ward, whole, ward > 0 ? whole / ward : 0.0);
    if (op > kWorkProgress) std::printf(" %d / %d |\n", medians.wardRows[op], medians.wholeRows[op]);
    else std::printf(" |\n");
  }

  const bool pooler = test::PoolerConfigured();
  if (hospital.StatisticsAvailable()) RoundTrips(hospital, preset, 50, pooler);
  if (pooler)
    std::printf("\npooler: %d process(es) on one port\n", std::max(1, test::PoolerProcesses()));
  for (const int paceMs : paces) {
    std::printf("\nworkstations %s\n", paceMs > 0 ? qPrintable(QString("starting an operation every %1 ms").arg(paceMs))
                                                   : "without pauses");
    std::printf("\n| workstations | route | ops/s |");
    for (int op = 0; op < kPatientOps; ++op) std::printf(" %s p50/p95/p99 ms |", kOpNames[op]);
    std::printf(" errors | lost updates |\n|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const QString& level : Env("VELMORA_BENCH_WORKSTATIONS", "1,50,200,1000").split(',')) {
      const int count = level.toInt();
      if (count <= 0) continue;
      Level(hospital, preset, count, pooler, seconds, paceMs, rounds);
    }
  }

  if (Env("VELMORA_BENCH_SERVER_TIMES", "1") == "0") return 0;
  if (!hospital.StatisticsAvailable()) {
    std::printf("\nserver execution time: pg_stat_statements is not loaded (scripts/with-postgres loads it)\n");
    return 0;
  }
  std::printf("\nserver execution time per operation, ms (direct, each operation alone, %.0f s each):\n\n"
              "| workstations | operation | catalogue kept | listed at every check | kept / listed |\n"
              "|---|---|---|---|---|\n",
              seconds);
  for (const int count : {1, 200}) ServerTimes(hospital, preset, count, seconds);
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  try {
    return velmora::Main();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hospital bench: %s\n", error.what());
    return 1;
  }
}
