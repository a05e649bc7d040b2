// Typing, Enter, Delete and Backspace under the editing rules: the document mode, read-only and fixed lines,
// the structure lock, protected element kinds and revisions decide what a key may change.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

bool IsPlainText(const CFieldElement* element) {
  return element != nullptr && element->GetKind() == FET_TEXT && element->GetTextKind() == E_TEXT_NORMAL;
}

// Kinds whose characters cannot be typed or deleted inside in record editing.
bool IsProtectedKind(const CFieldElement* element) {
  const int kind = element->GetTextKind();
  return kind == E_TEXT_MICRO_FIELD || kind == E_TEXT_FIX || kind == E_TEXT_BLOCK || kind == E_TEXT_FORMAT;
}

// A text element whose one caret step stands for its whole text (a title locator that shows its box): as a
// field, it goes whole or is marked deleted whole, never losing a byte of its text.
bool IsOneStepText(const CFieldElement* element) {
  return element->GetKind() == FET_TEXT && element->GetLength() == 1 && element->GetText().size() != 1;
}

// A text element of this kind may lose characters in the mode (design mode also fixed texts and titles).
bool MayLoseCharacters(const CFieldElement* element, int mode, bool locked) {
  if (element->GetKind() != FET_TEXT) return false;
  if (IsPlainText(element) && locked) return false;
  if (mode == DOCMODE_DESIGN) {
    const int kind = element->GetTextKind();
    return kind == E_TEXT_NORMAL || kind == E_TEXT_FIX || kind == E_TEXT_BLOCK;
  }
  return IsPlainText(element);
}

CLineObj* NewEmptyLineOf(CDocBody* body, const CLineObj* model) {
  auto* line = new CLineObj(body);
  if (model != nullptr) line->ParseTagHead(model->GetPropsText());
  line->AppendElement(new CTextElement());
  line->AppendElement(new CLineBreakField());
  return line;
}

int CharLength(CFieldElement* element, int pos) {
  int next = pos;
  if (element->GetKind() == FET_TEXT) {
    if (!element->StepChar(pos, +1, next)) return 0;
  } else {
    next = std::min(pos + 1, element->GetLength());
  }
  return next - pos;
}

}  // namespace

bool CEditEngine::IsStructureLocked(const CLineObj* line) const {
  return fixStyle != 0 || (line != nullptr && line->fixedLine != 0);
}

void CEditEngine::AfterLineEdit(CLineObj* line, bool normalize) {
  CDC* dc = GetMeasureDC();
  if (line != nullptr) {
    line->BreakIntoRows(dc);
    line->RecalcLayout();
    if (CElement* parent = line->GetParent(); parent != nullptr && parent->GetNodeType() == NODE_CELL) {
      if (CTableObj* table = static_cast<CCellObj*>(parent)->GetTable()) RelayoutTable(table);
    }
  }
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  if (normalize) NormalizeCaret();
  if (CSectionObj* section = GetActiveSection()) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
}

bool CEditEngine::CanTypeAtCaret() const {
  CFieldElement* element = currentElement_;
  if (IsReadOnlyMode() || element == nullptr || element->GetLine() == nullptr) return false;
  const CLineObj* line = element->GetLine();
  if (line->readOnly || line->IsPageBreakLine()) return false;
  const bool inside = caretPos_ > 0 && caretPos_ < element->GetLength();
  // A micro field shows its item's value, in every mode: what were typed into it would be lost at the next save.
  if (inside && element->GetTextKind() == E_TEXT_MICRO_FIELD) return false;
  if (docMode == DOCMODE_EDIT && element->GetKind() == FET_TEXT) {
    if (IsProtectedKind(element) && inside) return false;
    if (caretPos_ == 0 && element->KeepsLineHead() && line->IndexOfElement(element) == 0) return false;
    if (element->deleteRevision > 0 && inside) return false;
  }
  if (docMode == DOCMODE_EDIT) {
    const CDocBody* body = GetCurrentDocument();
    const int current = body != nullptr ? body->FindRevisionId() : 0;
    if (current < element->insertRevision || current < element->deleteRevision) return false;
  }
  return true;
}

