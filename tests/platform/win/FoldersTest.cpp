/*
 * Checks where the config, data, program and temp folders are found, that folders and files are
 * made private to the user, and how file names are turned into paths. The tests steer the lookup
 * through environment variables that ScopedVariable puts back, and most of their files lie below
 * one shared scratch folder. The per-process temp folder is checked from outside as well, by a
 * forked child and by a separate probe program, both reporting through a pipe.
 */
#include "platform/win/Folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to the probe, which thereby sees the
// variables a test has changed.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test and puts the old value back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The text is copied because a later setenv may overwrite what getenv points to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  // Empty if the variable was not set before, so that the destructor unsets it instead of leaving
  // it as an empty string.
  std::optional<std::string> old_;
};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Drops the file type and keeps the permission bits: a folder's 040700 becomes 0700. After a
  // failed stat the zeroed struct gives 0.
  return info.st_mode & 07777;
}

std::string Scratch() {
  // Made on the first call and kept, so the path stays the same while a test points
  // VELMORA_TEMP_DIR elsewhere.
  static const std::string scratch = MakeTempSubfolder("folders");
  return scratch;
}

TEST(Folders, EachFolderHonoursItsVariable) {
  struct Case {
    const char* variable;
    std::string (*folder)();
  };
  const Case cases[] = {{"VELMORA_CONFIG_DIR", ConfigFolder},
                        {"VELMORA_DATA_DIR", DataFolder},
                        {"VELMORA_PROGRAM_DIR", ProgramFolder},
                        {"VELMORA_TEMP_DIR", TempFolder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    const std::string chosen = JoinPath(Scratch(), c.variable);
    fs::create_directories(chosen);
    // The slash at the end must be gone from the result, which is compared with the path without
    // it.
    ScopedVariable variable(c.variable, (chosen + "/").c_str());
    EXPECT_EQ(c.folder(), chosen);
  }
}

TEST(Folders, DefaultsFollowTheXdgFoldersAndTheExecutable) {
  const std::string home = JoinPath(Scratch(), "xdg");
  ScopedVariable config("VELMORA_CONFIG_DIR", nullptr);
  ScopedVariable data("VELMORA_DATA_DIR", nullptr);
  ScopedVariable program("VELMORA_PROGRAM_DIR", nullptr);
  {
    ScopedVariable xdgConfig("XDG_CONFIG_HOME", (home + "/cfg").c_str());
    ScopedVariable xdgData("XDG_DATA_HOME", (home + "/share").c_str());
    EXPECT_EQ(ConfigFolder(), home + "/cfg/velmora");
    EXPECT_EQ(DataFolder(), home + "/share/velmora");
    EXPECT_EQ(ModeOf(home + "/cfg/velmora"), 0700u);
  }
  {
    ScopedVariable xdgConfig("XDG_CONFIG_HOME", nullptr);
    // A relative path in an XDG variable does not count, so the data folder falls back to the one
    // below HOME.
    ScopedVariable xdgData("XDG_DATA_HOME", "relative/is/ignored");
    ScopedVariable homeVariable("HOME", home.c_str());
    EXPECT_EQ(ConfigFolder(), home + "/.config/velmora");
    EXPECT_EQ(DataFolder(), home + "/.local/share/velmora");
  }
  EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(Folders, MissingFoldersAreCreatedPrivate) {
  const std::string chosen = JoinPath(Scratch(), "deep/er/config");
  ScopedVariable variable("VELMORA_CONFIG_DIR", chosen.c_str());
  EXPECT_EQ(ConfigFolder(), chosen);
  EXPECT_TRUE(fs::is_directory(chosen));
  EXPECT_EQ(ModeOf(chosen), 0700u);
  // The folders made on the way to the last one have to be private as well.
  EXPECT_EQ(ModeOf(JoinPath(Scratch(), "deep")), 0700u);
}

TEST(Folders, ProfileNamesWithoutFolderGoToTheConfigFolder) {
  EXPECT_EQ(ProfilePath("MenuData.ini"), ConfigFolder() + "/MenuData.ini");
  EXPECT_EQ(ProfilePath("/etc/x.ini"), "/etc/x.ini");
  // A name with a folder part stays out of the config folder; just its backslashes are turned.
  EXPECT_EQ(ProfilePath("sub\\a.ini"), "sub/a.ini");
  EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(Folders, TempFilesAreUniqueExclusiveAndStayInsideTheFolder) {
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    const std::string path = MakeTempFile("pel", ".plq");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path().string(), TempFolder());
    EXPECT_TRUE(path.ends_with(".plq"));
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("pel"));
    EXPECT_EQ(ModeOf(path), 0600u);
    // insert reports false for a path already in the set. The files stay until the loop is done,
    // so each new name has to avoid those before it.
    EXPECT_TRUE(names.insert(path).second);
  }
  // Folder parts in the prefix or suffix must not lead out of the temp folder.
  const std::string escaped = MakeTempFile("../../x", "/../.y");
  EXPECT_EQ(fs::path(escaped).parent_path().string(), TempFolder());
  for (const std::string& name : names) fs::remove(name);
  fs::remove(escaped);
}

