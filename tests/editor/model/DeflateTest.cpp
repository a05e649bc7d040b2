// The CRC-32, deflate and inflate the archives take from libdeflate: the values and streams zlib gives and reads,
// for every length the library's steps split at, from every alignment.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/Deflate.h"

namespace pellon {
namespace {

std::uint32_t ZlibCrc(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Record-like text that deflates well, with some noise so that every kind of block is used.
std::string RecordBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    bytes += "第" + std::to_string(random() % 10000) + "行 病程记录：体温38.5℃ WBC 6.5\r\n";
    if (random() % 7 == 0) bytes += RandomBytes(random() % 64, random());
  }
  bytes.resize(size);
  return bytes;
}

// Raw deflate through zlib at its default level: how every archive was written before.
std::string ZlibDeflate(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Raw inflate through zlib; false unless the stream ends and gives exactly `size` bytes.
bool ZlibInflate(const std::string& compressed, std::size_t size, std::string& out) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  out.assign(size + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END && out.size() == size;
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32(0, ""), 0u);
  EXPECT_EQ(Crc32(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(0x12345678u, ""), 0x12345678u);
  const std::string zeros(4096, '\0');
  EXPECT_EQ(Crc32(0, zeros), ZlibCrc(0, zeros));
}

TEST(Crc32, GivesZlibsValueForEveryLengthAndAlignment) {
  // Short lengths byte by byte, then lengths around the library's block sizes (16, 64, 128, 256 bytes and
  // multiples, and the larger strides of its wide forms), each from 17 alignments and continued from two states.
  const std::string bytes = RandomBytes(70000, 7);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 600; ++size) sizes.push_back(size);
  for (std::size_t base : {1024u, 2048u, 4096u, 8192u, 16384u, 32768u, 65536u}) {
    for (std::size_t size = base - 70; size <= base + 70; ++size) sizes.push_back(size);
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

TEST(Deflate, InflatesWhatZlibWrote) {
  // Archives written before the library was used hold zlib's streams.
  for (const std::string& bytes : {RecordBytes(1, 4), RecordBytes(5000, 5), RecordBytes(700000, 6)}) {
    const std::string deflated = ZlibDeflate(bytes);
    std::string read(bytes.size(), '\0');
    ASSERT_TRUE(InflateRawExactly(deflated, read)) << bytes.size();
    EXPECT_EQ(read, bytes);
    // Bytes after the stream's end are not read.
    EXPECT_TRUE(InflateRawExactly(deflated + "trailing", read)) << bytes.size();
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
