/*
 * Drives ControlContainer end to end with the control from the test component library, inside a
 * real Qt form. The fixture registers the library and builds the form, then each test creates the
 * control by class id and works through the container: properties and calls go in, events come
 * back to handlers. The tests also check the control's window, focus and lifetime, and what the
 * container reports when creation fails.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <dlfcn.h>

#include "platform/com/ControlContainer.h"
#include "platform/com/ServerLoader.h"
#include "tests/platform/com/ComTestSupport.h"
#include "tests/platform/com/TestComponentIds.h"

namespace {

using namespace platform;
using namespace velmora::test;
using namespace velmora::test_component;

class HostingTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestComponent();
    form.resize(400, 300);
    auto* layout = new QVBoxLayout(&form);
    other = new QLineEdit(&form);
    container = new ControlContainer(&form);
    layout->addWidget(other);
    layout->addWidget(container);
  }

  // The form is the Qt parent of the line edit and the container, so it deletes them and the two
  // raw pointers own nothing.
  QWidget form;
  QLineEdit* other = nullptr;
  ControlContainer* container = nullptr;
};

TEST_F(HostingTest, TheControlsWindowFillsTheContainer) {
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK) << container->LastError();
  form.show();
  QApplication::processEvents();
  QWidget* window = container->ControlWidget();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), "TestControlWindow");
  EXPECT_EQ(window->parentWidget(), container);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), container->rect());
  // No events are processed between the resize and the check, so the container has to resize the
  // window at once.
  container->resize(321, 123);
  EXPECT_EQ(window->size(), QSize(321, 123));

  // The put reaches the control's caption, whose change callback then updates the label.
  ASSERT_EQ(container->Put(kCaption, Variant("入院记录")), S_OK);
  auto* label = window->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("入院记录"));
  container->Put(kEnabled, Variant(false));
  EXPECT_FALSE(window->isEnabled());
  EXPECT_EQ(container->ClassInfo().clsid, kControlClsid);
}

TEST_F(HostingTest, FocusGivenToTheContainerReachesTheControl) {
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK) << container->LastError();
  form.show();
  form.activateWindow();
  // Qt reports a focus widget only while its window is active, so the form is activated explicitly
  // before focus is moved.
  QApplication::setActiveWindow(&form);
  QApplication::processEvents();
  // Starting from the other field makes the later setFocus a real change. From the container,
  // focus has to pass to the control's window and on through its focus proxy to the line edit.
  other->setFocus();
  QApplication::processEvents();
  container->setFocus();
  QApplication::processEvents();
  auto* edit = container->ControlWidget()->findChild<QLineEdit*>("edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(HostingTest, EventHandlersRunWithReferencesAndCallsBack) {
  std::vector<std::string> seen;
  container->SetEventHandler(kClicked, [&](const std::vector<Variant>&) { seen.push_back("Clicked"); });
  // This handler calls back into the container while the control is still inside Click, so the
  // event path has to allow re-entry.
  container->SetEventHandler(kBeforeMenu, [&](const std::vector<Variant>&) {
    seen.push_back("BeforeMenu");
    container->Put(kMenuType, Variant(0));
  });
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK) << container->LastError();
  // With a control present, event names are checked: "keydown" matches KeyDown regardless of case,
  // and the unknown "Nope" is refused. The two handlers above were set before the control existed.
  EXPECT_TRUE(container->SetEventHandler("keydown", [](const std::vector<Variant>& args) {
    args[0].SetThroughRef(Variant(args[0].ToI4() + 1));
  }));
  EXPECT_FALSE(container->SetEventHandler("Nope", [](const std::vector<Variant>&) {}));
  // Click reads the menu type after firing its events, so the result is the handler's 0 and not
  // the initial 1.
  EXPECT_EQ(container->Call(kClick), Variant(short{0}));
  EXPECT_EQ(seen, (std::vector<std::string>{"Clicked", "BeforeMenu"}));
  // The handler writes 13 + 1 through the reference, and PressKey returns the changed key, 14.
  EXPECT_EQ(container->Call(kPressKey, {Variant(13)}), Variant(short{14}));
}

TEST_F(HostingTest, DestroyingTheContainerDeletesTheWindowBeforeTheLibraryCanGo) {
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK) << container->LastError();
  QPointer<QWidget> window = container->ControlWidget();
  QPointer<QLineEdit> edit = window->findChild<QLineEdit*>("edit");
  EXPECT_EQ(container->Get(kInstanceCount), Variant(1));
  // One control is still alive, so this call must not unload its library.
  FreeUnusedLibraries();
  EXPECT_TRUE(IsServerLibraryLoaded(TestComponentPath()));

  // The window's code lives in the library, so the window must be gone before unloading. The
  // QPointers turn null when their widgets are destroyed, which shows this happened.
  delete container;
  container = nullptr;
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(edit.isNull());
  EXPECT_EQ(FreeUnusedLibraries(), 1u);
  EXPECT_FALSE(IsServerLibraryLoaded(TestComponentPath()));
  // RTLD_NOLOAD returns a handle only if the library is already mapped. Such a handle adds a
  // reference, hence the dlclose.
  void* stillMapped = dlopen(TestComponentPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(stillMapped, nullptr) << "the library is unmapped";
  if (stillMapped) dlclose(stillMapped);
}

TEST_F(HostingTest, ASecondControlReplacesTheFirst) {
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK);
  QPointer<QWidget> first = container->ControlWidget();
  ASSERT_EQ(container->CreateControl(kControlClsid), S_OK);
  EXPECT_TRUE(first.isNull());
  // A count of 1 after two creations shows that the first control object was destroyed, not just
  // its window.
  EXPECT_EQ(container->Get(kInstanceCount), Variant(1));
  container->DestroyControl();
  EXPECT_FALSE(container->HasControl());
  EXPECT_EQ(container->ControlWidget(), nullptr);
}

TEST_F(HostingTest, FailuresLeaveTheContainerEmptyWithAReason) {
  EXPECT_EQ(container->CreateControl(MakeGuid("{00000000-0000-0000-0000-0000000000F1}")), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(container->HasControl());
  EXPECT_NE(container->LastError().find("REGDB_E_CLASSNOTREG"), std::string::npos) << container->LastError();
  EXPECT_TRUE(container->findChildren<QWidget*>().isEmpty());

  // This class is registered, so the refusal comes from the missing control interface and not from
  // the lookup.
  EXPECT_EQ(container->CreateControl(kObjectClsid), E_NOINTERFACE) << "an automation object is no control";
  EXPECT_NE(container->LastError().find("not a control"), std::string::npos) << container->LastError();
  EXPECT_FALSE(container->HasControl());
  EXPECT_EQ(container->Call(kAdd, {Variant(1), Variant(2)}), Variant()) << "calls without a control answer nothing";
}

}  // namespace
