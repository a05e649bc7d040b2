// The control's network methods by DISPID against a local HTTP server and a local FTP server.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <cstdlib>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "LocalFtpServer.h"
#include "LocalHttpServer.h"
#include "NetTestSupport.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Each value is the identifier a host passes to the control's dispatch call, so a number changed
// here makes a test reach another method.
enum Dispid : int {
  kOnOpenFile = 11,
  kOnSaveFile = 12,
  kInsertTextAtTail = 58,
  kGetPathName = 154,
  kSetFtpInfo = 263,
  kDownloadFile = 318,
  kSaveFtpFile = 369,
  kHttpGet = 382,
  kUpLoadHugeString = 383,
  kUpLoadFile = 384,
  kOpenHttpBinaryData = 386,
  kSaveHttpBinaryDataToTempFile = 391,
  kSetHttpLocationDir = 393,
  kGetDocText = 432,
  kGotoURL = 524,
};

std::string ReadAll(const std::string& path) { return nettest::ReadFile(path); }

// A native document holding the text, as a control saves it.
std::string NativeDocument(const std::string& text) {
  // A control of its own writes the document, so the control under test starts without the text,
  // and finding it there later proves that it came over the network.
  HostedControl writer;
  writer.Call(kInsertTextAtTail, {Variant(text)});
  const std::string path = TempPath("net-source.plq");
  // The check is an EXPECT because a fatal ASSERT returns without a value, which a function
  // returning a string doesn't allow.
  EXPECT_TRUE(writer.CallBool(kOnSaveFile, {Variant(path)}));
  return ReadAll(path);
}

// Runs each test against a local HTTP server whose reply depends on the path alone. Tests that
// need a document put its bytes in document_ before the control asks for them, then check both
// what the control returned and what the server recorded.
class ControlNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The local servers are reached directly even where a proxy is configured.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // The handler holds this and reads document_ when a request arrives, so a test can fill
    // document_ after SetUp has already started the server.
    server_ = std::make_unique<nettest::LocalHttpServer>([this](const nettest::ServerRequest& request) {
      nettest::ServerReply reply;
      if (request.path == "/missing.plq") {
        reply.status = 404;
        reply.reason = "Not Found";
      } else if (request.path == "/gone.txt") {
        // The reply's status stays at its default here. Only the title, which says that the file
        // does not exist, marks the failure, so a client that looks at the status alone would take
        // this page for the file.
        reply.body = "<html><head><title>文件不存在</title></head></html>";
      } else if (request.path == "/doc.plq" || request.path == "/page.aspx") {
        reply.body = document_;
      } else if (request.path == "/echo.aspx") {
        // The answer is code-page text: the method, the query and the body.
        reply.body = platform::Utf8ToCp936("答:") + request.method + "|" + request.query + "|" + request.body;
      } else {
        // The path is repeated in the answer so that a test can tell which address was fetched:
        // "/file.txt" gives "plain /file.txt".
        reply.body = "plain " + request.path;
      }
      return reply;
    });
    ASSERT_TRUE(server_->Start());
  }
  // Runs even when the start in SetUp failed, and server_ is set by then. Stopping here matters
  // because the handler reads document_, which is declared after server_ and so is destroyed
  // before it.
  void TearDown() override { server_->Stop(); }
  std::string Url(const std::string& path) const { return server_->Url(path); }

  std::unique_ptr<nettest::LocalHttpServer> server_;
  std::string document_;
};

TEST_F(ControlNet, DownloadFileFetchesHttpAddressesInAnyCaseAndRefusesOtherSchemes) {
  HostedControl control;
  const std::string local = TempPath("downloaded.txt");
  std::string upper = Url("/file.txt");
  // Only the four letters of the scheme change, so the host, port and path still lead to the local
  // server.
  upper.replace(0, 4, "HTTP");
  ASSERT_TRUE(control.CallBool(kDownloadFile, {Variant(upper), Variant(local)}));
  EXPECT_EQ(ReadAll(local), "plain /file.txt");
  EXPECT_FALSE(control.CallBool(kDownloadFile, {Variant("gopher://127.0.0.1/x"), Variant(local)}));
  EXPECT_FALSE(control.CallBool(kDownloadFile, {Variant(Url("/missing.plq")), Variant(TempPath("m.plq"))}));
  EXPECT_FALSE(nettest::FileExists(TempPath("m.plq")));
  EXPECT_FALSE(control.CallBool(kDownloadFile, {Variant(Url("/gone.txt")), Variant(TempPath("gone.txt"))}));
  // The three requests are file.txt, missing.plq and gone.txt. The gopher address must be refused
  // without a request to this server.
  EXPECT_EQ(server_->Requests().size(), 3u);
}

