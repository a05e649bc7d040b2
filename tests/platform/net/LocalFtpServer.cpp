/*
 * Serves FTP with one accept thread and one thread per control connection. Serve cuts the incoming
 * bytes into command lines, records each one and passes it to Handle, which replies and, for RETR
 * and STOR, moves the file over a separate data connection. A client has to choose a passive or
 * active mode before each transfer, because OpenDataConnection uses that choice up. Session state
 * belongs to one thread; mutex_ guards the thread list and the recorded commands, which are
 * shared.
 */
#include "LocalFtpServer.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "LocalSockets.h"

namespace nettest {

// The state of one client, held on the stack of its Serve thread and touched by no other thread,
// so it needs no lock.
struct LocalFtpServer::Session {
  int control = -1;
  std::string user;
  bool loggedIn = false;
  // Open from EPSV or PASV until a transfer uses it, another such command replaces it or the
  // session ends; -1 means none.
  int passiveListener = -1;
  std::string activeHost;
  // 0 means that no active address is waiting to be used.
  int activePort = 0;
  bool open = true;

  bool Reply(const std::string& line) { return SendAll(control, line + "\r\n"); }
};

LocalFtpServer::LocalFtpServer(std::string rootFolder, std::string userName, std::string password)
    : root_(std::move(rootFolder)), userName_(std::move(userName)), password_(std::move(password)) {}

LocalFtpServer::~LocalFtpServer() { Stop(); }

// The listener and port_ are set before the thread starts, so AcceptLoop finds them ready. On
// failure no thread is left running.
bool LocalFtpServer::Start() {
  listener_ = ListenLocal(&port_);
  if (listener_ < 0) return false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// The accept thread is joined first, so no session can be added after the list is taken. The
// listener is closed last because AcceptLoop polls it. A second call does nothing more, but stop_
// stays set, so the object cannot be started again.
void LocalFtpServer::Stop() {
  stop_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> sessions;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The threads are joined outside the lock: a session may be waiting for mutex_ in Record, and
    // joining it with the lock held would hang.
    sessions.swap(sessions_);
  }
  for (std::thread& session : sessions) session.join();
  CloseSocket(listener_);
  listener_ = -1;
}

std::string LocalFtpServer::Server() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LocalFtpServer::Commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void LocalFtpServer::Record(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.push_back(line);
}

void LocalFtpServer::AcceptLoop() {
  while (!stop_) {
    const int fd = AcceptConnection(listener_, stop_);
    // No connection came, either because stop_ was set or because accepting failed; the loop
    // condition tells which.
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.emplace_back([this, fd] { Serve(fd); });
  }
}

// Refuses an empty name and any path part that is exactly "..": "/a/../b" is refused, while "a..b"
// passes. With root_ "/tmp/x", both "f.txt" and "/f.txt" become "/tmp/x/f.txt". *local is left
// untouched on refusal.
bool LocalFtpServer::MapPath(const std::string& remote, std::string* local) const {
  if (remote.empty()) return false;
  std::stringstream parts(remote);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part == "..") return false;
  }
  *local = root_ + (remote.front() == '/' ? "" : "/") + remote;
  return true;
}

// Opens the connection for one transfer and clears the mode that led to it, so the next transfer
// needs a new EPSV, PASV, EPRT or PORT. A waiting passive listener wins over an active address.
// The caller closes the returned socket; -1 means no mode was set or the connection failed.
int LocalFtpServer::OpenDataConnection(Session& session) {
  if (session.passiveListener >= 0) {
    // Limited to 10 seconds, so a client that never connects gets an error reply instead of
    // blocking the session.
    const int fd = AcceptConnection(session.passiveListener, stop_, 10'000);
    CloseSocket(session.passiveListener);
    session.passiveListener = -1;
    return fd;
  }
  if (session.activePort > 0) {
    const int fd = ConnectLocal(session.activeHost, session.activePort);
    session.activePort = 0;
    return fd;
  }
  return -1;
}

void LocalFtpServer::Serve(int control) {
  Session session;
  session.control = control;
  session.Reply("220 test server ready");
  std::string pending;
  char buffer[4096];
  while (session.open && !stop_) {
    size_t end;
    // One read may bring several commands or part of one. With "USER a\r\nPASS b\r\n" pending, end
    // is 6, eight bytes are erased, and the PASS line is then handled without another read.
    while ((end = pending.find("\r\n")) == std::string::npos) {
      // A line that grows past the limit without an ending closes the session. The timeout of 0
      // lets an idle client stay until the server stops.
      if (pending.size() > 8192 || !WaitReadable(control, stop_, 0)) {
        session.open = false;
        break;
      }
      const long got = ::recv(control, buffer, sizeof buffer, 0);
      if (got <= 0) {
        session.open = false;
        break;
      }
      pending.append(buffer, static_cast<size_t>(got));
    }
    if (!session.open) break;
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 2);
    // Recorded before handling, so refused and unknown commands show up in Commands too.
    Record(line);
    const size_t space = line.find(' ');
    std::string verb = line.substr(0, space);
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
    Handle(session, verb, space == std::string::npos ? std::string() : line.substr(space + 1));
  }
  // Still open when the client asked for passive mode but never started a transfer.
  CloseSocket(session.passiveListener);
  CloseSocket(control);
}

