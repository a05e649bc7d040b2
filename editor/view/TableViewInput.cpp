// The editing view's mouse, keyboard and character input: from window pixels to the page under the point, the
// current tool, the text tool and the active object, and the delete, undo and redo commands.

#include <algorithm>

#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPassword.h"
#include "editor/model/BasicObj.h"
#include "editor/model/CellText.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/DrawTool.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

namespace {

// Virtual-key codes the view tests.
// The flags a Delete key message carries when the view sends it itself.
constexpr int kDeleteKeyFlags = 339;

bool IsObjInSentence(const CBasicObj* object) {
  return object != nullptr && dynamic_cast<const CSentence*>(object->GetParent()) != nullptr;
}

bool HasObjectPassword(const CBasicObj* object) {
  return (dynamic_cast<const CSeal*>(object) != nullptr || dynamic_cast<const CRectSeal*>(object) != nullptr) &&
         !object->GetAuxText().empty();
}

// Tables, text frames and table charts take input in a form-fill document.
bool IsFillable(const CBasicObj* object) {
  if (object == nullptr) return false;
  for (const platform::RuntimeClass* rc = object->GetRuntimeClass(); rc != nullptr; rc = rc->base) {
    const std::string_view name = rc->name;
    if (name == "CTableFrame" || name == "CTextFrame" || name == "CTableChart") return true;
  }
  return false;
}

void Fire(const std::function<void()>& signal) {
  if (signal) signal();
}

// The page point (0.1 mm) under a layout point on a page.
CPoint PagePointOf(const CTableView* view, const CTablePage* page, CPoint layoutPoint) {
  CPoint point(layoutPoint.x - page->GetRect().left, layoutPoint.y - page->GetRect().top);
  view->PixelToMMPt(point);
  return point;
}

}  // namespace

// The tools' shared press point is the click point.

int CTableView::MoveStep() { return platform::ApplicationProfile().GetProfileInt("Settings", "MoveStep", 2); }

// ---- mouse ----

void CTableView::OnLButtonDown(unsigned flags, CPoint client) {
  m_leftButtonDown = true;
  if (!m_ready || m_curWorkForm == nullptr) return;
  SetActiveTableView(this);
  // A click finds the rows of the pages in the window laid out, painted or not yet.
  EnsureWindowBodyLaidOut();
  CPoint point = client;
  ViewToLayoutPt(point);
  CTablePage* page = PageFromPoint(point);
  if (page != nullptr && page != m_curPage) {
    SelectObj(nullptr, false);
    SetCurPage(page, 1);
  }
  if (m_curPage != nullptr) {
    SetLastClickPoint(PagePointOf(this, m_curPage, point));
    m_curPage->OnLButtonDown(this, flags, point.x, point.y);
  }
  if (CBasicObj* first = GetFirstSelObj(); first != nullptr && !first->IsActive()) HideCaret();
  Fire(m_signals.lButtonDown);
  Fire(m_signals.updateCommands);
}

void CTableView::OnRButtonDown(unsigned flags, CPoint client) {
  if (!m_ready || m_curWorkForm == nullptr || (flags & kMkLButton) != 0) return;
  SetActiveTableView(this);
  // A click finds the rows of the pages in the window laid out, painted or not yet.
  EnsureWindowBodyLaidOut();
  CPoint point = client;
  ViewToLayoutPt(point);
  CTablePage* page = PageFromPoint(point);
  if (page != nullptr && page != m_curPage) {
    SelectObj(nullptr, false);
    SetCurPage(page, 1);
  }
  if (m_curPage != nullptr) {
    SetLastClickPoint(PagePointOf(this, m_curPage, point));
    m_curPage->OnRButtonDown(this, flags, point.x, point.y);
  }
  if (CBasicObj* first = GetFirstSelObj(); first != nullptr && !first->IsActive()) HideCaret();
  Fire(m_signals.beforeContextMenu);
  if (m_signals.showContextMenu) m_signals.showContextMenu(client);
}

