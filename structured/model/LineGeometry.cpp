// Caret and hit-test geometry of a line's display rows, and paragraph-format changes.

#include <algorithm>
#include <cstdlib>

#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

// Converts between display rows, element positions and x coordinates, using the rows that
// BreakIntoRows stored. GetRowEnd decodes a row's end: position -1 means the end of its element,
// and a row without an end element stops at the last element before the line break. GetCaretPoint
// finds the row of a position and adds up widths from the row's start; HitTestRow walks the same
// way until the given x is used up. SetParagraphFormat changes the fields that shape those rows,
// recording a snapshot before and after for undo.
void CLineObj::GetRowEnd(int row, int& elementIndex, int& charPos) const {
  const CLineRow* record = rows_.GetAt(row);
  if (record == nullptr || record->endElement == nullptr) {
    elementIndex = std::max(elements_.GetCount() - 2, 0);
    const CFieldElement* element = elements_.GetAt(elementIndex);
    charPos = element != nullptr ? element->GetLength() : 0;
    return;
  }
  elementIndex = elements_.IndexOf(record->endElement);
  charPos = record->endPos == -1 ? record->endElement->GetLength() : record->endPos;
}

// A position exactly at a row's end belongs to that row: if a row ends in element 1 at 5, position
// 5 is on it and 6 on the next. The row is -1 when no row matches, and x leaves out the parent's
// inset.
platform::Point CLineObj::GetCaretPoint(CDC* dc, const CFieldElement* element, int charPos, bool rowOnly) const {
  const int index = elements_.IndexOf(element);
  int row = -1;
  for (int i = 0; i < rows_.GetCount() && index >= 0; ++i) {
    const CLineRow* record = rows_.GetAt(i);
    // A row without an end element gets an index past the list, so it accepts each remaining
    // position.
    const int endIndex = record->endElement != nullptr ? elements_.IndexOf(record->endElement) : elements_.GetCount();
    if (endIndex > index || (endIndex == index && (record->endPos == -1 || record->endPos >= charPos))) {
      row = i;
      break;
    }
  }
  if (row < 0 || rowOnly || dc == nullptr) return platform::Point{0, row};
  int startIndex = 0, startChar = 0;
  GetRowStart(row, startIndex, startChar);
  int x = GetRowOriginX(row);
  for (int k = startIndex; k < index; ++k) {
    CFieldElement* each = elements_.GetAt(k);
    const int from = k == startIndex ? startChar : 0;
    x += each->GetRangeWidth(dc, from, each->GetLength());
  }
  CFieldElement* target = elements_.GetAt(index);
  const int from = index == startIndex ? startChar : 0;
  if (charPos > from) x += target->GetRangeWidth(dc, from, charPos);
  return platform::Point{x, row};
}

// On entry x includes the inset and row origin; on return it is the snapped position measured from
// the row origin. With inset 10, origin 20 and x 95, rest is 65; a first element 40 wide leaves 25
// to look up in the second. If the position found there is 20 wide, x becomes 60.
bool CLineObj::HitTestRow(CDC* dc, int row, int& x, CFieldElement*& element, int& charPos) const {
  element = nullptr;
  charPos = 0;
  if (rows_.IsEmpty() || elements_.IsEmpty()) {
    x = 0;
    return true;
  }
  row = std::clamp(row, 0, rows_.GetCount() - 1);
  int startIndex = 0, startChar = 0, endIndex = 0, endChar = 0;
  GetRowStart(row, startIndex, startChar);
  GetRowEnd(row, endIndex, endChar);
  startIndex = std::min(startIndex, elements_.GetCount() - 1);
  const int inset = parent_ != nullptr ? parent_->GetLeftInset() : 0;
  int rest = x - inset - GetRowOriginX(row);
  if (rest <= 0) {
    element = elements_.GetAt(startIndex);
    charPos = startChar;
    x = 0;
    return true;
  }
  int left = 0;
  for (int k = startIndex; k <= endIndex && k < elements_.GetCount(); ++k) {
    CFieldElement* each = elements_.GetAt(k);
    const int from = k == startIndex ? startChar : 0;
    const int to = k == endIndex ? endChar : each->GetLength();
    const int width = each->GetRangeWidth(dc, from, to);
    if (rest > width && k < endIndex) {
      rest -= width;
      left += width;
      continue;
    }
    if (rest >= width) {
      element = each;
      charPos = to;
      x = left + width;
      return true;
    }
    int used = 0;
    int pos = each->FitChars(dc, from, rest, used, false, k == endIndex ? endChar : 0);
    if (pos < from) pos = from;
    element = each;
    charPos = pos;
    x = left + (pos > from ? each->GetRangeWidth(dc, from, pos) : 0);
    return true;
  }
  // Reached only when the row's end index lies before its start index, so the loop did not run.
  element = elements_.GetAt(endIndex);
  charPos = endChar;
  x = left;
  return true;
}

