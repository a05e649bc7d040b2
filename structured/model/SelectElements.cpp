/*
 * Keeps the options of a choice element as parallel lists, matched by index, and turns them into
 * the braced text shown in the document. Attributes come in through ReadAttrs and go out through
 * GetKindAttrs, while copies pass through a map of their own that ReadAttrs takes in. Activate and
 * EditValue both hand a copy of the state to a window and take the answer back only when it is
 * accepted. They then rebuild the text, record one undo step against the state saved beforehand
 * and lay the element out again.
 */
#include "structured/model/SelectElements.h"

#include "platform/text/ByteString.h"
#include "structured/model/Cp936Texts.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/LineObj.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Empty parts keep their place between separators, so "a", "" and "c" joined with a bar give
// "a||c". Lists matched by index depend on this.
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? separator : "") + parts[i];
  return text;
}

// Writes exactly count numbers, filling up with 0 and dropping any surplus: the single value 1
// with count 3 gives "1|0|0".
std::string JoinNumbers(const std::vector<unsigned>& values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += "|";
    text += std::to_string(i < values.size() ? values[i] : 0u);
  }
  return text;
}

std::vector<unsigned> ToNumbers(const std::vector<std::string>& parts) {
  std::vector<unsigned> numbers;
  for (const std::string& part : parts) numbers.push_back(static_cast<unsigned>(ParseInt(part)));
  return numbers;
}

}  // namespace

// Every kind gets both prefixes, though ChoiceText uses them only for the have/no kind.
CChoiceElement::CChoiceElement(int kind) : havePrefix(texts::kHave), noPrefix(texts::kNo) {
  SetTextKind(kind);
  backColor = 0xFFFFFF;
}

const char* CChoiceElement::GetLabel() const {
  switch (textKind_) {
    case E_TEXT_SINGLE: return texts::kSingleLabel;
    case E_TEXT_MULTY: return texts::kMultiLabel;
    default: return texts::kHaveNoLabel;
  }
}

std::vector<std::string> CChoiceElement::SplitList(const std::string& value) {
  std::vector<std::string> parts;
  size_t start = 0;
  // An empty part between two bars is kept, but a bar at the very end adds none: "a||c" gives
  // three parts and "a|" gives one. An empty value gives an empty list.
  while (start < value.size()) {
    const size_t bar = value.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(value.substr(start));
      break;
    }
    parts.push_back(value.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

std::string CChoiceElement::ChoiceText() const {
  if (textKind_ == E_TEXT_SINGLE) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (IsChosen(i)) return items[i];
    }
    // With nothing chosen, a single choice shows its first item.
    return items.empty() ? std::string() : items.front();
  }
  std::vector<std::string> have, none;
  // Sorts the items into chosen and not chosen, keeping their order. An item without a flag counts
  // as not chosen.
  for (size_t i = 0; i < items.size(); ++i) (IsChosen(i) ? have : none).push_back(items[i]);
  if (textKind_ == E_TEXT_MULTY) return Join(have, texts::kEnumComma);
  std::string havePart = Join(have, texts::kEnumComma);
  std::string nonePart = Join(none, texts::kEnumComma);
  if (!havePart.empty()) havePart = havePrefix + havePart;
  if (!nonePart.empty()) nonePart = noPrefix + nonePart;
  // With items a, b, c and flags 1, 0, 1, the text is havePrefix with a and c, then the comma,
  // then noPrefix with b. If one side is empty, its prefix and the comma are left out.
  return havePart + (!havePart.empty() && !nonePart.empty() ? texts::kComma : "") + nonePart;
}

// The fixed part goes before the choice for status 1 and after it for status 2. When there is no
// text at all, the fixed part, the name and the kind's label are tried in turn, so the braces are
// put round the first one that is not empty.
std::string CChoiceElement::GetDisplayValue() const {
  std::string value = ChoiceText();
  if (nameShowStatus == 1) value = fixedPart + value;
  if (nameShowStatus == 2) value += fixedPart;
  if (value.empty()) value = fixedPart;
  if (value.empty()) value = name_;
  if (value.empty()) value = GetLabel();
  return Braced(value);
}

// Unlike GetDisplayValue, this lists every item, adds the name instead of the fixed part and puts
// no braces round the result.
std::string CChoiceElement::GetAllItemsText() const {
  std::string value = Join(items, texts::kEnumComma);
  if (nameShowStatus == 1) value = name_ + value;
  if (nameShowStatus == 2) value += name_;
  if (value.empty()) value = name_;
  if (value.empty()) value = GetLabel();
  return value;
}

std::string CChoiceElement::GetChosenCodes() const {
  std::vector<std::string> chosenCodes;
  for (size_t i = 0; i < chosenFlags.size() && i < items.size(); ++i) {
    // A chosen item beyond the end of the code list is passed over, so the result can hold fewer
    // codes than there are chosen items.
    if (chosenFlags[i] != 0 && i < codes.size()) chosenCodes.push_back(codes[i]);
  }
  return Join(chosenCodes, "|");
}

void CChoiceElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  UpdateBracedText(rebuild, first, second, lineLevel);
}

// ---------------------------------------------------------------------------------------------------------
// Attributes

std::string CChoiceElement::GetKindAttrs() const {
  std::string text;
  if (nameShowStatus == 1) text += " name-show-status=\"left\"";
  if (nameShowStatus == 2) text += " name-show-status=\"right\"";
  // When a name position is set but the fixed part is empty, the name is written in its place.
  // ReadAttrs applies the same fallback.
  const std::string fixed = nameShowStatus != 0 && fixedPart.empty() ? name_ : fixedPart;
  if (!fixed.empty()) text += AttrText("fixpart", fixed);
  if (selectOnly) text += " select-only=\"true\"";
  if (chosen) text += " select-oper=\"true\"";
  if (needOperated) text += " elem-need-operated=\"true\"";
  if (textKind_ == E_TEXT_HAVENO) text += AttrText("have-prefix", havePrefix) + AttrText("no-prefix", noPrefix);
  if (!items.empty()) {
    text += AttrText("items", Join(items, "|"));
    // Flags and groups are written one per item, so a short list is filled up with zeros.
    text += AttrText("values", JoinNumbers(chosenFlags, items.size()));
    if (HasGroups()) text += AttrText("groups", JoinNumbers(groups, items.size()));
    const size_t count = std::min(items.size(), codes.size());
    // Codes are written only if at least one is not empty, and those beyond the last item are
    // dropped.
    bool anyCode = false;
    for (size_t i = 0; i < count; ++i) anyCode = anyCode || !codes[i].empty();
    if (anyCode) {
      text += AttrText("codes", Join(std::vector<std::string>(codes.begin(), codes.begin() + static_cast<long>(count)),
                                     "|"));
    }
  }
  if (textKind_ == E_TEXT_SINGLE && fireEven) text += " fire-even=\"true\"";
  return text;
}

void CChoiceElement::ReadAttrs(const StringMap& attrs) {
  CTextElement::ReadAttrs(attrs);
  if (MapHas(attrs, "fixpart")) fixedPart = MapValue(attrs, "fixpart");
  // A props record of a part (a revision mark's) names only what it changes; a whole snapshot has reset the
  // rest first (ResetOptionalAttrs).
  if (MapHas(attrs, "select-only")) selectOnly = 1;
  // The presence of the attribute is enough and its value is not read; GetKindAttrs writes it only
  // when the mark is set.
  if (MapHas(attrs, "select-oper")) chosen = 1;
  if (textKind_ == E_TEXT_HAVENO) {
    if (MapHas(attrs, "have-prefix")) havePrefix = MapValue(attrs, "have-prefix");
    if (MapHas(attrs, "no-prefix")) noPrefix = MapValue(attrs, "no-prefix");
  }
  if (MapHas(attrs, "name-show-status")) {
    // Any value other than "left", in whatever case, counts as right.
    nameShowStatus = platform::EqualsNoCase(MapValue(attrs, "name-show-status"), "left") ? 1 : 2;
  }
  // Has to follow the reading of both the fixed part and the name position, since it depends on
  // the two together.
  if (nameShowStatus != 0 && fixedPart.empty()) fixedPart = name_;
  if (MapHas(attrs, "items")) items = SplitList(MapValue(attrs, "items"));
  if (MapHas(attrs, "values")) chosenFlags = ToNumbers(SplitList(MapValue(attrs, "values")));
  if (HasGroups() && MapHas(attrs, "groups")) groups = ToNumbers(SplitList(MapValue(attrs, "groups")));
  if (MapHas(attrs, "codes")) codes = SplitList(MapValue(attrs, "codes"));
  if (textKind_ == E_TEXT_SINGLE && MapHas(attrs, "fire-even")) fireEven = 1;
}

// ReadAttrs leaves a field alone when its attribute is absent, so without this reset old values
// would survive the reading of a full snapshot.
void CChoiceElement::ResetOptionalAttrs() {
  selectOnly = 0;
  chosen = 0;
  if (textKind_ == E_TEXT_HAVENO) {
    havePrefix = texts::kHave;
    noPrefix = texts::kNo;
  }
  nameShowStatus = 0;
  fixedPart.clear();
  needOperated = false;
  items.clear();
  chosenFlags.clear();
  groups.clear();
  codes.clear();
  if (textKind_ == E_TEXT_SINGLE) fireEven = 0;
}

