// The service walks and searches of a line: flags, required elements, micro fields, optional elements, text
// search and replacement, title paths, type names and dotted name paths. A table line hands each of them to
// its table.

#include <algorithm>

#include "platform/text/ByteString.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/PromptElements.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// The first display position at or after `from` where `needle` starts on a character boundary; -1 when none.
int FindOnBoundary(const std::string& text, const std::string& needle, int from) {
  // An empty needle is refused because it would match at every position, and FindText, which steps
  // over a refused match by the needle's length, would then never move on.
  if (needle.empty()) return -1;
  // The walk starts at `from` itself, so `from` must already stand on a character boundary; from
  // there it moves by whole characters, and the trail byte of a double-byte character never starts
  // a match.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i + needle.size() <= text.size();
       i += platform::CharLengthAt(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The replacement as source text: a backslash stands doubled, as a typed one does, so that it never reads as
// a control word.
std::string EscapedReplacement(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); i += platform::CharLengthAt(text, i)) {
    const size_t length = platform::CharLengthAt(text, i);
    // Only the first byte of each character is tested, because a trail byte may have the value of
    // a backslash; `a\b` becomes `a\\b`.
    if (text[i] == '\\') escaped += '\\';
    escaped.append(text, i, length);
  }
  return escaped;
}

// The display range a text search looks into: none when the element does not show its text (a block element
// with the block texts hidden), and between the braces of an input element's value, whose braces are its
// frame and not its text.
bool SearchableRange(const CTextElement& text, int& low, int& high) {
  const std::string& shown = text.Display();
  high = static_cast<int>(shown.size());
  low = 0;
  if (text.GetLength() < high) return false;
  // A value shown as `{abc}` has size 5 and gets the range 1 to 4, so neither brace can be part of
  // a match. A lone `{` fails the size test and keeps the range 0 to 1.
  if (IsBracedKind(text.GetTextKind()) && text.IsEditableState() && high >= 2 && shown.front() == '{' &&
      shown.back() == '}') {
    low = 1;
    high -= 1;
  }
  return true;
}

// A name matches the search text, or its prefix when the text ends with "%"; each form compares with or
// without regard to case as asked.
bool NameMatches(const std::string& name, const std::string& text, bool exactWhole, bool exactPrefix) {
  // An empty name is refused before the prefix form is looked at, so a search for `%` alone, whose
  // prefix is empty, matches whatever has a name and passes over what has none.
  if (text.empty() || name.empty()) return false;
  if (text.back() == '%') {
    const std::string prefix = text.substr(0, text.size() - 1);
    if (prefix.size() > name.size()) return false;
    const std::string head = name.substr(0, prefix.size());
    return exactPrefix ? head == prefix : platform::EqualsNoCase(head, prefix);
  }
  return exactWhole ? name == text : platform::EqualsNoCase(name, text);
}

}  // namespace

bool CFindRequest::Matches(const std::string& name, const std::string& code, int layerNumber, bool locator,
                           bool codeExact) const {
  // Names compare without regard to case; a code's prefix compares exactly, and so does a table's whole code.
  if (!NameMatches(name, text, false, false) && !NameMatches(code, text, codeExact, true)) return false;
  // A negative layer in the request sets no limit; 0 is a real value and accepts layer 0 only.
  if (layer >= 0 && layerNumber != layer) return false;
  return !locatorOnly || locator;
}

// ---------------------------------------------------------------------------------------------------------
// Walks

void CLineObj::ClearFlags(int kind) {
  if (table_ != nullptr) {
    table_->ClearFlags(kind);
    return;
  }
  for (CFieldElement* element : elements_) {
    auto* text = dynamic_cast<CTextElement*>(element);
    if (text == nullptr) continue;
    // Kind 1 and kind 2 each reset one flag; another value leaves the line as it is.
    if (kind == 1) text->SetLocatorFlag(false);
    if (kind == 2) text->chosen = 0;
  }
}

