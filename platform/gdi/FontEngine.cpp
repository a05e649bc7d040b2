/*
 * Turns font descriptions into raw fonts, characters into glyphs with per-em advances, and code
 * page 936 bytes into the code points those lookups take. FaceFor keeps one FontFace per family,
 * weight and italic flag, and each face fills its glyph table on demand. A glyph's fontIndex is
 * the index RawFontAt and SynthesisOf expect. It addresses three parallel vectors that only
 * AddRawFont extends, so an index stays valid as long as its face.
 */
#include "platform/gdi/FontEngine.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>
#include <cmath>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace platform::gdi_detail {
namespace {

// Raw fonts for measuring are taken at this pixel size; advances are kept per em.
constexpr double kReferencePixels = 256.0;
// Sized fonts kept per face before the cache is emptied.
constexpr size_t kMaxSizedFonts = 48;

bool StyleHas(const QString& styleName, std::initializer_list<const char*> words) {
  const QString style = styleName.toLower();
  for (const char* word : words) {
    if (style.contains(QLatin1String(word))) return true;
  }
  return false;
}

bool IsBoldStyle(const QString& styleName) {
  return StyleHas(styleName, {"bold", "black", "heavy", "demi", "semibold", "extrabold", "ultra", "粗"});
}

bool IsItalicStyle(const QString& styleName) { return StyleHas(styleName, {"italic", "oblique", "slanted", "斜"}); }

// The face itself, chosen by family and style name, so that nothing is faked for it.
QRawFont PlainFace(const QRawFont& font) {
  QFont plain(font.familyName());
  plain.setStyleName(font.styleName());
  plain.setPixelSize(static_cast<int>(kReferencePixels));
  plain.setHintingPreference(QFont::PreferNoHinting);
  plain.setKerning(false);
  QRawFont raw = QRawFont::fromFont(plain);
  // The font system may answer with a substitute. Unless family and style both come back as asked,
  // the original font is kept, so that glyph indices still belong to the same face.
  if (!raw.isValid() || raw.familyName() != font.familyName() || raw.styleName() != font.styleName()) return font;
  return raw;
}

bool SameFace(const QRawFont& a, const QRawFont& b) {
  return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.weight() == b.weight() &&
         a.style() == b.style();
}

}  // namespace

FontFace::FontFace(const QString& family, int weight, bool italic)
    : family_(family), bold_(weight >= 600), italic_(italic) {
  baseFont_ = QFont(family);
  baseFont_.setPixelSize(static_cast<int>(kReferencePixels));
  baseFont_.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
  baseFont_.setItalic(italic);
  baseFont_.setHintingPreference(QFont::PreferNoHinting);
  baseFont_.setKerning(false);

  QRawFont primary = QRawFont::fromFont(baseFont_);
  if (!primary.isValid()) {
    QFont fallback(QStringLiteral("sans-serif"));
    fallback.setPixelSize(static_cast<int>(kReferencePixels));
    primary = QRawFont::fromFont(fallback);
  }
  // Added first, the primary takes index 0, which Resolve uses for the missing-glyph box and
  // RawFontAt for an index out of range. It is added even when invalid, so slot 0 exists.
  AddRawFont(primary);
  QRawFont han = QRawFont::fromFont(baseFont_, QFontDatabase::SimplifiedChinese);
  if (han.isValid()) AddRawFont(han);

  if (primary.isValid()) {
    // Dividing by the pixel size makes the metrics independent of size: an ascent of 224 at 256
    // pixels is kept as 0.875. If no valid font was found, the defaults in the class stay.
    const double size = primary.pixelSize();
    ascent_ = primary.ascent() / size;
    descent_ = primary.descent() / size;
    leading_ = primary.leading() / size;
    maxCharWidth_ = primary.maxCharWidth() / size;
    underlinePosition_ = primary.underlinePosition() / size;
    // The floor of 0.02 em keeps a font that reports no thickness from losing its lines.
    lineThickness_ = std::max(primary.lineThickness() / size, 0.02);
    // Half the x-height runs through the middle of small letters: 128 pixels of 256 give 0.25 em.
    // A font that reports no x-height gets a third of the ascent.
    strikeOutPosition_ = primary.xHeight() / size / 2.0;
    if (strikeOutPosition_ <= 0) strikeOutPosition_ = ascent_ / 3.0;
  }
}

