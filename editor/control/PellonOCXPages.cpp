// The control's page-setup methods on the current work form: page size, orientation, margins, header and
// footer distances, page numbering switches, watermark, the current page, and the view's zoom. Lengths are in
// 0.1 mm. Without a work form the getters answer the defaults of a new A4 page.

#include <algorithm>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

// In 0.1 mm these are 210 mm by 297 mm, with margins of 20 mm. The margin value stands in for each
// of the four sides and also for the header and footer distances.
constexpr int kDefaultPageWidth = 2100;
constexpr int kDefaultPageHeight = 2970;
constexpr int kDefaultMargin = 200;

}  // namespace

// Setters that change the page geometry store their value in the work form first and then call
// this, so the new layout is built from it. It also marks the document modified, which those
// setters leave to it. Without a frame or a work form it does nothing.
void CPellonOCX::RelayoutPages() {
  COFrame* frame = Frame();
  CWorkForm* form = WorkForm();
  if (frame == nullptr || form == nullptr) return;
  CTableView& view = frame->View();
  form->RelayoutPages(&view);
  // The view gets its own current mode and zoom back, so a new layout leaves the chosen zoom as it
  // was.
  view.SetZoomMode(view.m_zoomMode, view.GetZoom());
  Document()->SetModified(1);
  frame->RefreshLayout();
}

// ---- size, orientation, margins ----

void CPellonOCX::SetPageSize(int width, int height) {
  CWorkForm* form = WorkForm();
  // A zero or negative side leaves the old size in place, with no error to the host.
  if (form == nullptr || width <= 0 || height <= 0) return;
  form->SetPageSize(width, height);
  RelayoutPages();
}

void CPellonOCX::SetPageOrient(bool vertical) {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return;
  // 1 is upright, 0 is landscape. Only the flag changes here; width and height are not swapped by
  // this method.
  form->m_pageOrient = vertical ? 1 : 0;
  RelayoutPages();
}

void CPellonOCX::SetPageMargin(int left, int top, int right, int bottom) {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return;
  // A copy taken before SetMargins, because the shift below needs both the old and the new
  // margins.
  const CRect old = form->GetMargins();
  form->SetMargins(left, top, right, bottom);
  // Read back rather than taken from the arguments, so the shift follows what the work form really
  // holds. With left going from 200 to 250 and top from 200 to 180, the objects move by 50 and
  // -20; the right and bottom margins move nothing.
  const CRect now = form->GetMargins();
  // The objects keep their places relative to the text area.
  form->OffsetAllPages(now.left - old.left, now.top - old.top);
  RelayoutPages();
}

int CPellonOCX::GetPageWidth() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? form->GetPageSize().cx : kDefaultPageWidth;
}

int CPellonOCX::GetPageHeight() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? form->GetPageSize().cy : kDefaultPageHeight;
}

bool CPellonOCX::GetPageOrient() {
  CWorkForm* form = WorkForm();
  // No work form counts as upright, in line with the default A4 size.
  return form == nullptr || form->m_pageOrient != 0;
}

int CPellonOCX::GetPageMargin(int side) {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return kDefaultMargin;
  const CRect margins = form->GetMargins();
  // Sides run 0 left, 1 top, 2 right; any other number, negative ones included, answers the bottom
  // margin.
  switch (side) {
    case 0: return margins.left;
    case 1: return margins.top;
    case 2: return margins.right;
    default: return margins.bottom;
  }
}

void CPellonOCX::SetPageHeadMargin(short distance) {
  if (CWorkForm* form = WorkForm()) {
    form->m_headMargin = distance;
    RelayoutPages();
  }
}

void CPellonOCX::SetPageFootMargin(short distance) {
  if (CWorkForm* form = WorkForm()) {
    form->m_footMargin = distance;
    RelayoutPages();
  }
}

short CPellonOCX::GetPageHeadMargin() {
  CWorkForm* form = WorkForm();
  return static_cast<short>(form != nullptr ? form->m_headMargin : kDefaultMargin);
}

short CPellonOCX::GetPageFootMargin() {
  CWorkForm* form = WorkForm();
  return static_cast<short>(form != nullptr ? form->m_footMargin : kDefaultMargin);
}

void CPellonOCX::ShowPagerMargin(bool show) {
  if (CWorkForm* form = WorkForm()) {
    form->m_showPageMargin = show ? 1 : 0;
    // Showing the margins moves nothing on the page, so a repaint is enough and no relayout is
    // run.
    Repaint();
  }
}

// ---- page numbers and the missive header ----

void CPellonOCX::SetShowTotalPageNum(bool show) {
  if (CWorkForm* form = WorkForm()) {
    form->m_showTotalPageNum = show ? 1 : 0;
    // Runs after the flag is stored and before the repaint, so that the numbers are updated under
    // the new setting and then drawn.
    form->UpdatePageNumbers(View());
    Repaint();
  }
}

void CPellonOCX::SetPageNumAtFootBottom(bool atBottom) {
  if (CWorkForm* form = WorkForm()) {
    form->m_pageNumAtFootBottom = atBottom ? 1 : 0;
    form->UpdatePageNumbers(View());
    Repaint();
  }
}

bool CPellonOCX::IsPageNumAtFootBottom() {
  CWorkForm* form = WorkForm();
  return form != nullptr && form->m_pageNumAtFootBottom != 0;
}

