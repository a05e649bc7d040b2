/*
 * Implements what inline elements share: font and flags, revision marks, selection tests, undo
 * records and the tag text that carries their state. That text has two uses: it is the element's
 * stored form, and it is the before and after snapshot that the change methods hand to
 * RecordPropsChange and that ApplyPropsText can read back. The document is reached through the
 * line the element lies in, so an element without a line has no body, and the methods here then
 * skip the undo record or use a fallback. Many remaining methods are defaults for an element that
 * has no characters of its own.
 */
#include "structured/model/FieldElement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// A function-local static is built on first use, so elements created during static initialisation
// find it ready.
std::string& DefaultFace() {
  static std::string face = "\xCB\xCE\xCC\xE5";  // 宋体
  return face;
}

int& DefaultSize() {
  static int size = 14;
  return size;
}

// The text cut to 31 bytes without splitting a double-byte character.
std::string CutFace(const std::string& face) {
  // The value is cleaned before it is measured, so the 31-byte limit applies to the name that is
  // really kept and later written into the props text.
  const std::string clean = CleanPropsValue(face);
  size_t end = 0;
  while (end < clean.size()) {
    const size_t length = platform::CharLengthAt(clean, end);
    if (end + length > 31) break;
    end += length;
  }
  return clean.substr(0, end);
}

}  // namespace

// Constructors copy these defaults, so a change reaches elements created afterwards, while
// existing ones keep their font.
void CFieldElement::SetDefaultFont(const std::string& face, int size) {
  DefaultFace() = CutFace(face);
  DefaultSize() = size;
}
std::string CFieldElement::GetDefaultFace() { return DefaultFace(); }
int CFieldElement::GetDefaultSize() { return DefaultSize(); }

CFieldElement::CFieldElement(int kind)
    : CElement(NODE_ELEMENT), size(DefaultSize()), kind_(kind), face_(DefaultFace()) {}

// The body is found through line_, so that pointer must be null or still point to a living line
// when the element is destroyed.
CFieldElement::~CFieldElement() {
  // The editor's caret must not stay on an element that no longer exists.
  CDocBody* body = GetDocBody();
  if (body != nullptr && body->IsCurrentElement(this)) body->ForgetCurrentElement();
}

void CFieldElement::SetFace(const std::string& face) { face_ = CutFace(face); }

// ---------------------------------------------------------------------------------------------------------
// Tag heads

std::string CFieldElement::GetFontPropsText() const {
  std::string text;
  AppendFontPropsText(text);
  return text;
}

// Optional properties are written only when set, but the face and the size are always there;
// ApplyPropsText recognises a whole snapshot by them. A bold element of size 14 gives
// "font-weight:bold; font-family:...; font-size:14".
void CFieldElement::AppendFontPropsText(std::string& text) const {
  if (script == 1) text += "text-position:superscript; ";
  if (script == 2) text += "text-position:subscript; ";
  if (bold) text += "font-weight:bold; ";
  if (underline) text += "font-decoration:underline; ";
  if (italic) text += "font-style:italic; ";
  if (isStatic) text += "elem-static:true; ";
  if (color != 0) {
    text += "font-text-color:";
    AppendInt(text, static_cast<int>(color));
    text += "; ";
  }
  text += "font-family:";
  text += face_;
  text += "; font-size:";
  AppendInt(text, size);
}

void CFieldElement::ReadProps(const StringMap& props) {
  // One pass over the entries: each name sets its own member.
  isStatic = false;
  // A property that is missing from the map keeps its current value, except the static flag, which
  // was cleared above and is set again by the mere presence of its entry.
  for (const auto& [name, value] : props) {
    const std::string_view key = name;
    if (key == "text-position") {
      if (platform::EqualsNoCase(value, "superscript")) script = 1;
      if (platform::EqualsNoCase(value, "subscript")) script = 2;
    } else if (key == "font-family") {
      SetFace(value);
    } else if (key == "font-size") {
      size = BoundedFontSize(ParseInt(value));
    } else if (key == "font-weight") {
      bold = platform::EqualsNoCase(value, "bold");
    } else if (key == "font-decoration") {
      underline = platform::EqualsNoCase(value, "underline");
    } else if (key == "font-style") {
      italic = platform::EqualsNoCase(value, "italic");
    } else if (key == "elem-static") {
      isStatic = true;
    } else if (key == "font-text-color") {
      color = static_cast<COLORREF>(ParseInt(value));
    }
  }
}

