/*
 * Holds one automation value in a type tag plus one of three stores: a number union, a UTF-8
 * string, or an owned SafeArray. The tag decides which store is meaningful, so constructors and
 * factories set both together and each accessor tests the tag first. Converted reads, writes
 * through references and array element writes go through ChangeType, whose results are read
 * straight from the stores. An object held as VT_DISPATCH is reference counted: Clear gives the
 * reference back, CopyFrom takes another and MoveFrom hands it over. A by-reference value holds
 * only a raw pointer and owns nothing.
 */
#include "platform/com/Variant.h"

#include <cstdio>
#include <utility>

#include "platform/com/Dispatch.h"

namespace platform {

namespace {

// Lets Str() return a reference for values that are not strings; the static lives on after the
// call.
const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

bool IsSignedInteger(VarType vt) {
  return vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_I8 || vt == VT_INT;
}
bool IsUnsignedInteger(VarType vt) {
  return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UI8 || vt == VT_UINT;
}

}  // namespace

std::string VarTypeName(VarType vt) {
  // Indexed by type number, so the order must follow VarType. The null entries are 14 and 15,
  // which have no name and come out as "VT_14" and "VT_15".
  static const char* const kNames[] = {"VT_EMPTY", "VT_NULL", "VT_I2",    "VT_I4",      "VT_R4",    "VT_R8",
                                       "VT_CY",    "VT_DATE", "VT_BSTR",  "VT_DISPATCH", "VT_ERROR", "VT_BOOL",
                                       "VT_VARIANT", "VT_UNKNOWN", nullptr, nullptr,      "VT_I1",    "VT_UI1",
                                       "VT_UI2",   "VT_UI4",  "VT_I8",    "VT_UI8",     "VT_INT",   "VT_UINT",
                                       "VT_VOID"};
  std::string name;
  if (vt & VT_BYREF) name += "VT_BYREF|";
  if (vt & VT_ARRAY) name += "VT_ARRAY|";
  // Strips the VT_BYREF and VT_ARRAY bits already written as prefixes, leaving a number that can
  // index the table.
  const unsigned base = BaseType(vt);
  if (base < std::size(kNames) && kNames[base]) {
    name += kNames[base];
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "VT_%u", base);
    name += number;
  }
  return name;
}

// Truth is stored as -1, so reading the number as an integer gives the automation value of true.
Variant::Variant(bool value) : vt_(VT_BOOL) { number_.i = value ? -1 : 0; }
Variant::Variant(signed char value) : vt_(VT_I1) { number_.i = value; }
Variant::Variant(unsigned char value) : vt_(VT_UI1) { number_.u = value; }
Variant::Variant(short value) : vt_(VT_I2) { number_.i = value; }
Variant::Variant(unsigned short value) : vt_(VT_UI2) { number_.u = value; }
Variant::Variant(int value) : vt_(VT_I4) { number_.i = value; }
Variant::Variant(unsigned int value) : vt_(VT_UI4) { number_.u = value; }
// Both long and long long become VT_I8, whatever the width of long on the platform.
Variant::Variant(long value) : vt_(VT_I8) { number_.i = value; }
Variant::Variant(unsigned long value) : vt_(VT_UI8) { number_.u = value; }
Variant::Variant(long long value) : vt_(VT_I8) { number_.i = value; }
Variant::Variant(unsigned long long value) : vt_(VT_UI8) { number_.u = value; }
// A float is kept in the double member under the VT_R4 tag. Code that reads VT_R4 must use
// number_.d, as for VT_R8 and VT_DATE.
Variant::Variant(float value) : vt_(VT_R4) { number_.d = value; }
Variant::Variant(double value) : vt_(VT_R8) { number_.d = value; }
Variant::Variant(Date value) : vt_(VT_DATE) { number_.d = value.value; }
Variant::Variant(Currency value) : vt_(VT_CY) { number_.i = value.scaled; }
// A null pointer becomes an empty VT_BSTR, because std::string cannot be built from null.
Variant::Variant(const char* text) : vt_(VT_BSTR), text_(text ? text : "") {}
Variant::Variant(std::string text) : vt_(VT_BSTR), text_(std::move(text)) {}
Variant::Variant(std::string_view text) : vt_(VT_BSTR), text_(text) {}
Variant::Variant(const QString& text) : vt_(VT_BSTR), text_(text.toStdString()) {}
Variant::Variant(IDispatch* object) : vt_(VT_DISPATCH) {
  number_.dispatch = object;
  if (object) object->AddRef();
}
Variant::Variant(const ComPtr<IDispatch>& object) : Variant(object.Get()) {}
// The element type is read here, before the body moves the array away. From then on the tag and
// the array's own element type must agree.
Variant::Variant(SafeArray array) : vt_(VT_ARRAY | array.ElementType()) {
  array_ = std::make_unique<SafeArray>(std::move(array));
}

