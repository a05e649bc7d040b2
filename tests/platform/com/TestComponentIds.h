#pragma once
// Identifiers and member numbers of the test component library, shared by the library and the tests.

#include "platform/com/Guid.h"

namespace velmora::test_component {

inline constexpr platform::CLSID kControlClsid = platform::MakeGuid("{F5E06DB5-E8C3-46A1-AB3F-274668AE6E38}");
inline constexpr platform::CLSID kObjectClsid = platform::MakeGuid("{ADE120E7-5D39-4BEF-88DF-3ABD992D10A0}");
inline constexpr platform::Guid kTypeLib = platform::MakeGuid("{0C712772-0882-4C0F-91A4-02C6390F6FB3}");
inline constexpr platform::IID kControlDispatch = platform::MakeGuid("{36C2133D-CB39-4B0A-87D9-A9B98938074A}");
inline constexpr platform::IID kControlEvents = platform::MakeGuid("{2F03BCED-A92E-43D5-855F-19BC02270DCA}");
inline constexpr platform::IID kObjectDispatch = platform::MakeGuid("{3B0E12F4-6402-4C3F-BF02-5F4BAC357610}");
inline constexpr platform::CLSID kPropertyPageClsid = platform::MakeGuid("{5C1F7E0A-3B2D-4E6F-8A9B-0C1D2E3F4A5B}");
inline constexpr platform::CATID kTestCategory = platform::MakeGuid("{C4D0FA56-F152-4BB3-8392-FA534527BA48}");

inline constexpr const char* kControlProgId = "VelmoraTest.Control.1";
inline constexpr const char* kObjectProgId = "VelmoraTest.Object.1";
inline constexpr unsigned kMiscStatus = 0x00020191;

// Members of the control's dispatch interface.
enum ControlMember : int {
  kCaption = 1,         // property, text
  kMenuType = 2,        // property, 16-bit, starts at 1
  kEnabled = 3,         // property through accessors, truth value
  kInstanceCount = 4,   // read-only property: live controls of the library
  kAdd = 10,            // (I4, I4) -> I4
  kConcat = 11,         // (BSTR, BSTR) -> BSTR
  kHalf = 12,           // (R8) -> R8
  kIsPositive = 13,     // (I2) -> BOOL
  kClick = 14,          // fires Clicked and BeforeMenu; -> the menu type read after the events
  kPressKey = 15,       // (I2) fires KeyDown with the key by reference; -> the key after the event
  kAskValue = 16,       // (BSTR) fires UpdateValue with "old" by reference; -> the answer
  kFail = 17,           // throws
  kSwap = 18,           // (BSTR*, BSTR*) swaps the two texts
  kHiddenMember = 19,   // reachable by number only: not in the type library; -> 19
  kSetMicroField = 20,  // the type library spells it SetMicroFiled; (BSTR) -> BOOL
  kEcho = 21,           // (VARIANT) -> the same value
  kBytes = 22,          // -> VT_ARRAY|VT_UI1 of the bytes 1, 2, 3
};

// Events of the control.
enum ControlEvent : int {
  kClicked = 1,      // no arguments
  kBeforeMenu = 2,   // no arguments; the host may set MenuType while it runs
  kKeyDown = 3,      // KeyCode (I2, by reference), Shift (I2)
  kUpdateValue = 4,  // Field (BSTR), Value (BSTR, by reference)
};

// Members of the non-visual object.
enum ObjectMember : int {
  kValue = 0,  // the default property, I4
  kTwice = 1,  // (I4) -> I4
};

}  // namespace velmora::test_component