// Accepts the ids in either order: "+3-5" and "-5+3" both give insertion 3 and deletion 5. A mark
// that is absent leaves its member alone, so "-5" does not touch the insertion. An explicit "-0"
// therefore is the way to clear a deletion.
void CFieldElement::ReadRevisalValue(const std::string& value) {
  // The sign is only a marker for the kind of revision; it is removed so that "-5" parses as id 5
  // and not as a negative number.
  auto without = [](std::string text, char sign) {
    std::string out;
    for (char c : text) {
      if (c != sign) out += c;
    }
    return out;
  };
  const size_t plus = value.find('+');
  if (plus == std::string::npos) {
    deleteRevision = ParseInt(without(value, '-'));
    return;
  }
  if (plus == 0) {
    // Without a minus the first part runs to the end of the text, because substr takes npos as
    // "the rest".
    const size_t minus = value.find('-');
    insertRevision = ParseInt(without(value.substr(0, minus), '+'));
    if (minus != std::string::npos) deleteRevision = ParseInt(without(value.substr(minus), '-'));
    return;
  }
  deleteRevision = ParseInt(without(value.substr(0, plus), '-'));
  insertRevision = ParseInt(without(value.substr(plus), '+'));
}

// Name, code and code system change only when present, but the locator flag is overwritten on each
// call. The elem- attributes count by presence, whatever their value: they can hide an element or
// add a border, not undo either.
void CFieldElement::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "name")) name_ = MapValue(attrs, "name");
  if (MapHas(attrs, "code")) code_ = MapValue(attrs, "code");
  if (MapHas(attrs, "codeSystem")) codeSystem_ = MapValue(attrs, "codeSystem");
  locatorFlag_ = MapHas(attrs, "locator-flag");
  if (MapHas(attrs, "layer-no")) SetLayerNo(MapValue(attrs, "layer-no"));
  if (MapHas(attrs, "elem-visibled")) visible = false;
  if (MapHas(attrs, "elem-printabled")) printable = false;
  if (MapHas(attrs, "elem-border-frame")) borderFrame = true;
  if (MapHas(attrs, "elem-need-operated")) needOperated = true;
  if (MapHas(attrs, "revisal")) ReadRevisalValue(MapValue(attrs, "revisal"));
}

void CFieldElement::ApplyPropsText(std::string_view text) {
  StringMap props, attrs;
  if (!SplitTagHead(text, props, attrs)) return;
  // A snapshot leaves out properties that are off, so they are reset before reading; otherwise
  // going back to a text without "font-weight" would leave the element bold. A text with just a
  // revisal attribute skips this and keeps bold, script and colour.
  if (MapHas(props, "font-family") || MapHas(props, "font-size")) {
    bold = italic = underline = false;
    script = 0;
    color = 0;
    // Only a whole snapshot stands for the kind's attributes too (a revision mark's record carries one).
    ResetOptionalAttrs();
  }
  ReadProps(props);
  ReadAttrs(attrs);
}

std::string CFieldElement::GetNameAttrsText() const {
  std::string text;
  AppendNameAttrs(text);
  return text;
}

void CFieldElement::AppendNameAttrs(std::string& text) const {
  AppendAttr(text, "name", name_);
  AppendAttr(text, "code", code_);
  AppendAttr(text, "codeSystem", codeSystem_);
}

// The insertion comes first, as in "+3-5", and an id of 0 or less is left out; with neither mark
// there is no attribute.
std::string CFieldElement::GetRevisalText() const {
  std::string value;
  if (insertRevision > 0) value += "+" + std::to_string(insertRevision);
  if (deleteRevision > 0) value += "-" + std::to_string(deleteRevision);
  return value.empty() ? std::string() : " revisal=\"" + value + "\"";
}

// The leading blank and the closing ">" are part of the format ParseTagHead takes, so an override
// has to keep both.
std::string CFieldElement::GetPropsText() const {
  return " props=\"" + GetFontPropsText() + "\"" + GetNameAttrsText() + GetLocatorFlagText() + GetRevisalText() + ">";
}

