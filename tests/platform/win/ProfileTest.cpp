/*
 * Checks INI files read and changed through functions in the manner of the Windows profile calls,
 * and through AppProfile and IniFile, which offer the same kind of access as objects. The files
 * hold code page 936 bytes; IniFile converts to and from QString. The fixture gives each test a
 * file of its own: Write lays down exact bytes, Get asks the profile functions, and Contents shows
 * what a save really left on disk. The later tests use fixed file names and remove the files
 * before relying on their contents.
 */
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/IniDocument.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Literals in this source are UTF-8 while the files hold code page 936, so Chinese text goes
// through here before it is written or compared.
std::string Gbk(const char* utf8) { return Utf8ToCp936(utf8); }

// Each test works on its own file in the config folder, named without a folder as the callers do.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that no two tests of this fixture share a file. What an
    // earlier run left is removed next, and a missing file is no error there.
    name_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
    fs::remove(ProfilePath(name_));
  }
  // Saves the bytes past the INI code, so a test can start from damaged or oddly spaced content.
  void Write(std::string_view bytes) { ASSERT_TRUE(SaveFileAtomically(ProfilePath(name_), bytes)); }
  // Returns the file as it lies on disk, with the comments, blanks and line breaks that the
  // reading functions do not show.
  std::string Contents() const {
    std::string bytes;
    ReadFileBytes(ProfilePath(name_), &bytes);
    return bytes;
  }
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback = "<none>") const {
    return GetPrivateProfileString(section, key, fallback, name_);
  }
  std::string name_;
};

TEST_F(ProfileTest, SectionsAndKeysAreFoundInAnyCase) {
  // The blanks around the equals sign and after the value of Owner are not part of the key or the
  // value.
  Write("[Settings]\nMaxUndoTimes=45\nOwner = 张医生 \n[FieldDate]\nbirth=2001-02-03\n");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {{"Settings", "MaxUndoTimes", "45"},  {"SETTINGS", "maxundotimes", "45"},
                        {"settings", "MAXUNDOTIMES", "45"},  {"Settings", "owner", "张医生"},
                        {"fielddate", "Birth", "2001-02-03"}, {"Settings", "Missing", "<none>"},
                        {"Missing", "MaxUndoTimes", "<none>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key), c.expected);
  }
  EXPECT_EQ(GetPrivateProfileInt("SETTINGS", "maxUNDOtimes", 30, name_), 45);
  EXPECT_EQ(GetPrivateProfileInt("Settings", "NoSuchKey", 30, name_), 30);
}

TEST_F(ProfileTest, SavingKeepsEveryLineBreakOfTheLinesItDoesNotChange) {
  std::string damaged;
  ASSERT_TRUE(ReadFileBytes(velmora::test::SourceRoot() + "/tests/fixtures/damaged/ini1-cr-dropped.ini", &damaged));
  // Stops here if the fixture's own line breaks were changed, for instance by a checkout that
  // converts them; the cases below would then prove nothing.
  ASSERT_EQ(damaged, "[S]\nk=v\r\r\n");
  // An added line ends the way the file's lines do: "\r\n" in the last case, while the damaged
  // file, whose line ends in "\r\r\n", gets a plain "\n". A new section is set off by a blank
  // line. A last line without a break, as x=1 in the third case, stays without one.
  struct Case {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {damaged, "T", "a", "1", "[S]\nk=v\r\r\n\n[T]\na=1\n"},
      {damaged, "S", "n", "2", "[S]\nk=v\r\r\nn=2\n"},
      {"[S]\r\nk=v\r\n[U]\nx=1", "S", "k", "w", "[S]\r\nk=w\r\n[U]\nx=1"},
      {"[S]\r\nk=v\r\n", "S", "m", "3", "[S]\r\nk=v\r\nm=3\r\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, std::string_view(c.value), name_));
    EXPECT_EQ(Contents(), c.after) << c.before;
    // A second save of the same value changes nothing.
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, std::string_view(c.value), name_));
    EXPECT_EQ(Contents(), c.after) << c.before;
  }
}

