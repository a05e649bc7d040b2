#pragma once
// Throwaway databases for the database tests, on both engines.
//
// SQLite: a fresh file in the test's data folder. PostgreSQL: a fresh database on the server that
// scripts/run-tests starts (VELMORA_TEST_PG_HOST, VELMORA_TEST_PG_PORT, VELMORA_TEST_PG_DB,
// VELMORA_TEST_PG_USER), created per test and dropped afterwards, so tests running side by side never meet.
// Without VELMORA_TEST_PG_HOST the PostgreSQL cases are skipped (a run through scripts/run-tests always sets it,
// and fails when the server cannot be reached).

#include <QString>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbKind.h"

namespace velmora::test {

bool PostgresConfigured();
// Whether scripts/with-postgres started a connection pooler (PgBouncer, transaction mode) in front of the server.
bool PoolerConfigured();
// How many pooler processes share the pooler's port (scripts/with-postgres may start several; 0 without one).
int PoolerProcesses();
// Each pooler process's socket folder, where its admin console answers (VELMORA_TEST_PGBOUNCER_SOCKET_DIRS).
QStringList PoolerSocketDirs();
// The rows of an admin console command (SHOW CLIENTS, SHOW STATS) on the pooler process answering in `socketDir`,
// each as column name → text; none when the console does not answer.
std::vector<std::map<QString, QString>> PoolerShow(const QString& socketDir, const char* command);
// Which of the pooler's processes holds `connection`'s client connection, 0 up to PoolerProcesses() - 1, or -1
// when none lists it (not connected, or connected directly): each process's admin console lists its clients by
// their address and port.
int PoolerProcessOf(platform::Connection& connection);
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
  // Open connections through the pooler, made until every pooler process holds at least one of them (the kernel
  // hands each new connection to one of the processes); the first `least` or more, in the order opened. Throws
  // std::runtime_error when 256 connections did not reach every process (the kernel spreads them at random).
  std::vector<std::unique_ptr<platform::Connection>> PooledOnEveryProcess(int least) const;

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
