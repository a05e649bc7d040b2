#pragma once
// The object tags of the stream (see Archive.h): shared by the archive's reading and writing and by the scan that
// passes over a stretch.

#include <cstdint>

namespace platform::archive_tags {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigIndexTag = 0x7FFF;  // a 32-bit index follows
constexpr std::uint32_t kBigClassBit = 0x80000000;

}  // namespace platform::archive_tags
