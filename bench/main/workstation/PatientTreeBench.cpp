// The patient tree rebuilt (Button1), a patient opened in it and a patient selected (the admission load), for a ward
// of 1,000 in-patients with 10 record documents each, through the real main window offscreen. The rebuild runs beside its floor: the
// rebuild's statement (the admissions joined with their doctor's documents, the same bound values) on a bare
// forward-only Qt query, reading exactly the values the rebuild reads: every row's admission number and whether
// it has a document, a document's three texts, and an admission's eleven texts once. The two alternate which runs
// first.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <chrono>
#include <QTreeWidget>
#include <memory>

#include "bench/main/support/BenchDatabase.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

// Drives the real login and main window over a filled ward and times three actions in it. Ward
// fills a database, points the settings file at it, and logs in through the form's own handlers;
// the modal runner it installs then receives the main window and calls the benchmark's code. The
// timed loops therefore run nested inside the login button's handler, and login and window
// construction stay outside the timing. Unlike a database kept per engine, a Ward is made anew
// whenever a benchmark function is called.
constexpr int kPatients = 1000;
constexpr int kRecordsPerPatient = 10;

class Ward {
 public:
  explicit Ward(platform::DbKind kind)
      : database_(bench::FilledDatabase(kind, "admin", [](platform::Connection& db) {
          db.Execute("INSERT INTO KV_User (UserId, UserName, PassWord, MedOffice, Distinction) VALUES ('1', '张三', "
                     "'abc', '内科', '8')");
          for (int p = 0; p < kPatients; ++p) {
            // Admission numbers start at 1 and have eight digits, "00000001" to "00001000".
            // BM_AdmissionLoad formats its numbers the same way and depends on this.
            const QString patId = QString("%1").arg(p + 1, 8, 10, QChar('0'));
            db.Execute(
                "INSERT INTO KV_PatBasInf (PatId, PatName, Sex, Age, AgeUnit, MedOffice, MainDoctor, BedNumber, "
                "PigeonholeTag, InDate, Diagnosis1) VALUES (:id, :name, '男', '50', '岁', '内科', '张三', :bed, "
                "'0', '2024-01-02 08:30:00', '肺炎')",
                {{":id", patId}, {":name", QString("病人%1").arg(p)}, {":bed", QString::number(p + 1)}});
            // PatId and InDate repeat the admission's values and DocNurse is 医, which is what the
            // bare query joins on. It therefore returns 1,000 × 10 = 10,000 rows.
            for (int r = 0; r < kRecordsPerPatient; ++r)
              db.Execute("INSERT INTO KV_MedNote (PatId, PatName, MedType, DocNurse, MedNote, MarkState, InDate) "
                         "VALUES (:id, :name, :type, '医', '无内容', '1', '2024-01-02 08:30:00')",
                         {{":id", patId}, {":name", QString("病人%1").arg(p)}, {":type", QString("病历类型%1").arg(r)}});
          }
        })) {
    // Has to happen before WithMainWindow, as the login form finds its database through the
    // settings file. The member is initialised before this body runs, so the database is already
    // filled here.
    bench::PointSettingsAt(database_->Source());
  }

  platform::Connection& Connection() { return database_->Connection(); }

  // Logs in as 张三 and runs `use` while the main window is shown.
  void WithMainWindow(const std::function<void(TForm_Zck&)>& use) {
    // Stands in for the modal loop: shows the form, runs `use` and returns 0 at once, so no user
    // has to close the window. The lambda holds references to this call's arguments, so the
    // previous runner must be put back before returning.
    ModalRunner previous = SetModalRunner([&](QDialog& form) {
      form.show();
      // The cast is unchecked and relies on the main window being the form that the login hands to
      // the runner.
      use(static_cast<TForm_Zck&>(form));
      return 0;
    });
    TForm_LongIn login({"velmora"});
    login.show();
    // The order matters: the department is chosen first, then its exit handler is called by hand,
    // because setting the index from code does not move the focus, and only then are user and
    // password entered. They match the one user inserted by the constructor.
    login.ComboBox1->setCurrentIndex(login.ComboBox1->findText("内科"));
    login.ComboBox1Exit();
    login.ComboBox2->setEditText("张三");
    login.Edit1->setText("abc");
    login.RzBitBtn1Click();
    SetModalRunner(std::move(previous));
  }

 private:
  std::unique_ptr<test::ScratchDatabase> database_;
};

using bench::SkipWithoutEngine;

