#pragma once
// Base classes for the objects a component library makes: an automation object (dispatch interface from a
// DispatchTable, events through one connection point, class information) and a control (an automation object
// with a window that a host embeds).
//
//   class Ctrl : public platform::AutomationControl<Ctrl> {
//    public:
//     Ctrl() : AutomationControl(kClsid, "Ctrl", DispatchMap(), EventInterface()) {}
//     static const platform::DispatchTable<Ctrl>& DispatchMap();
//    protected:
//     QWidget* OnCreateWindow(QWidget* parent) override { return new CtrlWidget(this, parent); }
//   };
//
// A control's window is an ordinary QWidget on the host's user-interface thread, created as a child of the
// widget the host gives. The host destroys it (DestroyControlWindow) before it releases the control; a control
// released with its window still open deletes the window itself.

#include <QPointer>
#include <QWidget>
#include <exception>
#include <string>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"

namespace platform {

class IControlWindow : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{9DC80A42-1371-406B-99B9-6E8FD65A320C}");
  // Creates the control's window as a child of `parent` (a second call moves the same window to `parent`).
  virtual HRESULT CreateControlWindow(QWidget* parent, QWidget** window) = 0;
  // The window; null before it is created and after it is destroyed.
  virtual QWidget* ControlWindow() = 0;
  // Deletes the window with everything in it.
  virtual HRESULT DestroyControlWindow() = 0;

 protected:
  ~IControlWindow() = default;
};

// The property pages of a control: the class identifiers of its pages, in order.
class ISpecifyPropertyPages : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{B3AF7280-FD80-4430-83E1-73EFB296898F}");
  virtual HRESULT GetPages(std::vector<CLSID>* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

template <class Derived, class... Extra>
class AutomationObject : public ComObject<IDispatch, IConnectionPointContainer, IProvideClassInfo, Extra...> {
 public:
  HRESULT GetTypeInfo(InterfaceDesc* out) override {
    if (!out) return E_POINTER;
    *out = table_.TypeInfo();
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) override {
    return table_.GetIDsOfNames(names, ids);
  }
  HRESULT Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                 InvokeError* error) override {
    ComPtr<IDispatch> keepAlive(this);  // a handler may make the host drop its last reference
    return table_.Invoke(static_cast<Derived&>(*this), id, flags, args, result, error);
  }

  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!events_ || iid != events_->Events().iid) return CONNECT_E_NOCONNECTION;
    events_->AddRef();
    *point = events_.Get();
    return S_OK;
  }

  HRESULT GetClassInfo(ClassDesc* out) override {
    if (!out) return E_POINTER;
    out->clsid = clsid_;
    out->name = className_;
    out->dispatch = table_.TypeInfo();
    out->events = events_ ? events_->Events() : InterfaceDesc{};
    return S_OK;
  }

 protected:
  // `events` with a null identifier: the object fires no events.
  AutomationObject(const CLSID& clsid, std::string className, const DispatchTable<Derived>& table,
                   InterfaceDesc events = {})
      : clsid_(clsid), className_(std::move(className)), table_(table) {
    if (!events.iid.IsNull()) events_ = MakeComObject<ConnectionPoint>(std::move(events));
  }
  ~AutomationObject() override {
    if (events_) events_->DisconnectAll();
  }

  // Fires an event to every connected sink (see ConnectionPoint::Fire); S_OK without events.
  template <class... A>
  HRESULT FireEvent(DISPID id, A&&... args) {
    if (!events_) return S_OK;
    ComPtr<IDispatch> keepAlive(this);
    return events_->FireEvent(id, std::forward<A>(args)...);
  }
  ConnectionPoint* EventPoint() const { return events_.Get(); }

  bool QueryExtraInterface(const IID& iid, void** object) override {
    if (iid != table_.Iid()) return false;
    *object = static_cast<IDispatch*>(this);
    return true;
  }

 private:
  CLSID clsid_;
  std::string className_;
  const DispatchTable<Derived>& table_;
  ComPtr<ConnectionPoint> events_;
};

// `Extra` are further interfaces the control implements (ISpecifyPropertyPages, for example).
template <class Derived, class... Extra>
class AutomationControl : public AutomationObject<Derived, IControlWindow, Extra...> {
 public:
  HRESULT CreateControlWindow(QWidget* parent, QWidget** window) override {
    if (window) *window = nullptr;
    if (!window_) {
      QWidget* created = nullptr;
      try {
        created = OnCreateWindow(parent);
      } catch (const std::exception&) {
        created = nullptr;
      }
      if (!created) return E_FAIL;
      window_ = created;
    } else if (window_->parentWidget() != parent) {
      window_->setParent(parent);
    }
    if (window) *window = window_.data();
    return S_OK;
  }
  QWidget* ControlWindow() override { return window_.data(); }
  HRESULT DestroyControlWindow() override {
    if (window_) {
      OnDestroyWindow();
      delete window_.data();
    }
    return S_OK;
  }

 protected:
  using AutomationObject<Derived, IControlWindow, Extra...>::AutomationObject;
  ~AutomationControl() override { delete window_.data(); }

  // Makes the control's window (with `parent` as its parent); null refuses the creation.
  virtual QWidget* OnCreateWindow(QWidget* parent) = 0;
  // Runs just before the window is deleted by DestroyControlWindow.
  virtual void OnDestroyWindow() {}
  QWidget* Window() const { return window_.data(); }

 private:
  QPointer<QWidget> window_;
};

}  // namespace platform
