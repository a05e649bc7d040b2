// The input window's dialogs: the engine and the record's elements ask the window, the window shows the
// dialog and hands the answer back in the engine's data records.

#include <QDialog>

#include "platform/win/MessageBox.h"
#include "structured/control/DlgCommon.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/ElementPropDlgs.h"
#include "structured/control/FormulaDlg.h"
#include "structured/control/OptionsDlg.h"
#include "structured/control/PopupDlgs.h"
#include "structured/model/Cp936Texts.h"

namespace structured {

bool CEditorWnd::AskYesNo(const std::string& question) {
  const int style = platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2;
  return platform::ShowMessageCp936(question, {}, style, this) == platform::IDYES;
}

bool CEditorWnd::ChooseDateTimeFormat(std::string& format) {
  CDateTimeFormatDlg dialog(this);
  dialog.format = format;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  format = dialog.format;
  return true;
}

bool CEditorWnd::EditFormula(std::string& days, std::string& dayspans) {
  CFormulaDlg dialog(this);
  dialog.upper = days;
  dialog.lower = dayspans;
  if (dialog.DoModal() != QDialog::Accepted) return false;
  days = dialog.upper;
  dayspans = dialog.lower;
  return true;
}

int CEditorWnd::RunListSelect(CListSelectData& data) {
  CListSelectDlg popup(data, this);
  return popup.DoModal() == QDialog::Accepted ? 1 : 2;
}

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
  data.dataType = dialog.dataTypeIndex < 0 ? 0 : dialog.dataTypeIndex;
  data.border = dialog.border != 0;
  return true;
}

bool CEditorWnd::EditBlockProps(CBlockPropData& data) {
  CBlockPropDlg dialog(this);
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
  if (!microField) data.contentLink = dialog.linkFlag != 0;
  data.name = dialog.name;
  data.layerNo = dialog.layerNumber;
  data.content = dialog.content;
  data.code = dialog.code;
  data.codeSystem = dialog.codeSystem;
  data.locator = dialog.locatorFlag != 0;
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

bool CEditorWnd::RunFormatInput(CFormatInputData& data) {
  CFormatInputDlg popup(data, this);
  return popup.DoModal() == QDialog::Accepted;
}

}  // namespace structured
