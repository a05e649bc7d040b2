/*
 * Stores or reads the wrap type and four distances in one fixed order, passing the distances
 * through 32-bit integers so that both directions use the same widths.
 */
#include "editor/model/ShapeWrap.h"

#include "platform/archive/Archive.h"

namespace pellon {

void SerializeWrap(platform::Archive& ar, std::int16_t& type, CRect& margins) {
  if (ar.IsStoring()) {
    ar << type << static_cast<std::int32_t>(margins.left) << static_cast<std::int32_t>(margins.top)
       << static_cast<std::int32_t>(margins.right) << static_cast<std::int32_t>(margins.bottom);
    return;
  }
  std::int32_t l = 0, t = 0, r = 0, b = 0;
  ar >> type >> l >> t >> r >> b;
  margins = CRect(l, t, r, b);
}

}  // namespace pellon
