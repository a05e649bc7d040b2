/*
 * Keeps the open documents and the one caret that editing works from, held as an element and a
 * byte position inside it. Edits change an element, measure it, break its line into rows and lay
 * the line out, then call UpdateView, which finds the caret's screen point and tells the window.
 * That point is cached, with -1 meaning unknown, and SetCurrentElement discards it whenever the
 * caret is set. The active section holds a caret of its own, which has to be brought into line
 * separately.
 */
#include "structured/engine/EditEngine.h"

#include <cctype>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"

namespace structured {

CEditEngine::CEditEngine(CEditWndBase* window)
    : defaultFontFace(CFieldElement::GetDefaultFace()), defaultFontSize(CFieldElement::GetDefaultSize()), window_(window) {
  LoadDictionaries();
}

CEditEngine::~CEditEngine() { Reset(); }

// The engine owns its documents and deletes them here, last one first. The window, the measuring
// context and the item map stay.
void CEditEngine::Reset() {
  while (documents_.GetCount() > 0) delete documents_.RemoveAt(documents_.GetCount() - 1);
  // These may point into the documents just deleted, so they are cleared with them.
  pendingElement_ = nullptr;
  currentElement_ = nullptr;
  caretPos_ = 0;
  // The document-information blocks belong to the engine: a load adds to what the host set, only the host's
  // clearing empties them.
  if (docMode == DOCMODE_DESIGN) docMode = DOCMODE_EDIT;
  // With -1 here, the next body that AddDocument takes becomes the current one, at index 0.
  currentDocument_ = -1;
  changedOutsideSteps_ = false;
}

CDocBody* CEditEngine::GetCurrentDocument() const { return documents_.GetAt(currentDocument_); }

// After success the body belongs to the engine and Reset deletes it. Adding further documents
// doesn't change which one is current.
bool CEditEngine::AddDocument(CDocBody* body) {
  if (body == nullptr || !documents_.Add(body)) return false;
  if (currentDocument_ < 0) currentDocument_ = 0;
  return true;
}

// The host counts its modes from 1, so 2 picks kModes[1], read-only. A number outside 1 to 4
// leaves the mode as it was.
void CEditEngine::SetHostDocMode(int hostMode) {
  static const int kModes[] = {DOCMODE_EDIT, DOCMODE_READONLY, DOCMODE_CLEAN, DOCMODE_DESIGN};
  if (hostMode >= 1 && hostMode <= 4) SetDocumentMode(kModes[hostMode - 1]);
}

// Brings any position into the element's range: 9 in an element of length 4 becomes 4, and -2
// becomes 0. A null element leaves the engine without a caret.
void CEditEngine::SetCurrentElement(CFieldElement* element, int caretPos) {
  currentElement_ = element;
  if (element == nullptr) {
    caretPos_ = 0;
    return;
  }
  if (caretPos < 0) caretPos = 0;
  if (caretPos > element->GetLength()) caretPos = element->GetLength();
  // Both ends of an element are character boundaries: after a field, a picture or a plug-in the caret stays
  // after it; only a position inside a double-byte character moves back to that character's start. Nothing
  // stands after a line's break: the caret stays before it.
  if (element->GetKind() == FET_LINEBREAK) {
    caretPos = 0;
  } else if (caretPos > 0 && caretPos < element->GetLength()) {
    element->SnapToChar(caretPos, true);
  }
  caretPos_ = caretPos;
  // The cached point belonged to the old caret; GetCaretPoint works it out again on demand.
  caretX_ = -1;
  caretY_ = -1;
}

bool CEditEngine::IsCurrentElement(const CElement* element) const {
  return element != nullptr && element == currentElement_;
}

// The line supplies the position of the element, and the engine's own offset replaces its charpos.
// Without an element or a line the result is a default CCursorPos.
void CEditEngine::GetCaretPos(CCursorPos& pos) const {
  pos = CCursorPos();
  if (currentElement_ == nullptr || currentElement_->GetLine() == nullptr) return;
  pos = currentElement_->GetLine()->GetElementPos(currentElement_);
  pos.charpos = caretPos_;
  pos.symtaxpos = -1;
}

int CEditEngine::GetCaretHeight() const { return currentElement_ != nullptr ? currentElement_->GetHeight() : 0; }

bool CEditEngine::PlaceCaretAt(const CCursorPos& pos) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr) return false;
  CFieldElement* element = section->GetElementAtPos(pos);
  // No element at the position: the caret goes to the start of the line's first element. A line
  // without elements refuses the caret.
  if (element == nullptr) {
    CLineObj* line = section->GetLineAtPos(pos);
    if (line == nullptr) return false;
    element = line->GetElementAt(0);
    if (element == nullptr) return false;
    SetCurrentElement(element, 0);
  } else {
    SetCurrentElement(element, pos.charpos);
  }
  // The section gets the position read back from the engine, not pos, because SetCurrentElement
  // may have moved it to a permitted place.
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
  return true;
}

