// Structure and selection commands of the host: selecting all or a range of baselines, inserting, deleting,
// clearing and duplicating lines, removing the current element, and the state questions about the document.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

// The end of the last real element of a baseline (of its last cell's last line when it holds a table).
CCursorPos BaselineEnd(CSectionObj* section, int index) {
  // charpos is set to the element's full length so that a selection ending here takes in its last
  // character. With no element there, the position stays as LineEndPos gave it.
  CCursorPos end = section->LineEndPos(index);
  if (const CFieldElement* element = section->GetElementAtPos(end)) end.charpos = element->GetLength();
  return end;
}

}  // namespace

// Pagination comes first because the caret's page and the scroll extent are worked out from the
// pages.
void CEditEngine::Refresh() {
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
}

// Only the active section is selected, so with the caret in a header the content stays out. There
// is no read-only test, because selecting changes nothing in the document.
bool CEditEngine::SelectAll() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || section->GetLineCount() == 0) return false;
  section->SetSelection(section->LineStartPos(0), BaselineEnd(section, section->GetLineCount() - 1));
  UpdateView(1);
  return true;
}

bool CEditEngine::SelectBaseLineRange(int from, int to) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  // Only two negative values mean the caret's baseline; a single negative one is refused by the
  // range check below.
  if (from < 0 && to < 0) {
    CCursorPos caret;
    GetCaretPos(caret);
    from = to = caret.baseline;
  }
  if (from < 0 || to < 0 || from >= section->GetLineCount() || to >= section->GetLineCount() || to < from) {
    return false;
  }
  section->SetSelection(section->LineStartPos(from), BaselineEnd(section, to));
  UpdateView(1);
  return true;
}

bool CEditEngine::SetSel(CCursorPos start, CCursorPos end, bool keepAsIs) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  // The caller's positions are stored unchecked here, without moving the caret or repainting.
  if (keepAsIs) {
    section->SetSelection(start, end);
    return true;
  }
  // The start of the first baseline: its cell is the table's first when the baseline holds one, else none.
  for (CCursorPos* pos : {&start, &end}) {
    // Only a position whose baseline, line, element and character are all 0 is corrected. Any
    // other position keeps its cell index and must pass the GetLineAtPos check as it is.
    if (pos->baseline != 0 || pos->line != 0 || pos->elem != 0 || pos->charpos != 0) continue;
    const CLineObj* first = section->GetLineCount() > 0 ? section->GetLineAt(0) : nullptr;
    if (first == nullptr) continue;
    const CTableObj* table = first->GetTable();
    if (table == nullptr) pos->cellindex = -1;
    else if (pos->cellindex < 0 || pos->cellindex >= table->GetCellCount()) pos->cellindex = 0;
  }
  if (section->GetLineAtPos(start) == nullptr || section->GetLineAtPos(end) == nullptr) return false;
  // Placing the caret comes before setting the selection, so a refused start position returns
  // without storing the new range.
  if (!PlaceCaretAt(start)) return false;
  section->SetSelection(start, end);
  UpdateCaretPage(false);
  UpdateView(1);
  return true;
}

void CEditEngine::GetSelection(CCursorPos& start, CCursorPos& end) const {
  // Both positions are reset first, so a caller without an active section gets default positions
  // and not its old values.
  start = CCursorPos();
  end = CCursorPos();
  if (const CSectionObj* section = GetActiveSection()) section->GetSelection(start, end);
}

bool CEditEngine::InsertLine(bool after) {
  if (currentElement_ == nullptr || IsReadOnlyMode()) return false;
  CLineObj* base = currentElement_->GetBaseLine();
  CSectionObj* container = base != nullptr ? base->GetContainer() : nullptr;
  if (container == nullptr) return false;
  StartUserAction();
  CLineObj* line = NewEmptyLine(false);
  // The new line takes over the properties of the line it is placed beside, so it must be parsed
  // before the layout is calculated.
  line->ParseTagHead(base->GetPropsText());
  if (after) {
    container->InsertLineAfter(line, base);
  } else {
    container->InsertLineBefore(line, base);
  }
  line->CalcLayout(GetMeasureDC());
  // Recorded after the insertion, with false as the first argument; a removal passes true and is
  // recorded before the line goes.
  line->RecordUndo(false, false);
  SetCurrentElement(line->GetElementAt(0), 0);
  Refresh();
  return true;
}

