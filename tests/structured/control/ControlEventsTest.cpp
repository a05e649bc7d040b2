// Events fired from the control's input window (mouse and keys) and the polling flags they set.

#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

using platform::Variant;

// Qt's held-button state describes the moment after the event: a press includes its button, while
// a release no longer does. A move sent with NoButton therefore holds nothing. sendEvent delivers
// at once and takes no ownership, so the event can live on the stack.
void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, Qt::MouseButton button, QPoint at) {
  Send(widget, QEvent::MouseButtonPress, button, at);
  Send(widget, QEvent::MouseButtonRelease, button, at);
}

// Sends only the press, never a release. `text` carries the typed characters apart from the key
// code, and keys such as Home leave it empty.
void Key(QWidget* widget, Qt::Key key, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &event);
}

TEST(ControlEvents, LeftClickFiresClickMouseDownAndMouseUp) {
  HostedControl control;
  ASSERT_NE(control.Viewport(), nullptr);
  Click(control.Viewport(), Qt::LeftButton, QPoint(300, 200));
  // The whole list is compared, so the order counts too: the click arrives before the mouse-down.
  EXPECT_EQ(control.Events(),
            (std::vector<int>{dovrel::kEventClick, dovrel::kEventMouseDown, dovrel::kEventMouseUp}));
  // Index 1 is the mouse-down, the second event. Its arguments hold the button (1 for left,
  // against 2 in the right-click test), a 0, then x and y in viewport coordinates.
  const std::vector<Variant>& down = control.EventArgs()[1];
  ASSERT_EQ(down.size(), 4u);
  EXPECT_EQ(down[0].ToI2(), 1);
  EXPECT_EQ(down[1].ToI2(), 0);
  EXPECT_EQ(down[2].ToI4(), 300);
  EXPECT_EQ(down[3].ToI4(), 200);
  EXPECT_TRUE(control.Bool(3006));
  // Reading the flag clears it, so the second poll is false.
  EXPECT_FALSE(control.Bool(3006));
}

TEST(ControlEvents, ALeftClickBelowTheTextPutsTheCaretAtItsEnd) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abcdef"));
  const std::string end = control.Text(24, {"0"});
  Key(control.InputWindow(), Qt::Key_Home);
  // Proves that Home moved the caret; otherwise the last check would pass even if the click did
  // nothing.
  ASSERT_NE(control.Text(24, {"0"}), end);
  // The point is halfway across and far below the single line, so the caret's place comes from the
  // end of the text and not from a character under the mouse.
  Click(control.Viewport(), Qt::LeftButton, QPoint(control.Viewport()->width() / 2, 690));
  EXPECT_EQ(control.Text(24, {"0"}), end);
}

TEST(ControlEvents, RightClickSetsItsFlagsAndPositionOnce) {
  HostedControl control;
  Click(control.Viewport(), Qt::RightButton, QPoint(120, 80));
  // A right click gives no click event, only down and up.
  EXPECT_EQ(control.Events(), (std::vector<int>{dovrel::kEventMouseDown, dovrel::kEventMouseUp}));
  EXPECT_EQ(control.EventArgs()[0][0].ToI2(), 2);
  EXPECT_TRUE(control.Bool(3005));
  EXPECT_FALSE(control.Bool(3005));
  EXPECT_TRUE(control.Bool(3007));
  EXPECT_FALSE(control.Bool(3007));
  EXPECT_EQ(control.Text(25), "120|80");
  // The position is handed out once, like the flags: "120|80" first, then an empty text.
  EXPECT_EQ(control.Text(25), "");
}

TEST(ControlEvents, TheContextMenuShowsOnlyWhenSwitchedOnAndTheEventFollowsIt) {
  HostedControl control;
  // The system clipboard is shared state; emptying it makes the paste item's disabled state
  // predictable.
  QApplication::clipboard()->clear();
  ASSERT_TRUE(control.Bool(2, "abc"));
  std::vector<std::string> items;
  bool menuOpenAtEvent = false;
  control.Box().SetEventHandler(dovrel::kEventMouseDown, [&](const std::vector<Variant>&) {
    // Sampled while the event is being delivered, so it would be true if the menu were still open
    // then.
    menuOpenAtEvent = QApplication::activePopupWidget() != nullptr;
  });
  auto closeMenu = [&] {
    // An open menu holds up the press until it closes, so the closing step has to be queued
    // beforehand. When the timer finds no popup it does nothing, which covers the press made with
    // the menu switched off.
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* action : menu->actions())
          if (!action->isSeparator()) items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : "-"));
        menu->close();
      }
    });
  };
  closeMenu();
  // Only the press is sent, as it alone brings up the menu.
  Send(control.Viewport(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 100));
  EXPECT_TRUE(items.empty());
  ASSERT_TRUE(control.Bool(31, {}, {}, 1));
  closeMenu();
  Send(control.Viewport(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(100, 100));
  // Disabled items are marked "-": nothing to redo, nothing selected, an empty clipboard.
  EXPECT_EQ(items, (std::vector<std::string>{"撤消(&U)", "重做(&R)-", "复制(&C)-", "粘贴(&P)-", "剪切(&T)-",
                                             "删除(&D)-", "全选(&A)"}));
  EXPECT_FALSE(menuOpenAtEvent);
}

