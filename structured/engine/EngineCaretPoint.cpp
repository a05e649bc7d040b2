// Where the caret stands on the view's sheet: the current page's top, the rows above the caret's row (inside
// a table: the cell's place and the lines above in the cell) and the width of the text before the caret.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// The rows' heights as the page paints them (each row takes its whole line pitch).
int RowsHeight(const CLineObj* line, int first, int last) {
  int height = 0;
  for (int r = first; r < last; ++r) height += line->GetRowPixelHeight(r);
  return height;
}

// Whether (element, position) is where display row `row` of the line begins (also as the end of the element
// before, when the row begins with an element).
bool IsAtRowStart(const CLineObj& line, int row, const CFieldElement* element, int pos) {
  int startIndex = 0, startChar = 0;
  line.GetRowStart(row, startIndex, startChar);
  const int index = line.IndexOfElement(element);
  if (index == startIndex && pos == startChar) return true;
  return startChar == 0 && index == startIndex - 1 && pos == element->GetLength();
}

}  // namespace

int CEditEngine::PageAreaTop(CDocBody* body, int area) const {
  const int headerTop = body->GetTopMarginPx() - body->GetHeaderHeightPx();
  switch (area) {
    case NODE_FIXHEADER: return headerTop;
    case NODE_HEADER: return headerTop + (body->HasFixHeader() ? body->GetFixHeader()->GetTotalHeight() : 0);
    case NODE_FOOTER: return body->GetPageHeightPx() - body->GetBottomMarginPx();
    default: return body->GetTopMarginPx();
  }
}

bool CEditEngine::ComputeCaretPoint(int& x, int& y) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || currentElement_ == nullptr || currentPage_ < 0 || currentPage_ >= body->GetPageCount()) {
    return false;
  }
  CLineObj* line = currentElement_->GetLine();
  CLineObj* base = currentElement_->GetBaseLine();
  if (line == nullptr || base == nullptr) return false;
  platform::Point point = line->GetCaretPoint(GetMeasureDC(), currentElement_, caretPos_, false);
  if (point.y < 0) return false;
  // The end of a row and the start of the next are one place in the text: a caret put at the start of a row (a
  // click there) stays on that row instead of showing at the end of the row above.
  if (line == base && point.y != caretRow_) {
    const platform::Point start = line->GetRowOrigin(caretRow_);
    if (start.y > 0 && start.y == point.y + 1 && IsAtRowStart(*line, start.y, currentElement_, caretPos_)) point = start;
  }
  const int area = body->GetEditArea();
  int top = PageAreaTop(body, area);
  bool found = false;
  if (area != NODE_CONTENT) {
    // A page area is painted whole on every page from its top: the lines before the base line lie above it.
    CSectionObj* section = body->GetActiveSection();
    if (section == nullptr || base->GetContainer() != section) return false;
    for (int i = 0; i < section->GetLineCount() && !found; ++i) {
      const CLineObj* each = section->GetLineAt(i);
      if (each == base) {
        found = true;
      } else {
        top += RowsHeight(each, 0, each->GetRowCount());
      }
    }
  } else {
    // The top of the base line's first row, from the page's top (negative when it began on an earlier page).
    const CDocPage* page = body->GetPageAt(currentPage_);
    for (const CLineObj* each = page->GetStartLine(); each != nullptr; each = each->GetNextLine()) {
      const int startRow = each == page->GetStartLine() ? std::max(page->GetStartRow(), 0) : 0;
      if (each == base) {
        top -= RowsHeight(each, 0, startRow);
        found = true;
        break;
      }
      top += RowsHeight(each, startRow, each->GetRowCount());
      if (each == page->GetEndLine()) break;
    }
  }
  if (!found) return false;
  int inPageX = point.x;
  // The caret stands on the text of its row: its bottom at the row's bottom less half the extra line spacing.
  const int caretHeight = std::max(GetCaretHeight(), 1);
  int inPageY = top + RowsHeight(line, 0, point.y + 1) - line->GetRowTextOffset(point.y) - caretHeight;
  if (line != base) {
    const CCellObj* cell = GetCaretCell();
    const CTableObj* table = cell != nullptr ? cell->GetTable() : nullptr;
    if (table == nullptr) return false;
    inPageX += base->GetTableOffsetX() + cell->GetContentOrigin().x;
    inPageY += table->GetCellOrigin(cell).y + cell->GetLineTop(line);
  }
  const CEditWndBase::PageLayout layout = GetPageLayout();
  x = layout.leftOrigin + body->GetLeftMarginPx(false) + inPageX;
  y = BandStart(currentDocument_) + currentPage_ * (layout.pageGap + body->GetPageHeightPx()) + inPageY;
  return true;
}

}  // namespace structured
