// Measuring, fitting and painting the text element's display text.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/TextWidths.h"

namespace structured {

namespace {

using platform::COLORREF;
using platform::Rect;

// COLORREF keeps red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue, the reverse of the usual web order.
constexpr COLORREF kSilver = 0xC0C0C0;
constexpr COLORREF kKeywordGreen = 0x5AA049;
constexpr COLORREF kButtonFace = 0xDEEBEF;
constexpr COLORREF kCurrentBack = 0xF0F0F0;
constexpr COLORREF kLocatorBack = 0xF9F0EB;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

// Ideographic spaces are drawn and measured as two blanks.
std::string WithBlanks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The replacement keeps the byte count, two bytes for two bytes. The extra step together with
    // the loop's own passes the whole character, so its second byte is never looked at alone.
    if (platform::CharLengthAt(text, i) == 2) {
      if (text.substr(i, 2) == "\xA1\xA1") {
        out += "  ";
      } else {
        out.append(text.substr(i, 2));
      }
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

COLORREF Invert(COLORREF color) {
  // A plain inversion of 0xC0C0C0 would give 0x3F3F3F, hardly readable on the black selection
  // background, so silver gets a light grey. Black text inverts to white as expected.
  if (color == kSilver) return 0xC8C8C8;
  return platform::RGB(255 - platform::GetRValue(color), 255 - platform::GetGValue(color),
                       255 - platform::GetBValue(color));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Font segments

namespace {

// The positions that cut [a, b) into font segments: a, the script runs strictly inside, b.
std::vector<int> SegmentBounds(const CTextElement& element, int a, int b) {
  // For the range 0 to 10 with script runs at 4 and 7 the result is 0, 4, 7, 10, and each
  // neighbouring pair is one segment. Comparing with the last bound drops a second run at the same
  // position. An empty range gives two equal bounds, which SegmentExtent measures as 0.
  std::vector<int> bounds{a};
  for (int i = 0; i < element.GetRunCount(); ++i) {
    const CTextRun* run = element.GetRun(i);
    if (run->type == RUN_SCRIPT && run->displayPos > a && run->displayPos < b && run->displayPos != bounds.back()) {
      bounds.push_back(run->displayPos);
    }
  }
  bounds.push_back(b);
  return bounds;
}

// The font is taken at `from` and holds for the whole range, so callers must not pass a range that
// crosses a script run. With `blanks` the width is that of the text as DrawChunk draws it, which
// keeps backgrounds and text equally wide. The old font goes back into the context before
// returning.
int SegmentExtent(CDC* dc, const CTextElement& element, int from, int to, bool printing, bool blanks) {
  if (to <= from) return 0;
  const platform::Font old = dc->SelectObject(element.CreateFont(true, printing, from));
  const std::string_view bytes = std::string_view(element.Display()).substr(static_cast<size_t>(from),
                                                                            static_cast<size_t>(to - from));
  const int width = blanks ? TextWidth(dc, WithBlanks(bytes)) : TextWidth(dc, bytes);
  dc->SelectObject(old);
  return width;
}

}  // namespace

void CTextElement::Measure(CDC* dc) {
  if (dc == nullptr) return;
  const platform::Font old = dc->SelectObject(CreateFont(false, false, -1));
  platform::TextMetrics metrics;
  FontMetrics(dc, &metrics);
  dc->SelectObject(old);
  // In GDI metrics the height already contains the internal leading, so the element is made taller
  // than its font cell on purpose of the formula; DrawContent relies on the same sum when it
  // places the cell within this height.
  height_ = metrics.height + metrics.internalLeading + metrics.externalLeading;
  width_ = 0;
  if (GetLength() > 0) {
    const std::vector<int> bounds = SegmentBounds(*this, 0, GetLength());
    for (size_t i = 0; i + 1 < bounds.size(); ++i) width_ += SegmentExtent(dc, *this, bounds[i], bounds[i + 1], false, false);
  }
}

// Two negative ends ask for the whole text and return the width stored by Measure, without needing
// a context. One negative end means the start or the end of the text: -1, 5 covers 0 to 5, and 3,
// -1 covers 3 to the end. Ends past the text are cut back and swapped ends are put in order.
int CTextElement::GetRangeWidth(CDC* dc, int a, int b) {
  if (a < 0 && b < 0) return width_;
  if (a < 0) a = 0;
  if (b < 0) b = GetLength();
  a = std::min(a, GetLength());
  b = std::min(b, GetLength());
  if (a == b || dc == nullptr) return 0;
  if (a > b) std::swap(a, b);
  int width = 0;
  const std::vector<int> bounds = SegmentBounds(*this, a, b);
  for (size_t i = 0; i + 1 < bounds.size(); ++i) width += SegmentExtent(dc, *this, bounds[i], bounds[i + 1], false, false);
  return width;
}

// Walks whole characters from `start` and returns the byte position where the text stops fitting,
// with the width taken in `used`. It serves two purposes: with `punctuation` it finds a line
// break, without it the position nearest to a point. An empty text returns `start` and a start
// outside the text returns -1; in both cases `used` keeps its old value.
int CTextElement::FitChars(CDC* dc, int start, int available, int& used, bool punctuation, int limit) {
  const int length = GetLength();
  if (length == 0) return start;
  if (start < 0 || start > length) return -1;
  used = 0;
  int pos = start;
  if (available > 0 && dc != nullptr) {
    int previousPos = -1, previousWidth = 0;
    while (pos < length) {
      const int size = static_cast<int>(platform::CharLengthAt(display_, static_cast<size_t>(pos)));
      // The font is chosen anew for each character, because a script run can change its size in
      // the middle of the text.
      const platform::Font old = dc->SelectObject(CreateFont(true, false, pos));
      const int cx = TextWidth(dc, std::string_view(display_).substr(static_cast<size_t>(pos),
                                                                     static_cast<size_t>(size)));
      dc->SelectObject(old);
      if (used + cx >= available) {
        // A character that ends exactly at the available width still fits; with 20 available, two
        // characters of 10 are both taken.
        if (used + cx == available) {
          used = available;
          pos += size;
        } else if (punctuation) {
          // The character that no longer fits would open the next line. If it may not stand there,
          // the one before it is given back so that both move down together: in "abc," with the
          // comma overflowing, the result is the position of c. Without an accepted character
          // before it there is nothing to give back.
          if (IsNoLineStartChar(display_.substr(static_cast<size_t>(pos), static_cast<size_t>(size))) &&
              previousPos >= 0) {
            used -= previousWidth;
            pos = previousPos;
          }
        } else if (available - used >= cx / 2) {
          used += cx;
          pos += size;
        }
        break;
      }
      used += cx;
      previousPos = pos;
      previousWidth = cx;
      pos += size;
    }
  }
  // The limit applies to the position search alone, and zero or less means none. It moves the
  // position but does not reduce `used`, and a limit before a positive `start` gives way to
  // `start`.
  if (punctuation) return pos;
  if (limit > 0 && limit < pos) pos = limit;
  if (start > 0 && pos < start) pos = start;
  return pos;
}

// A position of zero or less means the whole text, so `first` picks its first or last character.
// Inside the text `first` picks the character at `pos`, otherwise the one ending there: with
// single-byte text and pos 3 these are bytes 3 and 2. CharStartAt finds the lead byte when the
// character before the position is two bytes long.
bool CTextElement::IsEdgePunctuation(bool first, int pos) const {
  const int length = GetLength();
  if (length == 0 || pos >= length) return false;
  std::string character;
  if (pos <= 0) {
    if (first) {
      character = display_.substr(0, platform::CharLengthAt(display_, 0));
    } else {
      const size_t start = platform::CharStartAt(display_, static_cast<size_t>(length - 1));
      character = display_.substr(start);
    }
  } else if (first) {
    character = display_.substr(static_cast<size_t>(pos), platform::CharLengthAt(display_, static_cast<size_t>(pos)));
  } else {
    const size_t start = platform::CharStartAt(display_, static_cast<size_t>(pos - 1));
    character = display_.substr(start, static_cast<size_t>(pos) - start);
  }
  return IsNoLineStartChar(character);
}

// Picks the character by the same rules as IsEdgePunctuation, so the two can be used with the same
// arguments. The width comes back in `width` and the size in bytes as the result; -1 with width 0
// means there was no character or no context to measure with.
int CTextElement::GetEdgeCharWidth(CDC* dc, bool first, int& width, int pos) {
  width = 0;
  const int length = GetLength();
  if (length == 0 || pos >= length || dc == nullptr) return -1;
  size_t start = 0, size = 0;
  if (pos <= 0) {
    if (first) {
      size = platform::CharLengthAt(display_, 0);
    } else {
      start = platform::CharStartAt(display_, static_cast<size_t>(length - 1));
      size = static_cast<size_t>(length) - start;
    }
  } else if (first) {
    start = static_cast<size_t>(pos);
    size = platform::CharLengthAt(display_, start);
  } else {
    start = platform::CharStartAt(display_, static_cast<size_t>(pos - 1));
    size = static_cast<size_t>(pos) - start;
  }
  const int fontPos = pos <= 0 ? (first ? 0 : length - static_cast<int>(size)) : pos;
  const platform::Font old = dc->SelectObject(CreateFont(true, false, fontPos));
  width = TextWidth(dc, std::string_view(display_).substr(start, size));
  dc->SelectObject(old);
  return static_cast<int>(size);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

namespace {

// What stays the same during one DrawContent call, gathered so that the static helpers need no
// access to the element's private state. The pointers are borrowed and the structure must not
// outlive the call.
struct PaintState {
  CDC* dc;
  bool printing;
  int mode;
  bool lineReadOnly;
  CDocBody* body;
  COLORREF baseColor;  // the text colour the element starts from
};

}  // namespace

// The colour of the text at a display position.
static COLORREF RunColour(const CTextElement& element, const PaintState& state, int pos) {
  // The order of the tests is the order of precedence: printing without colour is black whatever
  // the runs say, then a read-only line is grey in mode 0, then an unprintable line is blue, and
  // after that the runs decide.
  if (state.printing && (state.body == nullptr || state.body->GetColorPrinting() == 0)) return 0;
  const CLineObj* base = element.GetBaseLine();
  if (base != nullptr && base->readOnly && state.mode == 0) return 0xA5A5A5;
  if (base != nullptr && !base->printable) return kBlue;
  COLORREF color = state.baseColor;
  for (int i = 0; i < element.GetRunCount(); ++i) {
    const CTextRun* run = element.GetRun(i);
    // Stopping here requires the runs to be sorted by display position. The last run at or before
    // `pos` wins: with a mark switched on at 2 and off at 5, position 3 is silver and position 6
    // has the base colour. Escape runs are passed over and leave the colour as it was.
    if (run->displayPos > pos) break;
    if (run->type == RUN_ESCAPE) continue;
    if (run->value == 0) {
      color = state.baseColor;
    } else if (run->type == RUN_MARK) {
      color = kSilver;
    } else if (run->type == RUN_KEYWORD) {
      color = kKeywordGreen;
    } else if (run->type == RUN_TEXTCOLOR) {
      color = static_cast<COLORREF>(run->value);
    } else {
      color = state.baseColor;
    }
  }
  return color;
}

static void DrawRevisionLines(const CTextElement& element, const PaintState& state, int pos, const Rect& box) {
  if (state.mode == 3 || state.body == nullptr) return;
  const CTextRun* run = element.FindRevisalRunBefore(pos);
  // Revision numbers of an active run take precedence; a number that is missing there falls back
  // to the element's own, separately for insertion and deletion.
  int inserted = run != nullptr && run->value != 0 ? run->insertRevision : 0;
  int deleted = run != nullptr && run->value != 0 ? run->deleteRevision : 0;
  if (inserted <= 0) inserted = element.insertRevision;
  if (deleted <= 0) deleted = element.deleteRevision;
  const int insertLevel = inserted > 0 ? state.body->GetRevisionAuthorization(inserted) : 0;
  const int deleteLevel = deleted > 0 ? state.body->GetRevisionAuthorization(deleted) : 0;
  if (insertLevel <= 0 && deleteLevel <= 0) return;
  const int width = state.printing ? state.body->ScaleY(1) : 1;
  const int step = state.printing ? state.body->ScaleY(2) : 2;
  const platform::Pen old = state.dc->SelectObject(platform::Pen(platform::PS_SOLID, width, kRed));
  // The authorization level is the number of lines. On screen an insertion of level 2 is
  // underlined at the bottom of the box and 2 pixels below it; deletions start at the middle and
  // also go downwards. For a printer both pen width and step are scaled.
  for (int i = 0; i < insertLevel; ++i) {
    state.dc->MoveTo(box.left, box.bottom + i * step);
    state.dc->LineTo(box.right, box.bottom + i * step);
  }
  const int middle = box.top + (box.bottom - box.top) / 2;
  for (int i = 0; i < deleteLevel; ++i) {
    state.dc->MoveTo(box.left, middle + i * step);
    state.dc->LineTo(box.right, middle + i * step);
  }
  state.dc->SelectObject(old);
}

// Paints the display bytes [p, p + n) at x in the box; returns their extent.
static int DrawChunk(const CTextElement& element, const PaintState& state, int x, const Rect& box, int p, int n,
                     bool selected, bool drawText) {
  CDC* dc = state.dc;
  std::vector<int> breaks;
  bool anyState = false;
  for (int type : {RUN_MARK, RUN_KEYWORD, RUN_REVISAL, RUN_TEXTCOLOR}) {
    if (element.GetRunState(p, type) != 0) anyState = true;
  }
  // The start counts as a break when some state is already in force there, since the run that
  // began it lies at or before `p` and the loop below looks strictly inside the chunk.
  if (anyState) breaks.push_back(p);
  for (int i = 0; i < element.GetRunCount(); ++i) {
    const CTextRun* run = element.GetRun(i);
    const bool colourType = run->type == RUN_MARK || run->type == RUN_KEYWORD || run->type == RUN_REVISAL ||
                            run->type == RUN_TEXTCOLOR;
    // Two kinds of run can begin at the same position; the search keeps that position from being
    // entered twice.
    if (colourType && run->displayPos > p && run->displayPos < p + n &&
        std::find(breaks.begin(), breaks.end(), run->displayPos) == breaks.end()) {
      breaks.push_back(run->displayPos);
    }
  }
  const bool readOnlyState = state.mode == 1 || state.mode == 3 || state.lineReadOnly;
  // A fixed text acting as a button disappears in read-only use unless it is marked visible. The
  // flag suppresses just the drawing of the text, while its extent is still returned.
  const bool visibleNow = !(element.GetTextKind() == E_TEXT_FIX && element.IsButton() && readOnlyState) ||
                          element.visible;
  const bool printAllowed = !state.printing || element.printable;
  auto colourAt = [&](int pos) {
    if (selected) return Invert(RunColour(element, state, pos));
    if (element.GetTextKind() == E_TEXT_HYPERLINK && state.body != nullptr) return state.body->GetHyperlinkColor();
    return RunColour(element, state, pos);
  };
  auto drawPart = [&](int from, int to, int left, COLORREF colour) {
    const std::string text = WithBlanks(std::string_view(element.Display()).substr(static_cast<size_t>(from),
                                                                                    static_cast<size_t>(to - from)));
    Rect rect(left, box.top, left, box.bottom);
    // This call draws nothing; it widens the empty rectangle to fit the text. It also changes the
    // bottom edge, which is why top and bottom are set again from the box.
    dc->DrawText(text, &rect, platform::DT_NOPREFIX | platform::DT_CALCRECT);
    rect.top = box.top;
    rect.bottom = box.bottom;
    const int extent = dc->GetTextExtent(text).cx;
    if (drawText && visibleNow && printAllowed) {
      const COLORREF old = dc->SetTextColor(colour);
      dc->DrawText(text, &rect, platform::DT_NOPREFIX | platform::DT_SINGLELINE | platform::DT_NOCLIP);
      dc->SetTextColor(old);
    }
    if (drawText) DrawRevisionLines(element, state, from, Rect(left, box.top, left + extent, box.bottom));
    return extent;
  };
  if (breaks.empty()) {
    // Without breaks the chunk is one part with one colour; if selected it is plain white on the
    // black that DrawContent has filled in.
    const COLORREF colour = selected && element.GetTextKind() != E_TEXT_HYPERLINK ? 0xFFFFFF : colourAt(p);
    return drawPart(p, p + n, x, selected ? 0xFFFFFF : colour);
  }
  int left = x;
  int at = p;
  // The stretch before the first break has no run state, so it takes the colour currently set in
  // the context, which DrawContent has set to the base colour.
  if (breaks.front() > p) {
    const COLORREF colour = selected ? 0xFFFFFF : dc->GetTextColor();
    left += drawPart(p, breaks.front(), left, colour);
    at = breaks.front();
  }
  for (size_t i = 0; i < breaks.size(); ++i) {
    const int from = std::max(breaks[i], at);
    const int to = i + 1 < breaks.size() ? breaks[i + 1] : p + n;
    if (to <= from) continue;
    left += drawPart(from, to, left, colourAt(from));
  }
  return left - x;
}

// Paints the bytes from `start` to `end` segment by segment and moves `x` to the right edge, so
// that the caller can go on with the next element. An `end` of -1 means the end of the text. An
// empty range or a null context returns at once and leaves `x` alone.
void CTextElement::DrawContent(CDC* dc, int rowTop, int& x, int offset, int textHeight, int rowHeight, int start,
                               int end) {
  if (dc == nullptr) return;
  if (start < 0) start = 0;
  if (end == -1 || end > GetLength()) end = GetLength();
  if (end <= start) return;
  CDocBody* body = GetDocBody();
  PaintState state{dc, dc->IsPrinting(), GetDocMode(), line_ != nullptr && line_->readOnly != 0, body, color};
  const CLineObj* base = GetBaseLine();
  if (base != nullptr && !base->printable) state.baseColor = kBlue;
  const COLORREF savedColour = dc->SetTextColor(state.baseColor);
  const int savedMode = dc->SetBkMode(platform::TRANSPARENT);
  const bool readOnlyState = state.mode == 1 || state.mode == 3 || state.lineReadOnly;
  const std::vector<int> bounds = SegmentBounds(*this, start, end);

  int buttonWidth = 0;
  const bool button = !state.printing && !readOnlyState && textKind_ == E_TEXT_FIX && IsButton();
  if (button) {
    // The width has to be known before any text is drawn, because the face covers the full row
    // height and would otherwise be painted over the text.
    for (size_t i = 0; i + 1 < bounds.size(); ++i) buttonWidth += SegmentExtent(dc, *this, bounds[i], bounds[i + 1], false, true);
    if (buttonWidth > 0) dc->FillSolidRect(Rect(x, rowTop, x + buttonWidth, rowTop + rowHeight), kButtonFace);
  }
  const int startX = x;
  const bool selection = HasSelection();
  int s0 = selStart_, s1 = selEnd_;
  // A selection made backwards has its end before its start; the overlap tests below need them in
  // order.
  if (s0 > s1) std::swap(s0, s1);
  const bool selectionPrinting = state.printing && body != nullptr && body->GetPrintRangeMode() == 2 &&
                                 base != nullptr && base->GetParent() != nullptr &&
                                 base->GetParent()->GetNodeType() == NODE_CONTENT;
  // The row's text height comes from the line in the device's units already (scaled for a printer).
  const int h = textHeight;
  // Measure stored the height in screen units, so it is scaled here to match `textHeight` on a
  // printer.
  const int elementHeight = state.printing && body != nullptr ? body->ScaleY(height_) : height_;

  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    const int d = bounds[i];
    const int e = bounds[i + 1];
    const platform::Font oldFont = dc->SelectObject(CreateFont(true, state.printing, d));
    platform::TextMetrics metrics;
    dc->GetTextMetrics(&metrics);
    const int bottom = rowTop + offset + h;
    // Splits the leading evenly above and below the font cell. With height 16 and leadings 3 and 1
    // the element is 20 high; with bottom at 100, top becomes 100 + 2 - 20 = 82, so the cell runs
    // from 82 to 98 with 2 free on either side.
    const int top = bottom + (metrics.internalLeading + metrics.externalLeading) / 2 - elementHeight;
    Rect box(x, top, x, bottom);
    const int scriptState = GetRunState(d, RUN_SCRIPT);
    // Script state 1 keeps the small font at the top of the element, state 2 moves it to the
    // bottom. With top 82, element height 20 and font height 10 the boxes are 82 to 92 and 92 to
    // 102.
    if (scriptState == 1) {
      box.bottom = top + metrics.height;
    } else if (scriptState == 2) {
      box.top = top + elementHeight - metrics.height;
      box.bottom = top + elementHeight;
    }
    COLORREF background = backColor;
    if (state.printing) {
      background = 0xFFFFFF;
    } else if (selection) {
      if (IsButton() && state.mode == 0) {
        background = kButtonFace;
      } else if (IsSelected()) {
        background = kCurrentBack;
      }
    } else if (state.mode == 0) {
      if (IsButton()) {
        background = kButtonFace;
      } else if (IsSelected() && textKind_ != E_TEXT_NORMAL) {
        background = kCurrentBack;
      }
    }
    // Tested last so that the locator colour overrides the button and current-element colours
    // chosen above.
    if (!state.printing && textKind_ == E_TEXT_BLOCK && body != nullptr && body->GetTitleLocatorSwitch() != 0) {
      background = kLocatorBack;
    }
    // Paints one part in a single selection state and advances the shared `x`, so the parts must
    // be passed from left to right.
    auto paint = [&](int from, int to, bool selected, bool skip) {
      if (to <= from) return;
      Rect chunkBox = box;
      chunkBox.left = x;
      const int extent = SegmentExtent(dc, *this, from, to, state.printing, true);
      chunkBox.right = x + extent;
      if (!skip) {
        // Selected text gets a black ground, except on a button in mode 0, which keeps its face.
        // Unselected parts of a button are not filled either, since that would cover the face
        // drawn before the loop.
        if (selected && !state.printing && !(IsButton() && state.mode == 0)) {
          dc->FillSolidRect(chunkBox, 0x000000);
        } else if (!selected && !button && !state.printing) {
          dc->FillSolidRect(chunkBox, background);
        }
        DrawChunk(*this, state, x, chunkBox, from, to - from, selected && !state.printing, true);
      }
      // A skipped part still takes up its width, so whatever follows it keeps its place on the
      // page.
      x += extent;
    };
    // Both ranges exclude their end, so a selection that merely touches the segment does not
    // count. For segment 4 to 10 and selection 6 to 8 the parts are 4 to 6, 6 to 8 and 8 to 10;
    // parts that come out empty return at once.
    const bool overlaps = selection && s0 < e && s1 > d;
    if (overlaps) {
      paint(d, std::max(d, s0), false, selectionPrinting);
      paint(std::max(d, s0), std::min(e, s1), true, false);
      paint(std::min(e, s1), e, false, false);
    } else {
      paint(d, e, false, selectionPrinting);
    }
    if (!state.printing && textKind_ == E_TEXT_BLOCK && body != nullptr && body->GetTitleLocatorSwitch() != 0 &&
        (overlaps || selection)) {
      dc->Draw3dRect(Rect(box.left - 2, box.top - 2, x, box.bottom + 2), 0x808080, 0xFFFFFF);
    }
    dc->SelectObject(oldFont);

    // The end mark belongs to the segment that reaches the end of the text, so an element broken
    // over several rows shows it once, on the row with its end.
    if (e == GetLength() && !state.printing && state.mode == 0 && !state.lineReadOnly) {
      const int markBottom = box.bottom;
      if (!IsSelected()) {
        const bool wanted = body != nullptr && body->GetEndMarkSwitch() != 0 &&
                            (textKind_ == E_TEXT_SINGLE || textKind_ == E_TEXT_MULTY || textKind_ == E_TEXT_HAVENO ||
                             textKind_ == E_TEXT_FORMAT ||
                             ((textKind_ == E_TEXT_COMMENT || textKind_ == E_TEXT_MICRO_FIELD ||
                               textKind_ == E_TEXT_FIX) && isStatic));
        if (wanted) {
          // Green goes before blue and blue before red: a static element that still needs
          // operating is green. A chosen element has a white inside, leaving just the outline in
          // this colour.
          const COLORREF pen = textKind_ == E_TEXT_FORMAT || needOperated ? kGreen : isStatic ? kBlue : kRed;
          const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, pen));
          const platform::Brush oldBrush = dc->SelectObject(platform::Brush(chosen ? 0xFFFFFFu : pen));
          const Rect mark(x - 4, markBottom, x, markBottom + 4);
          if (textKind_ == E_TEXT_SINGLE || textKind_ == E_TEXT_MULTY || textKind_ == E_TEXT_HAVENO) {
            dc->Ellipse(mark);
          } else {
            dc->Rectangle(mark);
          }
          dc->SelectObject(oldBrush);
          dc->SelectObject(oldPen);
        }
      } else if (textKind_ == E_TEXT_SINGLE || textKind_ == E_TEXT_MULTY || textKind_ == E_TEXT_HAVENO) {
        const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kRed));
        const platform::Brush oldBrush = dc->SelectObject(platform::Brush(kRed));
        // The current element shows a small red triangle pointing down in place of the circle, its
        // top edge level with the bottom of the text.
        const platform::Point triangle[] = {{x - 4, markBottom}, {x - 2, markBottom + 3}, {x, markBottom}};
        dc->Polygon(triangle, 3);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
      }
    }
  }

