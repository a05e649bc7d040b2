#pragma once
// Events: an object offers one connection point per event interface; a host connects (advises) a sink, an
// object with the dispatch interface, and the object fires an event by calling Invoke on every connected sink
// with the event's identifier and arguments. Firing is synchronous: every handler has returned when the
// firing call returns, and a handler may call back into the object. By-reference arguments let a handler
// answer (the firing code reads its variable afterwards).
//
//   connectionPoint->FireEvent(kEventKeyDown, &keyCode, shift);   // keyCode by reference, shift by value

#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

namespace platform {

class IConnectionPoint : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{F858FB0A-B67F-4B77-8CD0-AE0DF3A92884}");
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  // The sink must answer IDispatch (else CONNECT_E_CANNOTCONNECT); *cookie identifies the connection.
  virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie that is not connected.
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{0C5E5B20-3A78-44E4-8E3A-765476EA6EC3}");
  // CONNECT_E_NOCONNECTION when the object fires no events of that interface.
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// One argument of an event: a pointer to a variable is passed by reference, anything else by value.
template <class A>
Variant EventArg(A&& value) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    return Variant(value);
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<IDispatch, std::remove_pointer_t<D>>) {
    return Variant(static_cast<IDispatch*>(value));
  } else if constexpr (std::is_pointer_v<D>) {
    return Variant::ByRef(value);
  } else {
    return Variant(std::forward<A>(value));
  }
}

// The connection point of one event interface, kept by the object that fires the events.
class ConnectionPoint final : public ComObject<IConnectionPoint> {
 public:
  explicit ConnectionPoint(InterfaceDesc events);

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

  const InterfaceDesc& Events() const { return events_; }
  size_t SinkCount() const { return sinks_.size(); }

  // Fires the event on every connected sink, in the order they connected; a sink disconnected by an earlier
  // handler is skipped. The arguments are checked against the event's declaration first: an unknown event is
  // DISP_E_MEMBERNOTFOUND, a wrong count DISP_E_BADPARAMCOUNT, a by-value argument is converted to the
  // declared type (DISP_E_TYPEMISMATCH when it does not convert) and a by-reference argument must refer to the
  // declared type; nothing is fired when the check fails. What the sinks answer is not reported.
  HRESULT Fire(DISPID id, std::vector<Variant> args);
  template <class... A>
  HRESULT FireEvent(DISPID id, A&&... args) {
    return Fire(id, std::vector<Variant>{EventArg(std::forward<A>(args))...});
  }

  // Lets go of every sink (when the object is destroyed, or its window closes).
  void DisconnectAll();

 private:
  InterfaceDesc events_;
  uint32_t nextCookie_ = 1;
  std::map<uint32_t, ComPtr<IDispatch>> sinks_;
};

// Declares one event of an event interface.
inline MemberDesc EventDecl(std::string name, DISPID id, std::vector<ParamDesc> params = {}) {
  MemberDesc desc;
  desc.name = std::move(name);
  desc.id = id;
  desc.kind = MemberKind::Method;
  desc.params = std::move(params);
  return desc;
}

}  // namespace platform