bool CEditEngine::DeleteLines(int from, int to) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || section->GetLineCount() == 0 || IsReadOnlyMode()) return false;
  // The removals below are not recorded, so the section's earlier steps are dropped; their
  // positions would no longer fit the remaining lines. This command cannot be undone.
  if (section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
  const int last = section->GetLineCount() - 1;
  if (from < 0 && to < 0) {
    from = to = std::clamp(caret.baseline, 0, last);
  } else {
    if (from < 0) from = std::clamp(caret.baseline, 0, last);
    if (to < 0) to = last;
  }
  to = std::min(to, last);
  if (from > to) return false;
  // Going from the last line to the first keeps the indexes still to be visited valid. The current
  // element is forgotten before its line goes, so that currentElement_ does not point into a
  // removed line.
  for (int i = to; i >= from; --i) {
    CLineObj* line = section->GetLineAt(i);
    ForgetCurrentElementIn(line);
    section->RemoveLine(line);
  }
  // A section is left with at least one line, so that the caret has somewhere to stand.
  if (section->GetLineCount() == 0) {
    CLineObj* line = NewEmptyLine(true);
    section->AppendLine(line);
    line->CalcLayout(GetMeasureDC());
  } else {
    // The caret goes to the line that moved up into the gap, or to the new last line: deleting 8
    // to 9 of ten lines leaves eight, and min(8, 7) gives 7.
    const int index = std::min(from, section->GetLineCount() - 1);
    if (CFieldElement* first = section->GetElementAtPos(section->LineStartPos(index))) SetCurrentElement(first, 0);
  }
  Refresh();
  return true;
}

// Removes the element as one undoable action and then finds the caret a new place in the same
// line. The closing line break cannot be removed this way.
bool CEditEngine::DeleteCurrentElement() {
  CFieldElement* element = currentElement_;
  // A record shown read-only keeps its elements: no editing command changes it.
  if (IsReadOnlyMode() || element == nullptr || element->GetLine() == nullptr || element->GetKind() == FET_LINEBREAK) {
    return false;
  }
  CLineObj* line = element->GetLine();
  // The index is taken while the element is still in the line; afterwards it tells where the gap
  // is.
  const int index = line->IndexOfElement(element);
  StartUserAction();
  ForgetCurrentElementIn(element);
  line->RemoveElement(element, true, true);
  // More than one element left means there is something besides the line break. The caret then
  // goes to the end of the element before the gap, or to the start of the line when the first
  // element was removed.
  if (line->GetElementCount() > 1) {
    if (index > 0) {
      CFieldElement* before = line->GetElementAt(index - 1);
      SetCurrentElement(before, before->GetLength());
    } else {
      SetCurrentElement(line->GetElementAt(0), 0);
    }
  } else {
    // Only the line break is left, so an empty text element is put in front of it to hold the
    // caret. It is recorded too, so that undo takes it out again.
    auto* text = new CTextElement();
    line->InsertElementAtHead(text);
    text->RecordUndo(false, false);
    SetCurrentElement(text, 0);
  }
  line->CalcLayout(GetMeasureDC());
  if (CSectionObj* section = GetActiveSection()) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  UpdateView(1);
  return true;
}

bool CEditEngine::ClearCurrentLine() {
  if (currentElement_ == nullptr || currentElement_->GetLine() == nullptr || IsReadOnlyMode()) return false;
  CLineObj* line = currentElement_->GetLine();
  StartUserAction();
  // The current element is dropped before the loop removes it. The loop takes the element before
  // the last one each time: with four elements it removes indexes 2, 1 and 0 and keeps the closing
  // line break.
  ForgetCurrentElementIn(line);
  while (line->GetElementCount() > 1) line->RemoveElement(line->GetElementAt(line->GetElementCount() - 2), true, true);
  auto* text = new CTextElement();
  line->InsertElementAtHead(text);
  text->Measure(GetMeasureDC());
  text->RecordUndo(false, false);
  SetCurrentElement(text, 0);
  AfterLineEdit(line, false);
  return true;
}

