/*
 * Turns a tree of menu definitions into a flat, mouse-driven menu bar. LoadMenuBar makes one
 * button per top-level popup and BuildMenu fills each popup recursively. Just before a popup
 * shows, PrepareMenu asks the preparer for the state of its items; a chosen item sends its id
 * through the sink. The menus keep pointers to the bar's sink and preparer members, so either can
 * be set after loading.
 */
#include "editor/ui/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>

namespace pellon {

namespace {

// The bar has no keyboard access: Alt does not move the focus into it.
class NoAltNavigationStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

CCustomDrawToolBarCtrl::CCustomDrawToolBarCtrl(QWidget* parent) : QMenuBar(parent) {
  auto* style = new NoAltNavigationStyle;
  // setStyle() does not take ownership, so the bar becomes the parent and deletes the style with
  // itself.
  style->setParent(this);
  setStyle(style);
  // A native bar, as on macOS, would be drawn by the system and ignore the style sheet.
  setNativeMenuBar(false);
  const QString box = QStringLiteral("background: %1; border: 1px solid %2;");
  // The transparent border reserves the pixel that the hot and pressed frames use, so the text
  // does not shift on hover. The hot item gets background #c1d2ee (193, 210, 238) and border
  // #316ac5 (49, 106, 197).
  setStyleSheet(QStringLiteral("QMenuBar::item { padding: 3px 6px; border: 1px solid transparent; }"
                               "QMenuBar::item:selected { %1 }"
                               "QMenuBar::item:pressed { %2 }")
                    .arg(box.arg(m_hotFill.name(), m_frame.name()), box.arg(m_pressedFill.name(), m_frame.name())));
}

void PrepareMenu(QMenu& menu, const CmdUiQuery& preparer) {
  if (!preparer) return;
  for (QAction* action : menu.actions()) {
    // A submenu prepares its own items through its own aboutToShow.
    if (action->isSeparator() || action->menu() != nullptr) continue;
    const CmdUiState state = preparer(action->data().toInt());
    action->setEnabled(state.enabled);
    action->setChecked(state.checked);
  }
}

QMenu* BuildMenu(const MenuItemDef& popup, QWidget* parent, const UiMessageSink* sink, const CmdUiQuery* preparer) {
  auto* menu = new QMenu(QString::fromUtf8(popup.text), parent);
  for (const MenuItemDef& item : popup.children) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      menu->addMenu(BuildMenu(item, menu, sink, preparer));
    } else {
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      action->setData(item.id);
      action->setCheckable(true);  // shows the check mark the view gives; choosing does not toggle it
      const int id = item.id;
      QObject::connect(action, &QAction::triggered, menu, [action, id, sink](bool checked) {
        // Qt has already toggled the checkable action when triggered arrives. Undoing it keeps the
        // mark the preparer gave: an unchecked item arrives with checked true and is set back to
        // false.
        action->setChecked(!checked);
        if (sink != nullptr && *sink) (*sink)(CommandMessage(id));
      });
    }
  }
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, preparer] {
    if (preparer != nullptr) PrepareMenu(*menu, *preparer);
  });
  return menu;
}

CMenuBar::CMenuBar(QWidget* parent) : CCustomDrawToolBarCtrl(parent) { setObjectName(QStringLiteral("MenuBar")); }

bool CMenuBar::LoadMenuBar(const MenuItemDef& menu) {
  if (!menu.IsPopup()) return false;
  clear();
  m_itemCount = 0;
  for (const MenuItemDef& item : menu.children) {
    if (!item.IsPopup()) continue;
    QMenu* popup = BuildMenu(item, this, &m_sink, &m_preparer);
    popup->installEventFilter(this);
    // While a submenu is open it receives the keys, so it needs the Escape filter too.
    for (QMenu* sub : popup->findChildren<QMenu*>()) sub->installEventFilter(this);
    QAction* button = addMenu(popup);
    button->setData(m_itemCount++);
  }
  return m_itemCount > 0;
}

QMenu* CMenuBar::PopupOf(int index) const {
  const QList<QAction*> buttons = actions();
  if (index < 0 || index >= buttons.size()) return nullptr;
  return buttons.at(index)->menu();
}

int CMenuBar::CurrentItem() const {
  const QList<QAction*> buttons = actions();
  for (int index = 0; index < buttons.size(); ++index) {
    QMenu* popup = buttons.at(index)->menu();
    if (popup != nullptr && popup->isVisible()) return index;
  }
  return -1;
}

bool CMenuBar::event(QEvent* event) {
  // Mnemonic shortcuts of the buttons ("&F" …) never open a popup: only a click does.
  if (event->type() == QEvent::Shortcut) return true;
  return CCustomDrawToolBarCtrl::event(event);
}

bool CMenuBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Escape closes the whole popup, not just a submenu.
    const int current = CurrentItem();
    // With no popup open CurrentItem() gives -1, PopupOf(-1) gives null, and the key goes on to
    // the base class.
    if (QMenu* popup = PopupOf(current)) {
      for (QMenu* sub : popup->findChildren<QMenu*>()) sub->hide();
      popup->hide();
      return true;
    }
  }
  return CCustomDrawToolBarCtrl::eventFilter(watched, event);
}

}  // namespace pellon
