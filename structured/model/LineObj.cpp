/*
 * Holds one line of a document: an owned list of elements closed by a line break, an optional
 * table, and the display rows derived from them. InsertElementAt and RemoveElement keep the list,
 * the neighbour links and the line pointers in step, and SplitLine and MergeLine move elements
 * between lines through them. For layout, CalcLayout measures the elements, BreakIntoRows spreads
 * those widths over rows, and RecalcLayout adds up the rows, so the order matters. Properties are
 * written and read back as text, and undo records store the same text as snapshots.
 */
#include "structured/model/LineObj.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "structured/model/BodyHost.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// The host gives the span in tenths, so 15 becomes 1.5; without a host the factor is 1.0.
float DefaultMinFactor(CDocBody* body) {
  const int span = body != nullptr && body->GetHost() != nullptr ? body->GetHost()->GetDefaultLineSpan() : 10;
  return static_cast<float>(span * 0.1);
}

}  // namespace

CLineObj::CLineObj(CDocBody* body) : CElement(NODE_LINE), minFactor(DefaultMinFactor(body)) { document_ = body; }

CLineObj::~CLineObj() {
  // The document may still hold this line in its layout queue, so it is taken out before anything
  // is freed.
  if (layoutQueued_ && document_ != nullptr) document_->ForgetQueuedLayout(this);
  while (elements_.GetCount() > 0) delete elements_.RemoveAt(elements_.GetCount() - 1);
  ClearRows();
  delete table_;
}

// The line owns its table, so the previous one is deleted. Setting the same pointer again must do
// nothing, or the table in use would be freed.
void CLineObj::SetTable(CTableObj* table) {
  if (table == table_) return;
  delete table_;
  table_ = table;
  if (table_ != nullptr) {
    table_->SetParent(this);
    table_->SetDocument(document_);
  }
}

void CLineObj::DeleteTable() {
  delete table_;
  table_ = nullptr;
}

// Call this after the element is in the list, because both neighbours are looked up around its
// index.
void CLineObj::Link(int index) {
  CFieldElement* element = elements_.GetAt(index);
  CFieldElement* prev = elements_.GetAt(index - 1);
  CFieldElement* next = elements_.GetAt(index + 1);
  element->SetLine(this);
  element->SetPrev(prev);
  element->SetNext(next);
  if (prev != nullptr) prev->SetNext(element);
  if (next != nullptr) next->SetPrev(element);
}

// Call this while the element is still in the list. In A, B, C, unlinking B joins A and C
// directly.
void CLineObj::Unlink(int index) {
  CFieldElement* element = elements_.GetAt(index);
  CElement* prev = element->GetPrev();
  CElement* next = element->GetNext();
  if (prev != nullptr) prev->SetNext(next);
  if (next != nullptr) next->SetPrev(prev);
  element->SetPrev(nullptr);
  element->SetNext(nullptr);
}

// An index out of range is clamped: -3 inserts at the head, and one past the count appends. On
// false the element was not taken and still belongs to the caller.
bool CLineObj::InsertElementAt(int index, CFieldElement* element) {
  if (element == nullptr) return false;
  if (index < 0) index = 0;
  if (index > elements_.GetCount()) index = elements_.GetCount();
  if (!elements_.InsertAt(index, element)) return false;
  Link(index);
  return true;
}

bool CLineObj::AppendElement(CFieldElement* element) { return InsertElementAt(elements_.GetCount(), element); }
bool CLineObj::InsertElementAtHead(CFieldElement* element) { return InsertElementAt(0, element); }

// With a null or foreign other, the element goes to the head; InsertElementAfter appends it in
// that case.
bool CLineObj::InsertElementBefore(CFieldElement* element, CFieldElement* other) {
  const int index = other != nullptr ? elements_.IndexOf(other) : -1;
  return InsertElementAt(index < 0 ? 0 : index, element);
}

bool CLineObj::InsertElementAfter(CFieldElement* element, CFieldElement* other) {
  const int index = other != nullptr ? elements_.IndexOf(other) : -1;
  return InsertElementAt(index < 0 ? elements_.GetCount() : index + 1, element);
}

bool CLineObj::RemoveElement(CFieldElement* element, bool destroy, bool recordUndo) {
  const int index = elements_.IndexOf(element);
  if (index < 0) return false;
  // Undo is recorded while the element is still in its line, since its position comes from the
  // list. Without destroy nothing is recorded and the caller receives the detached element.
  if (destroy && recordUndo) element->RecordUndo(true, true);
  Unlink(index);
  elements_.RemoveAt(index);
  if (destroy) {
    delete element;
  } else {
    element->SetLine(nullptr);
  }
  return true;
}

void CLineObj::RemoveElementAt(int index) {
  if (CFieldElement* element = elements_.GetAt(index)) RemoveElement(element, true, false);
}

bool CLineObj::IsLastContentElement(const CFieldElement* element) const {
  const int count = elements_.GetCount();
  // The last slot belongs to the line break, so with four elements the last content element is at
  // index 2.
  return count >= 2 && elements_.GetAt(count - 2) == element;
}

bool CLineObj::EndsWithLineBreak() const {
  const CFieldElement* last = elements_.GetLast();
  return last != nullptr && last->GetKind() == FET_LINEBREAK;
}

