/*
 * Checks that CBufferFile behaves like a plain file whatever the size of its buffer, which is the
 * last argument of Open. The buffers are kept small so that reads, writes and seeks keep crossing
 * their edges. Positions are logical: they count bytes delivered or accepted, not bytes moved to
 * or from the disk. Pending writes reach the disk when the buffer fills, on a seek or in Close, so
 * a test closes the file before reading it back. The random tests run the same steps on a string
 * and compare after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "editor/model/BufferFile.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

std::string MakeFile(const std::string& bytes) {
  const std::string path = platform::MakeTempFile("buf", ".bin");
  EXPECT_TRUE(platform::SaveFileAtomically(path, bytes));
  return path;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadFileBytes(path, &bytes));
  return bytes;
}

TEST(BufferFile, ReadsOneByteAtATimeThroughASmallBuffer) {
  const std::string path = MakeFile("0123456789");
  CBufferFile file;
  // Ten bytes through a buffer of four need three fills, the last with only two bytes.
  ASSERT_TRUE(file.Open(path, CBufferFile::modeRead, nullptr, 4));
  EXPECT_TRUE(file.IsReadMode());
  std::string read;
  for (int i = 0; i < 10; ++i) {
    char c = 0;
    ASSERT_EQ(file.Read(&c, 1), 1u) << i;
    read += c;
    if (i == 2) {
      // The buffer already holds four bytes, but the position counts the three handed out.
      EXPECT_EQ(file.GetPosition(), 3u);
    }
  }
  char c = 0;
  // At the end of the file a read returns 0 and does not throw.
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(read, "0123456789");
  EXPECT_EQ(file.GetLength(), 10u);
}

TEST(BufferFile, ShortFileAndSeeking) {
  const std::string path = MakeFile("abcde");
  CBufferFile file;
  ASSERT_TRUE(file.Open(path, CBufferFile::modeRead, nullptr, 4));
  char buffer[8] = {};
  // The request is larger than both the buffer and the file, and the result is the number of bytes
  // there were.
  EXPECT_EQ(file.Read(buffer, 8), 5u);
  EXPECT_EQ(std::string(buffer, 5), "abcde");
  EXPECT_EQ(file.Read(buffer, 8), 0u);

  ASSERT_EQ(file.Seek(0, CBufferFile::begin), 0u);
  ASSERT_EQ(file.Read(buffer, 3), 3u);
  // Back by two inside the buffer: the second byte comes again.
  EXPECT_EQ(file.Seek(-2, CBufferFile::current), 1u);
  ASSERT_EQ(file.Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 'b');
  // Outside the buffer.
  EXPECT_EQ(file.Seek(-1, CBufferFile::end), 4u);
  ASSERT_EQ(file.Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 'e');
  // Seeking by zero from the current place just reports the position: 4 plus the one byte read.
  EXPECT_EQ(file.Seek(0, CBufferFile::current), 5u);
}

TEST(BufferFile, WritesThroughTheBuffer) {
  const std::string path = platform::MakeTempFile("buf", ".bin");
  {
    CBufferFile file;
    ASSERT_TRUE(file.Open(path, CBufferFile::modeCreate | CBufferFile::modeWrite, nullptr, 4));
    EXPECT_FALSE(file.IsReadMode());
    file.Write("0123", 4);  // exactly full: written at once
    EXPECT_EQ(file.GetLength(), 4u);
    file.Write("456", 3);
    EXPECT_EQ(file.GetPosition(), 7u);
    // The length counts only what has been written to the file, so it trails the position, 7,
    // until the buffer is written out.
    EXPECT_EQ(file.GetLength(), 4u);  // three bytes still pending
    // Seeking back writes the pending bytes first; the overwrite lands in place.
    EXPECT_EQ(file.Seek(1, CBufferFile::begin), 1u);
    file.Write("xy", 2);
    // Close writes the two bytes still in the buffer. They replaced the 1 and the 2, which gives
    // 0xy3456.
    file.Close();
  }
  EXPECT_EQ(ReadAll(path), "0xy3456");
}

TEST(BufferFile, ReportsFailures) {
  CBufferFile missing;
  std::string error;
  EXPECT_FALSE(missing.Open(platform::TempFolder() + "/no/such/file", CBufferFile::modeRead, &error, 16));
  EXPECT_FALSE(error.empty());

  // A full disk: the write of a full buffer raises.
  CBufferFile full;
  // On Linux /dev/full can be opened, but every write to it fails as if the disk were full.
  ASSERT_TRUE(full.Open("/dev/full", CBufferFile::modeWrite, nullptr, 4));
  // Two bytes fit in the buffer of four, so nothing is written and no error shows yet. Four more
  // overflow it and force the failing write.
  full.Write("ab", 2);
  EXPECT_THROW(full.Write("cdef", 4), CFileException);
  full.Write("x", 1);
  // Close has to write the pending x and so raises as well, yet the file must count as closed
  // afterwards.
  EXPECT_THROW(full.Close(), CFileException);
  EXPECT_FALSE(full.IsOpen());
}

// Random reads and seeks of every kind through buffers of random sizes, against the file's bytes read directly:
// every read delivers the bytes at the logical position, and the position moves as a plain file's would.
TEST(BufferFile, RandomReadsAndSeeksGiveWhatTheFileHolds) {
  // The fixed seed gives the same steps on every run, so a failure can be repeated.
  std::mt19937 random(20261228);
  for (int round = 0; round < 30; ++round) {
    std::string bytes(random() % 3000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const std::string path = MakeFile(bytes);
    CBufferFile file;
    // Adding 1 keeps the buffer from being empty: its size runs from 1 to 300, while reads ask for
    // up to 399 bytes and so can exceed it.
    ASSERT_TRUE(file.Open(path, CBufferFile::modeRead, nullptr, 1 + random() % 300));
    std::uint64_t at = 0;  // where a plain file would be
    std::string trace;  // what was done, for a failure's message
    const auto size = static_cast<std::int64_t>(bytes.size());
    for (int step = 0; step < 200; ++step) {
      if (random() % 3 != 0) {
        const std::uint32_t count = random() % 400;
        std::string read(count, '\0');
        const std::uint32_t got = file.Read(read.data(), count);
        // A seek may have gone past the end. The subtraction is unsigned and would wrap to a huge
        // number there, so nothing is left in that case.
        const std::uint64_t left = at < bytes.size() ? bytes.size() - at : 0;
        trace += " read " + std::to_string(count) + "@" + std::to_string(at);
        ASSERT_EQ(got, std::min<std::uint64_t>(count, left)) << round << "/" << step << " size " << bytes.size() << trace;
        ASSERT_EQ(read.substr(0, got), bytes.substr(std::min<std::uint64_t>(at, bytes.size()), got)) << trace;
        at += got;
      } else {
        const int origin = static_cast<int>(random() % 3);
        std::int64_t target = 0;
        std::int64_t offset = 0;
        if (origin == CBufferFile::current) {
          offset = static_cast<std::int64_t>(random() % 601) - 300;
          // Keeps the target from falling below zero: at position 100 an offset of -300 becomes
          // -100.
          offset = std::max<std::int64_t>(offset, -static_cast<std::int64_t>(at));
          target = static_cast<std::int64_t>(at) + offset;
        } else if (origin == CBufferFile::begin) {
          // Reaches up to 49 bytes past the end, after which reads must deliver nothing.
          offset = static_cast<std::int64_t>(random() % (bytes.size() + 50));
          target = offset;
        } else {
          // The added 1 avoids a division by zero for an empty file and lets the offset reach back
          // to the first byte.
          offset = -static_cast<std::int64_t>(random() % (bytes.size() + 1));
          target = size + offset;
        }
        trace += " seek " + std::to_string(offset) + "/" + std::to_string(origin);
        ASSERT_EQ(file.Seek(offset, static_cast<CBufferFile::SeekPosition>(origin)), static_cast<std::uint64_t>(target))
            << round << "/" << step << trace;
        at = static_cast<std::uint64_t>(target);
      }
      ASSERT_EQ(file.GetPosition(), at) << round << "/" << step;
    }
    file.Close();
  }
}

// Random writes and seeks through buffers of random sizes, against the same writes into a string: the file ends
// up holding what the string holds, and the position moves as a plain file's would.
TEST(BufferFile, RandomWritesAndSeeksLeaveWhatWasWritten) {
  std::mt19937 random(1228);
  for (int round = 0; round < 30; ++round) {
    const std::string path = platform::MakeTempFile("buf", ".bin");
    std::string expected;
    std::uint64_t at = 0;
    {
      CBufferFile file;
      ASSERT_TRUE(file.Open(path, CBufferFile::modeCreate | CBufferFile::modeWrite, nullptr, 1 + random() % 200));
      for (int step = 0; step < 120; ++step) {
        if (random() % 4 != 0) {
          std::string chunk(random() % 300, '\0');
          for (char& c : chunk) c = static_cast<char>(random());
          file.Write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
          // The string grows before the bytes are replaced: with 10 bytes, a position of 8 and a
          // chunk of 5, it is resized to 13 and bytes 8 to 12 are overwritten.
          if (expected.size() < at + chunk.size()) expected.resize(at + chunk.size(), '\0');
          expected.replace(at, chunk.size(), chunk);
          at += chunk.size();
        } else if (random() % 2 == 0) {
          // Targets stay between 0 and the current size, so no seek leaves a gap that a later
          // write would have to bridge.
          const std::uint64_t target = random() % (expected.size() + 1);
          ASSERT_EQ(file.Seek(static_cast<std::int64_t>(target), CBufferFile::begin), target) << round << "/" << step;
          at = target;
        } else {
          const std::int64_t offset = -static_cast<std::int64_t>(random() % (at + 1));
          // The sum mixes signed and unsigned, but the offset is at most as far back as the
          // position, so the wrapped result is the right one.
          ASSERT_EQ(file.Seek(offset, CBufferFile::current), at + offset) << round << "/" << step;
          at += offset;
        }
        ASSERT_EQ(file.GetPosition(), at) << round << "/" << step;
      }
      file.Close();
    }
    ASSERT_EQ(ReadAll(path), expected) << round;
  }
}

}  // namespace
}  // namespace pellon
