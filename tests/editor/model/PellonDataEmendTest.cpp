/*
 * Checks the revision colours and marks kept for each user, and which revision settings survive
 * saving and loading. The styles are stored as tagged text in the document info under the user's
 * name, whereas the current user of a loaded document is taken from the application profile.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "platform/win/Profile.h"

namespace pellon {
namespace {

TEST(PellonDataEmend, RevisionStylesOfANewDocument) {
  CPellonData document;
  ASSERT_TRUE(document.NewDocument());
  // A user without an entry gets the defaults: mark 0 and colour 255, which is red because a
  // COLORREF keeps red in its lowest byte.
  EXPECT_EQ(document.GetInsertColor("anyone"), 255);
  EXPECT_EQ(document.GetDeleteMark("anyone"), 0);
  EXPECT_EQ(document.GetDocInfo()->m_emendStyles, "");  // reading creates nothing

  ASSERT_TRUE(document.SetDeleteColor("user2", 0x00FF00));
  EXPECT_EQ(document.GetDeleteColor("user2"), 65280);
  EXPECT_EQ(document.GetDeleteColor("Admin"), 255);
  ASSERT_TRUE(document.SetInsertMark("user2", 2));
  ASSERT_TRUE(document.SetDeleteMark("user2", 3));
  ASSERT_TRUE(document.SetInsertColor("Admin", 7));
  EXPECT_EQ(document.GetInsertMark("user2"), 2);
  EXPECT_EQ(document.GetDeleteMark("user2"), 3);
  EXPECT_EQ(document.GetInsertColor("Admin"), 7);
  // With the entry gone, the getter falls back to the default 255.
  document.RemoveEmendStyle("user2");
  EXPECT_EQ(document.GetDeleteColor("user2"), 255);
  document.EnsureEmendStyle("user3");
  EXPECT_NE(document.GetDocInfo()->m_emendStyles.find("<Emender>user3</Emender>"), std::string::npos);
}

TEST(PellonDataEmend, StylesAndStateTravelWithTheNativeFileButNotTheUser) {
  // The profile is shared beyond a single document, so Owner is cleared here and again at the end
  // to keep tests independent. Without an Owner, the loaded document's user is Admin.
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", std::nullopt);
  CPellonData document;
  ASSERT_TRUE(document.NewDocument());
  document.SetUserName("nurse");
  EXPECT_EQ(document.GetUserName(), "nurse");
  ASSERT_TRUE(document.SetInsertColor("nurse", 0x123456));
  document.SetEmendState(1);
  const std::string native = document.SaveToBytes();

  CPellonData read;
  ASSERT_TRUE(read.LoadFromBytes(native));
  EXPECT_EQ(read.GetInsertColor("nurse"), 0x123456);
  EXPECT_EQ(read.GetDocInfo()->m_emendState, 1);
  EXPECT_EQ(read.GetUserName(), "Admin");  // the current user is not stored
  ASSERT_TRUE(platform::ApplicationProfile().WriteProfileString("Settings", "Owner", "doctor"));
  CPellonData again;
  ASSERT_TRUE(again.LoadFromBytes(native));
  EXPECT_EQ(again.GetUserName(), "doctor");
  platform::ApplicationProfile().WriteProfileString("Settings", "Owner", std::nullopt);
}

}  // namespace
}  // namespace pellon
