// The command methods of the control: a host runs a menu or tool-bar command by calling the method named after
// it, exactly as if the user had chosen the command; the Can... queries answer whether a command is available
// now. The commands go through the frame's routing (the view first, then its table commands, then the frame's
// work-form commands), so a command opening a dialog has finished with it when the method returns.

#include <algorithm>
#include <utility>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextTool.h"
#include "editor/ui/TableDialogs.h"
#include "editor/view/TableView.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;
using V = CTableView;

// ---- sending a command ----

// Runs the command through the frame; nothing happens before the control's window exists.
void SendCommand(C& control, int id) {
  // The frame is looked up at each call, so a command sent while there is none is dropped, not
  // queued for later. The methods built on this return nothing, so the host gets no sign that its
  // command was dropped.
  if (COFrame* frame = control.Frame()) frame->OnCommand(id);
}

// One row is enough to publish a command: CommandMethods turns it into a method without arguments
// that sends the number through SendCommand. A command that needs arguments or its own code cannot
// be a row and is added by hand at the end of CommandMethods.
struct CommandMethod {
  const char* name;
  // A host may bind to this number instead of the name, so an identifier must keep its value once
  // published. Free-looking gaps may be taken elsewhere: 82, between two work-form rows here, is
  // OnNewWorkFormAfter in the control's own table.
  int dispid;
  // View commands, frame commands and plain numbers are mixed here because they all enter through
  // the same OnCommand call. The number is unrelated to the dispatch identifier beside it, and
  // mixing up the two columns would still compile.
  int command;
};

