// Blocks of the record (a numbered start title up to the matching end title) and input prompts made from a
// selected stretch of text.

#include <cstdlib>
#include <utility>
#include <vector>

#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/PromptElements.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TagText.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// One step of the walk over a section: an element of a plain line, or a whole table line.
struct BlockItem {
  // Null for a table item, so test `table` before using it.
  CFieldElement* element = nullptr;
  int baseline = 0;
  // Positive for a start title, negative for an end title, 0 for anything that bounds no block.
  int layer = 0;
  bool table = false;
};

// Only fixed and block texts count as titles. Other elements give 0 even if they carry a layer
// number.
int MarkerLayer(const CFieldElement* element) {
  const int kind = element->GetTextKind();
  if (element->GetKind() != FET_TEXT || (kind != E_TEXT_FIX && kind != E_TEXT_BLOCK)) return 0;
  return ParseInt(element->GetLayerNo());
}

std::vector<BlockItem> CollectItems(const CSectionObj& section) {
  std::vector<BlockItem> items;
  for (int i = 0; i < section.GetLineCount(); ++i) {
    const CLineObj* line = section.GetLineAt(i);
    if (const CTableObj* table = line->GetTable()) {
      items.push_back({nullptr, i, ParseInt(table->GetLayerNo()), true});
      continue;
    }
    for (int e = 0; e < line->GetElementCount(); ++e) {
      CFieldElement* element = line->GetElementAt(e);
      if (element->GetKind() == FET_LINEBREAK) continue;
      items.push_back({element, i, MarkerLayer(element), false});
    }
  }
  return items;
}

// An element inside a cell is not in the list itself, so it is matched through the table item on
// the same baseline.
int IndexOfCurrent(const std::vector<BlockItem>& items, const CFieldElement* current, int baseline) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].element == current || (items[i].table && items[i].baseline == baseline)) return static_cast<int>(i);
  }
  return -1;
}

CCursorPos ItemPos(const CSectionObj& section, const BlockItem& item, bool atEnd) {
  if (item.table) return atEnd ? section.LineEndPos(item.baseline) : section.LineStartPos(item.baseline);
  CCursorPos pos = item.element->GetLine()->GetElementPos(item.element);
  pos.charpos = atEnd ? item.element->GetLength() : 0;
  pos.symtaxpos = -1;
  return pos;
}

// Both ends are inclusive indexes into the items, with -1 for a side not found yet. The level
// counts only when `known` is set.
struct BlockRange {
  int start = -1;
  int end = -1;
  int level = 0;
  bool known = false;
};

// Walks back from the item before the caret. With the level unknown, closed blocks are skipped by
// counting: for layers 1, 2, 0, -2 and the caret after them, -2 raises the count, 2 uses it up,
// and 1 becomes the start with level 1.
void FindBlockStart(const std::vector<BlockItem>& items, int current, BlockRange& range) {
  int nested = 0;
  for (int i = current - 1; i >= 0; --i) {
    const BlockItem& item = items[i];
    if (item.table) {
      // A table without a layer, or one deeper than the known level, is just content. Any other
      // table is a boundary that stays outside, so the block starts right after it.
      if (item.layer == 0 || (range.known && range.level < item.layer)) continue;
      range.start = i + 1;
      if (!range.known) range.level = item.layer, range.known = true;
      return;
    }
    if (item.layer < 0 && !range.known) ++nested;
    if (item.layer <= 0) continue;
    if (!range.known) {
      if (nested > 0) {
        --nested;
        continue;
      }
      range.level = item.layer;
      range.known = true;
      range.start = i;
      return;
    }
    // The level is known here when the caret is on an end title. Deeper starts are passed over:
    // from -1 in 1, 2, -2, -1 the walk skips 2 and stops at 1.
    if (item.layer <= range.level) {
      range.start = i;
      return;
    }
  }
  // No start was found, so the block reaches back to the first item. If that item has no layer
  // either, the level stays open for FindBlockEnd to settle.
  range.start = 0;
  if (!range.known && !items.empty()) {
    range.level = std::abs(items[0].layer);
    range.known = range.level != 0;
  }
}

// Runs after the start is settled and uses its level, or takes the level of the first boundary it
// meets. With no boundary the block runs to the last item.
void FindBlockEnd(const std::vector<BlockItem>& items, int current, BlockRange& range) {
  const int count = static_cast<int>(items.size());
  for (int i = current + 1; i < count; ++i) {
    const BlockItem& item = items[i];
    if (item.layer == 0) continue;
    if (item.table) {
      if (range.known && range.level < item.layer) continue;
      range.end = i - 1;
      if (!range.known) range.level = item.layer, range.known = true;
      return;
    }
    if (range.known && std::abs(item.layer) > range.level) continue;
    // An end title belongs to the block, a new start does not. At level 2, a -2 at index 4 gives
    // end 4, while a 2 at index 4 gives end 3. Titles of level 3 in between were skipped above.
    range.end = item.layer > 0 ? i - 1 : i;
    if (!range.known) range.level = std::abs(item.layer), range.known = true;
    return;
  }
  range.end = count - 1;
}

}  // namespace

