// Elements addressed from outside by (baseline, cell, line, element): their text, name, code and layer, new
// named elements at the caret, the caret's indices and the counts of containers, and the host's item values
// shown by micro fields.

#include <algorithm>
#include <vector>

#include "platform/text/ByteString.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// A micro field shows its item's value and a keyword its name: both rebuild their text whenever they are
// shown or opened again, so a text set on them from outside would not be the record's.
bool ShowsDerivedText(const CTextElement& element) {
  const int kind = element.GetTextKind();
  return kind == E_TEXT_MICRO_FIELD || kind == E_TEXT_HYPERLINK;
}

}  // namespace

// Searches the content from its first line for an element of this name, whichever area is being
// edited. True means that the element was found: a micro field or a keyword is left untouched and
// still gives true.
bool CEditEngine::SetElementTextByName(const std::string& name, const std::string& text) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  if (name.empty() || content == nullptr || content->GetLineCount() == 0) return false;
  // The position is both input and output: the search starts from it and leaves it at the match,
  // where the element is then looked up.
  CCursorPos pos = content->LineStartPos(0);
  CFindRequest request;
  request.mode = 1;
  request.text = name;
  request.dc = GetMeasureDC();
  if (!content->FindTextForward(pos, request)) return false;
  CFieldElement* found = content->GetElementAtPos(pos);
  if (found == nullptr) return false;
  auto* textElement = dynamic_cast<CTextElement*>(found);
  if (textElement != nullptr && !ShowsDerivedText(*textElement)) {
    // One undo step of the content, where the element stands, whatever area is being edited.
    const int area = body->GetEditArea();
    body->SetEditArea(NODE_CONTENT);
    content->SetUndoStepStart(1);
    // The source is taken before the change because the undo record needs the old text; setting an
    // equal text records nothing.
    const std::string before = textElement->Source();
    textElement->SetText(text);
    if (textElement->Source() != before) textElement->RecordWholeTextChange(before);
    body->SetEditArea(area);
    found->Measure(GetMeasureDC());
    // The old caret offset may lie beyond the new text, so a caret in this element goes to its
    // end.
    if (found == currentElement_) SetCurrentElement(found, found->GetLength());
    AfterLineEdit(found->GetLine(), false);
  }
  return true;
}

// Without a current element the answer is 0 even when the table is asked for; so it is when the
// caret is in no table.
int CEditEngine::GetLocatorFlag(bool ofTable) const {
  if (currentElement_ == nullptr) return 0;
  if (!ofTable) return currentElement_->GetLocatorFlag() ? 1 : 0;
  const CTableObj* table = GetCaretBaselineTable();
  return table != nullptr && table->GetLocatorFlag() ? 1 : 0;
}

void CEditEngine::SetLocatorFlag(bool value, bool ofTable) {
  if (currentElement_ == nullptr) return;
  // The table is null when the caret stands outside one; nothing is then changed or noted.
  CElement* target = ofTable ? static_cast<CElement*>(GetCaretBaselineTable()) : currentElement_;
  if (target == nullptr) return;
  target->SetLocatorFlag(value);
  NoteStoredChange();
  UpdateView(1);
}

// Kinds other than 1 and 2 are ignored without a repaint.
void CEditEngine::ClearContentMarks(int kind) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || body->GetContent() == nullptr || (kind != 1 && kind != 2)) return;
  body->GetContent()->ClearFlags(kind);
  UpdateView(1);
}

// Turns the host's four indices into an element or a table, at most one of them; both stay null
// when the address leads nowhere. On a table's line, line and element below 0 mean the table
// itself, and an element needs all four indices. On a plain line the cell is ignored and any line
// from 0 up means the baseline itself: (3, -1, 0, 2) is the third element of the fourth line.
CEditEngine::Address CEditEngine::ResolveAddress(int baseline, int cell, int line, int element) const {
  Address result;
  if (baseline < 0) {
    // A negative baseline stands for the caret's element, but only when the other three are
    // negative too.
    if (cell < 0 && line < 0 && element < 0) result.element = currentElement_;
    return result;
  }
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr || baseline >= section->GetLineCount()) return result;
  CLineObj* base = section->GetLineAt(baseline);
  CLineObj* target = base;
  if (CTableObj* table = base->GetTable()) {
    if (line < 0) {
      if (element < 0) result.table = table;
      return result;
    }
    if (cell < 0 || cell >= table->GetCellCount() || element < 0) return result;
    CCellObj* holder = table->GetCellAt(cell);
    if (line >= holder->GetLineCount()) return result;
    target = holder->GetLineAt(line);
  } else if (line < 0) {
    return result;
  }
  if (element >= 0 && element < target->GetElementCount()) result.element = target->GetElementAt(element);
  return result;
}

