/*
 * Fixes the names and numbers by which a host finds the control, calls its methods and recognises
 * its events. The class and type-library constants identify the control itself, while DispatchMap
 * and EventInterface take the interface identifiers and pair each DispId and EventId value with a
 * method or an event. Everything here is a compile-time constant without state. Hosts may store
 * these values in their own binaries or documents, so changing one breaks them even though this
 * program still builds.
 */
#pragma once
// The fixed identity of the structured-record editor control: class, ProgID, type library, interfaces, the
// dispatch identifiers of its methods and events.

#include "platform/com/Guid.h"

namespace structured::dovrel {

inline constexpr platform::CLSID kControlClsid = platform::MakeGuid("{9BD6DD4F-3784-4C6D-A83A-4B9CA9FF4510}");
// The trailing .1 is the version part of the ProgID, by the usual program.component.version form.
inline constexpr const char* kControlProgId = "DOVREL30.Dovrel30Ctrl.1";
inline constexpr platform::Guid kTypeLibId = platform::MakeGuid("{F05E5D83-9CF2-400E-85A3-9E3BB252ED65}");
inline constexpr platform::IID kDispatchIid = platform::MakeGuid("{4D29CE21-2B30-4E89-8A53-591BB7DE0C62}");
inline constexpr platform::IID kEventsIid = platform::MakeGuid("{154E4E0D-323A-4802-A7D3-14E69E3EAB4E}");
inline constexpr platform::CLSID kPropPageClsid = platform::MakeGuid("{BBF8583A-357B-4E21-841E-FD3AA2B99959}");
inline constexpr const char* kPropPageProgId = "DOVREL30.Dovrel30PropPage.1";
inline constexpr unsigned kMiscStatus = 0x00020191;
inline constexpr int kToolboxBitmap = 1;
// The type names (string resources 1 and 2), UTF-8.
inline constexpr const char* kTypeName = "电子病历编辑器V3.0";
inline constexpr const char* kPropPageTypeName = "电子病历编辑器V3.0 属性页";

// Methods of the dispatch interface.
enum DispId : int {
  // The numbers run without a gap from 0x01 to 0x59. A new method belongs after the last one, at
  // 0x5A; inserting or reusing a number would send existing hosts to the wrong method.
  kFileNew = 0x01,
  kFileOpen = 0x02,
  kFileSaveAs = 0x03,
  kFileInsert = 0x04,
  kPrint = 0x05,
  kEditUnDo = 0x06,
  kEditReDo = 0x07,
  kEditCut = 0x08,
  kEditCopy = 0x09,
  kEditPaste = 0x0A,
  kEditSelectAll = 0x0B,
  kEditFind = 0x0C,
  kEditReplace = 0x0D,
  kEditCanUnDo = 0x0E,
  kEditCanReDo = 0x0F,
  kEditCanCopy = 0x10,
  kEditCanPaste = 0x11,
  kCleanUndoBuffer = 0x12,
  kCleanClipboard = 0x13,
  kFileSave = 0x14,
  kGetFileName = 0x15,
  kPageSetup = 0x16,
  kEditQueryKeyword = 0x17,
  kEditDelete = 0x18,
  kEditAutoRange = 0x19,
  kEditClearUnuseField = 0x1A,
  kEditClearSymtax = 0x1B,
  kEditLineReadOnly = 0x1C,
  kEditLineEditMode = 0x1D,
  kEditImage = 0x1E,
  kViewToolbar = 0x1F,
  kViewStatusbar = 0x20,
  kFileSetPageNumber = 0x21,
  kViewLineIndex = 0x22,
  kFontBold = 0x23,
  kFontItalic = 0x24,
  kFontUnderline = 0x25,
  kFontSubscript = 0x26,
  kFontSuperscript = 0x27,
  kLineSpaceSingle = 0x28,
  kLineSpaceOnehalf = 0x29,
  kLineAlignLeft = 0x2A,
  kLineAlignCenter = 0x2B,
  kLineAlignRight = 0x2C,
  kParagraphBegin = 0x2D,
  kParagraphEnd = 0x2E,
  kParagraphFormat = 0x2F,
  kTableInsert = 0x30,
  kTableInsertColLeft = 0x31,
  kTableInsertColRight = 0x32,
  kTableInsertRowTop = 0x33,
  kTableInsertRowBottom = 0x34,
  kTableDelete = 0x35,
  kTableDeleteCol = 0x36,
  kTableDeleteRow = 0x37,
  kTableSelect = 0x38,
  kTableSelectCol = 0x39,
  kTableSelectRow = 0x3A,
  kTableMergeCell = 0x3B,
  kTableSplitCell = 0x3C,
  kTableProp = 0x3D,
  kTableCellProp = 0x3E,
  kTableColProp = 0x3F,
  kTableHideBorder = 0x40,
  kSetDocumentMode = 0x41,
  kGetDocumentMode = 0x42,
  kShowRevisionHistory = 0x43,
  kInsertPageBreaker = 0x44,
  kSetPadRedraw = 0x45,
  kInsertLine = 0x46,
  kDeleteLines = 0x47,
  kGetBaseLineCount = 0x48,
  kGetLineCount = 0x49,
  kGetCurFieldCharCount = 0x4A,
  kInsertField = 0x4B,
  kGetFieldText = 0x4C,
  kSetFieldText = 0x4D,
  kFindField = 0x4E,
  kSetMicroField = 0x4F,
  kUpdateMicroField = 0x50,
  kReplaceFieldText = 0x51,
  kSetRevisalInfo = 0x52,
  kSelectBaseLineRange = 0x53,
  kGetObjectCount = 0x54,
  // The command numbers passed to this method are arguments, a separate series from the
  // identifiers in this enum.
  kUniversalBoolFunction = 0x55,
  kUniversalStringFunction = 0x56,
  kGetCurCursorPos = 0x57,
  kSetSel = 0x58,
  kGetCurObjectIndex = 0x59,
};

// Events of the event interface.
enum EventId : int {
  // The control's own events take positive numbers.
  kEventSelectKeyword = 1,
  kEventDocumentModify = 2,
  // From here on the numbers are the standard COM identifiers for stock events, which hosts know
  // by value. The step from -602 to -604 is deliberate: -603 is the standard KeyPress, which this
  // control does not declare.
  kEventClick = -600,
  kEventDblClick = -601,
  kEventKeyDown = -602,
  kEventKeyUp = -604,
  kEventMouseDown = -605,
  kEventMouseMove = -606,
  kEventMouseUp = -607,
};

}  // namespace structured::dovrel
