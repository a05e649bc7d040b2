#pragma once
// Pens, brushes and fonts. They are small values: selecting one into a device context returns the one it
// replaces, which the caller selects back to restore:
//
//   platform::Pen old = dc.SelectObject(platform::Pen(platform::PS_DOT, 1, platform::RGB(255, 0, 0)));
//   dc.Rectangle(rect);
//   dc.SelectObject(old);

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/gdi/Color.h"
#include "platform/gdi/GdiConstants.h"

namespace platform {

// A pen: style (PS_*), width in logical units (0 = one device pixel whatever the mapping) and colour.
// Pens wider than one pixel draw dashed styles solid, with round ends and joins.
class Pen {
 public:
  constexpr Pen() = default;  // the default pen of a device context: solid, one pixel, black
  constexpr Pen(int style, int width, COLORREF color) : style_(style), width_(width), color_(color) {}

  static constexpr Pen Null() { return Pen(PS_NULL, 0, 0); }

  constexpr int Style() const { return style_; }
  constexpr int Width() const { return width_; }
  constexpr COLORREF Color() const { return color_; }
  constexpr bool IsNull() const { return style_ == PS_NULL; }
  constexpr bool operator==(const Pen&) const = default;

 private:
  int style_ = PS_SOLID;
  int width_ = 0;
  COLORREF color_ = RGB(0, 0, 0);
};

// A brush: solid, hatched (HS_* on an 8-pixel pattern, the gaps in the background colour when the background
// mode is OPAQUE) or null (no fill).
class Brush {
 public:
  constexpr Brush() = default;  // the default brush of a device context: solid white
  explicit constexpr Brush(COLORREF color) : style_(BS_SOLID), color_(color) {}
  constexpr Brush(int hatch, COLORREF color) : style_(BS_HATCHED), color_(color), hatch_(hatch) {}

  static constexpr Brush Solid(COLORREF color) { return Brush(color); }
  static constexpr Brush Hatched(int hatch, COLORREF color) { return Brush(hatch, color); }
  static constexpr Brush Null() { Brush b; b.style_ = BS_NULL; return b; }

  constexpr int Style() const { return style_; }
  constexpr COLORREF Color() const { return color_; }
  constexpr int Hatch() const { return hatch_; }
  constexpr bool IsNull() const { return style_ == BS_NULL; }
  constexpr bool operator==(const Brush&) const = default;

 private:
  int style_ = BS_SOLID;
  COLORREF color_ = RGB(255, 255, 255);
  int hatch_ = 0;
};

// The description of a font, laid out as the documents' font records are (60 bytes, comparable byte by byte).
// height: in logical units; negative = character (em) height, positive = cell height (ascent + descent),
//         0 = a default size.
// width: average character width in logical units; 0 = natural width, otherwise the font is stretched.
// escapement: angle of the base line in tenths of a degree, counter-clockwise.
// faceName: the family name in code page 936, zero-terminated.
struct LogFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;  // FW_*; 0 = normal
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = DEFAULT_CHARSET;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  char faceName[32] = {};

  // Sets the face name (code page 936), cut to 31 bytes without splitting a double-byte character.
  void SetFaceName(std::string_view cp936);
  std::string FaceName() const { return std::string(faceName, ::strnlen(faceName, sizeof faceName)); }

  bool operator==(const LogFont& other) const { return std::memcmp(this, &other, sizeof(LogFont)) == 0; }
};
static_assert(sizeof(LogFont) == 60, "font records are compared and stored as 60 bytes");

// A font made from a LogFont. The default font of a device context is 宋体 at 12 pixels.
class Font {
 public:
  Font();
  explicit Font(const LogFont& logFont) : logFont_(logFont) {}
  // The arguments of the classic font-creation call: height, width, escapement, orientation, weight, italic,
  // underline, strike-out, character set and face name (code page 936).
  static Font Create(int height, int width, int escapement, int orientation, int weight, bool italic,
                     bool underline, bool strikeOut, int charSet, std::string_view faceNameCp936);

  const LogFont& GetLogFont() const { return logFont_; }
  bool operator==(const Font& other) const { return logFont_ == other.logFont_; }

 private:
  LogFont logFont_;
};

// What GetTextMetrics answers, in logical units of the device context.
struct TextMetrics {
  int height = 0;            // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;   // height - character (em) height
  int externalLeading = 0;
  int aveCharWidth = 0;      // advance of 'x'
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underlined = false;
  bool struckOut = false;
  int charSet = DEFAULT_CHARSET;
};

}  // namespace platform
