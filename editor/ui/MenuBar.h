#pragma once
// The editor's menu bar: the main menu shown as a row of flat text buttons. A click drops a button's popup
// down; while a popup is open the left and right arrows and the mouse move it from button to button (wrapping
// round the bar). The bar has no keyboard access of its own: neither Alt nor a mnemonic opens it. Escape
// closes the whole popup, a submenu included.
//
// CCustomDrawToolBarCtrl paints the hot, checked and pressed buttons as flat coloured boxes; CMenuBar turns a
// menu into buttons. A chosen item sends its command id through the sink; before a popup shows, the popup
// preparer (the view's command-update handlers) enables and checks its items.

#include <QColor>
#include <QMenuBar>

#include "editor/ui/EditorMenus.h"
#include "editor/ui/UiMessages.h"

class QMenu;

namespace pellon {

class CCustomDrawToolBarCtrl : public QMenuBar {
 public:
  explicit CCustomDrawToolBarCtrl(QWidget* parent = nullptr);
  QColor HotFill() const { return m_hotFill; }
  QColor CheckedFill() const { return m_checkedFill; }
  QColor PressedFill() const { return m_pressedFill; }
  QColor FrameColour() const { return m_frame; }

 private:
  QColor m_hotFill{193, 210, 238};
  QColor m_checkedFill{193, 210, 238};
  QColor m_pressedFill{193, 210, 238};
  QColor m_frame{49, 106, 197};
};

class CMenuBar : public CCustomDrawToolBarCtrl {
 public:
  static constexpr int kControlId = 20;

  explicit CMenuBar(QWidget* parent = nullptr);
  // Builds one button per top-level popup of the menu; false for a menu without popups.
  bool LoadMenuBar(const MenuItemDef& menu);
  void SetCommandSink(UiMessageSink sink) { m_sink = std::move(sink); }
  void SetPopupPreparer(CmdUiQuery preparer) { m_preparer = std::move(preparer); }
  int ItemCount() const { return m_itemCount; }
  // The popup of button `index` (null outside the bar).
  QMenu* PopupOf(int index) const;
  // The index of the button whose popup is open; -1 when none.
  int CurrentItem() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  UiMessageSink m_sink;
  CmdUiQuery m_preparer;
  int m_itemCount = 0;
};

// Builds a QMenu (owned by `parent`) from a popup's items: they send their ids through `sink`, and before the
// menu shows `preparer` sets their states.
QMenu* BuildMenu(const MenuItemDef& popup, QWidget* parent, const UiMessageSink* sink, const CmdUiQuery* preparer);
// Enables and checks the items of a menu (not its submenus) from the view's handlers.
void PrepareMenu(QMenu& menu, const CmdUiQuery& preparer);

}  // namespace pellon
