#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "LocalFtpServer.h"
#include "NetTestSupport.h"
#include "platform/net/FtpClient.h"
#include "platform/net/Transfers.h"

namespace {

using nettest::FileExists;
using nettest::FolderEntries;
using nettest::ReadFile;
using nettest::WriteFile;
using platform::FtpSite;
using platform::NetFailure;
using platform::NetResult;

constexpr char kUser[] = "ward3";
constexpr char kPassword[] = "Pw-7c1e";

class FtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = nettest::NewFolder();
    local_ = nettest::NewFolder();
    ASSERT_FALSE(root_.empty());
    ASSERT_FALSE(local_.empty());
    ASSERT_EQ(::mkdir((root_ + "/records").c_str(), 0700), 0);
    server_ = std::make_unique<nettest::LocalFtpServer>(root_, kUser, kPassword);
    ASSERT_TRUE(server_->Start());
    settings_ = nettest::LocalSettings();
    site_ = FtpSite{server_->Server(), kUser, kPassword};
  }
  void TearDown() override { server_->Stop(); }

  std::string Remote(const std::string& name) const { return root_ + "/" + name; }
  std::string Local(const std::string& name) const { return local_ + "/" + name; }
  // The command lines of one verb the server received.
  std::vector<std::string> Sent(const std::string& verb) const {
    std::vector<std::string> lines;
    for (const std::string& line : server_->Commands()) {
      if (line.rfind(verb + " ", 0) == 0 || line == verb) lines.push_back(line);
    }
    return lines;
  }

  std::string root_;
  std::string local_;
  std::unique_ptr<nettest::LocalFtpServer> server_;
  platform::NetSettings settings_;
  FtpSite site_;
};

TEST_F(FtpClientTest, StoresAndFetchesInPassiveAndActiveMode) {
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "active" : "passive");
    settings_.ftpActiveMode = active;
    const std::string name = active ? "records/active.plq" : "records/passive.plq";
    const std::string bytes =
        std::string(active ? "active " : "passive ") + std::string(200000, static_cast<char>(0xd6));
    ASSERT_TRUE(WriteFile(Local("out.plq"), bytes));

    const NetResult stored = platform::FtpUpload(site_, Local("out.plq"), name, false, settings_);
    ASSERT_TRUE(stored.ok) << stored.detail;
    EXPECT_EQ(ReadFile(Remote(name)), bytes);

    const NetResult fetched = platform::FtpDownload(site_, name, Local("in.plq"), platform::FtpExisting::Replace,
                                                    settings_);
    ASSERT_TRUE(fetched.ok) << fetched.detail;
    EXPECT_EQ(ReadFile(Local("in.plq")), bytes);
    EXPECT_FALSE(Sent(active ? "EPRT" : "EPSV").empty());
  }
  EXPECT_EQ(Sent("USER").front(), std::string("USER ") + kUser);
  EXPECT_EQ(Sent("TYPE").front(), "TYPE I");
}

TEST_F(FtpClientTest, RemoteNamesAreSentAsGiven) {
  ASSERT_TRUE(WriteFile(Local("a.plq"), "abc"));
  const struct {
    const char* remote;
    const char* command;
  } cases[] = {
      {"records/a b.plq", "STOR records/a b.plq"},
      {"/records/abs.plq", "STOR /records/abs.plq"},
      {"病历.plq", "STOR 病历.plq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    const NetResult stored = platform::FtpUpload(site_, Local("a.plq"), c.remote, false, settings_);
    ASSERT_TRUE(stored.ok) << stored.detail;
    EXPECT_EQ(Sent("STOR").back(), c.command);
  }
  EXPECT_EQ(ReadFile(Remote("records/a b.plq")), "abc");
  EXPECT_EQ(ReadFile(Remote("records/abs.plq")), "abc");
  EXPECT_EQ(ReadFile(Remote("病历.plq")), "abc");
  EXPECT_TRUE(Sent("CWD").empty());
}

TEST_F(FtpClientTest, StoringAfterADeleteDeletesFirstAndIgnoresAMissingFile) {
  ASSERT_TRUE(WriteFile(Remote("records/doc.plq"), "old"));
  ASSERT_TRUE(WriteFile(Local("doc.plq"), "new"));
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      ASSERT_EQ(std::remove(Remote("records/doc.plq").c_str()), 0);
    }
    const NetResult stored = platform::FtpUpload(site_, Local("doc.plq"), "records/doc.plq", true, settings_);
    ASSERT_TRUE(stored.ok) << stored.detail;
    EXPECT_EQ(ReadFile(Remote("records/doc.plq")), "new");
  }
  const auto commands = server_->Commands();
  const auto dele = std::find(commands.begin(), commands.end(), "DELE records/doc.plq");
  const auto stor = std::find(commands.begin(), commands.end(), "STOR records/doc.plq");
  ASSERT_NE(dele, commands.end());
  EXPECT_LT(dele, stor);
  EXPECT_EQ(Sent("DELE").size(), 2u);
}

TEST_F(FtpClientTest, DeletesAFileAndReportsAMissingOne) {
  ASSERT_TRUE(WriteFile(Remote("records/gone.plq"), "x"));
  const NetResult deleted = platform::FtpDelete(site_, "records/gone.plq", settings_);
  ASSERT_TRUE(deleted.ok) << deleted.detail;
  EXPECT_FALSE(FileExists(Remote("records/gone.plq")));

  const NetResult missing = platform::FtpDelete(site_, "records/gone.plq", settings_);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.failure, NetFailure::RemoteFile);
}

