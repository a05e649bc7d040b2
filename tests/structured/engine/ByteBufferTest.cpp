/*
 * Checks a byte buffer that grows in fixed steps, from its first allocation through inserting,
 * deleting and searching to reading a file. Capacity and length are checked apart, since the
 * capacity moves in whole steps while the length counts the bytes held. Each test builds its own
 * buffers, and the file test works in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "structured/model/ByteBuffer.h"

using namespace structured;

TEST(ByteBuffer, StepIsAtLeast256ElseTheDefault) {
  CByteBuffer small(100);
  EXPECT_EQ(small.GetStep(), 1024);
  CByteBuffer zero(0);
  EXPECT_EQ(zero.GetStep(), 1024);
  CByteBuffer large(4096);
  ASSERT_TRUE(large.Append("x", 1));
  // One byte already takes a whole step, which shows that 4096 was kept.
  EXPECT_EQ(large.GetCapacity(), 4096);
}

TEST(ByteBuffer, GrowsInWholeSteps) {
  CByteBuffer buffer;
  EXPECT_TRUE(buffer.Append("", 0));
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_EQ(buffer.GetAt(0), nullptr);
  const std::string kilo(1024, 'a');
  ASSERT_TRUE(buffer.Append(kilo));
  EXPECT_EQ(buffer.GetCapacity(), 1024);
  ASSERT_TRUE(buffer.Append("b", 1));
  // 1024 + 1 = 1025 bytes need two steps of 1024.
  EXPECT_EQ(buffer.GetCapacity(), 2048);
  EXPECT_EQ(buffer.GetLength(), 1025);
}

TEST(ByteBuffer, InsertsDeletesAndTrims) {
  CByteBuffer buffer;
  buffer.AppendString("held");
  buffer.InsertAt(0, "with", 4);
  buffer.InsertZeros(4, 1);
  // The length 9 is given because the zero byte in the middle would otherwise end the literal
  // after "with".
  EXPECT_EQ(buffer.ToString(), std::string("with\0held", 9));
  EXPECT_TRUE(buffer.Delete(4, 1));
  EXPECT_EQ(buffer.ToString(), "withheld");
  EXPECT_TRUE(buffer.Delete(0, buffer.GetLength()));
  // Deleting the last byte also gives up the storage, so the capacity returns to 0.
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_EQ(buffer.GetAt(0), nullptr);
  EXPECT_EQ(buffer.FindNewline(0), -1);
  EXPECT_FALSE(buffer.Delete(0, 1));
  buffer.AppendString("abc");
  buffer.Truncate(10);
  EXPECT_EQ(buffer.GetLength(), 3);
  buffer.Empty();
  EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(ByteBuffer, FindsLineFeeds) {
  CByteBuffer ab;
  ab.AppendString("ab");
  // Without a line feed the end of the data counts as the line's end; a search starting at that
  // end gives -1.
  EXPECT_EQ(ab.FindNewline(0), 2);
  CByteBuffer lines;
  lines.AppendString("a\nb");
  EXPECT_EQ(lines.FindNewline(0), 1);
  EXPECT_EQ(lines.FindNewline(2), 3);
  EXPECT_EQ(lines.FindNewline(3), -1);
}

TEST(ByteBuffer, ReadsWholeFiles) {
  QTemporaryDir dir;
  const QString emptyPath = dir.filePath("empty.txt");
  // The unnamed file object closes at the end of this statement, leaving an empty file behind.
  QFile(emptyPath).open(QIODevice::WriteOnly);
  CByteBuffer empty;
  EXPECT_TRUE(empty.ReadFile(0, emptyPath.toStdString()));
  EXPECT_EQ(empty.GetLength(), 0);

  const QString path = dir.filePath("text.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<zav>\n</zav>\n");
  // Closing writes out what is still buffered, so the read below sees the whole text.
  file.close();
  CByteBuffer buffer;
  ASSERT_TRUE(buffer.ReadFile(0, path.toStdString()));
  EXPECT_EQ(buffer.ToString(), "<zav>\n</zav>\n");

  CByteBuffer missing;
  EXPECT_FALSE(missing.ReadFile(0, dir.filePath("none").toStdString()));
  EXPECT_FALSE(missing.ReadFile(0, dir.path().toStdString()));  // a folder is not a file
  EXPECT_EQ(missing.GetLength(), 0);
}
