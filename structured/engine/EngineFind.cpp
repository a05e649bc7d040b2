// Finding text and elements forward from the caret through the active section, replacing text, and the text
// of the block that begins at the caret.

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/text/ByteString.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

bool CEditEngine::MoveToDocStart() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || section->GetLineCount() == 0) return false;
  CCursorPos start = section->LineStartPos(0);
  CFieldElement* first = section->GetElementAtPos(start);
  if (first == nullptr) return false;
  SetCurrentElement(first, 0);
  // The record's start is also where a following Shift move anchors; any selection collapses there.
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
  return true;
}

bool CEditEngine::SearchForward(CCursorPos& pos, const std::string& text, int findType, int layer, bool findOnly,
                                bool locatorsOnly, const std::string& replacement) {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  CFindRequest request;
  request.mode = findType;
  request.text = text;
  request.replacement = replacement;
  request.layer = layer;
  request.findOnly = findOnly;
  request.locatorOnly = locatorsOnly;
  request.dc = GetMeasureDC();
  return section->FindTextForward(pos, request);
}

void CEditEngine::SelectFound(const CCursorPos& start, const CCursorPos& end) {
  CSectionObj* section = GetActiveSection();
  PlaceCaretAt(end);
  if (CFieldElement* element = section->GetElementAtPos(end)) SetCurrentElement(element, end.charpos);
  section->SetCaretPos(end, false);
  section->SetSelection(start, end);
  UpdateView(1);
}

bool CEditEngine::FindText(const std::string& text) {
  if (text.empty() || currentElement_ == nullptr) return false;
  CCursorPos pos;
  GetCaretPos(pos);
  if (!SearchForward(pos, text, -1, -1, true, false, {})) return false;
  CCursorPos end = pos;
  end.charpos = pos.charpos + static_cast<int>(text.size());
  SelectFound(pos, end);
  return true;
}

bool CEditEngine::FindField(const std::string& text, int layer, int findType, bool fromBegin, bool locatorsOnly) {
  if (text.empty()) return false;
  if (fromBegin) MoveToDocStart();
  if (currentElement_ == nullptr) return false;
  CCursorPos pos;
  GetCaretPos(pos);
  std::string wanted = text;
  if (findType >= 1) {
    // Hosts mark a prefix with a trailing "*"; the section search takes "%".
    if (wanted.back() == '*') wanted.back() = '%';
    // A caret after an element (or inside a table found before) searches beyond it.
    if (findType >= 2 && pos.cellindex >= 0) {
      pos = CCursorPos(pos.baseline + 1, -1, -1, 0, 0, -1);
    } else if (!fromBegin && caretPos_ > 0 && caretPos_ >= currentElement_->GetLength()) {
      ++pos.elem;
      pos.charpos = 0;
    }
  }
  if (!SearchForward(pos, wanted, findType, layer, true, locatorsOnly, {})) return false;
  CCursorPos end = pos;
  if (findType < 1) {
    end.charpos = pos.charpos + static_cast<int>(text.size());
    SelectFound(pos, end);
    return true;
  }
  // An element found: the caret goes after it, so that the next search looks beyond it.
  CSectionObj* section = GetActiveSection();
  if (CFieldElement* element = section->GetElementAtPos(pos)) end.charpos = element->GetLength();
  SelectFound(end, end);
  return true;
}

bool CEditEngine::ReplaceInHeaderFooter(const std::string& find, const std::string& replace, int where) {
  if (find.empty()) return false;
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return true;
  std::vector<CSectionObj*> sections;
  if ((where == 0 || where == 2) && body->HasHeader()) sections.push_back(body->GetHeader());
  if ((where == 1 || where == 2) && body->HasFooter()) sections.push_back(body->GetFooter());
  bool replaced = false;
  const int area = body->GetEditArea();
  for (CSectionObj* section : sections) {
    if (section->GetLineCount() == 0) continue;
    CCursorPos pos = section->LineStartPos(0);
    CFindRequest request;
    request.mode = -1;
    request.text = find;
    request.replacement = replace;
    request.findOnly = false;
    request.dc = GetMeasureDC();
    // The replacement is one undo step of the area it changes, filed in that area's own buffer: undone there,
    // never applied to the area being edited.
    body->SetEditArea(section->GetNodeType());
    section->SetUndoStepStart(1);
    const bool found = section->FindTextForward(pos, request);
    body->SetEditArea(area);
    if (!found) continue;
    replaced = true;
    if (CLineObj* line = section->GetLineAtPos(pos)) line->CalcLayout(GetMeasureDC());
  }
  if (replaced && window_ != nullptr) window_->InvalidateAll();
  return true;
}