void CTableView::OnLButtonDblClk(unsigned flags, CPoint client) {
  if (!m_ready || m_curWorkForm == nullptr) return;
  SetActiveTableView(this);
  // A click finds the rows of the pages in the window laid out, painted or not yet.
  EnsureWindowBodyLaidOut();
  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  if (protection == 1) {
    Fire(m_signals.lButtonDblClk);
    return;
  }
  // In a form-fill document the host hears of a double click beside the fillable objects (tables, text
  // frames, charts) before it is handled as well as after.
  if (protection == 2 && !IsFillable(GetFirstSelObj())) Fire(m_signals.lButtonDblClk);
  CPoint point = client;
  ViewToLayoutPt(point);
  if (m_curPage != nullptr) m_curPage->OnLButtonDblClk(this, flags, point.x, point.y);
  Fire(m_signals.lButtonDblClk);
}

void CTableView::OnMouseMove(unsigned flags, CPoint client) {
  if (!m_ready || m_curWorkForm == nullptr) return;
  if (m_document != nullptr && m_document->GetProtectionType() == 2) {
    CBasicObj* first = GetFirstSelObj();
    if (first == nullptr || (first->GetLock() != 0 && !first->IsActive())) return;
  }
  CPoint point = client;
  ViewToLayoutPt(point);
  if ((flags & kMkLButton) != 0 && IsTextToolCur()) {
    if (CTablePage* page = PageFromPoint(point)) SetCurPage(page, 0);
  }
  if (m_curPage != nullptr) m_curPage->OnMouseMove(this, flags, point.x, point.y);
}

void CTableView::OnLButtonUp(unsigned flags, CPoint client) {
  m_leftButtonDown = false;
  if (!m_ready || m_curWorkForm == nullptr) return;
  CPoint point = client;
  ViewToLayoutPt(point);
  // With the text tool the page under the point becomes current. A release beside every page still goes to
  // the current page: the tool's drag ends there as anywhere else (the selection made so far stays), or the next
  // drag would go on from this one.
  if (IsTextToolCur()) {
    if (CTablePage* page = PageFromPoint(point)) SetCurPage(page, 0);
  }
  if (m_curPage != nullptr) m_curPage->OnLButtonUp(this, flags, point.x, point.y);
  if (m_signals.autoScrollTimer) m_signals.autoScrollTimer(false);
  Fire(m_signals.lButtonUp);
  Fire(m_signals.updateCommands);
}

void CTableView::OnAutoScrollTick(unsigned flags, CPoint client) {
  if (!m_ready) return;
  const CRect area = GetClientRectPixels();
  const bool outside =
      client.x < area.left || client.x >= area.right || client.y < area.top || client.y >= area.bottom;
  if (outside) {
    if (client.x < area.left && m_scroll.hPos > 0) OnHScroll(kLineUp, 0);
    else if (client.x >= area.right && m_scroll.hPos < m_scroll.hRange - m_clientSize.cx) OnHScroll(kLineDown, 0);
    else if (client.y < area.top) OnVScroll(kLineUp, 0);
    else if (client.y >= area.bottom) OnVScroll(kLineDown, 0);
  }
  const unsigned moveFlags = (flags & kMkShift) != 0 ? kMkShift : (flags & kMkControl) != 0 ? kMkControl : kMkLButton;
  CPoint point = client;
  ViewToLayoutPt(point);
  if (IsTextToolCur()) {
    if (CTablePage* page = PageFromPoint(point)) SetCurPage(page, 0);
  } else if (m_document != nullptr && m_document->GetProtectionType() != 0) {
    return;
  }
  if (m_curPage != nullptr) m_curPage->OnMouseMove(this, moveFlags, point.x, point.y);
}

// ---- keyboard ----

void CTableView::OnKeyDown(int key, int repeat, int flags, unsigned modifiers) {
  HandleKey(key, repeat, flags, modifiers);
  if (m_signals.keyDown) m_signals.keyDown(key, flags, (modifiers & kMkControl) != 0 && key != vk::kControl);
}

