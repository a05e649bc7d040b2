// The walks and searches of a section (and of a table cell, which is a small section) over its lines.

#include <algorithm>

#include "structured/model/CellObj.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

// In a cell the index counts the cell's own lines, and the baseline and cell index come from the
// cell's position. In a section a table line starts in cell 0, while a plain line has cell index
// -1 and repeats its index as the line.
CCursorPos CSectionObj::LineStartPos(int index) const {
  CCursorPos pos;
  if (IsCell()) {
    const CCursorPos cell = static_cast<const CCellObj*>(this)->GetCellPos();
    return CCursorPos(cell.baseline, cell.cellindex, index, 0, 0, -1);
  }
  const CLineObj* line = lines_.GetAt(index);
  if (line != nullptr && line->GetTable() != nullptr) return CCursorPos(index, 0, 0, 0, 0, -1);
  return CCursorPos(index, -1, index, 0, 0, -1);
}

CCursorPos CSectionObj::LineEndPos(int index) const {
  const CLineObj* line = lines_.GetAt(index);
  if (line == nullptr) return {};
  if (const CTableObj* table = line->GetTable()) {
    const CFieldElement* last = table->GetLastElement();
    if (last == nullptr) return CCursorPos(index, table->GetCellCount() - 1, 0, 0, 0, -1);
    // The position is asked of the line that holds the last element, since that line lies inside a
    // cell and not in this list. A table without a last element falls back to the start of its
    // last cell.
    CCursorPos pos = last->GetLine()->GetElementPos(last);
    pos.charpos = 0;
    return pos;
  }
  CCursorPos pos = LineStartPos(index);
  // Stops at the last element but one: a line of 5 elements gives 3, and a line of one or none
  // gives 0.
  pos.elem = std::max(line->GetElementCount() - 2, 0);
  return pos;
}

// ---------------------------------------------------------------------------------------------------------
// Walks

void CSectionObj::RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel) {
  for (CLineObj* line : lines_) {
    line->RebuildTextElements(dc, first, second, lineLevel);
    // The rows depend on the rebuilt text, so they are broken again after it and before the layout
    // is computed.
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

void CSectionObj::ClearFlags(int kind) {
  for (CLineObj* line : lines_) line->ClearFlags(kind);
}

CFieldElement* CSectionObj::FindFirstUnfilledRequired() const {
  for (CLineObj* line : lines_) {
    if (CFieldElement* found = line->FindFirstUnfilledRequired()) return found;
  }
  return nullptr;
}

bool CSectionObj::UpdateMicroFields(CDC* dc, const std::string& name) {
  bool any = false;
  for (CLineObj* line : lines_) {
    // Every line is asked, even after one has changed, but only the changed lines are laid out
    // again.
    if (!line->UpdateMicroFields(dc, name)) continue;
    line->BreakIntoRows(dc);
    line->RecalcLayout();
    any = true;
  }
  return any;
}

void CSectionObj::RegisterMicroFields() {
  for (CLineObj* line : lines_) line->RegisterMicroFields();
}

bool CSectionObj::SetElementsOption(int mode, StringMap& map, bool selectedOnly) {
  for (CLineObj* line : lines_) line->SetElementsOption(mode, map, selectedOnly);
  // The result is true whether or not a line had anything to set.
  return true;
}

void CSectionObj::RemoveOptionalElements(CDC* dc) {
  for (CLineObj* line : lines_) {
    line->RemoveOptionalElements(dc);
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

bool CSectionObj::HasOptionalElements() const {
  for (CLineObj* line : lines_) {
    if (line->HasOptionalElements()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Searches

bool CSectionObj::FindTextForward(CCursorPos& pos, const CFindRequest& request) {
  const CCursorPos saved = pos;
  const int start = std::max(IsCell() ? pos.line : pos.baseline, 0);
  for (int i = start; i < lines_.GetCount(); ++i) {
    if (lines_.GetAt(i)->FindText(pos, request)) return true;
    if (i + 1 < lines_.GetCount()) pos = LineStartPos(i + 1);
  }
  // A failed search puts the caller's position back, since the loop has moved it from line to
  // line.
  pos = saved;
  return false;
}

// Walks like FindTextForward: later lines are entered at their start, and pos changes for the
// caller only on a hit.
bool CSectionObj::FindElementByTypeNameForward(CCursorPos& pos, const std::string& typeName) {
  const CCursorPos saved = pos;
  const int start = std::max(IsCell() ? pos.line : pos.baseline, 0);
  for (int i = start; i < lines_.GetCount(); ++i) {
    if (lines_.GetAt(i)->FindElementByTypeName(pos, typeName)) return true;
    if (i + 1 < lines_.GetCount()) pos = LineStartPos(i + 1);
  }
  pos = saved;
  return false;
}

bool CSectionObj::FindTitlePathBackward(CCursorPos& pos, int& level, std::string& path) {
  const CCursorPos saved = pos;
  int start = IsCell() ? pos.line : pos.baseline;
  // A start past the end is cut to the last line. A negative one, as in an empty section, skips
  // the loop and returns false.
  start = std::min(start, lines_.GetCount() - 1);
  for (int i = start; i >= 0; --i) {
    if (lines_.GetAt(i)->FindTitlePath(pos, level, path)) return true;
    // Going backward, each earlier line is entered at its end position, so that it is searched
    // from there towards its start.
    if (i > 0) pos = LineEndPos(i - 1);
  }
  // Only pos is restored; level and path keep whatever the lines made of them.
  pos = saved;
  return false;
}

// The lines share path and level by reference, so parts of one path may be matched on different
// lines. The walk ends once path is empty, and the last element found is returned. If some of the
// path is left over, or it was empty from the start, the result is null. The caller's path is
// changed in the process.
CFieldElement* CSectionObj::FindElementByPath(std::string& path, int& level) {
  CFieldElement* found = nullptr;
  for (CLineObj* line : lines_) {
    if (path.empty()) break;
    if (CFieldElement* element = line->FindElementByPath(path, level)) found = element;
  }
  return path.empty() ? found : nullptr;
}

// Both ends of the range are included and are clipped to the existing lines. A range that is empty
// after clipping gives false.
bool CSectionObj::HasElementNamedInRange(const std::string& name, int first, int last) const {
  last = std::min(last, lines_.GetCount() - 1);
  for (int i = std::max(first, 0); i <= last; ++i) {
    if (lines_.GetAt(i)->HasElementNamed(name)) return true;
  }
  return false;
}

}  // namespace structured
