// The editing view's page layout: the grid of pages at the zoom, the visible band, scrolling and bringing
// things into sight.

#include <algorithm>
#include <cstdlib>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/DrawTool.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

// The gap around and between pages, in pixels.
constexpr int kGap = 3;
// The largest scroll range a scroll bar takes.
constexpr int kMaxScrollRange = 32767;

int PageCountOf(const CWorkForm* form) { return form != nullptr ? form->GetPageCount() : 0; }

}  // namespace

void CTableView::EnsureBodyLaidOut() {
  if (m_curWorkForm == nullptr || !m_curWorkForm->IsBodyLayoutDeferred()) return;
  if (CTextTool* tool = TextToolOf(this)) tool->EnsureBodyLaidOut(this);
}

void CTableView::EnsureWindowBodyLaidOut() {
  if (m_curWorkForm == nullptr || !m_curWorkForm->IsBodyLayoutDeferred()) return;
  CTextTool* tool = TextToolOf(this);
  if (tool == nullptr) return;
  // The pages stand in the list in the order of the work form, so the last one in the window ends the search.
  int last = -1;
  bool reached = false;
  for (CTablePage* page : m_shownPages) {
    if (!IsPageInWindow(page)) {
      if (reached) break;
      continue;
    }
    reached = true;
    for (const CTextObj* body : page->BodyObjs()) last = std::max(last, body->GetObjIndex());
  }
  // The window stays where it was scrolled to (laying the pages out again would bring the current page back
  // into sight); the pages only take their places for a changed page count.
  const int originX = m_originX;
  const int originY = m_originY;
  tool->EnsureBodyLaidOutThrough(this, last);
  if (m_originX == originX && m_originY == originY) return;
  m_originX = originX;
  m_originY = originY;
  PlacePages();
  UpdateScrollSizes();
}

void CTableView::SetCurWorkForm(CWorkForm* form) {
  // The work form left behind gets its waiting pages laid out (if it is still one of the document's).
  if (form != nullptr && form != m_curWorkForm && m_curWorkForm != nullptr && m_document != nullptr) {
    for (int i = 0; i < m_document->GetWorkFormCount(); ++i) {
      if (m_document->GetWorkForm(i) == m_curWorkForm) EnsureBodyLaidOut();
    }
  }
  m_curWorkForm = form;
  if (form == nullptr) {
    m_undo = &m_undoManager;
  } else {
    const auto kept = m_formUndo.find(form);
    m_undo = kept != m_formUndo.end() ? kept->second.get() : nullptr;
  }
  m_curPage = form != nullptr ? form->GetPage(0) : nullptr;
  m_selection.clear();
  m_shownPages.clear();
  m_placedGrid = {};
  m_ready = form != nullptr && m_curPage != nullptr;
  if (!m_ready) return;
  m_shownPages.push_back(m_curPage);
  SetZoomMode(form->GetZoomMode(), form->GetZoomScale());
}

CUndoManager& CTableView::CurrentFormUndo() const {
  std::unique_ptr<CUndoManager>& history = m_formUndo[m_curWorkForm];
  if (!history) {
    history = std::make_unique<CUndoManager>();
    history->SetView(const_cast<CTableView*>(this));
  }
  m_undo = history.get();
  return *m_undo;
}

void CTableView::ClearUndoHistory() {
  if (m_undo == nullptr) return;
  m_undo->ClearUndoList();
  m_undo->ClearRedoList();
}

void CTableView::ForgetWorkFormUndo(const CWorkForm* form) {
  const auto found = m_formUndo.find(form);
  const bool made = found != m_formUndo.end();
  // The current work form's history, made or not, gives way to the view's own.
  if (made ? m_undo == found->second.get() : m_undo == nullptr && form == m_curWorkForm) m_undo = &m_undoManager;
  if (made) m_formUndo.erase(found);
}

void CTableView::ForgetAllUndo() {
  m_undo = &m_undoManager;
  m_formUndo.clear();
  m_undoManager.ClearUndoList();
  m_undoManager.ClearRedoList();
}

void CTableView::SetCurPage(CTablePage* page, int /*mode*/) {
  if (page == nullptr || page == m_curPage) return;
  m_curPage = page;
}

