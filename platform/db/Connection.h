#pragma once
// A named connection to one database: the system's stand-in for a data-access connection component. The
// owner gives it the name its callers know it by ("ADOConnection1"); the connection string says which
// database to reach:
//
//   "Data Source=KVDataAccessDB"                       a registered data source (DataSourceRegistry)
//   "Driver=SQLite;Database=/path/KVdata.db"            an SQLite file
//   "Driver=SQLite;Database=\"/a;b/KVdata.db\""          a value in double quotes may hold ';' (ConnectionStringValue)
//   "Driver=PostgreSQL;Server=h;Port=5432;Database=d;User ID=u"
//
// Other keys ("Provider", "Persist Security Info") are accepted and ignored. A password in the connection
// string ("Password"/"PWD") is used but never shown, and only while the settings file the string came from (when
// the owner names one) is private. The environment variable the owner names for the connection overrides its
// password; a connection without one never takes a password from the environment, so no server is sent
// another's secret.
// The connection opens on first use (Query, Execute) and stays open; failures throw DbError. A connection found
// lost throws ConnectionLostError and closes, so that the next action connects again.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/db/DbKind.h"
#include "platform/db/Dialect.h"

namespace platform {

using Bindings = std::vector<std::pair<QString, QVariant>>;

// A value for a connection string, in double quotes (a quote inside doubled), so that a ';' or '=' in it (a file
// path, a password) stays part of the value: "Driver=SQLite;Database=" + ConnectionStringValue(path).
QString ConnectionStringValue(const QString& value);

class Connection {
 public:
  explicit Connection(QString componentName = "Connection");
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const QString& ComponentName() const { return componentName_; }

  void SetConnectionString(const QString& text);
  const QString& ConnectionString() const { return connectionString_; }
  // The settings file the connection string was read from: a password in the string is refused (DbError at
  // open) while others may read that file. Empty: the string is the program's own.
  void SetSettingsFile(std::string path) { settingsFile_ = std::move(path); }
  // The environment variable holding this connection's password (empty: none).
  void SetPasswordVariable(const QString& name) { passwordVariable_ = name; }
  const QString& PasswordVariable() const { return passwordVariable_; }
  // The data-source registry consulted for "Data Source=..." (default: the registry's default file).
  void SetRegistryPath(std::string path) { registryPath_ = std::move(path); }

  // No login prompt exists here; both settings are kept for the callers that set them. A command time-out of
  // 0 means none; a positive one limits each PostgreSQL statement to that many seconds.
  void SetLoginPrompt(bool on) { loginPrompt_ = on; }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetCommandTimeout(int seconds) { commandTimeout_ = seconds; }
  int CommandTimeout() const { return commandTimeout_; }

  // The time zone of the session, an IANA name ("Asia/Shanghai"): a PostgreSQL session is set to it as it opens
  // (at once when already open), so the database's local date and time are the ward's wherever the server stands;
  // an unknown name fails the open with DbError. Empty: the server's own zone. SQLite has no session zone: its
  // local time is the process's (TZ). Behind a pooler the session setting is carried from server session to
  // server session (PgBouncer tracks the zone), and SqlDialect()'s current-time forms name the zone themselves.
  void SetSessionTimeZone(const QString& zone);
  const QString& SessionTimeZone() const { return timeZone_; }

  void Open();  // no-op when open; DbError when the database cannot be reached
  void Close();
  bool Connected() const;
  DbKind Kind() const { return kind_; }  // valid once open
  Dialect SqlDialect() const { return Dialect(kind_, timeZone_); }
  // What the connection reaches, for messages: the file or host/database, never the password.
  QString Describe() const;

  // The Qt database handle (opens first). Use only within an operation; never keep a copy.
  QSqlDatabase Database();

  // Transactions. Nesting is refused. Transaction (below) rolls back on scope exit unless committed.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return inTransaction_; }

  // Catalogue checks for identifiers that come from settings or data: the name as the catalogue spells it
  // (letter case ignored), or DbError when there is no such table/view or column. The catalogue is read once per
  // connection and kept until it closes or reconnects; a name it does not hold makes it read the catalogue again
  // (a table made since), and a statement that creates, alters or drops something through Execute forgets it.
  QString CheckedTableName(const QString& name);
  QString CheckedColumnName(const QString& table, const QString& column);
  bool HasTable(const QString& name);
  QStringList Tables();                      // tables and views, as last read
  // How many times the catalogue's table list was read on any connection: what a test counts listings by.
  static quint64 CatalogueReads();
  // For measurements only (the hospital benchmark weighs what keeping the catalogue saves the server): with false,
  // every table-name check on any connection lists the catalogue again. Process-wide; true unless set.
  static void SetCatalogueKept(bool kept);
  QStringList ColumnNames(const QString& table);
  QStringList PrimaryKey(const QString& table);

  // Runs one statement that returns no rows; values bound by name (":name"). Returns the rows affected.
  int Execute(const QString& sql, const Bindings& bindings = {});
  // The first column of the first row of a query, or an invalid QVariant when there is no row.
  QVariant Scalar(const QString& sql, const Bindings& bindings = {});

  // How many statements the process has run on all its connections (queries, changes and batch rows): what a
  // test or benchmark counts round trips by.
  static quint64 StatementsRun();
  // The length of all values bound to those statements (texts in characters, bytes in bytes, other values by their
  // text form): what a test counts the data a statement sends by.
  static quint64 CharactersBound();

  // The local TCP port of an open PostgreSQL connection (0 when closed, on SQLite or through a local socket): the
  // client port the server's pg_stat_activity and a connection pooler's client list show for this connection.
  int ClientPort();

 private:
  friend class Statement;
  // The open PostgreSQL connection's libpq handle (PGconn*), or null.
  void* PgHandle();
  // Throws for a failed statement: ConnectionLostError (and closes) when the connection is gone,
  // StatementTimeoutError for a statement cancelled by its time limit, else DbError with the message.
  [[noreturn]] void Fail(const QString& message, const QString& sqlState = {});
  // Fail() when a PostgreSQL connection is found gone.
  void CheckAlive();
  void ApplySessionTimeZone(QSqlDatabase& db);
  // The table and view names of the catalogue, read now and kept.
  const QStringList& ReadCatalogue();
  // The table and view names of a PostgreSQL database's catalogue.
  QStringList ReadPostgresTables(QSqlDatabase& db);
  // The kept name that matches `wanted` (letter case ignored), reading the catalogue again once when none does.
  QString FindTable(const QString& wanted);
  void ForgetCatalogue();

  QString componentName_;
  QString qtName_;
  QString connectionString_;
  std::string registryPath_;
  std::string settingsFile_;
  QString passwordVariable_;
  bool loginPrompt_ = false;
  int commandTimeout_ = 0;
  QString timeZone_;
  DbKind kind_ = DbKind::SQLite;
  QString description_;
  bool inTransaction_ = false;
  // The catalogue as read on this connection: tables and views, and per table (lower case) its columns and key.
  bool catalogueRead_ = false;
  QStringList tables_;
  std::map<QString, QStringList> columns_;
  std::map<QString, QStringList> primaryKeys_;
};

class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) { connection_.BeginTrans(); }
  ~Transaction() {
    if (!done_) {
      try {
        connection_.RollbackTrans();
      } catch (...) {
      }
    }
  }
  void Commit() {
    connection_.CommitTrans();
    done_ = true;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Connection& connection_;
  bool done_ = false;
};


}  // namespace platform
