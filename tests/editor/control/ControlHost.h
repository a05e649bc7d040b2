#pragma once
// The test host of the document-editor control: registers the built control library in the test's own
// registry (its config folder) once per run, and hosts a control in a form offscreen, recording its events.

#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/control/PellonOCXIds.h"
#include "platform/com/ControlContainer.h"

namespace pellon::test {

// Registers PELLONOCX2 with the registration tool (once per process).
void RegisterControlLibrary();

// One hosted control, shown in a form; every event it fires is recorded by its DISPID.
class HostedControl {
 public:
  HostedControl();
  platform::ControlContainer& Box() { return *container_; }
  QWidget& Form() { return form_; }
  // The frame's scrolled area (the widget the mouse and keys go to).
  QWidget* Viewport() const;

  platform::Variant Call(int id, const std::vector<platform::Variant>& args = {});
  bool CallBool(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).ToBool(); }
  std::string CallText(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).Str(); }
  int CallInt(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).ToI4(); }

  // The DISPIDs of the events fired since the last ClearEvents, in order.
  const std::vector<int>& Events() const { return events_; }
  const std::vector<std::vector<platform::Variant>>& EventArgs() const { return eventArgs_; }
  void ClearEvents() {
    events_.clear();
    eventArgs_.clear();
  }
  int CountOf(int id) const;

 private:
  QWidget form_;
  platform::ControlContainer* container_ = nullptr;
  std::vector<int> events_;
  std::vector<std::vector<platform::Variant>> eventArgs_;
};

// A file path inside the test's temporary folder.
std::string TempPath(const std::string& name);

}  // namespace pellon::test
