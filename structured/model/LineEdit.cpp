// Deleting the selected part of a line and repairing it afterwards.

#include <algorithm>

#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

// Deletes the selected part of a line, then restores the shape later code tests for: a line break
// element at the end and, in a text line, another element before it. DeleteSelected settles the
// table and the break first, removes elements from last to first, then joins or pads the following
// line found through the container, and lays out the rows last. Elements added as padding are
// measured only when a device context is given. CanDeleteWhole is a separate test that changes
// nothing.
CLineObj* CLineObj::GetNextLine() const {
  const CSectionObj* container = GetContainer();
  return container != nullptr ? container->GetLineAt(container->IndexOfLine(this) + 1) : nullptr;
}

void CLineObj::AppendNewLineBreak(CDC* dc) {
  auto* lineBreak = new CLineBreakField();
  if (!AppendElement(lineBreak)) {
    delete lineBreak;
    return;
  }
  if (dc != nullptr) lineBreak->Measure(dc);
  lineBreak->RecordUndo(false, false);
}

// A line left with just its break gets a second element here, since IsEmpty expects exactly two.
void CLineObj::InsertEmptyTextAtHead(CDC* dc) {
  auto* text = new CTextElement();
  if (!InsertElementAtHead(text)) {
    delete text;
    return;
  }
  if (dc != nullptr) text->Measure(dc);
  text->RecordUndo(false, false);
}

// The container takes the line out of its own list; only a line without a container is deleted
// directly. The pointer must not be used afterwards.
void CLineObj::DestroySibling(CLineObj* line) {
  if (CSectionObj* container = line->GetContainer()) {
    container->RemoveLine(line);
  } else {
    delete line;
  }
}

bool CLineObj::CanDeleteWhole() const {
  // For an empty line the selected break is enough; the zero-length element before it need not be
  // selected.
  const CFieldElement* lineBreak = EndsWithLineBreak() ? elements_.GetLast() : nullptr;
  if (IsEmpty() && lineBreak != nullptr && lineBreak->HasSelection() && lineBreak->IsWhollySelected()) return true;
  if (elements_.IsEmpty() && table_ == nullptr) return false;
  for (const CFieldElement* element : elements_) {
    if (!element->HasSelection() || !element->IsWhollySelected() || element->isStatic || !element->CanDeleteWhole()) {
      return false;
    }
  }
  if (table_ != nullptr && (table_->GetLayerNumber() > 0 || !table_->IsWhollySelected())) return false;
  return true;
}

void CLineObj::DeleteSelected(CDC* dc, bool ensureEnd) {
  CDocBody* body = document_;
  // 1. The table of a table line.
  if (table_ != nullptr) {
    // Undo is recorded while the table still exists, because DeleteTable frees it. Returning here
    // leaves the line's own elements and the next line untouched.
    if (table_->IsWhollySelected()) {
      table_->RecordUndo(true, false);
      DeleteTable();
      BreakIntoRows(dc);
      RecalcLayout();
      return;
    }
    if (table_->HasCellSelection()) {
      table_->DeleteSelection(dc);
      if (CFieldElement* lineBreak = elements_.GetLast()) lineBreak->ClearSelRange();
    }
  }
  // 2. Whether the line break may go (joining the next line).
  CLineObj* next = GetNextLine();
  if (next != nullptr && next->readOnly) next = nullptr;
  CFieldElement* lineBreak = EndsWithLineBreak() ? elements_.GetLast() : nullptr;
  if (lineBreak != nullptr) {
    const CFieldElement* nextFirst = next != nullptr ? next->GetElementAt(0) : nullptr;
    // Here true means the break may be deleted. Otherwise its selection is cleared, so the loop in
    // step 4 passes over it.
    const bool keeps = table_ == nullptr && next != nullptr && next->GetTable() == nullptr &&
                       !(nextFirst != nullptr && nextFirst->KeepsLineHead());
    if (!keeps) {
      lineBreak->ClearSelRange();
    } else if (lineBreak->HasSelection() && lineBreak->IsWhollySelected() && lineBreak->CanDeleteWhole() &&
               body != nullptr && body->FindRevisionId() > 0) {
      lineBreak->MarkRevisalDeleted(body->FindRevisionId());
    }
  }
  // 3. An empty line keeps its text element.
  if (IsEmpty()) elements_.GetAt(0)->ClearSelRange();
  // 4. The elements, last first.
  for (int i = elements_.GetCount() - 1; i >= 0; --i) {
    CFieldElement* element = elements_.GetAt(i);
    if (!element->HasSelection()) continue;
    if (element->IsWhollySelected()) {
      if (element->isStatic) {
        element->ClearSelRange();
      } else if (element->CanDeleteWhole()) {
        RemoveElement(element, true, true);
      } else {
        if (body != nullptr && body->FindRevisionId() > 0) element->MarkRevisalDeleted(body->FindRevisionId());
        element->ClearSelRange();
      }
      continue;
    }
    int from = 0, to = 0;
    element->GetSelRange(from, to);
    // A backward range 5 to 2 becomes 2 to 5, so three characters go.
    if (from > to) std::swap(from, to);
    from = std::max(from, 0);
    element->DeleteText(from, to - from, true);
    if (dc != nullptr) element->Measure(dc);
    element->ClearSelRange();
  }
  // 5. Repairs.
  if (table_ != nullptr) {
    if (elements_.IsEmpty()) AppendNewLineBreak(dc);
    if (next != nullptr && next->GetTable() == nullptr && next->GetElementCount() == 1) next->InsertEmptyTextAtHead(dc);
  } else if (!EndsWithLineBreak() && next != nullptr && next->GetTable() == nullptr) {
    const CFieldElement* nextFirst = next->GetElementAt(0);
    if (nextFirst != nullptr && nextFirst->KeepsLineHead()) {
      AppendNewLineBreak(dc);
      if (next->GetElementCount() == 1) next->InsertEmptyTextAtHead(dc);
    } else if (next->IsEmpty()) {
      AppendNewLineBreak(dc);
      // This record includes the elements, which are destroyed together with the line.
      next->RecordUndo(true, false);
      DestroySibling(next);
    } else {
      MergeLine(next);
      // MergeLine has already moved the elements and recorded that move, so this record covers the
      // line alone.
      next->RecordUndo(true, true);
      DestroySibling(next);
    }
  } else if (EndsWithLineBreak() && next != nullptr && next->GetTable() == nullptr && next->GetElementCount() == 1) {
    next->InsertEmptyTextAtHead(dc);
  } else if (!EndsWithLineBreak() && (next == nullptr || next->GetTable() != nullptr)) {
    AppendNewLineBreak(dc);
  }
  if (ensureEnd) {
    if (!EndsWithLineBreak()) AppendNewLineBreak(dc);
    // A count of 1 means that only the break is left.
    if (table_ == nullptr && elements_.GetCount() == 1) InsertEmptyTextAtHead(dc);
  }
  // 6. Layout.
  BreakIntoRows(dc);
  RecalcLayout();
}

}  // namespace structured
