/*
 * Forwards late-bound calls to the held object: Call, Get and Put differ only in the flag and
 * arguments they hand to Invoke, which answers E_POINTER when no object is attached.
 */
#include "platform/com/DispatchDriver.h"

namespace platform {

HRESULT DispatchDriver::Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                               InvokeError* error) const {
  if (!object_) return E_POINTER;
  ComPtr<IDispatch> object = object_;  // a handler inside the call may replace ours
  return object->Invoke(id, flags, args, result, error);
}

Variant DispatchDriver::Call(DISPID id, const std::vector<Variant>& args, HRESULT* hr) const {
  Variant result;
  const HRESULT code = Invoke(id, DISPATCH_METHOD, args, &result);
  if (hr) *hr = code;
  // A failing member may already have written to the result, so it is emptied rather than returned
  // half-filled.
  if (FAILED(code)) result.Clear();
  return result;
}

Variant DispatchDriver::Get(DISPID id, HRESULT* hr) const {
  Variant result;
  const HRESULT code = Invoke(id, DISPATCH_PROPERTYGET, {}, &result);
  if (hr) *hr = code;
  if (FAILED(code)) result.Clear();
  return result;
}

HRESULT DispatchDriver::Put(DISPID id, const Variant& value) const {
  return Invoke(id, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

}  // namespace platform
