/*
 * Measures, paints, serialises and clones the small fields that sit in a line as a single
 * position. Measure stores width_ and height_ for the screen; DrawContent reads them later, scales
 * them through the body when printing, and, except for the line break, moves x past the field.
 * Date-time and formula fields are edited through a window dialog, which leads to an undo record
 * and then a relayout. Write picks a form from the writer's output type: a native field tag,
 * readable text or nothing. Clone builds the same type through CloneAs and then hands over the
 * field's own data.
 */
#include "structured/model/SimpleFields.h"

#include <algorithm>
#include <ctime>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/Cp936Texts.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/TextWidths.h"

namespace structured {

using platform::Rect;

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xC0C0C0;

// HTML and CDR are in this group and in IsXmlOutput too, so text written for them is plain in form
// but still has to be escaped by ForOutput.
bool IsPlainOutput(int type) {
  return type == OUTPUT_MARKUP || type == OUTPUT_BODY_TEXT || type == OUTPUT_PLAIN_TEXT || type == OUTPUT_HTML ||
         type == OUTPUT_CDR;
}

bool IsXmlOutput(int type) {
  return type == OUTPUT_HTML || type == OUTPUT_CDR || type == OUTPUT_UTF8_XML || type == OUTPUT_XML ||
         type == OUTPUT_XML_CRLF;
}

std::string ForOutput(int type, const std::string& text) { return IsXmlOutput(type) ? EscapeText(text) : text; }

// Without a document body there is no print scale to apply, and the value comes back unchanged.
int PrintScaleY(const CFieldElement& element, int value) {
  const CDocBody* body = element.GetDocBody();
  return body != nullptr ? body->ScaleY(value) : value;
}

int PrintScaleX(const CFieldElement& element, int value) {
  const CDocBody* body = element.GetDocBody();
  return body != nullptr ? body->ScaleX(value) : value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Common

int CSimpleField::Draw(CDC*, int, int) { return 0; }
int CSimpleField::GetLength() const { return 1; }

// The only positions are 0 (before the field) and 1 (after it). A step past either end stays
// there: position 1 with direction 1 gives clamp(2, 0, 1) = 1, and the result is still true.
bool CSimpleField::StepChar(int pos, int direction, int& newPos) {
  newPos = std::clamp(pos + direction, 0, 1);
  return true;
}

// Needs a non-null dc; the Measure methods check for that before they call. The old font goes back
// into the dc before returning, so measuring leaves the caller's drawing state as it was.
platform::Size CSimpleField::TextExtent(CDC* dc, const std::string& text, bool scriptFlag, bool printing,
                                        int index) const {
  const platform::Font old = dc->SelectObject(CreateFont(scriptFlag, printing, index));
  const platform::Size size = MeasureText(dc, text);
  dc->SelectObject(old);
  return size;
}

// Call it after the new values are set, with `before` taken ahead of the change: the new state is
// read here by GetPropsText.
void CSimpleField::RecordDialogChange(const std::string& before) {
  // A change made in the element's dialog is an undo step of its own, in the section being edited.
  CDocBody* body = GetDocBody();
  if (body == nullptr) return;
  if (CSectionObj* section = body->GetActiveSection()) section->SetUndoStepStart(1);
  RecordPropsChange(before, GetPropsText());
}

// Succeeds only when `element` comes in null; otherwise it returns false and leaves the pointer
// alone, so an existing object is not overwritten and lost. Callers may static_cast the result to
// T, because exactly that type was created. The template body lives in this source file, so it can
// be instantiated only here.
template <typename T>
bool CSimpleField::CloneAs(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new T();
  element = copy;
  CopyCommonTo(*copy);
  return true;
}

std::string CSimpleField::FieldTag(const char* type, const std::string& rest) const {
  std::string tag;
  tag.reserve(120 + rest.size());
  AppendFieldTagHead(tag, type);
  tag += rest;
  tag += "/>";
  return tag;
}

// Closes the props attribute but not the tag, so further attributes can follow. Whoever calls it
// has to add the final "/>", as FieldTag does.
void CSimpleField::AppendFieldTagHead(std::string& tag, const char* type) const {
  tag += "<field props=\"field-type:";
  tag += type;
  tag += "; ";
  AppendFontPropsText(tag);
  tag += '"';
}

// ---------------------------------------------------------------------------------------------------------
// Line break

void CLineBreakField::Measure(CDC* dc) {
  if (dc == nullptr) return;
  const platform::Size size = TextExtent(dc, "A", false, false);
  width_ = size.cx;
  height_ = size.cy;
}

// Paints the mark on screen only, and only in document modes 0 and 2 (a missing body counts as
// mode 0). Unlike the other fields it leaves x where it was, although the mark is 10 pixels wide.
void CLineBreakField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int, int) {
  if (dc == nullptr || dc->IsPrinting()) return;
  const CDocBody* body = GetDocBody();
  const int mode = body != nullptr ? body->GetDocMode() : 0;
  if (mode != 0 && mode != 2) return;
  const int left = x, right = x + 10;
  const int bottom = rowTop + offset + height;
  const int top = bottom - 12;
  // The first fill covers the full row pitch, the second the mark's own box. The second adds area
  // only where the box reaches outside the row: with offset + height = 9, top lies 3 pixels above
  // rowTop.
  if (HasSelection()) {
    dc->FillSolidRect(Rect(x, rowTop, x + 10, rowTop + pitch), kBlack);
    dc->FillSolidRect(Rect(left, top, right, bottom), kBlack);
  }
  // The strokes form a return arrow: a short stem at the right, a shaft running left and two
  // columns of growing height as its head. With x = 100 and bottom = 50, top is 38, the stem
  // stands at 107 and the shaft runs at height 44 from 106 to 100.
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kGrey));
  dc->MoveTo(right - 3, top + 1);
  dc->LineTo(right - 3, top + 6);
  dc->MoveTo(right - 4, top + 6);
  dc->LineTo(left, top + 6);
  dc->MoveTo(left + 2, top + 5);
  dc->LineTo(left + 2, top + 8);
  dc->MoveTo(left + 3, top + 4);
  dc->LineTo(left + 3, top + 9);
  dc->SelectObject(old);
  DrawRevisionMarks(dc, Rect(left, top, right, bottom));
}

