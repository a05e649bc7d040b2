/*
 * Checks the menu names and their items, which are kept in a profile file as lists divided by
 * bars, such as "|a|b|". The dialog reads them with Load, and each add, delete or edit is written
 * back at once, so the tests compare the file with what the dialog shows. Answers to its prompts
 * are queued beforehand and used up in order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/model/Ansi.h"
#include "editor/ui/MenuData.h"
#include "editor/ui/PropertySheets.h"

#include <QListWidget>
#include <memory>
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {
namespace {

class MenuDataFile : public ::testing::Test {
 protected:
  // Every test of this fixture starts without the file, so no names carry over from an earlier
  // one. A file that is already absent is no error for remove().
  void SetUp() override { std::filesystem::remove(platform::ProfilePath(kMenuDataFile)); }
  static std::string Types() { return ReadMenuTypes(); }
};

TEST_F(MenuDataFile, AddingNamesBuildsTheNameList) {
  platform::ScriptedMessageResponder messages;
  messages.QueueText(QStringLiteral("内科"));
  messages.QueueText(QStringLiteral("外科"));
  messages.QueueText(QString());  // an empty name adds nothing
  CMenuDataDlg dialog;
  dialog.Load();
  dialog.OnAddType();
  EXPECT_EQ(Types(), Ansi("|内科|"));
  dialog.OnAddType();
  dialog.OnAddType();
  EXPECT_EQ(Types(), Ansi("|内科|外科|"));
  EXPECT_EQ(dialog.Types(), (std::vector<std::string>{Ansi("内科"), Ansi("外科")}));
  // The name added last is selected, here row 1 of two; the empty answer did not change that.
  EXPECT_EQ(dialog.SelectedType(), 1);
  EXPECT_EQ(messages.Last().title, QStringLiteral("增加菜单选项"));
}

TEST_F(MenuDataFile, DeletingANameRemovesItsItemsAfterConfirmation) {
  platform::WritePrivateProfileString("MenuType", "MenuType", Ansi("|内科|外科|"), kMenuDataFile);
  WriteMenuItems(Ansi("内科"), Ansi("|发热|咳嗽|"));
  platform::ScriptedMessageResponder messages;
  // The first deletion is declined and must leave the file alone; the second is confirmed and
  // takes the name and its items away.
  messages.QueueAnswer(platform::IDNO);
  messages.QueueAnswer(platform::IDYES);
  CMenuDataDlg dialog;
  dialog.Load();
  dialog.SelectType(0);
  EXPECT_EQ(dialog.Items(), (std::vector<std::string>{Ansi("发热"), Ansi("咳嗽")}));
  dialog.OnDeleteType();
  EXPECT_EQ(Types(), Ansi("|内科|外科|"));
  dialog.OnDeleteType();
  EXPECT_EQ(Types(), Ansi("|外科|"));
  EXPECT_EQ(ReadMenuItems(Ansi("内科")), "");
  EXPECT_TRUE(dialog.Items().empty());
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("真的要删除！"));
  // Removing the last name leaves a single bar, not an empty string.
  DeleteMenuType(0, Ansi("外科"));
  EXPECT_EQ(Types(), "|");
}

TEST_F(MenuDataFile, WithoutASelectionDeleteAndEditDoNothing) {
  platform::ScriptedMessageResponder messages;
  CMenuDataDlg dialog;
  dialog.Load();
  dialog.OnDeleteType();
  dialog.OnEditItems();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_TRUE(dialog.Types().empty());
}

TEST_F(MenuDataFile, EditedItemsAreWrittenUnchanged) {
  platform::WritePrivateProfileString("MenuType", "MenuType", "|a|", kMenuDataFile);
  platform::ScriptedMessageResponder messages;
  // The answer stands for the complete item list, bars included, and replaces what was stored.
  messages.QueueText(QStringLiteral("|x|y|"));
  CMenuDataDlg dialog;
  dialog.Load();
  dialog.SelectType(0);
  dialog.OnEditItems();
  EXPECT_EQ(ReadMenuItems("a"), "|x|y|");
  EXPECT_EQ(dialog.Items(), (std::vector<std::string>{"x", "y"}));
}

TEST(MenuItems, ListsStopAtTheFirstEmptyItem) {
  // A list has to begin with a bar: "a|b" and "plain" give nothing. An empty item ends the list,
  // so "|a||b|" gives only "a".
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a|b", {}}, {"|a||b|", {"a"}}, {"|a|b|", {"a", "b"}}, {"", {}}, {"plain", {}}};
  for (const auto& [list, items] : cases) EXPECT_EQ(ListedItems(list), items) << list;
  // AllItems, in contrast, goes on past the empty item and keeps it.
  EXPECT_EQ(AllItems("|a||b|"), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(MenuDataFile, OtherAttributesPageListsTheMenuNamesInItsHiddenList) {
  platform::WritePrivateProfileString("MenuType", "MenuType", Ansi("|内科||外科|"), kMenuDataFile);
  COtherAttriPage page;
  page.m_menuTypeName = Ansi("外科");
  // The widget is created without a parent, so the test must delete it itself.
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* list = widget->findChild<QListWidget*>(QStringLiteral("menuTypes"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(list->count(), 3);  // empty items included
  // The empty item takes row 1, which puts 外科 on row 2.
  EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(MenuDataFile, WithoutTheFileTheHiddenListIsEmpty) {
  COtherAttriPage page;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_EQ(widget->findChild<QListWidget*>(QStringLiteral("menuTypes"))->count(), 0);
}

TEST_F(MenuDataFile, LongValuesAreCutWhenRead) {
  // With its two bars the list is 1502 characters long; reading returns 1023, so the closing bar
  // is lost.
  const std::string items = "|" + std::string(1500, 'x') + "|";
  WriteMenuItems("long", items);
  EXPECT_EQ(ReadMenuItems("long").size(), 1023u);
}

}  // namespace
}  // namespace pellon
