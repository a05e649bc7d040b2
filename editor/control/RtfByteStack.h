#pragma once
// CByteStack: a fixed block of bytes used as a stack. The RTF reader keeps its saved group states and its
// look-ahead positions on two of them, so a deeply nested or crafted file runs out of stack, never out of memory.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pellon {

class CByteStack {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFull = -1;
  static constexpr int kEmpty = -2;

  CByteStack() = default;
  CByteStack(const CByteStack&) = delete;
  CByteStack& operator=(const CByteStack&) = delete;

  // Takes a block of `size` bytes (an earlier block is released); false when it cannot be had.
  bool Init(std::size_t size);
  // Copies `length` bytes on top; kFull when they do not fit (filling the block exactly is allowed).
  int Push(const void* source, std::size_t length);
  // Takes the top `length` bytes off into `destination`; kEmpty when fewer are stored.
  int Pop(void* destination, std::size_t length);
  // Releases the block.
  void Free();
  // Forgets the block without releasing it and sets the capacity to 0 (used after Free).
  void Clear();
  // Empties the stack, keeping its block.
  void Reset() { m_top = 0; }

  std::size_t Capacity() const { return m_capacity; }
  std::size_t Size() const { return m_top; }

 private:
  std::unique_ptr<std::uint8_t[]> m_base;
  std::size_t m_capacity = 0;
  std::size_t m_top = 0;
};

}  // namespace pellon
