#pragma once
// The document-editor control made in this process and hosted in a shown widget offscreen, its frame laid out:
// the base of the tests that drive the control's window with real keys and mouse events.

#include <QApplication>
#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "platform/com/Variant.h"

namespace pellon::test {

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
  void TearDown() override { control->DestroyControlWindow(); }

  // Calls a method by its dispatch identifier; the call itself must succeed.
  platform::Variant Call(int id, std::vector<platform::Variant> args = {}) {
    platform::Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
    return result;
  }
  CTableView& view() { return frame->View(); }
  // The window point of a point in 0.1 mm on the current page.
  QPoint PagePoint(CPoint mm) {
    view().MMToPixelPt(mm);
    view().PageToViewPt(mm, nullptr);
    view().OriginToViewPt(mm);
    return QPoint(mm.x, mm.y);
  }

  QWidget host;
  platform::ComPtr<CPellonOCX> control;
  COFrame* frame = nullptr;
};

}  // namespace pellon::test
