// Drawing of text runs: the run's font, background, embedded object, revision colours, text effects and the
// justification of runs in stretched rows.

#include <algorithm>

#include "editor/model/CellText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/EmendStyle.h"
#include "editor/model/PellonData.h"
#include "editor/text/CharWidthCache.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

// A preview is marked on the view and a real print job on the device context, so both are asked.
// Either pointer may be null and then counts as neither.
bool IsPrintingOrPreview(CEditView* view, CDC* dc) {
  return (view != nullptr && view->m_printPreview != 0) || (dc != nullptr && dc->IsPrinting());
}

// Restores the device origin whatever way the drawing ends.
class OriginShift {
 public:
  // Shifts are relative, so they nest: DrawClipped moves the origin to the run and then to its
  // embedded object, and the destructors undo them in reverse order on each return path.
  OriginShift(CDC* dc, int dx, int dy) : m_dc(dc), m_dx(dx), m_dy(dy) { m_dc->OffsetViewportOrg(dx, dy); }
  ~OriginShift() { m_dc->OffsetViewportOrg(-m_dx, -m_dy); }
  // A copy would undo the same shift a second time and leave the origin displaced.
  OriginShift(const OriginShift&) = delete;
  OriginShift& operator=(const OriginShift&) = delete;

 private:
  CDC* m_dc;
  int m_dx;
  int m_dy;
};

}  // namespace

// ---- font ----

bool CSentence::CreateRunFont(CEditView* view, CDC* dc, platform::Font& font, bool western) const {
  // The line height is ten times finer than the 0.1 mm that MMToPixel takes, so it is rounded to
  // the nearest tenth: 423 gives 42. A run with a nonzero SenType is then set at 75 percent, so 40
  // becomes 30.
  int v = (GetLineHeight() + 5) / 10;
  if (Attrib().SenType != 0) v = platform::MulDiv(v, 75, 100);
  if (view != nullptr) view->MMToPixel(v);
  // The font never gets smaller than 3 pixels, however far the view is zoomed out.
  const int p = std::max(v, 3);
  int weight = Attrib().Weight;
  bool italic = Attrib().Italic != 0;
  bool strike = Attrib().DeleteLine != 0;
  // Revision information replaces the run's own italic and strike-out. Only the newest record
  // counts: deleted text is struck out, inserted text is bold, and also italic when printing or
  // previewing. A run with other marks shows neither style.
  if (const CEmendInfo* info = Attrib().EmendInfo.get()) {
    italic = false;
    strike = false;
    if (const CEmend* newest = info->GetLastEmend()) {
      if (newest->m_mark == CEmend::kDeleted) strike = true;
      if (newest->m_mark == CEmend::kInserted) {
        weight = 700;
        italic = IsPrintingOrPreview(view, dc);
      }
    }
  }
  const int charSet = western ? 1 : 134;
  // The negative height asks for the character height without internal leading, which
  // DrawByCharacters relies on when it raises the text. Width 0 lets the font mapper choose the
  // natural width.
  font = platform::Font::Create(-p, 0, 0, 0, weight, italic, Attrib().UnderLine != 0, strike, charSet,
                                Attrib().FontName);
  // A font can only be stretched by giving its average character width, so the font is made a
  // second time with that width. Without a device context the aspect is not applied.
  if (Attrib().AspectX != 100 && dc != nullptr) {
    int width = 0;
    if (western) {
      // The average width of a western face is known only once the font is selected, so it is
      // measured here. The old font goes back into the context before the measured one is replaced
      // below.
      const platform::Font old = dc->SelectObject(font);
      platform::TextMetrics metrics;
      dc->GetTextMetrics(&metrics);
      dc->SelectObject(old);
      width = platform::MulDiv(metrics.aveCharWidth, Attrib().AspectX, 100);
    } else {
      // The average width of a Chinese face is taken as half its height, hence 200 instead of 100:
      // 20 pixels at aspect 150 give a width of 15.
      width = platform::MulDiv(p, Attrib().AspectX, 200);
    }
    font = platform::Font::Create(-p, width, 0, 0, weight, italic, Attrib().UnderLine != 0, strike, charSet,
                                  Attrib().FontName);
  }
  return true;
}

// ---- drawing ----

void CSentence::Draw(CEditView* view, CDC* dc) { DrawClipped(view, dc, CRect()); }