// A download that fails answers FALSE and leaves an earlier copy of the local file as it was.
TEST_F(ControlNet, AFailedDownloadKeepsTheLocalFile) {
  HostedControl control;
  const std::string closed = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/a.plq";
  // The three addresses fail in different ways: by an error status, by a page that reports the
  // missing file in its title, and by a port where no server answers.
  for (const std::string& address : {Url("/missing.plq"), Url("/gone.txt"), closed}) {
    SCOPED_TRACE(address);
    const std::string local = TempPath("kept-download.plq");
    // Written anew in every round, so that each kind of failure starts from the same content.
    ASSERT_TRUE(nettest::WriteFile(local, "earlier copy"));
    EXPECT_FALSE(control.CallBool(kDownloadFile, {Variant(address), Variant(local)}));
    EXPECT_EQ(ReadAll(local), "earlier copy");
  }
}

TEST_F(ControlNet, HttpGetAddsTheFormDataAsQueryOnlyWhenGiven) {
  HostedControl control;
  // The echo is method, query and body between bars, so nothing after the last bar means a GET
  // without a body. The server answers in code page 936 and the expected text is UTF-8, so the
  // comparison also covers the conversion.
  EXPECT_EQ(control.CallText(kHttpGet, {Variant(Url("/echo.aspx")), Variant("a=1&b=2")}), "答:GET|a=1&b=2|");
  EXPECT_EQ(control.CallText(kHttpGet, {Variant(Url("/echo.aspx")), Variant("")}), "答:GET||");
  ASSERT_EQ(server_->Requests().size(), 2u);
  EXPECT_EQ(server_->Requests()[0].Header("User-Agent"), "TavrinOCX");
  // The empty query in the answer could also come from an address ending in a bare "?". The raw
  // target shows that none was added.
  EXPECT_EQ(server_->Requests()[1].target, "/echo.aspx");
}

TEST_F(ControlNet, UpLoadHugeStringPostsTheTextAsCodePageBytes) {
  HostedControl control;
  const std::string answer = control.CallText(kUpLoadHugeString, {Variant("病历正文"), Variant(Url("/echo.aspx"))});
  EXPECT_EQ(answer, "答:POST||病历正文");
  ASSERT_EQ(server_->Requests().size(), 1u);
  // The text crosses as two bytes a character, 8 bytes for these four characters where UTF-8 would
  // take 12.
  EXPECT_EQ(server_->Requests()[0].body, platform::Utf8ToCp936("病历正文"));
  EXPECT_EQ(server_->Requests()[0].Header("User-Agent"), "PellonOCX");
}

TEST_F(ControlNet, UpLoadFileNamesTheFileInTheQueryUnlessTheAddressNamesOne) {
  HostedControl control;
  // The blank in the name makes the encoding visible: in the query it becomes %20, and each slash
  // of the path becomes %2F.
  const std::string file = TempPath("up load.txt");
  ASSERT_TRUE(nettest::WriteFile(file, "file bytes"));
  EXPECT_EQ(control.CallText(kUpLoadFile, {Variant(file), Variant(Url("/echo.aspx"))}),
            "答:POST|FileName=" + QUrl::toPercentEncoding(QString::fromStdString(file)).toStdString() +
                "|file bytes");
  control.CallText(kUpLoadFile, {Variant(file), Variant(Url("/echo.aspx?id=7"))});
  control.CallText(kUpLoadFile, {Variant(file), Variant(Url("/echo.aspx?FileName=kept.txt"))});
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 3u);
  // Searching from position 0 only makes this a test of the prefix: the query already in the
  // address stays first and the file name is joined to it with "&".
  EXPECT_EQ(requests[1].query.rfind("id=7&FileName=", 0), 0u) << requests[1].query;
  EXPECT_EQ(requests[2].query, "FileName=kept.txt");
  // A file that cannot be found is reported through the returned text, not by an empty answer, so
  // a host has to tell this message from a server's reply.
  EXPECT_EQ(control.CallText(kUpLoadFile, {Variant(TempPath("absent.txt")), Variant(Url("/echo.aspx"))}),
            "文件不存在！");
}

TEST_F(ControlNet, OpenHttpBinaryDataOpensTheDocumentThePageAnswers) {
  document_ = NativeDocument("来自服务器");
  HostedControl control;
  ASSERT_TRUE(control.CallBool(kOpenHttpBinaryData, {Variant(Url("/page.aspx"))}));
  EXPECT_NE(control.CallText(kGetDocText).find("来自服务器"), std::string::npos);
  // The page is asked for by POST although the call gives no form data.
  EXPECT_EQ(server_->Requests().back().method, "POST");
  EXPECT_FALSE(control.CallBool(kOpenHttpBinaryData, {Variant(Url("/missing.plq"))}));
}