void CTableView::HandleKey(int key, int repeat, int flags, unsigned modifiers) {
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  const bool ctrl = (modifiers & kMkControl) != 0;
  const bool shift = (modifiers & kMkShift) != 0;
  const bool textCur = IsTextToolCur() && text != nullptr;
  // The edited object (a table, a text frame) takes the caret and selection keys that the text tool takes in
  // the body text; not in a read-only document.
  CBasicObj* edited = m_selection.size() == 1 && m_selection.front()->IsActive() && !textCur &&
                              (m_document == nullptr || m_document->GetProtectionType() != 1)
                          ? m_selection.front()
                          : nullptr;
  if (ctrl && shift && (key == vk::kEnd || key == vk::kHome)) {
    if (textCur) key == vk::kEnd ? text->ExtendToBodyEnd(this) : text->ExtendToBodyStart(this);
    else if (edited != nullptr) key == vk::kEnd ? edited->ExtendSelToTextEnd(this) : edited->ExtendSelToTextStart(this);
    return;
  }
  if (ctrl) {
    switch (key) {
      case vk::kEnd:
        if (textCur) text->GoBodyEnd(this);
        else if (edited != nullptr) edited->MoveCaretToTextEnd(this);
        return;
      case vk::kHome:
        if (textCur) text->GoBodyStart(this);
        else if (edited != nullptr) edited->MoveCaretToTextStart(this);
        return;
      case 'A': SelectAllContent(); return;
      case 'C': OnEditCopy(); return;
      case 'V':  // like the command, only while the clipboard offers something to paste
        if (CanPaste()) OnEditPaste();
        return;
      case 'X': OnEditCut(); return;
      case 'Y': OnEditRedo(); return;
      case 'Z': OnEditUndo(); return;
      default: break;
    }
  }
  if (shift && (key == vk::kEnd || key == vk::kHome || (key >= vk::kLeft && key <= vk::kDown))) {
    if (textCur) {
      // As for the caret keys without Shift: the caret's text and the next page's are laid out first.
      text->EnsureBodyLaidOutThrough(this, text->Caret().obj + 1);
      text->AnchorSelection(this);
      switch (key) {
        case vk::kEnd: text->CaretEnd(this); break;
        case vk::kHome: text->CaretHome(this); break;
        case vk::kLeft: text->CaretLeft(this); break;
        case vk::kUp: text->CaretUp(this); break;
        case vk::kRight: text->CaretRight(this); break;
        default: text->CaretDown(this); break;
      }
      text->UpdateSelection(this, nullptr);
    } else if (edited != nullptr) {
      edited->OnKeyDown(this, vk::kShift, 1, 0);  // anchors the selection where the caret stands
      switch (key) {
        case vk::kEnd: edited->ExtendSelToLineEnd(this); break;
        case vk::kHome: edited->ExtendSelToLineStart(this); break;
        case vk::kLeft: edited->ExtendSelLeft(this); break;
        case vk::kUp: edited->ExtendSelUp(this); break;
        case vk::kRight: edited->ExtendSelRight(this); break;
        default: edited->ExtendSelDown(this); break;
      }
    }
    return;
  }
  if ((key == vk::kPrior || key == vk::kNext) && textCur && text->HasSelection(this)) text->CancelSelection(this, true);
  if (key == vk::kPrior || key == vk::kNext) {
    OnVScroll(key == vk::kPrior ? kPageUp : kPageDown, 0);
    // The caret goes to a place on the pages now in the window, which may still wait for their layout.
    if (textCur) EnsureWindowBodyLaidOut();
    if (textCur) PlaceCaretAfterPageKey();
    return;
  }

  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  CBasicObj* first = GetFirstSelObj();
  if (protection == 1) return;
  if (protection == 2 && key != vk::kEscape && (first == nullptr || (first->GetLock() != 0 && !first->IsActive())))
    return;
  if (textCur) {
    text->OnKeyDown(this, key, repeat, flags);
    if (key == vk::kDelete || key == vk::kBack) Fire(m_signals.updateCommands);
    return;
  }
  if (m_selection.size() == 1 && first->IsActive() && key != vk::kEscape) {
    first->OnKeyDown(this, key, repeat, flags);
    if (key == vk::kDelete || key == vk::kBack) Fire(m_signals.updateCommands);
    return;
  }
  switch (key) {
    case vk::kBack:
    case vk::kDelete: DeleteSelection(); return;
    case vk::kEscape: SelectObj(nullptr, false); return;
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown: {
      if (first == nullptr || IsObjInSentence(first)) return;
      const int step = MoveStep();
      const int dx = key == vk::kLeft ? -step : key == vk::kRight ? step : 0;
      const int dy = key == vk::kUp ? -step : key == vk::kDown ? step : 0;
      const int pageIndex = m_curWorkForm != nullptr ? m_curWorkForm->GetPageIndex(m_curPage) : 0;
      UndoManager().AddMoveObjUndo(2, m_selection, -dx, -dy, pageIndex, pageIndex);
      for (CBasicObj* object : m_selection) object->MoveBy(this, dx, dy);
      EnsureVisible(nullptr);
      return;
    }
    default: return;
  }
}

