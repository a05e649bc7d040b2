/*
 * Implements an element whose value, shown in braces, is entered through a window opened by the
 * edit window. The limits on that value live in the element and go to its tag through GetKindAttrs
 * and come back through ReadAttrs; Clone passes them through ReadAttrs as well. Activate runs the
 * input window for the value alone, while EditValue opens the dialog for the limits and names too.
 * Both note the props text and source before they change anything and hand them to RecordEditStep
 * afterwards.
 */
#include "structured/model/FormatElement.h"

#include "platform/text/ByteString.h"
#include "structured/model/Cp936Texts.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"

namespace structured {

namespace {

// Indexed by FormatType, so the order must follow its values 0, 1 and 2. ReadAttrs compares
// against the same words, so a renamed entry has to change there too.
const char* const kTypeNames[] = {"text", "numeric", "datetime"};

}  // namespace

CFormatElement::CFormatElement() {
  SetTextKind(E_TEXT_FORMAT);
  backColor = 0xFFFFFF;
}

std::string CFormatElement::GetValue() const {
  // The braces are the first and last character shown, also where revision words stand outside them.
  return SourceWithoutBraces(source_);
}

// An empty value shows the label in braces, so the displayed text cannot tell whether a value was
// entered; GetValue can.
std::string CFormatElement::GetDisplayValue() const {
  const std::string value = GetValue();
  return Braced(value.empty() ? texts::kFormatLabel : value);
}

void CFormatElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  UpdateBracedText(rebuild, first, second, lineLevel);
}

// Apart from the type, an attribute is written only when it is set. ReadAttrs leaves absent ones
// alone, so a whole snapshot depends on ResetOptionalAttrs having run first.
std::string CFormatElement::GetKindAttrs() const {
  std::string text;
  if (!mask.empty()) text += AttrText("mask", mask);
  // A type outside 0..2 is written as "text", which also keeps the index inside the table.
  text += std::string(" format-type=\"") + kTypeNames[formatType >= 0 && formatType <= 2 ? formatType : 0] + "\"";
  if (!minValue.empty()) text += AttrText("min-value", minValue);
  if (!maxValue.empty()) text += AttrText("max-value", maxValue);
  // Neither the default of -1 nor 0 is written, so a limit of 0 comes back from a whole snapshot
  // as -1.
  if (maxLength > 0) text += " max-len=\"" + std::to_string(maxLength) + "\"";
  if (decimals > 0) text += " dec-len=\"" + std::to_string(decimals) + "\"";
  if (fireEven) text += " fire-even=\"true\"";
  if (needOperated) text += " elem-need-operated=\"true\"";
  if (chosen) text += " select-oper=\"true\"";
  return text;
}

void CFormatElement::ReadAttrs(const StringMap& attrs) {
  CTextElement::ReadAttrs(attrs);
  // A props record of a part (a revision mark's) leaves out what it does not change: only what it names is
  // read; a whole snapshot has reset the rest first (ResetOptionalAttrs).
  if (MapHas(attrs, "mask")) mask = MapValue(attrs, "mask");
  // The comparison ignores case, and any other word falls back to text: "NUMERIC" gives a number,
  // "date" a text.
  if (MapHas(attrs, "format-type")) {
    const std::string type = MapValue(attrs, "format-type");
    formatType = platform::EqualsNoCase(type, "numeric") ? FORMAT_NUMERIC
                 : platform::EqualsNoCase(type, "datetime") ? FORMAT_DATETIME
                                                            : FORMAT_TEXT;
  }
  // Presence alone sets the mark, whatever the value, since GetKindAttrs writes it only when set.
  if (MapHas(attrs, "select-oper")) chosen = 1;
  if (MapHas(attrs, "min-value")) minValue = MapValue(attrs, "min-value");
  if (MapHas(attrs, "max-value")) maxValue = MapValue(attrs, "max-value");
  if (MapHas(attrs, "max-len")) maxLength = ParseInt(MapValue(attrs, "max-len"));
  if (MapHas(attrs, "dec-len")) decimals = ParseInt(MapValue(attrs, "dec-len"));
  if (MapHas(attrs, "fire-even")) fireEven = 1;
}

