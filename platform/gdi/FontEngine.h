#pragma once
// Internal: fonts resolved from their descriptions, with size-independent character data.
//
// A face is resolved once per (face name, weight, italic). Every character is looked up in the primary font,
// then in the font the system picks for Han text, then in whatever font the system falls back to; its
// advance is kept per em from the unhinted outline, so advances scale linearly with the size.

#include <QRawFont>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiObjects.h"

namespace platform::gdi_detail {

// What the drawing adds to a face that lacks the asked-for variant: a face without a bold (italic) variant is
// drawn from its regular outlines, emboldened (slanted) by the drawing. Measuring is not affected.
struct Synthesis {
  bool bold = false;
  bool italic = false;
};

// The slant of synthetic italics (x shift per unit of height) and the stroke that synthetic bold adds, per em.
constexpr double kSyntheticSlant = 0.21;
constexpr double kSyntheticBoldPerEm = 1.0 / 24.0;

struct GlyphInfo {
  int fontIndex = 0;        // index into FontFace's raw fonts
  quint32 glyph = 0;        // glyph index in that font (0 = the missing-glyph box)
  double advancePerEm = 0;  // advance divided by the em size
};

class FontFace {
 public:
  FontFace(const QString& family, int weight, bool italic);

  const GlyphInfo& Glyph(char32_t ch);
  // The font at an em size in device pixels, for drawing and outlines.
  QRawFont RawFontAt(int fontIndex, double emPixels);
  // What the drawing must add to the glyphs of that font.
  Synthesis SynthesisOf(int fontIndex) const;

  double AscentPerEm() const { return ascent_; }
  double DescentPerEm() const { return descent_; }
  double ExternalLeadingPerEm() const { return leading_; }
  double MaxCharWidthPerEm() const { return maxCharWidth_; }
  double UnderlinePositionPerEm() const { return underlinePosition_; }
  double LineThicknessPerEm() const { return lineThickness_; }
  double StrikeOutPositionPerEm() const { return strikeOutPosition_; }
  QString FamilyName() const { return family_; }

 private:
  int AddRawFont(const QRawFont& font);
  GlyphInfo Resolve(char32_t ch);

  QString family_;
  QFont baseFont_;
  std::vector<QRawFont> rawFonts_;   // at the reference size, for measuring
  std::vector<QRawFont> drawFonts_;  // the same faces as drawn: without any variant the system would fake
  std::vector<Synthesis> synthesis_;
  bool bold_ = false;
  bool italic_ = false;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  std::map<std::pair<int, long long>, QRawFont> sized_;
  double ascent_ = 0.8, descent_ = 0.2, leading_ = 0, maxCharWidth_ = 1;
  double underlinePosition_ = 0.1, lineThickness_ = 0.05, strikeOutPosition_ = 0.25;
};

// The face for a font description (cached for the life of the process; used on the UI thread only).
FontFace& FaceFor(const LogFont& logFont);

// The family name a font description asks for, with a leading '@' (vertical fonts) dropped and 宋体 for none.
QString FamilyOf(const LogFont& logFont);

// A character of code page 936 text: its bytes' offset and length and its Unicode value.
struct Cp936Char {
  size_t offset = 0;
  size_t length = 1;
  char32_t code = 0;
};
std::vector<Cp936Char> SplitCp936(std::string_view text);
// The Unicode value of a single-byte code (0..255) or a double-byte code (lead << 8 | trail); U+FFFD when
// the code is not a character of code page 936.
char32_t DecodeCp936Code(unsigned code);

}  // namespace platform::gdi_detail
