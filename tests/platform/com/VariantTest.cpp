/*
 * Tests Variant, the tagged value passed in automation calls, and the types it carries: currency,
 * dates, arrays, references and objects. A table of conversions runs through one parameterized
 * test that checks both result and error code. Separate tests cover reading with fallbacks,
 * writing through references, array bounds and copying, and reference counting. A fuzz test then
 * feeds random text to the scalar targets and checks that failures stay within the two conversion
 * codes and successes can be turned back into text.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/com/AutomationObject.h"
#include "platform/com/Variant.h"

namespace {

using namespace platform;

// Currency is an integer count of ten-thousandths, so Money(123456) is 12.3456 and Money(-15000)
// is -1.5.
Variant Money(int64_t scaled) { return Variant(Currency{scaled}); }

// The check is an EXPECT because fatal gtest assertions cannot be used in a function that returns
// a value.
Variant DateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  Date date;
  EXPECT_TRUE(DateFromParts({year, month, day, hour, minute, second}, &date));
  return Variant(date);
}

// One row of the conversion table. The expected value is compared only when hr is a success code,
// so failing rows leave it empty. The name becomes part of the test's name, so it must be unique
// and use only letters and digits.
struct ConversionCase {
  const char* name;
  Variant from;
  VarType to;
  HRESULT hr;
  Variant expected;
};

class ConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ConvertsOrFailsWithTheCode) {
  const ConversionCase& c = GetParam();
  // The destination starts with a recognizable text, so a failed conversion that clears or partly
  // writes it is noticed.
  Variant out(std::string("untouched"));
  // Comparing names instead of numbers makes a mismatch print the readable error codes.
  EXPECT_EQ(HResultName(c.from.ChangeType(c.to, &out)), HResultName(c.hr));
  if (SUCCEEDED(c.hr)) {
    EXPECT_EQ(out, c.expected) << out.Describe() << " expected " << c.expected.Describe();
  } else {
    EXPECT_EQ(out, Variant(std::string("untouched"))) << "a failed conversion leaves the destination alone";
  }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, and the currency amounts 2.5 and
// 1.5 both give 2. Rounding to currency happens at the fourth decimal, so 1.23456 becomes 12346
// ten-thousandths. Text that is no number is a type mismatch, while a number outside the target's
// range is an overflow. True becomes -1 as a number. Empty converts to zero or empty text, but
// Null converts to neither. A time without a date is a fraction of a day: 08:30 is 8.5 / 24.
INSTANTIATE_TEST_SUITE_P(
    Variant, ConversionTest,
    testing::Values(
        ConversionCase{"IntToText", Variant(5), VT_BSTR, S_OK, Variant("5")},
        ConversionCase{"ShortWidens", Variant(short{-7}), VT_I4, S_OK, Variant(-7)},
        ConversionCase{"IntTooBigForShort", Variant(70000), VT_I2, DISP_E_OVERFLOW, {}},
        ConversionCase{"NegativeToUnsigned", Variant(-1), VT_UI4, DISP_E_OVERFLOW, {}},
        ConversionCase{"HalfRoundsToEvenDown", Variant(2.5), VT_I4, S_OK, Variant(2)},
        ConversionCase{"HalfRoundsToEvenUp", Variant(3.5), VT_I4, S_OK, Variant(4)},
        ConversionCase{"NegativeHalf", Variant(-2.5), VT_I2, S_OK, Variant(short{-2})},
        ConversionCase{"RealTooBig", Variant(1e10), VT_I4, DISP_E_OVERFLOW, {}},
        ConversionCase{"TextWithBlanks", Variant(" 42 "), VT_I4, S_OK, Variant(42)},
        ConversionCase{"TextWithLetters", Variant("12x"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"EmptyTextIsNoNumber", Variant(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"PlusSign", Variant("+8"), VT_I4, S_OK, Variant(8)},
        ConversionCase{"TwoSigns", Variant("+-8"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"HexadecimalIsNoNumber", Variant("0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"ExponentTooLarge", Variant("1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        ConversionCase{"DecimalTextRounds", Variant("2.5"), VT_I2, S_OK, Variant(short{2})},
        ConversionCase{"ExponentText", Variant("1e3"), VT_R8, S_OK, Variant(1000.0)},
        ConversionCase{"InfinityTextRefused", Variant("inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"HugeIntegerText", Variant("99999999999"), VT_I4, DISP_E_OVERFLOW, {}},
        ConversionCase{"TrueText", Variant("TRUE"), VT_BOOL, S_OK, Variant(true)},
        ConversionCase{"ZeroTextIsFalse", Variant("0"), VT_BOOL, S_OK, Variant(false)},
        ConversionCase{"WordIsNoTruth", Variant("abc"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"TrueIsMinusOne", Variant(true), VT_I2, S_OK, Variant(short{-1})},
        ConversionCase{"TrueAsText", Variant(true), VT_BSTR, S_OK, Variant("True")},
        ConversionCase{"NonzeroIsTrue", Variant(7), VT_BOOL, S_OK, Variant(true)},
        ConversionCase{"EmptyToZero", Variant(), VT_I4, S_OK, Variant(0)},
        ConversionCase{"EmptyToText", Variant(), VT_BSTR, S_OK, Variant("")},
        ConversionCase{"NullToNumber", Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"NullToText", Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"RealToText", Variant(0.1), VT_BSTR, S_OK, Variant("0.1")},
        ConversionCase{"LargeRealToText", Variant(1e20), VT_BSTR, S_OK, Variant("1E+20")},
        ConversionCase{"SingleToText", Variant(1.5f), VT_BSTR, S_OK, Variant("1.5")},
        ConversionCase{"CurrencyToText", Money(123456), VT_BSTR, S_OK, Variant("12.3456")},
        ConversionCase{"NegativeCurrencyToText", Money(-15000), VT_BSTR, S_OK, Variant("-1.5")},
        ConversionCase{"CurrencyRoundsToEven", Money(25000), VT_I4, S_OK, Variant(2)},
        ConversionCase{"CurrencyRoundsUp", Money(15000), VT_I4, S_OK, Variant(2)},
        ConversionCase{"RealToCurrency", Variant(1.23456), VT_CY, S_OK, Money(12346)},
        ConversionCase{"TextToCurrency", Variant("-3.25"), VT_CY, S_OK, Money(-32500)},
        ConversionCase{"DateText", Variant("2024-03-05"), VT_DATE, S_OK, DateOf(2024, 3, 5)},
        ConversionCase{"DateTimeText", Variant("2024/3/5 13:45:10"), VT_DATE, S_OK, DateOf(2024, 3, 5, 13, 45, 10)},
        ConversionCase{"TimeText", Variant("08:30"), VT_DATE, S_OK, Variant(Date{8.5 / 24})},
        ConversionCase{"ImpossibleDate", Variant("2023-02-29"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"DateToText", DateOf(2024, 3, 5, 13, 45, 10), VT_BSTR, S_OK, Variant("2024-03-05 13:45:10")},
        ConversionCase{"MidnightDateToText", DateOf(2024, 3, 5), VT_BSTR, S_OK, Variant("2024-03-05")},
        ConversionCase{"DateToSerial", DateOf(2024, 3, 5), VT_R8, S_OK, Variant(45356.0)},
        ConversionCase{"SerialOutOfRange", Variant(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        ConversionCase{"ErrorToNumber", Variant::Error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"NumberToError", Variant(1), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
        ConversionCase{"UnsupportedTarget", Variant(1), VT_UNKNOWN, DISP_E_BADVARTYPE, {}},
        ConversionCase{"AnyToVariant", Variant("x"), VT_VARIANT, S_OK, Variant("x")},
        ConversionCase{"ArrayToText", Variant::Bytes({1}), VT_BSTR, DISP_E_TYPEMISMATCH, {}}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// The C++ argument type alone picks the tag, so a short and an int of the same value give
// different types. Event and method signatures rely on that difference.
TEST(VariantTest, TypedConstructorsPickTheAutomationType) {
  EXPECT_EQ(Variant(short{1}).Type(), VT_I2);
  EXPECT_EQ(Variant(1).Type(), VT_I4);
  EXPECT_EQ(Variant(true).Type(), VT_BOOL);
  EXPECT_EQ(Variant(1.0).Type(), VT_R8);
  EXPECT_EQ(Variant("text").Type(), VT_BSTR);
  EXPECT_EQ(Variant(QStringLiteral("病历")).Str(), "病历");
  EXPECT_EQ(Variant::Bytes({1, 2}).Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(VarTypeName(VT_ARRAY | VT_UI1), "VT_ARRAY|VT_UI1");
  EXPECT_TRUE(Variant::Missing().IsMissing());
}

// The argument is returned only when conversion fails: "17" reads as 17, while 70000 does not fit
// 16 bits and gives the fallback 5.
TEST(VariantTest, ConvertedReadsFallBackWhenTheValueDoesNotConvert) {
  EXPECT_EQ(Variant("17").ToI4(), 17);
  EXPECT_EQ(Variant("x").ToI4(-1), -1);
  EXPECT_EQ(Variant(70000).ToI2(5), 5);
  EXPECT_EQ(Variant::Null().ToString("none"), "none");
  EXPECT_EQ(Variant(12).ToQString(), QStringLiteral("12"));
  EXPECT_TRUE(Variant("true").ToBool());
}

TEST(VariantTest, ByReferenceValuesReadAndWriteTheCallersVariable) {
  short key = 13;
  const Variant ref = Variant::ByRef(&key);
  EXPECT_EQ(ref.Type(), VT_BYREF | VT_I2);
  EXPECT_EQ(ref.Deref(), Variant(short{13}));
  EXPECT_EQ(ref.ToI4(), 13) << "conversions read through the reference";

  // The new value is first converted to the type of the referenced variable, so the text "27" is
  // stored as the short 27. Conversion comes before the write, which is why the two refused values
  // below leave the key unchanged.
  EXPECT_EQ(ref.SetThroughRef(Variant("27")), S_OK);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(ref.SetThroughRef(Variant("x")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(ref.SetThroughRef(Variant(70000)), DISP_E_OVERFLOW);
  EXPECT_EQ(key, 27) << "a refused value leaves the variable alone";
  *ref.RefI2() = 9;
  EXPECT_EQ(key, 9);

  std::string text = "a";
  // The variable's type decides here too: the number 5 arrives in a string as "5". A referenced
  // Variant can hold any type, so 2.5 below stays a real number.
  Variant::ByRef(&text).SetThroughRef(Variant(5));
  EXPECT_EQ(text, "5");
  Variant any;
  Variant::ByRef(&any).SetThroughRef(Variant(2.5));
  EXPECT_EQ(any, Variant(2.5));

  // Writing needs a reference, so a plain value answers E_INVALIDARG. A null pointer gives an
  // empty value instead of a reference to nothing.
  EXPECT_EQ(Variant(1).SetThroughRef(Variant(2)), E_INVALIDARG);
  EXPECT_EQ(Variant(1).RefI2(), nullptr);
  EXPECT_TRUE(Variant::ByRef(static_cast<short*>(nullptr)).IsEmpty());
}

TEST(VariantTest, ArraysKeepBoundsAndConvertElementByElement) {
  // Three elements starting at index 1 give the valid indexes 1 to 3, so both 0 and 4 are refused.
  // Index 3 is valid below, and 70000 fails there because of its value.
  SafeArray array(VT_I2, 3, 1);
  EXPECT_EQ(array.LowerBound(), 1);
  EXPECT_EQ(array.UpperBound(), 3);
  EXPECT_EQ(array.PutElement(2, Variant("12")), S_OK);
  EXPECT_EQ(array.PutElement(4, Variant(1)), DISP_E_BADINDEX);
  EXPECT_EQ(array.PutElement(0, Variant(1)), DISP_E_BADINDEX);
  EXPECT_EQ(array.PutElement(3, Variant(70000)), DISP_E_OVERFLOW);
  Variant item;
  ASSERT_EQ(array.GetElement(2, &item), S_OK);
  EXPECT_EQ(item, Variant(short{12}));

  Variant bytes = Variant::Bytes({1, 2, 255});
  ASSERT_NE(bytes.Array(), nullptr);
  EXPECT_EQ(bytes.Array()->Bytes(), (std::vector<uint8_t>{1, 2, 255}));
  Variant wide;
  // Converting an array keeps its count and converts each element, so the byte 255 becomes the I4
  // 255.
  ASSERT_EQ(bytes.ChangeType(VT_ARRAY | VT_I4, &wide), S_OK);
  ASSERT_EQ(wide.Array()->Count(), 3u);
  wide.Array()->GetElement(2, &item);
  EXPECT_EQ(item, Variant(255));
  Variant narrow;
  SafeArray big(VT_I4, 1);
  big.PutElement(0, Variant(300));
  // A single element that does not fit fails the whole conversion; 300 exceeds the 255 a byte can
  // hold.
  EXPECT_EQ(Variant(big).ChangeType(VT_ARRAY | VT_UI1, &narrow), DISP_E_OVERFLOW);

  // Writing 9 into the copy must leave the original's first byte at 1.
  Variant copy = bytes;
  copy.MutableArray()->MutableBytes()[0] = 9;
  EXPECT_EQ(bytes.Array()->Bytes()[0], 1) << "copies do not share their arrays";
}

// In a serial date the whole part counts days from 1899-12-30 and the fraction's magnitude is the
// time of day, even for negative values. So 1899-12-29 06:00 is day -1 with a quarter day, written
// -1.25, and not -0.75 as plain addition would give.
TEST(VariantTest, DatesBeforeDayZeroKeepTheirTimeCountingForward) {
  Variant date;
  ASSERT_EQ(Variant("1899-12-29 06:00").ChangeType(VT_DATE, &date), S_OK);
  EXPECT_DOUBLE_EQ(date.ToR8(), -1.25);
  EXPECT_EQ(date.ToString(), "1899-12-29 06:00:00");
  DateParts parts;
  // The fraction 0.75 is 18 hours, and day 45356 is 2024-03-05.
  ASSERT_TRUE(PartsFromDate(Date{45356.75}, &parts));
  EXPECT_EQ(parts, (DateParts{2024, 3, 5, 18, 0, 0}));
  EXPECT_FALSE(PartsFromDate(Date{1e12}, &parts));
  Date out;
  // Parts that name no real day are refused rather than carried over into March, and a two-digit
  // year is not expanded.
  EXPECT_FALSE(DateFromParts({2024, 2, 30}, &out));
  EXPECT_FALSE(DateFromParts({99, 1, 1}, &out));
}

TEST(VariantFuzzTest, ArbitraryTextConvertsOrFailsWithAConversionCode) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  // The characters come from numbers, dates and truth words, so some texts convert; the bytes
  // above 0x7F and the stray letters exercise the refusals.
  const std::string pool = "0123456789+-.eE:/ Ttrufals\t\x80\xff\xd6\xd0,x";
  const VarType targets[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8,
                             VT_UI8, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL};
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 25, ' ');
    for (char& c : text) c = pool[random() % pool.size()];
    for (VarType target : targets) {
      Variant out;
      const HRESULT hr = Variant(text).ChangeType(target, &out);
      if (FAILED(hr)) {
        ASSERT_TRUE(hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW) << text << " " << HResultName(hr);
        // The destination began empty and must still be so after a failure.
        ASSERT_TRUE(out.IsEmpty());
        continue;
      }
      ASSERT_EQ(out.Type(), target);
      Variant back;
      // Whatever a conversion accepts must also be printable, which catches values that were
      // stored but lie outside what their type can represent, such as an impossible date.
      ASSERT_EQ(out.ChangeType(VT_BSTR, &back), S_OK) << text << " as " << out.Describe();
    }
  }
}

// Its value sits under DISPID_VALUE, the default member, which conversions read when the Variant
// holds an object. It is text, so reading it as a number takes a second conversion.
class ValueObject final : public AutomationObject<ValueObject> {
 public:
  ValueObject() : AutomationObject(MakeGuid("{00000000-0000-0000-0000-0000000000A1}"), "ValueObject", Map()) {}
  static const DispatchTable<ValueObject>& Map() {
    static const DispatchTable<ValueObject> table(MakeGuid("{00000000-0000-0000-0000-0000000000A2}"), "_DValue", "",
                                                  {Property("Value", DISPID_VALUE, &ValueObject::value)});
    return table;
  }
  std::string value = "314";
};

TEST(VariantTest, ObjectsConvertThroughTheirValueMemberAndAreCounted) {
  ComPtr<ValueObject> object = MakeComObject<ValueObject>();
  {
    const Variant held(static_cast<IDispatch*>(object.Get()));
    const Variant copy = held;
    // The pointer, held and copy account for three references, and this AddRef returns the fourth.
    // The Release that follows undoes the probe, so the count stays balanced.
    EXPECT_EQ(object->AddRef(), 4u) << "the pointer and the two values hold references";
    object->Release();
    EXPECT_EQ(copy.ToI4(), 314);
    EXPECT_EQ(copy.ToString(), "314");
    EXPECT_EQ(held, copy);
  }
  // Once the two values are gone only the pointer's reference is left, so the probe returns 2.
  EXPECT_EQ(object->AddRef(), 2u) << "the values released theirs";
  object->Release();
  Variant out;
  // A null object has no default member to read, so conversion reports a type mismatch.
  EXPECT_EQ(Variant(static_cast<IDispatch*>(nullptr)).ChangeType(VT_I4, &out), DISP_E_TYPEMISMATCH);
}

}  // namespace
