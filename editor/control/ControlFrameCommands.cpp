// The frame's command routing: every command goes to the editing view first (its own commands, then its table
// and chart commands), then to the frame's document and work-form commands. The bars and pickers reach the frame
// and the view by their window messages.

#include "editor/control/ControlFrame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "editor/control/DatabaseDialogs.h"
#include "editor/control/PellonOCX.h"
#include "editor/ui/FileChooser.h"
#include "editor/ui/SmallDialogs.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "editor/model/DrawTool.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/win/MessageBox.h"

namespace pellon {

// Runs a command by offering its number to the view, then to the view's table commands, then to
// the frame; the first taker ends the search. A number in IsTableCommand counts as handled
// whatever OnTableCommand did with it. The overtype pane, the scroll bars and the window are
// refreshed in each case, even when nobody knew the number.
bool COFrame::OnCommand(int id) {
  // Set before anything runs, as in OnUiMessage, so that code working on the active view finds
  // this frame's view.
  SetActiveTableView(m_view.get());
  // A command may store, copy, count or move pages: the pages that typing left waiting are laid out first, as
  // for a host's call.
  m_view->EnsureBodyLaidOut();
  bool handled = m_view->OnCommand(id);
  if (!handled && IsTableCommand(id)) {
    m_view->OnTableCommand(id);
    handled = true;
  }
  if (!handled) handled = OnFrameCommand(id);
  UpdateOvertypePane();
  UpdateScrollBars();
  viewport()->update();
  return handled;
}

// OnCommand and GetCommandState both ask this, so a table command runs and gets its menu state by
// the same rule. A number left out here would pass on to OnFrameCommand when run and to the view's
// GetCommandState when shown.
bool COFrame::IsTableCommand(int id) {
  switch (id) {
    case CTableView::kCmdInsertTable: case CTableView::kCmdInsertRowBefore: case CTableView::kCmdInsertRowAfter:
    case CTableView::kCmdInsertColBefore: case CTableView::kCmdInsertColAfter: case CTableView::kCmdDeleteRow:
    case CTableView::kCmdDeleteCol: case CTableView::kCmdMergeCells: case CTableView::kCmdSplitCell:
    case CTableView::kCmdIncRowHeight: case CTableView::kCmdDecRowHeight: case CTableView::kCmdIncColWidth:
    case CTableView::kCmdDecColWidth: case CTableView::kCmdRowHeight: case CTableView::kCmdColWidth:
    case CTableView::kCmdEqualRows: case CTableView::kCmdEqualCols: case CTableView::kCmdDrawGrid:
    case CTableView::kCmdEraseGrid: case CTableView::kCmdSplitTableHor: case CTableView::kCmdSplitTableVer:
    case CTableView::kCmdMergeTablesHor: case CTableView::kCmdMergeTablesVer: case CTableView::kCmdDecDecimals:
    case CTableView::kCmdIncDecimals: case CTableView::kCmdMoneyFormat: case CTableView::kCmdPercentFormat:
    case CTableView::kCmdThousandsFormat: case CTableView::kCmdFormulaInput: case CTableView::kCmdFillFormula:
    case CTableView::kCmdDataProcess: case CTableView::kCmdSort: case CTableView::kCmdLockCells:
    case CTableView::kCmdInsertNote: case CTableView::kCmdEditNote: case CTableView::kCmdDeleteNote:
    case CTableView::kCmdAutoFill: case CTableView::kCmdArithmeticFill: case CTableView::kCmdGeometricFill:
    case CTableView::kCmdRepeatFill: case CTableView::kCmdShowFillSeries: case CTableView::kCmdClearFillable:
    case CTableView::kCmdBorders: case CTableView::kCmdInsertChart: return true;
    default:
      // Both ranges include their ends, so they rely on the numbers between the first and last
      // constants belonging to that group alone.
      return (id >= CTableView::kCmdRowSum && id <= CTableView::kCmdColMax) ||
             (id >= CTableView::kCmdChartKindFirst && id <= CTableView::kCmdChartKindLast);
  }
}

// True means that the number is known, not that something was done: a cancelled dialog or a
// refused deletion answers true as well. Only the database commands at the end can answer false.
bool COFrame::OnFrameCommand(int id) {
  switch (id) {
    case kCmdNewFile: NewFile(); return true;
    // A document without a path of its own (never saved, or made from a foreign file) asks where it goes.
    case kCmdSaveFile: SaveFile(m_document->GetPathName()); return true;
    case kCmdInsertWorkFormAtEnd: InsertWorkForm(2, nullptr); return true;
    case kCmdInsertWorkFormBefore: InsertWorkForm(0, nullptr); return true;
    case kCmdInsertWorkFormAfter: InsertWorkForm(1, nullptr); return true;
    case kCmdDeleteWorkForm:
      // The order matters: the question appears only when the document is unprotected and has at
      // least two work forms, and the deletion follows only on OK. GetCommandState enables the
      // command by the same two conditions.
      if (m_document->GetProtectionType() == 0 && m_document->GetWorkFormCount() >= 2 &&
          platform::ShowMessage(QStringLiteral("真的要删除工作表?"), ModuleMessageTitle(), platform::MB_OKCANCEL) == platform::IDOK)
        DeleteCurWorkForm();
      return true;
    case kCmdCopyWorkForm: CopyWorkForm(); return true;
    case kCmdPasteWorkFormAfter: PasteWorkForm(1); return true;
    case kCmdPasteWorkFormAtEnd: PasteWorkForm(2); return true;
    case kCmdPasteWorkFormBefore: PasteWorkForm(0); return true;
    case kCmdPrevWorkForm: ActivatePrevWorkForm(); return true;
    case kCmdNextWorkForm: ActivateNextWorkForm(); return true;
    case kCmdPrint:
      if (m_view->GetOcxCtrl() != nullptr) m_view->GetOcxCtrl()->PrintFromCommand();
      return true;
    case kCmdPrintPreview:
      // The control has the first say. The frame opens its own preview, on the work form's own
      // paper, when there is no control or when PreviewFromCommand answers false.
      if (m_view->GetOcxCtrl() == nullptr || !m_view->GetOcxCtrl()->PreviewFromCommand()) OpenPrintPreview();
      return true;
    case kCmdRenameWorkForm: RenameCurWorkForm(); return true;
    // Toggles: a hidden ruler is shown, a shown one hidden. isHidden tells the ruler's own state,
    // while isVisible would also be false whenever the frame around it is hidden.
    case kCmdHorRuler: ShowRuler(true, m_hRuler->isHidden()); return true;
    case kCmdVerRuler: ShowRuler(false, m_vRuler->isHidden()); return true;
    case kCmdRulerScale:
    case kCmdRulerLabels:
    case kCmdRulerHeader:
      // The mode is the distance from the first of the three commands: 33282 gives 0, 33283 gives
      // 1 and 33284 gives 2. The three numbers must therefore stay consecutive and in this order.
      // Both rulers get the same mode.
      m_hRuler->SetDisplayMode(id - kCmdRulerScale);
      m_vRuler->SetDisplayMode(id - kCmdRulerScale);
      return true;
    case CTableView::kCmdRecordOutput: OnOutputRecords(); return true;
    case kCmdOpenFile: {
      const std::string path = ChooseFile({false, {}, {}, {}});
      if (!path.empty()) OpenChosenFile(path);
      return true;
    }
    // The empty path makes SaveFile ask for a name even when the document already has one.
    case kCmdSaveFileAs: SaveFile({}); return true;
    case kCmdPrintSetup:
      // Print setup needs the full CPellonOCX; with no control, or one of another class, the cast
      // gives null and the command does nothing.
      if (auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl())) control->OnPrintSetup();
      return true;
    case kCmdPageBitmaps: {
      if (GetCurWorkForm() == nullptr) return true;
      // The suggested name is the document's file name without folder and last extension:
      // "a/report.v2.x" gives "report.v2". A document without a path suggests none.
      const std::string path = ChooseFile({true, QStringLiteral("位图(*.bmp)"), QStringLiteral("bmp"),
                                           QFileInfo(QString::fromStdString(m_document->GetPathName())).completeBaseName()});
      if (!path.empty()) ExportPageBitmapsAsked(path);
      return true;
    }
    case kCmdFilePassword: m_document->EditOpenPassword(m_view.get()); return true;
    case kCmdDocInfo: m_document->ShowDocInfo(); return true;
    case kCmdProtectDocument:
      m_document->ProtectDocument(m_view.get());
      viewport()->update();
      return true;
    default:
      if (id >= kCmdSwitchWorkFormFirst && id <= kCmdSwitchWorkFormLast) {
        // The number carries the index: 33306 is the first work form, 33308 gives index 2, the
        // third. ShowWorkFormMenu builds its switch items by the same sum.
        SetCurWorkFormByIndex(id - kCmdSwitchWorkFormFirst);
        return true;
      }
      // Last stop of the routing: a false from here becomes OnCommand's answer.
      return RunDatabaseCommand(m_view.get(), id);
  }
}

