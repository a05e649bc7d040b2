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
// Whether scripts/with-postgres started a connection pooler (PgBouncer, transaction mode) in front of the server.
bool PoolerConfigured();
// For INSTANTIATE_TEST_SUITE_P name generators.
std::string EngineName(platform::DbKind kind);

class ScratchDatabase {
 public:
  explicit ScratchDatabase(platform::DbKind kind);
  // A PostgreSQL database of the given name that outlives this object: made when missing, used as it is when
  // there (Existed), never dropped. For benchmarks that build a large database once (the server kept between
  // runs: VELMORA_TEST_PG_KEEP of scripts/with-postgres).
  ScratchDatabase(platform::DbKind kind, const QString& keptName);
  ~ScratchDatabase();
  bool Existed() const { return existed_; }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  platform::DbKind Kind() const { return source_.kind; }
  // A data source that reaches this database (register it under any name).
  const platform::DataSource& Source() const { return source_; }
  // A direct connection string ("Driver=...;...").
  QString ConnectionString() const;
  // A connection opened on it (owned by this object).
  platform::Connection& Connection();
  // A connection string that reaches the same PostgreSQL database through the pooler (PoolerConfigured).
  QString PooledConnectionString() const;

 private:
  platform::DataSource source_;
  std::unique_ptr<platform::Connection> connection_;
  bool kept_ = false;
  bool existed_ = false;
};

// A PostgreSQL server of the test's own on 127.0.0.1, for tests that stop and start the server under running
// connections (the shared test server is never stopped). While it lives, VELMORA_TEST_PG_HOST and
// VELMORA_TEST_PG_PORT point at it, so that ScratchDatabase and the workstation fixtures made meanwhile use it;
// the previous values come back when it ends. Throws std::runtime_error when the server tools are missing or
// the server does not start.
class PrivateServer {
 public:
  PrivateServer();
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  int Port() const { return port_; }
  void Stop();   // a fast shutdown: open sessions are ended
  void Start();  // on the same port

 private:
  void Run(const QStringList& command, bool asServerUser = true) const;

  QString root_;
  QString bin_;
  int port_ = 0;
  bool running_ = false;
  QByteArray oldHost_, oldPort_;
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
