// The editing view's clipboard: objects travel as "Pellon Object" with a picture of them beside it; plain text
// goes to the text tool or into a new text frame; text inside objects is cut, copied and pasted by the text
// tool or the active object.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

#include "editor/model/DrawTool.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPassword.h"
#include "editor/model/BasicObj.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "editor/model/CellText.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/ui/PasteSpecialDlg.h"
#include "editor/view/TableView.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A text frame made from pasted text: 30 by 8 mm.
constexpr int kPastedFrameWidth = 300;
constexpr int kPastedFrameHeight = 80;
// The largest picture put beside copied objects (pixels).
constexpr long long kMaxPicturePixels = 64LL * 1000 * 1000;

bool HasObjectPassword(const CBasicObj* object) {
  return (dynamic_cast<const CSeal*>(object) != nullptr || dynamic_cast<const CRectSeal*>(object) != nullptr) &&
         !object->GetAuxText().empty();
}

}  // namespace

bool CTableView::CanCutOrCopy() const {
  if (IsTextToolCur()) {
    auto* text = dynamic_cast<CTextTool*>(m_textTool);
    return text != nullptr && text->HasSelection(const_cast<CTableView*>(this));
  }
  return !m_selection.empty();
}

bool CTableView::CanPaste() {
  return platform::IsClipboardFormatAvailable(PellonObjectFormat()) ||
         platform::IsClipboardFormatAvailable(platform::CF_TEXT) ||
         platform::IsClipboardFormatAvailable(PellonFormatTextFormat());
}

void CTableView::OnEditCut() {
  if (m_document != nullptr && m_document->GetProtectionType() != 0) return;
  CBasicObj* first = GetFirstSelObj();
  if (IsTextToolCur()) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) text->Cut(this);
  } else if (first != nullptr && first->IsActive()) {
    first->CutText(this);
  } else {
    OnEditCopy();
    DeleteSelection();
  }
  if (m_signals.updateCommands) m_signals.updateCommands();
}

void CTableView::OnEditCopy() {
  EmptyClipboard();
  CBasicObj* first = GetFirstSelObj();
  if (IsTextToolCur()) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) text->Copy(this);
  } else if (first != nullptr && first->IsActive()) {
    first->CopyText(this);
  } else if (!m_selection.empty()) {
    CopyObjsToClipboard(m_selection);
  }
  if (m_signals.updateCommands) m_signals.updateCommands();
}

bool CTableView::CopyObjsToClipboard(const CObArray& objects) {
  // A protected seal is copied only with its usage password; a cancelled one is left out and deselected.
  std::vector<CBasicObj*> list;
  for (CBasicObj* object : objects) {
    // The page header and footer are the work form's bands, never objects of a page (a selected one, as Undo
    // leaves it, is not copied).
    if (dynamic_cast<CPageHeadFoot*>(object) != nullptr) continue;
    if (HasObjectPassword(object) && !AskSealUsePassword(object->GetAuxText())) {
      Deselect(object);
      continue;
    }
    list.push_back(object);
  }
  QClipboard* clipboard = QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) return false;
  const std::string bytes = WriteObjectsForClipboard(list);
  auto data = std::make_unique<QMimeData>();
  const QByteArray payload(bytes.data(), static_cast<qsizetype>(bytes.size()));
  data->setData(platform::ClipboardMimeType(PellonObjectFormat()), payload);
  const QImage picture = RenderObjsToBitmap(CObArray(list.begin(), list.end()), 100);
  if (!picture.isNull()) data->setImageData(picture);
  clipboard->setMimeData(data.release());
  return true;
}

bool CTableView::IsInFocusList(const CBasicObj* object) const {
  return std::find(m_focusList.begin(), m_focusList.end(), object) != m_focusList.end();
}

QImage CTableView::RenderObjsToBitmap(const CObArray& objects, int zoom) {
  if (objects.empty()) return {};
  const int oldMode = m_zoomMode;
  const int oldZoom = m_zoom;
  m_zoomMode = 1;
  m_zoom = std::clamp(zoom, 10, 400);
  const CPoint topLeft = GetObjListTopLeft(objects);
  for (CBasicObj* object : objects) object->OffsetRect(-topLeft.x, -topLeft.y);
  CRect bound = GetObjListBoundRect(objects);
  MMToPixelRect(bound);
  const int width = bound.right + 1;
  const int height = bound.bottom + 1;
  QImage image;
  if (width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPicturePixels) {
    image = QImage(width, height, QImage::Format_RGB32);
    if (!image.isNull()) {
      image.fill(Qt::white);
      // Drawn without the selection, so that no handles appear in the picture.
      const CObArray saved = m_selection;
      m_selection.clear();
      m_focusList = objects;
      const bool oldOffscreen = m_offscreenDrawing;
      m_offscreenDrawing = true;
      {
        platform::DeviceContext dc(image);
        for (CBasicObj* object : objects) object->Draw(this, &dc);
      }
      m_offscreenDrawing = oldOffscreen;
      m_focusList.clear();
      m_selection = saved;
    }
  }
  for (CBasicObj* object : objects) object->OffsetRect(topLeft.x, topLeft.y);
  m_zoomMode = oldMode;
  m_zoom = oldZoom;
  return image;
}

