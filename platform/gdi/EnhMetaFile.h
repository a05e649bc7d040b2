#pragma once
// Enhanced metafiles: the record stream that stored vector pictures keep. Playing one replays its records into a
// device context, the picture's frame stretched over a rectangle of the target:
//
//   platform::PlayEnhMetaFile(dc, bytes, platform::Rect(0, 0, 400, 300));
//
// The records drawn: lines, poly-lines and polygons (32- and 16-bit points), Bézier curves, rectangles, rounded
// rectangles, ellipses, arcs, chords and pies, paths, text (wide and 8-bit), stretched device-independent bitmaps,
// pens, brushes (a bitmap pattern fills with its mean colour) and fonts (stock objects too), the text and
// background settings, the mapping modes with their window and viewport, the world transform, saving and
// restoring the state and clip rectangles. Other records are passed over. A damaged record (a size that leaves
// the bytes, a count beyond its record) ends the picture there; what was drawn before it stays.

#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Geometry.h"

namespace platform {

inline constexpr std::uint32_t kEmrHeader = 1;
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kEnhMetaSignature = 0x464D4520;  // " EMF"

// True when the bytes start with an enhanced-metafile header record.
bool IsEnhMetaFile(std::string_view bytes);

// The picture's frame (0.01 mm) as its header gives it; an empty rectangle when the bytes are no metafile.
Rect EnhMetaFileFrame(std::string_view bytes);

// Plays the records stretched over rect (logical coordinates of dc). The device context's state (pens, brushes,
// fonts, colours, modes, clipping) is the same afterwards. False when the bytes are no enhanced metafile.
bool PlayEnhMetaFile(DeviceContext& dc, std::string_view bytes, const Rect& rect);

}  // namespace platform
