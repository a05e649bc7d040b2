#pragma once
// Pop-up menus of pick lists (run macros "MENU(...)", drop-down lists of text objects): the items of a pipe
// list become commands 33190, 33191, ... (at most 30), and the chosen command is handed back.
//
// By default the menu is a QMenu shown at the screen point; without a screen (the offscreen platform) nothing
// is shown and no command is chosen. Tests install a tracker that records the menu and picks an item.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/Types.h"

namespace pellon {

inline constexpr int kFirstMenuItemCommand = 33190;
inline constexpr int kMaxMenuItems = 30;

struct PopupMenuItem {
  int command = 0;
  std::string text;  // code page 936
};

// The items of a pipe list ("|a|b|c|"): item i (from 1) with command 33189 + i, stopping at the first empty
// item, after the last item or after 30 items.
std::vector<PopupMenuItem> MenuItemsFromPipeList(std::string_view list);

// Shows the items at a screen point (pixels); returns the chosen command or 0.
using PopupMenuTracker = std::function<int(const std::vector<PopupMenuItem>& items, CPoint screenPoint)>;
int TrackPopupMenuItems(const std::vector<PopupMenuItem>& items, CPoint screenPoint);
// Installs a tracker (an empty one restores the default); returns the previous.
PopupMenuTracker SetPopupMenuTracker(PopupMenuTracker tracker);

}  // namespace pellon
