// The caret by the mouse and by Tab and the page keys: a click places it (Shift extends the selection, Ctrl
// selects the whole element), dragging extends the selection, Tab steps between elements, Page Up and Page Down
// move by the window's height.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

// Moves the caret by mouse, Tab and page keys and keeps the active section's stored caret and
// selection in step with it. HitTest comes first and sets the live caret; GetCaretPos then reads
// it for the section. For a Shift click or a drag, ExtendSelectionToClick takes the section's
// stored caret as the fixed anchor and the live caret as the moving end. A plain click or a Tab
// step within the line stores the live caret anew, so the next extension starts from there.
void CEditEngine::ExtendSelectionToClick() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return;
  CCursorPos now;
  GetCaretPos(now);
  const CCursorPos anchor = section->GetCaretPos();
  // With no anchor stored (negative baseline), or with the caret back on the anchor, there is no
  // range to select, so the live caret is stored as the anchor.
  if (anchor.baseline < 0 || anchor.IsEqual(now)) {
    section->SetCaretPos(now, false);
    return;
  }
  const bool forward = now.IsAfter(anchor);
  CCursorPos start = forward ? anchor : now, end = forward ? now : anchor;
  SnapSelectionEnds(section, start, end, !forward);
  // The anchor goes back as it was, not as a snapped end, so that further dragging still measures
  // from the same place.
  section->SetCaretPosValue(anchor);
  section->SetSelection(start, end);
}

bool CEditEngine::ClickAt(int x, int y, bool shift, bool ctrl) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  section->SetUndoStepStart(1);
  // This comes before the hit test, so the old selection is dropped even when the click hits
  // nothing. With Shift it stays, to be extended.
  if (section->HasSelection() && !shift) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  if (HitTest(x, y, true) == nullptr) return false;
  UpdateCaretPage(true);
  if (shift) {
    ExtendSelectionToClick();
  } else if (ctrl && currentElement_ != nullptr) {
    CCursorPos start;
    GetCaretPos(start);
    // Ctrl selects the element from 0 to its length, so 0 to 6 for one of length 6. The end
    // becomes the stored caret, from which a later Shift click extends.
    start.charpos = 0;
    CCursorPos end = start;
    end.charpos = currentElement_->GetLength();
    SetCurrentElement(currentElement_, end.charpos);
    section->SetCaretPosValue(end);
    section->SetSelection(start, end);
  } else if (!pictureSelected_) {
    // A plain click leaves no selection, unless it took a picture whole.
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  UpdateView(1);
  return true;
}

bool CEditEngine::DragTo(int x, int y) {
  if (HitTest(x, y, true) == nullptr) return false;
  ExtendSelectionToClick();
  UpdateView(1);
  return true;
}

bool CEditEngine::OnKeyTab(bool backwards) {
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetLine() == nullptr) return false;
  CLineObj* line = element->GetLine();
  const int index = line->IndexOfElement(element);
  if (!backwards) {
    // At the end of the line's content there is no element to step to here, so the caret goes to
    // the element's end and MoveRight takes it on.
    if (line->IsLastContentElement(element) || element->GetKind() == FET_LINEBREAK) {
      SetCurrentElement(element, element->GetLength());
      return MoveRight(false);
    }
    CFieldElement* next = line->GetElementAt(index + 1);
    // Tab lands one step inside the element rather than at its head; an empty element gives 0 and
    // needs no stepping.
    int pos = std::min(1, next->GetLength());
    if (pos > 0) StepPos(next, 0, +1, pos);
    SetCurrentElement(next, pos);
  } else {
    if (index == 0) {
      SetCurrentElement(element, 0);
      return MoveLeft(false);
    }
    CFieldElement* previous = line->GetElementAt(index - 1);
    // Going backwards also lands one step in from the front, not at the element's end.
    int pos = std::min(1, previous->GetLength());
    if (pos > 0) StepPos(previous, 0, +1, pos);
    SetCurrentElement(previous, pos);
  }
  UpdateCaretPage(false);
  if (CSectionObj* section = GetActiveSection()) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  UpdateView(1);
  return true;
}

