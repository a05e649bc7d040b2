#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <gtest/gtest.h>

#include "main/nursing/TForm_MessagePage.h"
#include "platform/win/Folders.h"

namespace velmora {
namespace {

// A two-frame 1 by 1 GIF: a black frame, then a white one.
const unsigned char kTwoFrameGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,                 // screen 1x1, 2-colour table
    0, 0, 0, 0xFF, 0xFF, 0xFF,                                            // black, white
    0x21, 0xF9, 4, 0, 10, 0, 0, 0,                                        // frame delay
    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,                 // frame 1: index 0
    0x21, 0xF9, 4, 0, 10, 0, 0, 0,                                        //
    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,                 // frame 2: index 1
    0x3B};

TEST(MessagePage, ABorderlessTopmostMessageOfItsSizeWithTheMovingPicture) {
  const QString folder = QString::fromStdString(platform::MapWindowsPath("C:\\KVData\\GIF"));
  QDir(folder).removeRecursively();
  TForm_MessagePage page;
  EXPECT_EQ(page.size(), QSize(400, 248));
  EXPECT_TRUE(page.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(page.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(page.Label1->text(), "正在传输，请稍等......");
  EXPECT_EQ(page.Label1->font().pixelSize(), 19);
  EXPECT_EQ(page.Image1->size(), QSize(302, 17));
  EXPECT_TRUE(page.isHidden());
  // Without the picture the message still shows.
  page.show();
  EXPECT_EQ(page.Picture(), nullptr);
  page.hide();
  // With it, each showing loads it into the strip.
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile gif(folder + "/11.gif");
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
  gif.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
  gif.close();
  page.show();
  ASSERT_NE(page.Picture(), nullptr);
  EXPECT_EQ(page.Picture()->scaledSize(), QSize(302, 17));
  EXPECT_EQ(page.Image1->movie(), page.Picture());
  page.hide();
  // A damaged picture is left out.
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly | QIODevice::Truncate));
  gif.write("GIF89a-broken");
  gif.close();
  page.show();
  EXPECT_EQ(page.Picture(), nullptr);
  page.hide();
}

}  // namespace
}  // namespace velmora
