#pragma once
// The floors of the text form's benchmarks: raw deflate and inflate, and base64, of bytes, nothing around them,
// with every trick that does not depend on our format:
// - deflate and inflate through libdeflate, the fastest codec the project links (the one the editor uses), at
//   the level the editor deflates at (6, zlib's default), its compressor and decompressor made once and kept;
// - base64 through OpenSSL (EVP_EncodeBlock, EVP_DecodeBlock), the fastest base64 of the libraries the project
//   links (1.1-1.4 times as fast as the editor's own for decoding on this machine; for encoding the editor's own
//   is now the faster, BM_Base64Encode);
// - every output buffer's pages fetched in one request before it is written (madvise(MADV_POPULATE_WRITE)
//   through platform/win/FreshPages.h, as the editor's inflate does), never cleared first.
// An output string is made at its bound's size and cut to what was written.

#include <libdeflate.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/FreshPages.h"

namespace pellon::bench {

inline constexpr int kFloorDeflateLevel = 6;

inline libdeflate_compressor* FloorCompressor() {
  static libdeflate_compressor* const compressor = libdeflate_alloc_compressor(kFloorDeflateLevel);
  return compressor;
}

inline libdeflate_decompressor* FloorDecompressor() {
  static libdeflate_decompressor* const decompressor = libdeflate_alloc_decompressor();
  return decompressor;
}

inline std::string RawDeflate(std::string_view bytes) {
  std::string out =
      platform::StringToOverwrite(libdeflate_deflate_compress_bound(FloorCompressor(), bytes.size()));
  out.resize(libdeflate_deflate_compress(FloorCompressor(), bytes.data(), bytes.size(), out.data(), out.size()));
  return out;
}

// Inflates into exactly `size` bytes; empty when the stream does not fill them.
inline std::string RawInflate(std::string_view compressed, std::size_t size) {
  std::string out = platform::StringToOverwrite(size);
  if (libdeflate_deflate_decompress(FloorDecompressor(), compressed.data(), compressed.size(), out.data(), size,
                                    nullptr) != LIBDEFLATE_SUCCESS) {
    out.clear();
  }
  return out;
}

inline std::string LibraryBase64Encode(std::string_view bytes) {
  std::string out = platform::StringToOverwrite((bytes.size() + 2) / 3 * 4 + 1);
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

// One line of base64 (what the text form writes); the pad characters at its end drop their bytes.
inline std::string LibraryBase64Decode(std::string_view text) {
  std::string out = platform::StringToOverwrite(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  std::size_t size = written > 0 ? static_cast<std::size_t>(written) : 0;
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  out.resize(size);
  return out;
}

// Where the deflated bytes of a one-entry archive's first entry lie (its local header read; the archive is one
// the benchmark made, so nothing is checked but the signature).
struct DeflatedEntry {
  std::size_t at = 0;
  std::size_t size = 0;
};

inline DeflatedEntry FirstEntryData(std::string_view zip) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  if (zip.size() < 30 || zip.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return {};
  std::uint32_t compressed = 0;
  std::memcpy(&compressed, zip.data() + 18, 4);
  return {30 + u16(26) + u16(28), compressed};
}

}  // namespace pellon::bench
