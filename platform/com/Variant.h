#pragma once
// The value that crosses an automation interface: a tagged value of one of the automation types, with the
// conversions between them (ChangeType) and their failure codes.
//
// Strings are UTF-8 at this boundary (a component converts to its own code page inside). Type numbers are the
// automation type numbers (VT_I2 = 2 …, VT_ARRAY | VT_UI1 = 0x2011), so descriptions and stored flags keep
// their meaning. A by-reference value (VT_BYREF | type) points at a variable of the side that made it: an event
// handler writes through it (SetThroughRef or the Ref… pointers) and the firing code reads the answer back.
//
//   Variant count(int16_t{3});                 // VT_I2
//   Variant text = count.ToString();           // "3"
//   Variant out;
//   HRESULT hr = Variant("12x").ChangeType(VT_I4, &out);   // DISP_E_TYPEMISMATCH, out unchanged
//
// Conversion rules (ChangeType):
//  - by-reference sources are read through first; VT_VARIANT as target copies the value unchanged;
//  - VT_EMPTY converts to 0, "", false, a zero date and a null object; VT_NULL converts to nothing but VT_NULL;
//  - numbers, dates, currency and truth values convert among each other; true is -1, any nonzero number is
//    true; reals go to integers rounded half to even; a value outside the target's range is DISP_E_OVERFLOW;
//  - strings to numbers: optional blanks, sign, digits, decimal point and exponent (C locale), nothing else;
//    to truth values also "True"/"False" in any case; to dates "YYYY-MM-DD" or "YYYY/MM/DD" with an optional
//    "HH:MM[:SS]", or a time alone; anything else is DISP_E_TYPEMISMATCH;
//  - to strings: integers in decimal, reals with up to 15 (R8) or 7 (R4) significant digits, truth values as
//    "True"/"False", dates as "YYYY-MM-DD HH:MM:SS" (the date alone at midnight, the time alone on day 0),
//    currency with up to four decimals;
//  - an object converts through its value member (DISPID_VALUE, property get); VT_ERROR only to itself;
//  - arrays convert element by element into an array of the target element type.
// A failed conversion leaves the destination unchanged.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComTypes.h"

namespace platform {

enum VarType : uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_TYPEMASK = 0x0FFF,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

constexpr VarType operator|(VarType a, VarType b) {
  return static_cast<VarType>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}
constexpr VarType BaseType(VarType vt) { return static_cast<VarType>(vt & VT_TYPEMASK); }

// "VT_I4", "VT_BYREF|VT_BSTR", "VT_ARRAY|VT_UI1".
std::string VarTypeName(VarType vt);

// An automation date: days since 1899-12-30, the time of day as the fraction (for dates before that day the
// fraction still counts forward from midnight).
struct Date {
  double value = 0;
  bool operator==(const Date&) const = default;
};

// A currency amount: the value times 10,000, exact.
struct Currency {
  int64_t scaled = 0;
  bool operator==(const Currency&) const = default;
};

class IDispatch;
template <class T>
class ComPtr;
class SafeArray;

class Variant {
 public:
  Variant() = default;
  Variant(bool value);
  Variant(signed char value);
  Variant(unsigned char value);
  Variant(short value);
  Variant(unsigned short value);
  Variant(int value);
  Variant(unsigned int value);
  Variant(long value);
  Variant(unsigned long value);
  Variant(long long value);
  Variant(unsigned long long value);
  Variant(float value);
  Variant(double value);
  Variant(Date value);
  Variant(Currency value);
  Variant(const char* text);
  Variant(std::string text);
  Variant(std::string_view text);
  Variant(const QString& text);
  Variant(IDispatch* object);  // adds a reference
  Variant(const ComPtr<IDispatch>& object);
  Variant(SafeArray array);
  // A value of exactly `vt` read from an integer (the typed constructors above pick the type from the C++ type).
  static Variant OfType(VarType vt, int64_t value);

  static Variant Null();
  static Variant Error(HRESULT code);
  // The marker hosts pass for an omitted optional argument (VT_ERROR, DISP_E_PARAMNOTFOUND).
  static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
  static Variant Bytes(std::vector<uint8_t> bytes);  // VT_ARRAY | VT_UI1, lower bound 0

  // By-reference values pointing at the caller's variable; the variable must outlive the value's use.
  static Variant ByRef(short* target);
  static Variant ByRef(int* target);
  static Variant ByRef(float* target);
  static Variant ByRef(double* target);
  static Variant ByRef(bool* target);
  static Variant ByRef(std::string* target);
  static Variant ByRef(Variant* target);
  static Variant ByRef(Date* target);
  static Variant ByRef(Currency* target);
  static Variant ByRef(unsigned char* target);

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  VarType Type() const { return vt_; }
  bool IsEmpty() const { return vt_ == VT_EMPTY; }
  bool IsNull() const { return vt_ == VT_NULL; }
  bool IsByRef() const { return (vt_ & VT_BYREF) != 0; }
  bool IsArray() const { return (vt_ & VT_ARRAY) != 0; }
  bool IsMissing() const { return vt_ == VT_ERROR && number_.i == DISP_E_PARAMNOTFOUND; }
  void Clear();