// Writes only the text of a paragraph or line boundary, and does so without asking HasSelection,
// unlike the other fields here. Modes other than 1, 2 and 4 add nothing.
void CLineBreakField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode == 1) buffer.AppendString("</p>\n");
  if (mode == 2) buffer.AppendString("\r\n");
  if (mode == 4) buffer.AppendString("</c></p>\n<c props=\"text-type:text\">");
}

bool CLineBreakField::Clone(CFieldElement*& element) const { return CloneAs<CLineBreakField>(element); }

// ---------------------------------------------------------------------------------------------------------
// Horizontal line and page break

namespace {

// A field of one position has its full width or none. A negative `to` means up to the end: with
// length 1, the range 0 to -1 becomes 0 to 1 and gives `width`, while 1 to 1 is empty and gives 0.
int ClampedRangeWidth(int width, int length, int from, int to) {
  from = std::clamp(from, 0, length);
  if (to < 0) to = length;
  to = std::clamp(to, 0, length);
  return to - from > 0 ? width : 0;
}

}  // namespace

// The rule spans the content width less one pixel, while its height is that of a text line, which
// leaves room to centre the stroke.
void CLineField::Measure(CDC* dc) {
  if (dc == nullptr) return;
  height_ = TextExtent(dc, "A", false, false).cy;
  const CDocBody* body = GetDocBody();
  width_ = (body != nullptr ? body->GetContentWidthPx() : 0) - 1;
}

int CLineField::GetRangeWidth(CDC*, int from, int to) { return ClampedRangeWidth(width_, GetLength(), from, to); }

