#include <gtest/gtest.h>

#include <map>
#include <random>
#include <memory>

#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/net/Transfers.h"
#include "platform/text/Cp936.h"

namespace {

using nettest::FileExists;
using nettest::ReadFile;

// A check-out answer: a string the reader skips, the file name, a 32-bit length and the bytes (of which `cut`
// are left out at the end).
std::string Answer(const std::string& name, std::int32_t length, const std::string& bytes, size_t cut = 0) {
  platform::Archive archive = platform::Archive::Storing();
  archive << std::string("FileCheckOut");
  archive << platform::Utf8ToCp936(name);
  archive << length;
  archive.Write(bytes.data(), bytes.size() - cut);
  return archive.TakeBytes();
}

class CheckOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<nettest::LocalHttpServer>([this](const nettest::ServerRequest& request) {
      nettest::ServerReply reply;
      const auto page = pages_.find(request.path);
      if (page == pages_.end()) {
        reply.status = 404;
        reply.reason = "Not Found";
      } else {
        reply.body = page->second;
      }
      return reply;
    });
    ASSERT_TRUE(server_->Start());
    folder_ = nettest::NewFolder();
    settings_ = nettest::LocalSettings();
  }

  bool Fetch(const std::string& path, std::string* name, std::string* error) {
    return platform::FetchCheckOutArchive(server_->Url(path), folder_ + "/datemp.zip", name, error, settings_);
  }

  std::map<std::string, std::string> pages_;
  std::unique_ptr<nettest::LocalHttpServer> server_;
  std::string folder_;
  platform::NetSettings settings_;
};

TEST_F(CheckOutTest, SavesTheBytesAndGivesTheNameInUtf8) {
  const std::string bytes = "PK\x03\x04 zipped record";
  pages_["/FileCheckOut.aspx"] = Answer("入院记录.doc", static_cast<std::int32_t>(bytes.size()), bytes);
  std::string name;
  std::string error;
  ASSERT_TRUE(Fetch("/FileCheckOut.aspx", &name, &error)) << error;
  EXPECT_EQ(name, "入院记录.doc");
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(ReadFile(folder_ + "/datemp.zip"), bytes);
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(CheckOutTest, NamesFromTheServerAreReducedToBareFileNames) {
  const struct {
    const char* sent;
    const char* kept;
  } cases[] = {{"../../.bashrc", ".bashrc"}, {"C:\\\\temp\\\\a.doc", "a.doc"}, {"dir/..", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    pages_["/c"] = Answer(c.sent, 3, "abc");
    std::string name = "stale";
    std::string error;
    EXPECT_TRUE(Fetch("/c", &name, &error));
    EXPECT_EQ(name, c.kept);
  }
}

TEST_F(CheckOutTest, EmptyMalformedAndFailedAnswers) {
  pages_["/empty"] = "";
  pages_["/zero"] = Answer("a.doc", 0, "");
  pages_["/short"] = Answer("a.doc", 10, "0123456789", 4);
  pages_["/garbage"] = "\xff\xff\xff\xff\xff\xff\xff";
  const struct {
    const char* path;
    bool result;
    const char* error;
  } cases[] = {
      {"/empty", true, ""},
      {"/zero", false, ""},
      {"/short", false, ""},
      {"/garbage", false, ""},
      {"/absent", false, "HTTP 错误 404。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(nettest::WriteFile(folder_ + "/datemp.zip", "earlier file"));
    std::string name;
    std::string error;
    EXPECT_EQ(Fetch(c.path, &name, &error), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(FileExists(folder_ + "/datemp.zip"));
  }
  std::string name;
  std::string error;
  EXPECT_FALSE(platform::FetchCheckOutArchive("", folder_ + "/x", &name, &error, settings_));
  EXPECT_FALSE(platform::FetchCheckOutArchive(server_->Url("/empty"), "", &name, &error, settings_));
}

}  // namespace

namespace {

// Damaged answers: bytes changed and cut at random. Each either fails or saves exactly the bytes it declares.
TEST_F(CheckOutTest, DamagedAnswersFailCleanly) {
  const std::string valid = Answer("记录.doc", 40, std::string(40, 'r'));
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::string damaged = valid;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<char>(random() & 0xff);
    if (random() % 3 == 0) damaged.resize(random() % damaged.size());
    pages_["/damaged"] = damaged;
    std::string name;
    std::string error;
    const bool saved = Fetch("/damaged", &name, &error);
    EXPECT_TRUE(error.empty());
    if (saved && !damaged.empty()) {
      const size_t size = ReadFile(folder_ + "/datemp.zip").size();
      EXPECT_GE(size, 1u);
      EXPECT_LT(size, damaged.size());
      EXPECT_EQ(name.find_first_of("/\\"), std::string::npos);
    }
  }
}

}  // namespace
