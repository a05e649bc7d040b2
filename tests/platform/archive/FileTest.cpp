// Saving to and loading from files: atomic saves that leave the old file when they fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/archive/Archive.h"
#include "tests/platform/archive/ArchiveBytes.h"
#include "tests/platform/archive/ArchiveTestClasses.h"

using platform::Archive;
using Cause = platform::ArchiveError::Cause;
using namespace archive_test;
namespace fs = std::filesystem;

namespace {

// Checks that an archive written to disk comes back byte for byte, and that a save which fails
// leaves whatever stood at the target. The fixture gives each test a folder named after it under
// VELMORA_TEMP_DIR, and TearDown deletes it and then counts live objects. That count runs after
// the test body has returned, so its local trees and archives are already destroyed.
class ArchiveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* temp = std::getenv("VELMORA_TEMP_DIR");
    ASSERT_NE(temp, nullptr);
    folder_ = fs::path(temp) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    EXPECT_EQ(LiveObjects(), 0);
  }
  // Reads in binary mode so no line-end translation hides a difference. A file that cannot be
  // opened gives an empty string, not an error.
  std::string FileContents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
};

}  // namespace

TEST_F(ArchiveFile, SavesTheBytesAndReadsThemBack) {
  Node root(42, "\xB2\xA1\xC0\xFA");
  root.AddChild(std::make_unique<Node>(43, "child"));
  const fs::path path = folder_ / "doc.plq";
  Archive out = Archive::Storing();
  out << &root;
  out.SaveToFile(path.string());
  EXPECT_EQ(FileContents(path), out.Bytes());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"doc.plq"});  // no temporary file left behind

  Archive in = Archive::LoadingFile(path.string());
  std::unique_ptr<Node> back = in.ReadOwnedObject<Node>();
  EXPECT_EQ(back->value, 42);
  EXPECT_EQ(back->label, "\xB2\xA1\xC0\xFA");
  // Fatal on purpose: the next line indexes children[0].
  ASSERT_EQ(back->children.size(), 1u);
  EXPECT_EQ(back->children[0]->label, "child");
}

TEST_F(ArchiveFile, ReplacesAnOldFileWhole) {
  const fs::path path = folder_ / "doc.plq";
  // The temporary stream closes at the end of the statement, so the old bytes are on disk before
  // the save. At 1000 bytes they outlast the new 6 (one length byte plus "short"), so a leftover
  // tail would show.
  std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
  Archive out = Archive::Storing();
  out << "short";
  out.SaveToFile(path.string());
  EXPECT_EQ(FileContents(path), ByteBuilder().ShortString("short").str());
}

TEST_F(ArchiveFile, AFailedSaveLeavesTheOldFile) {
  const fs::path path = folder_ / "doc.plq";
  std::ofstream(path, std::ios::binary) << "old contents";

  // An archive that failed while writing saves nothing.
  Unstored unstored;
  Archive broken = Archive::Storing();
  broken << "new contents";
  EXPECT_EQ(ErrorCause([&] { broken << &unstored; }), Cause::NotSerializable);
  EXPECT_EQ(ErrorCause([&] { broken.SaveToFile(path.string()); }), Cause::Broken);
  EXPECT_EQ(FileContents(path), "old contents");

  // A target that cannot be replaced (a folder in its place) is a file error.
  const fs::path blocked = folder_ / "blocked";
  // The inner folder makes the target non-empty and gives the check below something to find.
  fs::create_directories(blocked / "inside");
  // A new archive is needed, as the broken one would report Broken before any file error.
  Archive out = Archive::Storing();
  out << "new contents";
  // The same archive is saved again below and must report FileError, not Broken: a failed save
  // does not break it.
  EXPECT_EQ(ErrorCause([&] { out.SaveToFile(blocked.string()); }), Cause::FileError);
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));

  // A folder that does not exist.
  EXPECT_EQ(ErrorCause([&] { out.SaveToFile((folder_ / "missing" / "doc.plq").string()); }), Cause::FileError);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_EQ(FileContents(path), "old contents");
}

TEST_F(ArchiveFile, LoadingMissingOrEmptyFiles) {
  EXPECT_EQ(ErrorCause([&] { Archive::LoadingFile((folder_ / "absent.plq").string()); }), Cause::FileError);
  EXPECT_EQ(ErrorCause([&] { Archive::LoadingFile(folder_.string()); }), Cause::FileError);

  const fs::path empty = folder_ / "empty.plq";
  std::ofstream(empty, std::ios::binary).flush();
  Archive in = Archive::LoadingFile(empty.string());
  // An empty file loads without error; only the first read fails, with EndOfData.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(ErrorCause([&] { in.ReadObject<Node>(); }), Cause::EndOfData);
}
