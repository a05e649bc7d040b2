/*
 * Checks that data source entries survive being written to and read from a registry file, which
 * password wins, and what a connection does with both. Registry tests write through Register,
 * sometimes change the file directly with QFile or chmod, and then look at what Find makes of it.
 * Connection tests point a Connection at such a file, or give it a full string, and call Open.
 * Tests that need a registry or settings file use a name of their own and delete it first, so an
 * earlier run cannot decide the result. The environment is shared by the whole process, so the
 * password test clears its variable again at the end.
 */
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

// Only removes what an earlier run left; nothing is created, so the caller gets a path at which no
// file exists yet. A failed removal, the usual case on a first run, is ignored.
std::string FreshPath(const char* name) {
  const std::string path = JoinPath(ConfigFolder(), name);
  QFile::remove(QString::fromStdString(path));
  return path;
}

// Leaves the password empty, which the replacement test needs: there the stored password must come
// from the file and not from the entry being registered.
DataSource SqliteSource(const QString& name, const QString& file) {
  DataSource source;
  source.name = name;
  source.kind = DbKind::SQLite;
  source.database = file;
  source.defaultDir = QString::fromStdString(DataFolder());
  source.description = "病历数据库";
  return source;
}

// The mask drops the file type bits, so a regular file with st_mode 0100600 gives 0600. If stat
// fails, the zeroed struct gives 0, which cannot pass for 0600.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Two entries of different kinds share one file, so the second Register must keep the first. The
// lookup in lower case must return the name in its registered spelling, and port 6543 differs from
// PostgreSQL's usual 5432, so a default filled in on reading would show.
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
  // Checked after the second Register, so rewriting an existing file must keep the mode private
  // too.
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
    // Appending works because the file holds a single section: a line at the very end belongs to
    // it. The block closes the file, which flushes the line before Register reads it.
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
  // The header must occur once: a second section of the same name would leave it open which one
  // Find reads.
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
  // 0644 lets group and others read. The mode is changed only after the password is in place, so
  // the same entry is refused for the file's mode alone.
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
  // No file exists yet at this point; the error must still name the entry that was asked for.
  EXPECT_FALSE(registry.Find("KVDataAccessDB", &error));
  EXPECT_TRUE(error.contains("KVDataAccessDB"));

  QByteArray junk;
  // 7919 is odd, so the products modulo 256 run through all 256 byte values (0, 239, 222, ...)
  // before repeating. The junk therefore holds NUL bytes, line breaks and invalid UTF-8.
  for (int i = 0; i < 5000; ++i) junk.append(static_cast<char>((i * 7919) % 256));
  // The leading line break puts the header on a line of its own, so the entry itself can be found
  // amid the junk and its driver name is what cannot be used.
  junk.insert(100, "\n[KVDataAccessDB]\nDriver=Nonsense\n");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(junk);
  file.close();
  EXPECT_FALSE(registry.Find("KVDataAccessDB", &error));
  // Damage must not block new entries: one registered into the same file has to be readable
  // afterwards.
  EXPECT_TRUE(registry.Register(SqliteSource("Fresh", "/f.db")));
  EXPECT_TRUE(registry.Find("Fresh"));
}

TEST(DataSourceRegistry, TheConnectionsOwnEnvironmentPasswordWinsOverTheStoredOne) {
  DataSource source;
  source.password = "stored";
  // The variable may be inherited from the shell that runs the tests, so it is cleared before the
  // stored password is expected.
  unsetenv("VELMORA_DB_PASSWORD");
  EXPECT_EQ(ResolvePassword(source, "VELMORA_DB_PASSWORD"), "stored");
  setenv("VELMORA_DB_PASSWORD", "from-env", 1);
  EXPECT_EQ(ResolvePassword(source, "VELMORA_DB_PASSWORD"), "from-env");
  // Another variable, or none, never takes that secret.
  EXPECT_EQ(ResolvePassword(source, "VELMORA_LIS_DB_PASSWORD"), "stored");
  EXPECT_EQ(ResolvePassword(source, QString()), "stored");
  unsetenv("VELMORA_DB_PASSWORD");
}

TEST(Connection, OpensARegisteredDataSourceByName) {
  const std::string path = FreshPath("sources-open-by-name.ini");
  // The test makes neither the by-name folder nor the database, so in a new data folder Open has
  // to create both.
  const QString file = QString::fromStdString(JoinPath(DataFolder(), "by-name/KVdata.db"));
  ASSERT_TRUE(DataSourceRegistry(path).Register(SqliteSource("KVDataAccessDB", file)));
  Connection connection("ADOConnection1");
  connection.SetRegistryPath(path);
  // Only the Data Source part leads to the database; the engine and the file path come from the
  // registry entry, as the Kind check below confirms.
  connection.SetConnectionString("Provider=MSDASQL.1;Persist Security Info=False;Data Source=KVDataAccessDB");
  connection.Open();
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(connection.Kind(), DbKind::SQLite);
  EXPECT_TRUE(QFile::exists(file));
  connection.Close();
  EXPECT_FALSE(connection.Connected());
}

TEST(Connection, APasswordInTheStringOfAFileOthersMayReadIsRefused) {
  const std::string settings = FreshPath("connection-settings.ini");
  QFile file(QString::fromStdString(settings));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Interface]\nConnectionString=...\n");
  file.close();
  const QString database = QString::fromStdString(JoinPath(DataFolder(), "settings-check/interface.db"));
  Connection connection("ADOConnection_JK");
  connection.SetSettingsFile(settings);
  // The three modes open the file to group and others, to the group alone, and to others alone;
  // each of these must be enough for a refusal.
  for (const mode_t mode : {0644, 0640, 0604}) {
    ASSERT_EQ(chmod(settings.c_str(), mode), 0);
    connection.SetConnectionString("Driver=SQLite;Database=" + database + ";PWD=s3cret");
    try {
      connection.Open();
      // ADD_FAILURE records the failure without leaving the test, so the remaining modes are still
      // tried.
      ADD_FAILURE() << "mode " << std::oct << mode << ": the password was used";
    } catch (const DbError& error) {
      EXPECT_TRUE(error.Message().contains("chmod 600")) << error.Message().toStdString();
      EXPECT_FALSE(error.Message().contains("s3cret"));
    }
    // Without a password the same string opens whatever the file's mode.
    connection.SetConnectionString("Driver=SQLite;Database=" + database);
    EXPECT_NO_THROW(connection.Open());
    connection.Close();
  }
  ASSERT_EQ(chmod(settings.c_str(), 0600), 0);
  connection.SetConnectionString("Driver=SQLite;Database=" + database + ";PWD=s3cret");
  EXPECT_NO_THROW(connection.Open());
  EXPECT_TRUE(IsPrivateFile(settings));
  // A settings file that does not exist counts as private, since nobody can read a password from
  // it.
  EXPECT_TRUE(IsPrivateFile(FreshPath("no-such-settings.ini")));
}

TEST(Connection, UnknownSourcesAndDriversFailWithoutShowingThePassword) {
  Connection connection("ADOConnection1");
  connection.SetRegistryPath(FreshPath("sources-none.ini"));
  connection.SetConnectionString("Data Source=Nowhere");
  EXPECT_THROW(connection.Open(), DbError);
  connection.SetConnectionString("Driver=Oracle;Database=x");
  EXPECT_THROW(connection.Open(), DbError);
  // Port 1 on the loopback address is taken to have no listener, so the attempt fails after the
  // password has been parsed, when an error text could repeat it.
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
