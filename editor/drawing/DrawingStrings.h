#pragma once
// The captions and messages of the drawing objects (code page 936), added to the editor's string table.

#include <cstdint>
#include <string>

namespace pellon {

std::string LoadDrawingString(std::uint32_t id);

}  // namespace pellon