// Method name, dispatch identifier and command number of each command method.
constexpr CommandMethod kCommandMethods[] = {
    // commands asking through a dialog
    {"OnPageSetting", 66, V::kCmdPageSetup},
    {"OnEditFind", 75, V::kCmdFind},
    {"OnEditReplace", 76, V::kCmdReplace},
    {"OnInsertPageNum", 93, V::kCmdPageNumbers},
    {"OnInsertDateString", 95, V::kCmdDateTime},
    {"OnInsertImage", 118, V::kCmdInsertPicture},
    {"OnInsertOLEObject", 121, V::kCmdInsertEmbedded},
    {"OnSetObjName", 443, V::kCmdFieldName},
    {"OnInsertWaterMark", 120, V::kCmdWatermark},
    {"OnFontSetting", 122, V::kCmdFontDialog},
    {"OnParagraphSetting", 123, V::kCmdParagraphDialog},
    {"OnSetWorkFormPassword", 128, V::kCmdWorkFormPassword},
    // pages and work forms
    {"OnDeleteCurPage", 77, V::kCmdDeletePage},
    {"OnCopyCurPage", 78, V::kCmdCopyPage},
    {"OnPastePage", 79, V::kCmdPastePage},
    {"OnNewWorkFormAtLast", 80, COFrame::kCmdInsertWorkFormAtEnd},
    {"OnNewWorkFormBefore", 81, COFrame::kCmdInsertWorkFormBefore},
    {"OnPasteWorkFormAtLast", 84, COFrame::kCmdPasteWorkFormAtEnd},
    {"OnPasteWorkFormBefore", 85, COFrame::kCmdPasteWorkFormBefore},
    {"OnDeleteCurWorkForm", 87, COFrame::kCmdDeleteWorkForm},
    {"OnRenameCurWorkForm", 88, COFrame::kCmdRenameWorkForm},
    {"OnInsertPageFoot", 91, V::kCmdPageFooter},
    {"OnInsertPageHead", 92, V::kCmdPageHeader},
    // insertion and drawing tools
    {"OnInsertChart", 89, V::kCmdInsertChart},
    {"OnInsertTableCellNote", 90, V::kCmdInsertNote},
    {"OnInsertLine", 96, 2863},
    {"OnInsertConLine", 97, 33134},
    {"OnInsertPoly", 98, 33137},
    {"OnInsertConic", 99, 33161},
    {"OnInsertCircle", 100, 33075},
    {"OnInsertRectangle", 101, V::kCmdToolRect},
    {"OnInsertRoundRectangle", 102, V::kCmdToolRoundRect},
    {"OnInsertEllipse", 103, V::kCmdToolEllipse},
    {"OnInsertPolygon", 104, 33162},
    {"OnInsertCross", 105, 33176},
    {"OnInsertFourStar", 106, 33180},
    {"OnInsertPentacle", 107, 33178},
    {"OnInsertCylinder", 108, 33181},
    {"OnInsertCube", 109, 33182},
    {"OnInsertPyramid", 110, 33183},
    {"OnInsertCone", 111, 33185},
    {"OnInsertTextCircle", 112, 33114},
    {"OnInsertTextFrame", 113, V::kCmdToolTextFrame},
    {"OnInsertButton", 119, 33068},
    {"OnInsertRotateChar", 115, V::kCmdRotateChar},
    {"OnInsertCircleSeal", 116, V::kCmdCircleSeal},
    {"OnInsertRectangleSeal", 117, V::kCmdRectSeal},
    // text format
    {"OnEnlargeFont", 198, V::kCmdFontLarger},
    {"OnReduceFont", 199, V::kCmdFontSmaller},
    // tables
    {"OnSortTable", 129, V::kCmdSort},
    {"OnInputTableFormula", 130, V::kCmdFormulaInput},
    {"OnUniteTableCell", 132, V::kCmdMergeCells},
    {"OnSplitTableCell", 133, V::kCmdSplitCell},
    {"OnHorDivideTable", 134, V::kCmdSplitTableHor},
    {"OnVerDivideTable", 135, V::kCmdSplitTableVer},
    {"OnHorMergeTable", 136, V::kCmdMergeTablesHor},
    {"OnVerMergeTable", 137, V::kCmdMergeTablesVer},
    {"OnInsertTableRowBefore", 138, V::kCmdInsertRowBefore},
    {"OnInsertTableRowAfter", 139, V::kCmdInsertRowAfter},
    {"OnInsertTableColBefore", 140, V::kCmdInsertColBefore},
    {"OnInsertTableColAfter", 141, V::kCmdInsertColAfter},
    {"OnDelCurTableRow", 142, V::kCmdDeleteRow},
    {"OnDelCurTableCol", 143, V::kCmdDeleteCol},
    {"OnSameAllTableRowHeight", 144, V::kCmdEqualRows},
    {"OnSameAllTableColWidth", 145, V::kCmdEqualCols},
    {"OnAutoFillData", 251, V::kCmdAutoFill},
    {"OnCopyFill", 252, V::kCmdRepeatFill},
    {"OnEqualDiffFill", 253, V::kCmdArithmeticFill},
    {"OnEqualScaleFill", 255, V::kCmdGeometricFill},
    {"OnViewFillSerial", 256, V::kCmdShowFillSeries},
    {"OnDrawTableLine", 302, V::kCmdDrawGrid},
    {"OnEraseTableLine", 303, V::kCmdEraseGrid},
    // arranging objects
    {"OnGroup", 215, V::kCmdGroup},
    {"OnCancelGroup", 216, V::kCmdUngroup},
    {"OnLayoutBottom", 219, V::kCmdAlignBottom},
    {"OnLayoutHorCenter", 221, V::kCmdCenterHorz},
    {"OnLayoutLeft", 223, V::kCmdAlignLeft},
    {"OnLayoutRight", 225, V::kCmdAlignRight},
    {"OnLayoutTop", 227, V::kCmdAlignTop},
    {"OnLayoutVerCenter", 229, V::kCmdCenterVert},
    {"OnSameHeight", 231, V::kCmdSameHeight},
    {"OnSameHorInterval", 233, V::kCmdSpaceAcross},
    {"OnSameSize", 235, V::kCmdSameSize},
    {"OnSameVerInterval", 237, V::kCmdSpaceDown},
    {"OnSameWidth", 239, V::kCmdSameWidth},
    {"OnObjectMoveToNextLayer", 241, V::kCmdBackward},
    {"OnObjectMoveToPrevLayer", 243, V::kCmdForward},
    {"OnObjectMoveToBottomLayer", 245, V::kCmdToBack},
    {"OnObjectMoveToTopLayer", 247, V::kCmdToFront},
    {"OnBelowText", 370, V::kCmdFloatBelow},
    // revisions
    {"ShowEmendDlg", 306, V::kCmdReviewRevisions},
};

