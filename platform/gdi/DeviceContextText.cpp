// Text output and measuring of code page 936 text.

#include <QGlyphRun>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/DeviceContextImpl.h"
#include "platform/text/ByteString.h"

namespace platform {
namespace {

using gdi_detail::Cp936Char;
using gdi_detail::SplitCp936;

// Halves go away from zero, so 7.5 becomes 8 and -7.5 becomes -8.
int Round(double value) { return static_cast<int>(std::lround(value)); }

// The measuring and drawing code below both use this test, so a control character gets neither a
// glyph nor an extra character gap. The blank, 0x20, counts as an ordinary character.
bool IsControl(char32_t code) { return code < 0x20; }

}  // namespace

// ---- realising the current font ----

gdi_detail::FontFace* DeviceContext::Impl::FaceOf(const LogFont& lf) const {
  // Height and width are left out of the key because the face works in units per em; Realize
  // applies the size afterwards. The whole name array is compared, including bytes after the
  // terminator, so a difference there only costs another FaceFor lookup.
  for (const FaceMemo& memo : faceMemos) {
    if (memo.face != nullptr && memo.weight == lf.weight && memo.italic == lf.italic &&
        std::memcmp(memo.faceName, lf.faceName, sizeof lf.faceName) == 0) {
      return memo.face;
    }
  }
  // On a miss the slots are reused in turn, so the entry filled longest ago is overwritten. The
  // memo is changed inside a const method and keeps a plain pointer to the face that FaceFor
  // returned by reference.
  FaceMemo& memo = faceMemos[nextFaceMemo];
  nextFaceMemo = (nextFaceMemo + 1) % kFaceMemos;
  std::memcpy(memo.faceName, lf.faceName, sizeof lf.faceName);
  memo.weight = lf.weight;
  memo.italic = lf.italic;
  memo.face = &gdi_detail::FaceFor(lf);
  return memo.face;
}

// Turns the logical font into sizes for the current scale. Logical values (emLogical, ascent,
// descent) serve measuring, device values (emDevice, stretch) serve glyph rendering. Callers
// realise afresh for each operation, so a changed font or mapping is picked up.
RealizedFont DeviceContext::Impl::Realize() const {
  RealizedFont f;
  const LogFont& lf = s.font.GetLogFont();
  f.face = FaceOf(lf);
  f.deviceXPerLogical = std::abs(ScaleX());
  f.deviceYPerLogical = std::abs(ScaleY());
  const double cellPerEm = f.face->AscentPerEm() + f.face->DescentPerEm();
  double emLogical = 0;
  // A negative height gives the em size itself, a positive one the whole cell of ascent plus
  // descent. With 0.9 and 0.3 per em, a height of 20 gives an em of 20 / 1.2 = 16.67. Zero selects
  // a default of 12 pixels at kScreenDpi, scaled to the device resolution and converted back to
  // logical units.
  if (lf.height < 0) {
    emLogical = -static_cast<double>(lf.height);
  } else if (lf.height > 0) {
    emLogical = lf.height / cellPerEm;
  } else {
    emLogical = 12.0 * dpiY / kScreenDpi / f.deviceYPerLogical;
  }
  // Sizes beyond any page are cut down to keep glyph rendering bounded.
  constexpr double kMaxEmPixels = 16384.0;
  if (emLogical * f.deviceYPerLogical > kMaxEmPixels) emLogical = kMaxEmPixels / f.deviceYPerLogical;
  f.emDevice = emLogical * f.deviceYPerLogical;
  f.emLogical = Round(emLogical);
  // For a cell height the descent is the remainder, so that ascent and descent add up to exactly
  // lf.height. Rounding both separately could miss it by one.
  if (lf.height > 0) {
    f.ascent = Round(f.face->AscentPerEm() * emLogical);
    f.descent = lf.height - f.ascent;
  } else {
    f.ascent = Round(f.face->AscentPerEm() * emLogical);
    f.descent = Round(f.face->DescentPerEm() * emLogical);
  }
  // The requested width is compared with the natural advance of 'x'. Width 10 at 2 pixels per unit
  // against a natural 16 pixels gives 20 / 16 = 1.25. The sign of the width is ignored, and a zero
  // advance leaves the stretch alone to avoid a division by zero.
  if (lf.width != 0) {
    const double natural = f.face->Glyph(U'x').advancePerEm * f.emDevice;
    if (natural > 0) f.stretch = std::abs(lf.width) * f.deviceXPerLogical / natural;
  }
  // Escapement is given in tenths of a degree, so 900 means 90 degrees.
  f.escapementDegrees = lf.escapement / 10.0;
  return f;
}

// Each character is rounded to whole logical units on its own, so a text's width is the exact sum
// of its characters: 15 device pixels at 2 pixels per unit give 8. The character extra is left for
// the callers to add.
int DeviceContext::Impl::CharAdvance(char32_t code, const RealizedFont& font) const {
  if (IsControl(code)) return 0;
  const double device = font.face->Glyph(code).advancePerEm * font.emDevice * font.stretch;
  return Round(device / font.deviceXPerLogical);
}

// Returns one entry per byte, the layout that OutputText also expects in dx. Tab stops are counted
// from the start of the given text, and a tabWidth of 0 makes a tab an ordinary control character
// of no width.
std::vector<int> DeviceContext::Impl::ByteAdvances(std::string_view text, const RealizedFont& font,
                                                   int tabWidth) const {
  std::vector<int> advances(text.size(), 0);
  int x = 0;
  for (const Cp936Char& c : SplitCp936(text)) {
    int advance = 0;
    if (c.code == U'\t' && tabWidth > 0) {
      // Moves to the next stop strictly after x: with stops every 64 units, x = 50 advances 14 and
      // x = 64 advances a full 64.
      advance = (x / tabWidth + 1) * tabWidth - x;
    } else {
      advance = CharAdvance(c.code, font) + (IsControl(c.code) ? 0 : s.charExtra);
    }
    if (c.length == 2) {
      // The lead byte takes the larger half, so 13 splits into 7 and 6 and the two still sum to
      // the character's advance.
      advances[c.offset] = advance - advance / 2;
      advances[c.offset + 1] = advance / 2;
    } else {
      advances[c.offset] = advance;
    }
    x += advance;
  }
  return advances;
}

// ---- drawing a line of text ----

int DeviceContext::Impl::OutputText(int x, int y, unsigned align, std::string_view text, const int* dx,
                                    const QRect* clip, bool opaqueCells) {
  // Returns the logical width even when nothing can be painted, because ExtTextOut moves the
  // current position by it. The caller's dx must hold an entry for each byte of the text, not for
  // each character.
  const RealizedFont font = Realize();
  const std::vector<Cp936Char> chars = SplitCp936(text);
  std::vector<int> positions;
  positions.reserve(chars.size());
  const std::vector<int> own = dx == nullptr ? ByteAdvances(text, font) : std::vector<int>();
  const int* advances = dx != nullptr ? dx : own.data();
  int width = 0;
  // Start positions are kept in logical units from the start of the line; a double-byte character
  // consumes both of its byte entries.
  for (const Cp936Char& c : chars) {
    positions.push_back(width);
    width += advances[c.offset] + (c.length == 2 ? advances[c.offset + 1] : 0);
  }

  const double sx = font.deviceXPerLogical;
  const double sy = font.deviceYPerLogical;
  const double widthDevice = width * sx;
  const double ascentDevice = font.ascent * sy;
  const double descentDevice = font.descent * sy;
  double offsetX = 0;
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider value
  // must be compared in full and tested first.
  if ((align & TA_CENTER) == TA_CENTER) offsetX = -widthDevice / 2.0;
  else if (align & TA_RIGHT) offsetX = -widthDevice;
  // Distance from the reference point down to the base line. Top alignment puts the base line one
  // ascent below the point, bottom alignment one descent above it.
  double baseline = ascentDevice;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
  else if (align & TA_BOTTOM) baseline = -descentDevice;

  QTransform frame;  // text frame (x along the base line, y down, origin at the reference point) to device
  frame.translate(ToDeviceF(x, y).x(), ToDeviceF(x, y).y());
  // Escapement runs counter-clockwise while a positive Qt rotation runs clockwise with y down,
  // hence the minus. Rotating before the alignment offset is added makes the offset follow the
  // slanted base line, so the text turns about its reference point.
  frame.rotate(-font.escapementDegrees);
  frame.translate(offsetX, baseline);  // now the origin is the start of the base line

  // Glyph outlines for paths and overlays, glyph runs for painting. A vertical face ('@') turns its
  // double-byte characters a quarter counter-clockwise about their cells, so that they stand upright on a
  // base line that runs downwards.
  const bool vertical = s.font.GetLogFont().faceName[0] == '@';
  const bool collect = pathOpen || overlay != nullptr;
  QPainterPath outlines;
  // The glyphs of each font the characters are drawn from, drawn font by font in the order of the fonts.
  struct FontGlyphs {
    int fontIndex;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  std::vector<FontGlyphs> glyphs;
  const auto glyphsOf = [&](int fontIndex) -> FontGlyphs& {
    for (FontGlyphs& run : glyphs) {
      if (run.fontIndex == fontIndex) return run;
    }
    // Inserting before the first higher index keeps the runs sorted. An insertion can move the
    // other entries, so a reference returned earlier must not be kept across calls.
    auto at = std::find_if(glyphs.begin(), glyphs.end(),
                           [&](const FontGlyphs& run) { return run.fontIndex > fontIndex; });
    at = glyphs.insert(at, FontGlyphs{fontIndex, {}, {}});
    at->glyphs.reserve(static_cast<qsizetype>(chars.size()));
    at->positions.reserve(static_cast<qsizetype>(chars.size()));
    return *at;
  };
  struct TurnedGlyph {
    int fontIndex;
    quint32 glyph;
    QTransform place;
  };
  std::vector<TurnedGlyph> turned;
  // Faces without the bold or italic variant asked for: slanted about the base line, emboldened by drawing
  // the glyphs again a little to the right (in proportion to the size, so every device shows the same).
  const double boldShift = std::max(1.0, font.emDevice * gdi_detail::kSyntheticBoldPerEm);
  auto slantOf = [&font](int fontIndex) {
    // Maps x to x - slant * y. Points on the base line stay put, and those above it, where y is
    // negative, move right.
    return font.face->SynthesisOf(fontIndex).italic ? QTransform(1, 0, -gdi_detail::kSyntheticSlant, 1, 0, 0)
                                                    : QTransform();
  };
  // With the winding rule the overlapping second copy of a bold glyph stays filled; the default
  // odd-even rule would punch holes where the copies overlap.
  if (collect) outlines.setFillRule(Qt::WindingFill);
  for (size_t i = 0; i < chars.size(); ++i) {
    // Only the glyph is skipped. The character's advance is already in the positions, which is how
    // an expanded tab leaves its gap.
    if (IsControl(chars[i].code)) continue;
    const gdi_detail::GlyphInfo& info = font.face->Glyph(chars[i].code);
    // glyphFrame stretches x later, so the position is divided by the stretch first: 30 pixels at
    // stretch 2 is stored as 15 and lands at 30 again.
    const QPointF at(positions[i] * sx / font.stretch, 0);
    QTransform place = QTransform::fromTranslate(at.x(), at.y());
    const bool turn = vertical && chars[i].length == 2;
    if (turn) {
      const double advance = info.advancePerEm * font.emDevice;
      // The vertical middle of the cell relative to the base line: ascent 16 and descent 4 give
      // -6. The transformation below moves the cell's centre to the origin, turns it and moves it
      // back; QTransform products apply the left factor first.
      const double middle = (descentDevice - ascentDevice) / 2.0;
      place = QTransform::fromTranslate(-advance / 2.0, -middle) * QTransform().rotate(-90) *
              QTransform::fromTranslate(at.x() + advance / 2.0, middle);
    }
    if (collect) {
      const QPainterPath glyph =
          slantOf(info.fontIndex).map(font.face->RawFontAt(info.fontIndex, font.emDevice).pathForGlyph(info.glyph));
      outlines.addPath(place.map(glyph));
      if (font.face->SynthesisOf(info.fontIndex).bold) {
        outlines.addPath((place * QTransform::fromTranslate(boldShift / font.stretch, 0)).map(glyph));
      }
    } else if (turn) {
      // A glyph run carries positions but no rotation, so each turned glyph is kept with its own
      // transformation and drawn as a run of one.
      turned.push_back({info.fontIndex, info.glyph, place});
    } else {
      FontGlyphs& run = glyphsOf(info.fontIndex);
      run.glyphs.push_back(info.glyph);
      run.positions.push_back(at);
    }
  }
  // The stretch acts before the frame and so along the base line only, whatever the rotation.
  // Underline and strike-out use the plain frame because widthDevice already includes the stretch.
  QTransform glyphFrame = QTransform::fromScale(font.stretch, 1) * frame;
  const LogFont& lf = s.font.GetLogFont();
  QPainterPath lines;
  const double thickness = std::max(1.0, font.face->LineThicknessPerEm() * font.emDevice);
  if (lf.underline) {
    lines.addRect(QRectF(0, font.face->UnderlinePositionPerEm() * font.emDevice, widthDevice, thickness));
  }
  // The strike-out position is measured upwards, hence the minus, and half the thickness centres
  // the bar on it.
  if (lf.strikeOut) {
    lines.addRect(QRectF(0, -font.face->StrikeOutPositionPerEm() * font.emDevice - thickness / 2, widthDevice,
                         thickness));
  }

  // An open path takes precedence over overlay and painter: the text only adds its outlines, and
  // no colour or background is applied.
  if (pathOpen) {
    path.addPath(glyphFrame.map(outlines));
    path.addPath(frame.map(lines));
    return width;
  }
  if (overlay != nullptr) {
    QPainterPath all = glyphFrame.map(outlines);
    all.addPath(frame.map(lines));
    overlay->Toggle(all, QPen(Qt::NoPen), QBrush(ToQColor(s.textColor)), R2_COPYPEN);
    return width;
  }
  if (painter == nullptr || ended) return width;

  PreparePainter(baseTransform);
  // The rectangle is in device coordinates and Qt reads it under the transformation current at
  // this call, so it must be set before the text frame is installed.
  if (clip != nullptr) painter->setClipRect(*clip, Qt::IntersectClip);
  painter->setTransform(frame * baseTransform);
  // The background goes down before the glyphs, which it would otherwise cover. It is drawn in the
  // text frame and therefore turns with rotated text.
  if (opaqueCells) {
    painter->fillRect(QRectF(0, -ascentDevice, widthDevice, ascentDevice + descentDevice), ToQColor(s.bkColor));
  }
  const QColor color = ToQColor(s.textColor);
  painter->setTransform(glyphFrame * baseTransform);
  painter->setPen(color);
  // A glyph run at a transformation, twice for synthetic bold.
  auto drawRun = [&](const QGlyphRun& run, int fontIndex, const QTransform& place) {
    const QTransform slanted = slantOf(fontIndex) * place * glyphFrame * baseTransform;
    painter->setTransform(slanted);
    painter->drawGlyphRun(QPointF(0, 0), run);
    if (font.face->SynthesisOf(fontIndex).bold) {
      painter->setTransform(QTransform::fromTranslate(boldShift / font.stretch, 0) * slanted);
      painter->drawGlyphRun(QPointF(0, 0), run);
    }
  };
  for (const FontGlyphs& each : glyphs) {
    QGlyphRun run;
    run.setRawFont(font.face->RawFontAt(each.fontIndex, font.emDevice));
    run.setGlyphIndexes(each.glyphs);
    run.setPositions(each.positions);
    drawRun(run, each.fontIndex, QTransform());
  }
  for (const TurnedGlyph& glyph : turned) {
    QGlyphRun run;
    run.setRawFont(font.face->RawFontAt(glyph.fontIndex, font.emDevice));
    run.setGlyphIndexes({glyph.glyph});
    run.setPositions({QPointF(0, 0)});
    drawRun(run, glyph.fontIndex, glyph.place);
  }
  if (!lines.isEmpty()) {
    painter->setTransform(frame * baseTransform);
    painter->fillPath(lines, color);
  }
  return width;
}

bool DeviceContext::TextOut(int x, int y, std::string_view text) {
  return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

// With TA_UPDATECP the passed x and y are ignored in favour of the current position. The rectangle
// is filled before the text is drawn over it.
bool DeviceContext::ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                               const int* dx) {
  const unsigned align = d_->s.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  if (updateCp) {
    x = d_->s.currentPosition.x;
    y = d_->s.currentPosition.y;
  }
  QRect deviceRect;
  if (rect != nullptr) deviceRect = d_->ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
  if (rect != nullptr && (options & ETO_OPAQUE) && !d_->pathOpen) {
    QPainterPath area;
    area.addRect(QRectF(deviceRect));
    d_->FillDevice(area, QBrush(ToQColor(d_->s.bkColor)), R2_COPYPEN);
  }
  const bool clipped = rect != nullptr && (options & ETO_CLIPPED);
  // Cell backgrounds depend on the background mode alone, independently of ETO_OPAQUE, which fills
  // the rectangle.
  const int width = d_->OutputText(x, y, align, text, dx, clipped ? &deviceRect : nullptr, d_->s.bkMode == OPAQUE);
  if (updateCp) {
    // From x = 100 a width of 40 leads to 60 with right alignment and to 140 with left, so that
    // the next output continues where this one ended.
    if ((align & TA_CENTER) == TA_CENTER) {
      // the current position stays
    } else if (align & TA_RIGHT) {
      d_->s.currentPosition.x -= width;
    } else {
      d_->s.currentPosition.x += width;
    }
  }
  return true;
}

// ---- measuring ----

Size DeviceContext::GetTextExtent(std::string_view text) const {
  const RealizedFont font = d_->Realize();
  // The sum of the byte advances, character by character.
  int width = 0;
  // Decodes in place instead of building vectors. The result must stay equal to the sum of
  // ByteAdvances without tab stops, so a change to the advance rule belongs in both places.
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharLengthAt(text, i);
    const auto first = static_cast<unsigned char>(text[i]);
    const char32_t code = gdi_detail::DecodeCp936Code(
        length == 2 ? (first << 8) | static_cast<unsigned char>(text[i + 1]) : first);
    width += d_->CharAdvance(code, font) + (IsControl(code) ? 0 : d_->s.charExtra);
    i += length;
  }
  return Size(width, font.ascent + font.descent);
}

// When given, partialExtents needs an entry for each byte. The size covers the whole text, even
// the part beyond maxExtent.
bool DeviceContext::GetTextExtentExPoint(std::string_view text, int maxExtent, int* fit, int* partialExtents,
                                         Size* size) const {
  const RealizedFont font = d_->Realize();
  const std::vector<int> advances = d_->ByteAdvances(text, font);
  int extent = 0;
  int fitting = 0;
  for (const Cp936Char& c : SplitCp936(text)) {
    int after = extent + advances[c.offset];
    if (partialExtents != nullptr) partialExtents[c.offset] = after;
    if (c.length == 2) {
      after += advances[c.offset + 1];
      if (partialExtents != nullptr) partialExtents[c.offset + 1] = after;
    }
    extent = after;
    // The count grows only while everything before the character fitted, so a negative character
    // extra that shrinks the extent again cannot resume it. It moves by whole characters: three
    // advances of 10 against a limit of 25 give 2.
    if (extent <= maxExtent && fitting == static_cast<int>(c.offset)) fitting = static_cast<int>(c.offset + c.length);
  }
  if (fit != nullptr) *fit = fitting;
  if (size != nullptr) *size = Size(extent, font.ascent + font.descent);
  return true;
}

bool DeviceContext::GetCharWidth(unsigned first, unsigned last, int* widths) const {
  // The upper limit also keeps the loop counter from wrapping. The widths array must hold last -
  // first + 1 entries, and the character extra is not included in them.
  if (widths == nullptr || last < first || last > 0xFFFF) return false;
  const RealizedFont font = d_->Realize();
  for (unsigned code = first; code <= last; ++code) {
    widths[code - first] = d_->CharAdvance(gdi_detail::DecodeCp936Code(code), font);
  }
  return true;
}

std::vector<int> DeviceContext::GetCharAdvances(std::string_view text) const {
  return d_->ByteAdvances(text, d_->Realize());
}

bool DeviceContext::GetTextMetrics(TextMetrics* metrics) const {
  if (metrics == nullptr) return false;
  const RealizedFont font = d_->Realize();
  const LogFont& lf = d_->s.font.GetLogFont();
  metrics->ascent = font.ascent;
  metrics->descent = font.descent;
  metrics->height = font.ascent + font.descent;
  // The part of the cell that exceeds the em: a height of 20 with an em of 17 gives 3. Rounding or
  // a small cell could make it negative, hence the limit at 0.
  metrics->internalLeading = std::max(0, metrics->height - font.emLogical);
  metrics->externalLeading = Round(font.face->ExternalLeadingPerEm() * font.emDevice / font.deviceYPerLogical);
  // When the font asks for a width, the stretch was derived from this same 'x', so the requested
  // width comes back here.
  metrics->aveCharWidth = d_->CharAdvance(U'x', font);
  metrics->maxCharWidth =
      Round(font.face->MaxCharWidthPerEm() * font.emDevice * font.stretch / font.deviceXPerLogical);
  // A weight of 0 means no preference and is reported as normal.
  metrics->weight = lf.weight == 0 ? FW_NORMAL : lf.weight;
  metrics->italic = lf.italic != 0;
  metrics->underlined = lf.underline != 0;
  metrics->struckOut = lf.strikeOut != 0;
  metrics->charSet = lf.charSet;
  return true;
}

// Gives the name stored in the logical font, not that of the face realised for it.
std::string DeviceContext::GetTextFace() const { return d_->s.font.GetLogFont().FaceName(); }

}  // namespace platform