// With selected set, the address is ignored and the text comes from the selection, provided that
// it lies in one element.
std::string CEditEngine::GetFieldText(int baseline, int cell, int line, int element, bool selected) {
  if (selected) {
    const CSectionObj* section = GetActiveSection();
    if (section == nullptr || !section->HasSelection() || !section->IsSelectionInOneElement()) return {};
    CCursorPos start, end;
    section->GetSelection(start, end);
    CFieldElement* holder = section->GetElementAtPos(start);
    // An element selected whole gives an empty text: of 10 bytes, a selection from 0 to 10 returns
    // nothing, one from 0 to 9 returns its text.
    if (holder == nullptr || (start.charpos <= 0 && end.charpos >= holder->GetLength())) return {};
    return holder->GetSelectedText();
  }
  CFieldElement* target = ResolveAddress(baseline, cell, line, element).element;
  return target != nullptr && target->GetKind() == FET_TEXT ? target->GetText() : std::string();
}

bool CEditEngine::SetFieldText(int baseline, int cell, int line, int element, const std::string& text) {
  CFieldElement* target = ResolveAddress(baseline, cell, line, element).element;
  auto* textElement = dynamic_cast<CTextElement*>(target);
  // An empty text is accepted only for the first element of a line. The cast result is tested
  // first, which also covers an address that found no element.
  if (textElement == nullptr || (text.empty() && target->GetLine()->IndexOfElement(target) != 0)) return false;
  if (ShowsDerivedText(*textElement)) return false;
  // The change is one undo step of its own: the old text out, the new text in.
  StartUserAction();
  const std::string before = textElement->Source();
  textElement->SetText(text);
  if (textElement->Source() != before) textElement->RecordWholeTextChange(before);
  if (target == currentElement_) SetCurrentElement(target, target->GetLength());
  target->Measure(GetMeasureDC());
  AfterLineEdit(target->GetLine(), false);
  return true;
}

// Replaces the first occurrence of the old text, or adds the new text at the end when the old one
// is empty or not found. Both cases return true; false means only that the address gave no text
// element.
bool CEditEngine::ReplaceFieldText(int baseline, int cell, int line, int element, const std::string& oldText,
                                   const std::string& newText) {
  CFieldElement* target = ResolveAddress(baseline, cell, line, element).element;
  if (target == nullptr || target->GetKind() != FET_TEXT) return false;
  const std::string text = target->GetText();
  // The old text is found where a character starts: bytes that only look like it across two double-byte
  // characters are no match.
  size_t point = std::string::npos;
  // The step is a whole character and at least 1, so the loop moves on in any case. In two
  // double-byte characters the offsets tried are 0 and 2; bytes that match at 1 are passed over.
  for (size_t at = 0; !oldText.empty() && at + oldText.size() <= text.size();
       at += std::max<size_t>(platform::CharLengthAt(text, at), 1)) {
    if (text.compare(at, oldText.size(), oldText) == 0) {
      point = at;
      break;
    }
  }
  size_t length = oldText.size();
  if (point == std::string::npos) {
    length = 0;
    int end = target->GetLength();
    // In anything but normal text the addition goes before the last character, which stays last: a
    // length of 5 ending in a single-byte character gives 4, in a double-byte one 3.
    if (target->GetTextKind() != E_TEXT_NORMAL && end > 0) StepPos(target, end, -1, end);
    point = static_cast<size_t>(end);
  }
  StartUserAction();
  int pos = static_cast<int>(point);
  if (length > 0) target->DeleteText(pos, static_cast<int>(length), true);
  // Taken after the deletion, so that the revision mark covers just the inserted bytes: 3 bytes
  // put in at 4 are marked from 4 to 7. The caret then stands behind them.
  const int before = pos;
  if (!newText.empty()) target->InsertText(newText, pos, true, true);
  if (revisionMarking && pos > before) target->MarkRevision(before, pos, true);
  SetCurrentElement(target, pos);
  target->Measure(GetMeasureDC());
  AfterLineEdit(target->GetLine(), false);
  return true;
}

