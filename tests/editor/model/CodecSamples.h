#pragma once
// Inputs for the codec tests and zlib's side of them (zlib is the reference the archives were always written and
// read with), and what the codec process prints for the emulated runs of CodecPathsTest.cpp.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/Deflate.h"
#include "editor/model/ZipHelpers.h"

namespace pellon::test {

// Set (to the emulated model's name) in the codec tests' process when CodecPathsTest.cpp runs them on an emulated
// processor.
inline constexpr char kEmulatedProcessorVariable[] = "VELMORA_EMULATED_PROCESSOR";
// The features the codec process must see, as "name=0|1" words; set by the runs under the emulator.
inline constexpr char kExpectedFeaturesVariable[] = "VELMORA_EXPECTED_PROCESSOR";
// The lines the codec process prints for the run that started it.
inline constexpr char kFeaturesLine[] = "processor features:";
inline constexpr char kCodeLine[] = "libdeflate code:";
inline constexpr char kWrittenLine[] = "written:";


inline std::uint32_t ZlibCrc(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Record-like text that deflates well, with some noise so that every kind of block is used.
inline std::string RecordBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    bytes += "第" + std::to_string(random() % 10000) + "行 病程记录：体温38.5℃ WBC 6.5\r\n";
    if (random() % 7 == 0) bytes += RandomBytes(random() % 64, random());
  }
  bytes.resize(size);
  return bytes;
}

// Raw deflate through zlib (no wrapper) at a level and strategy; the default is how every archive was written
// before. Empty when zlib refuses.
inline std::string ZlibDeflate(const std::string& bytes, int level = Z_DEFAULT_COMPRESSION,
                               int strategy = Z_DEFAULT_STRATEGY) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK) return {};
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(result == Z_STREAM_END ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

// Raw inflate through zlib; false unless the stream ends and gives exactly `size` bytes.
inline bool ZlibInflate(const std::string& compressed, std::size_t size, std::string& out) {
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

// What a run writes: the deflate stream and the one-entry archive of a few inputs.
struct Written {
  std::string input;
  std::string stream;
  std::string archive;
};

inline std::vector<Written> WriteSamples() {
  std::vector<Written> samples;
  for (std::string input : {std::string(), std::string("a"), RandomBytes(3000, 1), RecordBytes(20000, 2),
                            RecordBytes(300000, 3), std::string(100000, 'x')}) {
    Written sample{std::move(input), {}, {}};
    EXPECT_TRUE(DeflateRaw(sample.input, sample.stream)) << sample.input.size();
    EXPECT_TRUE(ZipBytes("TempPellon.plq", sample.input, sample.archive)) << sample.input.size();
    samples.push_back(std::move(sample));
  }
  return samples;
}

// Each stream's and archive's size and zlib's CRC-32 of its bytes.
inline std::string Summary(const std::vector<Written>& samples) {
  std::ostringstream out;
  out << std::hex;
  for (const Written& sample : samples) {
    out << " " << sample.stream.size() << ":" << ZlibCrc(0, sample.stream) << "," << sample.archive.size() << ":"
        << ZlibCrc(0, sample.archive);
  }
  return out.str();
}

}  // namespace pellon::test