TEST_F(ControlNet, SaveHttpBinaryDataToTempFileReturnsThePathOfTheAnswer) {
  // These bytes are no native document, which shows that the method stores the answer without
  // opening it.
  document_ = "answer bytes";
  HostedControl control;
  const std::string path = control.CallText(kSaveHttpBinaryDataToTempFile, {Variant(Url("/page.aspx"))});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).filename(), "TempPellon.tep");
  EXPECT_EQ(ReadAll(path), "answer bytes");
  EXPECT_EQ(control.CallText(kSaveHttpBinaryDataToTempFile, {Variant(Url("/missing.plq"))}), "");
}

TEST_F(ControlNet, OpeningAnHttpAddressFetchesTheFileAndDeletesTheCopyAfterReading) {
  document_ = NativeDocument("远程文档");
  HostedControl control;
  std::string upper = Url("/doc.plq");
  upper.replace(0, 4, "HTTP");
  ASSERT_TRUE(control.CallBool(kOnOpenFile, {Variant(upper)}));
  EXPECT_NE(control.CallText(kGetDocText).find("远程文档"), std::string::npos);
  const std::string path = control.CallText(kGetPathName);
  // An empty path counts as no copy left. If the control does report a path, that file must be
  // gone by now.
  EXPECT_FALSE(path.empty() ? false : nettest::FileExists(path));
  EXPECT_FALSE(control.CallBool(kOnOpenFile, {Variant(Url("/missing.plq"))}));
  // One opening succeeded and one failed, so a count of 1 means that the failed one raised no such
  // event.
  EXPECT_EQ(control.CountOf(ocx::kEventAfterOpenFile), 1);
  // The server would answer this path with plain text, so the refusal does not come from an error
  // status.
  EXPECT_FALSE(control.CallBool(kOnOpenFile, {Variant(Url("/folder/"))}));
}

// Takes the place of the desktop's handlers of every scheme GotoURL could hand on: what would have been opened
// (a browser for a web address, the program or document of a local path) is recorded and nothing is started.
class OpenedAddresses : public QObject {
  Q_OBJECT
 public:
  // Qt finds the handler by the method name at run time, so renaming Open or dropping its
  // Q_INVOKABLE still compiles but records nothing.
  OpenedAddresses() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // The handlers are registered for the whole process, so they are taken back before this object
  // goes. Otherwise later tests would still be routed to it.
  ~OpenedAddresses() override {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  Q_INVOKABLE void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

  std::vector<std::string> opened;

 private:
  // The empty scheme stands for addresses without one, such as the bare path "/bin/sh". An address
  // with a scheme not listed here would go to the real desktop.
  static constexpr const char* kSchemes[] = {"", "file", "http", "https", "ftp", "mailto"};
};

TEST_F(ControlNet, GotoUrlTakesNoLocalPathsOrOtherSchemes) {
  HostedControl control;
  OpenedAddresses desktop;
  // A program that leaves a mark when it runs.
  const std::string folder = nettest::NewFolder();
  const std::string program = folder + "/program.sh";
  const std::string marker = folder + "/ran";
  {
    // The enclosing block closes the file, so the script is complete on disk before any address
    // could start it.
    QFile script(QString::fromStdString(program));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").c_str());
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  for (const std::string& address : {program, "file://" + program, std::string("/bin/sh"),
                                     std::string("file:///bin/sh"), "ftp://127.0.0.1" + program}) {
    control.Call(kGotoURL, {Variant(address)});
  }
  // Gives calls that were only queued their turn, so that a late opening is still recorded before
  // the checks.
  QCoreApplication::processEvents();
  // The streamed text is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front();
  EXPECT_FALSE(nettest::FileExists(marker));
  // A web address does reach the desktop's browser.
  control.Call(kGotoURL, {Variant(Url("/page.html"))});
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], Url("/page.html"));
  EXPECT_FALSE(nettest::FileExists(marker));
}

// Serves a new folder over FTP, so a test can compare uploaded files directly on disk. The account
// given to the server must match the one the tests pass to SetFtpInfo.
class ControlFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    root_ = nettest::NewFolder();
    server_ = std::make_unique<nettest::LocalFtpServer>(root_, "ward", "s3cret-pw");
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override { server_->Stop(); }

  std::string root_;
  std::unique_ptr<nettest::LocalFtpServer> server_;
};

