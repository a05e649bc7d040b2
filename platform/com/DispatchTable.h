#pragma once
// A compact way for an automation object to list its members: one line per method or property, with the
// C++ handler whose signature gives the parameter and result types.
//
//   class Editor { public:
//     bool OpenDocFile(const std::string& path);
//     void SetFileProtectType(short type);
//     short ContextMenuType = 1;
//     void OnShowBarChanged();
//     bool bShowBar = false;
//   };
//   static const platform::DispatchTable<Editor> kMap(kDispatchIid, "_DEditor", "Dispatch interface", {
//       platform::Property("ContextMenuType", 7, &Editor::ContextMenuType),
//       platform::Property("bShowBar", 5, &Editor::bShowBar, &Editor::OnShowBarChanged),
//       platform::Method("OpenDocFile", 429, &Editor::OpenDocFile),
//       platform::Method("SetFileProtectType", 64, &Editor::SetFileProtectType),
//       platform::Method("Twice", 12, +[](Editor&, int n) { return 2 * n; }),
//   });
//   kMap.Invoke(editor, 429, DISPATCH_METHOD, {Variant("/tmp/a.plq")}, &result, &error);
//
// C++ types and automation types: bool VT_BOOL, short VT_I2, int VT_I4, long VT_I8, unsigned char VT_UI1,
// unsigned short VT_UI2, unsigned VT_UI4, float VT_R4, double VT_R8, Date VT_DATE, Currency VT_CY,
// std::string (UTF-8) VT_BSTR, Variant VT_VARIANT, ComPtr<IDispatch> / IDispatch* VT_DISPATCH; a pointer to one
// of bool, short, int, double, std::string, Variant is that type by reference: the handler gets a pointer to
// the argument's value and what it stores there is written back to the caller's variable when the caller
// passed a reference.
//
// Calls: a method takes DISPATCH_METHOD or DISPATCH_PROPERTYGET; a property takes DISPATCH_PROPERTYGET (or a
// method call without arguments) and DISPATCH_PROPERTYPUT with one argument. Arguments convert to the declared
// types by Variant::ChangeType; the first that does not is reported as DISP_E_TYPEMISMATCH with its index. An
// exception thrown by a handler becomes DISP_E_EXCEPTION with its text; nothing is thrown across the interface.

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"

