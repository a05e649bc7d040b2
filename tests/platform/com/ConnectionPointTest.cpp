/*
 * Fires events from a small automation object into an EventSink and checks what arrives, what
 * comes back and what is refused. The fixture connects one sink to the object before each of its
 * tests; a handler then runs inside FireEvent and can write through reference arguments or call
 * the object again. The last test works on the connection point directly, to check its cookies and
 * error codes.
 */
#include <gtest/gtest.h>

#include "platform/com/AutomationObject.h"
#include "platform/com/EventSink.h"

namespace {

using namespace platform;

constexpr IID kBellEvents = MakeGuid("{00000000-0000-0000-0000-0000000000C1}");

// An object that fires the events the tests ask for.
class Bell final : public AutomationObject<Bell> {
 public:
  // The declared parameter types decide what FireEvent accepts: a VT_BYREF parameter needs a
  // pointer to exactly that type, a plain one takes a value that converts, and VT_VARIANT takes a
  // value as it is. The four events cover no arguments, a 16-bit reference, a string reference and
  // a variant.
  Bell()
      : AutomationObject(MakeGuid("{00000000-0000-0000-0000-0000000000C2}"), "Bell", Map(),
                         {kBellEvents,
                          "_DBellEvents",
                          "",
                          {EventDecl("Ring", 1),
                           EventDecl("KeyDown", 2, {{VT_BYREF | VT_I2, "KeyCode"}, {VT_I2, "Shift"}}),
                           EventDecl("Update", 3, {{VT_BSTR, "Field"}, {VT_BYREF | VT_BSTR, "Value"}}),
                           EventDecl("Any", 4, {{VT_VARIANT, "Value"}})}}) {}
  static const DispatchTable<Bell>& Map() {
    static const DispatchTable<Bell> table(MakeGuid("{00000000-0000-0000-0000-0000000000C3}"), "_DBell", "",
                                           {Property("Volume", 1, &Bell::volume)});
    return table;
  }
  using AutomationObject::EventPoint;
  using AutomationObject::FireEvent;
  // Starts at a value other than 0, so that the 0 put by a handler can be told from no put at all.
  int volume = 3;
};

class ConnectionPointTest : public testing::Test {
 protected:
  // A failed assertion here skips the test body, so the tests can rely on a connected sink.
  void SetUp() override { ASSERT_EQ(connection.Connect(bell->Unknown(), kBellEvents, sink->Unknown()), S_OK); }

  ComPtr<Bell> bell = MakeComObject<Bell>();
  ComPtr<EventSink> sink = MakeComObject<EventSink>();
  // Declared last and therefore destroyed first, while the object and the sink it connects are
  // still held.
  EventConnection connection;
};

TEST_F(ConnectionPointTest, HandlersRunSynchronouslyAndMayCallBack) {
  int rings = 0;
  sink->SetHandler(1, [&](const std::vector<Variant>& args) {
    ++rings;
    EXPECT_TRUE(args.empty());
    Variant ignored;
    // Calls back into the object while its FireEvent is still on the stack, so firing has to
    // tolerate re-entry.
    bell->Invoke(1, DISPATCH_PROPERTYPUT, {Variant(0)}, &ignored, nullptr);
  });
  ASSERT_EQ(bell->FireEvent(1), S_OK);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(bell->volume, 0) << "the handler's property put happened before the firing call returned";
}

TEST_F(ConnectionPointTest, ByReferenceArgumentsCarryTheHostsAnswer) {
  // Arguments arrive in declaration order. The caller's int 4 is already a 16-bit value here,
  // since Shift is declared VT_I2.
  sink->SetHandler(2, [&](const std::vector<Variant>& args) {
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].Type(), VT_BYREF | VT_I2);
    EXPECT_EQ(args[1], Variant(short{4}));
    *args[0].RefI2() = 0;
  });
  sink->SetHandler(3, [&](const std::vector<Variant>& args) {
    EXPECT_EQ(args[0], Variant("住院号"));
    EXPECT_EQ(args[1].ToString(), "old");
    args[1].SetThroughRef(Variant("20240001"));
  });
  // The handler writes 0 through args[0], which refers to this variable, so 65 becomes 0 by the
  // time FireEvent returns.
  short key = 65;
  ASSERT_EQ(bell->FireEvent(2, &key, 4), S_OK) << "a by-value argument converts to the declared type";
  EXPECT_EQ(key, 0);
  std::string value = "old";
  // A reference to a string is passed as a std::string pointer. The handler first reads "old"
  // through it, then replaces the text.
  ASSERT_EQ(bell->FireEvent(3, "住院号", &value), S_OK);
  EXPECT_EQ(value, "20240001");
}

