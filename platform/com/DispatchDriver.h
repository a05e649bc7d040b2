#pragma once
// The host side of late-bound calls: holds an object's dispatch interface and calls its members by
// identifier.
//
//   platform::DispatchDriver editor(object);
//   bool opened = editor.Call(429, {Variant(path)}).ToBool();
//   editor.Put(7, Variant(short{0}));

#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace platform {

class DispatchDriver {
 public:
  DispatchDriver() = default;
  explicit DispatchDriver(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  IDispatch* Object() const { return object_.Get(); }
  explicit operator bool() const { return static_cast<bool>(object_); }
  void Attach(ComPtr<IDispatch> object) { object_ = std::move(object); }
  void Release() { object_.Reset(); }

  // E_POINTER without an object; otherwise the object's answer.
  HRESULT Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                 InvokeError* error = nullptr) const;
  // A method call; the result is empty when the call fails (*hr tells why).
  Variant Call(DISPID id, const std::vector<Variant>& args = {}, HRESULT* hr = nullptr) const;
  Variant Get(DISPID id, HRESULT* hr = nullptr) const;
  HRESULT Put(DISPID id, const Variant& value) const;
  // DISPID_UNKNOWN when the object does not know the name.
  DISPID IdOfName(std::string_view name) const { return GetIDOfName(object_.Get(), name); }

 private:
  ComPtr<IDispatch> object_;
};

}  // namespace platform
