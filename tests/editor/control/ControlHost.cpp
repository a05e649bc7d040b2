/*
 * Puts a control from the registered library into a container on a form and logs its events, so
 * that a test can drive it by DISPID and then read what it fired. The constructor registers the
 * library first, attaches the handlers, creates the control and shows the form last. Call expects
 * S_OK, so a failing call fails the test while its result still goes back to the caller.
 */
#include "tests/editor/control/ControlHost.h"
#include "tests/support/ComponentRegistration.h"

#include <QAbstractScrollArea>

#include "platform/win/Folders.h"

namespace pellon::test {

void RegisterControlLibrary() { velmora::test::RegisterComponentLibrary(PELLONOCX2_LIBRARY); }

HostedControl::HostedControl() {
  RegisterControlLibrary();
  form_.resize(900, 700);
  container_ = new platform::ControlContainer(&form_);
  container_->resize(900, 700);
  // Covers the DISPID range with both ends included. The two lists grow together, so eventArgs_[i]
  // belongs to events_[i].
  for (int id = ocx::kEventLButtonDown; id <= ocx::kEventAfterClickCell; ++id) {
    container_->SetEventHandler(id, [this, id](const std::vector<platform::Variant>& args) {
      events_.push_back(id);
      eventArgs_.push_back(args);
    });
  }
  const platform::HRESULT hr = container_->CreateControl(ocx::kControlClsid);
  EXPECT_EQ(hr, platform::S_OK) << container_->LastError();
  form_.show();
}

// Finds the frame by its object name; null when there is no control window or no such child.
QWidget* HostedControl::Viewport() const {
  QWidget* window = container_->ControlWidget();
  auto* area = window != nullptr ? window->findChild<QAbstractScrollArea*>(QStringLiteral("COFrame")) : nullptr;
  return area != nullptr ? area->viewport() : nullptr;
}

platform::Variant HostedControl::Call(int id, const std::vector<platform::Variant>& args) {
  platform::HRESULT hr = platform::S_OK;
  platform::Variant result = container_->Call(id, args, &hr);
  EXPECT_EQ(hr, platform::S_OK) << "DISPID " << id;
  return result;
}

int HostedControl::CountOf(int id) const {
  int count = 0;
  for (int event : events_) count += event == id ? 1 : 0;
  return count;
}

std::string TempPath(const std::string& name) { return platform::JoinPath(platform::TempFolder(), name); }

}  // namespace pellon::test