TEST_F(ConnectionPointTest, ArgumentsNotFittingTheDeclarationFireNothing) {
  int calls = 0;
  // One counter sits behind all four events, so a call delivered under a wrong identifier would
  // show as well.
  for (DISPID id : {1, 2, 3, 4}) sink->SetHandler(id, [&](const std::vector<Variant>&) { ++calls; });
  short key = 1;
  int wideKey = 1;
  std::string text;
  EXPECT_EQ(bell->FireEvent(9), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(bell->FireEvent(1, 5), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(bell->FireEvent(2, key, 0), DISP_E_TYPEMISMATCH) << "the key must be passed by reference";
  EXPECT_EQ(bell->FireEvent(2, &wideKey, 0), DISP_E_TYPEMISMATCH) << "the reference must be to a 16-bit value";
  EXPECT_EQ(bell->FireEvent(2, &key, "x"), DISP_E_TYPEMISMATCH);
  // The reference is of the right type here, so the mismatch comes from Null alone, which does not
  // convert to text.
  EXPECT_EQ(bell->FireEvent(3, Variant::Null(), &text), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bell->FireEvent(4, Variant::Bytes({1})), S_OK) << "a variant parameter takes anything";
  // The one successful call raises the counter from 0 to 1, which also proves that the handlers
  // were connected during the refusals.
  EXPECT_EQ(calls, 1);
}

TEST_F(ConnectionPointTest, EverySinkIsCalledAndADisconnectedOneIsSkipped) {
  ComPtr<EventSink> second = MakeComObject<EventSink>();
  EventConnection secondConnection;
  ASSERT_EQ(secondConnection.Connect(bell->Unknown(), kBellEvents, second->Unknown()), S_OK);
  EXPECT_EQ(bell->EventPoint()->SinkCount(), 2u);
  std::vector<std::string> order;
  // The first sink runs first because it was connected first. It drops the second one in the
  // middle of the same firing, so the object must check that a sink is still connected just before
  // calling it.
  sink->SetHandler(1, [&](const std::vector<Variant>&) {
    order.push_back("first");
    secondConnection.Disconnect();
  });
  second->SetHandler(1, [&](const std::vector<Variant>&) { order.push_back("second"); });
  bell->FireEvent(1);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_EQ(bell->EventPoint()->SinkCount(), 1u);
}

TEST_F(ConnectionPointTest, AThrowingHandlerDoesNotReachTheObject) {
  // The exception ends inside the firing call: the object gets S_OK and does not learn that a
  // handler failed.
  sink->SetHandler(1, [](const std::vector<Variant>&) { throw std::runtime_error("host failure"); });
  EXPECT_EQ(bell->FireEvent(1), S_OK);
}

TEST_F(ConnectionPointTest, HandlersCanBeSetByEventName) {
  ClassDesc info;
  ASSERT_EQ(bell->GetClassInfo(&info), S_OK);
  // Handlers are stored by identifier; the event descriptions taken from the object's class
  // information let the sink look up a name. The lookup ignores case, so "ring" finds Ring with
  // identifier 1, while an undeclared name is answered with false.
  sink->SetEvents(info.events);
  int rings = 0;
  EXPECT_TRUE(sink->SetHandler("ring", [&](const std::vector<Variant>&) { ++rings; }));
  EXPECT_FALSE(sink->SetHandler("Knock", [&](const std::vector<Variant>&) {}));
  bell->FireEvent(1);
  EXPECT_EQ(rings, 1);
}

TEST(ConnectionPointAdviseTest, CookiesAndRefusals) {
  ComPtr<Bell> bell = MakeComObject<Bell>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(bell->FindConnectionPoint(kBellEvents, point.ReleaseAndGetAddressOf()), S_OK);
  IID iid;
  point->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, kBellEvents);
  ComPtr<EventSink> sink = MakeComObject<EventSink>();
  uint32_t first = 0, second = 0;
  ASSERT_EQ(point->Advise(sink->Unknown(), &first), S_OK);
  // Advising the same sink twice makes two separate connections. Each has its own cookie, and a
  // cookie is used up by its first Unadvise.
  ASSERT_EQ(point->Advise(sink->Unknown(), &second), S_OK);
  EXPECT_NE(first, second);
  EXPECT_EQ(point->Unadvise(first), S_OK);
  EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Advise(nullptr, &first), E_POINTER);
  // The connection point itself is no sink: it answers no dispatch interface.
  EXPECT_EQ(point->Advise(point.Get(), &first), CONNECT_E_CANNOTCONNECT);
  EventConnection connection;
  EXPECT_EQ(connection.Connect(bell->Unknown(), MakeGuid("{00000000-0000-0000-0000-0000000000C9}"), sink->Unknown()),
            CONNECT_E_NOCONNECTION);
}

}  // namespace