namespace platform {

// ---- argument and result types ----

namespace dispatch_detail {

template <class A>
struct ArgTraits;

// A by-value argument converted to a fixed automation type.
template <class Value, VarType kVt>
struct ConvertedArg {
  static constexpr VarType kType = kVt;
  using Storage = Value;
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    Variant converted;
    const HRESULT hr = arg.ChangeType(kVt, &converted);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    *out = Read(converted);
    return S_OK;
  }
  static Value Pass(Storage& value) { return value; }
  static void WriteBack(const Variant&, const Storage&) {}
  static Value Read(const Variant& converted);
};

template <>
inline bool ConvertedArg<bool, VT_BOOL>::Read(const Variant& v) { return v.ToBool(); }
template <>
inline short ConvertedArg<short, VT_I2>::Read(const Variant& v) { return v.ToI2(); }
template <>
inline int ConvertedArg<int, VT_I4>::Read(const Variant& v) { return v.ToI4(); }
template <>
inline long ConvertedArg<long, VT_I8>::Read(const Variant& v) { return static_cast<long>(v.ToI8()); }
template <>
inline unsigned char ConvertedArg<unsigned char, VT_UI1>::Read(const Variant& v) {
  return static_cast<unsigned char>(v.ToI4());
}
template <>
inline unsigned short ConvertedArg<unsigned short, VT_UI2>::Read(const Variant& v) {
  return static_cast<unsigned short>(v.ToI4());
}
template <>
inline unsigned ConvertedArg<unsigned, VT_UI4>::Read(const Variant& v) { return v.ToUI4(); }
template <>
inline float ConvertedArg<float, VT_R4>::Read(const Variant& v) { return static_cast<float>(v.ToR8()); }
template <>
inline double ConvertedArg<double, VT_R8>::Read(const Variant& v) { return v.ToR8(); }
template <>
inline Date ConvertedArg<Date, VT_DATE>::Read(const Variant& v) { return v.ToDate(); }
template <>
inline std::string ConvertedArg<std::string, VT_BSTR>::Read(const Variant& v) { return v.Str(); }

template <> struct ArgTraits<bool> : ConvertedArg<bool, VT_BOOL> {};
template <> struct ArgTraits<short> : ConvertedArg<short, VT_I2> {};
template <> struct ArgTraits<int> : ConvertedArg<int, VT_I4> {};
template <> struct ArgTraits<long> : ConvertedArg<long, VT_I8> {};
template <> struct ArgTraits<unsigned char> : ConvertedArg<unsigned char, VT_UI1> {};
template <> struct ArgTraits<unsigned short> : ConvertedArg<unsigned short, VT_UI2> {};
template <> struct ArgTraits<unsigned> : ConvertedArg<unsigned, VT_UI4> {};
template <> struct ArgTraits<float> : ConvertedArg<float, VT_R4> {};
template <> struct ArgTraits<double> : ConvertedArg<double, VT_R8> {};
template <> struct ArgTraits<Date> : ConvertedArg<Date, VT_DATE> {};
template <> struct ArgTraits<std::string> : ConvertedArg<std::string, VT_BSTR> {};
// A string taken by reference gets a string argument itself, not a copy (a document's text form can be megabytes
// long); an argument of another type is converted as for a string taken by value.
template <>
struct ArgTraits<const std::string&> {
  static constexpr VarType kType = VT_BSTR;
  struct Storage {
    const std::string* text = nullptr;
    std::string converted;
  };
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    if (arg.Type() == VT_BSTR) {
      out->text = &arg.Str();
      return S_OK;
    }
    out->text = &out->converted;
    return ConvertedArg<std::string, VT_BSTR>::Fetch(arg, &out->converted);
  }
  static const std::string& Pass(Storage& value) { return *value.text; }
  static void WriteBack(const Variant&, const Storage&) {}
};

template <>
struct ArgTraits<Currency> {
  static constexpr VarType kType = VT_CY;
  using Storage = Currency;
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    Variant converted;
    if (FAILED(arg.ChangeType(VT_CY, &converted))) return DISP_E_TYPEMISMATCH;
    Currency value;
    Variant::ByRef(&value).SetThroughRef(converted);
    *out = value;
    return S_OK;
  }
  static Currency Pass(Storage& value) { return value; }
  static void WriteBack(const Variant&, const Storage&) {}
};

template <>
struct ArgTraits<Variant> {
  static constexpr VarType kType = VT_VARIANT;
  using Storage = Variant;
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    *out = arg;
    return S_OK;
  }
  static Variant Pass(Storage& value) { return value; }
  static void WriteBack(const Variant&, const Storage&) {}
};
template <>
struct ArgTraits<const Variant&> : ArgTraits<Variant> {
  static const Variant& Pass(Storage& value) { return value; }
};

template <>
struct ArgTraits<IDispatch*> {
  static constexpr VarType kType = VT_DISPATCH;
  using Storage = Variant;
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    return FAILED(arg.ChangeType(VT_DISPATCH, out)) ? DISP_E_TYPEMISMATCH : S_OK;
  }
  static IDispatch* Pass(Storage& value) { return value.Dispatch(); }
  static void WriteBack(const Variant&, const Storage&) {}
};

// A by-reference argument: the handler works on a local copy that is written back through the caller's
// reference after the call.
template <class Value, VarType kBase>
struct RefArg {
  static constexpr VarType kType = VT_BYREF | kBase;
  using Storage = Value;
  static HRESULT Fetch(const Variant& arg, Storage* out) {
    if constexpr (kBase == VT_VARIANT) {
      *out = arg.Deref();
      return S_OK;
    } else {
      return ArgTraits<Value>::Fetch(arg.Deref(), out);
    }
  }
  static Value* Pass(Storage& value) { return &value; }
  static void WriteBack(const Variant& arg, const Storage& value) {
    if (arg.IsByRef()) arg.SetThroughRef(Variant(value));
  }
};

