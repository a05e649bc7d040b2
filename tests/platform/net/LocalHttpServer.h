#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the tests: one thread per connection, one request per connection
// (answers carry "Connection: close"), answers made by the test's handler.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nettest {

struct ServerHeader {
  std::string name;
  std::string value;
};

struct ServerRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::string query;
  std::vector<ServerHeader> headers;
  std::string body;

  // The first header of that name (any case), and whether there is one.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

struct ServerReply {
  int status = 200;
  std::string reason = "OK";
  std::vector<ServerHeader> headers;
  std::string body;
  // Send no Content-Length: the body ends when the connection closes.
  bool omitLength = false;
  // Send nothing and hold the connection until the client gives up or the server stops.
  bool stall = false;
};

using RequestHandler = std::function<ServerReply(const ServerRequest&)>;

// A connection's byte stream (plain here; a TLS server wraps the socket).
class ServerStream {
 public:
  explicit ServerStream(int fd) : fd_(fd) {}
  virtual ~ServerStream();
  virtual long Read(char* buffer, size_t size);  // 0 at end, < 0 on error
  virtual bool Write(std::string_view bytes);
  // True when bytes already received wait in the stream's own buffer (the socket may show nothing).
  virtual bool Buffered() const { return false; }
  int Fd() const { return fd_; }

 protected:
  int fd_;
};

class LocalHttpServer {
 public:
  explicit LocalHttpServer(RequestHandler handler);
  virtual ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Start();
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  virtual std::string Url(std::string_view path) const;
  // The requests received so far, in order.
  std::vector<ServerRequest> Requests() const;

 protected:
  // Wraps an accepted socket; nullptr drops the connection.
  virtual std::unique_ptr<ServerStream> WrapConnection(int fd);

 private:
  void AcceptLoop();
  void Serve(std::unique_ptr<ServerStream> stream);
  bool ReadRequest(ServerStream& stream, ServerRequest* request);
  void WaitForClientToLeave(ServerStream& stream);

  RequestHandler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<ServerRequest> requests_;
};

}  // namespace nettest
