// Painting a line row by row: the elements of each display row, the editing marks and line numbers in the left
// margin, a table line's table, and the ruled lines of the page shading.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// Turns the rows that layout has stored for a line into drawing calls. DrawRows drives the work:
// it limits the requested row range, asks GetRowStart and GetRowOriginX where a row begins, draws
// the elements or the table, and passes the band it has covered to DrawRuledLines. The geometry
// helpers answer in unscaled layout pixels, and DrawRows converts their results when printing.
// Rows must exist beforehand, since a line without rows paints nothing and leaves y as it was.
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kReadOnlyText = platform::RGB(165, 165, 165);
constexpr platform::COLORREF kMarkFill = platform::RGB(235, 240, 249);
constexpr platform::COLORREF kLocatorYellow = platform::RGB(240, 219, 23);

}  // namespace

int CLineObj::GetFullWidth() const {
  if (parent_ == nullptr) return 0;
  return parent_->GetWidth() - 2 * parent_->GetLeftInset();
}

// A positive indent moves row 0, a negative one hangs the rows below it. With indent 30, row 0
// gets 30 and row 1 gets 0; with -30, row 0 gets 0 and row 1 gets 30.
int CLineObj::IndentTerm(int row) const {
  if (row == 0) return indent > 0 ? indent : 0;
  return indent < 0 ? -indent : 0;
}

int CLineObj::GetRowOriginX(int row) const {
  const CLineRow* record = rows_.GetAt(row);
  const int term = IndentTerm(row);
  // With full width 600, margins 20 and 30 and a term of 40, 510 pixels remain. A row 310 wide
  // then starts at 60 when left-aligned, 160 when centred and 260 at the right. A row wider than
  // the space gets a negative offset and reaches out to the left.
  const int available = GetFullWidth() - leftMargin - rightMargin - term;
  const int width = record != nullptr ? record->width : 0;
  int offset = 0;
  if (alignment == 1) offset = (available - width) / 2;
  if (alignment == 2) offset = available - width;
  return leftMargin + term + offset;
}

platform::Point CLineObj::GetRowOrigin(int row) const {
  if (row < 1 || row >= rows_.GetCount()) return platform::Point{0, -1};
  return platform::Point{GetRowOriginX(row), row};
}

int CLineObj::GetRowTextOffset(int row) const {
  const CLineRow* record = rows_.GetAt(row);
  return record != nullptr ? (RowPixelHeight(*record) - record->height) / 2 : 0;
}

// Alignment alone places a table; margins and indent play no part here.
int CLineObj::GetTableOffsetX() const {
  if (table_ == nullptr) return 0;
  const int space = GetFullWidth() - table_->GetWidth();
  if (alignment == 1) return space / 2;
  if (alignment == 2) return space;
  return 0;
}

int CLineObj::GetTableRightSpace() const {
  if (table_ == nullptr) return 0;
  const int space = GetFullWidth() - table_->GetWidth();
  if (alignment == 1) return space / 2;
  if (alignment == 2) return 0;
  return space;
}

void CLineObj::GetRowStart(int row, int& elementIndex, int& charPos) const {
  elementIndex = 0;
  charPos = 0;
  const CLineRow* previous = rows_.GetAt(row - 1);
  if (row <= 0 || previous == nullptr || previous->endElement == nullptr) return;
  elementIndex = elements_.IndexOf(previous->endElement);
  // An end of -1 means the previous row used up its end element, so this row starts at the next
  // one. Otherwise the same element continues: an end at element 2, character 5 gives (2, 5),
  // while -1 gives (3, 0).
  if (previous->endPos == -1) {
    ++elementIndex;
  } else {
    charPos = previous->endPos;
  }
}