// Answers enabled first, checked second. The frame's own commands are looked up first here and the
// view comes last, the reverse of OnCommand's order, so a number listed in this switch never
// reaches the view's state.
CTableView::CommandState COFrame::GetCommandState(int id) const {
  const bool unprotected = m_document->GetProtectionType() == 0;
  switch (id) {
    case kCmdNewFile:
    case kCmdSaveFile:
    case kCmdPrevWorkForm:
    case kCmdNextWorkForm:
    case kCmdPrintPreview:
    case kCmdOpenFile:
    case kCmdSaveFileAs:
    case kCmdPageBitmaps:
    case kCmdFilePassword:
    case kCmdDocInfo:
    case kCmdProtectDocument:
    // The pickers open from their bar buttons and the insert menu; the data import asks for its source itself.
    case kCmdTableSizePicker:
    case kCmdSymbolPicker:
    case kCmdImportData: return {true, false};
    case kCmdPrint:
    case kCmdPrintSetup: return {m_view->GetOcxCtrl() != nullptr, false};
    case kCmdInsertWorkFormAtEnd:
    case kCmdInsertWorkFormBefore:
    case kCmdInsertWorkFormAfter:
    case kCmdCopyWorkForm:
    case kCmdRenameWorkForm: return {unprotected, false};
    case kCmdHorRuler: return {true, !m_hRuler->isHidden()};
    case kCmdVerRuler: return {true, !m_vRuler->isHidden()};
    case kCmdRulerScale:
    case kCmdRulerLabels:
    // Only the horizontal ruler is asked, since the command sets both rulers to one mode. The
    // checked item is the one whose distance from kCmdRulerScale equals that mode.
    case kCmdRulerHeader: return {m_hRuler->TableMode(), m_hRuler->DisplayMode() == id - kCmdRulerScale};
    case kCmdDeleteWorkForm: return {unprotected && m_document->GetWorkFormCount() >= 2, false};
    case kCmdPasteWorkFormAfter:
    case kCmdPasteWorkFormAtEnd:
    case kCmdPasteWorkFormBefore: return {CanPasteWorkForm(), false};
    default: break;
  }
  if (id >= kCmdSwitchWorkFormFirst && id <= kCmdSwitchWorkFormLast) return {true, false};
  if (IsTableCommand(id)) {
    bool checked = false;
    const bool enabled = m_view->IsTableCommandEnabled(id, &checked);
    return {enabled, checked};
  }
  return m_view->GetCommandState(id);
}