int FontFace::AddRawFont(const QRawFont& font) {
  for (size_t i = 0; i < rawFonts_.size(); ++i) {
    if (SameFace(rawFonts_[i], font)) return static_cast<int>(i);
  }
  // The three vectors must grow together, since one index serves them all. The font as resolved
  // stays in rawFonts_ for measuring.
  rawFonts_.push_back(font);
  Synthesis synthesis;
  synthesis.bold = bold_ && !IsBoldStyle(font.styleName());
  synthesis.italic = italic_ && !IsItalicStyle(font.styleName());
  synthesis_.push_back(synthesis);
  // Where the drawing will embolden or slant, it must start from the plain face; a variant already
  // faked by the system would get the effect twice.
  drawFonts_.push_back(synthesis.bold || synthesis.italic ? PlainFace(font) : font);
  return static_cast<int>(rawFonts_.size() - 1);
}

GlyphInfo FontFace::Resolve(char32_t ch) {
  GlyphInfo info;
  const QString text = QString::fromUcs4(&ch, 1);
  auto measure = [&](int index) {
    const QRawFont& font = rawFonts_[index];
    QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.isEmpty()) return false;
    QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    info.fontIndex = index;
    info.glyph = glyphs.front();
    info.advancePerEm = advances.isEmpty() ? 0.0 : advances.front().x() / font.pixelSize();
    return true;
  };
  for (size_t i = 0; i < rawFonts_.size() && i < 2; ++i) {
    if (rawFonts_[i].supportsCharacter(ch) && measure(static_cast<int>(i))) return info;
  }
  // Whatever face the system falls back to for this character.
  QTextLayout layout(text, baseFont_);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // Glyph 0 is the missing-glyph box, so a run that starts with it means the fallback found
  // nothing.
  if (!runs.isEmpty() && !runs.front().glyphIndexes().isEmpty() && runs.front().glyphIndexes().front() != 0) {
    const int index = AddRawFont(runs.front().rawFont());
    if (rawFonts_[index].supportsCharacter(ch) && measure(index)) return info;
  }
  // No face has it: the primary font's missing-glyph box.
  info.fontIndex = 0;
  info.glyph = 0;
  QList<QPointF> advances = rawFonts_[0].advancesForGlyphIndexes({0u}, QRawFont::UseDesignMetrics);
  info.advancePerEm = advances.isEmpty() ? 0.5 : advances.front().x() / rawFonts_[0].pixelSize();
  return info;
}

// Failed lookups are stored too, so the costly text layout runs once per character. References
// into an unordered_map survive rehashing, so the result stays valid as long as the face.
const GlyphInfo& FontFace::Glyph(char32_t ch) {
  auto found = glyphs_.find(ch);
  if (found != glyphs_.end()) return found->second;
  return glyphs_.emplace(ch, Resolve(ch)).first->second;
}

QRawFont FontFace::RawFontAt(int fontIndex, double emPixels) {
  if (fontIndex < 0 || fontIndex >= static_cast<int>(rawFonts_.size())) fontIndex = 0;
  // Sizes are keyed in 1/64 pixel steps: 12.0 gives 768, and 12.005 also rounds to 768 and shares
  // the font made for whichever came first.
  const long long key = std::llround(emPixels * 64.0);
  auto found = sized_.find({fontIndex, key});
  if (found != sized_.end()) return found->second;
  // Emptying the cache is harmless to callers because fonts are returned by value.
  if (sized_.size() >= kMaxSizedFonts) sized_.clear();
  QRawFont font = drawFonts_[fontIndex];
  font.setPixelSize(std::max(emPixels, 0.01));
  sized_.emplace(std::make_pair(fontIndex, key), font);
  return font;
}

