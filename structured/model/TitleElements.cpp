/*
 * Two text elements that each have a reduced form, and that pass nearly everything to CTextElement
 * while that form is off. CFixElement turns to zero length and size when IsHidden holds, and
 * CBlockElement turns to a one-position box when ShowsText is false. Length, range width,
 * measuring and text updating test the same condition, so that positions and widths agree.
 * UpdateText settles display_ before Measure reads it, and DrawContent uses the width_ and height_
 * Measure left. Both EditValue methods fill a dialog record, snapshot the old state, take over the
 * answer, record the undo step and ask for a new layout.
 */
#include "structured/model/TitleElements.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/Cp936Texts.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/LineObj.h"

namespace structured {

namespace {

constexpr platform::COLORREF kBoxGrey = platform::RGB(165, 165, 165);
constexpr platform::COLORREF kBlue = platform::RGB(0, 0, 255);
constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);

// Gives null both for an element outside a document body and for a body without a window; the
// EditValue methods then do nothing.
CEditWndBase* WindowOf(const CFieldElement& element) {
  const CDocBody* body = element.GetDocBody();
  return body != nullptr ? body->GetWindow() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Fixed element

CFixElement::CFixElement() {
  SetTextKind(E_TEXT_FIX);
  backColor = 0xFFFFFF;
}

// An invisible element still has its length and width while its state is not read-only, so it can
// be reached and edited there.
bool CFixElement::IsHidden() const { return IsReadOnlyState() && !visible; }

int CFixElement::GetLength() const { return IsHidden() ? 0 : CTextElement::GetLength(); }

void CFixElement::Measure(CDC* dc) {
  if (!IsHidden()) {
    CTextElement::Measure(dc);
    return;
  }
  // Zeroing the size is not enough: display_ and the runs may still hold the text of an earlier
  // layout. source_ is left alone, so the text can be built again once the element shows.
  width_ = 0;
  height_ = 0;
  display_.clear();
  ClearRuns();
}

int CFixElement::GetRangeWidth(CDC* dc, int from, int to) {
  return IsHidden() ? 0 : CTextElement::GetRangeWidth(dc, from, to);
}

// While the element is hidden the four flags have no effect, and braces are neither added to nor
// removed from source_.
void CFixElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  if (!IsHidden()) {
    CTextElement::UpdateText(rebuild, first, second, lineLevel);
    return;
  }
  width_ = 0;
  height_ = 0;
  display_.clear();
  ClearRuns();
}

// Visibility and printing are written only when false, which matches ResetOptionalAttrs, where
// both go back to true. The style is written in every case.
std::string CFixElement::GetKindAttrs() const {
  std::string text;
  if (!tipText.empty()) text += AttrText("elem-comment", tipText);
  text += AttrText("elem-style", style);
  if (!visible) text += " elem-visibled=\"false\"";
  if (!printable) text += " elem-printabled=\"false\"";
  return text;
}

// The two attributes treat absence differently: without elem-comment the present tipText stays,
// while without elem-style the style falls back to "normal".
void CFixElement::ReadAttrs(const StringMap& attrs) {
  CTextElement::ReadAttrs(attrs);
  if (MapHas(attrs, "elem-comment")) tipText = MapValue(attrs, "elem-comment");
  style = MapValue(attrs, "elem-style", "normal");
}

bool CFixElement::IsEditable() const { return !isStatic && GetDocMode() != 0; }

// All three conditions are needed: document mode 0, a visible element and a positive level. A
// layerNo of "2" passes, "0" does not.
bool CFixElement::KeepsLineHead() const { return GetDocMode() == 0 && visible && ParseInt(layerNo) > 0; }

// Refuses when element already points somewhere, so a caller must pass a null pointer and gets the
// new copy through it. The kind's own fields travel as an attribute map under the names
// GetKindAttrs writes, with layer-no added, and so pass through the same ReadAttrs as stored text.
bool CFixElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CFixElement();
  CopyCommonTo(*copy);
  StringMap attrs{{"elem-style", style}};
  if (!tipText.empty()) attrs["elem-comment"] = tipText;
  if (!visible) attrs["elem-visibled"] = "false";
  if (!printable) attrs["elem-printabled"] = "false";
  if (!layerNo.empty()) attrs["layer-no"] = layerNo;
  copy->ReadAttrs(attrs);
  copy->SetLocatorFlag(locatorFlag_);
  // With false the braces in the text are kept; an empty source_ inserts nothing.
  CopyTextTo(*copy, false);
  element = copy;
  return true;
}

