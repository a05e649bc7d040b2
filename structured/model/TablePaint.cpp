// Painting tables and cells on screen and on a printer: background, content by row slices, border lines, guide
// lines, the diagonal, ruling lines and the locator mark.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kGuideGrey = platform::RGB(192, 192, 192);
constexpr platform::COLORREF kLocatorYellow = platform::RGB(240, 219, 23);

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Table

void CTableObj::DrawLocatorMark(CDC* dc, int y, int x) {
  // The mark shows only on screen and while the document can be edited; without a document it is
  // still painted.
  if (!locatorFlag_ || dc->IsPrinting()) return;
  if (document_ != nullptr && document_->IsReadOnlyMode()) return;
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kLocatorYellow));
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush(kLocatorYellow));
  // Screen pixels need no scaling here, as printing has already returned. For a table at x 100, y
  // 50 the ellipse fills the box 92..98 by 44..50, just outside the left edge.
  dc->Ellipse(x - 8, y - 6, x - 2, y);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Every cell gets the table's own origin and adds its column and row offsets itself.
int CTableObj::Draw(CDC* dc, int y, int x) {
  if (dc == nullptr) return 0;
  DrawLocatorMark(dc, y, x);
  for (CCellObj* cell : cells_) cell->Draw(dc, y, x);
  return 0;
}

