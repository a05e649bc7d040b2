/*
 * Answers text width questions from one process-wide width table that a context overwrites when it
 * loads a run. Opening a context makes the run current and loads one kind of width: single-byte
 * widths are measured on a device or taken from a small cache, while the double-byte width is
 * calculated from the line height and aspect. The width queries then read the shared table, so
 * their results belong to whichever run was loaded last, by whatever context. An instance itself
 * holds just its resolutions and flags.
 */
#include "editor/text/CharWidthCache.h"

#include <cstring>

#include "editor/model/CellText.h"
#include "editor/text/Sentence.h"
#include "editor/model/EditView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

// The shared measuring state of the control.
struct SharedWidths {
  std::array<int, 128> table{};
  CSentence* currentRun = nullptr;
  struct Entry {
    platform::LogFont key;
    std::array<int, 96> widths{};
    bool used = false;
  };
  std::array<Entry, CharWidthCache::kCacheSize> cache{};
  // The slot to overwrite next. It advances only after a successful measurement, so the entry
  // replaced is the one measured longest ago, even if it was used recently.
  int nextEntry = 0;
  int measuredFonts = 0;
};

SharedWidths& Shared() {
  static SharedWidths shared;
  return shared;
}

// The device the view measures on: the fixed 96-DPI measuring screen.
platform::DeviceContext& MeasuringDevice() {
  static platform::DeviceContext device;
  return device;
}

// The leading '@' is dropped here as it is when the font is made, so a face and its '@' form share
// one entry. Character spacing is not part of the key because it is added after the lookup.
platform::LogFont MakeKey(int lineHeight, int aspectX, int weight, int italic, const std::string& face) {
  platform::LogFont key;
  key.height = lineHeight;
  key.width = aspectX;
  key.weight = weight;
  key.italic = static_cast<std::uint8_t>(italic != 0 ? 1 : 0);
  key.charSet = 1;
  key.SetFaceName(face.size() > 0 && face[0] == '@' ? std::string_view(face).substr(1) : std::string_view(face));
  return key;
}

// Measures the 96 single-byte widths (0.01 mm, without character spacing) of a run's western font.
bool MeasureWesternWidths(CDC* dc, int dpiY, int lineHeight, int aspectX, int weight, int italic,
                          const std::string& face, std::array<int, 96>& widths) {
  if (dpiY <= 0) return false;
  const std::string_view faceName =
      face.size() > 0 && face[0] == '@' ? std::string_view(face).substr(1) : std::string_view(face);
  // With a line height of 254 at 96 DPI the font is made 96 pixels high; a glyph 48 pixels wide
  // then becomes 48 * 254 / 96 = 127 hundredths of a millimetre. The minus sign asks for character
  // height instead of cell height.
  const int height = -platform::MulDiv(lineHeight, dpiY, 254);
  platform::Font font = platform::Font::Create(height, 0, 0, 0, weight, italic != 0, false, false, 1, faceName);
  if (aspectX != 100) {
    // The natural average width can be read only from a selected font, so an unscaled font is made
    // first and its average width is scaled by the aspect. It is deselected before it is replaced.
    const platform::Font old = dc->SelectObject(font);
    platform::TextMetrics metrics;
    dc->GetTextMetrics(&metrics);
    dc->SelectObject(old);
    font = platform::Font::Create(height, platform::MulDiv(metrics.aveCharWidth, aspectX, 100), 0, 0, weight,
                                  italic != 0, false, false, 1, faceName);
  }
  const platform::Font old = dc->SelectObject(font);
  int deviceWidths[96] = {};
  const bool measured = dc->GetCharWidth(32, 127, deviceWidths);
  dc->SelectObject(old);
  if (!measured) return false;
  for (int i = 0; i < 96; ++i) widths[static_cast<size_t>(i)] = platform::MulDiv(deviceWidths[i], 254, dpiY);
  return true;
}

}  // namespace

