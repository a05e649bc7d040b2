// The CRC-32, deflate and inflate the archives take from libdeflate: the values and streams zlib gives and reads,
// for every length the library's steps split at, from every alignment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/Deflate.h"
#include "tests/editor/model/CodecSamples.h"

namespace pellon {
namespace {

using test::RandomBytes;
using test::RecordBytes;
using test::ZlibCrc;
using test::ZlibDeflate;
using test::ZlibInflate;
using test::kEmulatedProcessorVariable;

TEST(Crc32, KnownValues) {
  // The check values of this CRC, each also from every alignment in a larger buffer.
  const struct {
    std::string bytes;
    std::uint32_t crc;
  } known[] = {
      {"", 0u},
      {"a", 0xE8B7BE43u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
      {"message digest", 0x20159D7Fu},
      {"abcdefghijklmnopqrstuvwxyz", 0x4C2750BDu},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(32, '\0'), 0x190A55ADu},
      {std::string(32, '\xFF'), 0xFF6CAB0Bu},
  };
  for (const auto& [bytes, crc] : known) {
    EXPECT_EQ(Crc32(0, bytes), crc) << bytes;
    for (std::size_t offset = 1; offset < 17; ++offset) {
      const std::string placed = std::string(offset, 'x') + bytes + "yyyy";
      EXPECT_EQ(Crc32(0, std::string_view(placed).substr(offset, bytes.size())), crc) << bytes << " at " << offset;
    }
  }
  EXPECT_EQ(Crc32(0x12345678u, ""), 0x12345678u);
  const std::string zeros(4096, '\0');
  EXPECT_EQ(Crc32(0, zeros), ZlibCrc(0, zeros));
}

TEST(Crc32, GivesZlibsValueForEveryLengthAndAlignment) {
  // Short lengths byte by byte, then lengths around the library's block sizes (16, 64, 128, 256 bytes and
  // multiples, and the larger strides of its wide forms), each from 17 alignments and continued from two states.
  // Under an emulated processor (CodecPathsTest.cpp) the lengths around the larger sizes are taken every 9th
  // byte: the emulator runs the carry-less multiplications a hundred times slower.
  const bool emulated = std::getenv(kEmulatedProcessorVariable) != nullptr;
  const std::string bytes = RandomBytes(70000, 7);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 600; ++size) sizes.push_back(size);
  for (std::size_t base : {1024u, 2048u, 4096u, 8192u, 16384u, 32768u, 65536u}) {
    const std::size_t step = emulated && base > 4096 ? 9 : 1;
    for (std::size_t size = base - 70; size <= base + 70; size += step) sizes.push_back(size);
  }
  for (std::size_t offset = 0; offset < 17; ++offset) {
    for (std::size_t size : sizes) {
      if (offset + size > bytes.size()) continue;
      const std::string_view part(bytes.data() + offset, size);
      ASSERT_EQ(Crc32(0, part), ZlibCrc(0, part)) << "offset " << offset << " size " << size;
      ASSERT_EQ(Crc32(0xFFFFFFFFu, part), ZlibCrc(0xFFFFFFFFu, part)) << "offset " << offset << " size " << size;
    }
  }
}

TEST(Crc32, ContinuesFromAnEarlierBlockAndChangesWithAnyFlippedBit) {
  std::string bytes = RandomBytes(300000, 11);
  const std::uint32_t whole = ZlibCrc(0, bytes);
  EXPECT_EQ(Crc32(0, bytes), whole);
  const std::string_view view(bytes);
  for (std::size_t split : {1u, 63u, 64u, 65u, 1000u, 65536u, 299999u}) {
    EXPECT_EQ(Crc32(Crc32(0, view.substr(0, split)), view.substr(split)), whole) << "split " << split;
    EXPECT_EQ(Crc32(ZlibCrc(0, view.substr(0, split)), view.substr(split)), whole) << "split " << split;
  }
  for (std::size_t at : {0u, 15u, 16u, 63u, 64u, 2500u, 150000u, 299999u}) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    EXPECT_NE(Crc32(0, bytes), whole) << "byte " << at;
    EXPECT_EQ(Crc32(0, bytes), ZlibCrc(0, bytes)) << "byte " << at;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
  }
}

TEST(Deflate, StreamsReadBackByZlibAndByTheLibrary) {
  // Empty, tiny, stored-like noise, text that repeats, and a size over several of the library's blocks.
  const std::vector<std::string> inputs = {"", "a", RandomBytes(3000, 1), std::string(100000, 'x'),
                                           RecordBytes(20000, 2), RecordBytes(3 * 1024 * 1024 + 17, 3)};
  for (const std::string& bytes : inputs) {
    std::string deflated = "old";
    ASSERT_TRUE(DeflateRaw(bytes, deflated)) << bytes.size();
    if (bytes.size() > 10000) {
      EXPECT_LT(deflated.size(), bytes.size() / 2) << bytes.size();
    }
    std::string zlibRead;
    EXPECT_TRUE(ZlibInflate(deflated, bytes.size(), zlibRead)) << bytes.size();
    EXPECT_EQ(zlibRead, bytes) << bytes.size();
    std::string read(bytes.size(), '\0');
    EXPECT_TRUE(InflateRawExactly(deflated, read)) << bytes.size();
    EXPECT_EQ(read, bytes) << bytes.size();
    // The same bytes always give the same stream.
    std::string again;
    ASSERT_TRUE(DeflateRaw(bytes, again));
    EXPECT_EQ(again, deflated);
  }
}