void CTableView::PlaceCaretAfterPageKey() {
  auto* text = dynamic_cast<CTextTool*>(m_textTool);
  const int h = m_clientSize.cy;
  if (text == nullptr || m_layoutHeight <= h) return;
  // Where the caret stood in the window, kept inside it.
  CPoint caret = m_caret.pos;
  int height = 5;
  if (CTextObj* body = text->GetCaretTextObj(this); body != nullptr && body->GetOwnerPage() != nullptr) {
    int rowHeight = 0;
    CPoint point = body->GetCaretPoint(this, body->GetCaret(), rowHeight);
    point.Offset(body->GetRect().left, body->GetRect().top);
    MMToPixelPt(point);
    PageToViewPt(point, body->GetOwnerPage());
    OriginToViewPt(point);
    caret = point;
    MMToPixel(rowHeight);
    height = std::max(rowHeight, 1);
  }
  if (caret.y < 0) caret.y = height;
  else if (caret.y >= h) caret.y = h - height;
  caret.y -= 6;
  CTablePage* page = nullptr;
  CPoint layout;
  for (int lower : {0, 6, 18}) {
    layout = CPoint(caret.x, caret.y + lower);
    ViewToLayoutPt(layout);
    page = PageFromPoint(layout);
    if (page != nullptr) break;
  }
  if (page == nullptr) return;
  SetCurPage(page, 0);
  CPoint mm(layout.x - page->GetRect().left, layout.y - page->GetRect().top);
  PixelToMMPt(mm);
  BodyPos hit;
  if (!text->HitTestBodyPos(this, page, hit, 0, mm)) {
    CTextObj* first = page->GetBodyObj(0);
    if (first == nullptr || first->GetRowCount() == 0) return;
    hit = BodyPos{first->GetObjIndex(), TextPos(0, 0, 0)};
  }
  text->CancelSelection(this, false);
  text->MoveCaretTo(this, hit);
}

// ---- characters ----

void CTableView::OnChar(unsigned char byte) {
  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  CBasicObj* first = GetFirstSelObj();
  if (protection == 1 || (protection == 2 && first != nullptr && !first->IsActive())) return;
  if (m_hisDeleteType != 0) {
    m_hisDeleteType = 0;
    InvalidateWindowRect(GetClientRectPixels(), false);
  }
  if (byte < 32 || byte == 0x7F) return;  // control characters (Tab among them) come as keys
  // A double-byte character comes one byte at a time: a lead byte waits for its trail byte. Only a byte that can
  // be a trail byte completes it; any other drops the lead byte and counts by itself. An ASCII byte is never a
  // lead byte, and neither is 0x80, the Euro sign, a character of one byte.
  std::string cells;
  const int lead = m_pendingLeadByte;
  m_pendingLeadByte = -1;
  if (lead >= 0 && IsTrailByte(byte)) {
    cells = {static_cast<char>(lead), static_cast<char>(byte)};
  } else if (byte <= 0x80) {
    cells = {static_cast<char>(byte), '\0'};
  } else if (platform::IsDBCSLeadByte(byte)) {
    m_pendingLeadByte = byte;
    return;
  } else {
    return;  // 0xFF begins no character of the code page
  }
  if (IsTextToolCur() || m_selection.empty()) {
    if (m_selection.empty()) {
      m_resetToSelectTool = false;
      SetCurTool(m_textTool);
    }
    if (m_textTool != nullptr) m_textTool->OnChar(this, cells, 1, 0);
  } else if (m_selection.size() == 1) {
    first->InsertText(this, cells, 1, 0);
  }
  Fire(m_signals.updateCommands);
}