CharWidthCache::CharWidthCache(CDC* dc, CSentence* run) {
  if (dc != nullptr) {
    m_dpiX = dc->GetDeviceCaps(platform::LOGPIXELSX);
    m_dpiY = dc->GetDeviceCaps(platform::LOGPIXELSY);
  }
  // The resolutions must be set before this call, because measuring uses m_dpiY. Without a device
  // they stay at 96 and the measuring screen is used.
  m_loaded = LoadRunFont(dc != nullptr ? dc : &MeasuringDevice(), run);
}

CharWidthCache::CharWidthCache(CEditView* view, CSentence* run) {
  if (view != nullptr) {
    m_dpiX = view->m_dpiX;
    m_dpiY = view->m_dpiY;
  }
  m_loaded = LoadRunFont(&MeasuringDevice(), run);
}

bool CharWidthCache::LoadRunFont(CDC* dc, CSentence* run) {
  Shared().currentRun = run;
  m_hasWestern = m_hasChinese = false;
  if (run == nullptr) return false;
  int kind = 0;
  run->GetFontName(&kind);
  return LoadFontOfKind(dc, run, kind != 0);
}

bool CharWidthCache::LoadRunFontOfKind(CSentence* run, bool western) {
  // Compared before the new run is stored: another context may have made its own run current and
  // refilled the table, and the flags here would then describe widths that are gone.
  if (Shared().currentRun != run) m_hasWestern = m_hasChinese = false;
  Shared().currentRun = run;
  if (run == nullptr) return false;
  return LoadFontOfKind(&MeasuringDevice(), run, western);
}

bool CharWidthCache::LoadFontOfKind(CDC* dc, CSentence* run, bool western) {
  SharedWidths& shared = Shared();
  const int h = run->GetLineHeight();
  const int m = run->GetCharMargin() * 10;
  const int aspectX = run->GetAspectX();
  const std::string face = run->GetFontName(nullptr);
  if (western) {
    const platform::LogFont key = MakeKey(h, aspectX, run->GetWeight(), run->GetItalic() ? 1 : 0, face);
    const std::array<int, 96>* widths = nullptr;
    for (const auto& entry : shared.cache) {
      if (entry.used && entry.key == key) {
        widths = &entry.widths;
        break;
      }
    }
    if (widths == nullptr) {
      std::array<int, 96> measured{};
      if (!MeasureWesternWidths(dc, m_dpiY, h, aspectX, run->GetWeight(), run->GetItalic() ? 1 : 0, face,
                                measured)) {
        return false;
      }
      auto& entry = shared.cache[static_cast<size_t>(shared.nextEntry)];
      entry.key = key;
      entry.widths = measured;
      entry.used = true;
      shared.nextEntry = (shared.nextEntry + 1) % kCacheSize;
      ++shared.measuredFonts;
      widths = &entry.widths;
    }
    // Spacing is added here and not in the cache, so runs that differ only in spacing reuse one
    // measurement: a cached 127 with a margin of 2 gives 127 + 20 = 147.
    for (int c = 32; c < 128; ++c) shared.table[static_cast<size_t>(c)] = (*widths)[static_cast<size_t>(c - 32)] + m;
    m_hasWestern = true;
    return true;
  }
  int a = aspectX;
  // The aspect is inverted for '@' faces: 80 becomes 125, so a height of 400 gives 500 before
  // spacing. The zero test keeps the division defined.
  if (!face.empty() && face[0] == '@' && aspectX != 0) a = platform::MulDiv(100, 100, aspectX);
  shared.table[kDoubleByteEntry] = (a != 100 ? platform::MulDiv(h, a, 100) : h) + m;
  m_hasChinese = true;
  return true;
}

int CharWidthCache::GetCharWidthByCode(unsigned code, bool small) const {
  int width = 0;
  if (code == 12 || code == 13) {
    width = 0;
  } else if (code == 22) {
    // This branch has to come before the test for codes below 32, which would give the object cell
    // no width. A missing run or object gives 0.
    const CSentence* run = Shared().currentRun;
    const CBasicObj* object = run != nullptr ? run->GetFollowObj() : nullptr;
    width = object != nullptr ? object->GetBoundRect().Width() * 10 : 0;
  } else if (code < 32) {
    width = 0;
  } else if (code < 128) {
    width = TableWidth(static_cast<int>(code));
  } else {
    width = DoubleByteWidth();
  }
  return small ? platform::MulDiv(width, 75, 100) : width;
}