// The address holds either a table or an element, so testing the table first hides nothing. An
// address that leads nowhere gives an empty name, the same as an unnamed element.
std::string CEditEngine::GetFieldName(int baseline, int cell, int line, int element) const {
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr) return address.table->GetName();
  return address.element != nullptr ? address.element->GetName() : std::string();
}

std::string CEditEngine::GetFieldCode(int baseline, int cell, int line, int element) const {
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr) return address.table->GetCode();
  return address.element != nullptr ? address.element->GetCode() : std::string();
}

// The change is noted only when the address was found, so a wrong address leaves the document's
// state alone.
bool CEditEngine::SetFieldName(int baseline, int cell, int line, int element, const std::string& text) {
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr) address.table->SetName(text);
  if (address.element != nullptr) address.element->SetName(text);
  if (address.table != nullptr || address.element != nullptr) NoteStoredChange();
  return address.table != nullptr || address.element != nullptr;
}

bool CEditEngine::SetFieldCode(int baseline, int cell, int line, int element, const std::string& text) {
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr) address.table->SetCode(text);
  if (address.element != nullptr) address.element->SetCode(text);
  if (address.table != nullptr || address.element != nullptr) NoteStoredChange();
  return address.table != nullptr || address.element != nullptr;
}

// Besides tables, only fixed texts and blocks report a layer; other elements give an empty string.
std::string CEditEngine::GetFieldLayer(int baseline, int cell, int line, int element) const {
  const Address address = ResolveAddress(baseline, cell, line, element);
  if (address.table != nullptr) return address.table->GetLayerNo();
  if (address.element == nullptr) return {};
  const int kind = address.element->GetTextKind();
  return kind == E_TEXT_FIX || kind == E_TEXT_BLOCK ? address.element->GetLayerNo() : std::string();
}

// The result is 1 when either the line or the whole engine is read-only. An element in a cell is
// judged by its own line in the cell, a table by the line that holds it. An address that leads
// nowhere gives 0.
int CEditEngine::IsFieldReadOnly(int baseline, int cell, int line, int element) const {
  const Address address = ResolveAddress(baseline, cell, line, element);
  const CLineObj* holder = address.table != nullptr ? address.table->GetLine()
                           : address.element != nullptr ? address.element->GetLine()
                                                        : nullptr;
  if (holder == nullptr) return 0;
  return (holder->readOnly != 0 ? 1 : 0) | (IsReadOnlyMode() ? 1 : 0);
}

