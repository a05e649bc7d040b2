#include "tests/platform/db/DbTestSupport.h"

#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <cstdlib>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/win/Folders.h"

namespace velmora::test {
namespace {

QAtomicInt g_counter;

QString Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return QString::fromUtf8(value && *value ? value : fallback);
}

QString AdminConnectionString() {
  return QString("Driver=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
      .arg(Env("VELMORA_TEST_PG_HOST"), Env("VELMORA_TEST_PG_PORT", "5432"), Env("VELMORA_TEST_PG_DB", "postgres"),
           Env("VELMORA_TEST_PG_USER", "postgres"));
}

}  // namespace

bool PostgresConfigured() { return !Env("VELMORA_TEST_PG_HOST").isEmpty(); }

std::string EngineName(platform::DbKind kind) { return kind == platform::DbKind::PostgreSQL ? "PostgreSQL" : "SQLite"; }

ScratchDatabase::ScratchDatabase(platform::DbKind kind) {
  const QString unique = QString("%1_%2").arg(getpid()).arg(g_counter.fetchAndAddRelaxed(1));
  source_.kind = kind;
  source_.name = "scratch_" + unique;
  if (kind == platform::DbKind::SQLite) {
    source_.defaultDir = QString::fromStdString(platform::DataFolder()) + "/scratch";
    QDir().mkpath(source_.defaultDir);
    source_.database = source_.defaultDir + "/db_" + unique + ".db";
    QFile::remove(source_.database);
  } else {
    source_.host = Env("VELMORA_TEST_PG_HOST");
    source_.port = Env("VELMORA_TEST_PG_PORT", "5432").toInt();
    source_.user = Env("VELMORA_TEST_PG_USER", "postgres");
    source_.database = "velmora_scratch_" + unique;
    platform::Connection admin("admin");
    admin.SetConnectionString(AdminConnectionString());
    admin.Execute("CREATE DATABASE " + source_.database + " TEMPLATE template0 ENCODING 'UTF8'");
  }
}

ScratchDatabase::~ScratchDatabase() {
  connection_.reset();
  if (source_.kind == platform::DbKind::SQLite) {
    QFile::remove(source_.database);
    QFile::remove(source_.database + "-wal");
    QFile::remove(source_.database + "-shm");
    return;
  }
  try {
    platform::Connection admin("admin");
    admin.SetConnectionString(AdminConnectionString());
    admin.Execute("DROP DATABASE IF EXISTS " + source_.database + " WITH (FORCE)");
  } catch (const platform::DbError&) {
  }
}

QString ScratchDatabase::ConnectionString() const {
  if (source_.kind == platform::DbKind::SQLite) return "Driver=SQLite;Database=" + source_.database;
  return QString("Driver=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
      .arg(source_.host)
      .arg(source_.port)
      .arg(source_.database, source_.user);
}

platform::Connection& ScratchDatabase::Connection() {
  if (!connection_) {
    connection_ = std::make_unique<platform::Connection>("ScratchConnection");
    connection_->SetConnectionString(ConnectionString());
    connection_->Open();
  }
  return *connection_;
}

}  // namespace velmora::test