TEST(Folders, TempFileInUnusableFolderFailsWithError) {
  // A plain file where a folder is needed fails for any user, root included, which taking away
  // permissions would not.
  const std::string blocker = JoinPath(Scratch(), "plainfile");
  FILE* file = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  ScopedVariable variable("VELMORA_TEMP_DIR", blocker.c_str());
  std::string error;
  EXPECT_TRUE(MakeTempFile("x", ".tmp", &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST(PrivateTempFolder, IsPrivateAndForkedChildGetsItsOwn) {
  ScopedVariable variable("VELMORA_TEMP_DIR", nullptr);
  const std::string mine = TempFolder();
  EXPECT_EQ(TempFolder(), mine);  // stable within the process
  EXPECT_EQ(ModeOf(mine), 0700u);
  EXPECT_TRUE(fs::path(mine).filename().string().starts_with("velmora-"));

  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    const std::string theirs = TempFolder();
    // One line with the path, then the mode in decimal: 0700 is sent as 448, as the parent's
    // to_string(0700) gives it.
    const std::string message = theirs + "\n" + std::to_string(ModeOf(theirs));
    if (::write(channel[1], message.data(), message.size()) < 0) _exit(2);
    // _exit runs no exit handlers, so the child clears its folder away itself.
    fs::remove_all(theirs);
    _exit(0);
  }
  ::close(channel[1]);
  std::string reply;
  char buffer[512];
  // The loop ends when no write end is open any more, which is why the parent closes its own
  // first.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, size_t(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string theirs = reply.substr(0, reply.find('\n'));
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(reply.substr(reply.find('\n') + 1), std::to_string(0700));
  EXPECT_TRUE(fs::is_directory(mine));  // the child did not take ours away
}

// Runs the program at VELMORA_TEMP_PROBE with its standard output led into a pipe, waits for it to
// end and returns the lines it printed.
std::vector<std::string> RunProbe() {
  int channel[2];
  EXPECT_EQ(::pipe(channel), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  char* argv[] = {const_cast<char*>(VELMORA_TEMP_PROBE), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, VELMORA_TEMP_PROBE, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(channel[1]);
  std::string out;
  char buffer[512];
  // Read to the end before waiting: a child facing a full pipe would not exit, and waitpid would
  // not return.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> lines;
  // A line counts once its line feed has come; text after the last one is dropped.
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  return lines;
}

TEST(PrivateTempFolder, EachProcessGetsOneAndItIsRemovedAtExit) {
  ScopedVariable variable("VELMORA_TEMP_DIR", nullptr);
  const std::vector<std::string> first = RunProbe();
  const std::vector<std::string> second = RunProbe();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first[0], second[0]);
  EXPECT_NE(first[0], TempFolder());
  // The probe prints its temp folder first and then a path directly inside it.
  EXPECT_EQ(fs::path(first[1]).parent_path().string(), first[0]);
  // RunProbe has already waited for the exit, so the folder must be gone by now.
  EXPECT_FALSE(fs::exists(first[0]));
  EXPECT_FALSE(fs::exists(second[0]));
}

}  // namespace
}  // namespace platform
