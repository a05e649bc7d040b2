/*
 * Pins how the revision styles of several users live inside one XML string: a test starts from
 * some text, changes it with the set, ensure and remove calls, and reads it back by value or by
 * exact text. The same string is passed from call to call, so a check depends on the steps before
 * it in its test. The last test goes through a CDocInfo instead, where the current user also
 * depends on the Owner entry of the application profile; that entry outlives the test, so it is
 * cleared at the start and at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/XmlDoc.h"
#include "editor/model/DocInfo.h"
#include "editor/model/EmendStyle.h"
#include "platform/win/Profile.h"

namespace pellon {
namespace {

// The search resumes one character after a hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(EmendStyle, ANewDocumentHasTheDefaultsAndCreatesNothing) {
  std::string styles;
  EXPECT_EQ(GetEmendStyleValue(styles, "anyone", EmendStyleItem::kInsertColor), 255);
  EXPECT_EQ(GetEmendStyleValue(styles, "anyone", EmendStyleItem::kDeleteMark), 0);
  EXPECT_EQ(GetEmendStyleValue(styles, "Admin", EmendStyleItem::kDeleteColor), 255);
  // Reading must not write: after three lookups, one of them for Admin, the text is still empty.
  EXPECT_EQ(styles, "");
}

TEST(EmendStyle, SettingAValueCreatesTheStylesOfAdminAndTheUser) {
  std::string styles;
  // Setting one value in an empty text also creates Admin's entry, placed first and holding no
  // values. The user's entry holds just the item that was set, with 0x00FF00 written in decimal as
  // 65280.
  ASSERT_TRUE(SetEmendStyleValue(styles, "user2", EmendStyleItem::kDeleteColor, 0x00FF00));
  EXPECT_EQ(styles,
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
            "<EmendStyleArray>\r\n"
            "<EmendStyle>\r\n"
            "<Emender>Admin</Emender>\r\n"
            "</EmendStyle>\r\n"
            "<EmendStyle>\r\n"
            "<Emender>user2</Emender>\r\n"
            "<DeleteColor>65280</DeleteColor>\r\n"
            "</EmendStyle>\r\n"
            "</EmendStyleArray>\r\n");
  EXPECT_EQ(GetEmendStyleValue(styles, "user2", EmendStyleItem::kDeleteColor), 65280);
  EXPECT_EQ(GetEmendStyleValue(styles, "Admin", EmendStyleItem::kDeleteColor), 255);
  EXPECT_EQ(GetEmendStyleValue(styles, "user2", EmendStyleItem::kInsertColor), 255);

  // Overwriting must reuse the element already there: 65280 becomes 7, then 7 is set again, and
  // the tag still occurs once.
  ASSERT_TRUE(SetEmendStyleValue(styles, "user2", EmendStyleItem::kDeleteColor, 7));
  ASSERT_TRUE(SetEmendStyleValue(styles, "user2", EmendStyleItem::kDeleteColor, 7));
  EXPECT_EQ(CountOf(styles, "<DeleteColor>"), 1);
  EXPECT_EQ(GetEmendStyleValue(styles, "user2", EmendStyleItem::kDeleteColor), 7);
  ASSERT_TRUE(SetEmendStyleValue(styles, "Admin", EmendStyleItem::kInsertMark, 3));
  EXPECT_EQ(GetEmendStyleValue(styles, "Admin", EmendStyleItem::kInsertMark), 3);
  // Admin's value is not inherited: an item missing from user2's own entry gives the default 0,
  // not Admin's 3.
  EXPECT_EQ(GetEmendStyleValue(styles, "user2", EmendStyleItem::kInsertMark), 0);
  CXmlDoc xml;
  EXPECT_TRUE(xml.SetDocText(styles));
}

TEST(EmendStyle, EnsuresAndRemovesStyles) {
  std::string styles;
  // Asking for Admin on an empty text gives one entry, not an automatic one plus a requested one.
  EnsureEmendStyle(styles, "Admin");
  EXPECT_EQ(CountOf(styles, "<EmendStyle>"), 1);
  EnsureEmendStyle(styles, "a<b & \"c\"");  // written escaped, found again as the same name
  EnsureEmendStyle(styles, "a<b & \"c\"");
  EXPECT_EQ(CountOf(styles, "<EmendStyle>"), 2);
  EXPECT_NE(styles.find("<Emender>a&lt;b &amp; \"c\"</Emender>"), std::string::npos);
  ASSERT_TRUE(SetEmendStyleValue(styles, "a<b & \"c\"", EmendStyleItem::kInsertColor, 1));
  EXPECT_EQ(GetEmendStyleValue(styles, "a<b & \"c\"", EmendStyleItem::kInsertColor), 1);

  const std::string before = styles;
  RemoveEmendStyle(styles, "nobody");
  EXPECT_EQ(styles, before);
  RemoveEmendStyle(styles, "Admin");
  EXPECT_EQ(CountOf(styles, "<EmendStyle>"), 1);
  EXPECT_EQ(styles.find("Admin"), std::string::npos);
  EnsureEmendStyle(styles, "x");  // Admin comes back only with a new, empty text
  EXPECT_EQ(styles.find("Admin"), std::string::npos);

  // An empty user name is a key like any other.
  EnsureEmendStyle(styles, "");
  ASSERT_TRUE(SetEmendStyleValue(styles, "", EmendStyleItem::kDeleteMark, 2));
  EXPECT_EQ(GetEmendStyleValue(styles, "", EmendStyleItem::kDeleteMark), 2);
}

TEST(EmendStyle, ADamagedTextGivesDefaultsAndRefusesChanges) {
  // Both elements are left open, so this is not well-formed XML. Ensure and remove report nothing
  // here, so the unchanged text is the proof that they did nothing.
  std::string styles = "<EmendStyleArray><EmendStyle>";
  EXPECT_EQ(GetEmendStyleValue(styles, "Admin", EmendStyleItem::kInsertColor), 255);
  EXPECT_FALSE(SetEmendStyleValue(styles, "Admin", EmendStyleItem::kInsertColor, 1));
  EnsureEmendStyle(styles, "x");
  RemoveEmendStyle(styles, "x");
  EXPECT_EQ(styles, "<EmendStyleArray><EmendStyle>");
  // Another root: no style can be added.
  std::string other = "<Other/>";
  EXPECT_FALSE(SetEmendStyleValue(other, "x", EmendStyleItem::kInsertColor, 1));
  EXPECT_EQ(other, "<Other/>");
}

TEST(EmendStyle, CurrentUserFallsBackToTheProfileOwnerThenAdmin) {
  CDocInfo info;
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", std::nullopt);
  EXPECT_EQ(GetCurrentUser(info), "Admin");
  // A name that was found is kept in m_curUser, so it is emptied here to make the next lookup ask
  // the profile again.
  SetCurrentUser(info, "");
  ASSERT_TRUE(platform::ApplicationProfile().WriteProfileString("Settings", "Owner", "doctor"));
  EXPECT_EQ(GetCurrentUser(info), "doctor");
  EXPECT_EQ(info.m_curUser, "doctor");
  SetCurrentUser(info, "nurse");
  EXPECT_EQ(GetCurrentUser(info), "nurse");
  // The pattern has no closing bracket so that it matches <Emender> and <Emender/> alike. "doctor"
  // is absent: looking a user up adds no style, while setting one does.
  EXPECT_EQ(CountOf(info.m_emendStyles, "<Emender"), 3);  // Admin, the empty name (<Emender/>), nurse
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", std::nullopt);
}

}  // namespace
}  // namespace pellon
