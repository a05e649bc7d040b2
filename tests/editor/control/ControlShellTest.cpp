// The control as a component: its registration, its class and interfaces, its properties, and the failure
// values of its methods before it has a window.

#include <gtest/gtest.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ServerLoader.h"
#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

using platform::Variant;

// These tests look at the control the way a container does: registry entries, the class
// description, then dispatch calls by numeric member id. Some reach the control through
// HostedControl, and one creates the bare object to see what it answers without a window.
// Properties, failure values and print scales are kept in tables that a loop runs through one
// control, so every row meets the state the previous row left.
TEST(ControlRegistration, ProgIdTypeLibraryAndCategoriesAreRegistered) {
  RegisterControlLibrary();
  platform::ClassRegistry registry;
  platform::CLSID clsid;
  // A fatal check, because the class id written here is compared on the next line.
  ASSERT_EQ(registry.CLSIDFromProgID("PELLONOCX.PellonOCX", &clsid), platform::S_OK);
  EXPECT_EQ(clsid, ocx::kControlClsid);
  std::string path;
  EXPECT_EQ(registry.QueryPathOfRegTypeLib(ocx::kTypeLibId, 1, 0, &path), platform::S_OK);
  // Only a part of the path is compared, so the folder the library lies in does not matter.
  EXPECT_NE(path.find("PELLONOCX2"), std::string::npos);
  EXPECT_TRUE(registry.IsCategoryImplemented(ocx::kControlClsid, ocx::kSafeForScripting));
  EXPECT_TRUE(registry.IsCategoryImplemented(ocx::kControlClsid, ocx::kSafeForInitializing));
  EXPECT_EQ(registry.InprocServerPath(ocx::kPropPageClsid, &path), platform::S_OK);
}

TEST(ControlClass, InterfacesAndOnePropertyPage) {
  HostedControl control;
  const platform::ClassDesc& info = control.Box().ClassInfo();
  EXPECT_EQ(info.clsid, ocx::kControlClsid);
  EXPECT_EQ(info.dispatch.iid, ocx::kDispatchIid);
  EXPECT_EQ(info.dispatch.name, "_DPellonOCX");
  EXPECT_EQ(info.events.iid, ocx::kEventsIid);
  // The number is exact: an event added to or taken from the class description has to be followed
  // here.
  EXPECT_EQ(info.events.members.size(), 26u);
  // Fatal, because the pointer is dereferenced on the next line.
  ASSERT_NE(info.events.Find(ocx::kEventKeyDown), nullptr);
  EXPECT_EQ(info.events.Find(ocx::kEventKeyDown)->params.size(), 2u);

  platform::ComPtr<platform::ISpecifyPropertyPages> pages;
  ASSERT_EQ(platform::CreateInstance(ocx::kControlClsid, &pages), platform::S_OK);
  std::vector<platform::CLSID> list;
  ASSERT_EQ(pages->GetPages(&list), platform::S_OK);
  // The size is settled first, since reading list[0] of an empty vector is undefined.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], ocx::kPropPageClsid);
}

// The changed value has to differ from the initial one; otherwise a Put that stored nothing would
// still pass the round trip.
struct PropertyCase {
  int id;
  Variant initial;
  Variant changed;
};

TEST(ControlProperties, InitialValuesAndRoundTrips) {
  HostedControl control;
  const std::vector<PropertyCase> cases = {
      {ocx::kStrFtpServer, Variant(""), Variant("ftp.example")},
      {ocx::kStrFtpUserName, Variant(""), Variant("user")},
      {ocx::kStrFtpPassword, Variant(""), Variant("secret")},
      {ocx::kShowPrintSettingDlg, Variant(false), Variant(true)},
      {ocx::kShowBar, Variant(false), Variant(true)},
      {ocx::kUseInExplorer, Variant(false), Variant(true)},
      {ocx::kContextMenuType, Variant(short{1}), Variant(short{0})},
      {ocx::kAutoIncreTextFrameHeight, Variant(false), Variant(true)},
      {ocx::kShowWorkFormMenu, Variant(true), Variant(false)},
      {ocx::kFileNameOfCustomContextMenu, Variant(""), Variant("menu.ini")},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting from E_FAIL means that the check below passes only if Get really writes S_OK.
    platform::HRESULT hr = platform::E_FAIL;
    const Variant initial = control.Box().Get(c.id, &hr);
    ASSERT_EQ(hr, platform::S_OK);
    EXPECT_TRUE(initial == c.initial) << initial.Describe();
    ASSERT_EQ(control.Box().Put(c.id, c.changed), platform::S_OK);
    const Variant changed = control.Box().Get(c.id);
    EXPECT_TRUE(changed == c.changed) << changed.Describe();
  }
}

