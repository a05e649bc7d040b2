// The table's part of the walks and searches: each cell runs them over its lines as a section.

#include <algorithm>

#include "platform/text/ByteString.h"
#include "structured/model/CellObj.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"

namespace structured {

void CTableObj::ClearFlags(int kind) {
  if (kind == 1) locatorFlag_ = false;
  for (CCellObj* cell : cells_) cell->ClearFlags(kind);
}

void CTableObj::RegisterMicroFields() {
  for (CCellObj* cell : cells_) cell->RegisterMicroFields();
}

void CTableObj::RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel) {
  for (CCellObj* cell : cells_) cell->RebuildTextElements(dc, first, second, lineLevel);
}

void CTableObj::RemoveOptionalElements(CDC* dc) {
  for (CCellObj* cell : cells_) cell->RemoveOptionalElements(dc);
}

bool CTableObj::UpdateMicroFields(CDC* dc, const std::string& name) {
  bool any = false;
  // The call stands to the left of the || so that it runs for each cell; the other way round, the
  // first change would keep later cells from being updated.
  for (CCellObj* cell : cells_) any = cell->UpdateMicroFields(dc, name) || any;
  return any;
}

bool CTableObj::HasOptionalElements() const {
  for (CCellObj* cell : cells_) {
    if (cell->HasOptionalElements()) return true;
  }
  return false;
}

bool CTableObj::SetElementsOption(int mode, StringMap& map, bool selectedOnly) {
  for (CCellObj* cell : cells_) cell->SetElementsOption(mode, map, selectedOnly);
  // The result does not depend on what the cells report.
  return true;
}

CFieldElement* CTableObj::FindFirstUnfilledRequired() const {
  for (CCellObj* cell : cells_) {
    if (CFieldElement* found = cell->FindFirstUnfilledRequired()) return found;
  }
  return nullptr;
}

// Searches forward from pos, which holds the hit on success; a negative cell index starts at the
// first cell.
bool CTableObj::FindText(CCursorPos& pos, const CFindRequest& request) {
  for (int i = std::max(pos.cellindex, 0); i < GetCellCount(); ++i) {
    pos.cellindex = i;
    if (cells_.GetAt(i)->FindTextForward(pos, request)) return true;
    // The next cell is searched from its beginning. After the last cell pos stays there instead of
    // pointing past the end.
    if (i + 1 < GetCellCount()) {
      pos.cellindex = i + 1;
      pos.line = 0;
      pos.elem = 0;
      pos.charpos = 0;
    }
  }
  return false;
}

bool CTableObj::FindElementByTypeName(CCursorPos& pos, const std::string& typeName) {
  for (int i = std::max(pos.cellindex, 0); i < GetCellCount(); ++i) {
    pos.cellindex = i;
    if (cells_.GetAt(i)->FindElementByTypeNameForward(pos, typeName)) return true;
    if (i + 1 < GetCellCount()) {
      pos.cellindex = i + 1;
      pos.line = 0;
      pos.elem = 0;
      pos.charpos = 0;
    }
  }
  return false;
}

bool CTableObj::FindTitlePath(CCursorPos& pos, int& level, std::string& path) {
  // The search runs backward. A negative or too large index starts at the last cell; in an empty
  // table start becomes -1 and the loop is skipped.
  int start = pos.cellindex < 0 ? GetCellCount() - 1 : std::min(pos.cellindex, GetCellCount() - 1);
  for (int i = start; i >= 0; --i) {
    pos.cellindex = i;
    CCellObj* cell = cells_.GetAt(i);
    if (pos.line < 0) pos.line = cell->GetLineCount() - 1;
    if (cell->FindTitlePathBackward(pos, level, path)) return true;
    if (i > 0) {
      CCellObj* previous = cells_.GetAt(i - 1);
      pos.cellindex = i - 1;
      pos.line = previous->GetLineCount() - 1;
      const CLineObj* line = previous->GetLastLine();
      // The previous cell is entered at the second-last element of its last line: 5 elements give
      // index 3, and 1 or none gives 0.
      pos.elem = line != nullptr ? std::max(line->GetElementCount() - 2, 0) : 0;
      pos.charpos = 0;
    }
  }
  return false;
}

// Both arguments are changed on the way down. A named table uses up the first segment: "A.B" at
// level 1, for a table "A" of layer 1, reaches the cells as "B" at level 2. An unnamed table
// passes the path on as it came.
CFieldElement* CTableObj::FindElementByPath(std::string& path, int& level) {
  if (path.empty()) return nullptr;
  const size_t dot = path.find('.');
  if (!name_.empty()) {
    const std::string segment = dot == std::string::npos || dot == 0 ? path : path.substr(0, dot);
    if (!platform::EqualsNoCase(name_, segment)) return nullptr;
    const int layer = GetLayerNumber();
    if (layer > 0) {
      // A table with a layer must sit exactly at the expected level and needs a further segment
      // after its name.
      if (dot == std::string::npos || layer != level) return nullptr;
      ++level;
    }
    if (dot != std::string::npos) path = path.substr(dot + 1);
    if (path.empty()) return nullptr;
  }
  CFieldElement* found = nullptr;
  for (CCellObj* cell : VisitingOrder()) {
    found = cell->FindElementByPath(path, level);
    // An empty path, not the returned pointer, is the sign that the search is settled.
    if (path.empty()) break;
  }
  return found;
}

}  // namespace structured