void CFixElement::EditValue() {
  CEditWndBase* window = WindowOf(*this);
  if (window == nullptr) return;
  CBlockPropData data;
  data.title = texts::kFixTitle;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.locator = locatorFlag_;
  data.layerNo = layerNo;
  data.content = source_;
  // The dialog knows the style as a number: 1 for a button, 0 for anything else. On the way back
  // every number but 1 becomes "normal".
  data.style = IsButton() ? 1 : 0;
  data.visible = visible;
  data.printable = printable;
  // Up to here only the dialog record was filled, so a refused dialog leaves the element as it
  // was.
  if (!window->EditBlockProps(data)) return;
  // Both snapshots must come before the first assignment, since RecordEditStep compares them with
  // the new state and records nothing when neither differs.
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  locatorFlag_ = data.locator;
  layerNo = data.layerNo;
  style = data.style == 1 ? "button" : "normal";
  visible = data.visible;
  printable = data.printable;
  SetText(data.content);
  RecordEditStep(propsBefore, before);
  GetDocBody()->RelayoutElement(this);
}

// ---------------------------------------------------------------------------------------------------------
// Block element

CBlockElement::CBlockElement() {
  SetTextKind(E_TEXT_BLOCK);
  backColor = 0xFFFFFF;
}

bool CBlockElement::ShowsText() const {
  const CDocBody* body = GetDocBody();
  return body != nullptr && body->GetShowBlockText() != 0;
}

// In the box form the element is one caret position, or none when read-only, however long its
// stored text is.
int CBlockElement::GetLength() const {
  if (ShowsText()) return CTextElement::GetLength();
  return IsReadOnlyState() ? 0 : 1;
}

// In the box form a step moves between 0 and GetLength(). From 0 forward gives 1 and true; forward
// again stays at 1 and returns false, which tells that the element's end was reached. A direction
// of 0 counts as forward.
bool CBlockElement::StepChar(int pos, int direction, int& newPos) {
  if (ShowsText()) return CTextElement::StepChar(pos, direction, newPos);
  newPos = std::clamp(pos + (direction < 0 ? -1 : 1), 0, GetLength());
  return newPos != pos;
}

// A negative end means the element's end. The box cannot be split, so a range that is not empty
// has the full width: from 0 to -1 becomes 0 to 1 and gives width_, while in a read-only state
// both ends clamp to 0 and give 0.
int CBlockElement::GetRangeWidth(CDC* dc, int from, int to) {
  if (ShowsText()) return CTextElement::GetRangeWidth(dc, from, to);
  const int length = GetLength();
  if (to < 0) to = length;
  from = std::clamp(from, 0, length);
  to = std::clamp(to, 0, length);
  return from == to ? 0 : width_;
}

void CBlockElement::Measure(CDC* dc) {
  if (ShowsText()) {
    CTextElement::Measure(dc);
    return;
  }
  if (dc == nullptr) return;
  const platform::Font old = dc->SelectObject(CreateFont(false, IsPrinting(dc), -1));
  const platform::Size size = dc->GetTextExtent("A");
  dc->SelectObject(old);
  // The box is as wide as an "A" in the element's font. An empty display_, as UpdateText leaves it
  // for a box that must not show, takes no width but still gives its height to the row.
  width_ = display_.empty() ? 0 : size.cx;
  height_ = size.cy;
}

