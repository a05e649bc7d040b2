// The editing view's commands that ask through a dialog first: page setup, page numbers, watermark and the date
// and time. A cancelled dialog changes nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include <QFileDialog>
#include <QGuiApplication>

#include "editor/drawing/DrawTool.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "platform/text/Cp936.h"
#include "platform/text/MulDiv.h"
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

CBasicObj* CTableView::InsertPictureFile(const std::string& path) {
  if (IsDocumentProtected() || m_curPage == nullptr || path.empty()) return nullptr;
  // At the tools' last click point while a tool is registered for the current tool id, else at the corner.
  const CPoint at = CDrawTool::FindTool(GetCurrentShape()) != nullptr ? LastClickPoint() : CPoint(0, 0);
  std::unique_ptr<CBasicObj> placed;
  if (path.find(".wmf") != std::string::npos) {
    placed = std::make_unique<CWMFFrame>(m_document, CRect(at.x, at.y, at.x + 100, at.y + 100), path, nullptr);
  } else {
    std::unique_ptr<CImage> loaded(CreateImageFromFile(this, path));
    if (!loaded || loaded->Dib().Width() <= 0) return nullptr;
    // The picture at its own size (96 dots per inch, 100 %).
    const int width = platform::MulDiv(loaded->Dib().Width(), 254, 96);
    const int height = platform::MulDiv(loaded->Dib().Height(), 254, 96);
    auto picture = std::make_unique<CFrameImage>(m_document, CRect(at.x, at.y, at.x + width, at.y + height), nullptr);
    picture->SetDib(this, &loaded->Dib());
    placed = std::move(picture);
  }
  CBasicObj* object = placed.release();
  AddObjToCurPage(object);
  SelectObj(object, false);
  UndoManager().AddInsertObjUndo(2, m_selection, 1);
  InvalidateWindowRect(GetClientRectPixels(), false);
  if (m_document != nullptr) m_document->SetModified(1);
  return object;
}

void CTableView::OnInsertPicture() {
  if (IsDocumentProtected()) return;
  // The open dialog needs a screen; without one nothing is asked.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
  const QString chosen = QFileDialog::getOpenFileName(
      nullptr, QString(), QString(),
      QStringLiteral("BMP文件(*.bmp);;JPG文件(*.jpg);;JPEG文件(*.jpeg);;WMF文件(*.wmf)"));
  if (!chosen.isEmpty()) InsertPictureFile(platform::QStringToCp936(chosen));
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
