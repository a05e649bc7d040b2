// The parsed copies of profile files: a file is parsed again whenever it is not the one last read, whoever
// changed it, and an unchanged file that has settled is answered from its copy.

#include "platform/win/ProfileCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Another process writes `bytes` over the file in place (same inode: opened, truncated, written), and ends.
void RewriteInAnotherProcess(const std::string& path, const std::string& bytes) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another process replaces the file by a new one under the same name (a new inode, as a save through rename does).
void ReplaceInAnotherProcess(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new";
  RewriteInAnotherProcess(temporary, bytes);
  ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

void WaitUntilSettled() { std::this_thread::sleep_for(std::chrono::milliseconds(kSettledSeconds * 1000 + 200)); }

class ProfileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ProfilePath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    fs::remove(path_);
  }
  void TearDown() override { fs::remove(path_); }
  std::string Value() const { return GetPrivateProfileString("Settings", "MaxUndoTimes", "<none>", path_); }
  std::string path_;
};

TEST_F(ProfileCacheTest, AFileRewrittenInPlaceRightAfterItWasReadIsReadAgain) {
  // Rewrites in the same clock tick keep the size and the inode and may keep the times: such a fresh file is
  // never answered from a copy.
  RewriteInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=10\n");
  const ino_t inode = InodeOf(path_);
  for (int round = 11; round < 40; ++round) {
    ASSERT_EQ(Value(), std::to_string(round - 1));
    RewriteInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=" + std::to_string(round) + "\n");
  }
  EXPECT_EQ(InodeOf(path_), inode);
  EXPECT_EQ(Value(), "39");
}

TEST_F(ProfileCacheTest, ASettledFileIsParsedOnceAndAChangeByAnotherProcessIsSeen) {
  // A file larger than what is kept is read at every call, settled or not.
  const std::string large = path_ + ".large";
  RewriteInAnotherProcess(large, "[Settings]\nMaxUndoTimes=7\n;" + std::string(kMaxCachedBytes, 'x') + "\n");
  RewriteInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=30\n");
  WaitUntilSettled();
  const auto first = LoadProfileDocument(path_);
  EXPECT_EQ(LoadProfileDocument(path_).get(), first.get()) << "an unchanged settled file is answered from its copy";
  EXPECT_EQ(Value(), "30");
  const auto firstLarge = LoadProfileDocument(large);
  EXPECT_NE(LoadProfileDocument(large).get(), firstLarge.get());
  EXPECT_EQ(GetPrivateProfileInt("Settings", "MaxUndoTimes", 0, large), 7);
  fs::remove(large);

  RewriteInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=45\n");  // same size, same inode
  EXPECT_NE(LoadProfileDocument(path_).get(), first.get());
  EXPECT_EQ(Value(), "45");

  WaitUntilSettled();
  const auto settled = LoadProfileDocument(path_);
  EXPECT_EQ(LoadProfileDocument(path_).get(), settled.get());
  ReplaceInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=50\n");
  EXPECT_EQ(Value(), "50");
  fs::remove(path_);
  EXPECT_EQ(Value(), "<none>");
}

TEST_F(ProfileCacheTest, WritingFromThisProcessIsSeenAtOnce) {
  RewriteInAnotherProcess(path_, "[Settings]\nMaxUndoTimes=30\nOwner=a\n");
  EXPECT_EQ(Value(), "30");
  ASSERT_TRUE(WritePrivateProfileString("Settings", "MaxUndoTimes", "31", path_));
  EXPECT_EQ(Value(), "31");
  EXPECT_EQ(GetPrivateProfileString("Settings", "Owner", "", path_), "a");
  AppProfile profile("ProfileCacheTestComponent");
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "MaxUndoTimes", 12));
  EXPECT_EQ(profile.GetProfileInt("Settings", "MaxUndoTimes", 0), 12);
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "MaxUndoTimes", 13));
  EXPECT_EQ(profile.GetProfileInt("Settings", "MaxUndoTimes", 0), 13);
  fs::remove(profile.Path());
}

TEST_F(ProfileCacheTest, WhatIsNoRegularFileReadsAsEmpty) {
  fs::create_directory(path_);
  EXPECT_TRUE(LoadProfileDocument(path_)->Empty());
  EXPECT_EQ(Value(), "<none>");
  fs::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  EXPECT_TRUE(LoadProfileDocument(path_)->Empty());
}

}  // namespace
}  // namespace platform
