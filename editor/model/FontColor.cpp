/*
 * Turns font size codes into heights and colour names into colour values, using fixed tables with
 * a numeric rule for whatever the tables do not cover.
 */
#include "editor/model/FontColor.h"

#include "editor/model/NumberText.h"
#include "platform/text/MulDiv.h"

namespace pellon {

int FontSizeToHeight(int code) {
  static constexpr int kChineseSizes[15] = {1267, 1110, 966, 842, 740, 637, 555, 493,
                                            425,  370,  315, 281, 247, 221, 185};
  // An inch has 2540 units of 0.01 mm and 72 points, so code 12 gives 12 * 2540 / 72 = 423.
  if (code > 0) return platform::MulDiv(code, 2540, 72);
  if (code < -14) code = -9;
  // The negated code is the index: -9 gives entry 9, which is 370. The names below follow the same
  // order.
  return kChineseSizes[-code];
}

const std::array<const char*, 15>& ChineseSizeNames() {
  static const std::array<const char*, 15> names = {"初号", "小初号", "一号", "小一号", "二号", "小二号", "三号", "四号",
                                                    "小四号", "五号", "小五号", "六号", "小六号", "七号", "小七号"};
  return names;
}

std::uint32_t ColorFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    std::uint32_t color;
  };
  // Red is the lowest byte, so "red" is 0x0000FF and equals the text "255".
  static constexpr Named kNames[] = {{"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0x0000FF},
                                     {"green", 0x008000}, {"gray", 0xC0C0C0},  {"yellow", 0x80FFFF}};
  for (const auto& named : kNames) {
    if (named.name == name) return named.color;
  }
  return static_cast<std::uint32_t>(StringToInt(name));
}

}  // namespace pellon
