// What the patient forms make the operator wait for, on a ward database of 20,000 admissions and a full area
// list (34 provinces, 340 cities, 3,400 counties): the number check of a typed in-patient number, an automatic
// registration (counter locked, number found free, row inserted, counter moved), the city list of a province and
// the next group number of a patient's orders.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "main/patients/AdmissionRecord.h"
#include "main/patients/OrderModel.h"
#include "main/patients/PatientLists.h"
#include "main/patients/PatientNumber.h"
#include "bench/main/support/BenchDatabase.h"
#include "platform/db/Connection.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using namespace patients;

// Measures lookups and a registration on one ward database per engine, which WardDatabase fills on
// first use and keeps for the later benchmarks. The counts here set the fill and also bound the
// counters in the loops, so the patients and provinces asked for exist. The automatic registration
// adds admissions to the shared database, so what runs after it on the same engine sees a larger
// table than the fill made.
constexpr int kAdmissions = 20000;
constexpr int kProvinces = 34;
constexpr int kCitiesPerProvince = 10;
constexpr int kCountiesPerCity = 10;

class WardDatabase {
 public:
  static WardDatabase& For(platform::DbKind kind) { return bench::PerEngine<WardDatabase>(kind); }
  explicit WardDatabase(platform::DbKind kind) : database_(bench::FilledDatabase(kind, "admin", Fill)) {}
  platform::Connection& Db() { return database_->Connection(); }

 private:
  static void Fill(platform::Connection& db) {
    for (int i = 0; i < kAdmissions; ++i)
      db.Execute("INSERT INTO KV_PatBasInf (PatId, PatName, MedOffice, MainDoctor, PigeonholeTag, InDate) "
                 "VALUES (:id, '病人', '内科', '张三', '0', '2024-01-02 08:00:00')",
                 {{":id", QString::number(i).rightJustified(10, '0')}});
    // Area codes grow by two digits a level. For p = 3, c = 2, k = 5 the province 省份03 has code
    // 14, its city 省份03市2 has 1402 and the county 省份03市2区5 has 140205. A province row leaves City
    // and County unset, and a city row leaves County unset. More than 100 cities or counties per
    // parent would make codes of uneven length.
    for (int p = 0; p < kProvinces; ++p) {
      const QString province = QString("省份%1").arg(p, 2, 10, QChar('0'));
      const QString code = QString::number(11 + p);
      db.Execute("INSERT INTO KV_AllCity (Areacode, Province) VALUES (:c, :p)", {{":c", code}, {":p", province}});
      for (int c = 0; c < kCitiesPerProvince; ++c) {
        const QString city = province + QString("市%1").arg(c);
        const QString cityCode = code + QString::number(c).rightJustified(2, '0');
        db.Execute("INSERT INTO KV_AllCity (Areacode, Province, City) VALUES (:c, :p, :city)",
                   {{":c", cityCode}, {":p", province}, {":city", city}});
        for (int k = 0; k < kCountiesPerCity; ++k)
          db.Execute("INSERT INTO KV_AllCity (Areacode, Province, City, County) VALUES (:c, :p, :city, :county)",
                     {{":c", cityCode + QString::number(k).rightJustified(2, '0')},
                      {":p", province},
                      {":city", city},
                      {":county", city + QString("区%1").arg(k)}});
      }
    }
    // Patients are numbered 0 to 19999, so setting the counter to 20000 puts it past the highest
    // number in use, and registration does not have to step over taken ones. This is an UPDATE, so
    // the setting's row must already exist from the schema installation; without it nothing would
    // be changed.
    db.Execute("UPDATE KV_System SET Parameter = :value WHERE Type = :type",
               {{":value", QString::number(kAdmissions)}, {":type", kCurrentPatIdSetting}});
  }

  std::unique_ptr<test::ScratchDatabase> database_;
};

using bench::SkipWithoutEngine;

void BM_TypedNumberCheck(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  AdmissionStore store(WardDatabase::For(kind).Db());
  int i = 0;
  // The remainder keeps the number within 0 to 19999, so on the filled rows this times a number
  // that is found, not a miss. Formatting the number is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(store.Find(QString::number(i++ % kAdmissions).rightJustified(10, '0')));
}

void BM_AutomaticRegistration(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  Registration registration(WardDatabase::For(kind).Db(), 10);
  // One record, built before the loop, serves all iterations. It sets no PatId, since the number
  // comes from the registration.
  AdmissionRecord record;
  record.Set("PatName", "新病人");
  record.Set("MedOffice", "内科");
  record.Set("MainDoctor", "张三");
  record.Set("PigeonholeTag", "0");
  for (auto _ : state) benchmark::DoNotOptimize(registration.RegisterAutomatic(record));
}

void BM_CityList(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  PatientLists lists(WardDatabase::For(kind).Db());
  int p = 0;
  // The name must be formatted exactly as in the fill, with two digits, or no city would match: p
  // = 35 wraps to 1 and asks for 省份01.
  for (auto _ : state)
    benchmark::DoNotOptimize(lists.CitiesOf(QString("省份%1").arg(p++ % kProvinces, 2, 10, QChar('0'))));
}

void BM_NextOrderGroup(benchmark::State& state) {
  const auto kind = static_cast<platform::DbKind>(state.range(0));
  if (SkipWithoutEngine(state, kind)) return;
  OrderStore store(WardDatabase::For(kind).Db());
  // Asks for the same patient throughout and saves no group between iterations, so the order data
  // stays as it was while the timing runs.
  for (auto _ : state) benchmark::DoNotOptimize(store.NextGroupNumber(OrderKind::LongTerm, "0000000042"));
}

// In registration order the number check comes before the automatic registration, so on a given
// engine it runs on the admissions as filled.
VELMORA_ENGINES(BM_TypedNumberCheck);
VELMORA_ENGINES(BM_AutomaticRegistration);
VELMORA_ENGINES(BM_CityList);
VELMORA_ENGINES(BM_NextOrderGroup);

}  // namespace
}  // namespace velmora