// Puts a new element beside the caret's element, never inside it: before it when position is below
// 1, after it otherwise. All checks come before the element is created, so a refusal changes
// nothing.
bool CEditEngine::InsertField(const std::string& name, const std::string& content, int layer, int fieldType,
                              int position) {
  // Indexed by fieldType, so the order is part of the interface: 1 is the micro field, 2 fixed
  // text, 3 a block, 4 a comment, as the tests on fieldType below assume.
  static const int kKinds[] = {E_TEXT_NORMAL, E_TEXT_MICRO_FIELD, E_TEXT_FIX, E_TEXT_BLOCK, E_TEXT_COMMENT};
  if (fieldType < 0 || fieldType > 4 || currentElement_ == nullptr || currentElement_->GetLine() == nullptr) {
    return false;
  }
  // A micro field's name is the name of its value in the record's item list, where it stands as an attribute
  // name: one that could not be read back there (a line break, a blank, a quote, ...) is refused, as the
  // item commands refuse it, rather than lose the value at the next save.
  if (fieldType == 1 && !name.empty() && !IsStorableName(name)) return false;
  // Line breaks in the content are dropped, not turned into blanks, since the text goes into a
  // single element of one line.
  std::string text;
  for (char c : content) {
    if (c != '\r' && c != '\n') text += c;
  }
  CFieldElement* current = currentElement_;
  CLineObj* line = current->GetLine();
  CDocBody* body = GetCurrentDocument();
  auto* element = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, kKinds[fieldType]));
  StartUserAction();
  // The line break must stay the last element of its line, so a caret on it has the new element
  // put before it whatever position says.
  if (position < 1 || current->GetKind() == FET_LINEBREAK) {
    line->InsertElementBefore(element, current);
  } else {
    line->InsertElementAfter(element, current);
  }
  int at = 0;
  element->SetName(name);
  // Has to be asked before AddMicroField below, after which the item exists and the question would
  // no longer tell a new one.
  const bool newItem = fieldType == 1 && body != nullptr && !name.empty() && !body->HasMicroField(name);
  if (fieldType == 1) {
    // The name goes in as the first text; UpdateText rebuilds it after the item has been added, so
    // that there is a value to show.
    element->InsertText(name, at, false, true);
    if (body != nullptr) body->AddMicroField(name, text);  // an existing item keeps its value
    element->UpdateText(true, true, false, false);
  } else {
    if (!text.empty()) element->InsertText(text, at, false, true);
    // Only fixed texts and blocks take a layer, and 0 means none.
    if (fieldType >= 2 && fieldType <= 3 && layer != 0) element->SetLayerNo(std::to_string(layer));
    element->UpdateText(true, fieldType == 4, false, false);
  }
  element->Measure(GetMeasureDC());
  // Recorded once name, text and layer are set, and before the item's own action, which belongs to
  // the same insertion.
  element->RecordUndo(false, false);
  if (newItem) {
    // The item the field brought into the record goes with the field's insertion, in the same step.
    auto* action = new CUndoChangeProps();
    action->containerType = CONTAINER_ITEM;
    action->itemName = name;
    action->SetStepStart(body->TakeUndoStepStart(true));
    const CCursorPos pos = element->GetElementPos();
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    // The leading sign keeps the string from being empty: a value of 12 is stored as =12, an empty
    // value as a lone =.
    action->SetNewProps("=" + text);
    body->AddUndoAction(action);
    // Micro fields of the name that stood without an item (pasted, or left by an undo) show its value now.
    ShowItemAgain(name);
  }
  // An empty text element has served as the anchor for the insertion and is dropped only now. The
  // caret is moved to the new element straight after, so it does not stay on the removed one.
  if (current->GetKind() == FET_TEXT && current->GetLength() == 0) line->RemoveElement(current, true, true);
  SetCurrentElement(element, element->GetLength());
  AfterLineEdit(line, false);
  return true;
}

// Refreshes the fields of one item in the content and in whichever page areas the body has; each
// area is asked for only after its Has test.
void CEditEngine::ShowItemAgain(const std::string& name) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || name.empty()) return;
  CDC* dc = GetMeasureDC();
  std::vector<CSectionObj*> areas{body->GetContent()};
  if (body->HasHeader()) areas.push_back(body->GetHeader());
  if (body->HasFooter()) areas.push_back(body->GetFooter());
  if (body->HasFixHeader()) areas.push_back(body->GetFixHeader());
  for (CSectionObj* area : areas) {
    if (area == nullptr) continue;
    area->UpdateMicroFields(dc, name);
    // A table whose cells changed takes their new heights.
    for (int i = 0; i < area->GetLineCount(); ++i) {
      CLineObj* line = area->GetLineAt(i);
      // Only table lines are laid out again here.
      if (line != nullptr && line->GetTable() != nullptr) line->CalcLayout(dc);
    }
  }
}

// Keeps the value in the host's own map, replacing an earlier one; neither the record's items nor
// the fields on show are touched here.
bool CEditEngine::SetMicroField(const std::string& name, const std::string& value) {
  itemMap_[name] = value;
  return true;
}

// Sets only the flag that marks the host's map as filled; the values themselves come through
// SetMicroField.
bool CEditEngine::UpdateMicroField(bool flag) {
  itemMapFilled_ = flag;
  return true;
}

