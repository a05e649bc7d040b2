// Caret movement with the keys: one character left or right (double-byte characters whole, never resting at
// position 0 of an element that is not first in its line, stepping over empty elements and into the lines of
// neighbouring cells), to the row's start or end, one row up or down; and the selection that Shift extends.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

CCellObj* CellOf(const CLineObj* line) {
  CElement* parent = line != nullptr ? line->GetParent() : nullptr;
  return parent != nullptr && parent->GetNodeType() == NODE_CELL ? static_cast<CCellObj*>(parent) : nullptr;
}

// The line a move enters from before (last) or after (first): a table line is entered in its last or first cell.
CLineObj* EnterLine(CLineObj* line, bool fromBelow) {
  if (line == nullptr || line->GetTable() == nullptr) return line;
  CTableObj* table = line->GetTable();
  if (table->GetCellCount() == 0) return nullptr;
  CCellObj* cell = table->GetCellAt(fromBelow ? table->GetCellCount() - 1 : 0);
  if (cell->GetLineCount() == 0) return nullptr;
  return fromBelow ? cell->GetLastLine() : cell->GetFirstLine();
}

// The line before (step -1) or after (step +1) a line: in a cell, the neighbouring line of the cell, then of the
// neighbouring cell, then the line beside the table's line; in a section, the neighbouring line.
CLineObj* NeighbourLine(CLineObj* line, int step, int rowStep) {
  CSectionObj* container = line->GetContainer();
  if (container == nullptr) return nullptr;
  const int index = container->IndexOfLine(line);
  const int next = index + step;
  if (next >= 0 && next < container->GetLineCount()) return EnterLine(container->GetLineAt(next), step < 0);
  CCellObj* cell = CellOf(line);
  if (cell == nullptr) return nullptr;
  CTableObj* table = cell->GetTable();
  if (table == nullptr) return nullptr;
  CCellObj* other = rowStep != 0 ? table->GetAdjacentCell(cell, rowStep, 0) : table->GetAdjacentCell(cell, 0, step);
  if (other != nullptr && other->GetLineCount() > 0) return step < 0 ? other->GetLastLine() : other->GetFirstLine();
  CLineObj* tableLine = static_cast<CLineObj*>(table->GetParent());
  if (tableLine == nullptr) return nullptr;
  CSectionObj* section = tableLine->GetContainer();
  const int at = section != nullptr ? section->IndexOfLine(tableLine) + step : -1;
  if (section == nullptr || at < 0 || at >= section->GetLineCount()) return nullptr;
  return EnterLine(section->GetLineAt(at), step < 0);
}

// The element before the line break (the last content element) or the line's only element.
CFieldElement* LastContentElement(const CLineObj* line) {
  const int count = line->GetElementCount();
  return count >= 2 ? line->GetElementAt(count - 2) : line->GetElementAt(0);
}

}  // namespace

bool CEditEngine::StepPos(CFieldElement* element, int pos, int direction, int& newPos) {
  if (element->GetKind() == FET_TEXT) return element->StepChar(pos, direction, newPos);
  newPos = pos + (direction > 0 ? 1 : -1);
  if (newPos < 0 || newPos > element->GetLength()) {
    newPos = pos;
    return false;
  }
  return true;
}

void CEditEngine::NormalizeCaret() {
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetLine() == nullptr) return;
  CLineObj* line = element->GetLine();
  if (element->GetKind() == FET_LINEBREAK && line->GetElementCount() >= 2) {
    CFieldElement* before = LastContentElement(line);
    SetCurrentElement(before, before->GetLength());
    return;
  }
  int index = line->IndexOfElement(element);
  if (caretPos_ != 0 || index <= 0) return;
  // Back to the end of the previous non-empty element (the first element when all before are empty).
  do {
    element = line->GetElementAt(--index);
  } while (index > 0 && element->GetLength() == 0);
  SetCurrentElement(element, element->GetLength());
}

void CEditEngine::PlaceAtLineEnd(CLineObj* line) {
  CFieldElement* last = LastContentElement(line);
  SetCurrentElement(last, last->GetLength());
}

void CEditEngine::PlaceAtLineStart(CLineObj* line) { SetCurrentElement(line->GetElementAt(0), 0); }

