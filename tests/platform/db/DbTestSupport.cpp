/*
 * Creates and removes the databases the tests run on, starts a PostgreSQL server for tests that
 * must stop it, and finds out which pooler process holds a connection. Server and pooler addresses
 * come from environment variables read at each call, which is how PrivateServer redirects
 * databases made while it lives. A ScratchDatabase keeps the address it was made with, but its
 * destructor builds the administrator's connection from the environment again. It must therefore
 * be destroyed before the PrivateServer it was made on. The pooler helpers match a connection's
 * local port against the client lists of the admin consoles.
 */
#include "tests/platform/db/DbTestSupport.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <cstdlib>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/win/Folders.h"

namespace velmora::test {
namespace {

// Joined with the process id to make names unique: the id separates test programs running side by
// side, the counter separates objects within one, as in 4211_0 and 4211_1. Relaxed order is
// enough, since only the distinct values matter.
QAtomicInt g_counter;

// A variable that is set but empty counts as unset. The PrivateServer destructor depends on this,
// because it puts back a formerly unset variable as an empty one.
QString Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return QString::fromUtf8(value && *value ? value : fallback);
}

// Names a database other than the scratch one, because PostgreSQL cannot drop the database a
// session is connected to.
QString AdminConnectionString() {
  return QString("Driver=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
      .arg(Env("VELMORA_TEST_PG_HOST"), Env("VELMORA_TEST_PG_PORT", "5432"), Env("VELMORA_TEST_PG_DB", "postgres"),
           Env("VELMORA_TEST_PG_USER", "postgres"));
}

}  // namespace

bool PostgresConfigured() { return !Env("VELMORA_TEST_PG_HOST").isEmpty(); }

bool PoolerConfigured() { return PostgresConfigured() && !Env("VELMORA_TEST_PGBOUNCER_PORT").isEmpty(); }

// Keeps the host this object was made with and takes only the port from the pooler. Without a
// configured pooler the Port part comes out empty.
QString ScratchDatabase::PooledConnectionString() const {
  return QString("Driver=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
      .arg(source_.host, Env("VELMORA_TEST_PGBOUNCER_PORT"), source_.database, source_.user);
}

// Skipping empty parts makes an unset variable an empty list rather than one empty folder. The
// position in the list is the process number the other helpers use.
QStringList PoolerSocketDirs() {
  return Env("VELMORA_TEST_PGBOUNCER_SOCKET_DIRS").split(':', Qt::SkipEmptyParts);
}

// A folder as host makes libpq use the Unix socket in it, which reaches one particular process;
// the TCP port is shared by them all. The database name pgbouncer selects the admin console.
std::vector<std::map<QString, QString>> PoolerShow(const QString& socketDir, const char* command) {
  const QString conninfo = QString("host=%1 port=%2 dbname=pgbouncer user=%3")
                               .arg(socketDir, Env("VELMORA_TEST_PGBOUNCER_PORT"), Env("VELMORA_TEST_PG_USER", "postgres"));
  PGconn* admin = PQconnectdb(conninfo.toUtf8().constData());
  std::vector<std::map<QString, QString>> rows;
  if (PQstatus(admin) == CONNECTION_OK) {
    PGresult* result = PQexec(admin, command);
    if (PQresultStatus(result) == PGRES_TUPLES_OK)
      for (int row = 0; row < PQntuples(result); ++row) {
        std::map<QString, QString>& values = rows.emplace_back();
        for (int column = 0; column < PQnfields(result); ++column)
          values[QString::fromUtf8(PQfname(result, column))] = QString::fromUtf8(PQgetvalue(result, row, column));
      }
    PQclear(result);
  }
  // Needed after a failed connection as well, since libpq hands out an object that must be
  // released even then.
  PQfinish(admin);
  return rows;
}

namespace {

// The client ports the admin console of the pooler process answering in `socketDir` lists.
std::vector<int> PoolerClientPorts(const QString& socketDir) {
  std::vector<int> ports;
  for (const auto& client : PoolerShow(socketDir, "SHOW CLIENTS")) {
    const auto port = client.find("port");
    if (port != client.end()) ports.push_back(port->second.toInt());
  }
  return ports;
}

}  // namespace

int PoolerProcesses() { return PoolerConfigured() ? int(PoolerSocketDirs().size()) : 0; }

// Opens the connection as a side effect, because only an open one has a local port to look for. A
// direct connection has a port too, but no console lists it, so the search ends at -1.
int PoolerProcessOf(platform::Connection& connection) {
  if (!PoolerConfigured()) return -1;
  connection.Open();
  const int port = connection.ClientPort();
  if (port == 0) return -1;
  const QStringList dirs = PoolerSocketDirs();
  for (int process = 0; process < dirs.size(); ++process) {
    const std::vector<int> ports = PoolerClientPorts(dirs[process]);
    if (std::find(ports.begin(), ports.end(), port) != ports.end()) return process;
  }
  return -1;
}

std::vector<std::unique_ptr<platform::Connection>> ScratchDatabase::PooledOnEveryProcess(int least) const {
  std::vector<std::unique_ptr<platform::Connection>> connections;
  // Without pooler processes there is still one slot, which nothing can set. The loop then ends in
  // the exception instead of returning connections that are not pooled.
  std::vector<bool> reached(std::max(PoolerProcesses(), 1), false);
  // Both conditions must be met: with two processes and least 3, connections landing on 0, 0 and 0
  // are enough in number, but the loop goes on until one lands on 1.
  while (int(connections.size()) < least || std::find(reached.begin(), reached.end(), false) != reached.end()) {
    if (connections.size() == 256)
      throw std::runtime_error("256 pooled connections did not reach every pooler process");
    connections.push_back(std::make_unique<platform::Connection>(QString("Pooled%1").arg(connections.size())));
    connections.back()->SetConnectionString(PooledConnectionString());
    const int process = PoolerProcessOf(*connections.back());
    if (process >= 0) reached[process] = true;
  }
  return connections;
}

namespace {

// Binding to port 0 lets the kernel choose a free port, and getsockname tells which. The socket is
// closed before returning, since the server has to bind that port itself.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  if (port == 0) throw std::runtime_error("no free port for a private PostgreSQL server");
  return port;
}

}  // namespace

PrivateServer::PrivateServer() {
  QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Compared as numbers, because as text 9 would sort after 16 and an older server would be taken.
  std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  if (versions.isEmpty() || !QFileInfo::exists("/usr/lib/postgresql/" + versions.last() + "/bin/initdb"))
    throw std::runtime_error("the PostgreSQL server tools are not installed (scripts/install-deps)");
  bin_ = "/usr/lib/postgresql/" + versions.last() + "/bin/";
  // mkdtemp replaces the six X in place, so the same buffer holds the real folder name afterwards.
  QByteArray pattern = QDir::tempPath().toUtf8() + "/velmora-own-pg.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for a PostgreSQL server");
  root_ = QString::fromUtf8(pattern);
  ::chmod(root_.toUtf8().constData(), 0755);
  // PostgreSQL refuses a data folder open to everyone, so this one gets a tighter mode than the
  // folder around it.
  QDir().mkpath(root_ + "/data");
  ::chmod((root_ + "/data").toUtf8().constData(), 0700);
  // initdb and the server refuse to run as root, so under root the folder goes to the postgres
  // account. The chown itself must stay with root, hence the false.
  if (::getuid() == 0) Run({"chown", "-R", "postgres:postgres", root_}, false);
  Run({bin_ + "initdb", "-D", root_ + "/data", "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8"});
  port_ = FreePort();
  Start();
  Run({bin_ + "createdb", "-h", "127.0.0.1", "-p", QString::number(port_), "-U", "postgres", "velmora_test"});
  // Redirected last, so a step that throws earlier leaves the environment as it was. Database and
  // user variables are not changed, so whatever names they give must exist on this server too.
  oldHost_ = qgetenv("VELMORA_TEST_PG_HOST");
  oldPort_ = qgetenv("VELMORA_TEST_PG_PORT");
  qputenv("VELMORA_TEST_PG_HOST", "127.0.0.1");
  qputenv("VELMORA_TEST_PG_PORT", QByteArray::number(port_));
}

