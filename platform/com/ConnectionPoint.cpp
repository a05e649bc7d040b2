/*
 * Holds the sinks connected to one event interface and calls them when an event fires. Advise
 * files a sink under a new cookie, Unadvise takes it out by that cookie, and Fire checks the
 * arguments against the event's declaration before it invokes the sinks one by one. Handlers may
 * connect or disconnect sinks during a firing, so the map is never iterated while foreign code
 * runs.
 */
#include "platform/com/ConnectionPoint.h"

namespace platform {

ConnectionPoint::ConnectionPoint(InterfaceDesc events) : events_(std::move(events)) {}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = events_.iid;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  ComPtr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(IDispatch::kIid, dispatch.AsOut())) || !dispatch) return CONNECT_E_CANNOTCONNECT;
  *cookie = nextCookie_++;
  // Cookies count up from 1 and the map sorts by them, which gives Fire its connection order.
  sinks_.emplace(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
  const auto found = sinks_.find(cookie);
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  ComPtr<IDispatch> released = std::move(found->second);  // released after the map no longer holds it
  sinks_.erase(found);
  return S_OK;
}

HRESULT ConnectionPoint::Fire(DISPID id, std::vector<Variant> args) {
  const MemberDesc* event = events_.Find(id);
  if (!event) return DISP_E_MEMBERNOTFOUND;
  if (args.size() != event->params.size()) return DISP_E_BADPARAMCOUNT;
  for (size_t i = 0; i < args.size(); ++i) {
    const VarType declared = event->params[i].type;
    if (declared & VT_BYREF) {
      if (!args[i].IsByRef()) return DISP_E_TYPEMISMATCH;
      // A parameter declared VT_BYREF | VT_VARIANT accepts a reference to any type.
      if (BaseType(declared) != VT_VARIANT && args[i].Type() != declared) return DISP_E_TYPEMISMATCH;
    } else if (declared != VT_VARIANT) {
      const HRESULT hr = args[i].ChangeType(declared, &args[i]);
      if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    }
  }
  // Works on a copy of the cookies, since a handler that calls Unadvise would invalidate a map
  // iterator. A sink connected during the firing first hears the next event.
  std::vector<uint32_t> cookies;
  cookies.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) cookies.push_back(cookie);
  for (uint32_t cookie : cookies) {
    const auto found = sinks_.find(cookie);
    if (found == sinks_.end()) continue;
    ComPtr<IDispatch> sink = found->second;  // kept alive while its handler runs
    Variant ignored;
    sink->Invoke(id, DISPATCH_METHOD, args, &ignored, nullptr);
  }
  return S_OK;
}

void ConnectionPoint::DisconnectAll() {
  std::map<uint32_t, ComPtr<IDispatch>> released;
  released.swap(sinks_);
}

}  // namespace platform
