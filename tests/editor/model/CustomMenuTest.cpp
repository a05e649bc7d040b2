/*
 * Checks how the text of a custom menu becomes a menu and how item lists are split. The builder
 * turns text into a QMenu and fills a map from command number to command text; the same number
 * sits in each action's data, which ties a chosen item to its command. The file reader supplies
 * such text as raw bytes. Tables of small inputs pin down what happens to malformed lines, empty
 * pieces and reserved items.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>

#include "editor/model/Ansi.h"
#include "editor/model/CustomMenu.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

// The menu as text: "caption=command" for items, "-" for separators, "caption[ ... ]" for submenus.
QString Describe(const QMenu& menu) {
  // Submenus are described by recursion and show no number, since only items carry a command.
  QStringList parts;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      parts << QStringLiteral("-");
    } else if (action->menu() != nullptr) {
      parts << action->text() + QStringLiteral("[") + Describe(*action->menu()) + QStringLiteral("]");
    } else {
      parts << action->text() + QStringLiteral("=") + action->data().toString();
    }
  }
  return parts.join(QStringLiteral(" "));
}

TEST(SplitAtSeparator, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    const char* separator;
    CStringArray pieces;
  };
  const Case cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,b,", ",", {"a", "", "b"}},  // a last empty piece is dropped
      {",a", ",", {"", "a"}},
      {"a<>b", "<>", {"a", "b"}},
      {"", ",", {}},
  };
  for (const Case& c : cases) {
    // The entry already present must survive, because the pieces are appended to the array.
    CStringArray out{"kept"};
    SplitAtSeparator(c.text, c.separator, out);
    CStringArray expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

// Mixes the accepted forms on purpose: all three line endings, blank lines, indentation, and
// commands with and without quotes.
const char kExample[] =
    "BEGIN_MENU\r\n"
    "  MENUITEM \"Copy value\", copy\n"
    "POPUP \"More\"\r"
    "BEGIN_MENU\n\n"
    "MENUITEM \"Insert date\", \"date\" \n"
    "MENUITEM SEPARATOR\n"
    "MENUITEM \"&Clear\",clear\n"
    "END_MENU\n"
    "END_MENU\n";

TEST(CustomContextMenu, MenusItemsAndSubmenusAreBuiltAndNumbered) {
  MenuCommandMap commands;
  std::unique_ptr<QMenu> menu = BuildCustomContextMenuFromText(kExample, commands);
  ASSERT_NE(menu, nullptr);
  // Numbering starts at 33900 and runs on through submenus, and a separator takes no number:
  // "Insert date" is 33901 and "&Clear" after the separator is 33902.
  EXPECT_EQ(Describe(*menu), QStringLiteral("Copy value=33900 More[Insert date=33901 - &Clear=33902]"));
  EXPECT_EQ(commands, (MenuCommandMap{{"33900", "copy"}, {"33901", "date"}, {"33902", "clear"}}));
}

TEST(CustomContextMenu, MalformedTextsFollowTheBuildersRules) {
  struct Case {
    const char* text;
    const char* menu;  // null: no menu
    size_t commands;
  };
  // A POPUP is attached only at its BEGIN_MENU, so in the "lost" case the item between the two
  // still goes to the root and comes first. In the "x" and "y" case both items get numbers and map
  // entries although neither can be reached from the root, hence an empty menu with two commands.
  // The last case shows that a missing END_MENU still gives a menu.
  const Case cases[] = {
      {"MENUITEM \"a\", 1\n", nullptr, 0},                                  // no BEGIN_MENU
      {"BEGIN_MENU\nMENUITEM a, 1\nMENUITEM \"b\", 2\nEND_MENU\n", "b=33900", 1},  // no quotes: no number used
      {"BEGIN_MENU\nEND_MENU\nEND_MENU\nMENUITEM \"a\",1\n", "a=33900", 1},  // the root is never closed
      {"BEGIN_MENU\nPOPUP \"lost\"\nMENUITEM \"a\",1\nBEGIN_MENU\nMENUITEM \"b\",2\nEND_MENU\nEND_MENU\n",
       "a=33900 lost[b=33901]", 2},
      // A POPUP without its BEGIN_MENU leaves the later submenu unattached.
      {"BEGIN_MENU\nPOPUP \"x\"\nPOPUP \"y\"\nBEGIN_MENU\nMENUITEM \"b\",2\nEND_MENU\nMENUITEM \"c\",3\n", "", 2},
      {"BEGIN_MENU\nunknown line\nMENUITEM\nMENUITEM SEPARATOR\n", "-", 0},
  };
  for (const Case& c : cases) {
    MenuCommandMap commands;
    std::unique_ptr<QMenu> menu = BuildCustomContextMenuFromText(c.text, commands);
    if (c.menu == nullptr) {
      EXPECT_EQ(menu, nullptr) << c.text;
    } else {
      ASSERT_NE(menu, nullptr) << c.text;
      EXPECT_EQ(Describe(*menu), QString::fromUtf8(c.menu)) << c.text;
    }
    EXPECT_EQ(commands.size(), c.commands) << c.text;
  }
}

TEST(CustomContextMenu, ChineseCaptionsAndTheMenuFile) {
  const std::string path = platform::TempFolder() + "/menu.txt";
  {
    // The inner block destroys the QFile, which writes out and closes the file before it is read
    // below.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string text = Ansi("BEGIN_MENU\r\nMENUITEM \"复制(&C)\", 复制值\r\nEND_MENU\r\n");
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  std::string text;
  ASSERT_TRUE(ReadCustomMenuFile(path, text));
  MenuCommandMap commands;
  std::unique_ptr<QMenu> menu = BuildCustomContextMenuFromText(text, commands);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Describe(*menu), QStringLiteral("复制(&C)=33900"));
  // The caption is decoded for display, while the command keeps the bytes it had in the file.
  EXPECT_EQ(commands["33900"], Ansi("复制值"));

  // A failed read must leave the caller's text alone; the same string goes through all three
  // failures and is compared at the end.
  std::string untouched = "before";
  EXPECT_FALSE(ReadCustomMenuFile(platform::TempFolder() + "/missing.txt", untouched));
  EXPECT_FALSE(ReadCustomMenuFile("", untouched));
  const std::string big = platform::TempFolder() + "/big-menu.txt";
  {
    QFile file(QString::fromStdString(big));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is enough for the file to be refused.
    file.write(QByteArray(static_cast<qsizetype>(kMaxCustomMenuFileSize) + 1, 'x'));
  }
  EXPECT_FALSE(ReadCustomMenuFile(big, untouched));
  EXPECT_EQ(untouched, "before");
}

TEST(ParseMenuItems, ReservedItemsAreLeftOut) {
  struct Case {
    const char* list;
    CStringArray items;
  };
  // The outer bars are optional and blanks around the list are ignored. The reserved prefix is
  // matched by case: "sysA" is dropped but "Sys" stays.
  const Case cases[] = {
      {"|a|sys1|b|", {"a", "b"}},
      {"a|b", {"a", "b"}},
      {"  |x|  ", {"x"}},
      {"|sysA|Sys|", {"Sys"}},
      {"||", {""}},  // one empty item
  };
  for (const Case& c : cases) {
    // Unlike SplitAtSeparator, a list that is read replaces the old items.
    CStringArray items{"old"};
    ParseMenuItems(c.list, items);
    EXPECT_EQ(items, c.items) << c.list;
  }
  // A list of blanks alone is the exception and leaves the array as it was.
  CStringArray kept{"old"};
  ParseMenuItems("   ", kept);
  EXPECT_EQ(kept, CStringArray{"old"});
}

// A drop-down list of a million items (about 9 MB, as a host may hand over) is read whole, and at once.
TEST(ParseMenuItems, AVeryLongListIsReadWhole) {
  std::string list;
  // One item in each thousand is reserved, so 1,000 of the million are dropped and 999,000 remain.
  // The first of them is number 7, which moves "item8" to index 7.
  for (int i = 0; i < 1000000; ++i) list += (i % 1000 == 7 ? "|sys" : "|item") + std::to_string(i);
  list += "|";
  CStringArray items;
  ParseMenuItems(list, items);
  ASSERT_EQ(items.size(), 999000u);
  EXPECT_EQ(items.front(), "item0");
  EXPECT_EQ(items[7], "item8");
  EXPECT_EQ(items.back(), "item999999");
}

}  // namespace
}  // namespace pellon
