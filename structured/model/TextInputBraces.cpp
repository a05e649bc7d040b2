// What the input kinds of text element share: the braces around an editable value, the routine that rebuilds
// or re-braces the source text, the text of their copies and the undo records of a whole-text change.

#include "platform/text/ByteString.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

bool HasBraces(const std::string& text) { return text.size() >= 2 && text.front() == '{' && text.back() == '}'; }

}  // namespace

void CTextElement::UpdateBracedText(bool rebuild, bool first, bool second, bool lineLevel) {
  const std::string before = source_;
  if (rebuild || (source_.empty() && !emptyValue_)) {
    source_ = GetDisplayValue();
    emptyValue_ = false;
  } else if (first == second) {
    if (first) Rebuild(false);
    return;
  } else if (lineLevel) {
    const int mode = GetDocMode();
    if (mode == 1 || mode == 3) return;
    if (second) {
      RemoveShownEnds(source_);
      if (source_.empty()) emptyValue_ = true;
    } else {
      source_ = "{" + source_ + "}";
    }
  } else {
    if (line_ != nullptr && line_->readOnly) return;
    if (!first) {
      RemoveShownEnds(source_);
      if (source_.empty()) emptyValue_ = true;
    } else {
      const int mode = GetDocMode();
      if (mode != 1 && mode != 3) source_ = "{" + source_ + "}";
    }
  }
  if (source_ != before) Rebuild(false);
}

void CTextElement::CopyTextTo(CTextElement& copy, bool dropBraces) const {
  if (source_.empty()) return;
  std::string text = source_;
  StripRevisalWords(text);
  // Braces are dropped only where they really stand: a read-only value carries none to lose.
  if (dropBraces && IsReadOnlyState() && HasBraces(text)) text = text.substr(1, text.size() - 2);
  copy.InsertSource(text, static_cast<int>(copy.Source().size()), true);
}

void CTextElement::RecordWholeTextChange(const std::string& before) {
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  auto span = [&](int kind, const std::string& text) {
    if (text.empty()) return;
    auto* action = new CUndoSpanAction(kind);
    action->SetText(text);
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos pos = GetElementPos();
    pos.symtaxpos = static_cast<int>(text.size());
    action->SetPrevPos(pos);
    pos.symtaxpos = 0;
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  span(CE_ACTION_DeleteSpan, before);
  span(CE_ACTION_InsertSpan, source_);
}

void CTextElement::RecordEditStep(const std::string& propsBefore, const std::string& sourceBefore) {
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  const std::string propsNow = GetRecordedPropsText();
  if (propsNow == propsBefore && source_ == sourceBefore) return;
  body->StartUserAction();
  if (propsNow != propsBefore) RecordPropsChange(propsBefore, propsNow);
  if (source_ != sourceBefore) RecordWholeTextChange(sourceBefore);
}

}  // namespace structured