namespace {

// Whether a search position stands after another one in the walk's order (baseline, cell, line, element,
// character).
bool StandsAfter(const CCursorPos& a, const CCursorPos& b) {
  const int left[] = {a.baseline, a.cellindex, a.line, a.elem, a.charpos};
  const int right[] = {b.baseline, b.cellindex, b.line, b.elem, b.charpos};
  return std::lexicographical_compare(std::begin(right), std::end(right), std::begin(left), std::end(left));
}

}  // namespace

bool CEditEngine::ReplaceText(const std::string& find, const std::string& replace, int& count, bool all) {
  if (find == replace || find.empty() || currentElement_ == nullptr) return false;
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  CCursorPos pos;
  GetCaretPos(pos);
  section->SetCaretPos(pos, false);
  count = 0;
  CCursorPos last = pos;
  // Every line a replacement changed is laid out again, not only the last one.
  std::vector<CLineObj*> changed;
  StartUserAction();
  for (;;) {
    if (!SearchForward(pos, find, -1, -1, false, false, replace)) {
      if (count == 0) return false;
      break;
    }
    const bool advanced = count == 0 || StandsAfter(pos, last);
    ++count;
    last = pos;
    CLineObj* line = section->GetLineAtPos(pos);
    if (line != nullptr && std::find(changed.begin(), changed.end(), line) == changed.end()) changed.push_back(line);
    section->SetCaretPos(pos, false);
    // A search that came back where it stood would find its own replacement again: the walk ends there.
    if (!all || !advanced) break;
  }
  CDC* dc = GetMeasureDC();
  std::vector<CTableObj*> tables;
  for (CLineObj* line : changed) {
    line->CalcLayout(dc);
    if (CElement* parent = line->GetParent(); parent != nullptr && parent->GetNodeType() == NODE_CELL) {
      CTableObj* table = static_cast<CCellObj*>(parent)->GetTable();
      if (table != nullptr && std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    }
  }
  for (CTableObj* table : tables) RelayoutTable(table);
  if (CLineObj* line = section->GetLineAtPos(last)) {
    CFieldElement* element = section->GetElementAtPos(last);
    if (element == nullptr) element = line->GetElementAt(0);
    if (element != nullptr) SetCurrentElement(element, last.charpos);
  }
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateScrollSizes();
  UpdateCaretPage(false);
  UpdateView(1);
  return true;
}

bool CEditEngine::FindElementByType(const std::string& typeName, bool fromBegin, bool select) {
  if (typeName.empty()) return false;
  if (fromBegin) MoveToDocStart();
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || currentElement_ == nullptr) return false;
  CCursorPos pos;
  GetCaretPos(pos);
  if (!section->FindElementByTypeNameForward(pos, typeName)) return false;
  if (CFieldElement* element = section->GetElementAtPos(pos)) pos.charpos = element->GetLength();
  if (select) {
    PlaceCaretAt(pos);
    section->SetCaretPos(pos, false);
    UpdateView(1);
  }
  return true;
}

std::string CEditEngine::GetBlockText(int mode) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = GetActiveSection();
  if (body == nullptr || section == nullptr || currentElement_ == nullptr) return {};
  body->ClearOutline();
  CCursorPos pos;
  GetCaretPos(pos);
  CLineObj* baseLine = currentElement_->GetBaseLine();
  const int kind = currentElement_->GetTextKind();
  const int level = ParseInt(currentElement_->GetLayerNo());
  if (mode == 0 && (kind == E_TEXT_FIX || kind == E_TEXT_BLOCK) && level > 0) {
    // The title opens the block; its text follows it.
    body->OutlineNames().push_back(currentElement_->GetName());
    body->OutlineLevels().push_back(static_cast<unsigned>(level));
    ++pos.elem;
  }
  if (mode == 1 && baseLine != nullptr && baseLine->GetTable() != nullptr && body->OutlineLevels().empty()) {
    body->OutlineNames().push_back("@");
    body->OutlineLevels().push_back(0);
    pos = CCursorPos(pos.baseline, -1, -1, -1, 0, -1);
  }
  std::string text;
  if (body->OutlineLevels().empty()) return text;
  const int first = std::max(pos.baseline, 0);
  for (int i = first; i < section->GetLineCount(); ++i) {
    CCursorPos walker = i == first ? pos : CCursorPos(i, -1, -1, -1, 0, -1);
    if (!section->GetLineAt(i)->CollectTextFrom(text, walker)) break;
    if (body->OutlineLevels().empty()) break;
  }
  body->ClearOutline();
  return text;
}

}  // namespace structured