TEST(ControlEvents, MovesAndDoubleClicks) {
  HostedControl control;
  Send(control.Viewport(), QEvent::MouseMove, Qt::NoButton, QPoint(50, 60));
  Send(control.Viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(50, 60));
  // The double click is sent without a press before it, so no mouse-down or click joins the list.
  EXPECT_EQ(control.Events(), (std::vector<int>{dovrel::kEventMouseMove, dovrel::kEventDblClick}));
  EXPECT_EQ(control.EventArgs()[0][2].ToI4(), 50);
}

TEST(ControlEvents, EnterFiresKeyDownForTheKeyAndTheCharacter) {
  HostedControl control;
  const int lines = control.CallInt(dovrel::kGetBaseLineCount);
  Key(control.InputWindow(), Qt::Key_Return, QStringLiteral("\r"));
  // One event is for the key and one for its character, and both carry 13. The line count below
  // shows that the pair still inserts a single line break.
  ASSERT_EQ(control.CountOf(dovrel::kEventKeyDown), 2);
  EXPECT_EQ(control.EventArgs()[0][0].ToI2(), 13);
  EXPECT_EQ(control.EventArgs()[1][0].ToI2(), 13);
  EXPECT_EQ(control.EventArgs()[1][1].ToI2(), 0);
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), lines + 1);
}

TEST(ControlEvents, TabFiresOneKeyDownAndInsertsNothing) {
  HostedControl control;
  Key(control.InputWindow(), Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(control.Events(), (std::vector<int>{dovrel::kEventKeyDown}));
  EXPECT_EQ(control.EventArgs()[0][0].ToI2(), 9);
  // With nothing to undo in a new document, the tab character cannot have been inserted as an
  // edit.
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
}

TEST(ControlEvents, ADoubleByteCharacterArrivesAsTwoBytes) {
  HostedControl control;
  // The key code says nothing about the character, so the control has to take it from the event's
  // text.
  Key(control.InputWindow(), Qt::Key_unknown, QString::fromUtf8("病"));
  // The key itself, then its two code-page bytes.
  ASSERT_EQ(control.CountOf(dovrel::kEventKeyDown), 3);
  EXPECT_EQ(static_cast<unsigned short>(control.EventArgs()[1][0].ToI2()), 0xB2);
  EXPECT_EQ(static_cast<unsigned short>(control.EventArgs()[2][0].ToI2()), 0xA1);
  control.Call(dovrel::kEditSelectAll);
  // The bytes are reported one by one, yet the document holds the whole character.
  EXPECT_NE(control.Text(13).find("病"), std::string::npos);
}

TEST(ControlEvents, AKeyHandlerMayChangeTheKeyCodeAndCallBack) {
  HostedControl control;
  std::string mode;
  control.Box().SetEventHandler(dovrel::kEventKeyDown, [&](const std::vector<Variant>& args) {
    // The first argument is passed by reference, so the handler can write a new key code, here 0,
    // back to the control.
    args[0].SetThroughRef(Variant(short{0}));
    // Calls into the control while it is still firing the event; the "1" checked below shows that
    // the nested call was answered.
    mode = std::to_string(control.Box().Call(dovrel::kGetDocumentMode).ToI4());
  });
  Key(control.InputWindow(), Qt::Key_Left);
  EXPECT_EQ(mode, "1");
}

TEST(ControlEvents, TheHostsShortcutsDoNotTakeTheEditorsKeys) {
  HostedControl control;
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Down}) {
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
    // A new event starts out accepted, so it is ignored first; acceptance afterwards must come
    // from the input window.
    override.ignore();
    QApplication::sendEvent(control.InputWindow(), &override);
    // Accepting a shortcut override makes Qt deliver the key as a normal press instead of
    // triggering a shortcut.
    EXPECT_TRUE(override.isAccepted()) << key;
  }
  QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
  letter.ignore();
  QApplication::sendEvent(control.InputWindow(), &letter);
  // Ctrl+S stays unaccepted, which leaves it free for a shortcut of the host.
  EXPECT_FALSE(letter.isAccepted());
}

TEST(ControlEvents, CtrlShortcutsWorkOnlyWhenSwitchedOn) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(control.InputWindow(), &undo);
  // With the shortcuts off, Ctrl+Z undoes nothing and the inserted text can still be undone.
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
  ASSERT_TRUE(control.Bool(31, {}, {}, 1));
  EXPECT_TRUE(control.Bool(32));
  // Drops what the first press may have fired, so the count below covers only the second one.
  control.ClearEvents();
  QApplication::sendEvent(control.InputWindow(), &undo);
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
  // A key used as a shortcut is consumed: the undo happens and no key-down reaches the host.
  EXPECT_EQ(control.CountOf(dovrel::kEventKeyDown), 0);
}

TEST(ControlEvents, DocumentModifyNeverArrives) {
  HostedControl control;
  Key(control.InputWindow(), Qt::Key_A, QStringLiteral("a"));
  // Changes the document a second way, by command after typing, so neither path may fire the
  // event.
  control.Bool(2, "text");
  EXPECT_EQ(control.CountOf(dovrel::kEventDocumentModify), 0);
}

}  // namespace
}  // namespace structured::test