// Walks back from the element, itself included, to the nearest start that no end has closed. For
// 1, 2, -2 and then the element, the 2 is cancelled by its end and the answer is 1.
int CEditEngine::GetBlockLevel(const CFieldElement* element) const {
  if (element == nullptr || element->GetLine() == nullptr) return 0;
  const CLineObj* line = element->GetLine();
  const CSectionObj* container = line->GetContainer();
  int open = 0;
  // Text that is not a number gives 0 from atoi and so counts as no title.
  auto layerOf = [](const CFieldElement* each) {
    const int kind = each->GetTextKind();
    return each->GetKind() == FET_TEXT && (kind == E_TEXT_FIX || kind == E_TEXT_BLOCK)
               ? std::atoi(each->GetLayerNo().c_str())
               : 0;
  };
  // Returns true with the answer in `level` when a start ends the walk.
  auto visit = [&](const CFieldElement* each, int& level) {
    const int layer = layerOf(each);
    if (layer < 0) {
      ++open;
    } else if (layer > 0) {
      if (open == 0) {
        level = layer;
        return true;
      }
      --open;
    }
    return false;
  };
  int level = 0;
  for (int i = line->IndexOfElement(element); i >= 0; --i) {
    const CFieldElement* each = line->GetElementAt(i);
    if (each->GetKind() != FET_LINEBREAK && visit(each, level)) return level;
  }
  // Without a container the index is -1, so the loop does not run and the null pointer is never
  // used.
  const int index = container != nullptr ? container->IndexOfLine(line) : -1;
  for (int l = index - 1; l >= 0; --l) {
    const CLineObj* before = container->GetLineAt(l);
    for (int i = before->GetElementCount() - 1; i >= 0; --i) {
      const CFieldElement* each = before->GetElementAt(i);
      if (each->GetKind() != FET_LINEBREAK && visit(each, level)) return level;
    }
  }
  // No open start was found in the container, so an element whose base line holds a table takes
  // that table's layer as its level.
  if (const CTableObj* table = element->GetBaseLine() != nullptr ? element->GetBaseLine()->GetTable() : nullptr) {
    return std::atoi(table->GetLayerNo().c_str());
  }
  return 0;
}

// Selects the block around the caret and returns its level. If no title or layered table bounds
// it, all items are selected and the result is 0.
int CEditEngine::SelectBlock() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || currentElement_ == nullptr) return 0;
  const std::vector<BlockItem> items = CollectItems(*section);
  const int current = IndexOfCurrent(items, currentElement_, section->IndexOfLine(currentElement_->GetBaseLine()));
  if (current < 0) return 0;
  BlockRange range;
  const int layer = items[current].table ? 0 : items[current].layer;
  // On a title one side is already settled: a start title fixes the start, an end title the end,
  // and only the other side is searched. A table item counts as 0, so both sides are searched.
  if (layer > 0) range = {current, -1, layer, true};
  if (layer < 0) range = {-1, current, -layer, true};
  // The order matters: the start search may set the level by which the end search tells nested
  // titles from the closing one.
  if (range.start < 0) FindBlockStart(items, current, range);
  if (range.end < 0) FindBlockEnd(items, current, range);
  if (range.end < range.start) range.end = range.start;
  if (range.start >= static_cast<int>(items.size())) return range.known ? range.level : 0;
  section->SetSelection(ItemPos(*section, items[range.start], false), ItemPos(*section, items[range.end], true));
  if (window_ != nullptr) window_->InvalidateAll();
  return range.known ? range.level : 0;
}

// Works only on a selection within one normal text element of a line that is not read-only. That
// text is replaced by a prompt showing the same words.
bool CEditEngine::ConvertSelectionToPrompt() {
  CSectionObj* section = GetActiveSection();
  if (IsReadOnlyMode() || section == nullptr || !section->IsSelectionInOneElement()) return false;
  CCursorPos from;
  CCursorPos to;
  section->GetSelection(from, to);
  // A selection made backwards has its ends reversed, and the splits below need the smaller offset
  // in `from`.
  if (from.IsAfter(to)) std::swap(from, to);
  CFieldElement* element = section->GetElementAtPos(from);
  if (element == nullptr || element->GetKind() != FET_TEXT || element->GetTextKind() != E_TEXT_NORMAL) return false;
  CLineObj* line = element->GetLine();
  if (line == nullptr || line->readOnly || from.charpos >= to.charpos) return false;
  CDC* dc = GetMeasureDC();
  StartUserAction();
  // The selected part becomes an element of its own: the tail after it first, then the part itself.
  CFieldElement* part = element;
  int scriptState = 0;
  int colorState = 0;
  // Cuts the source at the offset and puts the rest right after it in the line, with the source's
  // properties copied through their text form. Both halves are measured again, as both have new
  // text. Null means that nothing was split off.
  auto splitOff = [&](CFieldElement* source, int at) -> CFieldElement* {
    CFieldElement* tail = source->SplitAt(at, scriptState, colorState);
    if (tail == nullptr) return nullptr;
    line->InsertElementAfter(tail, source);
    tail->ParseTagHead(source->GetPropsText());
    tail->Measure(dc);
    tail->RecordUndo(false, false);
    source->Measure(dc);
    return tail;
  };
  // Cutting at the far end first keeps `from` valid in the same element. With 10 characters and 3
  // to 7 selected, the first cut leaves 7 and 3, the second 3 and 4, and the piece of 4 is the
  // part. A selection from 0 needs no second cut.
  if (to.charpos < element->GetLength()) splitOff(element, to.charpos);
  if (from.charpos > 0) {
    if (CFieldElement* middle = splitOff(element, from.charpos)) part = middle;
  }
  auto* prompt = static_cast<CCommentElement*>(CreateFieldElement(FET_TEXT, E_TEXT_COMMENT));
  // The text is copied while the part still exists; it is removed further down.
  prompt->prompt = static_cast<CTextElement*>(part)->Display();
  line->InsertElementAfter(prompt, part);
  prompt->UpdateText(true, false, true, false);
  prompt->Measure(dc);
  prompt->RecordUndo(false, false);
  // The caret moves to the prompt before the part is removed, so the current element is never the
  // one being taken out.
  SetCurrentElement(prompt, prompt->GetLength());
  line->RemoveElement(part, true, true);
  AfterLineEdit(line);
  Refresh();
  return true;
}

}  // namespace structured
