/*
 * Wraps one Qt SQL connection per object and opens it on demand: work goes through Database(),
 * which calls Open(), so a dropped connection is made anew by the next operation. Open() turns the
 * connection string or a registered data source into driver settings, then applies the timeout and
 * time zone to the session. Errors funnel through Fail(), which closes a lost PostgreSQL
 * connection and picks the exception type. Table, column and key names are cached per object, and
 * a reconnect, a reread or a schema statement run through Execute() drops them together.
 * Transactions do not nest, and closing ends the running one.
 */
#include "platform/db/Connection.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <map>

#include "platform/db/DbError.h"
#include "platform/db/SqlRun.h"
#include "platform/db/Statement.h"

namespace platform {
namespace detail {

// Process-wide totals across connections. They sit in a named namespace, not the unnamed one, so
// other source files can link to them.
std::atomic<quint64> g_statementsRun{0};
std::atomic<quint64> g_charactersBound{0};

}  // namespace detail

quint64 Connection::StatementsRun() { return detail::g_statementsRun.load(); }
quint64 Connection::CharactersBound() { return detail::g_charactersBound.load(); }

namespace {

QAtomicInt g_connectionCounter;

// "key=value" parts separated by ';'. A value in double quotes (a quote inside it doubled) may hold ';' and '=':
// "Database=\"/a;b/c.db\"". A value that only begins with a quote, without its closing one, is taken as it stands.
std::map<QString, QString> ParseConnectionString(const QString& text) {
  std::map<QString, QString> keys;
  qsizetype at = 0;
  while (at < text.size()) {
    // For Database="/a;b/c.db";Port=5 this first finds the ';' inside the quotes, giving the value
    // "/a with its opening quote. The quote scan below then reads on to /a;b/c.db and moves end to
    // the ';' before Port.
    qsizetype end = text.indexOf(';', at);
    if (end < 0) end = text.size();
    const QString part = text.mid(at, end - at);
    const qsizetype equals = part.indexOf('=');
    // A part with no '=' or with nothing before it is skipped, which also covers empty parts such
    // as ";;".
    if (equals <= 0) {
      at = end + 1;
      continue;
    }
    const QString key = part.left(equals).trimmed().toLower();
    QString value = part.mid(equals + 1).trimmed();
    // A quoted value runs to its closing quote, past any ';' inside it.
    qsizetype open = at + equals + 1;
    while (open < text.size() && text[open].isSpace()) ++open;
    if (open < text.size() && text[open] == '"') {
      QString quoted;
      qsizetype i = open + 1;
      bool closed = false;
      for (; i < text.size(); ++i) {
        if (text[i] != '"') {
          quoted += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          quoted += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      qsizetype next = i;
      while (next < text.size() && text[next].isSpace()) ++next;
      // The quoted reading counts only if the closing quote ends the value. Otherwise value and
      // end keep what the plain split at ';' gave.
      if (closed && (next == text.size() || text[next] == ';')) {
        value = quoted;
        end = next;
      }
    }
    // Keys are trimmed and lower-case, so lookups must use lower-case names. A repeated key keeps
    // its last value.
    keys[key] = value;
    at = end + 1;
  }
  return keys;
}

// The order of names is their priority. A key that is present with an empty value still wins over
// later names; if none is present the result is a null string.
QString FirstOf(const std::map<QString, QString>& keys, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto it = keys.find(name);
    if (it != keys.end()) return it->second;
  }
  return {};
}

}  // namespace

// The counter keeps qtName_ unique, since Qt finds connections by name and two objects with the
// same component name would otherwise share one. qtName_ reads the member componentName_, not the
// moved-from parameter, so componentName_ must be declared before it.
Connection::Connection(QString componentName)
    : componentName_(std::move(componentName)),
      qtName_(QString("velmora-%1-%2").arg(componentName_).arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      registryPath_(DataSourceRegistry::DefaultPath()) {}

Connection::~Connection() {
  Close();
}

// Counterpart of the quoted form that ParseConnectionString() reads: a"b becomes "a""b", and
// parsing gives a"b back.
QString ConnectionStringValue(const QString& value) {
  QString quoted = value;
  quoted.replace('"', QStringLiteral("\"\""));
  return '"' + quoted + '"';
}

// A changed text closes the connection, so the next Open() uses the new settings; setting the same
// text again leaves an open connection and its transaction alone.
void Connection::SetConnectionString(const QString& text) {
  if (text != connectionString_) Close();
  connectionString_ = text;
}

// Passing false stops Qt from opening the connection as a side effect of the question.
bool Connection::Connected() const {
  return QSqlDatabase::contains(qtName_) && QSqlDatabase::database(qtName_, false).isOpen();
}

void Connection::Open() {
  if (Connected()) return;
  const auto keys = ParseConnectionString(connectionString_);
  DataSource source;
  // A named data source takes precedence: driver, host and the other keys are then not read from
  // the string.
  const QString sourceName = FirstOf(keys, {"data source", "dsn"});
  if (!sourceName.isEmpty()) {
    QString error;
    auto found = DataSourceRegistry(registryPath_).Find(sourceName, &error);
    if (!found) throw DbError(error);
    source = *found;
  } else {
    const QString driver = FirstOf(keys, {"driver"});
    if (driver.isEmpty()) throw DbError(QString("%1: no connection string").arg(componentName_));
    if (!ParseDbKind(driver, &source.kind)) throw DbError(QString("unknown database driver \"%1\"").arg(driver));
    source.database = FirstOf(keys, {"database", "dbq", "initial catalog"});
    source.host = FirstOf(keys, {"server", "host"});
    // toInt() gives 0 for a missing or non-numeric port, and values outside 1 to 65535 are
    // ignored, so source.port keeps its default.
    const int port = FirstOf(keys, {"port"}).toInt();
    if (port > 0 && port < 65536) source.port = port;
    source.user = FirstOf(keys, {"user id", "uid", "user"});
    source.password = FirstOf(keys, {"password", "pwd"});
    if (!source.password.isEmpty() && !settingsFile_.empty() && !IsPrivateFile(settingsFile_))
      throw DbError(QString("%1: %2").arg(componentName_, ReadableSecretError(settingsFile_)));
  }
  kind_ = source.kind;
  ForgetCatalogue();

  // An earlier Open() that threw after addDatabase(), for instance for an empty SQLite file name,
  // leaves a closed entry under this name.
  if (QSqlDatabase::contains(qtName_)) QSqlDatabase::removeDatabase(qtName_);
  QSqlDatabase db = QSqlDatabase::addDatabase(DbKindDriver(kind_), qtName_);
  if (!db.isValid()) throw DbError(QString("the database driver %1 is not installed").arg(DbKindDriver(kind_)));
  if (kind_ == DbKind::SQLite) {
    if (source.database.isEmpty()) throw DbError("no database file given");
    // SQLite creates a missing file but not its directory.
    QDir().mkpath(QFileInfo(source.database).absolutePath());
    db.setDatabaseName(source.database);
    // Waits up to 10000 ms for another connection's lock before a statement fails as busy.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    description_ = source.database;
  } else {
    db.setHostName(source.host.isEmpty() ? QString("127.0.0.1") : source.host);
    db.setPort(source.port);
    db.setDatabaseName(source.database);
    db.setUserName(source.user);
    db.setPassword(ResolvePassword(source, passwordVariable_));
    db.setConnectOptions("connect_timeout=15");
    description_ = QString("%1:%2/%3").arg(db.hostName()).arg(source.port).arg(source.database);
  }
  if (!db.open()) {
    const QString message = db.lastError().text();
    // Qt wants no QSqlDatabase copy alive when a connection is removed, so the local handle is
    // emptied first; the message was copied out before that.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName_);
    if (kind_ == DbKind::PostgreSQL)
      throw ConnectionLostError(QString("无法连接到数据库（%1）：%2").arg(description_, message));
    throw DbError(QString("%1 (%2)").arg(message, description_));
  }
  QSqlQuery setup(db);
  if (kind_ == DbKind::SQLite) {
    // With write-ahead logging, readers can go on while another connection writes.
    setup.exec("PRAGMA journal_mode=WAL");
    setup.exec("PRAGMA synchronous=NORMAL");
  } else if (commandTimeout_ > 0) {
    // PostgreSQL takes a bare number as milliseconds: a commandTimeout_ of 30 becomes 30000. Zero
    // or less leaves the server's own setting.
    setup.exec(QString("SET statement_timeout = %1").arg(commandTimeout_ * 1000));
  }
  try {
    ApplySessionTimeZone(db);
  } catch (const DbError&) {
    // A refused time zone makes the whole Open() fail instead of leaving a session in the wrong
    // zone. Both the query and the handle must let go before removeDatabase().
    setup = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName_);
    throw;
  }
}

// Without a connection the zone is only stored, and Open() applies it. An empty zone does not
// reset a session that is already open.
void Connection::SetSessionTimeZone(const QString& zone) {
  timeZone_ = zone.trimmed();
  if (!Connected()) return;
  QSqlDatabase db = QSqlDatabase::database(qtName_, false);
  ApplySessionTimeZone(db);
}

void Connection::ApplySessionTimeZone(QSqlDatabase& db) {
  if (kind_ != DbKind::PostgreSQL || timeZone_.isEmpty()) return;
  if (!db.isOpen()) return;
  try {
    // set_config() accepts a bound value, which SET does not; its last argument, false, makes the
    // setting outlast the current transaction. The database is already open here, so a nested
    // Open() returns at once.
    Statement zone(*this, "SELECT set_config('TimeZone', :zone, false)");
    zone.Run({{":zone", timeZone_}});
  } catch (const ConnectionLostError&) {
    throw;
  } catch (const DbError& error) {
    throw DbError(QString("无效的时区“%1”（%2）").arg(timeZone_, error.Message()));
  }
}

// The inner block destroys the local handle before removeDatabase() runs. Resetting inTransaction_
// matters because the server drops an unfinished transaction with its session.
void Connection::Close() {
  if (!QSqlDatabase::contains(qtName_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(qtName_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(qtName_);
  inTransaction_ = false;
  ForgetCatalogue();
}

QString Connection::Describe() const { return description_.isEmpty() ? connectionString_ : description_; }

QSqlDatabase Connection::Database() {
  Open();
  return QSqlDatabase::database(qtName_, false);
}

// Never opens a connection; null means not PostgreSQL, not open, or a handle of an unexpected
// type.
void* Connection::PgHandle() {
  if (kind_ != DbKind::PostgreSQL || !QSqlDatabase::contains(qtName_)) return nullptr;
  const QSqlDatabase db = QSqlDatabase::database(qtName_, false);
  if (!db.isOpen() || db.driver() == nullptr) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver names the handle's type "PGconn*" or by its structure, "pg_conn*".
  const char* type = handle.typeName();
  if (!handle.isValid() || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)) return nullptr;
  // The variant stores the pointer itself, so constData() is the address of a PGconn*. The type
  // name check above is what makes this cast valid.
  return *static_cast<PGconn* const*>(handle.constData());
}

// Local TCP port of the session, converted from network byte order; 0 without a connection or when
// the socket is not IP, such as a Unix socket.
int Connection::ClientPort() {
  auto* pg = static_cast<PGconn*>(PgHandle());
  if (pg == nullptr || PQsocket(pg) < 0) return 0;
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(PQsocket(pg), reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  return 0;
}

// Always throws. On PostgreSQL, state 08006 closes the connection and gives ConnectionLostError,
// 57014 (query cancelled, as statement_timeout does) on a live one gives StatementTimeoutError,
// and 23505 a plain DbError. Other kinds get DbError throughout.
void Connection::Fail(const QString& message, const QString& sqlState) {
  if (kind_ == DbKind::PostgreSQL) {
    auto* pg = static_cast<PGconn*>(PgHandle());
    // Class 08 is a connection failure; 57P01-57P03 a server that shuts down, restarts or is starting.
    const bool lost = pg == nullptr || PQstatus(pg) == CONNECTION_BAD || sqlState.startsWith("08") ||
                      sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
    if (lost) {
      const QString where = Describe();
      Close();
      throw ConnectionLostError(
          QString("与数据库的连接已断开（%1），下一次操作时将重新连接：%2").arg(where, message));
    }
    if (sqlState == "57014")
      throw StatementTimeoutError(QString("数据库语句执行超时，已被取消，没有写入任何内容：%1").arg(message));
  }
  throw DbError(message);
}

// For Qt calls that return an empty list instead of an error. PQstatus() gives the state libpq
// last saw and sends nothing to the server.
void Connection::CheckAlive() {
  auto* pg = static_cast<PGconn*>(PgHandle());
  if (kind_ == DbKind::PostgreSQL && (pg == nullptr || PQstatus(pg) == CONNECTION_BAD))
    Fail(pg ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : QString("no connection"));
}

void Connection::BeginTrans() {
  if (inTransaction_) throw DbError("a transaction is already running on " + componentName_);
  QSqlDatabase db = Database();
  if (!db.transaction()) Fail(db.lastError().text());
  // Set only once the server has accepted the start, so a failed start leaves no transaction to
  // roll back.
  inTransaction_ = true;
}

void Connection::CommitTrans() {
  if (!inTransaction_) throw DbError("no transaction is running on " + componentName_);
  QSqlDatabase db = Database();
  if (!db.commit()) {
    const QString message = db.lastError().text();
    // The transaction is over on either path, so the flag falls first. CheckAlive() throws if the
    // connection is lost; only a live one gets as far as the rollback.
    inTransaction_ = false;
    CheckAlive();
    db.rollback();
    throw DbError(message);
  }
  inTransaction_ = false;
}

// Does nothing without a transaction, so cleanup code may call it after a commit or a lost
// connection.
void Connection::RollbackTrans() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  QSqlDatabase db = Database();
  if (!db.rollback()) Fail(db.lastError().text());
}

namespace {

std::atomic<quint64> g_catalogueReads{0};
std::atomic<bool> g_catalogueKept{true};

// Statements that change what the catalogue holds.
bool ChangesCatalogue(const QString& sql) {
  // Eight characters are enough for the longest word tested: "  create table t" gives "CREATE T".
  const QString head = sql.trimmed().left(8).toUpper();
  return head.startsWith("CREATE") || head.startsWith("DROP") || head.startsWith("ALTER");
}

}  // namespace

quint64 Connection::CatalogueReads() { return g_catalogueReads.load(); }

// Applies to all connections. When off, each table lookup rereads the list, and since that also
// clears columns_ and primaryKeys_, those are read anew too.
void Connection::SetCatalogueKept(bool kept) { g_catalogueKept = kept; }

void Connection::ForgetCatalogue() {
  catalogueRead_ = false;
  tables_.clear();
  columns_.clear();
  primaryKeys_.clear();
}

const QStringList& Connection::ReadCatalogue() {
  QSqlDatabase db = Database();
  ForgetCatalogue();
  ++g_catalogueReads;
  tables_ = kind_ == DbKind::PostgreSQL ? ReadPostgresTables(db) : db.tables(QSql::Tables) + db.tables(QSql::Views);
  CheckAlive();  // a lost connection lists nothing
  // Set only after CheckAlive(), so the empty list of a lost connection is never kept as the real
  // one.
  catalogueRead_ = true;
  return tables_;
}

QStringList Connection::ReadPostgresTables(QSqlDatabase& db) {
  // Qt's list of tables holds plain tables only: a partitioned table would be missing, and each of its partitions
  // listed as a table of its own. Here: plain and partitioned tables that are no partition, then views, named as
  // Qt names them (with the schema unless it is public), in one statement.
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // False sorts before true, so tables come before views, each group in oid order.
  const bool read = query.exec(
      "SELECT c.relname, n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'p', 'v') AND NOT c.relispartition AND c.relname !~ '^Inv' "
      "AND c.relname !~ '^pg_' AND n.nspname <> 'information_schema' ORDER BY c.relkind = 'v', c.oid");
  if (!read) Fail(query.lastError().text(), query.lastError().nativeErrorCode());
  QStringList names;
  while (query.next()) {
    const QString schema = query.value(1).toString();
    const QString name = query.value(0).toString();
    // A table orders in schema sales is listed as "sales.orders", one in public as "orders".
    names << (schema.isEmpty() || schema == "public" ? name : schema + "." + name);
  }
  return names;
}

// Ignores case and returns the catalogue's own spelling, or an empty string. A miss in a kept list
// triggers one reread, which finds tables created meanwhile by others; a list read just now is not
// read twice.
QString Connection::FindTable(const QString& wanted) {
  Open();  // a reconnect forgets what the old connection read
  const auto match = [&]() -> QString {
    for (const QString& table : tables_)
      if (table.compare(wanted, Qt::CaseInsensitive) == 0) return table;
    return {};
  };
  const bool fresh = !catalogueRead_ || !g_catalogueKept;
  if (fresh) ReadCatalogue();
  QString found = match();
  if (found.isEmpty() && !fresh) {
    ReadCatalogue();
    found = match();
  }
  return found;
}

QStringList Connection::Tables() {
  Open();
  return catalogueRead_ && g_catalogueKept ? tables_ : ReadCatalogue();
}

bool Connection::HasTable(const QString& name) { return !FindTable(name.trimmed()).isEmpty(); }

QString Connection::CheckedTableName(const QString& name) {
  const QString wanted = name.trimmed();
  QString found = FindTable(wanted);
  if (found.isEmpty()) throw DbError(QString("数据库中没有表“%1”").arg(wanted));
  return found;
}

QStringList Connection::ColumnNames(const QString& table) {
  // Must come before the cache lookup, as it may reconnect or reread the catalogue and so clear
  // columns_.
  const QString checked = CheckedTableName(table);
  auto kept = columns_.find(checked.toLower());
  if (kept != columns_.end()) return kept->second;
  const QSqlRecord record = Database().record(checked);
  CheckAlive();
  QStringList names;
  for (int i = 0; i < record.count(); ++i) names << record.fieldName(i);
  // An empty result is not kept, so the next call asks the database again.
  if (!names.isEmpty()) columns_[checked.toLower()] = names;
  return names;
}

QString Connection::CheckedColumnName(const QString& table, const QString& column) {
  const QString wanted = column.trimmed();
  for (const QString& name : ColumnNames(table))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return name;
  throw DbError(QString("表“%1”中没有列“%2”").arg(table.trimmed(), wanted));
}

QStringList Connection::PrimaryKey(const QString& table) {
  const QString checked = CheckedTableName(table);
  auto kept = primaryKeys_.find(checked.toLower());
  if (kept != primaryKeys_.end()) return kept->second;
  const QSqlIndex index = Database().primaryIndex(checked);
  CheckAlive();
  QStringList names;
  for (int i = 0; i < index.count(); ++i) names << index.fieldName(i);
  // Unlike column names, an empty list is kept: a table without a primary key is a valid answer.
  primaryKeys_[checked.toLower()] = names;
  return names;
}

int Connection::Execute(const QString& sql, const Bindings& bindings) {
  // Done before the statement runs; if it then fails, the only cost is one more catalogue read.
  if (ChangesCatalogue(sql)) ForgetCatalogue();
  Statement statement(*this, sql);
  statement.Run(bindings);
  return statement.RowsAffected();
}

QVariant Connection::Scalar(const QString& sql, const Bindings& bindings) {
  Statement statement(*this, sql);
  statement.Run(bindings);
  // No row gives an invalid QVariant; further rows or columns are ignored.
  if (!statement.Next()) return {};
  return statement.Value(0);
}

}  // namespace platform
