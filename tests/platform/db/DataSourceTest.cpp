#include <sys/stat.h>

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/win/Folders.h"

namespace platform {
namespace {

std::string FreshPath(const char* name) {
  const std::string path = JoinPath(ConfigFolder(), name);
  QFile::remove(QString::fromStdString(path));
  return path;
}

DataSource SqliteSource(const QString& name, const QString& file) {
  DataSource source;
  source.name = name;
  source.kind = DbKind::SQLite;
  source.database = file;
  source.defaultDir = QString::fromStdString(DataFolder());
  source.description = "病历数据库";
  return source;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(DataSourceRegistry, RegisterWritesAPrivateFileAndFindReadsTheEntryBack) {
  const std::string path = FreshPath("sources-roundtrip.ini");
  DataSourceRegistry registry(path);
  DataSource pg;
  pg.name = "Other";
  pg.kind = DbKind::PostgreSQL;
  pg.database = "ward";
  pg.host = "db.example";
  pg.port = 6543;
  pg.user = "velmora";
  ASSERT_TRUE(registry.Register(SqliteSource("KVDataAccessDB", "/srv/KVdata.db")));
  ASSERT_TRUE(registry.Register(pg));
  EXPECT_EQ(ModeOf(path), 0600u);

  auto found = registry.Find("kvdataaccessdb");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "KVDataAccessDB");
  EXPECT_EQ(found->kind, DbKind::SQLite);
  EXPECT_EQ(found->database, "/srv/KVdata.db");
  EXPECT_EQ(found->description, "病历数据库");
  auto other = registry.Find("Other");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->kind, DbKind::PostgreSQL);
  EXPECT_EQ(other->host, "db.example");
  EXPECT_EQ(other->port, 6543);
  EXPECT_EQ(other->user, "velmora");
}

TEST(DataSourceRegistry, RegisteringAgainReplacesTheEntryAndKeepsItsPassword) {
  const std::string path = FreshPath("sources-password.ini");
  DataSourceRegistry registry(path);
  ASSERT_TRUE(registry.Register(SqliteSource("KVDataAccessDB", "/a.db")));
  {  // an administrator adds the password line to the private file
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Password=s3cret\n");
  }
  ASSERT_TRUE(registry.Register(SqliteSource("KVDataAccessDB", "/b.db")));
  auto found = registry.Find("KVDataAccessDB");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->database, "/b.db");
  EXPECT_EQ(found->password, "s3cret");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()).count("[KVDataAccessDB]"), 1);
}

TEST(DataSourceRegistry, APasswordInAFileOthersMayReadIsRefused) {
  const std::string path = FreshPath("sources-open.ini");
  DataSourceRegistry registry(path);
  ASSERT_TRUE(registry.Register(SqliteSource("KVDataAccessDB", "/a.db")));
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Password=s3cret\n");
  }
  chmod(path.c_str(), 0644);
  QString error;
  EXPECT_FALSE(registry.Find("KVDataAccessDB", &error));
  EXPECT_TRUE(error.contains("chmod 600"));
  EXPECT_FALSE(error.contains("s3cret"));
}

TEST(DataSourceRegistry, MissingEntriesAndDamagedFilesGiveErrorsNotCrashes) {
  const std::string path = FreshPath("sources-damaged.ini");
  DataSourceRegistry registry(path);
  QString error;
  EXPECT_FALSE(registry.Find("KVDataAccessDB", &error));
  EXPECT_TRUE(error.contains("KVDataAccessDB"));

  QByteArray junk;
  for (int i = 0; i < 5000; ++i) junk.append(static_cast<char>((i * 7919) % 256));
  junk.insert(100, "\n[KVDataAccessDB]\nDriver=Nonsense\n");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(junk);
  file.close();
  EXPECT_FALSE(registry.Find("KVDataAccessDB", &error));
  EXPECT_TRUE(registry.Register(SqliteSource("Fresh", "/f.db")));
  EXPECT_TRUE(registry.Find("Fresh"));
}

TEST(DataSourceRegistry, TheEnvironmentPasswordWinsOverTheStoredOne) {
  DataSource source;
  source.password = "stored";
  unsetenv("VELMORA_DB_PASSWORD");
  EXPECT_EQ(ResolvePassword(source), "stored");
  setenv("VELMORA_DB_PASSWORD", "from-env", 1);
  EXPECT_EQ(ResolvePassword(source), "from-env");
  unsetenv("VELMORA_DB_PASSWORD");
}

TEST(Connection, OpensARegisteredDataSourceByName) {
  const std::string path = FreshPath("sources-open-by-name.ini");
  const QString file = QString::fromStdString(JoinPath(DataFolder(), "by-name/KVdata.db"));
  ASSERT_TRUE(DataSourceRegistry(path).Register(SqliteSource("KVDataAccessDB", file)));
  Connection connection("ADOConnection1");
  connection.SetRegistryPath(path);
  connection.SetConnectionString("Provider=MSDASQL.1;Persist Security Info=False;Data Source=KVDataAccessDB");
  connection.Open();
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(connection.Kind(), DbKind::SQLite);
  EXPECT_TRUE(QFile::exists(file));
  connection.Close();
  EXPECT_FALSE(connection.Connected());
}

TEST(Connection, UnknownSourcesAndDriversFailWithoutShowingThePassword) {
  Connection connection("ADOConnection1");
  connection.SetRegistryPath(FreshPath("sources-none.ini"));
  connection.SetConnectionString("Data Source=Nowhere");
  EXPECT_THROW(connection.Open(), DbError);
  connection.SetConnectionString("Driver=Oracle;Database=x");
  EXPECT_THROW(connection.Open(), DbError);
  connection.SetConnectionString("Driver=PostgreSQL;Server=127.0.0.1;Port=1;Database=none;Password=topsecret");
  try {
    connection.Open();
    FAIL() << "a closed port must not connect";
  } catch (const DbError& error) {
    EXPECT_FALSE(error.Message().contains("topsecret"));
  }
  EXPECT_FALSE(connection.Describe().contains("topsecret"));
}

}  // namespace
}  // namespace platform
