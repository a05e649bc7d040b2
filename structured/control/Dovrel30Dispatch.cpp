// The dispatch interface _DDovrel30 and the event interface _DDovrel30Events: the members the control answers,
// each with its fixed dispatch identifier.

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/Dovrel30Ids.h"

namespace structured {

using platform::EventDecl;
using platform::Method;
using platform::VT_I2;
using platform::VT_I4;
using C = CDovrel30Ctrl;
namespace id = dovrel;

namespace {

// A table command (target 0 table, 1 cell, 2 column, 3 row; kind as the engine numbers them).
template <int kTarget, int kKind>
bool TableCommand(C& control) {
  // Target and kind are template arguments, so each pair yields a function of its own that needs
  // nothing but the control, which lets a menu-like method without parameters reach the shared
  // TableCommandOf. The rows below wrap it in a lambda without captures, and the unary plus turns
  // that lambda into a plain function pointer. TableInsertColLeft is the pair 2, 1: column, kind
  // 1. The three deletions share kind 5 and differ only in target: 0 table, 2 column, 3 row.
  // TableInsert and TableMergeCell bypass this and name member functions of the control.
  return control.TableCommandOf(kTarget, kKind);
}

}  // namespace

// Each row ties a public name and a fixed identifier to the function that answers the call, so a
// new method needs its declaration in the class, an identifier in DispId and a row here. Rows are
// grouped by subject and not by number: FileSave, 0x14, stands between FileSaveAs, 0x03, and
// GetFileName, 0x15. ViewStatusbar keeps its row although its body is empty, so a host that calls
// it still finds the member.
const platform::DispatchTable<CDovrel30Ctrl>& CDovrel30Ctrl::DispatchMap() {
  // Built on the first call and shared by every instance of the control, so nothing that belongs
  // to one control may be kept in it. ParamNames follow the order of the C++ parameters, one name
  // for each: GetCurCursorPos lists six, for five int pointers and the bool. The names may differ
  // from those in the class, as the command and param of UniversalBoolFunction appear here as
  // nParam1 and nParam2. SetMicroField alone carries a second name through TypeLibName, spelled
  // SetMicroFiled; tidying that spelling would change the name handed on for the type library.
  static const platform::DispatchTable<CDovrel30Ctrl> table(
      id::kDispatchIid, "_DDovrel30", "Dispatch interface for Dovrel30 Control",
      {
          // files
          Method("FileNew", id::kFileNew, &C::FileNew),
          Method("FileOpen", id::kFileOpen, &C::FileOpen).ParamNames({"strFile", "nReserved"}),
          Method("FileSaveAs", id::kFileSaveAs, &C::FileSaveAs).ParamNames({"strFile", "nFileType", "nReserved"}),
          Method("FileSave", id::kFileSave, &C::FileSave),
          Method("GetFileName", id::kGetFileName, &C::GetFileName),
          Method("FileInsert", id::kFileInsert, &C::FileInsert).ParamNames({"strFile", "nReserved"}),
          Method("Print", id::kPrint, &C::Print).ParamNames({"nPrintType"}),
          // editing
          Method("EditUnDo", id::kEditUnDo, &C::EditUnDo),
          Method("EditReDo", id::kEditReDo, &C::EditReDo),
          Method("EditCut", id::kEditCut, &C::EditCut),
          Method("EditCopy", id::kEditCopy, &C::EditCopy),
          Method("EditPaste", id::kEditPaste, &C::EditPaste),
          Method("EditSelectAll", id::kEditSelectAll, &C::EditSelectAll),
          Method("EditAutoRange", id::kEditAutoRange, &C::EditAutoRange),
          Method("EditClearUnuseField", id::kEditClearUnuseField, &C::EditClearUnuseField),
          Method("EditClearSymtax", id::kEditClearSymtax, &C::EditClearSymtax),
          Method("EditCanUnDo", id::kEditCanUnDo, &C::EditCanUnDo),
          Method("EditCanReDo", id::kEditCanReDo, &C::EditCanReDo),
          Method("EditCanCopy", id::kEditCanCopy, &C::EditCanCopy),
          Method("EditCanPaste", id::kEditCanPaste, &C::EditCanPaste),
          Method("CleanUndoBuffer", id::kCleanUndoBuffer, &C::CleanUndoBuffer),
          Method("CleanClipboard", id::kCleanClipboard, &C::CleanClipboard),
          Method("EditDelete", id::kEditDelete, &C::EditDelete),
          Method("EditQueryKeyword", id::kEditQueryKeyword, &C::EditQueryKeyword),
          Method("ViewToolbar", id::kViewToolbar, &C::ViewToolbar),
          Method("InsertPageBreaker", id::kInsertPageBreaker, &C::InsertPageBreaker),
          Method("SetPadRedraw", id::kSetPadRedraw, &C::SetPadRedraw).ParamNames({"bRedraw"}),
          Method("InsertLine", id::kInsertLine, &C::InsertLine).ParamNames({"bAfterCurLine"}),
          Method("DeleteLines", id::kDeleteLines, &C::DeleteLines).ParamNames({"nStartLine", "nEndLine"}),
          // character and paragraph formats
          Method("EditLineReadOnly", id::kEditLineReadOnly, &C::EditLineReadOnly),
          Method("EditLineEditMode", id::kEditLineEditMode, &C::EditLineEditMode),
          Method("FontBold", id::kFontBold, &C::FontBold),
          Method("FontItalic", id::kFontItalic, &C::FontItalic),
          Method("FontUnderline", id::kFontUnderline, &C::FontUnderline),
          Method("FontSubscript", id::kFontSubscript, &C::FontSubscript),
          Method("FontSuperscript", id::kFontSuperscript, &C::FontSuperscript),
          Method("LineSpaceSingle", id::kLineSpaceSingle, &C::LineSpaceSingle),
          Method("LineSpaceOnehalf", id::kLineSpaceOnehalf, &C::LineSpaceOnehalf),
          Method("LineAlignLeft", id::kLineAlignLeft, &C::LineAlignLeft),
          Method("LineAlignCenter", id::kLineAlignCenter, &C::LineAlignCenter),
          Method("LineAlignRight", id::kLineAlignRight, &C::LineAlignRight),
          Method("ParagraphBegin", id::kParagraphBegin, &C::ParagraphBegin),
          Method("ParagraphEnd", id::kParagraphEnd, &C::ParagraphEnd),
          Method("ParagraphFormat", id::kParagraphFormat, &C::ParagraphFormat),
          Method("FileSetPageNumber", id::kFileSetPageNumber, &C::FileSetPageNumber),
          // dialogs (Dovrel30Dlgs.cpp)
          Method("EditFind", id::kEditFind, &C::EditFind),
          Method("EditReplace", id::kEditReplace, &C::EditReplace),
          Method("PageSetup", id::kPageSetup, &C::PageSetup),
          Method("EditImage", id::kEditImage, &C::EditImage),
          // tables
          Method("TableInsert", id::kTableInsert, &C::TableInsert),
          Method("TableInsertColLeft", id::kTableInsertColLeft, +[](C& c) { return TableCommand<2, 1>(c); }),
          Method("TableInsertColRight", id::kTableInsertColRight, +[](C& c) { return TableCommand<2, 2>(c); }),
          Method("TableInsertRowTop", id::kTableInsertRowTop, +[](C& c) { return TableCommand<3, 3>(c); }),
          Method("TableInsertRowBottom", id::kTableInsertRowBottom, +[](C& c) { return TableCommand<3, 4>(c); }),
          Method("TableDelete", id::kTableDelete, +[](C& c) { return TableCommand<0, 5>(c); }),
          Method("TableDeleteCol", id::kTableDeleteCol, +[](C& c) { return TableCommand<2, 5>(c); }),
          Method("TableDeleteRow", id::kTableDeleteRow, +[](C& c) { return TableCommand<3, 5>(c); }),
          Method("TableSelect", id::kTableSelect, +[](C& c) { return TableCommand<0, 6>(c); }),
          Method("TableSelectCol", id::kTableSelectCol, +[](C& c) { return TableCommand<2, 6>(c); }),
          Method("TableSelectRow", id::kTableSelectRow, +[](C& c) { return TableCommand<3, 6>(c); }),
          Method("TableMergeCell", id::kTableMergeCell, &C::TableMergeCell),
          Method("TableSplitCell", id::kTableSplitCell, +[](C& c) { return TableCommand<1, 8>(c); }),
          Method("TableProp", id::kTableProp, +[](C& c) { return TableCommand<0, 7>(c); }),
          Method("TableCellProp", id::kTableCellProp, +[](C& c) { return TableCommand<1, 7>(c); }),
          Method("TableColProp", id::kTableColProp, +[](C& c) { return TableCommand<2, 7>(c); }),
          Method("TableHideBorder", id::kTableHideBorder, +[](C& c) { return TableCommand<0, 9>(c); }),
          // document and structure
          Method("SetDocumentMode", id::kSetDocumentMode, &C::SetDocumentMode).ParamNames({"nMode"}),
          Method("GetDocumentMode", id::kGetDocumentMode, &C::GetDocumentMode),
          Method("GetBaseLineCount", id::kGetBaseLineCount, &C::GetBaseLineCount),
          Method("GetLineCount", id::kGetLineCount, &C::GetLineCount),
          Method("ViewLineIndex", id::kViewLineIndex, &C::ViewLineIndex),
          Method("ViewStatusbar", id::kViewStatusbar, &C::ViewStatusbar),
          Method("GetCurFieldCharCount", id::kGetCurFieldCharCount, &C::GetCurFieldCharCount),
          Method("FindField", id::kFindField, &C::FindField)
              .ParamNames({"strFindText", "nLayerNo", "nFindType", "bFromBegin"}),
          Method("SelectBaseLineRange", id::kSelectBaseLineRange, &C::SelectBaseLineRange)
              .ParamNames({"nStartIndex", "nEndIndex"}),
          // addressed elements, micro fields and revisions
          Method("ShowRevisionHistory", id::kShowRevisionHistory, &C::ShowRevisionHistory),
          Method("InsertField", id::kInsertField, &C::InsertField)
              .ParamNames({"strName", "strContent", "nLayerNo", "nFieldType", "nPosition"}),
          Method("GetFieldText", id::kGetFieldText, &C::GetFieldText)
              .ParamNames({"nBaseLineIndex", "nCellIndex", "nLineIndex", "nFieldText", "bSelected"}),
          Method("SetFieldText", id::kSetFieldText, &C::SetFieldText)
              .ParamNames({"nBaseLineIndex", "nCellIndex", "nLineIndex", "nFieldIndex", "strText"}),
          Method("SetMicroField", id::kSetMicroField, &C::SetMicroField)
              .TypeLibName("SetMicroFiled")
              .ParamNames({"strName", "strValue"}),
          Method("UpdateMicroField", id::kUpdateMicroField, &C::UpdateMicroField).ParamNames({"bOnlyCanEdit"}),
          Method("ReplaceFieldText", id::kReplaceFieldText, &C::ReplaceFieldText)
              .ParamNames({"nBaseLineIndex", "nCellIndex", "nLineIndex", "nFieldIndex", "strOld", "strNew"}),
          Method("SetRevisalInfo", id::kSetRevisalInfo, &C::SetRevisalInfo)
              .ParamNames({"nRevisialID", "nAuthorization", "strUserName", "strUserCode", "strExtent"}),
          Method("GetObjectCount", id::kGetObjectCount, &C::GetObjectCount)
              .ParamNames({"nBaseLineIndex", "nCellIndex", "nLineIndex", "nType"}),
          Method("GetCurObjectIndex", id::kGetCurObjectIndex, &C::GetCurObjectIndex).ParamNames({"nType"}),
          // numbered dispatchers
          Method("UniversalBoolFunction", id::kUniversalBoolFunction, &C::UniversalBoolFunction)
              .ParamNames({"strParam1", "strParam2", "nParam1", "nParam2"}),
          Method("UniversalStringFunction", id::kUniversalStringFunction, &C::UniversalStringFunction)
              .ParamNames({"strParam1", "strParam2", "strParam3", "strParam4", "strParam5", "strParam6"}),
          Method("GetCurCursorPos", id::kGetCurCursorPos, &C::GetCurCursorPos)
              .ParamNames({"nBaseLineIndex", "nCellIndex", "nLineIndex", "nFieldElemIndex", "nCharPos",
                           "bCursorBegin"}),
          Method("SetSel", id::kSetSel, &C::SetSel)
              .ParamNames({"BaseLineIndex1", "CellIndex1", "LineIndex1", "FieldElemIndex1", "CharPos1",
                           "BaseLineIndex2", "CellIndex2", "LineIndex2", "FieldElemIndex2", "CharPos2"}),
      });
  // The reference stays valid after the return because the table is static, and a caller gets the
  // same const object each time, so it can be read but not extended at run time.
  return table;
}

// Describes the events the control sends out, the counterpart of the calls it takes in through
// DispatchMap. Unlike that table, the description is built anew on each call and returned by
// value. It only declares the events; they are raised through the IEditorEvents overrides, so the
// parameter lists here have to agree in order and type with the arguments those overrides pass on.
platform::InterfaceDesc CDovrel30Ctrl::EventInterface() {
  // The key code is declared by reference, matching the short pointer that FireKeyEvent takes: a
  // handler receives the address of the 16-bit value and can write another code back through it.
  // Declaring it by value would take that ability away from hosts. Shift goes by value. KeyDown
  // and KeyUp share this list, so a change to it alters both.
  const std::vector<platform::ParamDesc> key = {{platform::VT_BYREF | VT_I2, "KeyCode"}, {VT_I2, "Shift"}};
  // Button and Shift are declared as 16-bit values while FireMouseEvent takes them as int, so what
  // is sent must fit the range -32768 to 32767; the coordinates keep the full 32 bits. MouseDown,
  // MouseMove and MouseUp share this list. Click and DblClick do not use it, so a host learns no
  // position from those two.
  const std::vector<platform::ParamDesc> mouse = {{VT_I2, "Button"}, {VT_I2, "Shift"}, {VT_I4, "x"}, {VT_I4, "y"}};
  // The fields are filled by position: interface identifier, name, help text, then the events. An
  // event written without a list, such as SelectKeyword or DocumentModify, has no arguments, so
  // its handler has to ask the control for any detail. Event identifiers are matched by number on
  // the host's side, hence the constants from EventId instead of positions in this list.
  return {id::kEventsIid,
          "_DDovrel30Events",
          "Event interface for Dovrel30 Control",
          {
              EventDecl("SelectKeyword", id::kEventSelectKeyword),
              EventDecl("DocumentModify", id::kEventDocumentModify),
              EventDecl("Click", id::kEventClick),
              EventDecl("DblClick", id::kEventDblClick),
              EventDecl("KeyDown", id::kEventKeyDown, key),
              EventDecl("KeyUp", id::kEventKeyUp, key),
              EventDecl("MouseDown", id::kEventMouseDown, mouse),
              EventDecl("MouseMove", id::kEventMouseMove, mouse),
              EventDecl("MouseUp", id::kEventMouseUp, mouse),
          }};
}

}  // namespace structured
