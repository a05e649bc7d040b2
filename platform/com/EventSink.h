#pragma once
// The host side of events: a sink object whose handlers run when the object it is connected to fires, and a
// connection that advises the sink on an object and unadvises it again.
//
//   auto sink = platform::MakeComObject<platform::EventSink>();
//   sink->SetHandler(17, [&](const std::vector<Variant>&) { editor.Put(7, Variant(short{0})); });
//   sink->SetHandler(15, [&](const std::vector<Variant>& args) { keyCode = args[0].ToI2(); });
//   platform::EventConnection connection;
//   connection.Connect(object.Get(), kEventsIid, sink->Unknown());
//
// A by-reference argument is answered through the argument: *args[0].RefStr() = "value" or
// args[0].SetThroughRef(Variant(…)).

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace platform {

class EventSink final : public ComObject<IDispatch> {
 public:
  using Handler = std::function<void(const std::vector<Variant>& args)>;

  // `events` names the events for handlers set by name.
  explicit EventSink(InterfaceDesc events = {}) : events_(std::move(events)) {}

  void SetEvents(InterfaceDesc events) { events_ = std::move(events); }
  const InterfaceDesc& Events() const { return events_; }
  // An empty handler removes the event's handler.
  void SetHandler(DISPID id, Handler handler);
  // False when the event interface has no event of that name.
  bool SetHandler(std::string_view name, Handler handler);
  void ClearHandlers() { handlers_.clear(); }
  bool HasHandler(DISPID id) const { return handlers_.count(id) != 0; }

  HRESULT GetTypeInfo(InterfaceDesc* out) override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) override;
  // Runs the event's handler; an event without a handler is answered S_OK. A handler that throws is answered
  // DISP_E_EXCEPTION; the exception does not reach the firing object.
  HRESULT Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                 InvokeError* error) override;

 private:
  InterfaceDesc events_;
  std::map<DISPID, Handler> handlers_;
};

class EventConnection {
 public:
  EventConnection() = default;
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  ~EventConnection() { Disconnect(); }

  // Finds the object's connection point for `eventsIid` and advises `sink` on it.
  HRESULT Connect(IUnknown* object, const IID& eventsIid, IUnknown* sink);
  void Disconnect();
  bool Connected() const { return static_cast<bool>(point_); }

 private:
  ComPtr<IConnectionPoint> point_;
  uint32_t cookie_ = 0;
};

}  // namespace platform