// The copy starts with the constructor's defaults, so limits left out of the map keep those
// defaults. It is handed over as a plain pointer that is not kept here, so the caller must take
// charge of it.
bool CFormatElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CFormatElement();
  CopyCommonTo(*copy);
  StringMap attrs{{"format-type", kTypeNames[formatType >= 0 && formatType <= 2 ? formatType : 0]}};
  if (!mask.empty()) attrs["mask"] = mask;
  if (!minValue.empty()) attrs["min-value"] = minValue;
  if (!maxValue.empty()) attrs["max-value"] = maxValue;
  if (maxLength > 0) attrs["max-len"] = std::to_string(maxLength);
  if (decimals > 0) attrs["dec-len"] = std::to_string(decimals);
  if (fireEven) attrs["fire-even"] = "true";
  if (needOperated) attrs["elem-need-operated"] = "true";
  copy->ReadAttrs(attrs);
  copy->SetLocatorFlag(locatorFlag_);
  CopyTextTo(*copy, true);
  element = copy;
  return true;
}

void CFormatElement::Activate(int, int screenX, int screenY) {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (window == nullptr) return;
  CFormatInputData data;
  data.formatType = formatType;
  data.minimum = minValue;
  data.maximum = maxValue;
  data.maxLength = maxLength;
  data.decimals = decimals;
  data.mask = mask;
  data.value = GetValue();
  data.anchorX = screenX;
  data.anchorY = screenY;
  body->GetWindowBottomRight(data.right, data.bottom);
  data.elementHeight = GetHeight();
  // The window writes its answer into the same structure, so the old value is kept apart for the
  // comparison.
  const std::string old = data.value;
  if (window->RunFormatInput(data)) {
    // The value and the answered mark are one undo step.
    const std::string propsBefore = GetRecordedPropsText();
    const std::string before = source_;
    // Accepting the window counts as an answer even when the value stays the same. An undo step is
    // then still recorded, but the text, layout and keyword event are left alone.
    chosen = 1;
    if (data.value != old) {
      SetText(data.value);
      UpdateText(false, false, false, false);
    }
    RecordEditStep(propsBefore, before);
    if (data.value != old) {
      body->RelayoutElement(this);
      body->FireSelectKeyword();
    }
  }
  // Reached after a cancelled window as well as an accepted one.
  body->ReturnFocusToParent();
}

// The dialog works on a copy of the fields, so cancelling leaves the element untouched. Unlike
// Activate, this sets no answered mark and fires no keyword event, and it lays the element out
// again even if the content is unchanged.
void CFormatElement::EditValue() {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (window == nullptr) return;
  CFormatPropData data;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.formatType = formatType;
  data.minimum = minValue;
  data.maximum = maxValue;
  data.maxLength = maxLength;
  data.decimals = decimals;
  data.mask = mask;
  data.content = GetValue();
  data.fireEven = fireEven;
  data.needOperated = needOperated ? 1 : 0;
  if (!window->EditFormatProps(data)) return;
  // Must come before the first assignment below, or the undo step would hold new values as the old
  // ones.
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  formatType = data.formatType;
  minValue = data.minimum;
  maxValue = data.maximum;
  maxLength = data.maxLength;
  decimals = data.decimals;
  mask = data.mask;
  fireEven = data.fireEven;
  needOperated = data.needOperated != 0;
  // The bare content goes in first; UpdateText then runs the braced-text update, as in Activate.
  SetText(data.content);
  UpdateText(false, false, false, false);
  RecordEditStep(propsBefore, before);
  body->RelayoutElement(this);
}

}  // namespace structured