// The stroke runs at half the text height, measured again with the printer font when printing. A
// rule that is not to be printed draws no stroke, but x still advances by the scaled width, so
// whatever follows keeps its place.
void CLineField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int, int pitch, int, int) {
  if (dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  const int width = printing ? PrintScaleX(*this, width_) : width_;
  const int height = printing ? PrintScaleY(*this, height_) : height_;
  const int top = rowTop + offset;
  const int textHeight = TextExtent(dc, "A", false, printing).cy;
  const int y = top + textHeight / 2;
  if (printing) {
    if (IsPrinted()) {
      const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, PrintScaleY(*this, 1), kBlack));
      dc->MoveTo(x, y);
      dc->LineTo(x + width, y);
      dc->SelectObject(old);
    }
  } else if (HasSelection()) {
    dc->FillSolidRect(Rect(x, rowTop, x + width, rowTop + pitch), kBlack);
    const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kWhite));
    dc->MoveTo(x, y);
    dc->LineTo(x + width, y);
    dc->SelectObject(old);
  } else {
    // No pen is selected here: the unselected rule on screen uses whichever pen the dc holds.
    dc->MoveTo(x, y);
    dc->LineTo(x + width, y);
  }
  DrawRevisionMarks(dc, Rect(x, top, x + width, top + height));
  x += width;
}

std::string CLineField::TagText(bool withRevisal) const {
  return "<field props=\"field-type:line; " + GetFontPropsText() + "\"" + (withRevisal ? GetRevisalText() : "") +
         "/>";
}

// OUTPUT_NATIVE is tested first because only that form carries the revision attribute. The other
// native forms get the bare tag, HTML a rule element, and the remaining types nothing.
void CLineField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE) {
    writer.WriteText(TagText(true));
  } else if (IsNativeOutput(type)) {
    writer.WriteText(TagText(false));
  } else if (type == OUTPUT_HTML) {
    writer.WriteText("<hr></hr>\r\n");
  }
}

void CLineField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode == 1 && HasSelection()) buffer.AppendString(TagText(false));
}

std::string CLineField::GetPropsText() const {
  return " props=\"" + GetFontPropsText() + "\"" + GetRevisalText() + ">";
}

bool CLineField::Clone(CFieldElement*& element) const { return CloneAs<CLineField>(element); }

void CPageBreakField::Measure(CDC* dc) {
  if (dc == nullptr) return;
  height_ = TextExtent(dc, "A", false, false).cy;
  const CDocBody* body = GetDocBody();
  width_ = (body != nullptr ? body->GetContentWidthPx() : 0) - 1;
}

int CPageBreakField::GetRangeWidth(CDC*, int from, int to) {
  return ClampedRangeWidth(width_, GetLength(), from, to);
}

void CPageBreakField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int, int pitch, int, int) {
  if (dc == nullptr) return;
  // On paper the field paints nothing and only takes up its scaled width.
  if (dc->IsPrinting()) {
    x += PrintScaleX(*this, width_);
    return;
  }
  const bool selected = HasSelection();
  const int top = rowTop + offset;
  const platform::Font oldFont = dc->SelectObject(CreateFont(false, false, -1));
  const platform::Size text = dc->GetTextExtent(texts::kPageBreak);
  const int y = top + text.cy / 2;
  if (selected) dc->FillSolidRect(Rect(x, rowTop, x + width_, rowTop + pitch), kBlack);
  // When the field is not selected, the current pen is stored as the old one, so the single
  // SelectObject(oldPen) below is right in both cases.
  const platform::Pen oldPen =
      selected ? dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kWhite)) : dc->GetCurrentPen();
  dc->MoveTo(x, y);
  dc->LineTo(x + width_, y);
  dc->SelectObject(oldPen);
  const COLORREF oldText = dc->SetTextColor(selected ? kWhite : kBlack);
  const COLORREF oldBack = dc->SetBkColor(selected ? kBlack : kWhite);
  // The label is painted after the line and with an opaque background, so it blanks the middle of
  // the line behind it. Transparent mode would leave the line running through the words.
  const int oldMode = dc->SetBkMode(platform::OPAQUE);
  // Centres the label: with width_ = 600 and a text 80 wide, the box runs from x + 260 to x + 340.
  Rect box(x + (width_ - text.cx) / 2, top, x + (width_ - text.cx) / 2 + text.cx, top + text.cy);
  dc->DrawText(texts::kPageBreak, &box, platform::DT_NOPREFIX | platform::DT_SINGLELINE | platform::DT_NOCLIP);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
  x += width_;
}

void CPageBreakField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE) {
    writer.WriteText("<field props=\"field-type:pagebreaker\"" + GetRevisalText() + "/>");
  } else if (IsNativeOutput(type)) {
    writer.WriteText("<field props=\"field-type:pagebreaker\"/>");
  }
}