void LocalFtpServer::Handle(Session& session, const std::string& verb, const std::string& argument) {
  if (verb == "QUIT") {
    session.Reply("221 bye");
    session.open = false;
    return;
  }
  if (verb == "USER") {
    session.user = argument;
    // Naming a user again drops an earlier login until a new PASS succeeds.
    session.loggedIn = false;
    session.Reply("331 password please");
    return;
  }
  if (verb == "PASS") {
    session.loggedIn = session.user == userName_ && argument == password_;
    session.Reply(session.loggedIn ? "230 logged in" : "530 login incorrect");
    return;
  }
  // Only QUIT, USER and PASS get past this point without a login; any other verb, known or not, is
  // answered with 530.
  if (!session.loggedIn) {
    session.Reply("530 please log in");
    return;
  }
  if (verb == "PWD") {
    session.Reply("257 \"/\" is the current folder");
  } else if (verb == "CWD") {
    // No current folder is kept: MapPath resolves names from root_ whatever folder was sent here.
    session.Reply("250 ok");
  } else if (verb == "TYPE") {
    session.Reply("200 type set");
  } else if (verb == "SYST") {
    session.Reply("215 UNIX Type: L8");
  } else if (verb == "EPSV" || verb == "PASV") {
    // Repeated passive requests would otherwise leak the earlier listener.
    CloseSocket(session.passiveListener);
    int port = 0;
    session.passiveListener = ListenLocal(&port);
    if (session.passiveListener < 0) {
      session.Reply("425 cannot open a data port");
    } else if (verb == "EPSV") {
      session.Reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
    } else {
      // The port travels as two bytes: 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
      session.Reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
                    std::to_string(port % 256) + ")");
    }
  } else if (verb == "EPRT" || verb == "PORT") {
    int port = 0;
    std::string host;
    if (verb == "EPRT") {
      // |1|127.0.0.1|port|
      char delimiter = argument.empty() ? '|' : argument[0];
      std::vector<std::string> fields;
      std::stringstream parts(argument.substr(1));
      std::string field;
      while (std::getline(parts, field, delimiter)) fields.push_back(field);
      if (fields.size() >= 3 && fields[0] == "1") {
        host = fields[1];
        port = std::atoi(fields[2].c_str());
      }
    } else {
      int h1, h2, h3, h4, p1, p2;
      if (std::sscanf(argument.c_str(), "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) == 6) {
        host = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." + std::to_string(h4);
        port = p1 * 256 + p2;
      }
    }
    // A malformed argument leaves port at 0 and host empty, so it gets this same reply.
    if (port <= 0 || host != "127.0.0.1") {
      session.Reply("522 only 127.0.0.1 over IPv4");
    } else {
      session.activeHost = host;
      session.activePort = port;
      session.Reply("200 port set");
    }
  } else if (verb == "SIZE") {
    std::string local;
    struct stat info {};
    // The regular-file check makes a folder answer like a missing file.
    if (MapPath(argument, &local) && ::stat(local.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      session.Reply("213 " + std::to_string(info.st_size));
    } else {
      session.Reply("550 no such file");
    }
  } else if (verb == "RETR") {
    std::string local;
    std::ifstream in;
    if (MapPath(argument, &local)) in.open(local, std::ios::binary);
    if (!in) {
      session.Reply("550 no such file");
      return;
    }
    // Sent before the data connection is opened, so a failure to open it reaches the client as a
    // second reply, 425.
    session.Reply("150 sending");
    const int data = OpenDataConnection(session);
    if (data < 0) {
      session.Reply("425 no data connection");
      return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool sent = SendAll(data, bytes);
    // Closing the data socket is what marks the end of the file for the client, so it comes before
    // the final reply.
    CloseSocket(data);
    session.Reply(sent ? "226 sent" : "426 transfer aborted");
  } else if (verb == "STOR") {
    std::string local;
    if (!MapPath(argument, &local)) {
      session.Reply("553 name not allowed");
      return;
    }
    session.Reply("150 receiving");
    const int data = OpenDataConnection(session);
    if (data < 0) {
      session.Reply("425 no data connection");
      return;
    }
    std::string bytes;
    char buffer[8192];
    long got;
    while (WaitReadable(data, stop_, 10'000) && (got = ::recv(data, buffer, sizeof buffer, 0)) > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    }
    CloseSocket(data);
    // The target is opened only after the data connection has ended, so a transfer that never got
    // its connection leaves an existing file as it was.
    std::ofstream out(local, std::ios::binary | std::ios::trunc);
    out << bytes;
    session.Reply(out ? "226 stored" : "553 cannot store");
  } else if (verb == "DELE") {
    std::string local;
    const bool removed = MapPath(argument, &local) && std::remove(local.c_str()) == 0;
    session.Reply(removed ? "250 deleted" : "550 no such file");
  } else {
    session.Reply("502 not implemented");
  }
}

}  // namespace nettest
