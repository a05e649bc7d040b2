// The dispatch interface _DPellonOCX and the event interface _DPellonOCXEvents of the control: the members the
// control answers, each with its fixed dispatch identifier.

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"

namespace pellon {

using platform::Method;
using platform::Property;
using platform::EventDecl;
using platform::VT_BSTR;
using platform::VT_I2;
using platform::VT_BYREF;
using C = CPellonOCX;

// Binds host-visible names and numbers to C++ members in several forms. A property may be a plain
// data member (bShowPrintSettingDlg), a data member with a change handler (bShowBar) or a getter
// and setter pair (bAutoIncreTextFrameHeight). A method may be a member function or a small lambda
// that receives the control. The three strFtp properties name the same handler, so work added to
// OnFtpSettingsChanged applies to all of them. Choose the handler form when a new value must take
// effect at once, since a bare data member names no function to react to it.
const platform::DispatchTable<CPellonOCX>& CPellonOCX::DispatchMap() {
  // Built once, on the first call, and shared by all controls, so nothing belonging to a single
  // control may be stored in it. The lambdas let several host methods share one C++ method through
  // a fixed index. Margins run left 0, top 1, right 2, bottom 3, so GetPageRightMargin calls
  // GetPageMargin(2). Revision styles run insert colour 0, insert mark 1, delete colour 2, delete
  // mark 3, with marks narrowed to short on reading. Setter and getter must use the same index, as
  // SetDeleteEmendMark and GetDeleteEmendMark both do with 3. The leading plus turns each lambda
  // into a plain function pointer.
  static const platform::DispatchTable<CPellonOCX> table(
      ocx::kDispatchIid, "_DPellonOCX", "Dispatch interface for PellonOCX Control",
      {
          // properties
          Property("strFtpServer", ocx::kStrFtpServer, &C::strFtpServer, &C::OnFtpSettingsChanged),
          Property("strFtpUserName", ocx::kStrFtpUserName, &C::strFtpUserName, &C::OnFtpSettingsChanged),
          Property("strFtpPassword", ocx::kStrFtpPassword, &C::strFtpPassword, &C::OnFtpSettingsChanged),
          Property("bShowPrintSettingDlg", ocx::kShowPrintSettingDlg, &C::bShowPrintSettingDlg),
          Property("bShowBar", ocx::kShowBar, &C::bShowBar, &C::OnShowBarChanged),
          Property("bUseInExplorer", ocx::kUseInExplorer, &C::bUseInExplorer),
          Property("ContextMenuType", ocx::kContextMenuType, &C::ContextMenuType),
          Property("bAutoIncreTextFrameHeight", ocx::kAutoIncreTextFrameHeight, &C::GetAutoIncreTextFrameHeight,
                   &C::SetAutoIncreTextFrameHeight),
          Property("bShowWorkFormMenu", ocx::kShowWorkFormMenu, &C::bShowWorkFormMenu),
          Property("FileNameOfCustomContextMenu", ocx::kFileNameOfCustomContextMenu,
                   &C::FileNameOfCustomContextMenu),
          // document files
          Method("OnOpenFile", 11, &C::OnOpenFile),
          Method("OnSaveFile", 12, &C::OnSaveFile),
          Method("SetFileProtectType", 64, &C::SetFileProtectType),
          Method("OnNewFile", 65, &C::OnNewFile),
          Method("OnDocInfo", 67, &C::OnDocInfo),
          Method("GetPathName", 154, &C::GetPathName),
          Method("SetModifiedFlag", 155, &C::SetModifiedFlag),
          Method("IsModified", 156, &C::IsModified),
          Method("OpenFileWithPassword", 362, &C::OpenFileWithPassword),
          Method("DeleteFile", 381, &C::DeleteFile),
          Method("OpenDocFile", 429, &C::OnOpenFile),
          Method("GetFileProtectType", 548, &C::GetFileProtectType),
          Method("IsFileExist", 577, &C::IsFileExist),
          // document strings
          Method("ExportFile", 259, &C::ExportFile),
          Method("SaveToTempFile", 380, &C::SaveToTempFile),
          Method("GetFileBinary", 421, &C::GetFileBinary),
          Method("SetFileBinary", 422, &C::SetFileBinary),
          Method("SetMimeFileString", 440, &C::SetMimeFileString),
          Method("GetMimeFileString", 441, &C::GetMimeFileString),
          // typing into the body text
          Method("InsertTextAtTail", 58, &C::InsertTextAtTail),
          Method("InsertTextAtHead", 59, &C::InsertTextAtHead),
          Method("InputReturn", 60, &C::InputReturn),
          Method("InsertTextAtCurCaret", 210, &C::InsertTextAtCurCaret),
          // work forms
          Method("EmptyWorkForm", 57, &C::EmptyWorkForm),
          Method("OnNewWorkFormAfter", 82, &C::OnNewWorkFormAfter),
          Method("GetWorkFormCount", 193, &C::GetWorkFormCount),
          Method("GetWorkFormName", 275, &C::GetWorkFormName),
          Method("SetCurWorkForm", 276, &C::SetCurWorkForm),
          Method("InsertWorkForm", 277, &C::InsertWorkForm),
          Method("RenameWorkForm", 278, &C::RenameWorkForm),
          Method("GetWorkFormIndex", 279, &C::GetWorkFormIndex),
          Method("DeleteWorkForm", 280, &C::DeleteWorkForm),
          Method("GetCurWorkFormName", 396, &C::GetCurWorkFormName),
          Method("GetWorkFormIndexByWorkFormName", 455, &C::GetWorkFormIndexByWorkFormName),
          // named objects
          Method("SetCurObjName", 294, &C::SetCurObjName),
          Method("GetCurObjName", 295, &C::GetCurObjName),
          Method("SelectObject", 298, &C::SelectObject),
          Method("LockObject", 372, &C::LockObject),
          Method("GetBelongPageIndex", 394, &C::GetBelongPageIndex),
          Method("SetObjectTop", 415, &C::SetObjectTop),
          Method("SetObjectHeight", 417, &C::SetObjectHeight),
          Method("SetObjectPrint", 466, &C::SetObjectPrint),
          Method("SetObjectProtectType", 471, &C::SetObjectProtectType),
          Method("GetObjectProtectType", 472, &C::GetObjectProtectType),
          Method("GetAllAliasCount", 514, &C::GetAllAliasCount),
          Method("GetAliasByIndex", 515, &C::GetAliasByIndex),
          Method("GetAllAlias", 561, &C::GetAllAlias),
          Method("DelectObject", 563, &C::DelectObject),
          // page setup
          Method("SetPageSize", 14, &C::SetPageSize),
          Method("SetPageOrient", 15, &C::SetPageOrient),
          Method("SetPageMargin", 16, &C::SetPageMargin),
          Method("GetPageWidth", 17, &C::GetPageWidth),
          Method("GetPageHeight", 18, &C::GetPageHeight),
          Method("GetPageOrient", 19, &C::GetPageOrient),
          Method("GetPageLeftMargin", 20, +[](C& c) { return c.GetPageMargin(0); }),
          Method("GetPageTopMargin", 21, +[](C& c) { return c.GetPageMargin(1); }),
          Method("GetPageRightMargin", 22, +[](C& c) { return c.GetPageMargin(2); }),
          Method("GetPageBottomMargin", 23, +[](C& c) { return c.GetPageMargin(3); }),
          Method("ShowPagerMargin", 261, &C::ShowPagerMargin),
          Method("SetWatermarkString", 349, &C::SetWatermarkString),
          Method("SetWatermarkFontName", 350, &C::SetWatermarkFontName),
          Method("SetWatermarkFontSize", 351, &C::SetWatermarkFontSize),
          Method("SetWatermarkColor", 352, &C::SetWatermarkColor),
          Method("SetWatermarkHorDraw", 353, &C::SetWatermarkHorDraw),
          Method("GetWatermarkString", 354, &C::GetWatermarkString),
          Method("GetWatermarkFontName", 355, &C::GetWatermarkFontName),
          Method("GetWatermarkFontSize", 356, &C::GetWatermarkFontSize),
          Method("GetWatermarkColor", 357, &C::GetWatermarkColor),
          Method("IsWatermarkHorDraw", 358, &C::IsWatermarkHorDraw),
          Method("SetShowTotalPageNum", 434, &C::SetShowTotalPageNum),
          Method("SetPageNumAtFootBottom", 435, &C::SetPageNumAtFootBottom),
          Method("IsPageNumAtFootBottom", 436, &C::IsPageNumAtFootBottom),
          Method("SetMissiveHeaderHeight", 478, &C::SetMissiveHeaderHeight),
          Method("GetMissiveHeaderHeight", 479, &C::GetMissiveHeaderHeight),
          Method("SetPageHeadMargin", 503, &C::SetPageHeadMargin),
          Method("GetPageHeadMargin", 504, &C::GetPageHeadMargin),
          Method("SetPageFootMargin", 505, &C::SetPageFootMargin),
          Method("GetPageFootMargin", 506, &C::GetPageFootMargin),
          // pages and view
          Method("AddNewPage", 55, &C::AddNewPage),
          Method("SetDisplayScale", 56, &C::SetDisplayScale),
          Method("GetDisplayScale", 257, &C::GetDisplayScale),
          Method("SetCurPage", 395, &C::SetCurPage),
          Method("GetPageCount", 430, &C::GetPageCount),
          Method("ShowPageCounter", 529, &C::ShowPageCounter),
          Method("IsShowPageCounter", 530, &C::IsShowPageCounter),
          Method("ExportPageImage", 283, &C::ExportPageImage),
          Method("InvalidateApp", 533, &C::InvalidateApp),
          Method("LogicalToDevice", 545, &C::LogicalToDevice),
          Method("DeviceToLogical", 546, &C::DeviceToLogical),
          // printing options
          Method("SetPrintPageOrient", 399, &C::SetPrintPageOrient),
          Method("SetPrintScale", 482, &C::SetPrintScale),
          Method("GetPrintScale", 483, &C::GetPrintScale),
          // modes, users, utilities
          Method("ShowAlias", 273, &C::ShowAliasFlag),
          Method("GetShowAlias", 274, &C::GetShowAliasFlag),
          Method("SetFontStyleText", 297, &C::SetFontStyleText),
          Method("GetCurUser", 300, &C::GetCurUser),
          Method("SetCurUser", 301, &C::SetCurUser),
          Method("AddUser", 332, &C::AddUser),
          Method("DeleteUser", 333, &C::DeleteUser),
          Method("SetAppName", 397, &C::SetAppName),
          Method("SetUseInHis", 498, &C::SetUseInHisFlag),
          Method("SetRunState", 499, &C::SetRunStateFlag),
          Method("GetRunState", 500, &C::GetRunStateFlag),
          Method("SetHisDeleteType", 519, &C::SetHisDeleteType),
          Method("GetHisDeleteType", 520, &C::GetHisDeleteType),
          Method("GetWindowsTempPath", 523, &C::GetWindowsTempPath),
          Method("ShowMenderRemind", 553, &C::ShowMenderRemind),
          Method("OnOptionSetting", 124, +[](C&) {}),
          Method("AboutBox", -552, +[](C&) {}),
          // revisions and undo
          Method("DiscardUndo", 281, &C::DiscardUndo),
          Method("SetEmendState", 304, &C::SetEmendState),
          Method("GetEmendState", 305, &C::GetEmendState),
          Method("SetInsertEmendColor", 328,
                 +[](C& c, const std::string& user, int color) { return c.SetEmendStyleValue(user, 0, color); }),
          Method("SetInsertEmendMark", 329,
                 +[](C& c, const std::string& user, short mark) { return c.SetEmendStyleValue(user, 1, mark); }),
          Method("SetDeleteEmendColor", 330,
                 +[](C& c, const std::string& user, int color) { return c.SetEmendStyleValue(user, 2, color); }),
          Method("SetDeleteEmendMark", 331,
                 +[](C& c, const std::string& user, short mark) { return c.SetEmendStyleValue(user, 3, mark); }),
          Method("GetInsertEmendColor", 365,
                 +[](C& c, const std::string& user) { return c.GetEmendStyleValue(user, 0); }),
          Method("GetInsertEmendMark", 366,
                 +[](C& c, const std::string& user) { return static_cast<short>(c.GetEmendStyleValue(user, 1)); }),
          Method("GetDeleteEmendColor", 367,
                 +[](C& c, const std::string& user) { return c.GetEmendStyleValue(user, 2); }),
          Method("GetDeleteEmendMark", 368,
                 +[](C& c, const std::string& user) { return static_cast<short>(c.GetEmendStyleValue(user, 3)); }),
          // the web-function protocol
          Method("SetWebFunReturnValue", 392, &C::SetWebFunReturnValue),
      });
  // The reference points to the function's static table, so it stays valid after the return and
  // callers need not copy it or free it. Later calls return the same object without building the
  // list again. An entry is therefore changed in the list above, not at run time: the table is
  // const, and controls that already use it share it with new ones.
  return table;
}

// Describes the calls that go the other way, from the control to its host; nothing is fired here.
// Unlike the dispatch table, the description is built anew and returned by value at each call. It
// is the contract for a host's handlers: identifiers select the event, and the arguments arrive by
// position with the declared types. Reordering parameters or changing a type therefore breaks
// existing handlers even if the names stay the same, and code that fires an event has to supply
// its arguments in the order declared here.
platform::InterfaceDesc CPellonOCX::EventInterface() {
  // Shared by four events: before and after a cell edit, and before and after a click on a cell.
  // Adding a parameter here changes the signature of all four, so an event that needs more should
  // get its own list, as EventDblClickCell does with its single strCellName. Both strings are
  // passed by value, so a handler can read the cell's variable and value but cannot hand a
  // replacement back through these arguments.
  const std::vector<platform::ParamDesc> cellPair = {{VT_BSTR, "strCellVar"}, {VT_BSTR, "strCellValue"}};
  // Shared by the before and after events of check and radio cells, so a host can use one handler
  // shape for both. Four strings come first, then the row and column as 16-bit signed integers,
  // which hold at most 32767. The order matters more than the names, since arguments are matched
  // by position: swapping the two indexes would still fit the types, and a handler would silently
  // read the row as the column.
  const std::vector<platform::ParamDesc> checkRadio = {{VT_BSTR, "strTableName"}, {VT_BSTR, "strCellVar"},
                                                       {VT_BSTR, "strGroupID"},   {VT_BSTR, "strValue"},
                                                       {VT_I2, "nRowIndex"},      {VT_I2, "nColIndex"}};
  // The parts are given by position: interface identifier, name, description, then the events. An
  // event without a parameter list, such as EventBeforeOpenFile, passes no arguments. The
  // by-reference string of EventUpdateDBValue is the only argument through which a handler can
  // write a result back; strOutputXML of EventWebFunction is an ordinary string passed by value.
  // The events named Before have no by-reference argument either, so a handler cannot refuse the
  // action through its parameters. When adding an event, mark an argument by reference only if the
  // firing code reads it again afterwards.
  return {ocx::kEventsIid,
          "_DPellonOCXEvents",
          "Event interface for PellonOCX Control",
          {
              EventDecl("EventLButtonDown", ocx::kEventLButtonDown),
              EventDecl("EventLButtonDblClk", ocx::kEventLButtonDblClk),
              EventDecl("EventLButtonUp", ocx::kEventLButtonUp),
              EventDecl("EventSelFontNameChange", ocx::kEventSelFontNameChange, {{VT_BSTR, "szFontName"}}),
              EventDecl("EventSelFontNumChange", ocx::kEventSelFontNumChange, {{platform::VT_I4, "nFontNum"}}),
              EventDecl("EventUpdateDBValue", ocx::kEventUpdateDBValue,
                        {{VT_BSTR, "szDBFormula"}, {VT_BYREF | VT_BSTR, "pstrValue"}}),
              EventDecl("EventBeforeOpenFile", ocx::kEventBeforeOpenFile),
              EventDecl("EventAfterOpenFile", ocx::kEventAfterOpenFile),
              EventDecl("EventBeforeSaveFile", ocx::kEventBeforeSaveFile),
              EventDecl("EventAfterSaveFile", ocx::kEventAfterSaveFile),
              EventDecl("EventAfterCellEdit", ocx::kEventAfterCellEdit, cellPair),
              EventDecl("EventBeforeCellEdit", ocx::kEventBeforeCellEdit, cellPair),
              EventDecl("EventOButtonClick", ocx::kEventOButtonClick, {{VT_BSTR, "strButtonName"}}),
              EventDecl("EventBeforeClickCell", ocx::kEventBeforeClickCell, cellPair),
              EventDecl("EventKeyDown", ocx::kEventKeyDown, {{VT_I2, "KeyCode"}, {VT_I2, "Flags"}}),
              EventDecl("EventCtrlKeyDown", ocx::kEventCtrlKeyDown, {{VT_I2, "KeyCode"}, {VT_I2, "Flags"}}),
              EventDecl("EventBeforeShowContextMenu", ocx::kEventBeforeShowContextMenu),
              EventDecl("EventClickCustomRightMenu", ocx::kEventClickCustomRightMenu, {{VT_BSTR, "strItemName"}}),
              EventDecl("EventWebFunction", ocx::kEventWebFunction,
                        {{VT_BSTR, "strFunName"}, {VT_BSTR, "strInputXML"}, {VT_BSTR, "strOutputXML"}}),
              EventDecl("EventDblClickCell", ocx::kEventDblClickCell, {{VT_BSTR, "strCellName"}}),
              EventDecl("EventChangeWorkForm", ocx::kEventChangeWorkForm, {{VT_BSTR, "strFormName"}}),
              EventDecl("EventClickMacro", ocx::kEventClickMacro, {{VT_BSTR, "strMacro"}}),
              EventDecl("EventBeforeClickCheckRadioCell", ocx::kEventBeforeClickCheckRadioCell, checkRadio),
              EventDecl("EventAfterClickCheckRadioCell", ocx::kEventAfterClickCheckRadioCell, checkRadio),
              EventDecl("EventMenuSelchanged", ocx::kEventMenuSelchanged,
                        {{VT_BSTR, "strItem"}, {VT_BSTR, "strCommand"}}),
              EventDecl("EventAfterClickCell", ocx::kEventAfterClickCell, cellPair),
          }};
}

}  // namespace pellon