Synthesis FontFace::SynthesisOf(int fontIndex) const {
  if (fontIndex < 0 || fontIndex >= static_cast<int>(synthesis_.size())) return {};
  return synthesis_[fontIndex];
}

QString FamilyOf(const LogFont& logFont) {
  std::string face = logFont.FaceName();
  if (!face.empty() && face.front() == '@') face.erase(0, 1);
  // Tested after the '@' is dropped, so a name of '@' alone gets the default as well.
  if (face.empty()) return QString::fromUtf8("宋体");
  return Cp936ToQString(face);
}

namespace {

using FaceCache = std::map<std::tuple<QString, int, bool>, std::unique_ptr<FontFace>>;

FaceCache& Faces() {
  static FaceCache faces;
  return faces;
}

// Fonts must go before the application object that owns the font machinery.
void ReleaseFaces() { Faces().clear(); }

}  // namespace

FontFace& FaceFor(const LogFont& logFont) {
  FaceCache& faces = Faces();
  // The map is empty on first use and again after ReleaseFaces. As a face is inserted below, the
  // routine is registered once per filling.
  if (faces.empty()) qAddPostRoutine(ReleaseFaces);
  // Normalized before the key is built, so weights 0 and 400 share one face.
  const int weight = logFont.weight <= 0 ? 400 : std::clamp(static_cast<int>(logFont.weight), 1, 1000);
  const bool italic = logFont.italic != 0;
  auto key = std::make_tuple(FamilyOf(logFont), weight, italic);
  auto found = faces.find(key);
  if (found != faces.end()) return *found->second;
  auto face = std::make_unique<FontFace>(std::get<0>(key), weight, italic);
  return *faces.emplace(std::move(key), std::move(face)).first->second;
}

char32_t DecodeCp936Code(unsigned code) {
  static std::unordered_map<unsigned, char32_t> cache;
  if (code < 0x80) return static_cast<char32_t>(code);
  auto found = cache.find(code);
  if (found != cache.end()) return found->second;
  std::string bytes;
  if (code <= 0xFF) {
    bytes.push_back(static_cast<char>(code));
  } else if (code <= 0xFFFF) {
    bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
  }
  char32_t result = 0xFFFD;
  // A lone lead byte, a pair whose first byte is no lead byte, and a code above 0xFFFF, which
  // leaves bytes empty, all keep U+FFFD. The code 0xCBCE becomes the bytes CB CE and decodes to 宋,
  // U+5B8B.
  if (!bytes.empty() && (bytes.size() == 1 ? !IsDBCSLeadByte(bytes[0]) : IsDBCSLeadByte(bytes[0]))) {
    const QList<uint> ucs = Cp936ToQString(bytes).toUcs4();
    if (ucs.size() == 1) result = static_cast<char32_t>(ucs.front());
  }
  cache.emplace(code, result);
  return result;
}

// Walks the text by character length, so offsets count bytes: 41 CB CE gives 'A' at offset 0 with
// length 1 and 宋 at offset 1 with length 2. The loop relies on CharLengthAt returning at least 1,
// and 2 only when a second byte follows.
std::vector<Cp936Char> SplitCp936(std::string_view text) {
  std::vector<Cp936Char> chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharLengthAt(text, i);
    Cp936Char c;
    c.offset = i;
    c.length = length;
    const auto first = static_cast<unsigned char>(text[i]);
    if (length == 2) {
      c.code = DecodeCp936Code((first << 8) | static_cast<unsigned char>(text[i + 1]));
    } else {
      c.code = DecodeCp936Code(first);
    }
    chars.push_back(c);
    i += length;
  }
  return chars;
}

}  // namespace platform::gdi_detail
