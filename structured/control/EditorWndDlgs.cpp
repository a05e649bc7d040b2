// The input window's dialogs: the engine and the record's elements ask the window, the window shows the
// dialog and hands the answer back in the engine's data records.

#include <QDialog>

#include "platform/win/MessageBox.h"
#include "structured/control/DlgCommon.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/ElementPropDlgs.h"
#include "structured/control/FindReplaceDlgs.h"
#include "structured/control/FormulaDlg.h"
#include "structured/control/OptionsDlg.h"
#include "structured/control/PopupDlgs.h"
#include "structured/control/TableDlgs.h"
#include "structured/control/annotation/AnnotView.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/TableObj.h"
#include "structured/model/Cp936Texts.h"

namespace structured {

// Does nothing without an engine. The dialog holds a plain pointer to the engine and lives on the
// stack, so the engine must stay alive until exec returns, which is when the dialog is closed.
void CEditorWnd::OpenFindDialog() {
  if (!engine_) return;
  CFindTextDlg dialog(engine_.get(), this);
  dialog.exec();
}

// True only for the Yes button; every other result counts as no. MB_DEFBUTTON2 puts the default on
// No, so pressing Enter by reflex does not confirm the action asked about.
bool CEditorWnd::AskYesNo(const std::string& question) {
  const int style = platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2;
  return platform::ShowMessageCp936(question, {}, style, this) == platform::IDYES;
}

// Reads the answer as AskYesNo does, but shows the question icon and leaves out MB_DEFBUTTON2, so
// by the message box convention the first button, Yes, is the default.
bool CEditorWnd::AskYesNoQuestion(const std::string& question) {
  return platform::ShowMessageCp936(question, {}, platform::MB_YESNO | platform::MB_ICONQUESTION, this) ==
         platform::IDYES;
}

// The caller's format seeds the dialog and is overwritten only when the dialog is accepted; after
// a cancel it still holds what was passed in. Most of the property dialogs below keep this same
// rule.
bool CEditorWnd::ChooseDateTimeFormat(std::string& format) {
  CDateTimeFormatDlg dialog(this);
  dialog.format = format;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  format = dialog.format;
  return true;
}

// The days text is edited as the upper part of the formula and dayspans as the lower part. Keep
// both assignments paired the same way on the way in and out, or the two parts change places.
bool CEditorWnd::EditFormula(std::string& days, std::string& dayspans) {
  CFormulaDlg dialog(this);
  dialog.upper = days;
  dialog.lower = dayspans;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  days = dialog.upper;
  dayspans = dialog.lower;
  return true;
}

// The popup is given the caller's record itself, so nothing is copied back here. The result is 1
// when accepted and 2 otherwise; both are non-zero, so a caller must compare with 1 and not test
// for true.
int CEditorWnd::RunListSelect(CListSelectData& data) {
  CListSelectDlg popup(data, this);
  return popup.DoModal() == QDialog::Accepted ? 1 : 2;
}

// Copies the record into the dialog and back under different names: codes are the dialog's values,
// chosen its marks, fireEven its calculated and needOperated its required. The title and mode only
// go in; they steer the dialog and are not written back. A new field needs a line in both halves.
bool CEditorWnd::EditOptions(COptionsData& data) {
  COptionsDlg dialog(this);
  dialog.captionPrefix = data.title;
  dialog.names = data.items;
  dialog.values = data.codes;
  dialog.marks = data.chosen;
  dialog.groups = data.groups;
  dialog.mode = data.mode;
  dialog.name = data.name;
  dialog.titlePosition = data.nameShowStatus;
  dialog.chooseOnly = data.selectOnly;
  dialog.code = data.code;
  dialog.codeSystem = data.codeSystem;
  dialog.havePrefix = data.havePrefix;
  dialog.noPrefix = data.noPrefix;
  dialog.calculated = data.fireEven;
  dialog.required = data.needOperated;
  // Leaving before the first write back means a cancel cannot leave the record half changed.
  if (dialog.DoModal() != QDialog::Accepted) return false;
  data.items = dialog.names;
  data.codes = dialog.values;
  data.chosen = dialog.marks;
  data.groups = dialog.groups;
  data.name = dialog.name;
  data.nameShowStatus = dialog.titlePosition;
  data.selectOnly = dialog.chooseOnly;
  data.code = dialog.code;
  data.codeSystem = dialog.codeSystem;
  data.havePrefix = dialog.havePrefix;
  data.noPrefix = dialog.noPrefix;
  data.fireEven = dialog.calculated;
  data.needOperated = dialog.required;
  return true;
}

bool CEditorWnd::EditCommentProps(CCommentPropData& data) {
  CElementPropDlg dialog(this);
  dialog.captionPrefix = "\xC2\xBC\xC8\xEB\xCC\xE1\xCA\xBE";  // 录入提示
  dialog.name = data.name;
  dialog.prompt = data.prompt;
  dialog.code = data.code;
  dialog.codeSystem = data.codeSystem;
  dialog.dataTypeIndex = data.dataType;
  dialog.border = data.border ? 1 : 0;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  data.name = dialog.name;
  data.prompt = dialog.prompt;
  data.code = dialog.code;
  data.codeSystem = dialog.codeSystem;
  // A negative index means no type is selected, and it is stored as 0: -1 becomes 0, while 3 stays
  // 3. EditFormatProps differs here, as it keeps the old type instead.
  data.dataType = dialog.dataTypeIndex < 0 ? 0 : dialog.dataTypeIndex;
  data.border = dialog.border != 0;
  return true;
}

bool CEditorWnd::EditBlockProps(CBlockPropData& data) {
  CBlockPropDlg dialog(this);
  // Mode 1 affects only the content link: the dialog is shown with it on, and the record's own
  // value is left alone afterwards.
  const bool microField = data.mode == 1;
  dialog.captionPrefix = data.title;
  // Only fixed elements have a style; for the other kinds the box is disabled.
  dialog.styleIndex = data.title == texts::kFixTitle ? data.style : -1;
  dialog.linkFlag = microField ? 1 : (data.contentLink ? 1 : 0);
  dialog.name = data.name;
  dialog.layerNumber = data.layerNo;
  dialog.content = data.content;
  dialog.code = data.code;
  dialog.codeSystem = data.codeSystem;
  dialog.locatorFlag = data.locator ? 1 : 0;
  dialog.buttonVisible = data.visible ? 1 : 0;
  dialog.print = data.printable ? 1 : 0;
  dialog.border = data.border ? 1 : 0;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  // In mode 1 the flag shown was forced to 1 and says nothing about the record. Writing it back
  // would turn a stored false into true just by pressing OK.
  if (!microField) data.contentLink = dialog.linkFlag != 0;
  data.name = dialog.name;
  data.layerNo = dialog.layerNumber;
  data.content = dialog.content;
  data.code = dialog.code;
  data.codeSystem = dialog.codeSystem;
  data.locator = dialog.locatorFlag != 0;
  // For a title other than kFixTitle the index went in as -1. If it comes back negative the stored
  // style is kept, so a style of 2 stays 2 and is not replaced by -1.
  if (dialog.styleIndex >= 0) data.style = dialog.styleIndex;
  data.visible = dialog.buttonVisible != 0;
  data.printable = dialog.print != 0;
  data.border = dialog.border != 0;
  return true;
}

bool CEditorWnd::EditFormatProps(CFormatPropData& data) {
  CFormatPropDlg dialog(this);
  dialog.name = data.name;
  dialog.kind = data.formatType;
  dialog.lowerBound = data.minimum;
  dialog.upperBound = data.maximum;
  dialog.length = data.maxLength;
  dialog.formatString = data.mask;
  dialog.decimals = data.decimals;
  dialog.content = data.content;
  dialog.code = data.code;
  dialog.codeSystem = data.codeSystem;
  dialog.calculated = data.fireEven;
  dialog.mustClick = data.needOperated;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  data.name = dialog.name;
  // With no kind selected the index is negative and the record keeps the type it had.
  data.formatType = dialog.kind < 0 ? data.formatType : dialog.kind;
  data.minimum = dialog.lowerBound;
  data.maximum = dialog.upperBound;
  data.maxLength = dialog.length;
  data.mask = dialog.formatString;
  data.decimals = dialog.decimals;
  data.content = dialog.content;
  data.code = dialog.code;
  data.codeSystem = dialog.codeSystem;
  data.fireEven = dialog.calculated;
  data.needOperated = dialog.mustClick;
  return true;
}

// Like RunListSelect, the popup gets the caller's record directly, but here the result is a plain
// true for accepted.
bool CEditorWnd::RunFormatInput(CFormatInputData& data) {
  CFormatInputDlg popup(data, this);
  return popup.DoModal() == QDialog::Accepted;
}

bool CEditorWnd::EditTableProps(CTablePropData& data) {
  CTablePropDlg dialog(this);
  dialog.alignment = data.alignment;
  dialog.borderShown = data.borderShown ? 1 : 0;
  dialog.borderWidth = data.borderWidth;
  dialog.cellMargin = data.cellMargin;
  dialog.tableName = data.name;
  dialog.layerNumber = data.layerNo;
  dialog.outputByColumn = data.outputByColumn ? 1 : 0;
  dialog.fixedStyle = data.fixStyle ? 1 : 0;
  dialog.locatorFlag = data.locator ? 1 : 0;
  dialog.codeSystem = data.codeSystem;
  dialog.code = data.code;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  // Negative values from the dialog mean no choice was made, so alignment and border visibility
  // then keep their old values. The check on borderShown must come before the test against 0, as
  // -1 would otherwise count as shown.
  if (dialog.alignment >= 0) data.alignment = dialog.alignment;
  if (dialog.borderShown >= 0) data.borderShown = dialog.borderShown != 0;
  data.borderWidth = dialog.borderWidth;
  data.cellMargin = dialog.cellMargin;
  data.name = dialog.tableName;
  data.layerNo = dialog.layerNumber;
  data.outputByColumn = dialog.outputByColumn != 0;
  data.fixStyle = dialog.fixedStyle != 0;
  data.locator = dialog.locatorFlag != 0;
  data.codeSystem = dialog.codeSystem;
  data.code = dialog.code;
  return true;
}

bool CEditorWnd::EditCellProps(CCellPropData& data) {
  CCellPropDlg dialog(this);
  dialog.leftBorder = data.left ? 1 : 0;
  dialog.topBorder = data.top ? 1 : 0;
  dialog.rightBorder = data.right ? 1 : 0;
  dialog.bottomBorder = data.bottom ? 1 : 0;
  dialog.fillGridLines = data.fill;
  dialog.cellStyle = data.diagonal;
  dialog.cellMargin = data.margin;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  data.left = dialog.leftBorder != 0;
  data.top = dialog.topBorder != 0;
  data.right = dialog.rightBorder != 0;
  data.bottom = dialog.bottomBorder != 0;
  data.fill = dialog.fillGridLines;
  // A negative style means none is selected, and the cell keeps its diagonal setting.
  if (dialog.cellStyle >= 0) data.diagonal = dialog.cellStyle;
  return true;
}

bool CEditorWnd::ChooseCellSplit(CSplitCellData& data) {
  CSplitCellDlg dialog(this);
  dialog.choice = data.option;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  // No selected choice, a negative index, falls back to option 0, so the caller never receives a
  // negative option.
  data.option = dialog.choice < 0 ? 0 : dialog.choice;
  return true;
}

// Edits a copy of the widths, while clicks in the dialog act on the live document through the
// table that holds the caret. Engine, document, cell and table may each be missing; the dialog
// still opens then, with a content width of 0 or without column selection.
bool CEditorWnd::EditColumnWidths(CColumnWidthData& data) {
  CEditEngine* engine = Engine();
  CDocBody* body = engine != nullptr ? engine->GetCurrentDocument() : nullptr;
  CCellObj* cell = engine != nullptr ? engine->GetCaretCell() : nullptr;
  CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
  CColumnWidthDlg dialog(this);
  dialog.widths = data.widths;
  dialog.contentWidth = body != nullptr ? body->GetContentWidthPx() : 0;
  // A click on a row shows that column selected behind the dialog, the caret at its start.
  dialog.selectColumn = [engine, table](int column) {
    // This one test also covers the engine, because a table is only found through one. Both
    // pointers are captured as they are and must stay valid while the dialog is open.
    if (table == nullptr) return;
    table->SelectColumn(column);
    // The caret is moved only after SelectColumn, since its new place is taken from that
    // selection; the view is updated last so that it shows both changes.
    engine->CaretToSelectionStart();
    engine->UpdateView(1);
  };
  if (dialog.DoModal() != QDialog::Accepted) return false;
  data.widths = dialog.widths;
  return true;
}

bool CEditorWnd::EditImage(CImageEditData& data) {
  // Without pixels there is nothing to edit, and the caller gets the same false as for a cancel.
  if (data.pixels == nullptr) return false;
  annot::CImageEditDlg dialog(this);
  dialog.pixels = data.pixels;
  dialog.width = data.width;
  dialog.height = data.height;
  dialog.displayWidth = data.showWidth;
  dialog.displayHeight = data.showHeight;
  dialog.name = data.path;
  // InitDialog is called by hand because this dialog is run with exec and not DoModal. It comes
  // after the fields are filled, so that it can work from their values.
  dialog.InitDialog();
  if (dialog.exec() != QDialog::Accepted) return false;
  // Only the name and the display size are copied back; the record's own width and height stay as
  // they were.
  data.path = dialog.name;
  data.showWidth = dialog.displayWidth;
  data.showHeight = dialog.displayHeight;
  return true;
}

}  // namespace structured