// Created on first use and then shared by all measuring here.
CDC* CEditEngine::GetMeasureDC() {
  if (!measureDc_) measureDc_ = std::make_unique<CDC>();
  return measureDc_.get();
}

// Run this after the layout is done, since the caret point is computed from it. The point is reset
// first, so that a failed computation leaves -1 and not the previous place.
void CEditEngine::UpdateView(int invalidate) {
  pendingElement_ = nullptr;
  caretX_ = -1;
  caretY_ = -1;
  if (window_ == nullptr) return;
  int x = 0;
  int y = 0;
  if (ComputeCaretPoint(x, y)) {
    caretX_ = x;
    caretY_ = y;
  }
  window_->UpdateCaret();
  // Without a caret point (a page area, no page yet) the view stays where it is.
  if (caretX_ >= 0) window_->EnsureVisible(caretX_, caretY_);
  if (invalidate != 0) window_->InvalidateAll();
}

// Both arguments are written even when the result is false, so callers must check the result
// before using them.
bool CEditEngine::GetCaretPoint(int& x, int& y) {
  if (caretX_ < 0) {
    int computedX = 0, computedY = 0;
    if (ComputeCaretPoint(computedX, computedY)) {
      caretX_ = computedX;
      caretY_ = computedY;
    }
  }
  x = caretX_;
  y = caretY_;
  return caretX_ >= 0 && caretY_ >= 0;
}

bool CEditEngine::RestoreScrollPosition() {
  int x = 0;
  int y = 0;
  if (window_ == nullptr || !GetCaretPoint(x, y)) return false;
  window_->ScrollToY(x, y);
  return true;
}

// Puts the caret at the element's end, where OnElementChanged keeps it in place, and doesn't
// paginate. An element without a line is only measured.
void CEditEngine::RelayoutElement(CFieldElement* element) {
  if (element == nullptr) return;
  CDC* dc = GetMeasureDC();
  element->Measure(dc);
  if (CLineObj* line = element->GetLine()) {
    // Row breaking needs the new measurements and the layout needs the rows, so the order is
    // fixed.
    line->BreakIntoRows(GetMeasureDC());
    line->RecalcLayout();
  }
  SetCurrentElement(element, element->GetLength());
  // The section's caret follows, so that a selection made from it next starts where the caret shows and not
  // at a position of the element's text of before (which may fall inside a character of the new one).
  if (CSectionObj* section = GetActiveSection(); section != nullptr && element->GetBaseLine() != nullptr &&
                                                 element->GetBaseLine()->GetParent() == section) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  UpdateView(1);
}

void CEditEngine::OnElementChanged(CFieldElement* element) {
  if (element == nullptr) return;
  element->Measure(GetMeasureDC());
  if (CLineObj* line = element->GetLine()) {
    line->BreakIntoRows(GetMeasureDC());
    line->RecalcLayout();
  }
  // The change may move lines to other pages: the element's document is paginated again and the caret's page
  // and row follow.
  if (CDocBody* body = element->GetDocBody()) body->Paginate();
  // The text may have become shorter: a caret at 8 in an element now 5 long moves to 5. A change
  // in another element leaves the caret alone.
  if (element == currentElement_) SetCurrentElement(element, caretPos_);
  UpdateCaretPage(false);
  UpdateView(1);
}

// Marks the start of an undo step, then moves the caret to the earlier end of a selection, if
// there is one. It deletes nothing.
void CEditEngine::StartUserAction() {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr) return;
  section->SetUndoStepStart(1);
  if (section->HasSelection()) {
    CCursorPos start, end;
    section->GetSelection(start, end);
    // A selection made backwards has its end before its start.
    if (end.IsAfter(start) == false) std::swap(start, end);
    if (CFieldElement* element = section->GetElementAtPos(start)) SetCurrentElement(element, start.charpos);
  }
}

// Fails until the item map is filled, even for a name that would be found later.
bool CEditEngine::LookupMicroValue(const std::string& name, std::string& value) const {
  if (!itemMapFilled_) return false;
  const auto it = itemMap_.find(name);
  if (it == itemMap_.end()) return false;
  value = it->second;
  return true;
}

// Changes the default shared by all field elements; this engine's own defaultFontFace and
// defaultFontSize, copied in the constructor, keep their values.
void CEditEngine::SetDefaultFont(const std::string& face, int size) { CFieldElement::SetDefaultFont(face, size); }