// Integer cases store the value without a range check, so the caller must pass one that fits vt.
Variant Variant::OfType(VarType vt, int64_t value) {
  Variant result;
  result.vt_ = vt;
  if (IsUnsignedInteger(vt)) {
    result.number_.u = static_cast<uint64_t>(value);
  } else if (vt == VT_R4 || vt == VT_R8 || vt == VT_DATE) {
    result.number_.d = static_cast<double>(value);
  } else if (vt == VT_BOOL) {
    result.number_.i = value ? -1 : 0;
  } else if (IsSignedInteger(vt) || vt == VT_CY || vt == VT_ERROR) {
    result.number_.i = value;
  } else {
    // Other types go through ChangeType: VT_BSTR with 5 gives "5". Where no conversion exists, as
    // for VT_DISPATCH, the result is an empty value.
    Variant converted;
    if (SUCCEEDED(Variant(static_cast<long long>(value)).ChangeType(vt, &converted))) return converted;
    return Variant();
  }
  return result;
}

Variant Variant::Null() {
  Variant result;
  result.vt_ = VT_NULL;
  return result;
}

Variant Variant::Error(HRESULT code) {
  Variant result;
  result.vt_ = VT_ERROR;
  result.number_.i = code;
  return result;
}

Variant Variant::Bytes(std::vector<uint8_t> bytes) { return Variant(SafeArray::FromBytes(std::move(bytes))); }

Variant Variant::ByRef(short* target) { return MakeRef(VT_I2, target); }
Variant Variant::ByRef(int* target) { return MakeRef(VT_I4, target); }
Variant Variant::ByRef(float* target) { return MakeRef(VT_R4, target); }
Variant Variant::ByRef(double* target) { return MakeRef(VT_R8, target); }
Variant Variant::ByRef(bool* target) { return MakeRef(VT_BOOL, target); }
Variant Variant::ByRef(std::string* target) { return MakeRef(VT_BSTR, target); }
Variant Variant::ByRef(Variant* target) { return MakeRef(VT_VARIANT, target); }
Variant Variant::ByRef(Date* target) { return MakeRef(VT_DATE, target); }
Variant Variant::ByRef(Currency* target) { return MakeRef(VT_CY, target); }
Variant Variant::ByRef(unsigned char* target) { return MakeRef(VT_UI1, target); }

// The tag is the only record of what the void pointer points at. Each base type passed here needs
// a matching case in Deref and SetThroughRef.
Variant Variant::MakeRef(VarType base, void* target) {
  Variant result;
  if (!target) return result;  // a null variable makes an empty value, never a dangling reference
  result.vt_ = VT_BYREF | base;
  result.number_.ref = target;
  return result;
}

Variant::Variant(const Variant& other) { CopyFrom(other); }
Variant::Variant(Variant&& other) noexcept { MoveFrom(other); }

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // Copying comes before Clear because other may be an element of this value's own array, which
    // Clear destroys. A copy that throws also leaves this value as it was.
    Variant copy(other);
    Clear();
    MoveFrom(copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    Clear();
    MoveFrom(other);
  }
  return *this;
}

Variant::~Variant() { Clear(); }

void Variant::Clear() {
  // Only the exact VT_DISPATCH tag owns a reference. The release must come before the tag and
  // pointer are reset, or the reference would leak.
  if (vt_ == VT_DISPATCH && number_.dispatch) number_.dispatch->Release();
  vt_ = VT_EMPTY;
  number_.i = 0;
  text_.clear();
  array_.reset();
}