// Paints in a fixed order: background, then either the embedded object or the text. From the
// origin shift on, coordinates are device pixels relative to the run's top left corner. An object
// ends the drawing, so such a run never paints its own text.
void CSentence::DrawClipped(CEditView* view, CDC* dc, const CRect& runClip) {
  if (m_text.empty() || view == nullptr || dc == nullptr) return;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  OriginShift shift(dc, pixels.left, pixels.top);
  const int width = pixels.Width();
  const int height = pixels.Height();
  // White counts as no background and is not filled, so whatever lies beneath stays visible. A
  // lone paragraph mark gets no fill either.
  if (Attrib().SenGroundColor != 0xFFFFFF && !IsBareParaMark()) {
    dc->FillSolidRect(CRect(0, 0, width, height), Attrib().SenGroundColor);
  }
  if (CBasicObj* object = Attrib().FollowObj) {
    CRect bound = object->GetBoundRect();
    view->MMToPixelRect(bound);
    // The object draws itself at its own bounding rectangle, so the origin moves back by that
    // rectangle's corner to make the object start at the run's corner.
    OriginShift objectShift(dc, -bound.left, -bound.top);
    object->Draw(view, dc);
    return;
  }
  if (IsPageBreak()) return;
  // PrepareJustify comes last because it measures and stores tables. If any of the three fails,
  // the run is drawn below with its natural advances.
  const bool justified = IsJustifiedInRow(view) && IsStretchable() && PrepareJustify(view, dc);
  // The paragraph mark takes one cell, two bytes, and is never painted. A run holding nothing else
  // ends at the empty test below, before any state of the context is changed.
  std::string text(StartsWithParaMark() ? m_text.view().substr(2) : m_text.view());
  // The clip: the part of the object the row hands over, else the run itself.
  CRect clip = runClip.IsRectNull() ? CRect(0, 0, m_rect.Width(), m_rect.Height()) : runClip;
  view->MMToPixelRect(clip);
  if (text.empty()) return;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  COLORREF color = Attrib().FontColor;
  if (IsPrintingOrPreview(view, dc) && view->m_monochromePrinting) color = 0;
  if (const CEmendInfo* info = Attrib().EmendInfo.get()) {
    // 255 is pure red in a COLORREF. It stays when there is no document or no revision record;
    // otherwise the colour set for the person who made the newest revision is used, and every mark
    // except deleted takes the insertion colour.
    color = 255;
    CPellonData* document = view->GetDocument();
    const CEmend* newest = info->GetLastEmend();
    if (document != nullptr && newest != nullptr) {
      const EmendStyleItem item =
          newest->m_mark == CEmend::kDeleted ? EmendStyleItem::kDeleteColor : EmendStyleItem::kInsertColor;
      color = static_cast<COLORREF>(
          GetEmendStyleValue(document->GetDocInfo()->m_emendStyles, newest->m_emender, item));
    }
  }
  const COLORREF oldColor = dc->SetTextColor(color);
  if (justified) {
    DrawJustified(view, dc, clip);
  } else {
    CharWidthCache cache(dc, this);
    // Drops the padding zeros of the cell form, since the advances and DrawByCharacters work with
    // one entry per byte of plain text.
    FromCharCellText(text, false);
    std::vector<int> advances;
    cache.GetCharAdvances(view, text, advances);
    DrawByCharacters(view, dc, text, advances, clip);
  }
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
}

// Splits the text where it changes between single-byte and double-byte characters, and paints each
// stretch with its own font at the sum of the advances before it. The caller must have moved the
// origin to the run and must pass at least one advance per byte.
void CSentence::DrawByCharacters(CEditView* view, CDC* dc, std::string_view text, const std::vector<int>& advances,
                                 const CRect& clip) {
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  int x = 0;
  for (size_t i = 0; i < text.size();) {
    // A stretch of single-byte characters, or of double-byte characters kept whole.
    const bool western = static_cast<unsigned char>(text[i]) < 0x80;
    size_t end = i;
    int width = 0;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) < 0x80) == western) {
      // A trail byte may lie below 0x80, so it is stepped over together with its lead byte; tested
      // alone it would start a western stretch in the middle of a character. A lone last byte, or
      // a high byte that is no lead byte, counts as one.
      const size_t length = western || end + 1 >= text.size() || !IsLeadByte(static_cast<unsigned char>(text[end])) ? 1 : 2;
      for (size_t k = 0; k < length; ++k) width += advances[end + k];
      end += length;
    }
    platform::Font font;
    if (CreateRunFont(view, dc, font, western)) {
      const platform::Font oldFont = dc->SelectObject(font);
      platform::TextMetrics metrics;
      dc->GetTextMetrics(&metrics);
      // Text is raised by the face's internal leading: the character box, not the taller cell, stands in the
      // row, and Chinese and western text share one base line whatever face stands in for the run's.
      const int y = -metrics.internalLeading;
      // The same index i cuts the text and the advances, which keeps every byte paired with its
      // own advance.
      DrawTextEffect(dc, x, y, width, pixels.Height(), platform::ETO_CLIPPED, &clip, text.substr(i, end - i),
                     advances.data() + i, Attrib().TextEffect);
      dc->SelectObject(oldFont);
    }
    x += width;
    i = end;
  }
}