bool CPageBreakField::Clone(CFieldElement*& element) const { return CloneAs<CPageBreakField>(element); }

// ---------------------------------------------------------------------------------------------------------
// Text-box fields: page count, page numbers, date-time

int CTextBoxField::GetRangeWidth(CDC*, int, int) { return width_; }

// Measures at screen scale with whatever GetBoxText returns now, so the text must be up to date
// first. Both leadings are added to the font height; DrawBox takes half of them off again when it
// places the top.
void CTextBoxField::MeasureBox(CDC* dc, bool scriptFlag, int index) {
  if (dc == nullptr) return;
  const platform::Font old = dc->SelectObject(CreateFont(scriptFlag, false, index));
  platform::TextMetrics metrics;
  FontMetrics(dc, &metrics);
  width_ = TextWidth(dc, GetBoxText());
  height_ = metrics.height + metrics.internalLeading + metrics.externalLeading;
  dc->SelectObject(old);
}

// Paints the box text on the bottom of the row. `drawOnPrinter` suppresses only the glyphs:
// revision marks are still drawn and x still advances, so a field left off the paper keeps its
// space.
void CTextBoxField::DrawBox(CDC* dc, int rowTop, int& x, int offset, int height, bool scriptFlag, int index,
                            bool drawOnPrinter, COLORREF screenBack, COLORREF printBack) {
  if (dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  const platform::Font oldFont = dc->SelectObject(CreateFont(scriptFlag, printing, index));
  platform::TextMetrics metrics;
  dc->GetTextMetrics(&metrics);
  const int width = printing ? PrintScaleX(*this, width_) : width_;
  const int elementHeight = printing ? PrintScaleY(*this, height_) : height_;
  // The row's height comes from the line in the device's units already (scaled for a printer).
  const int rowHeight = height;
  Rect box;
  box.left = x;
  box.right = x + width;
  box.bottom = rowTop + offset + rowHeight;
  // The box hangs from the row's bottom and half the leading is cut from its top. With bottom =
  // 100, leadings of 1 and 3 and elementHeight = 20, top is 100 + 2 - 20 = 82.
  box.top = box.bottom + (metrics.externalLeading + metrics.internalLeading) / 2 - elementHeight;
  const COLORREF oldBack = dc->SetBkColor(printing ? printBack : screenBack);
  const int oldMode = dc->SetBkMode(platform::OPAQUE);
  const std::string text = GetBoxText();
  if (printing) {
    if (drawOnPrinter) {
      // Measured into its box first, the text is drawn whole: a printer's clip would lose glyphs on the edge.
      Rect measured = box;
      // DT_CALCRECT only adjusts the rectangle and draws nothing, which is why a second call
      // follows.
      dc->DrawText(text, &measured, platform::DT_NOPREFIX | platform::DT_CALCRECT);
      dc->DrawText(text, &measured, platform::DT_NOPREFIX | platform::DT_NOCLIP);
    }
  } else {
    dc->DrawText(text, &box, platform::DT_NOPREFIX | platform::DT_SINGLELINE | platform::DT_NOCLIP);
  }
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SelectObject(oldFont);
  DrawRevisionMarks(dc, box);
  x += width;
}

// The count is stored before measuring because the width comes from its digits. With a null dc the
// new count is kept but the old size stays.
void CPageCountField::SetCount(CDC* dc, int count) {
  count_ = count;
  Measure(dc);
}

void CPageCountField::Measure(CDC* dc) { MeasureBox(dc, false, -1); }

void CPageCountField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int, int, int) {
  DrawBox(dc, rowTop, x, offset, height, false, -1, true, kWhite, kWhite);
}

std::string CPageCountField::TagText(bool withRevisal) const {
  return FieldTag("pagecount", GetNameAttrsText() + (withRevisal ? GetRevisalText() : std::string()));
}

// The text is digits from std::to_string, so it needs no escaping, even for HTML.
void CPageCountField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (IsNativeOutput(type)) {
    writer.WriteText(TagText(type == OUTPUT_NATIVE));
  } else if (IsPlainOutput(type)) {
    writer.WriteText(GetBoxText());
  }
}

void CPageCountField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode == 1 && HasSelection()) buffer.AppendString(TagText(false));
}

bool CPageCountField::Clone(CFieldElement*& element) const { return CloneAs<CPageCountField>(element); }