bool CEditEngine::DuplicateCurrentLine() {
  if (currentElement_ == nullptr || currentElement_->GetLine() == nullptr || IsReadOnlyMode()) return false;
  CLineObj* line = currentElement_->GetLine();
  CSectionObj* container = line->GetContainer();
  CLineObj* copy = nullptr;
  if (container == nullptr || !line->Clone(copy) || copy == nullptr) return false;
  // The copy belongs to this method until InsertLineAfter takes it, so a clone with neither
  // elements nor a table is deleted here.
  if (copy->GetElementCount() == 0 && copy->GetTable() == nullptr) {
    delete copy;
    return false;
  }
  StartUserAction();
  container->InsertLineAfter(copy, line);
  copy->CalcLayout(GetMeasureDC());
  copy->RecordUndo(false, false);
  Refresh();
  return true;
}

// The baseline is counted in the document's content, whichever page area is active.
bool CEditEngine::IsPageBreakLine(int baseline) const {
  CDocBody* body = GetCurrentDocument();
  const CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  if (content == nullptr || baseline < 0 || baseline >= content->GetLineCount()) return false;
  return content->GetLineAt(baseline)->IsPageBreakLine();
}

// One line holding an empty text and its line break still counts as empty. A table, a second line
// or a third element does not, even when they hold no text; headers and footers are not looked at.
bool CEditEngine::IsDocumentEmpty() const {
  CDocBody* body = GetCurrentDocument();
  const CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  if (content == nullptr || content->GetLineCount() == 0) return true;
  if (content->GetLineCount() > 1) return false;
  const CLineObj* line = content->GetLineAt(0);
  if (line->GetTable() != nullptr || line->GetElementCount() > 2) return false;
  return line->GetElementCount() == 0 || line->GetElementAt(0)->GetLength() == 0 ||
         line->GetElementAt(0)->GetKind() == FET_LINEBREAK;
}

// Having no current line answers true, so a caller that asks before editing is held back in that
// case too.
bool CEditEngine::IsCurrentLineReadOnly() const {
  if (IsReadOnlyMode() || currentElement_ == nullptr || currentElement_->GetLine() == nullptr) return true;
  return currentElement_->GetLine()->readOnly != 0;
}

// The result is the line's resulting read-only state and not success: clearing the flag returns
// false, as does a missing line, and a read-only record returns true at once.
bool CEditEngine::SetCaretLineReadOnly(bool flag) {
  if (IsReadOnlyMode()) return true;
  CSectionObj* section = GetActiveSection();
  CLineObj* line = currentElement_ != nullptr ? currentElement_->GetLine() : nullptr;
  if (line == nullptr || section == nullptr) return false;
  // Setting the flag forgets the area's steps: the change, and any unsaved one before it, is noted here.
  if (IsModifiedSinceSave() || line->readOnly != (flag ? 1 : 0)) NoteStoredChange();
  CParagraphFormat format;
  format.mask = CParagraphFormat::kReadOnly;
  format.value = flag ? 1 : 0;
  format.dc = GetMeasureDC();
  format.keepTable = true;
  // docMode is switched to read-only just for the formatting call and then restored; an early exit
  // added in between would leave the whole editor read-only. The undo steps are cleared after the
  // change has been noted, since IsModifiedSinceSave could no longer see it from the buffer.
  if (flag) {
    const int mode = docMode;
    docMode = DOCMODE_READONLY;
    line->SetParagraphFormat(format);
    if (section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
    docMode = mode;
  } else {
    line->SetParagraphFormat(format);
  }
  caretPos_ = std::min(caretPos_, currentElement_->GetLength());
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
  Refresh();
  return flag;
}

// With select false this only asks whether a required element is still unfilled. With select true
// the caret moves to it, but only while the content is the active area; otherwise the answer is
// still true and the caret stays.
bool CEditEngine::GoToFirstPendingElement(bool select) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  CFieldElement* pending = content != nullptr ? content->FindFirstUnfilledRequired() : nullptr;
  if (pending == nullptr) return false;
  if (!select || GetActiveSection() != content) return true;
  CCursorPos pos = pending->GetElementPos();
  pos.charpos = 0;
  SetCurrentElement(pending, 0);
  content->SetCaretPos(pos, false);
  PlaceCaretAt(pos);
  UpdateCaretPage(false);
  UpdateView(1);
  return true;
}