// The environment comes back first, whether or not stopping succeeds. Exceptions end here because
// one leaving a destructor would terminate the program, and the folder goes only after the server
// had its chance to stop.
PrivateServer::~PrivateServer() {
  if (port_ != 0) {
    qputenv("VELMORA_TEST_PG_HOST", oldHost_);
    qputenv("VELMORA_TEST_PG_PORT", oldPort_);
  }
  try {
    Stop();
  } catch (const std::exception&) {
  }
  QDir(root_).removeRecursively();
}

// Waits until the server accepts connections, up to 60 seconds, so callers can connect at once.
// The port stays the same over restarts, which lets existing connection strings work again; fsync
// is off because the data is thrown away.
void PrivateServer::Start() {
  Run({bin_ + "pg_ctl", "-D", root_ + "/data", "-l", root_ + "/server.log", "-w", "-t", "60", "-o",
       QString("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(port_).arg(root_), "start"});
  running_ = true;
}

// Does nothing on a stopped server, so the destructor may follow a test's own Stop. The flag is
// cleared only once pg_ctl has succeeded.
void PrivateServer::Stop() {
  if (!running_) return;
  Run({bin_ + "pg_ctl", "-D", root_ + "/data", "-m", "fast", "-w", "stop"});
  running_ = false;
}

void PrivateServer::Run(const QStringList& command, bool asServerUser) const {
  QStringList arguments = command;
  QString program = arguments.takeFirst();
  if (asServerUser && ::getuid() == 0) {
    arguments = QStringList{"-u", "postgres", "--", program} + arguments;
    program = "runuser";
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // The limit of 120 seconds lies above the 60 given to pg_ctl, so its own timeout message arrives
  // first. Both output channels are merged, which puts the tool's error text into the exception.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error(("the PostgreSQL step failed: " + command.join(' ') + "\n" +
                              QString::fromLocal8Bit(process.readAll()))
                                 .toStdString());
}


// Used as a suffix of test names, where GoogleTest accepts only letters, digits and underscores.
std::string EngineName(platform::DbKind kind) { return kind == platform::DbKind::PostgreSQL ? "PostgreSQL" : "SQLite"; }

// For SQLite only the folder is made; the file appears when a connection first opens it. For
// PostgreSQL the database is created right away. It is copied from template0 because that template
// allows an encoding of its own choice.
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

ScratchDatabase::ScratchDatabase(platform::DbKind kind, const QString& keptName) : kept_(true) {
  if (kind != platform::DbKind::PostgreSQL) throw std::runtime_error("a kept database is a PostgreSQL one");
  // The name goes into CREATE DATABASE unquoted, where it cannot be a bound value. PostgreSQL
  // folds unquoted names to lower case and cuts them at 63 bytes, so capitals or a longer name
  // would not match the exact comparison with datname below.
  static const QRegularExpression plainName("^[a-z][a-z0-9_]{0,62}$");
  if (!plainName.match(keptName).hasMatch()) throw std::runtime_error("not a plain database name: " + keptName.toStdString());
  source_.kind = kind;
  source_.name = keptName;
  source_.host = Env("VELMORA_TEST_PG_HOST");
  source_.port = Env("VELMORA_TEST_PG_PORT", "5432").toInt();
  source_.user = Env("VELMORA_TEST_PG_USER", "postgres");
  source_.database = keptName;
  platform::Connection admin("admin");
  admin.SetConnectionString(AdminConnectionString());
  existed_ = admin.Scalar("SELECT COUNT(*) FROM pg_database WHERE datname = :name", {{":name", keptName}}).toInt() > 0;
  if (!existed_) admin.Execute("CREATE DATABASE " + keptName + " TEMPLATE template0 ENCODING 'UTF8'");
}

ScratchDatabase::~ScratchDatabase() {
  // Closed before anything is removed, so the database's own session no longer holds the file or
  // the server's database.
  connection_.reset();
  if (kept_) return;
  if (source_.kind == platform::DbKind::SQLite) {
    QFile::remove(source_.database);
    // SQLite keeps these two companion files beside a database in write-ahead logging mode, and
    // they may outlast it.
    QFile::remove(source_.database + "-wal");
    QFile::remove(source_.database + "-shm");
    return;
  }
  try {
    platform::Connection admin("admin");
    admin.SetConnectionString(AdminConnectionString());
    // FORCE ends sessions still connected, such as those a pooler keeps open; without it they
    // would make the drop fail.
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

// Opens on the first call and returns the same object from then on. If a caller closes it, later
// calls hand it back as it is, without opening it here.
platform::Connection& ScratchDatabase::Connection() {
  if (!connection_) {
    connection_ = std::make_unique<platform::Connection>("ScratchConnection");
    connection_->SetConnectionString(ConnectionString());
    connection_->Open();
  }
  return *connection_;
}

}  // namespace velmora::test
