// Pages of a structured record: pagination of the content section by line units, and painting a page on
// screen and on a printer.

#include "structured/model/DocPage.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"

namespace structured {

namespace {

// Paginate rebuilds the body's page list by adding up line units until a page is full. Each page
// keeps pointers to its first and last line, with a row number in each, and painting turns them
// back into line indexes, so the list must be rebuilt after lines are deleted. Paint lays down the
// shading, then the rows, then the ruled lines, which start where the rows end, and last the
// header and footer sections. On screen the body's pixel values are used as they are; for a
// printer they pass through X and Y.
constexpr platform::COLORREF kGrey = platform::RGB(192, 192, 192);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr int kCornerMark = 24;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pagination (the body's page list)

int CDocBody::GetLinesPerPage() const {
  // The division drops a partial line: 1000 px at 30 px a line gives 33. A result of 0 makes
  // Paginate put each row it measures on a page of its own.
  const int unit = GetLineHeight(false);
  return unit > 0 ? GetContentHeightPx() / unit : 0;
}

bool CDocBody::IsGridMode() const { return window_ != nullptr && window_->GetFixedLineHeight() > 0; }

CDocPage* CDocBody::AddPage() {
  auto* page = new CDocPage(this, window_);
  // Read before Add, because afterwards the last entry would be the new page itself.
  CDocPage* last = pages_.GetLast();
  if (!pages_.Add(page)) {
    delete page;
    return nullptr;
  }
  if (last != nullptr) {
    last->SetNext(page);
    page->SetPrev(last);
  }
  return page;
}

// Pages are owned by the list and deleted from the end backwards, so the link of the page before
// is cleared first and never points at a deleted page.
void CDocBody::ClearPages() {
  while (pages_.GetCount() > 0) {
    CDocPage* page = pages_.RemoveAt(pages_.GetCount() - 1);
    if (CDocPage* prev = page->GetPrev()) prev->SetNext(nullptr);
    delete page;
  }
}

void CDocBody::StorePage(CLineObj* startLine, int startRow, CLineObj* endLine, int endRow) {
  if (CDocPage* page = AddPage()) {
    page->SetStart(startLine, startRow);
    page->SetEnd(endLine, endRow);
  }
}

void CDocBody::Paginate() {
  ClearPages();
  if (content_ == nullptr || content_->GetLineCount() == 0) return;
  const float capacity = static_cast<float>(GetLinesPerPage());
  const bool grid = IsGridMode();
  float used = 0.0f;
  CLineObj* startLine = nullptr;
  int startRow = 0;
  const int count = content_->GetLineCount();
  for (int i = 0; i < count; ++i) {
    CLineObj* line = content_->GetLineAt(i);
    const int lastRow = std::max(line->GetRowCount() - 1, 0);
    // A used of 0 means that no page is open, so this line starts the next one. This also replaces
    // a start row that the row loop left past the end of the line before.
    if (used == 0.0f) {
      startLine = line;
      startRow = 0;
    }
    // A break line closes the page it falls on without its own height being counted. If no page is
    // open, it makes a page by itself.
    if (line->IsPageBreakLine()) {
      StorePage(startLine, startRow, line, lastRow);
      used = 0.0f;
      continue;
    }
    const float total = used + line->lineCount;
    if (total < capacity) {
      used = total;
      continue;
    }
    if (total == capacity) {
      // A break line right after an exactly full page is taken into that page; otherwise it would
      // open and close an extra page holding nothing else.
      CLineObj* next = content_->GetLineAt(i + 1);
      if (next != nullptr && next->IsPageBreakLine()) {
        StorePage(startLine, startRow, next, 0);
        ++i;
      } else {
        StorePage(startLine, startRow, line, lastRow);
      }
      used = 0.0f;
      continue;
    }
    // The line does not fit whole, so it is split by rows, and one long line may end several
    // pages.
    for (int j = 0; j < line->GetRowCount(); ++j) {
      const CLineRow* row = line->GetRowAt(j);
      // Outside grid mode a row takes at least the line's minFactor, so a low row still uses up
      // that much of the page.
      const float g = grid ? row->lineCount : std::max(row->lineCount, line->minFactor);
      const float h = used + g;
      // With a capacity of 40 and 39 used, a row of 1 or 1.5 units ends this page, while a row of
      // 2 goes to the next page, which then starts with 2 used.
      if (h < capacity) {
        used = h;
      } else if (h == capacity || h == capacity + 0.5f || used == 0.0f) {
        // A full page, half a line over it, or a row that alone is taller than a page: the row ends the page.
        StorePage(startLine, startRow, line, j);
        startLine = line;
        startRow = j + 1;
        used = 0.0f;
      } else {
        if (j > 0) {
          StorePage(startLine, startRow, line, j - 1);
        } else {
          // At row 0 a used above 0 can only come from earlier lines, so there is a line before
          // this one to end the page with.
          CLineObj* previous = content_->GetLineAt(i - 1);
          StorePage(startLine, startRow, previous, std::max(previous->GetRowCount() - 1, 0));
        }
        startLine = line;
        startRow = j;
        used = g;
      }
    }
  }
  if (used > 0.0f) {
    CLineObj* last = content_->GetLastLine();
    StorePage(startLine, startRow, last, std::max(last->GetRowCount() - 1, 0));
  }
}

void CDocBody::GetPagesOfLines(int& first, int& last, int a, int b) const {
  if (content_ == nullptr) return;
  bool found = false;
  for (int i = 0; i < pages_.GetCount(); ++i) {
    const CDocPage* page = pages_.GetAt(i);
    const int d = content_->IndexOfLine(page->GetStartLine());
    const int c = content_->IndexOfLine(page->GetEndLine());
    if (!found && (a <= d || c >= a)) {
      first = a >= d ? i + 1 : i;
      found = true;
    }
    if (d > b) {
      last = i;
      return;
    }
    // A page ending exactly on line b does not settle the answer, since the line may go on over
    // the next page.
    if (c > b) {
      last = i + 1;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

CDocPage::CDocPage(CDocBody* body, CEditWndBase* window)
    : body_(body),
      window_(window),
      greyPen_(platform::PS_SOLID, 1, kGrey),
      greyDottedPen_(platform::PS_DOT, 1, kGrey),
      blackPen_(platform::PS_SOLID, 1, kBlack) {}

int CDocPage::X(bool printing, int value) const { return printing ? body_->ScaleX(value) : value; }
int CDocPage::Y(bool printing, int value) const { return printing ? body_->ScaleY(value) : value; }

int CDocPage::PaintRows(CDC* dc, int y, int x) {
  CContentSection* content = body_->GetContent();
  if (content == nullptr || startLine_ == nullptr || endLine_ == nullptr) return y;
  const int first = content->IndexOfLine(startLine_);
  const int last = content->IndexOfLine(endLine_);
  if (first < 0 || last < first) return y;
  for (int i = first; i <= last; ++i) {
    CLineObj* line = content->GetLineAt(i);
    // The row limits apply only to the page's outer lines. If one line is both first and last,
    // both limits apply, which is how the middle part of a long line is shown.
    const int fromRow = i == first ? startRow_ : 0;
    const int toRow = i == last ? endRow_ : -1;
    line->DrawRows(dc, y, x, fromRow, toRow);
  }
  return y;
}

void CDocPage::PaintShading(CDC* dc, int top, int left, int bottom, int right, int step) {
  const CPageSetting& setting = body_->GetPageSetting();
  // A step of 0 or less must be turned away, as the loop below would then not end.
  if (!setting.drawShading || (setting.shadingType != 0 && setting.shadingType != 1) || step <= 0) return;
  const platform::Pen old = dc->SelectObject(setting.shadingType == 0 ? greyDottedPen_ : blackPen_);
  int k = 1;
  // Stops one line short, leaving the last one to the footer test. With top 100, step 20 and
  // bottom 200 it draws at 120 to 180, and the line at 200 follows only when there is no footer.
  for (; top + (k + 1) * step <= bottom; ++k) {
    dc->MoveTo(left, top + k * step);
    dc->LineTo(right, top + k * step);
  }
  if (!body_->HasFooter()) {
    dc->MoveTo(left, top + k * step);
    dc->LineTo(right, top + k * step);
  }
  dc->SelectObject(old);
}

void CDocPage::PaintCornerMarks(CDC* dc, int left, int top, int right, int bottom) {
  const platform::Pen old = dc->SelectObject(greyPen_);
  // Each corner starts one pixel outside the text area, and dx and dy point its two arms outwards
  // into the margins.
  const struct {
    int x, y, dx, dy;
  } corners[] = {{left - 1, top - 1, -1, -1}, {right + 1, top - 1, 1, -1}, {left - 1, bottom + 1, -1, 1},
                 {right + 1, bottom + 1, 1, 1}};
  for (const auto& c : corners) {
    dc->MoveTo(c.x, c.y);
    dc->LineTo(c.x + c.dx * kCornerMark, c.y);
    dc->MoveTo(c.x, c.y);
    dc->LineTo(c.x, c.y + c.dy * kCornerMark);
  }
  dc->SelectObject(old);
}

void CDocPage::DrawPageRuledLines(CDC* dc, int top, int left, int bottom, int right) {
  const CPageSetting& setting = body_->GetPageSetting();
  if (dc == nullptr || !setting.drawShading || setting.shadingType != 2) return;
  const bool printing = dc->IsPrinting();
  const int step = Y(printing, body_->GetLineHeight(false));
  if (step <= 0) return;
  const platform::Pen old = dc->SelectObject(blackPen_);
  bool drawn = false;
  // Here top is the y below the painted rows. From 500 with step 20 and bottom 560, lines go at
  // 520 and 540; bottom itself gets none.
  for (int y = top + step; y < bottom; y += step) {
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
    drawn = true;
  }
  if (!drawn && !body_->HasFooter()) {
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
  }
  dc->SelectObject(old);
}

void CDocPage::PaintSections(CDC* dc, int y, int x, bool printing) {
  const int index = body_->IndexOfPage(this);
  const int count = body_->GetPageCount();
  // The printed number follows the body's start number, while index + 1 is the place among count
  // pages: with a start of 5, the first of 3 pages is number 5 but place 1.
  const int number = index + body_->GetPageStartNumber();
  // Only the first page can lose its header and footer; the fixed header is drawn regardless.
  const bool shown = !(index == 0 && !body_->GetFirstPageShowsHeader());
  const int headerTop = body_->GetTopMarginPx() - body_->GetHeaderHeightPx();
  int fixedHeight = 0;
  if (body_->HasFixHeader()) {
    CFixHeaderSection* fixHeader = body_->GetFixHeader();
    fixHeader->bottomLineShown = body_->HasHeader() ? 0 : 1;
    // The section objects belong to the body and serve every page, so their page fields must be
    // set just before each Draw.
    fixHeader->SetPageNumber(number);
    fixHeader->Draw(dc, y + Y(printing, headerTop), x);
    fixedHeight = fixHeader->GetTotalHeight();
  }
  if (body_->HasHeader() && shown) {
    CHeaderSection* header = body_->GetHeader();
    header->SetPageFields(dc, number, index + 1, count);
    // fixedHeight moves the header below the fixed header and stays 0 when there is none.
    header->Draw(dc, y + Y(printing, fixedHeight + headerTop), x);
  }
  if (body_->HasFooter() && shown) {
    CFooterSection* footer = body_->GetFooter();
    footer->SetPageFields(dc, number, index + 1, count);
    footer->Draw(dc, y + Y(printing, body_->GetPageHeightPx() - body_->GetBottomMarginPx()), x);
  }
}

void CDocPage::Paint(CDC* dc, int y, int x) {
  if (dc == nullptr || body_ == nullptr) return;
  const bool printing = dc->IsPrinting();
  if (!printing) {
    const int width = body_->GetPageWidthPx(false);
    const int height = body_->GetPageHeightPx();
    // The paper must be filled first, since it would cover anything already drawn.
    dc->FillSolidRect(platform::Rect(x, y, x + width, y + height), kWhite);
    dc->MoveTo(x, y);
    dc->LineTo(x + width - 1, y);
    dc->LineTo(x + width - 1, y + height - 1);
    dc->LineTo(x, y + height - 1);
    dc->LineTo(x, y);
    const int left = x + body_->GetLeftMarginPx(false);
    const int top = y + body_->GetTopMarginPx();
    const int right = x + width - body_->GetRightMarginPx(false);
    const int bottom = y + height - body_->GetBottomMarginPx();
    if (body_->GetScreenWidth() > 800 && body_->GetDocMode() == 0) PaintCornerMarks(dc, left, top, right, bottom);
    PaintShading(dc, top, left, bottom, right, body_->GetLineHeight(false));
    const int after = PaintRows(dc, top, left);
    DrawPageRuledLines(dc, after, left, bottom, right);
    PaintSections(dc, y, left, false);
    return;
  }
  // A printer's origin is the corner of its printable area, not of the paper. With an offset of
  // 60, a margin of 300 has to be drawn at 240.
  x -= dc->GetDeviceCaps(platform::PHYSICALOFFSETX);
  y -= dc->GetDeviceCaps(platform::PHYSICALOFFSETY);
  const int pageRight = x + X(true, body_->GetPageWidthPx(true));
  const int pageBottom = y + Y(true, body_->GetPageHeightPx());
  int left = x + X(true, body_->GetLeftMarginPx(true));
  int right = pageRight - X(true, body_->GetRightMarginPx(true));
  const int top = y + Y(true, body_->GetTopMarginPx());
  const int bottom = pageBottom - Y(true, body_->GetBottomMarginPx());
  const int binding = X(true, body_->GetBindingPx());
  const int index = body_->IndexOfPage(this);
  // In double-faced printing the second, fourth and further even pages have their binding edge on
  // the right, so the binding width is taken from that side.
  const bool bindingRight = body_->GetPageSetting().doubleFaced != 0 && index % 2 == 1;
  if (bindingRight) {
    right -= binding;
  } else {
    left += binding;
  }
  PaintShading(dc, top, left, bottom, right, Y(true, body_->GetLineHeight(false)));
  // Without this, the background of the text would blot out the shading lines drawn before it.
  dc->SetBkMode(platform::TRANSPARENT);
  const int after = PaintRows(dc, top, left);
  DrawPageRuledLines(dc, after, left, bottom, right);
  const int mode = body_->GetPrintRangeMode();
  // In these modes a page whose first line lies outside the printed lines gets no header, footer
  // or binding line.
  if ((mode == 1 || mode == 2) && body_->GetContent() != nullptr) {
    const int startIndex = body_->GetContent()->IndexOfLine(startLine_);
    if (startIndex < body_->GetFirstPrintLine() || startIndex > body_->GetLastPrintLine()) return;
  }
  const int sectionX = x + X(true, body_->GetLeftMarginPx(true)) + (bindingRight ? 0 : binding);
  PaintSections(dc, y, sectionX, true);
  if (body_->GetBindingPx() > 0 && body_->GetPageSetting().drawBindingLine) {
    const int inset = Y(true, body_->GetTopMarginPx() - body_->GetHeaderHeightPx());
    const int lineX = bindingRight ? right : left - X(true, 3);
    const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, X(true, 3), kBlack));
    dc->MoveTo(lineX, y + inset);
    dc->LineTo(lineX, pageBottom - inset);
    dc->SelectObject(old);
  }
}

}  // namespace structured