TEST_F(ProfileTest, DoubleByteNamesAreNotFoldedInTheirTrailBytes) {
  // "癬" is B0 41 and "癮" is B0 61 in code page 936: the trail bytes look like 'A' and 'a' but the
  // characters differ and must not match each other. "菜单" keys behave the same.
  const std::string upperTrail = "\xB0\x41";
  const std::string lowerTrail = "\xB0\x61";
  // The first section is named by the upper trail byte alone, the second by the lower one followed
  // by a plain X. The second also holds a key named by the upper character.
  Write("[" + upperTrail + "]\nkey=upper\n[" + lowerTrail + "X]\n" + upperTrail + "=one\nkey=lower\n");
  EXPECT_EQ(Get(upperTrail, "KEY"), "upper");
  EXPECT_EQ(Get(lowerTrail, "key"), "<none>");
  // The x after the double-byte character is an ordinary letter, so its case is ignored as usual.
  EXPECT_EQ(Get(lowerTrail + "x", "key"), "lower");
  EXPECT_EQ(Get(lowerTrail + "X", lowerTrail), "<none>");
  EXPECT_EQ(Get(lowerTrail + "X", upperTrail), "one");
  // No section has exactly this name yet, so the write has to add a third one and leave the first
  // alone.
  ASSERT_TRUE(WritePrivateProfileString(lowerTrail, "k", "new", name_));
  EXPECT_EQ(Get(upperTrail, "key"), "upper");
  EXPECT_EQ(Get(lowerTrail, "k"), "new");
  EXPECT_EQ(GetPrivateProfileSectionNames(name_).size(), 3u);
}

TEST_F(ProfileTest, SectionNameWithBracketTrailByteIsReadWhole) {
  // 0x5D (']') can be the trail byte of a double-byte character.
  const std::string section = "\x81\x5D\xB2\xA1";
  // A search for the first 0x5D byte would end the name after 0x81. The reader has to step over a
  // double-byte character as a whole.
  Write("[" + section + "]\nk=v\n");
  EXPECT_EQ(Get(section, "k"), "v");
  EXPECT_EQ(GetPrivateProfileSectionNames(name_), std::vector<std::string>{section});
}

TEST_F(ProfileTest, WritingAValueKeepsEveryOtherLine) {
  const std::string before = "; 菜单数据\r\n[MenuType]\r\nMenuType=|内科|外科|\r\n\r\n"
                             "; comment kept\r\n[MenuData]\r\n内科=|一|二|\r\n  odd line without equals  \r\n"
                             "[Tail]\r\nx = 1\r\n";
  Write(Gbk(before.c_str()));
  // The key is found in any case and its line keeps the file's own spelling, MenuType; just the
  // value changes.
  ASSERT_TRUE(WritePrivateProfileString("menutype", "MENUTYPE", Gbk("|内科|外科|儿科|"), name_));
  // A new key goes below the section's last line that is not blank, here the odd one without an
  // equals sign.
  ASSERT_TRUE(WritePrivateProfileString("MenuData", Gbk("外科"), Gbk("|甲|"), name_));
  ASSERT_TRUE(WritePrivateProfileString("New", "a", "b", name_));
  const std::string after = "; 菜单数据\r\n[MenuType]\r\nMenuType=|内科|外科|儿科|\r\n\r\n"
                            "; comment kept\r\n[MenuData]\r\n内科=|一|二|\r\n  odd line without equals  \r\n外科=|甲|\r\n"
                            "[Tail]\r\nx = 1\r\n\r\n[New]\r\na=b\r\n";
  EXPECT_EQ(Contents(), Gbk(after.c_str()));
}

