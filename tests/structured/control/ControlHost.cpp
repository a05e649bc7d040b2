/*
 * Puts the registered control into a 900 by 700 form and turns the tests' short calls into calls
 * by id. Construction registers the library, sets a recorder for each listed event and then
 * creates the control. A recorder appends to two vectors in step, so an event's id and its
 * arguments share an index. Bool and Text arrange their arguments for the two numbered dispatchers
 * and end in Call, which reports a failed result to the test but still returns the answer.
 */
#include "tests/structured/control/ControlHost.h"
#include "tests/support/ComponentRegistration.h"

#include <QAbstractScrollArea>

#include "platform/win/Folders.h"

namespace structured::test {

void RegisterControlLibrary() { velmora::test::RegisterComponentLibrary(DOVREL30_LIBRARY); }

HostedControl::HostedControl() {
  RegisterControlLibrary();
  form_.resize(900, 700);
  container_ = new platform::ControlContainer(&form_);
  container_->resize(900, 700);
  for (int id : {dovrel::kEventSelectKeyword, dovrel::kEventDocumentModify, dovrel::kEventClick,
                 dovrel::kEventDblClick, dovrel::kEventKeyDown, dovrel::kEventKeyUp, dovrel::kEventMouseDown,
                 dovrel::kEventMouseMove, dovrel::kEventMouseUp}) {
    container_->SetEventHandler(id, [this, id](const std::vector<platform::Variant>& args) {
      events_.push_back(id);
      std::vector<platform::Variant> values;  // by-reference arguments point at the firing code's variables
      for (const platform::Variant& arg : args) values.push_back(arg.Deref());
      eventArgs_.push_back(values);
    });
  }
  // The recorders are in place before this, so events fired during creation can be caught too.
  const platform::HRESULT hr = container_->CreateControl(dovrel::kControlClsid);
  EXPECT_EQ(hr, platform::S_OK) << container_->LastError();
  form_.show();
}

QWidget* HostedControl::InputWindow() const {
  QWidget* frame = container_->ControlWidget();
  return frame != nullptr ? frame->findChild<QAbstractScrollArea*>() : nullptr;
}

QWidget* HostedControl::Viewport() const {
  auto* area = dynamic_cast<QAbstractScrollArea*>(InputWindow());
  return area != nullptr ? area->viewport() : nullptr;
}

platform::Variant HostedControl::Call(int id, const std::vector<platform::Variant>& args) {
  platform::HRESULT hr = platform::S_OK;
  platform::Variant result = container_->Call(id, args, &hr);
  EXPECT_EQ(hr, platform::S_OK) << "DISPID " << id;
  return result;
}

bool HostedControl::Bool(int command, const std::string& s1, const std::string& s2, int n) {
  return CallBool(dovrel::kUniversalBoolFunction,
                  {platform::Variant(s1), platform::Variant(s2), platform::Variant(command), platform::Variant(n)});
}

std::string HostedControl::Text(int command, const std::vector<std::string>& params) {
  std::vector<platform::Variant> args;
  // The dispatcher takes five strings and then the command as a sixth: Text(21, {"0"}) sends "0",
  // four empty strings and "21". Parameters past the fifth are dropped.
  for (size_t i = 0; i < 5; ++i) args.emplace_back(i < params.size() ? params[i] : std::string());
  args.emplace_back(std::to_string(command));
  return CallText(dovrel::kUniversalStringFunction, args);
}

int HostedControl::CountOf(int id) const {
  int count = 0;
  for (int event : events_) count += event == id ? 1 : 0;
  return count;
}

std::string TempPath(const std::string& name) { return platform::JoinPath(platform::TempFolder(), name); }

}  // namespace structured::test
