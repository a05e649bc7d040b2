/*
 * Turns pipe lists into menu items and runs them as a pop-up menu, through an installed tracker if
 * there is one and otherwise through a QMenu.
 */
#include "editor/text/PopupMenus.h"

#include <QGuiApplication>
#include <QMenu>

#include "editor/model/ListText.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

PopupMenuTracker& InstalledTracker() {
  // Built on first use, so a tracker can be installed even during static initialisation.
  static PopupMenuTracker tracker;
  return tracker;
}

int ShowQtMenu(const std::vector<PopupMenuItem>& items, CPoint screenPoint) {
  if (QGuiApplication::instance() == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen")) {
    return 0;
  }
  QMenu menu;
  for (const PopupMenuItem& item : items) {
    QAction* action = menu.addAction(platform::Cp936ToQString(item.text));
    action->setData(item.command);
  }
  const QAction* chosen = menu.exec(QPoint(screenPoint.x, screenPoint.y));
  // exec returns null when the menu is closed without a choice, which becomes 0.
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

}  // namespace

std::vector<PopupMenuItem> MenuItemsFromPipeList(std::string_view list) {
  std::vector<PopupMenuItem> items;
  const int last = CountPipeItems(list) - 1;
  for (int i = 1; i <= last && i <= kMaxMenuItems; ++i) {
    std::string item = GetPipeItem(list, i);
    if (item.empty()) break;
    // The first item gets 33190 and the thirtieth 33190 - 1 + 30 = 33219, the highest command
    // given out.
    items.push_back({kFirstMenuItemCommand - 1 + i, std::move(item)});
  }
  return items;
}

int TrackPopupMenuItems(const std::vector<PopupMenuItem>& items, CPoint screenPoint) {
  if (items.empty()) return 0;
  if (InstalledTracker()) return InstalledTracker()(items, screenPoint);
  return ShowQtMenu(items, screenPoint);
}

PopupMenuTracker SetPopupMenuTracker(PopupMenuTracker tracker) {
  // The old tracker is moved out before the slot is overwritten, so a caller can put it back
  // later.
  PopupMenuTracker previous = std::move(InstalledTracker());
  InstalledTracker() = std::move(tracker);
  return previous;
}

}  // namespace pellon
