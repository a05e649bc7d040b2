// What the order forms make the doctor and the nurse wait for, on a ward of 2,000 in-patients with 20 long-term
// and 10 temporary order lines each (60,000 lines): the admission's list of the workstation, starting a group and
// saving a group of five lines, the nurse's execution list of a patient, and a transfer's stop of a patient's open
// long-term lines.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "main/patients/OrderModel.h"
#include "bench/main/support/BenchDatabase.h"
#include "platform/db/Connection.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using namespace patients;

// Measures four OrderStore operations on one prefilled database per engine. The first benchmark to
// ask OrderDatabase for an engine pays for the fill, before its timed loop; later ones get the
// same connection and find whatever earlier ones changed. The benchmarks first leave if the engine
// is not configured, then step through the patients with a counter, so the work is spread over the
// ward and does not hit one patient repeatedly.
constexpr int kPatients = 2000;
constexpr int kLongTermLines = 20;
constexpr int kTemporaryLines = 10;
const QString kInDate = QStringLiteral("2024-01-02 08:00:00");

// Pads with zeros on the left to ten characters: 42 becomes "0000000042". The fill and the lookups
// both use it, so the keys match.
QString PatientNumber(int i) { return QString::number(i).rightJustified(10, '0'); }

class OrderDatabase {
 public:
  static OrderDatabase& For(platform::DbKind kind) { return bench::PerEngine<OrderDatabase>(kind); }
  explicit OrderDatabase(platform::DbKind kind) : database_(bench::FilledDatabase(kind, "admin", Fill)) {}
  platform::Connection& Db() { return database_->Connection(); }

 private:
  static void Fill(platform::Connection& db) {
    for (int i = 0; i < kPatients; ++i) {
      // The table name is joined into the SQL text because a placeholder can stand only for a
      // value, not for a table.
      for (const auto& [table, lines] : {std::pair{"KV_cqyz", kLongTermLines}, {"KV_lsyz", kTemporaryLines}}) {
        for (int line = 0; line < lines; ++line)
          db.Execute(QString("INSERT INTO ") + table +
                         " (Patid, InDate, zyzh, fyzh, kssj, yzlr, kzys, gzhs) VALUES (:id, :inDate, :g, :l, "
                         "'2024-01-02 09:00', '阿莫西林胶囊', '张三', :nurse)",
                     {{":id", PatientNumber(i)},
                      {":inDate", kInDate},
                      {":g", line / 3 + 1},
                      {":l", line % 3 + 1},
                      {":nurse", line % 2 ? QString("护士甲") : QString("")}});
      }
    }
  }

  std::unique_ptr<test::ScratchDatabase> database_;
};

using bench::SkipWithoutEngine;

void BM_AdmissionLines(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  OrderStore store(OrderDatabase::For(kind).Db());
  int i = 0;
  // The remainder brings the counter back to patient 0 after 2,000 iterations, so the number asked
  // for is one that was filled in.
  for (auto _ : state)
    benchmark::DoNotOptimize(store.LinesOfAdmission(OrderKind::LongTerm, PatientNumber(i++ % kPatients), kInDate));
}

void BM_GroupOfFiveLinesSaved(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  OrderStore store(OrderDatabase::For(kind).Db());
  int i = 0;
  for (auto _ : state) {
    // Starting the group is inside the timed loop, so the result is the cost of start, five added
    // lines and save together.
    OrderGroup group = store.StartGroup(OrderKind::Temporary, PatientNumber(i++ % kPatients), kInDate);
    for (int line = 0; line < 5; ++line) {
      OrderLine entered;
      entered.yzlr = "葡萄糖注射液";
      entered.jg = 12.5;
      entered.ytyl = 2;
      group.AddLine(entered);
    }
    store.Save(group);
  }
}

void BM_ExecutionList(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  OrderStore store(OrderDatabase::For(kind).Db());
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(store.LinesToExecute(OrderKind::LongTerm, PatientNumber(i++ % kPatients)));
}

void BM_TransferStop(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  OrderStore store(OrderDatabase::For(kind).Db());
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.StopForTransfer(PatientNumber(i++ % kPatients)));
}

// Google Benchmark by default runs these in the order registered, so the stop comes after the
// benchmarks that read the long-term lines.
VELMORA_ENGINES(BM_AdmissionLines);
VELMORA_ENGINES(BM_GroupOfFiveLinesSaved);
VELMORA_ENGINES(BM_ExecutionList);
VELMORA_ENGINES(BM_TransferStop);

}  // namespace
}  // namespace velmora
