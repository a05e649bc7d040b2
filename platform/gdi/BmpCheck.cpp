/*
 * Reads the fixed fields of a BMP's file header and bitmap header and refuses the bytes at the
 * first value that does not fit, ending with the size of the decoded picture.
 */
#include "platform/gdi/BmpCheck.h"

#include <cstdint>
#include <cstdlib>

#include "platform/gdi/LittleEndian.h"

namespace platform {

namespace {
using le::U16;
using le::U32;
}  // namespace

bool BmpBytesAreSound(std::string_view bmp) {
  constexpr std::size_t kFileHeader = 14;
  if (bmp.size() < kFileHeader + 12 || bmp[0] != 'B' || bmp[1] != 'M') return false;
  const std::size_t offBits = U32(bmp, 10);
  const std::size_t headerSize = U32(bmp, 14);
  if (headerSize < 12 || headerSize > bmp.size() - kFileHeader || offBits > bmp.size()) return false;
  long long width = 0, height = 0;
  std::uint16_t planes = 0, bits = 0;
  if (headerSize == 12) {  // the core header: 16-bit sizes
    width = U16(bmp, 18);
    height = U16(bmp, 20);
    planes = U16(bmp, 22);
    bits = U16(bmp, 24);
  } else {
    if (headerSize < 16) return false;
    width = static_cast<std::int32_t>(U32(bmp, 18));
    // A negative height marks rows stored top down, so only its magnitude counts.
    height = std::llabs(static_cast<std::int32_t>(U32(bmp, 22)));
    planes = U16(bmp, 26);
    bits = U16(bmp, 28);
  }
  if (width <= 0 || height <= 0 || planes != 1) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // The reader decodes one bit a pixel to one, four and eight bits to eight, anything more to 32.
  const long long decodedBits = bits == 1 ? 1 : bits <= 8 ? 8 : 32;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits decode to 320 bits, 40 bytes. Dividing the
  // bound by the height avoids the overflow that rowBytes * height could reach.
  const long long rowBytes = (width * decodedBits + 31) / 32 * 4;
  return rowBytes <= kMaxDecodedImageBytes / height;
}

}  // namespace platform