// Counts the records, lets the person choose, and leaves the copying to
// OutputRecordsToNewWorkForm. Without a work form or a form database it ends silently.
void COFrame::OnOutputRecords() {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr || !m_view->HasFormDatabase()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int count = form->GetRecordCount(m_view.get());
  // Qt stacks override cursors, so each set needs its own restore; done here, before the options
  // dialog opens, so that the dialog doesn't show the wait cursor.
  QApplication::restoreOverrideCursor();
  bool all = true;
  int first = 0;
  int last = count - 1;
  if (!RunOutputOptionsCommand(m_view.get(), &all, &first, &last)) return;
  // With all records chosen, the range the dialog left is overwritten. Records count from 0, so
  // five records give 0 to 4; none give 0 to -1, which the output call turns down as empty.
  if (all) {
    first = 0;
    last = count - 1;
  }
  OutputRecordsToNewWorkForm(first, last);
}

std::string COFrame::OutputRecordsToNewWorkForm(int first, int last) {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr) return {};  // a protected document puts its records out too: the new form is a copy
  CTableView* view = m_view.get();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int count = form->GetRecordCount(view);
  // The range is cut to the records there are: with five records, -2 to 9 becomes 0 to 4, and 7 to
  // 9 becomes 7 to 4, which is empty and ends below.
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (first > last) {
    // No record in the range (past the table's end, or an end before the start): nothing is put out, least of
    // all a copy of whatever record is shown.
    QApplication::restoreOverrideCursor();
    return {};
  }
  // The first record must be opened before the clone is made, because the clone supplies that
  // record's pages. The loop therefore starts at first + 1: records 2 to 4 of a three-page form
  // give 3 cloned pages and 6 added ones.
  form->OpenRecordDatabase(view, first);
  std::unique_ptr<CWorkForm> output(form->Clone());
  if (output != nullptr) {
    for (int record = first + 1; record <= last; ++record) {
      // Each record is opened in the same source form and its pages are copied at once, before the
      // next record is opened there. This is why the current form ends up showing the last record.
      form->OpenRecordDatabase(view, record);
      for (int p = 0; p < form->GetPageCount(); ++p) {
        auto* page = dynamic_cast<CTablePage*>(form->GetPage(p) != nullptr ? form->GetPage(p)->Clone() : nullptr);
        if (page == nullptr) break;
        output->AddPage(page);
      }
    }
    // Runs once after the last page is in, so that it covers the pages of every record.
    output->RenumberObjects();
  }
  QApplication::restoreOverrideCursor();
  if (output == nullptr) return {};
  // Until here the unique_ptr owns the new form; release hands it over to InsertWorkForm, which
  // puts it at the end (mode 2).
  return InsertWorkForm(2, output.release());
}

