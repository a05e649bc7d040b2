#include <gtest/gtest.h>

#include "HttpTestFixture.h"
#include "platform/net/HttpClient.h"

namespace {

using nettest::FileExists;
using nettest::FolderEntries;
using nettest::ReadFile;
using nettest::WriteFile;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::NetFailure;

class HttpClientTest : public nettest::HttpServerTest {
 protected:
  HttpResponse Get(const std::string& path, bool follow = false) {
    HttpRequest request;
    request.url = Url(path);
    request.followRedirects = follow;
    return platform::HttpPerform(request, settings_);
  }
};

TEST_F(HttpClientTest, GetReturnsStatusBodyAndHeaders) {
  HttpRequest request;
  request.url = Url("/hello?patient=12");
  request.headers.push_back({"X-Request-Source", "ward 3"});
  const HttpResponse response = platform::HttpPerform(request, settings_);
  ASSERT_TRUE(response.ok) << response.detail;
  EXPECT_EQ(response.failure, NetFailure::None);
  EXPECT_TRUE(response.error.empty());
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, "hello, ward");
  EXPECT_EQ(response.bodySize, 11u);
  EXPECT_EQ(response.Header("x-ward"), "7");
  EXPECT_EQ(response.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(response.Header("X-Absent"), "");

  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/hello?patient=12");
  EXPECT_EQ(requests[0].Header("User-Agent"), "VelmoraTest");
  EXPECT_EQ(requests[0].Header("X-Request-Source"), "ward 3");
  EXPECT_FALSE(requests[0].HasHeader("Content-Type"));
}

TEST_F(HttpClientTest, BinaryBodiesArriveByteForByte) {
  const HttpResponse response = Get("/binary");
  ASSERT_TRUE(response.ok) << response.detail;
  EXPECT_EQ(response.body, nettest::BinaryBytes());
}

TEST_F(HttpClientTest, PostSendsTheBodyWithTheGivenTypeOrNone) {
  const struct {
    const char* contentType;
    bool sendsType;
  } cases[] = {{"text/xml; charset=utf-8", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    HttpRequest request;
    request.method = "POST";
    request.url = Url("/echo");
    request.body = std::string("<病历>\0</病历>", 18);
    request.contentType = c.contentType;
    const HttpResponse response = platform::HttpPerform(request, settings_);
    ASSERT_TRUE(response.ok) << response.detail;
    EXPECT_EQ(response.body, request.body);
    const auto received = server_->Requests().back();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, request.body);
    EXPECT_EQ(received.HasHeader("Content-Type"), c.sendsType);
    if (c.sendsType) {
      EXPECT_EQ(received.Header("Content-Type"), c.contentType);
    }
    EXPECT_FALSE(received.HasHeader("Expect"));
  }
}

TEST_F(HttpClientTest, PostAndPutSendAFilesBytes) {
  const std::string source = InFolder("upload.plq");
  std::string bytes = nettest::BinaryBytes() + std::string(3 * 1024 * 1024, 'p');
  ASSERT_TRUE(WriteFile(source, bytes));
  for (const char* method : {"POST", "PUT"}) {
    SCOPED_TRACE(method);
    HttpRequest request;
    request.method = method;
    request.url = Url("/echo");
    request.bodyFile = source;
    request.contentType = "application/octet-stream";
    const HttpResponse response = platform::HttpPerform(request, settings_);
    ASSERT_TRUE(response.ok) << response.detail;
    EXPECT_EQ(server_->Requests().back().method, method);
    EXPECT_TRUE(response.body == bytes) << "echoed body differs";
  }
}

TEST_F(HttpClientTest, AMissingBodyFileFailsBeforeAnythingIsSent) {
  HttpRequest request;
  request.method = "POST";
  request.url = Url("/echo");
  request.bodyFile = InFolder("absent.plq");
  const HttpResponse response = platform::HttpPerform(request, settings_);
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.failure, NetFailure::LocalFile);
  EXPECT_EQ(response.error, "无法读写本地文件。");
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(HttpClientTest, StatusFourHundredAndAboveIsAFailureThatKeepsTheErrorPage) {
  const struct {
    const char* path;
    long status;
    const char* error;
  } cases[] = {{"/missing", 404, "HTTP 错误 404。"}, {"/broken", 500, "HTTP 错误 500。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse response = Get(c.path);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.failure, NetFailure::HttpStatus);
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.error, c.error);
    EXPECT_FALSE(response.body.empty());
  }
}

TEST_F(HttpClientTest, RedirectsAreNotFollowedUnlessAsked) {
  const HttpResponse kept = Get("/redirect");
  ASSERT_TRUE(kept.ok) << kept.detail;
  EXPECT_EQ(kept.statusCode, 302);
  EXPECT_EQ(kept.Header("Location"), "/hello");
  EXPECT_EQ(kept.redirectUrl, Url("/hello"));
  EXPECT_EQ(server_->Requests().size(), 1u);

  const HttpResponse followed = Get("/redirect-twice", true);
  ASSERT_TRUE(followed.ok) << followed.detail;
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.body, "hello, ward");
  EXPECT_EQ(followed.effectiveUrl, Url("/hello"));
  EXPECT_EQ(followed.Header("X-Ward"), "7");
}

