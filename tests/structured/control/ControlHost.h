#pragma once
// The test host of the structured-record editor control: registers the built control library in the test's
// own registry (its config folder) once per run, and hosts a control in a form offscreen, recording its events.

#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/com/ControlContainer.h"
#include "structured/control/Dovrel30Ids.h"

namespace structured::test {

// Registers DOVREL30 with the registration tool (once per process).
void RegisterControlLibrary();

// One hosted control, shown in a form; every event it fires is recorded by its DISPID.
class HostedControl {
 public:
  HostedControl();
  platform::ControlContainer& Box() { return *container_; }
  // The input window's viewport (the widget the mouse goes to) and the input window (the keys).
  QWidget* Viewport() const;
  QWidget* InputWindow() const;

  platform::Variant Call(int id, const std::vector<platform::Variant>& args = {});
  bool CallBool(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).ToBool(); }
  std::string CallText(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).Str(); }
  int CallInt(int id, const std::vector<platform::Variant>& args = {}) { return Call(id, args).ToI4(); }
  // The numbered dispatchers.
  bool Bool(int command, const std::string& s1 = {}, const std::string& s2 = {}, int n = 0);
  std::string Text(int command, const std::vector<std::string>& params = {});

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

}  // namespace structured::test
