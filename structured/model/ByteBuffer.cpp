/*
 * Keeps a growable block of bytes whose content length and capacity are tracked apart. Insertions
 * end in InsertAt, which asks Grow for room, while Delete and Truncate trim the block; the size
 * change itself is made in Resize. Stream reading opens a zeroed gap first, fills it in place and
 * removes it again when a read stops early. A pointer from GetAt or a view of the content must be
 * fetched again after a call that changes the block, since realloc may move it.
 */
#include "structured/model/ByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace structured {

CByteBuffer::CByteBuffer(int step) : step_(step >= 256 ? step : 1024) {}

CByteBuffer::~CByteBuffer() { std::free(data_); }

// Rounds up to whole steps, adding in 64 bits so that the sum cannot overflow. With a step of
// 1024, length 0 gives 0, 1024 gives 1024 and 1025 gives 2048.
int CByteBuffer::CapacityFor(int length) const {
  const long long steps = (static_cast<long long>(step_) + length - 1) / step_;
  return static_cast<int>(steps * step_);
}

bool CByteBuffer::Resize(int capacity) {
  if (capacity == capacity_) return true;
  if (capacity == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return true;
  }
  // The block is moved rather than copied where the allocator can (a large block keeps its pages); whatever
  // follows the content is zeroed.
  char* block = static_cast<char*>(std::realloc(data_, static_cast<size_t>(capacity)));
  // A failed realloc leaves the old block allocated, so data_ is overwritten only after success.
  if (block == nullptr) return false;
  const int kept = std::min(length_, capacity);
  std::memset(block + kept, 0, static_cast<size_t>(capacity - kept));
  data_ = block;
  capacity_ = capacity;
  return true;
}

bool CByteBuffer::Grow(int extra) {
  if (extra < 0 || static_cast<long long>(length_) + extra > kMaxLength) return false;
  int capacity = CapacityFor(length_ + extra);
  if (capacity <= capacity_) return true;
  // A buffer that keeps growing (a writer's sink) at least doubles, so appending stays linear; the block is
  // still a whole number of steps.
  if (capacity_ > 0 && capacity < static_cast<long long>(capacity_) * 2 && capacity_ <= kMaxLength / 2) {
    // With a step of 1024 and a block of 4096, a need of 5000 rounds to 5120, which is below 8192,
    // so the block becomes 8192. The kMaxLength / 2 test keeps capacity_ * 2 within int.
    capacity = CapacityFor(capacity_ * 2);
  }
  return Resize(capacity);
}

bool CByteBuffer::InsertAt(int position, const void* source, int count) {
  if (count == 0) return true;
  if (count < 0) return false;
  if (position < 0) position = 0;
  if (position > length_) position = length_;
  if (capacity_ - length_ < count && !Grow(count)) return false;
  // The tail overlaps its new place, hence memmove. The source must lie outside this buffer,
  // because Grow may have moved the block and the tail is shifted before the copy.
  std::memmove(data_ + position + count, data_ + position, static_cast<size_t>(length_ - position));
  if (source != nullptr) {
    std::memcpy(data_ + position, source, static_cast<size_t>(count));
  } else {
    std::memset(data_ + position, 0, static_cast<size_t>(count));
  }
  length_ += count;
  return true;
}

bool CByteBuffer::InsertZeros(int position, int count) { return InsertAt(position, nullptr, count); }

bool CByteBuffer::Append(const void* source, int count) {
  // InsertAt takes a null source as a request for zeros, so a null with a count is refused here.
  if (source == nullptr && count > 0) return false;
  return InsertAt(length_, source, count);
}

bool CByteBuffer::AppendString(const char* text) {
  if (text == nullptr) return true;
  return Append(text, static_cast<int>(std::strlen(text)));
}

bool CByteBuffer::Delete(int position, int count) {
  if (count == 0) return true;
  if (data_ == nullptr || count < 0 || position < 0 || position >= length_) return false;
  // With length 10, position 7 and count 5, only 3 bytes are removed.
  if (count > length_ - position) count = length_ - position;
  std::memmove(data_ + position, data_ + position + count, static_cast<size_t>(length_ - position - count));
  length_ -= count;
  Resize(length_ == 0 ? 0 : CapacityFor(length_));  // a failed shrink keeps the larger block
  return true;
}

void CByteBuffer::Truncate(int length) {
  if (length < 0) length = 0;
  if (length < length_) length_ = length;
  Resize(length_ == 0 ? 0 : CapacityFor(length_));
}

const char* CByteBuffer::GetAt(int offset) const {
  // An offset equal to the length is accepted as an end address; there may be no byte to read
  // there.
  if (data_ == nullptr || length_ == 0 || offset < 0 || offset > length_) return nullptr;
  return data_ + offset;
}

char* CByteBuffer::GetAt(int offset) {
  if (data_ == nullptr || length_ == 0 || offset < 0 || offset > length_) return nullptr;
  return data_ + offset;
}

int CByteBuffer::FindNewline(int start) const {
  if (data_ == nullptr || length_ == 0 || start < 0 || start >= length_) return -1;
  const void* found = std::memchr(data_ + start, '\n', static_cast<size_t>(length_ - start));
  return found == nullptr ? length_ : static_cast<int>(static_cast<const char*>(found) - data_);
}

bool CByteBuffer::ReadFromStream(int position, std::FILE* file) {
  if (file == nullptr) return false;
  const long size = std::ftell(file);
  // A negative size means ftell failed. Comparing with the remaining room avoids adding up to an
  // overflow.
  if (size < 0 || size > kMaxLength - length_) return false;
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  // InsertZeros clamps too, but the read loop and the Delete below need the same clamped position.
  if (position < 0) position = 0;
  if (position > length_) position = length_;
  const int count = static_cast<int>(size);
  if (!InsertZeros(position, count)) return false;
  size_t done = 0;
  while (done < static_cast<size_t>(count)) {
    const size_t got = std::fread(data_ + position + done, 1, static_cast<size_t>(count) - done, file);
    if (got == 0) {
      Delete(position, count);  // a short file or a read error: nothing is kept
      return false;
    }
    done += got;
  }
  return true;
}

bool CByteBuffer::ReadFile(int position, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  if (ok) ok = ReadFromStream(position, file);
  std::fclose(file);
  return ok;
}

}  // namespace structured