CSectionObj* CEditEngine::GetActiveSection() const {
  CDocBody* body = GetCurrentDocument();
  return body != nullptr ? body->GetActiveSection() : nullptr;
}

void CEditEngine::FollowCaret(CSectionObj* section, bool extend) {
  if (extend) {
    ExtendSelection();
    return;
  }
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
}

bool CEditEngine::FinishMove(bool extend, bool hadSelection, CFieldElement* before) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  // The next edit after a caret movement begins a new undo step.
  section->SetUndoStepStart(1);
  FollowCaret(section, extend);
  // The caret's page and point follow it, so that the view can keep it visible.
  UpdateCaretPage(false);
  UpdateView(hadSelection || section->HasSelection() || before != currentElement_ ? 1 : 0);
  return true;
}

bool CEditEngine::MoveLeft(bool extend) {
  CSectionObj* section = GetActiveSection();
  if (currentElement_ == nullptr || section == nullptr) return false;
  const bool hadSelection = section->HasSelection();
  CFieldElement* before = currentElement_;
  if (!extend && hadSelection) {
    CCursorPos start, end;
    section->GetSelection(start, end);
    if (CFieldElement* element = section->GetElementAtPos(start)) {
      SetCurrentElement(element, start.charpos);
      NormalizeCaret();
    }
  }
  if (caretPos_ > 0) {
    int newPos = caretPos_;
    if (!StepPos(currentElement_, caretPos_, -1, newPos)) return false;
    SetCurrentElement(currentElement_, newPos);
    NormalizeCaret();
  } else {
    CLineObj* target = NeighbourLine(currentElement_->GetLine(), -1, 0);
    if (target == nullptr && CellOf(currentElement_->GetLine()) != nullptr) return false;
    if (target != nullptr) PlaceAtLineEnd(target);
  }
  return FinishMove(extend, hadSelection, before);
}

bool CEditEngine::MoveRight(bool extend) {
  CSectionObj* section = GetActiveSection();
  if (currentElement_ == nullptr || section == nullptr) return false;
  const bool hadSelection = section->HasSelection();
  CFieldElement* before = currentElement_;
  if (!extend && hadSelection) {
    CCursorPos start, end;
    section->GetSelection(start, end);
    if (CFieldElement* element = section->GetElementAtPos(end)) {
      SetCurrentElement(element, end.charpos);
      NormalizeCaret();
    }
  }
  CLineObj* line = currentElement_->GetLine();
  // Only empty elements (deleted writing among them) between the caret and the line break: the caret is at
  // the line's end, and Right goes on to the next line as it does from the last element.
  CFieldElement* next = nullptr;
  if (caretPos_ >= currentElement_->GetLength() && !line->IsLastContentElement(currentElement_) &&
      currentElement_->GetKind() != FET_LINEBREAK) {
    int index = line->IndexOfElement(currentElement_) + 1;
    while (index < line->GetElementCount() - 1 && line->GetElementAt(index)->GetLength() == 0) ++index;
    next = line->GetElementAt(index);
    if (next != nullptr && next->GetKind() == FET_LINEBREAK) next = nullptr;
  }
  if (caretPos_ < currentElement_->GetLength()) {
    int newPos = caretPos_;
    if (!StepPos(currentElement_, caretPos_, +1, newPos)) return false;
    SetCurrentElement(currentElement_, newPos);
  } else if (next != nullptr) {
    int newPos = 0;
    StepPos(next, 0, +1, newPos);
    SetCurrentElement(next, newPos);
  } else {
    CLineObj* target = NeighbourLine(line, +1, 0);
    if (target == nullptr && CellOf(line) != nullptr) return false;
    if (target != nullptr) PlaceAtLineStart(target);
  }
  return FinishMove(extend, hadSelection, before);
}