// Compared with the dispatch identifier of a row, not with its command number. It has to change
// together with the OnInsertTableRowBefore row, or that method becomes listed and another one may
// be hidden in its place.
constexpr int kHiddenRowBefore = 138;

// ---- the queries ----

size_t SelectedCount(const CTableView& view) { return view.Selection().size(); }

// A missing document counts as protected, so the queries that negate this answer false until there
// is one. With a document, a protection type other than 0 is enough; the kinds are not told apart.
// CanEnlargeFont, for example, is false both without a document and with type 2.
bool IsProtected(const C& control) {
  const CPellonData* document = control.Document();
  return document == nullptr || document->GetProtectionType() != 0;
}

// The view's own enabling rule of a table command (the menu items and these queries agree).
bool TableCommandEnabled(C& control, int id) {
  // The rule itself stays in the view; only the missing view is decided here, and it makes the
  // command unavailable. A change to when cells can be merged or rows inserted therefore belongs
  // in IsTableCommandEnabled.
  const CTableView* view = control.View();
  return view != nullptr && view->IsTableCommandEnabled(id, nullptr);
}

// The test is only that the view reports a selected table; how many objects or cells are selected
// is not examined here. It answers CurObjIsTableFrame and also the two queries for equal row
// heights and equal column widths, so a stricter test would change all three.
bool SelectedTableIsFirst(C& control) {
  const CTableView* view = control.View();
  return view != nullptr && view->GetSelTable() != nullptr;
}

// The comparison is strict, so the argument is one less than the number of objects needed: 0 asks
// for at least one, 1 for two, 2 for three. Aligning and equal sizes need a second object to
// match, while equal intervals need three, since two objects have only one gap between them.
bool SelectionMoreThan(C& control, size_t count) {
  const CTableView* view = control.View();
  return view != nullptr && SelectedCount(*view) > count;
}

// The direction is handed on unchanged, so the view decides whether the selection can still move
// that way. The four layer queries differ only in the value they pass.
bool CanZOrder(C& control, CTableView::ZOrder order) {
  const CTableView* view = control.View();
  return view != nullptr && view->CanChangeZOrder(order);
}

// The cast gives null both when there is no text tool and when the tool is of another class, so
// either case reads as no selection. The caller has to check the view first, because it arrives as
// a reference.
bool TextToolHasSelection(CTableView& view) {
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  return tool != nullptr && tool->HasSelection(&view);
}

// Cutting, copying and clearing share this one answer. A rule meant for only one of them needs its
// own function, or the other queries change with it.
bool CanCutOrCopy(C& control) {
  const CTableView* view = control.View();
  return view != nullptr && view->CanCutOrCopy();
}

// One selected, active table with more than one selected cell, all in one row or all in one column.
bool CanFillTable(C& control) {
  // The checks run from cheap to costly and each guards the next: a view, exactly one selected
  // object, then an active table with at least two cells. A lone cell must be turned away here,
  // because the loop below would find it to be in one row and in one column.
  const CTableView* view = control.View();
  if (view == nullptr || SelectedCount(*view) != 1) return false;
  const CTableFrame* table = view->GetSelTable();
  if (table == nullptr || !table->IsActive() || table->SelectedCells().size() < 2) return false;
  // Both flags start true and can only be cleared. Cells (2,1), (2,2), (2,3) clear oneColumn at
  // the second cell and keep oneRow, so the answer is true. Cells (2,1), (2,2), (3,1) clear
  // oneColumn and then oneRow, so it is false.
  bool oneRow = true, oneColumn = true;
  int firstRow = -1, firstColumn = -1;
  for (const CTableCell* cell : table->SelectedCells()) {
    int row = -1, column = -1;
    table->GetCellRowCol(cell, row, column, false);
    // A negative firstRow means that no reference cell has been taken yet, which relies on real
    // row numbers starting at 0 or above. The first cell only sets the reference and skips the
    // comparison.
    if (firstRow < 0) {
      firstRow = row;
      firstColumn = column;
      continue;
    }
    oneRow = oneRow && row == firstRow;
    oneColumn = oneColumn && column == firstColumn;
  }
  // Gaps do not matter: cells (2,1) and (2,4) still count as one row. The order in which the table
  // returns its selected cells does not affect the result either.
  return oneRow || oneColumn;
}

