#pragma once
// Text measured once per character and font. A text's width in a device context is the sum of its characters'
// widths (each character's advance and the context's spacing after it), so each character is measured once for
// a font, a mapping and a spacing, and looked up after; the result is what the context itself answers.

#include <string_view>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"
#include "structured/model/DeviceContext.h"

namespace structured {

// dc->GetTextExtent(text) in the font selected into dc: the width measured character by character once, and
// the font's height.
platform::Size MeasureText(CDC* dc, std::string_view text);
inline int TextWidth(CDC* dc, std::string_view text) { return MeasureText(dc, text).cx; }
// dc->GetTextMetrics(metrics) in the font selected into dc, asked of the context once per font and mapping.
bool FontMetrics(CDC* dc, platform::TextMetrics* metrics);

}  // namespace structured