bool CEditEngine::MoveHome(bool extend) {
  CSectionObj* section = GetActiveSection();
  if (currentElement_ == nullptr || section == nullptr) return false;
  const bool hadSelection = section->HasSelection();
  CFieldElement* before = currentElement_;
  CLineObj* line = currentElement_->GetLine();
  const int row = line->GetCaretPoint(nullptr, currentElement_, caretPos_, true).y;
  if (row <= 0) {
    PlaceAtLineStart(line);
  } else {
    int index = 0, charPos = 0;
    line->GetRowEnd(row - 1, index, charPos);
    CFieldElement* element = line->GetElementAt(std::clamp(index, 0, line->GetElementCount() - 1));
    if (charPos < 0 || charPos >= element->GetLength()) {
      element = line->GetElementAt(std::min(index + 1, line->GetElementCount() - 1));
      charPos = 0;
    }
    int newPos = charPos;
    StepPos(element, charPos, +1, newPos);
    SetCurrentElement(element, newPos);
  }
  return FinishMove(extend, hadSelection, before);
}

bool CEditEngine::MoveEnd(bool extend) {
  CSectionObj* section = GetActiveSection();
  if (currentElement_ == nullptr || section == nullptr) return false;
  const bool hadSelection = section->HasSelection();
  CFieldElement* before = currentElement_;
  CLineObj* line = currentElement_->GetLine();
  const int row = line->GetCaretPoint(nullptr, currentElement_, caretPos_, true).y;
  if (row < 0 || row >= line->GetRowCount() - 1) {
    PlaceAtLineEnd(line);
  } else {
    int index = 0, charPos = 0;
    line->GetRowEnd(row, index, charPos);
    CFieldElement* element = line->GetElementAt(std::clamp(index, 0, line->GetElementCount() - 1));
    SetCurrentElement(element, charPos < 0 ? element->GetLength() : charPos);
  }
  return FinishMove(extend, hadSelection, before);
}

bool CEditEngine::MoveVertically(bool extend, int step) {
  CSectionObj* section = GetActiveSection();
  if (currentElement_ == nullptr || section == nullptr) return false;
  const bool hadSelection = section->HasSelection();
  CFieldElement* before = currentElement_;
  CLineObj* line = currentElement_->GetLine();
  CDC* dc = GetMeasureDC();
  const platform::Point point = line->GetCaretPoint(dc, currentElement_, caretPos_, false);
  CLineObj* target = line;
  int row = point.y + step;
  if (point.y < 0 || row < 0 || row >= line->GetRowCount()) {
    target = NeighbourLine(line, step, step);
    if (target == nullptr) return FinishMove(extend, hadSelection, before);
    row = step < 0 ? target->GetRowCount() - 1 : 0;
  }
  int x = point.x;
  CFieldElement* element = nullptr;
  int charPos = 0;
  target->HitTestRow(dc, std::max(row, 0), x, element, charPos);
  if (element == nullptr) element = target->GetElementAt(0);
  SetCurrentElement(element, charPos);
  NormalizeCaret();
  return FinishMove(extend, hadSelection, before);
}

bool CEditEngine::MoveUp(bool extend) { return MoveVertically(extend, -1); }
bool CEditEngine::MoveDown(bool extend) { return MoveVertically(extend, +1); }

bool CEditEngine::CollapseSelection() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || !section->HasSelection()) return false;
  CCursorPos start, end;
  section->GetSelection(start, end);
  section->SetCaretPos(end, false);
  UpdateView(1);
  return true;
}

bool CEditEngine::CaretToSelectionStart() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || !section->HasSelection()) return false;
  CCursorPos start, end;
  section->GetSelection(start, end);
  if (start.IsAfter(end)) std::swap(start, end);
  const CFieldElement* at = section->GetElementAtPos(start);
  CLineObj* line = at != nullptr ? at->GetLine() : nullptr;
  if (line == nullptr || line->GetElementCount() == 0) return false;
  SetCurrentElement(line->GetElementAt(0), 0);
  return true;
}

