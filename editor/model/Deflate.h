#pragma once
// Whole-buffer deflate and inflate and the CRC-32 of zip entries, through libdeflate (which picks the fastest
// form the processor allows on first use; each form it can pick is tested, tests/editor/model/CodecPathsTest.cpp).
// The zip containers around them are minizip's and ours (ZipHelpers.h, ZipLayout.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellon {

// The level every archive is deflated at: zlib's default level, which the archives were always written at.
inline constexpr int kDeflateLevel = 6;

// The CRC-32 of `bytes` continued from `crc` (0 for the first block): the reflected polynomial 0xEDB88320, the
// value zlib's crc32(crc, bytes, size) gives.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);

// The most bytes DeflateRawInto can write for `size` bytes.
std::size_t DeflateBound(std::size_t size);

// `bytes` as a raw deflate stream (no zlib or gzip wrapper) at kDeflateLevel, written to out[0, capacity): its
// length, or 0 when it does not fit (never with DeflateBound's capacity) or no memory is left for the work.
std::size_t DeflateRawInto(std::string_view bytes, char* out, std::size_t capacity);

// The same stream in `out`. False when no memory is left for it.
bool DeflateRaw(std::string_view bytes, std::string& out);

// Inflates the raw deflate stream at the start of `compressed` into `out`, which it must fill exactly: false when
// the stream is damaged, ends before `out` is full or holds more than `out` takes. Bytes after the stream's end
// are not read.
bool InflateRawExactly(std::string_view compressed, std::string& out);

}  // namespace pellon
