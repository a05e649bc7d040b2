// The editing view's commands that ask through a dialog first: page setup, page numbers, watermark and the date
// and time. A cancelled dialog changes nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/model/BasicObj.h"
#include "editor/ui/FindDialogs.h"
#include "editor/ui/FormDialog.h"
#include "editor/ui/PaperSetupDlg.h"
#include "editor/ui/PaperSetupWorkForm.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

namespace pellon {

bool CTableView::OnPageSetup() {
  if (IsDocumentProtected() || m_curWorkForm == nullptr) return false;
  CPageSetupDlg dialog;
  FillPageSetupDlg(dialog, *m_curWorkForm);
  if (dialog.DoModal() != platform::IDOK) return false;
  UndoManager().AddPageSetupUndo(2);
  ApplyPageSetupDlg(dialog, *m_curWorkForm, this);
  if (m_document != nullptr) m_document->SetModified(1);
  SetZoomMode(m_zoomMode, m_zoom);
  return true;
}

bool CTableView::OnPageNumbers() {
  if (m_curWorkForm == nullptr) return false;
  CPageNumDlg dialog;
  FillPageNumDlg(dialog, *m_curWorkForm);
  const bool accepted = dialog.DoModal() == platform::IDOK;
  if (accepted) ApplyPageNumDlg(dialog, *m_curWorkForm, this);
  InvalidateWindowRect(GetClientRectPixels(), false);
  return accepted;
}

bool CTableView::OnWatermark() {
  if (m_curWorkForm == nullptr) return false;
  CWatermarkDlg dialog;
  dialog.m_text = m_curWorkForm->m_watermark;
  dialog.m_fontName = m_curWorkForm->m_watermarkFont;
  dialog.m_size = m_curWorkForm->m_watermarkSize;
  dialog.m_horizontal = m_curWorkForm->m_watermarkHorizontal;
  if (dialog.DoModal() == CFormDialog::kCancel) return false;
  m_curWorkForm->m_watermark = dialog.m_text;
  m_curWorkForm->m_watermarkFont = dialog.m_fontName;
  m_curWorkForm->m_watermarkSize = static_cast<std::uint16_t>(std::clamp(dialog.m_size, 10, 65535));
  m_curWorkForm->m_watermarkHorizontal = dialog.m_horizontal;
  InvalidateWindowRect(GetClientRectPixels(), false);
  if (m_document != nullptr) m_document->SetModified(1);
  return true;
}

bool CTableView::OnDateTime() {
  if (IsDocumentProtected()) return false;
  CDateTimeDlg dialog;
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  std::string cells = dialog.ChosenText();
  ToCharCellText(cells, false);
  // Character by character, as typed.
  for (size_t i = 0; i + 1 < cells.size(); i += 2) InsertString(cells.substr(i, 2));
  return true;
}

void CTableView::OnFindReplace(bool replace) {
  // A selected text frame or table is searched first; its selected text is the first search text.
  CBasicObj* first = GetFirstSelObj();
  bool searchable = false;
  for (const platform::RuntimeClass* rc = first != nullptr ? first->GetRuntimeClass() : nullptr; rc != nullptr;
       rc = rc->base) {
    const std::string_view name = rc->name;
    if (name == "CTextFrame" || name == "CTableFrame") searchable = true;
  }
  CBasicObj* target = searchable ? first : nullptr;
  std::unique_ptr<CFindDlg> dialog =
      replace ? std::make_unique<CReplaceDlg>(this, target) : std::make_unique<CFindDlg>(this, target);
  if (first != nullptr && first->HasTextSel()) dialog->m_findText = first->GetText();
  dialog->DoModal();
}

}  // namespace pellon
