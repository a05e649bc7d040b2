#pragma once
// The document-editor control made in this process and hosted in a shown widget offscreen, its frame laid out:
// the base of the tests that drive the control's window with real keys and mouse events.

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "platform/com/Variant.h"

namespace pellon::test {

// Dispatch identifiers of the control's methods the hosted tests call most.
namespace ids {
inline constexpr int kInsertTextAtTail = 58;
inline constexpr int kOnNewFile = 65;
inline constexpr int kGetDocText = 432;
inline constexpr int kSetMimeFileString = 440;
inline constexpr int kGetMimeFileString = 441;
}  // namespace ids

class HostedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(900, 700);
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
    frame = control->Frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 700);
    host.show();
    QApplication::processEvents();
    frame->RefreshLayout();
  }
  void TearDown() override {
    control->DestroyControlWindow();
    if (savedFlashTime >= 0) QApplication::setCursorFlashTime(savedFlashTime);
  }
  // A caret that does not blink between two looks at the screen (until the test ends).
  void HoldCaretSteady() {
    if (savedFlashTime < 0) savedFlashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }

  // Calls a method by its dispatch identifier; the call itself must succeed.
  platform::Variant Call(int id, std::vector<platform::Variant> args = {}) {
    platform::Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
    return result;
  }
  // A new record of `paragraphs` progress notes numbered from 1, each "第N行 " and `note`, typed in by
  // automation; the frame has the focus and the events were handled.
  void NewRecordOfNotes(int paragraphs, const std::string& note) {
    using namespace ids;
    Call(kOnNewFile);
    std::string text;
    for (int i = 1; i <= paragraphs; ++i) {
      if (i > 1) text += "\r\n";
      text += "第" + std::to_string(i) + "行 " + note;
    }
    if (!text.empty()) Call(kInsertTextAtTail, {platform::Variant(text)});
    frame->setFocus();
    QApplication::processEvents();
  }
  CTableView& view() { return frame->View(); }
  // The frame's viewport as the screen shows it after the events were handled (its pixels as a person sees
  // them, not a fresh painting of it).
  QImage OnScreen() { return OnScreen(frame->viewport()); }
  // A widget of the window as the screen shows it after the events were handled.
  static QImage OnScreen(QWidget* widget) {
    QApplication::processEvents();
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->windowHandle()
        ->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The window point of a point in 0.1 mm on the current page.
  QPoint PagePoint(CPoint mm) {
    view().MMToPixelPt(mm);
    view().PageToViewPt(mm, nullptr);
    view().OriginToViewPt(mm);
    return QPoint(mm.x, mm.y);
  }

  // The pixels that differ between two pictures of the same size.
  static QRect ChangedArea(const QImage& before, const QImage& after) {
    QRect area;
    for (int y = 0; y < before.height(); ++y) {
      for (int x = 0; x < before.width(); ++x) {
        if (before.pixel(x, y) != after.pixel(x, y)) area |= QRect(x, y, 1, 1);
      }
    }
    return area;
  }
  // How many pixels of an area of a picture are dark (ink, the caret).
  static int DarkIn(const QImage& image, const QRect& area) {
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return dark;
  }

  QWidget host;
  platform::ComPtr<CPellonOCX> control;
  COFrame* frame = nullptr;
  int savedFlashTime = -1;
};

}  // namespace pellon::test