template <> struct ArgTraits<bool*> : RefArg<bool, VT_BOOL> {};
template <> struct ArgTraits<short*> : RefArg<short, VT_I2> {};
template <> struct ArgTraits<int*> : RefArg<int, VT_I4> {};
template <> struct ArgTraits<double*> : RefArg<double, VT_R8> {};
template <> struct ArgTraits<std::string*> : RefArg<std::string, VT_BSTR> {};
template <> struct ArgTraits<Variant*> : RefArg<Variant, VT_VARIANT> {};

template <class R>
struct ResultTraits {
  static constexpr VarType kType = ArgTraits<R>::kType;
  static Variant Make(R&& value) { return Variant(std::forward<R>(value)); }
};
template <>
struct ResultTraits<void> {
  static constexpr VarType kType = VT_EMPTY;
};
template <>
struct ResultTraits<ComPtr<IDispatch>> {
  static constexpr VarType kType = VT_DISPATCH;
  static Variant Make(ComPtr<IDispatch>&& value) { return Variant(value); }
};

template <class A>
using Traits = ArgTraits<A>;

}  // namespace dispatch_detail

// ---- entries ----

// What the table knows of one member besides its handler.
struct DispatchEntryInfo {
  MemberDesc desc;
  std::string typeLibName;  // the name the type library shows, when it differs from the dispatch map's
  bool hidden = false;      // reachable by identifier, but not listed in the type library
};

template <class T>
struct DispatchEntry {
  using Call = std::function<HRESULT(T&, const std::vector<Variant>&, Variant*, InvokeError*)>;
  using Put = std::function<HRESULT(T&, const Variant&)>;

  DispatchEntryInfo info;
  Call call;  // a method, or a property's get
  Put put;    // a property's put (empty: read-only)

  // The type library spells the member differently (callers binding by name through it use that spelling).
  DispatchEntry TypeLibName(std::string name) && {
    info.typeLibName = std::move(name);
    return std::move(*this);
  }
  // Left out of the type library.
  DispatchEntry Hidden() && {
    info.hidden = true;
    return std::move(*this);
  }
  // Names of the parameters, in order (answered by GetIDsOfNames as positions).
  DispatchEntry ParamNames(std::vector<std::string> names) && {
    for (size_t i = 0; i < names.size() && i < info.desc.params.size(); ++i)
      info.desc.params[i].name = std::move(names[i]);
    return std::move(*this);
  }
};

namespace dispatch_detail {

template <class R, class... A, class Handler, size_t... I>
HRESULT CallHandler(Handler& handler, const std::vector<Variant>& args, Variant* result, InvokeError* error,
                    std::index_sequence<I...>) {
  if (args.size() != sizeof...(A)) return DISP_E_BADPARAMCOUNT;
  std::tuple<typename Traits<A>::Storage...> values;
  HRESULT hr = S_OK;
  const bool fetched = ((SUCCEEDED(hr = Traits<A>::Fetch(args[I], &std::get<I>(values))) ||
                         (error ? (error->argIndex = I, false) : false)) &&
                        ...);
  if (!fetched) return hr;
  if constexpr (std::is_void_v<R>) {
    handler(Traits<A>::Pass(std::get<I>(values))...);
    if (result) result->Clear();
  } else {
    R value = handler(Traits<A>::Pass(std::get<I>(values))...);
    if (result) *result = ResultTraits<R>::Make(std::move(value));
  }
  (Traits<A>::WriteBack(args[I], std::get<I>(values)), ...);
  return S_OK;
}

template <class R, class... A>
MemberDesc MethodDesc(std::string name, DISPID id) {
  MemberDesc desc;
  desc.name = std::move(name);
  desc.id = id;
  desc.kind = MemberKind::Method;
  desc.result = ResultTraits<std::remove_cvref_t<R>>::kType;
  desc.params = {ParamDesc{Traits<A>::kType, {}}...};
  return desc;
}

template <class T, class R, class... A, class F>
DispatchEntry<T> MakeMethod(std::string name, DISPID id, F function) {
  DispatchEntry<T> entry;
  entry.info.desc = MethodDesc<R, A...>(std::move(name), id);
  entry.call = [function](T& object, const std::vector<Variant>& args, Variant* result, InvokeError* error) {
    auto bound = [&](auto&&... values) -> decltype(auto) {
      return function(object, std::forward<decltype(values)>(values)...);
    };
    return CallHandler<R, A...>(bound, args, result, error, std::index_sequence_for<A...>{});
  };
  return entry;
}

}  // namespace dispatch_detail

