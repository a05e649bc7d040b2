/*
 * Builds the text of three kinds of element from stored data: a prompt, the value of a named
 * document item, and a keyword name. UpdateText makes that text and decides whether it stands in
 * braces, which depends on the document mode, the line and the caller's flags. EditValue lets the
 * user change the data through a dialog of the window, then rebuilds the text, records an undo
 * step and lays the element out again. The old attributes and source text have to be captured
 * before the first field changes, because the undo step is made from them.
 */
#include "structured/model/PromptElements.h"

#include "platform/text/ByteString.h"
#include "structured/model/Cp936Texts.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Null when the element has no body or the body has no window. The EditValue methods return on
// null, so past that check they can use GetDocBody() without testing it again.
CEditWndBase* WindowOf(const CFieldElement& element) {
  const CDocBody* body = element.GetDocBody();
  return body != nullptr ? body->GetWindow() : nullptr;
}

// Modes 1 and 3 keep the micro field and the keyword from gaining braces, except when a keyword is
// rebuilt.
bool ReadOnlyMode(int mode) { return mode == 1 || mode == 3; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Prompt

CCommentElement::CCommentElement() {
  SetTextKind(E_TEXT_COMMENT);
  backColor = 0xFFFFFF;
}

std::string CCommentElement::GetDisplayValue() const { return Braced(prompt.empty() ? texts::kCommentLabel : prompt); }

void CCommentElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  UpdateBracedText(rebuild, first, second, lineLevel);
}

// One marked run anywhere is enough. Without such a run, only a display text of exactly "{}"
// counts as unfilled, so a single character between the braces makes this false.
bool CCommentElement::IsPlaceholder() const {
  for (const CTextRun* run : runs_) {
    if (run->type == RUN_MARK) return true;
  }
  return display_ == "{}";
}

// Values at their default (empty prompt, data type 0, no border) are left out, so an element
// without these attributes means the same as one reset by ResetOptionalAttrs.
std::string CCommentElement::GetKindAttrs() const {
  std::string text;
  if (!prompt.empty()) text += AttrText("tip", prompt);
  if (dataType > 0) text += " data-type=\"" + std::to_string(dataType) + "\"";
  if (borderFrame) text += " elem-border-frame=\"true\"";
  return text;
}

void CCommentElement::ReadAttrs(const StringMap& attrs) {
  CTextElement::ReadAttrs(attrs);
  // An attribute missing from the map leaves its field as it was; it does not reset it.
  if (MapHas(attrs, "tip")) prompt = MapValue(attrs, "tip");
  if (MapHas(attrs, "data-type")) dataType = ParseInt(MapValue(attrs, "data-type"));
}

// Requires a null pointer on entry and returns false otherwise, so an element already held there
// is not lost. Text typed into the original is not carried over: the copy starts from the prompt.
bool CCommentElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CCommentElement();
  CopyCommonTo(*copy);
  StringMap attrs;
  if (!prompt.empty()) attrs["tip"] = prompt;
  if (dataType > 0) attrs["data-type"] = std::to_string(dataType);
  copy->ReadAttrs(attrs);
  copy->SetLocatorFlag(locatorFlag_);
  // A copy shows the prompt again, as a new prompt does: the label when no prompt text is set.
  const std::string shown = prompt.empty() ? std::string(texts::kCommentLabel) : prompt;
  // An element with no source text gives a copy with none; otherwise a prompt of "Name" gives
  // "{Name}".
  if (!source_.empty()) copy->InsertSource("{" + shown + "}", 0, true);
  element = copy;
  return true;
}

void CCommentElement::EditValue() {
  CEditWndBase* window = WindowOf(*this);
  if (window == nullptr) return;
  CCommentPropData data{name_, prompt, code_, codeSystem_, dataType, borderFrame};
  if (!window->EditCommentProps(data)) return;
  // Taken after the dialog is confirmed but before the first assignment below; any later and the
  // undo step would hold the new values as the old ones.
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  prompt = data.prompt;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  dataType = data.dataType;
  borderFrame = data.border;
  UpdateText(true, false, false, false);
  RecordEditStep(propsBefore, before);
  GetDocBody()->RelayoutElement(this);
}

// ---------------------------------------------------------------------------------------------------------
// Micro field

CMicroFieldElement::CMicroFieldElement() {
  SetTextKind(E_TEXT_MICRO_FIELD);
  backColor = 0xFFFFFF;
}

// Outside a body the name stands in for the value. An empty string from either source is replaced
// by the label, so an item with an empty value still shows something.
std::string CMicroFieldElement::GetValue() const {
  const CDocBody* body = GetDocBody();
  std::string value = body != nullptr ? body->GetMicroFieldValue(name_) : name_;
  return value.empty() ? std::string(texts::kMicroLabel) : value;
}

// Only `second` is looked at; the other flags make no difference here. Braces are left off in a
// read-only mode, when `second` is set, or on a read-only line; an element without a line counts
// as editable. An unstyled value "37.2" becomes "{37.2}" in mode 0 and stays "37.2" when `second`
// is true.
void CMicroFieldElement::UpdateText(bool, bool, bool second, bool) {
  std::string value = GetValue();
  // The text colour and the script given to the value stay with it when it is shown again (the value itself
  // comes from the item, whatever the element held before).
  value = WithWholeStyles(value);
  if (!ReadOnlyMode(GetDocMode()) && !second && !(line_ != nullptr && line_->readOnly)) value = "{" + value + "}";
  SetSourceText(value);
}