// The current text tool is enough by itself, whatever is selected and whether or not it has marked
// any text. Otherwise exactly one object must be selected, so two selected objects give false.
bool CanSetSelIndent(C& control) {
  const CTableView* view = control.View();
  return view != nullptr && (view->IsTextToolCur() || SelectedCount(*view) == 1);
}

bool CanSetSelSentenceType(C& control) {
  CTableView* view = control.View();
  if (view == nullptr) return false;
  // While the text tool is current its own selection decides alone; an empty one gives false
  // without trying the selected object below.
  if (view->IsTextToolCur()) return TextToolHasSelection(*view);
  const CBasicObj* first = view->GetFirstSelObj();
  // Only the first selected object is asked, and it must be active as well as have text selected.
  // Further selected objects do not influence the answer.
  return first != nullptr && first->IsActive() && first->HasTextSel();
}

bool CanDelCurPage(C& control) {
  const CWorkForm* form = control.WorkForm();
  // The count must exceed 1, so a form with a single page never offers to delete it. The
  // protection test also covers a missing document, which is why the document is not checked
  // separately.
  return control.View() != nullptr && !IsProtected(control) && form != nullptr && form->GetPageCount() > 1;
}

bool CanCancelGroup(C& control) {
  const CTableView* view = control.View();
  // The size is tested first, so a group selected together with other objects does not qualify.
  // The cast then tells a group from other objects and also gives false for a null pointer.
  return view != nullptr && SelectedCount(*view) == 1 &&
         dynamic_cast<const CGroupObj*>(view->GetFirstSelObj()) != nullptr;
}

struct QueryMethod {
  const char* name;
  int dispid;
  // A plain function pointer accepts named functions and lambdas without captures, so a query
  // cannot carry state of its own. The answer is worked out from the control at the moment the
  // host asks.
  bool (*query)(C&);
};