// Expects a destination that holds nothing: it neither releases an old object nor resets an old
// array. The copy constructor meets this with a fresh value.
void Variant::CopyFrom(const Variant& other) {
  vt_ = other.vt_;
  number_ = other.number_;
  text_ = other.text_;
  // The array is copied in depth, while a by-reference value copies just its pointer, so both
  // copies then refer to the same variable.
  if (other.array_) array_ = std::make_unique<SafeArray>(*other.array_);
  if (vt_ == VT_DISPATCH && number_.dispatch) number_.dispatch->AddRef();
}

void Variant::MoveFrom(Variant& other) noexcept {
  // Leaving the source VT_EMPTY passes on its object reference without AddRef or Release; its
  // destructor then has nothing to release. As with CopyFrom, the destination must already be
  // empty.
  vt_ = std::exchange(other.vt_, VT_EMPTY);
  number_ = std::exchange(other.number_, Number{0});
  text_ = std::move(other.text_);
  // A moved-from string has unspecified contents, so it is cleared to match the empty tag.
  other.text_.clear();
  array_ = std::move(other.array_);
}

const std::string& Variant::Str() const { return vt_ == VT_BSTR ? text_ : EmptyString(); }
IDispatch* Variant::Dispatch() const { return vt_ == VT_DISPATCH ? number_.dispatch : nullptr; }
const SafeArray* Variant::Array() const { return IsArray() && !IsByRef() ? array_.get() : nullptr; }
// The caller may change elements but must not assign an array of another element type, since vt_
// was fixed from the original one.
SafeArray* Variant::MutableArray() { return IsArray() && !IsByRef() ? array_.get() : nullptr; }
HRESULT Variant::ErrorCode() const { return vt_ == VT_ERROR ? static_cast<HRESULT>(number_.i) : S_OK; }

// These accessors need the whole tag to match, because casting the void pointer to any other type
// would misread the variable.
short* Variant::RefI2() const { return vt_ == (VT_BYREF | VT_I2) ? static_cast<short*>(number_.ref) : nullptr; }
int* Variant::RefI4() const { return vt_ == (VT_BYREF | VT_I4) ? static_cast<int*>(number_.ref) : nullptr; }
double* Variant::RefR8() const { return vt_ == (VT_BYREF | VT_R8) ? static_cast<double*>(number_.ref) : nullptr; }
bool* Variant::RefBool() const { return vt_ == (VT_BYREF | VT_BOOL) ? static_cast<bool*>(number_.ref) : nullptr; }
std::string* Variant::RefStr() const {
  return vt_ == (VT_BYREF | VT_BSTR) ? static_cast<std::string*>(number_.ref) : nullptr;
}
Variant* Variant::RefVariant() const {
  return vt_ == (VT_BYREF | VT_VARIANT) ? static_cast<Variant*>(number_.ref) : nullptr;
}

// The result is a snapshot: later changes to the variable do not reach it.
Variant Variant::Deref() const {
  if (!IsByRef()) return *this;
  void* target = number_.ref;
  switch (BaseType(vt_)) {
    case VT_I2: return Variant(*static_cast<short*>(target));
    case VT_I4: return Variant(*static_cast<int*>(target));
    case VT_R4: return Variant(*static_cast<float*>(target));
    case VT_R8: return Variant(*static_cast<double*>(target));
    case VT_BOOL: return Variant(*static_cast<bool*>(target));
    case VT_BSTR: return Variant(*static_cast<std::string*>(target));
    // A referenced Variant may itself be a reference, so the chain is followed until a plain value
    // is reached.
    case VT_VARIANT: return static_cast<Variant*>(target)->Deref();
    case VT_DATE: return Variant(*static_cast<Date*>(target));
    case VT_CY: return Variant(*static_cast<Currency*>(target));
    case VT_UI1: return Variant(*static_cast<unsigned char*>(target));
    default: return Variant();
  }
}