void CTableView::InsertString(const std::string& cells) {
  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  CBasicObj* first = GetFirstSelObj();
  if (protection == 1 || (protection == 2 && first != nullptr && !first->IsActive())) return;
  if (m_hisDeleteType != 0) {
    m_hisDeleteType = 0;
    InvalidateWindowRect(GetClientRectPixels(), false);
  }
  if (IsTextToolCur() || m_selection.empty()) {
    if (m_selection.empty()) SetCurTool(m_textTool);
    if (m_textTool != nullptr && !cells.empty()) m_textTool->OnChar(this, cells, 1, 0);
  } else if (m_selection.size() == 1 && !cells.empty()) {
    first->InsertText(this, cells, 1, 0);
  }
  Fire(m_signals.updateCommands);
}

// ---- deleting, undo and redo ----

void CTableView::DeleteSelection() {
  const int protection = m_document != nullptr ? m_document->GetProtectionType() : 0;
  if (protection == 1) return;
  if (IsTextToolCur()) {
    if (m_textTool != nullptr) m_textTool->OnKeyDown(this, vk::kDelete, 1, kDeleteKeyFlags);
    Fire(m_signals.updateCommands);
    return;
  }
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return;
  if (first->IsActive()) {
    first->OnKeyDown(this, vk::kDelete, 1, kDeleteKeyFlags);
    Fire(m_signals.updateCommands);
    return;
  }
  if (protection == 2) {
    platform::ShowMessage(QStringLiteral("文档已设置了填表式保护，不能进行删除对象操作。"));
    return;
  }
  if (GetAuxWnd() != nullptr && !GetAuxWnd()->IsClosed()) {
    platform::ShowMessage(QStringLiteral("请退出公式输入状态，再删除!"));  // the open formula window refers to cells
    return;
  }
  // One object riding in the body text goes with the two characters that carry it.
  if (m_selection.size() == 1 && IsObjInSentence(first)) {
    if (m_control != nullptr && m_control->GetRunState()) return;
    auto* sentence = dynamic_cast<CSentence*>(first->GetParent());
    CTextObj* owner = sentence->GetOwnerTextObj();
    CTextRow* row = sentence->GetRow();
    auto* text = dynamic_cast<CTextTool*>(m_textTool);
    if (owner == nullptr || row == nullptr || text == nullptr || !owner->IsBodyText()) return;
    const BodyPos at{owner->GetObjIndex(), TextPos(owner->FindRow(row), row->FindSentence(sentence), 0)};
    SelectObj(nullptr, false);
    SetCurTool(m_textTool);
    text->MoveCaretTo(this, at);
    text->DeleteForward(this);
    Fire(m_signals.updateCommands);
    return;
  }
  // Objects that may not be deleted, the page header and footer and objects riding in the text stay; a
  // protected seal asks for its password and stays when the dialog is cancelled.
  CObArray removable;
  for (CBasicObj* object : m_selection) {
    if (object->GetLock() == 2 || IsObjInSentence(object)) continue;
    if (IsPageBand(object)) continue;
    if (HasObjectPassword(object) && !AskSealUsePassword(object->GetAuxText())) continue;
    removable.push_back(object);
  }
  if (!removable.empty() && GetAuxWnd() != nullptr) {
    // The formula window works on a cell that may be among them.
    platform::ShowMessage(QStringLiteral("请退出公式输入状态，再删除!"));
    Fire(m_signals.updateCommands);
    return;
  }
  if (!removable.empty() && m_curPage != nullptr) {
    AddInsertObjUndo(UndoManager(), 2, removable, 0);
    for (CBasicObj* object : removable) {
      InvalidateObj(object, true);
      m_curPage->RemoveObject(this, object, false);
    }
    m_selection.clear();
    if (m_document != nullptr) m_document->SetModified(1);
  }
  Fire(m_signals.updateCommands);
}

void CTableView::OnEditUndo() {
  if (!UndoManager().CanUndo()) return;
  UndoManager().Undo();
  Fire(m_signals.updateCommands);
}

void CTableView::OnEditRedo() {
  if (!UndoManager().CanRedo()) return;
  UndoManager().Redo();
  Fire(m_signals.updateCommands);
}

}  // namespace pellon