// ---- justified runs ----

bool CSentence::IsJustifiedInRow(CEditView* view) const {
  const CTextRow* row = GetRow();
  return row != nullptr && row->IsJustifiedRow(view);
}

// Says whether the run may take up spare width in its row. Refused are an empty run, a paragraph
// mark with at most one character alone in the row, a single cell that is last or alone, and a
// western run at the row's end without a space to widen. A run without a row is treated as alone
// and last.
bool CSentence::IsStretchable() const {
  if (m_text.empty()) return false;
  const CTextRow* row = GetRow();
  const int count = row != nullptr ? row->GetSentenceCount() : 1;
  const bool only = count == 1;
  const bool last = row == nullptr || row->GetLastSentence() == this;
  if ((m_text.size() == 2 || m_text.size() == 4) && StartsWithParaMark() && only) return false;
  if (m_text.size() == 2 && (only || last)) return false;
  if (IsWesternText() && last) {
    bool hasSpace = false;
    for (size_t i = 0; i + 1 < m_text.size(); i += 2) {
      if (m_text[i] == ' ' && m_text[i + 1] == '\0') hasSpace = true;
    }
    if (!hasSpace) return false;
  }
  return true;
}

// A run without tables yields a shared empty list. The reference otherwise points into the run's
// tables, so it must not be kept across ClearJustify or a PrepareJustify that makes them anew.
const std::vector<int>& CSentence::JustifyPositions() const {
  static const std::vector<int> none;
  const JustifyTables* justify = Justify();
  return justify != nullptr ? justify->positions : none;
}

std::unordered_map<const CSentence*, CSentence::JustifyTables>& CSentence::JustifiedRuns() {
  // The map is never destroyed, so runs torn down at program exit can still reach it.
  static auto* runs = new std::unordered_map<const CSentence*, JustifyTables>();
  return *runs;
}

// The flag bit is tested before the map, so the two must change together: with the bit clear,
// existing tables are not found. Adding tables for other runs does not move these, as an
// unordered_map keeps its elements in place.
CSentence::JustifyTables* CSentence::Justify() const {
  if (!HasJustifyTables()) return nullptr;
  auto& runs = JustifiedRuns();
  const auto found = runs.find(this);
  return found != runs.end() ? &found->second : nullptr;
}

bool CSentence::IsJustified() const {
  const JustifyTables* justify = Justify();
  return justify != nullptr && !justify->codes.empty();
}

void CSentence::ClearJustify() {
  if (!HasJustifyTables()) return;
  JustifiedRuns().erase(this);
  SetOwnerBit(kJustifiedBit, false);
}

