// A host holding the control: the frame covers the control's whole area whatever its size, the host flag
// says the window exists, the focus given to the control reaches the input window, and a control whose
// window is gone answers no call with success.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <dlfcn.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ServerModule.h"
#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

TEST(ControlHosting, TheFrameCoversTheControlAtEverySizeDownToNothing) {
  HostedControl control;
  QWidget* frame = control.Box().ControlWidget();
  ASSERT_NE(frame, nullptr);
  for (const QSize size : {QSize(640, 480), QSize(1, 1), QSize(0, 0), QSize(900, 700)}) {
    control.Box().resize(size);
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), size)) << size.width() << "x" << size.height();
  }
  // Back at a usable size the page is painted again.
  const QImage shot = control.Viewport()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 30)), QColor(Qt::white));
}

TEST(ControlHosting, TheHostFlagIsSetOnceTheWindowExists) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(3002));
  EXPECT_TRUE(control.Bool(3001, {}, {}, 0));
  EXPECT_FALSE(control.Bool(3002));
}

TEST(ControlHosting, TheFocusGivenToTheControlReachesTheInputWindow) {
  HostedControl control;
  QWidget* outside = new QWidget(control.Box().parentWidget());
  outside->setFocusPolicy(Qt::StrongFocus);
  outside->show();
  outside->setFocus();
  QApplication::processEvents();
  control.Box().ControlWidget()->setFocus();
  QApplication::processEvents();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused == control.InputWindow() || focused == control.Viewport()) << focused->metaObject()->className();
  // Typed keys go to the record: the selected text holds them.
  QTest::keyClicks(focused, "ab");
  control.Call(dovrel::kEditSelectAll);
  const std::string all = control.Text(13);
  EXPECT_NE(all.find("ab"), std::string::npos) << all;
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

// The library's own entry points, as a registration tool calls them.
struct LibraryEntryPoints {
  LibraryEntryPoints() {
    handle = dlopen(DOVREL30_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    registerServer = reinterpret_cast<platform::DllRegisterServerFunction>(dlsym(handle, "DllRegisterServer"));
    unregisterServer =
        reinterpret_cast<platform::DllUnregisterServerFunction>(dlsym(handle, "DllUnregisterServer"));
  }
  ~LibraryEntryPoints() {
    if (handle != nullptr) dlclose(handle);
  }
  void* handle = nullptr;
  platform::DllRegisterServerFunction registerServer = nullptr;
  platform::DllUnregisterServerFunction unregisterServer = nullptr;
};

TEST(ControlHosting, RegisteringTwiceSucceedsAndUnregisteringRemovesTheProgIdAndTypeLibrary) {
  RegisterControlLibrary();
  LibraryEntryPoints library;
  ASSERT_NE(library.registerServer, nullptr) << dlerror();
  ASSERT_NE(library.unregisterServer, nullptr);
  platform::ClassRegistry registry;
  platform::CLSID clsid;
  std::string path;
  EXPECT_EQ(library.registerServer(), platform::S_OK);
  EXPECT_EQ(library.registerServer(), platform::S_OK);
  EXPECT_EQ(registry.CLSIDFromProgID(dovrel::kControlProgId, &clsid), platform::S_OK);
  EXPECT_EQ(library.unregisterServer(), platform::S_OK);
  EXPECT_NE(registry.CLSIDFromProgID(dovrel::kControlProgId, &clsid), platform::S_OK);
  EXPECT_NE(registry.QueryPathOfRegTypeLib(dovrel::kTypeLibId, 1, 0, &path), platform::S_OK);
  // Registered again, a host creates the control as before.
  EXPECT_EQ(library.registerServer(), platform::S_OK);
  ASSERT_EQ(registry.CLSIDFromProgID(dovrel::kControlProgId, &clsid), platform::S_OK);
  EXPECT_EQ(clsid, dovrel::kControlClsid);
  HostedControl control;
  EXPECT_TRUE(control.Bool(3002));
}

}  // namespace
}  // namespace structured::test