// Works down through thousands, hundreds and tens. A zero digit is only remembered, and one zero
// sign is written when a later non-zero digit turns up, so runs collapse and trailing zeros
// vanish. 1005 gives 一千, sets pendingZero twice, then adds 零五: 一千零五.
std::string ChineseNumeral(int number) {
  if (number == 0) return {};
  if (number < 0 || number > 9999) return std::to_string(number);
  static const char* const kUnits[] = {texts::kThousand, texts::kHundred, texts::kTen};
  static const int kDivisors[] = {1000, 100, 10};
  std::string text;
  bool pendingZero = false;
  int rest = number;
  for (int i = 0; i < 3; ++i) {
    const int digit = rest / kDivisors[i];
    rest %= kDivisors[i];
    if (digit == 0) {
      // Leading zeros are ignored: without this test 12 would start with a zero sign.
      if (!text.empty()) pendingZero = true;
      continue;
    }
    if (pendingZero) text += texts::kZero;
    pendingZero = false;
    // A leading ten drops its 一, so 10 to 19 start with 十. Inside a larger number it stays: for
    // 110 the text already holds 一百, and 一十 is added.
    if (!(i == 2 && digit == 1 && text.empty())) text += texts::kDigits[digit];
    text += kUnits[i];
  }
  if (rest != 0) {
    if (pendingZero) text += texts::kZero;
    text += texts::kDigits[rest];
  }
  return text;
}

// Has to run after each change of number_ or arabic_, since painting and measuring read only
// display_. Number 0 in Chinese numerals gives an empty text.
void CPageNumberField::UpdateDisplay() { display_ = arabic_ ? std::to_string(number_) : ChineseNumeral(number_); }

// The order matters: Measure takes the width of display_, which must already hold the new number.
void CPageNumberField::SetNumber(CDC* dc, int number) {
  number_ = number;
  UpdateDisplay();
  Measure(dc);
}

// Takes the closing '>' off, appends the extra attributes and puts it back. A props text that does
// not end in '>' is returned as it is, since there is no place to insert them.
std::string CPageNumberField::GetRecordedPropsText() const {
  std::string text = GetPropsText();
  if (text.empty() || text.back() != '>') return text;
  text.pop_back();
  if (!arabic_) text += " chinese-format=\"true\"";
  if (!printable) text += " elem-printabled=\"false\"";
  return text + ">";
}

// Does not measure, so width_ still belongs to the former text until Measure runs again.
void CPageNumberField::SetArabicDigits(bool arabic) {
  arabic_ = arabic;
  UpdateDisplay();
}

void CPageNumberField::Measure(CDC* dc) { MeasureBox(dc, false, -1); }

void CPageNumberField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int, int, int) {
  DrawBox(dc, rowTop, x, offset, height, true, 0, printable, kWhite, kWhite);
}

// The presence of the attribute decides and its value is not read; TagText writes it only for
// Chinese numerals.
void CPageNumberField::ReadAttrs(const StringMap& attrs) {
  CFieldElement::ReadAttrs(attrs);
  if (MapHas(attrs, "chinese-format")) SetArabicDigits(false);
}

std::string CPageNumberField::TagText(bool full, bool withRevisal) const {
  std::string rest = GetNameAttrsText();
  if (full && !arabic_) rest += " chinese-format=\"true\"";
  if (full && !printable) rest += " elem-printabled=\"false\"";
  if (withRevisal) rest += GetRevisalText();
  return FieldTag(FieldType(), rest);
}

// HTML must be tested before IsPlainOutput, which also accepts it. It gets Arabic digits and a
// line end whatever the numeral choice, while the other plain types get display_ as shown.
void CPageNumberField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_HTML) {
    writer.WriteText(std::to_string(number_) + "\r\n");
  } else if (IsPlainOutput(type)) {
    writer.WriteText(ForOutput(type, display_));
  } else if (IsNativeOutput(type)) {
    writer.WriteText(TagText(true, type == OUTPUT_NATIVE));
  }
}

void CPageNumberField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode == 1 && HasSelection()) buffer.AppendString(TagText(false, false));
}