TEST_F(ProfileTest, NewKeyGoesAfterTheSectionsLastEntry) {
  Write("[A]\nk1=1\n\n; about B\n[B]\nk=2\n");
  // The new key belongs directly after k1, ahead of the blank line and the comment that introduces
  // the next section.
  ASSERT_TRUE(WritePrivateProfileString("a", "k2", "two", name_));
  EXPECT_EQ(Contents(), "[A]\nk1=1\nk2=two\n\n; about B\n[B]\nk=2\n");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
  Write("[MenuData]\nA=|1|\nB=|2|\n[Other]\nC=3\n[menudata]\nA=again\n");
  ASSERT_TRUE(DeletePrivateProfileKey("MENUDATA", "a", name_));
  // The second [menudata] came with an A of its own, yet it does not stand in for the deleted one.
  EXPECT_EQ(Get("MenuData", "A"), "<none>");
  EXPECT_EQ(Get("MenuData", "B"), "|2|");
  // Without a key the whole section goes, and with it the later section of the same name, so just
  // [Other] is left.
  ASSERT_TRUE(WritePrivateProfileString("menudata", std::nullopt, std::nullopt, name_));
  EXPECT_EQ(Contents(), "[Other]\nC=3\n");
  EXPECT_TRUE(DeletePrivateProfileKey("Nothing", "x", name_));  // nothing to delete is no error
}

TEST_F(ProfileTest, MissingFileReadsAsEmptyAndIsCreatedByWriting) {
  EXPECT_EQ(Get("Settings", "Owner", "Admin  "), "Admin");  // the default without trailing blanks
  EXPECT_TRUE(GetPrivateProfileSectionNames(name_).empty());
  EXPECT_TRUE(GetPrivateProfileSection("Settings", name_).empty());
  // Reading a missing file must not create it.
  EXPECT_FALSE(fs::exists(ProfilePath(name_)));
  ASSERT_TRUE(WritePrivateProfileString("FieldDate", "name", Gbk("王五"), name_));
  // A new file gets plain line feeds and no blank line ahead of its first section.
  EXPECT_EQ(Contents(), "[FieldDate]\nname=" + Gbk("王五") + "\n");
}

TEST_F(ProfileTest, ValuesAreTrimmedUnquotedAndBounded) {
  // One matching pair of quotes is taken off and the blanks inside it stay. A quote without a
  // partner, as in q3, belongs to the value, and blanks around an unquoted value are dropped.
  Write("[S]\nq1=\"  quoted  \"\nq2='x'\nq3=\"half\nb=  both  \nlong=" + Gbk("中文病历") + "\n");
  EXPECT_EQ(Get("S", "q1"), "  quoted  ");
  EXPECT_EQ(Get("S", "q2"), "x");
  EXPECT_EQ(Get("S", "q3"), "\"half");
  EXPECT_EQ(Get("S", "b"), "both");
  // At most 5 bytes: two whole characters, never half of the third.
  EXPECT_EQ(GetPrivateProfileString("S", "long", "", name_, 5), Gbk("中文"));
  EXPECT_EQ(GetPrivateProfileString("S", "long", "", name_, 6), Gbk("中文病"));
}

TEST_F(ProfileTest, IntegersReadLikeTheProfileFunctions) {
  // The number ends at the first character that does not fit: 12abc gives 12, and abc, with no
  // digits, gives 0. An empty value gives the default instead, and one too large for an int stops
  // at 2147483647.
  Write("[S]\na=42\nb=-7\nc=12abc\nd=abc\ne=\nf=99999999999\n");
  EXPECT_EQ(GetPrivateProfileInt("S", "a", 5, name_), 42);
  EXPECT_EQ(GetPrivateProfileInt("S", "b", 5, name_), -7);
  EXPECT_EQ(GetPrivateProfileInt("S", "c", 5, name_), 12);
  EXPECT_EQ(GetPrivateProfileInt("S", "d", 5, name_), 0);
  EXPECT_EQ(GetPrivateProfileInt("S", "e", 5, name_), 5);
  EXPECT_EQ(GetPrivateProfileInt("S", "f", 5, name_), 2147483647);
}

