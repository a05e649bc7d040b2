/*
 * Hosts one control inside a Qt widget. CreateControl makes the object, takes its dispatch and
 * window interfaces, connects the event sink and then has the control build its window as a child
 * of this widget. DestroyControl undoes this in a fixed order and also serves as the cleanup for a
 * failed creation, so it must cope with a control that is only partly set up.
 */
#include "platform/com/ControlContainer.h"

#include <QResizeEvent>

#include "platform/com/ServerLoader.h"

namespace platform {

ControlContainer::ControlContainer(QWidget* parent) : QWidget(parent), sink_(MakeComObject<EventSink>()) {}

ControlContainer::~ControlContainer() { DestroyControl(); }

void ControlContainer::Fail(HRESULT hr, std::string text) {
  // The text is stored before the teardown; DestroyControl leaves error_ alone, so the message
  // survives it.
  error_ = std::move(text) + " (" + HResultName(hr) + ")";
  DestroyControl();
}

HRESULT ControlContainer::CreateControl(const CLSID& clsid) {
  DestroyControl();
  error_.clear();
  clsid_ = clsid;
  std::string why;
  ComPtr<IUnknown> object;
  HRESULT hr = CoCreateInstance(clsid, IUnknown::kIid, object.AsOut(), &why);
  if (FAILED(hr)) {
    Fail(hr, "the control " + clsid.ToString() + " cannot be created: " + why);
    return hr;
  }
  ComPtr<IDispatch> dispatch;
  hr = object.As(&dispatch);
  if (SUCCEEDED(hr)) hr = object.As(&window_);
  if (FAILED(hr)) {
    Fail(hr, "the object " + clsid.ToString() + " is not a control");
    return hr;
  }
  driver_.Attach(dispatch);
  if (ComPtr<IProvideClassInfo> info = object.As<IProvideClassInfo>()) info->GetClassInfo(&classInfo_);
  sink_->SetEvents(classInfo_.events);
  // Connected before the window is made, so events fired during its creation already reach the
  // sink.
  if (!classInfo_.events.iid.IsNull()) connection_.Connect(object.Get(), classInfo_.events.iid, sink_->Unknown());
  QWidget* widget = nullptr;
  hr = window_->CreateControlWindow(this, &widget);
  if (FAILED(hr) || !widget) {
    // Success without a widget counts as failure, so the caller never gets S_OK without a window.
    if (SUCCEEDED(hr)) hr = E_FAIL;
    Fail(hr, "the control " + clsid.ToString() + " made no window");
    return hr;
  }
  controlWidget_ = widget;
  // Sizes the window now, as resizeEvent only acts on later changes.
  widget->setGeometry(rect());
  widget->show();
  setFocusProxy(widget);
  return S_OK;
}

void ControlContainer::DestroyControl() {
  // Events are cut off first, so the teardown below fires no handlers through this connection.
  connection_.Disconnect();
  setFocusProxy(nullptr);
  if (window_) window_->DestroyControlWindow();
  delete controlWidget_.data();  // a window the control did not delete goes while its library is still loaded
  controlWidget_.clear();
  window_.Reset();
  driver_.Release();
  classInfo_ = ClassDesc{};
}

void ControlContainer::SetEventHandler(DISPID id, EventSink::Handler handler) {
  sink_->SetHandler(id, std::move(handler));
}

bool ControlContainer::SetEventHandler(std::string_view name, EventSink::Handler handler) {
  return sink_->SetHandler(name, std::move(handler));
}

QSize ControlContainer::sizeHint() const {
  return controlWidget_ ? controlWidget_->sizeHint() : QWidget::sizeHint();
}

void ControlContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (controlWidget_) controlWidget_->setGeometry(rect());
}

}  // namespace platform