// Both row numbers are inclusive, and a negative one means that end of the table. With five rows,
// first 2 and last -1 become 2 and 4, and the cells receive the half-open range 2..5.
int CTableObj::DrawRows(CDC* dc, int y, int x, int first, int last) {
  if (dc == nullptr) return 0;
  const int lastRow = GetRowCount() - 1;
  if ((first == -1 && last == -1) || (first == 0 && last == lastRow)) return Draw(dc, y, x);
  if (first < 0) first = 0;
  if (last < 0) last = lastRow;
  // Only the piece holding the top row carries the mark, so a table painted in several pieces
  // shows it once.
  if (first == 0) DrawLocatorMark(dc, y, x);
  for (CCellObj* cell : cells_) cell->DrawRows(dc, y, x, first, last + 1);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Cell

bool CCellObj::IsPrinting(CDC* dc) const { return dc != nullptr && dc->IsPrinting(); }

// Layout sizes stay as they are on screen; they are converted through the document only for a
// printing device.
int CCellObj::ScaleX(CDC* dc, int value) const {
  return IsPrinting(dc) && document_ != nullptr ? document_->ScaleX(value) : value;
}

int CCellObj::ScaleY(CDC* dc, int value) const {
  return IsPrinting(dc) && document_ != nullptr ? document_->ScaleY(value) : value;
}

int CCellObj::ColumnOffset() const {
  const CTableObj* table = GetTable();
  return table != nullptr ? table->GetColumnsWidth(0, leftAttach) : 0;
}

// Unscaled distance from the top of fromRow to the cell. A cell starting at row 5 gets the heights
// of rows 3 and 4 when fromRow is 3; one starting at or above fromRow gets 0, so a row-spanning
// cell continues at the top of the painted band.
int CCellObj::RowOffset(int fromRow) const {
  const CTableObj* table = GetTable();
  return table != nullptr && topAttach > fromRow ? table->GetRowsHeight(fromRow, topAttach) : 0;
}

int CCellObj::Draw(CDC* dc, int y, int x) {
  if (dc == nullptr) return 0;
  x += ScaleX(dc, ColumnOffset());
  y += ScaleY(dc, RowOffset(0));
  const platform::Rect box(x, y, x + ScaleX(dc, width_ > 0 ? width_ : 0), y + ScaleY(dc, height_ > 0 ? height_ : 0));
  // The background must come before the content, since a solid fill would wipe out lines already
  // painted.
  if (document_ == nullptr || !document_->GetDrawShading()) dc->FillSolidRect(box, kWhite);
  int lineY = y;
  const int lineX = x + ScaleX(dc, leftPad);
  for (CLineObj* line : lines_) line->DrawRows(dc, lineY, lineX, -1, -1);
  DrawFrame(dc, box, true);
  DrawShading(dc, box.top, box.left, box.bottom, box.right);
  return 0;
}

int CCellObj::DrawSlice(CDC* dc, const CCellRowSlice& slice, int y, int x) {
  const int first = lines_.IndexOf(slice.firstLine);
  const int last = lines_.IndexOf(slice.lastLine);
  for (int i = first; i >= 0 && i <= last; ++i) {
    CLineObj* line = lines_.GetAt(i);
    const int from = i == first ? std::max(slice.firstRow, 0) : 0;
    const int to = i == last ? slice.lastRow : -1;
    line->DrawRows(dc, y, x, from, to);
  }
  return y;
}

// Here end is exclusive, unlike the last row given to the table's DrawRows.
int CCellObj::DrawRows(CDC* dc, int y, int x, int first, int end) {
  if (dc == nullptr) return 0;
  if (first == -1 && end == -1) return Draw(dc, y, x);
  if (first < 0) first = 0;
  if (end < 0) end = botAttach;
  // Rows first..end-1 and the cell's rows must meet; the slices of those rows are painted.
  const int paintedTop = std::max(first, topAttach);
  // A cell over rows 1..3 (botAttach 4) painted for the band 2..6 is cut to rows 2 and 3.
  const int paintedEnd = std::min(end, botAttach);
  if (paintedTop >= paintedEnd) return 0;
  const CTableObj* table = GetTable();
  if (table == nullptr) return 0;
  x += ScaleX(dc, ColumnOffset());
  y += ScaleY(dc, RowOffset(first));
  // The height comes from the painted rows rather than height_, because the cell may reach beyond
  // the band.
  const platform::Rect box(x, y, x + ScaleX(dc, width_ > 0 ? width_ : 0),
                           y + ScaleY(dc, table->GetRowsHeight(paintedTop, paintedEnd)));
  if (document_ == nullptr || !document_->GetDrawShading()) dc->FillSolidRect(box, kWhite);
  int lineY = y;
  const int lineX = x + ScaleX(dc, leftPad);
  for (const CCellRowSlice* slice : slices_) {
    if (slice->row >= paintedTop && slice->row < paintedEnd) lineY = DrawSlice(dc, *slice, lineY, lineX);
  }
  // A cell that continues below the band keeps its bottom side open.
  DrawFrame(dc, box, end >= botAttach);
  DrawShading(dc, box.top, box.left, box.bottom, box.right);
  return 0;
}

void CCellObj::DrawFrame(CDC* dc, const platform::Rect& box, bool bottomEdge) {
  const CTableObj* table = GetTable();
  if (table == nullptr) return;
  const bool printing = IsPrinting(dc);
  if (table->tableBorder) {
    platform::Pen oldPen;
    if (printing) {
      if (document_ != nullptr) {
        const int mode = document_->GetPrintRangeMode();
        const CLineObj* line = table->GetLine();
        const int index = line != nullptr ? line->IndexInParent() : -1;
        // Leaving here is harmless to the device context, because the printing pen has not been
        // selected yet.
        if ((mode == 1 || mode == 2) &&
            (index < document_->GetFirstPrintLine() || index > document_->GetLastPrintLine())) {
          return;
        }
        if (mode == 2 && !selected) return;
      }
      oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, ScaleY(dc, 1), kBlack));
    }
    dc->MoveTo(box.left, box.top);
    // A hidden edge still moves the current position, so the clockwise walk from the top-left
    // corner stays in step and the next edge starts at the right corner.
    auto edge = [&](bool draw, int x, int y) {
      if (draw) {
        dc->LineTo(x, y);
      } else {
        dc->MoveTo(x, y);
      }
    };
    edge(drawTop != 0, box.right, box.top);
    edge(drawRight != 0, box.right, box.bottom);
    edge(drawBot != 0 && bottomEdge, box.left, box.bottom);
    edge(drawLeft != 0, box.left, box.top);
    // LineTo leaves out its end point, so a left edge drawn without a top edge would miss this
    // corner pixel.
    if (!printing) dc->SetPixel(box.left, box.top, kBlack);
    if (fillStyle == 1) {
      dc->MoveTo(box.left, box.top);
      dc->LineTo(box.right, box.bottom);
    } else if (fillStyle == 2) {
      dc->MoveTo(box.left, box.bottom);
      dc->LineTo(box.right, box.top);
    }
    // On screen the frame uses whatever pen was already selected, so only printing has one to
    // restore.
    if (printing) dc->SelectObject(oldPen);
    return;
  }
  // Guide lines ignore the four edge flags, and outline the cell on screen only.
  if (table->hideBorder && !printing) {
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kGuideGrey));
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->LineTo(box.right, box.bottom);
    dc->LineTo(box.left, box.bottom);
    dc->LineTo(box.left, box.top);
    dc->SelectObject(oldPen);
  }
}

void CCellObj::DrawShading(CDC* dc, int top, int left, int bottom, int right) {
  if (!drawShading || dc == nullptr) return;
  const CTableObj* table = GetTable();
  const int step = ScaleY(dc, table != nullptr ? table->GetUnitLineHeight() : 21);
  // A step of zero or less would keep the loop below from ending.
  if (step <= 0) return;
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, ScaleY(dc, 1), kBlack));
  // A ruling line needs a full step beneath it, which keeps lines off the bottom edge. With top 0,
  // bottom 84 and step 21, lines fall at 21, 42 and 63.
  for (int k = 1; top + (k + 1) * step <= bottom; ++k) {
    dc->MoveTo(left, top + k * step);
    dc->LineTo(right, top + k * step);
  }
  dc->SelectObject(oldPen);
}

}  // namespace structured
