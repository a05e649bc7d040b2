/*
 * Creates objects from a separately built component library by class identifier or ProgID and
 * drives them through IDispatch, checking calls, errors, events and type information across the
 * library boundary. Further tests register broken entries and check that creation fails with the
 * right code and reason and leaves nothing loaded. The last test follows the library's lifetime
 * from load to unload and back. The fixture registers the component first, since creation looks
 * the class up in the registry.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

#include "platform/com/AutomationObject.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/EventSink.h"
#include "platform/com/ServerLoader.h"
#include "tests/platform/com/ComTestSupport.h"
#include "tests/platform/com/TestComponentIds.h"

namespace {

using namespace platform;
using namespace velmora::test;
using namespace velmora::test_component;

class CreationTest : public testing::Test {
 protected:
  void SetUp() override { RegisterTestComponent(); }

  // Uses EXPECT because a fatal assertion cannot return from a function that gives back a value. A
  // failed creation therefore leads to an empty driver, reported with the loader's reason.
  DispatchDriver CreateControl() {
    ComPtr<IDispatch> object;
    std::string why;
    EXPECT_EQ(CreateInstance(kControlClsid, &object, &why), S_OK) << why;
    return DispatchDriver(object);
  }
};

TEST_F(CreationTest, ACreatedControlAnswersByIdentifierAndByName) {
  DispatchDriver control = CreateControl();
  ASSERT_TRUE(control);
  // The text "2" is converted to the declared number type before the call, giving 40 + 2 = 42.
  EXPECT_EQ(control.Call(kAdd, {Variant(40), Variant("2")}), Variant(42));
  EXPECT_EQ(control.Call(control.IdOfName("concat"), {Variant("中文"), Variant("病历")}), Variant("中文病历"));
  EXPECT_EQ(control.Call(kHalf, {Variant(5)}), Variant(2.5));
  EXPECT_EQ(control.Call(kIsPositive, {Variant(short{-3})}), Variant(false));
  EXPECT_EQ(control.Get(kMenuType), Variant(short{1}));
  ASSERT_EQ(control.Put(kCaption, Variant("标题")), S_OK);
  // Writing by identifier and reading by a name in other case reach the same property.
  EXPECT_EQ(control.Get(control.IdOfName("CAPTION")), Variant("标题"));
  EXPECT_EQ(control.Call(kHiddenMember), Variant(19));
  const Variant bytes = control.Call(kBytes);
  ASSERT_NE(bytes.Array(), nullptr);
  EXPECT_EQ(bytes.Array()->Bytes(), (std::vector<uint8_t>{1, 2, 3}));

  std::string a = "left", b = "right";
  HRESULT hr = E_FAIL;
  // The driver passes references to the two local strings, so the library writes into the test's
  // own variables.
  control.Call(kSwap, {Variant::ByRef(&a), Variant::ByRef(&b)}, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(a, "right");
  EXPECT_EQ(b, "left");
}

TEST_F(CreationTest, CallErrorsComeBackAcrossTheLibrary) {
  DispatchDriver control = CreateControl();
  InvokeError error;
  Variant result;
  EXPECT_EQ(control.Invoke(kAdd, DISPATCH_METHOD, {Variant("forty"), Variant(2)}, &result, &error),
            DISP_E_TYPEMISMATCH);
  // Argument indexes count from 0, so "forty", the first argument, is reported as 0.
  EXPECT_EQ(error.argIndex, 0u);
  EXPECT_EQ(control.Invoke(4711, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(control.Invoke(kAdd, DISPATCH_METHOD, {Variant(1)}, &result), DISP_E_BADPARAMCOUNT);
  // A put on a read-only property is answered like an unknown member, not with a code of its own.
  EXPECT_EQ(control.Invoke(kInstanceCount, DISPATCH_PROPERTYPUT, {Variant(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
  // The failure inside the library arrives as a result code plus a description, so no C++
  // exception has to cross to the host.
  EXPECT_EQ(control.Invoke(kFail, DISPATCH_METHOD, {}, &result, &error), DISP_E_EXCEPTION);
  EXPECT_EQ(error.description, "failed on purpose");
  EXPECT_EQ(control.IdOfName("NoSuchMember"), DISPID_UNKNOWN);
}

TEST_F(CreationTest, TheTypeLibraryViewAndClassInformationComeFromTheControl) {
  DispatchDriver control = CreateControl();
  InterfaceDesc info;
  ASSERT_EQ(control.Object()->GetTypeInfo(&info), S_OK);
  EXPECT_EQ(info.iid, kControlDispatch);
  // A hidden member is left out of the type information although it can be called by its
  // identifier, as the first test does.
  EXPECT_EQ(info.Find(kHiddenMember), nullptr);
  ASSERT_NE(info.Find(kSetMicroField), nullptr);
  // The published name differs from the identifier's spelling. Hosts look members up by the
  // published text, so it must stay exactly like this.
  EXPECT_EQ(info.Find(kSetMicroField)->name, "SetMicroFiled");
  ClassDesc classInfo;
  // The driver hands out a plain pointer; wrapping it takes a reference of its own and gives
  // access to the other interfaces through As.
  ComPtr<IDispatch> object(control.Object());
  ASSERT_EQ(object.As<IProvideClassInfo>()->GetClassInfo(&classInfo), S_OK);
  EXPECT_EQ(classInfo.clsid, kControlClsid);
  EXPECT_EQ(classInfo.events.iid, kControlEvents);
  ASSERT_NE(classInfo.events.Find(kKeyDown), nullptr);
  std::vector<CLSID> pages;
  ASSERT_EQ(object.As<ISpecifyPropertyPages>()->GetPages(&pages), S_OK);
  EXPECT_EQ(pages, std::vector<CLSID>{kPropertyPageClsid}) << "the control names exactly one property page";
  EXPECT_EQ(classInfo.events.Find(kKeyDown)->params[0].type, VT_BYREF | VT_I2);
}

TEST_F(CreationTest, EventsFromTheLibraryReachTheHostsSinkWithReferences) {
  DispatchDriver control = CreateControl();
  auto sink = MakeComObject<EventSink>();
  EventConnection connection;
  ASSERT_EQ(connection.Connect(control.Object(), kControlEvents, sink->Unknown()), S_OK);
  // Writes 0 over the key code, so the press of 65 below is answered with 0.
  sink->SetHandler(kKeyDown, [](const std::vector<Variant>& args) { *args[0].RefI2() = 0; });
  // The text arrives by reference holding "old" and leaves as the field name plus "=1", which the
  // control then returns.
  sink->SetHandler(kUpdateValue, [](const std::vector<Variant>& args) {
    EXPECT_EQ(args[1].ToString(), "old");
    *args[1].RefStr() = args[0].ToString() + "=1";
  });
  // Puts a property on the control while the control is still inside its own Click call, so the
  // library has to allow nested calls.
  sink->SetHandler(kBeforeMenu, [&](const std::vector<Variant>&) { control.Put(kMenuType, Variant(0)); });
  EXPECT_EQ(control.Call(kPressKey, {Variant(65)}), Variant(short{0}));
  EXPECT_EQ(control.Call(kAskValue, {Variant("科室")}), Variant("科室=1"));
  EXPECT_EQ(control.Call(kClick), Variant(short{0})) << "the property set inside the event is read after it";
  // After this the key code has nobody to change it, and the same press returns 65 unchanged.
  connection.Disconnect();
  EXPECT_EQ(control.Call(kPressKey, {Variant(65)}), Variant(short{65})) << "no sink, no answer";
}

TEST_F(CreationTest, NonVisualObjectsAreMadeByProgId) {
  ComPtr<IDispatch> object;
  std::string why;
  ASSERT_EQ(CreateObjectByProgID(kObjectProgId, &object, &why), S_OK) << why;
  DispatchDriver driver(object);
  // Doubling 21 gives 42, and the object keeps that as its value for the conversion checked next.
  EXPECT_EQ(driver.Call(kTwice, {Variant(21)}), Variant(42));
  EXPECT_EQ(Variant(object).ToI4(), 42) << "the object converts through its value property";
  EXPECT_EQ(object.As<IControlWindow>(), ComPtr<IControlWindow>()) << "an automation object has no window";
  // `object` still holds the earlier instance here. A failed creation must clear it, so that a
  // caller cannot mistake the old object for a new one.
  EXPECT_EQ(CreateObjectByProgID("VelmoraTest.Nothing.1", &object, &why), CO_E_CLASSSTRING);
  EXPECT_FALSE(object);
}

// One broken registry entry together with the failure it must lead to.
struct BadEntryCase {
  const char* name;
  // Prepares whatever file the case needs in the scratch folder and answers the path to register.
  // It is a plain function pointer, so the lambdas in the table cannot capture anything.
  std::string (*library)(const std::string& scratch);
  HRESULT hr;
  // A part of the expected explanation, not the whole text. It tells apart the cases that share a
  // result code, such as the four that end in E_ACCESSDENIED.
  const char* reason;
};

class BadRegistryEntryTest : public CreationTest, public testing::WithParamInterface<BadEntryCase> {};

// Registers the case's library under a class identifier that the component does not provide, then
// tries to create an object. Since each case writes the same key, an entry replaces the one before
// it.
TEST_P(BadRegistryEntryTest, CreationFailsCleanly) {
  const BadEntryCase& c = GetParam();
  const CLSID clsid = MakeGuid("{00000000-0000-0000-0000-0000000000E1}");
  const std::string library = c.library(MakeScratchFolder());
  WriteFakeRegistration(clsid, library);
  ComPtr<IDispatch> object;
  std::string why;
  // Comparing names instead of numbers makes a failed check print readable codes.
  EXPECT_EQ(HResultName(CreateInstance(clsid, &object, &why)), HResultName(c.hr));
  EXPECT_FALSE(object);
  EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  EXPECT_FALSE(IsServerLibraryLoaded(library)) << "a refused library is not kept loaded";
}

// Several cases start from the real component and change one thing, so that no other check can
// explain the refusal. component.bin has valid content but lacks the name of a shared library.
// libopen.so has a valid name, but mode 0666 lets other users write to it. libother.so has a good
// name and mode, so it gets as far as being asked for the class.
INSTANTIATE_TEST_SUITE_P(
    Creation, BadRegistryEntryTest,
    testing::Values(
        BadEntryCase{"MissingLibrary", [](const std::string& s) { return s + "/libgone.so"; }, CO_E_DLLNOTFOUND,
                     "missing"},
        BadEntryCase{"RelativePath", [](const std::string&) { return std::string("libvelmora_test_component.so"); },
                     E_ACCESSDENIED, "not absolute"},
        BadEntryCase{"NoSharedLibraryName",
                     [](const std::string& s) { return CopyFileTo(TestComponentPath(), s, "component.bin", 0755); },
                     E_ACCESSDENIED, "not a shared library"},
        BadEntryCase{"ThroughSymbolicLink",
                     [](const std::string& s) {
                       const std::string link = s + "/liblink.so";
                       // The link has a proper library name and leads to the real component, so
                       // the unresolved path is the one thing left to refuse.
                       std::filesystem::create_symlink(TestComponentPath(), link);
                       return link;
                     },
                     E_ACCESSDENIED, "resolved form"},
        BadEntryCase{"WritableByOthers",
                     [](const std::string& s) { return CopyFileTo(TestComponentPath(), s, "libopen.so", 0666); },
                     E_ACCESSDENIED, "other users"},
        BadEntryCase{"NoComponent", [](const std::string&) { return NotAComponentPath(); }, CO_E_ERRORINDLL,
                     "not a component library"},
        BadEntryCase{"NoLibraryAtAll",
                     [](const std::string& s) {
                       // The name and the place are acceptable but the content is plain text, so
                       // the failure comes from loading it.
                       const std::string path = s + "/libtext.so";
                       FILE* file = std::fopen(path.c_str(), "w");
                       if (file) {
                         std::fputs("text", file);
                         std::fclose(file);
                       }
                       return path;
                     },
                     CO_E_ERRORINDLL, "cannot load"},
        BadEntryCase{"ComponentWithoutTheClass",
                     [](const std::string& s) { return CopyFileTo(TestComponentPath(), s, "libother.so", 0755); },
                     CLASS_E_CLASSNOTAVAILABLE, "does not provide class"}),
    [](const testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

TEST_F(CreationTest, AFactoryThatMakesNothingFailsCleanly) {
  ComPtr<IUnknown> object;
  std::string why;
  // The class is registered and its library loads, but the factory produces no object. The loader
  // has to turn that into a failure instead of answering success with a null pointer.
  EXPECT_EQ(CoCreateInstance(kPropertyPageClsid, IUnknown::kIid, object.AsOut(), &why), E_FAIL);
  EXPECT_FALSE(object);
  EXPECT_NE(why.find("made no object"), std::string::npos) << why;
}

TEST_F(CreationTest, AnUnregisteredClassFailsCleanly) {
  ComPtr<IDispatch> object;
  std::string why;
  // No entry is ever written for this identifier, so the lookup itself fails, unlike in the cases
  // above where an entry exists but is unusable.
  EXPECT_EQ(CreateInstance(MakeGuid("{00000000-0000-0000-0000-0000000000E2}"), &object, &why), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(object);
  EXPECT_NE(why.find("not registered"), std::string::npos) << why;
}

// Takes away the reasons to keep the library one at a time and calls FreeUnusedLibraries after
// each step. The order matters: the factory is locked before the control is released, so at no
// moment is the library without a user.
TEST_F(CreationTest, TheLibraryUnloadsOnlyWhenNoObjectIsLeft) {
  const std::string path = TestComponentPath();
  DispatchDriver control = CreateControl();
  // The count of 1 needs the controls of earlier tests to be gone, so a leaked one shows up here.
  EXPECT_EQ(control.Get(kInstanceCount), Variant(1));
  EXPECT_TRUE(IsServerLibraryLoaded(path));
  FreeUnusedLibraries();
  EXPECT_TRUE(IsServerLibraryLoaded(path)) << "a live control keeps its library";

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(kControlClsid, IClassFactory::kIid, factory.AsOut()), S_OK);
  ComPtr<IUnknown> unknown;
  // The first parameter is the outer object of an aggregation. A non-null value must be refused;
  // the factory itself merely serves as a convenient one.
  EXPECT_EQ(factory->CreateInstance(factory.Get(), IUnknown::kIid, unknown.AsOut()), CLASS_E_NOAGGREGATION);
  factory->LockServer(true);
  control.Release();
  FreeUnusedLibraries();
  EXPECT_TRUE(IsServerLibraryLoaded(path)) << "a locked factory keeps its library";
  factory->LockServer(false);
  // The factory is an object of the library as well, so it has to be dropped after unlocking and
  // before the unload is expected.
  factory.Reset();
  FreeUnusedLibraries();
  EXPECT_FALSE(IsServerLibraryLoaded(path));

  DispatchDriver again = CreateControl();
  EXPECT_EQ(again.Get(kInstanceCount), Variant(1)) << "the library loads again on the next creation";
}

}  // namespace
