// The control's remaining helpers for hosts: the caret put at a character of a page, empty pages at the end,
// the page background picture, revision counts and work-flow information of work forms, overwrite typing, the
// symbol and colour dialogs, drop-down lists of cells and text frames, the wait cursor, waiting, the macro range,
// the database refresh, refilling tables from the report service, the typing attributes of inserted text and the
// view's custom context menu.

#include <QColorDialog>
#include <algorithm>
#include <chrono>
#include <thread>

#include "editor/control/ControlCursors.h"
#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/drawing/Image.h"
#include "editor/model/Ansi.h"
#include "editor/model/CustomMenu.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/SymbolPicker.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;


void RepaintView(C& c) {
  if (COFrame* frame = c.Frame()) frame->viewport()->update();
}

// ---- pages ----

// The caret at a character of a row of a body text object of a page, all counted from 0; nothing when any of
// them is missing.
void SetPageCaretPos(C& c, short pageIndex, short objectIndex, short rowIndex, short column) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr) return;
  view->SelectObj(nullptr, false);
  CTextTool* tool = TextToolOf(view);
  if (tool == nullptr) return;
  view->SetCurTool(tool);
  CTablePage* page = form->GetPage(pageIndex);
  if (page == nullptr) return;
  view->SetCurPage(page, 1);
  if (objectIndex < 0 || objectIndex >= static_cast<int>(page->BodyObjs().size())) return;
  CTextObj* body = page->BodyObjs()[static_cast<size_t>(objectIndex)];
  if (rowIndex < 0 || rowIndex >= body->GetRowCount()) return;
  const CTextRow* row = body->Rows()[static_cast<size_t>(rowIndex)];
  // Two bytes a character; an object riding at the row's start takes a character's place of its own.
  int remaining = std::max<int>(column, 0) * 2;
  const auto& runs = row->Runs();
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i == 0 && runs[i]->GetFollowObj() != nullptr) remaining += 2;
    const int length = static_cast<int>(runs[i]->Text().size());
    if (length >= remaining || i + 1 == runs.size()) {
      tool->CancelSelection(view, false);
      tool->SetCaret(BodyPos{body->GetObjIndex(), TextPos(rowIndex, static_cast<int>(i), std::min(remaining, length))});
      break;
    }
    remaining -= length;
  }
  tool->UpdateCaret(view);
  RepaintView(c);
}

void DeleteEmptyPage(C& c) {
  CWorkForm* form = c.WorkForm();
  if (c.View() == nullptr || form == nullptr) return;
  form->RemoveTrailingEmptyPages(c.View());
  if (COFrame* frame = c.Frame()) frame->RefreshLayout();
}

bool SetPageImge(C& c, const std::string& fileName, short displayMode) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr) return false;
  CImage* picture = CreateImageFromFile(view, platform::MapWindowsPath(fileName));
  if (picture == nullptr) return false;
  picture->m_drawMode = displayMode;
  form->SetBackgroundObj(picture);
  c.Document()->SetModified(1);
  RepaintView(c);
  return true;
}

// ---- work forms ----

short GetWorkFormEmendCount(C& c, const std::string& name) {
  CPellonData* doc = c.Document();
  return doc != nullptr ? doc->GetWorkFormEmendCount(Ansi(name)) : short{0};
}

bool SetWorkFlowInfo(C& c, const std::string& function, const std::string& input1, const std::string& input2) {
  CWorkForm* form = c.WorkForm();
  if (c.View() == nullptr || form == nullptr) return false;
  form->SetWorkFlowInfo(Ansi(function), Ansi(input1), Ansi(input2));
  return true;
}

// ---- dialogs ----

void OnInsertSymbol(C& c) {
  if (c.View() == nullptr) return;
  CSymbolDlg dialog(c.Frame());
  if (dialog.DoModal() != platform::IDOK || dialog.ChosenSymbol().empty()) return;
  c.InsertTextAtCurCaret(Utf8(dialog.ChosenSymbol()));
}