bool CEditEngine::MoveByPage(int direction, bool extend) {
  if (currentElement_ == nullptr) return false;
  CLineObj* line = currentElement_->GetLine();
  // On the first row of the record's first line Page Up does nothing, and on the last row of its last line
  // Page Down does nothing: the caret and the selection stay as they are.
  const bool edgeRow = direction < 0 ? caretRow_ <= 0 : caretRow_ >= line->GetRowCount() - 1;
  if (edgeRow) {
    bool edge = false;
    const CSectionObj* container = line->GetContainer();
    const int index = line->IndexInParent();
    const bool edgeLine = direction < 0 ? index <= 0 : container != nullptr && index >= container->GetLineCount() - 1;
    if (edgeLine) {
      const CLineObj* base = currentElement_->GetBaseLine();
      const CSectionObj* section = base != nullptr ? base->GetContainer() : nullptr;
      const int baseIndex = base != nullptr ? base->IndexInParent() : -1;
      const bool edgeBase = direction < 0 ? baseIndex <= 0 : section != nullptr && baseIndex >= section->GetLineCount() - 1;
      // Outside a table this stays true; in a cell, a neighbouring cell in the direction of travel
      // means there is still somewhere to go.
      bool edgeCell = true;
      if (const auto* cell = dynamic_cast<const CCellObj*>(container)) {
        const CTableObj* table = cell->GetTable();
        edgeCell = table == nullptr || table->GetAdjacentCell(cell, direction, 0) == nullptr;
      }
      const bool edgeDocument =
          direction < 0 ? currentDocument_ <= 0 : currentDocument_ >= GetDocumentCount() - 1;
      edge = edgeBase && edgeCell && edgeDocument;
    }
    if (edge) return false;
  }
  CDC* dc = GetMeasureDC();
  const platform::Point point = line->GetCaretPoint(dc, currentElement_, caretPos_, false);
  platform::Rect page;
  if (!GetPageRect(page, -1)) return false;
  // The caret's point on the sheet: its page's text area, its line's top and its x.
  CDocBody* body = GetCurrentDocument();
  CLineObj* base = currentElement_->GetBaseLine();
  const CSectionObj* content = body->GetContent();
  int y = page.top + body->GetTopMarginPx();
  for (int i = 0; i < content->GetLineCount() && content->GetLineAt(i) != base; ++i) {
    y += content->GetLineAt(i)->GetHeight();
  }
  // Brings the height summed over all pages back onto one sheet: with page.top 100, a page height
  // of 1000 and y 2350, 2250 % 1000 + 100 gives 350. The max keeps the divisor from being zero.
  y = (y - page.top) % std::max(body->GetPageHeightPx(), 1) + page.top;
  const int x = page.left + body->GetLeftMarginPx(false) + std::max(point.x, 0);
  int clientRight = 0, clientBottom = 0;
  if (window_ != nullptr) window_->GetClientBottomRight(clientRight, clientBottom);
  // A step is at least half a page, which also serves when there is no window and clientBottom
  // stays 0.
  const int height = std::max(clientBottom, body->GetPageHeightPx() / 2);
  int width = 0, total = 0;
  GetTotalExtent(width, total);
  // A step past either end stops there: y 300 less a height of 500 gives -200, which becomes 0.
  const int target = std::clamp(y + direction * height, 0, total);
  if (HitTest(x, target, true) == nullptr) return false;
  UpdateCaretPage(false);
  if (CSectionObj* section = GetActiveSection()) FollowCaret(section, extend);
  UpdateView(1);
  return true;
}

bool CEditEngine::MovePageUp(bool extend) { return MoveByPage(-1, extend); }
bool CEditEngine::MovePageDown(bool extend) { return MoveByPage(+1, extend); }

}  // namespace structured
