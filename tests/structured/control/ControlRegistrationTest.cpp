// The control library registers its class, ProgID and type library, and a host creates the control by its
// class identifier.

#include <gtest/gtest.h>

#include "platform/com/ClassRegistry.h"
#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

// Checks the control as a container meets it: the registry entries first, then the class
// description of a hosted control, then the window it draws. The registry case calls
// RegisterControlLibrary itself before it looks anything up, while the others start from a
// HostedControl. The drawing cases grab the viewport and compare single pixels, so they rest on
// the background colour (0, 87, 87), the page's position and the size of the hosted window.
TEST(ControlRegistration, TheProgIdAndTypeLibraryAreRegistered) {
  RegisterControlLibrary();
  platform::ClassRegistry registry;
  platform::CLSID clsid;
  ASSERT_EQ(registry.CLSIDFromProgID(dovrel::kControlProgId, &clsid), platform::S_OK);
  EXPECT_EQ(clsid, dovrel::kControlClsid);
  std::string path;
  EXPECT_EQ(registry.InprocServerPath(dovrel::kControlClsid, &path), platform::S_OK);
  EXPECT_NE(path.find("DOVREL30"), std::string::npos);
  std::string typeLibPath;
  EXPECT_EQ(registry.QueryPathOfRegTypeLib(dovrel::kTypeLibId, 1, 0, &typeLibPath), platform::S_OK);
  // One file serves as both the server and the type library.
  EXPECT_EQ(typeLibPath, path);
  EXPECT_EQ(registry.CLSIDFromProgID(dovrel::kPropPageProgId, &clsid), platform::S_OK);
  EXPECT_EQ(clsid, dovrel::kPropPageClsid);
}

TEST(ControlRegistration, TheHostedControlDescribesItsInterfaces) {
  HostedControl control;
  const platform::ClassDesc& info = control.Box().ClassInfo();
  EXPECT_EQ(info.clsid, dovrel::kControlClsid);
  EXPECT_EQ(info.dispatch.iid, dovrel::kDispatchIid);
  EXPECT_EQ(info.dispatch.name, "_DDovrel30");
  EXPECT_EQ(info.events.iid, dovrel::kEventsIid);
  EXPECT_EQ(info.events.members.size(), 9u);
  // The next line uses the found member directly, so a missing one has to stop the case here.
  ASSERT_NE(info.dispatch.Find(dovrel::kSetSel), nullptr);
  // Ten parameters are two positions of five numbers each, the start and the end of a selection.
  EXPECT_EQ(info.dispatch.Find(dovrel::kSetSel)->params.size(), 10u);
}

TEST(ControlRegistration, NumbersPastTheControlsMethodsAreNotAnswered) {
  HostedControl control;
  // Starting from S_OK makes sure that the error code was written by the call.
  platform::HRESULT hr = platform::S_OK;
  control.Box().Call(0x5A, {}, &hr);
  EXPECT_EQ(hr, platform::DISP_E_MEMBERNOTFOUND);
}

TEST(ControlRegistration, TheWindowFillsTheContainerAndPaintsPagesOnTheDarkBackground) {
  HostedControl control;
  QWidget* frame = control.Box().ControlWidget();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->size(), control.Box().size());
  QWidget* viewport = control.Viewport();
  ASSERT_NE(viewport, nullptr);
  const QImage shot = viewport->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(0, 87, 87));
  // The page's paper is white in the middle of its top area, below the band above the first page.
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 5)), QColor(0, 87, 87));
  // Row 5 is still background and row 30 is paper, so the page's upper edge lies between them.
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 30)), QColor(Qt::white));
}

TEST(ControlRegistration, WithoutShowPagesThePageStartsAtTheWindowsEdge) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(12, {}, {}, 0));
  const QImage shot = control.Viewport()->grab().toImage();
  // Row 5 showed background with pages on; with command 12 off, the paper reaches up to it. Column
  // 400 has to lie within the page in both views.
  EXPECT_EQ(QColor(shot.pixel(400, 5)), QColor(Qt::white));
  ASSERT_TRUE(control.Bool(12, {}, {}, 1));
  EXPECT_EQ(QColor(control.Viewport()->grab().toImage().pixel(400, 5)), QColor(0, 87, 87));
}

TEST(ControlRegistration, PaintingOffHidesTheWindowUntilItIsOnAgain) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(101));
  EXPECT_TRUE(control.Bool(102, {}, {}, 0));
  // Command 101 reads the state that command 102 sets, and the widget's visibility has to agree
  // with it.
  EXPECT_FALSE(control.Bool(101));
  EXPECT_FALSE(control.Box().ControlWidget()->isVisible());
  EXPECT_TRUE(control.Bool(102, {}, {}, 1));
  EXPECT_TRUE(control.Bool(101));
  EXPECT_TRUE(control.Box().ControlWidget()->isVisible());
}

}  // namespace
}  // namespace structured::test
