#pragma once
// The host side of a control: a widget that creates a control by its class identifier, embeds the control's
// window filling itself, passes the keyboard focus on to it, calls its members late-bound and runs the host's
// event handlers.
//
//   platform::ControlContainer box(form);
//   box.SetEventHandler(17, [&](const std::vector<platform::Variant>&) { box.Put(7, platform::Variant(short{0})); });
//   if (FAILED(box.CreateControl(kEditorClsid))) report(box.LastError());
//   box.Call(440, {platform::Variant(mime)});
//
// Destroying the container (or DestroyControl) disconnects the events, deletes the control's window and then
// releases the control, so no widget of a component library outlives the library's objects.

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/EventSink.h"

namespace platform {

class ControlContainer : public QWidget {
 public:
  explicit ControlContainer(QWidget* parent = nullptr);
  ~ControlContainer() override;

  // Creates the control of the class (after destroying the current one) and shows its window in this widget.
  // On failure the container stays empty and LastError() tells why.
  HRESULT CreateControl(const CLSID& clsid);
  void DestroyControl();

  bool HasControl() const { return static_cast<bool>(driver_); }
  const std::string& LastError() const { return error_; }
  const CLSID& ClassId() const { return clsid_; }
  // The class as the control describes it (empty before creation).
  const ClassDesc& ClassInfo() const { return classInfo_; }
  QWidget* ControlWidget() const { return controlWidget_.data(); }
  const DispatchDriver& Driver() const { return driver_; }

  Variant Call(DISPID id, const std::vector<Variant>& args = {}, HRESULT* hr = nullptr) const {
    return driver_.Call(id, args, hr);
  }
  Variant Get(DISPID id, HRESULT* hr = nullptr) const { return driver_.Get(id, hr); }
  HRESULT Put(DISPID id, const Variant& value) const { return driver_.Put(id, value); }

  // Event handlers; they are kept across CreateControl calls. Handlers set by name need the control's event
  // names, so they can be set only while a control exists (false otherwise, or for an unknown name).
  void SetEventHandler(DISPID id, EventSink::Handler handler);
  bool SetEventHandler(std::string_view name, EventSink::Handler handler);

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fail(HRESULT hr, std::string text);

  CLSID clsid_;
  ClassDesc classInfo_;
  DispatchDriver driver_;
  ComPtr<IControlWindow> window_;
  QPointer<QWidget> controlWidget_;
  ComPtr<EventSink> sink_;
  EventConnection connection_;
  std::string error_;
};

}  // namespace platform