// Passing on the numeral choice through SetArabicDigits also rebuilds the copy's display_ from the
// copy's own number_.
bool CPageNumberField::Clone(CFieldElement*& element) const {
  if (!CloneAs<CPageNumberField>(element)) return false;
  static_cast<CPageNumberField*>(element)->SetArabicDigits(arabic_);
  return true;
}

// HTML takes the plain path here and gets the displayed numeral, unlike in the base class.
void CInnerPageNumberField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (IsNativeOutput(type)) {
    writer.WriteText(TagText(false, type == OUTPUT_NATIVE));
  } else if (IsPlainOutput(type)) {
    writer.WriteText(ForOutput(type, display_));
  }
}

// Overridden so that the copy has this class; the inherited Clone would create a CPageNumberField,
// with another kind and tag.
bool CInnerPageNumberField::Clone(CFieldElement*& element) const {
  if (!CloneAs<CInnerPageNumberField>(element)) return false;
  static_cast<CInnerPageNumberField*>(element)->SetArabicDigits(arabic_);
  return true;
}

namespace {

// The local time in a strftime-style format (a format of at most 200 bytes; the text is bounded).
// A record's date fields are made within the same second and mostly share a format: the last text made is
// kept with its second and format (per thread) and given again for them.
std::string FormatNow(const std::string& format) {
  if (format.empty() || format.size() > 200) return {};
  const std::time_t now = std::time(nullptr);
  struct LastText {
    std::time_t time = 0;
    std::string format;
    std::string text;
    bool valid = false;
  };
  thread_local LastText last;
  if (last.valid && last.time == now && last.format == format) return last.text;
  std::tm local{};
  localtime_r(&now, &local);
  char text[512];
  // strftime returns 0 when the result does not fit, and the buffer's content is then unspecified.
  // Taking exactly `length` bytes turns that case into an empty text.
  const size_t length = std::strftime(text, sizeof text, format.c_str(), &local);
  last.time = now;
  last.format = format;
  last.text.assign(text, length);
  last.valid = true;
  return last.text;
}

}  // namespace

CDateTimeField::CDateTimeField() : CTextBoxField(FET_DATETIME) { SetFormat(texts::kDefaultDateFormat); }

// Reads the clock once, when the format is set. Painting and writing use the stored display_, so
// the shown time does not run on. An empty format, or one over 200 bytes, gives an empty text.
void CDateTimeField::SetFormat(const std::string& format) {
  format_ = format;
  display_ = FormatNow(format_);
}

void CDateTimeField::Measure(CDC* dc) {
  if (dc == nullptr) return;
  const platform::Size size = TextExtent(dc, display_, false, false);
  width_ = size.cx;
  height_ = size.cy;
}

// Grey behind the text on screen and white on paper, where the text appears only if the field is
// marked as printed.
void CDateTimeField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int, int, int) {
  DrawBox(dc, rowTop, x, offset, height, false, -1, IsPrinted(), platform::RGB(192, 192, 192), kWhite);
}

// The dialog works on a copy of the format, so cancelling or choosing the same one leaves the
// field and the undo history untouched. The old props text must be read before SetFormat replaces
// it, and the relayout comes last because the new text may have another width.
void CDateTimeField::EditValue() {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (window == nullptr) return;
  std::string format = format_;
  if (!window->ChooseDateTimeFormat(format)) return;
  if (format == format_) return;
  const std::string before = GetPropsText();
  SetFormat(format);
  RecordDialogChange(before);
  body->RelayoutElement(this);
}

// Loading a stored format makes the text anew from the current time. Without the attribute the
// format set by the constructor remains.
void CDateTimeField::ReadAttrs(const StringMap& attrs) {
  CFieldElement::ReadAttrs(attrs);
  if (MapHas(attrs, "format")) SetFormat(MapValue(attrs, "format"));
}

std::string CDateTimeField::GetPropsText() const {
  return " props=\"" + GetFontPropsText() + "\"" + GetNameAttrsText() + AttrText("format", format_) +
         GetRevisalText() + ">";
}

std::string CDateTimeField::TagText() const {
  return FieldTag("datetime", GetNameAttrsText() + AttrText("format", format_));
}