CPoint CTableView::PageOrigin() const {
  if (m_curPage == nullptr) return CPoint(0, 0);
  return CPoint(m_curPage->GetRect().left + m_origin.x, m_curPage->GetRect().top + m_origin.y);
}

CPoint CTableView::ClientToPageMM(CPoint client) const {
  const CPoint origin = PageOrigin();
  client.Offset(-origin.x, -origin.y);
  PixelToMMPt(client);
  return client;
}

CTablePage* CTableView::PageFromPoint(CPoint layoutPoint) const {
  for (CTablePage* page : m_shownPages) {
    const CRect r = page->GetRect();
    if (layoutPoint.x >= r.left && layoutPoint.x < r.right && layoutPoint.y >= r.top && layoutPoint.y < r.bottom)
      return page;
  }
  return nullptr;
}

void CTableView::SetZoomMode(int mode, int value) {
  if (m_curWorkForm == nullptr) return;
  m_curWorkForm->SetZoomMode(mode);
  m_curWorkForm->SetZoomScale(value);
  if (PageCountOf(m_curWorkForm) == 0) return;
  const CSize page = m_curWorkForm->GetPageSize();
  const int pw100 = platform::MulDiv(100 * page.cx, m_dpiY, 25400);
  const int ph100 = platform::MulDiv(100 * page.cy, m_dpiY, 25400);
  if (pw100 == 0 || ph100 == 0) return;
  const int w = m_clientSize.cx;
  const int h = m_clientSize.cy;
  const int byWidth = platform::MulDiv(w - 9, 100, pw100);
  const int byHeight = platform::MulDiv(h - 9, 100, ph100);
  int zoom = m_zoom;
  switch (mode) {
    case 0: zoom = m_zoom + value; mode = 1; break;
    case 1: zoom = value; break;
    case 2: zoom = byWidth; break;
    case 3: zoom = byHeight; break;
    case 4: zoom = std::min(byWidth, byHeight); break;
    case 5: zoom = std::min(platform::MulDiv(w - 9, 100, 2 * pw100 + 3), byHeight); break;
    case 6: zoom = value != 0 ? value : platform::MulDiv(w - 15, 100, 5 * pw100) - 1; break;
    default: return;
  }
  m_zoomMode = mode;
  const int oldZoom = m_zoom;
  m_zoom = std::clamp(zoom, 10, 400);
  LayoutPages(false);
  EnsureVisible(nullptr);
  // The caret keeps its place in the text: it is shown again at the new scale.
  if (m_zoom != oldZoom && m_caret.created) RefreshCaret();
  InvalidateWindowRect(GetClientRectPixels(), false);
}

void CTableView::Relayout() { LayoutPages(false); }

void CTableView::LayoutPages(bool allowScroll) {
  (void)allowScroll;  // the window scrolls its contents itself; here only the arrangement moves
  const int n = PageCountOf(m_curWorkForm);
  if (n == 0) return;
  CSize size = m_curWorkForm->GetPageSize();
  MMToPixelPt(size);
  m_pageWidth = std::max<int>(size.cx, 1);
  m_pageHeight = std::max<int>(size.cy, 1);
  const int w = m_clientSize.cx;
  const int h = m_clientSize.cy;
  const int fitAcross = std::max(1, (w - kGap) / (m_pageWidth + kGap));
  switch (m_zoomMode) {
    case 1:
      m_columns = fitAcross;
      if (m_columns != 1) m_zoomMode = 6;
      break;
    case 5: m_columns = 2; break;
    case 6:
      m_columns = fitAcross;
      if (m_columns == 1) m_zoomMode = 1;
      break;
    default: m_columns = 1; break;
  }
  m_rows = (m_columns + n - 1) / m_columns;
  m_layoutWidth = m_columns * (m_pageWidth + kGap) + kGap;
  m_layoutHeight = m_rows * (m_pageHeight + kGap) + kGap;

  if (m_layoutWidth > w) {
    if (m_originX > 0) m_originX = 0;
    else if (m_originX + m_layoutWidth < w) m_originX = w - m_layoutWidth;
  } else {
    m_originX = m_zoomMode == 6 ? 0 : (w - m_layoutWidth) / 2;
  }
  const int oldOriginY = m_originY;
  if (m_layoutHeight <= h) {
    m_originY = m_zoomMode == 6 ? 0 : (h - m_layoutHeight) / 2;
  } else {
    const int k = std::max(0, m_curWorkForm->GetPageIndex(m_curPage));
    const int rowTop = (k / m_columns) * (m_pageHeight + kGap);
    const int top = oldOriginY + rowTop + kGap;
    if (top + m_pageHeight <= 0 || top >= h) m_originY = -rowTop;
    if (m_originY > 0) m_originY = 0;
    if (m_originY + m_layoutHeight < h - 9) m_originY = h - 9 - m_layoutHeight;
  }
  if (m_originY != oldOriginY) InvalidateWindowRect(GetClientRectPixels(), true);
  // The pages get their places and the scroll bars their ranges at once, so that a caller that only lays out
  // (the body text after it made a page) finds every page placed.
  PlacePages();
  UpdateScrollSizes();
}