CFieldElement* CLineObj::FindFirstUnfilledRequired() const {
  if (table_ != nullptr) return table_->FindFirstUnfilledRequired();
  for (CFieldElement* element : elements_) {
    const auto* text = dynamic_cast<const CTextElement*>(element);
    // `chosen` is the value that ClearFlags(2) resets, so after that call a required element
    // counts as unfilled again, whatever text it holds.
    if (text != nullptr && text->needOperated && text->chosen == 0) return element;
  }
  return nullptr;
}

void CLineObj::RegisterMicroFields() {
  if (table_ != nullptr) {
    table_->RegisterMicroFields();
    return;
  }
  if (document_ == nullptr) return;
  for (CFieldElement* element : elements_) {
    if (element->GetTextKind() == E_TEXT_MICRO_FIELD) document_->AddMicroField(element->GetName(), element->GetName());
  }
}

bool CLineObj::UpdateMicroFields(CDC* dc, const std::string& name) {
  if (table_ != nullptr) return table_->UpdateMicroFields(dc, name);
  if (document_ == nullptr) return false;
  bool any = false;
  for (CFieldElement* element : elements_) {
    if (element->GetTextKind() != E_TEXT_MICRO_FIELD) continue;
    // An empty name takes in the micro fields of every name. The result tells whether one was
    // refreshed, and without a dc the widths stay as last measured.
    if (!name.empty() && !platform::EqualsNoCase(element->GetName(), name)) continue;
    static_cast<CMicroFieldElement*>(element)->ShowValueAgain();
    if (dc != nullptr) element->Measure(dc);
    any = true;
  }
  return any;
}

void CLineObj::RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel) {
  if (table_ != nullptr) {
    table_->RebuildTextElements(dc, first, second, lineLevel);
    return;
  }
  for (CFieldElement* element : elements_) {
    auto* text = dynamic_cast<CTextElement*>(element);
    if (text == nullptr) continue;
    text->UpdateText(false, first, second, lineLevel);
    if (dc != nullptr) text->Measure(dc);
  }
}

bool CLineObj::SetElementsOption(int mode, StringMap& map, bool selectedOnly) {
  if (table_ != nullptr) return table_->SetElementsOption(mode, map, selectedOnly);
  // With selectedOnly, a line that has no selection and cannot be deleted whole returns false and
  // leaves the map untouched. True means that the elements were asked, not that they added
  // something.
  if (selectedOnly && !HasSelection() && !CanDeleteWhole()) return false;
  for (CFieldElement* element : elements_) element->CollectRevisions(mode, map);
  return true;
}

void CLineObj::RemoveOptionalElements(CDC* dc) {
  if (table_ != nullptr) {
    table_->RemoveOptionalElements(dc);
    return;
  }
  // The walk runs backwards because RemoveElement shortens the list: the indexes below i stay
  // valid, while a forward walk would skip the element after each removed one.
  for (int i = elements_.GetCount() - 1; i >= 0; --i) {
    CFieldElement* element = elements_.GetAt(i);
    const auto* text = dynamic_cast<const CTextElement*>(element);
    if (text == nullptr) continue;
    const int kind = text->GetTextKind();
    if ((kind == E_TEXT_COMMENT && text->IsPlaceholder()) || kind == E_TEXT_HYPERLINK) {
      RemoveElement(element, true, true);
    }
  }
  // One element left means that only the line break remains, so an empty text is put before it to
  // give the line something to write in.
  if (elements_.GetCount() == 1) InsertEmptyTextAtHead(dc);
}

