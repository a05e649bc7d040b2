/*
 * Exercises a registry kept in a JSON file, from single writes and lookups through deletion,
 * damaged input and two processes writing at once. The fixture gives each test its own folder and
 * file path, and most tests open a Registry on that path and check what its calls return. The
 * limits test works on a bare RegistryTree, the in-memory form that Edit hands to its callback and
 * Snapshot returns. A change has to be in the file once the call that made it returns, because
 * other tests read the bytes back or open the same path again.
 */
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const std::string kClsid = "{6C2E1A40-93D1-4E0F-8B2A-5D1C7E9F0A11}";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is put together here and no file is written, so the first successful write of
    // a test has to create registry.json.
    folder_ = MakeTempSubfolder("registry");
    path_ = JoinPath(folder_, "registry.json");
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string folder_;
  std::string path_;
};

TEST_F(RegistryTest, DefaultFileLivesInTheConfigFolder) {
  EXPECT_EQ(Registry::DefaultPath(), ConfigFolder() + "/registry.json");
}

TEST_F(RegistryTest, ComponentRegistrationRoundTripsThroughTheFile) {
  {
    // The inner scope destroys this Registry before the next one opens the path, so the checks
    // below can only be met from the file.
    Registry registry(path_);
    ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid, "", "PellonOCX2 Control"));
    ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32", "",
                                   "/opt/velmora/lib/libPELLONOCX2.so"));
    ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32",
                                   "ThreadingModel", "Apartment"));
    ASSERT_TRUE(registry.SetDword(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\MiscStatus", "1", 0x20191));
    ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "PELLONOCX2.PellonOCX2Ctrl.1\\CLSID", "", kClsid));
    // This key gets no value of its own, yet its parent must show up in SubKeys after reopening,
    // so keys without values have to be saved too.
    ASSERT_TRUE(registry.CreateKey(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\Implemented Categories\\{0DE86A52}"));
    ASSERT_TRUE(registry.SetString(HKEY_CURRENT_USER, "Software\\Velmora\\Settings", "Owner", "张医生"));
  }
  Registry reopened(path_);
  // Key paths are matched without regard to case, and so are value names, as the "threadingmodel"
  // lookup shows.
  EXPECT_EQ(reopened.GetString(HKEY_CLASSES_ROOT, "clsid\\" + kClsid + "\\inprocserver32", ""),
            "/opt/velmora/lib/libPELLONOCX2.so");
  EXPECT_EQ(reopened.GetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32", "threadingmodel"),
            "Apartment");
  EXPECT_EQ(reopened.GetDword(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\MiscStatus", "1"), 0x20191u);
  // Reads are typed: a number asked for as a string gives nullopt, not its digits as text.
  EXPECT_EQ(reopened.GetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\MiscStatus", "1"), std::nullopt);
  EXPECT_EQ(reopened.GetString(HKEY_CLASSES_ROOT, "pellonocx2.pellonocx2ctrl.1\\CLSID", ""), kClsid);
  EXPECT_EQ(reopened.GetString(HKEY_CURRENT_USER, "Software\\Velmora\\Settings", "Owner"), "张医生");
  // The same path under another root finds nothing, since each root holds its own tree.
  EXPECT_EQ(reopened.GetString(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Settings", "Owner"), std::nullopt);
  // Only direct children are listed, in name order and not in order of creation: "Implemented
  // Categories" was created last but comes first.
  EXPECT_EQ(reopened.SubKeys(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid),
            (std::vector<std::string>{"Implemented Categories", "InprocServer32", "MiscStatus"}));
  const std::vector<RegistryValue> values = reopened.Values(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32");
  ASSERT_EQ(values.size(), 2u);
  // The unnamed default value has the empty string as its name and therefore sorts before
  // "ThreadingModel".
  EXPECT_EQ(values[0].name, "");
  EXPECT_EQ(values[1].name, "ThreadingModel");
  EXPECT_EQ(values[1].text, "Apartment");
  EXPECT_TRUE(reopened.LastError().empty());
}

TEST_F(RegistryTest, NamesKeepTheirFirstSpellingAndSlashIsPartOfAName) {
  Registry registry(path_);
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "MIME\\Database\\Content Type\\text/html", "Extension", ".htm"));
  // Both keys differ from the first write only in case, so this must reuse them. The next line
  // then overwrites "value" through "VALUE": one value remains, with the first spelling and the
  // text "2".
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "mime\\DATABASE", "value", "1"));
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "MIME\\Database", "VALUE", "2"));
  EXPECT_EQ(registry.SubKeys(HKEY_CLASSES_ROOT, ""), std::vector<std::string>{"MIME"});
  // Only the backslash separates keys, so "text/html" stays one name.
  EXPECT_EQ(registry.SubKeys(HKEY_CLASSES_ROOT, "MIME\\Database\\Content Type"), std::vector<std::string>{"text/html"});
  // Leading, doubled and trailing backslashes add no empty path parts; this reaches the same key
  // as "MIME\Database".
  const auto values = registry.Values(HKEY_CLASSES_ROOT, "\\MIME\\\\Database\\");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "value");
  EXPECT_EQ(values[0].text, "2");
}

