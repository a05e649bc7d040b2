#pragma once
// The fixed identifiers of the document-editor control: class, interfaces, type library, property page,
// categories, and the dispatch identifiers of its members and events. Hosts bind to these numbers.

#include "editor/model/ControlEvents.h"
#include "platform/com/Guid.h"

namespace pellon::ocx {

inline constexpr platform::CLSID kControlClsid = platform::MakeGuid("{9F96D39A-372E-46FE-AEE7-2A6BFE8F6483}");
inline constexpr platform::IID kDispatchIid = platform::MakeGuid("{AD065396-3816-4FCD-837A-821652001F1C}");
inline constexpr platform::IID kEventsIid = platform::MakeGuid("{BBB83FC4-4C7B-4065-8C28-E8F04A16B86A}");
inline constexpr platform::Guid kTypeLibId = platform::MakeGuid("{BF842835-0A43-46D2-B644-9D7450F51E4B}");
inline constexpr platform::CLSID kPropPageClsid = platform::MakeGuid("{C3D91A5C-A5F4-4D86-B2C1-15EC4EDAB592}");
inline constexpr platform::CATID kSafeForScripting = platform::MakeGuid("{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
inline constexpr platform::CATID kSafeForInitializing = platform::MakeGuid("{7DD95802-9882-11CF-9FA9-00AA006C42C4}");

inline constexpr const char* kControlProgId = "PELLONOCX.PellonOCX";
inline constexpr const char* kPropPageProgId = "PELLONOCX2.PellonOCX2PropPage.1";
inline constexpr unsigned kMiscStatus = 0x00020191;
inline constexpr int kToolboxBitmap = 433;

// Properties of the dispatch interface _DPellonOCX.
enum PropertyId : int {
  kStrFtpServer = 1,
  kStrFtpUserName = 2,
  kStrFtpPassword = 3,
  kShowPrintSettingDlg = 4,
  kShowBar = 5,
  kUseInExplorer = 6,
  kContextMenuType = 7,
  kAutoIncreTextFrameHeight = 8,
  kShowWorkFormMenu = 9,
  kFileNameOfCustomContextMenu = 10,
};

}  // namespace pellon::ocx