int CharWidthCache::GetTextWidth(std::string_view cells) const {
  if (cells.size() >= 2 && cells[0] == CSentence::kParaMark) cells.remove_prefix(2);
  if (cells.empty()) return 0;
  long long sum = 0;
  if (IsPrintableText(cells)) {
    // The first byte of each two-byte cell decides its kind; reading just that byte also keeps a
    // text of odd length in bounds.
    for (size_t i = 0; i < cells.size(); i += 2) {
      const auto first = static_cast<unsigned char>(cells[i]);
      sum += first >= 0x80 ? DoubleByteWidth() : TableWidth(first);
    }
  } else {
    // Each cell counts as double-byte here, including a trailing single byte: 5 bytes make 3
    // cells.
    sum = static_cast<long long>((cells.size() + 1) / 2) * DoubleByteWidth();
  }
  return static_cast<int>((sum + 5) / 10);
}

void CharWidthCache::GetCharAdvances(CEditView* view, std::string_view text, std::vector<int>& advances) const {
  advances.assign(text.size(), 0);
  // Character by character, whatever the run starts with: a single byte takes its table width, a double-byte
  // character the double-byte width, half on each of its bytes.
  long long sum = 0;
  int previous = 0;
  auto advanceTo = [&](size_t index, long long width) {
    // Rounding the running total stops errors from adding up. Without a view, three characters of
    // 185 end at 19, 37 and 56, giving advances of 19, 18 and 19; rounding each alone would total
    // 57.
    sum += width;
    int position = static_cast<int>((sum + 5) / 10);
    if (view != nullptr) view->MMToPixel(position);
    advances[index] = position - previous;
    previous = position;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      advanceTo(i, TableWidth(byte));
    } else if (!IsLeadByte(byte)) {
      advanceTo(i, DoubleByteWidth());  // the Euro sign, one byte as wide as a double-byte character
    } else if (i + 1 < text.size()) {
      advanceTo(i, DoubleByteWidth() / 2);
      // The second byte takes the remainder, so an odd width loses nothing: 371 splits into 185
      // and 186.
      advanceTo(i + 1, DoubleByteWidth() - DoubleByteWidth() / 2);
      ++i;
    } else {
      advanceTo(i, DoubleByteWidth() / 2);  // a lone lead byte at the end
    }
  }
}

void CharWidthCache::MMToDeviceY(CSize& pair) const {
  pair.cx = platform::MulDiv(pair.cx, m_dpiY, 254);
  pair.cy = platform::MulDiv(pair.cy, m_dpiY, 254);
}

void CharWidthCache::DeviceToMMY(CSize& pair) const {
  pair.cx = platform::MulDiv(pair.cx, 254, m_dpiY);
  pair.cy = platform::MulDiv(pair.cy, 254, m_dpiY);
}

int CharWidthCache::TableWidth(int index) {
  if (index < 0 || index >= 128) return 0;
  return Shared().table[static_cast<size_t>(index)];
}

CSentence* CharWidthCache::CurrentRun() { return Shared().currentRun; }

int CharWidthCache::MeasuredFontCount() { return Shared().measuredFonts; }

platform::LogFont CharWidthCache::CacheKey(int entry) {
  if (entry < 0 || entry >= kCacheSize) return {};
  return Shared().cache[static_cast<size_t>(entry)].key;
}

// The loaded table, the current run and the measurement count survive, so widths already loaded
// stay readable.
void CharWidthCache::ResetCache() {
  SharedWidths& shared = Shared();
  for (auto& entry : shared.cache) entry = {};
  shared.nextEntry = 0;
}

// Keeps a later object-cell query from following a pointer to a destroyed run. The table keeps its
// widths.
void CharWidthCache::ForgetRun(const CSentence* run) {
  if (Shared().currentRun == run) Shared().currentRun = nullptr;
}

}  // namespace pellon
