#pragma once
// Throwaway databases for the database tests, on both engines.
//
// SQLite: a fresh file in the test's data folder. PostgreSQL: a fresh database on the server that
// scripts/run-tests starts (VELMORA_TEST_PG_HOST, VELMORA_TEST_PG_PORT, VELMORA_TEST_PG_DB,
// VELMORA_TEST_PG_USER), created per test and dropped afterwards, so tests running side by side never meet.
// Without VELMORA_TEST_PG_HOST the PostgreSQL cases are skipped (a run through scripts/run-tests always sets it,
// and fails when the server cannot be reached).

#include <QString>
#include <memory>
#include <ostream>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbKind.h"

namespace velmora::test {

bool PostgresConfigured();
// For INSTANTIATE_TEST_SUITE_P name generators.
std::string EngineName(platform::DbKind kind);

class ScratchDatabase {
 public:
  explicit ScratchDatabase(platform::DbKind kind);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  platform::DbKind Kind() const { return source_.kind; }
  // A data source that reaches this database (register it under any name).
  const platform::DataSource& Source() const { return source_; }
  // A direct connection string ("Driver=...;...").
  QString ConnectionString() const;
  // A connection opened on it (owned by this object).
  platform::Connection& Connection();

 private:
  platform::DataSource source_;
  std::unique_ptr<platform::Connection> connection_;
};

}  // namespace velmora::test

namespace platform {
// Readable engine names in test output.
inline void PrintTo(DbKind kind, std::ostream* out) { *out << velmora::test::EngineName(kind); }
}  // namespace platform

// In a parametrised fixture: skips the PostgreSQL case when no server is configured.
#define VELMORA_REQUIRE_ENGINE(kind)                                                         \
  do {                                                                                      \
    if ((kind) == platform::DbKind::PostgreSQL && !velmora::test::PostgresConfigured())     \
      GTEST_SKIP() << "PostgreSQL not configured; run the tests through scripts/run-tests"; \
  } while (0)
