/*
 * Writes undo records as readable text, pairs each kind of action with the one that takes it back,
 * and shares property texts between records. Each derived Dump first calls CUndoAction::Dump for
 * the kind and the two cursor positions, then appends its own lines to the same string. The
 * setters of CUndoChangeProps go through SharedPropsText, whose short list of recent texts is kept
 * per thread.
 */
#include "structured/model/UndoAction.h"

#include <cstdio>

namespace structured {

const char* UndoActionKindName(int kind) {
  switch (kind) {
    case CE_ACTION_InsertSpan: return "CE_ACTION_InsertSpan";
    case CE_ACTION_DeleteSpan: return "CE_ACTION_DeleteSpan";
    case CE_ACTION_InsertObject: return "CE_ACTION_InsertObject";
    case CE_ACTION_DeleteObject: return "CE_ACTION_DeleteObject";
    case CE_ACTION_MergeObject: return "CE_ACTION_MergeObject";
    case CE_ACTION_SplitObject: return "CE_ACTION_SplitObject";
    case CE_ACTION_ChangeProps: return "CE_ACTION_ChangeProps";
    default: return "";
  }
}

const char* UndoContainerName(int type) {
  switch (type) {
    case CONTAINER_FIELD: return "FIELD";
    case CONTAINER_LINE: return "LINE";
    case CONTAINER_TABLE: return "TABLE";
    case CONTAINER_CELL: return "CELL";
    case CONTAINER_ITEM: return "ITEM";
    default: return "";
  }
}

// Codes 3 and 11 have no name here, so the dump shows nothing after its label for them.
const char* FieldKindName(int fieldKind) {
  switch (fieldKind) {
    case 1: return "FET_TEXT";
    case 2: return "FET_IMAGE";
    case 4: return "FET_LINE";
    case 5: return "FET_LINEBREAK";
    case 6: return "FET_PAGEBREAK";
    case 7: return "FET_PAGECOUNT";
    case 8: return "FET_PAGENUMBER";
    case 9: return "FET_DATETIME";
    case 10: return "FET_FORMULA_MENSES";
    case 12: return "FET_PLUGIN";
    default: return "";
  }
}

// The code is the index into the table, so the names must stay in code order and the bound of 10
// must grow with them. The default textKind of -1 gives an empty name.
const char* TextKindName(int textKind) {
  static const char* const kNames[] = {"E_TEXT_TEXT",  "E_TEXT_NORMAL",      "E_TEXT_SINGLE",    "E_TEXT_MULTY",
                                       "E_TEXT_HAVENO", "E_TEXT_COMMENT",    "E_TEXT_MICRO_FIELD", "E_TEXT_HYPERLINK",
                                       "E_TEXT_FIX",   "E_TEXT_BLOCK",       "E_TEXT_FORMAT"};
  return textKind >= 0 && textKind <= 10 ? kNames[textKind] : "";
}

// The buffer suffices for the labels used here: 13 characters at most, 55 of fixed text and six
// numbers of up to 11 make 134. A much longer label would have its line cut, with the line break
// lost.
std::string FormatCursorPos(const char* label, const CCursorPos& pos) {
  char line[200];
  std::snprintf(line, sizeof line, "%s: baseline=%d,cellindex=%d,line=%d,elem=%d,charpos=%d,symtaxpos=%d\n", label,
                pos.baseline, pos.cellindex, pos.line, pos.elem, pos.charpos, pos.symtaxpos);
  return line;
}

// A property change is its own inverse, because its record holds the texts of both sides.
int CUndoAction::GetInverseKind() const {
  switch (kind_) {
    case CE_ACTION_InsertSpan: return CE_ACTION_DeleteSpan;
    case CE_ACTION_DeleteSpan: return CE_ACTION_InsertSpan;
    case CE_ACTION_InsertObject: return CE_ACTION_DeleteObject;
    case CE_ACTION_DeleteObject: return CE_ACTION_InsertObject;
    case CE_ACTION_MergeObject: return CE_ACTION_SplitObject;
    case CE_ACTION_SplitObject: return CE_ACTION_MergeObject;
    default: return kind_;
  }
}

void CUndoAction::Dump(std::string& out) const {
  out += "--------------------------------------\n";
  if (stepStart_ == 1) out += std::string(76, '-') + "\n";
  out += UndoActionKindName(kind_);
  out += ":\n";
  out += FormatCursorPos("PrvPos", prevPos_);
  out += FormatCursorPos("CurPos", curPos_);
}

void CUndoSpanAction::Dump(std::string& out) const {
  CUndoAction::Dump(out);
  out += text_;
  out += "\n";
}

void CUndoObjectAction::Dump(std::string& out) const {
  CUndoAction::Dump(out);
  out += "ContainerType=";
  out += UndoContainerName(containerType);
  out += ",FieldElementType=";
  out += FieldKindName(fieldKind);
  out += ",TextFieldType=";
  out += TextKindName(textKind);
  out += "\n";
}

void CUndoMoveAction::Dump(std::string& out) const {
  CUndoAction::Dump(out);
  out += "ChangeContainerType=";
  out += UndoContainerName(containerType);
  out += "\n";
  out += FormatCursorPos("DestCursorPos", destPos);
  out += FormatCursorPos("SrcCursorPos", srcPos);
}

// An empty text is kept as a null pointer, which the getters turn into EmptyText. The shared
// strings are const, so one action cannot alter the text of another.
std::shared_ptr<const std::string> CUndoChangeProps::SharedPropsText(std::string_view text) {
  if (text.empty()) return nullptr;
  // The last texts seen on this thread, the newest first.
  constexpr size_t kKept = 8;
  thread_local std::shared_ptr<const std::string> recent[kKept];
  // Slots fill from the front without gaps, so the first null one ends the search.
  for (size_t i = 0; i < kKept && recent[i] != nullptr; ++i) {
    if (*recent[i] != text) continue;
    std::shared_ptr<const std::string> found = recent[i];
    // Moves the hit to the front. With A, B, C and a hit on C the list becomes C, A, B; found
    // keeps C alive while its slot is overwritten.
    for (size_t j = i; j > 0; --j) recent[j] = recent[j - 1];
    recent[0] = found;
    return found;
  }
  // The oldest text leaves the list here, but actions that hold it keep it alive through their own
  // pointers.
  for (size_t j = kKept - 1; j > 0; --j) recent[j] = recent[j - 1];
  recent[0] = std::make_shared<const std::string>(text);
  return recent[0];
}

// The getters return references, so the empty text has to outlive the call.
const std::string& CUndoChangeProps::EmptyText() {
  static const std::string empty;
  return empty;
}

void CUndoChangeProps::Dump(std::string& out) const {
  CUndoAction::Dump(out);
  out += "ContainerType=";
  out += UndoContainerName(containerType);
  out += "\n";
  if (containerType == CONTAINER_ITEM) out += "Item:" + itemName + "\n";
  out += "Before:";
  out += GetOldProps();
  out += "\n";
  out += "After:";
  out += GetNewProps();
  out += "\n";
}

}  // namespace structured