// The mark sizes and their distances from x are fixed and not scaled; DrawRows calls this for
// screen output alone.
void CLineObj::DrawEditingMarks(CDC* dc, int x, int y, int offset, int rowHeight) {
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kMarkFill));
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush(kMarkFill));
  if (paragraphBegin) {
    // The tip points down at the bottom of the row's content: y 100, offset 5 and height 20 put it
    // at 125. The paragraph-end mark below mirrors it, with its tip at the top, 105.
    const int b = y + offset + rowHeight;
    const platform::Point points[] = {{x - 9, b - 5}, {x - 9, b - 3}, {x - 6, b}, {x - 3, b - 3}, {x - 3, b - 5}};
    dc->Polygon(points, 5);
  }
  if (paragraphEnd) {
    const int t = y + offset;
    const platform::Point points[] = {{x - 9, t + 5}, {x - 9, t + 3}, {x - 6, t}, {x - 3, t + 3}, {x - 3, t + 5}};
    dc->Polygon(points, 5);
  }
  const CFieldElement* first = elements_.GetAt(0);
  if (first != nullptr && first->GetLocatorFlag()) {
    const int m = y + offset + rowHeight / 2 - 3;
    dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kLocatorYellow));
    dc->SelectObject(platform::Brush(kLocatorYellow));
    dc->Ellipse(x - 8, m, x - 2, m + 6);
  }
  // The pen and brush saved on entry go back here, whether or not the locator mark replaced the
  // fill colours in between.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CLineObj::DrawLineNumber(CDC* dc, int x, int top) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", IndexInParent());
  const platform::Size extent = dc->GetTextExtent(number);
  // The box ends 15 pixels left of x, which keeps the number clear of the editing marks between x
  // - 9 and x - 3.
  platform::Rect box(x - 15 - extent.cx, top, x - 15, top + extent.cy);
  dc->FillSolidRect(box, kWhite);
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  dc->DrawText(number, &box, platform::DT_RIGHT | platform::DT_NOPREFIX);
  dc->SetBkMode(oldMode);
}

