// Questions a host asks about named elements, layers, titles and pages, and the removal of a page header or
// footer.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/text/ByteString.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// Calls visit for every real element of a section's lines, tables cell by cell; stops when visit answers false.
bool VisitElements(const CSectionObj& section, const std::function<bool(CFieldElement&, const CLineObj&)>& visit) {
  // Tables are walked by recursion, cell by cell, before the elements of the line that holds them.
  // For an element in a cell, visit therefore receives the cell's own line, not the table's.
  for (int i = 0; i < section.GetLineCount(); ++i) {
    const CLineObj* line = section.GetLineAt(i);
    if (const CTableObj* table = line->GetTable()) {
      for (int c = 0; c < table->GetCellCount(); ++c) {
        // A false from visit must pass up through every level, or the walk would go on behind the
        // table after the search had ended.
        if (!VisitElements(*table->GetCellAt(c), visit)) return false;
      }
    }
    for (int k = 0; k < line->GetElementCount(); ++k) {
      CFieldElement* element = line->GetElementAt(k);
      if (element->GetKind() == FET_LINEBREAK) continue;
      if (!visit(*element, *line)) return false;
    }
  }
  return true;
}

// The layer text of a baseline: its table's, or that of its first element that carries one.
std::string LayerOfLine(const CLineObj& line) {
  if (const CTableObj* table = line.GetTable()) return table->GetLayerNo();
  for (int k = 0; k < line.GetElementCount(); ++k) {
    const std::string layer = line.GetElementAt(k)->GetLayerNo();
    if (!layer.empty()) return layer;
  }
  return {};
}

}  // namespace

bool CEditEngine::RemoveHeaderOrFooter(bool header) {
  CDocBody* body = GetCurrentDocument();
  if (docMode != DOCMODE_DESIGN || body == nullptr) return false;
  const bool removed = body->DeleteHeaderOrFooter(header, true);
  if (window_ != nullptr) window_->InvalidateAll();
  return removed;
}

// Answers "key,text" pairs joined by semicolons; kind 1 takes codes as keys, other kinds take
// names. The map sorts by key and the first element with a key wins: B=2, A=1, B=3 gives
// "A,1;B,2".
std::string CEditEngine::GetItemList(int kind, int filter) const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr) return {};
  std::map<std::string, std::string> items;
  VisitElements(*section, [&](CFieldElement& element, const CLineObj& line) {
    // Returning true only skips this element; false would end the whole walk.
    if (filter != 0 && line.printable == 0) return true;
    const std::string key = kind == 1 ? element.GetCode() : element.GetName();
    if (!key.empty() && items.count(key) == 0) items[key] = element.GetText();
    return true;
  });
  std::string list;
  for (const auto& [name, value] : items) {
    if (!list.empty()) list += ";";
    list += name + "," + value;
  }
  return list;
}

int CEditEngine::FindLineByLayer(int from, int layer, bool forward) const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr) return -1;
  const int step = forward ? 1 : -1;
  const int count = section->GetLineCount();
  // A start beyond either end begins the walk at that end.
  const int first = forward ? std::max(from + 1, 0) : std::min(from - 1, count - 1);
  for (int i = first; i >= 0 && i < count; i += step) {
    const std::string text = LayerOfLine(*section->GetLineAt(i));
    // The empty text is ruled out first because atoi would read it as 0, and a search for layer 0
    // would then stop at lines without a layer.
    if (!text.empty() && std::atoi(text.c_str()) == layer) return i;
  }
  return -1;
}

std::string CEditEngine::GetTitleAtCaret() const {
  if (currentElement_ == nullptr) return {};
  // The element's own name is the fallback when no named block title is found before it.
  std::string title = currentElement_->GetName();
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr) return title;
  // The nearest block title at or before the caret's element encloses it.
  std::string enclosing;
  bool reached = false;
  VisitElements(*section, [&](CFieldElement& element, const CLineObj&) {
    // The title is noted before the caret test, so a caret on a block title gets that title
    // itself.
    if (element.GetTextKind() == E_TEXT_BLOCK && !element.GetName().empty()) enclosing = element.GetName();
    reached = &element == currentElement_;
    return !reached;
  });
  // If the walk never met the caret's element, the last title seen says nothing about it, so it is
  // ignored. This holds for a caret on a line break, since VisitElements passes over those.
  return reached && !enclosing.empty() ? enclosing : title;
}

// Searches the content area whatever area is being edited. The first element with the name, upper
// and lower case alike, ends the search, and if it is not a text the answer is empty.
std::string CEditEngine::GetElementTextByName(const std::string& name) const {
  const CDocBody* body = GetCurrentDocument();
  const CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  if (name.empty() || content == nullptr) return {};
  std::string text;
  VisitElements(*content, [&](CFieldElement& element, const CLineObj&) {
    if (!platform::EqualsNoCase(element.GetName(), name)) return true;
    if (element.GetKind() == FET_TEXT) text = element.GetText();
    return false;
  });
  return text;
}

bool CEditEngine::HasNamedElementInRange(const std::string& name, int fromBaseline, int toBaseline) const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr || section->GetLineCount() == 0 || name.empty()) return false;
  CCursorPos caret;
  GetCaretPos(caret);
  const int last = section->GetLineCount() - 1;
  auto bound = [&](int value) { return value < 0 ? std::max(caret.baseline, 0) : std::min(value, last); };
  const int from = bound(fromBaseline);
  const int to = bound(toBaseline);
  for (int i = from; i <= to; ++i) {
    const CLineObj* line = section->GetLineAt(i);
    // Table lines are skipped, so names inside cells do not count here.
    if (line->GetTable() != nullptr) continue;
    for (int k = 0; k < line->GetElementCount(); ++k) {
      const CFieldElement* element = line->GetElementAt(k);
      if (element->GetKind() != FET_LINEBREAK && platform::EqualsNoCase(element->GetName(), name)) return true;
    }
  }
  return false;
}

// Answers the page as text, counted from 0. An empty string means the question does not apply:
// another area is being edited, or the address leads to a table or to no element.
std::string CEditEngine::GetFieldPageIndex(int baseline, int cell, int line, int element) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || body->GetEditArea() != NODE_CONTENT) return {};
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr || address.element == nullptr) return {};
  CLineObj* holder = address.element->GetLine();
  CLineObj* base = address.element->GetBaseLine();
  CSectionObj* content = body->GetContent();
  if (holder == nullptr || base == nullptr || content == nullptr) return {};
  const int baseIndex = content->IndexOfLine(base);
  // Inside a cell the row counts within the table's line.
  int row = holder->GetCaretPoint(GetMeasureDC(), address.element, 0, true).y;
  // A field in a cell is given the last row of the table's line.
  if (holder != base) row = base->GetRowCount() > 0 ? base->GetRowCount() - 1 : 0;
  for (int p = 0; p < body->GetPageCount(); ++p) {
    const CDocPage* page = body->GetPageAt(p);
    // A page without an end line reaches to the line count, which lies behind every line's index.
    const int endIndex = page->GetEndLine() != nullptr ? content->IndexOfLine(page->GetEndLine()) : content->GetLineCount();
    if ((endIndex == baseIndex && (page->GetEndRow() < 0 || page->GetEndRow() >= row)) || endIndex > baseIndex) {
      return std::to_string(p);
    }
  }
  return "0";
}

}  // namespace structured