// If the active section or the element's own section can't be found, the element is treated as
// being in the active area. Being outside it is passed on as `second`, which drops the braces.
void CMicroFieldElement::ShowValueAgain() {
  const CDocBody* body = GetDocBody();
  const CLineObj* base = GetBaseLine();
  const CSectionObj* active = body != nullptr ? body->GetActiveSection() : nullptr;
  const CElement* section = base != nullptr ? base->GetParent() : nullptr;
  const bool inActiveArea = active == nullptr || section == nullptr || section == active;
  UpdateText(true, true, !inActiveArea, false);
}

std::string CMicroFieldElement::GetKindAttrs() const {
  std::string text;
  if (!printable) text += " elem-printabled=\"false\"";
  if (borderFrame) text += " elem-border-frame=\"true\"";
  return text;
}

bool CMicroFieldElement::CollectRevisions(int mode, StringMap& map) const {
  CTextElement::CollectRevisions(mode, map);
  // The map is keyed by name, so several fields of the same item leave a single entry, written by
  // the last one visited.
  if (mode == 2) map[name_] = GetValue();
  return true;
}

bool CMicroFieldElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CMicroFieldElement();
  CopyCommonTo(*copy);
  CopyTextTo(*copy, true);
  element = copy;
  return true;
}

void CMicroFieldElement::EditValue() {
  CEditWndBase* window = WindowOf(*this);
  if (window == nullptr) return;
  CBlockPropData data;
  data.title = texts::kMicroLabel;
  data.mode = 1;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.printable = printable;
  data.border = borderFrame;
  if (!window->EditBlockProps(data)) return;
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  printable = data.printable;
  borderFrame = data.border;
  CDocBody* body = GetDocBody();
  // Asked before AddMicroField gets the same name, since afterwards the name could no longer be
  // told apart from one that was there already. An empty name never counts as new.
  const bool newItem = !name_.empty() && !body->HasMicroField(name_);
  if (newItem) body->StartUserAction();
  body->AddMicroField(name_, "");
  // Has to follow AddMicroField, because the text is built from the value the body gives for the
  // new name.
  UpdateText(true, false, false, false);
  RecordEditStep(propsBefore, before);
  if (newItem) {
    // The item the new name brought into the record goes with the change, in the same undo step.
    auto* action = new CUndoChangeProps();
    action->containerType = CONTAINER_ITEM;
    action->itemName = name_;
    action->SetStepStart(body->TakeUndoStepStart(true));
    const CCursorPos pos = GetElementPos();
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    action->SetNewProps("=");
    body->AddUndoAction(action);
  }
  body->RelayoutElement(this);
}

// ---------------------------------------------------------------------------------------------------------
// Keyword

CHyperlinkElement::CHyperlinkElement() {
  SetTextKind(E_TEXT_HYPERLINK);
  backColor = 0xFFFFFF;
}

// `rebuild` takes precedence and puts braces on even in a read-only mode. With `lineLevel`, a
// read-only mode leaves the text alone and `second` picks the bare name. Otherwise a read-only
// line is left alone, a false `first` gives the bare name, and a true one gives braces unless the
// mode is read-only. An unstyled "Dose" is thus shown as "{Dose}" or "Dose".
void CHyperlinkElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  // The keyword shows its name again, with the colour and the script given to the whole of it.
  const std::string name = WithWholeStyles(name_.empty() ? std::string(texts::kKeywordLabel) : name_);
  const std::string braced = "{" + name + "}";
  const int mode = GetDocMode();
  if (rebuild) {
    SetSourceText(braced);
  } else if (lineLevel) {
    if (ReadOnlyMode(mode)) return;
    SetSourceText(second ? name : braced);
  } else {
    if (line_ != nullptr && line_->readOnly) return;
    if (!first) {
      SetSourceText(name);
    } else if (!ReadOnlyMode(mode)) {
      SetSourceText(braced);
    }
  }
}

std::string CHyperlinkElement::GetKindAttrs() const { return contentLink ? " content-link=\"true\"" : std::string(); }

void CHyperlinkElement::ReadAttrs(const StringMap& attrs) {
  CTextElement::ReadAttrs(attrs);
  // Any value other than "true", in whatever case, switches the link off; a missing attribute
  // leaves it unchanged.
  if (MapHas(attrs, "content-link")) contentLink = platform::EqualsNoCase(MapValue(attrs, "content-link"), "true");
}

// Selects the whole keyword without the brace at either end. With a length of 6, positions 1 to 4
// are accepted and the selection runs from 1 to 5.
void CHyperlinkElement::SelectKeywordAt(int pos) {
  if (IsReadOnlyState() || pos < 1 || pos > GetLength() - 2) return;
  CDocBody* body = GetDocBody();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr || line_ == nullptr) return;
  CCursorPos start = line_->GetElementPos(this);
  // Both ends share line and element and differ only in charpos, so SetSelection marks this one
  // element.
  CCursorPos end = start;
  start.charpos = 1;
  end.charpos = GetLength() - 1;
  section->SetSelection(start, end);
}

bool CHyperlinkElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CHyperlinkElement();
  CopyCommonTo(*copy);
  // A new element starts with the link off, so only a set link needs to be passed on.
  if (contentLink) copy->ReadAttrs({{"content-link", "true"}});
  copy->SetLocatorFlag(locatorFlag_);
  CopyTextTo(*copy, true);
  element = copy;
  return true;
}

void CHyperlinkElement::EditValue() {
  CEditWndBase* window = WindowOf(*this);
  if (window == nullptr) return;
  CBlockPropData data;
  data.title = texts::kKeywordLabel;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.contentLink = contentLink != 0;
  if (!window->EditBlockProps(data)) return;
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  contentLink = data.contentLink ? 1 : 0;
  UpdateText(true, false, false, false);
  RecordEditStep(propsBefore, before);
  GetDocBody()->RelayoutElement(this);
}

}  // namespace structured
