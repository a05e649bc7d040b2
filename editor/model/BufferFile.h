#pragma once
// CBufferFile: a file read and written through a memory buffer of a size chosen when it is opened, so that a
// reader taking one byte at a time does not make one system call per byte (the RTF import reads its input this
// way with a 65535-byte buffer).
//
// A file opened without the write flag (the lowest bit of the open flags) is buffered for reading, also when it
// was opened for reading and writing; otherwise for writing. In read mode the bytes not yet delivered are those
// from the buffer position up to `filled`; in write mode the bytes not yet on disk are those before the buffer
// position. Errors of the file while the buffer is filled or written raise CFileException.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace pellon {

// A failed read, write or seek of a file; the message names the file and the cause.
class CFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CBufferFile {
 public:
  // Open flags (the originals' numbers).
  static constexpr unsigned modeRead = 0x0000;
  static constexpr unsigned modeWrite = 0x0001;
  static constexpr unsigned modeReadWrite = 0x0002;
  static constexpr unsigned shareDenyWrite = 0x0020;  // no effect here
  static constexpr unsigned modeCreate = 0x1000;
  static constexpr unsigned modeNoTruncate = 0x2000;

  // Seek origins.
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CBufferFile();
  ~CBufferFile();
  CBufferFile(const CBufferFile&) = delete;
  CBufferFile& operator=(const CBufferFile&) = delete;

  // Opens the file with a buffer of bufferSize bytes (0 counts as 1). False when the file cannot be opened
  // (*error then says why) or the buffer cannot be had.
  bool Open(const std::string& path, unsigned openFlags, std::string* error, std::uint32_t bufferSize);
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to count bytes; returns the number delivered (0 at the end of the file).
  std::uint32_t Read(void* destination, std::uint32_t count);
  void Write(const void* source, std::uint32_t count);
  // Write mode: writes the pending bytes and flushes the file to the disk. Nothing in read mode.
  void Flush();
  // Write mode: writes the pending bytes (the buffer position becomes 0).
  void WriteBuffer();
  // Flush, close the file and free the buffer.
  void Close();

  // The logical position: the file's, less the undelivered bytes (read mode) or plus the pending ones (write).
  std::uint64_t GetPosition() const;
  // Moves the logical position and returns it. In read mode a relative move that stays among the bytes of the
  // last fill only moves the buffer position; any other seek writes the pending bytes, moves the file and empties
  // the buffer (so a write-mode seek never leaves pending bytes unwritten or writes bytes never given).
  std::uint64_t Seek(std::int64_t offset, SeekPosition origin);
  // The length of the file on disk.
  std::uint64_t GetLength() const;

  bool IsReadMode() const { return m_readMode != 0; }

 private:
  [[noreturn]] void Raise(const char* what) const;
  std::uint64_t FilePosition() const;
  void WriteAll(const unsigned char* bytes, std::size_t count);

  int m_fd = -1;
  std::string m_path;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::uint32_t m_bufferSize = 0;
  std::uint32_t m_bufferPos = 0;
  int m_readMode = 0;
  std::uint32_t m_filled = 0;
  bool m_holdsFill = false;  // read mode: the buffer holds bytes of the file's last fill
};

}  // namespace pellon