void CBlockElement::DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) {
  if (ShowsText()) {
    CTextElement::DrawContent(dc, rowTop, x, offset, height, pitch, first, end);
    return;
  }
  if (dc == nullptr || IsReadOnlyState()) return;
  const bool plus = ParseInt(layerNo) > 0;
  const bool printing = dc->IsPrinting();
  CDocBody* body = GetDocBody();
  // width_ and height_ are scaled by the body only for printing; x must move on by this same
  // scaled width.
  const int width = printing && body != nullptr ? body->ScaleX(width_) : width_;
  const int boxHeight = printing && body != nullptr ? body->ScaleY(height_) : height_;
  const int bottom = rowTop + offset + height;
  if (printing) {
    const platform::Font old = dc->SelectObject(CreateFont(false, true, -1));
    dc->TextOut(x, bottom - boxHeight, plus ? "+" : "-");
    dc->SelectObject(old);
    x += width;
    return;
  }
  // The box is two units narrower than its room, which leaves a gap before the next element: a
  // width of 10 gives a side of 8. The side never falls below 2.
  const int side = std::max(width - 2, 2);
  const platform::Rect square(x, bottom - side, x + side, bottom);
  const bool selected = HasSelection();
  if (selected) dc->FillSolidRect(platform::Rect(x, bottom - boxHeight, x + width, bottom), kBlack);
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, selected ? kBlue : kBoxGrey));
  dc->MoveTo(square.left, square.top);
  dc->LineTo(square.right - 1, square.top);
  dc->LineTo(square.right - 1, square.bottom - 1);
  dc->LineTo(square.left, square.bottom - 1);
  dc->LineTo(square.left, square.top);
  // The right and bottom edges lie one unit inside the rectangle, hence the - 1. With left 0 and
  // right 8 the frame runs from 0 to 7 and the middle is 3.
  const int middleY = (square.top + square.bottom - 1) / 2;
  const int middleX = (square.left + square.right - 1) / 2;
  dc->MoveTo(square.left + 1, middleY);
  dc->LineTo(square.right - 1, middleY);
  if (plus) {
    dc->MoveTo(middleX, square.top + 1);
    dc->LineTo(middleX, square.bottom - 1);
  }
  dc->SelectObject(old);
  x += width;
}

std::string CBlockElement::GetSelectedText() const {
  if (ShowsText()) return CTextElement::GetSelectedText();
  return HasSelection() ? display_ : std::string();
}

void CBlockElement::WriteSelected(CByteBuffer& buffer, int mode) {
  if (ShowsText()) {
    CTextElement::WriteSelected(buffer, mode);
    return;
  }
  // In the box form mode 1 needs a selection, mode 3 is passed on without one, and other modes
  // write nothing.
  if (mode == 1) {
    if (!HasSelection()) return;
    // The whole element is copied, whatever part of it is selected.
    const int start = selStart_, end = selEnd_;
    selStart_ = 0;
    selEnd_ = GetLength();
    CTextElement::WriteSelected(buffer, mode);
    // The selection was widened only for the base call; left that way, copying would change what
    // the user has selected.
    selStart_ = start;
    selEnd_ = end;
    return;
  }
  if (mode == 3) CTextElement::WriteSelected(buffer, mode);
}

void CBlockElement::UpdateText(bool rebuild, bool first, bool second, bool lineLevel) {
  if (ShowsText()) {
    CTextElement::UpdateText(rebuild, first, second, lineLevel);
    return;
  }
  Rebuild(false);
  // Clearing has to follow Rebuild, or the text it builds would stay in display_ and Measure would
  // give the box a width.
  if (second || IsReadOnlyState()) {
    display_.clear();
    ClearRuns();
  }
}

// Only the level is copied besides the common fields and the text, so it is set directly and not
// through an attribute map.
bool CBlockElement::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CBlockElement();
  CopyCommonTo(*copy);
  if (!layerNo.empty()) copy->layerNo = layerNo;
  CopyTextTo(*copy, false);
  element = copy;
  return true;
}

void CBlockElement::EditValue() {
  CEditWndBase* window = WindowOf(*this);
  if (window == nullptr) return;
  CBlockPropData data;
  data.title = texts::kBlockTitle;
  data.name = name_;
  data.code = code_;
  data.codeSystem = codeSystem_;
  data.layerNo = layerNo;
  data.content = source_;
  if (!window->EditBlockProps(data)) return;
  // As in the fixed element, the old state is taken after the dialog is accepted and before any
  // field changes.
  const std::string propsBefore = GetRecordedPropsText();
  const std::string before = source_;
  name_ = data.name;
  code_ = data.code;
  codeSystem_ = data.codeSystem;
  layerNo = data.layerNo;
  SetText(data.content);
  RecordEditStep(propsBefore, before);
  GetDocBody()->RelayoutElement(this);
}

}  // namespace structured