void CDateTimeField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (IsNativeOutput(type)) {
    // Builds the tag directly in a string supplied by the writer instead of going through TagText.
    // Both list the same attributes in the same order, so a change to one belongs in the other.
    // Only OUTPUT_NATIVE adds the revision attribute.
    std::string& tag = writer.TakePiece();
    AppendFieldTagHead(tag, "datetime");
    AppendNameAttrs(tag);
    AppendAttr(tag, "format", format_);
    if (type == OUTPUT_NATIVE) tag += GetRevisalText();
    tag += "/>";
    writer.WriteText(tag);
  } else if (IsPlainOutput(type)) {
    writer.WriteText(ForOutput(type, display_));
  }
}

void CDateTimeField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode == 1 && HasSelection()) buffer.AppendString(TagText());
}

// The displayed text is copied along with the format; calling SetFormat instead would give the
// copy the time of cloning.
bool CDateTimeField::Clone(CFieldElement*& element) const {
  if (!CloneAs<CDateTimeField>(element)) return false;
  auto* copy = static_cast<CDateTimeField*>(element);
  copy->format_ = format_;
  copy->display_ = display_;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Menstrual-history formula

CMensesField::CMensesField()
    : CSimpleField(FET_FORMULA_MENSES), days_(texts::kDefaultDays), daySpans_(texts::kDefaultDaySpans) {}

void CMensesField::SetValues(const std::string& days, const std::string& daySpans) {
  days_ = days;
  daySpans_ = daySpans;
}

// The wider of the two texts sets the width. The height is two text rows plus 3 pixels for the
// bar: with a row of 16 it is 35, the upper text at 0 to 16, the bar at 17 and the lower text at
// 19 to 35. DrawContent uses the same spacing.
void CMensesField::Measure(CDC* dc) {
  if (dc == nullptr) return;
  const platform::Size days = TextExtent(dc, days_, false, false);
  const platform::Size spans = TextExtent(dc, daySpans_, false, false);
  width_ = std::max(days.cx, spans.cx);
  height_ = 2 * days.cy + 3;
}

int CMensesField::GetRangeWidth(CDC*, int, int) { return width_; }

// The formula is never split. With no width or no room it returns `from` and leaves `rest` as the
// available space; otherwise it returns 1 and uses up all the room, even when width_ is larger
// than `available`.
int CMensesField::FitChars(CDC*, int from, int available, int& rest, bool, int) {
  if (width_ < 1 || available < 1) {
    rest = available;
    return from;
  }
  rest = 0;
  return 1;
}

void CMensesField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int, int pitch, int, int) {
  if (dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  const bool selected = !printing && HasSelection();
  const int width = printing ? PrintScaleX(*this, width_) : width_;
  const platform::Font oldFont = dc->SelectObject(CreateFont(false, printing, -1));
  const int textHeight = dc->GetTextExtent(days_).cy;
  COLORREF back = kWhite;
  // A text selection (HasSelection) takes precedence and inverts the colours over the whole row
  // pitch. IsSelected alone changes only the background behind the texts.
  if (selected) {
    back = kBlack;
    dc->FillSolidRect(Rect(x, rowTop, x + width, rowTop + pitch), kBlack);
  } else if (!printing && IsSelected()) {
    back = GetCurrentBackColor();
  }
  const COLORREF oldText = dc->SetTextColor(selected ? kWhite : kBlack);
  const COLORREF oldBack = dc->SetBkColor(back);
  const int oldMode = dc->SetBkMode(platform::OPAQUE);
  const unsigned format = platform::DT_NOPREFIX | platform::DT_CENTER | platform::DT_SINGLELINE;
  Rect box(x, rowTop + offset, x + width, rowTop + offset + textHeight);
  auto drawText = [&](const std::string& text, Rect rect) {
    if (printing) {
      if (!IsPrinted()) return;
      Rect measured = rect;
      dc->DrawText(text, &measured, platform::DT_NOPREFIX | platform::DT_CALCRECT);
      // Only the height is taken from the measured rectangle. Left and right stay those of the
      // field, so DT_CENTER still centres the text over the full width.
      rect.bottom = rect.top + measured.Height();
      // Measured into its box, the text is drawn whole: the printer's clip would lose it.
      dc->DrawText(text, &rect, format | platform::DT_NOCLIP);
      return;
    }
    dc->DrawText(text, &rect, format);
  };
  drawText(days_, box);
  if (printing) {
    if (IsPrinted()) {
      const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kBlack));
      dc->MoveTo(x, box.bottom + PrintScaleY(*this, 1));
      dc->LineTo(x + width, box.bottom + PrintScaleY(*this, 1));
      dc->SelectObject(old);
    }
  } else {
    const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, selected ? kWhite : kBlack));
    dc->MoveTo(x, box.bottom + 1);
    dc->LineTo(x + width, box.bottom + 1);
    dc->SelectObject(old);
  }
  // Moves the box down by its own height plus the gap for the bar, so the same lambda can paint
  // the lower text.
  box.OffsetRect(0, box.Height() + (printing ? PrintScaleY(*this, 3) : 3));
  drawText(daySpans_, box);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
  DrawRevisionMarks(dc, box);
  x += width;
}