void CTableView::PlacePages() {
  const int n = PageCountOf(m_curWorkForm);
  if (n == 0) return;
  const int c = std::max(1, m_columns);
  const int rowStep = m_pageHeight + kGap;
  if (m_originY + m_layoutHeight < 0) m_originY = -m_layoutHeight;
  // Every page keeps its place in the whole grid, so that a page's rectangle does not change with scrolling (the
  // page stores it); the drawing origin is the grid's own. Every page counts as shown: the body text lays out
  // the rows of shown pages at once (painting skips the pages outside the window by their rectangles).
  m_origin = CPoint(m_originX, m_originY);
  // The pages placed last in the same grid, from the first on while the form kept them, keep their places.
  const PlacedGrid grid{m_curWorkForm, c, m_pageWidth, m_pageHeight};
  size_t kept = 0;
  if (grid == m_placedGrid) {
    kept = std::min({m_shownPages.size(), static_cast<size_t>(n), m_curWorkForm->PagesKeptSince(m_placedPageChanges)});
  }
  m_placedGrid = grid;
  m_placedPageChanges = m_curWorkForm->GetPageChangeCount();
  m_shownPages.resize(kept);
  for (int i = static_cast<int>(kept); i < n; ++i) {
    CTablePage* page = m_curWorkForm->GetPage(i);
    if (page == nullptr) continue;
    const int row = i / c;
    const int column = i % c;
    const int left = kGap + column * (m_pageWidth + kGap);
    const int top = kGap + row * rowStep;
    page->SetRectRaw(left, top, left + m_pageWidth, top + m_pageHeight);
    m_shownPages.push_back(page);
  }
}

void CTableView::UpdateScrollSizes() {
  const int w = m_clientSize.cx;
  const int h = m_clientSize.cy;
  m_vScrollDivisor = std::max(1, (m_layoutHeight - h + 8) / std::max(1, kMaxScrollRange - h) + 1);
  m_scroll = {};
  m_scroll.hRange = m_layoutWidth;
  m_scroll.hPage = w;
  m_scroll.vRange = m_layoutHeight > h ? h + (m_layoutHeight - h + 9) / m_vScrollDivisor : m_layoutHeight;
  m_scroll.vPage = h;
  if (m_layoutWidth > w) m_scroll.hPos = -m_originX;
  if (m_layoutHeight > h) m_scroll.vPos = -m_originY / m_vScrollDivisor;
}

void CTableView::OnVScroll(int code, int thumb) {
  const int h = m_clientSize.cy;
  const int divisor = m_vScrollDivisor;
  const int maxPos = std::max(0, m_scroll.vRange - h);
  const int current = m_scroll.vPos;
  int step = 0;
  int units = 0;
  switch (code) {
    case kLineUp: if (current <= 0) return; step = -(h / 10); break;
    case kLineDown: if (current >= maxPos) return; step = h / 10; break;
    case kPageUp: if (current <= 0) return; step = 6 - h; break;
    case kPageDown: if (current >= maxPos) return; step = h - 6; break;
    case kThumbPosition:
    case kThumbTrack: units = thumb - current; break;
    default: return;
  }
  if (step != 0) units = (step < 0 ? -1 : 1) * std::max(std::abs(step) / divisor, 1);
  const int position = std::clamp(current + units, 0, maxPos);
  if (position == current) return;
  m_scroll.vPos = position;
  m_originY -= divisor * (position - current);
  if (m_originY > 0 || position == 0) m_originY = 0;
  if (position == maxPos && m_layoutHeight > h + 6) m_originY = h - m_layoutHeight - 6;
  PlacePages();
  InvalidateWindowRect(GetClientRectPixels(), true);
}