// A query and its command are separate rows with separate identifiers, such as CanGroup 218 and
// OnGroup 215. SendCommand does not consult the query first: a false answer here informs the host
// but does not stop it from sending the command.
const QueryMethod kQueryMethods[] = {
    {"CanEditRedo", 158, [](C& c) { return c.View() != nullptr && c.View()->UndoManager().CanRedo(); }},
    {"CanEditPaste", 159, [](C& c) { return c.View() != nullptr && CTableView::CanPaste(); }},
    {"CanEditCut", 160, CanCutOrCopy},
    {"CanEditCopy", 161, CanCutOrCopy},
    {"CanEditClear", 214, CanCutOrCopy},
    {"CanPastePage", 211, [](C& c) { return c.View() != nullptr && c.View()->CanPastePage(); }},
    {"CanPasteWorkform", 212, [](C& c) { return c.Frame() != nullptr && c.Frame()->CanPasteWorkForm(); }},
    {"CanDelCurPage", 213, CanDelCurPage},
    {"CanUniteTableCell", 162, [](C& c) { return TableCommandEnabled(c, V::kCmdMergeCells); }},
    {"CanSplitTableCell", 163, [](C& c) { return TableCommandEnabled(c, V::kCmdSplitCell); }},
    {"CanHorDivideTable", 164, [](C& c) { return TableCommandEnabled(c, V::kCmdSplitTableHor); }},
    {"CanVerDivideTable", 165, [](C& c) { return TableCommandEnabled(c, V::kCmdSplitTableVer); }},
    {"CanHorMergeTable", 166, [](C& c) { return TableCommandEnabled(c, V::kCmdMergeTablesHor); }},
    {"CanVerMergeTable", 167, [](C& c) { return TableCommandEnabled(c, V::kCmdMergeTablesVer); }},
    {"CanInsertTableRowAfter", 168, [](C& c) { return TableCommandEnabled(c, V::kCmdInsertRowAfter); }},
    {"CanInsertTableRowBefore", 169, [](C& c) { return TableCommandEnabled(c, V::kCmdInsertRowBefore); }},
    {"CanInsertTableColAfter", 170, [](C& c) { return TableCommandEnabled(c, V::kCmdInsertColAfter); }},
    {"CanInsertTableColBefore", 171, [](C& c) { return TableCommandEnabled(c, V::kCmdInsertColBefore); }},
    {"CanDelCurTableCol", 172, [](C& c) { return TableCommandEnabled(c, V::kCmdDeleteCol); }},
    {"CanDelCurTableRow", 173, [](C& c) { return TableCommandEnabled(c, V::kCmdDeleteRow); }},
    {"CurObjIsTableFrame", 174, SelectedTableIsFirst},
    {"CanSameAllTableRowHeight", 175, SelectedTableIsFirst},
    {"CanSameAllTableColWidth", 176, SelectedTableIsFirst},
    {"CanFillTable", 254, CanFillTable},
    {"CanSetSelIndent", 197, CanSetSelIndent},
    {"CanSetSelSentenceType", 204, CanSetSelSentenceType},
    {"CanEnlargeFont", 200, [](C& c) { return !IsProtected(c); }},
    {"CanReduceFont", 201, [](C& c) { return !IsProtected(c); }},
    // Without a view the command is offered (there is nothing to protect yet).
    {"CanBelowText", 371, [](C& c) { return c.View() == nullptr || !IsProtected(c); }},
    {"CanLockSelObj", 207, [](C& c) { return SelectionMoreThan(c, 0); }},
    {"CanLayoutHorCenter", 222, [](C& c) { return SelectionMoreThan(c, 0); }},
    {"CanLayoutVerCenter", 230, [](C& c) { return SelectionMoreThan(c, 0); }},
    {"CanOpenObjProDlg", 250, [](C& c) { return SelectionMoreThan(c, 0); }},
    {"CanGroup", 218, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanLayoutBottom", 220, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanLayoutLeft", 224, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanLayoutRight", 226, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanLayoutTop", 228, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanSameHeight", 232, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanSameSize", 236, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanSameWidth", 240, [](C& c) { return SelectionMoreThan(c, 1); }},
    {"CanSameHorInterval", 234, [](C& c) { return SelectionMoreThan(c, 2); }},
    {"CanSameVerInterval", 238, [](C& c) { return SelectionMoreThan(c, 2); }},
    {"CanCancelGroup", 217, CanCancelGroup},
    {"CanObjectMoveToNextLayer", 242, [](C& c) { return CanZOrder(c, CTableView::ZOrder::kBackward); }},
    {"CanObjectMoveToPrevLayer", 244, [](C& c) { return CanZOrder(c, CTableView::ZOrder::kForward); }},
    {"CanObjectMoveToBottomLayer", 246, [](C& c) { return CanZOrder(c, CTableView::ZOrder::kToBack); }},
    {"CanObjectMoveToTopLayer", 248, [](C& c) { return CanZOrder(c, CTableView::ZOrder::kToFront); }},
};

// The two message methods: the border lines of the selected cells (OnSetSelCellLine, the control's own) and a
// double-byte character typed at the caret from its two bytes.
void InputSpecialChar(C& control, short lead, short trail) {
  CTableView* view = control.View();
  if (view == nullptr) return;
  // The mask keeps the low byte, so a host may pass a byte above 127 as a positive or as a
  // sign-extended short. Both 176 (0x00B0) and -80 (0xFFB0) arrive as 0xB0.
  view->InsertSpecialChar(static_cast<unsigned char>(lead & 0xFF), static_cast<unsigned char>(trail & 0xFF));
  if (COFrame* frame = control.Frame()) frame->viewport()->update();
}

// The style gallery for the selected table (protection is not looked at); OK gives the table the chosen style.
void OnTableOutlook(C& control) {
  CTableView* view = control.View();
  CTableFrame* table = view != nullptr ? view->GetSelTable() : nullptr;
  if (table == nullptr) return;
  // The table's own style ("(无)" included); a table never given one opens on the first style.
  CTableStyleDlg dialog(control.Frame(), table->m_styleIndex >= 0 ? table->m_styleIndex : 1);
  // Leaving the dialog in another way than with OK returns before the table is touched, so neither
  // a style change nor a repaint follows.
  if (dialog.DoModal() != CFormDialog::kOk) return;
  table->SetOutLookStyle(view, dialog.m_style);
  // The style is set first and the table's area marked afterwards, so the repaint requested next
  // shows the table in its new look.
  view->InvalidateObj(table, false);
  if (COFrame* frame = control.Frame()) frame->viewport()->update();
}

// The view's "对象属性" command: the selected object's own sheet, or with several selected the one sheet over all.
void OnOpenObjProDlg(C& control) {
  CTableView* view = control.View();
  // With nothing selected the call ends here, so the view's command is entered only when there is
  // an object to show.
  if (view == nullptr || view->GetFirstSelObj() == nullptr) return;
  view->OnObjectProperties();
  // The repaint is requested whether or not the sheet changed anything, because OnObjectProperties
  // is called without looking at a result.
  if (COFrame* frame = control.Frame()) frame->viewport()->update();
}

}  // namespace

