#include "editor/model/Deflate.h"

#include <libdeflate.h>

#include <atomic>
#include <memory>

namespace pellon {

namespace {

// One spare compressor and one spare decompressor for the whole process: a call takes the spare (or makes one
// when another thread holds it) and leaves it back when done, so a save does not allocate and fault in the
// compressor's tables every time (half a megabyte at this level).
template <class Codec, Codec* (*Make)(), void (*Release)(Codec*)>
class SpareCodec {
 public:
  ~SpareCodec() { Release(m_spare.exchange(nullptr)); }
  struct Lease {
    SpareCodec* owner;
    Codec* codec;
    ~Lease() {
      if (codec == nullptr) return;
      Codec* expected = nullptr;
      if (!owner->m_spare.compare_exchange_strong(expected, codec)) Release(codec);
    }
  };
  Lease Take() {
    Codec* codec = m_spare.exchange(nullptr);
    return Lease{this, codec != nullptr ? codec : Make()};
  }

 private:
  std::atomic<Codec*> m_spare{nullptr};
};

libdeflate_compressor* MakeCompressor() { return libdeflate_alloc_compressor(kDeflateLevel); }
void ReleaseCompressor(libdeflate_compressor* c) {
  if (c != nullptr) libdeflate_free_compressor(c);
}
libdeflate_decompressor* MakeDecompressor() { return libdeflate_alloc_decompressor(); }
void ReleaseDecompressor(libdeflate_decompressor* d) {
  if (d != nullptr) libdeflate_free_decompressor(d);
}

SpareCodec<libdeflate_compressor, MakeCompressor, ReleaseCompressor> g_compressors;
SpareCodec<libdeflate_decompressor, MakeDecompressor, ReleaseDecompressor> g_decompressors;

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::size_t DeflateBound(std::size_t size) { return libdeflate_deflate_compress_bound(nullptr, size); }

std::size_t DeflateRawInto(std::string_view bytes, char* out, std::size_t capacity) {
  const auto lease = g_compressors.Take();
  if (lease.codec == nullptr) return 0;
  return libdeflate_deflate_compress(lease.codec, bytes.data(), bytes.size(), out, capacity);
}

bool DeflateRaw(std::string_view bytes, std::string& out) {
  const std::size_t bound = DeflateBound(bytes.size());
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[bound]);
  if (!buffer) return false;
  const std::size_t size = DeflateRawInto(bytes, buffer.get(), bound);
  if (size == 0) return false;
  out.assign(buffer.get(), size);
  return true;
}

bool InflateRawExactly(std::string_view compressed, std::string& out) {
  const auto lease = g_decompressors.Take();
  if (lease.codec == nullptr) return false;
  // Without a place for the inflated size, the library answers success only when the stream fills `out`.
  return libdeflate_deflate_decompress(lease.codec, compressed.data(), compressed.size(), out.data(), out.size(),
                                       nullptr) == LIBDEFLATE_SUCCESS;
}

}  // namespace pellon
