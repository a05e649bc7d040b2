#pragma once
// A document-editor control made in this process, its window in a host widget offscreen, its methods called by
// dispatch identifier (results of failing calls are empty).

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

}  // namespace pellon::bench