bool CLineObj::HasOptionalElements() const {
  if (table_ != nullptr) return table_->HasOptionalElements();
  if (readOnly) return false;
  for (const CFieldElement* element : elements_) {
    const auto* text = dynamic_cast<const CTextElement*>(element);
    if (text == nullptr) continue;
    if ((text->GetTextKind() == E_TEXT_COMMENT && text->IsPlaceholder()) || text->GetTextKind() == E_TEXT_HYPERLINK) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Searches

bool CLineObj::FindText(CCursorPos& pos, const CFindRequest& request) {
  if (table_ != nullptr) {
    // Mode 2 looks for tables only, mode 3 for tables and elements, mode 1 for elements only;
    // another mode searches the text. In mode 3 a table that does not match itself is still
    // searched inside.
    if (request.mode == 2 || request.mode == 3) {
      if (request.Matches(table_->GetName(), table_->GetCode(), table_->GetLayerNumber(), table_->GetLocatorFlag(),
                          true)) {
        pos.cellindex = 0;
        pos.line = 0;
        pos.elem = 0;
        pos.charpos = 0;
        return true;
      }
      if (request.mode == 2) return false;
    }
    return table_->FindText(pos, request);
  }
  if (request.mode == 2) return false;
  const int last = elements_.GetCount() - 2;  // the line break is not searched
  if (request.mode == 1 || request.mode == 3) {
    // The element at pos.elem is looked at again, so a caller that wants the next match has to
    // move pos.elem on before it calls again.
    for (int k = std::max(pos.elem, 0); k <= last; ++k) {
      CFieldElement* element = elements_.GetAt(k);
      if (!request.Matches(element->GetName(), element->GetCode(), ParseInt(element->GetLayerNo()),
                           element->GetLocatorFlag(), false)) {
        continue;
      }
      pos.elem = k;
      if (!request.findOnly) {
        if (auto* text = dynamic_cast<CTextElement*>(element)) {
          text->SetText(request.replacement);
          if (request.dc != nullptr) text->Measure(request.dc);
        }
      }
      return true;
    }
    return false;
  }
  const int mode = document_ != nullptr ? document_->GetDocMode() : 0;
  const bool readOnlyState = readOnly || mode == 1 || mode == 3;
  const int needle = static_cast<int>(request.text.size());
  const std::string replacement = EscapedReplacement(request.replacement);
  for (int k = std::max(pos.elem, 0); k <= last; ++k) {
    auto* text = dynamic_cast<CTextElement*>(elements_.GetAt(k));
    if (text == nullptr) continue;
    int low = 0, high = 0;
    if (!SearchableRange(*text, low, high)) continue;
    // The saved character position counts only in the element where the search resumes; later
    // elements start at their lower bound. In `{abc}` a position of 0 is raised to 1.
    int from = std::max(k == pos.elem ? std::max(pos.charpos, 0) : 0, low);
    // The upper bound keeps a match from reaching into the closing brace: in `{ab}` the range ends
    // at 3, so `b}`, found at 2 with length 2, would end at 4 and is not taken.
    for (int hit = FindOnBoundary(text->GetText(), request.text, from); hit >= 0 && hit + needle <= high;
         hit = FindOnBoundary(text->GetText(), request.text, from)) {
      pos.elem = k;
      pos.charpos = hit;
      // A plain search leaves pos at the start of the match, so repeating the call with the same
      // pos finds the same match; the caller steps on.
      if (request.findOnly) return true;
      const int kind = text->GetTextKind();
      // A micro field shows the record's item of its name: what stands in it is the item's value, which the
      // record's text never changes.
      const bool itemValue = kind == E_TEXT_MICRO_FIELD;
      const bool protectedKind = kind == E_TEXT_FIX || kind == E_TEXT_BLOCK;
      // Fixed and block texts are protected only in mode 0, micro field values in every mode. A
      // protected match is stepped over and the search goes on behind it, in the same element
      // first.
      if ((mode == 0 && protectedKind) || itemValue || readOnlyState) {
        from = hit + needle;
        pos.charpos = from;
        continue;
      }
      const std::string sourceBefore = text->Source();
      const int before = text->GetLength();
      text->SetSelRange(hit, hit + needle);
      int at = hit;
      text->InsertText(replacement, at, true, false);
      text->ClearSelRange();
      if (text->Source() == sourceBefore) {
        // The element refused the change (a keyword, a choice made only by picking): the match is stepped over.
        from = hit + needle;
        pos.charpos = from;
        continue;
      }
      if (request.dc != nullptr) text->Measure(request.dc);
      const int replaced = CTextElement::CountDisplayBytes(replacement);
      // If the replaced text stays in the element, the length grows by more than the difference of
      // the two texts. With a needle of 2 and a replacement of 3, a growth of 1 is a plain
      // exchange and a growth of 3 means that the old text was kept. For a hit at 4 the position
      // is then at least 9 instead of 7, so that the kept text is not found again.
      const bool kept = text->GetLength() - before > replaced - needle;
      pos.charpos = std::max(at, hit + replaced + (kept ? needle : 0));
      return true;
    }
  }
  // Without a match pos ends behind the last searched element. A line that holds only its line
  // break has last at -1 and leaves pos alone.
  if (last >= 0) {
    pos.elem = last;
    pos.charpos = elements_.GetAt(last)->GetLength();
  }
  return false;
}

bool CLineObj::FindTitlePath(CCursorPos& pos, int& level, std::string& path) {
  if (table_ != nullptr) {
    if (table_->FindTitlePath(pos, level, path)) return true;
    if (!table_->GetName().empty()) path = table_->GetName() + "." + path;
    if (table_->GetLayerNumber() == 1) {
      level = 1;
      return true;
    }
    return false;
  }
  // A negative element index means the end of the line. The start is held before the line break,
  // and a line with nothing else gets -1, so the loop does not run.
  const int start = std::min(pos.elem < 0 ? elements_.GetCount() - 2 : pos.elem, elements_.GetCount() - 2);
  for (int k = start; k >= 0; --k) {
    CFieldElement* element = elements_.GetAt(k);
    pos.elem = k;
    pos.charpos = 0;
    const int value = ParseInt(element->GetLayerNo());
    // Going backwards, only an element on a higher title level than the last one taken joins the
    // path; level 0 means none taken yet. With H on layer 1, then S and T on layer 2, a start at T
    // gives `T.`, passes S and ends with `H.T.`. On false, path and level hold what was gathered,
    // so an earlier line can continue.
    if (value > 0 && (level == 0 || value < level)) {
      path = element->GetName() + "." + path;
      level = value;
      if (value == 1) return true;
    }
  }
  return false;
}

bool CLineObj::FindElementByTypeName(CCursorPos& pos, const std::string& typeName) {
  if (table_ != nullptr) return table_->FindElementByTypeName(pos, typeName);
  // Unlike the other searches here, this one includes the line break at the end.
  for (int k = std::max(pos.elem, 0); k < elements_.GetCount(); ++k) {
    CFieldElement* element = elements_.GetAt(k);
    if (!platform::EqualsNoCase(element->GetTypeName(), typeName)) continue;
    pos.elem = k;
    pos.charpos = element->GetLength();
    return true;
  }
  return false;
}

CFieldElement* CLineObj::FindElementByPath(std::string& path, int& level) {
  if (table_ != nullptr) return table_->FindElementByPath(path, level);
  CFieldElement* found = nullptr;
  for (int k = 0; k + 1 < elements_.GetCount() && !path.empty(); ++k) {
    CFieldElement* element = elements_.GetAt(k);
    const size_t dot = path.find('.');
    const std::string segment = dot == std::string::npos ? path : path.substr(0, dot);
    if (!platform::EqualsNoCase(element->GetName(), segment)) continue;
    if (dot == std::string::npos) {
      path.clear();
      return element;
    }
    // A leading segment must stand on the expected level, while the last segment matches on any
    // layer. From level 1, `A.B.C` takes A on layer 1, leaves `B.C` at level 2, takes B on layer 2
    // and returns the next C. Path and level keep this progress, so a following line can go on
    // where this one stopped.
    const int value = ParseInt(element->GetLayerNo());
    if (value > 0 && value == level) {
      path = path.substr(dot + 1);
      ++level;
      found = element;
      // A path that ends in a dot, as FindTitlePath builds it, is used up here, and the element of
      // its last name is the result.
      if (path.empty()) return element;
    }
  }
  return path.empty() ? found : nullptr;
}

bool CLineObj::HasElementNamed(const std::string& name) const {
  for (int k = 0; k + 1 < elements_.GetCount(); ++k) {
    if (platform::EqualsNoCase(elements_.GetAt(k)->GetName(), name)) return true;
  }
  return false;
}

}  // namespace structured