bool CEditEngine::InsertText(const std::string& text) {
  if (text.empty() || !CanTypeAtCaret()) return false;
  CFieldElement* element = currentElement_;
  CLineObj* line = element->GetLine();
  CSectionObj* section = GetActiveSection();
  if (section != nullptr && section->HasSelection() &&
      (!section->IsSelectionInOneElement() || element->GetKind() != FET_TEXT)) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  const bool locked = IsStructureLocked(line);
  // Typed characters join the step in progress: the caller starts a user action where a new step begins.
  if (caretPos_ == 0 || caretPos_ >= element->GetLength()) {
    const int index = line->IndexOfElement(element);
    CFieldElement* next = line->GetElementAt(index + 1);
    if (locked && IsPlainText(element)) return false;
    if (IsPlainText(element) && element->deleteRevision == 0) {
      // the element takes the text
    } else if (caretPos_ > 0 && IsPlainText(next) && next->deleteRevision == 0) {
      SetCurrentElement(next, 0);
    } else if (element->GetKind() == FET_TEXT && !IsPlainText(element) && !locked &&
               element->GetLength() > 0 && caretPos_ > 0 && caretPos_ < element->GetLength()) {
      // inside a fill-in element
    } else if (locked) {
      if (IsPlainText(element) || element->GetKind() != FET_TEXT) return false;
    } else {
      auto* created = new CTextElement();
      if (caretPos_ > 0 || element->GetKind() == FET_LINEBREAK) {
        if (element->GetKind() == FET_LINEBREAK) {
          line->InsertElementBefore(created, element);
        } else {
          line->InsertElementAfter(created, element);
        }
      } else {
        line->InsertElementBefore(created, element);
      }
      created->RecordUndo(false, false);
      SetCurrentElement(created, 0);
    }
  }
  if (locked && IsPlainText(currentElement_)) return false;
  if (!InsertTextAtCaret(text)) return true;
  AfterLineEdit(currentElement_->GetLine());
  return true;
}

bool CEditEngine::EnterOpensChooser() const {
  const CFieldElement* element = currentElement_;
  if (IsReadOnlyMode() || element == nullptr || element->GetLine() == nullptr || element->GetLine()->readOnly) {
    return false;
  }
  return element->GetKind() == FET_TEXT && !IsPlainText(element) && caretPos_ > 0 && caretPos_ < element->GetLength();
}

int CEditEngine::OnKeyReturn() {
  if (IsReadOnlyMode()) return docMode;
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetLine() == nullptr) return 0;
  CLineObj* line = element->GetLine();
  if (line->readOnly) return 0;
  if (EnterOpensChooser()) {
    // Without a window that knows the screen the chooser opens at its origin; the input window passes the point
    // below the caret (OpenValuePopup).
    element->Activate(caretPos_, 0, 0);
    return 0;
  }
  if (IsStructureLocked(line)) return 0;
  CSectionObj* container = line->GetContainer();
  CDocBody* body = GetCurrentDocument();
  if (container == nullptr || body == nullptr) return 0;
  StartUserAction();
  CDC* dc = GetMeasureDC();
  const bool atStart = caretPos_ == 0 && line->IndexOfElement(element) == 0;
  const bool atEnd = element->GetKind() == FET_LINEBREAK ||
                     (line->IsLastContentElement(element) && caretPos_ >= element->GetLength());
  // At the very start of a table that opens its section the new line goes above the table (there is no other way
  // to write before it), not into its first cell.
  CTableObj* caretTable = GetCaretBaselineTable();
  CLineObj* tableLine = caretTable != nullptr ? caretTable->GetLine() : nullptr;
  CSectionObj* tableSection = tableLine != nullptr ? tableLine->GetContainer() : nullptr;
  if (atStart && tableSection != nullptr && tableSection->IndexOfLine(tableLine) == 0 &&
      caretTable->GetFirstElement() == element) {
    CLineObj* created = NewEmptyLineOf(body, nullptr);
    tableSection->InsertLineBefore(created, tableLine);
    created->RecordUndo(false, false);
    created->CalcLayout(dc);
    SetCurrentElement(created->GetElementAt(0), 0);
  } else if (atStart) {
    CLineObj* created = NewEmptyLineOf(body, line);
    container->InsertLineBefore(created, line);
    created->RecordUndo(false, false);
    created->CalcLayout(dc);
  } else if (atEnd) {
    CLineObj* created = NewEmptyLineOf(body, line);
    container->InsertLineAfter(created, line);
    created->RecordUndo(false, false);
    created->CalcLayout(dc);
    SetCurrentElement(created->GetElementAt(0), 0);
  } else {
    auto* created = new CLineObj(body);
    created->ParseTagHead(line->GetPropsText());
    container->InsertLineAfter(created, line);
    // The new line's insertion comes first in the step, so that undo takes the emptied line away last.
    created->RecordUndo(false, true);
    // A caret at an element's start splits before that element.
    CFieldElement* at = element;
    int pos = caretPos_;
    if (pos == 0) {
      at = line->GetElementAt(line->IndexOfElement(element) - 1);
      pos = at->GetLength();
    }
    line->SplitLine(created, at, pos);
    line->CalcLayout(dc);
    created->CalcLayout(dc);
    SetCurrentElement(created->GetElementAt(0), 0);
  }
  if (CElement* parent = line->GetParent(); parent != nullptr && parent->GetNodeType() == NODE_CELL) {
    if (CTableObj* table = static_cast<CCellObj*>(parent)->GetTable()) RelayoutTable(table);
  }
  if (CSectionObj* section = GetActiveSection()) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  // The caret's row and page follow it to the new line before the view places it.
  Refresh();
  return 0;
}

