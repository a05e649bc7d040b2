/*
 * Holds the basic state of the editing view: its tools, the pages it shows, the drawing origin and
 * the rectangles waiting to be repainted. Repaint requests from the document are converted step by
 * step to window pixels and queued until the list is cleared. The list of shown pages is tied to
 * the page grid, so removing a page from the middle makes the grid invalid. One view at a time is
 * the active one, and a view withdraws itself from that place when destroyed.
 */
#include "editor/view/TableView.h"

#include <algorithm>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/DrawTool.h"
#include "editor/tables/TableCell.h"
#include "editor/text/TextTool.h"
#include "editor/ui/TipWindows.h"
#include "editor/view/FindDialogs.h"
#include "platform/text/MulDiv.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

CTableView* g_activeView = nullptr;

}  // namespace

CTableView::CTableView(CPellonData* document, CControlOptions* control)
    : m_document(document), m_control(control), m_textTool(new CTextTool) {
  // The text tool is the starting tool, so the current tool pointer and the owned text tool share
  // one object; replacing or deleting the text tool has to look after both.
  m_curTool = m_textTool;
  m_undoManager.SetView(this);
  // The limit on nested formula recomputation is shared by every view; each new view reads it afresh.
  CTableCell::SetMaxFormulaNesting(platform::ApplicationProfile().GetProfileInt("Settings", "MaxIterriveCount", 200));
}

// The owner widget is only remembered, not owned. Until this call there is no tip window and
// SetTipText does nothing.
void CTableView::CreateTipWindow(QWidget* owner) {
  m_windowWidget = owner;
  m_cellTip = std::make_unique<CTopCellTip>();
  m_cellTip->Create(owner);
}

void CTableView::SetTipText(const std::string& text) {
  if (m_cellTip != nullptr) m_cellTip->SetTipText(text);
}

CTableView::~CTableView() {
  // The global pointers, here and in the base view's module, would otherwise go on naming a
  // destroyed view.
  if (g_activeView == this) SetActiveTableView(nullptr);
  if (m_curTool == m_textTool) m_curTool = nullptr;
  delete m_textTool;
}

// Passing the present tool returns early, as it would otherwise be deleted and then kept. The
// current tool is moved over before the deletion so that it does not point at the old one.
void CTableView::SetTextTool(CDrawTool* tool) {
  if (tool == m_textTool) return;
  if (m_curTool == m_textTool) m_curTool = tool;
  delete m_textTool;
  m_textTool = tool;
}

void CTableView::ForgetDocumentState() {
  m_selection.clear();
  m_focusList.clear();
  DestroyCaret();
  // SetTextTool accepts any drawing tool, so the cast checks that this one has positions to
  // forget.
  if (auto* text = dynamic_cast<CTextTool*>(m_textTool)) text->ForgetPositions();
  // The drawing tool chosen goes; the object selection mode the host or the person chose stays.
  if (!m_resetToSelectTool) m_curTool = m_textTool;
  ToolDragState& drag = ToolState();
  // The drag state is reached through a shared function, so it is reset only when this view holds
  // the capture; another view's drag goes on.
  if (drag.capture == this) drag = ToolDragState();
  m_pendingLeadByte = -1;
  m_leftButtonDown = false;
  m_originX = m_originY = 0;
  m_origin = CPoint(0, 0);
  m_scroll = {};
  m_vScrollDivisor = 1;
  m_placedGrid = {};
  m_revisionReview.reset();
}

void CTableView::OriginToViewPt(CPoint& point) const { point.Offset(m_origin.x, m_origin.y); }
void CTableView::OffsetRectByOrigin(CRect& rect) const { rect.OffsetRect(m_origin.x, m_origin.y); }

// With neither a page given nor a current one, the point is left unchanged.
void CTableView::PageToViewPt(CPoint& point, CTablePage* page) const {
  const CTablePage* p = page != nullptr ? page : m_curPage;
  if (p != nullptr) point.Offset(p->GetRect().left, p->GetRect().top);
}

void CTableView::PageToViewRect(CRect& rect, CTablePage* page) const {
  const CTablePage* p = page != nullptr ? page : m_curPage;
  if (p != nullptr) rect.OffsetRect(p->GetRect().left, p->GetRect().top);
}

void CTableView::InvalidateObj(CBasicObj* object, bool withMarks) {
  if (m_initialised && object != nullptr) object->Invalidate(this, withMarks);
}

// The order follows the units: the page rectangle and the origin are in pixels, so the conversion
// from 0.1 mm comes first. A left edge at pixel 100, on a page at 20 with the origin at -30, lands
// at 90 and is widened to 85.
void CTableView::InvalidateDocRect(CRect rect) {
  if (!m_initialised) return;
  rect.NormalizeRect();
  MMToPixelRect(rect);
  PageToViewRect(rect, nullptr);
  OffsetRectByOrigin(rect);
  rect.InflateRect(5, 5, 5, 4);
  InvalidateWindowRect(rect, false);
}

void CTableView::InvalidateWindowRect(const CRect& rect, bool) {
  if (!m_initialised) return;
  // Rectangles are appended as they come, without merging, and the erase argument has no effect.
  m_pendingRepaints.push_back(rect);
}

void CTableView::ClearPendingRepaints() {
  m_pendingRepaints.clear();
  m_repaintPending = false;
}

void CTableView::SetCurPageByIndex(int index, int mode) {
  if (m_curWorkForm == nullptr) return;
  SetCurPage(m_curWorkForm->GetPage(index), mode);
}

bool CTableView::IsPageShown(const CTablePage* page) const {
  // Placed pages stand in the list at their indexes in the work form.
  if (page != nullptr) {
    const int told = page->GetToldIndex();
    // The page's own index is only a hint: it must lie within the list and the entry there must be
    // this page. Otherwise the whole list is searched.
    if (told >= 0 && static_cast<size_t>(told) < m_shownPages.size() && m_shownPages[static_cast<size_t>(told)] == page) {
      return true;
    }
  }
  return std::find(m_shownPages.begin(), m_shownPages.end(), page) != m_shownPages.end();
}

void CTableView::ForgetShownPage(const CTablePage* page) {
  // Removing the last page shifts no other page, so the placed grid stays valid.
  if (!m_shownPages.empty() && m_shownPages.back() == page) {
    m_shownPages.pop_back();
    return;
  }
  // The pages after it no longer stand at their indexes: they are placed again.
  if (std::erase(m_shownPages, page) > 0) m_placedGrid = {};
}

// A page that merely touches the edge, such as one whose right side is at 0, does not count as in
// the window.
bool CTableView::IsPageInWindow(const CTablePage* page) const {
  if (page == nullptr) return false;
  CRect r = page->GetRect();
  OffsetRectByOrigin(r);
  return r.right > 0 && r.bottom > 0 && r.left < m_clientSize.cx && r.top < m_clientSize.cy;
}

CTablePage* CTableView::AppendPage() {
  if (m_curWorkForm == nullptr) return nullptr;
  CTablePage* page = m_curWorkForm->AppendNumberedPage(m_document);
  Relayout();
  return page;
}

bool CTableView::IsTextToolCur() const { return m_curTool != nullptr && m_curTool == m_textTool; }

CTableView* GetActiveTableView() { return g_activeView; }
// Sets the base view's active pointer together with this one, so the two do not drift apart;
// switch views through this function.
void SetActiveTableView(CTableView* view) {
  g_activeView = view;
  SetActiveEditView(view);
}
CWorkForm* GetCurWorkForm() { return g_activeView != nullptr ? g_activeView->GetCurWorkForm() : nullptr; }

}  // namespace pellon
