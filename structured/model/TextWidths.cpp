// The per-font character width tables behind MeasureText.

#include "structured/model/TextWidths.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"

namespace structured {

namespace {

// Everything a character's width depends on: the font, the mapping between logical and device units, the
// device's vertical resolution (a font of no height takes its size from it) and the spacing after characters.
struct WidthKey {
  platform::LogFont font;
  std::int32_t viewportX, viewportY, windowX, windowY, dpiY, extra;

  bool operator==(const WidthKey& other) const { return std::memcmp(this, &other, sizeof(WidthKey)) == 0; }
};
static_assert(sizeof(WidthKey) == sizeof(platform::LogFont) + 6 * sizeof(std::int32_t), "keys are compared as bytes");

WidthKey KeyOf(const CDC& dc) {
  WidthKey key{};
  key.font = dc.GetCurrentFont().GetLogFont();
  const platform::Size viewport = dc.GetViewportExt();
  const platform::Size window = dc.GetWindowExt();
  key.viewportX = viewport.cx;
  key.viewportY = viewport.cy;
  key.windowX = window.cx;
  key.windowY = window.cy;
  key.dpiY = dc.GetDeviceCaps(platform::LOGPIXELSY);
  key.extra = dc.GetTextCharacterExtra();
  return key;
}

constexpr std::int32_t kUnmeasured = INT32_MIN;

// The widths of one font, in pages of 256 codes: a single byte is its own code, a double-byte character
// lead * 256 + trail, so the pages of single bytes and of each lead byte are made when first needed.
struct WidthTable {
  WidthKey key;
  int height = 0;
  platform::TextMetrics metrics;
  std::array<std::unique_ptr<std::array<std::int32_t, 256>>, 256> pages;

  std::int32_t& At(unsigned code) {
    auto& page = pages[code >> 8];
    if (!page) {
      page = std::make_unique<std::array<std::int32_t, 256>>();
      page->fill(kUnmeasured);
    }
    return (*page)[code & 0xFF];
  }
};

// The fonts measured lately, in this thread; the oldest goes when there are too many.
struct WidthTables {
  static constexpr size_t kMaxTables = 32;
  std::vector<std::unique_ptr<WidthTable>> tables;
  size_t next = 0;
  WidthTable* last = nullptr;

  WidthTable& For(const CDC& dc) {
    const WidthKey key = KeyOf(dc);
    if (last != nullptr && last->key == key) return *last;
    for (const auto& table : tables) {
      if (table->key == key) return *(last = table.get());
    }
    auto table = std::make_unique<WidthTable>();
    table->key = key;
    table->height = dc.GetTextExtent(std::string_view()).cy;
    dc.GetTextMetrics(&table->metrics);
    last = table.get();
    if (tables.size() < kMaxTables) {
      tables.push_back(std::move(table));
    } else {
      tables[next] = std::move(table);
      next = (next + 1) % kMaxTables;
    }
    return *last;
  }
};

thread_local WidthTables widthTables;

}  // namespace

platform::Size MeasureText(CDC* dc, std::string_view text) {
  if (dc == nullptr) return platform::Size(0, 0);
  WidthTable& table = widthTables.For(*dc);
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = platform::CharLengthAt(text, i);
    const auto first = static_cast<unsigned char>(text[i]);
    const unsigned code = length == 2 ? (first << 8) | static_cast<unsigned char>(text[i + 1]) : first;
    std::int32_t& cached = table.At(code);
    if (cached == kUnmeasured) cached = dc->GetTextExtent(text.substr(i, length)).cx;
    width += cached;
    i += length;
  }
  return platform::Size(width, table.height);
}

bool FontMetrics(CDC* dc, platform::TextMetrics* metrics) {
  if (dc == nullptr || metrics == nullptr) return false;
  *metrics = widthTables.For(*dc).metrics;
  return true;
}

}  // namespace structured
