// The control's module-wide transfers in process: addresses of uploads and check-outs, remote names, the
// check-out against a local server, and failures that must not show the FTP password.

#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "LocalFtpServer.h"
#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "editor/control/ControlTransfers.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/ZipHelpers.h"
#include "platform/text/Cp936.h"

namespace pellon {
namespace {

TEST(ControlTransfers, UploadAddressAddsTheFileNameOnlyWhereNoneIsNamed) {
  struct Case {
    const char* address;
    const char* expected;
  };
  for (const Case& c : {Case{"http://h/up.aspx", "http://h/up.aspx?FileName=a%20b.txt"},
                        Case{"http://h/up.aspx?x=1", "http://h/up.aspx?x=1&FileName=a%20b.txt"},
                        Case{"http://h/up.aspx?FileName=z", "http://h/up.aspx?FileName=z"}}) {
    EXPECT_EQ(UploadAddress(c.address, "a b.txt"), c.expected);
  }
}

TEST(ControlTransfers, CheckOutAddressEncodesEachValueSoNoneCanAddAnotherQueryValue) {
  SetHttpLocationDir("http://server/app/");
  EXPECT_EQ(CheckOutAddress("KV_BL", "Content", "ID='7' & x=1"),
            "http://server/app/FileCheckOut.aspx?TableName=KV_BL&FieldName=Content&SQLWhere=ID%3D%277%27%20%26%20x%3D1");
  // Code-page bytes, as the server pages read them.
  EXPECT_EQ(QueryValue("病"), "%B2%A1");
}

TEST(ControlTransfers, RemoteNamesLoseTheirPrefixAndFolders) {
  EXPECT_EQ(FtpRemotePath("FTP:dir/a.plq"), "dir/a.plq");
  EXPECT_EQ(FtpRemotePath("ftp://server/dir/a.plq"), "/dir/a.plq");
  EXPECT_EQ(FtpRemotePath("a.plq"), "a.plq");
  EXPECT_EQ(RemoteFileName("http://h/x/report.plq"), "report.plq");
  EXPECT_EQ(RemoteFileName("http://h/x/"), "");
  EXPECT_EQ(RemoteFileName("http://h/.."), "");
}

TEST(ControlTransfers, OpenHttpRemoteFileRefusesOtherSchemesAndEmptyNames) {
  EXPECT_EQ(OpenHttpRemoteFile("ftp://h/a.plq"), "");
  EXPECT_EQ(ModuleState().lastError, "打开的文件不是http远程文件.");
  EXPECT_EQ(OpenHttpRemoteFile("http://127.0.0.1:1/dir/"), "");
  EXPECT_EQ(ModuleState().lastError, "文件名称错误！");
}

TEST(ControlTransfers, FtpFailuresNeverShowThePassword) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);  // the local servers are reached directly
  const std::string root = nettest::NewFolder();
  nettest::LocalFtpServer server(root, "ward", "right-pw");
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(FtpGetToTemp("FTP:a.plq", server.Server(), "ward", "Very-Secret-77"), "");
  EXPECT_FALSE(ModuleState().lastError.empty());
  EXPECT_EQ(ModuleState().lastError.find("Very-Secret-77"), std::string::npos);
  EXPECT_EQ(FtpGetToTemp("FTP:a.plq", "", "ward", "x"), "");
  EXPECT_EQ(ModuleState().lastError, "没指定服务器IP地址。");
  server.Stop();
}

// The check-out page's answer: two strings, a 32-bit length and the bytes of a zip holding the file.
std::string CheckOutAnswer(const std::string& fileName, const std::string& content) {
  std::string zipped;
  EXPECT_TRUE(ZipBytes("entry", content, zipped));
  std::string answer;
  auto putString = [&](const std::string& text) {
    answer += static_cast<char>(text.size());
    answer += text;
  };
  putString("unused");
  putString(fileName);
  const auto length = static_cast<std::uint32_t>(zipped.size());
  for (int i = 0; i < 4; ++i) answer += static_cast<char>((length >> (8 * i)) & 0xFF);
  return answer + zipped;
}

TEST(ControlTransfers, CheckOutFileUnpacksTheFieldsFileReadOnlyUnderItsBareName) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  std::string answer;
  nettest::LocalHttpServer server([&answer](const nettest::ServerRequest&) {
    nettest::ServerReply reply;
    reply.body = answer;
    return reply;
  });
  ASSERT_TRUE(server.Start());
  SetHttpLocationDir(server.Url("/app/"));
  answer = CheckOutAnswer("../../picture.bmp", "BM picture bytes");
  const std::string path = CheckOutFile("KV_Image", "Data", "ID=1");
  ASSERT_FALSE(path.empty()) << ModuleState().lastError;
  EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "picture.bmp");
  EXPECT_EQ(nettest::ReadFile(path), "BM picture bytes");
  EXPECT_EQ(server.Requests().back().path, "/app/FileCheckOut.aspx");
  EXPECT_EQ(server.Requests().back().query, "TableName=KV_Image&FieldName=Data&SQLWhere=ID%3D1");
  answer = CheckOutAnswer("", "x");
  EXPECT_EQ(CheckOutFile("KV_Image", "Data", "ID=2"), "");
  EXPECT_EQ(ModuleState().lastError, "操作失败！");
  server.Stop();
}

}  // namespace
}  // namespace pellon