// Const because the write lands in the referenced variable; the pointer and tag held here stay the
// same.
HRESULT Variant::SetThroughRef(const Variant& value) const {
  if (!IsByRef()) return E_INVALIDARG;
  void* target = number_.ref;
  const VarType base = BaseType(vt_);
  if (base == VT_VARIANT) {
    *static_cast<Variant*>(target) = value.Deref();
    return S_OK;
  }
  // Converting into a temporary first leaves the variable untouched on failure. Writing 70000
  // through a short reference returns DISP_E_OVERFLOW and the old short stays.
  Variant converted;
  const HRESULT hr = value.ChangeType(base, &converted);
  if (FAILED(hr)) return hr;
  switch (base) {
    // ChangeType has already checked the range, so the narrowing casts in this switch lose
    // nothing.
    case VT_I2: *static_cast<short*>(target) = static_cast<short>(converted.number_.i); break;
    case VT_I4: *static_cast<int*>(target) = static_cast<int>(converted.number_.i); break;
    case VT_R4: *static_cast<float*>(target) = static_cast<float>(converted.number_.d); break;
    case VT_R8: *static_cast<double*>(target) = converted.number_.d; break;
    case VT_BOOL: *static_cast<bool*>(target) = converted.number_.i != 0; break;
    case VT_BSTR: *static_cast<std::string*>(target) = std::move(converted.text_); break;
    case VT_DATE: static_cast<Date*>(target)->value = converted.number_.d; break;
    case VT_CY: static_cast<Currency*>(target)->scaled = converted.number_.i; break;
    case VT_UI1: *static_cast<unsigned char*>(target) = static_cast<unsigned char>(converted.number_.u); break;
    default: return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// The fallback is used only when conversion fails. An empty value does convert, so
// Variant().ToI4(7) is 0, while Null().ToI4(7) is 7. The same holds for the other converted reads.
bool Variant::ToBool(bool fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_BOOL, &out)) ? out.number_.i != 0 : fallback;
}
short Variant::ToI2(short fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_I2, &out)) ? static_cast<short>(out.number_.i) : fallback;
}
int Variant::ToI4(int fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_I4, &out)) ? static_cast<int>(out.number_.i) : fallback;
}
long long Variant::ToI8(long long fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_I8, &out)) ? out.number_.i : fallback;
}
unsigned Variant::ToUI4(unsigned fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_UI4, &out)) ? static_cast<unsigned>(out.number_.u) : fallback;
}
double Variant::ToR8(double fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_R8, &out)) ? out.number_.d : fallback;
}
Date Variant::ToDate(Date fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_DATE, &out)) ? Date{out.number_.d} : fallback;
}
std::string Variant::ToString(std::string fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_BSTR, &out)) ? std::move(out.text_) : std::move(fallback);
}
QString Variant::ToQString(const QString& fallback) const {
  Variant out;
  return SUCCEEDED(ChangeType(VT_BSTR, &out)) ? QString::fromStdString(out.text_) : fallback;
}

bool Variant::operator==(const Variant& other) const {
  // No conversion takes place: a VT_I2 of 1 and a VT_I4 of 1 differ.
  if (vt_ != other.vt_) return false;
  // References are equal when they point at the same variable, even if two separate variables hold
  // equal values.
  if (IsByRef()) return number_.ref == other.number_.ref;
  if (IsArray()) return array_ && other.array_ ? *array_ == *other.array_ : array_ == other.array_;
  switch (vt_) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR: return text_ == other.text_;
    case VT_DISPATCH: return number_.dispatch == other.number_.dispatch;
    case VT_R4:
    case VT_R8:
    case VT_DATE: return number_.d == other.number_.d;
    // Integers, truth values, currency and error codes compare as 64-bit patterns, which also
    // works for unsigned types because both tags are already equal.
    default: return number_.i == other.number_.i;
  }
}

std::string Variant::Describe() const {
  std::string text = VarTypeName(vt_);
  // Gives text such as "VT_BYREF|VT_I4 -> VT_I4 5", using the variable's value at the time of the
  // call.
  if (IsByRef()) return text + " -> " + Deref().Describe();
  if (IsArray()) return text + "[" + std::to_string(array_ ? array_->Count() : 0) + "]";
  switch (vt_) {
    case VT_EMPTY:
    case VT_NULL: return text;
    case VT_BSTR: return text + " \"" + text_ + "\"";
    case VT_DISPATCH: return text + (number_.dispatch ? " object" : " null");
    case VT_ERROR: return text + " " + HResultName(static_cast<HRESULT>(number_.i));
    default: return text + " " + ToString("?");
  }
}

