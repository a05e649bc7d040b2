/*
 * Runs the transfer functions against the local server and checks three things: the text they
 * return, the files they leave and the requests the server received. For the functions that save
 * to a file, an empty text means no error; for those that return a body, it can also stand for a
 * failure. Tests that expect an empty text therefore often look at the request list or the folder
 * as well. Limits are changed in settings_ before the call they should affect.
 */
#include <gtest/gtest.h>

#include "HttpTestFixture.h"
#include "platform/net/Transfers.h"

namespace {

using nettest::FileExists;
using nettest::FolderEntries;
using nettest::ReadFile;
using nettest::WriteFile;

// Adds nothing to the shared fixture, which provides server_, settings_, folder_, Url and
// InFolder; the subclass only gives these tests their own suite name.
class TransfersTest : public nettest::HttpServerTest {};

TEST_F(TransfersTest, GetToFileFetchesWithAnyLetterCaseOfThePrefix) {
  const std::string target = InFolder("hello.txt");
  std::string address = Url("/hello");
  address.replace(0, 7, "HTTP://");
  EXPECT_EQ(platform::HttpGetToFile(address, target, settings_), "");
  EXPECT_EQ(ReadFile(target), "hello, ward");

  EXPECT_EQ(platform::HttpGetToFile(Url("/redirect"), target, settings_), "");
  EXPECT_EQ(ReadFile(target), "hello, ward");
  // The last request is for the redirect's target, so the text came from a followed redirect and
  // not from the file saved above.
  EXPECT_EQ(server_->Requests().back().path, "/hello");
}

// Two texts cover all these failures. A 404, or a page whose title says the file is missing even
// with status 200, gives "does not exist"; a 500, a refused connection, another protocol or an
// empty address gives "cannot be opened or does not exist".
TEST_F(TransfersTest, GetToFileGivesTheControlsTexts) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/a.plq";
  const struct {
    std::string address;
    const char* error;
  } cases[] = {
      {Url("/missing"), "文件不存在！"},
      {Url("/title-missing"), "文件不存在！"},
      {Url("/title-missing-gbk"), "文件不存在！"},
      {Url("/title-404"), "文件不存在！"},
      {Url("/broken"), "文件打不开或不存在！"},
      {closed, "文件打不开或不存在！"},
      {"ftp://127.0.0.1/a.plq", "文件打不开或不存在！"},
      {"", "文件打不开或不存在！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string target = InFolder("fetched.plq");
    EXPECT_EQ(platform::HttpGetToFile(c.address, target, settings_), c.error);
    EXPECT_FALSE(FileExists(target));
  }
  // The folder must be quite empty: a partly written or temporary file would show here even under
  // another name.
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

// A failed fetch over an earlier copy leaves that copy as it was.
TEST_F(TransfersTest, GetToFileThatFailsKeepsTheOldFile) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/a.plq";
  // The three addresses fail at different stages: by status, by the title of a 200 page, and
  // before any answer arrives.
  for (const std::string& address : {Url("/missing"), Url("/title-404"), closed}) {
    SCOPED_TRACE(address);
    const std::string target = InFolder("kept.plq");
    nettest::WriteFile(target, "old record");
    EXPECT_NE(platform::HttpGetToFile(address, target, settings_), "");
    EXPECT_EQ(ReadFile(target), "old record");
    // One entry means that the old file is there and no temporary file was left beside it.
    EXPECT_EQ(FolderEntries(folder_).size(), 1u);
  }
}

// The same title in /title-missing is an error, but here it follows 600 spaces, so the page counts
// as an ordinary file and is saved.
TEST_F(TransfersTest, GetToFileLooksForTheTitleInTheFirstBlockOnly) {
  const std::string target = InFolder("late.html");
  EXPECT_EQ(platform::HttpGetToFile(Url("/title-late"), target, settings_), "");
  EXPECT_TRUE(FileExists(target));
}

TEST_F(TransfersTest, GetToFileGivesTheFailuresOwnTextOtherwise) {
  settings_.maxResponseBytes = 1000;
  // With no Content-Length the client cannot refuse the answer up front; the limit of 1000 has to
  // stop it while the 5000 bytes arrive.
  EXPECT_EQ(platform::HttpGetToFile(Url("/big?n=5000&nolength"), InFolder("a"), settings_),
            "服务器返回的数据超过了允许的大小。");
  // Replaces the fixture's total limit so that the stalled route ends after 300 ms. The size limit
  // set above still holds but plays no part, as /slow sends nothing.
  settings_.totalTimeoutMs = 300;
  EXPECT_EQ(platform::HttpGetToFile(Url("/slow"), InFolder("b"), settings_), "操作超时。");
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(TransfersTest, GetTextReturnsTheBodyWithItsLineEndsAndSendsTheHeaders) {
  EXPECT_EQ(platform::HttpGetText(Url("/lines"), "X-Ward: 3\r\nAccept-Language: zh-CN\r\n", settings_),
            "first\r\nsecond\nthird");
  const auto request = server_->Requests().back();
  EXPECT_EQ(request.Header("X-Ward"), "3");
  EXPECT_EQ(request.Header("Accept-Language"), "zh-CN");
}

// At most one redirect is followed. For /redirect-twice the second request goes to /redirect,
// whose answer is again a 302, so the result is empty. A 307 is handled as a final answer and its
// own body comes back.
TEST_F(TransfersTest, GetTextFollowsOneRedirectOfThreeKinds) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"/redirect", "hello, ward"},  // 302, relative Location
      {"/see-other", "hello, ward"}, // 303, absolute Location
      {"/redirect-twice", ""},       // the second answer is not 200
      {"/temporary", "moved"},       // 307 is not followed: its own body
      {"/redirect-file", ""},        // not an http address
      {"/missing", ""},
      {"/broken", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::HttpGetText(Url(c.path), {}, settings_), c.text);
  }
}

