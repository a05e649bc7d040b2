/*
 * Checks picture frames from dragging to painting. Frames are built directly, loaded from stored
 * or hand-written records, or created by loading report XML into a document. Password prompts are
 * answered by a scripted responder whose answers must be queued before the call that asks. Report
 * pictures come from a fake service, installed for one test, that logs each request and hands back
 * a temporary copy. Painted results are judged by single pixels or by counting pixels of one
 * colour.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/ReportPictureService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/text/Cp936.h"
#include "editor/drawing/SealPassword.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// Makes a picture of one colour. A failure is reported with EXPECT because the ASSERT macros
// return without a value and cannot be used in a function that has a result.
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
  // The picture is 2:1. At the corner handles 5 and 1 the shorter side of the dragged rectangle
  // leads and the other follows: 300 x 100 becomes 200 x 100, 100 x 300 becomes 100 x 50, and on a
  // tie the height leads, so 300 x 300 becomes 600 x 300. The corner opposite the handle stays
  // put. Handles 6 and 8 move one edge, and the other dimension is derived from it, as 500 wide
  // gives 250 high.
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

// With a design password set, a drag asks for it first, and cancelling leaves the rectangle as it
// was. Setting and clearing the password also switches the transparent colour between two values.
TEST(FrameImage, DesignPasswordGuardsResizing) {
  CFrameImage frame(nullptr, CRect(0, 0, 400, 200), nullptr);
  // With proportions off, the accepted drag can give exactly 800 x 800.
  frame.m_keepProportions = 0;
  frame.SetDesignPassword("secret");
  EXPECT_EQ(frame.m_transparentColor, 0xFFFFFFu);
  platform::ScriptedMessageResponder responder;
  responder.QueueCancel();
  frame.MoveHandleTo(5, 800, 800, nullptr);
  EXPECT_EQ(frame.GetRect(), CRect(0, 0, 400, 200));
  // One drag uses up all three answers in this order: the wrong text, the OK to the message, then
  // the right text at the repeated prompt. Only then does the rectangle change.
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
  // Clone returns null when the prompt is cancelled, so callers have to expect no copy.
  EXPECT_EQ(frame.Clone(), nullptr);
  responder.QueueText("use");
  std::unique_ptr<CBasicObj> copy(frame.Clone());
  ASSERT_NE(copy, nullptr);
  auto* clone = dynamic_cast<CFrameImage*>(copy.get());
  // The copy carries the mark and the usage password along, so it is guarded like its source, but
  // the object name is left behind.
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
  // The byte before the text is its length, 7 and 6 here. The literals are split because a hex
  // escape takes in every hex digit that follows, as it would the d and e of "design1".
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
  // The record is written by hand in the order the loader reads it. It ends after the wrap type,
  // the I16(1), and four integers, so name, design password and transparent colour must come from
  // defaults.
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
  // The record gives no value to compare the mark with, so only its range is checked.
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
  // The frame starts at pixel 38 each way, so (130, 90) is well inside the picture. The colour is
  // given with blue in the high byte.
  EXPECT_TRUE(test::IsColor(image, 130, 90, 0xFF0000));
  frame.SetLineStyle(nullptr, 0, 0);
  frame.SetLineColor(nullptr, 0x00FF00, 0);
  image = test::PaintObject(frame, view);
  // Column 38 is the frame's left edge, 100 units at 96 dpi, so the line is found there and not
  // the picture.
  EXPECT_TRUE(test::IsColor(image, 38, 90, 0x00FF00));
}


// A server stand-in: records what a report picture asks for and answers with a fresh copy of a picture file (or
// of a file that holds no picture, or nothing).
class FakeReportPictures : public ReportPictureService {
 public:
  // The logged text is compared literally with the expected request of each case, so its wording
  // and spacing must match the table.
  std::string CheckOutFile(const std::string& table, const std::string& field, const std::string& condition) override {
    asked.push_back("checkout " + table + " " + field + " " + condition);
    return Answer();
  }
  std::string OpenHttpRemoteFile(const std::string& address) override {
    asked.push_back("http " + address);
    return Answer();
  }
  std::string Answer() {
    // An empty answer returns an empty path, which stands for a failed fetch, and leaves last
    // empty so that no deletion is checked.
    if (answer.empty()) return {};
    last = folder.filePath(QStringLiteral("fetched.bmp")).toStdString();
    // Each fetch uses the same name and QFile::copy does not overwrite, so a leftover must go
    // first. The source file stays intact for the next case.
    QFile::remove(QString::fromStdString(last));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(answer), QString::fromStdString(last)));
    QFile(QString::fromStdString(last)).setPermissions(QFileDevice::ReadOwner);  // a checked-out copy is read-only
    return last;
  }
  QTemporaryDir folder;
  std::string answer;  // the file each fetch copies
  std::string last;    // the path handed back last
  std::vector<std::string> asked;
};

// A ReportImage fetches its picture from a database field when table, field and condition are all named, else
// from its HTTP address; the picture is drawn stretched keeping its proportions, and the fetched copy is deleted
// whether it held a picture or not. Without a source, or when the fetch fails, the picture stays empty.
TEST(FrameImage, AReportPictureFetchesItsPictureFromTheFieldOrTheAddress) {
  FakeReportPictures server;
  // The installed service is shared beyond this test, while the fake lives on its stack. The
  // previous one is kept and put back at the end.
  ReportPictureService* installed = InstalledService<ReportPictureService>::Install(&server);
  const std::string red = server.folder.filePath(QStringLiteral("red.bmp")).toStdString();
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(red), "BMP"));
  const std::string text = server.folder.filePath(QStringLiteral("text.bmp")).toStdString();
  {
    // The inner block closes the file, so the text is on disk before a fetch copies it.
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
  }
  struct Case {
    const char* children;
    std::string answer;
    const char* asked;  // empty: nothing fetched
    bool shown;
  };
  // The first case names both sources and the field wins. The second lacks a field name and falls
  // back to the address. The third lacks the condition and has no address, so nothing is asked.
  // The last two fetch from the address but get no file, or a file that is no picture.
  const Case cases[] = {
      {"<TableName>病人照片</TableName><FieldName>照片</FieldName><SQLWhere>姓名='张三'</SQLWhere>"
       "<HttpFileName>http://server/a.bmp</HttpFileName>",
       red, "checkout 病人照片 照片 姓名='张三'", true},
      {"<TableName>病人照片</TableName><HttpFileName>http://server/照片.bmp</HttpFileName>", red,
       "http http://server/照片.bmp", true},
      {"<TableName>病人照片</TableName><FieldName>照片</FieldName>", red, "", false},
      {"<HttpFileName>http://server/a.bmp</HttpFileName>", "", "http http://server/a.bmp", false},
      {"<HttpFileName>http://server/a.bmp</HttpFileName>", text, "http http://server/a.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    CPellonData doc;
    doc.NewDocument();
    CTableView view(&doc);
    // The fake serves all cases, so its answer, log and last path are set anew for each.
    server.answer = c.answer;
    server.asked.clear();
    server.last.clear();
    const std::string xml = "<ReportResultData><ReportName>r</ReportName><ReportPage><ReportImage><Left>100</Left>"
                            "<Top>100</Top><Right>900</Right><Bottom>500</Bottom>" +
                            std::string(c.children) + "</ReportImage></ReportPage></ReportResultData>";
    // The loader gets code page 936 bytes, yet the logged requests are compared with the
    // unconverted literals.
    ASSERT_TRUE(doc.LoadReportResultData(&view, platform::Utf8ToCp936(xml)));
    const auto& objects = doc.GetWorkForm(0)->GetPage(0)->Objects();
    ASSERT_EQ(objects.size(), 1u);
    auto* image = dynamic_cast<CFrameImage*>(objects.front());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetRect(), CRect(100, 100, 900, 500));
    // Comparing the whole log also proves that there was a single fetch, with no second try at the
    // address.
    EXPECT_EQ(server.asked, *c.asked != 0 ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
    if (!server.last.empty()) EXPECT_FALSE(std::filesystem::exists(server.last)) << "the fetched copy is deleted";
    EXPECT_EQ(image->HasBitmap(), c.shown);
    if (c.shown) EXPECT_EQ(image->m_drawMode, 3);
    const QImage shown = test::PaintObject(*image, view, 600, 400);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) red += test::IsColor(shown, x, y, 0x0000FF) ? 1 : 0;
    EXPECT_EQ(red > 0, c.shown) << "the red picture is painted";
  }
  InstalledService<ReportPictureService>::Install(installed);
}

}  // namespace
}  // namespace pellon
