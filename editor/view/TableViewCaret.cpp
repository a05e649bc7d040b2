// The system caret of the view's window and the selection feedback drawn after the pages.

#include "editor/model/BasicObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"

namespace pellon {

// Keeps the caret as plain state in m_caret and signals changes through caretChanged. Positions
// are stored without m_origin, which CaretClientRect adds back. A caret must be created before
// ShowCaret can make it visible. Selected text is drawn separately, through the paint context
// passed in.
void CTableView::NotifyCaretChanged() {
  if (m_signals.caretChanged) m_signals.caretChanged();
}

// Keeps the old position but starts hidden until ShowCaret.
void CTableView::CreateSolidCaret(int width, int height) {
  m_caret = {m_caret.pos, CSize(width, height), true, false};
  NotifyCaretChanged();
}

// With m_origin.x at 40, client x 100 is stored as 60; if the origin becomes 10, the caret appears
// at 70.
void CTableView::SetCaretPos(CPoint point) {
  m_caret.pos = CPoint(point.x - m_origin.x, point.y - m_origin.y);
  NotifyCaretChanged();
}

void CTableView::ShowCaret() {
  m_caret.visible = m_caret.created;
  NotifyCaretChanged();
}

void CTableView::HideCaret() {
  if (!m_caret.visible) return;
  m_caret.visible = false;
  NotifyCaretChanged();
}

// Resets the position and size as well.
void CTableView::DestroyCaret() {
  if (!m_caret.created && !m_caret.visible) return;
  m_caret = {};
  NotifyCaretChanged();
}

CRect CTableView::CaretClientRect() const {
  if (!m_caret.created || !m_caret.visible || m_caret.size.cx <= 0 || m_caret.size.cy <= 0) return CRect();
  const int left = m_caret.pos.x + m_origin.x;
  const int top = m_caret.pos.y + m_origin.y;
  return CRect(left, top, left + m_caret.size.cx, top + m_caret.size.cy);
}

void CTableView::RefreshCaret() {
  if (m_curWorkForm == nullptr) return;
  if (IsTextToolCur()) {
    if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) text->UpdateCaret(this);
  } else if (m_selection.size() == 1) {
    m_selection.front()->UpdateCaret(this);
  }
}

void CTableView::PaintSelections(CDC* dc) {
  if (dc == nullptr || m_curWorkForm == nullptr) return;
  // Set only while the selection is drawn, then cleared so no stale context remains.
  m_paintDc = dc;
  CBasicObj* first = GetFirstSelObj();
  if (first != nullptr && first->HasTextSel()) first->DrawTextSel(this, true);
  if (IsTextToolCur()) {
    auto* text = dynamic_cast<CTextTool*>(m_textTool);
    if (text != nullptr && text->HasSelection(this)) text->UpdateSelection(this, dc);
  }
  m_paintDc = nullptr;
}

}  // namespace pellon