bool CEditEngine::InsertTextAtCaret(const std::string& text) {
  if (IsReadOnlyMode() || text.empty()) return false;
  CFieldElement* element = currentElement_;
  if (element == nullptr || element->GetKind() != FET_TEXT) return false;
  int caret = caretPos_;
  // The position is passed in a local, so a refused insertion leaves caretPos_ untouched.
  if (element->InsertText(text, caret, true, false) == 0) return false;
  caretPos_ = caret;
  element->Measure(GetMeasureDC());
  if (CLineObj* line = element->GetLine()) {
    line->BreakIntoRows(GetMeasureDC());
    line->RecalcLayout();
  }
  UpdateView(1);
  return true;
}

bool CEditEngine::InsertTextElement(int kind) {
  // 普通 单选 多选 有无选 注释 宏 关键词 固定文本不可删 标题定位符 格式化
  static const char* const kInitialTexts[] = {
      "", "\xC6\xD5\xCD\xA8", "\xB5\xA5\xD1\xA1", "\xB6\xE0\xD1\xA1", "\xD3\xD0\xCE\xDE\xD1\xA1",
      "\xD7\xA2\xCA\xCD", "\xBA\xEA", "\xB9\xD8\xBC\xFC\xB4\xCA",
      "\xB9\xCC\xB6\xA8\xCE\xC4\xB1\xBE\xB2\xBB\xBF\xC9\xC9\xBE", "\xB1\xEA\xCC\xE2\xB6\xA8\xCE\xBB\xB7\xFB",
      "\xB8\xF1\xCA\xBD\xBB\xAF"};
  // The kind indexes kInitialTexts directly, so this check also keeps the access inside the table.
  // A new kind needs its text at its own number.
  if (kind < E_TEXT_NORMAL || kind > E_TEXT_FORMAT) {
    if (window_ != nullptr) window_->ShowMessage("\xCE\xB4\xB6\xA8\xD2\xE5\xB5\xC4\xCE\xC4\xB1\xBE\xD4\xAA\xCB\xD8\xC0\xE0\xD0\xCD!");
    return false;
  }
  CFieldElement* current = currentElement_;
  CLineObj* line = current != nullptr ? current->GetLine() : nullptr;
  // Refusals come before StartUserAction, so that they open no undo step.
  if (IsReadOnlyMode() || line == nullptr || line->readOnly) return false;
  auto* text = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, kind));
  StartUserAction();
  // StartUserAction may have moved currentElement_ to a selection's start; the place is counted
  // from the element that held the caret on entry.
  const int index = line->IndexOfElement(current);
  // The line break must stay last: with the break at index 3 the new element takes 3 and the break
  // moves to 4, while after a text at 3 it takes 4.
  line->InsertElementAt(current->GetKind() == FET_LINEBREAK ? index : index + 1, text);
  int at = 0;
  text->InsertText(kInitialTexts[kind], at, false, true);
  text->UpdateText(true, false, false, false);
  text->Measure(GetMeasureDC());
  text->RecordUndo(false, false);
  // An empty text element is replaced by the new one. It goes only now, because the insertion
  // needed its index.
  if (current != text && current->GetKind() == FET_TEXT && current->GetLength() == 0) {
    line->RemoveElement(current, true, true);
  }
  // Until here the caret may still name the element just removed.
  SetCurrentElement(text, text->GetLength());
  // The line may now take more rows (in a cell, the table taller): pages, caret page and scroll sizes follow.
  AfterLineEdit(line, false);
  return true;
}

bool CEditEngine::OnChar(const std::string& character) {
  if (IsReadOnlyMode() || character.empty()) return false;
  CFieldElement* element = currentElement_;
  if (element == nullptr) return false;
  if (element->GetLine() != nullptr && element->GetLine()->readOnly) return false;
  // The data type is checked only strictly inside the element; at either end the character is
  // accepted. Type 1 refuses digits, and type 2 takes digits, signs and the point.
  if (docMode == DOCMODE_EDIT && element->GetTextKind() == E_TEXT_COMMENT && caretPos_ > 0 &&
      caretPos_ < element->GetLength() && character.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(character[0]);
    const bool digit = std::isdigit(c) != 0;
    if (element->dataType == 1 && digit) return false;
    if (element->dataType == 2 && !digit && c != '+' && c != '-' && c != '.') return false;
  }
  // The literals are one and two backslashes, so a typed backslash is inserted doubled.
  if (character == "\\") return InsertText("\\\\");
  return InsertText(character);
}

}  // namespace structured