// ---------------------------------------------------------------------------------------------------------
// Undo

void CFieldElement::RecordPropsChange(const std::string& oldText, const std::string& newText) {
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  auto* action = new CUndoChangeProps();
  action->containerType = CONTAINER_FIELD;
  action->SetOldProps(oldText);
  action->SetNewProps(newText);
  action->SetStepStart(body->TakeUndoStepStart(true));
  // A change of properties moves nothing, so the same position serves as the one before and the
  // one after.
  const CCursorPos pos = GetElementPos();
  action->SetPrevPos(pos);
  action->SetCurPos(pos);
  body->AddUndoAction(action);
}

// The object and its properties are two actions, and their order matters. Undoing a removal from
// last to first re-creates the object and then gives it its properties; redoing an insertion from
// first to last does the same. Old and new text are equal, so either direction restores the same
// state.
void CFieldElement::RecordUndo(bool remove, bool) {
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  const CCursorPos pos = GetElementPos();
  auto object = [&](int kind) {
    auto* action = new CUndoObjectAction(kind);
    action->containerType = CONTAINER_FIELD;
    action->fieldKind = kind_;
    // The text kind is needed besides the field kind because CreateFieldElement chooses among
    // several classes for FET_TEXT.
    if (kind_ == FET_TEXT) action->textKind = GetTextKind();
    action->SetStepStart(body->TakeUndoStepStart(true));
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  const std::string props = GetRecordedPropsText();
  if (remove) {
    RecordPropsChange(props, props);
    object(CE_ACTION_DeleteObject);
  } else {
    object(CE_ACTION_InsertObject);
    RecordPropsChange(props, props);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Defaults of the element slots

int CFieldElement::GetLength() const { return 0; }

// These names differ from the field-type words of the tags ("pagebreak" against "pagebreaker",
// "formula-menses" against "menses"), so they cannot be fed to FieldKindOfFieldType. Kinds not
// listed, such as page numbers and dates, give an empty name.
std::string CFieldElement::GetTypeName() const {
  switch (kind_) {
    case FET_TEXT: return "text";
    case FET_IMAGE: return "image";
    case FET_LINE: return "line";
    case FET_LINEBREAK: return "linebreak";
    case FET_PAGEBREAK: return "pagebreak";
    case FET_FORMULA_MENSES: return "formula-menses";
    case FET_PLUGIN: return "plugin";
    default: return {};
  }
}

bool CFieldElement::IsSelected() const {
  const CDocBody* body = GetDocBody();
  return body != nullptr && body->IsCurrentElement(this);
}

void CFieldElement::Activate(int, int, int) {}
CFieldElement* CFieldElement::SplitAt(int, int&, int&) { return nullptr; }
// The element cannot be divided: a range that is not empty takes the full width, however short it
// is.
int CFieldElement::GetRangeWidth(CDC*, int from, int to) { return from == to ? 0 : width_; }
bool CFieldElement::StepChar(int, int, int&) { return false; }
int CFieldElement::DeleteText(int&, int, bool) { return 0; }

// Backward goes to the start of the element; forward only caps the position at the length and
// leaves smaller values alone.
void CFieldElement::SnapToChar(int& pos, bool backward) {
  if (backward) {
    pos = 0;
  } else if (pos > GetLength()) {
    pos = GetLength();
  }
}

void CFieldElement::ApplyStyleToSelection(int attribute, int value) {
  // Attribute 4 is the script state; other attributes, such as the 5 that ApplyFormat sends, have
  // no effect in this default.
  if (attribute == 4) script = value;
}

int CFieldElement::InsertText(const std::string&, int&, bool, bool) { return 0; }
std::string CFieldElement::GetText() const { return {}; }
std::string CFieldElement::GetDisplayValue() const { return {}; }
std::string CFieldElement::GetSelectedText() const { return {}; }

int CFieldElement::FitChars(CDC*, int from, int available, int& rest, bool, int) {
  // Guards the division below, because width_ is -1 until it has been set and may be 0.
  if (width_ < 1) {
    rest = available;
    return from;
  }
  // Counts how many whole widths fit: from 0 with 100 available and a width of 30, the result is 3
  // and the rest 10.
  rest = available % width_;
  return from + available / width_;
}

bool CFieldElement::IsEdgePunctuation(bool, int) const { return false; }

int CFieldElement::GetEdgeCharWidth(CDC*, bool, int& width, int) {
  // A width of 0 with the result -1 reports that there is no edge character.
  width = 0;
  return -1;
}

int CFieldElement::GetScriptAt(int) const { return script; }
std::string CFieldElement::GetKindAttrs() const { return {}; }
std::string CFieldElement::GetTipText() const { return {}; }

// An element already marked as deleted cannot be removed whole, nor can one inserted by a revision
// whose authorization level differs from the current one. Without a body both levels count as 0,
// so the level does not stand in the way.
bool CFieldElement::CanDeleteWhole() const {
  if (deleteRevision > 0) return false;
  if (insertRevision > 0) {
    const CDocBody* body = GetDocBody();
    const int level = body != nullptr ? body->GetRevisionAuthorization(insertRevision) : 0;
    const int current = body != nullptr ? body->GetCurrentAuthorization() : 0;
    if (level != current) return false;
  }
  return true;
}

void CFieldElement::SelectKeywordAt(int) {}
// Nothing is marked here; the result just tells a non-empty range (1) from an empty one (0).
int CFieldElement::MarkRevision(int start, int end, bool) { return start != end ? 1 : 0; }
bool CFieldElement::IsEditable() const { return !isStatic; }
bool CFieldElement::KeepsLineHead() const { return false; }
std::string CFieldElement::GetLayerNo() const { return {}; }
void CFieldElement::SetLayerNo(const std::string&) {}
std::string CFieldElement::GetRevisionInfoAt(int) const { return {}; }

bool CFieldElement::CollectRevisions(int mode, StringMap& map) const {
  if (mode != 1) return true;
  const CDocBody* body = GetDocBody();
  // The map is keyed by the id as text, so a revision met in several elements is listed once.
  // Without a body the id is still entered, with an empty text.
  for (int id : {deleteRevision, insertRevision}) {
    if (id > 0) map[std::to_string(id)] = body != nullptr ? body->GetRevisionInfo(id) : std::string();
  }
  return true;
}

bool CFieldElement::IsButton() const { return false; }
bool CFieldElement::ReplaceData(const std::string&) { return false; }
bool CFieldElement::GetFireEven() const { return false; }

// ---------------------------------------------------------------------------------------------------------
// Line and document

CLineObj* CFieldElement::GetBaseLine() const {
  // Climbs from the element's own line to the line that lies directly in a page section. For text
  // in a table cell, the cell's line is passed over because its parent is a cell, and the walk
  // goes on outwards. If no such line is found, the own line is the answer, which may be null.
  for (CElement* node = line_; node != nullptr; node = node->GetParent()) {
    if (node->GetNodeType() == NODE_LINE && node->GetParent() != nullptr &&
        IsSectionNodeType(node->GetParent()->GetNodeType())) {
      return static_cast<CLineObj*>(node);
    }
  }
  return line_;
}

CDocBody* CFieldElement::GetDocBody() const { return line_ != nullptr ? line_->GetDocument() : nullptr; }

CCursorPos CFieldElement::GetElementPos() const {
  CCursorPos pos;
  if (line_ != nullptr) pos = line_->GetElementPos(this);
  // Set after the line's answer so that the position points behind the element's last character,
  // whatever the line filled in.
  pos.charpos = GetLength();
  return pos;
}

// ---------------------------------------------------------------------------------------------------------
// Font

void CFieldElement::FillLogFont(platform::LogFont& logFont) const {
  logFont = platform::LogFont();
  logFont.charSet = platform::DEFAULT_CHARSET;
  logFont.SetFaceName(face_);
  // In a Windows logical font a negative height asks for the character height, a positive one for
  // the cell height with its internal leading.
  logFont.height = -size;
  logFont.weight = bold ? platform::FW_BOLD : platform::FW_NORMAL;
  logFont.italic = italic ? 1 : 0;
  logFont.underline = underline ? 1 : 0;
}

// The result is negative, as FillLogFont uses it. Script text gets two thirds with integer
// division, so size 14 gives -28 / 3 = -9. For printing the height is then scaled by the body's
// printer and screen values: with 600 and 96, -12 becomes -75. A negative index asks for the
// element's own script state, another one for that character's.
int CFieldElement::GetFontHeight(bool scriptFlag, bool printing, int index) const {
  int height = -size;
  const int state = index < 0 ? script : GetScriptAt(index);
  if (scriptFlag && state != 0) height = 2 * height / 3;
  if (printing) {
    const CDocBody* body = GetDocBody();
    if (body != nullptr) height = platform::MulDiv(height, body->GetPrinterY(), body->GetScreenY());
  }
  return height;
}

platform::Font CFieldElement::CreateFont(bool scriptFlag, bool printing, int index) const {
  platform::LogFont logFont;
  FillLogFont(logFont);
  // Replaces the plain screen height from FillLogFont, which knows neither script nor printer
  // scaling.
  logFont.height = GetFontHeight(scriptFlag, printing, index);
  return platform::Font(logFont);
}

bool CFieldElement::IsPrinting(CDC* dc) const { return dc != nullptr && dc->IsPrinting(); }

// ---------------------------------------------------------------------------------------------------------
// Format changes and revisions

void CFieldElement::ApplyFormat(const CFormatChange& change) {
  // The old text must be taken before the first change, as it is what an undo goes back to.
  const std::string before = GetPropsText();
  // A negative value toggles the flag, 0 clears it and a positive one sets it. All bits of the
  // mask except the face read the same change.value, so a change that combines bits applies one
  // number to each of them.
  auto flag = [&](bool& value) { value = change.value < 0 ? !value : change.value != 0; };
  if (change.mask & CFormatChange::kFace) SetFace(change.face);
  // The size arrives negated, like a font height: -14 sets size 14, within the bounds.
  if (change.mask & CFormatChange::kSize) size = BoundedFontSize(-change.value);
  if (change.mask & CFormatChange::kBold) flag(bold);
  if (change.mask & CFormatChange::kUnderline) flag(underline);
  if (change.mask & CFormatChange::kItalic) flag(italic);
  if (change.mask & CFormatChange::kScript) {
    ApplyStyleToSelection(4, change.value);
    // For text elements the script state is left to ApplyStyleToSelection, and the element-wide
    // member is cleared afterwards so that it does not apply on top.
    if (kind_ == FET_TEXT) script = 0;
  }
  if (change.mask & CFormatChange::kStyle5) ApplyStyleToSelection(5, change.value);
  if (change.mask & CFormatChange::kColor) color = static_cast<COLORREF>(change.value);
  if (change.mask & CFormatChange::kStatic) isStatic = change.value != 0;
  RecordPropsChange(before, GetPropsText());
}

void CFieldElement::MarkRevisalDeleted(int revisionId) {
  // The first deletion stands; a later revision does not replace its id.
  if (deleteRevision > 0) return;
  // The old state written whole, the deletion as none: read back on undo it clears the mark again, and an
  // insertion by an earlier revision is kept.
  std::string before = insertRevision > 0 ? " revisal=\"+" + std::to_string(insertRevision) + "-0\"" : " revisal=\"-0\"";
  before += ">";
  // With insertion 3 and new deletion 5, the recorded texts are revisal="+3-0" and revisal="+3-5".
  // Neither names a font, so applying them does not reset the character formatting.
  deleteRevision = revisionId;
  RecordPropsChange(before, GetRevisalText() + ">");
}

void CFieldElement::DrawRevisionMarks(CDC* dc, const platform::Rect& box) {
  const CDocBody* body = GetDocBody();
  if (dc == nullptr || body == nullptr) return;
  // The authorization level of the revision is the number of lines drawn, so a mark whose level is
  // 0 stays invisible.
  const int inserted = insertRevision > 0 ? body->GetRevisionAuthorization(insertRevision) : 0;
  const int deleted = deleteRevision > 0 ? body->GetRevisionAuthorization(deleteRevision) : 0;
  if (inserted <= 0 && deleted <= 0) return;
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, platform::RGB(255, 0, 0)));
  for (int i = 0; i < inserted; ++i) {
    dc->MoveTo(box.left, box.bottom + 2 * i);
    dc->LineTo(box.right, box.bottom + 2 * i);
  }
  // Deletion lines start at the middle and insertion lines at the bottom edge, each 2 units below
  // the last. For a box from 10 to 30 and level 2, deletions lie at 20 and 22, insertions at 30
  // and 32, which is below the box.
  const int middle = box.top + (box.bottom - box.top) / 2;
  for (int i = 0; i < deleted; ++i) {
    dc->MoveTo(box.left, middle + 2 * i);
    dc->LineTo(box.right, middle + 2 * i);
  }
  // The previous pen goes back in so that later drawing on this device context is not red.
  dc->SelectObject(old);
}

// ---------------------------------------------------------------------------------------------------------
// Selection and printing

bool CFieldElement::HasSelection() const {
  // -1 at either end means no selection. Equal ends select nothing in an element with characters,
  // but an element of length 0 has no other way to be selected, so there they count.
  return selStart_ != -1 && selEnd_ != -1 && (selStart_ != selEnd_ || GetLength() < 1);
}

bool CFieldElement::IsWhollySelected() const { return selStart_ == 0 && selEnd_ == GetLength(); }

bool CFieldElement::IsPrinted() const {
  const CDocBody* body = GetDocBody();
  const CLineObj* base = GetBaseLine();
  if (body == nullptr || base == nullptr || base->GetParent() == nullptr) return true;
  // Print range mode 2 leaves out unselected elements of the content section; headers and footers
  // are printed regardless of selection.
  return !(base->GetParent()->GetNodeType() == NODE_CONTENT && !HasSelection() && body->GetPrintRangeMode() == 2);
}

const char* CFieldElement::GetNoLineStartChars() {
  // ,，；;、。.：:？?！!
  return ",\xA3\xAC\xA3\xBB;\xA1\xA2\xA1\xA3.\xA3\xBA:\xA3\xBF?\xA3\xA1!";
}

bool CFieldElement::IsNoLineStartChar(const std::string& character) {
  const std::string_view list = GetNoLineStartChars();
  for (size_t i = 0; i < list.size();) {
    // Steps by whole characters, because a plain byte search could match the second byte of one
    // character joined to the first byte of the next: A2 A1 occurs in the list that way without
    // being an entry.
    const size_t length = platform::CharLengthAt(list, i);
    if (list.substr(i, length) == character) return true;
    i += length;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Copying

void CFieldElement::CopyCommonTo(CFieldElement& target) const {
  // The copy goes through the same maps as a parsed tag, so an override of ReadProps or ReadAttrs
  // in the target's class takes part. Properties that are off are left out and not cleared in the
  // target, which therefore should be a fresh element. Revision ids are not copied.
  StringMap props;
  if (script == 1) props["text-position"] = "superscript";
  if (script == 2) props["text-position"] = "subscript";
  props["font-family"] = face_;
  props["font-size"] = std::to_string(size);
  if (bold) props["font-weight"] = "bold";
  if (underline) props["font-decoration"] = "underline";
  if (isStatic) props["elem-static"] = "true";
  if (italic) props["font-style"] = "italic";
  if (color != 0) props["font-text-color"] = std::to_string(static_cast<int>(color));
  target.ReadProps(props);
  StringMap attrs;
  attrs["name"] = name_;
  attrs["code"] = code_;
  attrs["codeSystem"] = codeSystem_;
  if (locatorFlag_) attrs["locator-flag"] = "true";
  // Taken through the virtual getter, since this base class keeps no layer number itself.
  if (!GetLayerNo().empty()) attrs["layer-no"] = GetLayerNo();
  // For these flags the key alone has an effect in the base ReadAttrs, so an entry must be added
  // only when the state differs from the default.
  if (!visible) attrs["elem-visibled"] = "false";
  if (!printable) attrs["elem-printabled"] = "false";
  if (borderFrame) attrs["elem-border-frame"] = "true";
  if (needOperated) attrs["elem-need-operated"] = "true";
  target.ReadAttrs(attrs);
}

}  // namespace structured
