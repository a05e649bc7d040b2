/*
 * Answers each request to the local server by its path alone, so a test picks a server behaviour
 * by picking an address. TestRoute compares the path with fixed strings and builds the reply with
 * Text, Redirect or Page, or by hand for raw bytes and stalls. It keeps no state, so a repeated
 * request gets the same answer.
 */
#include "TestRoutes.h"

#include <cstdlib>

#include "platform/text/Cp936.h"

namespace nettest {
namespace {

ServerReply Text(int status, std::string reason, std::string body) {
  ServerReply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  reply.body = std::move(body);
  reply.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
  return reply;
}

// The location goes out unchanged, relative or absolute. The body "moved" lets a test tell an
// unfollowed redirect from the page it points to.
ServerReply Redirect(int status, std::string location) {
  ServerReply reply;
  reply.status = status;
  reply.reason = "Moved";
  reply.headers.push_back({"Location", std::move(location)});
  reply.body = "moved";
  return reply;
}

// No charset is named, so the same helper serves UTF-8 and code page 936 bytes.
ServerReply Page(std::string html) {
  ServerReply reply;
  reply.body = std::move(html);
  reply.headers.push_back({"Content-Type", "text/html"});
  return reply;
}

}  // namespace

std::string BinaryBytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round) {
    // The 1024 bytes include NUL, CR and LF, so a transfer that stops at NUL or converts line ends
    // changes the result.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  }
  return bytes;
}

ServerReply TestRoute(const ServerRequest& request, const std::string& baseUrl) {
  const std::string& path = request.path;
  if (path == "/hello") {
    ServerReply reply = Text(200, "OK", "hello, ward");
    reply.headers.push_back({"X-Ward", "7"});
    return reply;
  }
  if (path == "/lines") return Text(200, "OK", "first\r\nsecond\nthird");
  if (path == "/echo") return Text(200, "OK", request.body);
  if (path == "/missing") return Text(404, "Not Found", "<html><title>Not here</title>no such page</html>");
  if (path == "/broken") return Text(500, "Internal Server Error", "server fault");
  if (path == "/empty") return Text(200, "OK", "");
  if (path == "/redirect") return Redirect(302, "/hello");
  if (path == "/see-other") return Redirect(303, baseUrl + "/hello");
  if (path == "/redirect-twice") return Redirect(302, "/redirect");
  if (path == "/redirect-loop") return Redirect(302, "/redirect-loop");
  if (path == "/redirect-file") return Redirect(302, "file:///etc/hostname");
  if (path == "/temporary") return Redirect(307, "/hello");
  if (path == "/slow") {
    ServerReply reply;
    reply.stall = true;
    return reply;
  }
  if (path == "/big") {
    const size_t at = request.query.find("n=");
    // Skips the two characters of "n="; strtoull stops at the first non-digit, so
    // "n=5000&nolength" gives 5000. Without "n=" the body is empty.
    const size_t n = at == std::string::npos ? 0 : std::strtoull(request.query.c_str() + at + 2, nullptr, 10);
    ServerReply reply = Text(200, "OK", std::string(n, 'x'));
    reply.omitLength = request.query.find("nolength") != std::string::npos;
    return reply;
  }
  if (path == "/title-missing") return Page("<html><head><TITLE>文件不存在</TITLE></head></html>");
  if (path == "/title-missing-gbk") {
    return Page(platform::Utf8ToCp936("<html><head><title>文件不存在</title></head></html>"));
  }
  if (path == "/title-404") return Page("<html><head><title>404 Not Found</title></head></html>");
  // The 600 spaces push the title past the part of the page that HttpGetToFile searches.
  if (path == "/title-late") return Page(std::string(600, ' ') + "<title>文件不存在</title>");
  if (path == "/cannot-display") return Page("<html><head><title>无法显示网页</title></head></html>");
  if (path == "/binary") {
    ServerReply reply;
    reply.body = BinaryBytes();
    reply.headers.push_back({"Content-Type", "application/octet-stream"});
    return reply;
  }
  // Unknown paths get a 404, so a mistyped address in a test does not pass for a good page.
  return Text(404, "Not Found", "unknown page");
}

}  // namespace nettest