// ---- SafeArray ----

namespace {
// The flag test comes first, so the upper bound below only has to deal with plain type numbers.
bool ArrayElementTypeAllowed(VarType vt) {
  if (vt & (VT_BYREF | VT_ARRAY)) return false;
  return vt != VT_EMPTY && vt != VT_NULL && vt != VT_VOID && vt != VT_UNKNOWN && vt <= VT_UINT;
}
}  // namespace

SafeArray::SafeArray(VarType elementType, size_t count, int32_t lowerBound) : lowerBound_(lowerBound) {
  if (!ArrayElementTypeAllowed(elementType)) {
    // Callers can detect a refused type by comparing ElementType() with what they asked for, as
    // ConvertArray does.
    elementType_ = VT_VARIANT;
    return;
  }
  elementType_ = elementType;
  if (count > kMaxElements) count = 0;
  // Exactly one of bytes_ and items_ is filled, chosen by elementType_. Count and the element
  // methods rely on that choice.
  if (elementType_ == VT_UI1) {
    bytes_.assign(count, 0);
  } else {
    Variant empty;
    // Converting an empty value gives the type's starting element, such as 0 for VT_I4, "" for
    // VT_BSTR or a null object for VT_DISPATCH.
    if (elementType_ != VT_VARIANT) Variant().ChangeType(elementType_, &empty);
    items_.assign(count, empty);
  }
}

SafeArray SafeArray::FromBytes(std::vector<uint8_t> bytes, int32_t lowerBound) {
  SafeArray array(VT_UI1, 0, lowerBound);
  array.bytes_ = std::move(bytes);
  return array;
}

bool SafeArray::IndexToOffset(int32_t index, size_t* offset) const {
  // Widened to 64 bits because the difference can exceed int32_t: index 2147483647 with lower
  // bound -1 is offset 2147483648. With lower bound 1, index 1 gives offset 0 and index 0 is
  // refused.
  const int64_t relative = static_cast<int64_t>(index) - lowerBound_;
  if (relative < 0 || static_cast<uint64_t>(relative) >= Count()) return false;
  *offset = static_cast<size_t>(relative);
  return true;
}

HRESULT SafeArray::GetElement(int32_t index, Variant* out) const {
  size_t offset = 0;
  if (!out) return E_POINTER;
  if (!IndexToOffset(index, &offset)) return DISP_E_BADINDEX;
  if (elementType_ == VT_UI1) {
    *out = Variant(static_cast<unsigned char>(bytes_[offset]));
  } else {
    *out = items_[offset];
  }
  return S_OK;
}

HRESULT SafeArray::PutElement(int32_t index, const Variant& value) {
  size_t offset = 0;
  if (!IndexToOffset(index, &offset)) return DISP_E_BADINDEX;
  Variant converted;
  // VT_VARIANT elements keep any type, but references are read through first, so the array never
  // stores a pointer to the caller's variable from here.
  const HRESULT hr = elementType_ == VT_VARIANT ? (converted = value.Deref(), S_OK)
                                                : value.ChangeType(elementType_, &converted);
  // Returning before the store leaves the old element in place when the value does not convert.
  if (FAILED(hr)) return hr;
  if (elementType_ == VT_UI1) {
    // converted is a VT_UI1 of 0 to 255 here, so passing through int loses nothing.
    bytes_[offset] = static_cast<uint8_t>(converted.ToI4());
  } else {
    items_[offset] = std::move(converted);
  }
  return S_OK;
}

bool SafeArray::operator==(const SafeArray& other) const {
  // The vector that the element type does not use is normally empty on both sides, so comparing
  // both needs no branch.
  return elementType_ == other.elementType_ && lowerBound_ == other.lowerBound_ && bytes_ == other.bytes_ &&
         items_ == other.items_;
}

}  // namespace platform