namespace {

// Input prompts still unfilled and hyperlink elements.
bool IsUnusedField(const CFieldElement* element) {
  // The cast also gives null for a null element, so callers may pass the result of GetElementAt
  // directly. A hyperlink counts whatever its text; a comment counts only while it shows its
  // placeholder.
  const auto* text = dynamic_cast<const CTextElement*>(element);
  if (text == nullptr) return false;
  return text->GetTextKind() == E_TEXT_HYPERLINK || (text->GetTextKind() == E_TEXT_COMMENT && text->IsPlaceholder());
}

// Every line of a section, the lines of its tables' cells in place of the table lines.
template <typename Visit>
void ForEachTextLine(CSectionObj* section, Visit visit) {
  // Cells are walked as sections of their own, so nested tables are reached by recursion. The
  // visitor is copied at each level, so any result it gathers has to be captured by reference.
  for (int i = 0; i < section->GetLineCount(); ++i) {
    CLineObj* line = section->GetLineAt(i);
    if (CTableObj* table = line->GetTable()) {
      for (int c = 0; c < table->GetCellCount(); ++c) ForEachTextLine(table->GetCellAt(c), visit);
    } else {
      visit(line);
    }
  }
}

}  // namespace

void CEditEngine::ClearUnusedFields() {
  CSectionObj* section = GetActiveSection();
  if (IsReadOnlyMode() || section == nullptr) return;
  CDC* dc = GetMeasureDC();
  // The removals are one undo step: undo brings the fields back, and the steps before it still find their
  // places.
  StartUserAction();
  ForEachTextLine(section, [&](CLineObj* line) {
    // Walking backwards keeps the lower indexes valid while elements are removed.
    for (int i = line->GetElementCount() - 1; i >= 0; --i) {
      CFieldElement* element = line->GetElementAt(i);
      if (!IsUnusedField(element)) continue;
      // The current element is released before its removal, so that no pointer to it is left
      // behind.
      if (element == currentElement_) SetCurrentElement(nullptr, 0);
      line->RemoveElement(element, true, true);
    }
    const CFieldElement* first = line->GetElementAt(0);
    // A line left with nothing but its break gets an empty text element for the caret. If the line
    // refuses it, the element is still owned here and must be deleted.
    if (line->GetElementCount() == 1 && first != nullptr && first->GetKind() == FET_LINEBREAK) {
      auto* empty = new CTextElement();
      if (line->InsertElementAtHead(empty)) {
        empty->Measure(dc);
        empty->RecordUndo(false, false);
      } else {
        delete empty;
      }
    }
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  });
  // Tables are laid out only after all their cell lines have been broken into rows anew, because
  // their size depends on those rows.
  for (int i = 0; i < section->GetLineCount(); ++i) RelayoutTable(section->GetLineAt(i)->GetTable());
  // The old caret place may be gone, so the caret returns to the start of the section.
  const CCursorPos start = section->LineStartPos(0);
  SetCurrentElement(section->GetElementAtPos(start), 0);
  section->SetCaretPos(start, false);
  Refresh();
}

bool CEditEngine::HasUnusedFields() const {
  CSectionObj* section = GetActiveSection();
  if (IsReadOnlyMode() || section == nullptr) return false;
  bool found = false;
  ForEachTextLine(section, [&](CLineObj* line) {
    // ForEachTextLine cannot be stopped, so once a field is found the remaining lines return at
    // once. Lines marked read-only are passed over.
    if (found || line->readOnly != 0) return;
    for (int i = 0; i < line->GetElementCount() && !found; ++i) found = IsUnusedField(line->GetElementAt(i));
  });
  return found;
}

