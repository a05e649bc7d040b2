#pragma once
// The identifiers of the events the document-editor control passes on to its host. The document's objects raise
// some of them through CControlOptions; hosts bind to these numbers.

namespace pellon::ocx {

// Events (the event interface _DPellonOCXEvents).
enum EventId : int {
  kEventLButtonDown = 1,
  kEventLButtonDblClk = 2,
  kEventLButtonUp = 3,
  kEventSelFontNameChange = 4,
  kEventSelFontNumChange = 5,
  kEventUpdateDBValue = 6,
  kEventBeforeOpenFile = 7,
  kEventAfterOpenFile = 8,
  kEventBeforeSaveFile = 9,
  kEventAfterSaveFile = 10,
  kEventAfterCellEdit = 11,
  kEventBeforeCellEdit = 12,
  kEventOButtonClick = 13,
  kEventBeforeClickCell = 14,
  kEventKeyDown = 15,
  kEventCtrlKeyDown = 16,
  kEventBeforeShowContextMenu = 17,
  kEventClickCustomRightMenu = 18,
  kEventWebFunction = 19,
  kEventDblClickCell = 20,
  kEventChangeWorkForm = 21,
  kEventClickMacro = 22,
  kEventBeforeClickCheckRadioCell = 23,
  kEventAfterClickCheckRadioCell = 24,
  kEventMenuSelchanged = 25,
  kEventAfterClickCell = 26,
};

}  // namespace pellon::ocx
