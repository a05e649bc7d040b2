#include <gtest/gtest.h>

#include <fstream>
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
  ASSERT_TRUE(file.Open(path, CBufferFile::modeRead, nullptr, 4));
  EXPECT_TRUE(file.IsReadMode());
  std::string read;
  for (int i = 0; i < 10; ++i) {
    char c = 0;
    ASSERT_EQ(file.Read(&c, 1), 1u) << i;
    read += c;
    if (i == 2) {
      EXPECT_EQ(file.GetPosition(), 3u);
    }
  }
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(read, "0123456789");
  EXPECT_EQ(file.GetLength(), 10u);
}

TEST(BufferFile, ShortFileAndSeeking) {
  const std::string path = MakeFile("abcde");
  CBufferFile file;
  ASSERT_TRUE(file.Open(path, CBufferFile::modeRead, nullptr, 4));
  char buffer[8] = {};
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
    EXPECT_EQ(file.GetLength(), 4u);  // three bytes still pending
    // Seeking back writes the pending bytes first; the overwrite lands in place.
    EXPECT_EQ(file.Seek(1, CBufferFile::begin), 1u);
    file.Write("xy", 2);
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
  ASSERT_TRUE(full.Open("/dev/full", CBufferFile::modeWrite, nullptr, 4));
  full.Write("ab", 2);
  EXPECT_THROW(full.Write("cdef", 4), CFileException);
  full.Write("x", 1);
  EXPECT_THROW(full.Close(), CFileException);
  EXPECT_FALSE(full.IsOpen());
}

}  // namespace
}  // namespace pellon