// A method handled by a member function of the object.
template <class T, class R, class... A>
DispatchEntry<T> Method(std::string name, DISPID id, R (T::*member)(A...)) {
  return dispatch_detail::MakeMethod<T, R, A...>(
      std::move(name), id, [member](T& object, auto&&... args) -> R { return (object.*member)(args...); });
}
template <class T, class R, class... A>
DispatchEntry<T> Method(std::string name, DISPID id, R (T::*member)(A...) const) {
  return dispatch_detail::MakeMethod<T, R, A...>(
      std::move(name), id, [member](T& object, auto&&... args) -> R { return (object.*member)(args...); });
}
// A method handled by a function taking the object first (a lambda converted with unary +).
template <class T, class R, class... A>
DispatchEntry<T> Method(std::string name, DISPID id, R (*function)(T&, A...)) {
  return dispatch_detail::MakeMethod<T, R, A...>(
      std::move(name), id, [function](T& object, auto&&... args) -> R { return function(object, args...); });
}

// A method that takes its arguments as they come (their count is checked against `params`).
template <class T>
DispatchEntry<T> RawMethod(std::string name, DISPID id, VarType result, std::vector<ParamDesc> params,
                           std::function<HRESULT(T&, const std::vector<Variant>&, Variant*)> handler) {
  DispatchEntry<T> entry;
  entry.info.desc.name = std::move(name);
  entry.info.desc.id = id;
  entry.info.desc.result = result;
  entry.info.desc.params = std::move(params);
  const size_t count = entry.info.desc.params.size();
  entry.call = [count, handler = std::move(handler)](T& object, const std::vector<Variant>& args, Variant* out,
                                                      InvokeError*) {
    if (args.size() != count) return DISP_E_BADPARAMCOUNT;
    Variant ignored;
    return handler(object, args, out ? out : &ignored);
  };
  return entry;
}

// A property kept in a member variable; `onChanged` runs after every put.
template <class T, class V>
DispatchEntry<T> Property(std::string name, DISPID id, V T::*member, void (T::*onChanged)() = nullptr) {
  using Traits = dispatch_detail::ArgTraits<V>;
  DispatchEntry<T> entry;
  entry.info.desc.name = std::move(name);
  entry.info.desc.id = id;
  entry.info.desc.kind = MemberKind::Property;
  entry.info.desc.result = Traits::kType;
  entry.call = [member](T& object, const std::vector<Variant>& args, Variant* result, InvokeError*) {
    if (!args.empty()) return DISP_E_BADPARAMCOUNT;
    if (result) *result = Variant(object.*member);
    return S_OK;
  };
  entry.put = [member, onChanged](T& object, const Variant& value) {
    typename Traits::Storage converted{};
    const HRESULT hr = Traits::Fetch(value, &converted);
    if (FAILED(hr)) return hr;
    object.*member = converted;
    if (onChanged) (object.*onChanged)();
    return S_OK;
  };
  return entry;
}