bool CEditEngine::RemoveLineAndRecord(CLineObj* line) {
  CSectionObj* container = line->GetContainer();
  if (container == nullptr) return false;
  ForgetCurrentElementIn(line);
  line->RecordUndo(true, false);
  return container->RemoveLine(line);
}

bool CEditEngine::OnKeyDelete() {
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetLine() == nullptr) return false;
  CLineObj* line = element->GetLine();
  if (IsReadOnlyMode() || line->readOnly) return MoveRight(false);
  CSectionObj* section = GetActiveSection();
  if (section != nullptr && section->HasSelection()) return DeleteSelection();
  CSectionObj* container = line->GetContainer();
  const bool locked = IsStructureLocked(line);
  CLineObj* nextLine = line->GetNextLine();
  StartUserAction();
  // An empty line, or one that holds nothing but its break, goes: the next line takes its place.
  if (line->IsEmpty() || (line->GetTable() == nullptr && line->GetElementCount() == 1)) {
    if (fixStyle != 0 || nextLine == nullptr || nextLine->GetTable() != nullptr) return false;
    PlaceAtLineStart(nextLine);
    RemoveLineAndRecord(line);
    AfterLineEdit(currentElement_->GetLine());
    return true;
  }
  const int index = line->IndexOfElement(element);
  if (caretPos_ >= element->GetLength()) {
    if (locked) return false;
    CFieldElement* next = line->GetElementAt(index + 1);
    if (next == nullptr) return false;
    if (next->GetKind() == FET_LINEBREAK) {
      if (nextLine == nullptr || nextLine->GetTable() != nullptr || nextLine->readOnly || container == nullptr) {
        return false;
      }
      if (!nextLine->IsEmpty() && (nextLine->GetElementAt(0)->KeepsLineHead() || line->IsPageBreakLine() ||
                                   nextLine->IsPageBreakLine())) {
        return false;
      }
      if (!nextLine->IsEmpty()) line->MergeLine(nextLine);
      else line->RemoveElement(line->GetLastElement(), true, true), line->MergeLine(nextLine);
      RemoveLineAndRecord(nextLine);
      line->CalcLayout(GetMeasureDC());
    } else if (next->GetKind() != FET_TEXT || IsOneStepText(next)) {
      if (IsOneStepText(next) && !MayLoseCharacters(next, docMode, locked)) return false;
      if (next->CanDeleteWhole()) {
        line->RemoveElement(next, true, true);
      } else {
        next->MarkRevisalDeleted(GetCurrentDocument()->FindRevisionId());
      }
    } else {
      if (!MayLoseCharacters(next, docMode, locked)) return false;
      int pos = 0;
      next->DeleteText(pos, CharLength(next, 0), true);
      next->Measure(GetMeasureDC());
      if (next->GetLength() == 0) line->RemoveElement(next, true, true);
    }
  } else {
    int last = element->GetLength();
    element->SnapToChar(last, true);
    int lastStart = element->GetLength();
    StepPos(element, lastStart, -1, lastStart);
    // The element's last character (a fill-in element's closing brace) goes only from the kinds that may lose
    // characters, as does the first one.
    const bool lastCharacter = caretPos_ >= lastStart;
    if (caretPos_ == 0 && !IsPlainText(element) && !(docMode == DOCMODE_DESIGN && MayLoseCharacters(element, docMode, locked))) {
      return false;
    }
    if (lastCharacter && !MayLoseCharacters(element, docMode, locked)) return false;
    if (docMode == DOCMODE_EDIT && IsProtectedKind(element)) return false;
    if (IsPlainText(element) && locked) return false;
    int pos = caretPos_;
    if (element->DeleteText(pos, CharLength(element, caretPos_), true) == 0) return false;
    element->Measure(GetMeasureDC());
    if (element->GetLength() == 0 && IsPlainText(element)) {
      CFieldElement* next = line->GetElementAt(index + 1);
      if (next != nullptr && next->GetKind() != FET_LINEBREAK) {
        SetCurrentElement(next, 0);
        line->RemoveElement(element, true, true);
      }
    }
  }
  AfterLineEdit(line);
  return true;
}