// Edits copies of both values, so a cancelled or unchanged dialog records nothing. The props text
// is taken before SetValues, and the relayout follows the undo record.
void CMensesField::EditValue() {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (window == nullptr) return;
  std::string days = days_, spans = daySpans_;
  if (!window->EditFormula(days, spans)) return;
  if (days == days_ && spans == daySpans_) return;
  const std::string before = GetPropsText();
  SetValues(days, spans);
  RecordDialogChange(before);
  body->RelayoutElement(this);
}

// Focus goes back to the parent even when the dialog was cancelled or could not be opened.
void CMensesField::Activate(int, int, int) {
  EditValue();
  if (CDocBody* body = GetDocBody()) body->ReturnFocusToParent();
}

// Selects the formula as a whole, from position 0 to 1 of the same element, whichever position was
// asked for. It needs an active section and a line that holds the field.
void CMensesField::SelectKeywordAt(int) {
  CDocBody* body = GetDocBody();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr || line_ == nullptr) return;
  CCursorPos start = line_->GetElementPos(this);
  CCursorPos end = start;
  start.charpos = 0;
  end.charpos = 1;
  section->SetSelection(start, end);
}

void CMensesField::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "days")) days_ = MapValue(attrs, "days");
  if (MapHas(attrs, "dayspans")) daySpans_ = MapValue(attrs, "dayspans");
  CFieldElement::ReadAttrs(attrs);
}

std::string CMensesField::GetPropsText() const {
  return " props=\"" + GetFontPropsText() + "\"" + GetNameAttrsText() + AttrText("days", days_) + " " +
         AttrText("dayspans", daySpans_) + GetRevisalText() + ">";
}

std::string CMensesField::TagText(bool withRevisal) const {
  return FieldTag("menses", GetNameAttrsText() + AttrText("days", days_) + " " + AttrText("dayspans", daySpans_) +
                                (withRevisal ? GetRevisalText() : ""));
}

// CDR also counts as plain output, but is caught earlier and gets nested elements like the XML
// types. OUTPUT_XML_CRLF gets nothing. The types left over get both values joined by a slash, so
// "5" and "28" become 5/28, escaped where ForOutput asks for it.
void CMensesField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE) {
    writer.WriteText(TagText(true));
  } else if (IsNativeOutput(type)) {
    writer.WriteText(TagText(false));
  } else if (type == OUTPUT_UTF8_XML || type == OUTPUT_XML || type == OUTPUT_CDR) {
    writer.WriteText(std::string("<") + texts::kMenses + "><" + texts::kMensesDays + ">" + EscapeText(days_) + "</" +
                     texts::kMensesDays + "><" + texts::kMensesCycle + ">" + EscapeText(daySpans_) + "</" +
                     texts::kMensesCycle + "></" + texts::kMenses + ">");
  } else if (type != OUTPUT_XML_CRLF) {
    writer.WriteText(ForOutput(type, days_ + "/" + daySpans_));
  }
}

// Mode 1 copies the field as a tag that can be read back, modes 2 and 4 only its readable text.
void CMensesField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (!HasSelection()) return;
  if (mode == 1) buffer.AppendString(TagText(false));
  if (mode == 2 || mode == 4) buffer.AppendString(days_ + "/" + daySpans_);
}

bool CMensesField::Clone(CFieldElement*& element) const {
  if (!CloneAs<CMensesField>(element)) return false;
  static_cast<CMensesField*>(element)->SetValues(days_, daySpans_);
  return true;
}

}  // namespace structured