int CTableView::PageUnderThumb(int thumb) const {
  const int count = PageCountOf(m_curWorkForm);
  if (count <= 0) return 0;
  const int h = m_clientSize.cy;
  const int maxPos = std::max(0, m_scroll.vRange - h);
  const int span = (h - 6) / std::max(1, m_vScrollDivisor) + maxPos;
  if (span <= 0) return 1;
  const long long row = static_cast<long long>(std::max(0, thumb)) * m_rows / span;
  return static_cast<int>(std::clamp<long long>(row * m_columns + 1, 1, count));
}

void CTableView::OnHScroll(int code, int thumb) {
  const int w = m_clientSize.cx;
  const int maxPos = std::max(0, m_scroll.hRange - w);
  const int current = m_scroll.hPos;
  int movement = 0;
  switch (code) {
    case kLineUp: if (current <= 0) return; movement = -(w / 10); break;
    case kLineDown: if (current >= maxPos) return; movement = w / 10; break;
    case kPageUp: if (current <= 0) return; movement = 6 - w; break;
    case kPageDown: if (current >= maxPos) return; movement = w - 6; break;
    case kThumbPosition:
    case kThumbTrack: movement = thumb - current; break;
    default: return;
  }
  const int position = std::clamp(current + movement, 0, maxPos);
  if (position == current) return;
  m_scroll.hPos = position;
  m_originX -= position - current;
  if (m_originX > 0) m_originX = 0;
  PlacePages();
  InvalidateWindowRect(GetClientRectPixels(), true);
}

void CTableView::EnsureVisible(CBasicObj* object) {
  const int w = m_clientSize.cx;
  const int h = m_clientSize.cy;
  if (m_layoutWidth <= w && m_layoutHeight <= h) return;
  if (m_curPage != nullptr && !IsPageShown(m_curPage)) Relayout();
  CBasicObj* target = object != nullptr ? object : GetFirstSelObj();
  CRect r;
  if (target != nullptr) {
    r = target->GetClientRect(this);
  } else if (IsTextToolCur()) {
    // The caret of the body text (the current page stays: page commands make a new page current before they
    // apply the zoom again).
    auto* text = dynamic_cast<CTextTool*>(m_textTool);
    CTextObj* body = text != nullptr ? text->GetCaretTextObj(this) : nullptr;
    CTablePage* page = body != nullptr ? body->GetOwnerPage() : nullptr;
    if (page == nullptr) return;
    int height = 0;
    const CPoint caret = body->GetCaretPoint(this, body->GetCaret(), height);  // in the window, pixels
    r = CRect(caret.x, caret.y, caret.x + 1, caret.y + std::max(height, 1));
  } else if (CDrawTool::FindTool(GetCurrentShape()) != nullptr && m_curPage != nullptr) {
    // The tools' last click point on the current page.
    CPoint click = LastClickPoint();
    MMToPixelPt(click);
    r = CRect(click.x, click.y, click.x, click.y);
    PageToViewRect(r, m_curPage);
    OffsetRectByOrigin(r);
  } else if (m_curPage != nullptr) {
    r = m_curPage->GetRect();
    OffsetRectByOrigin(r);
  } else {
    return;
  }
  r.top -= 5;
  r.bottom += 5;
  if (r.Width() == 0) r.right = r.left + 1;
  if (r.Height() == 0) r.bottom = r.top + 1;
  r.NormalizeRect();
  const bool insideV = r.top >= 0 && r.bottom <= h;
  const bool insideH = r.left >= 0 && r.right <= w;
  if (insideV && insideH) return;
  int dy = 0;
  if (IsTextToolCur() && target == nullptr) {
    if (r.top < 0) dy = r.top - 3;
    else if (r.bottom > h) dy = r.bottom - h + 3;
  } else if (!insideV) {
    dy = (r.top + r.bottom - h) / 2;
  }
  if (dy != 0) OnVScroll(kThumbPosition, m_scroll.vPos + dy / m_vScrollDivisor);
  if (m_layoutWidth >= w && !insideH) OnHScroll(kThumbPosition, m_scroll.hPos + (r.left + r.right - w) / 2);
}

}  // namespace pellon
