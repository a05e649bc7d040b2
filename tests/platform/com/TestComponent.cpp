// A small component library for the tests: one control with properties, methods and events, and one
// non-visual automation object. Built as a loadable module and registered with velmora-regsvr.

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <stdexcept>

#include "platform/com/AutomationObject.h"
#include "platform/com/ServerModule.h"
#include "tests/platform/com/TestComponentIds.h"

namespace {

using namespace platform;
using namespace velmora::test_component;

// Counts the live TestControl objects in this library. The constructor and destructor keep it, and
// hosts read it as InstanceCount to see whether a control was really destroyed.
std::atomic<int> g_liveControls{0};

class TestControl final : public AutomationControl<TestControl, ISpecifyPropertyPages> {
 public:
  // DispatchMap() and EventInterface() are evaluated as base constructor arguments, before this
  // class's own members exist, so both are static.
  TestControl() : AutomationControl(kControlClsid, "TestControl", DispatchMap(), EventInterface()) {
    ++g_liveControls;
  }
  ~TestControl() override { --g_liveControls; }

  static const DispatchTable<TestControl>& DispatchMap();
  static InterfaceDesc EventInterface();

  std::string caption;
  short menuType = 1;

  // There is no label before the window is created. A caption set earlier stays in the member, and
  // OnCreateWindow puts it into the new label.
  void OnCaptionChanged() {
    if (label_) label_->setText(QString::fromStdString(caption));
  }
  bool GetEnabled() const { return enabled_; }
  // The state is kept in enabled_ as well, because the window may not exist yet; OnCreateWindow
  // applies it later.
  void SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (Window()) Window()->setEnabled(enabled);
  }
  int GetInstanceCount() const { return g_liveControls.load(); }

  int Add(int a, int b) { return a + b; }
  std::string Concat(const std::string& a, const std::string& b) { return a + b; }
  // menuType is read after both events, so a BeforeMenu handler that sets MenuType decides the
  // result. With a handler setting 0, Click returns 0 instead of the initial 1.
  short Click() {
    FireEvent(kClicked);
    FireEvent(kBeforeMenu);
    return menuType;
  }
  // The event gets the address of the local parameter, so a handler can change the key before it
  // is returned: 13 raised by one comes back as 14.
  short PressKey(short key) {
    FireEvent(kKeyDown, &key, short{0});
    return key;
  }
  // If no handler writes to the reference, the answer remains "old".
  std::string AskValue(const std::string& field) {
    std::string value = "old";
    FireEvent(kUpdateValue, field, &value);
    return value;
  }
  void Swap(std::string* a, std::string* b) { std::swap(*a, *b); }

  // On success the list is replaced, not extended; a null pointer gives E_POINTER.
  HRESULT GetPages(std::vector<CLSID>* pages) override {
    if (!pages) return E_POINTER;
    *pages = {kPropertyPageClsid};
    return S_OK;
  }

 protected:
  // Builds the window from the state gathered so far, since caption and enabled state can be set
  // before it exists. Qt parenthood owns the widgets, so label_ is just a borrowed pointer. The
  // object names are what the hosting tests search for.
  QWidget* OnCreateWindow(QWidget* parent) override {
    auto* window = new QWidget(parent);
    window->setObjectName("TestControlWindow");
    auto* layout = new QVBoxLayout(window);
    label_ = new QLabel(QString::fromStdString(caption), window);
    auto* edit = new QLineEdit(window);
    edit->setObjectName("edit");
    layout->addWidget(label_);
    layout->addWidget(edit);
    // Focus given to the window goes on to the line edit, which lets a container focus the control
    // without knowing its inner widgets.
    window->setFocusProxy(edit);
    window->setEnabled(enabled_);
    return window;
  }

 private:
  bool enabled_ = true;
  QLabel* label_ = nullptr;
};