TEST_F(HttpClientTest, RedirectsOutsideHttpOrBeyondTheLimitFail) {
  const HttpResponse toFile = Get("/redirect-file", true);
  EXPECT_FALSE(toFile.ok);
  EXPECT_EQ(toFile.failure, NetFailure::Redirect);
  EXPECT_EQ(toFile.error, "服务器的重定向无效。");
  EXPECT_EQ(server_->Requests().size(), 1u);

  const size_t before = server_->Requests().size();
  HttpRequest request;
  request.url = Url("/redirect-loop");
  request.followRedirects = true;
  request.maxRedirects = 3;
  const HttpResponse loop = platform::HttpPerform(request, settings_);
  EXPECT_FALSE(loop.ok);
  EXPECT_EQ(loop.failure, NetFailure::Redirect);
  EXPECT_EQ(server_->Requests().size() - before, 4u);  // the first request and three redirects
}

TEST_F(HttpClientTest, ASilentServerEndsInATimeOut) {
  settings_.totalTimeoutMs = 300;
  const HttpResponse response = Get("/slow");
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.failure, NetFailure::Timeout);
  EXPECT_EQ(response.error, "操作超时。");
}

TEST_F(HttpClientTest, AnswersBeyondTheBoundAreRefused) {
  settings_.maxResponseBytes = 1024 * 1024;
  const struct {
    const char* path;
    bool ok;
  } cases[] = {
      {"/big?n=1048576", true},
      {"/big?n=1048577", false},
      {"/big?n=1048576&nolength", true},
      {"/big?n=3000000&nolength", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse response = Get(c.path);
    EXPECT_EQ(response.ok, c.ok) << response.detail;
    if (c.ok) {
      EXPECT_EQ(response.body.size(), 1024u * 1024u);
    } else {
      EXPECT_EQ(response.failure, NetFailure::TooLarge);
      EXPECT_EQ(response.error, "服务器返回的数据超过了允许的大小。");
      EXPECT_TRUE(response.body.empty());
    }
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectFailure) {
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/hello";
  const HttpResponse response = platform::HttpPerform(request, settings_);
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.failure, NetFailure::Connect);
  EXPECT_EQ(response.error, "无法与服务器建立连接。");
  EXPECT_FALSE(response.detail.empty());
}

TEST_F(HttpClientTest, MalformedRequestsNeverReachTheServer) {
  const std::string base = Url("");
  const struct {
    std::string url;
    std::string method;
    platform::HttpHeader header;
    NetFailure failure;
  } cases[] = {
      {"", "GET", {}, NetFailure::BadAddress},
      {"127.0.0.1/hello", "GET", {}, NetFailure::BadAddress},
      {base + "/hello\r\nX-Injected: 1", "GET", {}, NetFailure::BadAddress},
      {"file:///etc/hostname", "GET", {}, NetFailure::UnsupportedProtocol},
      {"ftp://127.0.0.1/a", "GET", {}, NetFailure::UnsupportedProtocol},
      {base + "/hello", "get ", {}, NetFailure::BadAddress},
      {base + "/hello", "GET", {"X-A", "1\r\nX-Injected: 1"}, NetFailure::BadAddress},
      {base + "/hello", "GET", {"Bad Name", "1"}, NetFailure::BadAddress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.method);
    HttpRequest request;
    request.url = c.url;
    request.method = c.method;
    if (!c.header.name.empty()) request.headers.push_back(c.header);
    const HttpResponse response = platform::HttpPerform(request, settings_);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.failure, c.failure);
    EXPECT_FALSE(response.error.empty());
  }
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(HttpClientTest, SpacesAndChineseInTheAddressArePercentEncoded) {
  const HttpResponse response = Get("/a b/病历.plq?name=张 三");
  EXPECT_EQ(response.statusCode, 404);
  ASSERT_EQ(server_->Requests().size(), 1u);
  EXPECT_EQ(server_->Requests()[0].target, "/a%20b/%E7%97%85%E5%8E%86.plq?name=%E5%BC%A0%20%E4%B8%89");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyOnSuccess) {
  const std::string target = InFolder("fetched.bin");
  ASSERT_TRUE(WriteFile(target, "old contents"));
  HttpRequest request;
  request.url = Url("/binary");
  const HttpResponse fetched = platform::HttpDownload(request, target, settings_);
  ASSERT_TRUE(fetched.ok) << fetched.detail;
  EXPECT_EQ(ReadFile(target), nettest::BinaryBytes());
  EXPECT_EQ(fetched.body, nettest::BinaryBytes());  // under the head size: all of it
  EXPECT_EQ(fetched.bodySize, 1024u);

  const struct {
    const char* path;
    NetFailure failure;
  } failures[] = {{"/missing", NetFailure::HttpStatus}, {"/big?n=3000000&nolength", NetFailure::TooLarge}};
  settings_.maxResponseBytes = 1024 * 1024;
  for (const auto& c : failures) {
    SCOPED_TRACE(c.path);
    request.url = Url(c.path);
    const HttpResponse failed = platform::HttpDownload(request, target, settings_);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.failure, c.failure);
    EXPECT_EQ(ReadFile(target), nettest::BinaryBytes());
  }
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"fetched.bin"});
}

TEST_F(HttpClientTest, DownloadKeepsTheErrorPageAndTheHeadForTheCaller) {
  const std::string target = InFolder("page.html");
  HttpRequest request;
  request.url = Url("/missing");
  const HttpResponse missing = platform::HttpDownload(request, target, settings_);
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_NE(missing.body.find("no such page"), std::string::npos);
  EXPECT_FALSE(FileExists(target));

  request.url = Url("/big?n=10000");
  std::string seenHead;
  const HttpResponse refused = platform::HttpDownload(request, target, settings_, [&](std::string_view head) {
    seenHead = head;
    return false;
  });
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.failure, NetFailure::Refused);
  EXPECT_EQ(seenHead, std::string(platform::kDownloadHeadBytes, 'x'));
  EXPECT_FALSE(FileExists(target));
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderIsALocalFileFailure) {
  HttpRequest request;
  request.url = Url("/hello");
  const HttpResponse response = platform::HttpDownload(request, InFolder("no-such-folder/a.txt"), settings_);
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.failure, NetFailure::LocalFile);
  EXPECT_EQ(response.error, "无法读写本地文件。");
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