  // The stored value of the exact type (no conversion): the string of a VT_BSTR (else empty), the object of a
  // VT_DISPATCH (not counted; null otherwise), the array of a VT_ARRAY value (null otherwise), the code of a
  // VT_ERROR (S_OK otherwise).
  const std::string& Str() const;
  IDispatch* Dispatch() const;
  const SafeArray* Array() const;
  SafeArray* MutableArray();
  HRESULT ErrorCode() const;

  // The variable a by-reference value points at, when it is of that type; null otherwise.
  short* RefI2() const;
  int* RefI4() const;
  double* RefR8() const;
  bool* RefBool() const;
  std::string* RefStr() const;
  Variant* RefVariant() const;

  // A by-value copy: the referenced value for a by-reference value, else the value itself.
  Variant Deref() const;
  // Stores `value`, converted to the referenced type, in the referenced variable. E_INVALIDARG when this is
  // not a by-reference value; the conversion's failure code when the value does not convert.
  HRESULT SetThroughRef(const Variant& value) const;

  // The conversion to `target` into *out (see the rules above); *out may be this value.
  HRESULT ChangeType(VarType target, Variant* out) const;

  // Converted reads: the value converted to the type, or `fallback` when it does not convert.
  bool ToBool(bool fallback = false) const;
  short ToI2(short fallback = 0) const;
  int ToI4(int fallback = 0) const;
  long long ToI8(long long fallback = 0) const;
  unsigned ToUI4(unsigned fallback = 0) const;
  double ToR8(double fallback = 0) const;
  Date ToDate(Date fallback = {}) const;
  std::string ToString(std::string fallback = {}) const;
  QString ToQString(const QString& fallback = {}) const;

  // Same type and same value (strings by bytes, objects by identity, arrays element by element).
  bool operator==(const Variant& other) const;

  // For messages and test output: "VT_I4 5", "VT_BSTR \"abc\"".
  std::string Describe() const;

 private:
  friend class VariantConverter;

  static Variant MakeRef(VarType base, void* target);
  void CopyFrom(const Variant& other);
  void MoveFrom(Variant& other) noexcept;

  VarType vt_ = VT_EMPTY;
  union Number {
    int64_t i;
    uint64_t u;
    double d;
    IDispatch* dispatch;
    void* ref;
  } number_{0};
  std::string text_;
  std::unique_ptr<SafeArray> array_;
};

// A one-dimensional array of automation values with a lower bound. Bytes (VT_UI1) are kept packed; every
// other element type is kept as values of that type.
class SafeArray {
 public:
  static constexpr size_t kMaxElements = size_t{1} << 31;

  // `count` elements of the type's empty value; an element type that arrays do not hold (VT_EMPTY, VT_NULL,
  // by-reference or nested arrays) makes an empty VT_VARIANT array.
  SafeArray(VarType elementType = VT_VARIANT, size_t count = 0, int32_t lowerBound = 0);
  static SafeArray FromBytes(std::vector<uint8_t> bytes, int32_t lowerBound = 0);

  VarType ElementType() const { return elementType_; }
  int32_t LowerBound() const { return lowerBound_; }
  int32_t UpperBound() const { return static_cast<int32_t>(lowerBound_ + static_cast<int64_t>(Count()) - 1); }
  size_t Count() const { return elementType_ == VT_UI1 ? bytes_.size() : items_.size(); }

  // DISP_E_BADINDEX outside LowerBound()..UpperBound(); PutElement converts to the element type.
  HRESULT GetElement(int32_t index, Variant* out) const;
  HRESULT PutElement(int32_t index, const Variant& value);

  // The packed bytes of a VT_UI1 array (empty for other element types).
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& MutableBytes() { return bytes_; }

  bool operator==(const SafeArray& other) const;

 private:
  bool IndexToOffset(int32_t index, size_t* offset) const;

  VarType elementType_ = VT_VARIANT;
  int32_t lowerBound_ = 0;
  std::vector<uint8_t> bytes_;
  std::vector<Variant> items_;
};

// ChangeType as a free function in the facility's vocabulary.
inline HRESULT VariantChangeType(Variant* destination, const Variant& source, VarType target) {
  return source.ChangeType(target, destination);
}

// Date and time parts of an automation date, and back (false / nothing outside years 100 to 9999 or for
// impossible parts).
struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool operator==(const DateParts&) const = default;
};
bool DateFromParts(const DateParts& parts, Date* out);
bool PartsFromDate(Date date, DateParts* out);

}  // namespace platform
