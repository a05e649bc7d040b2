/*
 * Checks that a seal list and a seal picture can be fetched over HTTP, using a small server that
 * runs inside the test. The fixture starts the server before the test body and stops it
 * afterwards. A successful fetch must set the emblem and leave no seal file behind, and a failed
 * one must report a message.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPictures.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/net/LocalHttpServer.h"

namespace pellon {
namespace {

using nettest::LocalHttpServer;
using nettest::ServerReply;
using nettest::ServerRequest;

std::string BmpBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  // The length is passed because picture data contains zero bytes.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

class RemoteSealPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LocalHttpServer>([](const ServerRequest& request) {
      ServerReply reply;
      // The fetching code adds "Seal/" to the folder it is given, so a base of "/seals/" leads to
      // these paths. Other requests get a 404, which the missing picture relies on.
      if (request.path == "/seals/Seal/SealInfo.txt") {
        reply.body = "<Rows><Row><SealName>A</SealName><FileName>a.bmp</FileName></Row></Rows>";
      } else if (request.path == "/seals/Seal/a.bmp") {
        reply.body = BmpBytes();
      } else {
        reply.status = 404;
        reply.reason = "Not Found";
      }
      return reply;
    });
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override { server_->Stop(); }

  std::unique_ptr<LocalHttpServer> server_;
};

TEST_F(RemoteSealPictures, ListAndPictureComeFromTheServer) {
  const std::string dir = server_->Url("/seals/");
  const std::vector<SealListEntry> list = FetchSealList(dir);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].fileName, "a.bmp");
  EXPECT_TRUE(FetchSealList("").empty());

  CSeal seal(nullptr, CRect(0, 0, 400, 400));
  seal.Create(nullptr, "A", 1);
  ASSERT_TRUE(SetRemoteEmblem(nullptr, seal, dir, "a.bmp", 0xFFFFFF));
  EXPECT_NE(dynamic_cast<CFrameImage*>(seal.Emblem()), nullptr);
  // No file with "seal" in its name may remain in the working folder after the picture is set.
  for (const auto& entry : std::filesystem::directory_iterator(CTableView::WorkingFolder())) {
    EXPECT_EQ(entry.path().filename().string().find("seal"), std::string::npos) << entry.path();
  }

  platform::ScriptedMessageResponder responder;
  // The responder catches the message box, and exactly one message is expected. Only the beginning
  // of its text is compared.
  EXPECT_FALSE(SetRemoteEmblem(nullptr, seal, dir, "missing.bmp", 0xFFFFFF));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Last().text.startsWith(QString::fromUtf8("取远程图片失败！远程图片名称为 ")));
}

}  // namespace
}  // namespace pellon