// Exactly two elements are required, the first of length 0. A line holding nothing but its break
// is therefore not empty by this test.
bool CLineObj::IsEmpty() const {
  return table_ == nullptr && elements_.GetCount() == 2 && elements_.GetAt(0)->GetLength() == 0;
}

bool CLineObj::IsPageBreakLine() const {
  const CFieldElement* first = elements_.GetAt(0);
  return first != nullptr && first->GetKind() == FET_PAGEBREAK;
}

CSectionObj* CLineObj::GetContainer() const {
  if (parent_ == nullptr) return nullptr;
  const int type = parent_->GetNodeType();
  return IsSectionNodeType(type) || type == NODE_CELL ? static_cast<CSectionObj*>(parent_) : nullptr;
}

// For a line in a cell this climbs through the table to the line that carries it, repeating for
// nested tables until a section is reached. GetContainer stops at the direct parent, which may be
// the cell itself.
CSectionObj* CLineObj::GetSection() const {
  if (parent_ == nullptr) return nullptr;
  if (IsSectionNodeType(parent_->GetNodeType())) return static_cast<CSectionObj*>(parent_);
  if (parent_->GetNodeType() == NODE_CELL) {
    const CTableObj* table = static_cast<CCellObj*>(parent_)->GetTable();
    const CLineObj* tableLine = table != nullptr ? table->GetLine() : nullptr;
    return tableLine != nullptr ? tableLine->GetSection() : nullptr;
  }
  return nullptr;
}

int CLineObj::IndexInParent() const {
  CSectionObj* container = GetContainer();
  return container != nullptr ? container->IndexOfLine(this) : -1;
}

// Inside a cell, baseline and cell index come from the cell and the line index counts within it.
// Outside a cell, baseline and line are the same index and the cell index is -1.
CCursorPos CLineObj::GetLinePos() const {
  const int index = IndexInParent();
  if (parent_ != nullptr && parent_->GetNodeType() == NODE_CELL) {
    const auto* cell = static_cast<CCellObj*>(parent_);
    const CCursorPos cellPos = cell->GetCellPos();
    return CCursorPos(cellPos.baseline, cellPos.cellindex, index, -1, -1, -1);
  }
  return CCursorPos(index, -1, index, -1, -1, -1);
}

CCursorPos CLineObj::GetElementPos(const CFieldElement* element) const {
  CCursorPos pos = GetLinePos();
  pos.elem = elements_.IndexOf(element);
  pos.charpos = 0;
  return pos;
}

int CLineObj::Draw(CDC*, int, int) { return 0; }

// Keys that are absent leave their fields alone, and an unknown alignment word is ignored. Line
// height is stored in tenths: "15" gives 1.5.
void CLineObj::ReadProps(const StringMap& props) {
  // Lengths read from a record are kept within what a page can hold.
  auto length = [](const std::string& value) { return std::clamp(ParseInt(value), -kMaxLength, kMaxLength); };
  for (const auto& [name, value] : props) {
    const std::string_view key = name;
    if (key == "text-align") {
      if (platform::EqualsNoCase(value, "left")) alignment = 0;
      if (platform::EqualsNoCase(value, "center")) alignment = 1;
      if (platform::EqualsNoCase(value, "right")) alignment = 2;
    } else if (key == "line-height") {
      minFactor = static_cast<float>(std::clamp(ParseInt(value), 0, 1000) * 0.1);
    } else if (key == "margin-left") {
      leftMargin = length(value);
    } else if (key == "margin-right") {
      rightMargin = length(value);
    } else if (key == "margin-indent") {
      indent = length(value);
    }
  }
}

// Presence of a key decides, not its value, except for fix-height. Without the snapshot mark,
// absent keys change nothing. The read-only flag is not reset even with the mark, so a snapshot
// that omits it leaves the current state.
void CLineObj::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, kSnapshotMark)) {
    // A snapshot says every flag: those it leaves out are off.
    paragraphBegin = 0;
    paragraphEnd = 0;
    fixedLine = 0;
    fixedHeight = 0;
    printable = 1;
  }
  if (MapHas(attrs, "paragraphbegin")) paragraphBegin = 1;
  if (MapHas(attrs, "paragraphend")) paragraphEnd = 1;
  if (MapHas(attrs, "readonly")) readOnly = 1;
  if (MapHas(attrs, "fixline")) fixedLine = 1;
  if (MapHas(attrs, "line-printable")) printable = 0;
  if (MapHas(attrs, "fix-height")) fixedHeight = std::clamp(ParseInt(MapValue(attrs, "fix-height")), 0, kMaxLength);
}

std::string CLineObj::GetParagraphPropsText() const {
  std::string text;
  AppendParagraphPropsText(text);
  return text;
}

// Writes the form ReadProps understands: a factor of 1.5 goes out as 15, and an alignment outside
// 0 to 2 goes out as left.
void CLineObj::AppendParagraphPropsText(std::string& text) const {
  static const char* const kAlign[] = {"left", "center", "right"};
  text += "text-align:";
  text += kAlign[alignment >= 0 && alignment <= 2 ? alignment : 0];
  text += "; line-height:";
  AppendRounded(text, static_cast<double>(minFactor) * 10);
  text += "; margin-left:";
  AppendInt(text, leftMargin);
  text += "; margin-right:";
  AppendInt(text, rightMargin);
  text += "; margin-indent:";
  AppendInt(text, indent);
}