// The flag and the values are dropped together, so the map is not taken as filled when it is
// empty.
void CEditEngine::ClearHostItems() {
  itemMapFilled_ = false;
  itemMap_.clear();
}

bool CEditEngine::ResolveItemValue(const std::string& name, std::string& value) const {
  return LookupMicroValue(name, value);
}

// Tries four sources in turn: the host's item, the record's item, the institution block and at
// last the fixed text. An empty value counts as missing and passes on to the next source.
std::string CEditEngine::GetHospitalName() const {
  std::string name;
  if (ResolveItemValue(hospitalKey, name) && !name.empty()) return name;
  if (const CDocBody* body = GetCurrentDocument()) {
    name = body->GetMicroFieldValue(hospitalKey);
    if (!name.empty() && name != hospitalKey) return name;  // an unset item shows its own name
  }
  if (const auto entry = institution.find(hospitalKey); entry != institution.end() && !entry->second.empty()) {
    return entry->second;
  }
  return hospitalText;
}

// An item name the record cannot store is refused rather than left out of the next save.
bool CEditEngine::AddItem(const std::string& name, const std::string& value) {
  if (!IsStorableName(name)) return false;
  // An item that already exists keeps its value, and the answer is still true.
  if (CDocBody* body = GetCurrentDocument()) body->AddMicroField(name, value);
  NoteStoredChange();
  return true;
}

bool CEditEngine::SetItem(const std::string& name, const std::string& value) {
  if (!IsStorableName(name)) return false;
  if (CDocBody* body = GetCurrentDocument()) body->SetMicroField(name, value);
  NoteStoredChange();
  return true;
}

// Gives the caret's address in the form ResolveAddress takes, or four times -1 without a caret.
// The line is counted within its own container, so in a table it is the line's place in the cell.
void CEditEngine::GetCaretIndices(int& baseline, int& cell, int& line, int& element) const {
  baseline = cell = line = element = -1;
  if (currentElement_ == nullptr || currentElement_->GetLine() == nullptr) return;
  CCursorPos pos;
  GetCaretPos(pos);
  baseline = pos.baseline;
  cell = pos.cellindex;
  CLineObj* holder = currentElement_->GetLine();
  line = holder->GetContainer() != nullptr ? holder->GetContainer()->IndexOfLine(holder) : -1;
  element = holder->IndexOfElement(currentElement_);
}

// Counts by type: 0 elements of a line, 1 cells, 2 rows, 3 columns, 4 lines of a cell. A count
// that cannot be made gives -1, while an unknown type gives 0.
int CEditEngine::GetObjectCount(int baseline, int cell, int line, int type) const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr) return -1;
  if (baseline < 0) {
    int c = 0, l = 0, e = 0;
    // Only the baseline is taken over from the caret; its cell, line and element are discarded, so
    // type 4 still needs a cell from the caller.
    GetCaretIndices(baseline, c, l, e);
    if (baseline < 0) return -1;
  }
  if (baseline >= section->GetLineCount()) return -1;
  const CLineObj* base = section->GetLineAt(baseline);
  const CTableObj* table = base->GetTable();
  switch (type) {
    case 0: {
      const CLineObj* target = nullptr;
      if (line < 0) {
        // A negative line asks for the line the caret stands in.
        target = currentElement_ != nullptr ? currentElement_->GetLine() : nullptr;
      } else if (table == nullptr) {
        target = base;
      } else if (cell >= 0 && cell < table->GetCellCount() && line < table->GetCellAt(cell)->GetLineCount()) {
        target = table->GetCellAt(cell)->GetLineAt(line);
      }
      // The line break at the end is not counted: three texts and the break are 4 elements and
      // give 3.
      return target != nullptr ? target->GetElementCount() - 1 : -1;
    }
    case 1: return table != nullptr ? table->GetCellCount() : -1;
    case 2: return table != nullptr ? table->GetRowCount() : -1;
    case 3: return table != nullptr ? table->GetColumnCount() : -1;
    case 4:
      if (table == nullptr || cell < 0 || cell >= table->GetCellCount()) return -1;
      return table->GetCellAt(cell)->GetLineCount();
    default: return 0;
  }
}

}  // namespace structured