TEST_F(FtpClientTest, FetchingKeepsAnExistingLocalFileUnlessToldToReplaceIt) {
  ASSERT_TRUE(WriteFile(Remote("records/r.plq"), "remote"));
  ASSERT_TRUE(WriteFile(Local("r.plq"), "local"));
  const NetResult kept = platform::FtpDownload(site_, "records/r.plq", Local("r.plq"), platform::FtpExisting::Keep,
                                               settings_);
  EXPECT_FALSE(kept.ok);
  EXPECT_EQ(kept.failure, NetFailure::LocalFile);
  EXPECT_EQ(ReadFile(Local("r.plq")), "local");
  EXPECT_TRUE(server_->Commands().empty());

  const NetResult replaced = platform::FtpDownload(site_, "records/r.plq", Local("r.plq"),
                                                   platform::FtpExisting::Replace, settings_);
  ASSERT_TRUE(replaced.ok) << replaced.detail;
  EXPECT_EQ(ReadFile(Local("r.plq")), "remote");
}

TEST_F(FtpClientTest, FailuresLeaveNoLocalFileAndNameNoPassword) {
  ASSERT_TRUE(WriteFile(Remote("records/big.plq"), std::string(5000, 'b')));
  FtpSite wrongPassword = site_;
  wrongPassword.password = "Wrong-9d2";
  platform::NetSettings small = settings_;
  small.maxResponseBytes = 1000;
  const struct {
    const char* label;
    FtpSite site;
    const char* remote;
    platform::NetSettings settings;
    NetFailure failure;
  } cases[] = {
      {"missing file", site_, "records/none.plq", settings_, NetFailure::RemoteFile},
      {"wrong password", wrongPassword, "records/big.plq", settings_, NetFailure::Login},
      {"too large", site_, "records/big.plq", small, NetFailure::TooLarge},
      {"closed port", FtpSite{"127.0.0.1:" + std::to_string(nettest::ClosedPort()), kUser, kPassword},
       "records/big.plq", settings_, NetFailure::Connect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const NetResult result = platform::FtpDownload(c.site, c.remote, Local("x.plq"), platform::FtpExisting::Keep,
                                                   c.settings);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, c.failure) << result.detail;
    EXPECT_FALSE(result.error.empty());
    for (const std::string& text : {result.error, result.detail}) {
      EXPECT_EQ(text.find(c.site.password), std::string::npos);
    }
  }
  EXPECT_TRUE(FolderEntries(local_).empty());
}

TEST_F(FtpClientTest, NamesThatCouldCarryCommandsAreRefusedBeforeConnecting) {
  ASSERT_TRUE(WriteFile(Local("a.plq"), "abc"));
  const struct {
    const char* server;
    const char* remote;
  } cases[] = {
      {"", "records/a.plq"},
      {"127.0.0.1/x", "records/a.plq"},
      {nullptr, "records/a.plq\r\nDELE records/b.plq"},
      {nullptr, ""},
      {nullptr, "records/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    FtpSite site = site_;
    if (c.server) site.server = c.server;
    const NetResult stored = platform::FtpUpload(site, Local("a.plq"), c.remote, true, settings_);
    EXPECT_FALSE(stored.ok);
    EXPECT_EQ(stored.failure, NetFailure::BadAddress);
  }
  EXPECT_TRUE(server_->Commands().empty());
}

TEST_F(FtpClientTest, StoringAMissingLocalFileFails) {
  const NetResult stored = platform::FtpUpload(site_, Local("absent.plq"), "records/a.plq", false, settings_);
  EXPECT_FALSE(stored.ok);
  EXPECT_EQ(stored.failure, NetFailure::LocalFile);
  EXPECT_TRUE(server_->Commands().empty());
}

TEST_F(FtpClientTest, AnEmptyUserNameLogsInAnonymously) {
  const NetResult result = platform::FtpDelete(FtpSite{server_->Server(), "", ""}, "records/a.plq", settings_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failure, NetFailure::Login);
  EXPECT_EQ(Sent("USER").front(), "USER anonymous");
}

TEST_F(FtpClientTest, GetFileGivesTheControlsTexts) {
  ASSERT_TRUE(WriteFile(Remote("records/doc.plq"), "document"));
  EXPECT_EQ(platform::FtpGetFile("records/doc.plq", Local("doc.plq"), server_->Server(), kUser, kPassword, settings_),
            "");
  EXPECT_EQ(ReadFile(Local("doc.plq")), "document");

  const std::string closed = "127.0.0.1:" + std::to_string(nettest::ClosedPort());
  const struct {
    std::string remote;
    std::string local;
    std::string server;
    std::string password;
    std::string error;
  } cases[] = {
      {"records/doc.plq", Local("doc.plq"), server_->Server(), kPassword, "打开文件失败。"},  // local exists
      {"records/none.plq", Local("n.plq"), server_->Server(), kPassword, "打开文件失败。"},
      {"records/doc.plq", Local("n.plq"), "", kPassword, "没指定服务器IP地址。"},
      {"records/doc.plq", Local("n.plq"), "a b", kPassword, "连接出错。"},
      {"records/doc.plq", Local("n.plq"), server_->Server(), "bad", "登录服务器失败，用户名或密码错误。"},
      {"records/doc.plq", Local("n.plq"), closed, kPassword, "无法与服务器建立连接。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote + " " + c.server);
    EXPECT_EQ(platform::FtpGetFile(c.remote, c.local, c.server, kUser, c.password, settings_), c.error);
  }
  EXPECT_EQ(FolderEntries(local_), std::vector<std::string>{"doc.plq"});
}

}  // namespace