TEST_F(RegistryTest, DeletingValuesKeysAndTrees) {
  Registry registry(path_);
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32", "", "lib.so"));
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\ProgID", "", "X.1"));
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\Other", "", "kept"));
  EXPECT_FALSE(registry.DeleteKey(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid));  // still has sub-keys
  EXPECT_TRUE(registry.KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\ProgID"));
  EXPECT_TRUE(registry.DeleteValue(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\ProgID", ""));
  // The default value is already gone, so a second delete reports false. The key itself outlives
  // its last value and needs the DeleteKey below.
  EXPECT_FALSE(registry.DeleteValue(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\ProgID", ""));
  EXPECT_TRUE(registry.DeleteKey(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\ProgID"));
  // Removes the key with everything under it, again ignoring case, while the sibling "CLSID\Other"
  // must survive. Repeating it on the missing key gives false.
  EXPECT_TRUE(registry.DeleteTree(HKEY_CLASSES_ROOT, "clsid\\" + kClsid));
  EXPECT_FALSE(registry.KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid));
  EXPECT_FALSE(registry.KeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32"));
  EXPECT_EQ(registry.GetString(HKEY_CLASSES_ROOT, "CLSID\\Other", ""), "kept");
  EXPECT_FALSE(registry.DeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid));
  EXPECT_FALSE(registry.DeleteTree(HKEY_CLASSES_ROOT, ""));  // a root stays
}

TEST_F(RegistryTest, LimitsRefuseOversizedNamesAndDepth) {
  RegistryTree tree;
  EXPECT_FALSE(tree.CreateKey(HKEY_CURRENT_USER, std::string(RegistryTree::kMaxKeyNameBytes + 1, 'k')));
  std::string deep;
  // The loop includes kMaxDepth itself, so the path has one part more than allowed; a limit of 3
  // would give "k\k\k\k\".
  for (size_t i = 0; i <= RegistryTree::kMaxDepth; ++i) deep += "k\\";
  EXPECT_FALSE(tree.CreateKey(HKEY_CURRENT_USER, deep));
  RegistryValue big;
  big.text = std::string(RegistryTree::kMaxValueBytes + 1, 'x');
  EXPECT_FALSE(tree.SetValue(HKEY_CURRENT_USER, "k", big));
  // Refused calls must leave nothing behind, not even the key "k" that the oversized value was
  // meant for.
  EXPECT_TRUE(tree.SubKeys(HKEY_CURRENT_USER, "").empty());
}

TEST_F(RegistryTest, DamagedFileReadsAsEmptyWithAnErrorAndIsNotOverwritten) {
  // In order: no JSON, an unknown root, another version number, a negative dword, two sibling keys
  // differing only in case, and raw bytes. The last needs its explicit length of 4, because a
  // plain literal would end at the first zero byte.
  const std::string damaged[] = {
      "not json at all",
      "{\"format\":\"velmora-registry\",\"version\":1,\"roots\":{\"HKEY_NOWHERE\":{}}}",
      "{\"format\":\"velmora-registry\",\"version\":2,\"roots\":{}}",
      "{\"format\":\"velmora-registry\",\"version\":1,\"roots\":{\"HKEY_CLASSES_ROOT\":"
      "{\"values\":{\"x\":{\"dword\":-1}}}}}",
      "{\"format\":\"velmora-registry\",\"version\":1,\"roots\":{\"HKEY_CLASSES_ROOT\":"
      "{\"keys\":{\"A\":{},\"a\":{}}}}}",
      std::string("\0\0\x01\xff", 4),
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(SaveFileAtomically(path_, bytes));
    Registry registry(path_);
    EXPECT_FALSE(registry.KeyExists(HKEY_CLASSES_ROOT, "A"));
    EXPECT_TRUE(registry.SubKeys(HKEY_CLASSES_ROOT, "").empty());
    EXPECT_NE(registry.LastError().find("damaged"), std::string::npos);
    // Writing on top of the empty tree would wipe out the damaged file, so the write is refused
    // and the bytes must stay identical.
    EXPECT_FALSE(registry.SetString(HKEY_CLASSES_ROOT, "A", "", "x"));
    std::string after;
    ASSERT_TRUE(ReadFileBytes(path_, &after));
    EXPECT_EQ(after, bytes);
  }
}

TEST_F(RegistryTest, MutatedFilesNeverCrash) {
  Registry registry(path_);
  ASSERT_TRUE(registry.SetString(HKEY_CLASSES_ROOT, "CLSID\\" + kClsid + "\\InprocServer32", "", "lib.so"));
  ASSERT_TRUE(registry.SetDword(HKEY_CURRENT_USER, "Software\\V", "n", 7));
  std::string good;
  ASSERT_TRUE(ReadFileBytes(path_, &good));
  // The fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 random(77);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    // The bound is drawn again before each pass, which gives between one and four edits a round.
    for (int e = 0; e < 1 + static_cast<int>(random() % 4); ++e) {
      const size_t at = random() % bytes.size();
      if (random() % 2) bytes[at] = static_cast<char>(random() % 256);
      else bytes.erase(at, 1 + random() % 8);
      // Erasing can empty the string, and the next pass would then take a remainder by zero.
      if (bytes.empty()) bytes = "{";
    }
    ASSERT_TRUE(SaveFileAtomically(path_, bytes));
    const RegistryTree tree = registry.Snapshot();
    // Some mutations still leave a valid file, so success is not an error here; but once an error
    // is reported, no partly read tree may come back.
    if (!registry.LastError().empty()) {
      EXPECT_TRUE(tree.SubKeys(HKEY_CLASSES_ROOT, "").empty());
      EXPECT_TRUE(tree.SubKeys(HKEY_CURRENT_USER, "").empty());
    }
  }
}

TEST_F(RegistryTest, EditAppliesSeveralChangesOrNone) {
  Registry registry(path_);
  ASSERT_TRUE(registry.Edit([](RegistryTree& tree) {
    RegistryValue value;
    value.text = "one";
    return tree.SetValue(HKEY_CLASSES_ROOT, "A", value) && tree.CreateKey(HKEY_CLASSES_ROOT, "B\\C");
  }));
  EXPECT_EQ(registry.SubKeys(HKEY_CLASSES_ROOT, ""), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(registry.Edit([](RegistryTree& tree) {
    // "D" is added to the working tree first, then the refused delete makes the callback return
    // false, so "D" must not be kept.
    tree.CreateKey(HKEY_CLASSES_ROOT, "D");
    return tree.DeleteKey(HKEY_CLASSES_ROOT, "B");  // has a sub-key: refused
  }));
  EXPECT_FALSE(registry.KeyExists(HKEY_CLASSES_ROOT, "D"));
}

TEST_F(RegistryTest, ChangesFromTwoProcessesAreBothKept) {
  constexpr int kEach = 25;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Registry registry(path_);
    bool ok = true;
    // SetDword stands before "&& ok" so that one failure does not skip the remaining writes.
    for (int i = 0; i < kEach; ++i) ok = registry.SetDword(HKEY_CURRENT_USER, "Child", std::to_string(i), i) && ok;
    // Test failures recorded in the child would not reach the parent, so the exit code carries the
    // result. _exit also skips TearDown, which would delete the folder the parent is still using.
    _exit(ok ? 0 : 1);
  }
  Registry registry(path_);
  for (int i = 0; i < kEach; ++i) EXPECT_TRUE(registry.SetDword(HKEY_CURRENT_USER, "Parent", std::to_string(i), i));
  int status = 0;
  // The counts below are final only after the child has ended. If either process saved a tree read
  // before the other's write, fewer than 25 values would remain under one key.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(registry.Values(HKEY_CURRENT_USER, "Child").size(), size_t{kEach});
  EXPECT_EQ(registry.Values(HKEY_CURRENT_USER, "Parent").size(), size_t{kEach});
}

}  // namespace
}  // namespace platform
