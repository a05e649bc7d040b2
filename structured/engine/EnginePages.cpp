// The pages of the open documents on one tall sheet of view coordinates: its size, each page's rectangle, the
// page that holds the caret, mapping a view point to a caret position, and painting the visible pages.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ImageField.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// Stacks the open documents one below another, giving each page a gap plus its height, so that a
// view y leads to a document, a page, a line and a row. GetPageRect goes from page to coordinates
// and HitTest goes the other way, both through BandStart, so the two must change together.
// HitTestLines leaves its findings in hitPicture_ and hitInCell_, which PlaceCaretAtHit reads
// straight after the hit to select a picture or find the caret's page again. PaintPages uses the
// same pitch but draws the current document alone.
constexpr COLORREF kBackground = platform::RGB(0, 87, 87);

// One gap and one page height for each page, so 3 pages of 1000 with a gap of 10 take 3030. A
// negative page count takes no height.
int Band(const CDocBody* body, int gap) {
  return (gap + body->GetPageHeightPx()) * std::max(body->GetPageCount(), 0);
}

}  // namespace

CEditWndBase::PageLayout CEditEngine::GetPageLayout() const {
  return window_ != nullptr ? window_->GetPageLayout() : CEditWndBase::PageLayout();
}

// The width follows the widest document, while the heights add up. With no document open, what
// remains is the top origin and the two side gaps.
bool CEditEngine::GetTotalExtent(int& width, int& height) const {
  const CEditWndBase::PageLayout layout = GetPageLayout();
  int widest = 0;
  height = layout.topOrigin;
  for (int i = 0; i < documents_.GetCount(); ++i) {
    const CDocBody* body = documents_.GetAt(i);
    widest = std::max(widest, body->GetPageWidthPx(false));
    height += Band(body, layout.pageGap);
  }
  width = widest + 2 * layout.leftGap;
  return true;
}

void CEditEngine::UpdateScrollSizes() {
  int width = 0, height = 0;
  GetTotalExtent(width, height);
  if (window_ != nullptr) window_->SetScrollSizes(width, height);
}

// An index equal to the document count is allowed and gives the end of the last band, which
// HitTest needs when it asks for i + 1. With a top origin of 10 and a first band of 3030, document
// 1 starts at 3040.
int CEditEngine::BandStart(int document) const {
  const CEditWndBase::PageLayout layout = GetPageLayout();
  int y = layout.topOrigin;
  for (int i = 0; i < document && i < documents_.GetCount(); ++i) y += Band(documents_.GetAt(i), layout.pageGap);
  return y;
}

// A negative page means the current one. The current page must be in range even when another page
// is asked for, and on failure rect is left untouched.
bool CEditEngine::GetPageRect(platform::Rect& rect, int page) const {
  const CDocBody* body = GetCurrentDocument();
  if (body == nullptr || currentPage_ < 0 || currentPage_ >= body->GetPageCount()) return false;
  if (page < 0) page = currentPage_;
  if (page >= body->GetPageCount()) return false;
  const CEditWndBase::PageLayout layout = GetPageLayout();
  rect.left = layout.leftOrigin;
  // The gap belongs below its page, so page 0 starts right at the band: with a gap of 10 and a
  // height of 1000, page 2 starts 2020 further down.
  rect.top = BandStart(currentDocument_) + page * (layout.pageGap + body->GetPageHeightPx());
  rect.right = rect.left + body->GetPageWidthPx(false);
  rect.bottom = rect.top + body->GetPageHeightPx();
  return true;
}

bool CEditEngine::GetPageMargins(platform::Rect& margins) const {
  const CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  // The four members carry margin widths here, not the corners of a rectangle.
  margins = platform::Rect{body->GetLeftMarginPx(false), body->GetTopMarginPx(), body->GetRightMarginPx(false),
                           body->GetBottomMarginPx()};
  return true;
}