void CEditEngine::ExtendSelection() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return;
  CCursorPos now;
  GetCaretPos(now);
  CCursorPos anchor = section->GetCaretPos();
  if (anchor.baseline < 0) {
    section->SetCaretPos(now, false);
    return;
  }
  // The range being extended is the selection as it stands. When the anchor is one of its ends the selection
  // runs from the anchor to the caret; a selection made otherwise (Select All, a find, the host) keeps the end
  // the caret does not move, and that end becomes the anchor.
  CCursorPos start, end;
  section->GetSelection(start, end);
  if (!section->HasSelection()) {
    if (anchor.IsEqual(now)) return;
    start = end = anchor;
  }
  if (anchor.IsEqual(start) || anchor.IsEqual(end)) {
    start = now.IsAfter(anchor) ? anchor : now;
    end = now.IsAfter(anchor) ? now : anchor;
  } else if (now.IsAfter(anchor)) {
    end = now;
    anchor = start;
  } else {
    start = now;
    anchor = end;
  }
  if (start.IsAfter(end)) std::swap(start, end);
  SnapSelectionEnds(section, start, end, anchor.IsEqual(end));
  section->SetCaretPosValue(anchor);
  section->SetSelection(start, end);
}

namespace {

bool SameElement(const CCursorPos& a, const CCursorPos& b) {
  return a.baseline == b.baseline && a.cellindex == b.cellindex && a.line == b.line && a.elem == b.elem;
}

// Kinds that are chosen or filled as one value: a selection inside one of them takes the whole element.
bool IsWholeValueKind(int kind) {
  return kind == E_TEXT_SINGLE || kind == E_TEXT_MULTY || kind == E_TEXT_HAVENO || kind == E_TEXT_COMMENT ||
         kind == E_TEXT_MICRO_FIELD || kind == E_TEXT_HYPERLINK || kind == E_TEXT_FORMAT;
}

// Plain normal text and title locators are selected character by character across elements.
bool IsCharacterWise(const CFieldElement* element) {
  if (element == nullptr || element->GetKind() != FET_TEXT) return false;
  return element->GetTextKind() == E_TEXT_NORMAL || element->GetTextKind() == E_TEXT_BLOCK;
}

}  // namespace

void CEditEngine::SnapSelectionEnds(CSectionObj* section, CCursorPos& start, CCursorPos& end, bool startMoves) {
  if (!start.IsSet() || !end.IsSet() || start.IsEqual(end)) return;
  const int mode = GetDocMode();
  if (SameElement(start, end)) {
    CFieldElement* element = section->GetElementAtPos(start);
    if (element == nullptr || element->GetKind() != FET_TEXT || element != currentElement_) return;
    const int length = element->GetLength();
    if (IsWholeValueKind(element->GetTextKind()) && mode != 1 && mode != 3) {
      const bool startInside = start.charpos > 0 && start.charpos < length;
      if (startInside && end.charpos != length) return;
      start.charpos = 0;
      end.charpos = length;
      SetCurrentElement(element, startMoves ? 0 : length);
      return;
    }
    int runStart = 0, runEnd = 0;
    const int moving = startMoves ? start.charpos : end.charpos - 1;
    if (!static_cast<CTextElement*>(element)->SplitRevisalRuns(moving, runStart, runEnd)) return;
    if (startMoves) {
      start.charpos = runStart;
      SetCurrentElement(element, runStart);
    } else {
      end.charpos = runEnd;
      SetCurrentElement(element, runEnd);
    }
    CLineObj* line = element->GetLine();
    const int index = line != nullptr ? line->IndexOfElement(element) : 0;
    if (start.charpos == 0 && index > 0) {
      CFieldElement* previous = line->GetElementAt(index - 1);
      start = line->GetElementPos(previous);
      start.charpos = previous->GetLength();
      start.symtaxpos = -1;
      if (startMoves) SetCurrentElement(previous, previous->GetLength());
    }
    return;
  }
  CFieldElement* first = section->GetElementAtPos(start);
  if (first != nullptr && !IsCharacterWise(first)) start.charpos = 0;
  if (first != nullptr && first->GetLine() != nullptr && start.charpos >= first->GetLength()) {
    CLineObj* line = first->GetLine();
    CFieldElement* next = line->GetElementAt(line->IndexOfElement(first) + 1);
    if (next != nullptr) {
      start = line->GetElementPos(next);
      start.charpos = 0;
      start.symtaxpos = -1;
    }
  }
  CFieldElement* last = section->GetElementAtPos(end);
  if (last != nullptr && !IsCharacterWise(last)) end.charpos = last->GetLength();
}

}  // namespace structured
