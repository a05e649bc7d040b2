#pragma once
// RunText: the bytes of a text run in 16 bytes. A record holds tens of thousands of runs, most of them a few
// characters long: a text of up to 14 bytes is kept in place, a longer one in a block of its own (a pointer to the
// block, which starts with its capacity, and the length).
//
// Byte 14 tells the two apart: in place it is the length (0 to 14), for a text in a block it is kHeldTag. Byte 15
// belongs to the owner (a run keeps a flag there); the text never changes it. The text is not terminated by a
// zero byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pellon {

class RunText {
 public:
  static constexpr std::size_t npos = std::string_view::npos;
  static constexpr std::size_t kInPlaceBytes = 14;

  RunText() noexcept {
    m_bytes[kTagByte] = 0;
    m_bytes[kOwnerByte] = 0;
  }
  explicit RunText(std::string_view text) : RunText() { assign(text); }
  RunText(const RunText& other) : RunText() { assign(other.view()); }
  RunText(RunText&& other) noexcept;
  RunText& operator=(const RunText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  RunText& operator=(RunText&& other) noexcept;
  RunText& operator=(std::string_view text) { return assign(text); }
  ~RunText() { FreeBlock(); }

  std::size_t size() const { return IsInPlace() ? m_bytes[kTagByte] : HeldSize(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return IsInPlace() ? reinterpret_cast<const char*>(m_bytes) : HeldData(); }
  char* data() { return IsInPlace() ? reinterpret_cast<char*>(m_bytes) : HeldData(); }
  char operator[](std::size_t index) const { return data()[index]; }
  char& operator[](std::size_t index) { return data()[index]; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: a run's text reads as a string view
  std::string substr(std::size_t pos, std::size_t count = npos) const { return std::string(view().substr(pos, count)); }

  RunText& assign(std::string_view text);
  RunText& append(std::string_view text) {
    const std::size_t oldSize = size();
    if (oldSize + text.size() > Capacity()) return insert(oldSize, text);
    if (!text.empty()) std::memcpy(data() + oldSize, text.data(), text.size());  // after the text: no overlap
    SetSize(oldSize + text.size());
    return *this;
  }
  RunText& operator+=(std::string_view text) { return append(text); }
  RunText& insert(std::size_t pos, std::string_view text);
  RunText& erase(std::size_t pos = 0, std::size_t count = npos) {
    const std::size_t oldSize = size();
    if (pos > oldSize) ThrowOutOfRange();
    const std::size_t removed = count < oldSize - pos ? count : oldSize - pos;
    char* bytes = data();
    std::memmove(bytes + pos, bytes + pos + removed, oldSize - pos - removed);
    SetSize(oldSize - removed);
    return *this;
  }
  void clear() { SetSize(0); }
  // Makes the text `length` bytes long without writing them; the caller fills data() up to that length.
  char* ResizeForOverwrite(std::size_t length);

  // The owner's byte, kept through every change of the text (a move takes it with the text).
  std::uint8_t OwnerByte() const { return m_bytes[kOwnerByte]; }
  void SetOwnerByte(std::uint8_t value) { m_bytes[kOwnerByte] = value; }

  friend bool operator==(const RunText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RunText& a, const RunText& b) { return a.view() == b.view(); }

 private:
  static constexpr std::size_t kTagByte = 14;
  static constexpr std::size_t kOwnerByte = 15;
  static constexpr unsigned char kHeldTag = 0x80;
  static constexpr std::size_t kSizeOffset = 8;
  static constexpr std::size_t kBlockHeadBytes = sizeof(std::uint32_t);  // the capacity

  bool IsInPlace() const { return m_bytes[kTagByte] != kHeldTag; }
  char* Block() const {
    char* block;
    std::memcpy(&block, m_bytes, sizeof(block));
    return block;
  }
  char* HeldData() const { return Block() + kBlockHeadBytes; }
  std::size_t HeldSize() const {
    std::uint32_t length;
    std::memcpy(&length, m_bytes + kSizeOffset, sizeof(length));
    return length;
  }
  std::size_t Capacity() const {
    if (IsInPlace()) return kInPlaceBytes;
    std::uint32_t capacity;
    std::memcpy(&capacity, Block(), sizeof(capacity));
    return capacity;
  }
  void SetSize(std::size_t length) {
    if (IsInPlace()) {
      m_bytes[kTagByte] = static_cast<unsigned char>(length);
      return;
    }
    const auto length32 = static_cast<std::uint32_t>(length);
    std::memcpy(m_bytes + kSizeOffset, &length32, sizeof(length32));
  }
  [[noreturn]] static void ThrowOutOfRange();
  // Makes room for `length` bytes, keeping the text; the size stays as it was.
  void Reserve(std::size_t length);
  void FreeBlock();

  alignas(8) unsigned char m_bytes[16];
};

static_assert(sizeof(RunText) == 16);

}  // namespace pellon
