#include "editor/model/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLON_CRC32_FOLDING 1
#include <immintrin.h>
#endif

namespace pellon {

namespace {

std::uint32_t TableCrc32(std::uint32_t crc, const unsigned char* data, std::size_t size) {
  // zlib takes at most a uInt at a time.
  constexpr std::size_t kMaxBlock = std::size_t{1} << 30;
  while (size > 0) {
    const std::size_t block = size < kMaxBlock ? size : kMaxBlock;
    crc = static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(block)));
    data += block;
    size -= block;
  }
  return crc;
}

#if PELLON_CRC32_FOLDING

// Folding constants of the reflected polynomial: x^(4*128+32), x^(4*128-32) mod P (four lanes at a time);
// x^(128+32), x^(128-32) mod P (one lane); x^64 mod P; and P with the Barrett constant for the last reduction.
alignas(16) constexpr std::uint64_t kFoldFour[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr std::uint64_t kFoldOne[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr std::uint64_t kFoldLast[2] = {0x0163cd6124, 0x0000000000};
alignas(16) constexpr std::uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

// One 128-bit lane folded forward over `distance` bits and added to the next data.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The 128-bit remainder reduced to the 32-bit CRC state.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t Reduce(__m128i lane) {
  const __m128i foldOne = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldOne));
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x = _mm_xor_si128(_mm_srli_si128(lane, 8), _mm_clmulepi64_si128(lane, foldOne, 0x10));
  const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFoldLast));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), last, 0x00), _mm_srli_si128(x, 4));
  const __m128i barrett = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, quotient), 1));
}

// The CRC state (the inverted CRC) over `size` bytes, a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldedState(std::uint32_t state, const unsigned char* data,
                                                                   std::size_t size) {
  __m128i a = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(state)));
  __m128i b = Load(data + 16);
  __m128i c = Load(data + 32);
  __m128i d = Load(data + 48);
  data += 64;
  size -= 64;
  const __m128i foldFour = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldFour));
  for (; size >= 64; data += 64, size -= 64) {
    a = Fold(a, foldFour, Load(data));
    b = Fold(b, foldFour, Load(data + 16));
    c = Fold(c, foldFour, Load(data + 32));
    d = Fold(d, foldFour, Load(data + 48));
  }
  const __m128i foldOne = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldOne));
  a = Fold(a, foldOne, b);
  a = Fold(a, foldOne, c);
  a = Fold(a, foldOne, d);
  for (; size >= 16; data += 16, size -= 16) a = Fold(a, foldOne, Load(data));
  return Reduce(a);
}

// The same folding on 512-bit registers (four lanes of 128 bits each): four registers folded forward over 256
// bytes at a time, then into one register over 64 bytes, then its lanes into one as above.
// x^(2048+32), x^(2048-32) mod P, and the four-lane constants above, once for each lane of a 512-bit register.
alignas(64) constexpr std::uint64_t kFoldWide[8] = {0x011542778a, 0x01322d1430, 0x011542778a, 0x01322d1430,
                                                    0x011542778a, 0x01322d1430, 0x011542778a, 0x01322d1430};
alignas(64) constexpr std::uint64_t kFoldFourWide[8] = {0x0154442bd4, 0x01c6e41596, 0x0154442bd4, 0x01c6e41596,
                                                        0x0154442bd4, 0x01c6e41596, 0x0154442bd4, 0x01c6e41596};
constexpr std::size_t kMinWideBytes = 512;

__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i WideFold(__m512i lanes, __m512i constants,
                                                                      __m512i next) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // low ^ high ^ next
}

__attribute__((target("avx512f,vpclmulqdq"))) __m512i WideLoad(const unsigned char* at) {
  return _mm512_loadu_si512(at);
}

// One 128-bit lane of a 512-bit register.
__attribute__((target("avx512f,vpclmulqdq"))) __m128i Lane(__m512i lanes, int index) {
  switch (index) {
    case 0: return _mm512_maskz_extracti32x4_epi32(0xF, lanes, 0);
    case 1: return _mm512_maskz_extracti32x4_epi32(0xF, lanes, 1);
    case 2: return _mm512_maskz_extracti32x4_epi32(0xF, lanes, 2);
    default: return _mm512_maskz_extracti32x4_epi32(0xF, lanes, 3);
  }
}

// The CRC state over `size` bytes, a multiple of 16 and at least kMinWideBytes.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) std::uint32_t WideFoldedState(
    std::uint32_t state, const unsigned char* data, std::size_t size) {
  const __m512i first = _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(state)));
  __m512i a = _mm512_xor_si512(WideLoad(data), first);
  __m512i b = WideLoad(data + 64);
  __m512i c = WideLoad(data + 128);
  __m512i d = WideLoad(data + 192);
  data += 256;
  size -= 256;
  const __m512i foldWide = _mm512_load_si512(kFoldWide);
  for (; size >= 256; data += 256, size -= 256) {
    a = WideFold(a, foldWide, WideLoad(data));
    b = WideFold(b, foldWide, WideLoad(data + 64));
    c = WideFold(c, foldWide, WideLoad(data + 128));
    d = WideFold(d, foldWide, WideLoad(data + 192));
  }
  const __m512i foldFour = _mm512_load_si512(kFoldFourWide);
  a = WideFold(a, foldFour, b);
  a = WideFold(a, foldFour, c);
  a = WideFold(a, foldFour, d);
  for (; size >= 64; data += 64, size -= 64) a = WideFold(a, foldFour, WideLoad(data));
  const __m128i foldOne = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldOne));
  __m128i lane = Lane(a, 0);
  for (int next = 1; next < 4; ++next) lane = Fold(lane, foldOne, Lane(a, next));
  for (; size >= 16; data += 16, size -= 16) lane = Fold(lane, foldOne, Load(data));
  return Reduce(lane);
}

bool HasWideCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

#endif

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t size = bytes.size();
#if PELLON_CRC32_FOLDING
  if (size >= 64 && HasCarrylessMultiply()) {
    const std::size_t folded = size & ~std::size_t{15};
    crc = folded >= kMinWideBytes && HasWideCarrylessMultiply() ? ~WideFoldedState(~crc, data, folded)
                                                                : ~FoldedState(~crc, data, folded);
    data += folded;
    size -= folded;
  }
#endif
  return TableCrc32(crc, data, size);
}

}  // namespace pellon