bool CTableView::OnDrop(const QMimeData* data, CPoint client) {
  if (m_document == nullptr || m_document->GetProtectionType() != 0 || data == nullptr) return false;
  // The drop point makes its page current and moves the caret there, as a click would.
  SelectObj(nullptr, false);
  OnLButtonDown(kMkLButton, client);
  OnLButtonUp(0, client);
  HideCaret();
  if (m_curPage == nullptr) return false;
  CPoint point = client;
  ViewToLayoutPt(point);
  point.Offset(-m_curPage->GetRect().left, -m_curPage->GetRect().top);
  PixelToMMPt(point);
  std::vector<CBasicObj*> dropped;
  bool haveObjects = false;
  try {
    haveObjects = ReadObjectsFromMimeData(&dropped, data, m_document);
  } catch (const platform::ArchiveError&) {
    return false;
  }
  if (!haveObjects || dropped.empty()) return false;  // plain text and other data insert nothing
  const CObArray list(dropped.begin(), dropped.end());
  const CRect bound = GetObjListBoundRect(list);
  const int dx = point.x - (bound.left + bound.right) / 2;
  const int dy = point.y - (bound.top + bound.bottom) / 2;
  SelectObj(nullptr, false);
  for (CBasicObj* object : dropped) {
    AddObjToCurPage(object);
    object->SetLock(-2);
    object->MoveBy(this, dx, dy);
    m_selection.push_back(object);
    InvalidateObj(object, true);
  }
  AddInsertObjUndo(UndoManager(), 2, list, 1);
  SetCurrentShape(CDrawTool::kSelectToolId);
  SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  m_document->SetModified(1);
  return true;
}

void CTableView::OnEditPaste() {
  if (m_document == nullptr || m_document->GetProtectionType() != 0) return;
  m_document->SetModified(1);
  CBasicObj* first = GetFirstSelObj();
  if (first != nullptr && first->IsActive()) {
    first->PasteText(this, 0);
    if (m_signals.updateCommands) m_signals.updateCommands();
    return;
  }
  if (m_hisDeleteType != 0) {
    m_hisDeleteType = 0;
    InvalidateWindowRect(GetClientRectPixels(), false);
  }
  PasteFromClipboard();
  if (m_signals.updateCommands) m_signals.updateCommands();
}

void CTableView::OnEditPasteSpecial() {
  if (m_document == nullptr || m_document->GetProtectionType() != 0) return;
  std::vector<CPasteSpecialDlg::Form> offered;
  if (platform::IsClipboardFormatAvailable(PellonObjectFormat())) offered.push_back(CPasteSpecialDlg::kObjects);
  if (platform::IsClipboardFormatAvailable(PellonFormatTextFormat())) offered.push_back(CPasteSpecialDlg::kFormattedText);
  if (platform::IsClipboardFormatAvailable(platform::CF_TEXT)) offered.push_back(CPasteSpecialDlg::kPlainText);
  CPasteSpecialDlg dialog(offered);
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.m_form != CPasteSpecialDlg::kPlainText) {
    // Objects and formatted text paste as the paste command pastes them.
    OnEditPaste();
    return;
  }
  std::string text;
  if (!GetClipboardText(text)) return;
  text = CleanText(text);
  ToCharCellText(text, false);
  m_document->SetModified(1);
  InsertString(text);
}

void CTableView::PasteFromClipboard() {
  if (m_curPage == nullptr) return;
  std::vector<CBasicObj*> pasted;
  bool haveObjects = false;
  try {
    haveObjects = ReadObjectsFromClipboard(&pasted, m_document);
  } catch (const platform::ArchiveError&) {
    // A damaged object stream pastes nothing (what was read is already deleted).
    platform::ShowMessage(QStringLiteral("非预期的文件格式。"));
    return;
  }
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  if (haveObjects) {
    SelectObj(nullptr, false);
    CPoint target = LastClickPoint();
    if (IsTextToolCur() && text != nullptr && text->GetCaretTextObj(this) != nullptr && m_caret.created) {
      // (The caret keeps its place without the band origin; its client point has it.)
      target = ClientToPageMM(CPoint(m_caret.pos.x + m_origin.x, m_caret.pos.y + m_origin.y));
    }
    const CObArray list(pasted.begin(), pasted.end());
    const CPoint topLeft = GetObjListTopLeft(list);
    for (CBasicObj* object : pasted) {
      object->SetLock(-2);
      AddObjToCurPage(object);
      object->MoveBy(this, target.x - topLeft.x, target.y - topLeft.y);
      m_selection.push_back(object);
      InvalidateObj(object, true);
    }
    SetCurrentShape(CDrawTool::kSelectToolId);
    if (CDrawTool* select = CDrawTool::FindTool(CDrawTool::kSelectToolId)) SetCurTool(select);
    AddInsertObjUndo(UndoManager(), 2, list, 1);
  } else if (PasteTableRows()) {
    // the rows went into a table
  } else if (platform::IsClipboardFormatAvailable(platform::CF_TEXT)) {
    if (IsTextToolCur()) {
      if (text != nullptr) text->PasteText(this, 0);
      return;
    }
    if (CDrawTool::FindTool(GetCurrentShape()) == nullptr) return;
    const CPoint at = LastClickPoint();
    auto* frame = new CTextFrame(m_document, CRect(at.x, at.y, at.x + kPastedFrameWidth, at.y + kPastedFrameHeight));
    AddObjToCurPage(frame);
    SelectObj(frame, false);
    frame->SetActive(this, true);
    frame->SetCaretPos(0, 0, 2);
    {
      // The text is part of the new frame: one paste, one step (the insertion).
      CUndoPause pause(UndoManager());
      frame->PasteText(this, 0);
    }
    AddInsertObjUndo(UndoManager(), 2, {frame}, 1);
  } else {
    // Data of other programs would become an embedded object; no object server runs here.
    platform::ShowMessage(QStringLiteral("生成对象失败。"));
    return;
  }
  m_document->SetModified(1);
}

}  // namespace pellon