TEST(ControlProperties, AnUnknownMemberIsNotFound) {
  HostedControl control;
  // Here the start value is S_OK, so the error code can only come from the call.
  platform::HRESULT hr = platform::S_OK;
  control.Box().Call(999, {Variant("a")}, &hr);
  EXPECT_EQ(hr, platform::DISP_E_MEMBERNOTFOUND);
}

// Without a window the control has no document: every method answers its failure value.
TEST(ControlWithoutWindow, MethodsAnswerTheirFailureValues) {
  // This test makes no HostedControl, so it registers the library itself before asking for the
  // class by its id.
  RegisterControlLibrary();
  platform::ComPtr<platform::IDispatch> control;
  ASSERT_EQ(platform::CreateInstance(ocx::kControlClsid, &control), platform::S_OK);
  struct Case {
    int id;
    std::vector<Variant> args;
    Variant expected;
  };
  // Failure values differ by method: -1 for a form index, 100 for the display scale, and 2100 by
  // 2970 for the page size, which is A4 (210 by 297 mm) in tenths of a millimetre.
  const std::vector<Case> cases = {
      {65, {}, Variant(false)},                                 // OnNewFile
      {441, {}, Variant("")},                                   // GetMimeFileString
      {440, {Variant("")}, Variant(false)},                     // SetMimeFileString
      {396, {}, Variant("")},                                   // GetCurWorkFormName
      {193, {}, Variant(short{0})},                             // GetWorkFormCount
      {279, {Variant("sheet1")}, Variant(short{-1})},           // GetWorkFormIndex
      {430, {}, Variant(short{0})},                             // GetPageCount
      {257, {}, Variant(short{100})},                           // GetDisplayScale
      {305, {}, Variant(false)},                                // GetEmendState
      {365, {Variant("Admin")}, Variant(255)},                  // GetInsertEmendColor
      {12, {Variant("/tmp/never.plq")}, Variant(false)},        // OnSaveFile
      {278, {Variant("sheet1"), Variant("x")}, Variant(false)}, // RenameWorkForm
      {17, {}, Variant(2100)},                                  // GetPageWidth: an A4 page
      {18, {}, Variant(2970)},                                  // GetPageHeight
      {19, {}, Variant(true)},                                  // GetPageOrient
      {20, {}, Variant(200)},                                   // GetPageLeftMargin
      {358, {}, Variant(true)},                                 // IsWatermarkHorDraw
      {298, {Variant("x")}, Variant(false)},                    // SelectObject
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Variant result;
    // The call itself succeeds even where the method fails: the failure is told by the result, not
    // by the HRESULT.
    ASSERT_EQ(control->Invoke(c.id, platform::DISPATCH_METHOD, c.args, &result, nullptr), platform::S_OK);
    EXPECT_TRUE(result == c.expected) << result.Describe();
  }
}

TEST(ControlModule, PrintScaleIsBounded) {
  HostedControl control;
  // Each pair is the value given and the value read back. 7 is raised to 10 and 600 lowered to
  // 500, while 150, 0 and -3 are kept and -9 turns into 100.
  const std::vector<std::pair<short, short>> cases = {{7, 10}, {-9, 100}, {-3, -3}, {600, 500}, {150, 150}, {0, 0}};
  for (const auto& [given, stored] : cases) {
    // From the second pair on, the expected value differs from the one stored before it, so a call
    // that was silently ignored would be noticed.
    control.Call(482, {Variant(given)});
    EXPECT_EQ(control.CallInt(483), stored) << given;
  }
}

TEST(ControlModule, AppNameAndTempPath) {
  HostedControl control;
  control.Call(397, {Variant("Message")});
  const std::string temp = control.CallText(523);
  // back() on an empty string is undefined, hence the fatal check first. The closing slash lets a
  // file name be appended directly.
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
}

TEST(ControlModule, RunStateAliasAndHistoryDeleteType) {
  HostedControl control;
  EXPECT_FALSE(control.CallBool(500));
  control.Call(499, {Variant(true)});
  EXPECT_TRUE(control.CallBool(500));
  // Still false after 499 was set to true, which shows that the two flags are stored apart.
  EXPECT_FALSE(control.CallBool(274));
  control.Call(273, {Variant(true)});
  EXPECT_TRUE(control.CallBool(274));
  control.Call(519, {Variant(short{1})});
  EXPECT_EQ(control.CallInt(520), 1);
}

}  // namespace
}  // namespace pellon::test