// Builds a fresh list at each call: the command rows, then the query rows, then the three methods
// with code of their own. Only descriptions are made here; the control is handed to each entry
// when the host calls it, so the list can be built before there is a frame or a view.
OcxDispatchEntries CommandMethods() {
  OcxDispatchEntries entries;
  for (const CommandMethod& method : kCommandMethods) {
    // Captured by value, so each entry carries its own command number and one lambda body serves
    // the whole table.
    const int command = method.command;
    auto entry = platform::dispatch_detail::MakeMethod<C, void>(method.name, method.dispid,
                                                                [command](C& c) { SendCommand(c, command); });
    // Inserting a row before the current one is reachable by its identifier only, not listed in the type library.
    if (method.dispid == kHiddenRowBefore) entry = std::move(entry).Hidden();
    entries.push_back(std::move(entry));
  }
  for (const QueryMethod& method : kQueryMethods) {
    // The copied pointer is all the lambda needs to hold, so the entry does not refer back to the
    // loop variable.
    auto query = method.query;
    entries.push_back(platform::dispatch_detail::MakeMethod<C, bool>(method.name, method.dispid,
                                                                      [query](C& c) { return query(c); }));
  }
  // The published name and the C++ function are tied together only by this line and need not
  // match. The string is what hosts look up, so it has to stay as spelled, while the function can
  // be renamed freely.
  entries.push_back(Method("OnInputSepcialChar", 315, &InputSpecialChar));
  entries.push_back(Method("OnTableOutlook", 146, &OnTableOutlook));
  entries.push_back(Method("OnOpenObjProDlg", 249, &OnOpenObjProDlg));
  return entries;
}

// The control's own entries come first and the groups follow in the order listed, each keeping its
// inner order. Identifiers are not compared here, so a new entry must use a number that neither
// the own list nor another group has taken.
OcxDispatchEntries WithMethodGroups(OcxDispatchEntries own) {
  const std::vector<OcxDispatchEntries> groups = {CommandMethods(), CellMethods(), ShapeMethods(), PageColourMethods(),
                                                  FieldMethods(), AttributeMethods(), MoreMethods(),
                                                  UtilityMethods(), FragmentMethods(), TableMenuMethods()};
  // The list of groups is const, so each group is copied into the loop variable; its entries can
  // then be moved out without changing the original.
  for (OcxDispatchEntries group : groups) {
    for (auto& entry : group) own.push_back(std::move(entry));
  }
  return own;
}

}  // namespace pellon
