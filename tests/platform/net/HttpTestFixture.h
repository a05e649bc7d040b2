/*
 * Gives each test its own running server, client settings and folder. The handler reads server_
 * only when a request arrives, by which time SetUp has assigned it.
 */
#pragma once
// A test fixture with the local HTTP server of TestRoutes running.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "TestRoutes.h"

namespace nettest {

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LocalHttpServer>(
        [this](const ServerRequest& request) { return TestRoute(request, server_->Url("")); });
    ASSERT_TRUE(server_->Start());
    settings_ = LocalSettings();
    folder_ = NewFolder();
    ASSERT_FALSE(folder_.empty());
  }
  // Stop also copes with a server whose Start failed: there is no thread to join and the negative
  // listener is skipped.
  void TearDown() override { server_->Stop(); }

  std::string Url(const std::string& path) const { return server_->Url(path); }
  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }

  std::unique_ptr<LocalHttpServer> server_;
  platform::NetSettings settings_;
  std::string folder_;
};

}  // namespace nettest
