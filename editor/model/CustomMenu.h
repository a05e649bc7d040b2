#pragma once
// Custom context menus: the host describes a right-click menu as text (BEGIN_MENU / POPUP "caption" /
// MENUITEM "caption", value / MENUITEM SEPARATOR / END_MENU, one per line), given directly or in the file named
// by the control's FileNameOfCustomContextMenu. The menu's command items are numbered from 33900 in the order of
// their lines; the view keeps the map from the number (in decimal) to the item's value and reports the choice.
// Also the list helpers that split such texts and the |a|b| item lists of drop-down fields.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "editor/model/Types.h"

class QMenu;

namespace pellon {

using MenuCommandMap = std::map<std::string, std::string>;

inline constexpr int kFirstCustomMenuCommand = 33900;
inline constexpr int kLastCustomMenuCommand = 33999;
// The largest menu file read; a larger file gives no menu.
inline constexpr std::size_t kMaxCustomMenuFileSize = 1 << 20;

// Appends to out the pieces of text between occurrences of separator (empty pieces too; a last empty piece is
// dropped). out is not cleared first.
void SplitAtSeparator(std::string_view text, std::string_view separator, CStringArray& out);

// Line ends made uniform (LF and CR LF become CR) and the text split into its lines.
CStringArray SplitMenuLines(std::string_view text);

// Builds the menu from its lines (code page 936). The root menu, which owns its submenus, or null when there was
// no BEGIN_MENU. commands receives "33900" -> value and so on.
std::unique_ptr<QMenu> BuildCustomContextMenu(const CStringArray& lines, MenuCommandMap& commands);
std::unique_ptr<QMenu> BuildCustomContextMenuFromText(std::string_view text, MenuCommandMap& commands);

// Reads a menu file (a file-system path; its text is code page 936). False, with text untouched, when the file is missing, unreadable or
// larger than kMaxCustomMenuFileSize.
bool ReadCustomMenuFile(const std::string& path, std::string& text);

// The items of a |a|b| list without the reserved items whose first three characters are "sys". An empty list
// leaves items as they were.
void ParseMenuItems(std::string_view list, CStringArray& items);

}  // namespace pellon
