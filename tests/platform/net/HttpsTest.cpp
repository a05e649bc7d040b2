/*
 * Checks which server certificates the HTTP client accepts, using real TLS connections to a local
 * server. SetUp writes three self-signed certificates; StartServer chooses the one the server
 * presents, while settings_.caFile chooses the one the client trusts. Each test combines the two
 * and looks at the response, the error text and what reached the server. StartServer must run
 * before Get, which takes its address from server_.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LocalTlsServer.h"
#include "NetTestSupport.h"
#include "TestRoutes.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Transfers.h"

namespace {

using platform::HttpResponse;
using platform::NetFailure;

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nettest::NewFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(nettest::MakeSelfSignedCertificate("IP:127.0.0.1", Path("server.pem"), Path("server.key")));
    ASSERT_TRUE(nettest::MakeSelfSignedCertificate("IP:127.0.0.1", Path("other.pem"), Path("other.key")));
    ASSERT_TRUE(nettest::MakeSelfSignedCertificate("DNS:records.example", Path("named.pem"), Path("named.key")));
    settings_ = nettest::LocalSettings();
  }

  // Starts the server with the named certificate.
  void StartServer(const std::string& certificate) {
    // The handler asks server_ for its address at request time, so it gives the port that was
    // chosen when the server started.
    server_ = std::make_unique<nettest::LocalTlsServer>(
        [this](const nettest::ServerRequest& request) { return nettest::TestRoute(request, server_->Url("")); },
        Path(certificate + ".pem"), Path(certificate + ".key"));
    ASSERT_TRUE(server_->StartTls());
  }

  HttpResponse Get(const std::string& path) {
    platform::HttpRequest request;
    request.url = server_->Url(path);
    return platform::HttpPerform(request, settings_);
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
  platform::NetSettings settings_;
  std::unique_ptr<nettest::LocalTlsServer> server_;
};

TEST_F(HttpsTest, AServerTrustedThroughTheCaFileIsReached) {
  StartServer("server");
  settings_.caFile = Path("server.pem");
  const HttpResponse response = Get("/hello");
  ASSERT_TRUE(response.ok) << response.detail;
  EXPECT_EQ(response.body, "hello, ward");
  EXPECT_EQ(platform::HttpGetText(server_->Url("/lines"), {}, settings_), "first\r\nsecond\nthird");
}

TEST_F(HttpsTest, UntrustedOrMisnamedCertificatesAreRefused) {
  const struct {
    const char* serverCertificate;
    const char* caFile;
  } cases[] = {
      {"server", ""},             // the system's authorities do not know it
      {"server", "other.pem"},    // another certificate is trusted
      {"named", "named.pem"},     // trusted, but made out for another name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.serverCertificate) + " / " + c.caFile);
    StartServer(c.serverCertificate);
    settings_.caFile = *c.caFile ? Path(c.caFile) : std::string();
    const HttpResponse response = Get("/hello");
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.failure, NetFailure::Certificate) << response.detail;
    EXPECT_EQ(response.error, "服务器的安全证书无效或不受信任。");
    // A request is recorded only after its header has come through the TLS stream, so an empty
    // list shows that the client gave up before sending one.
    EXPECT_TRUE(server_->Requests().empty());
    // Ends this server's threads before the next case puts a new server in server_.
    server_->Stop();
  }
}

TEST_F(HttpsTest, RefusedCertificateFailsTheControlsFetch) {
  StartServer("server");
  const std::string target = Path("fetched.plq");
  EXPECT_EQ(platform::HttpGetToFile(server_->Url("/hello"), target, settings_), "服务器的安全证书无效或不受信任。");
  EXPECT_FALSE(nettest::FileExists(target));
  // Only the trust setting changes here: the same server and target then succeed, which ties the
  // earlier failure to the certificate.
  settings_.caFile = Path("server.pem");
  EXPECT_EQ(platform::HttpGetToFile(server_->Url("/hello"), target, settings_), "");
  EXPECT_EQ(nettest::ReadFile(target), "hello, ward");
}

}  // namespace