std::string CLineObj::GetPropsText() const { return " props=\"" + GetParagraphPropsText() + "\">"; }

std::string CLineObj::GetSnapshotText(bool withReadOnly) const {
  // The opening tag without its name; the read-only flag only for a whole line's records: a change of that
  // state is not undone, so a paragraph change neither sets nor clears it.
  std::string text = GetOpeningTag(false);
  text.erase(0, 2);  // "<p"
  text.pop_back();   // ">"
  const std::string readOnlyAttr = " readonly=\"true\"";
  if (const size_t at = text.find(readOnlyAttr); !withReadOnly && at != std::string::npos) {
    text.erase(at, readOnlyAttr.size());
  }
  // The mark makes ReadAttrs switch off the flags that the snapshot leaves out, so restoring can
  // clear a flag as well as set one.
  text += " ";
  text += kSnapshotMark;
  text += "=\"true\">";
  return text;
}

std::string CLineObj::GetOpeningTag(bool selectedOnly) const {
  std::string tag;
  AppendOpeningTag(tag, selectedOnly);
  return tag;
}

// Flags are written only when they differ from the default. For a selection, read-only, fixed line
// and fixed height are left out, so they do not travel with the selected text.
void CLineObj::AppendOpeningTag(std::string& tag, bool selectedOnly) const {
  tag += "<p props=\"";
  AppendParagraphPropsText(tag);
  tag += '"';
  if (paragraphBegin) tag += " paragraphbegin=\"true\"";
  if (paragraphEnd) tag += " paragraphend=\"true\"";
  if (!selectedOnly && readOnly) tag += " readonly=\"true\"";
  if (!selectedOnly && fixedLine) tag += " fixline=\"true\"";
  if (!printable) tag += " line-printable=\"false\"";
  if (!selectedOnly && fixedHeight > 0) {
    tag += " fix-height=\"";
    AppendInt(tag, fixedHeight);
    tag += '"';
  }
  tag += '>';
}

void CLineObj::Write(CDocWriter& writer) {
  if (table_ != nullptr) {
    table_->Write(writer);
    return;
  }
  const int type = writer.GetType();
  if (IsNativeOutput(type) && type != OUTPUT_KEYWORD) {
    std::string& tag = writer.TakePiece();
    AppendOpeningTag(tag, false);
    writer.WriteText(std::string_view(tag));
  } else if (type == OUTPUT_KEYWORD) {
    writer.WriteText("<p>");
  } else if (type == OUTPUT_MARKUP) {
    if (paragraphBegin) writer.WriteText("\xA8\x8B");  // ▼
    if (paragraphEnd) writer.WriteText("\xA1\xF8");    // ▲
  } else if (type == OUTPUT_HTML) {
    writer.WriteText(alignment == 1 ? "<p align=\"center\">" : alignment == 2 ? "<p align=\"right\">" : "<p>");
  } else if (type == OUTPUT_CDR && document_ != nullptr) {
    // A line that begins with a section's title leaves the paragraph to the section.
    const CFieldElement* first = elements_.GetAt(0);
    const int kind = first != nullptr ? first->GetTextKind() : -1;
    const bool titleOpens = (kind == E_TEXT_FIX || kind == E_TEXT_BLOCK) &&
                            CDocBody::CdrOpensSection(first->GetCode(), ParseInt(first->GetLayerNo()));
    if (!titleOpens) document_->CdrBeginParagraph(writer);
  }
  // The loop stops before the last element, the line break, because the end of the line is written
  // below in the form each output type needs.
  for (int i = 0; i + 1 < elements_.GetCount(); ++i) elements_.GetAt(i)->Write(writer);
  // The three XML types add nothing after the elements; types without a branch of their own end
  // the line with CR LF.
  if (IsNativeOutput(type)) {
    writer.WriteText("</p>\n");
  } else if (type == OUTPUT_UTF8_XML || type == OUTPUT_XML_CRLF || type == OUTPUT_XML) {
  } else if (type == OUTPUT_HTML) {
    writer.WriteText("</p>\r\n");
  } else if (type == OUTPUT_CDR) {
    if (document_ != nullptr) document_->CdrEndParagraph(writer);
  } else {
    writer.WriteText("\r\n");
  }
}

void CLineObj::WriteSelected(CByteBuffer& buffer, int mode) {
  if (table_ != nullptr) {
    table_->WriteSelected(buffer, mode);
    return;
  }
  if (IsPageBreakLine()) return;
  int selected = 0;
  for (CFieldElement* element : elements_) selected += element->HasSelection() ? 1 : 0;
  if (selected == 0) return;
  const CFieldElement* first = elements_.GetAt(0);
  int firstStart = -1, firstEnd = -1;
  first->GetSelRange(firstStart, firstEnd);
  // The paragraph tag goes along only if the selection includes the line's very first character; a
  // selection starting further in carries no paragraph properties.
  if (mode == 1 && first->HasSelection() && firstStart == 0) buffer.AppendString(GetOpeningTag(true));
  for (CFieldElement* element : elements_) {
    if (!element->HasSelection()) continue;
    // A break that is the line's only selected element is not written; with other elements
    // selected it is.
    if (element->GetKind() == FET_LINEBREAK && selected == 1) continue;
    element->WriteSelected(buffer, mode);
  }
}