TEST_F(ProfileTest, ALineBreakInAValueCannotAddKeys) {
  // The value is cut at its first line break, so "one" is all that reaches the file and the text
  // after it cannot turn into a section or a key.
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "one\r\n[Evil]\ninjected=1", name_));
  EXPECT_EQ(Get("S", "k"), "one");
  EXPECT_FALSE(IniDocument(Contents()).HasSection("Evil"));
}

TEST_F(ProfileTest, AnEmptyKeyIsRefused) {
  // Blanks alone count as an empty key. The refusal comes before anything is saved, so no file
  // appears.
  EXPECT_FALSE(WritePrivateProfileString("S", "  ", "v", name_));
  EXPECT_FALSE(fs::exists(ProfilePath(name_)));
}

TEST_F(ProfileTest, AFifoInPlaceOfTheFileDoesNotHang) {
  // Opening a FIFO normally blocks until the other end is opened, which nobody does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo(ProfilePath(name_).c_str(), 0600), 0);
  EXPECT_EQ(Get("S", "k"), "<none>");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", name_));
  fs::remove(ProfilePath(name_));
}

TEST_F(ProfileTest, ListsSectionsAndEntriesInFileOrder) {
  Write("[B]\nz=1\ny=2\nZ=3\n[A]\n[b]\nw=4\n");
  // Names that differ just in case are listed once, in the spelling that came first.
  EXPECT_EQ(GetPrivateProfileSectionNames(name_), (std::vector<std::string>{"B", "A"}));
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // The entries come from the first [B]; w=4 under the later [b] is not among them. Z=3 repeats
  // the key z, so the earlier value 1 stands.
  EXPECT_EQ(GetPrivateProfileSection("b", name_), (Entries{{"z", "1"}, {"y", "2"}}));
  EXPECT_EQ(GetPrivateProfileKeys("B", name_), (std::vector<std::string>{"z", "y"}));
  EXPECT_TRUE(GetPrivateProfileSection("A", name_).empty());
}

TEST_F(ProfileTest, WritingIntoAnUnreadableFileIsRefused) {
  fs::create_directory(ProfilePath(name_));  // a folder where the file should be
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", name_));
  // The refused write must leave the folder in place, not put a file there.
  EXPECT_TRUE(fs::is_directory(ProfilePath(name_)));
  EXPECT_EQ(Get("S", "k"), "<none>");
  fs::remove(ProfilePath(name_));
}

TEST_F(ProfileTest, DamagedFilesNeverCrash) {
  // A fixed seed gives the same 300 files in every run, so a failure can be repeated. The plain
  // remainders below keep it so with any standard library, unlike the library's distributions.
  std::mt19937 random(20240611);
  // Ends in an opening bracket, so that a section name without its end is part of the start
  // material.
  const std::string seed = Gbk("[Settings]\r\nOwner=张三\r\n[MenuData]\r\n内科=|一|二|\r\n; c\r\n[");
  for (int round = 0; round < 300; ++round) {
    std::string bytes = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      // The position may be one past the last byte, which suits an insertion; erasing and
      // overwriting have to check for it.
      const size_t at = random() % (bytes.size() + 1);
      switch (random() % 4) {
        case 0: bytes.insert(at, 1, static_cast<char>(random() % 256)); break;
        case 1: if (at < bytes.size()) bytes.erase(at, 1); break;
        case 2: if (at < bytes.size()) bytes[at] = static_cast<char>(random() % 256); break;
        // The length is needed because the piece begins with NUL. Its last byte, 0x81, can open a
        // double-byte character and so swallow the byte that follows.
        case 3: bytes.insert(at, std::string("\0]=[\x81", 5)); break;
      }
    }
    Write(bytes);
    // However damaged the file is, the listing and the single lookup must agree on each entry that
    // is listed.
    for (const std::string& section : GetPrivateProfileSectionNames(name_))
      for (const auto& [key, value] : GetPrivateProfileSection(section, name_))
        EXPECT_EQ(GetPrivateProfileString(section, key, "", name_), value);
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Owner", "x", name_));
    EXPECT_EQ(Get("Settings", "Owner"), "x");
  }
}

