/*
 * Keeps a map from event identifier to handler and runs the matching handler when a connected
 * object fires. Invoke goes by DISPID alone; a name is turned into its DISPID through events_ when
 * a handler is set by name or GetIDsOfNames is asked. EventConnection joins a sink to an object's
 * connection point and holds the point with the cookie that Disconnect needs.
 */
#include "platform/com/EventSink.h"

#include <exception>

namespace platform {

void EventSink::SetHandler(DISPID id, Handler handler) {
  if (handler) {
    handlers_[id] = std::move(handler);
  } else {
    handlers_.erase(id);
  }
}

bool EventSink::SetHandler(std::string_view name, Handler handler) {
  const MemberDesc* event = events_.FindByName(name);
  if (!event) return false;
  SetHandler(event->id, std::move(handler));
  return true;
}

HRESULT EventSink::GetTypeInfo(InterfaceDesc* out) {
  if (!out) return E_POINTER;
  *out = events_;
  return S_OK;
}

HRESULT EventSink::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) {
  if (!ids) return E_POINTER;
  // One slot per name, filled even when the call fails: with a known event name and one extra
  // name, slot 0 gets the identifier, slot 1 stays DISPID_UNKNOWN and the answer is
  // DISP_E_UNKNOWNNAME.
  ids->assign(names.size(), DISPID_UNKNOWN);
  if (names.empty()) return E_INVALIDARG;
  const MemberDesc* event = events_.FindByName(names.front());
  if (!event) return DISP_E_UNKNOWNNAME;
  (*ids)[0] = event->id;
  return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT EventSink::Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                          InvokeError* error) {
  (void)flags;
  if (result) result->Clear();
  const auto found = handlers_.find(id);
  if (found == handlers_.end()) return S_OK;
  const Handler handler = found->second;  // the handler may replace itself
  try {
    handler(args);
  } catch (const std::exception& failure) {
    if (error) error->description = failure.what();
    return DISP_E_EXCEPTION;
  } catch (...) {
    if (error) error->description = "unknown failure";
    return DISP_E_EXCEPTION;
  }
  return S_OK;
}

HRESULT EventConnection::Connect(IUnknown* object, const IID& eventsIid, IUnknown* sink) {
  // The old connection ends before the arguments are checked, so a failed Connect leaves this
  // unconnected.
  Disconnect();
  if (!object || !sink) return E_POINTER;
  ComPtr<IConnectionPointContainer> container;
  HRESULT hr = object->QueryInterface(IConnectionPointContainer::kIid, container.AsOut());
  if (FAILED(hr)) return CONNECT_E_NOCONNECTION;
  ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(eventsIid, point.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  uint32_t cookie = 0;
  hr = point->Advise(sink, &cookie);
  if (FAILED(hr)) return hr;
  // Stored only once Advise has succeeded, so a held point_ means cookie_ belongs to it.
  point_ = std::move(point);
  cookie_ = cookie;
  return S_OK;
}

void EventConnection::Disconnect() {
  if (!point_) return;
  // point_ is emptied before Unadvise, so a Disconnect reentered from that call returns at once;
  // the local keeps the point alive meanwhile.
  ComPtr<IConnectionPoint> point = std::move(point_);
  point_.Reset();
  point->Unadvise(cookie_);
  cookie_ = 0;
}

}  // namespace platform