void CLineObj::WriteOutlineOpen(CByteBuffer& buffer) {
  if (table_ != nullptr) {
    table_->WriteOutlineOpen(buffer);
    return;
  }
  for (CFieldElement* element : elements_) element->WriteOutlineOpen(buffer);
}

// Text elements are measured again because their width may change, but the rows are not broken
// here; that is left to the caller.
void CLineObj::ClearMarks(CDC* dc) {
  if (table_ != nullptr) {
    table_->ClearMarks(dc);
    return;
  }
  for (CFieldElement* element : elements_) {
    if (element->GetKind() != FET_TEXT) continue;
    element->ClearMarks(dc);
    if (dc != nullptr) element->Measure(dc);
  }
}

// The order lets undo run backwards. When deleting, contents come first and the line object last,
// so undoing brings the line back before its properties and contents. Inserting records the
// reverse order. With shallow set the contents are left out, as when MergeLine has already moved
// them elsewhere.
void CLineObj::RecordUndo(bool deleting, bool shallow) {
  CDocBody* body = document_;
  if (body == nullptr) return;
  CCursorPos pos = elements_.GetLast() != nullptr ? GetElementPos(elements_.GetLast()) : GetLinePos();
  if (elements_.GetLast() == nullptr) pos.charpos = -1;
  auto props = [&]() {
    auto* action = new CUndoChangeProps();
    action->containerType = CONTAINER_LINE;
    // Old and new text are equal because nothing changes here; the record only carries the line's
    // state, including read-only, for when the line is recreated.
    action->SetOldProps(GetSnapshotText(true));
    action->SetNewProps(GetSnapshotText(true));
    action->SetStepStart(body->TakeUndoStepStart(true));
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  auto object = [&](int kind) {
    auto* action = new CUndoObjectAction(kind);
    action->containerType = CONTAINER_LINE;
    action->SetStepStart(body->TakeUndoStepStart(true));
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  if (deleting) {
    if (!shallow) {
      for (int i = elements_.GetCount() - 1; i >= 0; --i) elements_.GetAt(i)->RecordUndo(true, false);
      if (table_ != nullptr) table_->RecordUndo(true, false);
    }
    props();
    object(CE_ACTION_DeleteObject);
  } else {
    object(CE_ACTION_InsertObject);
    props();
    if (!shallow) {
      if (table_ != nullptr) table_->RecordUndo(false, false);
      for (CFieldElement* element : elements_) element->RecordUndo(false, false);
    }
  }
}

int CLineObj::GetLength() const {
  if (table_ != nullptr) return table_->GetLength() + 1;
  int length = 0;
  for (CFieldElement* element : elements_) length += element->GetLength();
  return length;
}

// A negative element index starts at the beginning, and the closing break is skipped. If an
// element returns false, the walk stops and pos stays as it was.
bool CLineObj::CollectTextFrom(std::string& text, CCursorPos& pos) {
  if (table_ != nullptr) return table_->CollectTextFrom(text, pos);
  for (int i = pos.elem < 0 ? 0 : pos.elem; i + 1 < elements_.GetCount(); ++i) {
    if (!elements_.GetAt(i)->CollectText(text)) return false;
  }
  // The position is reset so that the following line is read from its start. Inside a cell the
  // baseline is kept, because the walk is still within the same table line.
  pos.elem = -1;
  pos.line = -1;
  if (pos.cellindex < 0) pos.baseline = -1;
  return true;
}

// Takes the rest of the element and everything after it into newLine, then closes this line with a
// fresh break. Splitting A, B, C, break inside B leaves A, B1, break here and gives newLine B2, C,
// break. The original break moves along, so both lines end properly.
bool CLineObj::SplitLine(CLineObj* newLine, CFieldElement* element, int charPos) {
  const int k = elements_.IndexOf(element);
  // Nothing follows the line's break: refused before anything changes (no new line is left empty).
  if (newLine == nullptr || k < 0 || k >= elements_.GetCount() - 1) return false;
  if (newLine->GetParent() == nullptr) {
    if (CSectionObj* section = GetSection()) section->InsertLineAfter(newLine, this);
  }
  const int newNumber = IndexInParent() + 1;
  // A cut at the element's end needs no tail; only the elements after it move.
  if (charPos < element->GetLength()) {
    int scriptState = 0, colorState = 0;
    CFieldElement* tail = element->SplitAt(charPos, scriptState, colorState);
    if (tail != nullptr) {
      newLine->AppendElement(tail);
      // The tail takes on the element's properties. For text, the states that SplitAt reported at
      // the cut are then reopened, so the text continues as it was before the cut.
      tail->ParseTagHead(element->GetPropsText());
      if (auto* text = dynamic_cast<CTextElement*>(tail)) {
        text->Rebuild(false);
        text->ReopenStates(scriptState, colorState);
      }
      tail->RecordUndo(false, false);
    }
  }
  const int following = elements_.GetCount() - 1 - k;
  if (following <= 0) return false;
  if (CDocBody* body = document_) {
    // The action is filled in before the move, while the indexes still describe the old layout. In
    // srcPos and destPos, charpos holds the number of elements moved, not a character position.
    auto* action = new CUndoMoveAction(CE_ACTION_SplitObject);
    action->containerType = CONTAINER_FIELD;
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos pos = GetElementPos(element);
    pos.charpos = element->GetLength();
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    action->srcPos = GetElementPos(element);
    action->srcPos.charpos = following;
    if (newLine->GetElementCount() > 0) {
      action->destPos = newLine->GetElementPos(newLine->GetLastElement());
    } else {
      // An empty newLine has no element to take a position from, so this line's position is reused
      // with the new line number. The element index set below is then -1.
      action->destPos = GetElementPos(element);
      action->destPos.line = newNumber;
      if (action->destPos.cellindex < 0) action->destPos.baseline = newNumber;
    }
    action->destPos.elem = newLine->GetElementCount() - 1;
    action->destPos.charpos = following;
    body->AddUndoAction(action);
  }
  while (elements_.GetCount() > k + 1) {
    // The index stays at k + 1 because each removal shifts the next element into that place.
    CFieldElement* moved = elements_.GetAt(k + 1);
    RemoveElement(moved, false, false);
    newLine->AppendElement(moved);
  }
  auto* lineBreak = CreateFieldElement(FET_LINEBREAK, -1);
  AppendElement(lineBreak);
  lineBreak->RecordUndo(false, false);
  return true;
}

// Drops this line's break and appends the elements of next, whose own break then closes the joined
// line. next is left without elements but alive, so the caller has to destroy it, as
// DeleteSelected does. A null or elementless next is refused before anything changes.
bool CLineObj::MergeLine(CLineObj* next) {
  if (next == nullptr || next->GetElementCount() == 0) return false;
  if (CFieldElement* lineBreak = GetLastElement(); lineBreak != nullptr && lineBreak->GetKind() == FET_LINEBREAK) {
    RemoveElement(lineBreak, true, true);
  }
  const int count = next->GetElementCount();
  if (CDocBody* body = document_) {
    // Recorded before the move: destPos.elem is the last index held so far, 2 for three elements,
    // and charpos in both positions is the number of elements to be moved.
    auto* action = new CUndoMoveAction(CE_ACTION_MergeObject);
    action->containerType = CONTAINER_FIELD;
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos pos = elements_.GetLast() != nullptr ? GetElementPos(elements_.GetLast()) : GetLinePos();
    pos.charpos = elements_.GetLast() != nullptr ? elements_.GetLast()->GetLength() : 0;
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    action->destPos = pos;
    action->destPos.elem = elements_.GetCount() - 1;
    action->destPos.charpos = count;
    action->srcPos = next->GetElementPos(next->GetElementAt(0));
    action->srcPos.elem = 0;
    action->srcPos.charpos = count;
    body->AddUndoAction(action);
  }
  while (next->GetElementCount() > 0) {
    CFieldElement* moved = next->GetElementAt(0);
    next->RemoveElement(moved, false, false);
    AppendElement(moved);
  }
  return true;
}

bool CLineObj::HasSelection() const {
  if (table_ != nullptr && table_->HasCellSelection()) return true;
  for (CFieldElement* element : elements_) {
    if (element->HasSelection()) return true;
  }
  return false;
}

void CLineObj::ClearSelection() {
  if (table_ != nullptr) table_->ClearSelection();
  for (CFieldElement* element : elements_) element->ClearSelRange();
}

// copy must be null on entry, otherwise an existing line would be overwritten. On success the
// caller owns the new line; on failure copy stays null.
bool CLineObj::Clone(CLineObj*& copy) const {
  if (copy != nullptr) return false;
  auto* line = new CLineObj(document_);
  static const char* const kAlign[] = {"left", "center", "right"};
  char lineHeight[32];
  std::snprintf(lineHeight, sizeof lineHeight, "%.0f", static_cast<double>(minFactor) * 10);
  line->ReadProps({{"text-align", kAlign[alignment >= 0 && alignment <= 2 ? alignment : 0]},
                   {"line-height", lineHeight},
                   {"margin-left", std::to_string(leftMargin)},
                   {"margin-right", std::to_string(rightMargin)},
                   {"margin-indent", std::to_string(indent)}});
  StringMap attrs;
  // An attribute is added only when its flag is set, because ReadAttrs goes by the presence of the
  // key.
  if (paragraphBegin) attrs["paragraphbegin"] = "true";
  if (paragraphEnd) attrs["paragraphend"] = "true";
  if (readOnly) attrs["readonly"] = "true";
  if (fixedHeight > 0) attrs["fix-height"] = std::to_string(fixedHeight);
  if (!printable) attrs["line-printable"] = "false";
  line->ReadAttrs(attrs);
  if (table_ != nullptr) {
    CTableObj* tableCopy = nullptr;
    if (table_->Clone(tableCopy)) line->SetTable(tableCopy);
  }
  for (CFieldElement* element : elements_) {
    CFieldElement* elementCopy = nullptr;
    if (!element->Clone(elementCopy) || elementCopy == nullptr) break;
    line->AppendElement(elementCopy);
  }
  if (line->GetElementCount() == 0) {
    delete line;
    return false;
  }
  copy = line;
  return true;
}

bool CLineObj::UpdatePageFields(CDC* dc, int pageNumber, int innerPageNumber, int pageCount) {
  if (table_ != nullptr) {
    bool any = false;
    for (int i = 0; i < table_->GetCellCount(); ++i) {
      CCellObj* cell = table_->GetCellAt(i);
      for (int k = 0; k < cell->GetLineCount(); ++k) {
        // The call stands before the || so that it runs for each line; the other way round, the
        // first hit would skip the lines that follow.
        any = cell->GetLineAt(k)->UpdatePageFields(dc, pageNumber, innerPageNumber, pageCount) || any;
      }
    }
    return any;
  }
  bool any = false;
  for (CFieldElement* element : elements_) {
    switch (element->GetKind()) {
      case FET_PAGENUMBER: static_cast<CPageNumberField*>(element)->SetNumber(dc, pageNumber); any = true; break;
      case FET_INNER_PAGENUMBER:
        static_cast<CPageNumberField*>(element)->SetNumber(dc, innerPageNumber);
        any = true;
        break;
      case FET_PAGECOUNT: static_cast<CPageCountField*>(element)->SetCount(dc, pageCount); any = true; break;
      default: break;
    }
  }
  // A number that grew or shrank changes its row: the rows are broken again, so that a centred or
  // right-aligned number keeps its place.
  if (any) {
    BreakIntoRows(dc);
    RecalcLayout();
  }
  // The result says whether a page field was found, not whether its number changed.
  return any;
}

void CLineObj::CalcLayout(CDC* dc) {
  if (table_ != nullptr) {
    table_->CalcLayout(dc);
    for (CFieldElement* element : elements_) element->Measure(dc);
    BreakIntoRows(dc);
    RecalcLayout();
    return;
  }
  // Without a device context nothing can be measured, so the existing rows are only added up
  // again. A table line takes its rows from the table and can still rebuild them.
  if (dc == nullptr) {
    RecalcLayout();
    return;
  }
  for (CFieldElement* element : elements_) element->Measure(dc);
  BreakIntoRows(dc);
  RecalcLayout();
}

// The rows are owned here, but their endElement pointers are borrowed from the element list and
// are not freed.
void CLineObj::ClearRows() {
  for (CLineRow* row : rows_) delete row;
  rows_.RemoveAll();
}

bool CLineObj::IsGridMode() const {
  const CEditWndBase* window = document_ != nullptr ? document_->GetWindow() : nullptr;
  return window != nullptr && window->GetFixedLineHeight() > 0;
}

// Inside a cell the answer comes from the line that carries the table, however deeply tables are
// nested. A missing parent, table or table line counts as content flow.
bool CLineObj::IsInContentFlow() const {
  if (parent_ == nullptr || parent_->GetNodeType() == NODE_CONTENT) return true;
  if (parent_->GetNodeType() != NODE_CELL) return false;
  const CTableObj* table = static_cast<CCellObj*>(parent_)->GetTable();
  const CLineObj* tableLine = table != nullptr ? table->GetLine() : nullptr;
  return tableLine == nullptr || tableLine->IsInContentFlow();
}

// The fixed height replaces the natural unit only outside the content flow. Without a window the
// natural unit is 55 * 96 / 254, about 20.8.
int CLineObj::GetLineUnit() const {
  const CEditWndBase* window = document_ != nullptr ? document_->GetWindow() : nullptr;
  const int natural = window != nullptr ? window->GetLineHeight(true) : platform::MulDiv(55, 96, 254);
  if (!IsInContentFlow()) return fixedHeight > 0 ? fixedHeight : natural;
  return window != nullptr ? window->GetLineHeight(false) : natural;
}

// Integer division comes before the conversion to float. On the grid the height is rounded up to
// whole units: unit 20 and height 45 give 64 / 20 = 3. Otherwise steps of 21 count: height 19
// gives 1, height 20 gives 2.
float CLineObj::RowLineCount(int height) const {
  const int unit = GetLineUnit();
  if (IsGridMode() && IsInContentFlow() && unit > 0) return static_cast<float>((unit + height - 1) / unit);
  return static_cast<float>((height + 1) / 21 + 1);
}

void CLineObj::AddRow(CFieldElement* endElement, int endPos, int height, int width, int freeWidth) {
  auto* row = new CLineRow();
  row->endElement = endElement;
  row->endPos = endPos;
  row->height = height;
  row->width = width;
  row->freeWidth = freeWidth;
  row->lineCount = RowLineCount(height);
  if (!rows_.Add(row)) delete row;
}

// Fills rows greedily from the measured element widths: x is the width used in the open row, h its
// greatest height and last the last element placed. A row's endPos of -1 means that its end
// element is taken whole. Without a closing break, the method returns and leaves the present rows
// as they are.
void CLineObj::BreakIntoRows(CDC* dc) {
  if (elements_.IsEmpty() || !EndsWithLineBreak()) return;
  if (table_ != nullptr) {
    ClearRows();
    for (int i = 0; i < table_->GetRowCount(); ++i) {
      const CTableRow* tableRow = table_->GetRow(i);
      auto* row = new CLineRow();
      // For a table row, endPos holds the row's index in the table instead of a character
      // position, and tableRow marks this.
      row->endPos = i;
      row->height = tableRow->height;
      row->lineCount = tableRow->lines;
      row->tableRow = 1;
      row->width = table_->GetWidth();
      row->freeWidth = 0;
      if (!rows_.Add(row)) delete row;
    }
    return;
  }
  if (dc == nullptr) return;
  ClearRows();
  const int full = (parent_ != nullptr ? parent_->GetWidth() : 0) -
                   2 * (parent_ != nullptr ? parent_->GetLeftInset() : 0);
  // A positive indent narrows the first row, a negative one the later rows. With full 600 and
  // margins of 20 and 30, an indent of 40 gives 510 and then 550; an indent of -40 gives 550 and
  // then 510.
  const int firstWidth = full - rightMargin - leftMargin - (indent > 0 ? indent : 0);
  const int laterWidth = full - rightMargin - leftMargin - (indent < 0 ? -indent : 0);
  int rowWidth = firstWidth;
  int x = 0, h = 0;
  CFieldElement* last = nullptr;
  // The first row closed switches to the later width. The height h is not reset here, so each
  // caller sets it for the next row.
  auto closeRow = [&](CFieldElement* endElement, int endPos, int width, int freeWidth) {
    AddRow(endElement, endPos, h, width, freeWidth);
    rowWidth = laterWidth;
  };
  const int count = elements_.GetCount();
  for (int index = 0; index < count; ++index) {
    CFieldElement* e = elements_.GetAt(index);
    if (e->GetKind() == FET_LINEBREAK) continue;
    const int ew = e->GetWidth() > 0 ? e->GetWidth() : 0;
    const int eh = e->GetHeight() > 0 ? e->GetHeight() : 0;
    CFieldElement* next = elements_.GetAt(index + 1);
    if (x + ew < rowWidth) {
      h = std::max(h, eh);
      x += ew;
      last = e;
      continue;
    }
    if (x + ew == rowWidth) {
      h = std::max(h, eh);
      int w = 0, r = -1;
      // An exact fit would put the next text's leading punctuation at the head of a row. The last
      // r characters of this element, w wide, move down with it: a row of 500 with w 14 closes at
      // 486, and the next starts at x 14.
      if (!e->IsEdgePunctuation(false, 0) && next != nullptr && next->GetKind() == FET_TEXT &&
          next->IsEdgePunctuation(true, 0)) {
        r = e->GetEdgeCharWidth(dc, false, w, 0);
      }
      if (r > 0 && e->GetKind() == FET_TEXT) {
        closeRow(e, e->GetLength() - r, rowWidth - w, w);
        x = w;
        last = e;
      } else {
        closeRow(e, -1, rowWidth, 0);
        x = 0;
        h = 0;
        last = nullptr;
      }
      continue;
    }
    // Such an element cannot be split. On an empty row it is placed even if it is too wide;
    // otherwise the open row is closed before it and it starts the next one.
    if (e->GetLength() == 1 || e->GetKind() != FET_TEXT) {
      if (x == 0) {
        h = std::max(h, eh);
        closeRow(e, -1, rowWidth, 0);
        h = 0;
        last = nullptr;
      } else {
        closeRow(last, -1, x, rowWidth - x);
        h = eh;
        x = ew;
        last = e;
      }
      continue;
    }
    // A text element that does not fit: split it over rows.
    int rest = ew, s = 0;
    bool firstPart = true;
    int available = rowWidth - x;
    // rest is the width still to be placed and s the first character not yet placed. With rows 100
    // wide, x 30 and an element of 150, 70 is available. If 68 of that is taken, the row closes at
    // 98 with 2 free, and the remaining 82 fits into the next row.
    while (rest > available) {
      int out = 0;
      int fit = e->FitChars(dc, s, available, out, true, 0);
      if (fit < s) fit = s;
      // On an empty row at least one character is taken, even if it is wider than the row;
      // otherwise the loop would make no progress.
      if (fit == s && out == 0 && x == 0) {
        fit = s + 1;
        e->SnapToChar(fit, false);
        out = e->GetRangeWidth(dc, s, fit);
      }
      if (fit <= s && x == 0) break;  // nothing can be taken any more
      int w = 0, r = -1;
      // Nothing of this element fitted and it begins with edge punctuation. The row is closed
      // before the last character of the preceding text, which moves down so that the punctuation
      // does not lead the new row.
      if (index != 1 && fit == 0 && firstPart && e->IsEdgePunctuation(true, 0) && last != nullptr &&
          last->GetKind() == FET_TEXT && !last->IsEdgePunctuation(false, 0)) {
        r = last->GetEdgeCharWidth(dc, false, w, 0);
      }
      if (r > 0) {
        closeRow(last, last->GetLength() - r, x - w, rowWidth - (x - w));
        x = w;
      } else {
        // The row holds the part taken of this element: its height counts.
        if (fit > s) h = std::max(h, eh);
        closeRow(e, fit, x + out, rowWidth - (x + out));
        x = 0;
      }
      h = eh;
      s = fit;
      rest -= out;
      last = e;
      rowWidth = laterWidth;
      available = laterWidth;
      firstPart = false;
    }
    // The remainder fills the row exactly, so the row is closed at once and the next element
    // starts on an empty one.
    if (rest == available) {
      closeRow(e, -1, rest, rowWidth - rest);
      x = 0;
      h = 0;
      last = e;
    } else {
      h = eh;
      last = e;
      x += rest;
      int w = 0, r = -1;
      // The remainder starts with edge punctuation, so the previous row gives back its last r
      // characters. With w 14, a previous row of 98 shrinks to 84 and x grows from 82 to 96. The
      // check on endElement makes sure that those characters belong to this element.
      if (s > 0 && e->IsEdgePunctuation(true, s) && !e->IsEdgePunctuation(false, s)) {
        r = e->GetEdgeCharWidth(dc, false, w, s);
      }
      CLineRow* previous = rows_.GetLast();
      if (r > 0 && previous != nullptr && previous->endElement == e) {
        previous->endPos -= r;
        previous->width -= w;
        previous->freeWidth = rowWidth - previous->width;
        x += w;
      }
    }
  }
  // The last open row is stored without an end element, which GetRowEnd and GetCaretPoint read as
  // running to the end of the line. It is also added when there are no rows yet, so even an empty
  // line has one.
  if (x > 0 || rows_.IsEmpty()) {
    const CFieldElement* lineBreak = GetLastElement();
    // In clean mode an empty line whose break is marked as deleted keeps a row, but one of zero
    // size, so it takes up no space.
    const bool deletedEmpty = document_ != nullptr && document_->IsCleanMode() && rows_.IsEmpty() && x == 0 &&
                              lineBreak != nullptr && lineBreak->deleteRevision > 0;
    auto* row = new CLineRow();
    row->endPos = -1;
    row->height = deletedEmpty ? 0 : h;
    row->width = deletedEmpty ? 0 : x;
    row->lineCount = deletedEmpty ? 0.0f : RowLineCount(h);
    if (!rows_.Add(row)) delete row;
  }
}

// Off the grid, minFactor is the least height of a row: unit 21, count 1 and factor 1.5 give 31.5,
// cut to 31. A count of 0 stays 0, so a hidden row is not stretched. RecalcLayout repeats this
// arithmetic, and the two must agree.
int CLineObj::RowPixelHeight(const CLineRow& row) const {
  if (row.tableRow) return row.height;
  const int unit = GetLineUnit();
  if (IsGridMode()) return static_cast<int>(static_cast<float>(unit) * row.lineCount);
  if (row.lineCount <= 0) return 0;
  return static_cast<int>(static_cast<float>(unit) * std::max(row.lineCount, minFactor));
}

int CLineObj::RecalcLayout() {
  int width = 0;
  float count = 0;
  int height = 0;
  const int unit = GetLineUnit();
  if (table_ != nullptr) {
    width_ = table_->GetWidth();
    height_ = table_->GetHeight();
    if (unit > 0) {
      // The table's height is expressed in units: height 45 with unit 20 counts as 3 on the grid,
      // where it is rounded up, and as 2.25 otherwise.
      lineCount = IsGridMode() ? static_cast<float>((unit + height_ - 1) / unit)
                               : static_cast<float>(height_) / static_cast<float>(unit);
    }
    return 0;
  }
  for (const CLineRow* row : rows_) {
    width = std::max(width, row->width);
    if (IsGridMode()) {
      count += row->lineCount;
      height += static_cast<int>(static_cast<float>(unit) * row->lineCount);
    } else if (row->lineCount > 0) {
      const float factor = std::max(row->lineCount, minFactor);
      count += factor;
      // Each row is cut to an integer before adding, as in RowPixelHeight: three rows of 31.5 make
      // 93, not 94.
      height += static_cast<int>(static_cast<float>(unit) * factor);
    }
  }
  // In clean mode a line that is not printable takes up no height, though its rows and width
  // remain.
  if (!printable && document_ != nullptr && document_->IsCleanMode()) {
    count = 0;
    height = 0;
  }
  width_ = width;
  lineCount = count;
  height_ = height;
  // The parent recalculates only after this line's own size is stored, so it can read the new
  // values.
  if (parent_ != nullptr) parent_->RecalcLayout();
  return 0;
}

// last is exclusive: 1 and 3 add rows 1 and 2. A negative or too large last means up to the final
// row.
int CLineObj::GetRowsHeight(int first, int last) const {
  if (first < 0) first = 0;
  if (last < 0 || last > rows_.GetCount()) last = rows_.GetCount();
  int height = 0;
  for (int i = first; i < last; ++i) height += RowPixelHeight(*rows_.GetAt(i));
  return height;
}

int CLineObj::GetRowsHeightInclusive(int first, int last) const {
  // A negative last is passed on as -1; adding 1 to it would give 0 and select no rows.
  return GetRowsHeight(first, last < 0 ? -1 : last + 1);
}

int CLineObj::GetRowPixelHeight(int index) const {
  const CLineRow* row = rows_.GetAt(index);
  return row != nullptr ? RowPixelHeight(*row) : 0;
}

}  // namespace structured