void CEditEngine::AutoArrange() {
  CSectionObj* section = GetActiveSection();
  if (IsReadOnlyMode() || section == nullptr) return;
  // The current element is released before paragraphs are joined, since its line may be merged
  // into another one; the caret is set anew at the section's start afterwards.
  SetCurrentElement(nullptr, 0);
  StartUserAction();
  section->JoinParagraphs(GetMeasureDC());
  const CCursorPos start = section->LineStartPos(0);
  SetCurrentElement(section->GetElementAtPos(start), 0);
  section->SetCaretPos(start, false);
  Refresh();
}

void CEditEngine::ClearSyntaxMarks() {
  CSectionObj* section = GetActiveSection();
  CDocBody* body = GetCurrentDocument();
  if (IsReadOnlyMode() || section == nullptr || body == nullptr) return;
  section->ClearMarks(GetMeasureDC());
  for (int i = 0; i < section->GetLineCount(); ++i) RelayoutTable(section->GetLineAt(i)->GetTable());
  if (CSectionObj* content = body->GetContent(); content != nullptr && content->GetUndoBuffer() != nullptr) {
    content->GetUndoBuffer()->Clear();
  }
  // Clearing marks can shorten the element, so the caret is cut to its length: position 5 in an
  // element now 3 long becomes 3.
  if (currentElement_ != nullptr) SetCurrentElement(currentElement_, std::min(caretPos_, currentElement_->GetLength()));
  Refresh();
}

// 0 means that the element was asked to edit its value; in another mode, or without a current
// element, docMode is returned and nothing happens.
int CEditEngine::EditElementProperties() {
  if ((docMode != DOCMODE_EDIT && docMode != DOCMODE_DESIGN) || currentElement_ == nullptr) return docMode;
  currentElement_->EditValue();
  return 0;
}

// There is no read-only test, so text can be copied from a record that may not be edited.
bool CEditEngine::CanCopy() const {
  const CSectionObj* section = GetActiveSection();
  return section != nullptr && section->HasSelection();
}

// CanStep takes true for undo and false for redo. The steps are those of the active page area
// only.
bool CEditEngine::CanUndo() const {
  const CSectionObj* section = GetActiveSection();
  return !IsReadOnlyMode() && section != nullptr && section->GetUndoBuffer() != nullptr &&
         section->GetUndoBuffer()->CanStep(true);
}

bool CEditEngine::CanRedo() const {
  const CSectionObj* section = GetActiveSection();
  return !IsReadOnlyMode() && section != nullptr && section->GetUndoBuffer() != nullptr &&
         section->GetUndoBuffer()->CanStep(false);
}

// A document is unmodified when each area's step index equals its saved index. Saved at 5 and
// edited to 7 it counts as modified; undone back to 5 it no longer does. Changes that left no
// steps are held in changedOutsideSteps_, which no undo can balance.
bool CEditEngine::IsModifiedSinceSave() const {
  if (changedOutsideSteps_) return true;
  // Every page area keeps its own steps: a change made in the header counts when the content is active again.
  for (CSectionObj* section : PageSectionsOf(GetCurrentDocument())) {
    const CUndoBuffer* buffer = section->GetUndoBuffer();
    if (buffer != nullptr && buffer->GetIndex() != buffer->GetSavedIndex()) return true;
  }
  return false;
}

// Areas the body does not have are left out, so callers can use every pointer in the list. A null
// body gives an empty list, which makes IsModifiedSinceSave answer false unless
// changedOutsideSteps_ is set.
std::vector<CSectionObj*> CEditEngine::PageSectionsOf(CDocBody* body) {
  std::vector<CSectionObj*> sections;
  if (body == nullptr) return sections;
  if (body->GetContent() != nullptr) sections.push_back(body->GetContent());
  if (body->HasHeader()) sections.push_back(body->GetHeader());
  if (body->HasFooter()) sections.push_back(body->GetFooter());
  if (body->HasFixHeader()) sections.push_back(body->GetFixHeader());
  return sections;
}

}  // namespace structured
