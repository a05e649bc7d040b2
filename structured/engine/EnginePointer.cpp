// The keyword query, the pointer's cursor and tooltip over the pages, and resizing a table column by dragging
// its border.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

// Offers the dictionary in a list and inserts the chosen keyword, picks a cursor and tooltip for
// the point under the mouse, and shifts width between neighbouring table columns. TrackPointer
// looks up its element through HitTest without moving the caret, whereas ResizeColumn and
// OpenValuePopup act on the caret's element, so the caret must be in place before they are called.
// Read-only mode refuses every change here but still gives tooltips.
bool CEditEngine::QueryKeyword() {
  if (IsReadOnlyMode()) return false;
  std::vector<std::string> entries;
  for (int i = 0; i < dictionary_.GetCount(); ++i) {
    const KEYWORD_INDEX& record = dictionary_.GetAt(i);
    std::string entry = record.initials;
    if (entry.size() < 16) entry.append(16 - entry.size(), ' ');
    entries.push_back(entry + record.keyword);
  }
  std::string chosen;
  if (window_ == nullptr || !window_->RunKeywordList(entries, chosen)) return false;
  return InsertKeywordText(chosen);
}

// Layer 2, name Pulse and code P01 give "2.Pulse(P01)", with the tip text following directly;
// empty parts drop out along with their punctuation.
std::string CEditEngine::GetTooltipText(const CFieldElement* element) const {
  std::string text;
  const std::string layer = element->GetLayerNo();
  if (!layer.empty()) text += layer + ".";
  text += element->GetName();
  if (!element->GetCode().empty()) text += "(" + element->GetCode() + ")";
  const std::string tip = element->GetTipText();
  if (!tip.empty()) text += tip;
  return text;
}

int CEditEngine::TrackPointer(int x, int y, std::string& tooltip) {
  tooltip.clear();
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || body->GetEditArea() != NODE_CONTENT) return kCursorNone;
  const CEditWndBase::PageLayout layout = GetPageLayout();
  if (x < layout.leftOrigin || x > layout.leftOrigin + body->GetPageWidthPx(false)) return kCursorNone;
  const int inPage = x - layout.leftOrigin;
  if (inPage < body->GetLeftMarginPx(false) || inPage > body->GetLeftMarginPx(false) + body->GetContentWidthPx()) {
    return kCursorMargin;
  }
  const int savedDocument = currentDocument_;
  CFieldElement* element = HitTest(x, y, false);
  currentDocument_ = savedDocument;
  if (element == nullptr) return kCursorNone;
  // Over a column border of a table cell: the border can be dragged.
  if (CLineObj* line = element->GetLine(); line != nullptr && line->GetParent() != nullptr &&
                                           line->GetParent()->GetNodeType() == NODE_CELL) {
    // Tested before the element's own kind, so near a border the column cursor wins over a picture
    // or link in the cell.
    if (ColumnBorderAt(static_cast<const CCellObj*>(line->GetParent()), x) >= 0) return kCursorColumn;
  }
  if (element->GetKind() == FET_IMAGE) return kCursorMove;
  if (element->GetTextKind() == E_TEXT_HYPERLINK || element->IsButton()) {
    // In read-only mode a link or button falls through to the text cursor, with the same tooltip.
    if (!IsReadOnlyMode()) {
      tooltip = GetTooltipText(element);
      return kCursorHand;
    }
  }
  tooltip = GetTooltipText(element);
  return kCursorText;
}

// A positive delta moves the border to the right. The columns on its two sides change by opposite
// amounts: 100 and 80 with a delta of 15 become 115 and 65.
bool CEditEngine::ResizeColumn(int delta, bool leftBorder) {
  CCellObj* cell = GetCaretCell();
  if (delta == 0 || IsReadOnlyMode() || busy != 0 || cell == nullptr) return false;
  CTableObj* table = cell->GetTable();
  CLineObj* base = currentElement_->GetBaseLine();
  if (table == nullptr || base == nullptr || base->readOnly) return false;
  StartUserAction();
  // Opened before the widths change and closed after the new layout, so that the pair spans the
  // whole change.
  CTableObj::PropsPair pair = table->BeginPropsPair();
  std::vector<unsigned> widths;
  table->GetColumnWidths(widths);
  auto adjust = [&](int column, int change) {
    // The table's outer borders have a column on one side only; the missing neighbour is skipped.
    if (column < 0 || column >= static_cast<int>(widths.size())) return;
    // Computed as signed, since a large negative change would wrap around in unsigned: 20 with -50
    // gives -30, which is then raised to 1.
    const long width = static_cast<long>(widths[static_cast<size_t>(column)]) + change;
    widths[static_cast<size_t>(column)] = static_cast<unsigned>(std::clamp<long>(width, 1, CTableObj::kMaxLength));
  };
  if (leftBorder) {
    adjust(cell->leftAttach - 1, delta);
    adjust(cell->leftAttach, -delta);
  } else {
    adjust(cell->rightAttach, -delta);
    adjust(cell->rightAttach - 1, delta);
  }
  table->SetColumnWidths(widths);
  RelayoutTable(table);
  table->EndPropsPair(pair);
  // The pages must be rebuilt first, because the caret's page is searched among them and the
  // scroll height counts them.
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
  return true;
}

bool CEditEngine::OpenValuePopup(int screenX, int screenY) {
  if (IsReadOnlyMode() || currentElement_ == nullptr) return false;
  const CLineObj* line = currentElement_->GetLine();
  if (line == nullptr || line->readOnly) return false;
  currentElement_->Activate(caretPos_, screenX, screenY);
  return true;
}

}  // namespace structured