TEST_F(TransfersTest, GetTextOfNoAddressOrAnotherProtocolSendsNothing) {
  EXPECT_EQ(platform::HttpGetText("", {}, settings_), "");
  EXPECT_EQ(platform::HttpGetText("ftp://127.0.0.1/a", {}, settings_), "");
  EXPECT_EQ(platform::HttpGetText("www.example.org/a", {}, settings_), "");
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(TransfersTest, HeaderLinesAreParsed) {
  // Lines may end in CRLF or a bare LF, and the last needs no end. Lines without a colon, with an
  // empty name or with nothing in them are skipped, which leaves A, B and C. Spaces before a value
  // are dropped, those after it stay.
  const auto headers = platform::ParseHeaderLines("A: 1\r\nno colon\r\n: empty name\nB:2\n\nC:   spaced  ");
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].name, "A");
  EXPECT_EQ(headers[0].value, "1");
  EXPECT_EQ(headers[1].name, "B");
  EXPECT_EQ(headers[1].value, "2");
  EXPECT_EQ(headers[2].name, "C");
  EXPECT_EQ(headers[2].value, "spaced  ");
}

TEST_F(TransfersTest, PostDataSendsTextOrAFilesBytesWithoutAType) {
  const std::string text = "<UpdateRecord><FieldValue>体温 36.5</FieldValue></UpdateRecord>";
  // The second argument selects the source: 1 sends the first argument itself, 0 takes it as the
  // path of a file and sends that file's bytes.
  EXPECT_EQ(platform::HttpPostData(text, 1, Url("/echo"), settings_), text);
  auto request = server_->Requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, text);
  EXPECT_FALSE(request.HasHeader("Content-Type"));

  const std::string file = InFolder("record.plq");
  ASSERT_TRUE(WriteFile(file, nettest::BinaryBytes()));
  EXPECT_EQ(platform::HttpPostData(file, 0, Url("/echo?FileName=") + file, settings_), nettest::BinaryBytes());
  request = server_->Requests().back();
  EXPECT_EQ(request.body, nettest::BinaryBytes());
  EXPECT_EQ(request.query, "FileName=" + file);
}

TEST_F(TransfersTest, PostDataFailures) {
  // Only this failure has a text of its own; the ones below return an empty string. The file is
  // checked before anything is sent, as the request list shows.
  EXPECT_EQ(platform::HttpPostData(InFolder("absent.plq"), 0, Url("/echo"), settings_), "文件不存在！");
  EXPECT_EQ(platform::HttpPostData("x", 1, "", settings_), "");
  EXPECT_EQ(platform::HttpPostData("x", 1, "ftp://127.0.0.1/", settings_), "");
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(platform::HttpPostData("x", 1, Url("/broken"), settings_), "");
  EXPECT_EQ(platform::HttpPostData("x", 1, Url("/redirect"), settings_), "moved");
  // One request each for /broken and /redirect: the POST was not repeated at the redirect's
  // target.
  EXPECT_EQ(server_->Requests().size(), 2u);
}

TEST_F(TransfersTest, PostToFileSavesTheAnswer) {
  const std::string target = InFolder("TempPellon.plq");
  EXPECT_EQ(platform::HttpPostToFile(Url("/binary"), target, settings_), "");
  EXPECT_EQ(ReadFile(target), nettest::BinaryBytes());
  EXPECT_EQ(server_->Requests().back().method, "POST");
  EXPECT_EQ(server_->Requests().back().body, "");

  // An empty answer is a success too and must replace the 1024 bytes saved above with an empty
  // file.
  EXPECT_EQ(platform::HttpPostToFile(Url("/empty"), target, settings_), "");
  EXPECT_EQ(ReadFile(target), "");
}

// The 404 and 500 texts end with the address asked for. /cannot-display answers 200, but its title
// makes it count as a 404.
TEST_F(TransfersTest, PostToFileGivesTheControlsTexts) {
  const struct {
    std::string address;
    std::string error;
  } cases[] = {
      {Url("/cannot-display"), "HTTP 错误 404 - 找不到文件 " + Url("/cannot-display")},
      {Url("/missing"), "HTTP 错误 404 - 找不到文件 " + Url("/missing")},
      {Url("/broken"), "HTTP 错误 500 - " + Url("/broken")},
      {"ftp://127.0.0.1/x", "不支持此网址的协议。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(platform::HttpPostToFile(c.address, InFolder("answer.tep"), settings_), c.error);
  }
  // The folder "none" does not exist, so the temporary file cannot be created and even a good page
  // fails.
  EXPECT_EQ(platform::HttpPostToFile(Url("/hello"), InFolder("none/answer.tep"), settings_), "生成临时文件失败！");
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(TransfersTest, PostToFileWithoutAddressOrFileDoesNothing) {
  EXPECT_EQ(platform::HttpPostToFile("", InFolder("a"), settings_), "");
  EXPECT_EQ(platform::HttpPostToFile(Url("/hello"), "", settings_), "");
  // An empty text is also what success returns, so only the request list and the folder prove that
  // nothing happened.
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(TransfersTest, CredentialsInAnAddressStayOutOfTheTexts) {
  std::string address = Url("/missing");
  address.insert(7, "ward:s3cret@");
  const std::string error = platform::HttpPostToFile(address, InFolder("a"), settings_);
  EXPECT_EQ(error, "HTTP 错误 404 - 找不到文件 " + Url("/missing"));
  EXPECT_EQ(error.find("s3cret"), std::string::npos);
}

}  // namespace
