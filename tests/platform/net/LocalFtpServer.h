#pragma once
// A tiny FTP server on 127.0.0.1 for the tests, serving the files of one local folder to one user. It knows the
// commands a client needs to log in, fetch, store and delete files in passive (EPSV, PASV) and active (EPRT,
// PORT) mode. Every remote name maps into the folder; names with ".." are refused.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class LocalFtpServer {
 public:
  LocalFtpServer(std::string rootFolder, std::string userName, std::string password);
  ~LocalFtpServer();
  LocalFtpServer(const LocalFtpServer&) = delete;
  LocalFtpServer& operator=(const LocalFtpServer&) = delete;

  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "127.0.0.1:<port>", the form the transfers take as a server.
  std::string Server() const;
  // The command lines received so far (verbs and arguments as sent), in order.
  std::vector<std::string> Commands() const;

 private:
  struct Session;
  void AcceptLoop();
  void Serve(int control);
  void Handle(Session& session, const std::string& verb, const std::string& argument);
  bool MapPath(const std::string& remote, std::string* local) const;
  int OpenDataConnection(Session& session);
  void Record(const std::string& line);

  std::string root_;
  std::string userName_;
  std::string password_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> sessions_;
  std::vector<std::string> commands_;
};

}  // namespace nettest
