/*
 * Checks what registering a component library leaves in the registry and what unregistering
 * removes. RegistrationTest runs the registration tool on the real test library and reads the
 * resulting keys back, while the ClassRegistryTest cases call ClassRegistry directly with made-up
 * classes. Expected values match what the library's Module() declares, so a change there must be
 * repeated here. The tool's exit code tells the kinds of failure apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ServerLoader.h"
#include "tests/platform/com/ComTestSupport.h"
#include "tests/platform/com/TestComponentIds.h"

namespace {

using namespace platform;
using namespace velmora::test;
using namespace velmora::test_component;

const std::string kControlKey = "CLSID\\" + kControlClsid.ToString();
const std::string kTypeLibKey = "TypeLib\\" + kTypeLib.ToString() + "\\1.0";

// A missing value becomes "<missing>", so a comparison fails with readable text instead of reading
// an empty optional.
std::string Default(const std::string& key) {
  return Registry().GetString(HKEY_CLASSES_ROOT, key, "").value_or("<missing>");
}
bool Exists(const std::string& key) { return Registry().KeyExists(HKEY_CLASSES_ROOT, key); }

// These tests register and unregister the library themselves; they leave it registered.
class RegistrationTest : public testing::Test {
 protected:
  // Fatal gtest assertions need a function returning void and leave only that function, so a
  // failed run here ends the helper and not the calling test.
  void Register() {
    std::string output;
    ASSERT_EQ(RunRegsvr({TestComponentPath()}, &output), 0) << output;
    EXPECT_NE(output.find("registered " + TestComponentPath()), std::string::npos) << output;
  }
};

TEST_F(RegistrationTest, RegisteringWritesTheClassProgIdCategoriesAndTypeLibrary) {
  Register();
  const std::string path = TestComponentPath();
  EXPECT_EQ(Default(kControlKey), "测试控件");
  EXPECT_EQ(Default(kControlKey + "\\InprocServer32"), path);
  EXPECT_EQ(Registry().GetString(HKEY_CLASSES_ROOT, kControlKey + "\\InprocServer32", "ThreadingModel"),
            std::optional<std::string>("Apartment"));
  EXPECT_EQ(Default(kControlKey + "\\ProgID"), kControlProgId);
  EXPECT_TRUE(Exists(kControlKey + "\\Control"));
  EXPECT_TRUE(Exists(kControlKey + "\\Insertable"));
  // The status flags are stored as decimal text: 0x00020191 becomes "131473".
  EXPECT_EQ(Default(kControlKey + "\\MiscStatus\\1"), std::to_string(kMiscStatus));
  // The number after the path is the toolboxBitmap value of the class registration.
  EXPECT_EQ(Default(kControlKey + "\\ToolboxBitmap32"), path + ", 1");
  EXPECT_EQ(Default(kControlKey + "\\TypeLib"), kTypeLib.ToString());
  EXPECT_EQ(Default(kControlKey + "\\Version"), "1.0");
  EXPECT_EQ(Default(std::string(kControlProgId) + "\\CLSID"), kControlClsid.ToString());
  EXPECT_FALSE(Exists("CLSID\\" + kObjectClsid.ToString() + "\\Control")) << "the object is no control";

  ClassRegistry classes;
  EXPECT_TRUE(classes.IsCategoryImplemented(kControlClsid, kTestCategory));
  const auto description = Registry().GetString(HKEY_CLASSES_ROOT, "Component Categories\\" + kTestCategory.ToString(), "409");
  ASSERT_TRUE(description);
  // The library declares a description of 200 characters, so exactly 127 remaining shows the cut.
  EXPECT_EQ(description->size(), 127u) << "category descriptions are cut to 127 bytes";

  EXPECT_EQ(Default(kTypeLibKey), "Test component module");
  EXPECT_EQ(Default(kTypeLibKey + "\\0\\linux"), path);
  EXPECT_EQ(Default("Interface\\" + kControlEvents.ToString()), "_DTestControlEvents");
  std::string typeLibPath;
  // Version 1, 0 corresponds to the "1.0" at the end of kTypeLibKey.
  EXPECT_EQ(classes.QueryPathOfRegTypeLib(kTypeLib, 1, 0, &typeLibPath), S_OK);
  EXPECT_EQ(typeLibPath, path);
  CLSID clsid;
  ASSERT_EQ(classes.CLSIDFromProgID(kObjectProgId, &clsid), S_OK);
  EXPECT_EQ(clsid, kObjectClsid);
}

TEST_F(RegistrationTest, RegisteringTwiceSucceedsAndUnregisteringKeepsTheCategoryDescription) {
  Register();
  // The second run meets keys that already exist and must still succeed.
  Register();
  std::string output;
  ASSERT_EQ(RunRegsvr({"-u", TestComponentPath()}, &output), 0) << output;
  EXPECT_FALSE(Exists(kControlKey));
  EXPECT_FALSE(Exists(kControlProgId));
  EXPECT_FALSE(Exists(kTypeLibKey));
  EXPECT_FALSE(Exists("Interface\\" + kControlDispatch.ToString()));
  // Unregistering withdraws the class's membership in the category but leaves the category itself,
  // which other classes may also implement.
  EXPECT_TRUE(ClassRegistry().CategoryExists(kTestCategory));
  EXPECT_FALSE(ClassRegistry().IsCategoryImplemented(kControlClsid, kTestCategory));

  // A second unregistration finds no type library: the library reports its type-library failure.
  EXPECT_EQ(RunRegsvr({"-u", TestComponentPath()}, &output), 5) << output;
  EXPECT_NE(output.find("SELFREG_E_TYPELIB"), std::string::npos) << output;
  Register();
}

// Exit codes by cause: 1 for a wrong command line, 2 for a file that is absent or writable by
// others, 3 for a file that does not load as a library, and 4 for a module that loads but has no
// entry points.
TEST_F(RegistrationTest, TheToolRefusesWhatIsNoRegistrableLibrary) {
  std::string output;
  EXPECT_EQ(RunRegsvr({}, &output), 1);
  EXPECT_EQ(RunRegsvr({"-x", TestComponentPath()}, &output), 1);
  EXPECT_EQ(RunRegsvr({"/nonexistent/libnothing.so"}, &output), 2);
  EXPECT_EQ(RunRegsvr({NotAComponentPath()}, &output), 4) << output;

  const std::string folder = MakeScratchFolder();
  // The copy has the same content as the library that registers successfully, so only its 0666
  // mode can cause the refusal.
  const std::string open = CopyFileTo(TestComponentPath(), folder, "libopen.so", 0666);
  EXPECT_EQ(RunRegsvr({open}, &output), 2) << "a library others may change is refused";
  EXPECT_NE(output.find("other users"), std::string::npos) << output;

  // fopen creates the file with the permissions the umask leaves. These must exclude writing by
  // other users, or the permission check would answer 2 before loading is tried.
  const std::string text = folder + "/libtext.so";
  FILE* file = std::fopen(text.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("not a library", file);
  std::fclose(file);
  EXPECT_EQ(RunRegsvr({text}, &output), 3) << output;
}

// Each RegisterClass call has one unusable input: a relative path, a ProgID of 40 characters, a
// ProgID containing the registry's key separator, and a null class id. Valid values are put back
// in between, so one fault cannot hide another.
TEST(ClassRegistryTest, RefusesUnusableRegistrations) {
  ClassRegistry classes;
  ClassRegistration registration;
  registration.clsid = MakeGuid("{00000000-0000-0000-0000-0000000000D1}");
  registration.progId = "Fine.Name.1";
  EXPECT_EQ(classes.RegisterClass(registration, "relative/lib.so"), E_INVALIDARG);
  registration.progId = std::string(40, 'a');
  EXPECT_EQ(classes.RegisterClass(registration, "/lib/x.so"), E_INVALIDARG);
  registration.progId = "Bad\\Name";
  EXPECT_EQ(classes.RegisterClass(registration, "/lib/x.so"), E_INVALIDARG);
  registration.clsid = Guid{};
  registration.progId = "Fine.Name.1";
  EXPECT_EQ(classes.RegisterClass(registration, "/lib/x.so"), E_INVALIDARG);
  CLSID clsid;
  EXPECT_EQ(classes.CLSIDFromProgID("No.Such.Name", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(classes.UnRegisterTypeLib(MakeGuid("{00000000-0000-0000-0000-0000000000D2}"), 1, 0),
            TYPE_E_LIBNOTREGISTERED);
}

TEST_F(RegistrationTest, APropertyPageClassIsRegisteredWithoutProgId) {
  Register();
  const std::string key = "CLSID\\" + kPropertyPageClsid.ToString();
  EXPECT_EQ(Default(key), "测试控件 属性页");
  EXPECT_EQ(Default(key + "\\InprocServer32"), TestComponentPath());
  EXPECT_FALSE(Exists(key + "\\ProgID"));
  EXPECT_FALSE(Exists(key + "\\Control"));
  std::string progId;
  // The class key exists, but without a ProgID the reverse lookup gives the same code as for an
  // unregistered class.
  EXPECT_EQ(ClassRegistry().ProgIDFromCLSID(kPropertyPageClsid, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(ClassRegistry().ProgIDFromCLSID(kControlClsid, &progId), S_OK);
  EXPECT_EQ(progId, kControlProgId);
}

TEST(ClassRegistryTest, UnregisteringLeavesAProgIdThatNamesAnotherClass) {
  ClassRegistry classes;
  ClassRegistration first;
  first.clsid = MakeGuid("{00000000-0000-0000-0000-0000000000D3}");
  first.progId = "Shared.Name.1";
  ClassRegistration second = first;
  second.clsid = MakeGuid("{00000000-0000-0000-0000-0000000000D4}");
  ASSERT_EQ(classes.RegisterClass(first, "/lib/first.so"), S_OK);
  // Both classes use one ProgID, and the later registration takes it over. Unregistering the first
  // must therefore compare the class id stored under the ProgID before deleting it, or the second
  // class could no longer be found by name.
  ASSERT_EQ(classes.RegisterClass(second, "/lib/second.so"), S_OK);
  ASSERT_EQ(classes.UnregisterClass(first.clsid, first.progId), S_OK);
  CLSID clsid;
  ASSERT_EQ(classes.CLSIDFromProgID("Shared.Name.1", &clsid), S_OK);
  EXPECT_EQ(clsid, second.clsid);
  EXPECT_EQ(classes.UnregisterClass(first.clsid, first.progId), S_OK) << "unregistering twice is no failure";
}

}  // namespace