void CPellonOCX::SetMissiveHeaderHeight(short height) {
  if (CWorkForm* form = WorkForm()) {
    form->m_missiveHeaderHeight = height;
    // The height takes part in the layout, so the pages are dealt out again instead of just
    // repainted.
    RelayoutPages();
  }
}

short CPellonOCX::GetMissiveHeaderHeight() {
  CWorkForm* form = WorkForm();
  return static_cast<short>(form != nullptr ? form->m_missiveHeaderHeight : 0);
}

// ---- watermark ----

void CPellonOCX::SetWatermarkString(const std::string& text) {
  if (CWorkForm* form = WorkForm()) {
    // Hosts pass UTF-8 while the work form holds code page 936; GetWatermarkString converts back.
    // The watermark setters mark the document modified themselves, as they do not go through
    // RelayoutPages.
    form->m_watermark = platform::Utf8ToCp936(text);
    Document()->SetModified(1);
    Repaint();
  }
}

void CPellonOCX::SetWatermarkFontName(const std::string& name) {
  if (CWorkForm* form = WorkForm()) {
    form->m_watermarkFont = platform::Utf8ToCp936(name);
    Document()->SetModified(1);
    Repaint();
  }
}

std::string CPellonOCX::GetWatermarkString() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? platform::Cp936ToUtf8(form->m_watermark) : std::string();
}

std::string CPellonOCX::GetWatermarkFontName() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? platform::Cp936ToUtf8(form->m_watermarkFont) : std::string();
}

// The work form keeps the size in 0.01 mm: 72 points are 2540.
void CPellonOCX::SetWatermarkFontSize(int points) {
  CWorkForm* form = WorkForm();
  // Sizes outside 5 to 748 points are ignored, not clamped. The largest, 748, becomes about 26388,
  // which fits the 16-bit field.
  if (form == nullptr || points < 5 || points > 748) return;
  form->m_watermarkSize = static_cast<std::uint16_t>(platform::MulDiv(points, 2540, 72));
  Document()->SetModified(1);
  Repaint();
}

int CPellonOCX::GetWatermarkFontSize() {
  CWorkForm* form = WorkForm();
  // 36 points are stored as 1270 and come back as 36. 12 points are stored as 423, which is 11.99
  // points, so that round trip depends on MulDiv rounding to the nearest number.
  return form != nullptr ? platform::MulDiv(form->m_watermarkSize, 72, 2540) : 0;
}

void CPellonOCX::SetWatermarkColor(int color) {
  if (CWorkForm* form = WorkForm()) {
    form->m_watermarkColor = static_cast<COLORREF>(color);
    Document()->SetModified(1);
    Repaint();
  }
}

int CPellonOCX::GetWatermarkColor() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? static_cast<int>(form->m_watermarkColor) : 0;
}

void CPellonOCX::SetWatermarkHorDraw(bool horizontal) {
  if (CWorkForm* form = WorkForm()) {
    form->m_watermarkHorizontal = horizontal ? 1 : 0;
    Document()->SetModified(1);
    Repaint();
  }
}

bool CPellonOCX::IsWatermarkHorDraw() {
  CWorkForm* form = WorkForm();
  return form == nullptr || form->m_watermarkHorizontal != 0;
}

// ---- pages ----

short CPellonOCX::GetPageCount() {
  CWorkForm* form = WorkForm();
  return form != nullptr ? static_cast<short>(form->GetPageCount()) : 0;
}

void CPellonOCX::SetCurPage(int index) {
  CWorkForm* form = WorkForm();
  // Pages count from 0: with three pages, 0 to 2 are accepted and anything else is ignored.
  if (form == nullptr || index < 0 || index >= form->GetPageCount()) return;
  COFrame* frame = Frame();
  frame->View().SetCurPageByIndex(index, 0);
  frame->ScrollToPage(index);
}

int CPellonOCX::GetCurPageIndex() {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  // -1 means there is no view or work form; otherwise the index counts from 0, as in SetCurPage.
  if (view == nullptr || form == nullptr) return -1;
  return form->GetPageIndex(view->GetCurPage());
}

void CPellonOCX::AddNewPage() {
  COFrame* frame = Frame();
  // Any protection type other than 0 refuses new pages, just as it stops LockSelection.
  if (frame == nullptr || WorkForm() == nullptr || Document()->GetProtectionType() != 0) return;
  // A null result means no page was added, so the document is not marked modified.
  if (frame->View().AppendPage() != nullptr) {
    Document()->SetModified(1);
    frame->RefreshLayout();
  }
}

void CPellonOCX::ShowPageCounter(bool show) { m_pageCounter = show ? 1 : 0; }

// ---- zoom ----

void CPellonOCX::SetDisplayScale(short scale) {
  COFrame* frame = Frame();
  if (frame == nullptr || WorkForm() == nullptr) return;
  // 2, 4 and 5 are passed on as zoom modes. They cannot be mistaken for zoom values, since those
  // start at 10. Everything else is a value for mode 1, held within 10 to 400: 75 stays 75, 3
  // becomes 10 and 500 becomes 400.
  if (scale == 2 || scale == 4 || scale == 5) {
    frame->View().SetZoomMode(scale, 100);
  } else {
    frame->View().SetZoomMode(1, std::clamp<int>(scale, 10, 400));
  }
  frame->RefreshLayout();
}

short CPellonOCX::GetDisplayScale() {
  CTableView* view = View();
  // Answers the view's zoom value, not the mode, so a host that set 2, 4 or 5 should not expect
  // that code back.
  return view != nullptr ? static_cast<short>(view->GetZoom()) : 100;
}

}  // namespace pellon