TEST_F(ProfileTest, BinaryAndOverlongLinesAreBounded) {
  // The line for k is about twice the allowed length. What is read back is the first kMaxLineBytes
  // of it, less the two bytes of "k=".
  std::string bytes = "[S]\nk=" + std::string(IniDocument::kMaxLineBytes * 2, 'v') + "\nn=a";
  // The value of n ends at the NUL byte, so the b after it is not read.
  bytes += std::string("\0b\n", 3);
  bytes += std::string(1000, '\0');
  Write(bytes);
  EXPECT_EQ(Get("S", "k").size(), IniDocument::kMaxLineBytes - 2);
  EXPECT_EQ(Get("S", "n"), "a");
  ASSERT_TRUE(WritePrivateProfileString("S", "new", "1", name_));
  // The six bytes are "new=1" and its line feed.
  EXPECT_EQ(Contents().size(), bytes.size() + 6);  // the other lines, NUL bytes included, kept as they were
}

TEST_F(ProfileTest, FileNamesWithAFolderAndWindowsFolders) {
  const std::string elsewhere = JoinPath(MakeTempSubfolder("ini"), "x.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", elsewhere));
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", elsewhere), "v");
  // A path in the KVData folder on drive C is led to the data folder and one in the Windows folder
  // to the config folder, in either case of letters.
  EXPECT_EQ(ProfilePath("C:\\KVData\\MyKvConfig.ini"), DataFolder() + "/MyKvConfig.ini");
  EXPECT_EQ(ProfilePath("c:\\windows\\MyMemo.INI"), ConfigFolder() + "/MyMemo.INI");
  // This folder merely begins like KVData: it is not redirected, and just its backslashes are
  // turned.
  EXPECT_EQ(MapWindowsPath("D:\\KVDataX\\a"), "D:/KVDataX/a");
}

TEST(SystemProfile, ReadsWinIniInTheConfigFolder) {
  // The file lies in the config folder and outlasts a test, so an old device entry has to go
  // before the default can be expected.
  fs::remove(ProfilePath("win.ini"));
  EXPECT_EQ(GetProfileString("windows", "device", ",,,"), ",,,");
  ASSERT_TRUE(WriteProfileString("windows", "device", "Printer,driver,port"));
  EXPECT_EQ(GetProfileString("WINDOWS", "Device", ",,,"), "Printer,driver,port");
  EXPECT_TRUE(fs::exists(ConfigFolder() + "/win.ini"));
}

TEST(AppProfile, KeepsItsOwnFileInTheConfigFolder) {
  const AppProfile editor("PELLONOCX2");
  const AppProfile other("DOVREL30");
  fs::remove(editor.Path());
  fs::remove(other.Path());
  EXPECT_EQ(editor.Path(), ConfigFolder() + "/PELLONOCX2.ini");
  EXPECT_EQ(editor.GetProfileInt("Settings", "MaxUndoTimes", 30), 30);
  ASSERT_TRUE(editor.WriteProfileInt("Settings", "MaxUndoTimes", 12));
  ASSERT_TRUE(editor.WriteProfileString("Settings", "Owner", Gbk("李四")));
  EXPECT_EQ(editor.GetProfileInt("settings", "maxundotimes", 30), 12);
  EXPECT_EQ(editor.GetProfileString("Settings", "Owner"), Gbk("李四"));
  // The other component still gets its default of 30 after the editor stored 12, as each name has
  // its own file.
  EXPECT_EQ(other.GetProfileInt("Settings", "MaxUndoTimes", 30), 30);
}

TEST(AppProfile, ModuleProfileFollowsItsName) {
  EXPECT_EQ(ApplicationProfile().Name(), "velmora");
  SetApplicationProfileName("../PELLONOCX2");
  // The slash is taken out of the name, so what is left names a file directly in the config
  // folder.
  EXPECT_EQ(ApplicationProfile().Name(), "..PELLONOCX2");
  SetApplicationProfileName("PELLONOCX2");
  EXPECT_EQ(ApplicationProfile().Path(), ConfigFolder() + "/PELLONOCX2.ini");
  // The name holds for the whole process, and the first check above expects this value.
  SetApplicationProfileName("velmora");
}

