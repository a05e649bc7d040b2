#pragma once
// A document-editor control made in this process, its window in a host widget offscreen, its methods called by
// dispatch identifier (results of failing calls are empty).

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "platform/com/Variant.h"

namespace pellon::bench {

struct HostedControl {
  HostedControl() {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    control->CreateControlWindow(&host, &window);
  }
  ~HostedControl() { control->DestroyControlWindow(); }
  platform::Variant Call(int id, std::vector<platform::Variant> args = {}) {
    platform::Variant result;
    control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr);
    return result;
  }
  QWidget host;
  platform::ComPtr<CPellonOCX> control;
};

// The control's window filling a host widget of the given size, shown (offscreen), as a person has it.
struct ShownControl : HostedControl {
  ShownControl(int width, int height) {
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control->ControlWindow());
    host.resize(width, height);
    host.show();
    Paint();
  }
  // What the window shows next: the event loop run until it is idle, then the host painted into an image.
  QPixmap Paint() {
    QApplication::processEvents();
    return host.grab();
  }
};

}  // namespace pellon::bench
