#pragma once
// The menus of the editor as data: the main menu (113) that the menu bar shows and the ruler menu (304).
// Texts are the menus' own (with their '&' mnemonics); an item without children sends its command id.

#include <vector>

namespace pellon {

struct MenuItemDef {
  const char* text = nullptr;  // null: a separator
  int id = 0;
  std::vector<MenuItemDef> children;  // not empty: a popup
  bool IsSeparator() const { return text == nullptr; }
  bool IsPopup() const { return !children.empty(); }
};

// Menu 113: seven popups "文件(&F)" … "表格(&G)".
const MenuItemDef& MainMenu();
// Menu 304 "标尺": its first popup holds the ruler commands.
const MenuItemDef& RulerMenu();
// The first item (depth first) that sends `id`; null when none.
const MenuItemDef* FindMenuItem(const MenuItemDef& menu, int id);

}  // namespace pellon