// Walks down from the given line and row until yOffset is used up, then finds the element and
// character at lineX. The offset counts from the top of the starting row, and line must not be
// null. baseRow receives the row of the outer line even when the hit ends up inside a table cell.
CFieldElement* CEditEngine::HitTestLines(CLineObj* line, int row, const CLineObj* endLine, int endRow, int yOffset,
                                         int lineX, int& charPos, int& baseRow) {
  // Cleared before anything can return, so that a failed hit doesn't leave the previous one's
  // flags for PlaceCaretAtHit.
  hitPicture_ = false;
  hitInCell_ = false;
  pictureSelected_ = false;
  // The line and display row under y.
  int rowOffset = yOffset;
  for (;;) {
    const bool lastLine = line == endLine;
    // On the end line a non-negative endRow stops the walk where the page stops; a negative one
    // takes the line to its last row.
    const int lastRow = lastLine && endRow >= 0 ? endRow : line->GetRowCount() - 1;
    int rest = 0;
    for (int r = row; r <= lastRow; ++r) rest += line->GetRowPixelHeight(r);
    // The comparison is strict, so a point exactly on a line's bottom stays with it: with 40
    // pixels of rows, offset 40 stays and 41 moves on with 1 left.
    if (!lastLine && rest < rowOffset && line->GetNextLine() != nullptr) {
      rowOffset -= rest;
      line = line->GetNextLine();
      row = 0;
      continue;
    }
    // Stops at the last permitted row, so a point below the text lands there, and a negative
    // offset, from the top margin, stays on the first row. With rows of 20, offset 25 becomes row
    // 1 with 5 left.
    while (row < lastRow && rowOffset > 0) {
      const int height = line->GetRowPixelHeight(row);
      if (rowOffset <= height) break;
      rowOffset -= height;
      ++row;
    }
    break;
  }
  CFieldElement* element = nullptr;
  charPos = 0;
  baseRow = row;
  int hitRow = row;
  CLineObj* hitLine = line;
  if (CTableObj* table = line->GetTable()) {
    lineX -= line->GetTableOffsetX();
    int columnX = lineX;
    const int column = table->ColumnFromX(columnX);
    const CLineRow* record = line->GetRowAt(row);
    // A table line's display row stands for the table row of the same index (kept as the row's end position).
    int tableRow = record != nullptr ? record->endPos : 0;
    CCellObj* cell = table->FindCellAt(tableRow, column);
    if (cell == nullptr) return nullptr;
    // A cell may span several columns, so the widths from its first column up to the one hit are
    // added to get x within the cell.
    lineX = columnX + table->GetColumnsWidth(cell->leftAttach, column);
    int displayRow = -1;
    hitLine = cell->LocateInRow(tableRow, std::max(rowOffset, 0), displayRow);
    if (hitLine == nullptr) return nullptr;
    hitRow = std::max(displayRow, 0);
    // The caret's row and page are found again from where the caret ends up: inside the cell's text it may stand
    // at the end of a row the cell shows in an earlier table row, and below the text (the cell answers its last
    // row) on an earlier page than the one clicked.
    hitInCell_ = true;
  }
  const int pointX = lineX;
  hitLine->HitTestRow(GetMeasureDC(), hitRow, lineX, element, charPos);
  // A picture hit on its right half, left of its right edge, is taken whole.
  hitPicture_ = element != nullptr && element->GetKind() == FET_IMAGE && charPos == 1 &&
                pointX < hitLine->GetCaretPoint(GetMeasureDC(), element, 1, false).x;
  return element;
}

// Needs the caret already placed on the picture, since the selection is built from the caret's
// position by setting its character to 0 and then 1. While the mouse is captured the selection is
// left alone.
void CEditEngine::SelectHitPicture() {
  if (!hitPicture_ || currentElement_ == nullptr || currentElement_->GetKind() != FET_IMAGE) return;
  if (window_ != nullptr && window_->IsMouseCaptured()) return;
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return;
  CCursorPos start;
  GetCaretPos(start);
  start.charpos = 0;
  CCursorPos end = start;
  end.charpos = 1;
  section->SetCaretPosValue(start);
  section->SetSelection(start, end);
  pictureSelected_ = true;
}