StringMap CChoiceElement::CloneAttrs() const {
  StringMap attrs;
  if (nameShowStatus == 1) attrs["name-show-status"] = "left";
  if (nameShowStatus == 2) attrs["name-show-status"] = "right";
  if (!fixedPart.empty()) attrs["fixpart"] = fixedPart;
  if (selectOnly) attrs["select-only"] = "true";
  if (textKind_ == E_TEXT_SINGLE && fireEven) attrs["fire-even"] = "true";
  if (textKind_ == E_TEXT_HAVENO) {
    attrs["have-prefix"] = havePrefix;
    attrs["no-prefix"] = noPrefix;
  }
  if (!items.empty()) {
    attrs["items"] = Join(items, "|");
    attrs["values"] = JoinNumbers(chosenFlags, items.size());
    if (HasGroups()) attrs["groups"] = JoinNumbers(groups, items.size());
    // Unlike GetKindAttrs, this passes the codes on even when all of them are empty.
    attrs["codes"] = Join(std::vector<std::string>(codes.begin(),
                                                   codes.begin() + static_cast<long>(std::min(items.size(), codes.size()))),
                          "|");
  }
  return attrs;
}

// Takes ownership of copy. If element already points to something, copy is deleted and the result
// is false; otherwise element receives it and the caller becomes responsible for it.
bool CChoiceElement::CloneAs(CChoiceElement* copy, CFieldElement*& element) const {
  if (element != nullptr) {
    delete copy;
    return false;
  }
  CopyCommonTo(*copy);
  copy->ReadAttrs(CloneAttrs());
  copy->SetLocatorFlag(locatorFlag_);
  CopyTextTo(*copy, true);
  element = copy;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// The drop-down list and the options dialog

void CChoiceElement::Activate(int, int screenX, int screenY) {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (body == nullptr) return;
  // A difference between the derived text and source_ means the text was changed apart from the
  // choice, and a new choice would overwrite it. The user is therefore asked first, and without a
  // window the call gives up. Each exit that has a body returns the focus.
  if (GetDisplayValue() != source_ && (window == nullptr || !window->AskYesNo(texts::kEditedWarning))) {
    body->ReturnFocusToParent();
    return;
  }
  CListSelectData data;
  data.items = items;
  data.chosen = chosenFlags;
  // Gives the list exactly one flag per item, since the stored flags may be fewer or more.
  data.chosen.resize(items.size(), 0);
  data.multiple = HasGroups();
  if (data.multiple) data.groups = groups;
  data.anchorX = screenX;
  data.anchorY = screenY;
  body->GetWindowBottomRight(data.right, data.bottom);
  if (!data.multiple) data.elementHeight = GetHeight();
  // Any result but 1 leaves the element as it was, because the list worked on copies.
  if (window == nullptr || window->RunListSelect(data) != 1) {
    body->ReturnFocusToParent();
    return;
  }
  // The choice, the answered mark and the text are one undo step.
  const std::string propsBefore = GetRecordedPropsText();
  // The properties and the text are both saved before the first change, as RecordEditStep needs
  // the old state.
  const std::string before = source_;
  items = data.items;
  chosenFlags = data.chosen;
  chosen = 1;
  UpdateText(true, false, false, false);
  RecordEditStep(propsBefore, before);
  body->RelayoutElement(this);
  if (textKind_ == E_TEXT_SINGLE && !source_.empty()) {
    SelectKeywordAt(1);
    // With fireEven set, the event is fired even if no keyword became selected.
    if (HasSelection() || fireEven) body->FireSelectKeyword();
  }
  body->ReturnFocusToParent();
}

void CChoiceElement::FillOptions(COptionsData& data) const {
  data.items = items;
  data.codes = codes;
  data.chosen = chosenFlags;
  if (HasGroups()) data.groups = groups;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.nameShowStatus = nameShowStatus;
  data.selectOnly = selectOnly;
  data.needOperated = needOperated ? 1 : 0;
  data.fireEven = fireEven;
  data.havePrefix = havePrefix;
  data.noPrefix = noPrefix;
  // The dialog's mode is not the text kind: single choice is 0, have/no is 1 and multiple choice
  // is 2.
  data.mode = textKind_ == E_TEXT_SINGLE ? 0 : textKind_ == E_TEXT_HAVENO ? 1 : 2;
  data.title = GetLabel();
}

// Groups, fireEven and the prefixes are taken back only for the kinds that use them. The answered
// mark is not touched, so editing the options does not count as making a choice.
void CChoiceElement::TakeOptions(const COptionsData& data) {
  items = data.items;
  codes = data.codes;
  chosenFlags = data.chosen;
  if (HasGroups()) groups = data.groups;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  nameShowStatus = data.nameShowStatus;
  selectOnly = data.selectOnly;
  needOperated = data.needOperated != 0;
  if (textKind_ == E_TEXT_SINGLE) fireEven = data.fireEven;
  if (textKind_ == E_TEXT_HAVENO) {
    havePrefix = data.havePrefix;
    noPrefix = data.noPrefix;
  }
}

void CChoiceElement::EditValue() {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (window == nullptr) return;
  COptionsData data;
  FillOptions(data);
  // Refusing the dialog changes nothing, since it edits only data. The old state is saved after it
  // is accepted and before TakeOptions overwrites the fields.
  if (!window->EditOptions(data)) return;
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  TakeOptions(data);
  UpdateText(true, false, false, false);
  RecordEditStep(propsBefore, before);
  body->RelayoutElement(this);
}

}  // namespace structured
