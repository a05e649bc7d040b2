/*
 * Checks the conversion of an old file into a .zuz record by a library loaded from a folder: the
 * naming of the target, the policy that permits loading, and the converted record opened by an
 * engine. The policy is static state of COldFormatConverter, set directly or read from a profile,
 * and it must be set before Convert is called. The fixture therefore resets it after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/win/Folders.h"
#include "structured/engine/OldFormatConverter.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

class OldFormatConverterTest : public ::testing::Test {
 protected:
  // The policy would otherwise stay switched on for the tests that follow, and one that expects
  // nothing to load would depend on the order of the run.
  void TearDown() override { COldFormatConverter::SetPolicy(false, ""); }

  // Each call overwrites the same file, so a path from an earlier call then names the new bytes.
  // The temporary stream closes at the end of its statement, which puts the bytes on disk before
  // the path is returned.
  std::string OldFile(const std::string& bytes) {
    const std::string path = (fs::path(platform::TempFolder()) / "old.txt").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

}  // namespace

TEST_F(OldFormatConverterTest, TargetNamesEndInZuz) {
  EXPECT_EQ(COldFormatConverter::TargetPath("/a/b/old.txt"), "/a/b/old.zuz");
  // A dot in a folder's name is no extension: the ending is added here and "b.c" stays whole.
  EXPECT_EQ(COldFormatConverter::TargetPath("/a/b.c/old"), "/a/b.c/old.zuz");
  EXPECT_EQ(COldFormatConverter::TargetPath("rec"), "rec.zuz");
}

TEST_F(OldFormatConverterTest, NothingLoadsUnlessTheSettingAllowsIt) {
  const std::string source = OldFile("ZAVold");
  const std::string target = COldFormatConverter::TargetPath(source);
  // Removed first, because a target left by another test would make the last check fail.
  fs::remove(target);
  EXPECT_EQ(COldFormatConverter::Convert(source, target), COldFormatConverter::kNotLoaded);
  COldFormatConverter::SetPolicy(true, platform::TempFolder());  // a folder without the library
  EXPECT_EQ(COldFormatConverter::Convert(source, target), COldFormatConverter::kNotLoaded);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(OldFormatConverterTest, TheConfiguredLibraryConvertsAnOldFile) {
  COldFormatConverter::SetPolicy(true, STRUCTURED_TEST_CONVERTER_DIR);
  const std::string source = OldFile("ZAVold text");
  const std::string target = COldFormatConverter::TargetPath(source);
  ASSERT_EQ(COldFormatConverter::Convert(source, target), 0);
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.LoadDocument(target, 0));
  EXPECT_EQ(engine.GetDocumentAt(0)->GetContent()->GetLineAt(0)->GetElementAt(0)->GetText(), "old text");
  // Bytes that are no old record give the answer 3, unlike kNotLoaded, which is the answer when no
  // library was used.
  EXPECT_EQ(COldFormatConverter::Convert(OldFile("not old"), target), 3);
}

// The setting comes from the control's profile: without it, or with Allowed other than 1, nothing loads; with it
// the library of the named folder converts.
TEST_F(OldFormatConverterTest, TheProfileSwitchesTheConverterOn) {
  const std::string profile = (fs::path(platform::TempFolder()) / "DOVREL30-test.INI").string();
  const std::string source = OldFile("ZAVold text");
  const std::string target = COldFormatConverter::TargetPath(source);
  fs::remove(profile);
  COldFormatConverter::LoadPolicy(profile);
  EXPECT_EQ(COldFormatConverter::Convert(source, target), COldFormatConverter::kNotLoaded);
  // The folder is right this time, so Allowed=0 alone keeps the library from loading.
  std::ofstream(profile) << "[OldFormat]\nAllowed=0\nFolder=" << STRUCTURED_TEST_CONVERTER_DIR << "\n";
  COldFormatConverter::LoadPolicy(profile);
  EXPECT_EQ(COldFormatConverter::Convert(source, target), COldFormatConverter::kNotLoaded);
  // Opening the stream again empties the profile, so the new setting replaces the old one instead
  // of following it.
  std::ofstream(profile) << "[OldFormat]\nAllowed=1\nFolder=" << STRUCTURED_TEST_CONVERTER_DIR << "\n";
  COldFormatConverter::LoadPolicy(profile);
  EXPECT_EQ(COldFormatConverter::Convert(source, target), 0);
  EXPECT_EQ(COldFormatConverter::DefaultProfile(), platform::JoinPath(platform::ConfigFolder(), "DOVREL30.INI"));
}