QColor ColourOf(int colorref) {
  return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

int ColorrefOf(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

int OpenColorDialog(C& c, int colour) {
  QColorDialog dialog(ColourOf(colour), c.Frame());
  if (RunModal(dialog, [] { return true; }) != platform::IDOK) return colour;
  return ColorrefOf(dialog.currentColor());
}

// ---- drop-down lists of cells and text frames ----

// The drop-down text of the cell with that variable, else of the text frame with that name; null when neither.
std::string* DropText(C& c, const std::string& name) {
  if (c.View() == nullptr || c.WorkForm() == nullptr || name.empty()) return nullptr;
  if (CTableCell* cell = c.FindCellByVar(name)) return &cell->m_attrib.PopMenu;
  if (auto* frame = dynamic_cast<CTextFrame*>(c.FindObjByName(name, nullptr))) return &frame->m_attrib.PopMenu;
  return nullptr;
}

std::string GetDropMenuString(C& c, const std::string& name) {
  const std::string* text = DropText(c, name);
  return text != nullptr ? Utf8(*text) : std::string();
}

bool SetDropMenuString(C& c, const std::string& name, const std::string& menu) {
  std::string* text = DropText(c, name);
  if (text == nullptr) return false;
  *text = Ansi(menu);
  c.Document()->SetModified(1);
  return true;
}

bool AddDropString(C& c, const std::string& name, const std::string& item) {
  std::string* text = DropText(c, name);
  if (text == nullptr || item.empty()) return false;
  if (text->empty()) text->push_back('|');
  *text += Ansi(item);
  *text += '|';
  c.Document()->SetModified(1);
  return true;
}

void DeleteDropString(C& c, const std::string& name, short index) {
  std::string* text = DropText(c, name);
  if (text == nullptr) return;
  CStringArray items;
  ParseMenuItems(*text, items);
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + index);
  std::string joined;
  for (const std::string& item : items) joined += "|" + item + "|";
  *text = joined;
  c.Document()->SetModified(1);
}

short GetDropItemCount(C& c, const std::string& name) {
  if (c.View() == nullptr || c.WorkForm() == nullptr) return -1;
  const std::string* text = DropText(c, name);
  if (text == nullptr) return 0;
  CStringArray items;
  ParseMenuItems(*text, items);
  return static_cast<short>(items.size());
}

// ---- the body text ----

void RenderDoc(C& c) {
  CTextTool* tool = c.BodyTextTool();
  if (tool == nullptr) return;
  tool->RelayoutBodyText(c.View(), true);
  RepaintView(c);
}

void SleepApp(C&, short milliseconds) {
  const int wait = std::clamp<int>(milliseconds, 0, 30000);
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

// The macro range at the caret; refused with a message while the module is not in hospital-system mode.
void OnMacroRange(C& c) {
  if (c.View() == nullptr) return;
  if (ModuleState().hospitalMode == 0) {
    platform::ShowMessage(QStringLiteral("单元转换只能在病历系统中使用!"), ModuleMessageTitle(),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  if (COFrame* frame = c.Frame()) frame->OnCommand(CTableView::kCmdMacroRange);
  RepaintView(c);
}

// ---- tables and bound values ----

void UpdateDBValue(C& c) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr) return;
  view->UndoManager().ClearUndoList();
  view->UndoManager().ClearRedoList();
  for (CTablePage* page : form->Pages()) page->UpdateDBValue(view);
  c.Document()->SetModified(1);
  if (COFrame* frame = c.Frame()) frame->RefreshLayout();
}

// Asks the report service again for the table of that name, or for every named table of the work form.
void ReComputeTable(C& c, const std::string& name) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr) return;
  if (!name.empty()) {
    if (CTableFrame* table = c.FindTableByName(name)) table->FillFromReportService(view);
  } else {
    for (CTablePage* page : form->Pages()) {
      for (CBasicObj* object : page->Objects()) {
        auto* table = dynamic_cast<CTableFrame*>(object);
        if (table != nullptr && !table->GetObjName().empty()) table->FillFromReportService(view);
      }
    }
  }
  RepaintView(c);
}

// ---- typing attributes and the custom menu ----

void SetMenuText(C& c, const std::string& text) {
  if (CTableView* view = c.View()) view->SetCustomMenuText(Ansi(text));
}

}  // namespace

OcxDispatchEntries UtilityMethods() {
  return {
      Method("SetPageCaretPos", 24, &SetPageCaretPos),
      Method("DeleteEmptyPage", 54, &DeleteEmptyPage),
      Method("SetPageImge", 316, &SetPageImge),
      Method("GetWorkFormEmendCount", 444, &GetWorkFormEmendCount),
      Method("SetWorkFlowInfo", 580, &SetWorkFlowInfo),
      Method("IndicatorOvr", 13,
             +[](C& c) {
               if (COFrame* frame = c.Frame()) frame->OnCommand(CTableView::kCmdOvertype);
             }),
      Method("OnInsertSymbol", 94, &OnInsertSymbol),
      Method("GetDropMenuString", 323, &GetDropMenuString),
      Method("SetDropMenuString", 324, &SetDropMenuString),
      Method("OpenColorDialog", 388, &OpenColorDialog),
      Method("AddDropString", 423, &AddDropString),
      Method("DeleteDropString", 424, &DeleteDropString),
      Method("GetDropItemCount", 425, &GetDropItemCount),
      Method("RenderDoc", 525, &RenderDoc),
      Method("SleepApp", 534, &SleepApp),
      Method("BeginWaitCursor", 570, +[](C&) { BeginModuleWaitCursor(); }),
      Method("EndWaitCursor", 571, +[](C&) { EndModuleWaitCursor(); }),
      Method("OnMacroRange", 272, &OnMacroRange),
      Method("UpdateDBValue", 258, &UpdateDBValue),
      Method("ReComputeTable", 463, &ReComputeTable),
      Method("SetCurRowAttribute", 38,
             +[](C& c, short lineSpace, short horizontal, short vertical, short indent) {
               c.m_curRowAttrib = {lineSpace, horizontal, vertical, indent, true};
             }),
      Method("SetCurWeight", 39, +[](C& c, short weight) { c.m_curSenAttrib.Weight = weight; }),
      Method("SetCurItalic", 40, +[](C& c, short italic) { c.m_curSenAttrib.Italic = italic; }),
      Method("SetCurCharMargin", 41, +[](C& c, short margin) { c.m_curSenAttrib.CharMargin = margin; }),
      Method("SetCurUnderLine", 42, +[](C& c, short line) { c.m_curSenAttrib.UnderLine = line; }),
      Method("SetCurDeleteLine", 43, +[](C& c, short line) { c.m_curSenAttrib.DeleteLine = line; }),
      Method("SetCurSenType", 44, +[](C& c, short type) { c.m_curSenAttrib.SenType = type; }),
      Method("SetCurArtFontType", 45, +[](C& c, short effect) { c.m_curSenAttrib.TextEffect = effect; }),
      Method("SetCurFontName", 46, +[](C& c, const std::string& name) { c.m_curSenAttrib.FontName = Ansi(name); }),
      Method("SetMenuText", 560, &SetMenuText),
  };
}

}  // namespace pellon