bool CEditEngine::OnKeyBackspace() {
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetLine() == nullptr) return false;
  CLineObj* line = element->GetLine();
  if (IsReadOnlyMode() || line->readOnly) return MoveLeft(false);
  CSectionObj* section = GetActiveSection();
  if (section != nullptr && section->HasSelection()) return OnKeyDelete();
  CSectionObj* container = line->GetContainer();
  if (container == nullptr) return false;
  const bool locked = IsStructureLocked(line);
  const int lineIndex = container->IndexOfLine(line);
  CLineObj* previous = lineIndex > 0 ? container->GetLineAt(lineIndex - 1) : nullptr;
  const int index = line->IndexOfElement(element);
  StartUserAction();
  if (caretPos_ == 0 && index == 0) {
    if (locked || previous == nullptr) return false;
    if (previous->GetTable() != nullptr || previous->readOnly) return MoveLeft(false);
    if (line->IsEmpty()) {
      RemoveLineAndRecord(line);
      PlaceAtLineEnd(previous);
      AfterLineEdit(previous);
      return true;
    }
    if (line->IsPageBreakLine() || previous->IsPageBreakLine() || element->KeepsLineHead()) return MoveLeft(false);
    CFieldElement* join = previous->GetElementCount() >= 2 ? previous->GetElementAt(previous->GetElementCount() - 2)
                                                           : nullptr;
    previous->MergeLine(line);
    RemoveLineAndRecord(line);
    previous->CalcLayout(GetMeasureDC());
    if (join != nullptr) {
      SetCurrentElement(join, join->GetLength());
    } else {
      PlaceAtLineStart(previous);
    }
    AfterLineEdit(previous);
    return true;
  }
  if (locked) return false;
  int start = caretPos_;
  if (!StepPos(element, caretPos_, -1, start)) return false;
  if (element->GetLength() == CharLength(element, 0) && caretPos_ == element->GetLength() &&
      (element->GetKind() != FET_TEXT || IsOneStepText(element))) {
    // A one-character field: removed when it may be, else marked deleted.
    if (IsOneStepText(element) && !MayLoseCharacters(element, docMode, locked)) return MoveLeft(false);
    if (element->CanDeleteWhole()) {
      CFieldElement* target = index > 0 ? line->GetElementAt(index - 1) : line->GetElementAt(index + 1);
      const int targetPos = index > 0 ? target->GetLength() : 0;
      line->RemoveElement(element, true, true);
      if (line->GetTable() == nullptr && line->GetElementCount() == 1) {
        // A lone field gives its place to an empty plain text: a line never holds its break alone.
        auto* text = new CTextElement();
        line->InsertElementAtHead(text);
        text->RecordUndo(false, false);
        target = text;
      }
      SetCurrentElement(target, targetPos);
    } else {
      element->MarkRevisalDeleted(GetCurrentDocument()->FindRevisionId());
    }
    AfterLineEdit(line);
    return true;
  }
  // At the end of an element of more than one character only the kinds that may lose characters lose their
  // last one: a fill-in element keeps its closing brace.
  if (caretPos_ == element->GetLength() && element->GetLength() != CharLength(element, 0) &&
      !MayLoseCharacters(element, docMode, locked)) {
    return false;
  }
  const bool firstCharacter = start == 0;
  if (firstCharacter && !MayLoseCharacters(element, docMode, locked)) {
    if (docMode != DOCMODE_EDIT || element->GetLength() != CharLength(element, 0) || IsPlainText(element)) return false;
    return MoveLeft(false);
  }
  if (!firstCharacter && docMode == DOCMODE_EDIT && IsProtectedKind(element)) return false;
  int pos = caretPos_;
  if (element->DeleteText(pos, start - caretPos_, true) == 0) return false;
  element->Measure(GetMeasureDC());
  SetCurrentElement(element, std::max(pos, 0));
  if (element->GetLength() == 0 && line->GetElementCount() > 2) {
    CFieldElement* target = index > 0 ? line->GetElementAt(index - 1) : line->GetElementAt(index + 1);
    const int targetPos = index > 0 ? target->GetLength() : 0;
    line->RemoveElement(element, true, true);
    SetCurrentElement(target, targetPos);
  }
  AfterLineEdit(line);
  return true;
}