// A property read and written through accessors; without a setter it is read-only.
template <class T, class V, class W = V>
DispatchEntry<T> Property(std::string name, DISPID id, V (T::*getter)() const, void (T::*setter)(W) = nullptr) {
  using Traits = dispatch_detail::ArgTraits<std::remove_cvref_t<V>>;
  using SetTraits = dispatch_detail::ArgTraits<W>;
  DispatchEntry<T> entry;
  entry.info.desc.name = std::move(name);
  entry.info.desc.id = id;
  entry.info.desc.kind = MemberKind::Property;
  entry.info.desc.result = Traits::kType;
  entry.info.desc.readOnly = setter == nullptr;
  entry.call = [getter](T& object, const std::vector<Variant>& args, Variant* result, InvokeError*) {
    if (!args.empty()) return DISP_E_BADPARAMCOUNT;
    if (result) *result = Variant((object.*getter)());
    return S_OK;
  };
  if (setter) {
    entry.put = [setter](T& object, const Variant& value) {
      typename SetTraits::Storage converted{};
      const HRESULT hr = SetTraits::Fetch(value, &converted);
      if (FAILED(hr)) return hr;
      (object.*setter)(SetTraits::Pass(converted));
      return S_OK;
    };
  }
  return entry;
}

// ---- the table ----

// The part of a table that does not depend on the object's class: the member descriptions and the lookups.
class DispatchTableIndex {
 public:
  DispatchTableIndex(IID iid, std::string name, std::string doc, std::vector<DispatchEntryInfo> entries);

  const IID& Iid() const { return typeInfo_.iid; }
  // The members as the type library lists them (hidden members left out, type-library spellings used).
  const InterfaceDesc& TypeInfo() const { return typeInfo_; }
  // Every member with the dispatch map's names, hidden ones included.
  const std::vector<DispatchEntryInfo>& Entries() const { return entries_; }
  // Declaration faults found when the table was built (a repeated identifier or name); the first wins.
  const std::vector<std::string>& Problems() const { return problems_; }

  // The position of the member, or -1.
  int IndexOf(DISPID id) const;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) const;

 private:
  std::vector<DispatchEntryInfo> entries_;
  InterfaceDesc typeInfo_;
  std::unordered_map<DISPID, int> byId_;
  std::unordered_map<std::string, int> byName_;  // folded names
  std::vector<std::string> problems_;
};

template <class T>
class DispatchTable : public DispatchTableIndex {
 public:
  DispatchTable(IID iid, std::string name, std::string doc, std::vector<DispatchEntry<T>> entries)
      : DispatchTableIndex(iid, std::move(name), std::move(doc), Infos(entries)) {
    for (DispatchEntry<T>& entry : entries) {
      calls_.push_back(std::move(entry.call));
      puts_.push_back(std::move(entry.put));
    }
  }

  HRESULT Invoke(T& object, DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                 InvokeError* error) const {
    const int index = IndexOf(id);
    if (index < 0) return DISP_E_MEMBERNOTFOUND;
    const MemberDesc& desc = Entries()[static_cast<size_t>(index)].desc;
    const bool get = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    try {
      if (desc.kind == MemberKind::Property && put) {
        const auto& putter = puts_[static_cast<size_t>(index)];
        if (!putter) return DISP_E_MEMBERNOTFOUND;
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        const HRESULT hr = putter(object, args.front());
        if (hr == DISP_E_TYPEMISMATCH && error) error->argIndex = 0;
        return hr;
      }
      if (!get) return DISP_E_MEMBERNOTFOUND;
      return calls_[static_cast<size_t>(index)](object, args, result, error);
    } catch (const std::exception& failure) {
      return Exception(desc, failure.what(), error);
    } catch (...) {
      return Exception(desc, "unknown failure", error);
    }
  }

 private:
  static std::vector<DispatchEntryInfo> Infos(const std::vector<DispatchEntry<T>>& entries) {
    std::vector<DispatchEntryInfo> infos;
    infos.reserve(entries.size());
    for (const DispatchEntry<T>& entry : entries) infos.push_back(entry.info);
    return infos;
  }
  static HRESULT Exception(const MemberDesc& desc, const char* what, InvokeError* error) {
    if (error) {
      error->source = desc.name;
      error->description = what;
    }
    return DISP_E_EXCEPTION;
  }

  std::vector<typename DispatchEntry<T>::Call> calls_;
  std::vector<typename DispatchEntry<T>::Put> puts_;
};

}  // namespace platform
