#pragma once
// Late-bound calls: the dispatch interface every automation object offers, and the descriptions of its
// members that stand in for a type library.
//
// Arguments are passed in their natural order (args[0] is the first parameter). Named arguments are not
// supported; a property put passes the new value as its only argument. A member is found by its dispatch
// identifier; GetIDsOfNames maps names to identifiers without regard to ASCII case.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace platform {

struct ParamDesc {
  VarType type = VT_VARIANT;
  std::string name;
  bool operator==(const ParamDesc&) const = default;
};

enum class MemberKind { Method, Property };

struct MemberDesc {
  std::string name;
  DISPID id = DISPID_UNKNOWN;
  MemberKind kind = MemberKind::Method;
  VarType result = VT_EMPTY;  // a method's result (VT_EMPTY: none); a property's type
  std::vector<ParamDesc> params;
  bool readOnly = false;      // a property without put
  bool operator==(const MemberDesc&) const = default;
};

struct InterfaceDesc {
  IID iid;
  std::string name;
  std::string doc;
  std::vector<MemberDesc> members;

  const MemberDesc* Find(DISPID id) const;
  const MemberDesc* FindByName(std::string_view name) const;  // ASCII case ignored
};

// What an object tells about a failed invocation: the argument that did not convert (DISP_E_TYPEMISMATCH,
// counted from 0 in natural order) and, for DISP_E_EXCEPTION, the source and the text.
struct InvokeError {
  unsigned argIndex = 0;
  std::string source;
  std::string description;
};

class IDispatch : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{B67C5542-2945-4C92-80DC-78FEEA8FD783}");

  // The members as the type library lists them (E_NOTIMPL for an object without a description).
  virtual HRESULT GetTypeInfo(InterfaceDesc* out) = 0;
  // names[0] is a member; further names are that member's parameter names (answered as their positions).
  // Unknown names give DISPID_UNKNOWN in their slot and DISP_E_UNKNOWNNAME.
  virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) = 0;
  // Calls the member: DISP_E_MEMBERNOTFOUND for an unknown identifier or a kind of call the member does not
  // take, DISP_E_BADPARAMCOUNT for a wrong number of arguments, DISP_E_TYPEMISMATCH (error->argIndex) for an
  // argument that does not convert, DISP_E_EXCEPTION (error->description) when the member fails by throwing.
  virtual HRESULT Invoke(DISPID id, uint16_t flags, const std::vector<Variant>& args, Variant* result,
                         InvokeError* error) = 0;

 protected:
  ~IDispatch() = default;
};

// The identifier of one member name, DISPID_UNKNOWN when the object does not know it.
DISPID GetIDOfName(IDispatch* object, std::string_view name);

// The class of an object and its default dispatch and event interfaces.
struct ClassDesc {
  CLSID clsid;
  std::string name;
  InterfaceDesc dispatch;
  InterfaceDesc events;
};

class IProvideClassInfo : public IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{5ADFDA5B-B505-474C-BCAF-91CB49FD73EC}");
  virtual HRESULT GetClassInfo(ClassDesc* out) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

}  // namespace platform
