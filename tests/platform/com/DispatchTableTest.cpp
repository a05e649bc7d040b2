/*
 * Checks how a DispatchTable turns IDispatch calls into calls of C++ members: converting arguments
 * and results, writing references back, resolving names and reporting failures. The Gadget class
 * declares a member of each kind the tests need, and its table is handed to the AutomationObject
 * base, which routes Invoke and the name and type queries to it. Tests call through the object or
 * a DispatchDriver, then look at the same object's fields to see the effect. The closing tests
 * cover objects not held on the heap and tables with repeated declarations.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/com/AutomationObject.h"
#include "platform/com/DispatchDriver.h"

namespace {

using namespace platform;

constexpr CLSID kGadgetClsid = MakeGuid("{00000000-0000-0000-0000-0000000000B1}");
constexpr IID kGadgetIid = MakeGuid("{00000000-0000-0000-0000-0000000000B2}");

class Gadget final : public AutomationObject<Gadget> {
 public:
  // Passes no event interface, so the class information shows a null event identifier and no
  // connection point is found.
  Gadget() : AutomationObject(kGadgetClsid, "Gadget", Map()) {}
  static const DispatchTable<Gadget>& Map();

  std::string title;
  short menu = 1;
  // Counts the change notifications of Title, which tells whether a put went through the table's
  // handler.
  int titleChanges = 0;
  void OnTitleChanged() { ++titleChanges; }
  bool GetActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  int GetVersion() const { return 7; }

  // The parameter types differ on purpose: `b` is a short, so a value such as 70000 fits `a` but
  // not `b`.
  int Sum(int a, short b) const { return a + b; }
  // Takes one string by reference and one by value, and a long. The type information must describe
  // both strings alike.
  std::string Join(const std::string& a, std::string b, long count) {
    std::string out;
    for (long i = 0; i < count; ++i) out += a + b;
    return out;
  }
  // Where the text it was given lives, and what it said.
  const std::string* seenAt = nullptr;
  std::string seen;
  // The address is kept just for comparing and is not followed later, as the argument may be gone
  // by then; the text is copied for that reason.
  int See(const std::string& text) {
    seenAt = &text;
    seen = text;
    return static_cast<int>(text.size());
  }
  // Each pointer becomes a by-reference parameter of the matching type in the table: a 16-bit
  // value, a string and a variant.
  void Bump(short* value, std::string* text, Variant* any) {
    *value += 1;
    *text += "!";
    *any = Variant(99);
  }

 private:
  bool active_ = false;
};

const DispatchTable<Gadget>& Gadget::Map() {
  // Built on the first call and shared by all gadgets, so it holds member pointers and no state of
  // an instance. The type information is derived from the C++ signatures. A plus sign before a
  // lambda turns it into a plain function pointer, a form the table accepts for members that the
  // class itself lacks.
  static const DispatchTable<Gadget> table(
      kGadgetIid, "_DGadget", "Dispatch interface for Gadget",
      {
          Property("Title", 1, &Gadget::title, &Gadget::OnTitleChanged),
          Property("Menu", 2, &Gadget::menu),
          Property("Active", 3, &Gadget::GetActive, &Gadget::SetActive),
          Property("Version", 4, &Gadget::GetVersion),
          Method("Sum", 10, &Gadget::Sum).ParamNames({"a", "b"}),
          Method("Join", 11, &Gadget::Join),
          Method("Bump", 12, &Gadget::Bump),
          Method("Boom", 13, +[](Gadget&) -> bool { throw std::runtime_error("boom"); }),
          Method("Secret", 14, +[](Gadget&) { return 14; }).Hidden(),
          Method("SetMicroField", 15, +[](Gadget&) { return 15; }).TypeLibName("SetMicroFiled"),
          Method("Nothing", 16, +[](Gadget&) {}),
          Method("See", 18, &Gadget::See),
          RawMethod<Gadget>("Count", 17, VT_I4, {{VT_VARIANT, "first"}, {VT_VARIANT, "second"}},
                            [](Gadget&, const std::vector<Variant>& args, Variant* result) {
                              *result = Variant(static_cast<int>(args.size()));
                              // A raw method gets the variants unconverted, fills in the result
                              // itself and answers its own code. The number of arguments is still
                              // checked against the two declared parameters.
                              return S_OK;
                            }),
      });
  return table;
}

class DispatchTableTest : public testing::Test {
 protected:
  ComPtr<Gadget> gadget = MakeComObject<Gadget>();
  // Refers to the same object as `gadget`, so a test can write through the driver and check the
  // field directly.
  DispatchDriver driver{ComPtr<IDispatch>(gadget.Get())};

  HRESULT Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result = nullptr,
                 InvokeError* error = nullptr) {
    // Takes the result when a test does not want it, so the object is given a valid pointer in
    // every call made through this helper.
    Variant ignored;
    return gadget->Invoke(id, flags, args, result ? result : &ignored, error);
  }
};

TEST_F(DispatchTableTest, MethodsConvertTheirArgumentsAndResults) {
  Variant result;
  // Both arguments are converted to the C++ types: the text "40" becomes an int and 2.0 a short,
  // which add up to 42.
  ASSERT_EQ(Invoke(10, DISPATCH_METHOD, {Variant("40"), Variant(2.0)}, &result), S_OK);
  EXPECT_EQ(result, Variant(42));
  // Method and property-get flags may be set together, as hosts do when they cannot tell which one
  // a name is. The number 1 becomes the text "1", and "a1" repeated twice gives "a1a1".
  ASSERT_EQ(Invoke(11, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant("a"), Variant(1), Variant(short{2})}, &result),
            S_OK);
  EXPECT_EQ(result, Variant("a1a1"));
  ASSERT_EQ(Invoke(16, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_TRUE(result.IsEmpty()) << "a method without result answers nothing";
  // Null is accepted here because the parameters are variants, which take a value without
  // conversion.
  EXPECT_EQ(driver.Call(17, {Variant(1), Variant::Null()}).ToI4(), 2);
}

TEST_F(DispatchTableTest, AStringTakenByReferenceIsTheArgumentItself) {
  // Kept in a named vector so that the address seen inside the call can be compared afterwards
  // with that of the argument.
  const std::vector<Variant> args{Variant(std::string(100000, 'x'))};
  Variant result;
  ASSERT_EQ(Invoke(18, DISPATCH_METHOD, args, &result), S_OK);
  EXPECT_EQ(result, Variant(100000));
  EXPECT_EQ(gadget->seenAt, &args[0].Str()) << "the argument's string, not a copy";
  EXPECT_EQ(gadget->seen, args[0].Str());
  // Another type is converted first, as for a string taken by value.
  ASSERT_EQ(Invoke(18, DISPATCH_METHOD, {Variant(2026)}, &result), S_OK);
  // A number has no string to refer to, so the method sees converted text: 2026 arrives as four
  // characters.
  EXPECT_EQ(gadget->seen, "2026");
  EXPECT_EQ(result, Variant(4));
  EXPECT_EQ(HResultName(Invoke(18, DISPATCH_METHOD, {Variant::Null()}, &result)), HResultName(DISP_E_TYPEMISMATCH));
}

// One call that must fail, with the code it must answer.
struct FailureCase {
  const char* name;
  DISPID id;
  uint16_t flags;
  std::vector<Variant> args;
  HRESULT hr;
  // Zero-based position of the argument at fault, compared only when the expected code is a type
  // mismatch.
  unsigned argIndex;
};

class DispatchFailureTest : public DispatchTableTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(DispatchFailureTest, AnswersTheFailureCode) {
  const FailureCase& c = GetParam();
  InvokeError error;
  // No case expects 99, so an index that Invoke failed to set cannot pass as a correct 0.
  error.argIndex = 99;
  EXPECT_EQ(HResultName(Invoke(c.id, c.flags, c.args, nullptr, &error)), HResultName(c.hr));
  if (c.hr == DISP_E_TYPEMISMATCH) {
    EXPECT_EQ(error.argIndex, c.argIndex);
  }
}

// Shows which check wins when more than one could apply. A put on the method Sum has one argument
// too few as well, yet the answer is that no such member exists, so the kind of call is checked
// before the count. In SecondArgumentOverflows, 70000 is above the 32767 a short can hold, so it
// is refused at index 1 instead of being cut off.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, DispatchFailureTest,
    testing::Values(
        FailureCase{"UnknownIdentifier", 999, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 0},
        FailureCase{"TooFewArguments", 10, DISPATCH_METHOD, {Variant(1)}, DISP_E_BADPARAMCOUNT, 0},
        FailureCase{"TooManyArguments", 10, DISPATCH_METHOD, {Variant(1), Variant(2), Variant(3)},
                    DISP_E_BADPARAMCOUNT, 0},
        FailureCase{"FirstArgumentMismatch", 10, DISPATCH_METHOD, {Variant("x"), Variant(1)}, DISP_E_TYPEMISMATCH, 0},
        FailureCase{"SecondArgumentOverflows", 10, DISPATCH_METHOD, {Variant(1), Variant(70000)},
                    DISP_E_TYPEMISMATCH, 1},
        FailureCase{"NullForText", 11, DISPATCH_METHOD, {Variant("a"), Variant::Null(), Variant(1)},
                    DISP_E_TYPEMISMATCH, 1},
        FailureCase{"PutOnMethod", 10, DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND, 0},
        FailureCase{"NoKindOfCall", 10, 0, {Variant(1), Variant(2)}, DISP_E_MEMBERNOTFOUND, 0},
        FailureCase{"PutOnReadOnlyProperty", 4, DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND, 0},
        FailureCase{"PutWithoutValue", 2, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT, 0},
        FailureCase{"PutOfWrongType", 2, DISPATCH_PROPERTYPUT, {Variant("many")}, DISP_E_TYPEMISMATCH, 0},
        FailureCase{"IndexedGet", 2, DISPATCH_PROPERTYGET, {Variant(1)}, DISP_E_BADPARAMCOUNT, 0},
        FailureCase{"RawMethodCount", 17, DISPATCH_METHOD, {Variant(1)}, DISP_E_BADPARAMCOUNT, 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DispatchTableTest, PropertiesAreReadAndWrittenWithTheirChangeHandlers) {
  EXPECT_EQ(driver.Get(2), Variant(short{1}));
  // The int 0 is converted to the property's own short type before it is stored.
  ASSERT_EQ(driver.Put(2, Variant(0)), S_OK);
  EXPECT_EQ(gadget->menu, 0);
  ASSERT_EQ(driver.Put(1, Variant(QStringLiteral("入院记录"))), S_OK);
  ASSERT_EQ(driver.Put(1, Variant("x")), S_OK);
  // Both puts of Title ran the change handler once each; the put of Menu, which has no handler,
  // added nothing.
  EXPECT_EQ(gadget->titleChanges, 2);
  EXPECT_EQ(driver.Get(1), Variant("x"));
  // Any non-zero number counts as true, and -1 is the usual automation spelling of it. The
  // property reads back as a real boolean.
  ASSERT_EQ(driver.Put(3, Variant(-1)), S_OK);
  EXPECT_TRUE(gadget->GetActive());
  EXPECT_EQ(driver.Get(3), Variant(true));
  EXPECT_EQ(driver.Call(4), Variant(7)) << "a method-style call without arguments reads a property";
}

TEST_F(DispatchTableTest, ByReferenceParametersWriteBackToTheCaller) {
  short value = 1;
  std::string text = "hi";
  // Starts as text and ends as the number 99, so a reference to a variant can change its type as
  // well as its value.
  Variant any(std::string("before"));
  ASSERT_EQ(Invoke(12, DISPATCH_METHOD, {Variant::ByRef(&value), Variant::ByRef(&text), Variant::ByRef(&any)}), S_OK);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(text, "hi!");
  EXPECT_EQ(any, Variant(99));

  // The method wants a short reference but gets one to a variant. The short inside goes from 5 to
  // 6 and is stored back as a short.
  Variant wrapped(short{5});
  // The other two arguments are plain values for reference parameters. The call still succeeds,
  // and what the method writes to them does not reach the caller.
  ASSERT_EQ(Invoke(12, DISPATCH_METHOD, {Variant::ByRef(&wrapped), Variant("by value"), Variant()}), S_OK);
  EXPECT_EQ(wrapped, Variant(short{6})) << "a variant reference takes the value in its own type";
}

TEST_F(DispatchTableTest, AThrowingHandlerBecomesAnException) {
  InvokeError error;
  // The table catches what the handler throws: the exception's text becomes the description and
  // the member's name the source.
  EXPECT_EQ(Invoke(13, DISPATCH_METHOD, {}, nullptr, &error), DISP_E_EXCEPTION);
  EXPECT_EQ(error.description, "boom");
  EXPECT_EQ(error.source, "Boom");
}

TEST_F(DispatchTableTest, NamesResolveWithoutRegardToCase) {
  EXPECT_EQ(driver.IdOfName("sum"), 10);
  EXPECT_EQ(driver.IdOfName("TITLE"), 1);
  EXPECT_EQ(driver.IdOfName("Secret"), 14) << "hidden members are reachable by their dispatch name";
  EXPECT_EQ(driver.IdOfName("SetMicroFiled"), 15) << "the type library's spelling reaches the member";
  // The member answers to both spellings, the declared one and the one given for the type library.
  EXPECT_EQ(driver.IdOfName("SetMicroField"), 15);
  EXPECT_EQ(driver.IdOfName("Missing"), DISPID_UNKNOWN);

  std::vector<DISPID> ids;
  // The first name is the member and the rest are its parameters, answered with their positions:
  // "B" is 1 and "a" is 0, in the order asked. This works because Sum was declared with parameter
  // names.
  EXPECT_EQ(gadget->GetIDsOfNames({"Sum", "B", "a"}, &ids), S_OK);
  EXPECT_EQ(ids, (std::vector<DISPID>{10, 1, 0}));
  EXPECT_EQ(gadget->GetIDsOfNames({"Sum", "c"}, &ids), DISP_E_UNKNOWNNAME);
  // One unknown name fails the call, but the list is still filled, so the caller can see which
  // name was not found.
  EXPECT_EQ(ids, (std::vector<DISPID>{10, DISPID_UNKNOWN}));
}

TEST_F(DispatchTableTest, TheTypeLibraryViewLeavesOutHiddenMembersAndUsesItsSpellings) {
  InterfaceDesc info;
  ASSERT_EQ(gadget->GetTypeInfo(&info), S_OK);
  EXPECT_EQ(info.iid, kGadgetIid);
  EXPECT_EQ(info.name, "_DGadget");
  // Hiding concerns just this view; identifier 14 can still be resolved by name.
  EXPECT_EQ(info.Find(14), nullptr);
  ASSERT_NE(info.Find(15), nullptr);
  EXPECT_EQ(info.Find(15)->name, "SetMicroFiled");
  const MemberDesc* join = info.Find(11);
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->result, VT_BSTR);
  // The names are empty because Join was declared without any. `long` maps to VT_I8, so the
  // expectation relies on a platform where it has 64 bits.
  EXPECT_EQ(join->params, (std::vector<ParamDesc>{{VT_BSTR, ""}, {VT_BSTR, ""}, {VT_I8, ""}}));
  EXPECT_EQ(info.Find(12)->params[0].type, VT_BYREF | VT_I2);
  EXPECT_EQ(info.Find(12)->params[2].type, VT_BYREF | VT_VARIANT);
  const MemberDesc* version = info.Find(4);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->kind, MemberKind::Property);
  // Version was declared with a getter alone, which is what makes it read-only.
  EXPECT_TRUE(version->readOnly);
  EXPECT_EQ(Gadget::Map().Problems().size(), 0u);
}

TEST_F(DispatchTableTest, TheObjectAnswersItsInterfacesAndItsOwnDispatchIdentifier) {
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(gadget->QueryInterface(kGadgetIid, unknown.AsOut()), S_OK);
  EXPECT_EQ(gadget->QueryInterface(IProvideClassInfo::kIid, unknown.AsOut()), S_OK);
  EXPECT_EQ(gadget->QueryInterface(IControlWindow::kIid, unknown.AsOut()), E_NOINTERFACE);
  // The pointer still held the interface from the call before. A refused query must leave null,
  // not that old value.
  EXPECT_EQ(unknown.Get(), nullptr);
  ClassDesc info;
  ASSERT_EQ(gadget.As<IProvideClassInfo>()->GetClassInfo(&info), S_OK);
  EXPECT_EQ(info.clsid, kGadgetClsid);
  EXPECT_TRUE(info.events.iid.IsNull());
  ComPtr<IConnectionPoint> point;
  // The identifier is one the object does answer, but as its dispatch interface and not as a
  // source of events.
  EXPECT_EQ(gadget->FindConnectionPoint(kGadgetIid, point.ReleaseAndGetAddressOf()), CONNECT_E_NOCONNECTION);
}

TEST(DispatchObjectLifetimeTest, AnObjectNotMadeOnTheHeapIsNeverDeletedByRelease) {
  Gadget gadget;  // as a test or a member would hold it
  Variant result;
  ASSERT_EQ(gadget.Invoke(10, DISPATCH_METHOD, {Variant(1), Variant(2)}, &result, nullptr), S_OK);
  EXPECT_EQ(result, Variant(3));
  {
    // Takes a reference and gives it back at the end of the block. If that last Release deleted
    // the object, a variable on the stack would be destroyed; the call after the block shows that
    // it still works.
    ComPtr<IDispatch> held(static_cast<IDispatch*>(&gadget));
  }
  EXPECT_EQ(gadget.Invoke(10, DISPATCH_METHOD, {Variant(2), Variant(2)}, &result, nullptr), S_OK);
  EXPECT_EQ(result, Variant(4));
}

TEST(DispatchTableDeclarationTest, RepeatedIdentifiersAndNamesAreReported) {
  // Has no automation base at all: a table needs only a class with members and is handed the
  // object with each Invoke.
  struct Plain {
    int One() { return 1; }
  };
  const DispatchTable<Plain> table(kGadgetIid, "_DPlain", "",
                                   {Method("One", 1, &Plain::One), Method("Again", 1, &Plain::One),
                                    Method("one", 2, &Plain::One)});
  // "Again" repeats identifier 1 and "one" repeats the name One in other case, which makes two
  // problems. They are collected for the caller to read, and building the table does not fail.
  EXPECT_EQ(table.Problems().size(), 2u);
  Plain plain;
  Variant result;
  // Identifier 2 is unique, so the member can be reached by number although its name leads to
  // identifier 1.
  EXPECT_EQ(table.Invoke(plain, 2, DISPATCH_METHOD, {}, &result, nullptr), S_OK) << "the member is still callable";
  std::vector<DISPID> ids;
  table.GetIDsOfNames({"ONE"}, &ids);
  EXPECT_EQ(ids.front(), 1) << "the first declaration wins";
}

}  // namespace
