/*
 * Runs atomic saving against a real folder: contents go to a temporary beside the target, and the
 * target changes only at the commit. The tests save either in one call with SaveFileAtomically()
 * or step by step with Open(), Write() and Commit(), then look at the disk. The target's bytes
 * show which save won, and the number of folder entries shows whether a temporary stayed behind.
 * Forked children supply the id of an ended process and a process without root's rights.
 */
#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/Folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder. TearDown() first restores the folder's permissions, because a
// test that takes the write right away may leave early on a failed assertion, and the entries
// could then not be removed.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempSubfolder("atomic"); ASSERT_FALSE(folder_.empty()); }
  void TearDown() override {
    ::chmod(folder_.c_str(), 0700);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return JoinPath(folder_, name); }
  // Counts hidden entries too, so a leftover temporary, whose name starts with a dot, raises the
  // number.
  size_t EntriesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, &bytes));
    return bytes;
  }
  std::string folder_;
};

// A process id that belonged to a process that has ended (a child that exited at once and was reaped).
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit() ends the child at once, without running the exit handlers and stream flushes it
  // inherited from the test process.
  if (child == 0) ::_exit(0);
  // The wait is needed: a child that has ended but was not reaped still holds its process id and
  // would look alive.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(AtomicFileTest, TemporariesOfKilledSavesAreRemovedByTheNextSaveAndTheFolderSweep) {
  const std::string target = Path("record.plq");
  ASSERT_TRUE(SaveFileAtomically(target, "old"));
  // A save in progress in this process: its temporary names this host and this process.
  AtomicFile live(target);
  ASSERT_TRUE(live.Open());
  const std::string livePath = live.TemporaryPath();
  // The dots on both sides make the id match as a whole part of the name, so 12 is not found
  // inside 123. The search runs from the end because the folder's path comes first and might hold
  // the same digits.
  const std::string own = "." + std::to_string(::getpid()) + ".";
  const size_t at = livePath.rfind(own);
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(livePath.find("/.record.plq.~"), std::string::npos);
  // What saves killed before their rename left: one of an ended process of this host, one of another host, and
  // one of an ended process for another target.
  const std::string ended = "." + std::to_string(EndedProcess()) + ".";
  // Temporary names have the form .record.plq.~host.pid.suffix. This one keeps the target and host
  // of the live save and changes only the process id and the suffix.
  const std::string stale = livePath.substr(0, at) + ended + "abc123";
  // The 2 steps over ".~" to where the host's name starts.
  const size_t host = livePath.find(".~") + 2;
  const std::string foreign = livePath.substr(0, host) + "otherhost" + ended + "abc123";
  std::string otherTarget = stale;
  otherTarget.replace(otherTarget.find("record.plq"), 10, "notes.plq");
  // The leftovers are themselves written by atomic saves. That does not disturb those already
  // made, since each save has another target and clears only its own target's leftovers.
  for (const std::string& leftover : {stale, foreign, otherTarget}) ASSERT_TRUE(SaveFileAtomically(leftover, "part"));

  ASSERT_TRUE(SaveFileAtomically(target, "new"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(livePath)) << "a save still running keeps its temporary";
  EXPECT_TRUE(fs::exists(foreign)) << "another host's save may still be running";
  EXPECT_TRUE(fs::exists(otherTarget)) << "a save clears only its own target's leftovers";

  // The sweep is not bound to one target, so it takes the leftover of notes.plq as well, but it
  // keeps to the same limits: a running process's temporary and another host's stay.
  RemoveStaleSaveTemporaries(folder_);
  EXPECT_FALSE(fs::exists(otherTarget));
  EXPECT_TRUE(fs::exists(livePath));
  EXPECT_TRUE(fs::exists(foreign));
  ASSERT_TRUE(live.Commit());
  // Nothing was written to the live save, so its commit puts an empty file over "new": the last
  // commit wins, even if its save was opened before the other one.
  EXPECT_EQ(Read(target), "");
}