// Makes the tables that spread the run's width over its characters, or keeps those made from the
// same input. Widths are summed in 0.01 mm and stored as positions in 0.1 mm. Returns false, with
// older tables dropped, when nothing follows the paragraph mark.
bool CSentence::PrepareJustify(CEditView* view, CDC* dc) {
  const std::string_view t = StartsWithParaMark() ? std::string_view(m_text).substr(2) : std::string_view(m_text);
  const size_t cells = t.size() / 2;
  // What the tables depend on: the text, the run's width, what picks and sizes its fonts, and the device its
  // widths are measured on (a printer's tables are never a screen's).
  const SenAttrib& a = Attrib();
  std::vector<int> madeAt = {m_rect.Width(), GetLineHeight(), a.Weight, a.Italic, a.CharMargin, a.AspectX, a.SenType,
                             a.FontNum, a.UnderLine, a.DeleteLine, dc != nullptr ? 1 : 0,
                             dc != nullptr && dc->IsPrinting() ? 1 : 0,
                             dc != nullptr ? dc->GetDeviceCaps(platform::LOGPIXELSX) : view != nullptr ? view->m_dpiX : 0,
                             dc != nullptr ? dc->GetDeviceCaps(platform::LOGPIXELSY) : view != nullptr ? view->m_dpiY : 0};
  // The text itself contains zero bytes, so the font name is found by the text's length, not by
  // searching for the separator; the size test first keeps substr within range. Zoom is not part
  // of this key: on a match only the device advances may need renewing.
  if (JustifyTables* kept = Justify();
      kept != nullptr && !kept->codes.empty() && kept->madeAt == madeAt && kept->madeFrom.size() == t.size() + a.FontName.size() + 1 &&
      std::string_view(kept->madeFrom).substr(0, t.size()) == t &&
      std::string_view(kept->madeFrom).substr(t.size() + 1) == a.FontName) {
    RefreshJustifyAdvances(view);
    return true;
  }
  ClearJustify();
  if (cells == 0) return false;
  // Opening the measuring context loads this run's widths into the shared table.
  [[maybe_unused]] const CharWidthCache cache = dc != nullptr ? CharWidthCache(dc, this) : CharWidthCache(view, this);
  // The static width functions read the shared table, so they must come after the cache above has
  // loaded it for this run.
  const int doubleWidth = CharWidthCache::DoubleByteWidth();
  JustifyTables tables;
  std::vector<int> widths;
  std::vector<bool> isDouble(cells, false);
  for (size_t c = 0; c < cells; ++c) {
    const auto first = static_cast<unsigned char>(t[2 * c]);
    const auto second = static_cast<unsigned char>(t[2 * c + 1]);
    tables.codes.push_back(static_cast<std::uint16_t>(first + 256 * second));
    tables.cellEntry.push_back(static_cast<int>(widths.size()));
    if (IsLeadByte(first)) {
      isDouble[c] = true;
      // A double-byte character gets two width entries, one per byte, as text output expects. The
      // second half takes the odd unit: 35 splits into 17 and 18. Entries therefore run ahead of
      // cells, and cellEntry maps one to the other.
      widths.push_back(doubleWidth / 2);
      widths.push_back(doubleWidth - doubleWidth / 2);
    } else if (first >= 0x80) {
      isDouble[c] = true;  // the Euro sign: one byte, as wide as a Chinese character
      widths.push_back(doubleWidth);
    } else {
      widths.push_back(CharWidthCache::TableWidth(first));
    }
  }
  long long natural = 0;
  for (int w : widths) natural += w;
  int gaps = 0;
  // The last cell is left out, since space added after it would push the text away from the right
  // edge.
  for (size_t c = 0; c + 1 < cells; ++c) {
    const bool space = tables.codes[c] == ' ';
    if (tables.codes[c] >= 0x20 && (isDouble[c] || isDouble[c + 1] || space)) ++gaps;
  }
  if (gaps > 0) {
    // A run whose natural width exceeds its rectangle gets nothing added; characters are never
    // squeezed.
    const long long extra = std::max(static_cast<long long>(m_rect.Width()) * 10 - natural, 0LL);
    const long long step = extra / gaps;
    long long given = 0;
    int additions = 0;
    for (size_t c = 0; c + 1 < cells; ++c) {
      const bool space = tables.codes[c] == ' ';
      if (!isDouble[c] && !space) continue;
      const size_t entry = static_cast<size_t>(tables.cellEntry[c]) + (isDouble[c] ? 1 : 0);
      ++additions;
      // The addition that reaches the gap count takes what the division left over. Three Chinese
      // characters with 25 units to spare have two gaps, and get 12 and then 13.
      const long long add = additions == gaps ? extra - given : step;
      if (additions > gaps) break;
      widths[entry] += static_cast<int>(add);
      given += add;
    }
  }
  long long sum = 0;
  for (int w : widths) {
    // Rounding the running sum instead of each width keeps errors from adding up: two widths of
    // 176 give positions 0, 18 and 35, not 36.
    tables.positions.push_back(static_cast<int>((sum + 5) / 10));
    sum += w;
  }
  const int end = static_cast<int>((sum + 5) / 10);
  tables.positions.push_back(end);
  // A Chinese run stores its end twice. HitTestJustified and JustifiedCharPos count back 2 entries
  // instead of 1 for it, so these places must be changed together.
  if (!IsWesternText()) tables.positions.push_back(end);
  tables.madeFrom.reserve(t.size() + a.FontName.size() + 1);
  tables.madeFrom.append(t).push_back('\0');
  tables.madeFrom.append(a.FontName);
  tables.madeAt = std::move(madeAt);
  JustifiedRuns()[this] = std::move(tables);
  // The bit must be set before the advances are refreshed, because RefreshJustifyAdvances finds
  // the tables through Justify, which returns null without it.
  SetOwnerBit(kJustifiedBit, true);
  RefreshJustifyAdvances(view);
  return true;
}

