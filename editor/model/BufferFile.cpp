/*
 * Moves bytes between callers and a POSIX descriptor through one heap buffer, in one direction per
 * open file. Open takes the descriptor and buffer and sets the mode; after that Read refills the
 * buffer when it runs dry, while Write sends it to the file whenever it is full. Position queries
 * combine the descriptor's offset with the buffer position, so the two must change together. Close
 * must run the final flush before it releases anything.
 */
#include "editor/model/BufferFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace pellon {

CBufferFile::CBufferFile() = default;

CBufferFile::~CBufferFile() {
  if (!IsOpen()) return;
  try {
    Close();
  } catch (const CFileException&) {
    // A destructor cannot report the failure; Close() has released the file anyway.
  }
}

// Reads errno for the cause, so call it straight after the failing call, before anything else can
// change errno.
void CBufferFile::Raise(const char* what) const {
  throw CFileException(std::string(what) + " " + m_path + ": " + std::strerror(errno));
}

bool CBufferFile::Open(const std::string& path, unsigned openFlags, std::string* error, std::uint32_t bufferSize) {
  if (IsOpen()) Close();
  m_readMode = (openFlags & modeWrite) == 0 ? 1 : 0;
  int flags = O_CLOEXEC;
  if (openFlags & modeReadWrite) flags |= O_RDWR;
  else if (openFlags & modeWrite) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // A directory can be opened read-only without an error, so the type check is what turns it away.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (error) *error = path + ": not a file";
    ::close(fd);
    return false;
  }
  // With a size of 0 the loops in Read and Write would never make progress.
  if (bufferSize == 0) bufferSize = 1;
  m_buffer.reset(new (std::nothrow) unsigned char[bufferSize]);
  if (!m_buffer) {
    m_bufferSize = 0;
    ::close(fd);
    if (error) *error = "out of memory";
    return false;
  }
  // Set only after every step has succeeded, so a failed Open leaves IsOpen() false.
  m_fd = fd;
  m_path = path;
  m_bufferSize = bufferSize;
  m_holdsFill = false;
  if (m_readMode) {
    // Position and fill both at the buffer's end mean nothing is held, yet the fill doesn't look
    // short. Zeros here would make the first Read report the end of the file.
    m_bufferPos = bufferSize;
    m_filled = bufferSize;
  } else {
    m_bufferPos = 0;
    m_filled = 0;
  }
  return true;
}

std::uint32_t CBufferFile::Read(void* destination, std::uint32_t count) {
  if (!IsOpen() || !m_readMode) return 0;
  auto* out = static_cast<unsigned char*>(destination);
  std::uint32_t delivered = 0;
  while (count > 0) {
    const std::uint32_t held = m_filled - m_bufferPos;
    // A request for exactly the held bytes goes on to refill before returning. With a 4-byte
    // buffer on a 10-byte file, the first Read of 4 leaves the descriptor at 8 and the logical
    // position at 4.
    if (count < held) {
      std::memcpy(out + delivered, m_buffer.get() + m_bufferPos, count);
      m_bufferPos += count;
      return delivered + count;
    }
    std::memcpy(out + delivered, m_buffer.get() + m_bufferPos, held);
    m_bufferPos += held;
    delivered += held;
    count -= held;
    if (m_filled < m_bufferSize) return delivered;  // the last fill reached the end of the file
    // Refill.
    std::uint32_t got = 0;
    // Loops because read() may return fewer bytes than asked; a partly filled buffer would be
    // taken for the end of the file.
    while (got < m_bufferSize) {
      const ssize_t n = ::read(m_fd, m_buffer.get() + got, m_bufferSize - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        m_filled = m_bufferPos = 0;
        m_holdsFill = false;
        Raise("cannot read");
      }
      if (n == 0) break;
      got += static_cast<std::uint32_t>(n);
    }
    m_filled = got;
    m_bufferPos = 0;
    m_holdsFill = true;
  }
  return delivered;
}

