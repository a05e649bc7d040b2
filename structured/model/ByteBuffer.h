#pragma once
// The growable byte container of the structured-record editor: writers collect their output in it, the
// readers take whole files into it, the clipboard copy builds its text in it, and image elements keep their
// picture bytes in it. It knows nothing of encodings and adds no terminating NUL.
//
// The block is always a whole multiple of the growth step; bytes after the content are zero after a growth.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace structured {

class CByteBuffer {
 public:
  // The step is the given value when it is 256 or more, else 1024.
  explicit CByteBuffer(int step = 0);
  virtual ~CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  // Makes room for `extra` more bytes (the block at least doubles once it exists); false (buffer unchanged)
  // when that cannot be done.
  bool Grow(int extra);
  // Inserts `count` bytes at `position` (clamped to the content). Count 0 is a success.
  bool InsertAt(int position, const void* source, int count);
  bool InsertZeros(int position, int count);
  bool Append(const void* source, int count);
  bool Append(std::string_view bytes) { return Append(bytes.data(), static_cast<int>(bytes.size())); }
  // Appends a NUL-terminated string without its NUL.
  bool AppendString(const char* text);
  bool AppendString(const std::string& text) { return Append(text); }
  // Removes `count` bytes at `position` and trims the block; false when there is no block.
  bool Delete(int position, int count);
  // Shortens the content (never lengthens it) and trims the block.
  void Truncate(int length);
  // Empties the content; the object stays.
  void Empty() { Truncate(0); }

  int GetLength() const { return length_; }
  int GetCapacity() const { return capacity_; }
  int GetStep() const { return step_; }
  // Address of the byte at `offset` (0..length); null without content.
  const char* GetAt(int offset) const;
  char* GetAt(int offset);
  // The content as a string (a copy).
  std::string ToString() const { return length_ > 0 ? std::string(data_, static_cast<size_t>(length_)) : std::string(); }
  std::string_view View() const {
    return length_ > 0 ? std::string_view(data_, static_cast<size_t>(length_)) : std::string_view();
  }

  // -1 without content or when start is at or beyond the length; else the offset of the first line feed at or
  // after start, or the length when there is none.
  int FindNewline(int start) const;

  // Reads the file from its start up to its current position into the buffer at `position`. False when the
  // file cannot be positioned, is too large, or a read comes back short (the buffer is then as before).
  bool ReadFromStream(int position, std::FILE* file);
  // Reads a whole file into the buffer at `position`; false (buffer unchanged) when it cannot be read.
  bool ReadFile(int position, const std::string& path);

  // The largest content a buffer holds.
  static constexpr int kMaxLength = 0x7FFFFFFF - 0x10000;

 private:
  int CapacityFor(int length) const;
  bool Resize(int capacity);

  char* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
  int step_;
};

}  // namespace structured
