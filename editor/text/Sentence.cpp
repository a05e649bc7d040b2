/*
 * Holds one run of a row as text in two-byte cells, a rectangle and a shared attribute record,
 * which may also own an object that stands in place of the text. Edits of the text end in
 * TextChanged, and Measure then has to fit the rectangle to the new content. The run keeps no
 * caret of its own: it reads and sets a byte index in the text object reached through its parent
 * row. Heights and character widths are worked out in 0.01 mm and rectangles in 0.1 mm, hence the
 * many factors of 10 and the rounding by adding 5.
 */
#include "editor/text/Sentence.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "editor/model/CellText.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/EditView.h"
#include "editor/model/Emend.h"
#include "editor/model/FontColor.h"
#include "editor/model/PellonData.h"
#include "editor/model/TextEscape.h"
#include "editor/text/CharWidthCache.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveStretch.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CSentence, CBasicObj, 2000)
PELLON_DEFINE_POOLED_NEW(CSentence)

namespace {

// A blank is a space followed by a zero byte. Fewer than two bytes left at the position gives
// false, so callers may probe past the end.
bool IsSpaceCell(const std::string& text, size_t at) {
  return at + 1 < text.size() && text[at] == ' ' && text[at + 1] == '\0';
}

// The length of a stored string: one byte, or 0xFF and a 16-bit word, or 0xFF, 0xFFFF and a 32-bit word.
std::size_t ReadStoredStringLength(platform::Archive& ar) {
  std::uint8_t byte = 0;
  ar >> byte;
  if (byte != 0xFF) return byte;
  std::uint16_t word = 0;
  ar >> word;
  // The word 0xFFFE marks wide text and is no length, so the word form reaches 65533 at most. A
  // length of 300, for example, comes as 0xFF and then the word 300.
  if (word == 0xFFFE) throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "wide-character run text");
  if (word != 0xFFFF) return word;
  std::uint32_t doubleWord = 0;
  ar >> doubleWord;
  if (doubleWord == 0xFFFFFFFF) throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "64-bit run text length");
  return doubleWord;
}

// Reads a stored string straight from the archive's bytes into the run's text.
void ReadRunText(platform::Archive& ar, RunText& text) {
  const std::size_t length = ReadStoredStringLength(ar);
  // Checked before the text is resized, so that a damaged length fails here and does not first
  // allocate up to 4 GB.
  if (length > ar.BytesLeft()) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "run text longer than the bytes left");
  }
  ar.Read(text.ResizeForOverwrite(length), length);
}

}  // namespace

CSentence::CSentence() { SetWesternFlag(true); }

CSentence::CSentence(CBasicObj* owner, const CRect& rect) : CBasicObj(rect, owner) { SetWesternFlag(true); }

CSentence::CSentence(CBasicObj* owner, const CRect& rect, std::string_view text, const SenAttrib& attrib)
    : CBasicObj(rect, owner), m_text(text) {
  m_attrib = SharedSenAttrib::Interned(attrib);
  // The flag is judged from the text only when there is at least one whole cell and no paragraph
  // mark in front; otherwise the run starts as western.
  SetWesternFlag((!StartsWithParaMark() && text.size() >= 2) ? IsPrintableText(text) : true);
}

CSentence::~CSentence() {
  Empty();
  // A later run can be created at this address, so the width cache must not keep anything for it.
  CharWidthCache::ForgetRun(this);
}

// Drops the justification, the owned object and the emend records, but leaves the text, the
// rectangle and the font attributes. MutableAttrib is called only when there is something to
// clear, so a plain run keeps the record it shares.
void CSentence::Empty() {
  ClearJustify();
  if (CBasicObj* object = Attrib().FollowObj) {
    delete object;
    MutableAttrib().FollowObj = nullptr;
  }
  if (Attrib().EmendInfo != nullptr) MutableAttrib().EmendInfo.reset();
}