void CBufferFile::WriteAll(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(m_fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      Raise("cannot write");
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void CBufferFile::Write(const void* source, std::uint32_t count) {
  if (!IsOpen() || m_readMode) return;
  const auto* in = static_cast<const unsigned char*>(source);
  while (count > 0) {
    const std::uint32_t room = m_bufferSize - m_bufferPos;
    // A write that exactly fills the room goes out at once, so a free byte remains between calls.
    // With a 4-byte buffer at position 3, writing 6 bytes sends two full buffers and leaves 1 byte
    // pending.
    if (count < room) {
      std::memcpy(m_buffer.get() + m_bufferPos, in, count);
      m_bufferPos += count;
      return;
    }
    std::memcpy(m_buffer.get() + m_bufferPos, in, room);
    in += room;
    count -= room;
    m_bufferPos = 0;  // the buffer counts as written even when writing fails
    WriteAll(m_buffer.get(), m_bufferSize);
  }
}

void CBufferFile::WriteBuffer() {
  if (!IsOpen() || m_readMode || m_bufferPos == 0) return;
  const std::uint32_t pending = m_bufferPos;
  // Cleared before writing, so the flush in Close() doesn't send the same bytes again after a
  // failure.
  m_bufferPos = 0;
  WriteAll(m_buffer.get(), pending);
}

void CBufferFile::Flush() {
  if (!IsOpen() || m_readMode) return;
  WriteBuffer();
  // fsync gives EINVAL or EROFS for descriptors that cannot be synchronised, such as pipes; these
  // don't count as failures.
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) Raise("cannot flush");
}

void CBufferFile::Close() {
  if (!IsOpen()) return;
  const int fd = m_fd;
  auto release = [this, fd] {
    ::close(fd);
    m_fd = -1;
    m_buffer.reset();
    m_bufferSize = m_bufferPos = m_filled = 0;
    m_holdsFill = false;
  };
  try {
    Flush();
  } catch (...) {
    release();
    throw;
  }
  release();
}

std::uint64_t CBufferFile::FilePosition() const {
  const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
  if (position < 0) Raise("cannot seek in");
  return static_cast<std::uint64_t>(position);
}

std::uint64_t CBufferFile::GetPosition() const {
  if (!IsOpen()) return 0;
  const std::uint64_t file = FilePosition();
  // In read mode, with the descriptor at 100, 100 bytes filled and 30 delivered, this gives 100 -
  // 70 = 30.
  return m_readMode ? file - (m_filled - m_bufferPos) : file + m_bufferPos;
}

std::uint64_t CBufferFile::Seek(std::int64_t offset, SeekPosition origin) {
  if (!IsOpen()) return 0;
  if (origin == current) {
    if (offset == 0) return GetPosition();
    if (m_readMode) {
      // Only the bytes of a fill are the file's: an emptied buffer holds none, whatever its position says.
      const bool backInside = m_holdsFill && offset < 0 && static_cast<std::uint64_t>(-offset) <= m_bufferPos;
      const bool forwardInside = offset > 0 && static_cast<std::uint64_t>(offset) <= m_filled - m_bufferPos;
      if (backInside || forwardInside) {
        m_bufferPos = static_cast<std::uint32_t>(static_cast<std::int64_t>(m_bufferPos) + offset);
        return GetPosition();
      }
    }
  }
  WriteBuffer();  // write mode: the pending bytes go to the disk first
  std::int64_t target = offset;
  if (origin == current) target += static_cast<std::int64_t>(GetPosition());
  if (origin == end) target += static_cast<std::int64_t>(GetLength());
  if (target < 0) {
    // No system call has failed here, so errno is set by hand for Raise to report.
    errno = EINVAL;
    Raise("cannot seek in");
  }
  if (::lseek(m_fd, static_cast<off_t>(target), SEEK_SET) < 0) Raise("cannot seek in");
  if (m_readMode) {
    m_bufferPos = m_filled = m_bufferSize;  // the next read refills
    m_holdsFill = false;
  } else {
    m_bufferPos = 0;
  }
  return static_cast<std::uint64_t>(target);
}

std::uint64_t CBufferFile::GetLength() const {
  if (!IsOpen()) return 0;
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) Raise("cannot measure");
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace pellon
