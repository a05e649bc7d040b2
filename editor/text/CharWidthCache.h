#pragma once
// CharWidthCache: the measuring context of text runs.
//
// Opening a context makes one run current for measuring and loads the widths of that run's font into one
// width table shared by the whole control (hundredths of a millimetre): entries 32 to 127 hold the widths of
// the single-byte characters of the current western font, entry 31 the one width of every double-byte
// character of the current Chinese font (character spacing included), entries 0 to 30 are 0. Western fonts are
// measured at ten times their shown size so that widths in 0.01 mm keep their precision; the last ten western
// fonts keep their measured widths in a cache whose entries are replaced in turn.
//
// Everything here belongs to the user-interface thread: measurings must not run in parallel, and a context must
// be opened for a run before its widths are read.

#include <array>
#include <string_view>
#include <vector>

#include "editor/model/Types.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

class CSentence;

class CharWidthCache {
 public:
  static constexpr int kCacheSize = 10;
  static constexpr int kDoubleByteEntry = 31;

  // Opens the context on a device context (its resolutions) for the run.
  CharWidthCache(CDC* dc, CSentence* run);
  // Opens the context on the view's measuring device (the view's resolutions) for the run.
  CharWidthCache(CEditView* view, CSentence* run);

  // Loads the run's font widths into the shared table. False when the font cannot be made (the table keeps the
  // widths it had).
  bool LoadRunFont(CDC* dc, CSentence* run);
  bool IsLoaded() const { return m_loaded; }
  // Loads the western (single-byte) or the Chinese widths of the run's font, whatever the kind of its text, on
  // the measuring device. False when the font cannot be made.
  bool LoadRunFontOfKind(CSentence* run, bool western);
  // Whether the table holds the run's western (single-byte) or Chinese widths: loading one kind keeps the
  // entries of the other, until another run is loaded.
  bool HasWesternWidths() const { return m_hasWestern; }
  bool HasChineseWidths() const { return m_hasChinese; }

  // The width of a character code (first byte low, second byte high), 0.01 mm: the paragraph mark and the page
  // break 0, the object cell (22) the current run's object width times 10, other codes below 32 0, 32 to 127
  // the table width, every other code the double-byte width; small gives 75 %.
  int GetCharWidthByCode(unsigned code, bool small = false) const;
  // The width of a cell text in 0.1 mm; a leading paragraph mark cell is skipped.
  int GetTextWidth(std::string_view cells) const;
  // One device advance per byte of a plain text: cumulative positions in 0.1 mm converted to the view's pixels,
  // then differences.
  void GetCharAdvances(CEditView* view, std::string_view text, std::vector<int>& advances) const;

  // Both values of a pair converted with the vertical resolution (0.1 mm <-> device units).
  void MMToDeviceY(CSize& pair) const;
  void DeviceToMMY(CSize& pair) const;

  int DpiX() const { return m_dpiX; }
  int DpiY() const { return m_dpiY; }

  // ---- the shared state ----
  static int TableWidth(int index);
  static int DoubleByteWidth() { return TableWidth(kDoubleByteEntry); }
  static CSentence* CurrentRun();
  // How many western fonts were measured on a device since the program started (cache misses).
  static int MeasuredFontCount();
  // The font key of a cache entry (for tests).
  static platform::LogFont CacheKey(int entry);
  // Forgets the cached fonts (the widths are measured again on their next use).
  static void ResetCache();
  // Forgets the current run (called when a run is destroyed).
  static void ForgetRun(const CSentence* run);

 private:
  bool LoadFontOfKind(CDC* dc, CSentence* run, bool western);

  int m_dpiX = 96;
  int m_dpiY = 96;
  bool m_loaded = false;
  bool m_hasWestern = false;
  bool m_hasChinese = false;
};

}  // namespace pellon
