// The control's module-wide transfers in process: addresses of uploads and check-outs, remote names, the
// check-out against a local server, and failures that must not show the FTP password.

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <filesystem>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "LocalFtpServer.h"
#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "editor/control/ControlTransfers.h"
#include "editor/control/PellonOCX.h"
#include "editor/drawing/FrameImage.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/ZipHelpers.h"
#include "editor/view/TableView.h"
#include "platform/win/Folders.h"
#include "platform/text/Cp936.h"

namespace pellon {
namespace {

// These tests call the transfer functions directly, without a control. The first ones only compare
// strings: upload and check-out addresses, remote paths and bare file names. The later ones run an
// FTP or HTTP server on the local machine and look at the fetched file, the recorded request and
// the error text. Two pieces of state are shared by the whole module: the base address set with
// SetHttpLocationDir, which must be set before a check-out, and ModuleState().lastError, which is
// read right after the call that failed.
TEST(ControlTransfers, UploadAddressAddsTheFileNameOnlyWhereNoneIsNamed) {
  struct Case {
    const char* address;
    const char* expected;
  };
  // The name is joined with "?" where the address has no query and with "&" where it has one. An
  // address that already carries FileName stays as it is, so "z" wins over "a b.txt".
  for (const Case& c : {Case{"http://h/up.aspx", "http://h/up.aspx?FileName=a%20b.txt"},
                        Case{"http://h/up.aspx?x=1", "http://h/up.aspx?x=1&FileName=a%20b.txt"},
                        Case{"http://h/up.aspx?FileName=z", "http://h/up.aspx?FileName=z"}}) {
    EXPECT_EQ(UploadAddress(c.address, "a b.txt"), c.expected);
  }
}

TEST(ControlTransfers, CheckOutAddressEncodesEachValueSoNoneCanAddAnotherQueryValue) {
  SetHttpLocationDir("http://server/app/");
  // The "&" in the condition becomes %26, so "x=1" remains part of SQLWhere instead of turning
  // into a value of its own.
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
  // ".." would name the parent folder, so it does not count as a file name.
  EXPECT_EQ(RemoteFileName("http://h/.."), "");
}

TEST(ControlTransfers, OpenHttpRemoteFileRefusesOtherSchemesAndEmptyNames) {
  EXPECT_EQ(OpenHttpRemoteFile("ftp://h/a.plq"), "");
  EXPECT_EQ(ModuleState().lastError, "打开的文件不是http远程文件.");
  // The address ends in a slash and so names no file. The message checked next is the one about
  // the name, not one about a failed connection.
  EXPECT_EQ(OpenHttpRemoteFile("http://127.0.0.1:1/dir/"), "");
  EXPECT_EQ(ModuleState().lastError, "文件名称错误！");
}

TEST(ControlTransfers, FtpFailuresNeverShowThePassword) {
  // The last argument overwrites an existing value, and the variable stays set for later tests in
  // the same process.
  setenv("no_proxy", "127.0.0.1,localhost", 1);  // the local servers are reached directly
  const std::string root = nettest::NewFolder();
  nettest::LocalFtpServer server(root, "ward", "right-pw");
  ASSERT_TRUE(server.Start());
  // The password differs from the one the server was given, and is distinctive enough to be
  // searched for in the message.
  EXPECT_EQ(FtpGetToTemp("FTP:a.plq", server.Server(), "ward", "Very-Secret-77"), "");
  // Checked first, because an empty message would pass the search for the password without proving
  // anything.
  EXPECT_FALSE(ModuleState().lastError.empty());
  EXPECT_EQ(ModuleState().lastError.find("Very-Secret-77"), std::string::npos);
  // With no server named, the call fails with its own message, although the local server is still
  // running.
  EXPECT_EQ(FtpGetToTemp("FTP:a.plq", "", "ward", "x"), "");
  EXPECT_EQ(ModuleState().lastError, "没指定服务器IP地址。");
  server.Stop();
}

// The check-out page's answer: two strings, a 32-bit length and the bytes of a zip holding the file.
std::string CheckOutAnswer(const std::string& fileName, const std::string& content) {
  std::string zipped;
  // EXPECT and not ASSERT: a fatal check returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(ZipBytes("entry", content, zipped));
  std::string answer;
  auto putString = [&](const std::string& text) {
    // The length is a single byte ahead of the text, so this helper suits short strings only:
    // "field.bmp" is written as 9 and then its nine bytes.
    answer += static_cast<char>(text.size());
    answer += text;
  };
  putString("unused");
  putString(fileName);
  const auto length = static_cast<std::uint32_t>(zipped.size());
  // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) answer += static_cast<char>((length >> (8 * i)) & 0xFF);
  return answer + zipped;
}

TEST(ControlTransfers, CheckOutFileUnpacksTheFieldsFileReadOnlyUnderItsBareName) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  std::string answer;
  // The handler refers to answer itself, so a new value assigned between two check-outs changes
  // the reply without restarting the server.
  nettest::LocalHttpServer server([&answer](const nettest::ServerRequest&) {
    nettest::ServerReply reply;
    reply.body = answer;
    return reply;
  });
  ASSERT_TRUE(server.Start());
  SetHttpLocationDir(server.Url("/app/"));
  // The name climbs two folders up; only "picture.bmp" may be left of it in the path returned.
  answer = CheckOutAnswer("../../picture.bmp", "BM picture bytes");
  const std::string path = CheckOutFile("KV_Image", "Data", "ID=1");
  ASSERT_FALSE(path.empty()) << ModuleState().lastError;
  EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "picture.bmp");
  EXPECT_EQ(nettest::ReadFile(path), "BM picture bytes");
  EXPECT_EQ(server.Requests().back().path, "/app/FileCheckOut.aspx");
  EXPECT_EQ(server.Requests().back().query, "TableName=KV_Image&FieldName=Data&SQLWhere=ID%3D1");
  // The zip is a good one, so the empty name alone makes this check-out fail.
  answer = CheckOutAnswer("", "x");
  EXPECT_EQ(CheckOutFile("KV_Image", "Data", "ID=2"), "");
  EXPECT_EQ(ModuleState().lastError, "操作失败！");
  server.Stop();
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// A report page's picture from a database field (the server's check-out page) and from an HTTP address: the
// picture is read into the page's picture object and the fetched copies are gone afterwards.
TEST(ControlTransfers, AReportPictureIsFetchedFromItsFieldOrItsAddress) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  QByteArray bmp;
  {
    // The buffer writes straight into bmp and is closed at the end of this block, before the bytes
    // are copied.
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(red.save(&buffer, "BMP"));
  }
  const std::string picture(bmp.constData(), static_cast<size_t>(bmp.size()));
  nettest::LocalHttpServer server([&](const nettest::ServerRequest& request) {
    nettest::ServerReply reply;
    // The check-out page wraps the picture in its answer format, while a plain address delivers
    // the bare image bytes.
    reply.body = request.path == "/app/FileCheckOut.aspx" ? CheckOutAnswer("field.bmp", picture) : picture;
    return reply;
  });
  ASSERT_TRUE(server.Start());
  SetHttpLocationDir(server.Url("/app/"));
  struct Case {
    std::string children;
    std::string path;
    std::string query;
    std::string copy;  // the fetched copy, deleted afterwards
  };
  const Case cases[] = {
      {"<TableName>KV_Image</TableName><FieldName>Data</FieldName><SQLWhere>姓名='张三'</SQLWhere>", "/app/FileCheckOut.aspx",
       "TableName=KV_Image&FieldName=Data&SQLWhere=" +
           QByteArray::fromStdString(platform::Utf8ToCp936("姓名='张三'")).toPercentEncoding().toStdString(),
       "field.bmp"},
      {"<HttpFileName>" + server.Url("/pictures/address.bmp") + "</HttpFileName>", "/pictures/address.bmp", "",
       "address.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new document and view for each case, so that a picture left from the first cannot satisfy
    // the second. The view is declared after the document it points to and is therefore destroyed
    // before it.
    CPellonData doc;
    doc.NewDocument();
    CTableView view(&doc);
    const std::string xml = "<ReportResultData><ReportName>r</ReportName><ReportPage><ReportImage><Left>0</Left>"
                            "<Top>0</Top><Right>600</Right><Bottom>400</Bottom>" + c.children +
                            "</ReportImage></ReportPage></ReportResultData>";
    ASSERT_TRUE(doc.LoadReportResultData(&view, platform::Utf8ToCp936(xml)));
    auto* image = dynamic_cast<CFrameImage*>(doc.GetWorkForm(0)->GetPage(0)->Objects().front());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->HasBitmap()) << ModuleState().lastError;
    // The size is that of the bitmap in pixels, not of the 600 by 400 frame described in the XML.
    EXPECT_EQ(image->Dib().Width(), 30);
    EXPECT_EQ(image->Dib().Height(), 20);
    EXPECT_EQ(image->m_drawMode, 3);
    EXPECT_EQ(server.Requests().back().path, c.path);
    EXPECT_EQ(server.Requests().back().query, c.query);
    // The copy is looked for under the name in the server's answer in the first case, and under
    // the last part of the address in the second.
    EXPECT_FALSE(std::filesystem::exists(platform::JoinPath(platform::TempFolder(), c.copy)));
  }
  server.Stop();
}

}  // namespace
}  // namespace pellon