// Both edges count: in a row 80 wide, offset 80 is inside and 81 is not.
bool CLineObj::IsXInRow(int row, int x) const {
  const CLineRow* record = rows_.GetAt(row);
  if (record == nullptr) return false;
  const int inset = parent_ != nullptr ? parent_->GetLeftInset() : 0;
  const int offset = x - inset - GetRowOriginX(row);
  return offset >= 0 && offset <= record->width;
}

void CLineObj::SetParagraphFormat(const CParagraphFormat& format) {
  if (table_ != nullptr && !format.keepTable) {
    table_->ApplyParagraphFormat(format);
    return;
  }
  CDocBody* body = document_;
  // Read-only is handled only when it is the sole bit in the mask. It takes its own path, with no
  // undo action.
  if (format.mask == CParagraphFormat::kReadOnly) {
    const int state = format.value > 0 ? 1 : 0;
    if (state == readOnly) return;
    const int old = readOnly;
    readOnly = state;
    if (body != nullptr && body->GetDocMode() == 0) {
      for (CFieldElement* element : elements_) {
        if (auto* text = dynamic_cast<CTextElement*>(element)) {
          text->UpdateText(false, old != 0, state != 0, true);
          if (format.dc != nullptr) text->Measure(format.dc);
        }
      }
    }
    BreakIntoRows(format.dc);
    RecalcLayout();
    return;
  }
  CUndoChangeProps* action = nullptr;
  if (body != nullptr) {
    action = new CUndoChangeProps();
    action->containerType = CONTAINER_LINE;
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos pos = elements_.GetAt(0) != nullptr ? GetElementPos(elements_.GetAt(0)) : GetLinePos();
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    // The old snapshot must be taken before the fields below change; the new one follows after the
    // last change.
    action->SetOldProps(GetSnapshotText(false));
  }
  const unsigned mask = format.mask;
  const int value = format.value;
  bool rebreak = false;
  if (mask & CParagraphFormat::kAlignment) alignment = std::clamp(value, 0, 2);
  // The value is in tenths: 15 gives a factor of 1.5, and the limit of 1000 gives 100.
  if (mask & CParagraphFormat::kLineHeight) minFactor = static_cast<float>(std::clamp(value, 0, 1000) * 0.1);
  if (mask & CParagraphFormat::kIndent) {
    indent = std::clamp(value, -kMaxLength, kMaxLength);
    rebreak = true;
  }
  if (mask & CParagraphFormat::kFixedLine) fixedLine = value > 0 ? 1 : 0;
  if (mask & CParagraphFormat::kFixedHeight) {
    // Only the size counts: -40 is stored as 40.
    fixedHeight = std::min(std::abs(value), kMaxLength);
    rebreak = true;
  }
  if (mask & CParagraphFormat::kLeftMargin) {
    leftMargin = std::clamp(value, -kMaxLength, kMaxLength);
    rebreak = true;
  }
  if (mask & CParagraphFormat::kRightMargin) {
    rightMargin = std::clamp(value, -kMaxLength, kMaxLength);
    rebreak = true;
  }
  const bool inContent = parent_ != nullptr && parent_->GetNodeType() == NODE_CONTENT;
  // The begin and end marks are toggled whatever the value says, and only for lines directly
  // inside a content node.
  if ((mask & CParagraphFormat::kParagraphBegin) && inContent) paragraphBegin = paragraphBegin ? 0 : 1;
  if ((mask & CParagraphFormat::kParagraphEnd) && inContent) paragraphEnd = paragraphEnd ? 0 : 1;
  if (action != nullptr) {
    action->SetNewProps(GetSnapshotText(false));
    body->AddUndoAction(action);
  }
  // Rows come first, because RecalcLayout adds up the rows it finds. Alignment and line height
  // need no new row breaks.
  if (rebreak) BreakIntoRows(format.dc);
  RecalcLayout();
}

}  // namespace structured
