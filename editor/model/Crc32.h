#pragma once
// The CRC-32 of zip entries (the reflected polynomial 0xEDB88320, the value zlib's crc32 gives), computed with
// carry-less multiplication where the processor has it (on 512-bit registers where it has those, four times as
// many bytes a step): several times faster than the table-driven form, which checking an entry would otherwise
// spend as long on as inflating it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellon {

// The CRC-32 of `bytes` continued from `crc` (0 for the first block), as crc32(crc, bytes, size).
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);

}  // namespace pellon