bool COFrame::RenameCurWorkForm() {
  CWorkForm* form = GetCurWorkForm();
  // Protection is checked here, before the dialog; RenameWorkForm doesn't check it again.
  if (form == nullptr || m_document->GetProtectionType() != 0) return false;
  CRenameDlg dialog(this, form->GetName());
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  return RenameWorkForm(form, dialog.m_name);
}

bool COFrame::RenameWorkForm(CWorkForm* form, const std::string& name) {
  if (form == nullptr) return false;
  const auto first = name.find_first_not_of(' ');
  // Only spaces are trimmed: "  a b " has its first other character at 2 and its last at 4, so 3
  // characters remain, "a b". The npos case comes first because substr would throw on a name that
  // is empty or all spaces.
  const std::string renamed =
      first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (renamed.empty()) return false;
  // Work forms are found by name (trimmed, letter case aside) and keep their records in a file named after them:
  // a name another work form carries would make both one.
  bool taken = false;
  for (int i = 0; i < m_document->GetWorkFormCount(); ++i) {
    const CWorkForm* other = m_document->GetWorkForm(i);
    // The form itself is left out of the comparison, so a change of letter case alone, "Sheet1" to
    // "sheet1", is allowed.
    taken = taken || (other != form && other != nullptr && platform::EqualsNoCase(other->GetName(), renamed));
  }
  if (taken) {
    platform::ShowMessage(QStringLiteral("工作表已存在!"), ModuleMessageTitle(),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  // Taken before the rename, because the path follows the work form's name and the old one
  // couldn't be asked for afterwards.
  const std::string oldDatabase = form->GetFormDatabasePath(m_document.get());
  m_document->RenameWorkForm(m_document->GetWorkFormIndex(form), renamed);
  m_document->SetModified(1);
  m_tabBar->update();
  // The records go with the work form.
  const std::string newDatabase = form->GetFormDatabasePath(m_document.get());
  // The file is moved only when both paths are known, they differ and the old file exists; a work
  // form without stored records, or one given its old name again, leaves the disk alone.
  if (!oldDatabase.empty() && !newDatabase.empty() && oldDatabase != newDatabase &&
      QFileInfo::exists(QString::fromStdString(oldDatabase))) {
    QFile::rename(QString::fromStdString(oldDatabase), QString::fromStdString(newDatabase));
  }
  return true;
}

QMenu* COFrame::ShowWorkFormMenu(QPoint global) {
  auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl());
  // Only a control with the switch turned off suppresses the menu; a view without a CPellonOCX
  // control still gets it.
  if (control != nullptr && !control->bShowWorkFormMenu) return nullptr;
  struct Item {
    int id;
    const char16_t* text;
  };
  // An entry with null text stands for a separator, and its id isn't used.
  static constexpr Item kItems[] = {
      {kCmdInsertWorkFormAtEnd, u"在最后插入工作表(&L)"}, {kCmdInsertWorkFormBefore, u"在前插入工作表(&B)"},
      {kCmdInsertWorkFormAfter, u"在后插入工作表(&A)"},   {0, nullptr},
      {kCmdCopyWorkForm, u"复制工作表(&C)"},              {kCmdPasteWorkFormAtEnd, u"在最后粘贴工作表(&L)"},
      {kCmdPasteWorkFormBefore, u"在前粘贴工作表(&B)"},   {kCmdPasteWorkFormAfter, u"在后粘贴工作表(&A)"},
      {0, nullptr},                                      {kCmdDeleteWorkForm, u"删除工作表(&D)"},
      {kCmdRenameWorkForm, u"重命名(&R)"},
  };
  auto menu = std::make_unique<QMenu>(this);
  for (const Item& item : kItems) {
    if (item.text == nullptr) menu->addSeparator();
    else AddMenuCommand(menu.get(), item.id, QString::fromUtf16(item.text));
  }
  const int count = m_document->GetWorkFormCount();
  if (count > 5) {
    QMenu* forms = menu->addMenu(QStringLiteral("切换工作表(&6)"));
    // At most 30 items, so the ids run from 33306 to 33335 and stay inside the range that
    // OnFrameCommand turns back into an index.
    for (int i = 0; i < count && i < 30; ++i) {
      // The name goes in last, so a "%1" inside it isn't read as a placeholder. The "&" makes the
      // number's first digit the shortcut key.
      const QString text = QStringLiteral("&%1.%2").arg(i + 1).arg(
          platform::Cp936ToQString(m_document->GetWorkForm(i)->GetName()));
      AddMenuCommand(forms, kCmdSwitchWorkFormFirst + i, text);
    }
  }
  // The member keeps the menu alive after this call, since popup returns at once. The menu shown
  // before is deleted here, so pointers returned earlier become invalid.
  m_contextMenu = std::move(menu);
  // One connection is enough: a QMenu also emits triggered for the items of its submenus.
  connect(m_contextMenu.get(), &QMenu::triggered, this,
          [this](QAction* action) { OnMenuCommand(action->data().toInt(), action->text()); });
  m_contextMenu->popup(global);
  return m_contextMenu.get();
}

void COFrame::OnUiMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  SetActiveTableView(m_view.get());
  switch (message) {
    case kMsgCommandNumber:
      // Only notification 0 runs a command: 0x00008136 runs 33078, while 0x00018136 is ignored. It
      // returns instead of breaking because OnCommand repaints by itself; the picker messages
      // below share the repaint at the end, and an unknown message causes none.
      if (((wParam >> 16) & 0xFFFF) == 0) OnCommand(static_cast<int>(wParam & 0xFFFF));
      return;
    case kMsgTableSizePicked: m_view->OnTableSizePicked(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    case kMsgSymbolPicked:
      m_view->InsertSpecialChar(static_cast<unsigned char>(wParam), static_cast<unsigned char>(lParam));
      break;
    case kMsgChartKindPicked: m_view->OnChartButton(static_cast<int>(lParam)); break;
    case kMsgDataProcess: m_view->OnDataProcess(static_cast<int>(wParam)); break;
    case kMsgBorderPicked: m_view->OnSetSelCellLine(static_cast<int>(lParam)); break;
    default: return;
  }
  viewport()->update();
}

}  // namespace pellon