void CSentence::SetAttrib(const SenAttrib& attrib) {
  if (attrib == Attrib()) return;
  // The record of such a run holds the pointer to its object, so the values are written into that
  // record; replacing m_attrib with an interned one would lose the pointer.
  if (GetFollowObj() != nullptr) {
    MutableAttrib() = attrib;
    return;
  }
  m_attrib = SharedSenAttrib::Interned(attrib);
}

// ---- storage ----

void CSentence::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // Rectangle, attributes, text: the reading branch depends on exactly this order.
    ar.WriteNumbers(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    WriteSenAttribList(ar, m_attrib);
    ar << m_text.view();
    return;
  }
  // The object must be deleted while the old record still points to it, because reading the
  // attributes replaces that record.
  Empty();
  ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom;
  ReadSharedSenAttrib(ar, m_attrib);
  ReadRunText(ar, m_text);
  TextChanged();
  // An object read along with the attributes gets its parent only here.
  if (Attrib().FollowObj != nullptr) Attrib().FollowObj->SetParent(this);
}

CBasicObj* CSentence::Clone() const {
  // The copy has no parent and belongs to the caller; null is returned when memory runs out.
  auto* copy = new (std::nothrow) CSentence(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

// A null source, one of another class or the run itself changes nothing. The object is cloned, so
// that the two runs never delete the same one, and the parent stays as it was.
void CSentence::CopyFrom(const CBasicObj* source) {
  const auto* run = dynamic_cast<const CSentence*>(source);
  if (run == nullptr || run == this) return;
  Empty();
  m_rect = run->m_rect;
  m_text = run->m_text;
  TextChanged();
  m_attrib = run->m_attrib;
  // Taken from the source and not worked out again, since a bare paragraph mark does not show in
  // its text whether it is western.
  SetWesternFlag(run->IsWesternFlag());
  if (run->Attrib().FollowObj != nullptr) SetFollowObj(run->Attrib().FollowObj->Clone());
}

// Takes ownership of the object and deletes the previous one. The early return for the same
// pointer matters: without it the object being set would be deleted first.
void CSentence::SetFollowObj(CBasicObj* object) {
  if (object == Attrib().FollowObj) return;
  delete Attrib().FollowObj;
  MutableAttrib().FollowObj = object;
  if (object != nullptr) object->SetParent(this);
}

// Hands the object to the caller, who must delete it or place it elsewhere; its parent still
// points to this run until then.
CBasicObj* CSentence::ReleaseFollowObj() {
  CBasicObj* object = Attrib().FollowObj;
  if (object != nullptr) MutableAttrib().FollowObj = nullptr;
  return object;
}

// ---- kinds ----

bool CSentence::StartsWithParaMark() const { return !m_text.empty() && m_text[0] == kParaMark; }

bool CSentence::IsBareParaMark() const { return m_text.size() == 2 && m_text[0] == kParaMark; }

// Looks at the text on every call, unlike the stored flag, which the constructors, copying and the
// first typed text set.
bool CSentence::IsWesternText() const { return IsPrintableText(m_text); }

std::string CSentence::GetFontName() const {
  return Attrib().FontName.empty() ? DefaultFontName() : Attrib().FontName;
}

// Unlike the const overload, this one writes the default face into the record when the name is
// empty. The kind is 1 for western text and 0 for other or empty text; for a bare mark the stored
// flag decides.
std::string CSentence::GetFontName(int* kind) {
  if (Attrib().FontName.empty()) MutableAttrib().FontName = DefaultFontName();
  if (kind != nullptr) {
    if (m_text.empty()) {
      *kind = 0;
    } else if (m_text.size() == 2 && m_text[0] == '\n' && m_text[1] == '\0') {
      *kind = IsWesternFlag() ? 1 : 0;
    } else {
      *kind = IsWesternText() ? 1 : 0;
    }
  }
  return Attrib().FontName;
}

bool CSentence::IsSameCharAttrib(const CSentence* a, const CSentence* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->GetFollowObj() != nullptr || b->GetFollowObj() != nullptr) return false;
  if (a->IsPageBreak() || b->IsPageBreak()) return false;
  // Comparing the records' identity first spares the comparison of values for runs that share one.
  if (!a->m_attrib.IsSameRecord(b->m_attrib) && a->Attrib() != b->Attrib()) return false;
  // A bare mark matches either kind of text, while two runs with real text must both be western or
  // both not.
  if (a->IsBareParaMark() || b->IsBareParaMark()) return true;
  return a->IsWesternText() == b->IsWesternText();
}

// ---- caret ----

CTextRow* CSentence::GetRow() const { return dynamic_cast<CTextRow*>(GetParent()); }

CTextObj* CSentence::GetOwnerTextObj() const {
  const CTextRow* row = GetRow();
  return row != nullptr ? row->GetOwnerTextObj() : nullptr;
}

// A run outside a text object reads its caret as 0, and setting the caret there does nothing.
int CSentence::GetCaretChar() const {
  const CTextObj* owner = GetOwnerTextObj();
  return owner != nullptr ? owner->GetCaret().ch : 0;
}

void CSentence::SetCaretChar(int index) {
  if (CTextObj* owner = GetOwnerTextObj()) owner->SetCaretCharIndex(index);
}

void CSentence::PlaceOwnerCaret(CEditView* view) {
  if (CTextObj* owner = GetOwnerTextObj()) owner->PlaceCaret(view);
}

void CSentence::MarkDocModified(CEditView* view) {
  if (view != nullptr && view->GetDocument() != nullptr) view->GetDocument()->SetModified(1);
}

// ---- attributes ----

int CSentence::GetLineHeight() const {
  // The object's height is in 0.1 mm and the line height in 0.01 mm, so an object 50 high counts
  // as 500.
  if (const CBasicObj* object = Attrib().FollowObj) return object->GetBoundRect().Height() * 10;
  return GetFontHeight();
}

int CSentence::GetFontHeight() const {
  const int height = FontSizeToHeight(Attrib().FontNum);
  // Superscript and subscript take three quarters of the height, for example 300 for 400.
  return Attrib().SenType != 0 ? platform::MulDiv(height, 75, 100) : height;
}

int CSentence::GetCharPitch() const {
  // Rounded to 0.1 mm before the margin is added: a height of 423 and a margin of 2 give 42 + 2 =
  // 44. The full height counts here, even for superscript and subscript.
  return (FontSizeToHeight(Attrib().FontNum) + 5) / 10 + Attrib().CharMargin;
}

// This setter and those after it do not pass the view on, so measuring and repainting the run
// remain with the caller.
void CSentence::SetWeight(CEditView*, int weight) {
  ChangeAttrib([&](SenAttrib& a) { a.Weight = weight; });
}
void CSentence::SetCharMargin(CEditView*, int margin) {
  ChangeAttrib([&](SenAttrib& a) { a.CharMargin = margin; });
}
void CSentence::SetAspectX(CEditView*, int aspect) {
  ChangeAttrib([&](SenAttrib& a) { a.AspectX = aspect; });
}
void CSentence::SetItalic(CEditView*, bool italic) {
  ChangeAttrib([&](SenAttrib& a) { a.Italic = italic ? 1 : 0; });
}
void CSentence::SetFontColor(CEditView*, COLORREF color) {
  ChangeAttrib([&](SenAttrib& a) { a.FontColor = color; });
}
void CSentence::SetUnderLine(CEditView*, int underline) {
  ChangeAttrib([&](SenAttrib& a) { a.UnderLine = underline; });
}
void CSentence::SetDeleteLine(CEditView*, int deleteLine) {
  ChangeAttrib([&](SenAttrib& a) { a.DeleteLine = deleteLine; });
}
void CSentence::SetSenType(CEditView*, int type) {
  ChangeAttrib([&](SenAttrib& a) { a.SenType = type; });
}
void CSentence::SetTextEffect(CEditView*, int effect) {
  ChangeAttrib([&](SenAttrib& a) { a.TextEffect = effect; });
}
void CSentence::SetSenGroundColor(CEditView*, COLORREF color) {
  ChangeAttrib([&](SenAttrib& a) { a.SenGroundColor = color; });
}
void CSentence::SetFontSize(CEditView*, int size) {
  ChangeAttrib([&](SenAttrib& a) { a.FontNum = size; });
}

void CSentence::SetFontName(CEditView*, const std::string& name) {
  // Text that is not western keeps its face when the new name is empty or passes
  // IsTextVisibleChar; western text takes any name.
  if (!IsWesternText() && (name.empty() || IsTextVisibleChar(name))) return;
  ChangeAttrib([&](SenAttrib& a) { a.FontName = name; });
}

// Returns 1 for a known code, even if the setter left the run as it was, and 0 for an unknown one.
// The face name and the macro come from the value's text, the others from its number.
int CSentence::SetAttribByCode(CEditView* view, int code, const AttribValue& value) {
  switch (code) {
    case kCodeFontName: SetFontName(view, value.text); break;
    case kCodeFontNum: SetFontSize(view, value.number); break;
    case kCodeFontColor: SetFontColor(view, static_cast<COLORREF>(value.number)); break;
    case kCodeWeight: SetWeight(view, value.number); break;
    case kCodeItalic: SetItalic(view, value.number != 0); break;
    case kCodeCharMargin: SetCharMargin(view, value.number); break;
    case kCodeUnderLine: SetUnderLine(view, value.number); break;
    case kCodeDeleteLine: SetDeleteLine(view, value.number); break;
    case kCodeAspectX: SetAspectX(view, value.number); break;
    case kCodeSenType: SetSenType(view, value.number); break;
    case kCodeSenMacro: SetSenMacro(view, value.text); break;
    case kCodeTextEffect: SetTextEffect(view, value.number); break;
    case kCodeSenGroundColor: SetSenGroundColor(view, static_cast<COLORREF>(value.number)); break;
    default: return 0;
  }
  return 1;
}

// ---- repainting ----

bool CSentence::IsVisibleInDC(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return false;
  // The rectangle is converted as it stands, in the parent's coordinates, without the ancestors'
  // offsets that RepaintRect adds.
  CRect r = m_rect;
  view->MMToPixelRect(r);
  r.NormalizeRect();
  // A thin run can shrink to zero pixels, and an empty rectangle would count as not visible, so
  // each side is kept at one pixel or more.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return dc->RectVisible(r);
}

void CSentence::RepaintRect(CEditView* view, int left, int top, int right, int bottom) {
  if (view == nullptr) return;
  CRect r(left, top, right, bottom);
  // The corners are relative to the parent, so each ancestor's origin is added: a left of 10 in a
  // row at 5 inside a text at 100 becomes 115.
  for (const CBasicObj* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
    r.OffsetRect(ancestor->GetLeft(), ancestor->GetTop());
  }
  // Repaints 2 mm more on both sides than the rectangle asked for.
  r.left -= 20;
  r.right += 20;
  view->InvalidateDocRect(r);
}

// ---- measuring and caret arithmetic ----

void CSentence::Measure(CEditView* view) {
  CharWidthCache cache(view, this);
  int h = (GetLineHeight() + 5) / 10;
  int w = 0;
  if (CBasicObj* object = Attrib().FollowObj) {
    const CRect bound = object->GetBoundRect();
    w = bound.Width();
    h = bound.Height();
    // Moves the object so that its bounding box starts at 0,0 of the run. The size was taken
    // before, and moving does not change it.
    object->OffsetRect(-bound.left, -bound.top);
  } else if (IsPageBreak()) {
    w = 1;
  } else if (IsBareParaMark()) {
    w = kParaMarkWidth;
  } else {
    w = cache.GetTextWidth(m_text);
  }
  // Only the right and bottom edges move; placing the run at its left and top is not done here.
  m_rect.right = m_rect.left + w;
  m_rect.bottom = m_rect.top + h;
}

// Gives the byte index of the cell boundary nearest to x, which counts from the run's left edge. A
// paragraph mark in front is skipped, so the result is then at least 2.
int CSentence::HitTestChar(CEditView* view, int x, int /*y*/) {
  int i = StartsWithParaMark() ? 2 : 0;
  if (m_text.empty()) return i;
  if (IsJustifiedInRow(view) && IsStretchable()) {
    // The justified positions may not have been worked out yet. If preparing them fails, the plain
    // widths below are used.
    if (!IsJustified()) PrepareJustify(view, nullptr);
    if (IsJustified()) return HitTestJustified(x);
  }
  CharWidthCache cache(view, this);
  const bool western = IsWesternText();
  const long long target = static_cast<long long>(x) * 10;
  long long sum = 0;
  const int length = static_cast<int>(m_text.size());
  while (i < length) {
    const auto first = static_cast<unsigned char>(m_text[static_cast<size_t>(i)]);
    const unsigned second = i + 1 < length ? static_cast<unsigned char>(m_text[static_cast<size_t>(i) + 1]) : 0u;
    // The cell's first byte is the low half of the character code, so 'A' followed by zero gives
    // 65. Text that is not western has one width for every cell.
    const int w = western ? cache.GetCharWidthByCode(first | (second << 8)) : CharWidthCache::DoubleByteWidth();
    // The left half of a cell belongs to the boundary before it, the right half to the one after.
    // With cells 200 wide, x = 12 gives 120, which is past 100 but not past 300, so the result is
    // 2.
    if (target <= sum + w / 2) break;
    sum += w;
    i += 2;
  }
  return i;
}

// The reverse of HitTestChar: x counts from the run's left edge, while y is the row coordinate of
// its top. An object has just two places, before it and after it, and an index past the text gives
// 0.
CPoint CSentence::GetCharPos(CEditView* view, int index) {
  if (Attrib().FollowObj != nullptr) return CPoint(index != 0 ? m_rect.Width() : 0, m_rect.top);
  if (IsPageBreak()) return CPoint(0, m_rect.top);
  if (IsJustifiedInRow(view) && IsStretchable()) return CPoint(JustifiedCharPos(view, index), m_rect.top);
  const int length = static_cast<int>(m_text.size());
  if (m_text.empty() || index > length) return CPoint(0, m_rect.top);
  int start = 0;
  if (StartsWithParaMark()) {
    start = 2;
    // The index counts the mark's two bytes, but the mark adds no width here, so indexes 0 and 2
    // both lie at 0.
    index = std::max(index - 2, 0);
  }
  CharWidthCache cache(view, this);
  long long sum = 0;
  if (IsWesternText()) {
    for (int i = 0; i < index && start + i < length; i += 2) {
      const auto at = static_cast<size_t>(start + i);
      const auto first = static_cast<unsigned char>(m_text[at]);
      const unsigned second = at + 1 < m_text.size() ? static_cast<unsigned char>(m_text[at + 1]) : 0u;
      sum += cache.GetCharWidthByCode(first | (second << 8));
    }
  } else {
    // An odd index is rounded up to a whole cell: 3 counts as two cells.
    sum = static_cast<long long>((index + 1) / 2) * CharWidthCache::DoubleByteWidth();
  }
  return CPoint(static_cast<int>((sum + 5) / 10), m_rect.top);
}

// ---- typing and keys ----

void CSentence::InsertText(CEditView* view, const std::string& text, int, int) {
  if (Attrib().LockSen == 1) return;
  // The first text typed into an empty run or behind a bare mark decides whether the run is
  // western.
  if (m_text.empty() || IsBareParaMark()) {
    SetWesternFlag(IsPrintableText(text));
    SetCaretChar(2);
  }
  int k = GetCaretChar();
  // Text never goes in front of the paragraph mark.
  if (k == 0 && StartsWithParaMark()) k = 2;
  // Also corrects the caret of 2 set above for an empty run, where the only valid place is 0.
  k = std::clamp(k, 0, static_cast<int>(m_text.size()));
  std::string tail = m_text.substr(static_cast<size_t>(k));
  const bool replaceBlanks =
      view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetReplaceAfterBlank();
  if (replaceBlanks && tail.size() >= 4 && !(text.size() >= 1 && text[0] == ' ')) {
    int m = static_cast<int>(text.size());
    // Typed cells use up the blanks behind the caret one for one, but the last blank before other
    // text stays. Two typed cells before three blanks remove two of them; a single blank is left
    // alone. Text that begins with a space removes none.
    while (IsSpaceCell(tail, 0) && IsSpaceCell(tail, 2) && m >= 2) {
      tail.erase(0, 2);
      m -= 2;
    }
  }
  m_text.erase(static_cast<size_t>(k));
  m_text.append(text);
  m_text.append(tail);
  TextChanged();
  SetCaretChar(k + static_cast<int>(text.size()));
  MarkDocModified(view);
}

void CSentence::OnKeyDown(CEditView* view, int key, int, int) {
  int c = GetCaretChar();
  const int length = static_cast<int>(m_text.size());
  switch (key) {
    case 37:
      c = std::max(c - 2, 0);
      // With a paragraph mark in front the caret stops behind it, at 2.
      if (c == 0 && StartsWithParaMark()) c = 2;
      SetCaretChar(c);
      break;
    case 39:
      // Stops at the end of the text: with a length of 4, a caret at 2 goes to 4 and one at 4
      // stays.
      c = c > length - 2 ? length : c + 2;
      SetCaretChar(c);
      break;
    case 46:
      // Removes the cell behind the caret, whose index stays the same; at the end nothing happens
      // and the document is not marked as modified.
      if (c >= 0 && c < length) {
        m_text.erase(static_cast<size_t>(c), 2);
        TextChanged();
        MarkDocModified(view);
      }
      break;
    case 8:
      // Removes the cell before the caret and moves the caret back by those two bytes, so it needs
      // at least one cell in front.
      if (c >= 2 && c <= length) {
        m_text.erase(static_cast<size_t>(c) - 2, 2);
        TextChanged();
        SetCaretChar(c - 2);
        MarkDocModified(view);
      }
      break;
    default:
      break;
  }
}

void CSentence::ShowFieldMenu(CEditView*, int) {}

// ---- XML and HTML ----

std::string CSentence::GetXmlAttributes() const {
  const SenAttrib defaults;
  std::string out;
  auto add = [&out](const char* name, const std::string& value) {
    std::string escaped = value;
    EscapeXmlAttribute(escaped);
    out += std::string(" ") + name + "=\"" + escaped + "\"";
  };
  const SenAttrib& a = Attrib();
  if (a.FontName != DefaultFontName()) add("FontName", a.FontName);
  if (a.FontNum != defaults.FontNum) add("FontNum", std::to_string(a.FontNum));
  if (a.FontColor != 0) add("FontColor", std::to_string(a.FontColor));
  if (a.Weight != defaults.Weight) add("Weight", std::to_string(a.Weight));
  if (a.Italic != 0) add("Italic", std::to_string(a.Italic));
  if (a.CharMargin != 0) add("CharMargin", std::to_string(a.CharMargin));
  if (a.UnderLine != 0) add("UnderLine", std::to_string(a.UnderLine));
  if (a.DeleteLine != 0) add("DeleteLine", std::to_string(a.DeleteLine));
  if (a.AspectX != defaults.AspectX) add("AspectX", std::to_string(a.AspectX));
  if (a.SenType != 0) add("SenType", std::to_string(a.SenType));
  if (!a.SenMacro.empty()) add("SenMacro", a.SenMacro);
  if (a.SenGroundColor != defaults.SenGroundColor) add("SenGroundColor", std::to_string(a.SenGroundColor));
  if (a.LockSen != 0) add("LockSen", std::to_string(a.LockSen));
  // Tells only that the run has an object; the object's own content is not written here.
  if (a.FollowObj != nullptr) add("ObjSen", "1");
  return out;
}

std::string CSentence::GetEmendXml() const {
  const CEmendInfo* info = Attrib().EmendInfo.get();
  if (info == nullptr || info->GetCount() == 0) return {};
  std::string out = "<EmendArray>";
  const int count = info->GetCount();
  // Writes at most the last two records, the last one first: of five records, those at 4 and 3.
  for (int i = count - 1; i >= 0 && i >= count - 2; --i) {
    const CEmend* record = info->GetEmend(i);
    std::string user = record->m_emender;
    EscapeXmlText(user);
    char date[64];
    std::snprintf(date, sizeof date, "%f", record->m_date);
    out += "<Emend><Emender>" + user + "</Emender><EmendMark>" +
           std::to_string(static_cast<std::uint16_t>(record->m_mark)) + "</EmendMark><EmendDate>" + date +
           "</EmendDate></Emend>";
  }
  out += "</EmendArray>";
  return out;
}

std::string CSentence::GetHtml(const std::string& prefix, CObArray* objects) const {
  const CEmendInfo* info = Attrib().EmendInfo.get();
  // A run whose last emend record marks it as deleted gives nothing at all, so the prefix is left
  // out too and its object is not listed.
  if (info != nullptr && info->GetLastEmend() != nullptr && info->GetLastEmend()->m_mark == CEmend::kDeleted) {
    return {};
  }
  const std::string q = "\"";
  std::string html = "<font";
  if (Attrib().FontName != DefaultFontName()) {
    std::string face = Attrib().FontName;
    EscapeXmlAttribute(face);
    html += " face=" + q + face + q;
  }
  const int h = FontSizeToHeight(Attrib().FontNum);
  // There are 2540 units of 0.01 mm and 72 points to the inch, so a height of 423 becomes 12
  // points.
  int points = platform::MulDiv(h, 72, 2540);
  // A size of 10.5 points is written as 11: a height of 370 gives 105 tenths, though the plain
  // conversion would round it down to 10.
  if (platform::MulDiv(h, 720, 2540) == 105) points = 11;
  html += " style=" + q + "font-size:" + std::to_string(points) + "pt" + q;
  if (Attrib().FontColor != 0) {
    char color[8];
    const COLORREF c = Attrib().FontColor;
    // A COLORREF keeps red in its lowest byte and HTML wants red first, so 0x0000FF is written as
    // ff0000.
    std::snprintf(color, sizeof color, "%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    html += " color=" + q + "#" + color + q;
  }
  html += ">";
  // The order must match kOpen and kClose, which are read with the same index.
  const bool tags[6] = {Attrib().Weight != 400, Attrib().Italic != 0,  Attrib().UnderLine != 0,
                        Attrib().DeleteLine != 0, Attrib().SenType == 1, Attrib().SenType == 2};
  static const char* const kOpen[6] = {"<b>", "<i>", "<u>", "<strike>", "<sup>", "<sub>"};
  static const char* const kClose[6] = {"</b>", "</i>", "</u>", "</strike>", "</sup>", "</sub>"};
  for (int i = 0; i < 6; ++i) {
    if (tags[i]) html += kOpen[i];
  }
  std::string text;
  if (Attrib().FollowObj == nullptr) {
    text = m_text.view();
    // The cells become plain text before the escaping, which works on characters and not on cells.
    FromCharCellText(text, false);
    EscapeXmlText(text);
  }
  // The character tags close inside the font, last opened first, so that the elements nest.
  html += prefix + text;
  for (int i = 5; i >= 0; --i) {
    if (tags[i]) html += kClose[i];
  }
  html += "</font>";
  // Line breaks go from the whole result, those of the prefix included.
  std::erase(html, '\r');
  std::erase(html, '\n');
  // The object leaves no trace in the HTML itself. A text frame is handed to the caller through
  // the list, as a pointer the run still owns.
  if (Attrib().FollowObj != nullptr && objects != nullptr) {
    const platform::RuntimeClass* frameClass = platform::RuntimeClass::FromName("CTextFrame");
    if (frameClass != nullptr && Attrib().FollowObj->IsKindOf(frameClass)) objects->push_back(Attrib().FollowObj);
  }
  return html;
}

}  // namespace pellon