const DispatchTable<TestControl>& TestControl::DispatchMap() {
  // The table is built on first use and shared by all controls. Properties bind either to a data
  // member, optionally with a change callback, or to accessors; InstanceCount has no setter and is
  // read-only. The unary plus turns a captureless lambda into a plain function pointer with a
  // visible signature.
  static const DispatchTable<TestControl> table(
      kControlDispatch, "_DTestControl", "Dispatch interface for the test control",
      {
          Property("Caption", kCaption, &TestControl::caption, &TestControl::OnCaptionChanged),
          Property("MenuType", kMenuType, &TestControl::menuType),
          Property("Enabled", kEnabled, &TestControl::GetEnabled, &TestControl::SetEnabled),
          Property("InstanceCount", kInstanceCount, &TestControl::GetInstanceCount),
          Method("Add", kAdd, &TestControl::Add).ParamNames({"a", "b"}),
          Method("Concat", kConcat, &TestControl::Concat),
          Method("Half", kHalf, +[](TestControl&, double value) { return value / 2; }),
          Method("IsPositive", kIsPositive, +[](TestControl&, short value) { return value > 0; }),
          Method("Click", kClick, &TestControl::Click),
          Method("PressKey", kPressKey, &TestControl::PressKey),
          Method("AskValue", kAskValue, &TestControl::AskValue),
          Method("Fail", kFail, +[](TestControl&) -> int { throw std::runtime_error("failed on purpose"); }),
          Method("Swap", kSwap, &TestControl::Swap),
          Method("HiddenMember", kHiddenMember, +[](TestControl&) { return 19; }).Hidden(),
          Method("SetMicroField", kSetMicroField, +[](TestControl&, const std::string& name) { return !name.empty(); })
              .TypeLibName("SetMicroFiled"),
          Method("Echo", kEcho, +[](TestControl&, const Variant& value) { return value; }),
          Method("Bytes", kBytes, +[](TestControl&) { return Variant::Bytes({1, 2, 3}); }),
      });
  return table;
}

// The parameter types here must agree with the FireEvent arguments: KeyDown passes a short by
// address and one by value, UpdateValue a string by value and one by address.
InterfaceDesc TestControl::EventInterface() {
  return {kControlEvents,
          "_DTestControlEvents",
          "Event interface for the test control",
          {
              EventDecl("Clicked", kClicked),
              EventDecl("BeforeMenu", kBeforeMenu),
              EventDecl("KeyDown", kKeyDown, {{VT_BYREF | VT_I2, "KeyCode"}, {VT_I2, "Shift"}}),
              EventDecl("UpdateValue", kUpdateValue, {{VT_BSTR, "Field"}, {VT_BYREF | VT_BSTR, "Value"}}),
          }};
}

// Derives from AutomationObject and not AutomationControl, so it can be created and called but a
// control container refuses it.
class TestObject final : public AutomationObject<TestObject> {
 public:
  TestObject() : AutomationObject(kObjectClsid, "TestObject", DispatchMap()) {}
  static const DispatchTable<TestObject>& DispatchMap() {
    static const DispatchTable<TestObject> table(
        kObjectDispatch, "_DTestObject", "Dispatch interface for the test object",
        {
            Property("Value", kValue, &TestObject::value),
            Method("Twice", kTwice, +[](TestObject&, int n) { return 2 * n; }),
        });
    return table;
  }
  int value = 42;
};

// Holds the library's single module description, built by the lambda on the first call and reused
// afterwards. The type library, the classes and their creators are complete before the module is
// returned, so no caller sees it half filled.
ServerModule& Module() {
  static ServerModule module = [] {
    ServerModule m;
    m.SetTypeLibrary({kTypeLib, 1, 0, "TestComponentLib", "Test component module", "TestComponent.hlp",
                      {{kControlDispatch, "_DTestControl"},
                       {kControlEvents, "_DTestControlEvents"},
                       {kObjectDispatch, "_DTestObject"}}});
    ClassRegistration control;
    control.clsid = kControlClsid;
    control.progId = kControlProgId;
    control.userTypeName = "测试控件";
    control.control = true;
    control.insertable = true;
    control.miscStatus = kMiscStatus;
    control.toolboxBitmap = 1;
    control.typeLib = kTypeLib;
    // The 200-character description is deliberately longer than the 127 bytes the registry keeps,
    // so registration has to cut it.
    m.AddClass(control, ServerModule::CreatorFor<TestControl>(), {{kTestCategory, std::string(200, 'x')}});
    ClassRegistration object;
    object.clsid = kObjectClsid;
    object.progId = kObjectProgId;
    object.userTypeName = "Test object";
    m.AddClass(object, ServerModule::CreatorFor<TestObject>());
    // A property page is registered without a ProgID; it makes no objects here.
    ClassRegistration page;
    page.clsid = kPropertyPageClsid;
    page.userTypeName = "测试控件 属性页";
    // The creator returns a null pointer, so this class has registry entries but yields no object.
    m.AddClass(page, [] { return ComPtr<IUnknown>(); });
    return m;
  }();
  return module;
}

}  // namespace

// The entry points work on the module that Module() returns, so registration and object creation
// share one description.
VELMORA_COM_SERVER_ENTRY_POINTS(Module())