TEST_F(AtomicFileTest, SavesNewFileAndReplacesOldOneLeavingNoTemporary) {
  const std::string path = Path("病历.plq");
  // The length 11 counts the zero byte (5 + 1 + 5); without it the string would end after "first".
  ASSERT_TRUE(SaveFileAtomically(path, std::string("first\0bytes", 11)));
  EXPECT_EQ(Read(path), std::string("first\0bytes", 11));
  ASSERT_TRUE(SaveFileAtomically(path, "second"));
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  const std::string path = Path("keep.ini");
  ASSERT_TRUE(SaveFileAtomically(path, "a"));
  // 0640 is neither mkstemp's 0600 nor the 0644 usual under a umask of 022, so finding it after
  // the second save shows that the mode was carried over.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(SaveFileAtomically(path, "b"));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, FailedSaveInUnwritableFolderLeavesOldFileUnchanged) {
  const std::string path = Path("old.txt");
  ASSERT_TRUE(SaveFileAtomically(path, "old contents"));
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  // The save runs in a child process; root gives up its rights there, as nobody else may write into the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // A failed expectation in the child would be recorded only in the child's own memory, so the
  // child reports through its exit code: 0 needs both a failed save and an error text.
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    std::string error;
    const bool saved = SaveFileAtomically(path, "new contents", &error);
    _exit(saved ? 1 : error.empty() ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder_.c_str(), 0700);
  // The exit code has a meaning only if the child ended by itself; a child killed by a signal
  // stops the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save claimed success, 2: no error text, 3: could not drop rights";
  EXPECT_EQ(Read(path), "old contents");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporaryAndKeepsTheTarget) {
  // A folder standing where the file should go cannot be replaced by a file: works for root too.
  const std::string path = Path("occupied");
  ASSERT_TRUE(fs::create_directory(path));
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(path, "data", &error));
  EXPECT_NE(error.find("occupied"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(path));
  // The one entry is the folder "occupied" itself.
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, SaveIntoMissingFolderFailsCleanly) {
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(Path("no/such/folder/file.txt"), "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(EntriesInFolder(), 0u);
}

TEST_F(AtomicFileTest, DiscardedWritesNeverReachTheTarget) {
  const std::string path = Path("doc.xml");
  ASSERT_TRUE(SaveFileAtomically(path, "kept"));
  {
    AtomicFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("<half"));
    EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    // A rename replaces a file in one step only within one file system, so the temporary has to
    // stand in the target's own folder.
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(folder_));
  }  // no Commit()
  EXPECT_EQ(Read(path), "kept");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, WritesInChunksCommitTogether) {
  const std::string path = Path("chunks.bin");
  AtomicFile file(path);
  ASSERT_TRUE(file.Open());
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const std::string chunk = std::to_string(i) + ",";
    expected += chunk;
    ASSERT_TRUE(file.Write(chunk));
  }
  // Even after 1000 accepted chunks, nothing stands under the target's name until the commit.
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(file.Commit());
  EXPECT_TRUE(file.TemporaryPath().empty());
  EXPECT_EQ(Read(path), expected);
}

TEST_F(AtomicFileTest, WriteOrCommitWithoutOpenFails) {
  AtomicFile file(Path("never.txt"));
  EXPECT_FALSE(file.Write("x"));
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Error().empty());
  EXPECT_FALSE(fs::exists(Path("never.txt")));
}

TEST_F(AtomicFileTest, ReadFileBytesRefusesMissingFoldersAndOversizedFiles) {
  // Filled beforehand, so that the check below shows a failed read emptying the buffer rather than
  // leaving old bytes in it.
  std::string bytes = "stale";
  std::string error;
  EXPECT_FALSE(ReadFileBytes(Path("missing"), &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadFileBytes(folder_, &bytes, &error));
  ASSERT_TRUE(SaveFileAtomically(Path("big"), std::string(100, 'x')));
  // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
  EXPECT_FALSE(ReadFileBytes(Path("big"), &bytes, &error, 99));
  EXPECT_NE(error.find("too large"), std::string::npos);
  EXPECT_TRUE(ReadFileBytes(Path("big"), &bytes, &error, 100));
  EXPECT_EQ(bytes.size(), 100u);
}

}  // namespace
}  // namespace platform