// Random inputs of random sizes and kinds, and zlib's streams of them at random levels and strategies, some
// damaged: the library's streams read back by zlib, zlib's read back by the library, and a damaged stream the
// library reads whole gives the bytes zlib gives for it.
TEST(Deflate, RandomInputsAgreeWithZlibBothWays) {
  std::mt19937 random(20261228);
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  int damagedRead = 0;
  for (int run = 0; run < 150; ++run) {
    const std::size_t size = random() % 40000;
    const std::string bytes = random() % 2 == 0 ? RecordBytes(size, random()) : RandomBytes(size, random());
    std::string ours;
    ASSERT_TRUE(DeflateRaw(bytes, ours)) << run;
    std::string zlibRead;
    ASSERT_TRUE(ZlibInflate(ours, bytes.size(), zlibRead)) << run;
    ASSERT_EQ(zlibRead, bytes) << run;
    const int level = static_cast<int>(random() % 10);
    const std::string theirs = ZlibDeflate(bytes, level, strategies[random() % std::size(strategies)]);
    ASSERT_FALSE(theirs.empty()) << run;
    std::string read(bytes.size(), '\0');
    ASSERT_TRUE(InflateRawExactly(theirs, read)) << run;
    ASSERT_EQ(read, bytes) << run;
    std::string damaged = theirs;
    const std::size_t at = random() % damaged.size();
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
    std::string ourDamaged(bytes.size(), '\0');
    if (InflateRawExactly(damaged, ourDamaged)) {
      ++damagedRead;
      std::string zlibDamaged;
      ASSERT_TRUE(ZlibInflate(damaged, bytes.size(), zlibDamaged)) << run;
      ASSERT_EQ(ourDamaged, zlibDamaged) << run;
    }
  }
  EXPECT_LT(damagedRead, 150);
}

TEST(Deflate, InflatesWhatZlibWrote) {
  // Archives written before the library was used hold zlib's streams: every kind of block zlib writes, stored
  // blocks (level 0, several of them above 64 KB), fixed and dynamic codes, Huffman codes alone and runs.
  const struct {
    const char* kind;
    int level;
    int strategy;
    int firstBlockType;  // 0 stored, 1 fixed codes, 2 dynamic codes; -1 where zlib chooses
  } kinds[] = {
      {"stored", 0, Z_DEFAULT_STRATEGY, 0},       {"fastest", 1, Z_DEFAULT_STRATEGY, -1},
      {"default", 6, Z_DEFAULT_STRATEGY, -1},     {"best", 9, Z_DEFAULT_STRATEGY, -1},
      {"fixed codes", 6, Z_FIXED, 1},             {"Huffman codes only", 6, Z_HUFFMAN_ONLY, -1},
      {"runs", 6, Z_RLE, -1},
  };
  for (const auto& kind : kinds) {
    for (const std::string& bytes : {RecordBytes(1, 4), RecordBytes(5000, 5), RecordBytes(200000, 6)}) {
      const std::string deflated = ZlibDeflate(bytes, kind.level, kind.strategy);
      ASSERT_FALSE(deflated.empty()) << kind.kind;
      if (kind.firstBlockType >= 0) {
        EXPECT_EQ((static_cast<unsigned char>(deflated[0]) >> 1) & 3, kind.firstBlockType) << kind.kind;
      }
      std::string read(bytes.size(), '\0');
      ASSERT_TRUE(InflateRawExactly(deflated, read)) << kind.kind << " " << bytes.size();
      EXPECT_EQ(read, bytes) << kind.kind << " " << bytes.size();
      // Bytes after the stream's end are not read.
      EXPECT_TRUE(InflateRawExactly(deflated + "trailing", read)) << kind.kind << " " << bytes.size();
    }
  }
}

TEST(Deflate, RefusesDamagedShortAndLongStreams) {
  const std::string bytes = RecordBytes(50000, 8);
  std::string deflated;
  ASSERT_TRUE(DeflateRaw(bytes, deflated));
  std::string out(bytes.size(), '\0');
  EXPECT_FALSE(InflateRawExactly(deflated.substr(0, deflated.size() / 2), out));  // cut short
  std::string larger(bytes.size() + 1, '\0');
  EXPECT_FALSE(InflateRawExactly(deflated, larger));  // ends before the place is full
  std::string smaller(bytes.size() - 1, '\0');
  EXPECT_FALSE(InflateRawExactly(deflated, smaller));  // holds more than the place takes
  EXPECT_FALSE(InflateRawExactly("", out));
  EXPECT_FALSE(InflateRawExactly(std::string(64, '\xFF'), out));  // no valid block type
  std::mt19937 random(9);
  int accepted = 0;
  for (int run = 0; run < 500; ++run) {
    std::string damaged = deflated;
    damaged[random() % damaged.size()] = static_cast<char>(random());
    std::string read(bytes.size(), '\0');
    if (InflateRawExactly(damaged, read)) ++accepted;  // a change the stream does not notice (the CRC does)
  }
  EXPECT_LT(accepted, 500);
}

TEST(Deflate, ServesSeveralThreadsAtOnce) {
  const std::string bytes = RecordBytes(200000, 10);
  std::string expected;
  ASSERT_TRUE(DeflateRaw(bytes, expected));
  std::vector<int> good(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        std::string deflated;
        std::string read(bytes.size(), '\0');
        if (DeflateRaw(bytes, deflated) && deflated == expected && InflateRawExactly(deflated, read) && read == bytes)
          ++good[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(good[t], 10) << "thread " << t;
}

}  // namespace
}  // namespace pellon