TEST_F(ControlFtp, SaveFtpFileUploadsAnUnsavedDocumentThroughATemporaryFileAndLeavesNoPath) {
  HostedControl control;
  control.Call(kSetFtpInfo, {Variant(server_->Server()), Variant("ward"), Variant("s3cret-pw")});
  control.Call(kInsertTextAtTail, {Variant("上传的文档")});
  ASSERT_TRUE(control.CallBool(kSaveFtpFile, {Variant("records.plq")}));
  EXPECT_EQ(control.CallText(kGetPathName), "");
  ASSERT_TRUE(nettest::FileExists(root_ + "/records.plq"));

  HostedControl reader;
  reader.Call(kSetFtpInfo, {Variant(server_->Server()), Variant("ward"), Variant("s3cret-pw")});
  ASSERT_TRUE(reader.CallBool(kOnOpenFile, {Variant("ftp:records.plq")}));
  EXPECT_NE(reader.CallText(kGetDocText).find("上传的文档"), std::string::npos);
  // The same file by the FTP open method, looked up by its name as a host binds it.
  const platform::DISPID openFtp = reader.Box().Driver().IdOfName("OpenFtpFile");
  ASSERT_EQ(openFtp, 264);
  // Empties the reader first. Otherwise the text left by the previous opening would satisfy the
  // next search.
  reader.Call(65);  // OnNewFile
  ASSERT_TRUE(reader.CallBool(openFtp, {Variant("FTP:records.plq")}));
  EXPECT_NE(reader.CallText(kGetDocText).find("上传的文档"), std::string::npos);
  const std::string local = TempPath("copy.plq");
  ASSERT_TRUE(reader.CallBool(kDownloadFile, {Variant("FTP:records.plq"), Variant(local)}));
  EXPECT_EQ(ReadAll(local), ReadAll(root_ + "/records.plq"));
  // The FTP download keeps an existing local file.
  EXPECT_FALSE(reader.CallBool(kDownloadFile, {Variant("FTP:records.plq"), Variant(local)}));
}

// Every FTP transfer of the control (the upload of SaveFtpFile, DownloadFile and opening an "ftp:" name)
// connects in active mode: the client names its data port (EPRT or PORT) and never asks for a passive one.
TEST_F(ControlFtp, TheTransfersConnectInActiveMode) {
  HostedControl control;
  control.Call(kSetFtpInfo, {Variant(server_->Server()), Variant("ward"), Variant("s3cret-pw")});
  control.Call(kInsertTextAtTail, {Variant("主动模式")});
  ASSERT_TRUE(control.CallBool(kSaveFtpFile, {Variant("active.plq")}));
  const std::string local = TempPath("active-copy.plq");
  ASSERT_TRUE(control.CallBool(kDownloadFile, {Variant("FTP:active.plq"), Variant(local)}));
  EXPECT_EQ(ReadAll(local), ReadAll(root_ + "/active.plq"));
  ASSERT_TRUE(control.CallBool(kOnOpenFile, {Variant("ftp:active.plq")}));
  EXPECT_NE(control.CallText(kGetDocText).find("主动模式"), std::string::npos);
  int active = 0, passive = 0;
  for (const std::string& command : server_->Commands()) {
    if (command.rfind("EPRT", 0) == 0 || command.rfind("PORT", 0) == 0) ++active;
    if (command.rfind("EPSV", 0) == 0 || command.rfind("PASV", 0) == 0) ++passive;
  }
  // An upload, a download and an opening make three transfers, each with at least one data
  // connection. More commands are allowed, as a client may try EPRT and then fall back to PORT.
  EXPECT_GE(active, 3);
  EXPECT_EQ(passive, 0);
}

TEST_F(ControlFtp, SaveFtpFileOfASavedDocumentUploadsItsOwnFileAndAWrongPasswordFails) {
  HostedControl control;
  const std::string path = TempPath("own.plq");
  ASSERT_TRUE(control.CallBool(kOnSaveFile, {Variant(path)}));
  control.Call(kSetFtpInfo, {Variant(server_->Server()), Variant("ward"), Variant("s3cret-pw")});
  ASSERT_TRUE(control.CallBool(kSaveFtpFile, {Variant("own.plq")}));
  // Unlike the unsaved document, this one keeps the path it was saved under after the upload.
  EXPECT_EQ(control.CallText(kGetPathName), path);
  EXPECT_EQ(ReadAll(root_ + "/own.plq"), ReadAll(path));
  control.Call(kSetFtpInfo, {Variant(server_->Server()), Variant("ward"), Variant("wrong")});
  EXPECT_FALSE(control.CallBool(kSaveFtpFile, {Variant("other.plq")}));
  EXPECT_FALSE(nettest::FileExists(root_ + "/other.plq"));
}

}  // namespace
}  // namespace pellon::test

#include "ControlNetTest.moc"
