// The text effects of runs: plain text, a grey shadow, an extrusion, outlined glyphs and layered (embossed and
// engraved) text. All coordinates are device pixels; `advances` holds one entry per byte of the text.

#include <algorithm>
#include <string_view>

#include "editor/model/CellText.h"
#include "editor/text/ArtText.h"
#include "editor/text/Sentence.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

int CharLength(std::string_view text, size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
}

// The characters as stroked and filled outlines (the pen in the text colour, the fill with the current brush).
void DrawOutlinedText(CDC* dc, int x, int y, unsigned options, const CRect* clip, std::string_view text,
                      const int* advances) {
  if (advances == nullptr) {
    dc->ExtTextOut(x, y, options, clip, text, nullptr);
    return;
  }
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 0, dc->GetTextColor()));
  dc->BeginPath();
  int at = x;
  for (size_t i = 0; i < text.size();) {
    const int length = CharLength(text, i);
    if (i + static_cast<size_t>(length) > text.size()) break;  // a lone lead byte at the end
    dc->ExtTextOut(at, y, options, clip, text.substr(i, static_cast<size_t>(length)), advances + i);
    for (int k = 0; k < length; ++k) at += advances[i + static_cast<size_t>(k)];
    i += static_cast<size_t>(length);
  }
  dc->EndPath();
  dc->StrokeAndFillPath();
  dc->SelectObject(oldPen);
}

void DrawShadowText(CDC* dc, int x, int y, unsigned options, const CRect* clip, std::string_view text,
                    const int* advances, int height) {
  const int dx = std::max(height / 18, 2);
  CRect moved = clip != nullptr ? *clip : CRect();
  moved.OffsetRect(dx, dx);
  const COLORREF color = dc->SetTextColor(0xC0C0C0);
  DrawOutlinedText(dc, x + dx, y + dx, options, clip != nullptr ? &moved : nullptr, text, advances);
  dc->SetTextColor(color);
  DrawOutlinedText(dc, x, y, options, clip, text, advances);
}

// Layers that step down and right (down = true) or up and left, in the layer colour, with the text on top.
void DrawLayeredText(CDC* dc, int x, int y, unsigned options, const CRect* clip, std::string_view text,
                     const int* advances, int height, COLORREF layerColor, bool down) {
  const int n = std::max(height / 50, 1);
  const int sign = down ? 1 : -1;
  const COLORREF color = dc->SetTextColor(layerColor);
  CRect moved = clip != nullptr ? *clip : CRect();
  moved.OffsetRect(sign * n, sign * n);
  for (int k = 0; k < n; ++k) {
    const int offset = sign * (n - k);
    dc->ExtTextOut(x + offset, y + offset, options, clip != nullptr ? &moved : nullptr, text, advances);
    moved.OffsetRect(-sign, -sign);
  }
  dc->SetTextColor(color);
  dc->ExtTextOut(x, y, options, clip, text, advances);
}

// Three-dimensional text, character by character: each character is extruded over its own cell (from its left
// edge over its advances, from y over the height) with the text colour as the side colour, a white face and
// depth factor 3, so the sides reach (height / 20) x 3 pixels (at least 5) to the right and down.
void DrawExtrudedRun(CDC* dc, int x, int y, int height, unsigned options, const CRect* clip, std::string_view text,
                     const int* advances) {
  if (advances == nullptr) {
    dc->ExtTextOut(x, y, options, clip, text, nullptr);
    return;
  }
  constexpr int kDepthFactor = 3;
  const COLORREF side = dc->GetTextColor();
  const platform::Brush face = platform::Brush::Solid(0xFFFFFF);
  int at = x;
  for (size_t i = 0; i < text.size();) {
    const int length = CharLength(text, i);
    if (i + static_cast<size_t>(length) > text.size()) break;  // a lone lead byte at the end
    int cellWidth = 0;
    for (int k = 0; k < length; ++k) cellWidth += advances[i + static_cast<size_t>(k)];
    DrawExtrudedText(dc, text.substr(i, static_cast<size_t>(length)), CRect(at, y, at + cellWidth, y + height), side,
                     &face, kDepthFactor);
    at += cellWidth;
    i += static_cast<size_t>(length);
  }
}

}  // namespace

void DrawTextEffect(CDC* dc, int x, int y, int /*width*/, int height, unsigned options, const CRect* clip,
                    std::string_view text, const int* advances, int effect) {
  if (dc == nullptr || text.empty()) return;
  switch (effect) {
    case 0: dc->ExtTextOut(x, y, options, clip, text, advances); break;
    case 1: DrawShadowText(dc, x, y, options, clip, text, advances, height); break;
    case 2: DrawExtrudedRun(dc, x, y, height, options, clip, text, advances); break;
    case 3: DrawOutlinedText(dc, x, y, options, clip, text, advances); break;
    case 4: DrawLayeredText(dc, x, y, options, clip, text, advances, height, 0xAAAAAA, true); break;
    case 5: DrawLayeredText(dc, x, y, options, clip, text, advances, height, 0, true); break;
    case 6: DrawLayeredText(dc, x, y, options, clip, text, advances, height, 0xAAAAAA, false); break;
    case 7: DrawLayeredText(dc, x, y, options, clip, text, advances, height, 0, false); break;
    default: break;
  }
}

}  // namespace pellon
