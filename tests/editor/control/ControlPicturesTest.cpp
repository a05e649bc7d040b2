// Metafile pictures placed through the control's dispatch interface by name, as the host calls them, and seen in
// the control's window: pictures an office suite wrote, as Windows and as enhanced metafiles.

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Geometry.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"
#include "tests/support/OfficeDrawing.h"

namespace pellon::test {
namespace {

using platform::Variant;
using velmora::test::CheckOfficeDrawing;
using velmora::test::OfficeFixture;

class ControlPictures : public InProcessControlTest {
 protected:
  void Show() {
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 760);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::processEvents();
  }
  void NewImage(const std::string& path) {
    CallByName("NewImage", {Variant(100), Variant(100), Variant(850), Variant(550), Variant(path)});
  }
  size_t ObjectCount() { return control->WorkForm()->GetPage(0)->Objects().size(); }
  QImage Shot() { return control->Frame()->viewport()->grab().toImage(); }
  // The picture as the window shows it, with the selection marks taken away; around it the window as it was
  // without the picture.
  std::string Shown(CBasicObj* picture, const QImage& without) {
    CallByName("EmptySelectObject");
    CRect rect = picture->GetRect();
    LocalToClientRect(control->View(), nullptr, rect);
    return CheckOfficeDrawing(Shot(), rect.ToQRect(), &without);
  }
};

TEST_F(ControlPictures, WindowsAndEnhancedMetafilesArePlacedAndDrawnWhole) {
  Show();
  for (const char* name : {"drawing.wmf", "drawing.emf"}) {
    SCOPED_TRACE(name);
    const size_t before = ObjectCount();
    const QImage without = Shot();
    NewImage(OfficeFixture(name));
    ASSERT_EQ(ObjectCount(), before + 1);
    ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 1);
    auto* picture = dynamic_cast<CWMFFrame*>(control->View()->GetFirstSelObj());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetRect(), CRect(100, 100, 850, 550));
    EXPECT_EQ(Shown(picture, without), "");
    control->WorkForm()->GetPage(0)->RemoveObject(control->View(), picture, true);
  }
}

TEST_F(ControlPictures, AMetafileThatDoesNotLoadPlacesNothing) {
  const std::string missing = TempPath("none.emf");
  const std::string notAPicture = TempPath("text.wmf");
  {
    QFile file(QString::fromStdString(notAPicture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no metafile here, only some text");
  }
  const size_t before = ObjectCount();
  for (const std::string& path : {missing, notAPicture}) {
    NewImage(path);
    EXPECT_EQ(ObjectCount(), before) << path;
  }
}

TEST_F(ControlPictures, APlacedMetafileTravelsWithTheDocument) {
  NewImage(OfficeFixture("drawing.wmf"));
  ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 1);
  const std::string mime = CallByName("GetMimeFileString").Str();
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("SetMimeFileString", {Variant(mime)}).ToBool());
  Show();
  CWMFFrame* picture = nullptr;
  for (CBasicObj* object : control->WorkForm()->GetPage(0)->Objects()) {
    if (auto* frame = dynamic_cast<CWMFFrame*>(object)) picture = frame;
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->Picture()->CarriedWmf().empty());
  CRect rect = picture->GetRect();
  LocalToClientRect(control->View(), nullptr, rect);
  const QImage shown = Shot();
  control->WorkForm()->GetPage(0)->RemoveObject(control->View(), picture, true);
  const QImage without = Shot();
  EXPECT_EQ(CheckOfficeDrawing(shown, rect.ToQRect(), &without), "");
}

// A document an office suite wrote, opened through the control as the host opens it: its two drawings show whole
// at the size the writer meant (75 mm across at the view's zoom).
TEST_F(ControlPictures, AnOfficeSuitesDocumentShowsItsPicturesAtTheirSize) {
  ASSERT_TRUE(CallByName("OnOpenFile", {Variant(OfficeFixture("record.rtf"))}).ToBool());
  Show();
  const QImage shot = Shot();
  const std::vector<QRect> drawings = velmora::test::OfficeDrawingsIn(shot);
  ASSERT_EQ(drawings.size(), 2u);
  const double perMm = 96 / 25.4 * control->View()->GetZoom() / 100;
  for (const QRect& drawing : drawings) {
    EXPECT_NEAR(drawing.width(), 75 * perMm, 3);
    EXPECT_EQ(CheckOfficeDrawing(shot, drawing, nullptr, 5), "") << drawing.top();
  }
}

}  // namespace
}  // namespace pellon::test