int CLineObj::DrawRows(CDC* dc, int& y, int x, int firstRow, int lastRow) {
  if (dc == nullptr) return y;
  CDocBody* body = document_;
  const bool printing = dc->IsPrinting();
  const int mode = body != nullptr ? body->GetDocMode() : 0;
  // Returning before y moves means the hidden line takes up no height.
  if (!printable && mode == 3) return y;
  const int count = rows_.GetCount();
  if (count == 0) return y;
  const auto scaleX = [&](int value) { return printing && body != nullptr ? body->ScaleX(value) : value; };
  const auto scaleY = [&](int value) { return printing && body != nullptr ? body->ScaleY(value) : value; };
  const bool inContent = parent_ != nullptr && parent_->GetNodeType() == NODE_CONTENT;
  // A line outside the print range draws no content, yet y still advances by its height, so the
  // lines after it keep their place on the page.
  bool suppressed = false;
  if (printing && inContent && body != nullptr) {
    const int rangeMode = body->GetPrintRangeMode();
    const int index = IndexInParent();
    if ((rangeMode == 1 || rangeMode == 2) && (index < body->GetFirstPrintLine() || index > body->GetLastPrintLine())) {
      suppressed = true;
    }
  }
  const bool greyed = !printing && readOnly && mode == 0;
  const platform::COLORREF oldColor = greyed ? dc->SetTextColor(kReadOnlyText) : 0;
  const bool numbered = !printing && inContent && body != nullptr && body->GetLineNumbersShown() != 0;
  const int first = std::max(firstRow, 0);
  const int last = lastRow < 0 ? count - 1 : std::min(lastRow, count - 1);
  const int top = y;

  if (table_ != nullptr) {
    const int tableX = x + scaleX(GetTableOffsetX());
    if (numbered && first == 0) DrawLineNumber(dc, x, y);
    if (!suppressed) {
      table_->DrawRows(dc, y, tableX, first, last);
      CFieldElement* lineBreak = elements_.GetLast();
      if (last == count - 1 && lineBreak != nullptr) {
        const int unit = GetLineUnit();
        int breakX = tableX + scaleX(table_->GetWidth());
        // The line break stands right of the table, level with its last line unit. Rows of 40 and
        // 60 with a unit of 20 put it 80 below y; a single-row table has it at the top.
        const int breakY = count > 1 ? y + scaleY(GetRowsHeightInclusive(first, last) - unit) : y;
        lineBreak->DrawContent(dc, breakY, breakX, 0, scaleY(unit), scaleY(unit), 0, -1);
      }
    }
    y += scaleY(GetRowsHeightInclusive(first, last));
  } else {
    for (int r = first; r <= last; ++r) {
      const CLineRow* row = rows_.GetAt(r);
      const int pitch = RowPixelHeight(*row);
      const int offset = scaleY((pitch - row->height) / 2);
      if (!printing && r == 0 && (mode == 0 || mode == 2)) DrawEditingMarks(dc, x, y, offset, scaleY(row->height));
      if (numbered && r == 0) DrawLineNumber(dc, x, y + offset);
      if (!suppressed) {
        int elementX = x + scaleX(GetRowOriginX(r));
        int index = 0, startChar = 0;
        GetRowStart(r, index, startChar);
        // Suppose the row starts at element 2, character 5, and ends in element 4 at 3. Element 2
        // is drawn from 5 on, element 3 whole, element 4 up to 3. The closing row has no end
        // element, so the loop runs through the last element.
        for (; index < elements_.GetCount(); ++index) {
          CFieldElement* element = elements_.GetAt(index);
          if (element == row->endElement) {
            // When the start equals the end position, no character of the element falls in this
            // row and it is skipped.
            if (row->endPos == -1 || startChar < row->endPos) {
              element->DrawContent(dc, y, elementX, offset, scaleY(row->height), scaleY(pitch), startChar,
                                   row->endPos);
            }
            break;
          }
          element->DrawContent(dc, y, elementX, offset, scaleY(row->height), scaleY(pitch), startChar, -1);
          // The start character applies to the row's first element; the following ones begin at 0.
          startChar = 0;
        }
      }
      y += scaleY(pitch);
    }
  }
  // Runs after the content because y has by now reached the bottom of the painted rows.
  DrawRuledLines(dc, top, x, y, x + scaleX(GetFullWidth()));
  if (greyed) dc->SetTextColor(oldColor);
  return y;
}

void CLineObj::DrawRuledLines(CDC* dc, int top, int left, int bottom, int right) {
  CDocBody* body = document_;
  if (dc == nullptr || body == nullptr) return;
  if (table_ != nullptr && table_->tableBorder) return;
  if (parent_ == nullptr || parent_->GetNodeType() != NODE_CONTENT) return;
  const CPageSetting& page = body->GetPageSetting();
  if (!page.drawShading || page.shadingType != 2) return;
  const bool printing = dc->IsPrinting();
  const int step = printing ? body->ScaleY(body->GetLineHeight(false)) : body->GetLineHeight(false);
  // A step of zero or less would keep the loop below from ever ending.
  if (step <= 0) return;
  // In print the last rule is checked against the bottom margin of the page, on screen against the
  // bottom of the line.
  const int limit = printing ? body->ScaleY(body->GetPageHeightPx()) - dc->GetDeviceCaps(platform::PHYSICALOFFSETY) -
                                   body->ScaleY(body->GetBottomMarginPx())
                             : bottom;
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kBlack));
  int y = top + step;
  // The loop stops one rule early and leaves the last to the limit check. From top 100 to bottom
  // 190 with step 30 it draws 130 and 160, and 190 follows if the limit allows.
  for (; y + step <= bottom; y += step) {
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
  }
  if (y <= limit) {
    dc->MoveTo(left, y);
    dc->LineTo(right, y);
  }
  // A table's height need not be a multiple of the step, so its bottom edge gets a rule of its
  // own.
  if (table_ != nullptr) {
    dc->MoveTo(left, bottom);
    dc->LineTo(right, bottom);
  }
  dc->SelectObject(oldPen);
}

}  // namespace structured
