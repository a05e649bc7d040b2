#pragma once
// Result codes, dispatch identifiers and invocation flags of the component layer.
//
// Results are 32-bit codes in the automation vocabulary: negative values fail, zero and positive values
// succeed. The numbers are those the components and their hosts have always exchanged, so a control can
// return, for example, the self-registration codes its hosts check.

#include <cstdint>
#include <string>

namespace platform {

using HRESULT = int32_t;
using DISPID = int32_t;
using LCID = uint32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT MakeFailure(uint32_t code) { return static_cast<HRESULT>(code); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = MakeFailure(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeFailure(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeFailure(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeFailure(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeFailure(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeFailure(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeFailure(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeFailure(0x80070057u);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeFailure(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeFailure(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeFailure(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeFailure(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeFailure(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeFailure(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeFailure(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeFailure(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeFailure(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MakeFailure(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeFailure(0x8002000Eu);

inline constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeFailure(0x8002801Cu);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeFailure(0x8002801Du);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeFailure(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeFailure(0x80040111u);
inline constexpr HRESULT REGDB_E_READREGDB = MakeFailure(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = MakeFailure(0x80040151u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeFailure(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeFailure(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeFailure(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeFailure(0x800401F9u);

inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeFailure(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeFailure(0x80040202u);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeFailure(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = MakeFailure(0x80040201u);

// Dispatch identifiers with a fixed meaning.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_ABOUTBOX = -552;
inline constexpr DISPID DISPID_CLICK = -600;
inline constexpr DISPID DISPID_DBLCLICK = -601;
inline constexpr DISPID DISPID_KEYDOWN = -602;
inline constexpr DISPID DISPID_KEYPRESS = -603;
inline constexpr DISPID DISPID_KEYUP = -604;
inline constexpr DISPID DISPID_MOUSEDOWN = -605;
inline constexpr DISPID DISPID_MOUSEMOVE = -606;
inline constexpr DISPID DISPID_MOUSEUP = -607;

// What an invocation asks of a member (the flags may be combined; hosts often send METHOD | PROPERTYGET).
inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

// The symbolic name of a known code ("DISP_E_TYPEMISMATCH") or its hexadecimal form ("0x80040154").
std::string HResultName(HRESULT hr);

}  // namespace platform
