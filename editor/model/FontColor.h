#pragma once
// Font size codes and colour names.
//
// A font size code is a size in points when positive; 0 to -14 name the traditional Chinese sizes (-9 is the
// default, codes below -14 count as -9). Heights are in 0.01 mm.

#include <array>
#include <cstdint>
#include <string_view>

namespace pellon {

int FontSizeToHeight(int code);
// The names (UTF-8) of the Chinese sizes, codes 0 to -14 in order; the size lists show the point sizes after them.
const std::array<const char*, 15>& ChineseSizeNames();
// "black", "white", "red", "green", "gray", "yellow" (case-sensitive) as 0x00BBGGRR; any other text is taken
// as a decimal number (0 when it is none).
std::uint32_t ColorFromName(std::string_view name);

}  // namespace pellon