// With setCaret false, the document, page and caret stay as they are, though the hit flags still
// change. A miss answers the caret's element, so the result alone doesn't tell a miss from a hit
// on that element.
CFieldElement* CEditEngine::HitTest(int x, int y, bool setCaret) {
  if (documents_.GetCount() == 0) return currentElement_;
  const CEditWndBase::PageLayout layout = GetPageLayout();
  CDocBody* current = GetCurrentDocument();
  if (current != nullptr && current->GetEditArea() != NODE_CONTENT) {
    // A page area is hit only inside its band on the current page; the document and page stay.
    platform::Rect page;
    CSectionObj* section = current->GetActiveSection();
    if (section == nullptr || section->GetLineCount() == 0 || !GetPageRect(page, -1)) return currentElement_;
    const int area = current->GetEditArea();
    const int top = page.top + PageAreaTop(current, area);
    const int height = area == NODE_FOOTER ? current->GetFooterHeightPx() : current->GetHeaderHeightPx();
    const int left = page.left + current->GetLeftMarginPx(false);
    const int right = page.right - current->GetRightMarginPx(false);
    if (y < top || y >= top + height || x < left || x >= right) return currentElement_;
    const int lineX = std::clamp(x - left, 0, current->GetContentWidthPx());
    int charPos = 0, row = 0;
    CFieldElement* element = HitTestLines(section->GetLineAt(0), 0, section->GetLineAt(section->GetLineCount() - 1),
                                          -1, y - top, lineX, charPos, row);
    if (element == nullptr) return currentElement_;
    if (setCaret) PlaceCaretAtHit(element, charPos, row);
    return element;
  }
  // The document whose band reaches the point.
  int document = documents_.GetCount() - 1;
  // A y on the border of two bands goes to the upper document. A point above the first band also
  // finds document 0, and one below them all keeps the last document set beforehand.
  for (int i = 0; i < documents_.GetCount(); ++i) {
    if (BandStart(i + 1) >= y) {
      document = i;
      break;
    }
  }
  CDocBody* body = documents_.GetAt(document);
  CSectionObj* section = body->GetContent();
  if (section == nullptr || body->GetPageCount() == 0) return currentElement_;
  const int pitch = layout.pageGap + body->GetPageHeightPx();
  int inDocument = std::max(y - BandStart(document), 0);
  // Limited to the last page, because a point on the band's very end divides to one page too many:
  // 3030 / 1010 is 3 in a document whose pages are 0 to 2.
  const int pageIndex = std::min(inDocument / std::max(pitch, 1), body->GetPageCount() - 1);
  int inPage = inDocument - pageIndex * pitch - body->GetTopMarginPx();
  if (inPage > pitch) inPage -= pitch;
  CDocPage* page = body->GetPageAt(pageIndex);
  CLineObj* line = page->GetStartLine();
  if (line == nullptr) return currentElement_;
  const int lineX = std::clamp(x - layout.leftOrigin - body->GetLeftMarginPx(false), 0, body->GetContentWidthPx());
  int charPos = 0, row = 0;
  CFieldElement* element = HitTestLines(line, std::max(page->GetStartRow(), 0), page->GetEndLine(),
                                        page->GetEndRow(), inPage, lineX, charPos, row);
  if (element == nullptr) return currentElement_;
  if (setCaret) {
    // Set before the caret is placed, because UpdateCaretPage works on the current document.
    currentDocument_ = document;
    currentPage_ = pageIndex;
    PlaceCaretAtHit(element, charPos, row);
  }
  return element;
}

// SelectHitPicture must follow the caret's move, as it tests the current element. Outside a cell
// the clicked page and the row passed in are not worked out again here.
void CEditEngine::PlaceCaretAtHit(CFieldElement* element, int charPos, int row) {
  caretRow_ = row;
  SetCurrentElement(element, charPos);
  NormalizeCaret();
  SelectHitPicture();
  // A cell's hit may leave the caret on a row of another page than the one clicked.
  if (hitInCell_) UpdateCaretPage(false);
}

