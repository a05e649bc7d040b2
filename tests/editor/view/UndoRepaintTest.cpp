// Undo and redo show what they changed at once, from every road that reaches them: the keys, the editor's tool
// bar and 编辑 menu, and the host's automation calls. What is checked is what the window last put on the screen
// (its pixels as a person sees them after the events were handled), not a fresh painting of it.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/ControlWindow.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/ui/EditorBars.h"
#include "editor/view/TableView.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

using namespace test::ids;
constexpr int kOnEditUndo = 68;
constexpr int kOnEditRedo = 69;
constexpr int kInsertTextAtCurCaret = 210;

class UndoRepaint : public test::HostedControlTest {
 public:
  using HostedControlTest::Call;
  using HostedControlTest::frame;

  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
    HoldCaretSteady();
    ASSERT_EQ(control->Invoke(ocx::kShowBar, platform::DISPATCH_PROPERTYPUT, {Variant(true)}, nullptr, nullptr),
              platform::S_OK);
    QApplication::processEvents();
    bars = dynamic_cast<CControlWindow*>(control->ControlWindow())->Bars();
    ASSERT_TRUE(bars->isVisible());
  }
  QWidget* port() { return frame->viewport(); }
  QAction* EditMenuAction(int id) {
    QMenu* edit = bars->MenuBar()->PopupOf(1);
    if (edit == nullptr) return nullptr;
    for (QAction* action : edit->actions()) {
      if (action->data().toInt() == id) return action;
    }
    return nullptr;
  }

  CEditorBars* bars = nullptr;
};

struct Road {
  const char* name;
  std::function<void(UndoRepaint&)> undo;
  std::function<void(UndoRepaint&)> redo;
};

TEST_F(UndoRepaint, WhatUndoAndRedoChangeIsShownAtOnce) {
  auto button = [](UndoRepaint& t, int id) {
    t.bars->OnIdleUpdate();  // the buttons' states as a moment of idle time leaves them
    QWidget* widget = t.bars->MainBar()->ButtonOf(id);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  };
  auto menu = [](UndoRepaint& t, int id) {
    QAction* action = t.EditMenuAction(id);
    ASSERT_NE(action, nullptr);
    action->trigger();
  };
  const std::vector<Road> roads = {
      {"keys", [](UndoRepaint& t) { QTest::keyClick(t.frame, Qt::Key_Z, Qt::ControlModifier); },
       [](UndoRepaint& t) { QTest::keyClick(t.frame, Qt::Key_Y, Qt::ControlModifier); }},
      {"tool bar", [&](UndoRepaint& t) { button(t, CTableView::kCmdEditUndo); },
       [&](UndoRepaint& t) { button(t, CTableView::kCmdEditRedo); }},
      {"编辑 menu", [&](UndoRepaint& t) { menu(t, CTableView::kCmdEditUndo); },
       [&](UndoRepaint& t) { menu(t, CTableView::kCmdEditRedo); }},
      {"automation", [](UndoRepaint& t) { t.Call(kOnEditUndo); }, [](UndoRepaint& t) { t.Call(kOnEditRedo); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Call(kOnNewFile);
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTest::keyClicks(frame, QStringLiteral("abcdef"));
    const QImage typed = OnScreen();
    Call(kInsertTextAtCurCaret, {Variant(std::string("XYZXYZXYZXYZ"))});  // one step of the history
    const QImage added = OnScreen();
    const QRect area = ChangedArea(typed, added);
    ASSERT_FALSE(area.isEmpty());
    const int before = DarkIn(typed, area);
    const int after = DarkIn(added, area);
    ASSERT_GT(after, before + 40);
    const int middle = (before + after) / 2;

    road.undo(*this);
    EXPECT_LT(DarkIn(OnScreen(), area), middle) << "the undone text is still on the screen";
    road.redo(*this);
    EXPECT_GT(DarkIn(OnScreen(), area), middle) << "the redone text is not on the screen";
    road.undo(*this);
    EXPECT_LT(DarkIn(OnScreen(), area), middle);
  }
}

}  // namespace
}  // namespace pellon
