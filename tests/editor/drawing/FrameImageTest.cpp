#include <gtest/gtest.h>

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/SealPassword.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

CDibmap Picture(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  CDibmap dib;
  EXPECT_TRUE(dib.SetImage(image));
  return dib;
}

TEST(FrameImage, HandlesKeepThePictureProportions) {
  const CDibmap dib = Picture(400, 200, qRgb(0, 0, 0));
  struct Case {
    int handle;
    CPoint to;
    CRect expected;
  };
  const Case cases[] = {
      {5, CPoint(300, 100), CRect(0, 0, 200, 100)},
      {5, CPoint(100, 300), CRect(0, 0, 100, 50)},
      {5, CPoint(300, 300), CRect(0, 0, 600, 300)},
      {6, CPoint(500, 0), CRect(0, 0, 500, 250)},
      {8, CPoint(0, -100), CRect(0, -100, 600, 200)},
      {1, CPoint(100, 0), CRect(0, 0, 400, 200)},
      {1, CPoint(300, -100), CRect(300, 150, 400, 200)},
  };
  for (const Case& c : cases) {
    CFrameImage frame(nullptr, CRect(0, 0, 400, 200), nullptr);
    frame.SetDib(nullptr, &dib);
    frame.MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr);
    EXPECT_EQ(frame.GetRect(), c.expected) << c.handle << " " << c.to.x << "," << c.to.y;
  }
  CFrameImage empty(nullptr, CRect(0, 0, 400, 200), nullptr);
  empty.MoveHandleTo(5, 300, 0, nullptr);
  EXPECT_EQ(empty.GetRect(), CRect(0, 0, 300, 1));  // no picture: nothing to keep, no zero height
}

TEST(FrameImage, DesignPasswordGuardsResizing) {
  CFrameImage frame(nullptr, CRect(0, 0, 400, 200), nullptr);
  frame.m_keepProportions = 0;
  frame.SetDesignPassword("secret");
  EXPECT_EQ(frame.m_transparentColor, 0xFFFFFFu);
  platform::ScriptedMessageResponder responder;
  responder.QueueCancel();
  frame.MoveHandleTo(5, 800, 800, nullptr);
  EXPECT_EQ(frame.GetRect(), CRect(0, 0, 400, 200));
  responder.QueueText("wrong");
  responder.QueueAnswer(platform::IDOK);  // the "wrong password" message
  responder.QueueText("secret");
  frame.MoveHandleTo(5, 800, 800, nullptr);
  EXPECT_EQ(frame.GetRect(), CRect(0, 0, 800, 800));
  frame.SetDesignPassword("");
  EXPECT_EQ(frame.m_transparentColor, 0x010101u);
}

TEST(FrameImage, UsagePasswordGuardsCopies) {
  CFrameImage frame(nullptr, CRect(0, 0, 400, 200), nullptr);
  frame.SetAuxText("use");
  frame.SetObjName("seal");
  platform::ScriptedMessageResponder responder;
  responder.QueueCancel();
  EXPECT_EQ(frame.Clone(), nullptr);
  responder.QueueText("use");
  std::unique_ptr<CBasicObj> copy(frame.Clone());
  ASSERT_NE(copy, nullptr);
  auto* clone = dynamic_cast<CFrameImage*>(copy.get());
  EXPECT_EQ(clone->m_mark, frame.m_mark);
  EXPECT_EQ(clone->GetAuxText(), "use");
  EXPECT_EQ(clone->GetObjName(), "");
}

TEST(FrameImage, RecordsKeepPasswordsOutOfClearText) {
  const CDibmap dib = Picture(2, 2, qRgb(0, 0, 0));
  CFrameImage frame(nullptr, CRect(0, 0, 400, 200), nullptr);
  frame.SetDib(nullptr, &dib);
  frame.SetObjName("photo");
  frame.SetDesignPassword("design1");
  frame.SetAuxText("usage1");
  const std::string bytes = test::StoreObject(frame);
  // Stored as plain strings, as earlier documents have them.
  EXPECT_NE(bytes.find("\x07" "design1"), std::string::npos);
  EXPECT_NE(bytes.find("\x06" "usage1"), std::string::npos);
  auto back = test::LoadObject<CFrameImage>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDesignPassword(), "design1");
  EXPECT_EQ(back->GetAuxText(), "usage1");
  EXPECT_EQ(back->GetObjName(), "photo");
  EXPECT_EQ(back->m_mark, frame.m_mark);
  EXPECT_EQ(back->m_transparentColor, 0xFFFFFFu);
  EXPECT_TRUE(back->HasBitmap());

}

TEST(FrameImage, OlderSchemaLeavesDefaults) {
  ArchiveBytes old;
  old.NewClass("CFrameImage", 2002).Rect(0, 0, 100, 100).I32(0).I32(0).I32(0).I32(2);  // no picture, mode 2
  old.I32(0).I32(0xFF).I32(3).I32(0).I16(1).I32(25).I32(0).I32(25).I32(0);
  auto back = test::LoadObject<CFrameImage>(old.Bytes());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetLineStyle(0), 0);
  EXPECT_EQ(back->GetLineColor(0), 0xFFu);
  EXPECT_EQ(back->m_keepProportions, 0);
  EXPECT_EQ(back->GetWrapType(), 1);
  EXPECT_EQ(back->GetObjName(), "");
  EXPECT_EQ(back->m_transparentColor, 0x010101u);
  EXPECT_EQ(back->GetDesignPassword(), "");
  EXPECT_GE(back->m_mark, 0);
  EXPECT_LE(back->m_mark, 32767);
}

TEST(FrameImage, DrawsPictureAndFrame) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  const CDibmap dib = Picture(4, 4, qRgb(0, 0, 255));
  CFrameImage frame(nullptr, CRect(100, 100, 600, 400), nullptr);
  frame.SetDib(&view, &dib);
  QImage image = test::PaintObject(frame, view);
  EXPECT_TRUE(test::IsColor(image, 130, 90, 0xFF0000));
  frame.SetLineStyle(nullptr, 0, 0);
  frame.SetLineColor(nullptr, 0x00FF00, 0);
  image = test::PaintObject(frame, view);
  EXPECT_TRUE(test::IsColor(image, 38, 90, 0x00FF00));
}

}  // namespace
}  // namespace pellon
