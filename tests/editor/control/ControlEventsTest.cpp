// Events fired from the control's window (mouse and keys), and the window's painting of the pages.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <utility>

#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

using platform::Variant;

void Press(QWidget* widget, Qt::MouseButton button, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

TEST(ControlEvents, RightClickAsksTheHostBeforeTheMenu) {
  HostedControl control;
  // The host's handler switches the control's own menu off, as the workstation's forms do.
  control.Box().SetEventHandler(ocx::kEventBeforeShowContextMenu, [&](const std::vector<Variant>&) {
    control.Box().Put(ocx::kContextMenuType, Variant(short{0}));
  });
  ASSERT_NE(control.Viewport(), nullptr);
  Press(control.Viewport(), Qt::RightButton, QPoint(200, 200));
  EXPECT_EQ(control.Box().Get(ocx::kContextMenuType).ToI2(), 0);
}

// A double click on empty paper: reported once after its handling; in a read-only document at once without
// handling; in a form-fill document with nothing fillable selected once before the handling as well.
TEST(ControlEvents, ADoubleClickIsReportedByTheDocumentsProtection) {
  for (const auto& [protection, reports] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}}) {
    SCOPED_TRACE(protection);
    HostedControl control;
    control.Call(64, {Variant(short(protection))});  // SetFileProtectType
    control.ClearEvents();
    QWidget* viewport = control.Viewport();
    ASSERT_NE(viewport, nullptr);
    const QPoint at(300, 300);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    EXPECT_EQ(control.CountOf(ocx::kEventLButtonDblClk), reports);
  }
}

TEST(ControlEvents, LeftButtonDownAndUpAreReported) {
  HostedControl control;
  Press(control.Viewport(), Qt::LeftButton, QPoint(300, 300));
  // After the release the host learns the font at the caret.
  EXPECT_EQ(control.Events(), (std::vector<int>{ocx::kEventLButtonDown, ocx::kEventLButtonUp,
                                                ocx::kEventSelFontNameChange, ocx::kEventSelFontNumChange}));
}

// Moving the caret into text of another font tells the host the font there, and the format bar shows it.
TEST(ControlEvents, TheFontAtTheCaretIsReportedAfterKeysAndClicks) {
  HostedControl control;
  QWidget* frame = control.Box().ControlWidget();
  ASSERT_NE(frame, nullptr);
  auto type = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(frame, &event);
  };
  type(Qt::Key_A, QStringLiteral("a"));
  type(Qt::Key_B, QStringLiteral("b"));
  type(Qt::Key_Left, {}, Qt::ShiftModifier);
  control.Box().Call(177, {Variant("黑体")});  // SetSelFontName
  control.Box().Call(178, {Variant(-3)});      // SetSelFontNum
  type(Qt::Key_End, {});
  control.ClearEvents();
  type(Qt::Key_Left, {});  // the caret inside the 黑体 character's run
  type(Qt::Key_Home, {});  // and back before the 宋体 one
  std::vector<std::string> names;
  std::vector<int> sizes;
  for (std::size_t i = 0; i < control.Events().size(); ++i) {
    if (control.Events()[i] == ocx::kEventSelFontNameChange) names.push_back(control.EventArgs()[i].at(0).Str());
    if (control.Events()[i] == ocx::kEventSelFontNumChange) sizes.push_back(control.EventArgs()[i].at(0).ToI4());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"黑体", "宋体"}));
  EXPECT_EQ(sizes, (std::vector<int>{-3, -9}));
}

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  short code;
  bool ctrlEvent;
};

TEST(ControlEvents, KeysAreReportedWithTheirVirtualKeyCode) {
  const std::vector<KeyCase> cases = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 0x41, false},
      {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 0x0D, false},
      {Qt::Key_Left, Qt::NoModifier, QString(), 0x25, false},
      {Qt::Key_Z, Qt::ControlModifier, QString(), 0x5A, true},
      {Qt::Key_Control, Qt::ControlModifier, QString(), 0x11, false},
  };
  HostedControl control;
  QWidget* frame = control.Box().ControlWidget();
  ASSERT_NE(frame, nullptr);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.code);
    control.ClearEvents();
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    QApplication::sendEvent(frame, &event);
    ASSERT_GE(control.Events().size(), 1u);
    EXPECT_EQ(control.Events()[0], ocx::kEventKeyDown);
    EXPECT_EQ(control.EventArgs()[0].at(0).ToI2(), c.code);
    EXPECT_EQ(control.CountOf(ocx::kEventCtrlKeyDown), c.ctrlEvent ? 1 : 0);
  }
}

TEST(ControlEvents, AKeyHandlerCanCallBackIntoTheControl) {
  HostedControl control;
  std::string name;
  control.Box().SetEventHandler(ocx::kEventKeyDown, [&](const std::vector<Variant>&) {
    name = control.Box().Call(396).Str();  // GetCurWorkFormName
  });
  QKeyEvent event(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  QApplication::sendEvent(control.Box().ControlWidget(), &event);
  EXPECT_EQ(name, "sheet1");
}

TEST(ControlEvents, InputReturnReportsTheEnterKey) {
  HostedControl control;
  control.Call(60);  // InputReturn
  ASSERT_EQ(control.Events(), std::vector<int>{ocx::kEventKeyDown});
  EXPECT_EQ(control.EventArgs()[0].at(0).ToI2(), 13);
  EXPECT_EQ(control.EventArgs()[0].at(1).ToI2(), 0);
}

TEST(ControlWindow, PaintsThePaperOnAGreyGround) {
  HostedControl control;
  QWidget* viewport = control.Viewport();
  ASSERT_NE(viewport, nullptr);
  const QImage image = viewport->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(5, 5), qRgb(128, 128, 128));        // ground left of the first page
  EXPECT_EQ(image.pixel(400, 300), qRgb(255, 255, 255));    // inside the paper
}

}  // namespace
}  // namespace pellon::test