  // Drawn after the loop because `x` has by now reached the right edge; `startX` kept the left
  // one.
  if (borderFrame) {
    int y0, y1;
    platform::Pen oldPen;
    if (state.printing && body != nullptr) {
      y0 = rowTop + offset + body->ScaleY(-1);
      y1 = y0 + textHeight + body->ScaleY(1);
      oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, body->ScaleY(1), 0));
    } else {
      y0 = rowTop + offset - 1;
      y1 = rowTop + offset + textHeight;
      // On screen the frame uses whatever pen is selected; remembering it lets the common
      // SelectObject below put back the same pen.
      oldPen = dc->GetCurrentPen();
    }
    dc->MoveTo(startX, y0);
    dc->LineTo(x, y0);
    dc->LineTo(x, y1);
    dc->LineTo(startX, y1);
    dc->LineTo(startX, y0);
    dc->SelectObject(oldPen);
  } else if (button && buttonWidth > 0) {
    // The raised edge, light at the top left and grey at the bottom right, comes last so that the
    // text backgrounds cannot cover it.
    dc->Draw3dRect(Rect(startX, rowTop, startX + buttonWidth, rowTop + rowHeight), 0xFFFFFF, 0x808080);
  }
  dc->SetBkMode(savedMode);
  dc->SetTextColor(savedColour);
}

}  // namespace structured