bool CEditEngine::DeleteSelection() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || !section->HasSelection()) return false;
  CCursorPos start, end;
  section->GetSelection(start, end);
  auto refuse = [&]() {
    section->SetCaretPos(end, false);
    PlaceCaretAt(end);
    return false;
  };
  CFieldElement* first = section->GetElementAtPos(start);
  if (first == nullptr) return refuse();
  CLineObj* line = first->GetLine();
  if (section->IsSelectionInOneElement()) {
    if (line->readOnly) return refuse();
    const bool whole = start.charpos <= 0 && end.charpos >= first->GetLength();
    if (whole && first->GetKind() == FET_LINEBREAK) {
      // A line's break selected alone is not an element to take away (the line would be left without its end):
      // Delete joins the next line to this one, as it does at the line's end.
      const int index = line->IndexOfElement(first);
      CFieldElement* before = index > 0 ? line->GetElementAt(index - 1) : first;
      SetCurrentElement(before, before == first ? 0 : before->GetLength());
      CCursorPos caret;
      GetCaretPos(caret);
      section->SetCaretPos(caret, false);
      return OnKeyDelete();
    }
    if (whole) {
      if (fixStyle != 0 || first->isStatic || (docMode == DOCMODE_EDIT && first->GetTextKind() == E_TEXT_FIX)) {
        return refuse();
      }
      if (!first->CanDeleteWhole()) {
        // The mark is a step of its own: undo takes it back and nothing typed before it.
        StartUserAction();
        first->MarkRevisalDeleted(GetCurrentDocument()->FindRevisionId());
        return refuse();
      }
      StartUserAction();
      const int index = line->IndexOfElement(first);
      CFieldElement* target = index > 0 ? line->GetElementAt(index - 1) : line->GetElementAt(index + 1);
      const int targetPos = index > 0 ? target->GetLength() : 0;
      section->SetCaretPos(start, false);
      line->RemoveElement(first, true, true);
      if (line->GetElementCount() == 1) {
        auto* text = new CTextElement();
        line->InsertElementAtHead(text);
        text->RecordUndo(false, false);
        target = text;
      }
      SetCurrentElement(target, targetPos);
    } else {
      if ((docMode == DOCMODE_EDIT && IsProtectedKind(first)) || (IsPlainText(first) && IsStructureLocked(line))) {
        return refuse();
      }
      StartUserAction();
      int pos = std::max(start.charpos, 0);
      section->SetCaretPos(start, false);
      first->DeleteText(pos, end.charpos - pos, true);
      first->Measure(GetMeasureDC());
      SetCurrentElement(first, pos);
    }
    AfterLineEdit(line);
    return true;
  }
  if (fixStyle != 0) return refuse();
  StartUserAction();
  CDC* dc = GetMeasureDC();
  for (int baseline = std::min(end.baseline, section->GetLineCount() - 1); baseline >= start.baseline; --baseline) {
    CLineObj* each = section->GetLineAt(baseline);
    if (each->readOnly) {
      each->ClearSelection();
    } else if (each->CanDeleteWhole() && !(baseline == start.baseline && start.baseline == end.baseline)) {
      RemoveLineAndRecord(each);
    } else {
      each->DeleteSelected(dc, baseline == start.baseline);
    }
  }
  if (section->GetLineCount() == 0) {
    // A section is never left without a line: an empty one takes the place of what was deleted.
    CLineObj* empty = NewEmptyLine(false);
    section->AppendLine(empty);
    empty->CalcLayout(dc);
    empty->RecordUndo(false, false);
    start = section->LineStartPos(0);
  }
  section->SetCaretPos(start, false);
  PlaceCaretAt(start);
  AfterLineEdit(currentElement_ != nullptr ? currentElement_->GetLine() : nullptr);
  return true;
}

}  // namespace structured
