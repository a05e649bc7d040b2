/*
 * Compares the project's Crc32 with zlib's crc32 over the same bytes, for many lengths,
 * alignments, starting values and split points. Both take the running value first and the bytes
 * second, so the result of one call can start the next. The random data comes from fixed seeds, so
 * a failure can be repeated.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "editor/model/Crc32.h"

namespace pellon {
namespace {

// zlib takes the length as uInt, which is ample for the buffers used here.
std::uint32_t ZlibCrc(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The same seed gives the same bytes on every run; each character keeps the low byte of one draw.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32(0, ""), 0u);
  // This is the standard check value of CRC-32 for these nine digits, so it holds independently of
  // zlib.
  EXPECT_EQ(Crc32(0, "123456789"), 0xCBF43926u);
  const std::string zeros(4096, '\0');
  EXPECT_EQ(Crc32(0, zeros), ZlibCrc(0, zeros));
}

TEST(Crc32, GivesZlibsValueForEveryLengthAndAlignment) {
  const std::string bytes = RandomBytes(4096 + 64, 7);
  for (std::size_t offset = 0; offset < 17; ++offset) {
    for (std::size_t size = 0; size <= 600; ++size) {
      const std::string_view part(bytes.data() + offset, size);
      ASSERT_EQ(Crc32(0, part), ZlibCrc(0, part)) << "offset " << offset << " size " << size;
    }
  }
  // Offset 3 plus 4157 bytes ends exactly at the end of the 4160-byte buffer.
  const std::string_view large(bytes.data() + 3, 4096 + 61);
  EXPECT_EQ(Crc32(0, large), ZlibCrc(0, large));
}

TEST(Crc32, GivesZlibsValueAcrossTheWideFoldingsSteps) {
  // Lengths around 256-byte blocks, 64-byte and 16-byte rests, and the tail, from every alignment.
  const std::string bytes = RandomBytes(8192 + 64, 17);
  for (std::size_t offset : {0u, 1u, 8u, 15u, 16u, 33u, 63u}) {
    for (std::size_t base : {256u, 512u, 1024u, 2048u, 4096u, 8192u}) {
      // The second condition keeps the view inside the buffer: at base 8192 and offset 63 the
      // sizes stop at 8193, not 8272.
      for (std::size_t size = base - 80; size <= base + 80 && offset + size <= bytes.size(); ++size) {
        const std::string_view part(bytes.data() + offset, size);
        ASSERT_EQ(Crc32(0, part), ZlibCrc(0, part)) << "offset " << offset << " size " << size;
        // A starting value other than zero shows that it is carried into the wide steps too.
        ASSERT_EQ(Crc32(0x12345678u, part), ZlibCrc(0x12345678u, part)) << "offset " << offset << " size " << size;
      }
    }
  }
}

TEST(Crc32, ContinuesFromAnEarlierBlock) {
  const std::string bytes = RandomBytes(300000, 11);
  const std::uint32_t whole = ZlibCrc(0, bytes);
  EXPECT_EQ(Crc32(0, bytes), whole);
  for (std::size_t split : {1u, 63u, 64u, 65u, 1000u, 65536u, 299999u}) {
    const std::string_view view(bytes);
    EXPECT_EQ(Crc32(Crc32(0, view.substr(0, split)), view.substr(split)), whole) << "split " << split;
    // The first part comes from zlib here, so the running values of the two must be
    // interchangeable.
    EXPECT_EQ(Crc32(ZlibCrc(0, view.substr(0, split)), view.substr(split)), whole) << "split " << split;
  }
}

TEST(Crc32, ChangesWithAnyFlippedBit) {
  std::string bytes = RandomBytes(5000, 13);
  const std::uint32_t before = Crc32(0, bytes);
  for (std::size_t at : {0u, 15u, 16u, 63u, 64u, 2500u, 4991u, 4999u}) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    // A CRC detects every single-bit change, so this cannot fail by chance.
    EXPECT_NE(Crc32(0, bytes), before) << "byte " << at;
    EXPECT_EQ(Crc32(0, bytes), ZlibCrc(0, bytes)) << "byte " << at;
    // Flipped back, so that each round differs from the original in one bit only.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  }
}

}  // namespace
}  // namespace pellon