void BM_PatientTreeRebuild(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  Ward ward(kind);
  platform::ScriptedMessageResponder messages;
  using Clock = std::chrono::steady_clock;
  // The braces start both totals at zero; without them the durations would be uninitialised.
  Clock::duration rebuild{}, floor{};
  qsizetype characters = 0;
  // Prepares, binds and runs the statement anew on each call, so the floor includes those costs
  // and not just the fetching of rows.
  const auto readRowsBare = [&] {
    QSqlQuery rows(ward.Connection().Database());
    // Must be set before the query is prepared. It lets the driver drop rows already passed
    // instead of caching them for backward moves.
    rows.setForwardOnly(true);
    rows.prepare(
        "SELECT p.PatNo AS AdmissionNo, p.PatId, p.PatName, p.Sex, p.Age, p.AgeUnit, p.MainDoctor, p.BedNumber, "
        "p.PigeonholeTag, p.MedOffice, p.InDate, p.Diagnosis1, m.PatNo AS RecordNo, m.PatName AS RecordPatName, "
        "m.MedType, m.DocNurse FROM KV_PatBasInf p LEFT JOIN KV_MedNote m ON m.PatId = TRIM(p.PatId) AND "
        "m.InDate = TRIM(p.InDate) AND m.DocNurse = :kind WHERE p.MedOffice = :office AND p.PigeonholeTag = :tag "
        "AND p.MainDoctor = :doctor ORDER BY p.PatId, p.PatNo, m.DocNurse DESC, m.PatNo");
    rows.bindValue(":kind", "医");
    rows.bindValue(":office", "内科");
    rows.bindValue(":tag", "0");
    rows.bindValue(":doctor", "张三");
    rows.exec();
    qlonglong admission = 0;
    bool any = false;
    while (rows.next()) {
      const qlonglong number = rows.value(0).toLongLong();
      // Rows are sorted by PatId and PatNo, so an admission's ten rows are adjacent and a changed
      // number marks a new admission. `any` handles the first row, so even an admission number of
      // 0 would be read.
      if (!any || number != admission) {
        any = true;
        admission = number;
        // Positions follow the SELECT list: 1 to 11 run from PatId to Diagnosis1. A column added
        // or moved there must be followed here.
        for (int column = 1; column <= 11; ++column) characters += rows.value(column).toString().size();
      }
      // Column 12 is RecordNo, which the LEFT JOIN leaves null for an admission without a matching
      // document; 13 to 15 are that document's texts.
      if (!rows.isNull(12)) {
        for (int column = 13; column <= 15; ++column) characters += rows.value(column).toString().size();
      }
    }
  };
  ward.WithMainWindow([&](TForm_Zck& window) {
    // Swapping the order on each pass keeps either side from always profiting from caches the
    // other has just warmed.
    bool floorFirst = true;
    for (auto _ : state) {
      if (floorFirst) {
        const auto start = Clock::now();
        readRowsBare();
        const auto middle = Clock::now();
        window.Button1->click();
        const auto end = Clock::now();
        floor += middle - start;
        rebuild += end - middle;
      } else {
        const auto start = Clock::now();
        window.Button1->click();
        const auto middle = Clock::now();
        readRowsBare();
        const auto end = Clock::now();
        rebuild += middle - start;
        floor += end - middle;
      }
      floorFirst = !floorFirst;
      // Checked after the last clock reading, so it does not count towards either total. It does
      // count towards the benchmark's own time, which also covers both sides together; the
      // counters below separate them.
      if (window.TreeView1->topLevelItemCount() != kPatients) state.SkipWithError("the tree is incomplete");
    }
  });
  // Uses the sum of text lengths, so that the compiler cannot discard the reads as having no
  // effect.
  benchmark::DoNotOptimize(characters);
  // Mean per iteration: a total of 50 ms over 20 iterations gives 2.5. In the ratio the iteration
  // count cancels out.
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["rebuild ms"] = ms(rebuild);
  state.counters["one query ms"] = ms(floor);
  state.counters["ratio"] = ms(rebuild) / ms(floor);
}

// A patient opened in the tree: its 10 record nodes and 7 system nodes made and shown.
void BM_PatientOpen(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  Ward ward(kind);
  platform::ScriptedMessageResponder messages;
  ward.WithMainWindow([&](TForm_Zck& window) {
    int p = 0;
    for (auto _ : state) {
      // Once all 1,000 patients are expanded, the tree is rebuilt with the clock paused, since
      // expanding a node that is already open would measure nothing.
      if (p == kPatients) {
        state.PauseTiming();
        window.Button1->click();
        p = 0;
        state.ResumeTiming();
      }
      window.TreeView1->topLevelItem(p++)->setExpanded(true);
    }
    // Patient 0 is the right one to check even after a rebuild, because the pass that rebuilds
    // also reopens it. The expected count is 10 + 7 = 17.
    if (window.TreeView1->topLevelItem(0)->childCount() != kRecordsPerPatient + 7)
      state.SkipWithError("the patient's nodes are missing");
  });
}

void BM_AdmissionLoad(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  Ward ward(kind);
  platform::ScriptedMessageResponder messages;
  ward.WithMainWindow([&](TForm_Zck& window) {
    int p = 0;
    for (auto _ : state) {
      // The remainder is taken before adding 1, so p = 999 gives "00001000" and p = 1000 starts
      // over at "00000001". Successive passes thus ask for different admissions.
      window.SetPatId(QString("%1").arg(p % kPatients + 1, 8, 10, QChar('0')));  // loads the admission
      ++p;
    }
    if (window.MainDoctor() != "张三") state.SkipWithError("the admission was not loaded");
  });
}

BENCHMARK(BM_PatientTreeRebuild)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(platform::DbKind::SQLite))
    ->Arg(static_cast<int>(platform::DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientOpen)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(platform::DbKind::SQLite))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdmissionLoad)
    ->ArgName("postgresql")
    ->Arg(static_cast<int>(platform::DbKind::SQLite))
    ->Arg(static_cast<int>(platform::DbKind::PostgreSQL))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