void CEditEngine::UpdateCaretPage(bool keepRow) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || currentElement_ == nullptr || body->GetEditArea() != NODE_CONTENT) return;
  CLineObj* line = currentElement_->GetLine();
  CLineObj* base = currentElement_->GetBaseLine();
  CSectionObj* content = body->GetContent();
  if (line == nullptr || base == nullptr || content == nullptr) return;
  const int baseIndex = content->IndexOfLine(base);
  // Called this way, the y of the caret point serves as a row index, not as pixels.
  int row = line->GetCaretPoint(nullptr, currentElement_, caretPos_, true).y;
  // With keepRow the stored row wins over the computed one where they differ, provided its origin
  // lies below the line's top.
  if (keepRow && row != caretRow_ && line->GetRowOrigin(caretRow_).y > 0) row = caretRow_;
  if (line != base) {
    // A row of a cell's line counts as the table line's row that shows it.
    CCellObj* cell = GetCaretCell();
    row = cell != nullptr ? std::max(cell->RowOfPosition(line, row), 0) : 0;
  }
  caretRow_ = row;
  int found = 0;
  for (int i = 0; i < body->GetPageCount(); ++i) {
    const CDocPage* page = body->GetPageAt(i);
    const int endIndex = content->IndexOfLine(page->GetEndLine());
    // The last page may end without an end line: it holds the rest.
    const bool last = i == body->GetPageCount() - 1;
    if (endIndex > baseIndex || (endIndex < 0 && last) ||
        (endIndex == baseIndex && (page->GetEndRow() < 0 || page->GetEndRow() >= row))) {
      found = i;
      break;
    }
  }
  currentPage_ = found;
}

void CEditEngine::PaintPages(CDC* dc, const platform::Rect& clip, int scrollX, int scrollY) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || dc == nullptr) return;
  const CEditWndBase::PageLayout layout = GetPageLayout();
  const int pageHeight = body->GetPageHeightPx();
  const int pitch = std::max(layout.pageGap + pageHeight, 1);
  const int clipWidth = clip.right - clip.left;
  const int clipHeight = clip.bottom - clip.top;
  // Only pages touching the view are painted: with a pitch of 1010, scrollY 1500 and a clip height
  // of 800, first is 1 and last rounds up to 3, so pages 1 and 2 are drawn.
  const int first = scrollY / pitch;
  int last = (clipHeight + scrollY) / pitch;
  if ((clipHeight + scrollY) % pitch != 0) ++last;
  int count = std::max(last - first, 1);
  int y = layout.topOrigin + first * pitch;
  // Filled before the pages, so a page scrolled up into this strip paints over it.
  dc->FillSolidRect(0, 0, clipWidth, layout.pageGap, kBackground);
  int bottom = 0;
  for (int index = first; index < body->GetPageCount() && count > 0; ++index, --count) {
    body->GetPageAt(index)->Paint(dc, y - scrollY, layout.leftOrigin - scrollX);
    bottom = y - scrollY + pageHeight;
    if (bottom > 0 && bottom < clip.bottom) dc->FillSolidRect(0, bottom, clipWidth, layout.pageGap, kBackground);
    y += pitch;
  }
  // Fills all that lies below the last painted page; bottom is still 0 if none was painted, and
  // then nothing is filled.
  if (bottom > 0 && bottom < clip.bottom) dc->FillSolidRect(0, bottom, clipWidth, clip.bottom - bottom, kBackground);
  const int right = layout.leftOrigin + body->GetPageWidthPx(false) - scrollX;
  // The side strips come after the pages, so they cover whatever was drawn beyond the page's left
  // and right edges.
  if (right > 0 && right < clip.right) dc->FillSolidRect(right, 0, clip.right - right, clipHeight, kBackground);
  if (layout.leftOrigin - scrollX > 0) dc->FillSolidRect(0, 0, layout.leftOrigin - scrollX, clipHeight, kBackground);
}

}  // namespace structured
