#pragma once
// The text-wrap part that the shapes and charts store from schema 2001 on: the wrap type (int16) and the four wrap
// distances left, top, right, bottom (int32 each).

#include <cstdint>

#include "editor/model/Types.h"

namespace platform {
class Archive;
}

namespace pellon {

void SerializeWrap(platform::Archive& ar, std::int16_t& type, CRect& margins);

}  // namespace pellon