// Turns positions into device advances, again only when zoom or resolution changed. Each advance
// is the difference of two converted positions, so the advances add up exactly to the converted
// end: pixels 0, 7, 13 give 7 and 6. Without a view they stay in 0.1 mm.
void CSentence::RefreshJustifyAdvances(CEditView* view) {
  JustifyTables* justify = Justify();
  if (justify == nullptr) return;
  auto& j = *justify;
  std::vector<int> advancesFor = {view != nullptr ? 1 : 0, view != nullptr ? view->m_zoom : 0,
                                  view != nullptr ? view->m_dpiX : 0, view != nullptr ? view->m_dpiY : 0};
  if (!j.advances.empty() && j.advancesFor == advancesFor) return;
  j.advancesFor = std::move(advancesFor);
  j.advances.clear();
  std::vector<int> pixels;
  for (int position : j.positions) {
    int p = position;
    if (view != nullptr) view->MMToPixel(p);
    pixels.push_back(p);
  }
  for (size_t i = 0; i + 1 < pixels.size(); ++i) j.advances.push_back(pixels[i + 1] - pixels[i]);
}

// Rebuilds plain text from the cell codes, with one advance per byte: a double-byte cell gives two
// bytes and two advances, any other cell gives its first byte alone.
bool CSentence::DrawJustified(CEditView* view, CDC* dc, const CRect& clip) {
  RefreshJustifyAdvances(view);
  const JustifyTables* justify = Justify();
  if (justify == nullptr) return false;
  const auto& j = *justify;
  std::string text;
  std::vector<int> advances;
  for (size_t c = 0; c < j.codes.size(); ++c) {
    const auto first = static_cast<char>(j.codes[c] & 0xFF);
    const auto second = static_cast<char>(j.codes[c] >> 8);
    const auto entry = static_cast<size_t>(j.cellEntry[c]);
    auto advanceAt = [&j](size_t e) { return e < j.advances.size() ? j.advances[e] : 0; };
    text.push_back(first);
    advances.push_back(advanceAt(entry));
    if (IsLeadByte(static_cast<unsigned char>(first))) {
      text.push_back(second);
      advances.push_back(advanceAt(entry + 1));
    }
  }
  if (text.empty()) return false;
  DrawByCharacters(view, dc, text, advances, clip);
  return true;
}

// Takes x relative to the run in 0.1 mm and returns a byte index into the whole text, paragraph
// mark included. A lone mark always gives the place after it, and a run without tables gives its
// first character.
int CSentence::HitTestJustified(int x) const {
  if (IsBareParaMark()) return 2;
  const int base = StartsWithParaMark() ? 2 : 0;
  const JustifyTables* justify = Justify();
  if (justify == nullptr) return base;
  const auto& j = *justify;
  const int cells = static_cast<int>(j.codes.size());
  const int length = static_cast<int>(m_text.size());
  int result = 0;
  if (cells == 1) {
    result = base + (x >= m_rect.Width() / 2 ? 2 : 0);
  } else {
    result = cells * 2;
    for (int c = 0; c < cells; ++c) {
      const auto entry = static_cast<size_t>(j.cellEntry[static_cast<size_t>(c)]);
      // The last cell has no successor, so its end is the first of the stored end entries.
      const size_t next = c + 1 < cells ? static_cast<size_t>(j.cellEntry[static_cast<size_t>(c) + 1])
                                        : j.positions.size() - (IsWesternText() ? 1 : 2);
      const int start = j.positions[entry];
      const int end = next < j.positions.size() ? j.positions[next] : start;
      // A point up to the middle of a cell belongs before it, a later one to the next cell. With a
      // cell from 0 to 42, x = 20 gives index 0 and x = 22 moves on; past the last middle the
      // result is the end of the text.
      if (start + (end - start) / 2 >= x) {
        result = c * 2;
        break;
      }
    }
    result += base;
  }
  return std::clamp(result, 0, length);
}

int CSentence::JustifiedCharPos(CEditView* view, int index) {
  // Tables already made are used as they are, even if made for a device context; only a run
  // without any is measured here through the view.
  if (!IsJustified()) PrepareJustify(view, nullptr);
  const JustifyTables* justify = Justify();
  if (justify == nullptr || justify->positions.empty()) return 0;
  const auto& j = *justify;
  // The tables begin after the paragraph mark, so its two bytes are taken off. With two characters
  // after a mark, index 6 becomes 4, cell 2, which is past the last cell and gives the end
  // position. An odd index falls back to the start of its cell.
  if (StartsWithParaMark() && index > 1) index -= 2;
  if (index < 1) return 0;
  const int cells = static_cast<int>(j.codes.size());
  const int cell = std::min(index, cells * 2) / 2;
  if (cell >= cells) return j.positions[j.positions.size() - (IsWesternText() ? 1 : 2)];
  return j.positions[static_cast<size_t>(j.cellEntry[static_cast<size_t>(cell)])];
}

}  // namespace pellon