TEST(IniFile, ReadsAndWritesQStringAsCodePage936) {
  const IniFile ini(u"C:\\KVData\\MyKvConfig.ini"_qs);
  fs::remove(DataFolder() + "/MyKvConfig.ini");
  EXPECT_EQ(ini.ReadString(u"YYMC"_qs, u"YYMC"_qs, u"无"_qs), u"无"_qs);
  ASSERT_TRUE(ini.WriteString(u"YYMC"_qs, u"YYMC"_qs, u"第一人民医"_qs));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(DataFolder() + "/MyKvConfig.ini", &bytes));
  // The QString values are stored as code page 936 bytes, not as UTF-8.
  EXPECT_EQ(bytes, "[YYMC]\nYYMC=" + Gbk("第一人民医") + "\n");
  EXPECT_EQ(ini.ReadString(u"yymc"_qs, u"yymc"_qs), u"第一人民医"_qs);
  EXPECT_TRUE(ini.SectionExists(u"YYMC"_qs));
  EXPECT_TRUE(ini.ValueExists(u"YYMC"_qs, u"YYMC"_qs));
  EXPECT_FALSE(ini.ValueExists(u"YYMC"_qs, u"Other"_qs));
}

TEST(IniFile, IntegersBooleansAndSections) {
  const IniFile ini(u"IniFileIntegers.ini"_qs);
  fs::remove(ProfilePath("IniFileIntegers.ini"));
  // Written through the profile functions and read through IniFile: the same bare name leads both
  // to one file.
  ASSERT_TRUE(WritePrivateProfileString("N", "dec", "-12", "IniFileIntegers.ini"));
  ASSERT_TRUE(WritePrivateProfileString("N", "hex", "$1F", "IniFileIntegers.ini"));
  ASSERT_TRUE(WritePrivateProfileString("N", "hex2", "0x10", "IniFileIntegers.ini"));
  ASSERT_TRUE(WritePrivateProfileString("N", "bad", "12abc", "IniFileIntegers.ini"));
  EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"dec"_qs, 0), -12);
  // A dollar sign marks hexadecimal as 0x does, so $1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"hex"_qs, 0), 31);
  EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"hex2"_qs, 0), 16);
  // IniFile wants the whole value to be a number and otherwise gives the default, 7, where
  // GetPrivateProfileInt would read 12.
  EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"bad"_qs, 7), 7);
  EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"missing"_qs, 8), 8);
  ASSERT_TRUE(ini.WriteBool(u"B"_qs, u"on"_qs, true));
  ASSERT_TRUE(ini.WriteInteger(u"B"_qs, u"n"_qs, 3));
  EXPECT_TRUE(ini.ReadBool(u"B"_qs, u"on"_qs, false));
  EXPECT_TRUE(ini.ReadBool(u"B"_qs, u"missing"_qs, true));
  EXPECT_EQ(ini.ReadSections(), (QStringList{u"N"_qs, u"B"_qs}));
  EXPECT_EQ(ini.ReadSection(u"B"_qs), (QStringList{u"on"_qs, u"n"_qs}));
  // The boolean true is stored as 1.
  EXPECT_EQ(ini.ReadSectionValues(u"B"_qs), (QStringList{u"on=1"_qs, u"n=3"_qs}));
  ASSERT_TRUE(ini.DeleteKey(u"B"_qs, u"on"_qs));
  EXPECT_FALSE(ini.ValueExists(u"B"_qs, u"on"_qs));
  ASSERT_TRUE(ini.EraseSection(u"N"_qs));
  EXPECT_EQ(ini.ReadSections(), QStringList{u"B"_qs});
}

}  // namespace
}  // namespace platform
