/*
 * Answers HTTP requests through a handler supplied by the test. AcceptLoop gives each connection a
 * thread, which wraps the socket with WrapConnection, reads one request, records it, calls the
 * handler and writes the reply. Reading and writing go through ServerStream, so a subclass can
 * change the transport without touching the HTTP code. mutex_ guards the thread list and the
 * recorded requests; the handler runs outside it and may be called from several threads at once.
 */
#include "LocalHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "LocalSockets.h"

namespace nettest {
namespace {

// Tested between reads, so a header can exceed this by up to one read buffer before it is refused.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = size_t{64} * 1024 * 1024;

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

// A missing header and one with an empty value both give an empty string; HasHeader tells them
// apart.
std::string ServerRequest::Header(std::string_view name) const {
  for (const ServerHeader& header : headers) {
    if (SameNoCase(header.name, name)) return header.value;
  }
  return {};
}

bool ServerRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const ServerHeader& h) { return SameNoCase(h.name, name); });
}

// The stream owns its socket, so dropping the stream closes the connection.
ServerStream::~ServerStream() { CloseSocket(fd_); }

long ServerStream::Read(char* buffer, size_t size) { return ::recv(fd_, buffer, size, 0); }

bool ServerStream::Write(std::string_view bytes) { return SendAll(fd_, bytes); }

LocalHttpServer::LocalHttpServer(RequestHandler handler) : handler_(std::move(handler)) {}

// A subclass that overrides WrapConnection has to call Stop in its own destructor: when this one
// runs, the subclass part is already gone while connection threads could still need it.
LocalHttpServer::~LocalHttpServer() { Stop(); }

bool LocalHttpServer::Start() {
  listener_ = ListenLocal(&port_);
  if (listener_ < 0) return false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// Joins the accept thread before taking the list, so no connection is added afterwards. The
// connection threads are joined without the lock, because Serve takes mutex_ to record its
// request.
void LocalHttpServer::Stop() {
  stop_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  CloseSocket(listener_);
  listener_ = -1;
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<ServerRequest> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::unique_ptr<ServerStream> LocalHttpServer::WrapConnection(int fd) { return std::make_unique<ServerStream>(fd); }

void LocalHttpServer::AcceptLoop() {
  while (!stop_) {
    const int fd = AcceptConnection(listener_, stop_);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] {
      // Wrapping happens on the connection's own thread, so a slow handshake does not hold up
      // other clients.
      std::unique_ptr<ServerStream> stream = WrapConnection(fd);
      if (stream) Serve(std::move(stream));
    });
  }
}

// Returns false when the client leaves, stays silent for 10 seconds, exceeds a limit or sends a
// malformed request line; Serve then closes the connection without an answer.
bool LocalHttpServer::ReadRequest(ServerStream& stream, ServerRequest* request) {
  std::string data;
  size_t headerEnd = std::string::npos;
  char buffer[8192];
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return false;
    // Bytes already held by the stream do not make the socket readable, so waiting on the socket
    // alone could time out with data at hand.
    if (!stream.Buffered() && !WaitReadable(stream.Fd(), stop_, 10'000)) return false;
    const long got = stream.Read(buffer, sizeof buffer);
    if (got <= 0) return false;
    data.append(buffer, static_cast<size_t>(got));
  }
  std::string_view head(data.data(), headerEnd);
  const size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const size_t space1 = requestLine.find(' ');
  // The target is what lies between the first and the last space: "GET /a?b=1 HTTP/1.1" gives
  // method "GET", target "/a?b=1", path "/a" and query "b=1".
  const size_t space2 = requestLine.rfind(' ');
  if (space1 == std::string_view::npos || space2 <= space1) return false;
  request->method = requestLine.substr(0, space1);
  request->target = requestLine.substr(space1 + 1, space2 - space1 - 1);
  const size_t question = request->target.find('?');
  request->path = request->target.substr(0, question);
  if (question != std::string::npos) request->query = request->target.substr(question + 1);
  std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request->headers.push_back({std::string(line.substr(0, colon)), std::string(TrimLeft(line.substr(colon + 1)))});
  }
  // Without a Content-Length this is 0, and the request ends up with an empty body.
  const size_t length = std::strtoull(request->Header("Content-Length").c_str(), nullptr, 10);
  if (length > kMaxBodyBytes) return false;
  // The reads for the header may already have brought the start of the body, which begins after
  // the four bytes of the blank line.
  request->body = data.substr(headerEnd + 4);
  while (request->body.size() < length) {
    if (!stream.Buffered() && !WaitReadable(stream.Fd(), stop_, 10'000)) return false;
    const long got = stream.Read(buffer, sizeof buffer);
    if (got <= 0) return false;
    request->body.append(buffer, static_cast<size_t>(got));
  }
  // Cuts off anything received beyond the announced length.
  request->body.resize(length);
  return true;
}

// Discards what the client still sends, without a time limit, until the client closes, reading
// fails or stop_ is set.
void LocalHttpServer::WaitForClientToLeave(ServerStream& stream) {
  char buffer[1024];
  while (WaitReadable(stream.Fd(), stop_, 0)) {
    if (stream.Read(buffer, sizeof buffer) <= 0) return;
  }
}

void LocalHttpServer::Serve(std::unique_ptr<ServerStream> stream) {
  ServerRequest request;
  if (!ReadRequest(*stream, &request)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the handler runs, so a stalled request can be seen in Requests while it is
    // being held.
    requests_.push_back(request);
  }
  const ServerReply reply = handler_(request);
  if (reply.stall) {
    WaitForClientToLeave(*stream);
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const ServerHeader& header : reply.headers) head += header.name + ": " + header.value + "\r\n";
  if (!reply.omitLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!stream->Write(head)) return;
  // HEAD gets the same headers as GET, including the length of the body that is held back.
  if (request.method != "HEAD") stream->Write(reply.body);
  ::shutdown(stream->Fd(), SHUT_WR);
}

}  // namespace nettest
