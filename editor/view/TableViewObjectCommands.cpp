// The view's object commands: the property sheets of the selection, the quick-input menu data and the auto
// command of the selection.

#include "editor/model/Ansi.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/UndoManager.h"
#include "editor/tables/TableChart.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "editor/ui/MenuData.h"
#include "editor/ui/ObjectSheets.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/view/TableView.h"

namespace pellon {

void CTableView::OnObjectProperties() {
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return;
  if (m_selection.size() > 1) {
    ShowMultiSelectionSheet(this, m_selection);
  } else {
    first->ShowPropertySheet(this);
  }
  InvalidateWindowRect(GetClientRectPixels(), false);
}

void CTableView::OnTextFrameProperties() {
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return;
  if (auto* chart = dynamic_cast<CTableChart*>(first)) {
    CObArray frames;
    for (int i = 0; i < chart->GetChildCount(); ++i)
      if (CBasicObj* child = chart->GetChild(i); dynamic_cast<CTextFrame*>(child) != nullptr) frames.push_back(child);
    if (frames.empty()) return;
    ShowObjPropertySheet(this, frames.front(), frames, Ansi("文字框属性"), true);
  } else if (auto* frame = dynamic_cast<CTextFrame*>(first)) {
    // The undo step is made once the sheet is closed with OK, so that a cancelled sheet leaves none.
    ShowTextFrameSheet(*frame, this, true);
  } else {
    // The other objects' sheets make their own undo step.
    first->ShowPropertySheet(this);
  }
  InvalidateWindowRect(GetClientRectPixels(), false);
}

void CTableView::OnQuickMenuData() {
  CMenuDataDlg dialog(nullptr);
  dialog.DoModal();
}

void CTableView::OnAutoCommand() {
  if (IsDocumentProtected()) return;
  auto* text = IsTextToolCur() ? dynamic_cast<CTextTool*>(m_textTool) : nullptr;
  CBasicObj* target = text != nullptr ? text->GetCaretTextObj(this) : GetFirstSelObj();
  if (target == nullptr) return;
  CAutoCommandDlg dialog(nullptr, this, text != nullptr ? target->GetSenMacro() : target->GetCommand());
  if (dialog.DoModal() != CFormDialog::kOk) return;
  if (text != nullptr) {
    target->SetSenMacro(this, dialog.m_command);
  } else {
    target->SetText(this, dialog.m_command);
    if (!target->IsActive()) target->SetLock(dialog.m_command.empty() ? 0 : 1);
  }
  if (m_document != nullptr) m_document->SetModified(1);
  InvalidateObj(target, false);
}

}  // namespace pellon
